#pragma once
// The three languages of the interface and the one chosen in the settings. French is the source
// language: every text is written in French and looked up in a dictionary for the others.
#include <array>
#include <string>
#include <string_view>

namespace kelvo {

class Store;

struct Langue {
  std::string_view code;
  std::string_view nom;  // in the language itself
};

// In display order: Français, English, Hausa.
const std::array<Langue, 3>& langues();
// "en" or "ha" when that is what "kelvo-dubri-langue" holds, otherwise "fr".
std::string langueCourante(const Store& store);
// The locale of number formats (grouping and decimal separator): "en-GB" for English, "fr-FR"
// for French and Hausa. Dates are not taken from it: see core/formats.hpp.
std::string_view localeCourante(std::string_view langue);

// The short code stored under a key by the settings: the JSON text written by ecrireValeur
// ("\"en\"") or a bare text (en); empty when nothing is stored or the value is not a text.
std::string codeChoisi(const Store& store, std::string_view cle);

}  // namespace kelvo
