#include "host/sauvegarde_automatique.hpp"

#include "core/horloge.hpp"
#include "host/commandes_sauvegardes.hpp"
#include "protection/sauvegarde_ecran.hpp"
#include "protection/sauvegarde_flux.hpp"

namespace kelvo {

nlohmann::json faireSauvegardeAutomatique(Contexte& contexte, const ReglagesCommandes& reglages) {
  // One instant names the file, dates its content and decides whether it is due.
  const Horloge instant = horlogeFixe(contexte.horloge.maintenantMs());
  if (!sauvegardeAutomatiqueDue(contexte.store, instant)) return {{"faite", false}};
  SauvegardeEcrite ecrite;
  const SauvegardeResultat resultat = ecrireFichierSauvegarde(
      reglages, horodatageSauvegarde(instant.maintenantMs(), "auto"), "auto", [&](int fichier) {
        SortieFichierSauvegarde sortie(fichier);
        ecrite = ecrireSauvegardeEnFlux(contexte.store, instant, sortie);
        sortie.terminer();
      });
  noterSauvegarde(contexte.store, "auto", ecrite.creeLe);
  return {{"faite", true}, {"path", resultat.path}};
}

void enregistrerRouteSauvegardeAutomatique(Routes& routes, const ReglagesCommandes& reglages) {
  routes.actions["sauvegardeAutomatique"] =
      Route{[reglages](Contexte& contexte, const nlohmann::json&) {
              return faireSauvegardeAutomatique(contexte, reglages);
            },
            "", ""};
}

}  // namespace kelvo
