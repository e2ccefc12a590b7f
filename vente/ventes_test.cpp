#include "vente/ventes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"
#include "vente/registre.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

constexpr std::int64_t kInstant = 1741944413589;  // 2025-03-14T09:26:53.589Z

LigneVente ligne(double quantite, double prix, double remise = 0,
                 std::optional<std::string> article = std::nullopt) {
  return LigneVente{std::move(article), "x", quantite, prix, remise};
}

// ---- amounts

struct CasTotal {
  const char* nom;
  std::vector<LigneVente> lignes;
  double remise;
  std::vector<std::int64_t> montants;
  std::int64_t total;
};

TEST(TotalVente, ArronditChaqueLigneEtLaRemise) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<CasTotal> cas = {
      {"2 × 1 249,8 compte 2 500, remise 0,4 arrondie à 0",
       {ligne(2, 1249.8), ligne(1, 1500)},
       0.4,
       {2500, 1500},
       4000},
      {"remise d'une demie arrondie vers le haut", {ligne(1, 1000)}, 0.5, {1000}, 999},
      {"remise au-delà des lignes : 0", {ligne(1, 1000), ligne(3, 100)}, 1500, {1000, 300}, 0},
      {"remise de ligne plus grande que la ligne : 0",
       {ligne(1, 100, 150), ligne(1, 50)},
       0,
       {0, 50},
       50},
      {"remise de ligne arrondie", {ligne(1, 100, 10.5)}, 0, {89}, 89},
      {"quantité décimale", {ligne(0.333, 1000)}, 0, {333}, 333},
      {"prix non numérique compte 0", {ligne(2, nan), ligne(1, 10)}, nan, {0, 10}, 10},
      {"aucune ligne", {}, 0, {}, 0},
  };
  for (const CasTotal& c : cas) {
    std::vector<std::int64_t> montants;
    for (const LigneVente& l : c.lignes) montants.push_back(montantLigne(l));
    EXPECT_EQ(montants, c.montants) << c.nom;
    EXPECT_EQ(totalVente(c.lignes, c.remise), c.total) << c.nom;
  }
}

TEST(RepartirPaiement, PayeRenduEtReste) {
  struct Cas {
    std::int64_t total;
    double recu;
    Repartition attendu;
  };
  const std::vector<Cas> cas = {
      {7500, 10000, {7500, 2500, 0}},     {7500, 5000, {5000, 0, 2500}},
      {7500, 7500, {7500, 0, 0}},         {7500, 0, {0, 0, 7500}},
      {7500, -300, {0, 0, 7500}},         {7500, 7499.5, {7500, 0, 0}},
      {7500, std::nan(""), {0, 0, 7500}},
  };
  for (const Cas& c : cas) {
    const Repartition r = repartirPaiement(c.total, c.recu);
    EXPECT_EQ(r.paye, c.attendu.paye) << c.recu;
    EXPECT_EQ(r.rendu, c.attendu.rendu) << c.recu;
    EXPECT_EQ(r.reste, c.attendu.reste) << c.recu;
  }
}

// ---- numbering

Vente venteNumerotee(std::string numero, bool annulee = false) {
  Vente v;
  v.id = numero;
  v.numero = std::move(numero);
  v.annulee = annulee;
  return v;
}

TEST(NumeroDeVente, UneSuiteParPrefixeQuiRepartChaqueAnnee) {
  FuseauTemporaire fuseau("Africa/Niamey");
  const ListeVentes ventes = {venteNumerotee("REC-2025-000431"),
                              venteNumerotee("REC-2025-000430", true),
                              venteNumerotee("FAC-2025-000007"), venteNumerotee("REC-2024-000900"),
                              venteNumerotee("REC-2025-abc")};
  EXPECT_EQ(numeroDeVente(ventes, "caisse", "2025-12-31T10:00:00.000Z"), "REC-2025-000432");
  EXPECT_EQ(numeroDeVente(ventes, "facture", "2025-12-31T10:00:00.000Z"), "FAC-2025-000008");
  EXPECT_EQ(numeroDeVente(ventes, "caisse", "2026-01-01T10:00:00.000Z"), "REC-2026-000001");
  EXPECT_EQ(numeroDeVente(ventes, "facture", "2026-01-01T10:00:00.000Z"), "FAC-2026-000001");
  // 23:30 UTC is already the next day in Niamey (UTC+1): the local year counts.
  EXPECT_EQ(numeroDeVente(ventes, "caisse", "2025-12-31T23:30:00.000Z"), "REC-2026-000001");
  // A cancelled sale keeps its number: the next one follows the largest, cancelled or not.
  const ListeVentes annulee = {venteNumerotee("REC-2025-000012", true)};
  EXPECT_EQ(numeroDeVente(annulee, "caisse", "2025-06-01T10:00:00.000Z"), "REC-2025-000013");
  EXPECT_EQ(numeroDeVente({}, "caisse", "2025-06-01T10:00:00.000Z"), "REC-2025-000001");
}

// ---- reading and writing records

TEST(LireVente, TolereLesTypesEtGardeLesMembresInconnus) {
  const json fiche = {{"id", "v1"},
                      {"numero", "REC-2025-000001"},
                      {"date", "2025-03-14T09:26:53.589Z"},
                      {"clientId", nullptr},
                      {"lignes", json::array({{{"articleId", nullptr},
                                               {"libelle", "Réparation"},
                                               {"quantite", 1},
                                               {"prixUnitaire", 2500},
                                               {"remise", 0}},
                                              "pas une ligne",
                                              {{"articleId", 7},
                                               {"libelle", "Riz"},
                                               {"quantite", "deux"},
                                               {"prixUnitaire", 100.5}}})},
                      {"remise", "beaucoup"},
                      {"total", 2600.4},
                      {"paye", 2600},
                      {"mode", "Espèces"},
                      {"echeance", nullptr},
                      {"vendeur", "Awa"},
                      {"note", ""},
                      {"annulee", "oui"},
                      {"telephone", {{"appareil", "A1"}}}};
  const Vente v = lireVente(fiche);
  EXPECT_FALSE(v.clientId.has_value());
  EXPECT_FALSE(v.echeance.has_value());
  EXPECT_FALSE(v.magasinId.has_value());
  ASSERT_EQ(v.lignes.size(), 2u);
  EXPECT_FALSE(v.lignes[1].articleId.has_value());
  EXPECT_EQ(v.lignes[1].quantite, 1);
  EXPECT_EQ(v.remise, 0);
  EXPECT_EQ(v.total, 2600);
  EXPECT_EQ(v.origine, "caisse");
  EXPECT_FALSE(v.annulee);
  const json ecrit = versJson(v);
  EXPECT_EQ(ecrit["telephone"], fiche["telephone"]);
  EXPECT_TRUE(ecrit["clientId"].is_null());
  EXPECT_TRUE(ecrit["echeance"].is_null());
  EXPECT_FALSE(ecrit.contains("magasinId"));
  EXPECT_FALSE(ecrit.contains("annuleeLe"));
  EXPECT_TRUE(ecrit["lignes"][0]["articleId"].is_null());
}

TEST(LireVentes, LeLecteurRapideDonneLeMemeResultat) {
  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier / "kelvo.sqlite");
  const json ventes = json::array(
      {{{"id", "a"},
        {"numero", "REC-2025-000002"},
        {"clientId", "c1"},
        {"echeance", "2025-03-21"},
        {"magasinId", "depot"},
        {"total", 1500},
        {"paye", "x"},
        {"annulee", true},
        {"annuleeLe", "2025-03-15T08:00:00.000Z"},
        {"motifAnnulation", "Erreur"},
        {"lignes", json::array({{{"articleId", "art"},
                                 {"libelle", "Sel"},
                                 {"quantite", 1.5},
                                 {"prixUnitaire", 1000},
                                 {"remise", 0}}})},
        {"source", "téléphone"}},
       {{"id", "b"}, {"numero", "REC-2025-000001"}, {"lignes", "rien"}, {"origine", "facture"}},
       {{"numero", "sans id"}}});
  enregistrer(*store, cles::ventes, ventes);
  const auto lues = lireVentes(*store);
  ASSERT_EQ(lues->size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(versJson((*lues)[i]), versJson(lireVente(ventes[i]))) << i;
  }
  EXPECT_EQ((*lues)[0].autres["source"], "téléphone");
  EXPECT_EQ((*lues)[0].magasinId, "depot");
  EXPECT_EQ((*lues)[0].paye, 0);
  EXPECT_EQ((*lues)[1].origine, "facture");
  EXPECT_TRUE((*lues)[1].lignes.empty());
}

// ---- storing a sale

class EnregistrerVenteTest : public testing::Test {
 protected:
  void ouvrir(OptionsStore options = {}) {
    store = Store::ouvrir(dossier / "kelvo.sqlite", options);
  }

  Article article(const std::string& nom, std::string_view type, double stockDepart) {
    const Article a = enregistrerArticle(
        *store, horloge, {{"nom", nom}, {"type", type}, {"prixVente", 1000}, {"actif", true}});
    if (stockDepart > 0) {
      mouvementManuel(*store, horloge, a.id, "principal", stockDepart, "initial", 400, "");
    }
    return a;
  }

  SaisieVente saisie(std::vector<LigneVente> lignes, std::int64_t total, std::int64_t paye,
                     std::optional<std::string> client = std::nullopt) {
    SaisieVente s;
    s.date = isoUtc(kInstant);
    s.lignes = std::move(lignes);
    s.total = total;
    s.paye = paye;
    s.mode = "Espèces";
    s.clientId = std::move(client);
    s.vendeur = "Awa Diallo";
    return s;
  }

  json journal() const { return lireCollection(*store, cles::journal); }

  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  Horloge horloge = horlogeFixe(kInstant);
};

TEST_F(EnregistrerVenteTest, RefusDansLOrdre) {
  struct Cas {
    SaisieVente saisie;
    const char* message;
  };
  const std::vector<Cas> cas = {
      {saisie({}, 0, 0), "La vente ne contient aucune ligne."},
      {saisie({ligne(1, 100)}, 0, 0), "Le montant de la vente doit être supérieur à zéro."},
      {saisie({ligne(1, 100)}, -5, 0), "Le montant de la vente doit être supérieur à zéro."},
      {saisie({ligne(1, 100)}, 100, 40), "Une vente à crédit doit être rattachée à un client."},
      {saisie({ligne(1, 100)}, 100, 40, ""), "Une vente à crédit doit être rattachée à un client."},
  };
  for (const Cas& c : cas) {
    try {
      enregistrerVente(*store, horloge, c.saisie);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_FALSE(store->texte(cles::ventes).has_value());
  EXPECT_TRUE(journal().empty());
}

TEST_F(EnregistrerVenteTest, StockeEnTeteAvecNumeroSortiesEtJournal) {
  const Article riz = article("Riz", "article", 2);
  const Article coupe = article("Coupe", "service", 0);
  const Vente premiere = enregistrerVente(*store, horloge, saisie({ligne(1, 1000)}, 1000, 1000));
  SaisieVente s = saisie({ligne(3, 1000, 0, riz.id), ligne(1, 500, 0, coupe.id), ligne(1, 2000)},
                         5500, 500, "client-1");
  s.magasinId = "principal";
  s.echeance = "2025-03-21";
  s.annulee = true;
  const Vente v = enregistrerVente(*store, horloge, s);

  EXPECT_EQ(premiere.numero, "REC-2025-000001");
  EXPECT_EQ(v.numero, "REC-2025-000002");
  EXPECT_EQ(v.id.size(), 36u);
  EXPECT_FALSE(v.annulee);
  const auto ventes = lireVentes(*store);
  ASSERT_EQ(ventes->size(), 2u);
  EXPECT_EQ(versJson(ventes->front()), versJson(v));
  EXPECT_EQ(ventes->back().id, premiere.id);

  // Only the stocked article moves; selling beyond the stock leaves it negative.
  const auto mouvements = lireMouvements(*store);
  ASSERT_EQ(mouvements->size(), 2u);
  const Mouvement& sortie = mouvements->front();
  EXPECT_EQ(sortie.type, "vente");
  EXPECT_EQ(sortie.articleId, riz.id);
  EXPECT_EQ(sortie.quantite, -3);
  EXPECT_EQ(sortie.magasinId, "principal");
  EXPECT_EQ(sortie.coutUnitaire, 400);
  EXPECT_EQ(sortie.reference, "REC-2025-000002");
  EXPECT_EQ(stockDisponible(*mouvements, riz.id), -1);

  const json entrees = journal();
  ASSERT_GE(entrees.size(), 2u);
  EXPECT_EQ(entrees[0]["action"], "vente");
  EXPECT_EQ(entrees[0]["detail"], "REC-2025-000002 5500 F (crédit 5000 F)");
  EXPECT_EQ(entrees[1]["detail"], "REC-2025-000001 1000 F");
}

TEST_F(EnregistrerVenteTest, UneFactureEstNumeroteeFacEtSortDuMagasinPrincipal) {
  const Article riz = article("Riz", "article", 5);
  SaisieVente s = saisie({ligne(2, 1000, 0, riz.id)}, 2000, 2000);
  s.origine = "facture";
  const Vente v = enregistrerVente(*store, horloge, s);
  EXPECT_EQ(v.numero, "FAC-2025-000001");
  EXPECT_FALSE(versJson(v).contains("magasinId"));
  EXPECT_EQ(lireMouvements(*store)->front().magasinId, "principal");
}

TEST_F(EnregistrerVenteTest, UneVenteRefuseeParLeStockageNeLaisseRien) {
  ouvrir(OptionsStore{.pagesMax = 10});
  const Article riz = article("Riz", "article", 5);
  const auto mouvementsAvant = lireMouvements(*store)->size();
  const auto journalAvant = journal().size();
  SaisieVente s = saisie({ligne(1, 1000, 0, riz.id)}, 1000, 1000);
  s.note = std::string(400'000, 'n');
  EXPECT_THROW(enregistrerVente(*store, horloge, s), ErreurStockage);
  EXPECT_TRUE(lireVentes(*store)->empty());
  EXPECT_EQ(lireMouvements(*store)->size(), mouvementsAvant);
  EXPECT_EQ(journal().size(), journalAvant);
}

// Each movement row is about twice the size of its line inside the sale: a sale of many lines
// fits in the space left while its exits do not.
TEST_F(EnregistrerVenteTest, DesSortiesRefuseesLaissentLaVenteEtRemontentLErreur) {
  ouvrir(OptionsStore{.pagesMax = 50});
  const Article riz = article("Riz", "article", 0);
  std::vector<LigneVente> lignes(3000, ligne(1, 1, 0, riz.id));
  const auto journalAvant = journal().size();
  EXPECT_THROW(enregistrerVente(*store, horloge, saisie(lignes, 3000, 3000)), ErreurStockage);
  ASSERT_EQ(lireVentes(*store)->size(), 1u);
  EXPECT_EQ(lireVentes(*store)->front().lignes.size(), 3000u);
  EXPECT_TRUE(lireMouvements(*store)->empty());
  EXPECT_EQ(journal().size(), journalAvant);
}

TEST_F(EnregistrerVenteTest, LeVendeurEstLUtilisateurConnecteSinonLeResponsable) {
  ASSERT_TRUE(ecrireValeur(*store, cles::structure, {{"nom", "Boutique"}, {"responsable", "Ali"}}));
  ASSERT_TRUE(ecrireValeur(
      *store, cles::utilisateurs,
      json::array({{{"id", "u1"}, {"prenom", "Awa"}, {"nom", "Diallo"}, {"statut", "Actif"}},
                   {{"id", "u2"}, {"prenom", "Musa"}, {"nom", "Sani"}, {"statut", "Suspendu"}}})));
  EXPECT_EQ(vendeurCourant(*store, "u1"), "Awa Diallo");
  EXPECT_EQ(vendeurCourant(*store, "u2"), "Ali");
  EXPECT_EQ(vendeurCourant(*store, ""), "Ali");
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// The list read once is kept up to date by the sales and cancellations that follow, and always
// equals what a fresh reading of the same file gives.
TEST_F(EnregistrerVenteTest, LaListeSuitLesVentesEtLesAnnulations) {
  const Article riz = article("Riz", "article", 10);
  std::vector<std::string> ids;
  for (int i = 0; i < 6; ++i) {
    const auto avant = lireVentes(*store);  // read between writes, so that it is followed
    ids.push_back(
        enregistrerVente(*store, horloge, saisie({ligne(1, 1000, 0, riz.id)}, 1000, 1000)).id);
    if (i % 2 == 1) annulerVente(*store, horloge, ids[static_cast<std::size_t>(i - 1)], "Erreur");
  }
  const auto suivie = lireVentes(*store);
  const auto relue = lireVentes(*Store::ouvrir(dossier / "kelvo.sqlite"));
  ASSERT_EQ(suivie->size(), relue->size());
  for (std::size_t i = 0; i < suivie->size(); ++i) {
    EXPECT_EQ(versJson((*suivie)[i]), versJson((*relue)[i])) << i;
  }
  EXPECT_TRUE((*suivie)[1].annulee);  // the fifth sale, second in the list
  EXPECT_FALSE((*suivie)[0].annulee);
  EXPECT_EQ(lireIndexMouvements(*store)->articles.at(riz.id).stockes.size(), 10u);
}

}  // namespace
}  // namespace kelvo
