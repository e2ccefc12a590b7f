#include "serveur/routes.hpp"

#include "core/connexion.hpp"
#include "core/coquille.hpp"
#include "core/preferences.hpp"
#include "core/utilisateurs.hpp"

namespace kelvo {

Routes routesDeLApplication() {
  Routes routes;
  enregistrerRoutesCoquille(routes);
  enregistrerRoutesPreferences(routes);
  enregistrerRoutesConnexion(routes);
  enregistrerRoutesUtilisateurs(routes);
  return routes;
}

}  // namespace kelvo
