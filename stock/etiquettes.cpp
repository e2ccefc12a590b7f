/*
 * Builds the label sheet in two steps. demandesEtiquettes joins the typed counts to the articles
 * and prepares a code and a drawing for each, then imprimerEtiquettes writes the requests out as
 * one HTML page. Both limit the count through nombreBorne, so the page keeps to the limits even
 * for requests built elsewhere.
 */
#include "stock/etiquettes.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/erreurs.hpp"
#include "core/formats.hpp"
#include "core/impression.hpp"
#include "stock/codes_barres.hpp"

namespace kelvo {

namespace {

// A label must never be cut in two by a page break, and its dashed cutting line turns light
// grey on paper so that it guides the scissors without drawing the eye. The code in clear keeps
// its spaces, so that it reads exactly as what the bars hold.
constexpr std::string_view kStyle =
    "<style>"
    "@page{margin:8mm}"
    "body{margin:8mm;font-family:-apple-system,\"Segoe UI\",Roboto,Arial,sans-serif;"
    "color:#1b2129}"
    "h1{font-size:16px;margin:0 0 3mm}"
    ".outils{margin:0 0 4mm}"
    ".grille{display:grid;grid-template-columns:repeat(3,minmax(0,1fr));gap:3mm}"
    ".etiquette{display:flex;flex-direction:column;align-items:center;text-align:center;"
    "gap:1mm;padding:2mm;border:1px dashed #6b7280;break-inside:avoid;"
    "page-break-inside:avoid;overflow:hidden}"
    ".nom{font-weight:bold;font-size:11px}"
    ".prix{font-weight:bold}"
    ".etiquette svg{display:block;max-width:100%;height:12mm;width:auto}"
    ".code{font-family:ui-monospace,Menlo,Consolas,monospace;font-size:10px;white-space:pre}"
    "@media print{body{margin:0}.ecran,button{display:none}.etiquette{border-color:#d1d5db}}"
    "</style>";

// The clamping is done on the double, before the conversion, so a huge number cannot overflow the
// int. 2.7 gives 2, 0.4 gives 1, 500 gives 200, and NaN or infinity gives 1.
int nombreBorne(double nombre) {
  if (!std::isfinite(nombre)) return 1;
  return static_cast<int>(std::clamp(std::floor(nombre), 1.0, double{kEtiquettesMaximum}));
}

}  // namespace

std::vector<DemandeEtiquette> demandesEtiquettes(const std::vector<Article>& articles,
                                                 const std::vector<CompteEtiquettes>& comptes) {
  std::unordered_map<std::string, double> parArticle;
  for (const CompteEtiquettes& c : comptes) {
    // When an article appears twice the last finite count wins. A count that is not finite is
    // passed over and leaves an earlier one in place.
    if (std::isfinite(c.nombre)) parArticle[c.articleId] = c.nombre;
  }
  std::vector<DemandeEtiquette> demandes;
  for (const Article& a : articles) {
    const auto it = parArticle.find(a.id);
    // Zero and negative counts drop out here, before nombreBorne could raise them to 1. A count of
    // 0.5 passes and becomes one label.
    if (it == parArticle.end() || !(it->second > 0)) continue;
    const std::string code = codeEtiquette(a);
    // The drawing is made now, so one code that cannot be encoded stops the whole list before any
    // page is built.
    demandes.push_back({a.nom, a.prixVente, code, svgCode128(code), nombreBorne(it->second)});
  }
  if (demandes.empty()) throw ErreurMetier(kMessageAucuneEtiquette);
  return demandes;
}

std::string imprimerEtiquettes(const std::vector<DemandeEtiquette>& demandes,
                               const Traducteur& traducteur) {
  const std::string titre = traducteur.traduire("Étiquettes");
  std::string page = "<!doctype html>\n<html lang=\"" + echapperHtml(traducteur.langue()) +
                     "\"><head><meta charset=\"utf-8\"><title>" + echapperHtml(titre) + "</title>";
  page += kStyle;
  page += "</head><body><h1 class=\"ecran\">" + echapperHtml(titre) +
          "</h1><p class=\"outils\"><button type=\"button\" onclick=\"window.print()\">" +
          echapperHtml(traducteur.traduire("Imprimer")) + "</button></p><div class=\"grille\">";
  for (const DemandeEtiquette& d : demandes) {
    // The label is built once and then repeated, since the copies of one request are identical.
    const std::string etiquette =
        "<div class=\"etiquette\"><div class=\"nom\">" + echapperHtml(d.nom) +
        "</div><div class=\"prix\">" +
        echapperHtml(formaterMontant(static_cast<double>(d.prix), traducteur)) + "</div>" + d.svg +
        "<div class=\"code\">" + echapperHtml(d.code) + "</div></div>";
    for (int i = 0; i < nombreBorne(d.nombre); ++i) page += etiquette;
  }
  page += "</div></body></html>";
  return page;
}

}  // namespace kelvo
