#pragma once
// The backups the desktop program writes into its backup folder itself: the daily automatic one,
// which the start of the interface only asks for, and the manual ones and the safety copies the
// settings ask for. Each file goes from the Store straight into the folder, a record at a time, so
// that neither its size nor its data (every user's PIN digest, purchase costs) passes the page.
#include <nlohmann/json.hpp>

#include "core/api.hpp"
#include "host/reglages_commandes.hpp"

namespace kelvo {

// When the backup is due (sauvegardeAutomatiqueDue), writes "sauvegarde-auto-<date>.json" into
// the backup folder, keeps the 14 newest automatic files and records it; answers {"faite": bool}
// and, when made, "path". A failure to write raises ErreurMetier and records nothing.
nlohmann::json faireSauvegardeAutomatique(Contexte& contexte, const ReglagesCommandes& reglages);

// {"motif": "manuelle" | "avant-restauration" | "avant-import", "motDePasse"?}: writes
// "<prefix>-<date-time>.json" (encrypted with a password, exigerMotDePasseValide) and records it;
// answers {path, dossier, creeLe, enregistrements}. Raises ErreurMetier "Type de sauvegarde
// inconnu" for another motif, and what the writing raises.
nlohmann::json faireSauvegarde(Contexte& contexte, const ReglagesCommandes& reglages,
                               const nlohmann::json& arguments);

// POST /api/actions/sauvegardeAutomatique, open to every signed-in user: whoever signs in first
// in the day starts it, and it answers nothing of the data. POST /api/actions/enregistrerSauvegarde
// (faireSauvegarde), for the roles that open the settings, like the rest of the backups.
void enregistrerRouteSauvegardeAutomatique(Routes& routes, const ReglagesCommandes& reglages);

}  // namespace kelvo
