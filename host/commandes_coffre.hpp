#pragma once
// The host commands of the document vault, the folder "coffre-fort" of the data folder:
// save_vault_file, open_vault_file and delete_vault_file. A vault name is one file name of
// that folder (see nomDeCoffreValide); refusals are ErreurMetier with the French text.
#include <string>

#include "host/reglages_commandes.hpp"
#include "serveur/serveur.hpp"

namespace kelvo {

// save_vault_file: decodes the Base64 text and stores the bytes under `nom`, through
// <stem>.tmp forced to disk and renamed over an existing document of that name.
void enregistrerFichierCoffre(const ReglagesCommandes& reglages, const std::string& nom,
                              const std::string& base64);

// open_vault_file: runs the opener on the stored document and waits for it; its exit status
// is not looked at. Only a regular file counts as a stored document: a link planted in the
// folder is "Document introuvable dans le coffre-fort", never followed.
void ouvrirFichierCoffre(const ReglagesCommandes& reglages, const std::string& nom);

// delete_vault_file: removes the document (a link is removed itself, its target untouched);
// an absent document counts as removed.
void supprimerFichierCoffre(const ReglagesCommandes& reglages, const std::string& nom);

// The module of the screen that keeps the vault ("Juridique & documents").
inline constexpr const char* kModuleDuCoffre = "juridique";

// Adds the three commands above under their names, for callers who may open kModuleDuCoffre.
void ajouterCommandesCoffre(CommandesHote& commandes, const ReglagesCommandes& reglages);

}  // namespace kelvo
