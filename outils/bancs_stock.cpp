// Speed of the stock figures at the size of a busy shop: 2 000 articles and 300 000 movements.
// Grouping the movements by article once, then the quantity, average cost and value of every
// article, as the stock and catalogue screens do; and reading the movements from the Store.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/cles.hpp"
#include "core/identifiants.hpp"
#include "core/store.hpp"
#include "stock/mouvements.hpp"

namespace kelvo {
namespace {

constexpr int kArticles = 2'000;
constexpr int kMouvements = 300'000;

struct Donnees {
  Donnees() {
    // Real identifiers are 36-character UUIDs, too long for the short-string buffer.
    for (int a = 0; a < kArticles; ++a) articles.push_back(nouvelId());
    mouvements.reserve(kMouvements);
    for (int n = 0; n < kMouvements; ++n) {
      Mouvement m;
      m.id = nouvelId();
      char date[32];
      // Newest first, as stored, with many equal seconds.
      std::snprintf(date, sizeof date, "2025-%02d-%02dT%02d:00:00.000Z", 12 - (n / 30'000) % 12,
                    28 - (n / 1'000) % 28, 23 - n % 24);
      m.date = date;
      m.articleId = articles[n % kArticles];
      m.magasinId = n % 3 == 0 ? "depot" : "principal";
      const bool entree = n % 4 == 0;
      m.quantite = entree ? 12.5 : -2;
      m.type = entree ? (n % 8 == 0 ? "achat" : "initial") : "vente";
      m.coutUnitaire = 100 + n % 50;
      mouvements.push_back(std::move(m));
    }
    ids = articles;
  }
  std::vector<std::string> articles;
  std::vector<Mouvement> mouvements;
  std::vector<std::string> ids;
};

const Donnees& donnees() {
  static const Donnees d;
  return d;
}

void BM_Indexer(benchmark::State& state) {
  donnees();  // built before the timing starts
  for (auto _ : state) benchmark::DoNotOptimize(indexerMouvements(donnees().mouvements));
}
BENCHMARK(BM_Indexer)->Unit(benchmark::kMillisecond);

void BM_StockDisponibleTousArticles(benchmark::State& state) {
  const IndexMouvements index = indexerMouvements(donnees().mouvements);
  for (auto _ : state) {
    double total = 0;
    for (const std::string& id : donnees().ids) total += stockDisponible(index, id, "principal");
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_StockDisponibleTousArticles)->Unit(benchmark::kMillisecond);

void BM_CoutMoyenTousArticles(benchmark::State& state) {
  const IndexMouvements index = indexerMouvements(donnees().mouvements);
  for (auto _ : state) {
    double total = 0;
    for (const std::string& id : donnees().ids) total += coutMoyen(index, id);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_CoutMoyenTousArticles)->Unit(benchmark::kMillisecond);

// What one reload of the stock screen computes: the grouping plus every figure.
void BM_ValeurStockDepuisLaListe(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(valeurStock(donnees().mouvements, donnees().ids));
  }
}
BENCHMARK(BM_ValeurStockDepuisLaListe)->Unit(benchmark::kMillisecond);

// One article from the plain list: a scan of every movement.
void BM_CoutMoyenUnArticleSansIndex(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(coutMoyen(donnees().mouvements, donnees().ids[7]));
}
BENCHMARK(BM_CoutMoyenUnArticleSansIndex)->Unit(benchmark::kMillisecond);

void BM_LireMouvements(benchmark::State& state) {
  std::string modele = (std::filesystem::temp_directory_path() / "kelvo-bancs-XXXXXX").string();
  if (!mkdtemp(modele.data())) std::abort();
  const std::filesystem::path dossier = modele;
  {
    auto store = Store::ouvrir(dossier / "kelvo.sqlite");
    std::vector<Fiche> fiches;
    fiches.reserve(kMouvements);
    for (const Mouvement& m : donnees().mouvements) fiches.push_back(versFiche(versJson(m)));
    if (!store->remplacerCollection(cles::mouvements, fiches)) std::abort();
    for (auto _ : state) benchmark::DoNotOptimize(lireMouvements(*store));
  }
  std::filesystem::remove_all(dossier);
}
BENCHMARK(BM_LireMouvements)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
