// A sale and a client payment under a disk that fails: each write of the operation refused in
// turn, once or for good. The call refuses, the file stays whole, and the records, the stock and
// the derived tables agree: the operation is there whole, or not at all (a sale whose stock exits
// were refused stays stored only when the error names it, so that nobody records it twice).
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "core/vfs_pannes_test.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"
#include "stock/stock_tenu.hpp"
#include "vente/clients.hpp"
#include "vente/ventes.hpp"

namespace kelvo {
namespace {

constexpr std::int64_t kInstant = 1741944413589;  // 2025-03-14T09:26:53.589Z

// The rows of every derived table these operations write, against a fresh rebuild.
std::vector<std::string> ecartsDesVentes(const Store& store) {
  deriverCredit(store);
  deriverMouvements(store);
  std::vector<std::string> ecarts;
  const std::vector<std::string> noms{kTableVentes, kTableEncaissements, kTableCreances,
                                      tableMouvements().nom};
  for (const std::string& nom : noms) {
    for (std::string& e : store.ecartsDerivee(nom)) ecarts.push_back(nom + ": " + e);
  }
  return ecarts;
}

class VentesSousPannes : public testing::Test {
 protected:
  // An article with 10 in stock and a client who owes 5000 for an earlier credit sale.
  void preparer(Store& store) {
    riz = enregistrerArticle(
              store, horloge,
              {{"nom", "Riz"}, {"type", "article"}, {"prixVente", 1000}, {"actif", true}})
              .id;
    mouvementManuel(store, horloge, riz, "principal", 10, "initial", 400, "");
    awa = enregistrerClient(store, horloge, {{"nom", "Awa"}}).id;
    enregistrerVente(store, horloge, saisie(5, 5000, 0, awa));
    // The tables are built once here, as the program does at its start: the sweep is about
    // the operation's own writes.
    deriverCredit(store);
    deriverMouvements(store);
  }

  SaisieVente saisie(double quantite, std::int64_t total, std::int64_t paye,
                     std::optional<std::string> client = std::nullopt) {
    SaisieVente s;
    s.date = isoUtc(kInstant);
    s.lignes = {LigneVente{riz, "Riz", quantite, 1000, 0}};
    s.total = total;
    s.paye = paye;
    s.mode = paye == 0 ? "Crédit" : "Espèces";
    s.clientId = std::move(client);
    s.vendeur = "Awa Diallo";
    return s;
  }

  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  Horloge horloge = horlogeFixe(kInstant);
  std::string riz;
  std::string awa;
};

TEST_F(VentesSousPannes, UneVenteEstEntiereOuAbsente) {
  pannes::Scenario s;
  s.preparer = [&](Store& store) { preparer(store); };
  s.operation = [&](Store& store) { enregistrerVente(store, horloge, saisie(3, 3000, 3000)); };
  s.complete = [&](const Store& store) {
    return lireVentes(store)->size() == 2 && stockDisponible(store, riz) == 2 &&
           lireMouvements(store)->size() == 3;
  };
  // The sale stored without its exits: only when the error carries it.
  s.partielleAnnoncee = [&](const Store& store, const ErreurMetier& e) {
    const auto* stockage = dynamic_cast<const ErreurStockage*>(&e);
    const auto ventes = lireVentes(store);
    return stockage && ventes->size() == 2 && stockage->details.contains("vente") &&
           stockage->details["vente"].value("id", "") == ventes->front().id &&
           stockDisponible(store, riz) == 5;
  };
  s.ecarts = ecartsDesVentes;
  pannes::balayer(dossier.chemin(), s);
}

TEST_F(VentesSousPannes, UnPaiementDeClientEstEntierOuAbsent) {
  pannes::Scenario s;
  s.preparer = [&](Store& store) { preparer(store); };
  s.operation = [&](Store& store) { encaisserClient(store, horloge, awa, 2000, "Espèces"); };
  s.complete = [&](const Store& store) {
    return encaissementsDuClient(store, awa).size() == 1 && duDuClient(store, awa) == 3000;
  };
  s.ecarts = ecartsDesVentes;
  pannes::balayer(dossier.chemin(), s);
}

}  // namespace
}  // namespace kelvo
