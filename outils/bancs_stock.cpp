// Speed of the stock screens and writes on the generated busy year with a catalogue of 5 000
// articles (about 300 000 movements): the stock and catalogue screens as the server answers them,
// on a Store already read and on one just opened; one manual exit; the stock exits of a sale;
// and the one-time building of the stock tables from the records.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/api.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "outils/boutique_des_bancs.hpp"
#include "stock/articles.hpp"
#include "stock/inventaire.hpp"
#include "stock/magasins.hpp"
#include "stock/mouvements.hpp"
#include "stock/stock_tenu.hpp"

namespace kelvo {
namespace {

constexpr int kArticles = 5'000;

BoutiqueDesBancs& boutique() {
  static BoutiqueDesBancs b(kArticles);
  return b;
}

// The Store the benchmarks read and write, as the program keeps it open. One Store per file
// writes at a time: a benchmark that writes through another one opens this one again after.
std::unique_ptr<Store>& ouvert() {
  static std::unique_ptr<Store> store = Store::ouvrir(boutique().fichier());
  return store;
}

const Horloge& horloge() {
  static const Horloge h = horlogeFixe(BoutiqueDesBancs::kFinMs);
  return h;
}

// The first stocked articles of the catalogue, in its order.
std::vector<std::string> articlesStockes(const Store& store, std::size_t nombre) {
  std::vector<std::string> ids;
  for (const Article& a : *lireArticles(store)) {
    if (a.actif && a.estStocke() && ids.size() < nombre) ids.push_back(a.id);
  }
  return ids;
}

Routes& routes() {
  static Routes r = [] {
    Routes liste;
    enregistrerRoutesStock(liste);
    enregistrerRoutesCatalogue(liste);
    enregistrerRoutesInventaire(liste);
    return liste;
  }();
  return r;
}

nlohmann::json lireEcran(Store& store, const char* nom) {
  Contexte contexte{store, horloge(), ""};
  return routes().ecrans.at(nom).traiter(contexte, nlohmann::json::object());
}

// One request of a screen on the Store the program keeps open; the first, which may prepare
// what later ones reuse, is not timed.
void ecranGarde(benchmark::State& state, const char* nom) {
  Store& store = *ouvert();
  benchmark::DoNotOptimize(lireEcran(store, nom));
  for (auto _ : state) benchmark::DoNotOptimize(lireEcran(store, nom));
}

// The first request of a screen after the program started: a Store just opened on the file.
void ecranAuDemarrage(benchmark::State& state, const char* nom) {
  // Not timed: whatever a first opening of the generated file prepares once for good.
  { benchmark::DoNotOptimize(lireEcran(*Store::ouvrir(boutique().fichier()), nom)); }
  for (auto _ : state) {
    state.PauseTiming();
    auto store = Store::ouvrir(boutique().fichier());
    state.ResumeTiming();
    benchmark::DoNotOptimize(lireEcran(*store, nom));
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
}

void BM_EcranStocks(benchmark::State& state) {
  ecranGarde(state, "stocks");
  state.counters["mouvements"] = static_cast<double>(boutique().bilan().mouvements);
  state.counters["articles"] = static_cast<double>(boutique().bilan().articles);
}
BENCHMARK(BM_EcranStocks)->Unit(benchmark::kMillisecond);
void BM_EcranStocksAuDemarrage(benchmark::State& state) { ecranAuDemarrage(state, "stocks"); }
BENCHMARK(BM_EcranStocksAuDemarrage)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_EcranCatalogue(benchmark::State& state) { ecranGarde(state, "catalogue"); }
BENCHMARK(BM_EcranCatalogue)->Unit(benchmark::kMillisecond);
void BM_EcranCatalogueAuDemarrage(benchmark::State& state) {
  ecranAuDemarrage(state, "catalogue");
}
BENCHMARK(BM_EcranCatalogueAuDemarrage)->Unit(benchmark::kMillisecond)->Iterations(3);
// The count of the main store in progress, one line per stocked article.
void BM_EcranInventaire(benchmark::State& state) {
  Store& store = *ouvert();
  try {
    commencerInventaire(store, horloge(), "principal", *lireArticles(store));
  } catch (const ErreurMetier&) {
    // Already started by an earlier run of this benchmark.
  }
  ecranGarde(state, "inventaire");
}
BENCHMARK(BM_EcranInventaire)->Unit(benchmark::kMillisecond);

// One manual exit of one unit, valued at the article's average cost, on the open Store.
void BM_MouvementManuel(benchmark::State& state) {
  Store& store = *ouvert();
  const std::string article = articlesStockes(store, 10).back();
  lireEcran(store, "stocks");
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        mouvementManuel(store, horloge(), article, "principal", -1, "perte", 0, ""));
  }
}
BENCHMARK(BM_MouvementManuel)->Unit(benchmark::kMillisecond);

// The same exit as the first write after the program started.
void BM_MouvementManuelAuDemarrage(benchmark::State& state) {
  const std::string article = articlesStockes(*ouvert(), 10).back();
  ouvert().reset();
  for (auto _ : state) {
    state.PauseTiming();
    auto store = Store::ouvrir(boutique().fichier());
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        mouvementManuel(*store, horloge(), article, "principal", -1, "perte", 0, ""));
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  ouvert() = Store::ouvrir(boutique().fichier());
}
BENCHMARK(BM_MouvementManuelAuDemarrage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The stock exits of a sale of three lines: their costs read, then written in one call.
void BM_SortiesDUneVente(benchmark::State& state) {
  Store& store = *ouvert();
  nlohmann::json vente = {{"numero", "REC-2026-900000"}, {"magasinId", "principal"}};
  for (const std::string& id : articlesStockes(store, 3)) {
    vente["lignes"].push_back({{"articleId", id}, {"quantite", 1}});
  }
  lireEcran(store, "stocks");
  for (auto _ : state) {
    const auto articles = lireArticles(store);
    benchmark::DoNotOptimize(enregistrerMouvements(
        store, horloge(), mouvementsDeVente(store, vente, *articles, +1)));
  }
}
BENCHMARK(BM_SortiesDUneVente)->Unit(benchmark::kMillisecond);

// A manual exit, then the stock screen read again, as the screen does after each saved movement.
void BM_EcranStocksApresUnMouvement(benchmark::State& state) {
  Store& store = *ouvert();
  const std::string article = articlesStockes(store, 10).back();
  lireEcran(store, "stocks");
  for (auto _ : state) {
    mouvementManuel(store, horloge(), article, "principal", -1, "perte", 0, "");
    benchmark::DoNotOptimize(lireEcran(store, "stocks"));
  }
}
BENCHMARK(BM_EcranStocksApresUnMouvement)->Unit(benchmark::kMillisecond);

// What opening a file written without the stock tables costs once (an older file, a restore):
// the movement rows, the quantities and the average of every article built from the records.
void BM_ConstruireLesTablesDuStock(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto store = Store::ouvrir(boutique().fichier());
    deriverMouvements(*store);
    state.ResumeTiming();
    store->reconstruireDerivees();
  }
}
BENCHMARK(BM_ConstruireLesTablesDuStock)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
