// Speed of the stock figures at the size of a busy shop: 2 000 articles and 300 000 movements.
// Grouping the movements by article once, then the quantity, average cost and value of every
// article, as the stock and catalogue screens do; reading the movements from the Store; and
// whole requests of the stock, catalogue and inventory screens.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/api.hpp"
#include "core/cles.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/store.hpp"
#include "stock/articles.hpp"
#include "stock/inventaire.hpp"
#include "stock/magasins.hpp"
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

// A Store in a temporary folder holding the articles and the movements; removed at the end.
class StoreRempli {
 public:
  StoreRempli() {
    std::string modele = (std::filesystem::temp_directory_path() / "kelvo-bancs-XXXXXX").string();
    if (!mkdtemp(modele.data())) std::abort();
    dossier_ = modele;
    store_ = Store::ouvrir(dossier_ / "kelvo.sqlite");
    std::vector<Fiche> fiches;
    fiches.reserve(kMouvements);
    for (const Mouvement& m : donnees().mouvements) fiches.push_back(versFiche(versJson(m)));
    if (!store_->remplacerCollection(cles::mouvements, fiches)) std::abort();
    fiches.clear();
    for (int a = 0; a < kArticles; ++a) {
      Article article;
      article.id = donnees().articles[a];
      article.code = "ART-" + std::to_string(1000 + a);
      article.nom = "Article " + std::to_string(a);
      article.prixVente = 150;
      article.stockMin = 5;
      fiches.push_back(versFiche(versJson(article)));
    }
    if (!store_->remplacerCollection(cles::articles, fiches)) std::abort();
  }
  ~StoreRempli() {
    store_.reset();
    std::filesystem::remove_all(dossier_);
  }
  Store& store() { return *store_; }

 private:
  std::filesystem::path dossier_;
  std::unique_ptr<Store> store_;
};

void BM_LireMouvements(benchmark::State& state) {
  StoreRempli rempli;
  for (auto _ : state) benchmark::DoNotOptimize(lireMouvements(rempli.store()));
}
BENCHMARK(BM_LireMouvements)->Unit(benchmark::kMillisecond);

// One request of a screen, as the server runs it, on a Store no write changes in between.
void ecran(benchmark::State& state, void (*enregistrer)(Routes&), const char* nom) {
  StoreRempli rempli;
  Routes routes;
  enregistrer(routes);
  const Horloge horloge = horlogeFixe(1'767'225'600'000);
  const Route& route = routes.ecrans.at(nom);
  // Not timed: a first request, which may build what later requests reuse (the Google
  // Benchmark estimate would otherwise stop at that one slow run).
  {
    Contexte contexte{rempli.store(), horloge, ""};
    benchmark::DoNotOptimize(route.traiter(contexte, nlohmann::json::object()));
  }
  for (auto _ : state) {
    Contexte contexte{rempli.store(), horloge, ""};
    benchmark::DoNotOptimize(route.traiter(contexte, nlohmann::json::object()));
  }
}
void BM_EcranStocks(benchmark::State& state) { ecran(state, enregistrerRoutesStock, "stocks"); }
BENCHMARK(BM_EcranStocks)->Unit(benchmark::kMillisecond);
void BM_EcranCatalogue(benchmark::State& state) {
  ecran(state, enregistrerRoutesCatalogue, "catalogue");
}
BENCHMARK(BM_EcranCatalogue)->Unit(benchmark::kMillisecond);
void BM_EcranInventaire(benchmark::State& state) {
  ecran(state, enregistrerRoutesInventaire, "inventaire");
}
BENCHMARK(BM_EcranInventaire)->Unit(benchmark::kMillisecond);

// A stock movement written, then the stock screen: the request that follows each write.
void BM_EcranStocksApresUnMouvement(benchmark::State& state) {
  StoreRempli rempli;
  Routes routes;
  enregistrerRoutesStock(routes);
  const Horloge horloge = horlogeFixe(1'767'225'600'000);
  const Route& route = routes.ecrans.at("stocks");
  // Not timed: the first request reads every movement once; the writes after it are followed.
  {
    Contexte contexte{rempli.store(), horloge, ""};
    benchmark::DoNotOptimize(route.traiter(contexte, nlohmann::json::object()));
  }
  for (auto _ : state) {
    mouvementManuel(rempli.store(), horloge, donnees().articles[3], "principal", 1, "initial", 100,
                    "");
    Contexte contexte{rempli.store(), horloge, ""};
    benchmark::DoNotOptimize(route.traiter(contexte, nlohmann::json::object()));
  }
}
BENCHMARK(BM_EcranStocksApresUnMouvement)->Unit(benchmark::kMillisecond);

// The movements of a sale of three lines written at the front (not timed), then the index read
// and the average cost of one of those articles, as the next sale asks for it.
void BM_IndexApresTroisMouvements(benchmark::State& state) {
  StoreRempli rempli;
  Store& store = rempli.store();
  benchmark::DoNotOptimize(lireIndexMouvements(store));
  const Mouvement& modele = donnees().mouvements[1];
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Fiche> fiches;
    for (int ligne = 0; ligne < 3; ++ligne) {
      Mouvement m = modele;
      m.id = nouvelId();
      m.date = "2026-01-01T00:00:00.000Z";
      m.articleId = donnees().articles[ligne * 5];
      fiches.push_back(versFiche(versJson(m)));
    }
    if (!store.insererEnTete(cles::mouvements, fiches)) state.SkipWithError("refused");
    state.ResumeTiming();
    benchmark::DoNotOptimize(coutMoyen(*lireIndexMouvements(store), donnees().articles[5]));
  }
}
BENCHMARK(BM_IndexApresTroisMouvements)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
