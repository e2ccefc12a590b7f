#include "core/impression.hpp"

#include <openssl/evp.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "ressources/ressources.hpp"

namespace kelvo {
namespace {

// Till receipts print on 80 mm rolls, hence a narrow monospace column. The paper is declared so
// that a browser prints on the roll whatever paper its printer defaults to; on paper the receipt
// keeps to the left edge, where the roll starts, and its 76 mm include the 4 mm inner margin, so
// that nothing falls outside the 72 mm that a roll printer's head covers. Thermal heads print
// dots or nothing: every text is near black, never a light grey they would drop.
constexpr std::string_view kStyleTicket =
    "<style>"
    "@page{size:80mm 297mm;margin:0}"
    "body{font-family:ui-monospace,Menlo,Consolas,monospace;color:#111;box-sizing:border-box;"
    "width:76mm;margin:0 auto;padding:4mm;font-size:12px}"
    "@media print{body{margin:0}}"
    "h1{font-size:15px;text-align:center}"
    ".c{text-align:center}"
    "table{width:100%;border-collapse:collapse}"
    "th,td{border:none;padding:1px 0}"
    ".m{text-align:right;white-space:nowrap}"
    ".t{border-top:1px dashed #111}"
    ".logo{display:block;width:28mm;margin:0 auto}"
    ".avertissement{border:1px solid #8b0000;color:#8b0000;font-size:10px;text-align:center}"
    ".pied{font-size:10px;color:#111}"
    "</style>"
    // No page length fits every receipt, and a roll printer feeds all of it: once the receipt
    // is laid out, the page is given the receipt's own length (the print button's paragraph
    // left out, as it is on paper), with 2 mm to spare so that rounding never starts a second
    // page. Without scripts the A4 length above stands.
    "<style id=\"papier\"></style>"
    "<script>addEventListener('load',function(){"
    "var p=document.querySelector('.imprimer');if(p)p.style.display='none';"
    "var h=document.body.getBoundingClientRect().height;if(p)p.style.display='';"
    "document.getElementById('papier').textContent="
    "'@page{size:80mm '+Math.ceil(h*25.4/96+2)+'mm;margin:0}'})</script>";

// The band under the header is four equal hard-edged colour stops; colours are kept on paper,
// where browsers would otherwise drop backgrounds and the band. On paper the page's margins are
// the inner margin, 190 mm wide between them. A row, a table's head or foot, and a section (a
// heading with its table) are not cut across two pages where they fit on one; a table's head is
// repeated on each page it spans (Chromium), its foot, which holds totals, comes once at its end
// instead of under every page's part; `feuille` is one sheet of a document laid out page by
// page, each after a page break.
constexpr std::string_view kStyleA4 =
    "<style>"
    "@page{size:A4;margin:12mm 10mm}"
    "body{font-family:-apple-system,\"Segoe UI\",Roboto,Arial,sans-serif;max-width:190mm;"
    "padding:12mm;color:#1b2129;font-size:13px;-webkit-print-color-adjust:exact;"
    "print-color-adjust:exact}"
    "@media print{body{max-width:none;margin:0;padding:0}}"
    "header{display:flex;flex-direction:row;justify-content:space-between;"
    "align-items:flex-start;gap:8mm;border-bottom:4px solid #0180cb;"
    "border-image:linear-gradient(90deg,#0180cb 0 25%,#fb8d1a 25% 50%,#047036 50% 75%,"
    "#8e4711 75% 100%) 1}"
    ".logo{width:34mm}"
    "h1{color:#016aa8}"
    "table{width:100%;border-collapse:collapse}"
    "th,td{padding:4px 6px;text-align:left}"
    "th{background:#eef1f5}"
    "td{border-bottom:1px solid #e3e1d8}"
    ".m{text-align:right;white-space:nowrap}"
    "tr.tot td,tr.tot th{font-weight:bold;border:none}"
    ".avertissement{border:2px solid #8b0000;color:#8b0000;font-weight:bold;text-align:center;"
    "padding:6px}"
    "footer{color:#5f6773;font-size:11px}"
    "section,tr,thead,tfoot{break-inside:avoid}"
    "tfoot{display:table-row-group}"
    "h2{break-after:avoid}"
    ".feuille+.feuille{break-before:page}"
    "</style>";

// The button and its paragraph are for the screen only: the printed sheet or PDF must not show
// them, nor keep their room.
constexpr std::string_view kRegleImpression =
    "<style>@media print{button,.imprimer{display:none}}</style>";

std::string nombreEnTexte(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  if (x == 0) return "0";  // -0 as well
  char tampon[64];
  // Plain digits in the usual range, as a spreadsheet or a reader expects; scientific beyond.
  const double absolu = std::fabs(x);
  const auto format =
      absolu >= 1e-6 && absolu < 1e21 ? std::chars_format::fixed : std::chars_format::scientific;
  const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, x, format);
  if (erreur != std::errc{}) return "0";
  std::string texte(tampon, fin);
  if (format == std::chars_format::scientific) {
    // The exponent without padding, as scripts and spreadsheets write it ("1e-7", not "1e-07").
    const auto e = texte.find('e');
    std::size_t debut = e + 2;
    while (debut + 1 < texte.size() && texte[debut] == '0') texte.erase(debut, 1);
  }
  return texte;
}

}  // namespace

std::string echapperHtml(std::string_view texte) {
  std::string resultat;
  resultat.reserve(texte.size());
  for (const char c : texte) {
    switch (c) {
      case '&':
        resultat += "&amp;";
        break;
      case '<':
        resultat += "&lt;";
        break;
      case '>':
        resultat += "&gt;";
        break;
      case '"':
        resultat += "&quot;";
        break;
      case '\'':
        resultat += "&#39;";
        break;
      default:
        resultat += c;
    }
  }
  return resultat;
}

std::string echapperHtml(const char* texte) {
  return texte == nullptr ? std::string() : echapperHtml(std::string_view(texte));
}

std::string echapperHtml(const std::string& texte) { return echapperHtml(std::string_view(texte)); }

std::string echapperHtml(const nlohmann::json& valeur) {
  return echapperHtml(std::string_view(texteDeValeur(valeur)));
}

std::string texteDeValeur(const nlohmann::json& valeur) {
  switch (valeur.type()) {
    case nlohmann::json::value_t::null:
      return "";
    case nlohmann::json::value_t::string:
      return valeur.get_ref<const std::string&>();
    case nlohmann::json::value_t::boolean:
      return valeur.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_integer:
      return std::to_string(valeur.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return std::to_string(valeur.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
      return nombreEnTexte(valeur.get<double>());
    default:
      return valeur.dump();
  }
}

std::string adresseDeDonnees(std::string_view type, std::string_view octets) {
  std::string base64(4 * ((octets.size() + 2) / 3) + 1, '\0');
  const int longueur = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                       reinterpret_cast<const unsigned char*>(octets.data()),
                                       static_cast<int>(octets.size()));
  base64.resize(static_cast<std::size_t>(longueur));
  std::string adresse = "data:";
  adresse.append(type).append(";base64,").append(base64);
  return adresse;
}

const std::string& logoImprimable() {
  static const std::string logo = [] {
    const Ressource* fichier = trouverRessource("/logo-compact.png");
    return fichier == nullptr ? std::string() : adresseDeDonnees(fichier->type, fichier->contenu);
  }();
  return logo;
}

std::string pageImprimable(std::string_view titre, std::string_view corps, StylePage style,
                           const Traducteur& traducteur) {
  const std::string_view feuille = style == StylePage::ticket ? kStyleTicket : kStyleA4;
  std::string page;
  page.reserve(corps.size() + feuille.size() + 512);
  page += "<!doctype html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\"><title>";
  page += echapperHtml(titre);
  page += "</title>";
  page += feuille;
  page += kRegleImpression;
  page += "</head><body>";
  page += corps;
  page +=
      "<p class=\"imprimer\" style=\"text-align:center\"><button type=\"button\" "
      "onclick=\"window.print()\">";
  page += echapperHtml(traducteur.traduire("Imprimer"));
  page += "</button></p></body></html>";
  return page;
}

}  // namespace kelvo
