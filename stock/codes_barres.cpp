/*
 * Turns a text into the width digits of a Code 128 symbol, then into SVG rectangles. motifsCode128
 * checks and encodes the text in one pass, and svgCode128 draws from the digits it returns, so a
 * refused text never yields a partial drawing. The pattern table is indexed directly by symbol
 * value, which makes its order part of the encoding.
 */
#include "stock/codes_barres.hpp"

#include <cmath>
#include <cstdio>

#include "core/erreurs.hpp"

namespace kelvo {

const std::array<std::string_view, 107> kMotifsCode128{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

namespace {

// The character starting at position i of UTF-8 text, so the refusal names the whole letter.
std::string caractereEn(std::string_view texte, std::size_t i) {
  // The lead byte tells the length: 0xC3 is at least 0xC0 but below 0xE0, so "é" takes two bytes.
  // substr stops at the end of the text when a sequence is cut short.
  const auto octet = static_cast<unsigned char>(texte[i]);
  std::size_t longueur = 1;
  if (octet >= 0xF0) {
    longueur = 4;
  } else if (octet >= 0xE0) {
    longueur = 3;
  } else if (octet >= 0xC0) {
    longueur = 2;
  }
  return std::string(texte.substr(i, longueur));
}

std::string deuxDecimales(double x) {
  char tampon[32];
  std::snprintf(tampon, sizeof tampon, "%.2f", x);
  return tampon;
}

// The height as given (40, not 40.00): it is the caller's number, not a computed position.
std::string nombreCourt(double x) {
  // Two decimals are always written, so the trimming of zeros stops at the point at the latest:
  // 12.50 becomes 12.5 and 0.00 becomes 0.
  std::string texte = deuxDecimales(x);
  while (texte.back() == '0') texte.pop_back();
  if (texte.back() == '.') texte.pop_back();
  return texte;
}

}  // namespace

SymboleCode128 motifsCode128(std::string_view texte) {
  SymboleCode128 symbole;
  symbole.motifs = kMotifsCode128[kStartB];
  long somme = kStartB;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    const auto code = static_cast<unsigned char>(texte[i]);
    if (code < 32 || code > 126) {
      throw ErreurMetier("Caractère non accepté dans un code-barres : " + caractereEn(texte, i));
    }
    const int valeur = code - 32;
    // Positions count from 1, so the order of the characters matters: "BA" sums to 104 + 34 + 33 ×
    // 2 = 204 and gives 101, where "AB" gives 102.
    somme += static_cast<long>(valeur) * static_cast<long>(i + 1);
    symbole.motifs += kMotifsCode128[valeur];
  }
  symbole.controle = static_cast<int>(somme % 103);
  symbole.motifs += kMotifsCode128[symbole.controle];
  symbole.motifs += kMotifsCode128[kStop];
  return symbole;
}

std::string svgCode128(std::string_view texte, double hauteur, double module) {
  const std::string motifs = motifsCode128(texte).motifs;
  std::string barres;
  double x = 10 * module;
  for (std::size_t i = 0; i < motifs.size(); ++i) {
    const double largeur = (motifs[i] - '0') * module;
    // Even positions are bars and odd ones spaces. This holds across the whole string because each
    // symbol before the stop has six digits, so the next one starts on a bar again.
    if (i % 2 == 0) {
      char rect[128];
      std::snprintf(rect, sizeof rect, "<rect x=\"%.2f\" y=\"0\" width=\"%.2f\" height=\"%s\"/>", x,
                    largeur, nombreCourt(hauteur).c_str());
      barres += rect;
    }
    // Spaces draw nothing but still move the position.
    x += largeur;
  }
  const double total = x + 10 * module;
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         std::to_string(static_cast<long long>(std::llround(total))) + "\" height=\"" +
         nombreCourt(hauteur) + "\" viewBox=\"0 0 " + deuxDecimales(total) + " " +
         nombreCourt(hauteur) + "\">" + barres + "</svg>";
}

}  // namespace kelvo
