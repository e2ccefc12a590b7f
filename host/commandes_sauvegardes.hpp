#pragma once
// The host commands of the backup folder: save_backup writes one backup file (its content is
// built by the interface) and keeps at most 14 automatic ones; open_backup_folder shows the
// folder. Checks run in order before any folder or file is made; refusals are ErreurMetier
// carrying the French text the screen shows.
#include <functional>
#include <string>

#include "host/reglages_commandes.hpp"
#include "serveur/serveur.hpp"

namespace kelvo {

// Automatic backups kept after a new one is written, the new one included.
inline constexpr std::size_t kSauvegardesAutoGardees = 14;

struct SauvegardeResultat {
  std::string path;     // the backup file written
  std::string dossier;  // the backup folder
};

// save_backup: writes `contenu` as <backup folder>/<prefix of motif>-<horodatage>.json
// through <name>.tmp, forced to disk and renamed over an existing file of that name; for
// "auto", then deletes the smallest-named "sauvegarde-auto-*.json" files until 14 remain.
SauvegardeResultat enregistrerFichierSauvegarde(const ReglagesCommandes& reglages,
                                                const std::string& contenu,
                                                const std::string& horodatage,
                                                const std::string& motif);

// As enregistrerFichierSauvegarde, the content written by `ecrire` into the new file's descriptor
// (the program's own backups, streamed from the Store); only the name is checked.
SauvegardeResultat ecrireFichierSauvegarde(const ReglagesCommandes& reglages,
                                           const std::string& horodatage, const std::string& motif,
                                           const std::function<void(int)>& ecrire);

// open_backup_folder: creates the backup folder, starts the opener on it without waiting and
// answers its path.
std::string ouvrirDossierDesSauvegardes(const ReglagesCommandes& reglages);

// The module of the settings screen, whose protection section makes and restores backups.
inline constexpr const char* kModuleDesSauvegardes = "parametres";

// Adds the two commands above under their names, for callers who may open
// kModuleDesSauvegardes.
void ajouterCommandesSauvegardes(CommandesHote& commandes, const ReglagesCommandes& reglages);

}  // namespace kelvo
