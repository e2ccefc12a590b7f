#pragma once
// The registry of the Host's named commands, which the server answers at POST /hote/<name>
// for the native window only.
#include <string>
#include <string_view>

#include "host/reglages_commandes.hpp"
#include "serveur/serveur.hpp"

namespace kelvo {

// "<system> / <machine>" with the system name in lower case, e.g. "linux / x86_64".
std::string formaterPlateforme(std::string_view systeme, std::string_view machine);

// The platform this process runs on, read from uname(2), in the form above.
std::string nomDePlateforme();

// Every command of the Host by name: platform_name (no arguments; the platform text), the
// file commands (commandes_fichiers.hpp), the backup folder (commandes_sauvegardes.hpp) and
// the vault (commandes_coffre.hpp), all reading what they need from `reglages`, each with the
// module and action its caller needs.
CommandesHote commandesDeLHote(const ReglagesCommandes& reglages = {});

}  // namespace kelvo
