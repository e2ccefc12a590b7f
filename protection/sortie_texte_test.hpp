#pragma once
// For tests: a backup output kept in memory, to compare byte for byte.
#include <cstdint>
#include <string>
#include <string_view>

#include "protection/sauvegarde_flux.hpp"

namespace kelvo {

struct SortieTexte final : SortieSauvegarde {
  std::string texte;
  void ajouter(std::string_view octets) override { texte.append(octets); }
  void reecrire(std::uint64_t position, std::string_view octets) override {
    texte.replace(position, octets.size(), octets);
  }
};

}  // namespace kelvo
