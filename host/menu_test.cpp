/*
 * Checks the menu description as plain data, with no GTK and no display. One test fixes the
 * titles, the order and the separators, another the labels built from the name, and the last the
 * action, shortcut and enabled state of each item, found by label through trouver.
 */
#include "host/menu.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

// Searches the submenus in order and returns the first item with this label, or nullptr; submenu
// titles are not searched. The pointer refers into `menu`, which must outlive it and stay
// unmodified.
const ElementMenu* trouver(const std::vector<SousMenu>& menu, const std::string& libelle) {
  for (const auto& sousMenu : menu) {
    for (const auto& element : sousMenu.elements) {
      if (!element.separateur && element.libelle == libelle) return &element;
    }
  }
  return nullptr;
}

TEST(MenuFrancais, CinqSousMenusDansLOrdreAvecLeursLibelles) {
  // "---" stands for a separator.
  const std::vector<std::pair<std::string, std::vector<std::string>>> attendu = {
      {"PELTO VUSK",
       {"À propos de PELTO VUSK", "---", "Services", "---", "Masquer PELTO VUSK",
        "Masquer les autres", "Tout afficher", "---", "Quitter PELTO VUSK"}},
      {"Fichier", {"Fermer la fenêtre"}},
      {"Édition",
       {"Annuler", "Rétablir", "---", "Couper", "Copier", "Coller", "Tout sélectionner"}},
      {"Présentation", {"Plein écran"}},
      {"Fenêtre", {"Réduire", "Agrandir", "---", "Fermer"}},
  };
  const auto menu = descriptionMenuFrancais("PELTO VUSK");
  // Stops the test on a wrong count, because the loop below indexes both lists with the same i.
  ASSERT_EQ(menu.size(), attendu.size());
  for (std::size_t i = 0; i < menu.size(); ++i) {
    EXPECT_EQ(menu[i].titre, attendu[i].first);
    std::vector<std::string> libelles;
    for (const auto& element : menu[i].elements) {
      libelles.push_back(element.separateur ? "---" : element.libelle);
    }
    // Comparing whole lists checks the order, the number of items and the place of each separator
    // at once.
    EXPECT_EQ(libelles, attendu[i].second) << menu[i].titre;
  }
}

// A second, different name shows that these labels are built from the argument and not fixed in
// the description.
TEST(MenuFrancais, LesLibellesDeLApplicationViennentDuNom) {
  const auto menu = descriptionMenuFrancais("X");
  EXPECT_EQ(menu[0].titre, "X");
  for (const char* libelle : {"À propos de X", "Masquer X", "Quitter X"}) {
    EXPECT_NE(trouver(menu, libelle), nullptr) << libelle;
  }
}

TEST(MenuFrancais, ActionsEtRaccourcisStandard) {
  const auto menu = descriptionMenuFrancais("PELTO VUSK");
  // One row for each of the 17 items that are not separators. Their labels all differ, so looking
  // up the first match is enough; a new item needs a row here as well as in the list of the first
  // test.
  const struct {
    const char* libelle;
    ActionMenu action;
    const char* raccourci;
    bool actif;
  } cas[] = {
      {"À propos de PELTO VUSK", ActionMenu::APropos, "", true},
      {"Services", ActionMenu::Services, "", false},
      {"Masquer PELTO VUSK", ActionMenu::Masquer, "", true},
      {"Masquer les autres", ActionMenu::MasquerLesAutres, "", false},
      {"Tout afficher", ActionMenu::ToutAfficher, "", true},
      {"Quitter PELTO VUSK", ActionMenu::Quitter, "<Primary>q", true},
      {"Fermer la fenêtre", ActionMenu::FermerLaFenetre, "<Primary>w", true},
      {"Annuler", ActionMenu::Annuler, "<Primary>z", true},
      {"Rétablir", ActionMenu::Retablir, "<Primary><Shift>z", true},
      {"Couper", ActionMenu::Couper, "<Primary>x", true},
      {"Copier", ActionMenu::Copier, "<Primary>c", true},
      {"Coller", ActionMenu::Coller, "<Primary>v", true},
      {"Tout sélectionner", ActionMenu::ToutSelectionner, "<Primary>a", true},
      {"Plein écran", ActionMenu::PleinEcran, "F11", true},
      {"Réduire", ActionMenu::Reduire, "", true},
      {"Agrandir", ActionMenu::Agrandir, "", true},
      // The two close items are one and the same action.
      {"Fermer", ActionMenu::FermerLaFenetre, "<Primary>w", true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.libelle);
    const ElementMenu* element = trouver(menu, c.libelle);
    // Ends the test when the label is missing, since the next lines dereference the pointer.
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->action, c.action);
    EXPECT_EQ(element->raccourci, c.raccourci);
    EXPECT_EQ(element->actif, c.actif);
  }
}

}  // namespace
}  // namespace kelvo
