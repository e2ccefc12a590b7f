#pragma once
// Printable pages: the escaping of data put into them, the compact logo, and the page shell with
// its two page styles. A document is the body its caller builds from escaped values, wrapped by
// pageImprimable and handed to the host by the interface (ouvrirDocument).
//
//   const std::string corps = "<h1>" + echapperHtml(titre) + "</h1><p>" +
//                             echapperHtml(client.nom) + "</p>";
//   pageImprimable("Reçu " + numero, corps, StylePage::ticket, traducteur);
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/traduction.hpp"

namespace kelvo {

// The text with & < > " ' replaced by &amp; &lt; &gt; &quot; &#39;, so that it reads as that
// text inside an element or a quoted attribute value, never as markup.
std::string echapperHtml(std::string_view texte);
std::string echapperHtml(const char* texte);
std::string echapperHtml(const std::string& texte);
// A value converted to text first: null gives "", a text is itself, a number is written as
// texteDeValeur writes it.
std::string echapperHtml(const nlohmann::json& valeur);

// A value as text: null gives "", a text itself, true/false, a whole number in decimal, another
// number in the shortest form that reads back to it (2.5, 0.1, 1e+21, never 2.0); other values
// as compact JSON.
std::string texteDeValeur(const nlohmann::json& valeur);

// "data:<type>;base64,<bytes in standard Base64 with padding>".
std::string adresseDeDonnees(std::string_view type, std::string_view octets);

// The compact logo of the program's own files ("/logo-compact.png") as a data: address, read
// once for the life of the program; empty when the program holds no such file (interface not
// built), and the documents then show no picture.
const std::string& logoImprimable();

enum class StylePage {
  ticket,  // till receipt: on an 80 mm roll, 76 mm wide, monospace
  a4,      // every other document, on A4
};

// The whole page: "<!doctype html>", lang "fr", UTF-8, the escaped titre as window title, the
// style sheet of the style (with the paper it prints on, declared by @page) plus a print rule
// hiding every button, then corps (markup, already escaped by the caller) and a centred
// paragraph of class `imprimer` with the translated "Imprimer" button that opens the print
// dialog; neither is printed.
//
// Classes the style sheets know: `c` centred (ticket), `m` right-aligned cell, never wrapped (an
// amount), `t` dashed top rule (ticket), `pied` the small last line (ticket), `tot` bold row
// without rules (a4), `logo` the logo image, `avertissement` the dark-red warning box; the a4
// sheet also styles `header` (a row of a left and a right block over the four-colour band),
// `footer`, and `feuille`, one sheet of a document that lays out its own pages, each begun on a
// new page. The title is the `h1`.
//
// A ticket's page is 80 mm wide and, once a script has measured the receipt, as long as it; the
// receipt keeps to the page's left edge. An a4 page has 12 mm margins at the top and bottom and
// 10 mm at the sides; its rows, table heads and feet and its sections are kept whole where they
// fit. Engines that choose the paper in their print dialog (WebKitGTK) ignore the declared
// size but keep the left placement and the breaks.
std::string pageImprimable(std::string_view titre, std::string_view corps, StylePage style,
                           const Traducteur& traducteur);

}  // namespace kelvo
