#pragma once
// Where the program keeps its data: the Store, the lock and the instance socket.
#include <filesystem>
#include <optional>

#include "host/environnement.hpp"

namespace kelvo {

// The chosen folder (made absolute) when given; else $XDG_DATA_HOME/<identifier> when that
// variable holds an absolute path; else $HOME/.local/share/<identifier>, with the home folder
// of the account when HOME is unset or empty. Raises ErreurMetier when no home can be found.
std::filesystem::path dossierDeDonnees(const std::optional<std::filesystem::path>& choisi,
                                       const LireEnvironnement& environnement);

// Creates the folder and its missing parents with mode 0700; an existing folder is kept as it
// is. Raises ErreurMetier (French sentence + " : " + system error) when it cannot be created
// or exists as something else than a folder.
void creerDossierPrive(const std::filesystem::path& dossier);

}  // namespace kelvo
