#include "finances/ecran_etats_impression.hpp"

#include "core/formats.hpp"
#include "core/impression.hpp"
#include "core/lecture_json.hpp"

namespace kelvo {

namespace {

constexpr std::string_view kAvertissement =
    "Document de gestion préparatoire, établi selon la présentation SYSCOHADA. À faire valider "
    "par un comptable.";

std::string texte(std::string_view francais, const Traducteur& tr,
                  const nlohmann::json& valeurs = nlohmann::json::object()) {
  return echapperHtml(tr.traduire(francais, valeurs));
}

std::string ligne(std::string_view libelle, std::int64_t valeur, bool total, const Traducteur& tr) {
  return std::string(total ? "<tr class=\"tot\">" : "<tr>") + "<td>" + texte(libelle, tr) +
         "</td><td class=\"m\">" + echapperHtml(formaterMontant(static_cast<double>(valeur), tr)) +
         "</td></tr>";
}

std::string tableau(const std::vector<LigneEtat>& lignes, const Traducteur& tr,
                    std::string_view titre = {}) {
  std::string html = "<table>";
  if (!titre.empty())
    // The titled tables are the two halves of the balance sheet ("Actif", "Passif").
    html += "<thead><tr><th colspan=\"2\">" + echapperHtml(tr.traduireDans("bilan", titre)) +
            "</th></tr></thead>";
  html += "<tbody>";
  for (const LigneEtat& l : lignes) html += ligne(l.libelle, l.valeur, l.total, tr);
  return html + "</tbody></table>";
}

std::string section(std::string_view titre, const std::string& contenu, const Traducteur& tr,
                    const nlohmann::json& valeurs = nlohmann::json::object()) {
  return "<section><h2>" + texte(titre, tr, valeurs) + "</h2>" + contenu + "</section>";
}

// The statements are laid out page by page, so that every printed page, in every engine, begins
// with the business name, the period and its number: WebKitGTK neither repeats a table's head on
// each page nor draws page margin boxes, and Chromium's own running texts could not be the
// period. The first page holds the income statement; the second the balance sheet, its assets
// beside its liabilities, the working-capital figures and the cash flows, which fit on one A4 or
// Letter page together.
constexpr int kNombrePages = 2;

std::string numeroDePage(int page, const Traducteur& tr) {
  return "<p>" +
         texte("Page {1} sur {2}", tr,
               {{"1", std::to_string(page)}, {"2", std::to_string(kNombrePages)}}) +
         "</p>";
}

std::string duAu(const PeriodeEtats& periode, const Traducteur& tr) {
  return texte(
      "Du {1} au {2}", tr,
      {{"1", formaterDate(periode.debut, tr)}, {"2", formaterDate(periode.jourBilan, tr)}});
}

// The first page's header: logo and name on the left, the title, the period and the page number
// on the right.
std::string entete(const PeriodeEtats& periode, const nlohmann::json& entreprise,
                   const Traducteur& tr) {
  std::string html = "<header><div>";
  if (!logoImprimable().empty()) {
    html += "<img class=\"logo\" alt=\"\" src=\"" + echapperHtml(logoImprimable()) + "\">";
  }
  html += "<p><strong>" + echapperHtml(texteDe(entreprise, "nom")) + "</strong></p></div>";
  html += "<div style=\"text-align:right\"><h1>" + texte("ÉTATS FINANCIERS", tr) + "</h1>";
  html += "<p>" + duAu(periode, tr) + "</p>" + numeroDePage(1, tr) + "</div></header>";
  return html;
}

// The header of the next pages: the same texts without the logo, on fewer lines.
std::string enteteSuite(int page, const PeriodeEtats& periode, const nlohmann::json& entreprise,
                        const Traducteur& tr) {
  return "<header><div><p><strong>" + echapperHtml(texteDe(entreprise, "nom")) +
         "</strong></p></div><div style=\"text-align:right\"><p><strong>" +
         texte("ÉTATS FINANCIERS", tr) + "</strong> · " + duAu(periode, tr) + "</p>" +
         numeroDePage(page, tr) + "</div></header>";
}

std::string feuille(const std::string& contenu) {
  return "<div class=\"feuille\">" + contenu + "</div>";
}

// Assets and liabilities side by side, as a balance sheet is read.
std::string bilanImprime(const Bilan& bilan, const Traducteur& tr) {
  const std::string colonne = "<div style=\"flex:1 1 0\">";
  return "<div style=\"display:flex;gap:6mm;align-items:flex-start\">" + colonne +
         tableau(lignesActif(bilan), tr, "Actif") + "</div>" + colonne +
         tableau(lignesPassif(bilan), tr, "Passif") + "</div></div>";
}

std::string compteDeResultatImprime(const CompteDeResultat& resultat, const Traducteur& tr) {
  std::string html = "<table><tbody>";
  for (const LigneCompteResultat& l : lignesCompteDeResultat()) {
    html += ligne(l.libelle, valeurAffichee(l, resultat), l.sorte == SorteLigne::sousTotal, tr);
  }
  return html + "</tbody></table>";
}

std::string fondsDeRoulement(const Bilan& b, const Traducteur& tr) {
  return tableau({{"Fonds de roulement (FR)", b.fondsRoulement},
                  {"Besoin en fonds de roulement (BFR)", b.besoinFondsRoulement},
                  {"Trésorerie nette = FR − BFR", b.tresorerieNette, true}},
                 tr);
}

}  // namespace

std::string imprimerEtats(const EtatsFinanciers& etats, const PeriodeEtats& periode,
                          const nlohmann::json& entreprise, const Traducteur& tr) {
  std::string premiere = entete(periode, entreprise, tr);
  premiere += "<p style=\"border:2px solid #8e4711;color:#8e4711;padding:6px\">" +
              texte(kAvertissement, tr) + "</p>";
  premiere +=
      section("Compte de résultat", compteDeResultatImprime(etats.compteDeResultat, tr), tr);
  std::string seconde = enteteSuite(2, periode, entreprise, tr);
  seconde += section("Bilan au {1}", bilanImprime(etats.bilan, tr), tr,
                     {{"1", formaterDate(periode.jourBilan, tr)}});
  seconde += section("Fonds de roulement et trésorerie", fondsDeRoulement(etats.bilan, tr), tr);
  seconde += section("Flux de trésorerie", tableau(lignesFluxImprimees(etats.flux), tr), tr);
  return pageImprimable(tr.traduire("États financiers"), feuille(premiere) + feuille(seconde),
                        StylePage::a4, tr);
}

std::string referenceEtats(std::string_view debut) {
  std::string reference = "ETA-";
  for (char c : debut.substr(0, 10)) {
    if (c != '-') reference += c;
  }
  return reference;
}

}  // namespace kelvo
