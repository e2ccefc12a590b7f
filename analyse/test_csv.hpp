#pragma once
// For tests: a CSV text as construireCsv writes it, read back into rows of cells. Good for the
// small fixtures of the report tests (no ";" nor double quote inside a cell).
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

inline constexpr std::string_view kMarqueOrdreOctets = "\xEF\xBB\xBF";

using LignesLues = std::vector<std::vector<std::string>>;

// The rows after the byte order mark; each cell without its surrounding quotes.
inline LignesLues lireCsv(std::string_view texte) {
  LignesLues lignes;
  if (!texte.starts_with(kMarqueOrdreOctets)) return lignes;
  texte.remove_prefix(kMarqueOrdreOctets.size());
  while (!texte.empty()) {
    const std::size_t fin = texte.find("\r\n");
    std::string_view ligne = texte.substr(0, fin);
    std::vector<std::string> cellules;
    for (std::size_t debut = 0; debut <= ligne.size();) {
      std::size_t suite = ligne.find(';', debut);
      if (suite == std::string_view::npos) suite = ligne.size();
      std::string_view cellule = ligne.substr(debut, suite - debut);
      if (cellule.size() >= 2) cellule = cellule.substr(1, cellule.size() - 2);
      cellules.emplace_back(cellule);
      debut = suite + 1;
    }
    lignes.push_back(std::move(cellules));
    if (fin == std::string_view::npos) break;
    texte.remove_prefix(fin + 2);
  }
  return lignes;
}

}  // namespace kelvo
