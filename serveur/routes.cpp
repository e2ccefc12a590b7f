#include "serveur/routes.hpp"

#include "core/coffre_fichiers.hpp"
#include "core/connexion.hpp"
#include "core/coquille.hpp"
#include "core/preferences.hpp"
#include "core/sauvegarde_ecran.hpp"
#include "core/utilisateurs.hpp"
#include "stock/articles.hpp"
#include "stock/inventaire.hpp"
#include "analyse/rapports.hpp"
#include "finances/etats.hpp"
#include "finances/journal.hpp"
#include "finances/tresorerie.hpp"
#include "pilotage/tableau_de_bord.hpp"
#include "stock/magasins.hpp"
#include "vente/achats.hpp"
#include "vente/clients.hpp"
#include "vente/documents.hpp"
#include "vente/registre.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

Routes routesDeLApplication() {
  Routes routes;
  enregistrerRoutesCoquille(routes);
  enregistrerRoutesPreferences(routes);
  enregistrerRoutesConnexion(routes);
  enregistrerRoutesUtilisateurs(routes);
  enregistrerRoutesSauvegarde(routes);
  enregistrerRoutesCoffreFichiers(routes);
  enregistrerRoutesCatalogue(routes);
  enregistrerRoutesStock(routes);
  enregistrerRoutesInventaire(routes);
  enregistrerRoutesClients(routes);
  enregistrerRoutesCaisse(routes);
  enregistrerRoutesRegistre(routes);
  enregistrerRoutesDocuments(routes);
  enregistrerRoutesFournisseurs(routes);
  enregistrerRoutesFinances(routes);
  enregistrerRoutesComptabilite(routes);
  enregistrerRoutesEtats(routes);
  enregistrerRoutesTableauDeBord(routes);
  enregistrerRoutesRapports(routes);
  return routes;
}

}  // namespace kelvo
