// Speed of selling at the size of a busy shop: 100 000 sales, about 300 000 stock movements and
// 1 000 clients, generated once into a temporary folder before any timing. A sale validated
// through the register's action as the server runs it (on credit to a client, and in cash), a
// client payment, the register screen, the sales register (today, the whole history, a search),
// the clients screen, the balances of every client, and the reading of the sales after a new one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/api.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "outils/boutique_des_bancs.hpp"
#include "stock/articles.hpp"
#include "vente/caisse.hpp"
#include "vente/clients.hpp"
#include "vente/registre.hpp"
#include "vente/ventes.hpp"

namespace kelvo {
namespace {

// 2026-06-30T12:00:00Z, the end of the generated year; the register works an hour later.
constexpr std::int64_t kFinMs = BoutiqueDesBancs::kFinMs;

class Boutique {
 public:
  Boutique() {
    enregistrerRoutesCaisse(routes_);
    enregistrerRoutesRegistre(routes_);
    enregistrerRoutesClients(routes_);
    choisirArticleEtClient();
  }

  Store& store() { return donnees_.store(); }
  const Horloge& horloge() const { return horloge_; }
  const Routes& routes() const { return routes_; }
  const BilanBoutique& bilan() const { return donnees_.bilan(); }
  // A client who owes the most, so that payments of 1 F are accepted however many are made.
  const std::string& clientEndette() const { return clientEndette_; }

  // The body the register sends for one line of the chosen article.
  nlohmann::json corpsDeVente(bool aCredit) const {
    nlohmann::json ligne = {{"articleId", article_.id},
                            {"libelle", article_.nom},
                            {"quantite", 1},
                            {"prixUnitaire", article_.prixVente},
                            {"remise", 0}};
    return {{"vente",
             {{"clientId", aCredit ? nlohmann::json(clientId_) : nlohmann::json(nullptr)},
              {"lignes", nlohmann::json::array({ligne})},
              {"remise", 0},
              {"mode", aCredit ? kModeCredit : kModeEspeces},
              {"recu", aCredit ? 0 : article_.prixVente},
              {"magasinId", "principal"}}}};
  }

 private:
  // A stocked article, so that each sale also writes its stock exit, and a client without a
  // ceiling, so that the credit sales are never refused however many are made.
  void choisirArticleEtClient() {
    for (const Article& a : *lireArticles(store())) {
      if (a.estStocke() && a.actif) {
        article_ = a;
        break;
      }
    }
    for (const Client& c : *lireClients(store())) {
      if (c.plafond == 0) {
        clientId_ = c.id;
        break;
      }
    }
    std::int64_t plusGrandDu = 0;
    for (const auto& [id, du] : dusDesClients(store())) {
      if (du > plusGrandDu) {
        plusGrandDu = du;
        clientEndette_ = id;
      }
    }
    if (article_.id.empty() || clientId_.empty() || clientEndette_.empty()) std::abort();
  }

  BoutiqueDesBancs donnees_;
  Horloge horloge_ = horlogeFixe(kFinMs + 3'600'000);
  Routes routes_;
  Article article_;
  std::string clientId_;
  std::string clientEndette_;
};

Boutique& boutique() {
  static Boutique b;
  return b;
}

void validerVente(benchmark::State& state, bool aCredit) {
  Boutique& b = boutique();
  const Route& route = b.routes().actions.at("enregistrerVente");
  const nlohmann::json corps = b.corpsDeVente(aCredit);
  // The first sale after opening reads every collection once; the cashier's every sale after
  // that is what is measured.
  {
    Contexte contexte{b.store(), b.horloge(), ""};
    route.traiter(contexte, corps);
  }
  for (auto _ : state) {
    Contexte contexte{b.store(), b.horloge(), ""};
    benchmark::DoNotOptimize(route.traiter(contexte, corps));
  }
  state.counters["ventes"] = static_cast<double>(b.bilan().ventes);
  state.counters["mouvements"] = static_cast<double>(b.bilan().mouvements);
}

void BM_ValiderVenteACreditAUnClient(benchmark::State& state) { validerVente(state, true); }
BENCHMARK(BM_ValiderVenteACreditAUnClient)->Unit(benchmark::kMillisecond);

void BM_ValiderVenteEnEspeces(benchmark::State& state) { validerVente(state, false); }
BENCHMARK(BM_ValiderVenteEnEspeces)->Unit(benchmark::kMillisecond);

// A client payment taken on the clients screen, as the server runs it.
void BM_EncaisserUnClient(benchmark::State& state) {
  Boutique& b = boutique();
  const Route& route = b.routes().actions.at("enregistrerEncaissement");
  const nlohmann::json corps = {
      {"clientId", b.clientEndette()}, {"montant", 1}, {"mode", "Espèces"}};
  {
    Contexte contexte{b.store(), b.horloge(), ""};
    route.traiter(contexte, corps);
  }
  for (auto _ : state) {
    Contexte contexte{b.store(), b.horloge(), ""};
    benchmark::DoNotOptimize(route.traiter(contexte, corps));
  }
}
BENCHMARK(BM_EncaisserUnClient)->Unit(benchmark::kMillisecond);

// A screen drawn again and again after a first, untimed request.
void ecran(benchmark::State& state, const char* nom, const nlohmann::json& arguments) {
  Boutique& b = boutique();
  const Route& route = b.routes().ecrans.at(nom);
  {
    Contexte contexte{b.store(), b.horloge(), ""};
    benchmark::DoNotOptimize(route.traiter(contexte, arguments));
  }
  for (auto _ : state) {
    Contexte contexte{b.store(), b.horloge(), ""};
    benchmark::DoNotOptimize(route.traiter(contexte, arguments));
  }
}

void BM_EcranRegistreDuJour(benchmark::State& state) {
  ecran(state, "ventes", {{"periode", "jour"}, {"recherche", ""}});
}
BENCHMARK(BM_EcranRegistreDuJour)->Unit(benchmark::kMillisecond);

void BM_EcranRegistreDuMois(benchmark::State& state) {
  ecran(state, "ventes", {{"periode", "mois"}, {"recherche", ""}});
}
BENCHMARK(BM_EcranRegistreDuMois)->Unit(benchmark::kMillisecond);

void BM_EcranRegistreDeToutLHistorique(benchmark::State& state) {
  ecran(state, "ventes", {{"periode", "tout"}, {"recherche", ""}});
}
BENCHMARK(BM_EcranRegistreDeToutLHistorique)->Unit(benchmark::kMillisecond);

// A search over the whole history for a number that exists once.
void BM_EcranRegistreRechercheDUnNumero(benchmark::State& state) {
  ecran(state, "ventes", {{"periode", "tout"}, {"recherche", "REC-2026-000123"}});
}
BENCHMARK(BM_EcranRegistreRechercheDUnNumero)->Unit(benchmark::kMillisecond);

void BM_EcranClients(benchmark::State& state) {
  ecran(state, "clients", {{"recherche", ""}, {"filtre", "tous"}});
}
BENCHMARK(BM_EcranClients)->Unit(benchmark::kMillisecond);

// The detail of the client who owes the most: its sales and payments.
void BM_DetailDUnClient(benchmark::State& state) {
  ecran(state, "detailClient", {{"clientId", boutique().clientEndette()}});
}
BENCHMARK(BM_DetailDUnClient)->Unit(benchmark::kMillisecond);

// The register screen drawn again, as after each sale.
void BM_EcranCaisse(benchmark::State& state) {
  Boutique& b = boutique();
  const Route& route = b.routes().ecrans.at("caisse");
  // Not timed: a first request, which may build what later requests reuse.
  {
    Contexte contexte{b.store(), b.horloge(), ""};
    benchmark::DoNotOptimize(route.traiter(contexte, nlohmann::json::object()));
  }
  for (auto _ : state) {
    Contexte contexte{b.store(), b.horloge(), ""};
    benchmark::DoNotOptimize(route.traiter(contexte, nlohmann::json::object()));
  }
}
BENCHMARK(BM_EcranCaisse)->Unit(benchmark::kMillisecond);

// A sale, then the register screen: the request that follows each validation.
void BM_EcranCaisseApresUneVente(benchmark::State& state) {
  Boutique& b = boutique();
  const Route& vente = b.routes().actions.at("enregistrerVente");
  const Route& ecran = b.routes().ecrans.at("caisse");
  const nlohmann::json corps = b.corpsDeVente(false);
  for (auto _ : state) {
    Contexte contexte{b.store(), b.horloge(), ""};
    vente.traiter(contexte, corps);
    benchmark::DoNotOptimize(ecran.traiter(contexte, nlohmann::json::object()));
  }
}
BENCHMARK(BM_EcranCaisseApresUneVente)->Unit(benchmark::kMillisecond);

void BM_SoldesClientsDeToutLaBoutique(benchmark::State& state) {
  Boutique& b = boutique();
  for (auto _ : state) {
    const auto ventes = lireVentes(b.store());
    benchmark::DoNotOptimize(
        soldesClients(*ventes, reglementsEtPertes(b.store()), b.horloge().maintenantMs()));
  }
}
BENCHMARK(BM_SoldesClientsDeToutLaBoutique)->Unit(benchmark::kMillisecond);

// The same balances as the screens read them.
void BM_SoldesDuStore(benchmark::State& state) {
  Boutique& b = boutique();
  benchmark::DoNotOptimize(soldesDuStore(b.store(), b.horloge().maintenantMs()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(soldesDuStore(b.store(), b.horloge().maintenantMs()));
  }
}
BENCHMARK(BM_SoldesDuStore)->Unit(benchmark::kMillisecond);

// The first reading of the sales once a new one is stored (the sale itself is not timed).
void BM_LireVentesApresUneVente(benchmark::State& state) {
  Boutique& b = boutique();
  const Route& route = b.routes().actions.at("enregistrerVente");
  const nlohmann::json corps = b.corpsDeVente(false);
  for (auto _ : state) {
    state.PauseTiming();
    Contexte contexte{b.store(), b.horloge(), ""};
    route.traiter(contexte, corps);
    state.ResumeTiming();
    benchmark::DoNotOptimize(lireVentes(b.store()));
  }
}
BENCHMARK(BM_LireVentesApresUneVente)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
