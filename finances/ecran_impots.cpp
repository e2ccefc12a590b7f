/*
 * Serves the tax page: one handler builds the whole screen, one computes the calendar of a list
 * still being edited, one saves that list and one pays a period. The first three share listeJson
 * and calendrierJson, so the page gets obligations and calendar in the same shape each time. The
 * payment handler takes only ids and an amount from the page; it looks up the account, the
 * obligation and the period again on the server before calling payerImpot. Refusals are thrown as
 * ErreurMetier with the message to show.
 */
#include "finances/ecran_impots.hpp"

#include <algorithm>

#include "core/bornes.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/montants.hpp"
#include "core/pays.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

constexpr std::string_view kModule = "impots";
constexpr const char* kHorsCalendrier = "Cette période n'est pas dans le calendrier.";

json listeJson(const std::vector<Obligation>& obligations) {
  // Created as an array so that an empty list is sent as [] rather than null, which a default json
  // value would give.
  json liste = json::array();
  for (const Obligation& o : obligations) liste.push_back(ecrireMembres(o));
  return liste;
}

json choix() {
  // nlohmann turns a brace list into an object only when each element is a pair starting with a
  // string. The outer list and each option are therefore objects, while the three options of a
  // group form an array; a flat pair added among them would change that shape.
  return {{"frequences",
           {{{"valeur", kFrequenceMensuelle}, {"libelle", "Chaque mois"}},
            {{"valeur", kFrequenceTrimestrielle}, {"libelle", "Chaque trimestre"}},
            {{"valeur", kFrequenceAnnuelle}, {"libelle", "Chaque année"}}}},
          {"bases",
           {{{"valeur", kBaseChiffreAffaires}, {"libelle", "% des ventes"}},
            {{"valeur", kBaseBenefice}, {"libelle", "% du bénéfice"}},
            {{"valeur", kBaseFixe}, {"libelle", "Montant fixe"}}}}};
}

json ecranImpots(Contexte& ctx, const json&) {
  const std::string jour = aujourdhui(ctx.horloge);
  const std::vector<Obligation> obligations = lireObligations(ctx.store);
  const Pays& pays = paysCourant(ctx.store);
  json comptes = json::array();
  // Keeps the same active accounts that actionPayerImpot accepts, so a closed account is neither
  // offered nor payable.
  for (const Compte& c : lireComptes(ctx.store)) {
    if (c.actif) comptes.push_back({{"id", c.id}, {"nom", c.nom}});
  }
  json ecran = choix();
  ecran["aujourdhui"] = jour;
  ecran["pays"] = {{"code", pays.code}, {"nom", pays.nom}};
  ecran["obligations"] = listeJson(obligations);
  ecran["calendrier"] = calendrierJson(ctx.store, obligations, jour);
  ecran["comptes"] = std::move(comptes);
  return ecran;
}

// Gives a reference into arguments, or to a static null when the list is missing, so the result
// must not outlive arguments. Both callers therefore pass on JSON null, not an empty array, when
// the page sends no list.
const json& listeDe(const json& arguments) {
  static const json rien;
  if (!arguments.is_object() || !arguments.contains("obligations")) return rien;
  return arguments.at("obligations");
}

// The calendar of the list the page is editing, unsaved: the list comes back as the server
// reads it (a newly ticked obligation with its start), so that the page shows what a save keeps.
json calculCalendrier(Contexte& ctx, const json& arguments) {
  const std::string jour = aujourdhui(ctx.horloge);
  const std::vector<Obligation> obligations =
      obligationsSaisies(ctx.store, listeDe(arguments), jour);
  return {{"obligations", listeJson(obligations)},
          {"calendrier", calendrierJson(ctx.store, obligations, jour)}};
}

// Answers with the list enregistrerObligations returns, not with the one the page sent, and builds
// the calendar from that same list.
json actionEnregistrerObligations(Contexte& ctx, const json& arguments) {
  const std::vector<Obligation> obligations =
      enregistrerObligations(ctx.store, ctx.horloge, listeDe(arguments));
  const std::string jour = aujourdhui(ctx.horloge);
  return {{"obligations", listeJson(obligations)},
          {"calendrier", calendrierJson(ctx.store, obligations, jour)}};
}

// Only a period the calendar offers is paid: one of a ticked obligation, started, ended, owed
// and not paid yet, with an amount of at least one franc from an active account.
json actionPayerImpot(Contexte& ctx, const json& arguments) {
  const std::string id = referenceSaisie(arguments, "obligationId", "Impôt inconnu.");
  const std::string periode = referenceSaisie(arguments, "periode", kHorsCalendrier);
  const std::optional<double> montant = nombreSaisi(arguments, "montant");
  if (!montant) throw ErreurMetier("Indiquez un montant.");
  verifierMontant(*montant, "Le montant");
  // Tested after rounding because the rounded amount is the one recorded: an entry above zero that
  // rounds to 0 is refused here with the same message as a missing one.
  if (arrondirMontant(*montant) < 1) throw ErreurMetier("Indiquez un montant.");
  const std::string compteId = referenceSaisie(arguments, "compteId", "Compte introuvable.");
  if (compteId.empty()) throw ErreurMetier("Choisissez le compte.");
  const std::vector<Compte> comptes = lireComptes(ctx.store);
  // An inactive account gets the same answer as an unknown id.
  if (std::none_of(comptes.begin(), comptes.end(),
                   [&](const Compte& c) { return c.id == compteId && c.actif; })) {
    throw ErreurMetier("Compte introuvable.");
  }
  // Looked up among the stored obligations, so one just ticked on the page has to be saved before
  // it can be paid.
  const std::vector<Obligation> obligations = lireObligations(ctx.store);
  const auto o = std::find_if(obligations.begin(), obligations.end(),
                              [&](const Obligation& x) { return x.id == id; });
  if (o == obligations.end()) throw ErreurMetier("Impôt inconnu.");
  const std::string jour = aujourdhui(ctx.horloge);
  // o and p point into obligations and periodes, so both vectors must stay alive and unchanged
  // until payerImpot has returned.
  const std::vector<PeriodeFiscale> periodes = periodesDuCalendrier(*o, jour);
  const auto p = std::find_if(periodes.begin(), periodes.end(),
                              [&](const PeriodeFiscale& x) { return x.periode == periode; });
  if (p == periodes.end()) throw ErreurMetier(kHorsCalendrier);
  // A period whose fin equals jour passes this test, so it can be paid from its last day on.
  if (p->fin > jour) throw ErreurMetier("Cette période n'est pas encore terminée.");
  const Operation op =
      payerImpot(ctx.store, ctx.horloge, *o, periode, arrondirMontant(*montant), compteId);
  return {{"operation", versJson(op)}};
}

}  // namespace

// Takes the obligations from the caller instead of reading them from the store, which is what lets
// the preview show an unsaved list.
json calendrierJson(const Store& store, const std::vector<Obligation>& obligations,
                    std::string_view aujourdhui) {
  json lignes = json::array();
  for (const LigneCalendrier& l : calendrierFiscal(store, obligations, aujourdhui)) {
    lignes.push_back({{"obligationId", l.periode.obligationId},
                      {"nom", l.nom},
                      {"periode", l.periode.periode},
                      {"debut", l.periode.debut},
                      {"fin", l.periode.fin},
                      {"echeance", l.periode.echeance},
                      {"enCours", l.enCours},
                      {"estimation", l.estimation},
                      {"etat", cleEtat(l.etat)},
                      {"libelleEtat", libelleEtat(l.etat)},
                      {"montantPaye", l.montantPaye},
                      {"payable", l.payable}});
  }
  return lignes;
}

void enregistrerRoutesImpots(Routes& routes) {
  const std::string module(kModule);
  routes.ecrans["impots"] = Route{ecranImpots, module, ""};
  routes.calculs["calendrierImpots"] = Route{calculCalendrier, module, ""};
  routes.actions["enregistrerObligations"] = Route{actionEnregistrerObligations, module, ""};
  routes.actions["payerImpot"] = Route{actionPayerImpot, module, ""};
}

}  // namespace kelvo
