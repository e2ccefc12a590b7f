/*
 * Answers the payroll page: its rows and totals, recalculation while typing, payment, cancellation
 * and the printed payslips. Two paths share the same figures. The page's display goes through
 * editionDe and lignesPaie, which are lenient with odd input, whereas paying and previewing go
 * through demandeDe, which refuses it with an ErreurMetier. enregistrerRoutesPaie links these
 * handlers to their route names and must run before a request can reach them.
 */
#include "equipe/ecran_paie.hpp"

#include <algorithm>
#include <unordered_map>

#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "core/traduction.hpp"
#include "equipe/ecran_personnel.hpp"
#include "equipe/paie_bulletins.hpp"
#include "equipe/paie_impression.hpp"
#include "finances/impots.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr std::string_view kModule = "paie";
constexpr const char* kEmployeInconnu = "Employé introuvable.";
constexpr const char* kMoisInvalide = "Choisissez un mois valide.";

// The first seven characters of an ISO date are its year and month: "2024-05-17" gives "2024-05".
std::string moisCourant(const Horloge& horloge) { return aujourdhui(horloge).substr(0, 7); }

// Gives an empty object when the member is missing or of another type, so callers can look up an
// employee in it without checking.
json membreObjet(const json& arguments, const char* membre) {
  if (!arguments.is_object()) return json::object();
  const auto it = arguments.find(membre);
  return it != arguments.end() && it->is_object() ? *it : json::object();
}

json ligneCalculee(const Employe& e, const CalculPaie& c, bool retenir, const Traducteur& t) {
  // The box to deduct absences only makes sense for a monthly salary with at least one full or
  // half day missed.
  const bool avecAbsences = e.typePaie == kPaieMensuelle && c.jours.absents + c.jours.demis > 0;
  return {{"employeId", e.id},
          {"nom", e.nom},
          {"paye", false},
          {"detailBase", c.detailBase},
          {"detailAffiche", detailBaseAffiche(c.detailBase, t)},
          {"base", c.base},
          {"primes", c.primes},
          {"brut", c.brut},
          {"cnssSalarie", c.cnssSalarie},
          {"impot", c.impot},
          {"avanceDeduite", c.avanceDeduite},
          {"net", c.net},
          {"montrerRetenir", avecAbsences},
          {"retenirAbsences", retenir},
          // Only a pay with something gross is paid: nothing at all is no payslip.
          {"payable", c.brut > 0}};
}

// Has the same members as a calculated row, plus the payslip's id and number, so the page can
// treat both alike. The figures are those stored at payment, not new ones, and the row can't be
// paid again.
json lignePayee(const Employe& e, const Bulletin& b, const Traducteur& t) {
  return {{"employeId", e.id},
          {"nom", e.nom},
          {"paye", true},
          {"bulletinId", b.id},
          {"numero", b.numero},
          {"detailBase", b.detailBase},
          {"detailAffiche", detailBaseAffiche(b.detailBase, t)},
          {"base", b.base},
          {"primes", b.primes},
          {"brut", b.brut},
          {"cnssSalarie", b.cnssSalarie},
          {"impot", b.impot},
          {"avanceDeduite", b.avanceDeduite},
          {"net", b.net},
          {"montrerRetenir", false},
          {"retenirAbsences", b.retenirAbsences},
          {"payable", false}};
}

}  // namespace

// Gathers what the page is editing: month, bonuses, boxes and rates. A missing or invalid month
// becomes the current one, with no error.
EditionPaie editionDe(const Store& store, const Horloge& horloge, const json& arguments) {
  EditionPaie e;
  const std::string mois = texteDe(arguments, "mois");
  e.mois = estMois(mois) ? mois : moisCourant(horloge);
  e.primes = membreObjet(arguments, "primes");
  e.retenirAbsences = membreObjet(arguments, "retenirAbsences");
  e.bareme = lireBareme(store);
  // contains comes first because operator[] on a const object requires the key to exist. Rates
  // that are typed are applied over the stored ones for this request only; nothing is saved here.
  if (arguments.is_object() && arguments.contains("bareme") && !arguments["bareme"].is_null()) {
    e.bareme = baremeSaisi(e.bareme, arguments["bareme"]);
  }
  return e;
}

// Builds one row for each employee to show: the paid payslip if the month has one, else a fresh
// calculation.
json lignesPaie(const Store& store, const EditionPaie& edition) {
  const auto employes = lireEmployes(store);
  std::unordered_map<std::string, Bulletin> payes;
  // Only paid payslips count, so after a cancellation the employee is calculated again.
  // try_emplace keeps the first if an employee has several.
  for (Bulletin& b : bulletinsDuMois(store, edition.mois)) {
    if (b.statut == kStatutPaye) payes.try_emplace(b.employeId, std::move(b));
  }
  const Traducteur t = traducteurDe(store);
  // Read once for every row: the month's attendance and task work.
  const auto presences = lirePresences(store);
  const std::vector<Tache> taches = tachesDuMois(store, edition.mois);
  json lignes = json::array();
  for (const Employe& e : *employes) {
    // Looked up before the active check, so someone who has left since still appears in a month
    // they were paid for.
    if (const auto paye = payes.find(e.id); paye != payes.end()) {
      lignes.push_back(lignePayee(e, paye->second, t));
      continue;
    }
    if (!e.actif) continue;
    // What the page types is only shown here; paying checks it again, strictly.
    const double primes = nombreDe(edition.primes, e.id.c_str());
    const bool retenir = booleenDe(edition.retenirAbsences, e.id.c_str());
    // The advance proposed for this employee is deducted here, and the rates are those being
    // edited, so the row follows what is typed.
    const CalculPaie c =
        calculerBulletin(e, edition.mois, *presences, taches, primes, retenir,
                         static_cast<double>(avanceProposee(store, e.id)), edition.bareme);
    lignes.push_back(ligneCalculee(e, c, retenir, t));
  }
  return lignes;
}

json totauxEnJson(const TotauxPaie& t) {
  return {{"nombre", t.nombre},
          {"brut", t.brut},
          {"net", t.net},
          {"chargesPatronales", t.chargesPatronales},
          {"coutTotal", t.coutTotal},
          {"aReverser", t.aReverser},
          {"avances", t.avances}};
}

// Works from the month's stored payslips, so salaries that are only calculated on the page don't
// count.
std::int64_t aReverserDuMois(const Store& store, std::string_view mois) {
  return totauxPaie(bulletinsDuMois(store, mois), mois).aReverser;
}

namespace {

// The rows follow the rates and bonuses being edited, while the totals come from the payslips
// already stored; the two need not agree until everyone is paid.
json ecranPaie(Contexte& ctx, const json& arguments) {
  const EditionPaie edition = editionDe(ctx.store, ctx.horloge, arguments);
  // Salaries are paid from the accounts advances are given from, with the same default.
  const ComptesDeVersement versement = comptesDeVersement(lireComptes(ctx.store));
  const std::string& parDefaut = versement.parDefaut;
  json comptes = json::array();
  for (const Compte& c : versement.comptes) {
    comptes.push_back({{"id", c.id}, {"nom", c.nom}, {"type", c.type}});
  }
  return {
      {"mois", edition.mois},
      {"moisCourant", moisCourant(ctx.horloge)},
      {"bareme", ecrireMembres(edition.bareme)},
      {"lignes", lignesPaie(ctx.store, edition)},
      {"totaux", totauxEnJson(totauxPaie(bulletinsDuMois(ctx.store, edition.mois), edition.mois))},
      {"comptes", std::move(comptes)},
      {"compteParDefaut", parDefaut}};
}

// The light version of the screen for use while typing: it leaves out accounts, totals and rates,
// which the page already has.
json calculPaie(Contexte& ctx, const json& arguments) {
  const EditionPaie edition = editionDe(ctx.store, ctx.horloge, arguments);
  return {{"mois", edition.mois}, {"lignes", lignesPaie(ctx.store, edition)}};
}

json actionBareme(Contexte& ctx, const json& arguments) {
  // A missing member gives null, which the next check refuses together with other types that
  // aren't objects.
  const json saisie = arguments.is_object() ? arguments.value("bareme", json()) : json();
  if (!saisie.is_object()) throw ErreurMetier("Le barème est invalide.");
  return {{"bareme", ecrireMembres(enregistrerBareme(ctx.store, ctx.horloge, saisie))}};
}

// The month, the employee, the bonus and the box a pay or its preview is asked for, checked as
// a person could have typed them.
struct DemandePaie {
  Employe employe;
  std::string mois;
  CalculPaie calcul;
  bool retenirAbsences = false;
};

// Checks the request step by step and ends with the calculation, so paying and previewing give the
// same figures for the same input.
DemandePaie demandeDe(Contexte& ctx, const json& arguments) {
  DemandePaie d;
  const std::string id = referenceSaisie(arguments, "employeId", kEmployeInconnu);
  const auto employes = lireEmployes(ctx.store);
  const Employe* e = employeParId(*employes, id);
  if (e == nullptr) throw ErreurMetier(kEmployeInconnu);
  // Copied because e points into the list read above, which is gone once this function returns.
  d.employe = *e;
  d.mois = referenceSaisie(arguments, "mois", kMoisInvalide);
  // Unlike editionDe, there is no fallback here: paying the current month in place of a mistyped
  // one would be wrong.
  if (!estMois(d.mois)) throw ErreurMetier(kMoisInvalide);
  // An absent bonus counts as 0 further down; one that is present must pass the amount check.
  const std::optional<double> primes = nombreSaisi(arguments, "primes");
  if (primes) verifierMontant(*primes, "Le montant des primes");
  d.retenirAbsences =
      choixSaisi(arguments, "retenirAbsences", "Le choix « retenir les absences »").value_or(false);
  const EditionPaie edition = editionDe(ctx.store, ctx.horloge, arguments);
  // Uses the strictly checked month d.mois; only the rates are taken from the edition.
  d.calcul = calculDuMois(ctx.store, d.employe, d.mois, primes.value_or(0), d.retenirAbsences,
                          edition.bareme);
  return d;
}

json actionPayer(Contexte& ctx, const json& arguments) {
  // The amounts are calculated again here from the stored data, not taken from the figures the
  // page displayed.
  const DemandePaie d = demandeDe(ctx, arguments);
  const std::string compteId = referenceSaisie(arguments, "compteId", "Compte introuvable.");
  const Bulletin b = payerSalaire(ctx.store, ctx.horloge, d.employe, d.mois, d.calcul,
                                  d.retenirAbsences, compteId);
  return {{"bulletin", versJson(b)}, {"nom", d.employe.nom}};
}

json actionAnnuler(Contexte& ctx, const json& arguments) {
  const std::string id = referenceSaisie(arguments, "id", "Bulletin introuvable ou déjà annulé.");
  const std::string motif =
      referenceSaisie(arguments, "motif", "Indiquez le motif de l'annulation.");
  return {{"bulletin", versJson(annulerBulletin(ctx.store, id, motif))}};
}

SalarieImprime salarieDe(const Employe& e) { return {e.nom, e.poste, e.dateEntree, e.numeroCnss}; }

// Shared by the stored payslip and the preview, so both print with the same layout.
json document(Contexte& ctx, const SalarieImprime& salarie, const Bulletin& b,
              const Bareme& bareme) {
  const Traducteur t = traducteurDe(ctx.store);
  return {{"html", imprimerBulletin(salarie, b, bareme, lireStructure(ctx.store), t)},
          {"reference", referenceBulletin(b.numero)},
          {"kind", "Bulletin de paie"}};
}

json documentBulletin(Contexte& ctx, const json& arguments) {
  const std::string id = referenceSaisie(arguments, "id", "Bulletin introuvable.");
  // An empty id skips the search and ends in the same "not found" error as an unknown one.
  const std::optional<Fiche> fiche =
      id.empty() ? std::nullopt : ctx.store.ficheParId(cles::bulletins, id);
  // The false turns off exceptions: unreadable text gives a discarded value, which isn't an object
  // and is refused on the next line.
  const json objet = fiche ? json::parse(fiche->json, nullptr, false) : json();
  if (!objet.is_object()) throw ErreurMetier("Bulletin introuvable.");
  const Bulletin b = lireBulletin(objet);
  const auto employes = lireEmployes(ctx.store);
  const Employe* e = employeParId(*employes, b.employeId);
  const EditionPaie edition = editionDe(ctx.store, ctx.horloge, arguments);
  // If the employee is no longer in the list, the payslip still prints, with blank personal
  // details.
  return document(ctx, e ? salarieDe(*e) : SalarieImprime{}, b, edition.bareme);
}

// Fills a payslip in memory from the checked request and prints it; it never goes through
// payerSalaire, so previewing pays nothing.
json documentApercu(Contexte& ctx, const json& arguments) {
  const DemandePaie d = demandeDe(ctx, arguments);
  Bulletin b;
  copierCalcul(b, d.calcul);
  b.employeId = d.employe.id;
  b.periode = d.mois;
  // A draft number made from the month stands in for a real one, which a preview must not use up.
  b.numero = numeroProjet(d.mois);
  b.retenirAbsences = d.retenirAbsences;
  // Reads the rates again from the same arguments, so those printed match those behind the
  // calculation.
  return document(ctx, salarieDe(d.employe), b,
                  editionDe(ctx.store, ctx.horloge, arguments).bareme);
}

}  // namespace

void enregistrerRoutesPaie(Routes& routes) {
  // Passes the function and not an amount, so the figure is worked out from the stored payslips
  // each time it is asked for.
  brancherSalairesAReverser(aReverserDuMois);
  const std::string module(kModule);
  routes.ecrans["paie"] = Route{ecranPaie, module, ""};
  routes.calculs["paie"] = Route{calculPaie, module, ""};
  routes.actions["enregistrerBareme"] = Route{actionBareme, module, ""};
  routes.actions["payerSalaire"] = Route{actionPayer, module, ""};
  routes.actions["annulerBulletin"] = Route{actionAnnuler, module, "annuler"};
  routes.documents["bulletin"] = Route{documentBulletin, module, ""};
  routes.documents["apercuBulletin"] = Route{documentApercu, module, ""};
}

}  // namespace kelvo
