#pragma once
// Code 128 barcodes (code set B only) drawn as SVG, for the shelf and product labels.
//
//   motifsCode128("KDART0001").motifs  // "211214" + 9 symbols + check + "2331112": 73 digits
//   svgCode128("KDART0001")            // "<svg xmlns=… width=… height="40" …><rect …/>…</svg>"
#include <array>
#include <string>
#include <string_view>

namespace kelvo {

// The 107 standard patterns (values 0 to 106): widths in modules of the alternating bars and
// spaces, starting with a bar; six digits each, seven for the stop symbol (106).
extern const std::array<std::string_view, 107> kMotifsCode128;
inline constexpr int kStartB = 104;
inline constexpr int kStop = 106;

struct SymboleCode128 {
  std::string motifs;  // the width digits of the whole symbol, start to stop
  int controle = 0;    // the check value
};

// The symbol of the text in code set B: START B, one pattern per character, the check value
// (104 + sum of value × position, modulo 103), STOP. Each character must have a code from 32 to
// 126; any other raises ErreurMetier "Caractère non accepté dans un code-barres : " + it.
SymboleCode128 motifsCode128(std::string_view texte);

// An SVG document of the text's symbol: a quiet zone of 10 modules each side, one black
// rectangle per bar, no text. Raises as motifsCode128.
std::string svgCode128(std::string_view texte, double hauteur = 40, double module = 1.4);

}  // namespace kelvo
