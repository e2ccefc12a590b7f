// Speed of the money figures at the size of a busy year: 100 000 sales, about 290 000 stock
// movements, the client and supplier payments, the purchases and about 10 000 money operations
// over six money accounts, generated once into a temporary folder before any timing. The
// treasury flows and balances, the profit of a month and of the year, the journal and its
// balance, the statements of the year, and the money screens as the server runs them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/api.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "finances/etats.hpp"
#include "finances/journal.hpp"
#include "finances/livres.hpp"
#include "finances/tresorerie.hpp"
#include "outils/boutique_des_bancs.hpp"
#include "serveur/routes.hpp"

namespace kelvo {
namespace {

// 2026-06-30T12:00:00Z, the end of the generated year; the screens are opened an hour later.
constexpr std::int64_t kFinMs = BoutiqueDesBancs::kFinMs;
// Twelve whole months of the history, and its last whole month.
constexpr const char* kDebutAnnee = "2025-07-01";
constexpr const char* kFinAnnee = "2026-07-01";
constexpr const char* kDebutMois = "2026-05-01";
constexpr const char* kFinMois = "2026-06-01";

class Boutique {
 public:
  Store& store() { return donnees_.store(); }
  const Horloge& horloge() const { return horloge_; }
  const Routes& routes() const { return routes_; }
  const BilanBoutique& bilan() const { return donnees_.bilan(); }

 private:
  BoutiqueDesBancs donnees_;
  Horloge horloge_ = horlogeFixe(kFinMs + 3'600'000);
  Routes routes_ = routesDeLApplication();
};

Boutique& boutique() {
  static Boutique b;
  return b;
}

void compterLaBoutique(benchmark::State& state) {
  const BilanBoutique& b = boutique().bilan();
  state.counters["ventes"] = static_cast<double>(b.ventes);
  state.counters["mouvements"] = static_cast<double>(b.mouvements);
  state.counters["paiements"] = static_cast<double>(b.encaissements + b.paiementsFournisseurs);
  state.counters["achats"] = static_cast<double>(b.achats);
  state.counters["operations"] = static_cast<double>(b.operations);
}

// What a screen refresh starts with: the collections read, every flow and every balance.
void BM_LireFluxEtSoldes(benchmark::State& state) {
  Boutique& b = boutique();
  // Not timed: the first reading of the collections once the program has started.
  benchmark::DoNotOptimize(lireDonneesFinancieres(b.store()));
  for (auto _ : state) {
    const DonneesFinancieres d = lireDonneesFinancieres(b.store());
    const std::vector<Flux> flux = fluxDeTresorerie(d);
    benchmark::DoNotOptimize(soldesDesComptes(d.comptes, flux));
  }
  compterLaBoutique(state);
}
BENCHMARK(BM_LireFluxEtSoldes)->Unit(benchmark::kMillisecond);

void BM_LireDonneesFinancieres(benchmark::State& state) {
  Boutique& b = boutique();
  for (auto _ : state) benchmark::DoNotOptimize(lireDonneesFinancieres(b.store()));
}
BENCHMARK(BM_LireDonneesFinancieres)->Unit(benchmark::kMillisecond);

void BM_FluxEtSoldes(benchmark::State& state) {
  const DonneesFinancieres d = lireDonneesFinancieres(boutique().store());
  for (auto _ : state) {
    const std::vector<Flux> flux = fluxDeTresorerie(d);
    benchmark::DoNotOptimize(soldesDesComptes(d.comptes, flux));
  }
}
BENCHMARK(BM_FluxEtSoldes)->Unit(benchmark::kMillisecond);

void benefice(benchmark::State& state, const char* debut, const char* fin) {
  Boutique& b = boutique();
  const DonneesFinancieres d = lireDonneesFinancieres(b.store());
  const std::set<std::string> obligations = obligationsImpotBenefice(b.store());
  for (auto _ : state) benchmark::DoNotOptimize(calculerBenefice(d, debut, fin, obligations));
}
void BM_BeneficeDuMois(benchmark::State& state) { benefice(state, kDebutMois, kFinMois); }
BENCHMARK(BM_BeneficeDuMois)->Unit(benchmark::kMillisecond);
void BM_BeneficeDeLAnnee(benchmark::State& state) { benefice(state, kDebutAnnee, kFinAnnee); }
BENCHMARK(BM_BeneficeDeLAnnee)->Unit(benchmark::kMillisecond);

void BM_JournalEtBalance(benchmark::State& state) {
  Boutique& b = boutique();
  const DonneesFinancieres d = lireDonneesFinancieres(b.store());
  const auto services = articlesServices(b.store());
  for (auto _ : state) {
    const std::vector<LigneJournal> lignes = ecrituresComptables(d, services);
    benchmark::DoNotOptimize(balanceDesComptes(lignes));
    state.counters["lignes"] = static_cast<double>(lignes.size());
  }
}
BENCHMARK(BM_JournalEtBalance)->Unit(benchmark::kMillisecond);

// From fresh store data, as the statements screen computes them.
void BM_EtatsFinanciersDeLAnnee(benchmark::State& state) {
  Boutique& b = boutique();
  for (auto _ : state) benchmark::DoNotOptimize(etatsFinanciers(b.store(), kDebutAnnee, kFinAnnee));
}
BENCHMARK(BM_EtatsFinanciersDeLAnnee)->Unit(benchmark::kMillisecond);

// The parts of the statements, to tell where their time goes.
void BM_ModeleComptable(benchmark::State& state) {
  Boutique& b = boutique();
  const DonneesFinancieres d = lireDonneesFinancieres(b.store());
  const auto services = articlesServices(b.store());
  for (auto _ : state) benchmark::DoNotOptimize(modeleComptable(d, services));
}
BENCHMARK(BM_ModeleComptable)->Unit(benchmark::kMillisecond);

void BM_EcrituresEtatsDeLAnnee(benchmark::State& state) {
  Boutique& b = boutique();
  const DonneesFinancieres d = lireDonneesFinancieres(b.store());
  const ModeleComptable modele = modeleComptable(d, articlesServices(b.store()));
  for (auto _ : state) benchmark::DoNotOptimize(ecrituresEtats(modele, kDebutAnnee, kFinAnnee));
}
BENCHMARK(BM_EcrituresEtatsDeLAnnee)->Unit(benchmark::kMillisecond);

void BM_ResultatEtBilanDeLAnnee(benchmark::State& state) {
  Boutique& b = boutique();
  const DonneesFinancieres d = lireDonneesFinancieres(b.store());
  const ModeleComptable modele = modeleComptable(d, articlesServices(b.store()));
  const std::vector<LigneJournal> lignes = ecrituresEtats(modele, kDebutAnnee, kFinAnnee);
  for (auto _ : state) {
    benchmark::DoNotOptimize(compteDeResultat(lignes, kDebutAnnee, kFinAnnee));
    benchmark::DoNotOptimize(bilan(lignes, kDebutAnnee, kFinAnnee));
  }
}
BENCHMARK(BM_ResultatEtBilanDeLAnnee)->Unit(benchmark::kMillisecond);

void BM_TableauDeFluxDeLAnnee(benchmark::State& state) {
  Boutique& b = boutique();
  const DonneesFinancieres d = lireDonneesFinancieres(b.store());
  const std::vector<Flux> flux = fluxDeTresorerie(d);
  std::int64_t ouvertures = 0;
  for (const Compte& c : d.comptes) ouvertures += c.soldeOuverture;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        tableauDeFlux(flux, *d.operations, ouvertures, kDebutAnnee, kFinAnnee));
  }
}
BENCHMARK(BM_TableauDeFluxDeLAnnee)->Unit(benchmark::kMillisecond);

// The same figures read from the books' derived tables (declared, and built, before timing).
void BM_SoldesEnregistres(benchmark::State& state) {
  Store& store = boutique().store();
  deriverLivres(store);
  for (auto _ : state) benchmark::DoNotOptimize(soldesEnregistres(store, lireComptes(store)));
}
BENCHMARK(BM_SoldesEnregistres)->Unit(benchmark::kMillisecond);

void beneficeEnregistreDe(benchmark::State& state, const char* debut, const char* fin) {
  Store& store = boutique().store();
  deriverLivres(store);
  const std::set<std::string> obligations = obligationsImpotBenefice(store);
  for (auto _ : state) {
    benchmark::DoNotOptimize(beneficeEnregistre(store, debut, fin, obligations));
  }
}
void BM_BeneficeEnregistreDuMois(benchmark::State& state) {
  beneficeEnregistreDe(state, kDebutMois, kFinMois);
}
BENCHMARK(BM_BeneficeEnregistreDuMois)->Unit(benchmark::kMillisecond);
void BM_BeneficeEnregistreDeLAnnee(benchmark::State& state) {
  beneficeEnregistreDe(state, kDebutAnnee, kFinAnnee);
}
BENCHMARK(BM_BeneficeEnregistreDeLAnnee)->Unit(benchmark::kMillisecond);

void BM_JournalEnregistreDeLAnnee(benchmark::State& state) {
  Store& store = boutique().store();
  deriverLivres(store);
  for (auto _ : state) {
    benchmark::DoNotOptimize(journalEnregistreDeLaPeriode(store, kDebutAnnee, kFinAnnee, 0, 500));
  }
}
BENCHMARK(BM_JournalEnregistreDeLAnnee)->Unit(benchmark::kMillisecond);

void BM_EtatsEnregistresDeLAnnee(benchmark::State& state) {
  Store& store = boutique().store();
  deriverLivres(store);
  etatsFinanciers(store, kDebutAnnee, kFinAnnee);
  for (auto _ : state) benchmark::DoNotOptimize(etatsFinanciers(store, kDebutAnnee, kFinAnnee));
}
BENCHMARK(BM_EtatsEnregistresDeLAnnee)->Unit(benchmark::kMillisecond);

// A screen as the server answers GET ecrans/<nom>; a first request, which may build what later
// requests reuse, is not timed.
void ecran(benchmark::State& state, const char* nom, const nlohmann::json& arguments) {
  Boutique& b = boutique();
  const auto route = b.routes().ecrans.find(nom);
  if (route == b.routes().ecrans.end()) {
    state.SkipWithError("screen not registered");
    return;
  }
  {
    Contexte contexte{b.store(), b.horloge(), ""};
    benchmark::DoNotOptimize(route->second.traiter(contexte, arguments));
  }
  for (auto _ : state) {
    Contexte contexte{b.store(), b.horloge(), ""};
    benchmark::DoNotOptimize(route->second.traiter(contexte, arguments));
  }
}
void BM_EcranFinances(benchmark::State& state) { ecran(state, "finances", {{"periode", "mois"}}); }
BENCHMARK(BM_EcranFinances)->Unit(benchmark::kMillisecond);
void BM_EcranComptabiliteDUnMois(benchmark::State& state) {
  ecran(state, "comptabilite", {{"annee", 2026}, {"mois", 5}});
}
BENCHMARK(BM_EcranComptabiliteDUnMois)->Unit(benchmark::kMillisecond);
void BM_EcranComptabiliteDUneAnnee(benchmark::State& state) {
  ecran(state, "comptabilite", {{"annee", 2026}, {"mois", 0}});
}
BENCHMARK(BM_EcranComptabiliteDUneAnnee)->Unit(benchmark::kMillisecond);
void BM_EcranSyscohada(benchmark::State& state) {
  ecran(state, "syscohada", {{"periode", "annee"}});
}
BENCHMARK(BM_EcranSyscohada)->Unit(benchmark::kMillisecond);
void BM_EcranTableauDeBord(benchmark::State& state) {
  ecran(state, "tableauDeBord", nlohmann::json::object());
}
BENCHMARK(BM_EcranTableauDeBord)->Unit(benchmark::kMillisecond);
// The loans and, for each, its own operations read through their index.
void BM_EcranBanque(benchmark::State& state) { ecran(state, "banque", nlohmann::json::object()); }
BENCHMARK(BM_EcranBanque)->Unit(benchmark::kMillisecond);
// The generated shop's VAT and patente: each period's estimate from the month summaries and its
// payment read through the operations' index on the obligation.
void BM_EcranImpots(benchmark::State& state) { ecran(state, "impots", nlohmann::json::object()); }
BENCHMARK(BM_EcranImpots)->Unit(benchmark::kMillisecond);
// The money available, the averages of the last three months from the month summaries of the
// flows, and the expected events.
void BM_EcranPrevisions(benchmark::State& state) {
  ecran(state, "previsions", nlohmann::json::object());
}
BENCHMARK(BM_EcranPrevisions)->Unit(benchmark::kMillisecond);
// The three projections over twelve months, as each change of the scenario asks them.
void BM_CalculPrevisions(benchmark::State& state) {
  Boutique& b = boutique();
  const Route& calcul = b.routes().calculs.at("previsions");
  const nlohmann::json corps = {{"horizon", 12}, {"ventes", 10}, {"charges", -5}};
  for (auto _ : state) {
    Contexte contexte{b.store(), b.horloge(), ""};
    benchmark::DoNotOptimize(calcul.traiter(contexte, corps));
  }
}
BENCHMARK(BM_CalculPrevisions)->Unit(benchmark::kMillisecond);
// Every rule of the advisor: three months' profit, the clients' balances, the sales of three
// months grouped by client, the average cost of every article, the projection.
void BM_EcranConseiller(benchmark::State& state) {
  ecran(state, "conseiller", nlohmann::json::object());
}
BENCHMARK(BM_EcranConseiller)->Unit(benchmark::kMillisecond);
// The calendar of the list being edited, every obligation ticked, as each edit asks it.
void BM_CalendrierImpotsEnSaisie(benchmark::State& state) {
  Boutique& b = boutique();
  const Route& calcul = b.routes().calculs.at("calendrierImpots");
  nlohmann::json liste = nlohmann::json::array();
  for (const char* id : {"tva", "synthetique", "patente", "is", "salaires"}) {
    liste.push_back({{"id", id}, {"actif", true}, {"depuis", "2025-07-01"}});
  }
  const nlohmann::json corps = {{"obligations", liste}};
  for (auto _ : state) {
    Contexte contexte{b.store(), b.horloge(), ""};
    benchmark::DoNotOptimize(calcul.traiter(contexte, corps));
  }
}
BENCHMARK(BM_CalendrierImpotsEnSaisie)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// The same screen just after a cash sale, as the shopkeeper opens it after selling: what the
// screens keep from the records is rebuilt then. The sale itself is not timed.
void ecranApresUneVente(benchmark::State& state, const char* nom, const nlohmann::json& arguments) {
  Boutique& b = boutique();
  const Route& vente = b.routes().actions.at("enregistrerVente");
  const Route& route = b.routes().ecrans.at(nom);
  const nlohmann::json corps = {{"vente",
                                 {{"clientId", nullptr},
                                  {"lignes", nlohmann::json::array({{{"articleId", nullptr},
                                                                     {"libelle", "Réparation"},
                                                                     {"quantite", 1},
                                                                     {"prixUnitaire", 1500},
                                                                     {"remise", 0}}})},
                                  {"remise", 0},
                                  {"mode", "Espèces"},
                                  {"recu", nullptr}}}};
  for (auto _ : state) {
    state.PauseTiming();
    {
      Contexte contexte{b.store(), b.horloge(), ""};
      vente.traiter(contexte, corps);
    }
    state.ResumeTiming();
    Contexte contexte{b.store(), b.horloge(), ""};
    benchmark::DoNotOptimize(route.traiter(contexte, arguments));
  }
}

void BM_EcranFinancesApresUneVente(benchmark::State& state) {
  ecranApresUneVente(state, "finances", {{"periode", "mois"}});
}
BENCHMARK(BM_EcranFinancesApresUneVente)->Unit(benchmark::kMillisecond);
void BM_EcranComptabiliteApresUneVente(benchmark::State& state) {
  ecranApresUneVente(state, "comptabilite", {{"annee", 2026}, {"mois", 5}});
}
BENCHMARK(BM_EcranComptabiliteApresUneVente)->Unit(benchmark::kMillisecond);
void BM_EcranSyscohadaApresUneVente(benchmark::State& state) {
  ecranApresUneVente(state, "syscohada", {{"periode", "annee"}});
}
BENCHMARK(BM_EcranSyscohadaApresUneVente)->Unit(benchmark::kMillisecond);
void BM_EcranTableauDeBordApresUneVente(benchmark::State& state) {
  ecranApresUneVente(state, "tableauDeBord", nlohmann::json::object());
}
BENCHMARK(BM_EcranTableauDeBordApresUneVente)->Unit(benchmark::kMillisecond);
void BM_EcranBanqueApresUneVente(benchmark::State& state) {
  ecranApresUneVente(state, "banque", nlohmann::json::object());
}
BENCHMARK(BM_EcranBanqueApresUneVente)->Unit(benchmark::kMillisecond);
void BM_EcranPrevisionsApresUneVente(benchmark::State& state) {
  ecranApresUneVente(state, "previsions", nlohmann::json::object());
}
BENCHMARK(BM_EcranPrevisionsApresUneVente)->Unit(benchmark::kMillisecond);
void BM_EcranConseillerApresUneVente(benchmark::State& state) {
  ecranApresUneVente(state, "conseiller", nlohmann::json::object());
}
BENCHMARK(BM_EcranConseillerApresUneVente)->Unit(benchmark::kMillisecond);
void BM_EcranImpotsApresUneVente(benchmark::State& state) {
  ecranApresUneVente(state, "impots", nlohmann::json::object());
}
BENCHMARK(BM_EcranImpotsApresUneVente)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
