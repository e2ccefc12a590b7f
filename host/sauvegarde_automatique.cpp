/*
 * Writes backups from the Store into the backup folder, either once due for the automatic one or
 * on request for a given motif. Both entry points freeze the clock to one instant and go through
 * ecrireDansLeDossier, which streams the content into a file and then records the backup in the
 * Store. The routes registered at the end are thin wrappers that bind the settings to these two
 * functions.
 */
#include "host/sauvegarde_automatique.hpp"

#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "host/commandes_sauvegardes.hpp"
#include "protection/sauvegarde.hpp"
#include "protection/sauvegarde_ecran.hpp"
#include "protection/sauvegarde_flux.hpp"

namespace kelvo {
namespace {

struct Ecrite {
  SauvegardeResultat resultat;
  SauvegardeEcrite sauvegarde;
};

// Streams the backup of that instant into the backup folder and records it.
Ecrite ecrireDansLeDossier(Contexte& contexte, const ReglagesCommandes& reglages,
                           const Horloge& instant, const std::string& motif,
                           const std::string& motDePasse) {
  Ecrite ecrite;
  // The callback fills ecrite.sauvegarde while the file is being written, and the assignment fills
  // ecrite.resultat once the call returns; both are needed for the answer.
  ecrite.resultat = ecrireFichierSauvegarde(
      reglages, horodatageSauvegarde(instant.maintenantMs(), motif), motif, [&](int fichier) {
        SortieFichierSauvegarde sortie(fichier);
        ecrite.sauvegarde = ecrireSauvegardeEnFlux(contexte.store, instant, sortie, motDePasse);
        // Ends the output inside the callback, so that a failure here still counts as a failure of
        // the writing.
        sortie.terminer();
      });
  // Comes after the file call has returned: an exception while writing skips this line, and the
  // Store does not claim a backup that was not made.
  noterSauvegarde(contexte.store, motif, ecrite.sauvegarde.creeLe);
  return ecrite;
}

// Gives nullptr for a missing value or one that is not a text, so a motif of 42 is refused like an
// absent one. The pointer looks into arguments and lasts no longer than they do.
const std::string* texteDe(const nlohmann::json& arguments, const char* nom) {
  if (!arguments.is_object()) return nullptr;
  const auto it = arguments.find(nom);
  return it != arguments.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

}  // namespace

nlohmann::json faireSauvegardeAutomatique(Contexte& contexte, const ReglagesCommandes& reglages) {
  // One instant names the file, dates its content and decides whether it is due.
  const Horloge instant = horlogeFixe(contexte.horloge.maintenantMs());
  if (!sauvegardeAutomatiqueDue(contexte.store, instant)) return {{"faite", false}};
  const Ecrite ecrite = ecrireDansLeDossier(contexte, reglages, instant, "auto", "");
  return {{"faite", true}, {"path", ecrite.resultat.path}};
}

nlohmann::json faireSauvegarde(Contexte& contexte, const ReglagesCommandes& reglages,
                               const nlohmann::json& arguments) {
  const std::string* motif = texteDe(arguments, "motif");
  // The daily file has its own route, which decides whether it is due.
  if (motif == nullptr || *motif == "auto" || !estMotifSauvegarde(*motif)) {
    throw ErreurMetier("Type de sauvegarde inconnu");
  }
  const std::string* motDePasse = texteDe(arguments, "motDePasse");
  // Checked before any file is made, so that its sentence is the answer.
  if (motDePasse != nullptr && !motDePasse->empty()) exigerMotDePasseValide(*motDePasse);
  // Frozen once, so the stamp in the file name and the date of the content agree even if the
  // writing takes long.
  const Horloge instant = horlogeFixe(contexte.horloge.maintenantMs());
  const Ecrite ecrite = ecrireDansLeDossier(contexte, reglages, instant, *motif,
                                            motDePasse ? *motDePasse : std::string());
  return {{"path", ecrite.resultat.path},
          {"dossier", ecrite.resultat.dossier},
          {"creeLe", ecrite.sauvegarde.creeLe},
          {"enregistrements", ecrite.sauvegarde.enregistrements}};
}

void enregistrerRouteSauvegardeAutomatique(Routes& routes, const ReglagesCommandes& reglages) {
  // The handlers capture the settings by copy, so the routes can outlive the object passed in.
  routes.actions["sauvegardeAutomatique"] =
      Route{[reglages](Contexte& contexte, const nlohmann::json&) {
              return faireSauvegardeAutomatique(contexte, reglages);
            },
            "", ""};
  routes.actions["enregistrerSauvegarde"] =
      Route{[reglages](Contexte& contexte, const nlohmann::json& arguments) {
              return faireSauvegarde(contexte, reglages, arguments);
            },
            "parametres", ""};
}

}  // namespace kelvo
