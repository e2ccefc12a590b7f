#include "core/csv.hpp"

#include <cstdint>
#include <string_view>

#include "core/impression.hpp"

namespace kelvo {
namespace {

constexpr std::string_view kMarqueOrdreOctets = "\xEF\xBB\xBF";

// The code point starting at `position` of UTF-8 text and its length in bytes; an invalid
// sequence reads as one byte that is no space.
std::pair<char32_t, std::size_t> pointDeCode(std::string_view texte, std::size_t position) {
  const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(texte[i]); };
  const unsigned char premier = octet(position);
  std::size_t longueur = premier < 0x80         ? 1
                         : premier >> 5 == 0x6  ? 2
                         : premier >> 4 == 0xE  ? 3
                         : premier >> 3 == 0x1E ? 4
                                                : 0;
  if (longueur == 0 || position + longueur > texte.size()) return {0xFFFD, 1};
  char32_t code = longueur == 1 ? premier : premier & (0x7F >> longueur);
  for (std::size_t i = 1; i < longueur; ++i) {
    if ((octet(position + i) & 0xC0) != 0x80) return {0xFFFD, 1};
    code = (code << 6) | (octet(position + i) & 0x3F);
  }
  return {code, longueur};
}

// White space as spreadsheets and scripts skip it before a formula: the ASCII spaces and the
// Unicode space separators, the no-break spaces included.
bool estEspace(char32_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

bool ressembleAUneFormule(std::string_view texte) {
  if (texte.empty()) return false;
  if (texte.front() == '\t' || texte.front() == '\r') return true;
  std::size_t position = 0;
  while (position < texte.size()) {
    const auto [code, longueur] = pointDeCode(texte, position);
    if (!estEspace(code)) return code == '=' || code == '+' || code == '-' || code == '@';
    position += longueur;
  }
  return false;
}

void ajouterCellule(std::string& csv, std::string_view texte, bool estTexte) {
  csv += '"';
  if (estTexte && ressembleAUneFormule(texte)) csv += '\'';
  for (const char c : texte) {
    if (c == '"') csv += '"';
    csv += c;
  }
  csv += '"';
}

}  // namespace

std::string construireCsv(const std::vector<std::string>& entetes,
                          const std::vector<LigneCsv>& lignes) {
  std::string csv(kMarqueOrdreOctets);
  for (std::size_t i = 0; i < entetes.size(); ++i) {
    if (i > 0) csv += ';';
    ajouterCellule(csv, entetes[i], true);
  }
  for (const LigneCsv& ligne : lignes) {
    csv += "\r\n";
    for (std::size_t i = 0; i < ligne.size(); ++i) {
      if (i > 0) csv += ';';
      ajouterCellule(csv, texteDeValeur(ligne[i]), ligne[i].is_string());
    }
  }
  return csv;
}

}  // namespace kelvo
