// Speed of the Store on a large collection: opening a database of 1 000 000 sales, inserting one
// sale at the front, replacing one in place. The database is built once in a temporary folder.
// Then the read that follows a sale on 100 000 sales: a typed view rebuilt from every record,
// against a followed view that reads only the new one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "core/cles.hpp"
#include "core/identifiants.hpp"
#include "core/store.hpp"

namespace kelvo {
namespace {

constexpr std::size_t kNombreDeVentes = 1'000'000;

// A sale of a usual size (about 330 bytes).
Fiche vente(std::size_t n) {
  std::string id = nouvelId();
  char numero[32];
  std::snprintf(numero, sizeof numero, "REC-2025-%06zu", n % 1'000'000);
  std::string json = R"({"id":")" + id + R"(","numero":")" + numero +
                     R"(","date":"2025-03-14T09:26:53.589Z","clientId":"4f0c2a8e-1b7d-4c1e-9a55-)"
                     R"(0d3e6f7a8b9c","vendeur":"Awa","lignes":[{"articleId":"ART-0012",)"
                     R"("designation":"Sucre 1 kg","quantite":2,"prixUnitaire":750,"remise":0}],)"
                     R"("total":1500,"paye":1500,"mode":"especes","annulee":false})";
  return Fiche{std::move(id), std::move(json)};
}

struct Banc {
  Banc() {
    std::string modele = (std::filesystem::temp_directory_path() / "kelvo-bancs-XXXXXX").string();
    if (!mkdtemp(modele.data())) std::abort();
    dossier = modele;
    std::vector<Fiche> ventes;
    ventes.reserve(kNombreDeVentes);
    for (std::size_t n = 0; n < kNombreDeVentes; ++n) ventes.push_back(vente(n));
    milieu = ventes[kNombreDeVentes / 2].id;
    if (!Store::ouvrir(fichier())->remplacerCollection(cles::ventes, ventes)) std::abort();
  }
  ~Banc() { std::filesystem::remove_all(dossier); }
  std::filesystem::path fichier() const { return dossier / "kelvo-dubri.sqlite"; }

  std::filesystem::path dossier;
  std::string milieu;  // id of a sale in the middle of the collection
};

Banc& banc() {
  static Banc b;
  return b;
}

// Opened once for the write benchmarks, after the opening benchmark has run.
Store& storeOuvert() {
  static std::unique_ptr<Store> store = Store::ouvrir(banc().fichier());
  return *store;
}

void BM_OuvertureUnMillion(benchmark::State& etat) {
  auto& b = banc();
  for (auto _ : etat) {
    auto store = Store::ouvrir(b.fichier());
    benchmark::DoNotOptimize(store->fiches(cles::ventes).size());
  }
  etat.counters["ventes"] = static_cast<double>(kNombreDeVentes);
  etat.counters["Mo"] = static_cast<double>(std::filesystem::file_size(b.fichier())) / 1e6;
}
BENCHMARK(BM_OuvertureUnMillion)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InsertionEnTete(benchmark::State& etat) {
  Store& store = storeOuvert();
  std::size_t n = 0;
  for (auto _ : etat) {
    etat.PauseTiming();
    Fiche nouvelle = vente(n++);
    etat.ResumeTiming();
    if (!store.insererEnTete(cles::ventes, {nouvelle})) etat.SkipWithError("refused");
  }
  etat.counters["ventes"] = static_cast<double>(store.fiches(cles::ventes).size());
}
BENCHMARK(BM_InsertionEnTete)->Unit(benchmark::kMicrosecond);

void BM_RemplacementEnPlace(benchmark::State& etat) {
  Store& store = storeOuvert();
  const std::string& id = banc().milieu;
  std::size_t n = 0;
  for (auto _ : etat) {
    Fiche maj{id, R"({"id":")" + id + R"(","total":)" + std::to_string(n++) + "}"};
    if (!store.remplacerFiche(cles::ventes, maj)) etat.SkipWithError("refused");
  }
}
BENCHMARK(BM_RemplacementEnPlace)->Unit(benchmark::kMicrosecond);

// The text of the whole collection, as a backup asks for it.
void BM_TexteDuMillion(benchmark::State& etat) {
  Store& store = storeOuvert();
  for (auto _ : etat) benchmark::DoNotOptimize(store.texte(cles::ventes)->size());
}
BENCHMARK(BM_TexteDuMillion)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- reading a typed view again after one sale

constexpr std::size_t kVentesVue = 100'000;

// The view a screen keeps: every sale parsed, newest first.
using VentesLues = std::deque<nlohmann::json>;

VentesLues lireToutes(const Store& store) {
  VentesLues ventes;
  for (const Fiche& f : store.fiches(cles::ventes)) ventes.push_back(nlohmann::json::parse(f.json));
  return ventes;
}

bool suivreVentes(VentesLues& ventes, const Changement& changement) {
  if (changement.nature != Changement::Nature::enTete) return false;
  for (auto it = changement.fiches.rbegin(); it != changement.fiches.rend(); ++it) {
    ventes.push_front(nlohmann::json::parse(it->json));
  }
  return true;
}

// A Store of 100 000 sales in its own temporary folder.
struct StoreDeVentes {
  StoreDeVentes() {
    std::string modele = (std::filesystem::temp_directory_path() / "kelvo-bancs-XXXXXX").string();
    if (!mkdtemp(modele.data())) std::abort();
    dossier = modele;
    store = Store::ouvrir(dossier / "kelvo-dubri.sqlite");
    std::vector<Fiche> ventes;
    ventes.reserve(kVentesVue);
    for (std::size_t n = 0; n < kVentesVue; ++n) ventes.push_back(vente(n));
    if (!store->remplacerCollection(cles::ventes, ventes)) std::abort();
  }
  ~StoreDeVentes() {
    store.reset();
    std::filesystem::remove_all(dossier);
  }
  std::filesystem::path dossier;
  std::unique_ptr<Store> store;
};

// One sale inserted (not timed), then the view read again.
template <class Lire>
void lireApresUneVente(benchmark::State& etat, Lire lire) {
  StoreDeVentes ventes;
  Store& store = *ventes.store;
  benchmark::DoNotOptimize(lire(store)->size());
  std::size_t n = 0;
  for (auto _ : etat) {
    etat.PauseTiming();
    if (!store.insererEnTete(cles::ventes, {vente(n++)})) etat.SkipWithError("refused");
    etat.ResumeTiming();
    benchmark::DoNotOptimize(lire(store)->size());
  }
  etat.counters["ventes"] = static_cast<double>(store.fiches(cles::ventes).size());
}

void BM_VueTypeeApresUneVente(benchmark::State& etat) {
  lireApresUneVente(
      etat, [](const Store& s) { return s.vueTypee<VentesLues>(cles::ventes, lireToutes); });
}
BENCHMARK(BM_VueTypeeApresUneVente)->Unit(benchmark::kMillisecond);

void BM_VueSuivieApresUneVente(benchmark::State& etat) {
  lireApresUneVente(etat, [](const Store& s) {
    return s.vueSuivie<VentesLues>(cles::ventes, lireToutes, suivreVentes);
  });
}
BENCHMARK(BM_VueSuivieApresUneVente)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
