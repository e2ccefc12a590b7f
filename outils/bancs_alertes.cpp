// Speed of the alerts, which the shell counts at every drawing of its sidebar: each group of
// rules alone (clients, stock, suppliers, money, taxes, papers, salaries), the whole list, and
// the alerts screen, the badge and the shell's data through their routes. The shop is the
// generated busy year (100 000 sales, 5 000 articles), or the Store file named by
// KELVO_BANCS_FICHIER (a copy of a longer history, opened as the program opens it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "acces/coquille.hpp"
#include "core/api.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/traduction.hpp"
#include "finances/livres.hpp"
#include "finances/tresorerie.hpp"
#include "outils/boutique_des_bancs.hpp"
#include "pilotage/alertes.hpp"
#include "pilotage/ecran_alertes.hpp"
#include "stock/stock_tenu.hpp"
#include "vente/achats_index.hpp"
#include "vente/clients.hpp"

namespace kelvo {
namespace {

class Donnees {
 public:
  Donnees() {
    if (const char* fichier = std::getenv("KELVO_BANCS_FICHIER")) {
      propre_ = Store::ouvrir(fichier);
      store_ = propre_.get();
      horloge_ = horlogeSysteme();
    } else {
      boutique_.emplace(5'000);
      store_ = &boutique_->store();
      horloge_ = horlogeFixe(BoutiqueDesBancs::kFinMs);
    }
    // The tables the alerts read are built before any timing, as the program's opening does.
    deriverMouvements(*store_);
    deriverCredit(*store_);
    deriverAchats(*store_);
    deriverOperations(*store_);
    deriverLivres(*store_);
    enregistrerRoutesCoquille(routes_);
    enregistrerRoutesAlertes(routes_);
  }
  Store& store() { return *store_; }
  const Horloge& horloge() const { return horloge_; }
  const Routes& routes() const { return routes_; }

 private:
  std::optional<BoutiqueDesBancs> boutique_;
  std::unique_ptr<Store> propre_;
  Store* store_ = nullptr;
  Horloge horloge_;
  Routes routes_;
};

Donnees& donnees() {
  static Donnees d;
  return d;
}

// The rules of one module, or every rule with "".
void BM_Alertes(benchmark::State& etat, const char* module) {
  Donnees& d = donnees();
  const std::string jour = aujourdhui(d.horloge());
  const Traducteur t = traducteurDe(d.store());
  ModuleVoulu voulu;
  if (*module) voulu = [module](std::string_view m) { return m == module; };
  std::size_t nombre = 0;
  for (auto _ : etat) {
    const std::vector<Alerte> alertes = listeAlertes(d.store(), jour, t, voulu);
    nombre = alertes.size();
    benchmark::DoNotOptimize(nombre);
  }
  etat.counters["alertes"] = static_cast<double>(nombre);
}
BENCHMARK_CAPTURE(BM_Alertes, clients, "clients")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Alertes, stocks, "stocks")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Alertes, fournisseurs, "fournisseurs")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Alertes, finances, "finances")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Alertes, banque, "banque")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Alertes, impots, "impots")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Alertes, juridique, "juridique")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Alertes, paie, "paie")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Alertes, toutes, "")->Unit(benchmark::kMillisecond);

// A screen route as the server calls it, for the owner of a business without sign-in.
void BM_Route(benchmark::State& etat, const char* nom) {
  Donnees& d = donnees();
  const Route& route = d.routes().ecrans.at(nom);
  for (auto _ : etat) {
    Contexte ctx{d.store(), d.horloge(), ""};
    benchmark::DoNotOptimize(route.traiter(ctx, nlohmann::json::object()));
  }
}
BENCHMARK_CAPTURE(BM_Route, alertes, "alertes")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Route, badgeAlertes, "badgeAlertes")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Route, coquille, "coquille")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
