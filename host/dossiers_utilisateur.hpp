#pragma once
// The folders the host commands write into, and how they are made. Working the paths out
// never touches the disk beyond looking; only creerDossiers creates anything.
#include <filesystem>
#include <string_view>

#include "host/reglages_commandes.hpp"

namespace kelvo {

inline constexpr const char* kMessageDossierUtilisateur = "Dossier utilisateur introuvable";

// $HOME. Raises ErreurMetier (kMessageDossierUtilisateur) when it is unset or empty.
std::filesystem::path dossierUtilisateur(const LireEnvironnement& environnement);

// $HOME/Downloads, which must already be a folder (a link to a folder counts). Raises
// kMessageDossierUtilisateur without a home, else `messageAbsent` when it is missing.
std::filesystem::path dossierTelechargements(const LireEnvironnement& environnement,
                                             std::string_view messageAbsent);

// <base>/KELVO Sauvegardes/KELVO DUBRI, base being $HOME/Documents when that is a folder,
// else $HOME. Raises kMessageDossierUtilisateur without a home. Creates nothing.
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
