/*
 * Builds the funding file as one HTML string. imprimerDossierFinancement writes the header and the
 * notice, appends the chosen sections in a fixed order, adds the footer and hands the whole to
 * pageImprimable. The section builders take inputs from the plan and computed figures from
 * Prevision, so totals and cash are not worked out again here. Text is escaped once, on its way
 * into the HTML: texte, montant and milliers return escaped text, while ligne and section insert
 * what they receive as it is.
 */
#include "creation/plan_affaires_impression.hpp"

#include <algorithm>
#include <cmath>

#include "core/dates.hpp"
#include "core/formats.hpp"
#include "core/impression.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// Indexed by month number minus 1. Each entry is also the French key handed to the translator, so
// changing a spelling here changes the key looked up.
constexpr std::array<std::string_view, 12> kMoisCourts{"janv.", "févr.", "mars",  "avr.",
                                                       "mai",   "juin",  "juil.", "août",
                                                       "sept.", "oct.",  "nov.",  "déc."};

// Escapes after the translation has filled {1} and {2}, so the inserted values are covered too.
// Callers must pass those values raw: an already escaped one would be escaped twice.
std::string texte(std::string_view francais, const Traducteur& t,
                  const json& valeurs = json::object()) {
  return echapperHtml(t.traduire(francais, valeurs));
}

std::string montant(std::int64_t x, const Traducteur& t) {
  return echapperHtml(formaterMontant(static_cast<double>(x), t));
}

// Thousands of francs, rounded, as the cash table prints them.
std::string milliers(std::int64_t x, const Traducteur& t) {
  // The division is done in floating point and then rounded, so 1 600 francs print as 2 and −400
  // as 0; an integer division would cut 1 600 down to 1.
  return echapperHtml(
      formaterNombre(static_cast<double>(arrondirMontant(static_cast<double>(x) / 1000)), t));
}

// Both cells go in unescaped, which lets callers pass markup or combine several pieces; each
// caller escapes its own text first.
std::string ligne(const std::string& libelle, const std::string& valeur, bool total = false) {
  return std::string(total ? "<tr class=\"tot\">" : "<tr>") + "<td>" + libelle +
         "</td><td class=\"m\">" + valeur + "</td></tr>";
}

std::string section(std::string_view titre, const std::string& contenu, const Traducteur& t) {
  return "<section><h2>" + texte(titre, t) + "</h2>" + contenu + "</section>";
}

// Returns raw text, to be escaped by the caller. An unnamed plan takes the translated word for a
// project, so the title block never shows an empty name.
std::string nomDuPlan(const PlanAffaires& plan, const Traducteur& t) {
  return plan.nom.empty() ? t.traduire("Projet") : plan.nom;
}

std::string entete(const DonneesDossier& d, const Traducteur& t) {
  std::string html = "<header><div>";
  if (!logoImprimable().empty()) {
    html += "<img class=\"logo\" alt=\"\" src=\"" + echapperHtml(logoImprimable()) + "\">";
  }
  std::string nom = texteDe(d.entreprise, "nom");
  // The company's name comes first and the plan's name stands in for it; with neither, the line is
  // left out.
  if (nom.empty()) nom = d.plan.nom;
  if (!nom.empty()) html += "<div><strong>" + echapperHtml(nom) + "</strong></div>";
  std::string lieu;
  for (const char* membre : {"type", "commune", "region"}) {
    const std::string partie = texteDe(d.entreprise, membre);
    // Empty parts are skipped before the separator is added, so a missing commune gives "SARL ·
    // Niamey" and not two dots in a row. The joined text is escaped once, below.
    if (partie.empty()) continue;
    if (!lieu.empty()) lieu += " · ";
    lieu += partie;
  }
  if (!lieu.empty()) html += "<div>" + echapperHtml(lieu) + "</div>";
  std::string contact = texteDe(d.entreprise, "responsable");
  const std::string telephone = texteDe(d.entreprise, "telephone");
  if (!telephone.empty()) contact += " · " + telephone;
  if (!contact.empty()) html += "<div>" + echapperHtml(contact) + "</div>";
  html += "</div><div class=\"m\"><h1>" + texte("DOSSIER DE FINANCEMENT", t) +
          "</h1><div><strong>" + echapperHtml(nomDuPlan(d.plan, t)) + "</strong></div><div>" +
          echapperHtml(formaterDate(d.aujourdhui, t)) + "</div></div></header>";
  return html;
}

std::string presentation(const DonneesDossier& d, const Traducteur& t) {
  std::string html =
      "<p>" + (d.plan.description.empty() ? std::string("—") : echapperHtml(d.plan.description)) +
      "</p><table><tbody>" +
      ligne(texte("Début prévu", t), echapperHtml(moisCourtEtAnnee(d.plan.debut, t)));
  // The real sales come from the caller and are optional: without them the row is absent, which
  // differs from a row showing 0.
  if (d.ventesReelles) {
    html += ligne(texte("Ventes réelles moyennes des 3 derniers mois", t),
                  montant(*d.ventesReelles, t));
  }
  return section("Présentation du projet", html + "</tbody></table>", t);
}

std::string financement(const DonneesDossier& d, const Traducteur& t) {
  const PlanAffaires& p = d.plan;
  std::string html = "<h3>" + texte("Besoins", t) + "</h3><table><tbody>";
  for (const InvestissementPlan& inv : p.investissements) {
    // Rows without an amount are left out, such as the default equipment row of a new plan, which
    // starts at 0.
    if (inv.montant <= 0) continue;
    html +=
        ligne(echapperHtml(inv.libelle) + " (" +
                  texte("amorti sur {1} an(s)", t, {{"1", formaterNombre(inv.dureeAns, t)}}) + ")",
              montant(inv.montant, t));
  }
  if (p.stockDepart > 0) html += ligne(texte("Stock de départ", t), montant(p.stockDepart, t));
  // The total is the one calculerPlan computed, not a sum of the rows printed above; the same
  // holds for the total of resources below.
  html += ligne(texte("Total des besoins", t), montant(d.prevision.besoinTotal, t), true);
  html += "</tbody></table><h3>" + texte("Ressources", t) + "</h3><table><tbody>";
  // The own contribution is printed even at 0, whereas the grant and the loan appear only when
  // positive.
  html += ligne(texte("Apport personnel", t), montant(p.apport, t));
  if (p.subvention > 0) html += ligne(texte("Subvention", t), montant(p.subvention, t));
  if (p.pret.montant > 0) {
    // The duration gets the same rounding as the loan's schedule, at least one month: 2.6 prints
    // as 3 and 0 as 1, so the page states the number of months the forecast really uses.
    html += ligne(texte("Prêt demandé : {1} % sur {2} mois", t,
                        {{"1", formaterNombre(p.pret.tauxAnnuel, t)},
                         {"2", formaterNombre(std::max(1.0, std::round(p.pret.dureeMois)), t)}}),
                  montant(p.pret.montant, t));
  }
  html += ligne(texte("Total des ressources", t), montant(d.prevision.financement, t), true);
  return section("Investissements et financement", html + "</tbody></table>", t);
}

std::string resultat(const DonneesDossier& d, const Traducteur& t) {
  // Costs are stored as positive amounts and negated here, so the column reads as a subtraction
  // from sales down to the result. The negation is done on integers, so a zero cost stays a plain
  // 0. The self-financing capacity comes after the total and is not part of that sum.
  const MoisPrevision& a = d.prevision.total;
  std::string html = "<table><tbody>" + ligne(texte("Ventes", t), montant(a.ventes, t)) +
                     ligne(texte("Achats de marchandises et matières", t), montant(-a.achats, t)) +
                     ligne(texte("Charges fixes", t), montant(-a.charges, t)) +
                     ligne(texte("Salaires", t), montant(-a.salaires, t)) +
                     ligne(texte("Amortissements", t), montant(-a.amortissements, t)) +
                     ligne(texte("Intérêts du prêt", t), montant(-a.interets, t)) +
                     ligne(texte("Résultat avant impôt", t), montant(a.resultat, t), true) +
                     ligne(texte("Capacité d'autofinancement", t), montant(d.prevision.caf, t)) +
                     "</tbody></table>";
  return "<section><h2>" + texte("Compte de résultat prévisionnel (année 1)", t) + "</h2>" + html +
         "</section>";
}

std::string tresorerie(const DonneesDossier& d, const Traducteur& t) {
  std::string tete = "<tr><th></th>";
  // The twelve headings are derived from the plan's start, while the cells below follow
  // prevision.mois; the columns line up because the forecast holds exactly 12 months from that
  // same start.
  for (int m = 0; m < 12; ++m) {
    tete += "<th class=\"m\">" + echapperHtml(moisCourtEtAnnee(moisPlusTard(d.plan.debut, m), t)) +
            "</th>";
  }
  // One row of the table: `valeur` picks the field of each month, and `rouge` allows red for
  // negative amounts.
  const auto rangee = [&](std::string_view titre, auto valeur, bool rouge) {
    std::string html = "<tr><td>" + texte(titre, t) + "</td>";
    for (const MoisPrevision& m : d.prevision.mois) {
      const std::int64_t x = valeur(m);
      // The sign is tested on the exact amount, before rounding to thousands: −400 prints as 0 but
      // still in red, because that month does end below zero.
      html += std::string(rouge && x < 0 ? "<td class=\"m\" style=\"color:#a32116\">"
                                         : "<td class=\"m\">") +
              milliers(x, t) + "</td>";
    }
    return html + "</tr>";
  };
  std::string html =
      "<table class=\"tresorerie\" style=\"font-size:7pt\"><thead>" + tete + "</tr></thead><tbody>";
  html += rangee(
      "Encaissements", [](const MoisPrevision& m) { return m.encaissements; }, false);
  html += rangee(
      "Décaissements", [](const MoisPrevision& m) { return m.decaissements; }, false);
  html += rangee(
      "Trésorerie fin de mois", [](const MoisPrevision& m) { return m.tresorerie; }, true);
  // The starting cash is given in full francs, unlike the table. It uses formaterMontant directly
  // because texte escapes the filled sentence; montant would escape it a second time.
  html += "</tbody></table><p><small>" +
          texte("En milliers de francs. Trésorerie de départ : {1}.", t,
                {{"1", formaterMontant(static_cast<double>(d.prevision.depart), t)}}) +
          "</small></p>";
  return section("Trésorerie mois par mois", html, t);
}

std::string seuil(const DonneesDossier& d, const Traducteur& t) {
  const Prevision& r = d.prevision;
  // No value means that sales can never cover the charges, printed as a dash. The remark in
  // brackets is chosen separately, since a finite break-even may still not be reached in year 1.
  std::string valeur = r.seuil ? montant(*r.seuil, t) : std::string("—");
  valeur +=
      " (" +
      (r.moisPointMort ? texte("atteint au mois {1}", t, {{"1", std::to_string(*r.moisPointMort)}})
                       : texte("non atteint la première année", t)) +
      ")";
  std::string html = "<table><tbody>" +
                     ligne(texte("Ventes annuelles qui couvrent toutes les charges", t), valeur);
  // Absent when no capital is repaid in year 1, as there is nothing to divide by.
  if (r.couvertureRemboursement) {
    html +=
        ligne(texte("Capacité d'autofinancement / remboursement du capital (année 1)", t),
              echapperHtml(formaterNombre(std::round(*r.couvertureRemboursement * 100) / 100, t)));
  }
  return section("Seuil de rentabilité", html + "</tbody></table>", t);
}

std::string annees(const DonneesDossier& d, const Traducteur& t) {
  std::string html = "<table><thead><tr><th>" + texte("Année", t) + "</th><th class=\"m\">" +
                     texte("Ventes", t) + "</th><th class=\"m\">" +
                     texte("Résultat avant impôt", t) + "</th></tr></thead><tbody>";
  // Rows are numbered from the position in the vector, so the table opens with year 1 and the
  // following years can be compared with it.
  for (std::size_t y = 0; y < d.prevision.annees.size(); ++y) {
    const AnneePrevision& a = d.prevision.annees[y];
    html += "<tr><td>" + std::to_string(y + 1) + "</td><td class=\"m\">" + montant(a.ventes, t) +
            "</td><td class=\"m\">" + montant(a.resultat, t) + "</td></tr>";
  }
  html += "</tbody></table><p><small>" +
          texte("Hypothèse : croissance des ventes de {1} % par an, charges fixes inchangées.", t,
                {{"1", formaterNombre(d.plan.croissance, t)}}) +
          "</small></p>";
  return section("Années 2 et 3", html, t);
}

}  // namespace

bool rubriqueDossierConnue(std::string_view id) {
  return std::any_of(kRubriquesDossier.begin(), kRubriquesDossier.end(),
                     [&](const RubriqueDossier& r) { return r.id == id; });
}

std::string moisPlusTard(std::string_view debut, int k) {
  if (debut.size() < 7) return "";
  // Counting from the first of the month keeps the day valid in every month reached. Two months
  // after "2026-11" is "2027-01-01", cut back to "2027-01".
  const std::string jour = ajouterMois(std::string(debut.substr(0, 7)) + "-01", k);
  return jour.substr(0, 7);
}

std::string moisCourtEtAnnee(std::string_view mois, const Traducteur& t) {
  if (mois.size() < 7 || mois[4] != '-') return "";
  const int m = (mois[5] - '0') * 10 + (mois[6] - '0');
  // Besides refusing "2026-13", this range check protects the index into kMoisCourts.
  if (m < 1 || m > 12) return "";
  return t.traduire(kMoisCourts[static_cast<std::size_t>(m - 1)]) + " " +
         std::string(mois.substr(2, 2));
}

std::string referenceDossier(std::string_view aujourdhui) {
  std::string jour;
  // Characters after the tenth are dropped, so a full timestamp gives the same reference as its
  // day: "2026-03-10" gives "PLA-20260310".
  for (const char c : aujourdhui.substr(0, 10)) {
    if (c != '-') jour += c;
  }
  return "PLA-" + jour;
}

std::string imprimerDossierFinancement(const DonneesDossier& d,
                                       const std::vector<std::string>& rubriques,
                                       const Traducteur& t) {
  const auto choisie = [&](std::string_view id) {
    return std::find(rubriques.begin(), rubriques.end(), id) != rubriques.end();
  };
  std::string corps = entete(d, t);
  corps += "<p class=\"notice\" style=\"color:#8e4711;border:1px solid #8e4711;padding:6px\">" +
           texte(
               "Estimation – document de gestion non certifié. Chiffres prévisionnels établis "
               "par l'entrepreneur avec PELTO VUSK.",
               t) +
           "</p>";
  // The order of these tests sets the printing order, whatever the order of `rubriques`; an id
  // listed twice still prints once. A new section needs a line here as well as an entry in
  // kRubriquesDossier.
  if (choisie("presentation")) corps += presentation(d, t);
  if (choisie("financement")) corps += financement(d, t);
  if (choisie("resultat")) corps += resultat(d, t);
  if (choisie("tresorerie")) corps += tresorerie(d, t);
  if (choisie("seuil")) corps += seuil(d, t);
  if (choisie("annees")) corps += annees(d, t);
  corps += "<footer>" +
           texte(
               "Document préparé avec PELTO VUSK. Ces chiffres sont des prévisions : ils ne "
               "constituent ni une garantie de résultat ni un engagement de financement.",
               t) +
           "</footer>";
  return pageImprimable(t.traduire("Dossier de financement"), corps, StylePage::a4, t);
}

}  // namespace kelvo
