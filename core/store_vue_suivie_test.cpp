// Followed views: brought up to date by the record writes made since they were built, and never
// different from a fresh build over the current records.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/cles.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

// Checks the followed views of a Store by counting how often their build and follow callbacks run
// and by comparing each view with the records the Store returns. Copie accepts insertions and
// replacements alike, while Ids refuses a replacement, so the tests can drive both the follow path
// and the rebuild path. The fixture's helpers wrap these callbacks with counters, which a test
// reads after a chosen series of writes and reads. The last test replaces the chosen series with
// seeded random writes from Scenario.
Fiche fiche(const std::string& id, const std::string& extra = "") {
  // The extra text is pasted in as raw JSON members with no escaping, so callers pass it already
  // quoted: fiche("a", "\"v\":1") gives {"id":"a","v":1}. An empty extra also drops the comma,
  // which keeps the object valid.
  return Fiche{id, R"({"id":")" + id + "\"" + (extra.empty() ? "" : "," + extra) + "}"};
}

// A view that follows every change: a copy of the records.
struct Copie {
  std::vector<Fiche> fiches;
};

// A view that cannot follow a replacement: the ids only.
struct Ids {
  std::vector<std::string> ids;
};

bool suivreCopie(Copie& vue, const Changement& c) {
  if (c.nature == Changement::Nature::enTete) {
    // The batch goes in front as a block and keeps its own order: a view of a, b that receives c,
    // d becomes c, d, a, b.
    vue.fiches.insert(vue.fiches.begin(), c.fiches.begin(), c.fiches.end());
    return true;
  }
  // Any other kind of change is taken as a replacement by id. The record keeps its place, every
  // record sharing the id gets the new text, and an id the view does not hold changes nothing.
  for (const Fiche& nouvelle : c.fiches) {
    for (Fiche& f : vue.fiches) {
      if (f.id == nouvelle.id) f.json = nouvelle.json;
    }
  }
  return true;
}

bool suivreIds(Ids& vue, const Changement& c) {
  // Returning false asks for a rebuild. The test comes before any edit, so a refused change leaves
  // the view as it was.
  if (c.nature != Changement::Nature::enTete) return false;
  std::vector<std::string> nouveaux;
  for (const Fiche& f : c.fiches) nouveaux.push_back(f.id);
  vue.ids.insert(vue.ids.begin(), nouveaux.begin(), nouveaux.end());
  return true;
}

Copie copieDe(const Store& s) { return Copie{s.fiches(cles::ventes)}; }

Ids idsDe(const Store& s) {
  Ids vue;
  for (const Fiche& f : s.fiches(cles::ventes)) vue.ids.push_back(f.id);
  return vue;
}

class VueSuivieTest : public ::testing::Test {
 protected:
  // Each call opens the same file, so a test can close a store and open its data again.
  std::unique_ptr<Store> ouvrir(const OptionsStore& options = {}) {
    return Store::ouvrir(dossier_ / "kelvo-dubri.sqlite", options);
  }
  // The result shares ownership of the view. Whether a caller still holds it at the next read
  // decides between an update in place and a copy, so tests keep or drop this pointer on purpose.
  std::shared_ptr<const Copie> copie(const Store& store) {
    return store.vueSuivie<Copie>(
        cles::ventes,
        [&](const Store& s) {
          ++constructions;
          return copieDe(s);
        },
        [&](Copie& vue, const Changement& c) {
          // Runs once per change, not once per read or per record, so suivis counts the writes
          // that were handed to the view.
          ++suivis;
          return suivreCopie(vue, c);
        });
  }
  // Only builds are counted here; suivreIds is passed bare, so reads of the ids leave suivis
  // alone.
  std::shared_ptr<const Ids> ids(const Store& store) {
    return store.vueSuivie<Ids>(
        cles::ventes,
        [&](const Store& s) {
          ++constructionsIds;
          return idsDe(s);
        },
        suivreIds);
  }
  // As a fixture member it outlives the stores, which are locals of the test bodies.
  DossierTemporaire dossier_;
  // GoogleTest makes a new fixture for each test, so the counters start at zero there, but they
  // add up over all the stores one test opens.
  int constructions = 0;
  int constructionsIds = 0;
  int suivis = 0;
};

TEST_F(VueSuivieTest, RecordWritesAreAppliedInPlaceWhenNobodyHoldsTheView) {
  auto store = ouvrir();
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a"), fiche("b")}));
  auto vue = copie(*store);
  // Compares the pointers, not the records: with no write in between, a read must hand back the
  // same object.
  EXPECT_EQ(copie(*store), vue);
  // A raw address does not count as an owner. Once vue is reset, the test holds no share of the
  // view, and the update can take place in the same object.
  const Copie* adresse = vue.get();
  vue.reset();

  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("c"), fiche("d")}));
  ASSERT_TRUE(store->remplacerFiche(cles::ventes, fiche("a", "\"v\":1")));
  ASSERT_TRUE(store->remplacerOuInserer(cles::ventes, fiche("b", "\"v\":2")));
  ASSERT_TRUE(store->remplacerOuInserer(cles::ventes, fiche("e")));
  // The store holds a, b, c, d and e, so f makes six, under the limit of 10: nothing is cut and
  // the write can be followed.
  ASSERT_TRUE(store->insererEnTeteLimite(cles::ventes, {fiche("f")}, 10));
  vue = copie(*store);
  EXPECT_EQ(vue.get(), adresse);
  EXPECT_EQ(vue->fiches, store->fiches(cles::ventes));
  EXPECT_EQ(constructions, 1);
  // Five writes since the build give five follow calls; c and d arrive together as one change.
  EXPECT_EQ(suivis, 5);
  // Up to date now: the next read applies nothing.
  EXPECT_EQ(copie(*store), vue);
  EXPECT_EQ(suivis, 5);
}

TEST_F(VueSuivieTest, AViewACallerHoldsIsCopiedAndNeverChangesUnderIt) {
  auto store = ouvrir();
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a")}));
  const auto ancienne = copie(*store);
  // A separate copy of the records, since comparing the held view with itself could not show a
  // change made under it.
  const std::vector<Fiche> lue = ancienne->fiches;
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("b")}));
  ASSERT_TRUE(store->remplacerFiche(cles::ventes, fiche("a", "\"v\":1")));
  const auto nouvelle = copie(*store);
  EXPECT_NE(nouvelle, ancienne);
  EXPECT_EQ(ancienne->fiches, lue);
  EXPECT_EQ(nouvelle->fiches, store->fiches(cles::ventes));
  // Still one build: the new view comes from a copy of the held one with the two writes applied.
  EXPECT_EQ(constructions, 1);
}

TEST_F(VueSuivieTest, WritesItCannotFollowRebuildIt) {
  struct Cas {
    const char* nom;
    std::function<bool(Store&)> ecrire;
  };
  // Each entry leaves something a head insertion or a replacement cannot describe. In the first,
  // a, b, c and the new d make four records against a maximum of 2, so older ones must go.
  const std::vector<Cas> cas = {
      {"limite qui coupe",
       [](Store& s) { return s.insererEnTeteLimite(cles::ventes, {fiche("d")}, 2); }},
      {"retrait", [](Store& s) { return s.retirerFiche(cles::ventes, "b"); }},
      {"collection entière",
       [](Store& s) { return s.remplacerCollection(cles::ventes, {fiche("x")}); }},
      {"texte entier", [](Store& s) { return s.ecrireTexte(cles::ventes, R"([{"id":"y"}])"); }},
      {"suppression", [](Store& s) { return s.supprimer(cles::ventes); }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto store = Store::ouvrir(dossier_ / (std::string(c.nom) + ".sqlite"));
    ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a"), fiche("b"), fiche("c")}));
    // The fixture is shared by all the cases, so the count restarts here; the 2 expected below is
    // one build before the write and one after.
    constructions = 0;
    copie(*store);
    ASSERT_TRUE(c.ecrire(*store));
    EXPECT_EQ(copie(*store)->fiches, store->fiches(cles::ventes));
    EXPECT_EQ(constructions, 2);
  }
}

TEST_F(VueSuivieTest, ARawValueIsRebuiltOnEveryWrite) {
  auto store = ouvrir();
  ASSERT_TRUE(store->ecrireTexte(cles::ventes, R"([{"id":"a"},3])"));
  // The array holds one record and a bare 3; the view sees just the record.
  EXPECT_EQ(copie(*store)->fiches.size(), 1u);
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("b")}));
  ASSERT_TRUE(store->remplacerFiche(cles::ventes, fiche("a", "\"v\":1")));
  EXPECT_EQ(copie(*store)->fiches, store->fiches(cles::ventes));
  // Two builds for three writes: building happens on a read, so the two writes made between the
  // reads cost one rebuild together.
  EXPECT_EQ(constructions, 2);
}

TEST_F(VueSuivieTest, AViewThatCannotFollowAChangeIsRebuilt) {
  auto store = ouvrir();
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a")}));
  ids(*store);
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("b")}));
  EXPECT_EQ(ids(*store)->ids, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(constructionsIds, 1);
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("c")}));
  // The insertion of c could be followed but this replacement cannot, and both wait for the same
  // read. The rebuild must show c exactly once.
  ASSERT_TRUE(store->remplacerFiche(cles::ventes, fiche("a", "\"v\":1")));
  EXPECT_EQ(ids(*store)->ids, (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(constructionsIds, 2);
}

TEST_F(VueSuivieTest, AViewLeftBehindByTooManyWritesIsRebuilt) {
  auto store = ouvrir();
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a")}));
  copie(*store);
  // The test brackets the limit without fixing it: ten waiting writes are still followed, 500 are
  // not.
  for (int n = 0; n < 10; ++n) {
    ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("p" + std::to_string(n))}));
  }
  EXPECT_EQ(copie(*store)->fiches.size(), 11u);
  EXPECT_EQ(constructions, 1);
  for (int n = 0; n < 500; ++n) {
    ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("q" + std::to_string(n))}));
  }
  EXPECT_EQ(copie(*store)->fiches, store->fiches(cles::ventes));
  EXPECT_EQ(constructions, 2);
}

TEST_F(VueSuivieTest, OnlyTheViewNobodyReadsIsDroppedWhenTheLogGrowsLong) {
  auto store = ouvrir();
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a")}));
  ids(*store);
  for (int n = 0; n < 500; ++n) {
    ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("p" + std::to_string(n))}));
    // The copy is read after every write, so it never has more than one change to catch up on. At
    // step n it holds the first record plus n + 1 insertions, hence n + 2.
    ASSERT_EQ(copie(*store)->fiches.size(), static_cast<std::size_t>(n + 2));
  }
  EXPECT_EQ(constructions, 1);
  EXPECT_EQ(ids(*store)->ids.size(), 501u);
  // The ids were read once before the 500 writes and not since, so their second read has to build
  // again.
  EXPECT_EQ(constructionsIds, 2);
}

TEST_F(VueSuivieTest, ViewsOfTwoTypesReadAtDifferentTimesBothFollow) {
  auto store = ouvrir();
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("z")}));
  copie(*store);
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a")}));
  ids(*store);
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("b")}));
  // The copy needs both writes, the ids only the second; the copy is brought up first, which
  // must not lose the write the ids still need.
  EXPECT_EQ(copie(*store)->fiches, store->fiches(cles::ventes));
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("c")}));
  // The ids were built as a, z and still need both b and c, although the copy has already taken b.
  EXPECT_EQ(ids(*store)->ids, (std::vector<std::string>{"c", "b", "a", "z"}));
  EXPECT_EQ(copie(*store)->fiches, store->fiches(cles::ventes));
  EXPECT_EQ(constructions, 1);
  EXPECT_EQ(constructionsIds, 1);
}

TEST_F(VueSuivieTest, WritesOfAReadOnlyStoreChangeNothing) {
  // The temporary store is destroyed at the end of this statement, before the permissions change
  // and the file is opened again.
  ouvrir()->insererEnTete(cles::ventes, {fiche("a")});
  using std::filesystem::perms;
  std::filesystem::permissions(dossier_ / "kelvo-dubri.sqlite", perms::owner_read);
  auto store = ouvrir();
  ASSERT_TRUE(store->lectureSeule());
  const auto avant = copie(*store);
  EXPECT_FALSE(store->insererEnTete(cles::ventes, {fiche("b")}));
  EXPECT_FALSE(store->remplacerFiche(cles::ventes, fiche("a", "\"v\":1")));
  EXPECT_FALSE(store->remplacerOuInserer(cles::ventes, fiche("c")));
  EXPECT_EQ(copie(*store), avant);
  EXPECT_EQ(avant->fiches, store->fiches(cles::ventes));
  EXPECT_EQ(constructions, 1);
  // A refused write must leave no change behind for the view to follow.
  EXPECT_EQ(suivis, 0);
  std::filesystem::permissions(dossier_ / "kelvo-dubri.sqlite", perms::owner_write,
                               std::filesystem::perm_options::add);
}

// A followed view that also reads a second key: the writes of its key are followed, a write of
// the other key rebuilds it, and each answer equals a fresh build.
TEST_F(VueSuivieTest, AViewFollowingOneKeyIsRebuiltWhenItsOtherKeyIsWritten) {
  auto store = ouvrir();
  int suivisAvecClients = 0;
  const auto vue = [&] {
    return store->vueSuivieDeCles<Copie>(
        cles::ventes, {cles::clients},
        [&](const Store& s) {
          ++constructions;
          Copie c = copieDe(s);
          // The two iterators come from separate calls, so this relies on fiches returning a
          // reference to one list rather than a copy. Clients go after the sales, which lets a
          // head insertion of sales be followed without touching them.
          c.fiches.insert(c.fiches.end(), s.fiches(cles::clients).begin(),
                          s.fiches(cles::clients).end());
          return c;
        },
        [&](Copie& c, const Changement& changement) {
          // Counted before the refusal below, so a change that is turned down counts too.
          ++suivisAvecClients;
          if (changement.nature != Changement::Nature::enTete) return false;
          c.fiches.insert(c.fiches.begin(), changement.fiches.begin(), changement.fiches.end());
          return true;
        });
  };
  const auto attendue = [&] {
    std::vector<Fiche> tout = store->fiches(cles::ventes);
    tout.insert(tout.end(), store->fiches(cles::clients).begin(),
                store->fiches(cles::clients).end());
    return tout;
  };
  ASSERT_TRUE(store->insererEnTete(cles::clients, {fiche("k")}));
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("z")}));
  EXPECT_EQ(vue()->fiches, attendue());
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("a"), fiche("b")}));
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("c")}));
  EXPECT_EQ(vue()->fiches, attendue());
  EXPECT_EQ(constructions, 1);
  EXPECT_EQ(suivisAvecClients, 2);
  EXPECT_EQ(vue(), vue());

  ASSERT_TRUE(store->insererEnTete(cles::clients, {fiche("l")}));
  EXPECT_EQ(vue()->fiches, attendue());
  EXPECT_EQ(constructions, 2);
  // A replacement it cannot follow, then a write of both keys.
  ASSERT_TRUE(store->remplacerFiche(cles::ventes, fiche("a", "\"v\":1")));
  EXPECT_EQ(vue()->fiches, attendue());
  EXPECT_EQ(constructions, 3);
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {fiche("d")}));
  ASSERT_TRUE(store->insererEnTete(cles::clients, {fiche("m")}));
  EXPECT_EQ(vue()->fiches, attendue());
  EXPECT_EQ(constructions, 4);
  // The two insertions followed earlier plus the refused replacement make 3. The last read adds
  // none: the write to the clients key forces a rebuild without trying to follow d.
  EXPECT_EQ(suivisAvecClients, 3);
}

// ---- random writes of every kind, refused ones included, against a fresh build

class Scenario {
 public:
  // The seed fixes the whole sequence, so a failure reported with its graine and pas can be
  // replayed with the same standard library.
  Scenario(Store& store, unsigned graine) : store_(store), hasard_(graine) {}

  // One random write; true when the Store accepted it.
  bool ecrire() {
    const std::string grand = "\"g\":\"" + std::string(300'000, 'x') + "\"";
    // About one draw in ten uses the 300,000-character value, which the small pagesMax of the
    // random test is there to refuse. The flag just picks the value; the Store's answer decides
    // whether the write counts as refused.
    const bool refusee = tirage(10) == 0;
    auto nouvelle = [&] { return fiche(idAuHasard(), refusee ? grand : valeur()); };
    switch (tirage(8)) {
      case 0: {
        std::vector<Fiche> liste;
        for (int n = tirage(4); n > 0; --n) liste.push_back(nouvelle());
        // The loop may have drawn zero records, so one is added to make sure the large value
        // reaches the write.
        if (refusee) liste.push_back(nouvelle());
        return store_.insererEnTete(cles::ventes, liste);
      }
      case 1: {
        const std::size_t taille = store_.fiches(cles::ventes).size();
        // Half the time there is room for both new records: with 5 stored, the maximum is 7.
        // Otherwise it is 0 to 3, which cuts as soon as the records plus two exceed it.
        const std::size_t maximum = tirage(2) ? taille + 2 : static_cast<std::size_t>(tirage(4));
        return store_.insererEnTeteLimite(cles::ventes, {nouvelle(), nouvelle()}, maximum);
      }
      case 2:
        return store_.remplacerFiche(cles::ventes, nouvelle());
      case 3:
        return store_.remplacerOuInserer(cles::ventes, nouvelle());
      case 4:
        // A removal carries no value that could be too large, so a draw meant to be refused writes
        // a text instead.
        return refusee ? store_.ecrireTexte(cles::ventes, "[" + nouvelle().json + "]")
                       : store_.retirerFiche(cles::ventes, idAuHasard());
      case 5:
        return store_.remplacerCollection(cles::ventes, {nouvelle(), nouvelle()});
      case 6: {
        // Sometimes a raw value that is not only records.
        static const char* const kTextes[] = {R"([{"id":"a"},{"id":"b"}])", "{}",
                                              R"([{"id":"c"},7])"};
        return store_.ecrireTexte(cles::ventes, kTextes[tirage(3)]);
      }
      default:
        return tirage(4) == 0 ? store_.supprimer(cles::ventes)
                              : store_.insererEnTete(cles::ventes, {nouvelle()});
    }
  }
  // Both bounds are inclusive, so n must be at least 1. The test also draws its reads from here,
  // which puts them under the same seed as the writes.
  int tirage(int n) { return std::uniform_int_distribution<int>(0, n - 1)(hasard_); }

 private:
  // Few ids, so that replacements and removals often find their record and ids repeat.
  std::string idAuHasard() { return std::string(1, static_cast<char>('a' + tirage(6))); }
  // The number grows at each call, so these replacements change the text and a missed one shows up
  // in the comparison.
  std::string valeur() { return "\"n\":" + std::to_string(++compteur_); }

  Store& store_;
  std::mt19937 hasard_;
  int compteur_ = 0;
};

TEST_F(VueSuivieTest, RandomWritesNeverLeaveAViewApartFromAFreshBuild) {
  for (unsigned graine = 1; graine <= 12; ++graine) {
    SCOPED_TRACE("graine " + std::to_string(graine));
    auto store = Store::ouvrir(dossier_ / ("hasard-" + std::to_string(graine) + ".sqlite"),
                               OptionsStore{.pagesMax = 12});
    Scenario scenario(*store, graine);
    // Views callers still hold, with what they held when read.
    std::vector<std::pair<std::shared_ptr<const Copie>, std::vector<Fiche>>> tenues;
    int refusees = 0;
    for (int pas = 0; pas < 400; ++pas) {
      SCOPED_TRACE("pas " + std::to_string(pas));
      // Copied by value so that it still holds the old records after the write.
      const std::vector<Fiche> avant = store->fiches(cles::ventes);
      const auto revision = store->revision(cles::ventes);
      if (!scenario.ecrire()) {
        ++refusees;
        ASSERT_EQ(store->fiches(cles::ventes), avant);
        ASSERT_EQ(store->revision(cles::ventes), revision);
      }
      // Reading about one step in three lets several writes pile up, so a view often has more than
      // one change to apply.
      if (scenario.tirage(3) == 0) {
        const auto vue = copie(*store);
        ASSERT_EQ(vue->fiches, copieDe(*store).fiches);
        // About a quarter of the views read stay held, so later writes meet both held and free
        // views. The copies beside them are checked after all 400 steps.
        if (scenario.tirage(4) == 0) tenues.emplace_back(vue, vue->fiches);
      }
      if (scenario.tirage(5) == 0) {
        ASSERT_EQ(ids(*store)->ids, idsDe(*store).ids);
      }
    }
    for (const auto& [vue, lue] : tenues) EXPECT_EQ(vue->fiches, lue);
    // The scenario exercised what it is meant to: refusals, follows and rebuilds.
    EXPECT_GT(refusees, 0);
    EXPECT_GT(suivis, 0);
    EXPECT_GT(constructions, 1);
  }
}

}  // namespace
}  // namespace kelvo
