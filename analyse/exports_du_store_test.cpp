#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analyse/exports_gestion.hpp"
#include "analyse/exports_ventes.hpp"
#include "core/cles.hpp"
#include "core/pays.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "core/traduction.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// The reports read from the store one record at a time must give, byte for byte, the text the
// same functions give over the whole lists the readers build, after any history of writes.
class ExportsDuStoreTest : public ::testing::Test {
 protected:
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  const Traducteur t{"fr", *trouverPays("NE"), nullptr};
  std::mt19937 alea{20260114};

  std::vector<Client> clients;
  std::vector<Fournisseur> fournisseurs;

  void SetUp() override {
    // Names that need quoting or a guard against formulas, as the CSV writes them.
    for (const char* nom : {"Awa Diallo", "=Issa", "Moussa \"le grand\"", "Fati; Bako"}) {
      Client c;
      c.id = "cli-" + std::to_string(clients.size());
      c.nom = nom;
      clients.push_back(c);
      Fournisseur f;
      f.id = "fou-" + std::to_string(fournisseurs.size());
      f.nom = nom;
      fournisseurs.push_back(f);
    }
  }

  int tirer(int n) { return std::uniform_int_distribution<int>(0, n - 1)(alea); }

  std::string date() {
    // Some dates cannot be read: their cell is then empty.
    if (tirer(15) == 0) return "pas une date";
    return "202" + std::to_string(5 + tirer(2)) + "-0" + std::to_string(1 + tirer(9)) + "-1" +
           std::to_string(tirer(10)) + "T0" + std::to_string(tirer(10)) + ":2" +
           std::to_string(tirer(10)) + ":53.589Z";
  }

  // A known client, an unknown one, or none (a walk-in client, absent or null).
  json tiers(const std::string& prefixe) {
    switch (tirer(5)) {
      case 0: return "parti";
      case 1: return nullptr;
      default: return prefixe + std::to_string(tirer(4));
    }
  }

  // Members of the wrong type read as their defaults.
  void abimer(json& fiche) {
    if (tirer(8) != 0) return;
    const char* membres[] = {"total", "paye", "date", "numero", "lignes", "montant", "mode"};
    fiche[membres[tirer(7)]] = tirer(2) ? json("abc") : json::array({1, 2});
  }

  Fiche fiche(json objet) {
    abimer(objet);
    return Fiche{objet["id"].get<std::string>(), objet.dump()};
  }

  Fiche vente(int n) {
    json lignes = json::array();
    for (int i = 0; i <= tirer(3); ++i) {
      lignes.push_back({{"libelle", i ? "Riz \"25 kg\"" : "-Sel"},
                        {"quantite", tirer(3) ? json(1 + tirer(5)) : json(2.5)},
                        {"prixUnitaire", 100 * (1 + tirer(50))}});
    }
    json v = {{"id", "v" + std::to_string(n)}, {"numero", "REC-2026-" + std::to_string(n)},
              {"date", date()},                {"lignes", lignes},
              {"total", 500 * tirer(20)},      {"paye", 250 * tirer(20)},
              {"annulee", tirer(6) == 0}};
    const json client = tiers("cli-");
    if (!client.is_null() || tirer(2)) v["clientId"] = client;
    return fiche(std::move(v));
  }

  Fiche paiement(int n) {
    return fiche({{"id", "p" + std::to_string(n)}, {"numero", "ENC-2026-" + std::to_string(n)},
                  {"date", date()}, {"clientId", tiers("cli-")}, {"montant", 100 * tirer(100)},
                  {"mode", tirer(2) ? "Espèces" : "Mobile money"}, {"annule", tirer(8) == 0}});
  }

  Fiche achat(int n) {
    return fiche({{"id", "a" + std::to_string(n)}, {"numero", "ACH-2026-" + std::to_string(n)},
                  {"date", date()}, {"fournisseurId", tiers("fou-")},
                  {"total", 1000 * tirer(30)}, {"paye", 500 * tirer(30)},
                  {"annule", tirer(7) == 0}});
  }

  // A cancellation rewrites a stored record with its flag set.
  void annuler(std::string_view cle, const char* drapeau) {
    const std::size_t n = store->compter(cle);
    if (n == 0) return;
    const std::vector<Fiche> une =
        store->page(cle, static_cast<std::size_t>(tirer(static_cast<int>(n))), 1);
    json objet = json::parse(une.front().json);
    objet[drapeau] = true;
    ASSERT_TRUE(store->remplacerFiche(cle, Fiche{une.front().id, objet.dump()}));
  }

  // A restore writes the whole collection again, here in another order and with one missing.
  void restaurer(std::string_view cle) {
    std::vector<Fiche> fiches = store->page(cle, 0, SIZE_MAX);
    std::shuffle(fiches.begin(), fiches.end(), alea);
    if (!fiches.empty()) fiches.pop_back();
    ASSERT_TRUE(store->remplacerCollection(cle, fiches));
  }

  void verifier() {
    EXPECT_EQ(csvVentesDuStore(*store, clients, t), csvVentes(*lireVentes(*store), clients, t));
    EXPECT_EQ(csvPaiementsDuStore(*store, clients, t),
              csvPaiements(*lireEncaissements(*store), clients, t));
    EXPECT_EQ(csvAchatsDuStore(*store, fournisseurs, t),
              csvAchats(*lireAchats(*store), fournisseurs, t));
  }
};

TEST_F(ExportsDuStoreTest, SansEnregistrementLeMemeEnTete) { verifier(); }

TEST_F(ExportsDuStoreTest, LeTexteLuUnAUnEgaleCeluiDesListesApresDesEcrituresAuHasard) {
  const std::string_view kCles[] = {cles::ventes, cles::encaissements, cles::achats};
  for (int n = 0; n < 400; ++n) {
    switch (tirer(10)) {
      case 0: annuler(cles::ventes, "annulee"); break;
      case 1: annuler(cles::achats, "annule"); break;
      case 2:
        if (tirer(8) == 0) restaurer(kCles[tirer(3)]);
        break;
      case 3: ASSERT_TRUE(store->insererEnTete(cles::encaissements, {paiement(n)})); break;
      case 4: ASSERT_TRUE(store->insererEnTete(cles::achats, {achat(n)})); break;
      default: ASSERT_TRUE(store->insererEnTete(cles::ventes, {vente(n), vente(1000 + n)})); break;
    }
    if (n % 40 == 0) verifier();
  }
  ASSERT_GT(store->compter(cles::ventes), 200u);
  verifier();
  // A store opened again reads nothing from memory: the same text from the file alone.
  store.reset();
  store = Store::ouvrir(dossier / "kelvo.sqlite");
  verifier();
}

// A collection kept as one raw text (an element that is not a record) has no rows to join.
TEST_F(ExportsDuStoreTest, UneCollectionGardeeEnTexteBrutDonneLeMemeTexte) {
  for (const std::string_view cle : {cles::ventes, cles::encaissements, cles::achats}) {
    const json brut = json::array({1, json::parse(vente(1).json), json::parse(paiement(2).json),
                                   json::parse(achat(3).json), "x"});
    ASSERT_TRUE(store->ecrireTexte(cle, brut.dump()));
    ASSERT_FALSE(store->enLignes(cle));
  }
  verifier();
}

}  // namespace
}  // namespace kelvo
