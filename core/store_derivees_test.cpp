// The records left in the file until asked for, the reads by SQL, and the derived tables that
// follow every write of their collection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <nlohmann/json.hpp>
#include <random>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// nlohmann::json sorts object keys, so the same arguments give the same text: vente("v7", "c", 7)
// is {"client":"c","id":"v7","montant":7}. The tests rely on this when they compare stored JSON as
// strings.
Fiche vente(const std::string& id, const std::string& client, std::int64_t montant) {
  return Fiche{id, nlohmann::json{{"id", id}, {"client", client}, {"montant", montant}}.dump()};
}

// One row per record with its client and amount, and the total per client kept by triggers:
// the shape of every running balance the screens read.
TableDerivee tableVentes(int version = 1) {
  TableDerivee t;
  t.nom = "essai_ventes";
  t.cle = std::string(cles::ventes);
  t.version = version;
  t.colonnes = {"client TEXT", "montant INTEGER"};
  t.resumes = {"essai_totaux"};
  // With sales of 10 and 5 for x, the first trigger leaves nombre 2 and total 15. Deleting the 10
  // leaves 1 and 5, and deleting the 5 brings nombre to 0, so the row goes. The removal tests
  // nombre and not total, because amounts may cancel out while rows remain. No trigger handles
  // UPDATE, so a changed amount is followed only if it arrives as a DELETE and an INSERT.
  t.schema = R"(
CREATE TABLE IF NOT EXISTS essai_totaux(client TEXT PRIMARY KEY, nombre INTEGER NOT NULL,
                                        total INTEGER NOT NULL);
CREATE TRIGGER IF NOT EXISTS essai_ajout AFTER INSERT ON essai_ventes BEGIN
  INSERT INTO essai_totaux(client, nombre, total) VALUES(NEW.client, 1, NEW.montant)
  ON CONFLICT(client) DO UPDATE SET nombre = nombre + 1, total = total + excluded.total;
END;
CREATE TRIGGER IF NOT EXISTS essai_retrait AFTER DELETE ON essai_ventes BEGIN
  UPDATE essai_totaux SET nombre = nombre - 1, total = total - OLD.montant
  WHERE client = OLD.client;
  DELETE FROM essai_totaux WHERE client = OLD.client AND nombre = 0;
END;
)";
  t.deriver = [](const Fiche& f, LignesDerivees& lignes) {
    // With these arguments a malformed text gives a discarded value instead of an exception. That
    // value is not an object, so the next line drops it without a row.
    const auto j = nlohmann::json::parse(f.json, nullptr, false);
    // The default is a json value rather than a string so that a client of another type can be
    // tested: asking value() for a string would throw on a number. A missing client gives null and
    // is skipped too.
    if (!j.is_object() || !j.value("client", nlohmann::json()).is_string()) return;
    const auto montant = j.value("montant", nlohmann::json());
    // A client with a missing or non-integer amount still gets a row, with 0. {"client":"b"} thus
    // adds 1 to the nombre of b and nothing to its total.
    lignes.ajouter({j["client"].get<std::string>(),
                    montant.is_number_integer() ? montant.get<std::int64_t>() : std::int64_t{0}});
  };
  return t;
}

// The totals the triggers kept, clients with a zero total left out.
std::map<std::string, std::int64_t> totauxGardes(const Store& store) {
  std::map<std::string, std::int64_t> totaux;
  store.lire("SELECT client, total FROM essai_totaux WHERE total <> 0", {},
             [&](const LigneSql& l) { totaux[std::string(l.texte(0))] = l.entier(1); });
  return totaux;
}

// The same totals computed from the records themselves.
std::map<std::string, std::int64_t> totauxRecomptes(const Store& store) {
  std::map<std::string, std::int64_t> totaux;
  for (const Fiche& f : store.fiches(cles::ventes)) {
    // This parse throws on malformed text, and value() throws on anything but an object, so the
    // recount depends on fiches() returning JSON objects only.
    const auto j = nlohmann::json::parse(f.json);
    if (j.value("client", nlohmann::json()).is_string()) {
      totaux[j["client"].get<std::string>()] += j.value("montant", std::int64_t{0});
    }
  }
  // A client whose amounts cancel out, or are all 0, has an entry here and a row with total 0 in
  // the kept table. Both sides drop it, otherwise the maps could differ on clients that carry no
  // balance.
  std::erase_if(totaux, [](const auto& t) { return t.second == 0; });
  return totaux;
}

// Each test gets its own fixture, hence its own folder, but every call to ouvrir() within a test
// opens the same file. A second Store therefore shows what reached the file, whatever the first
// one holds in memory.
class DeriveesTest : public ::testing::Test {
 protected:
  std::filesystem::path fichier() const { return dossier_ / "kelvo-dubri.sqlite"; }
  std::unique_ptr<Store> ouvrir(const OptionsStore& options = {}) {
    return Store::ouvrir(fichier(), options);
  }
  DossierTemporaire dossier_;
};

TEST_F(DeriveesTest, RecordsLeftInTheFileAreCountedPagedAndFoundWithoutLoadingThemAll) {
  {
    // This Store is closed at the end of the block, so the one opened below starts without having
    // read or written any record.
    auto store = ouvrir();
    std::vector<Fiche> liste;
    for (int i = 0; i < 30; ++i) liste.push_back(vente("v" + std::to_string(i), "c", i));
    ASSERT_TRUE(store->remplacerCollection(cles::ventes, liste));
    ASSERT_TRUE(store->insererEnTete(cles::ventes, {vente("neuve", "c", 1)}));
  }
  auto store = ouvrir();
  EXPECT_EQ(store->compter(cles::ventes), 31u);
  EXPECT_EQ(store->compter(cles::clients), 0u);
  auto page = store->page(cles::ventes, 0, 3);
  // The front insert makes the stored order neuve, v0, v1, up to v29. The first page of three
  // therefore ends on v1.
  ASSERT_EQ(page.size(), 3u);
  EXPECT_EQ(page[0].id, "neuve");
  EXPECT_EQ(page[2].id, "v1");
  // Of the 31 records only those at positions 29 and 30 are left, so a page of ten comes back
  // short with two.
  EXPECT_EQ(store->page(cles::ventes, 29, 10).size(), 2u);
  ASSERT_TRUE(store->ficheParId(cles::ventes, "v7").has_value());
  EXPECT_EQ(store->ficheParId(cles::ventes, "v7")->json, vente("v7", "c", 7).json);
  EXPECT_FALSE(store->ficheParId(cles::ventes, "absente").has_value());
  // Writes on records never read keep the file and a later full read in agreement.
  ASSERT_TRUE(store->remplacerFiche(cles::ventes, vente("v3", "d", 9)));
  // The three writes leave the count at 31: v3 is replaced in place, v4 goes, and autre, whose id
  // is not there yet, is inserted at the front.
  ASSERT_TRUE(store->retirerFiche(cles::ventes, "v4"));
  ASSERT_TRUE(store->remplacerOuInserer(cles::ventes, vente("autre", "d", 2)));
  // The text must be taken before fiches() is called: the comparison after it then shows that
  // loading the records does not change the value.
  const std::string texte = *store->texte(cles::ventes);
  EXPECT_EQ(store->fiches(cles::ventes).size(), 31u);
  EXPECT_EQ(store->fiches(cles::ventes).front().id, "autre");
  EXPECT_EQ(*store->texte(cles::ventes), texte);
  auto relu = ouvrir();
  EXPECT_EQ(*relu->texte(cles::ventes), texte);
}

TEST_F(DeriveesTest, AFileWithoutKeptCountsIsCountedOnceAtOpening) {
  {
    auto store = ouvrir();
    ASSERT_TRUE(store->remplacerCollection(cles::ventes, {vente("a", "c", 1), vente("b", "c", 2)}));
  }
  // As a file of the previous version: no kept counts, no write counters.
  sqlite3* base = nullptr;
  ASSERT_EQ(sqlite3_open(fichier().c_str(), &base), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(base, "DELETE FROM tailles; DELETE FROM compteurs", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(base);
  auto store = ouvrir();
  // The default of -1 tells a missing row from a real count, so getting 2 shows that opening the
  // file put the deleted row back.
  EXPECT_EQ(store->lireEntier("SELECT lignes FROM tailles WHERE cle = ?1",
                              {std::string(cles::ventes)}, -1),
            2);
  EXPECT_EQ(store->compter(cles::ventes), 2u);
  // The insert has to build on the count restored at opening, 2 + 1. The second Store then finds 3
  // in the file.
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {vente("n", "c", 3)}));
  EXPECT_EQ(ouvrir()->compter(cles::ventes), 3u);
}

TEST_F(DeriveesTest, ATrimmedFrontInsertDropsTheOldestRowsWhetherOrNotTheyWereRead) {
  for (bool lues : {false, true}) {
    {
      auto store = ouvrir();
      // Both passes of the loop use the same file, so this rewrite also clears what the first pass
      // left and starts again from a, b, c.
      ASSERT_TRUE(store->remplacerCollection(cles::journal, {vente("a", "c", 1), vente("b", "c", 2),
                                                             vente("c", "c", 3)}));
    }
    auto store = ouvrir();
    // The result is dropped on purpose: the call only makes the Store read the records, so that
    // the trim is tried with and without them loaded.
    if (lues) store->fiches(cles::journal);
    // The list would become n, a, b, c; the limit of 3 cuts from the end, so c goes and the new
    // record stays.
    ASSERT_TRUE(store->insererEnTeteLimite(cles::journal, {vente("n", "c", 4)}, 3));
    std::vector<std::string> ids;
    auto relu = ouvrir();
    for (const Fiche& f : relu->fiches(cles::journal)) ids.push_back(f.id);
    EXPECT_THAT(ids, ElementsAre("n", "a", "b")) << (lues ? "read" : "not read");
    EXPECT_EQ(store->compter(cles::journal), 3u);
  }
}

TEST_F(DeriveesTest, ReadsBindTheirParametersAndMayNestTheSameStatement) {
  auto store = ouvrir();
  ASSERT_TRUE(store->remplacerCollection(cles::ventes, {vente("a", "x", 1), vente("b", "y", 2)}));
  store->deriver(tableVentes());
  const char* sql = "SELECT client FROM essai_ventes WHERE montant >= ?1 ORDER BY rang";
  std::vector<std::string> vus;
  // The inner read runs the same SQL text while the outer one is still on a row. The outer read
  // gives x then y, and for each of them the inner one, bound to 2, gives only y. If the two
  // shared one cursor, the outer read would lose its place or its parameter.
  store->lire(sql, {std::int64_t{1}}, [&](const LigneSql& l) {
    vus.emplace_back(l.texte(0));
    store->lire(sql, {std::int64_t{2}}, [&](const LigneSql& m) { vus.push_back("+" + std::string(m.texte(0))); });
  });
  EXPECT_THAT(vus, ElementsAre("x", "+y", "y", "+y"));
  // A text parameter is a value, never SQL.
  EXPECT_EQ(store->lireEntier("SELECT count(*) FROM essai_ventes WHERE client = ?1",
                              {std::string("x' OR '1'='1")}),
            0);
  // max() over no rows still returns one row, holding NULL. The default must therefore cover a
  // NULL value as well as an empty result.
  EXPECT_EQ(store->lireEntier("SELECT max(montant) FROM essai_ventes WHERE client = 'z'", {}, -1),
            -1);
}

// One random write of any kind the Store offers: front inserts, replacements in place, removals,
// a trimmed insert, and now and then a whole rewrite, a raw value or the removal of the key.
void ecrireAuHasard(Store& store, std::mt19937& hasard, int tour, int& suivant) {
  const char* clients[] = {"a", "b", "c"};
  // Ids are drawn from v0 to the last number given out, so many name a record already removed or
  // trimmed. Replacing or removing such an id must still return true. The + 1 avoids a modulo by
  // zero while suivant is 0.
  auto idAuHasard = [&] { return "v" + std::to_string(hasard() % (suivant + 1)); };
  const std::string client = clients[hasard() % 3];
  // The range is -100 to 899, so that totals can also fall and the modulo of plier() meets
  // negative values.
  const auto montant = static_cast<std::int64_t>(hasard() % 1000) - 100;
  switch (hasard() % 9) {
    case 0:
    case 1:
      // Elements of a braced list are evaluated left to right, so the two ids are given out in
      // list order. The second record is for b, so one write often touches two clients.
      ASSERT_TRUE(store.insererEnTete(
          cles::ventes, {vente("v" + std::to_string(++suivant), client, montant),
                         vente("v" + std::to_string(++suivant), "b", 5)}));
      break;
    case 2:
      ASSERT_TRUE(store.remplacerFiche(cles::ventes, vente(idAuHasard(), client, montant)));
      break;
    case 3:
      ASSERT_TRUE(store.remplacerOuInserer(cles::ventes, vente(idAuHasard(), client, montant)));
      break;
    case 4:
      ASSERT_TRUE(store.retirerFiche(cles::ventes, idAuHasard()));
      break;
    case 5:
      // The limit of 40 makes this write remove rows at the end while it adds one at the front,
      // once the collection is long enough.
      ASSERT_TRUE(store.insererEnTeteLimite(
          cles::ventes, {vente("v" + std::to_string(++suivant), client, montant)}, 40));
      break;
    case 6:
      // This case and the two below usually write nothing, since each empties or replaces the
      // whole collection; run at every draw, they would keep it too short to test the other
      // writes.
      if (tour % 5 == 0) {
        ASSERT_TRUE(store.remplacerCollection(cles::ventes, {vente("v0", client, montant)}));
      }
      break;
    case 7:
      if (tour % 7 == 0) {
        // A raw value that is not all records: its qualifying elements count.
        ASSERT_TRUE(store.ecrireTexte(
            cles::ventes, R"([{"id":"r","client":"a","montant":7}, 3, {"client":"b"}])"));
      }
      break;
    default:
      if (tour % 11 == 0) ASSERT_TRUE(store.supprimer(cles::ventes));
      break;
  }
}

// The same table whose rebuild fills the totals in one grouped pass before its triggers exist.
TableDerivee tableVentesRemplie() {
  TableDerivee t = tableVentes();
  // nombre must be filled as the triggers would have left it, not just total. They go on from
  // these rows, and a wrong nombre would make a later delete drop a client too early or keep it
  // too long.
  t.remplirResumes =
      "INSERT INTO essai_totaux(client, nombre, total) SELECT client, count(*), sum(montant) "
      "FROM essai_ventes GROUP BY client";
  return t;
}

class DeriveesAleatoiresTest : public DeriveesTest, public ::testing::WithParamInterface<bool> {};

// Bool() runs the test twice, false with the summaries built by the triggers alone and true with
// the grouped fill.
INSTANTIATE_TEST_SUITE_P(TriggersOrGroupedRebuild, DeriveesAleatoiresTest, ::testing::Bool());

TEST_P(DeriveesAleatoiresTest, RandomWritesKeepTheTableAndItsTotalsEqualToAFreshRebuild) {
  auto store = ouvrir();
  store->deriver(GetParam() ? tableVentesRemplie() : tableVentes());
  std::mt19937 hasard(11);
  int suivant = 0;
  for (int tour = 0; tour < 300; ++tour) {
    // An ASSERT in the helper only returns from the helper. This wrapper stops the test as well,
    // before the checks run on a failed write.
    ASSERT_NO_FATAL_FAILURE(ecrireAuHasard(*store, hasard, tour, suivant));
    ASSERT_THAT(store->ecartsDerivee("essai_ventes"), IsEmpty()) << "after write " << tour;
    ASSERT_EQ(totauxGardes(*store), totauxRecomptes(*store)) << "after write " << tour;
    // Counted from the kept size by a Store that has not read the records, then read.
    auto relu = ouvrir();
    // The count must be asked for before fiches(), which loads the records and could otherwise
    // supply the answer.
    const std::size_t compte = relu->compter(cles::ventes);
    ASSERT_EQ(compte, relu->fiches(cles::ventes).size()) << "after write " << tour;
  }
}

// A figure that depends on the order of the rows, which triggers cannot keep: per client, the
// amounts folded in stored order. The follow-up recomputes the clients a write touched from their
// rows, and every client after a rebuild; what it was told is kept in `vus`.
constexpr std::int64_t kModulo = 1'000'003;

std::int64_t plier(std::int64_t chaine, std::int64_t montant) {
  // The result depends on order: 10 then 4 gives 10 * 31 + 4 = 314, while 4 then 10 gives 134. In
  // C++ the remainder of a negative number is negative, so the modulus is added and taken again:
  // from 0, an amount of -100 gives 999903. The chain stays below kModulo, which keeps the product
  // far from overflow.
  return ((chaine * 31 + montant) % kModulo + kModulo) % kModulo;
}

TableDerivee tableChaines(std::shared_ptr<std::vector<ChangementDerive>> vus,
                          std::shared_ptr<bool> refuser) {
  TableDerivee t = tableVentes();
  // A name of its own lets this table be declared beside essai_ventes on the same key, as the
  // read-only test does. Columns and deriver are those of tableVentes(), but the new schema has no
  // triggers.
  t.nom = "essai_lignes";
  t.schema = "CREATE TABLE IF NOT EXISTS essai_chaines(client TEXT PRIMARY KEY, chaine INTEGER);";
  t.resumes = {"essai_chaines"};
  // The shared pointers are captured by value, so the test and each copy of this function see the
  // same list and flag, and the test can switch the refusal on after the table is declared.
  t.completer = [vus, refuser](SqlDeTransaction& sql, const ChangementDerive& c) {
    if (*refuser) return false;
    vus->push_back(c);
    std::set<std::string> clients;
    // After a rebuild, clients that no longer have rows may still have a chain, so the figure is
    // emptied and the clients are listed afresh from the rows.
    if (c.reconstruite) {
      if (!sql.executer("DELETE FROM essai_chaines", {})) return false;
      sql.lire("SELECT DISTINCT client FROM essai_lignes", {},
               [&](const LigneSql& l) { clients.emplace(l.texte(0)); });
    }
    // Both lists are needed: a sale moved from x to y changes the chain of x through the row that
    // went and that of y through the row that came. The set folds each client once.
    for (const auto* liste : {&c.retirees, &c.ajoutees}) {
      // The get relies on the deriver, which adds a row only when the client is text; another type
      // in the first column would throw.
      for (const LigneDerivee& l : *liste) clients.insert(std::get<std::string>(l.colonnes[0]));
    }
    for (const std::string& client : clients) {
      // Empty means that the client has no row left and its chain must be deleted. A plain 0 could
      // not say so, since 0 is also a valid chain.
      std::optional<std::int64_t> chaine;
      // The chain is folded again from the first row instead of being extended, because a front
      // insert or a replacement changes an early step and so each step after it.
      sql.lire("SELECT montant FROM essai_lignes WHERE client = ?1 ORDER BY rang", {client},
               [&](const LigneSql& l) { chaine = plier(chaine.value_or(0), l.entier(0)); });
      const bool ok = chaine ? sql.executer("INSERT OR REPLACE INTO essai_chaines VALUES(?1, ?2)",
                                            {client, *chaine})
                             : sql.executer("DELETE FROM essai_chaines WHERE client = ?1", {client});
      if (!ok) return false;
    }
    return true;
  };
  return t;
}

std::map<std::string, std::int64_t> chainesGardees(const Store& store) {
  std::map<std::string, std::int64_t> chaines;
  store.lire("SELECT client, chaine FROM essai_chaines", {},
             [&](const LigneSql& l) { chaines[std::string(l.texte(0))] = l.entier(1); });
  return chaines;
}

std::map<std::string, std::int64_t> chainesRecomptees(const Store& store) {
  std::map<std::string, std::int64_t> chaines;
  for (const Fiche& f : store.fiches(cles::ventes)) {
    const auto j = nlohmann::json::parse(f.json);
    if (!j.value("client", nlohmann::json()).is_string()) continue;
    // A new entry starts at 0, like value_or(0) in the follow-up. Clients whose chain is 0 stay on
    // both sides, so unlike the totals nothing is filtered out.
    std::int64_t& chaine = chaines[j["client"].get<std::string>()];
    chaine = plier(chaine, j.value("montant", std::int64_t{0}));
  }
  return chaines;
}

TEST_F(DeriveesTest, AFollowUpKeepsAnOrderedFigureThroughRandomWritesAndRebuilds) {
  auto store = ouvrir();
  auto vus = std::make_shared<std::vector<ChangementDerive>>();
  store->deriver(tableChaines(vus, std::make_shared<bool>(false)));
  std::mt19937 hasard(23);
  int suivant = 0;
  for (int tour = 0; tour < 300; ++tour) {
    ASSERT_NO_FATAL_FAILURE(ecrireAuHasard(*store, hasard, tour, suivant));
    ASSERT_THAT(store->ecartsDerivee("essai_lignes"), IsEmpty()) << "after write " << tour;
    ASSERT_EQ(chainesGardees(*store), chainesRecomptees(*store)) << "after write " << tour;
  }
  // A file opened again keeps the figure without rebuilding it.
  store.reset();
  store = ouvrir();
  // The list still holds the changes of the first Store. Once it is cleared, anything in it would
  // come from the new declaration, and an empty list means that the follow-up was not called.
  vus->clear();
  store->deriver(tableChaines(vus, std::make_shared<bool>(false)));
  EXPECT_THAT(*vus, IsEmpty());
  EXPECT_EQ(chainesGardees(*store), chainesRecomptees(*store));
}

TEST_F(DeriveesTest, AFollowUpIsToldTheRowsThatWentAndCameAndMayRefuseTheWrite) {
  auto store = ouvrir();
  // The records are written before the table is declared, so declaring it has to build the rows,
  // which the follow-up sees as a single rebuild.
  ASSERT_TRUE(store->remplacerCollection(cles::ventes, {vente("a", "x", 10), vente("b", "y", 4)}));
  auto vus = std::make_shared<std::vector<ChangementDerive>>();
  auto refuser = std::make_shared<bool>(false);
  store->deriver(tableChaines(vus, refuser));
  ASSERT_EQ(vus->size(), 1u);
  EXPECT_TRUE(vus->front().reconstruite);

  vus->clear();
  ASSERT_TRUE(store->remplacerFiche(cles::ventes, vente("a", "y", 5)));
  ASSERT_EQ(vus->size(), 1u);
  const ChangementDerive& c = vus->front();
  EXPECT_FALSE(c.reconstruite);
  ASSERT_EQ(c.retirees.size(), 1u);
  ASSERT_EQ(c.ajoutees.size(), 1u);
  // Equal ranks show that the replacement kept the place of the record, on which the order of the
  // fold depends.
  EXPECT_EQ(c.retirees[0].rang, c.ajoutees[0].rang);
  EXPECT_EQ(c.retirees[0].colonnes, (std::vector<ValeurSql>{std::string("x"), std::int64_t{10}}));
  EXPECT_EQ(c.ajoutees[0].colonnes, (std::vector<ValeurSql>{std::string("y"), std::int64_t{5}}));
  // x has lost its only row, so its chain is gone. y now folds 5 then 4, which gives 5 * 31 + 4 =
  // 159.
  EXPECT_EQ(chainesGardees(*store), chainesRecomptees(*store));

  // A refusal leaves the records, the rows and the figure as they were.
  const auto avant = chainesGardees(*store);
  *refuser = true;
  EXPECT_FALSE(store->insererEnTete(cles::ventes, {vente("c", "x", 3)}));
  EXPECT_FALSE(store->retirerFiche(cles::ventes, "b"));
  EXPECT_EQ(store->compter(cles::ventes), 2u);
  // The line above asks the Store that was refused, this one a new Store on the file: neither may
  // have kept part of the refused writes.
  EXPECT_EQ(ouvrir()->compter(cles::ventes), 2u);
  EXPECT_EQ(chainesGardees(*store), avant);
  *refuser = false;
  EXPECT_THAT(store->ecartsDerivee("essai_lignes"), IsEmpty());
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {vente("c", "x", 3)}));
  EXPECT_EQ(chainesGardees(*store), chainesRecomptees(*store));
}

TEST_F(DeriveesTest, ATableBehindItsKeyOrOfAnotherVersionIsRebuiltWhenDeclared) {
  {
    auto store = ouvrir();
    store->deriver(tableVentes());
    ASSERT_TRUE(store->insererEnTete(cles::ventes, {vente("a", "x", 10)}));
  }
  {
    // A program that does not keep the table writes meanwhile.
    auto store = ouvrir();
    // This Store has not declared the table, so b reaches the records but not the rows. The next
    // declaration must notice and rebuild, giving 10 + 5 = 15.
    ASSERT_TRUE(store->insererEnTete(cles::ventes, {vente("b", "x", 5)}));
  }
  {
    auto store = ouvrir();
    store->deriver(tableVentes());
    EXPECT_EQ(totauxGardes(*store), (std::map<std::string, std::int64_t>{{"x", 15}}));
  }
  {
    // A new version of the same table is built again from the records.
    auto store = ouvrir();
    // The records have not changed since the last rebuild, so only the version number tells that
    // the rows must be derived again.
    TableDerivee doublee = tableVentes(2);
    doublee.deriver = [](const Fiche& f, LignesDerivees& lignes) {
      const auto j = nlohmann::json::parse(f.json);
      lignes.ajouter({j["client"].get<std::string>(), j["montant"].get<std::int64_t>() * 2});
      // One record may give several rows. Sales of 10 and 5 give x 20 + 10 = 30 and tous 15, and
      // removing a must take away both of its rows, leaving 10 and 5.
      lignes.ajouter({std::string("tous"), j["montant"].get<std::int64_t>()});
    };
    store->deriver(doublee);
    EXPECT_EQ(totauxGardes(*store),
              (std::map<std::string, std::int64_t>{{"tous", 15}, {"x", 30}}));
    ASSERT_TRUE(store->retirerFiche(cles::ventes, "a"));
    EXPECT_EQ(totauxGardes(*store), (std::map<std::string, std::int64_t>{{"tous", 5}, {"x", 10}}));
    EXPECT_THAT(store->ecartsDerivee("essai_ventes"), IsEmpty());
  }
}

TEST_F(DeriveesTest, AFaultyDeriverRefusesTheWriteAndKeepsEverythingAsItWas) {
  auto store = ouvrir();
  TableDerivee t = tableVentes();
  t.deriver = [](const Fiche& f, LignesDerivees& lignes) {
    // The fault is on the second record of the list, so a valid one goes with it and must be
    // refused too. The exception reaches the caller, whereas a refusal by a follow-up returns
    // false.
    if (f.id == "piege") throw std::logic_error("fault");
    lignes.ajouter({std::string("x"), std::int64_t{1}});
  };
  store->deriver(t);
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {vente("a", "x", 1)}));
  EXPECT_THROW(store->insererEnTete(cles::ventes, {vente("b", "x", 1), vente("piege", "x", 1)}),
               std::logic_error);
  EXPECT_EQ(store->compter(cles::ventes), 1u);
  EXPECT_EQ(ouvrir()->compter(cles::ventes), 1u);
  EXPECT_EQ(totauxGardes(*store), (std::map<std::string, std::int64_t>{{"x", 1}}));
  // The Store stays usable.
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {vente("c", "x", 1)}));
  EXPECT_EQ(totauxGardes(*store), (std::map<std::string, std::int64_t>{{"x", 2}}));
}

TEST_F(DeriveesTest, AFullFileRefusesTheWriteWithItsDerivedRows) {
  OptionsStore petit;
  petit.pagesMax = 40;
  auto store = ouvrir(petit);
  store->deriver(tableVentes());
  // The long text is the client name, so it fills the record and its derived row alike, and the
  // page limit is reached within few writes.
  const std::string gros(3000, 'x');
  bool refusee = false;
  // The bound of 200 ends the loop if no write is ever refused; the assertion after it then fails.
  for (int i = 0; i < 200 && !refusee; ++i) {
    refusee = !store->insererEnTete(cles::ventes, {vente("v" + std::to_string(i), gros, 1)});
  }
  ASSERT_TRUE(refusee);
  EXPECT_THAT(store->ecartsDerivee("essai_ventes"), IsEmpty());
  EXPECT_EQ(totauxGardes(*store), totauxRecomptes(*store));
}

TEST_F(DeriveesTest, ReplacingEveryValueIsOneWriteWithItsDerivedTables) {
  OptionsStore petit;
  petit.pagesMax = 60;
  auto store = ouvrir(petit);
  store->deriver(tableVentes());
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {vente("a", "x", 3)}));
  ASSERT_TRUE(store->ecrireTexte(cles::pays, R"("NE")"));
  ASSERT_TRUE(store->ecrireTexte(cles::structure, R"({"nom":"Avant"})"));
  // These are the keys to replace. One that is listed here but has no new value is removed, as
  // happens to pays in the accepted call.
  const std::vector<std::string> toutes{std::string(cles::ventes), std::string(cles::pays),
                                        std::string(cles::structure)};
  // Too big for the file: nothing changes, the derived totals neither.
  const std::string trop = "[" + vente("b", std::string(2'000'000, 'y'), 1).json + "]";
  EXPECT_FALSE(store->remplacerValeurs(toutes, {{std::string(cles::ventes), trop}}));
  // The refused call would also have removed pays, so finding it unchanged shows that the removals
  // were undone along with the oversized value.
  EXPECT_EQ(*store->texte(cles::pays), R"("NE")");
  EXPECT_EQ(store->compter(cles::ventes), 1u);
  EXPECT_EQ(totauxGardes(*store), (std::map<std::string, std::int64_t>{{"x", 3}}));
  // Accepted: absent keys go, the others take their new value, the totals follow.
  const std::string nouvelles = "[" + vente("c", "z", 4).json + "," + vente("d", "z", 5).json + "]";
  ASSERT_TRUE(store->remplacerValeurs(
      toutes, {{std::string(cles::ventes), nouvelles}, {std::string(cles::structure), R"({"nom":"Après"})"}}));
  EXPECT_FALSE(store->texte(cles::pays).has_value());
  EXPECT_EQ(*store->texte(cles::structure), R"({"nom":"Après"})");
  EXPECT_EQ(*store->texte(cles::ventes), nouvelles);
  EXPECT_EQ(totauxGardes(*store), (std::map<std::string, std::int64_t>{{"z", 9}}));
  EXPECT_THAT(store->ecartsDerivee("essai_ventes"), IsEmpty());
  auto relu = ouvrir();
  EXPECT_EQ(*relu->texte(cles::ventes), nouvelles);
  EXPECT_FALSE(relu->texte(cles::pays).has_value());
}

TEST_F(DeriveesTest, AReadOnlyFileGetsItsDerivedTablesInMemory) {
  {
    auto store = ouvrir();
    ASSERT_TRUE(store->insererEnTete(cles::ventes, {vente("a", "x", 3), vente("b", "y", 4)}));
  }
  // The mode is changed once the first Store is closed and before the next one opens, so that the
  // second one finds the file read-only from the start.
  ASSERT_EQ(chmod(fichier().c_str(), 0444), 0);
  auto store = ouvrir();
  ASSERT_TRUE(store->lectureSeule());
  store->deriver(tableVentes());
  store->deriver(tableChaines(std::make_shared<std::vector<ChangementDerive>>(),
                              std::make_shared<bool>(false)));
  EXPECT_EQ(totauxGardes(*store), (std::map<std::string, std::int64_t>{{"x", 3}, {"y", 4}}));
  EXPECT_EQ(chainesGardees(*store), chainesRecomptees(*store));
  EXPECT_FALSE(store->insererEnTete(cles::ventes, {vente("c", "x", 1)}));
  // The refused insert must not reach the tables in memory either, or they would be ahead of the
  // records in the file.
  EXPECT_THAT(store->ecartsDerivee("essai_ventes"), IsEmpty());
  EXPECT_THAT(store->ecartsDerivee("essai_lignes"), IsEmpty());
  chmod(fichier().c_str(), 0644);
}

}  // namespace
}  // namespace kelvo
