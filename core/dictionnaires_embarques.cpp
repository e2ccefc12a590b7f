#include "core/dictionnaires_embarques.hpp"

// Bounds of the bytes the assembler copied in (dictionnaires_embarques.S, written by CMake).
extern "C" {
extern const char kelvo_dictionnaire_en_debut[];
extern const char kelvo_dictionnaire_en_fin[];
extern const char kelvo_dictionnaire_ha_debut[];
extern const char kelvo_dictionnaire_ha_fin[];
}

namespace kelvo {

std::string_view texteDictionnaire(std::string_view langue) {
  if (langue == "en") {
    return {kelvo_dictionnaire_en_debut,
            static_cast<std::size_t>(kelvo_dictionnaire_en_fin - kelvo_dictionnaire_en_debut)};
  }
  if (langue == "ha") {
    return {kelvo_dictionnaire_ha_debut,
            static_cast<std::size_t>(kelvo_dictionnaire_ha_fin - kelvo_dictionnaire_ha_debut)};
  }
  return {};
}

}  // namespace kelvo
