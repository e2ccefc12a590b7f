/*
 * Turns the stored language setting into a supported code and a format locale. langueCourante
 * reads it through codeChoisi and falls back to French, while localeCourante needs only a code.
 */
#include "core/langue.hpp"

#include <nlohmann/json.hpp>

#include "core/cles.hpp"
#include "core/store.hpp"

namespace kelvo {

const std::array<Langue, 3>& langues() {
  static constexpr std::array<Langue, 3> kLangues{Langue{"fr", "Français"}, Langue{"en", "English"},
                                                  Langue{"ha", "Hausa"}};
  return kLangues;
}

std::string langueCourante(const Store& store) {
  std::string code = codeChoisi(store, cles::langue);
  return code == "en" || code == "ha" ? code : "fr";
}

std::string_view localeCourante(std::string_view langue) {
  return langue == "en" ? "en-GB" : "fr-FR";
}

std::string codeChoisi(const Store& store, std::string_view cle) {
  std::optional<std::string> texte = store.texte(cle);
  if (!texte) return {};
  // With exceptions off, bad JSON gives a discarded value: a bare en reaches the raw-text return,
  // while 1 parses and gives an empty code.
  nlohmann::json lu = nlohmann::json::parse(*texte, nullptr, false);
  if (lu.is_string()) return lu.get<std::string>();
  // A backup made by the browser version holds the code itself, not its JSON text.
  if (lu.is_discarded()) return *texte;
  return {};
}

}  // namespace kelvo
