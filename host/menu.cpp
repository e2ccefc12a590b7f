#include "host/menu.hpp"

#include <utility>

namespace kelvo {
namespace {

ElementMenu element(std::string libelle, ActionMenu action, std::string raccourci = "",
                    bool actif = true) {
  return ElementMenu{false, std::move(libelle), action, std::move(raccourci), actif};
}

ElementMenu separateur() {
  ElementMenu element;
  element.separateur = true;
  return element;
}

// "Services", "Masquer les autres" have no counterpart on a Linux desktop: they are shown,
// so that the menu reads as everywhere else, but greyed out.
SousMenu menuApplication(const std::string& nom) {
  return {nom,
          {element("À propos de " + nom, ActionMenu::APropos), separateur(),
           element("Services", ActionMenu::Services, "", false), separateur(),
           element("Masquer " + nom, ActionMenu::Masquer),
           element("Masquer les autres", ActionMenu::MasquerLesAutres, "", false),
           element("Tout afficher", ActionMenu::ToutAfficher), separateur(),
           element("Quitter " + nom, ActionMenu::Quitter, "<Primary>q")}};
}

SousMenu menuEdition() {
  return {"Édition",
          {element("Annuler", ActionMenu::Annuler, "<Primary>z"),
           element("Rétablir", ActionMenu::Retablir, "<Primary><Shift>z"), separateur(),
           element("Couper", ActionMenu::Couper, "<Primary>x"),
           element("Copier", ActionMenu::Copier, "<Primary>c"),
           element("Coller", ActionMenu::Coller, "<Primary>v"),
           element("Tout sélectionner", ActionMenu::ToutSelectionner, "<Primary>a")}};
}

// GNOME leaves minimising and maximising to the window manager's own keys: no shortcut here.
SousMenu menuFenetre() {
  return {"Fenêtre",
          {element("Réduire", ActionMenu::Reduire), element("Agrandir", ActionMenu::Agrandir),
           separateur(), element("Fermer", ActionMenu::FermerLaFenetre, "<Primary>w")}};
}

}  // namespace

std::vector<SousMenu> descriptionMenuFrancais(std::string_view nom) {
  return {menuApplication(std::string(nom)),
          {"Fichier", {element("Fermer la fenêtre", ActionMenu::FermerLaFenetre, "<Primary>w")}},
          menuEdition(),
          {"Présentation", {element("Plein écran", ActionMenu::PleinEcran, "F11")}},
          menuFenetre()};
}

}  // namespace kelvo
