/*
 * Checks the record store through its public calls and, in places, through the SQLite file itself.
 * A typical test opens a store in the fixture's folder, writes under a key, compares texts or ids,
 * then closes the store and opens the same path again to see what reached the disk. Storage
 * refusals are expected as a false result and malformed records as an exception, with the earlier
 * value intact in both cases. Cached views are followed by counting their builds and comparing
 * pointers. The last tests go through the free JSON functions, which turn a refused write into an
 * error with a message.
 */
#include "core/store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Pastes both arguments into the JSON unescaped, so they must already be valid JSON text, and
// extra comes without its leading comma: fiche("b", "\"total\":5") gives {"id":"b","total":5}.
Fiche fiche(const std::string& id, const std::string& extra = "") {
  return Fiche{id, R"({"id":")" + id + "\"" + (extra.empty() ? "" : "," + extra) + "}"};
}

// Reads through fiches(), so it shows the records the store recognises and their order, which can
// differ from what texte() returns for the same key.
std::vector<std::string> ids(const Store& store, std::string_view cle) {
  std::vector<std::string> liste;
  for (const auto& f : store.fiches(cle)) liste.push_back(f.id);
  return liste;
}

// Runs SQL on the file through a second connection; the first column of each row, as texts.
std::vector<std::string> requeteDirecte(const std::filesystem::path& fichier, const char* sql) {
  sqlite3* base = nullptr;
  sqlite3_open(fichier.c_str(), &base);
  std::vector<std::string> lignes;
  // sqlite3_exec takes a plain function pointer, so the lambda captures nothing and receives the
  // result vector through the void pointer.
  sqlite3_exec(
      base, sql,
      [](void* sortie, int, char** valeurs, char**) {
        // SQLite hands over SQL NULL as a null pointer, from which a std::string must not be
        // built; it is shown as the word NULL.
        static_cast<std::vector<std::string>*>(sortie)->push_back(valeurs[0] ? valeurs[0] : "NULL");
        // Any other value would make sqlite3_exec stop after this row.
        return 0;
      },
      &lignes, nullptr);
  sqlite3_close(base);
  return lignes;
}

// GoogleTest builds a new fixture object for each test, so tests share no dossier_, while every
// ouvrir() within one test reaches the same file.
class StoreTest : public ::testing::Test {
 protected:
  std::filesystem::path fichier() const { return dossier_ / "kelvo-dubri.sqlite"; }
  // The caller owns the store. Tests that check persistence end its scope or reset it first, so
  // that the next ouvrir() works from the file and not from a store still in memory.
  std::unique_ptr<Store> ouvrir(const OptionsStore& options = {}) {
    return Store::ouvrir(fichier(), options);
  }
  DossierTemporaire dossier_;
};

// ---- tolerant reading

struct CasLecture {
  const char* texte;
  // Ids expected from fiches(), in order; an empty list means the text must be accepted but give
  // no records.
  std::vector<std::string> ids;
};

// Accepting a text and finding records in it are separate matters: each write here must succeed,
// even for text that is not JSON. Elements without a string id are passed over one by one, so
// [null, [], {"id": 3}, {"id": "a"}] still gives "a", and "ID" does not count as "id".
TEST_F(StoreTest, CollectionReadsOnlyObjectsWithAStringId) {
  const CasLecture cas[] = {
      {"{}", {}},
      {"42", {}},
      {"\"texte\"", {}},
      {"pas du json", {}},
      {"[1, {\"id\": \"a\"", {}},
      {R"([null, [], {"id": 3}, {"id": "a"}])", {"a"}},
      {R"([{"id":"x"},{"id":"y"},"z",{"ID":"w"}])", {"x", "y"}},
      {"[]", {}},
  };
  for (const auto& c : cas) {
    {
      // All cases go to the same key of the same file, so each write also replaces the previous
      // case's value. The inner scope closes this store before the file is reopened below.
      auto store = ouvrir();
      ASSERT_TRUE(store->ecrireTexte(cles::ventes, c.texte));
      EXPECT_EQ(ids(*store, cles::ventes), c.ids) << c.texte;
      EXPECT_EQ(lireCollection(*store, cles::ventes).size(), c.ids.size()) << c.texte;
    }
    auto relu = ouvrir();
    EXPECT_EQ(ids(*relu, cles::ventes), c.ids) << "after reopening: " << c.texte;
  }
}

TEST_F(StoreTest, AValueThatIsNotACollectionIsKeptByteForByte) {
  // The first text does contain one readable record, but its other elements would be lost if it
  // were stored as records, so the whole text has to come back, blanks included.
  const char* textes[] = {R"([null, [], {"id": 3}, {"id": "a"}])", "pas du json", "  {\"a\" : 1}  ",
                          "\"NE\"", "15"};
  for (const char* texte : textes) {
    for (std::string_view cle : {cles::ventes, cles::structure, cles::pays}) {
      {
        auto store = ouvrir();
        ASSERT_TRUE(store->ecrireTexte(cle, texte));
        EXPECT_EQ(store->texte(cle), texte);
      }
      // A temporary store: it lives until the end of this statement, so each round reads the file
      // afresh.
      EXPECT_EQ(ouvrir()->texte(cle), texte) << cle;
    }
  }
}

TEST_F(StoreTest, AnArrayOfRecordsKeepsItsMembersAsWrittenWithoutTheBlanks) {
  const std::string texte = R"([ {"id":"a", "z": 1.50, "b":"\u00e9 x", "n":[1, 2]} ,
                                 {"id":"b"} ])";
  const std::string compact = R"([{"id":"a","z":1.50,"b":"\u00e9 x","n":[1,2]},{"id":"b"}])";
  {
    auto store = ouvrir();
    ASSERT_TRUE(store->ecrireTexte(cles::ventes, texte));
    EXPECT_EQ(store->texte(cles::ventes), compact);
  }
  auto relu = ouvrir();
  EXPECT_EQ(relu->texte(cles::ventes), compact);
  EXPECT_THAT(ids(*relu, cles::ventes), ElementsAre("a", "b"));
}

// Pieces put together give texte(), whether the records were read into memory or not.
TEST_F(StoreTest, TheTextInPiecesIsTheWholeText) {
  // Joins the pieces and counts them, so that a test can check both the text and how it was cut
  // up.
  const auto enMorceaux = [](const Store& store, std::string_view cle) {
    std::string texte;
    int morceaux = 0;
    store.parcourirTexte(cle, [&](std::string_view m) {
      texte += m;
      ++morceaux;
    });
    return std::pair{texte, morceaux};
  };
  {
    auto store = ouvrir();
    ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a"), fiche("b", R"("n":"é")")}));
    ASSERT_TRUE(store->ecrireTexte(cles::structure, R"({"nom":"Awa"})"));
    ASSERT_TRUE(store->ecrireTexte(cles::clients, "[]"));
  }
  auto relu = ouvrir();
  // This must run before fiches() is called on the reopened store, to cover records not yet read
  // into memory. The count of 5 equals an opening bracket, a record, a comma, a record and a
  // closing bracket.
  EXPECT_EQ(enMorceaux(*relu, cles::ventes),
            std::pair(std::string(R"([{"id":"a"},{"id":"b","n":"é"}])"), 5));
  relu->fiches(cles::ventes);  // now held in memory
  EXPECT_EQ(enMorceaux(*relu, cles::ventes).first, *relu->texte(cles::ventes));
  EXPECT_EQ(enMorceaux(*relu, cles::structure).first, R"({"nom":"Awa"})");
  EXPECT_EQ(enMorceaux(*relu, cles::clients).first, "[]");
  // For an absent key the callback is not called at all, which sets it apart from an empty
  // collection, whose pieces give "[]".
  EXPECT_EQ(enMorceaux(*relu, cles::pays), std::pair(std::string(), 0));
}

TEST_F(StoreTest, AbsentKeyReadsAsNothing) {
  auto store = ouvrir();
  // texte() tells an absent key from an empty one, while fiches() and lireCollection() give an
  // empty result for it.
  EXPECT_EQ(store->texte(cles::ventes), std::nullopt);
  EXPECT_THAT(store->fiches(cles::ventes), IsEmpty());
  EXPECT_TRUE(lireCollection(*store, cles::ventes).empty());
  EXPECT_THAT(store->cles(), IsEmpty());
}

// ---- the writes and their persistence

TEST_F(StoreTest, RecordWritesKeepOrderAndSurviveReopening) {
  {
    auto store = ouvrir();
    ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("c")}));
    // A group goes to the front as a block in its given order: a, b in front of c, not b, a, c.
    ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a"), fiche("b")}));
    EXPECT_THAT(ids(*store, cles::ventes), ElementsAre("a", "b", "c"));
    ASSERT_TRUE(store->remplacerFiche(cles::ventes, fiche("b", R"("total":5)")));
    ASSERT_TRUE(store->retirerFiche(cles::ventes, "a"));
    ASSERT_TRUE(store->remplacerOuInserer(cles::ventes, fiche("d")));
    // Starting from a, b, c: b is replaced where it stands, a is removed, d is unknown and goes to
    // the front, and c is known and keeps its place. The result is d, b, c.
    ASSERT_TRUE(store->remplacerOuInserer(cles::ventes, fiche("c", R"("x":true)")));
    const char* attendu = R"([{"id":"d"},{"id":"b","total":5},{"id":"c","x":true}])";
    EXPECT_EQ(store->texte(cles::ventes), attendu);
  }
  auto relu = ouvrir();
  EXPECT_EQ(relu->texte(cles::ventes), R"([{"id":"d"},{"id":"b","total":5},{"id":"c","x":true}])");
  // Writes still go to the right places after reopening.
  ASSERT_TRUE(relu->insererEnTete(cles::ventes, {fiche("e")}));
  // The last record is replaced after an insertion at the front, so an error in the positions
  // taken from the file would show up as a wrong order or a wrong record changed.
  ASSERT_TRUE(relu->remplacerFiche(cles::ventes, fiche("c")));
  EXPECT_THAT(ids(*relu, cles::ventes), ElementsAre("e", "d", "b", "c"));
  EXPECT_EQ(relu->fiches(cles::ventes).back().json, R"({"id":"c"})");
}

TEST_F(StoreTest, WholeWritesReplaceTheValue) {
  {
    auto store = ouvrir();
    ASSERT_TRUE(store->insererEnTete(cles::clients, {fiche("a"), fiche("b")}));
    ASSERT_TRUE(store->remplacerCollection(cles::clients, {fiche("z"), fiche("y")}));
    ASSERT_TRUE(store->ecrireTexte(cles::structure, R"({"nom":"Awa"})"));
    ASSERT_TRUE(store->ecrireTexte(cles::pays, R"("NE")"));
    ASSERT_TRUE(store->supprimer(cles::pays));
    // Writing an empty collection is not the same as supprimer(): the key remains, reads as "[]"
    // and is still listed by cles().
    ASSERT_TRUE(store->remplacerCollection(cles::articles, {}));
  }
  auto relu = ouvrir();
  EXPECT_THAT(ids(*relu, cles::clients), ElementsAre("z", "y"));
  EXPECT_EQ(relu->texte(cles::structure), R"({"nom":"Awa"})");
  EXPECT_EQ(relu->texte(cles::pays), std::nullopt);
  EXPECT_EQ(relu->texte(cles::articles), "[]");
  // ElementsAre also fixes the order in which the keys are listed. The removed key is gone from
  // the list although it was written earlier.
  EXPECT_THAT(relu->cles(), ElementsAre(cles::articles, cles::clients, cles::structure));
}

TEST_F(StoreTest, ReplacingOrRemovingAMissingIdChangesNothing) {
  auto store = ouvrir();
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a")}));
  // Compared again after the calls below: an unchanged revision shows that they did not count as
  // writes, beyond the text being the same.
  auto avant = store->revision(cles::ventes);
  // True here means that nothing went wrong, not that a record was found; callers cannot use the
  // result to learn whether the id exists.
  EXPECT_TRUE(store->remplacerFiche(cles::ventes, fiche("zz")));
  EXPECT_TRUE(store->retirerFiche(cles::ventes, "zz"));
  // This key has no value at all, and the call must not create an empty collection for it, as
  // checked at the end.
  EXPECT_TRUE(store->retirerFiche(cles::clients, "zz"));
  EXPECT_EQ(store->texte(cles::ventes), R"([{"id":"a"}])");
  EXPECT_EQ(store->revision(cles::ventes), avant);
  EXPECT_EQ(store->texte(cles::clients), std::nullopt);
}

TEST_F(StoreTest, DuplicateIdsAreAllReplacedAndAllRemoved) {
  auto store = ouvrir();
  ASSERT_TRUE(store->ecrireTexte(cles::ventes, R"([{"id":"a"},{"id":"b"},{"id":"a","v":1}])"));
  // Both records with id "a" take the new text, each at its own position, so b stays between them.
  // The removal that follows then takes out both, leaving b alone.
  ASSERT_TRUE(store->remplacerFiche(cles::ventes, fiche("a", R"("v":2)")));
  EXPECT_EQ(store->texte(cles::ventes), R"([{"id":"a","v":2},{"id":"b"},{"id":"a","v":2}])");
  ASSERT_TRUE(store->retirerFiche(cles::ventes, "a"));
  EXPECT_EQ(store->texte(cles::ventes), R"([{"id":"b"}])");
  EXPECT_EQ(ouvrir()->texte(cles::ventes), R"([{"id":"b"}])");
}

TEST_F(StoreTest, RecordWritesOnARawValueWorkOnTheRecordsItGives) {
  auto store = ouvrir();
  // A collection key holding a raw array, and a plain list: both rewritten from their records.
  ASSERT_TRUE(store->ecrireTexte(cles::ventes, R"([1, {"id":"a"}])"));
  ASSERT_TRUE(store->ecrireTexte(cles::utilisateurs, R"([{"id":"u1"}, 7])"));
  // The first record write on such a value rebuilds it from its readable records: [1, {"id":"a"}]
  // becomes b, a, and the 1 is gone. The same happens to the 7 under the other key.
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("b")}));
  ASSERT_TRUE(store->insererEnTete(cles::utilisateurs, {fiche("u0")}));
  EXPECT_EQ(store->texte(cles::ventes), R"([{"id":"b"},{"id":"a"}])");
  EXPECT_EQ(store->texte(cles::utilisateurs), R"([{"id":"u0"},{"id":"u1"}])");
  ASSERT_TRUE(store->remplacerFiche(cles::utilisateurs, fiche("u1", R"("nom":"Ali")")));
  ASSERT_TRUE(store->retirerFiche(cles::utilisateurs, "u0"));
  // The comma operator finishes its left side first, so the old store is closed before the new one
  // opens the file.
  auto relu = (store.reset(), ouvrir());
  EXPECT_EQ(relu->texte(cles::ventes), R"([{"id":"b"},{"id":"a"}])");
  EXPECT_EQ(relu->texte(cles::utilisateurs), R"([{"id":"u1","nom":"Ali"}])");
}

TEST_F(StoreTest, OneRowPerRecordAndRecordWritesTouchOnlyTheirRows) {
  auto store = ouvrir();
  ASSERT_TRUE(store->remplacerCollection(cles::ventes, {fiche("a"), fiche("b")}));
  ASSERT_TRUE(store->ecrireTexte(cles::structure, R"({"nom":"x"})"));
  // Each row becomes its rank followed by its JSON, so a record that was merely renumbered would
  // appear as a different row.
  auto lignes = [&] {
    auto liste = requeteDirecte(fichier(), "SELECT rang || ' ' || json FROM fiches ORDER BY rang");
    return std::set<std::string>(liste.begin(), liste.end());
  };
  // Counts the rows of the first set that are missing from the second. std::set_difference needs
  // sorted ranges, which std::set provides.
  auto nouvelles = [](const std::set<std::string>& apres, const std::set<std::string>& avant) {
    std::vector<std::string> difference;
    std::set_difference(apres.begin(), apres.end(), avant.begin(), avant.end(),
                        std::back_inserter(difference));
    return difference.size();
  };
  auto initiales = lignes();
  ASSERT_EQ(initiales.size(), 2u);
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("c")}));
  auto apresInsertion = lignes();
  // The two earlier rows must be there with the same rank and text, so inserting at the front may
  // not renumber the existing records.
  EXPECT_TRUE(std::includes(apresInsertion.begin(), apresInsertion.end(), initiales.begin(),
                            initiales.end()));
  EXPECT_EQ(apresInsertion.size(), 3u);
  ASSERT_TRUE(store->remplacerFiche(cles::ventes, fiche("a", "\"v\":1")));
  auto apresRemplacement = lignes();
  EXPECT_EQ(apresRemplacement.size(), 3u);
  // Still three rows, one of them new: the replaced record. The other two were left as they were.
  EXPECT_EQ(nouvelles(apresRemplacement, apresInsertion), 1u);
  ASSERT_TRUE(store->retirerFiche(cles::ventes, "b"));
  // No new row after a removal means that the remaining records keep their ranks and the gap is
  // not closed up.
  EXPECT_EQ(nouvelles(lignes(), apresRemplacement), 0u);
  EXPECT_EQ(lignes().size(), 2u);
  // The collection must not also be stored as a whole text: its records live in the rows of
  // fiches, and just the plain object has a text here.
  EXPECT_THAT(requeteDirecte(fichier(), "SELECT cle FROM valeurs WHERE texte IS NOT NULL"),
              ElementsAre(cles::structure));
}

TEST_F(StoreTest, InterleavedKeysKeepTheirOwnOrder) {
  {
    auto store = ouvrir();
    // Alternating the two keys mixes their writes in time, so an order that depended on the other
    // key's insertions would come out wrong after reopening.
    for (const char* id : {"1", "2", "3"}) {
      ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche(std::string("v") + id)}));
      ASSERT_TRUE(store->insererEnTete(cles::journal, {fiche(std::string("j") + id)}));
    }
    ASSERT_TRUE(store->remplacerCollection(cles::clients, {fiche("c1"), fiche("c2")}));
    ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("v4")}));
    ASSERT_TRUE(store->remplacerCollection(cles::journal, {fiche("j9")}));
    // Inserted after the collection was replaced by a shorter one: the front has to be worked out
    // from the new content, giving j10, j9 with none of the old j records.
    ASSERT_TRUE(store->remplacerOuInserer(cles::journal, fiche("j10")));
  }
  auto relu = ouvrir();
  EXPECT_THAT(ids(*relu, cles::ventes), ElementsAre("v4", "v3", "v2", "v1"));
  EXPECT_THAT(ids(*relu, cles::journal), ElementsAre("j10", "j9"));
  EXPECT_THAT(ids(*relu, cles::clients), ElementsAre("c1", "c2"));
}

TEST_F(StoreTest, LimitedFrontInsertDropsTheOldestInTheSameWrite) {
  struct Cas {
    // Ids from front to back; the front is the newest.
    std::vector<std::string> avant, nouvelles;
    std::size_t maximum;
    std::vector<std::string> apres;
  };
  // The limit applies to the joined list, cut from the back: d before c, b, a with a limit of 3
  // leaves d, c, b. In the fourth case the new records alone exceed it, so of e, d, c just e and d
  // remain and the old ones all go.
  const Cas cas[] = {
      {{"c", "b", "a"}, {"d"}, 3, {"d", "c", "b"}},
      {{"c", "b", "a"}, {"e", "d"}, 4, {"e", "d", "c", "b"}},
      {{"b", "a"}, {"c"}, 5, {"c", "b", "a"}},
      {{"b", "a"}, {"e", "d", "c"}, 2, {"e", "d"}},
      {{}, {"a"}, 1, {"a"}},
  };
  for (const auto& c : cas) {
    std::vector<Fiche> avant, nouvelles;
    for (const auto& id : c.avant) avant.push_back(fiche(id));
    for (const auto& id : c.nouvelles) nouvelles.push_back(fiche(id));
    {
      auto store = ouvrir();
      // Sets the starting list for this case, replacing what the previous case left in the shared
      // file.
      ASSERT_TRUE(store->remplacerCollection(cles::journal, avant));
      ASSERT_TRUE(store->insererEnTeteLimite(cles::journal, nouvelles, c.maximum));
      EXPECT_EQ(ids(*store, cles::journal), c.apres);
    }
    EXPECT_EQ(ids(*ouvrir(), cles::journal), c.apres);
  }
}

// Wrong record text is treated as a caller's mistake and raises std::invalid_argument, unlike a
// storage refusal, which returns false. The three texts are an object whose id differs from the
// Fiche's id, an array, and an object without its closing brace.
TEST_F(StoreTest, MalformedRecordTextIsAFault) {
  auto store = ouvrir();
  EXPECT_THROW(store->insererEnTete(cles::ventes, {Fiche{"a", R"({"id":"b"})"}}),
               std::invalid_argument);
  EXPECT_THROW(store->remplacerCollection(cles::ventes, {Fiche{"a", "[1]"}}),
               std::invalid_argument);
  // The key holds no record "a", and replacing a missing id normally returns true, so the text
  // must be checked whether or not the id is found.
  EXPECT_THROW(store->remplacerFiche(cles::ventes, Fiche{"a", R"({"id":"a")"}),
               std::invalid_argument);
  // The key is still absent, so the failed calls did not leave even an empty collection behind.
  EXPECT_EQ(store->texte(cles::ventes), std::nullopt);
}

TEST_F(StoreTest, RevisionChangesOnEachWriteOfItsKeyOnly) {
  auto store = ouvrir();
  // Zero is the revision of a key that has not been written.
  EXPECT_EQ(store->revision(cles::ventes), 0u);
  std::uint64_t precedente = 0;
  // The write is the argument, so it has finished before the body reads the revision. Each
  // revision is compared with the one just before it; nothing here requires it to grow by one.
  auto change = [&](bool ecrit) {
    EXPECT_TRUE(ecrit);
    auto r = store->revision(cles::ventes);
    EXPECT_NE(r, precedente);
    precedente = r;
  };
  change(store->insererEnTete(cles::ventes, {fiche("a")}));
  change(store->remplacerFiche(cles::ventes, fiche("a", "\"v\":1")));
  change(store->remplacerOuInserer(cles::ventes, fiche("b")));
  change(store->retirerFiche(cles::ventes, "a"));
  change(store->remplacerCollection(cles::ventes, {}));
  change(store->ecrireTexte(cles::ventes, "{}"));
  auto clients = store->revision(cles::clients);
  ASSERT_TRUE(store->ecrireTexte(cles::clients, "[]"));
  EXPECT_NE(store->revision(cles::clients), clients);
  EXPECT_EQ(store->revision(cles::ventes), precedente);
  change(store->supprimer(cles::ventes));
}

// ---- typed views

// A view that counts its builds: the number of records at build time and the build's rank.
struct Comptage {
  std::size_t fiches = 0;
  int construction = 0;
};

// Adds to the store fixture a view whose builder counts its own runs. The counter is shared by all
// keys within a test and begins at 0 for each test.
class VueTypeeTest : public StoreTest {
 protected:
  std::shared_ptr<const Comptage> vue(const Store& store, std::string_view cle = cles::ventes) {
    return store.vueTypee<Comptage>(cle, [&](const Store& s) {
      // The counter is raised before it is stored, so the first view built carries construction 1.
      return Comptage{s.fiches(cle).size(), ++constructions};
    });
  }
  int constructions = 0;
};

TEST_F(VueTypeeTest, BuiltOnceThenSharedUntilItsKeyIsWritten) {
  auto store = ouvrir();
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a")}));
  const auto premiere = vue(*store);
  EXPECT_EQ(premiere->fiches, 1u);
  // Comparing two shared_ptr compares addresses: this asks for the very same object, not an equal
  // one.
  EXPECT_EQ(vue(*store), premiere);
  // Writes of other keys leave it alone.
  ASSERT_TRUE(store->insererEnTete(cles::clients, {fiche("c")}));
  ASSERT_TRUE(store->ecrireTexte(cles::structure, R"({"nom":"Awa"})"));
  EXPECT_EQ(vue(*store), premiere);
  EXPECT_EQ(constructions, 1);

  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("b")}));
  const auto seconde = vue(*store);
  // The old view is still held here, so the new one cannot have been given its address, and
  // differing pointers prove a new object.
  EXPECT_NE(seconde, premiere);
  EXPECT_EQ(seconde->fiches, 2u);
  EXPECT_EQ(vue(*store), seconde);
  EXPECT_EQ(constructions, 2);
  // The caller's copy of the old view is still whole after the write.
  EXPECT_EQ(premiere->fiches, 1u);
  EXPECT_EQ(premiere->construction, 1);
}

TEST_F(VueTypeeTest, EveryKindOfWriteOfTheKeyRebuildsIt) {
  auto store = ouvrir();
  std::size_t attendues = 0;
  // The write passed as the first argument is done before the body asks for the view. Each call
  // must cause exactly one build, so the view's rank has to match the count of calls.
  auto reconstruite = [&](bool ecrit, std::size_t fiches) {
    EXPECT_TRUE(ecrit);
    const auto v = vue(*store);
    EXPECT_EQ(v->construction, static_cast<int>(++attendues));
    EXPECT_EQ(v->fiches, fiches);
  };
  reconstruite(true, 0);  // a key never written
  reconstruite(store->insererEnTete(cles::ventes, {fiche("a"), fiche("b")}), 2);
  // The list a, b receives c at the front and is cut to two, leaving c, a. The next line relies on
  // a being still there: replacing a missing id would not rebuild the view.
  reconstruite(store->insererEnTeteLimite(cles::ventes, {fiche("c")}, 2), 2);
  reconstruite(store->remplacerFiche(cles::ventes, fiche("a", "\"v\":1")), 2);
  reconstruite(store->remplacerOuInserer(cles::ventes, fiche("d")), 3);
  reconstruite(store->retirerFiche(cles::ventes, "d"), 2);
  reconstruite(store->remplacerCollection(cles::ventes, {fiche("e")}), 1);
  reconstruite(store->ecrireTexte(cles::ventes, R"([{"id":"f"},{"id":"g"}])"), 2);
  reconstruite(store->supprimer(cles::ventes), 0);
}

TEST_F(VueTypeeTest, WritesThatChangeNothingKeepTheView) {
  auto store = ouvrir();
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a")}));
  const auto avant = vue(*store);
  EXPECT_TRUE(store->remplacerFiche(cles::ventes, fiche("absent")));
  EXPECT_TRUE(store->retirerFiche(cles::ventes, "absent"));
  // Removing a key that was not written succeeds too, and like the two calls above it leaves the
  // view in place.
  EXPECT_TRUE(store->supprimer(cles::clients));
  EXPECT_EQ(vue(*store), avant);
  EXPECT_EQ(constructions, 1);
}

TEST_F(VueTypeeTest, ARefusedWriteKeepsTheOldView) {
  // 400,000 characters are far more than 16 pages of 4,096 bytes, SQLite's default size, can hold,
  // so writes carrying this member are refused under the page limit set below.
  const std::string grand = "\"g\":\"" + std::string(400'000, 'x') + "\"";
  auto store = ouvrir(OptionsStore{.pagesMax = 16});
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a")}));
  const auto avant = vue(*store);
  EXPECT_FALSE(store->insererEnTete(cles::ventes, {fiche("b", grand)}));
  EXPECT_FALSE(store->remplacerFiche(cles::ventes, fiche("a", grand)));
  EXPECT_FALSE(store->remplacerCollection(cles::ventes, {fiche("c", grand)}));
  // A refused write must leave the view as well as the data: dropping it would cost a rebuild for
  // unchanged records.
  EXPECT_EQ(vue(*store), avant);
  EXPECT_EQ(avant->fiches, 1u);
  EXPECT_EQ(constructions, 1);
  // The next write that succeeds is seen.
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("d")}));
  EXPECT_EQ(vue(*store)->fiches, 2u);
}

TEST_F(VueTypeeTest, EachKeyAndEachTypeHasItsOwnView) {
  auto store = ouvrir();
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a")}));
  ASSERT_TRUE(store->insererEnTete(cles::clients, {fiche("c"), fiche("d")}));
  const auto ventes = vue(*store, cles::ventes);
  const auto clients = vue(*store, cles::clients);
  EXPECT_EQ(ventes->fiches, 1u);
  EXPECT_EQ(clients->fiches, 2u);
  int textes = 0;
  auto texte = [&] {
    // Asks for another type on a key that already has a Comptage view, so a cache that looked at
    // the key alone would mix up the two.
    return store->vueTypee<std::string>(cles::ventes, [&](const Store& s) {
      ++textes;
      return s.texte(cles::ventes).value_or("");
    });
  };
  EXPECT_EQ(*texte(), R"([{"id":"a"}])");
  EXPECT_EQ(*texte(), R"([{"id":"a"}])");
  EXPECT_EQ(textes, 1);
  // The string beside the count on the same key does not replace it.
  EXPECT_EQ(vue(*store, cles::ventes), ventes);
  ASSERT_TRUE(store->retirerFiche(cles::clients, "c"));
  EXPECT_EQ(vue(*store, cles::ventes), ventes);
  EXPECT_EQ(vue(*store, cles::clients)->fiches, 1u);
  EXPECT_EQ(*texte(), R"([{"id":"a"}])");
  EXPECT_EQ(textes, 1);
  // One build for ventes, one for clients and one more for clients after its record was removed.
  EXPECT_EQ(constructions, 3);
}

// A view of several keys is kept until one of them is written, whichever; other keys and a
// refused write leave it.
TEST_F(StoreTest, AViewOfSeveralKeysLastsUntilOneOfThemIsWritten) {
  auto store = ouvrir(OptionsStore{.pagesMax = 16});
  int constructions = 0;
  auto total = [&] {
    // The list names the keys whose writes make the view outdated, so it has to include each key
    // the builder reads; a key read but not listed would leave an old total in place.
    return store->vueDeCles<std::size_t>("essai:total", {cles::ventes, cles::clients},
                                         [&](const Store& s) {
                                           ++constructions;
                                           return s.fiches(cles::ventes).size() +
                                                  s.fiches(cles::clients).size();
                                         });
  };
  EXPECT_EQ(*total(), 0u);
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a")}));
  EXPECT_EQ(*total(), 1u);
  ASSERT_TRUE(store->insererEnTete(cles::clients, {fiche("c")}));
  EXPECT_EQ(*total(), 2u);
  EXPECT_EQ(constructions, 3);
  ASSERT_TRUE(store->insererEnTete(cles::articles, {fiche("x")}));
  EXPECT_FALSE(store->ecrireTexte(cles::clients, "\"" + std::string(400'000, 'x') + "\""));
  EXPECT_EQ(*total(), 2u);
  // Three builds so far: at the start and after each of the first two insertions. The write to a
  // key outside the list and the refused write add none.
  EXPECT_EQ(constructions, 3);
  ASSERT_TRUE(store->retirerFiche(cles::ventes, "a"));
  EXPECT_EQ(*total(), 1u);
  ASSERT_TRUE(store->supprimer(cles::clients));
  EXPECT_EQ(*total(), 0u);
  EXPECT_EQ(constructions, 5);
}

// An outdated view of several keys is let go at the write, not kept until it is next asked for:
// its memory comes back as soon as no caller holds it.
TEST_F(StoreTest, AViewOfSeveralKeysIsLetGoWhenOneOfThemIsWritten) {
  auto store = ouvrir();
  // Each listed key is written in turn, so a view tied to just the first or the last of them would
  // fail one of the rounds.
  for (const std::string& ecrite : {std::string(cles::ventes), std::string(cles::clients)}) {
    SCOPED_TRACE(ecrite);
    // The shared_ptr returned is a temporary that ends with this statement, so from here on the
    // weak_ptr shows whether the store itself still holds the view.
    std::weak_ptr<const std::string> gardee = store->vueDeCles<std::string>(
        "essai:texte", {cles::ventes, cles::clients}, [](const Store&) { return "vue"; });
    EXPECT_FALSE(gardee.expired());
    ASSERT_TRUE(store->insererEnTete(cles::articles, {fiche("x" + ecrite)}));
    EXPECT_FALSE(gardee.expired());
    ASSERT_TRUE(store->insererEnTete(ecrite, {fiche("n" + ecrite)}));
    // Checked without asking for the view again, since asking would replace an outdated view and
    // hide one that had been kept too long.
    EXPECT_TRUE(gardee.expired());
  }
}

// ---- refusals

TEST_F(StoreTest, SizeLimitRefusesTheWriteAndKeepsThePreviousValue) {
  const std::string grand = "\"" + std::string(400'000, 'x') + "\"";
  {
    auto store = ouvrir(OptionsStore{.pagesMax = 16});
    ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a")}));
    ASSERT_TRUE(store->ecrireTexte(cles::structure, R"({"nom":"Awa"})"));
    // Refused writes must leave the revision alone too, or callers comparing revisions would see a
    // change where there is none.
    auto revision = store->revision(cles::ventes);
    EXPECT_FALSE(store->insererEnTete(cles::ventes, {fiche("b", "\"g\":" + grand)}));
    EXPECT_FALSE(store->remplacerFiche(cles::ventes, fiche("a", "\"g\":" + grand)));
    EXPECT_FALSE(store->remplacerCollection(cles::ventes, {fiche("c", "\"g\":" + grand)}));
    EXPECT_FALSE(store->ecrireTexte(cles::ventes, grand));
    EXPECT_FALSE(store->ecrireTexte(cles::structure, grand));
    EXPECT_EQ(store->texte(cles::ventes), R"([{"id":"a"}])");
    EXPECT_EQ(store->texte(cles::structure), R"({"nom":"Awa"})");
    EXPECT_EQ(store->revision(cles::ventes), revision);
    try {
      // The innermost braces form the members, the next pair makes an object of them and the outer
      // pair is the array's list, so this is an array holding one record.
      enregistrer(*store, cles::ventes, nlohmann::json::array({{{"id", "z"}, {"g", grand}}}));
      // Without this line the test would pass if enregistrer() simply returned.
      ADD_FAILURE() << "the refused write raised nothing";
    } catch (const ErreurStockage& e) {
      EXPECT_STREQ(e.what(), "L'enregistrement a échoué : espace de stockage indisponible.");
    }
    // The store still works for writes that fit.
    EXPECT_TRUE(store->insererEnTete(cles::ventes, {fiche("d")}));
  }
  auto relu = ouvrir();
  EXPECT_EQ(relu->texte(cles::ventes), R"([{"id":"d"},{"id":"a"}])");
  EXPECT_EQ(relu->texte(cles::structure), R"({"nom":"Awa"})");
}

TEST_F(StoreTest, FileWithoutWritePermissionIsReadOnly) {
  // The temporary store is closed at the end of this statement, before the permissions change, so
  // no connection opened for writing remains.
  ouvrir()->insererEnTete(cles::ventes, {fiche("a")});
  using std::filesystem::perms;
  // Replaces all permissions with read-only ones. The system does not hold root to these bits, so
  // the test needs an ordinary user.
  std::filesystem::permissions(fichier(),
                               perms::owner_read | perms::group_read | perms::others_read);
  {
    auto store = ouvrir();
    EXPECT_TRUE(store->lectureSeule());
    EXPECT_THAT(ids(*store, cles::ventes), ElementsAre("a"));
    // Each kind of write must return false rather than throw, while the free function on the same
    // store raises ErreurStockage.
    EXPECT_FALSE(store->insererEnTete(cles::ventes, {fiche("b")}));
    EXPECT_FALSE(store->remplacerFiche(cles::ventes, fiche("a", "\"v\":1")));
    EXPECT_FALSE(store->retirerFiche(cles::ventes, "a"));
    EXPECT_FALSE(store->ecrireTexte(cles::pays, "\"NE\""));
    EXPECT_FALSE(store->supprimer(cles::ventes));
    EXPECT_THROW(enregistrerFiche(*store, cles::ventes, {{"id", "c"}}), ErreurStockage);
    EXPECT_EQ(store->texte(cles::ventes), R"([{"id":"a"}])");
  }
  // Gives the owner the write permission back, so the next opening shows that read-only mode
  // belongs to the opened store and is not recorded in the file.
  std::filesystem::permissions(fichier(), perms::owner_write, std::filesystem::perm_options::add);
  auto relu = ouvrir();
  EXPECT_FALSE(relu->lectureSeule());
  EXPECT_EQ(relu->texte(cles::ventes), R"([{"id":"a"}])");
  EXPECT_EQ(relu->texte(cles::pays), std::nullopt);
}

TEST_F(StoreTest, WriteLockHeldElsewhereRefusesTheWrite) {
  // A short wait for the lock, so that each refused write gives up quickly.
  auto store = ouvrir(OptionsStore{.attenteMs = 50});
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a")}));
  sqlite3* autre = nullptr;
  ASSERT_EQ(sqlite3_open(fichier().c_str(), &autre), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without any change to the data; a plain
  // BEGIN would take it at the first write.
  ASSERT_EQ(sqlite3_exec(autre, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(store->insererEnTete(cles::ventes, {fiche("b")}));
  EXPECT_FALSE(store->ecrireTexte(cles::ventes, "[]"));
  // Reading must still work while the other connection holds the write lock.
  EXPECT_EQ(store->texte(cles::ventes), R"([{"id":"a"}])");
  // Releases the lock, and the same store must then accept writes without being reopened.
  sqlite3_exec(autre, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(autre);
  EXPECT_TRUE(store->insererEnTete(cles::ventes, {fiche("b")}));
  EXPECT_THAT(ids(*store, cles::ventes), ElementsAre("b", "a"));
}

TEST_F(StoreTest, UnopenableFileRaisesAFrenchSentence) {
  { std::ofstream(fichier()) << "ceci n'est pas une base de données, mais un texte assez long."; }
  // Two different failures: a file that exists but is not a database, and a path in a folder that
  // does not exist, which SQLite does not create.
  const std::filesystem::path chemins[] = {fichier(), dossier_ / "absent" / "kelvo.sqlite"};
  for (const auto& chemin : chemins) {
    try {
      Store::ouvrir(chemin);
      ADD_FAILURE() << chemin << " opened";
    } catch (const ErreurMetier& e) {
      // Checks the beginning alone, because what follows the colon may differ between the two
      // failures.
      EXPECT_THAT(e.what(), StartsWith("Impossible d'ouvrir les données de PELTO VUSK : "));
    }
  }
}

// ---- the readers and writers of the rules

TEST_F(StoreTest, EcrireValeurKeepsUnknownMembersAndChoosesTheForm) {
  auto store = ouvrir();
  nlohmann::json ventes = {{{"id", "a"}, {"inconnu", {{"x", 1}}}}, {{"id", "b"}}};
  ASSERT_TRUE(ecrireValeur(*store, cles::ventes, ventes));
  ASSERT_TRUE(ecrireValeur(*store, cles::clients, nlohmann::json::array({1, {{"id", "c"}}})));
  ASSERT_TRUE(ecrireValeur(*store, cles::fichesLues, {"f1", "f2"}));
  store.reset();
  auto relu = ouvrir();
  EXPECT_EQ(lireCollection(*relu, cles::ventes), ventes);
  EXPECT_EQ(relu->texte(cles::clients), R"([1,{"id":"c"}])");
  EXPECT_EQ(relu->texte(cles::fichesLues), R"(["f1","f2"])");
  // The two rows are the two ventes records. The mixed array and the list of strings were kept as
  // text, because splitting them into records would lose elements.
  EXPECT_THAT(requeteDirecte(fichier(), "SELECT count(*) FROM fiches"), ElementsAre("2"));
}

TEST_F(StoreTest, LireFicheOverlaysAStoredObjectOnly) {
  auto store = ouvrir();
  // Starting values, kept wherever the stored object has no member of the same name.
  const nlohmann::json defauts = {{"nom", ""}, {"type", "Entreprise individuelle"}};
  struct Cas {
    // No value means that the key must be absent when it is read.
    std::optional<std::string> texte;
    nlohmann::json attendu;
  };
  const Cas cas[] = {
      {std::nullopt, defauts},
      {R"({"nom":"Awa","autre":1})",
       {{"nom", "Awa"}, {"type", "Entreprise individuelle"}, {"autre", 1}}},
      {R"([{"nom":"Awa"}])", defauts},
      {"pas du json", defauts},
      {"null", defauts},
  };
  for (const auto& c : cas) {
    if (c.texte) {
      ASSERT_TRUE(store->ecrireTexte(cles::structure, *c.texte));
    } else {
      // Needed because the cases share one key: this makes the absent case hold wherever it stands
      // in the list.
      ASSERT_TRUE(store->supprimer(cles::structure));
    }
    // Stored {"nom":"Awa","autre":1} gives nom from the store, type from the defaults and the
    // unknown autre kept. An array, broken text or null gives the defaults unchanged.
    EXPECT_EQ(lireFiche(*store, cles::structure, defauts), c.attendu) << c.texte.value_or("absent");
  }
}

TEST_F(StoreTest, EnregistrerFicheReplacesInPlaceOrInsertsAtTheFront) {
  auto store = ouvrir();
  enregistrerEnTete(*store, cles::clients, {{{"id", "b"}}, {{"id", "a"}}});
  enregistrerFiche(*store, cles::clients, {{"id", "c"}});
  // From b, a the list becomes c, b, a; then a is replaced where it stands and b is removed,
  // leaving c, a.
  enregistrerFiche(*store, cles::clients, {{"id", "a"}, {"nom", "Ali"}});
  enregistrerRetrait(*store, cles::clients, "b");
  EXPECT_EQ(store->texte(cles::clients), R"([{"id":"c"},{"id":"a","nom":"Ali"}])");
  // A record needs a string id before it can be stored; a number, or an element that is not an
  // object, counts as a caller's mistake.
  EXPECT_THROW(enregistrerFiche(*store, cles::clients, {{"id", 3}}), std::invalid_argument);
  EXPECT_THROW(enregistrerEnTete(*store, cles::clients, {nlohmann::json::array()}),
               std::invalid_argument);
}

TEST_F(StoreTest, InvalidUtf8IsReplacedSoTheTextStaysJson) {
  auto store = ouvrir();
  // The bytes 0xFF and 0xFE cannot occur in UTF-8. nlohmann's dump() throws on them by default, so
  // the writer has to ask for replacement. This local variable hides the helper fiche() in this
  // test.
  nlohmann::json fiche = {{"id", "a\xff"}, {"nom", "b\xfe"}};
  enregistrerEnTete(*store, cles::clients, {fiche});
  auto relu = (store.reset(), ouvrir());
  auto texte = relu->texte(cles::clients);
  ASSERT_TRUE(texte);
  // parse() throws on text that is not valid JSON, so reaching the next line is part of the check.
  auto lu = nlohmann::json::parse(*texte);
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character.
  EXPECT_EQ(lu[0]["id"], "a\xEF\xBF\xBD");
  // The id kept beside the text must have had the same replacement, or looking the record up by id
  // would not agree with its JSON.
  EXPECT_EQ(relu->fiches(cles::clients)[0].id, "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kelvo
