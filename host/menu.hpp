#pragma once
// The French application menu as data: five submenus of standard actions with their labels
// and keyboard shortcuts. The window turns it into GTK widgets (menu_gtk.hpp).
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

enum class ActionMenu {
  APropos,
  Services,
  Masquer,
  MasquerLesAutres,
  ToutAfficher,
  Quitter,
  FermerLaFenetre,
  Annuler,
  Retablir,
  Couper,
  Copier,
  Coller,
  ToutSelectionner,
  PleinEcran,
  Reduire,
  Agrandir,
};

struct ElementMenu {
  bool separateur = false;
  std::string libelle;
  ActionMenu action = ActionMenu::APropos;
  std::string raccourci;  // GTK accelerator text ("<Primary>q"), empty when none
  bool actif = true;      // false for actions the desktop has no equivalent for
};

struct SousMenu {
  std::string titre;
  std::vector<ElementMenu> elements;
};

// The menu bar for the display name `nom`, in order: nom, "Fichier", "Édition",
// "Présentation", "Fenêtre". Labels that name the application are built from `nom`.
std::vector<SousMenu> descriptionMenuFrancais(std::string_view nom);

}  // namespace kelvo
