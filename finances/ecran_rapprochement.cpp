/*
 * Connects the bank reconciliation tab to the functions that do the matching and the bookkeeping.
 * The screen handler settles on an account, then gathers its balance, its count of unreconciled
 * flows and its latest links. The calculation handler takes the statement as text and returns its
 * lines with the proposed flows. The three actions pass the page's arguments on and wrap the
 * result in JSON, so their checks belong to the functions they call.
 */
#include "finances/ecran_rapprochement.hpp"

#include <algorithm>

#include "core/lecture_json.hpp"
#include "core/store.hpp"
#include "finances/livres.hpp"
#include "finances/rapprochement.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

constexpr std::string_view kModule = "comptabilite";
// The folding list of validated links shows the newest ones only.
constexpr std::size_t kLiensAffiches = 200;

json fluxJson(const Flux& f) {
  return {{"id", f.id},
          {"date", f.date},
          {"montant", f.montant},
          {"nature", f.nature},
          {"natureLibelle", libelleNature(f.nature)},
          {"libelle", f.libelle},
          {"reference", f.reference}};
}

json ligneJson(const LigneReleve& l) {
  return {{"date", l.date}, {"libelle", l.libelle}, {"montant", l.montant}};
}

// The chosen account when it can be reconciled, else the first bank account offered, else the
// first account offered, else "".
std::string compteChoisi(const std::vector<Compte>& offerts, std::string_view demande) {
  // Two passes are needed so that the request wins over list order: with banks A then B offered
  // and B requested, a single loop accepting either condition would stop at A. A requested id that
  // is not offered falls through to the defaults.
  for (const Compte& c : offerts) {
    if (c.id == demande) return c.id;
  }
  for (const Compte& c : offerts) {
    if (c.type == kCompteBanque) return c.id;
  }
  return offerts.empty() ? std::string() : offerts.front().id;
}

json ecranRapprochement(Contexte& ctx, const json& arguments) {
  const std::vector<Compte> comptes = lireComptes(ctx.store);
  // Both lists are kept: offerts limits what can be chosen, while balances and flows below are
  // worked out against the full comptes.
  const std::vector<Compte> offerts = comptesRapprochables(comptes);
  const std::string compteId = compteChoisi(offerts, texteDe(arguments, "compteId"));
  json choix = json::array();
  for (const Compte& c : offerts) {
    choix.push_back({{"id", c.id}, {"nom", c.nom}, {"type", c.type}});
  }
  json ecran = {{"comptes", std::move(choix)}, {"compteId", compteId}};
  // With no account to show, the same keys are still sent with zeros and an empty array, so the
  // page reads one shape in both cases.
  if (compteId.empty()) {
    ecran["solde"] = 0;
    ecran["nonRapprochees"] = 0;
    ecran["liens"] = json::array();
    ecran["nombreLiens"] = 0;
    return ecran;
  }
  const auto soldes = soldesEnregistres(ctx.store, comptes);
  const auto solde = soldes.find(compteId);
  // An account without an entry in soldes shows 0.
  ecran["solde"] = solde == soldes.end() ? 0 : solde->second;
  ecran["nonRapprochees"] = fluxNonRapproches(ctx.store, comptes, compteId);
  json liens = json::array();
  for (const Rapprochement& r : liensDuCompte(ctx.store, compteId, kLiensAffiches)) {
    // A link may name a flow that is no longer found or that now sits on another account. Its flux
    // is then null, and the row still shows the date, label and amount held by the link itself.
    // This lookup runs once per link, so kLiensAffiches also bounds its cost.
    const std::optional<Flux> flux = fluxParId(ctx.store, comptes, r.fluxId);
    liens.push_back({{"id", r.id},
                     {"date", r.date},
                     {"libelle", r.libelle},
                     {"montant", r.montant},
                     {"flux", flux && flux->compteId == compteId ? fluxJson(*flux) : json()}});
  }
  ecran["liens"] = std::move(liens);
  // Counted apart from the list, which is capped: with 250 links the page receives 200 rows and
  // the number 250.
  ecran["nombreLiens"] = nombreDeLiens(ctx.store, compteId);
  return ecran;
}

json calculRapprochement(Contexte& ctx, const json& arguments) {
  const CalculRapprochement c = calculerRapprochement(ctx.store, texteDe(arguments, "compteId"),
                                                      texteDe(arguments, "fichier"));
  json lignes = json::array();
  for (const LigneReleve& l : c.lignes) lignes.push_back(ligneJson(l));
  json propositions = json::array();
  for (const Proposition& p : c.propositions) {
    propositions.push_back({{"index", p.index},
                            {"fluxId", p.fluxId.empty() ? json() : json(p.fluxId)},
                            {"ecart", p.ecart}});
  }
  // Flows are sent once, keyed by id, so that a proposal's fluxId can be looked up directly.
  json flux = json::object();
  for (const Flux& f : c.fluxProposes) flux[f.id] = fluxJson(f);
  return {{"lignes", std::move(lignes)},
          {"propositions", std::move(propositions)},
          {"dejaRapprochees", c.dejaRapprochees},
          {"flux", std::move(flux)}};
}

json actionValider(Contexte& ctx, const json& arguments) {
  json liens = json::array();
  for (const Rapprochement& r : validerRapprochements(ctx.store, ctx.horloge, arguments)) {
    liens.push_back(versJson(r));
  }
  return {{"liens", std::move(liens)}};
}

json actionDefaire(Contexte& ctx, const json& arguments) {
  // Nothing is read back from this call, so a refusal reaches the page only if it throws;
  // otherwise ok is true.
  defaireRapprochement(ctx.store, texteDe(arguments, "id"));
  return {{"ok", true}};
}

json actionEnregistrerLigne(Contexte& ctx, const json& arguments) {
  return {{"operation", versJson(enregistrerLigneReleve(ctx.store, ctx.horloge, arguments))}};
}

}  // namespace

void enregistrerRoutesRapprochement(Routes& routes) {
  const std::string module(kModule);
  // The screen and the calculation can share the name "rapprochement" because each kind of route
  // has its own table.
  routes.ecrans["rapprochement"] = Route{ecranRapprochement, module, ""};
  routes.calculs["rapprochement"] = Route{calculRapprochement, module, ""};
  routes.actions["validerRapprochements"] = Route{actionValider, module, ""};
  routes.actions["defaireRapprochement"] = Route{actionDefaire, module, ""};
  routes.actions["enregistrerLigneReleve"] = Route{actionEnregistrerLigne, module, ""};
}

}  // namespace kelvo
