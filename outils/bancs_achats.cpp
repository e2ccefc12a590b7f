// Speed of buying at the size of a busy shop: the generated year (100 000 sales, its purchases,
// supplier payments, quotes and orders), generated once into a temporary folder before any
// timing. The suppliers screen (every supplier, and one supplier's detail), the documents tab,
// a purchase and a supplier payment through their actions as the server runs them, and a purchase
// followed by the screen drawn again, which is what the user waits for. Each screen reports the
// size of its answer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/api.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "outils/boutique_des_bancs.hpp"
#include "stock/articles.hpp"
#include "vente/achats.hpp"
#include "vente/documents.hpp"
#include "vente/fournisseurs.hpp"

namespace kelvo {
namespace {

class Boutique {
 public:
  Boutique() {
    enregistrerRoutesFournisseurs(routes_);
    enregistrerRoutesDocuments(routes_);
    for (const Article& a : *lireArticles(store())) {
      if (a.estStocke() && a.actif) {
        article_ = a;
        break;
      }
    }
    const auto fournisseurs = lireFournisseurs(store());
    if (article_.id.empty() || fournisseurs->empty()) std::abort();
    fournisseurId_ = fournisseurs->front().id;
  }

  Store& store() { return donnees_.store(); }
  const Horloge& horloge() const { return horloge_; }
  const Routes& routes() const { return routes_; }
  const BilanBoutique& bilan() const { return donnees_.bilan(); }
  const std::string& fournisseurId() const { return fournisseurId_; }

  // What the purchase form sends: ten of one stocked article on credit, with approach costs.
  nlohmann::json corpsDAchat() const {
    return {{"fournisseurId", fournisseurId_},
            {"lignes",
             nlohmann::json::array({{{"articleId", article_.id},
                                     {"libelle", article_.nom},
                                     {"quantite", 10},
                                     {"prixUnitaire", article_.prixAchat}}})},
            {"frais", 500},
            {"mode", "Crédit"},
            {"paye", nullptr}};
  }

 private:
  BoutiqueDesBancs donnees_;
  // An hour after the end of the generated year.
  Horloge horloge_ = horlogeFixe(BoutiqueDesBancs::kFinMs + 3'600'000);
  Routes routes_;
  Article article_;
  std::string fournisseurId_;
};

Boutique& boutique() {
  static Boutique b;
  return b;
}

nlohmann::json appeler(const Route& route, const nlohmann::json& arguments) {
  Boutique& b = boutique();
  Contexte contexte{b.store(), b.horloge(), ""};
  return route.traiter(contexte, arguments);
}

void compterLaBoutique(benchmark::State& state) {
  const BilanBoutique& b = boutique().bilan();
  state.counters["achats"] = static_cast<double>(b.achats);
  state.counters["paiements"] = static_cast<double>(b.paiementsFournisseurs);
  state.counters["documents"] = static_cast<double>(b.documents);
}

// A screen drawn again and again after a first, untimed request; reports its answer's size.
void ecran(benchmark::State& state, const char* nom, const nlohmann::json& arguments) {
  const Route& route = boutique().routes().ecrans.at(nom);
  std::size_t octets = appeler(route, arguments).dump().size();
  for (auto _ : state) {
    const nlohmann::json reponse = appeler(route, arguments);
    benchmark::DoNotOptimize(reponse);
    state.PauseTiming();
    octets = reponse.dump().size();
    state.ResumeTiming();
  }
  state.counters["octets"] = static_cast<double>(octets);
  compterLaBoutique(state);
}

void BM_EcranFournisseurs(benchmark::State& state) {
  ecran(state, "fournisseurs", nlohmann::json::object());
}
BENCHMARK(BM_EcranFournisseurs)->Unit(benchmark::kMillisecond);

// One supplier's purchases and payments, on their second page.
void BM_DetailDUnFournisseur(benchmark::State& state) {
  ecran(state, "fournisseurs",
        {{"fournisseurId", boutique().fournisseurId()}, {"pageAchats", "1"}, {"pagePaiements", "1"}});
}
BENCHMARK(BM_DetailDUnFournisseur)->Unit(benchmark::kMillisecond);

void BM_EcranDocuments(benchmark::State& state) {
  ecran(state, "documents", nlohmann::json::object());
}
BENCHMARK(BM_EcranDocuments)->Unit(benchmark::kMillisecond);

// One purchase through the purchase form's action: its number, the record and its stock entry.
void BM_EnregistrerUnAchat(benchmark::State& state) {
  Boutique& b = boutique();
  const Route& route = b.routes().actions.at("enregistrerAchat");
  const nlohmann::json corps = b.corpsDAchat();
  appeler(route, corps);
  for (auto _ : state) benchmark::DoNotOptimize(appeler(route, corps));
  compterLaBoutique(state);
}
BENCHMARK(BM_EnregistrerUnAchat)->Unit(benchmark::kMillisecond);

void BM_PayerUnFournisseur(benchmark::State& state) {
  Boutique& b = boutique();
  const Route& route = b.routes().actions.at("enregistrerPaiementFournisseur");
  const nlohmann::json corps = {{"fournisseurId", b.fournisseurId()}, {"montant", 1000}};
  appeler(route, corps);
  for (auto _ : state) benchmark::DoNotOptimize(appeler(route, corps));
}
BENCHMARK(BM_PayerUnFournisseur)->Unit(benchmark::kMillisecond);

// What the user waits for after "Enregistrer l'achat": the purchase, then the screen again.
void BM_AchatPuisEcranFournisseurs(benchmark::State& state) {
  Boutique& b = boutique();
  const Route& achat = b.routes().actions.at("enregistrerAchat");
  const Route& ecranFournisseurs = b.routes().ecrans.at("fournisseurs");
  const nlohmann::json corps = b.corpsDAchat();
  appeler(ecranFournisseurs, nlohmann::json::object());
  for (auto _ : state) {
    appeler(achat, corps);
    benchmark::DoNotOptimize(appeler(ecranFournisseurs, nlohmann::json::object()));
  }
}
BENCHMARK(BM_AchatPuisEcranFournisseurs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
