#pragma once
// The fixed catalogue of the 29 modules and the spaces that group them in the sidebar.
#include <span>
#include <string_view>

namespace kelvo {

struct Espace {
  std::string_view nom;      // "PILOTAGE", "CRÉER", …
  std::string_view couleur;  // "bleu", "orange", "vert", "brun"
  std::string_view vif;      // bright tone, e.g. "#0180cb"
  std::string_view texte;    // text tone, e.g. "#016aa8"
};

struct Module {
  std::string_view id;
  std::string_view label;
  std::string_view description;
  std::string_view route;
  std::string_view icon;
  std::string_view espace;
  int etape;
};

// The spaces in display order.
std::span<const Espace> espaces();
// The 29 modules in catalogue order.
std::span<const Module> modules();
// The module with that id, or nullptr.
const Module* trouverModule(std::string_view id);
// The colours of a space; a space not listed takes the blue pair.
const Espace& espaceDe(std::string_view nom);

}  // namespace kelvo
