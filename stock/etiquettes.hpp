#pragma once
// The label sheet of the catalogue: per article, its name, selling price, Code 128 barcode and
// code in clear, repeated as many times as asked, three labels to a row.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/traduction.hpp"
#include "stock/articles.hpp"

namespace kelvo {

inline constexpr std::string_view kReferenceEtiquettes = "REC-ETIQUETTES";
inline constexpr std::string_view kGenreEtiquettes = "Reçu";
inline constexpr int kEtiquettesMaximum = 200;
inline constexpr const char* kMessageAucuneEtiquette =
    "Indiquez le nombre d'étiquettes à imprimer pour au moins un article.";

// One label request: what each label of one article shows, and how many are wanted.
struct DemandeEtiquette {
  std::string nom;
  std::int64_t prix = 0;  // FCFA
  std::string code;       // text encoded and printed in clear
  std::string svg;        // svgCode128(code)
  int nombre = 0;
};

// The label count typed for an article on the catalogue screen.
struct CompteEtiquettes {
  std::string articleId;
  double nombre = 0;
};

// One request per article of the collection (archived ones included), in collection order, whose
// count is above 0: name, prixVente, codeEtiquette and its drawing, the count as a whole number
// clamped to 1..200. Raises ErreurMetier kMessageAucuneEtiquette when no count is above 0, and
// the refusal of motifsCode128 for a code it cannot draw.
std::vector<DemandeEtiquette> demandesEtiquettes(const std::vector<Article>& articles,
                                                 const std::vector<CompteEtiquettes>& comptes);

// The printable sheet, a page of its own: title "Étiquettes", an "Imprimer" button at the top
// (never printed), then `nombre` labels per request (clamped to 1..200) in a grid of three
// columns. Every data value is escaped; the drawings are put in as they are (they hold no text).
std::string imprimerEtiquettes(const std::vector<DemandeEtiquette>& demandes,
                               const Traducteur& traducteur);

}  // namespace kelvo
