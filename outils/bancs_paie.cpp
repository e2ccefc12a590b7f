// Speed of the payroll at the size of twenty employees paid every month for ten years (2 400
// payslips and salary operations) and noted every working day (60 000 attendance marks): the
// screen of a month, the live computation of its rows, paying one salary and cancelling it, each
// from a store opened once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/api.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "equipe/ecran_paie.hpp"
#include "equipe/paie_bulletins.hpp"
#include "equipe/personnel.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

constexpr int kEmployes = 20;
constexpr int kAnnees = 10;

class Paie {
 public:
  Paie() {
    enregistrerRoutesPaie(routes_);
    for (int i = 0; i < kEmployes; ++i) {
      employes_.push_back(
          enregistrerEmploye(*store_, horloge_,
                             {{"nom", "Employé " + std::to_string(i)},
                              {"typePaie", i % 4 == 0 ? "journalier" : "mensuel"},
                              {"montantBase", i % 4 == 0 ? 2'500 : 60'000 + 1'000 * i},
                              {"dateEntree", "2016-01-01"}}));
    }
    Presences p;
    for (std::int64_t jour = numeroDeJour(2016, 1, 1); jour < numeroDeJour(2026, 1, 1); ++jour) {
      int a, m, d;
      jourDuNumero(jour, a, m, d);
      if (jour % 7 == 0) continue;  // one day in seven off
      for (const Employe& e : employes_) {
        p.marques.emplace(clePresence(e.id, texteDuJour(a, m, d)),
                          jour % 23 ? "present" : "absent");
      }
    }
    store_->ecrireTexte(cles::presences, versJson(p).dump());
    const Bareme bareme = lireBareme(*store_);
    for (int annee = 2016; annee < 2016 + kAnnees; ++annee) {
      for (int mois = 1; mois <= 12; ++mois) {
        const std::string m = texteDuJour(annee, mois, 1).substr(0, 7);
        for (const Employe& e : employes_) {
          const CalculPaie c = calculDuMois(*store_, e, m, 0, true, bareme);
          payerSalaire(*store_, horloge_, e, m, c, true, "caisse");
        }
      }
    }
  }
  json appeler(const std::map<std::string, Route, std::less<>>& table, const std::string& nom,
               const json& arguments) {
    Contexte ctx{*store_, horloge_, ""};
    return table.at(nom).traiter(ctx, arguments);
  }
  Routes& routes() { return routes_; }
  const Employe& employe(int i) const { return employes_[static_cast<std::size_t>(i)]; }

 private:
  DossierTemporaire dossier_;
  std::unique_ptr<Store> store_ = Store::ouvrir(dossier_ / "kelvo.sqlite");
  Horloge horloge_ = horlogeFixe(instantLocal(2026, 1, 20, 10, 0, 0));
  Routes routes_;
  std::vector<Employe> employes_;
};

Paie& paie() {
  static Paie p;
  return p;
}

// The screen of a month already paid and of the month to pay.
void BM_EcranDuMois(benchmark::State& state) {
  Paie& p = paie();
  const std::string mois = state.range(0) ? "2025-06" : "2026-01";
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.appeler(p.routes().ecrans, "paie", {{"mois", mois}}));
  }
}
BENCHMARK(BM_EcranDuMois)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One keystroke in a bonus field: every unpaid row computed again.
void BM_CalculDesLignes(benchmark::State& state) {
  Paie& p = paie();
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.appeler(
        p.routes().calculs, "paie",
        {{"mois", "2026-01"}, {"primes", {{p.employe(1).id, 5'000}}}, {"retenirAbsences", {}}}));
  }
}
BENCHMARK(BM_CalculDesLignes)->Unit(benchmark::kMillisecond);

// Paying one salary and cancelling it again, so that every round starts from the same store.
void BM_PayerPuisAnnuler(benchmark::State& state) {
  Paie& p = paie();
  for (auto _ : state) {
    const json b = p.appeler(
        p.routes().actions, "payerSalaire",
        {{"employeId", p.employe(1).id}, {"mois", "2026-01"}, {"compteId", "caisse"}})["bulletin"];
    p.appeler(p.routes().actions, "annulerBulletin", {{"id", b["id"]}, {"motif", "Essai"}});
  }
}
BENCHMARK(BM_PayerPuisAnnuler)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
