/*
 * Serves the business plan screen, saves edits to the plan, and prints and records financing
 * files. A save reads the stored plan, lets planSaisi lay the checked input over a copy, stores
 * the result and answers with the whole screen, whose forecast is recalculated from what was
 * stored. Printing a financing file and noting that it was prepared are separate requests that
 * share the same check of the chosen sections. Input errors are thrown as ErreurMetier before
 * anything is written.
 */
#include "creation/ecran_plan_affaires.hpp"

#include <algorithm>
#include <cmath>

#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "core/traduction.hpp"
#include "creation/plan_affaires_impression.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr std::string_view kModule = "plan-affaires";
constexpr std::size_t kLignesMaximum = 100;
constexpr std::size_t kDossiersGardes = 200;
constexpr double kDureePretMaximum = 600;

// Absent: the current value stays; null: an empty field, 0; anything else is checked.
void montantSaisi(const json& saisie, const char* membre, std::string_view quoi,
                  std::int64_t& champ) {
  if (!saisie.contains(membre)) return;
  const std::optional<double> x = nombreSaisi(saisie, membre);
  // The limit is checked on the number as typed, before it is rounded into the integer field.
  if (x) verifierMontant(*x, quoi);
  champ = arrondirMontant(x.value_or(0));
}

// When no number is given, the current value stays, unlike montantSaisi, where null writes 0: a
// rate or a duration has no natural empty value. Both limits are allowed, and champ changes only
// once the value has passed.
void nombreBorne(const json& saisie, const char* membre, double minimum, double maximum,
                 const char* message, double& champ) {
  const std::optional<double> x = nombreSaisi(saisie, membre);
  if (!x) return;
  // NaN needs its own test, because both comparisons are false for it and it would slip through.
  if (!std::isfinite(*x) || *x < minimum || *x > maximum) throw ErreurMetier(message);
  champ = *x;
}

void texteSaisi(const json& saisie, const char* membre, std::size_t maximum, std::string_view quoi,
                std::string& champ) {
  if (!saisie.contains(membre)) return;
  const std::string texte = referenceSaisie(saisie, membre, "Ce texte n'est pas valable.");
  verifierLongueur(texte, maximum, quoi);
  champ = texte;
}

// The caller must first check that the member exists, since [] on a const json object does not
// allow a missing key. The result is a reference into saisie. 100 rows pass and 101 are refused,
// before any row is read.
const json& listeSaisie(const json& saisie, const char* membre) {
  const json& liste = saisie[membre];
  if (!liste.is_array()) throw ErreurMetier("Cette liste n'est pas valable.");
  if (liste.size() > kLignesMaximum) {
    throw ErreurMetier("Une liste ne peut dépasser 100 lignes.");
  }
  for (const json& l : liste) {
    if (!l.is_object()) throw ErreurMetier("Cette liste n'est pas valable.");
  }
  return liste;
}

std::string moisCourant(const Horloge& horloge) { return moisUtc(horloge.maintenantMs()); }

std::string texteUtc(const Horloge& horloge) { return isoUtc(horloge.maintenantMs()); }

}  // namespace

// Applies a partial edit: a member that is absent keeps its current value. The work is done on a
// copy, so an error halfway leaves actuel untouched and the caller has nothing half-changed to
// save.
PlanAffaires planSaisi(const PlanAffaires& actuel, const json& saisie) {
  if (!saisie.is_object()) throw ErreurMetier("Ce plan n'est pas valable.");
  PlanAffaires p = actuel;
  texteSaisi(saisie, "nom", kLongueurNomMaximum, "Le nom du projet", p.nom);
  texteSaisi(saisie, "description", kLongueurNoteMaximum, "La description", p.description);
  if (saisie.contains("debut")) {
    const std::string debut = referenceSaisie(saisie, "debut", "Choisissez un mois valide.");
    // The plan reader serves as the check: a month is accepted if it comes back unchanged. The
    // fallback is empty, so an empty input would match it and has to be refused separately.
    if (lirePlanAffaires(json{{"debut", debut}}, "").debut != debut || debut.empty()) {
      throw ErreurMetier("Choisissez un mois valide.");
    }
    p.debut = debut;
  }
  if (saisie.contains("investissements")) {
    // A list that is sent replaces the old one entirely, and an empty list clears it. Rows are not
    // matched with earlier ones: each starts from an empty name, amount 0 and 5 years, so a row
    // without a duration gets 5, not its former value.
    p.investissements.clear();
    for (const json& l : listeSaisie(saisie, "investissements")) {
      InvestissementPlan inv{"", 0, 5, {}};
      texteSaisi(l, "libelle", kLongueurNomMaximum, "Le nom de l'investissement", inv.libelle);
      montantSaisi(l, "montant", "Le montant de l'investissement", inv.montant);
      nombreBorne(l, "dureeAns", 1, 30,
                  "La durée d'utilisation doit être comprise entre 1 et 30 ans.", inv.dureeAns);
      p.investissements.push_back(inv);
    }
  }
  montantSaisi(saisie, "stockDepart", "Le stock de départ", p.stockDepart);
  montantSaisi(saisie, "apport", "L'apport personnel", p.apport);
  montantSaisi(saisie, "subvention", "La subvention", p.subvention);
  if (saisie.contains("pret")) {
    // The loan is merged member by member, unlike the lists: sending only "montant" keeps the
    // current rate and duration.
    const json& pret = saisie["pret"];
    if (!pret.is_object()) throw ErreurMetier("Ce prêt n'est pas valable.");
    montantSaisi(pret, "montant", "Le prêt demandé", p.pret.montant);
    nombreBorne(pret, "tauxAnnuel", 0, 100, "Le taux d'intérêt doit être compris entre 0 et 100 %.",
                p.pret.tauxAnnuel);
    nombreBorne(pret, "dureeMois", 1, kDureePretMaximum,
                "La durée du prêt doit être comprise entre 1 et 600 mois.", p.pret.dureeMois);
  }
  if (saisie.contains("ventes")) {
    const json& ventes = saisie["ventes"];
    if (!ventes.is_array() || ventes.size() != 12) {
      throw ErreurMetier("Indiquez les ventes des 12 mois.");
    }
    for (std::size_t m = 0; m < 12; ++m) {
      // Each month is wrapped in a small object so that montantSaisi can read it like a named
      // member. As that member is always present, a null month becomes 0 and does not keep its old
      // value.
      const json mois = {{"v", ventes[m]}};
      montantSaisi(mois, "v", "Les ventes du mois", p.ventes[m]);
    }
  }
  nombreBorne(saisie, "tauxAchat", 0, 100,
              "La part des achats doit être comprise entre 0 et 100 %.", p.tauxAchat);
  if (saisie.contains("chargesFixes")) {
    p.chargesFixes.clear();
    for (const json& l : listeSaisie(saisie, "chargesFixes")) {
      ChargePlan c;
      texteSaisi(l, "libelle", kLongueurNomMaximum, "Le nom de la charge", c.libelle);
      montantSaisi(l, "montant", "Le montant de la charge", c.montant);
      p.chargesFixes.push_back(c);
    }
  }
  montantSaisi(saisie, "salaires", "Les salaires", p.salaires);
  nombreBorne(saisie, "partCredit", 0, 100,
              "La part des ventes payées le mois suivant doit être comprise entre 0 et 100 %.",
              p.partCredit);
  // Growth is the one percentage here that may be negative, for a plan whose sales shrink.
  nombreBorne(saisie, "croissance", -50, 200,
              "La croissance des ventes doit être comprise entre −50 et 200 %.", p.croissance);
  return p;
}

namespace {

// Also used for the yearly total, which has the same type as a month, so the page finds identical
// members in both.
json versJson(const MoisPrevision& m) {
  return {{"ventes", m.ventes},
          {"achats", m.achats},
          {"marge", m.marge},
          {"charges", m.charges},
          {"salaires", m.salaires},
          {"amortissements", m.amortissements},
          {"interets", m.interets},
          {"capital", m.capital},
          {"resultat", m.resultat},
          {"encaissements", m.encaissements},
          {"decaissements", m.decaissements},
          {"tresorerie", m.tresorerie}};
}

template <class T>
json optionnel(const std::optional<T>& x) {
  return x ? json(*x) : json(nullptr);
}

json versJson(const Prevision& r) {
  json mois = json::array();
  for (const MoisPrevision& m : r.mois) mois.push_back(versJson(m));
  json annees = json::array();
  for (const AnneePrevision& a : r.annees) {
    annees.push_back({{"ventes", a.ventes}, {"resultat", a.resultat}});
  }
  return {{"mois", mois},
          {"total", versJson(r.total)},
          {"totalInvestissements", r.totalInvestissements},
          {"besoinTotal", r.besoinTotal},
          {"financement", r.financement},
          {"depart", r.depart},
          {"chargesFixesAn", r.chargesFixesAn},
          {"seuil", optionnel(r.seuil)},
          {"moisPointMort", optionnel(r.moisPointMort)},
          {"capitalAn1", r.capitalAn1},
          {"caf", r.caf},
          {"couvertureRemboursement", optionnel(r.couvertureRemboursement)},
          {"annees", annees},
          {"tresorerieMin", r.tresorerieMin},
          {"moisNegatifs", r.moisNegatifs}};
}

// Reads the records leniently, so one damaged entry does not block the screen: text that is not a
// JSON object is skipped, sections that are not text are left out, and a bad date or recipient
// becomes empty. The id comes from the store's record, not from its JSON.
json dossiersPrepares(const Store& store) {
  json liste = json::array();
  for (const Fiche& f : store.fiches(cles::partagesPlan)) {
    // With exceptions turned off, unreadable text gives a discarded value, which the object test
    // below rejects.
    const json objet = json::parse(f.json, nullptr, false);
    if (!objet.is_object()) continue;
    json rubriques = json::array();
    if (objet.contains("rubriques") && objet["rubriques"].is_array()) {
      for (const json& r : objet["rubriques"]) {
        if (r.is_string()) rubriques.push_back(r);
      }
    }
    liste.push_back(
        {{"id", f.id},
         {"date", objet.value("date", json("")).is_string() ? objet["date"] : ""},
         {"rubriques", rubriques},
         {"destinataire", objet.contains("destinataire") && objet["destinataire"].is_string()
                              ? objet["destinataire"]
                              : json("")}});
  }
  return liste;
}

// Builds the full answer for both opening the screen and saving, always from the store, so after a
// save the page shows what was really kept. The twelve month labels start at the plan's own first
// month, not at the current one.
json ecran(Contexte& ctx) {
  const PlanAffaires plan = lirePlanAffaires(ctx.store, moisCourant(ctx.horloge));
  json mois = json::array();
  for (int m = 0; m < 12; ++m) mois.push_back(moisPlusTard(plan.debut, m));
  json rubriques = json::array();
  for (const RubriqueDossier& r : kRubriquesDossier) {
    rubriques.push_back({{"id", r.id}, {"titre", r.titre}});
  }
  return {
      {"plan", ecrireMembres(plan)},
      {"prevision", versJson(calculerPlan(plan))},
      {"ventesReelles", optionnel(ventesReellesMoyennes(ctx.store, ctx.horloge.maintenantMs()))},
      {"mois", mois},
      {"rubriques", rubriques},
      {"dossiers", dossiersPrepares(ctx.store)}};
}

json ecranPlan(Contexte& ctx, const json&) { return ecran(ctx); }

json actionEnregistrer(Contexte& ctx, const json& arguments) {
  const PlanAffaires actuel = lirePlanAffaires(ctx.store, moisCourant(ctx.horloge));
  // Without a "plan" member the input is null, which planSaisi refuses; the stored plan is not
  // rewritten as if nothing had changed.
  const json saisie =
      arguments.is_object() && arguments.contains("plan") ? arguments["plan"] : json();
  enregistrerPlanAffaires(ctx.store, planSaisi(actuel, saisie));
  return ecran(ctx);
}

// Returns the chosen sections without repeats, in the order of first appearance: a, b, a gives a,
// b. One unknown or non-text entry refuses the whole request, and so does an empty list.
std::vector<std::string> rubriquesSaisies(const json& arguments) {
  if (!arguments.is_object() || !arguments.contains("rubriques") ||
      !arguments["rubriques"].is_array() || arguments["rubriques"].empty()) {
    throw ErreurMetier("Choisissez au moins une rubrique.");
  }
  std::vector<std::string> rubriques;
  for (const json& r : arguments["rubriques"]) {
    if (!r.is_string() || !rubriqueDossierConnue(r.get<std::string>())) {
      throw ErreurMetier("Rubrique inconnue.");
    }
    if (std::find(rubriques.begin(), rubriques.end(), r.get<std::string>()) == rubriques.end()) {
      rubriques.push_back(r.get<std::string>());
    }
  }
  return rubriques;
}

std::string sansEspacesAutour(const std::string& texte) {
  const auto debut = texte.find_first_not_of(" \t\r\n");
  if (debut == std::string::npos) return "";
  const auto fin = texte.find_last_not_of(" \t\r\n");
  return texte.substr(debut, fin - debut + 1);
}

json actionNoterDossier(Contexte& ctx, const json& arguments) {
  const std::vector<std::string> rubriques = rubriquesSaisies(arguments);
  // Trimmed before the check, so surrounding spaces are neither judged nor stored.
  const std::string destinataire = sansEspacesAutour(
      referenceSaisie(arguments, "destinataire", "Le destinataire n'est pas valable."));
  verifierNom(destinataire, "Le destinataire");
  std::vector<Fiche> gardees = ctx.store.fiches(cles::partagesPlan);
  json liste = json::array();
  liste.push_back({{"id", nouvelId()},
                   {"date", texteUtc(ctx.horloge)},
                   {"rubriques", rubriques},
                   {"destinataire", destinataire}});
  // The new entry is already in the list, so it comes first and at most 199 earlier ones follow in
  // stored order; with 200 on record, the last one drops out. The whole list is then saved again,
  // which also removes entries that are not JSON objects.
  for (const Fiche& f : gardees) {
    if (liste.size() >= kDossiersGardes) break;
    const json objet = json::parse(f.json, nullptr, false);
    if (objet.is_object()) liste.push_back(objet);
  }
  enregistrer(ctx.store, cles::partagesPlan, liste);
  return {{"dossiers", dossiersPrepares(ctx.store)}};
}

json documentDossier(Contexte& ctx, const json& arguments) {
  const std::vector<std::string> rubriques = rubriquesSaisies(arguments);
  const PlanAffaires plan = lirePlanAffaires(ctx.store, moisCourant(ctx.horloge));
  const Prevision prevision = calculerPlan(plan);
  // The first ten characters of the UTC time text are its date, as in 2027-03-14. This one value
  // is used for both the printed file and its reference, so the two agree.
  const std::string jour = texteUtc(ctx.horloge).substr(0, 10);
  const DonneesDossier d{plan, prevision,
                         ventesReellesMoyennes(ctx.store, ctx.horloge.maintenantMs()),
                         lireStructure(ctx.store), jour};
  const Traducteur t = traducteurDe(ctx.store);
  return {{"html", imprimerDossierFinancement(d, rubriques, t)},
          {"reference", referenceDossier(jour)},
          {"kind", "Dossier de financement"}};
}

}  // namespace

void enregistrerRoutesPlanAffaires(Routes& routes) {
  // The screen is registered under the module's own name, so changing kModule also changes the
  // address of the screen.
  const std::string module(kModule);
  routes.ecrans[module] = Route{ecranPlan, module, ""};
  routes.actions["enregistrerPlanAffaires"] = Route{actionEnregistrer, module, ""};
  routes.actions["noterDossierPlan"] = Route{actionNoterDossier, module, ""};
  routes.documents["dossierPlan"] = Route{documentDossier, module, ""};
}

}  // namespace kelvo
