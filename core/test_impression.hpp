#pragma once
// For tests of printable pages: the colours a page writes that a thermal print head would drop.
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// Every colour written as #rgb or #rrggbb in the page (style sheets and style attributes alike)
// whose relative luminance is above `plafond` (0 black, 1 white). A thermal head prints a dot or
// nothing: grey at half luminance comes out faint or not at all.
inline std::vector<std::string> couleursTropClaires(std::string_view page, double plafond = 0.25) {
  const auto chiffre = [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
  };
  std::vector<std::string> claires;
  for (std::size_t i = page.find('#'); i != std::string_view::npos; i = page.find('#', i + 1)) {
    std::size_t n = 0;
    while (i + 1 + n < page.size() && std::isxdigit(static_cast<unsigned char>(page[i + 1 + n])))
      ++n;
    // "&#39;" and the like are characters, not colours.
    if ((n != 3 && n != 6) || (i > 0 && page[i - 1] == '&')) continue;
    const std::string_view hex = page.substr(i + 1, n);
    double canaux[3];
    for (int c = 0; c < 3; ++c) {
      const int valeur =
          n == 3 ? chiffre(hex[c]) * 17 : chiffre(hex[2 * c]) * 16 + chiffre(hex[2 * c + 1]);
      canaux[c] = valeur / 255.0;
    }
    // The luma of an ordinary screen colour: close enough for telling dark from light.
    const double luminance = 0.2126 * canaux[0] + 0.7152 * canaux[1] + 0.0722 * canaux[2];
    if (luminance > plafond) claires.emplace_back(page.substr(i, n + 1));
  }
  return claires;
}

}  // namespace kelvo
