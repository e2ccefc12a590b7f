// The stock figures kept by the Store equal the reference functions over the whole list of
// movements, after any sequence of the writes the program makes (and a few it never makes).
#include "stock/stock_tenu.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "finances/etats.hpp"
#include "finances/tresorerie.hpp"
#include "stock/articles.hpp"
#include "stock/inventaire.hpp"
#include "stock/magasins.hpp"

namespace kelvo {
namespace {

using nlohmann::json;
using ::testing::IsEmpty;

// 2025-03-14T09:26:53.589Z
constexpr std::int64_t kDebutMs = 1741944413589;
// Milliseconds in a day, 24 × 3600 × 1000; multiplied by 1 to 40 it moves the test clock by whole
// days.
constexpr std::int64_t kJourMsTest = 86'400'000;

// Builds the record through the typed Article and its JSON rather than by hand, so the stored form
// is the one versJson gives. The id is what the movements name; the code only serves the record
// and its label. Passing "service" as the type gives an article whose sale lines produce no
// movement.
Fiche article(const std::string& id, const std::string& code, const char* type = "article") {
  Article a;
  a.id = id;
  a.code = code;
  a.nom = "Article " + code;
  a.type = type;
  return versFiche(versJson(a));
}

// The caller gives the sign of the quantity: entries are positive, exits negative. The id, the
// reference and the note stay at their defaults, and an empty date is passed on as it is.
Mouvement mvt(std::string date, std::string article, std::string magasin, double quantite,
              std::string type, double cout = 0) {
  Mouvement m;
  m.date = std::move(date);
  m.articleId = std::move(article);
  m.magasinId = std::move(magasin);
  m.quantite = quantite;
  m.type = std::move(type);
  m.coutUnitaire = cout;
  return m;
}

class StockTenuTest : public ::testing::Test {
 protected:
  // Three stocked articles and one service, in two stores. The checks also ask for the article
  // "inconnu" and the store "ailleurs", which are not created here, so adding either would remove
  // a case. An assertion that fails here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(store->remplacerCollection(
        cles::articles, {article("a", "ART-0001"), article("b", "ART-0002"),
                         article("c", "ART-0003"), article("s", "ART-0004", "service")}));
    ASSERT_TRUE(store->remplacerCollection(
        cles::magasins, {versFiche(json{{"id", "principal"}, {"code", "MAG-01"},
                                        {"nom", "Magasin principal"}, {"actif", true}}),
                         versFiche(json{{"id", "depot"}, {"code", "MAG-02"}, {"nom", "Dépôt"},
                                        {"actif", true}})}));
  }

  // The movements as the reference reads them: every record of the collection, parsed afresh.
  std::vector<Mouvement> reference() const {
    // Presenting the whole collection as one insertion at the head has each record parsed as if it
    // had just been written. The function gets only the records, not the Store, so the reference
    // cannot lean on the kept tables it is compared with.
    return mouvementsDuChangement(
        Changement{Changement::Nature::enTete, store->fiches(cles::mouvements)});
  }

  // Every figure the Store keeps, for every article and store (known or not), against the
  // reference over the whole list; and the kept tables against a fresh rebuild.
  void verifier(const std::string& etape) {
    deriverMouvements(*store);
    // Checked before the figures, so that a wrong table is reported as such and not as a wrong
    // result of one of the reading functions below.
    ASSERT_THAT(store->ecartsDerivee("stock_mouvements"), IsEmpty()) << etape;
    const std::vector<Mouvement> liste = reference();
    std::vector<std::string> ids = {"a", "b", "c", "s", "inconnu"};
    // Enough articles that the states are also read in one pass over the summaries.
    std::vector<std::string> beaucoup = ids;
    // With the five ids above, 75 articles are asked for; these 70 have no movement at all, so
    // their states are compared too if the reference lists them.
    for (int i = 0; i < 70; ++i) beaucoup.push_back("absent-" + std::to_string(i));
    for (const char* magasin : {"", "principal", "depot", "ailleurs"}) {
      for (const std::string& id : ids) {
        // Compared exactly, with no tolerance: a kept sum that drifts by one last binary digit
        // from the reference fails. Any change in the order or the rounding of the additions has
        // to be made on both sides.
        ASSERT_EQ(stockDisponible(*store, id, magasin), stockDisponible(liste, id, magasin))
            << etape << " " << id << " in '" << magasin << "'";
        // The average cost takes no store: an article has a single average over all its stores, so
        // this comparison is the same on each pass of the outer loop.
        ASSERT_EQ(coutMoyen(*store, id), coutMoyen(liste, id)) << etape << " " << id;
      }
      ASSERT_EQ(valeurStock(*store, ids, magasin), valeurStock(liste, ids, magasin))
          << etape << " in '" << magasin << "'";
      for (const auto* liste_ids : {&ids, &beaucoup}) {
        const EtatsStock attendus = etatsStock(liste, *liste_ids, magasin);
        const EtatsStock lus = etatsStock(*store, *liste_ids, magasin);
        // Equal sizes, with each expected id found below, prove that both maps hold the same ids:
        // an extra entry in the Store's answer would show here.
        ASSERT_EQ(lus.size(), attendus.size()) << etape;
        for (const auto& [id, etat] : attendus) {
          ASSERT_TRUE(lus.contains(id)) << etape << " " << id;
          ASSERT_EQ(lus.at(id).quantite, etat.quantite) << etape << " " << id;
          ASSERT_EQ(lus.at(id).coutMoyen, etat.coutMoyen) << etape << " " << id;
        }
      }
    }
    // Kept as the last call: a fatal assertion inside it leaves only that helper, and nothing more
    // must run in this one afterwards.
    verifierValeurs(etape);
  }

  // The stock value at a few days (month boundaries, days in a month, texts that are not
  // days, and random days) against the statements' chronology over every record.
  void verifierValeurs(const std::string& etape) {
    // The model is built once for all the days, from everything the Store holds at this step; only
    // the question changes from one day to the next.
    const ModeleComptable modele = modeleComptable(lireDonneesFinancieres(*store), {});
    // "9999-12-31" comes after every date the tests write, so it takes in the whole history, while
    // the days drawn below can also fall before the first movement.
    std::vector<std::string> jours = {"", "2025-02-01", "2025-03-14", "2025-02", "2025-02-03T09",
                                      "9999-12-31"};
    // The years run from 2023 to 2026, wider than the dates drawn for the movements, and the days
    // stop at 28 so that each one exists in every month.
    for (int i = 0; i < 4; ++i) {
      char jour[16];
      std::snprintf(jour, sizeof jour, "%04d-%02d-%02d",
                    std::uniform_int_distribution<int>(2023, 2026)(jours_),
                    std::uniform_int_distribution<int>(1, 12)(jours_),
                    std::uniform_int_distribution<int>(1, 28)(jours_));
      jours.emplace_back(jour);
    }
    for (const std::string& jour : jours) {
      ASSERT_EQ(valeurStockAu(*store, jour), modele.valeurStockAu(jour))
          << etape << " at '" << jour << "'";
    }
  }

  // Moves the clock by 0, 997, 1994 or 2991 ms. One draw in four leaves it where it was; it never
  // goes back.
  std::int64_t avancer(std::mt19937& hasard) {
    // Now and then the same instant again, so that equal dates meet in the date order.
    maintenantMs += std::uniform_int_distribution<int>(0, 3)(hasard) * 997;
    return maintenantMs;
  }

  // The order of these members matters: the folder must exist before the Store opens its file in
  // it, and, since members are destroyed in reverse, the Store is closed before the folder object
  // goes.
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  std::int64_t maintenantMs = kDebutMs;
  // Reads the member at each call, so a change to maintenantMs shows at the next reading without
  // building another clock.
  Horloge horloge{[this] { return maintenantMs; }};
  // A generator of its own for the days asked: drawing from the tests' generator would change the
  // sequence of writes each time a check draws a day. The fixed seed repeats the same days from
  // run to run.
  std::mt19937 jours_{17};
};

// Quantities with up to three decimals, and now and then one the thousandths cannot hold.
double quantiteAuHasard(std::mt19937& hasard) {
  // All are positive; the callers negate them for exits. 0.333 is exactly 333 thousandths, whereas
  // 0.0004 is 0.4 of one and would vanish if it were rounded before being added.
  constexpr double kQuantites[] = {1, 2.5, 0.1, 0.2, 0.3, 12, 0.333, 7.125, 40, 0.0004, 3e10};
  const auto i = std::uniform_int_distribution<std::size_t>(0, std::size(kQuantites) - 1)(hasard);
  return kQuantites[i];
}

std::string dateAuHasard(std::mt19937& hasard) {
  auto tirage = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(hasard); };
  char date[32];
  // Three months, four days and three hours give only 36 different instants, so equal dates come
  // up often. All fall before 14 March 2025, where the clock starts, so these movements are dated
  // in the past. The single digits after each 0 hold because the month stays within 3 and the day
  // within 4.
  std::snprintf(date, sizeof date, "2025-0%d-0%dT%02d:00:00.000Z", 1 + tirage(3), 1 + tirage(4),
                8 + tirage(3));
  return date;
}

// Each step makes one kind of write and then checks every figure, so a failure names the write
// that caused it, through the step number and label. The seed is fixed, so the same sequence comes
// back when the test is run again.
TEST_F(StockTenuTest, RandomWritesKeepEveryFigureEqualToTheReference) {
  std::mt19937 hasard(2026);
  auto tirage = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(hasard); };
  const char* articles[] = {"a", "b", "c"};
  const char* magasins[] = {"principal", "depot"};
  const char* entrees[] = {"initial", "achat", "ajustement", "annulation-vente", "transfert-entree"};
  const char* sorties[] = {"perte", "casse", "vente", "annulation-achat", "consommation"};
  int venteNumero = 0;
  for (int tour = 0; tour < 300; ++tour) {
    const std::string a = articles[tirage(3)];
    const std::string m = magasins[tirage(2)];
    avancer(hasard);
    std::string etape = "step " + std::to_string(tour) + ": ";
    try {
      // Draws from 0 to 11: the values 0 to 10 have their own case and 11 falls to the default.
      // Manual and past movements hold two values each, so they come up twice as often as the
      // other writes.
      switch (tirage(12)) {
        case 0:
        case 1:
          etape += "manual movement";
          // The sign and the type are drawn apart, so a positive "perte" or a negative "initial"
          // is passed too. Two draws in three are positive, which lets stock build up for the
          // transfers.
          mouvementManuel(*store, horloge, a, m, tirage(3) ? quantiteAuHasard(hasard)
                                                          : -quantiteAuHasard(hasard),
                          tirage(2) ? "initial" : "perte", 50 + tirage(200), "");
          break;
        case 2:
        case 3: {
          etape += "movements dated in the past";
          std::vector<Mouvement> liste;
          for (int i = 0, n = 1 + tirage(3); i < n; ++i) {
            const bool entree = tirage(2) == 0;
            // Here the type follows the sign, and each movement of the batch draws its own date,
            // article and store, so a single write can touch several histories at several places.
            liste.push_back(mvt(dateAuHasard(hasard), articles[tirage(3)], magasins[tirage(2)],
                                entree ? quantiteAuHasard(hasard) : -quantiteAuHasard(hasard),
                                entree ? entrees[tirage(5)] : sorties[tirage(5)],
                                80 + tirage(100)));
          }
          enregistrerMouvements(*store, horloge, liste);
          break;
        }
        case 4:
          etape += "transfer";
          transfererStock(*store, horloge, a, m, m == "principal" ? "depot" : "principal",
                          1 + tirage(4), "");
          break;
        case 5: {
          etape += "sale and maybe its cancellation";
          json vente = {{"numero", "REC-2025-" + std::to_string(++venteNumero)},
                        {"magasinId", m}};
          vente["lignes"] = json::array({{{"articleId", a}, {"quantite", 1 + tirage(3)}},
                                         {{"articleId", "s"}, {"quantite", 1}},
                                         {{"articleId", articles[tirage(3)]}, {"quantite", 0.5}}});
          const auto catalogue = lireArticles(*store);
          // Three lines but two movements: the service line gives none. The first and last lines
          // may name the same article and still count as two, since lines are not merged.
          ASSERT_EQ(mouvementsDeVente(*store, vente, *catalogue, +1).size(), 2u);
          enregistrerMouvements(*store, horloge, mouvementsDeVente(*store, vente, *catalogue, +1));
          // About half the sales are cancelled, after a clock move that may be zero, so that a
          // cancellation can bear the very instant of its sale.
          if (tirage(2)) {
            avancer(hasard);
            enregistrerMouvements(*store, horloge,
                                  mouvementsDeVente(*store, vente, *catalogue, -1));
          }
          break;
        }
        case 6: {
          etape += "inventory count";
          const Inventaire inv = commencerInventaire(*store, horloge, m, *lireArticles(*store));
          Inventaire compte = inv;
          for (LigneInventaire& l : compte.lignes) {
            // About two lines in three get a count, from 0 to 19.5; the others stay as
            // commencerInventaire left them. The count has to be recorded before the validation,
            // which is given only the inventory's id.
            if (tirage(3)) l.compte = tirage(20) + (tirage(2) ? 0.5 : 0);
          }
          enregistrerComptage(*store, compte);
          avancer(hasard);
          validerInventaire(*store, horloge, inv.id);
          break;
        }
        case 7: {
          etape += "whole restore";
          // A copy, since the shuffle must not touch the Store's own records. Shuffling changes
          // the stored order, which settles ties between equal dates, so the averages may change
          // even when no record is dropped.
          std::vector<Fiche> fiches = store->fiches(cles::mouvements);
          std::shuffle(fiches.begin(), fiches.end(), hasard);
          if (!fiches.empty() && tirage(2)) fiches.resize(fiches.size() - 1);
          ASSERT_TRUE(store->remplacerCollection(cles::mouvements, fiches));
          break;
        }
        case 8: {
          etape += "a record rewritten in place";
          const auto& fiches = store->fiches(cles::mouvements);
          // With no record, tirage(0) would ask for a number between 0 and −1, a range the
          // distribution does not accept. The removal below needs the same guard.
          if (fiches.empty()) break;
          json fiche = json::parse(fiches[tirage(static_cast<int>(fiches.size()))].json);
          fiche["date"] = dateAuHasard(hasard);
          // The id and the type stay as they were, so the same record is replaced and an exit may
          // now carry a positive quantity.
          fiche["quantite"] = quantiteAuHasard(hasard);
          ASSERT_TRUE(store->remplacerFiche(cles::mouvements, versFiche(fiche)));
          break;
        }
        case 9: {
          etape += "a record removed";
          const auto& fiches = store->fiches(cles::mouvements);
          if (fiches.empty()) break;
          const std::string id = fiches[tirage(static_cast<int>(fiches.size()))].id;
          ASSERT_TRUE(store->retirerFiche(cles::mouvements, id));
          break;
        }
        case 10:
          etape += "a raw value with records that are not movements";
          // This text replaces the whole collection and wipes out the history built so far, so it
          // is written only at steps that are multiples of 4; at the others the case just checks
          // the figures again. Its elements have a quantity given as text, a bare number, a record
          // without id or quantity, and a cost of 1e300 without a date.
          if (tour % 4 == 0) {
            ASSERT_TRUE(store->ecrireTexte(
                cles::mouvements,
                R"([{"id":"x","articleId":"a","magasinId":"principal","quantite":"3",)"
                R"("type":"achat","coutUnitaire":100,"date":"2025-02-01T08:00:00.000Z"},)"
                R"(4,{"articleId":"b"},{"id":"y","articleId":"b","quantite":2,"type":"initial",)"
                R"("coutUnitaire":1e300,"magasinId":"depot"}])"));
          }
          break;
        default:
          etape += "the file opened again";
          // Released first: in the assignment alone, the new Store would be opened while the old
          // one still held the file.
          store.reset();
          store = Store::ouvrir(dossier / "kelvo.sqlite");
          break;
      }
    } catch (const ErreurMetier&) {
      // A refused transfer (not enough stock) or a second count of a store: nothing written.
    }
    // Runs after a refused write too, since a refusal must leave the figures as they were. The
    // macro is needed because an assertion failing inside verifier returns only from verifier;
    // without it the loop would go on.
    ASSERT_NO_FATAL_FAILURE(verifier(etape));
  }
}

// Movements over two years written out of date order, many at the same instant, so that the
// monthly states are written again from the middle of an article's history, rebuilt by
// restores and removals, and read back at days of every month.
TEST_F(StockTenuTest, TheStockValueAtADayFollowsWritesInAnyDateOrder) {
  std::mt19937 hasard(7);
  auto tirage = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(hasard); };
  const char* articles[] = {"a", "b", "c", "s"};
  const char* entrees[] = {"initial", "achat", "ajustement", "annulation-vente"};
  const char* sorties[] = {"perte", "vente", "annulation-achat"};
  auto dateSurDeuxAns = [&] {
    char date[32];
    // Any month of 2024 or 2025, with days up to 28 so that February works, and one of two hours.
    // The dates fall on both sides of the clock's start.
    std::snprintf(date, sizeof date, "%d-%02d-%02dT%02d:00:00.000Z", 2024 + tirage(2),
                  1 + tirage(12), 1 + tirage(28), 8 + tirage(2));
    return std::string(date);
  };
  for (int tour = 0; tour < 200; ++tour) {
    std::string etape = "step " + std::to_string(tour) + ": ";
    switch (tirage(8)) {
      case 0:
      case 1:
      case 2: {
        etape += "movements";
        std::vector<Mouvement> liste;
        const std::string date = dateSurDeuxAns();
        for (int i = 0, n = 1 + tirage(4); i < n; ++i) {
          const bool entree = tirage(3) != 0;
          // Two movements in three take the date shared by the batch, which puts several at one
          // instant. The cost runs from 0 to 150.2, zero included, and its tenths have no exact
          // binary form, so a different order of additions can show in the result.
          liste.push_back(mvt(tirage(3) ? date : dateSurDeuxAns(), articles[tirage(4)],
                              "principal",
                              entree ? quantiteAuHasard(hasard) : -quantiteAuHasard(hasard),
                              entree ? entrees[tirage(4)] : sorties[tirage(3)],
                              tirage(5) * 37.5 + 0.1 * tirage(3)));
        }
        enregistrerMouvements(*store, horloge, liste);
        break;
      }
      case 3: {
        etape += "movements after all others";
        // Jumps 1 to 40 days, so the clock often passes into another month and sometimes skips
        // one.
        maintenantMs += kJourMsTest * (1 + tirage(40));
        mouvementManuel(*store, horloge, articles[tirage(3)], "principal",
                        tirage(3) ? quantiteAuHasard(hasard) : -quantiteAuHasard(hasard),
                        tirage(2) ? "initial" : "perte", 50 + tirage(200), "");
        break;
      }
      case 4: {
        etape += "a record rewritten in place";
        const auto& fiches = store->fiches(cles::mouvements);
        if (fiches.empty()) break;
        json fiche = json::parse(fiches[tirage(static_cast<int>(fiches.size()))].json);
        // Only the date changes: the same quantity and cost leave one month and enter another, so
        // the states after both places are affected.
        fiche["date"] = dateSurDeuxAns();
        ASSERT_TRUE(store->remplacerFiche(cles::mouvements, versFiche(fiche)));
        break;
      }
      case 5: {
        etape += "a record removed";
        const auto& fiches = store->fiches(cles::mouvements);
        if (fiches.empty()) break;
        ASSERT_TRUE(store->retirerFiche(cles::mouvements,
                                        fiches[tirage(static_cast<int>(fiches.size()))].id));
        break;
      }
      case 6: {
        etape += "whole restore";
        std::vector<Fiche> fiches = store->fiches(cles::mouvements);
        std::shuffle(fiches.begin(), fiches.end(), hasard);
        // After the shuffle, the last two are any two records. The guard keeps at least one: three
        // records become one.
        if (fiches.size() > 2 && tirage(2)) fiches.resize(fiches.size() - 2);
        ASSERT_TRUE(store->remplacerCollection(cles::mouvements, fiches));
        break;
      }
      default:
        etape += "the file opened again";
        store.reset();
        store = Store::ouvrir(dossier / "kelvo.sqlite");
        break;
    }
    ASSERT_NO_FATAL_FAILURE(verifier(etape));
  }
}

TEST_F(StockTenuTest, ABackdatedEntryGivesTheAverageOfTheWholeDateOrder) {
  struct Cas {
    const char* nom;
    std::vector<Mouvement> ecrits;  // each written alone, in this order
    double attendu;
  };
  // In the first case, (10 × 100 + 10 × 130) / 20 = 115. In the third, the exit of 2 January is in
  // the other store, yet it brings the article to 0 and the purchase of 4 January starts again at
  // 160: the average follows the article, not the store.
  const std::vector<Cas> cas = {
      {"in date order",
       {mvt("2025-01-01T00:00:00.000Z", "a", "principal", 10, "initial", 100),
        mvt("2025-01-03T00:00:00.000Z", "a", "principal", 10, "achat", 130)},
       115},
      {"a purchase dated before the first entry",
       {mvt("2025-01-03T00:00:00.000Z", "a", "principal", 10, "initial", 100),
        mvt("2025-01-05T00:00:00.000Z", "a", "principal", -10, "vente"),
        mvt("2025-01-01T00:00:00.000Z", "a", "principal", 10, "achat", 200)},
       // 10 at 200, then 10 at 100: 150; the sale leaves 150.
       150},
      {"an exit dated before an entry, so the entry resets the average",
       {mvt("2025-01-01T00:00:00.000Z", "a", "principal", 10, "initial", 100),
        mvt("2025-01-04T00:00:00.000Z", "a", "principal", 10, "achat", 160),
        mvt("2025-01-02T00:00:00.000Z", "a", "depot", -10, "perte")},
       160},
      {"the same instant: the later write comes first among equal dates",
       {mvt("2025-01-02T00:00:00.000Z", "a", "principal", 10, "initial", 100),
        mvt("2025-01-02T00:00:00.000Z", "a", "principal", -10, "vente")},
       // Stored order puts the sale first: it takes the quantity to −10, so the entry resets.
       100},
  };
  for (const Cas& c : cas) {
    // Clears the movements of the case before, which would otherwise enter the average; the
    // articles and stores stay.
    ASSERT_TRUE(store->supprimer(cles::mouvements));
    for (const Mouvement& m : c.ecrits) enregistrerMouvements(*store, horloge, {m});
    // The value worked out by hand allows a tiny rounding difference; the reference, on the next
    // line, does not.
    EXPECT_DOUBLE_EQ(coutMoyen(*store, "a"), c.attendu) << c.nom;
    EXPECT_EQ(coutMoyen(*store, "a"), coutMoyen(reference(), "a")) << c.nom;
    EXPECT_THAT(store->ecartsDerivee("stock_mouvements"), IsEmpty()) << c.nom;
  }
}

TEST_F(StockTenuTest, QuantitiesBeyondThousandthsAreSummedAsTheReferenceSumsThem) {
  struct Cas {
    std::vector<double> quantites;
    double attendu;
  };
  const std::vector<Cas> cas = {
      {{0.1, 0.2}, 0.3},
      {{0.0004, 0.0004}, 0.001},  // each rounds to 0, their sum to one thousandth
      {{2.5, -0.0004}, 2.5},
      {{3e10, -3e10, 1}, 1},
  };
  for (const Cas& c : cas) {
    ASSERT_TRUE(store->supprimer(cles::mouvements));
    std::vector<Mouvement> liste;
    for (double q : c.quantites) liste.push_back(mvt("", "a", "principal", q, "initial", 10));
    enregistrerMouvements(*store, horloge, liste);
    EXPECT_EQ(stockDisponible(*store, "a"), c.attendu) << c.quantites.size();
    // One side names the store and the other does not; they agree because every movement here is
    // in "principal".
    EXPECT_EQ(stockDisponible(*store, "a", "principal"), stockDisponible(reference(), "a"));
  }
}

TEST_F(StockTenuTest, AReadOnlyFileHasItsFiguresBuiltInMemory) {
  enregistrerMouvements(*store, horloge,
                        {mvt("2025-01-02T00:00:00.000Z", "a", "principal", 10, "initial", 100),
                         mvt("2025-01-01T00:00:00.000Z", "a", "depot", 4, "achat", 130),
                         mvt("2025-01-03T00:00:00.000Z", "b", "depot", 0.0004, "initial", 10)});
  // Taken while the first Store is still open, so the expected figures do not come from the one
  // opened read-only below. That Store is then closed before the file loses its write permission.
  const std::vector<Mouvement> liste = reference();
  store.reset();
  ASSERT_EQ(chmod((dossier / "kelvo.sqlite").c_str(), 0444), 0);
  store = Store::ouvrir(dossier / "kelvo.sqlite");
  ASSERT_TRUE(store->lectureSeule());
  // The file cannot be written: the figures are built in memory from its records.
  EXPECT_EQ(stockDisponible(*store, "a", "depot"), 4);
  EXPECT_EQ(coutMoyen(*store, "a"), coutMoyen(liste, "a"));
  EXPECT_EQ(stockDisponible(*store, "b"), stockDisponible(liste, "b"));
  // One movement of "a" and one of "b" are in this store; the count covers both since no article
  // is named.
  EXPECT_EQ(pageMouvements(*store, "depot", "", 0, 10).total, 2);
  EXPECT_THAT(store->ecartsDerivee("stock_mouvements"), IsEmpty());
  chmod((dossier / "kelvo.sqlite").c_str(), 0644);
}

// Of the twelve movements, four are of "b" (i = 0, 3, 6, 9) and six are in "depot". "principal"
// with "b" leaves two, i = 0 and 6, fewer than one page of three.
TEST_F(StockTenuTest, APageOfMovementsReadsItsRecordsInStoredOrderWithTheirCount) {
  std::vector<Mouvement> liste;
  for (int i = 0; i < 12; ++i) {
    liste.push_back(mvt("", i % 3 ? "a" : "b", i % 2 ? "depot" : "principal", i + 1, "initial"));
  }
  enregistrerMouvements(*store, horloge, liste);
  // The expected order is read from the stored collection and not from liste, whose order need not
  // be the one kept.
  const std::vector<Mouvement> tous = reference();
  struct Cas {
    const char* magasin;
    const char* article;
  };
  for (const Cas c : {Cas{"", ""}, Cas{"depot", ""}, Cas{"", "a"}, Cas{"principal", "b"},
                      Cas{"ailleurs", ""}}) {
    std::vector<std::string> attendus;
    for (const Mouvement& m : tous) {
      // An empty text means no filter; the test looks at its first character.
      if ((!*c.magasin || m.magasinId == c.magasin) && (!*c.article || m.articleId == c.article)) {
        attendus.push_back(m.id);
      }
    }
    // A start of 11 reads the single last record when nothing is filtered and lies past the end
    // under each filter. The page is then empty, but its total must still count all the matching
    // records.
    for (std::size_t debut : {std::size_t{0}, std::size_t{2}, std::size_t{11}}) {
      const PageMouvements page = pageMouvements(*store, c.magasin, c.article, debut, 3);
      EXPECT_EQ(page.total, static_cast<std::int64_t>(attendus.size())) << c.magasin << c.article;
      std::vector<std::string> lus;
      for (const Mouvement& m : page.mouvements) lus.push_back(m.id);
      // Both ends are held to the size: with two expected ids and a start of 11, the slice goes
      // from 2 to 2 and is empty instead of running past the end.
      const std::vector<std::string> tranche(
          attendus.begin() + static_cast<std::ptrdiff_t>(std::min(debut, attendus.size())),
          attendus.begin() + static_cast<std::ptrdiff_t>(std::min(debut + 3, attendus.size())));
      EXPECT_EQ(lus, tranche) << c.magasin << c.article << " from " << debut;
    }
  }
}

}  // namespace
}  // namespace kelvo
