/*
 * Answers two requests about sales over a period: the analyses screen as JSON and the margins per
 * article as a CSV. Both turn the arguments into a period name, then into date bounds taken from
 * the context's clock. The screen gets its figures from one call to indicateurs and reshapes them,
 * dropping the margin fields when the session's role lacks voirMarges. The CSV handler makes no
 * such check itself, so the permission on its route is what protects costs.
 */
#include "analyse/ecran_analyses.hpp"

#include <array>
#include <cmath>

#include "acces/connexion.hpp"
#include "analyse/analyses.hpp"
#include "core/csv.hpp"
#include "core/horloge.hpp"
#include "core/montants.hpp"
#include "core/traduction.hpp"
#include "finances/etats.hpp"
#include "vente/clients.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

constexpr const char* kModule = "analyses";
constexpr std::size_t kMargesAffichees = 15;
constexpr std::size_t kClientsAffiches = 10;
// A new period must be listed here as well, otherwise periodeDesAnalyses turns it into "mois"
// before periodeAnalyse sees it.
constexpr std::array<std::string_view, 4> kPeriodes{"mois", "trimestre", "annee", "annee-prec"};

// A margin shows only with a known cost, or for the sales without detail whose cost is in the
// expenses; the rate only with a known cost.
json versJson(const MargeArticle& m, bool voirMarges) {
  json ligne = {{"cle", m.cle},
                {"libelle", m.libelle},
                {"sansDetail", m.cle == kCleSansDetail},
                {"quantite", m.quantite},
                {"ventes", m.ventes}};
  if (voirMarges) {
    const bool coutConnu = m.cout != 0;
    // Here null means the margin can't be told; for a role without the right the key is absent
    // altogether.
    ligne["marge"] = coutConnu || m.cle == kCleSansDetail ? json(m.marge) : json(nullptr);
    ligne["pourcent"] = coutConnu ? json(arrondirMontant(m.taux * 100)) : json(nullptr);
  }
  return ligne;
}

json ecranAnalyses(Contexte& ctx, const json& arguments) {
  const std::string periode = periodeDesAnalyses(arguments);
  const std::int64_t maintenant = ctx.horloge.maintenantMs();
  // For "mois" on 10 March 2026 the bounds are 2026-03-01 and 2026-04-01: the end is the day after
  // the last one.
  const auto [debut, fin] = periodeAnalyse(periode, maintenant);
  const bool voirMarges = droitsDeLaSession(ctx.store, ctx.utilisateurId).peut("voirMarges");
  const Indicateurs r = indicateurs(ctx.store, debut, fin, maintenant);

  // Without sales the average basket is 0, which avoids dividing by zero; 10500 over 2 sales gives
  // 5250.
  json stats = {{"ventes", r.ventes},
                {"nombre", r.nombre},
                {"panierMoyen", r.nombre > 0 ? arrondirMontant(double(r.ventes) / r.nombre) : 0},
                {"du", r.du},
                {"delaiPaiement", r.delaiPaiement}};
  if (voirMarges) {
    stats["marge"] = r.marge;
    // The rate has no meaning without sales, so it is null then; 7500 of margin on 10500 gives 71.
    stats["pourcentMarge"] = r.ventes != 0
                                 ? json(arrondirMontant(double(r.marge) / double(r.ventes) * 100))
                                 : json(nullptr);
    // Keeps one decimal: 2.34 becomes 23.4, then 23, then 2.3.
    stats["rotation"] = std::round(r.rotation.rotation * 10) / 10;
    stats["joursDeStock"] =
        r.rotation.joursDeStock ? json(*r.rotation.joursDeStock) : json(nullptr);
  }
  json marges = json::array();
  // Only the first rows are sent, in the order received; nombreMarges carries the full count.
  for (std::size_t i = 0; i < r.marges.size() && i < kMargesAffichees; ++i) {
    marges.push_back(versJson(r.marges[i], voirMarges));
  }
  json clients = json::array();
  for (std::size_t i = 0; i < r.clients.size() && i < kClientsAffiches; ++i) {
    const ClientClasse& c = r.clients[i];
    // A sale can name a client who is no longer stored: the row keeps its figures and the name is
    // null.
    const std::optional<Client> client = clientParId(ctx.store, c.clientId);
    clients.push_back({{"clientId", c.clientId},
                       {"nom", client ? json(client->nom) : json(nullptr)},
                       {"nombre", c.nombre},
                       {"ventes", c.ventes},
                       {"credit", c.credit}});
  }
  json mois = json::array();
  for (const MoisDeVentes& m : r.douzeMois)
    mois.push_back({{"mois", m.mois}, {"ventes", m.ventes}});
  json dormants = json::array();
  for (const ArticleDormant& d : r.dormants) {
    dormants.push_back({{"articleId", d.article.id},
                        {"nom", d.article.nom},
                        {"unite", d.article.unite},
                        {"quantite", d.quantite},
                        {"derniereVente", d.derniereVente ? json(*d.derniereVente) : json(nullptr)},
                        {"depuis", d.depuis}});
  }
  return {{"periode", periode},
          {"debut", debut},
          {"fin", fin},
          {"jours", r.jours},
          {"voirMarges", voirMarges},
          {"stats", std::move(stats)},
          {"marges", std::move(marges)},
          {"nombreMarges", r.marges.size()},
          {"clients", std::move(clients)},
          {"douzeMois", std::move(mois)},
          {"parJour", r.parJour},
          {"dormants", std::move(dormants)}};
}

// Unlike the screen, the file has every row and writes margin and rate even when the cost is 0:
// 500 of sales without detail reads as margin 500, rate 100.
json documentMargesCsv(Contexte& ctx, const json& arguments) {
  const std::string periode = periodeDesAnalyses(arguments);
  const auto [debut, fin] = periodeAnalyse(periode, ctx.horloge.maintenantMs());
  const Traducteur t = traducteurDe(ctx.store);
  std::vector<std::string> entetes;
  for (const char* e : {"Article", "Quantité", "Ventes", "Coût", "Marge", "Taux de marge (%)"}) {
    entetes.push_back(t.traduire(e));
  }
  std::vector<LigneCsv> lignes;
  for (const MargeArticle& m : margesParArticle(ctx.store, debut, fin)) {
    // Only the label of the row without detail is translated; the others are data and stay as
    // stored.
    lignes.push_back({m.cle == kCleSansDetail ? t.traduire(m.libelle) : m.libelle, m.quantite,
                      m.ventes, m.cout, m.marge, arrondirMontant(m.taux * 100)});
  }
  return {{"nomFichier", "marges-" + debut + ".csv"}, {"contenu", construireCsv(entetes, lignes)}};
}

}  // namespace

std::string periodeDesAnalyses(const json& arguments) {
  if (arguments.is_object()) {
    auto it = arguments.find("periode");
    if (it != arguments.end() && it->is_string()) {
      // The type was checked first because get_ref throws on a value that is not a string.
      for (std::string_view p : kPeriodes) {
        if (it->get_ref<const std::string&>() == p) return std::string(p);
      }
    }
  }
  return "mois";
}

void enregistrerRoutesAnalyses(Routes& routes) {
  const std::string module(kModule);
  // No permission is asked here because the screen filters its own margin fields by role.
  routes.ecrans["analyses"] = Route{ecranAnalyses, module, ""};
  // Costs and margins reach only a role that may see them.
  routes.documents["margesCsv"] = Route{documentMargesCsv, module, "voirMarges"};
}

}  // namespace kelvo
