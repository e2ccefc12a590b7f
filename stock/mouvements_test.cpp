/*
 * Checks the stock figures, the reading of records and the writing of movements. The figures are
 * tested on lists built in memory by mvt, mostly through tables of cases, and the average cost and
 * quantities are asked of both the list and its index, which must agree. The StockTest cases go
 * through a real Store in a temporary folder: they write with a fixed clock, read back with
 * lireMouvements and compare. Because the clock never moves, movements written without a date
 * share one instant, and their stored order decides between them.
 */
#include "stock/mouvements.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "stock/articles.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

Mouvement mvt(std::string date, std::string article, std::string magasin, double quantite,
              std::string type, double cout = 0) {
  Mouvement m;
  // Built before the strings are moved from below. Two movements with the same date, article and
  // type get the same id, which the figures do not look at.
  m.id = date + article + type;
  m.date = std::move(date);
  m.articleId = std::move(article);
  m.magasinId = std::move(magasin);
  m.quantite = quantite;
  m.type = std::move(type);
  m.coutUnitaire = cout;
  return m;
}

// The Store is declared after the folder it opens in, so it closes before the folder is removed.
// Tests that need a read-only Store reset the pointer and open the same file again.
class StockTest : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // 2025-03-14T09:26:53.589Z
  Horloge horloge = horlogeFixe(1741944413589);
};

// The average cost follows the weighted rule step by step, whatever order the list is stored in.
TEST(CoutMoyen, SuitLaMoyennePondereeEtRepartAZero) {
  struct Cas {
    const char* nom;
    std::vector<Mouvement> mouvements;
    double attendu;
  };
  // Cases are written in date order. Ten at 100 and ten at 130 average 115; after a sale of 5,
  // fifteen at 115 and five at 145 give 2450 / 20 = 122.5. A purchase met at a quantity of 0 or -3
  // sets the average to its own cost. In the last case 906 / 9 = 100.666… is rounded to 100.67.
  const std::vector<Cas> cas = {
      {"vide", {}, 0},
      {"une entrée", {mvt("2025-01-01T00:00:00.000Z", "a", "principal", 10, "initial", 100)}, 100},
      {"entrée puis achat",
       {mvt("2025-01-01T00:00:00.000Z", "a", "principal", 10, "initial", 100),
        mvt("2025-01-02T00:00:00.000Z", "a", "principal", 10, "achat", 130)},
       115},
      {"une vente ne change rien",
       {mvt("2025-01-01T00:00:00.000Z", "a", "principal", 10, "initial", 100),
        mvt("2025-01-02T00:00:00.000Z", "a", "principal", 10, "achat", 130),
        mvt("2025-01-03T00:00:00.000Z", "a", "principal", -5, "vente", 115)},
       115},
      {"achat après la vente",
       {mvt("2025-01-01T00:00:00.000Z", "a", "principal", 10, "initial", 100),
        mvt("2025-01-02T00:00:00.000Z", "a", "principal", 10, "achat", 130),
        mvt("2025-01-03T00:00:00.000Z", "a", "principal", -5, "vente", 115),
        mvt("2025-01-04T00:00:00.000Z", "a", "principal", 5, "achat", 145)},
       122.5},
      {"stock tombé à zéro puis achat",
       {mvt("2025-01-01T00:00:00.000Z", "a", "principal", 10, "initial", 100),
        mvt("2025-01-02T00:00:00.000Z", "a", "principal", -10, "vente", 100),
        mvt("2025-01-03T00:00:00.000Z", "a", "principal", 4, "achat", 200)},
       200},
      {"stock négatif puis achat",
       {mvt("2025-01-01T00:00:00.000Z", "a", "principal", 2, "initial", 100),
        mvt("2025-01-02T00:00:00.000Z", "a", "principal", -5, "perte", 100),
        mvt("2025-01-03T00:00:00.000Z", "a", "principal", 4, "achat", 200)},
       200},
      {"ajustement, transfert et annulation ne font pas la moyenne",
       {mvt("2025-01-01T00:00:00.000Z", "a", "principal", 10, "initial", 100),
        mvt("2025-01-02T00:00:00.000Z", "a", "principal", 5, "ajustement", 300),
        mvt("2025-01-03T00:00:00.000Z", "a", "autre", 5, "transfert-entree", 400),
        mvt("2025-01-04T00:00:00.000Z", "a", "principal", 5, "annulation-vente", 500)},
       100},
      {"une entrée négative ne fait pas la moyenne",
       {mvt("2025-01-01T00:00:00.000Z", "a", "principal", 10, "initial", 100),
        mvt("2025-01-02T00:00:00.000Z", "a", "principal", -2, "initial", 900)},
       100},
      {"autres articles ignorés",
       {mvt("2025-01-01T00:00:00.000Z", "a", "principal", 10, "initial", 100),
        mvt("2025-01-02T00:00:00.000Z", "b", "principal", 10, "achat", 999)},
       100},
      {"tous magasins confondus",
       {mvt("2025-01-01T00:00:00.000Z", "a", "principal", 10, "initial", 100),
        mvt("2025-01-02T00:00:00.000Z", "a", "depot", 10, "achat", 200)},
       150},
      {"arrondi à 2 décimales",
       {mvt("2025-01-01T00:00:00.000Z", "a", "principal", 3, "initial", 100),
        mvt("2025-01-02T00:00:00.000Z", "a", "principal", 6, "achat", 101)},
       100.67},
  };
  for (const Cas& c : cas) {
    // Stored newest first: the rule must sort by date itself.
    std::vector<Mouvement> stockes(c.mouvements.rbegin(), c.mouvements.rend());
    EXPECT_DOUBLE_EQ(coutMoyen(stockes, "a"), c.attendu) << c.nom;
    // The temporary index points into stockes, which outlives the call.
    EXPECT_DOUBLE_EQ(coutMoyen(indexerMouvements(stockes), "a"), c.attendu) << c.nom;
  }
}

// Equal dates keep their stored order: the exit stored first brings the stock to 0, so the
// entry after it resets the average.
TEST(CoutMoyen, DatesEgalesGardentLOrdreStocke) {
  // Listed here by date; the two lists below rearrange them as stored, with the older initial
  // entry last.
  const std::vector<Mouvement> stockes = {
      mvt("2025-01-01T00:00:00.000Z", "a", "principal", 10, "initial", 100),
      mvt("2025-01-02T00:00:00.000Z", "a", "principal", -10, "vente", 100),
      mvt("2025-01-02T00:00:00.000Z", "a", "principal", 10, "achat", 300),
  };
  // Date-sorted: the initial, then the sale, then the purchase (stored order among equals).
  std::vector<Mouvement> liste = {stockes[1], stockes[2], stockes[0]};
  // Ten at 100, then the sale brings the quantity to 0, so the purchase sets the average to 300.
  EXPECT_DOUBLE_EQ(coutMoyen(liste, "a"), 300);
  std::vector<Mouvement> inverse = {stockes[2], stockes[1], stockes[0]};
  // With the purchase first, (1000 + 3000) / 20 = 200, and the sale after it leaves the average
  // alone.
  EXPECT_DOUBLE_EQ(coutMoyen(inverse, "a"), 200);
}

TEST(StockDisponible, SommeArrondieA3DecimalesParMagasin) {
  // In binary 0.1 + 0.2 is slightly more than 0.3, so the exact comparison below holds only
  // through the rounding. The 0.0004 in its own store rounds to 0, and the overall sum of -1.6996
  // to -1.7.
  const std::vector<Mouvement> liste = {
      mvt("2025-01-01T00:00:00.000Z", "a", "principal", 0.1, "initial"),
      mvt("2025-01-02T00:00:00.000Z", "a", "principal", 0.2, "initial"),
      mvt("2025-01-03T00:00:00.000Z", "a", "depot", 5, "initial"),
      mvt("2025-01-04T00:00:00.000Z", "a", "depot", -7, "perte"),
      mvt("2025-01-05T00:00:00.000Z", "b", "principal", 9, "initial"),
      mvt("2025-01-06T00:00:00.000Z", "a", "perdu", 0.0004, "initial"),
  };
  struct Cas {
    const char* article;
    const char* magasin;
    double attendu;
  };
  // The index holds pointers into liste, which therefore has to stay in place and unchanged while
  // it is used.
  const IndexMouvements index = indexerMouvements(liste);
  // An empty store name asks for the sum over the stores; an unknown article, or one with no
  // movement in that store, gives 0 and not an error.
  for (const Cas& c : std::vector<Cas>{{"a", "principal", 0.3},
                                       {"a", "depot", -2},
                                       {"a", "", -1.7},
                                       {"a", "perdu", 0},
                                       {"b", "", 9},
                                       {"b", "depot", 0},
                                       {"inconnu", "", 0}}) {
    EXPECT_EQ(stockDisponible(liste, c.article, c.magasin), c.attendu)
        << c.article << " " << c.magasin;
    EXPECT_EQ(stockDisponible(index, c.article, c.magasin), c.attendu)
        << c.article << " " << c.magasin;
  }
}

TEST(ValeurStock, IgnoreLesQuantitesNegatives) {
  const std::vector<Mouvement> liste = {
      mvt("2025-01-01T00:00:00.000Z", "a", "principal", 10, "initial", 100),
      mvt("2025-01-02T00:00:00.000Z", "a", "depot", 2, "initial", 100),
      mvt("2025-01-03T00:00:00.000Z", "a", "depot", -5, "perte", 100),
      mvt("2025-01-04T00:00:00.000Z", "b", "principal", -3, "perte", 50),
      mvt("2025-01-05T00:00:00.000Z", "c", "principal", 1.5, "initial", 33.3),
  };
  struct Cas {
    std::vector<std::string> articles;
    const char* magasin;
    std::int64_t attendu;
  };
  // The total is rounded once, after the sum: for a, b and c in principal, 1000 + 0 + 49.95 =
  // 1049.95 becomes 1050. The average of a stays 100 in each store, since losses do not change it.
  for (const Cas& c : std::vector<Cas>{
           {{"a"}, "", 700},              // 7 over all stores
           {{"a"}, "principal", 1000},    // the average is still over all stores
           {{"a"}, "depot", 0},           // −3 counts as 0
           {{"a", "b"}, "", 700},         // b is at −3
           {{"c"}, "", 50},               // 49.95 rounded to the unit
           {{"a", "b", "c"}, "principal", 1050},
           {{}, "", 0}}) {
    EXPECT_EQ(valeurStock(liste, c.articles, c.magasin), c.attendu) << c.magasin;
  }
}

TEST(EtatStock, EtatsEtSuggestions) {
  struct Cas {
    double quantite, min, max;
    const char* etat;
    double aCommander;
  };
  // With no maximum the target is twice the minimum: at 4 with a minimum of 5, 10 - 4 = 6 to
  // order, against 20 - 4 = 16 with a maximum of 20. A threshold of 0 is switched off. Both limits
  // are inclusive: 5 on a minimum of 5 is to reorder, while 20 on a maximum of 20 is still ok.
  // Rupture is decided before either threshold.
  for (const Cas& c : std::vector<Cas>{
           {4, 5, 0, "a-racheter", 6},
           {4, 5, 20, "a-racheter", 16},
           {25, 0, 20, "trop", 0},
           {25, 5, 20, "trop", 0},
           {0, 5, 0, "rupture", 10},
           {-3, 0, 0, "rupture", 0},
           {-3, 5, 0, "rupture", 13},
           {0, 0, 0, "rupture", 0},
           {5, 5, 0, "a-racheter", 5},
           {5.5, 5, 0, "ok", 0},
           {20, 0, 20, "ok", 0},
           {4.5, 5, 0, "a-racheter", 6},   // 5.5 rounded up
           {4.5, 5, 3, "a-racheter", 0},   // a target below the stock never goes negative
           {1, 0, 0, "ok", 0},
           // 2.2 − 1.2 is 1.0000000000000002 in binary: still 1 to order, not 2.
           {1.2, 1.5, 2.2, "a-racheter", 1},
       }) {
    EXPECT_EQ(etatStock(c.quantite, c.min, c.max), c.etat) << c.quantite << " " << c.min;
    // Exact equality, so the suggestion must absorb binary noise before rounding up, or the 1.2
    // case would give 2.
    EXPECT_EQ(quantiteACommander(c.quantite, c.min, c.max), c.aCommander)
        << c.quantite << " " << c.min << " " << c.max;
  }
  EXPECT_EQ(classeEtat("rupture"), "etatRouge");
  EXPECT_EQ(classeEtat("a-racheter"), "etatOrange");
  EXPECT_EQ(classeEtat("trop"), "etatBleu");
  EXPECT_EQ(classeEtat("ok"), "etatVert");
  EXPECT_EQ(libelleEtat("a-racheter"), "À racheter");
}

TEST(TypesMouvement, LibellesEtMotifs) {
  // Stops the test on a wrong size, since the next lines index up to 3.
  ASSERT_EQ(motifsSortie().size(), 4u);
  EXPECT_EQ(motifsSortie()[0].type, "perte");
  EXPECT_EQ(motifsSortie()[3].type, "consommation");
  EXPECT_EQ(libelleMouvement("transfert-entree"), "Transfert (arrivée)");
  EXPECT_EQ(libelleMouvement("retour-client"), "Retour client");
  // An unknown type is shown as it is, so a record with a type outside the table still gets a
  // label.
  EXPECT_EQ(libelleMouvement("inconnu"), "inconnu");
  // Adding or removing a movement type means changing this count.
  EXPECT_EQ(typesMouvement().size(), 13u);
}

TEST(ReferenceTransfert, Base36Majuscules) {
  // Zero must still give one digit, not an empty suffix. 35 is the last one-digit value and 36 the
  // first that needs two.
  EXPECT_EQ(referenceTransfert(0), "TRF-0");
  EXPECT_EQ(referenceTransfert(35), "TRF-Z");
  EXPECT_EQ(referenceTransfert(36), "TRF-10");
  // The same instant as the clock of StockTest, so this reference comes back in the transfer test.
  EXPECT_EQ(referenceTransfert(1741944413589), "TRF-M88KQ7PX");
}

TEST(LectureMouvement, TolerantEtGardeLesMembresInconnus) {
  // The date is a number, the quantity a string and the reference null: three wrong types that
  // must read as defaults without raising. The member lot is unknown to Mouvement.
  const json fiche = {{"id", "m1"},        {"date", 12},          {"articleId", "a"},
                      {"magasinId", "p"},  {"quantite", "deux"},  {"type", "achat"},
                      {"coutUnitaire", 7.5}, {"reference", nullptr}, {"lot", "L-42"}};
  const Mouvement m = lireMouvement(fiche);
  EXPECT_EQ(m.date, "");
  EXPECT_EQ(m.quantite, 0);
  EXPECT_EQ(m.coutUnitaire, 7.5);
  EXPECT_EQ(m.reference, "");
  const json ecrit = versJson(m);
  // The unknown member returns to the top level of the record, while the unreadable quantity is
  // written back as 0: the text "deux" does not survive a rewrite.
  EXPECT_EQ(ecrit["lot"], "L-42");
  EXPECT_EQ(ecrit["quantite"], 0);
}

TEST_F(StockTest, LectureDuStoreSauteLesElementsMalformes) {
  // Written as raw text so that malformed elements reach the reader. The bare string and the
  // object without an id are skipped; m2 has an id, so it is kept and its boolean quantity reads
  // as 0.
  ASSERT_TRUE(store->ecrireTexte(
      cles::mouvements,
      R"([{"id":"m1","articleId":"a","magasinId":"p","quantite":2.5,"type":"initial","coutUnitaire":10,"extra":{"x":1}},
          "texte", {"sansId":true}, {"id":"m2","articleId":"a","quantite":true}])"));
  const std::vector<Mouvement> liste = *lireMouvements(*store);
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(liste[0].quantite, 2.5);
  EXPECT_EQ(liste[0].autres["extra"]["x"], 1);
  EXPECT_EQ(liste[1].quantite, 0);
}

TEST_F(StockTest, EnregistrerMouvementsInsereEnTeteDansLOrdreDonne) {
  // An empty list is accepted and leaves the collection empty.
  EXPECT_TRUE(enregistrerMouvements(*store, horloge, {}).empty());
  EXPECT_TRUE(store->fiches(cles::mouvements).empty());
  Mouvement date;
  date.articleId = "a";
  date.quantite = 1;
  date.type = "achat";
  date.date = "2024-12-31T10:00:00.000Z";
  Mouvement sansDate = date;
  sansDate.date.clear();
  sansDate.quantite = 2;
  // The same value is written again in the next call; enregistrerMouvements takes its argument by
  // value and gives new ids, so this one stays without an id.
  const auto premiers = enregistrerMouvements(*store, horloge, {date});
  const auto ecrits = enregistrerMouvements(*store, horloge, {sansDate, date});
  ASSERT_EQ(ecrits.size(), 2u);
  // The missing date is filled from the fixed clock, and the date already set on the second
  // movement is kept.
  EXPECT_EQ(ecrits[0].date, "2025-03-14T09:26:53.589Z");
  EXPECT_EQ(ecrits[1].date, "2024-12-31T10:00:00.000Z");
  EXPECT_NE(ecrits[0].id, ecrits[1].id);
  EXPECT_FALSE(ecrits[0].id.empty());
  const auto lus = *lireMouvements(*store);
  ASSERT_EQ(lus.size(), 3u);
  // The later write comes first, in the order it was given. Stored order does not follow the
  // dates: the movement of 2024 sits between the two others.
  EXPECT_EQ(lus[0].id, ecrits[0].id);
  EXPECT_EQ(lus[1].id, ecrits[1].id);
  EXPECT_EQ(lus[2].id, premiers[0].id);
}

TEST_F(StockTest, MouvementManuelSignesEtCouts) {
  // An entry carries the cost it is given, which also makes the average 100 for the exit below.
  EXPECT_DOUBLE_EQ(
      mouvementManuel(*store, horloge, "a", "principal", 10, "initial", 100, "").coutUnitaire, 100);
  // An exit carries the average cost, not the cost given.
  const Mouvement sortie = mouvementManuel(*store, horloge, "a", "principal", -5, "perte", 999, "x");
  EXPECT_DOUBLE_EQ(sortie.coutUnitaire, 100);
  EXPECT_EQ(sortie.reference, "");
  EXPECT_EQ(sortie.note, "x");
  // Infinity is refused with the same message as 0 and NaN; stored once, it would make each later
  // sum for the article useless.
  for (double refusee : {0.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    try {
      mouvementManuel(*store, horloge, "a", "principal", refusee, "initial", 1, "");
      // Reached when nothing was raised, so an accepted quantity fails the test instead of passing
      // unnoticed.
      ADD_FAILURE() << refusee;
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), "Indiquez une quantité.");
    }
  }
  // The first entry and the exit; the refused calls wrote nothing.
  EXPECT_EQ(lireMouvements(*store)->size(), 2u);
}

TEST_F(StockTest, SortieAuDelaDuStockAccepteeEnRupture) {
  mouvementManuel(*store, horloge, "a", "principal", 2, "initial", 100, "");
  // A manual exit is not limited by the stock: 2 - 5 leaves -3, which reads as rupture. A transfer
  // of too much is refused instead.
  mouvementManuel(*store, horloge, "a", "principal", -5, "casse", 0, "");
  const double q = stockDisponible(*lireMouvements(*store), "a", "principal");
  EXPECT_EQ(q, -3);
  EXPECT_EQ(etatStock(q, 0, 0), "rupture");
}

TEST_F(StockTest, TransfertRefusesDansLOrdre) {
  mouvementManuel(*store, horloge, "a", "principal", 2.5, "initial", 100, "");
  struct Cas {
    const char* de;
    const char* vers;
    double quantite;
    const char* message;
  };
  // The first case breaks two rules, same store and negative quantity, and must report the stores.
  // The last one shows that the stock checked is that of the departure store: depot holds nothing
  // although the article has 2.5 overall.
  for (const Cas& c : std::vector<Cas>{
           {"principal", "principal", -1, "Choisissez deux magasins différents."},
           {"principal", "depot", 0, "Indiquez une quantité."},
           {"principal", "depot", -2, "Indiquez une quantité."},
           {"principal", "depot", 3, "Stock insuffisant dans le magasin de départ."},
           {"depot", "principal", 1, "Stock insuffisant dans le magasin de départ."},
       }) {
    try {
      transfererStock(*store, horloge, "a", c.de, c.vers, c.quantite, "");
      ADD_FAILURE() << c.message;
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(lireMouvements(*store)->size(), 1u);
}

TEST_F(StockTest, TransfertGardeQuantiteEtCoutMoyen) {
  mouvementManuel(*store, horloge, "a", "principal", 10, "initial", 100, "");
  // Both entries carry the same instant, so the average takes them in stored order, purchase
  // first; (1300 + 1000) / 20 is 115 in either order.
  mouvementManuel(*store, horloge, "a", "principal", 10, "achat", 130, "");
  // A copy of the list, to compare the figures before and after the transfer.
  const auto avant = *lireMouvements(*store);
  const auto ecrits = transfererStock(*store, horloge, "a", "principal", "depot", 2.5, "vers dépôt");
  ASSERT_EQ(ecrits.size(), 2u);
  EXPECT_EQ(ecrits[0].type, "transfert-sortie");
  EXPECT_EQ(ecrits[0].quantite, -2.5);
  EXPECT_EQ(ecrits[0].magasinId, "principal");
  EXPECT_EQ(ecrits[1].type, "transfert-entree");
  EXPECT_EQ(ecrits[1].quantite, 2.5);
  EXPECT_EQ(ecrits[1].magasinId, "depot");
  // Both halves share one reference, which is what ties the exit to the entry.
  EXPECT_EQ(ecrits[0].reference, "TRF-M88KQ7PX");
  EXPECT_EQ(ecrits[1].reference, ecrits[0].reference);
  EXPECT_EQ(ecrits[1].note, "vers dépôt");
  EXPECT_DOUBLE_EQ(ecrits[0].coutUnitaire, 115);
  EXPECT_DOUBLE_EQ(ecrits[1].coutUnitaire, 115);
  const auto apres = *lireMouvements(*store);
  EXPECT_EQ(apres[0].type, "transfert-sortie");
  // The exit and the entry cancel out, so the overall stock stays at 20, split into 17.5 and 2.5.
  EXPECT_EQ(stockDisponible(apres, "a"), stockDisponible(avant, "a"));
  // All dates are equal here, so the transfer, stored in front, is counted first: -2.5, then back
  // to 0. The purchase then sets 130 and the initial entry brings 115 again. Stored the other way
  // round, entry first, the pair would also end at 0.
  EXPECT_DOUBLE_EQ(coutMoyen(apres, "a"), coutMoyen(avant, "a"));
  EXPECT_EQ(stockDisponible(apres, "a", "depot"), 2.5);
  EXPECT_EQ(stockDisponible(apres, "a", "principal"), 17.5);
}

TEST_F(StockTest, LaListeLueEstPartageeJusquAuProchainMouvement) {
  mouvementManuel(*store, horloge, "a", "principal", 10, "initial", 100, "");
  const auto premiere = lireMouvements(*store);
  const auto index = lireIndexMouvements(*store);
  // Pointers are compared, not contents: with no write in between, both calls must return the same
  // shared object.
  EXPECT_EQ(lireMouvements(*store), premiere);
  EXPECT_EQ(lireIndexMouvements(*store), index);
  // A write elsewhere in the Store does not make it read again.
  ASSERT_TRUE(store->ecrireTexte(cles::structure, R"({"nom":"Awa"})"));
  EXPECT_EQ(lireMouvements(*store), premiere);

  mouvementManuel(*store, horloge, "a", "principal", -4, "perte", 0, "");
  const auto seconde = lireMouvements(*store);
  EXPECT_NE(seconde, premiere);
  ASSERT_EQ(seconde->size(), 2u);
  EXPECT_EQ((*seconde)[0].type, "perte");
  // The new index counts 10 - 4 = 6, while the one taken before the write still gives 10 below. A
  // reader that mixes figures must therefore take them from one held pointer.
  EXPECT_EQ(stockDisponible(*lireIndexMouvements(*store), "a"), 6);
  // What a request held before the write stays as it was read, index included.
  EXPECT_EQ(premiere->size(), 1u);
  EXPECT_EQ(stockDisponible(*index, "a"), 10);
  EXPECT_EQ(coutMoyen(*index, "a"), 100);
}

TEST_F(StockTest, UnMouvementRefuseGardeLaListeLue) {
  mouvementManuel(*store, horloge, "a", "principal", 5, "initial", 100, "");
  // The Store is closed before the permissions change, because a file already open for writing
  // stays writable.
  store.reset();
  std::filesystem::permissions(dossier / "kelvo.sqlite", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read);
  store = Store::ouvrir(dossier / "kelvo.sqlite");
  const auto avant = lireMouvements(*store);
  EXPECT_THROW(mouvementManuel(*store, horloge, "a", "principal", 1, "initial", 1, ""),
               ErreurStockage);
  // The same pointer as before: a refused write must neither change the shared list nor cause a
  // new reading.
  EXPECT_EQ(lireMouvements(*store), avant);
  EXPECT_EQ(avant->size(), 1u);
}

TEST_F(StockTest, RefusDuStockageNeLaisseAucunMouvement) {
  mouvementManuel(*store, horloge, "a", "principal", 5, "initial", 100, "");
  store.reset();
  std::filesystem::permissions(dossier / "kelvo.sqlite", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::group_read);
  store = Store::ouvrir(dossier / "kelvo.sqlite");
  // File permissions do not bind an account such as root; there the test stops here, before the
  // refusals it expects.
  ASSERT_TRUE(store->lectureSeule());
  // The stores differ, the quantity is valid and 5 are in stock, so the business checks pass and
  // the error comes from the write itself.
  EXPECT_THROW(transfererStock(*store, horloge, "a", "principal", "depot", 1, ""), ErreurStockage);
  EXPECT_THROW(mouvementManuel(*store, horloge, "a", "principal", 1, "initial", 1, ""),
               ErreurStockage);
  // Neither half of the transfer was kept: the initial entry is still alone.
  EXPECT_EQ(lireMouvements(*store)->size(), 1u);
}

TEST(MouvementsDeVente, LignesStockeesSeulement) {
  // The articles riz and huile keep the default type and still give movements below, so that
  // default must count as a stocked article.
  std::vector<Article> articles(3);
  articles[0].id = "riz";
  articles[1].id = "service";
  articles[1].type = "service";
  articles[2].id = "huile";
  const std::vector<Mouvement> mouvements = {
      mvt("2025-01-02T00:00:00.000Z", "riz", "principal", 10, "achat", 130),
      mvt("2025-01-01T00:00:00.000Z", "riz", "principal", 10, "initial", 100)};
  // Of the six lines two qualify. The others are a service, an article not in the list, a free
  // line without articleId and a bare string, which must be passed over without raising. The sale
  // names no store, so principal is used.
  const json vente = {{"numero", "REC-2025-000008"},
                      {"lignes",
                       {{{"articleId", "riz"}, {"quantite", 2}},
                        {{"articleId", "service"}, {"quantite", 1}},
                        {{"articleId", "inconnu"}, {"quantite", 1}},
                        {{"libelle", "ligne libre"}, {"quantite", 1}},
                        "malformée",
                        {{"articleId", "huile"}, {"quantite", 0.5}}}}};
  const auto ventes = mouvementsDeVente(vente, articles, mouvements, 1);
  ASSERT_EQ(ventes.size(), 2u);
  EXPECT_EQ(ventes[0].articleId, "riz");
  EXPECT_EQ(ventes[0].magasinId, "principal");
  EXPECT_EQ(ventes[0].quantite, -2);
  EXPECT_EQ(ventes[0].type, "vente");
  // (10 × 100 + 10 × 130) / 20 = 115, the average before this sale.
  EXPECT_DOUBLE_EQ(ventes[0].coutUnitaire, 115);
  EXPECT_EQ(ventes[0].reference, "REC-2025-000008");
  EXPECT_EQ(ventes[1].articleId, "huile");
  // An article with no movement yet still gets its exit, at a cost of 0.
  EXPECT_EQ(ventes[1].coutUnitaire, 0);

  json annulee = vente;
  annulee["magasinId"] = "depot";
  const auto annulations = mouvementsDeVente(annulee, articles, mouvements, -1);
  ASSERT_EQ(annulations.size(), 2u);
  // The sign is reversed twice, -(-1) × 2 = 2, so the cancellation puts the goods back, in the
  // store named by the sale.
  EXPECT_EQ(annulations[0].quantite, 2);
  EXPECT_EQ(annulations[0].type, "annulation-vente");
  EXPECT_EQ(annulations[0].magasinId, "depot");
}

}  // namespace
}  // namespace kelvo
