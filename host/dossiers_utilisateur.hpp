#pragma once
// The folders the host commands write into, and how they are made. Working the paths out
// touches the disk only to look and to read the desktop's list of user folders, except for
// the downloads folder, made when missing, and creerDossiers.
#include <filesystem>
#include <optional>
#include <string_view>

#include "host/reglages_commandes.hpp"

namespace kelvo {

inline constexpr const char* kMessageDossierUtilisateur = "Dossier utilisateur introuvable";

// $HOME. Raises ErreurMetier (kMessageDossierUtilisateur) when it is unset or empty.
std::filesystem::path dossierUtilisateur(const LireEnvironnement& environnement);

// The folder that the desktop's list of user folders (user-dirs.dirs, as the desktop writes it)
// gives to `cle` ("XDG_DOWNLOAD_DIR", "XDG_DOCUMENTS_DIR"), from the text of that list: the
// last line `cle="value"` whose value is "$HOME/..." or an absolute path, quoted and escaped as
// the desktop writes it. Only a folder strictly inside `home` is taken: a value with a ".."
// step, outside the home, equal to it, holding an unescaped "$" or "`" (another variable, a
// command) or anything after the closing quote but a comment is ignored, and so is the line.
std::optional<std::filesystem::path> dossierDeLaListe(std::string_view liste, std::string_view cle,
                                                      const std::filesystem::path& home);

// The downloads folder: the one the desktop's list names ($XDG_CONFIG_HOME/user-dirs.dirs,
// ~/.config/user-dirs.dirs when that variable is unset or not absolute), else $HOME/Downloads;
// made with its missing parents when it does not exist (a link to a folder counts as one).
// Raises kMessageDossierUtilisateur without a home, else `messageAbsent` when it cannot be
// made or is not a folder.
std::filesystem::path dossierTelechargements(const LireEnvironnement& environnement,
                                             std::string_view messageAbsent);

// <base>/KELVO Sauvegardes/KELVO DUBRI, base being the documents folder (the one the desktop's
// list names, else $HOME/Documents) when that is a folder, else $HOME. Raises
// kMessageDossierUtilisateur without a home. Creates nothing.
std::filesystem::path dossierDesSauvegardes(const LireEnvironnement& environnement);

// $TMPDIR when set and not empty, else /tmp.
std::filesystem::path dossierTemporaireDuSysteme(const LireEnvironnement& environnement);

// <data folder>/coffre-fort, the data folder being the one in use or, without one, the
// per-user application-data folder. Raises ErreurMetier "Dossier de donnees introuvable : "
// + the reason when none can be found. Creates nothing.
std::filesystem::path dossierDuCoffre(const ReglagesCommandes& reglages);

// Creates the folder and every missing parent with mode 0777 before the process mask; an
// existing folder (or a link to one) is kept. Raises ErreurMetier `prefixe` + " : " + the
// system's error text.
void creerDossiers(const std::filesystem::path& dossier, std::string_view prefixe);

}  // namespace kelvo
