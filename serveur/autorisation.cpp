/*
 * Checks the caller's rights in order, sign-in, then module, then action, and the first failure
 * decides the answer; an empty module or permission on the route skips that check.
 */
#include "serveur/autorisation.hpp"

#include "acces/connexion.hpp"

namespace kelvo {

std::optional<Refus> autorisationParLesRoles(const Contexte& contexte, const Route& route) {
  const DroitsDeSession droits = droitsDeLaSession(contexte.store, contexte.utilisateurId);
  if (droits.connexionManquante() && !route.horsConnexion) {
    return Refus{401, kConnexionRequise};
  }
  if (!route.module.empty() && !droits.peutOuvrir(route.module)) {
    return Refus{403, kModuleInterdit};
  }
  if (!route.permission.empty() && !droits.peut(route.permission)) {
    return Refus{403, kActionInterdite};
  }
  return std::nullopt;
}

}  // namespace kelvo
