// Speed of the attendance marks at the size of ten employees noted for eleven years (40 000
// marks in the one attendance object): noting one mark, the month the grid shows read after
// such a write or without one, and the whole staff screen after a write, from a store opened
// once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "equipe/ecran_personnel.hpp"
#include "equipe/personnel.hpp"

namespace kelvo {
namespace {

constexpr int kEmployes = 10;
constexpr int kJoursParEmploye = 4'000;

class Equipe {
 public:
  Equipe() {
    for (int i = 0; i < kEmployes; ++i) {
      ids_.push_back(
          enregistrerEmploye(*store_, horloge_,
                             {{"nom", "Employé " + std::to_string(i)}, {"montantBase", 50'000}})
              .id);
    }
    Presences p;
    const std::int64_t premier = numeroDeJour(2015, 1, 1);
    for (const std::string& id : ids_) {
      for (int j = 0; j < kJoursParEmploye; ++j) {
        int a, m, d;
        jourDuNumero(premier + j, a, m, d);
        p.marques.emplace(clePresence(id, texteDuJour(a, m, d)), j % 5 == 0 ? "absent" : "present");
      }
    }
    store_->ecrireTexte(cles::presences, versJson(p).dump());
  }
  Store& store() { return *store_; }
  const Horloge& horloge() const { return horloge_; }
  const std::string& employe(int i) const { return ids_[static_cast<std::size_t>(i)]; }

 private:
  DossierTemporaire dossier_;
  std::unique_ptr<Store> store_ = Store::ouvrir(dossier_ / "kelvo.sqlite");
  Horloge horloge_ = horlogeFixe(instantLocal(2026, 1, 20, 10, 0, 0));
  std::vector<std::string> ids_;
};

Equipe& equipe() {
  static Equipe e;
  return e;
}

// One click on a cell: the mark written, the whole object stored again.
void BM_NoterUnePresence(benchmark::State& state) {
  Equipe& e = equipe();
  int n = 0;
  for (auto _ : state) {
    noterPresence(e.store(), e.employe(0), "2025-12-02", ++n % 2 ? "absent" : "present");
  }
  state.counters["marques"] = static_cast<double>(lirePresences(e.store())->marques.size());
}
BENCHMARK(BM_NoterUnePresence)->Unit(benchmark::kMillisecond);

// What the grid reads after a click: the object read again, then one month of every employee.
void BM_LireLeMoisApresUneMarque(benchmark::State& state) {
  Equipe& e = equipe();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    noterPresence(e.store(), e.employe(1), "2025-12-03", ++n % 2 ? "absent" : "present");
    state.ResumeTiming();
    const auto presences = lirePresences(e.store());
    std::int64_t total = 0;
    for (int i = 0; i < kEmployes; ++i) {
      total += compterPresences(*presences, e.employe(i), "2025-12").saisis;
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_LireLeMoisApresUneMarque)->Unit(benchmark::kMillisecond);

// The month's grid when nothing was written since the last read.
void BM_LireLeMois(benchmark::State& state) {
  Equipe& e = equipe();
  lirePresences(e.store());
  for (auto _ : state) {
    const auto presences = lirePresences(e.store());
    std::int64_t total = 0;
    for (int i = 0; i < kEmployes; ++i) {
      total += compterPresences(*presences, e.employe(i), "2025-12").saisis;
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_LireLeMois)->Unit(benchmark::kMicrosecond);

// The whole screen of a month, as the server answers it after a click.
void BM_EcranApresUneMarque(benchmark::State& state) {
  Equipe& e = equipe();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    noterPresence(e.store(), e.employe(2), "2025-12-04", ++n % 2 ? "absent" : "present");
    state.ResumeTiming();
    benchmark::DoNotOptimize(ecranPersonnel(e.store(), e.horloge(), "2025-12"));
  }
}
BENCHMARK(BM_EcranApresUneMarque)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
