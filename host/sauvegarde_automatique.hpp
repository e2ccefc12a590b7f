#pragma once
// The daily automatic backup, made by the program itself: the start of the interface only asks
// for it, and the file goes from the Store straight into the backup folder, a record at a time.
// No page ever receives the data (every user's PIN digest, purchase costs), whatever its role.
#include <nlohmann/json.hpp>

#include "core/api.hpp"
#include "host/reglages_commandes.hpp"

namespace kelvo {

// When the backup is due (sauvegardeAutomatiqueDue), writes "sauvegarde-auto-<date>.json" into
// the backup folder, keeps the 14 newest automatic files and records it; answers {"faite": bool}
// and, when made, "path". A failure to write raises ErreurMetier and records nothing.
nlohmann::json faireSauvegardeAutomatique(Contexte& contexte, const ReglagesCommandes& reglages);

// POST /api/actions/sauvegardeAutomatique, open to every signed-in user: whoever signs in first
// in the day starts it, and it answers nothing of the data.
void enregistrerRouteSauvegardeAutomatique(Routes& routes, const ReglagesCommandes& reglages);

}  // namespace kelvo
