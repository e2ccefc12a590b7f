/*
 * Builds the application's route tables by passing one initially empty object through the
 * registration function of each domain, then returning it filled. The server later finds a route
 * by its family (screens, actions, computations or documents) and its name. A domain therefore
 * becomes reachable through the API only once its registration is called here; until then the
 * server answers its names with a 404.
 */
#include "serveur/routes.hpp"

#include "acces/connexion.hpp"
#include "acces/coquille.hpp"
#include "acces/preferences.hpp"
#include "acces/utilisateurs.hpp"
#include "analyse/ecran_analyses.hpp"
#include "analyse/ecran_conseiller.hpp"
#include "analyse/ecran_multi_entreprises.hpp"
#include "analyse/ecran_previsions.hpp"
#include "analyse/rapports.hpp"
#include "creation/ecran_juridique.hpp"
#include "creation/ecran_plan_affaires.hpp"
#include "creation/ecran_projet.hpp"
#include "creation/ecran_apprendre.hpp"
#include "creation/ecran_creation.hpp"
#include "equipe/ecran_paie.hpp"
#include "equipe/ecran_personnel.hpp"
#include "finances/ecran_banque.hpp"
#include "finances/ecran_comptabilite.hpp"
#include "finances/ecran_etats.hpp"
#include "finances/ecran_impots.hpp"
#include "finances/ecran_rapprochement.hpp"
#include "finances/tresorerie.hpp"
#include "pilotage/echange_telephone.hpp"
#include "pilotage/ecran_alertes.hpp"
#include "pilotage/tableau_de_bord.hpp"
#include "protection/coffre_fichiers.hpp"
#include "protection/import_entite.hpp"
#include "protection/sauvegarde_ecran.hpp"
#include "stock/articles.hpp"
#include "stock/inventaire.hpp"
#include "stock/magasins.hpp"
#include "vente/caisse.hpp"
#include "vente/clients.hpp"
#include "vente/documents.hpp"
#include "vente/ecran_messages.hpp"
#include "vente/fournisseurs.hpp"
#include "vente/registre.hpp"

namespace kelvo {

// Each family is a map keyed by name, so a name can stand only once within a family, whichever
// domain gives it, while the same name in two families makes two separate routes. The routes test
// also demands a non-empty `traiter` on each entry, so a route that works through `commencer` must
// still set it.
Routes routesDeLApplication() {
  Routes routes;
  // The calls share this one object and their results are not read: each works by adding its
  // entries to what the earlier ones left.
  enregistrerRoutesCoquille(routes);
  enregistrerRoutesPreferences(routes);
  enregistrerRoutesConnexion(routes);
  enregistrerRoutesUtilisateurs(routes);
  enregistrerRoutesSauvegarde(routes);
  enregistrerRoutesTelephone(routes);
  enregistrerRoutesCoffreFichiers(routes);
  enregistrerRoutesJuridique(routes);
  enregistrerRoutesCatalogue(routes);
  enregistrerRoutesStock(routes);
  enregistrerRoutesInventaire(routes);
  enregistrerRoutesClients(routes);
  enregistrerRoutesMessages(routes);
  enregistrerRoutesCaisse(routes);
  enregistrerRoutesRegistre(routes);
  enregistrerRoutesDocuments(routes);
  enregistrerRoutesFournisseurs(routes);
  enregistrerRoutesFinances(routes);
  enregistrerRoutesEcranBanque(routes);
  enregistrerRoutesComptabilite(routes);
  enregistrerRoutesRapprochement(routes);
  enregistrerRoutesEtats(routes);
  enregistrerRoutesImpots(routes);
  enregistrerRoutesPersonnel(routes);
  enregistrerRoutesPaie(routes);
  enregistrerRoutesTableauDeBord(routes);
  enregistrerRoutesAlertes(routes);
  enregistrerRoutesRapports(routes);
  enregistrerRoutesMultiEntreprises(routes);
  enregistrerRoutesImportEntite(routes);
  enregistrerRoutesPrevisions(routes);
  enregistrerRoutesConseiller(routes);
  enregistrerRoutesAnalyses(routes);
  enregistrerRoutesPlanAffaires(routes);
  enregistrerRoutesProjet(routes);
  enregistrerRoutesApprendre(routes);
  enregistrerRoutesCreation(routes);
  // The result belongs to the caller. ServeurLocal takes its Routes by value and keeps them for
  // its lifetime; with the adjustable clock it adds one more action, `avancerHorloge`, to its own
  // copy.
  return routes;
}

}  // namespace kelvo
