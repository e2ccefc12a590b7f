#include "creation/projet.hpp"

#include "core/cles.hpp"
#include "core/store.hpp"

namespace kelvo {

using json = nlohmann::json;

Projet lireProjet(const Store& store) {
  const auto texte = store.texte(cles::projet);
  if (!texte) return {};
  return lireMembres<Projet>(json::parse(*texte, nullptr, false));
}

void enregistrerProjet(Store& store, const Projet& projet) {
  enregistrer(store, cles::projet, ecrireMembres(projet));
}

}  // namespace kelvo
