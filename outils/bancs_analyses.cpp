// Speed of the analyses screen: each figure of a period (the margins, the best clients, the
// weekdays, the stock values, what clients owe, the dormant stock) and the whole screen through
// its route, for this month, this year and last year; a sale with those tables kept in its
// transaction, and the screen read just after one. The shop is the generated busy year (100 000
// sales, 5 000 articles), or the Store file named by KELVO_BANCS_FICHIER (a copy of a longer
// history: it is opened as the program opens it, and its derived tables are built first if needed).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "analyse/analyses.hpp"
#include "analyse/ecran_analyses.hpp"
#include "core/api.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "finances/etats.hpp"
#include "outils/boutique_des_bancs.hpp"
#include "stock/articles.hpp"
#include "stock/stock_tenu.hpp"
#include "vente/caisse.hpp"
#include "vente/clients.hpp"
#include "vente/ventes.hpp"

namespace kelvo {
namespace {

class Donnees {
 public:
  Donnees() {
    if (const char* fichier = std::getenv("KELVO_BANCS_FICHIER")) {
      propre_ = Store::ouvrir(fichier);
      store_ = propre_.get();
      maintenant_ = horlogeSysteme().maintenantMs();
    } else {
      boutique_.emplace();
      store_ = &boutique_->store();
      maintenant_ = BoutiqueDesBancs::kFinMs;
    }
    // Every table the screen reads is built before any timing, as the program's opening does.
    deriverMouvements(*store_);
    deriverCredit(*store_);
    deriverAnalyses(*store_);
    enregistrerRoutesAnalyses(routes_);
    enregistrerRoutesCaisse(routes_);
    for (const Article& a : *lireArticles(*store_)) {
      if (a.estStocke() && a.actif) {
        article_ = a;
        break;
      }
    }
  }
  // The register's body of a cash sale of one unit of a stocked article.
  nlohmann::json corpsDeVente() const {
    const nlohmann::json ligne = {{"articleId", article_.id},
                                  {"libelle", article_.nom},
                                  {"quantite", 1},
                                  {"prixUnitaire", article_.prixVente},
                                  {"remise", 0}};
    return {{"vente",
             {{"clientId", nullptr},
              {"lignes", nlohmann::json::array({ligne})},
              {"remise", 0},
              {"mode", kModeEspeces},
              {"recu", article_.prixVente},
              {"magasinId", "principal"}}}};
  }
  Store& store() { return *store_; }
  std::int64_t maintenant() const { return maintenant_; }
  const Routes& routes() const { return routes_; }

 private:
  std::optional<BoutiqueDesBancs> boutique_;
  std::unique_ptr<Store> propre_;
  Store* store_ = nullptr;
  std::int64_t maintenant_ = 0;
  Routes routes_;
  Article article_;
};

Donnees& donnees() {
  static Donnees d;
  return d;
}

// 0: this month, 1: this year, 2: last year (twelve whole months of summaries).
const char* nomDePeriode(const benchmark::State& etat) {
  return etat.range(0) == 0 ? "mois" : etat.range(0) == 1 ? "annee" : "annee-prec";
}

std::pair<std::string, std::string> periode(const benchmark::State& etat) {
  return periodeAnalyse(nomDePeriode(etat), donnees().maintenant());
}

void BM_Marges(benchmark::State& etat) {
  const auto [debut, fin] = periode(etat);
  for (auto _ : etat) benchmark::DoNotOptimize(margesParArticle(donnees().store(), debut, fin));
}
BENCHMARK(BM_Marges)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_MeilleursClients(benchmark::State& etat) {
  const auto [debut, fin] = periode(etat);
  for (auto _ : etat) benchmark::DoNotOptimize(meilleursClients(donnees().store(), debut, fin));
}
BENCHMARK(BM_MeilleursClients)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_JoursDeLaSemaine(benchmark::State& etat) {
  const auto [debut, fin] = periode(etat);
  for (auto _ : etat) benchmark::DoNotOptimize(ventesParJourSemaine(donnees().store(), debut, fin));
}
BENCHMARK(BM_JoursDeLaSemaine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ValeursDuStock(benchmark::State& etat) {
  const auto [debut, fin] = periode(etat);
  for (auto _ : etat) {
    benchmark::DoNotOptimize(valeurStockAu(donnees().store(), debut));
    benchmark::DoNotOptimize(valeurStockAu(donnees().store(), fin));
  }
}
BENCHMARK(BM_ValeursDuStock)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_DusDesClients(benchmark::State& etat) {
  for (auto _ : etat) benchmark::DoNotOptimize(dusDesClients(donnees().store()));
}
BENCHMARK(BM_DusDesClients)->Unit(benchmark::kMillisecond);

void BM_DouzeMois(benchmark::State& etat) {
  for (auto _ : etat) {
    benchmark::DoNotOptimize(douzeDerniersMois(donnees().store(), donnees().maintenant()));
  }
}
BENCHMARK(BM_DouzeMois)->Unit(benchmark::kMillisecond);

void BM_StockDormant(benchmark::State& etat) {
  for (auto _ : etat) {
    benchmark::DoNotOptimize(stockDormant(donnees().store(), donnees().maintenant()));
  }
}
BENCHMARK(BM_StockDormant)->Unit(benchmark::kMillisecond);

// The whole screen as the server answers it.
void BM_EcranAnalyses(benchmark::State& etat) {
  const Horloge horloge = horlogeFixe(donnees().maintenant());
  const nlohmann::json arguments = {{"periode", nomDePeriode(etat)}};
  for (auto _ : etat) {
    Contexte ctx{donnees().store(), horloge, ""};
    benchmark::DoNotOptimize(donnees().routes().ecrans.at("analyses").traiter(ctx, arguments));
  }
}
BENCHMARK(BM_EcranAnalyses)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A cash sale through the register while the analyses' tables are kept in its transaction
// (compare with the same sale in bancs_vente), then the screen read just after it.
void BM_VenteAvecAnalyses(benchmark::State& etat) {
  const Horloge horloge = horlogeFixe(donnees().maintenant());
  const Route& vente = donnees().routes().actions.at("enregistrerVente");
  const nlohmann::json corps = donnees().corpsDeVente();
  for (auto _ : etat) {
    Contexte ctx{donnees().store(), horloge, ""};
    benchmark::DoNotOptimize(vente.traiter(ctx, corps));
  }
}
BENCHMARK(BM_VenteAvecAnalyses)->Unit(benchmark::kMillisecond);

void BM_EcranApresUneVente(benchmark::State& etat) {
  const Horloge horloge = horlogeFixe(donnees().maintenant());
  const Route& vente = donnees().routes().actions.at("enregistrerVente");
  const Route& ecran = donnees().routes().ecrans.at("analyses");
  const nlohmann::json corps = donnees().corpsDeVente();
  const nlohmann::json arguments = {{"periode", "mois"}};
  for (auto _ : etat) {
    etat.PauseTiming();
    {
      Contexte ctx{donnees().store(), horloge, ""};
      vente.traiter(ctx, corps);
    }
    etat.ResumeTiming();
    Contexte ctx{donnees().store(), horloge, ""};
    benchmark::DoNotOptimize(ecran.traiter(ctx, arguments));
  }
}
BENCHMARK(BM_EcranApresUneVente)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
