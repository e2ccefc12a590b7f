/*
 * Keeps documents in the vault folder and exposes saving, opening and deleting as named host
 * commands. Each operation checks the name before joining it to the folder path, then works on the
 * disk or runs the opener. Refusals and system errors leave as ErreurMetier, and the command
 * wrappers only unpack the JSON arguments and answer null.
 */
#include "host/commandes_coffre.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/erreurs.hpp"
#include "host/base64_strict.hpp"
#include "host/dossiers_utilisateur.hpp"
#include "host/ecriture_sure.hpp"
#include "host/lancement_ouvreur.hpp"
#include "host/noms_fichiers.hpp"
#include "host/ouvreur.hpp"

namespace kelvo {
namespace {

// Counts Base64 characters, not decoded bytes: four characters give three bytes, so this lets
// through at most 21'000'000 bytes.
constexpr std::size_t kBase64Maximal = 28'000'000;

void verifierNom(const std::string& nom) {
  if (!nomDeCoffreValide(nom)) throw ErreurMetier("Nom de fichier invalide");
}

}  // namespace

// The checks run from cheapest to dearest, and all of them before the folder is created: a refused
// call decodes no oversized text and leaves nothing on disk.
void enregistrerFichierCoffre(const ReglagesCommandes& reglages, const std::string& nom,
                              const std::string& base64) {
  verifierNom(nom);
  if (base64.size() > kBase64Maximal) {
    throw ErreurMetier("Fichier trop volumineux (20 Mo au plus)");
  }
  const auto decodage = decoderBase64(base64);
  // Tests whether there is a result, not whether it is empty: an empty text decodes to zero bytes
  // and is stored as an empty document.
  if (!decodage.octets) throw ErreurMetier("Fichier illisible");
  const auto chemin = dossierDuCoffre(reglages);
  creerDossiers(chemin, "Creation du coffre-fort");
  const auto dossier = DossierOuvert::ouvrir(chemin, "Creation du coffre-fort");
  ecrireParRenommage(dossier, nomTemporaireDeCoffre(nom), nom, *decodage.octets,
                     {"Ecriture du document", "Enregistrement du document"});
}

void ouvrirFichierCoffre(const ReglagesCommandes& reglages, const std::string& nom) {
  verifierNom(nom);
  const auto fichier = dossierDuCoffre(reglages) / nom;
  struct stat etat {};
  // lstat describes a link itself, so S_ISREG rejects links as well as folders. Any lstat failure,
  // not only absence, ends in the same refusal.
  if (lstat(fichier.c_str(), &etat) != 0 || !S_ISREG(etat.st_mode)) {
    throw ErreurMetier("Document introuvable dans le coffre-fort");
  }
  const auto issue = executerOuvreur(programmeOuvreur(reglages.environnement), fichier.string());
  // Holds an errno value when the opener could not be started, and 0 otherwise.
  if (issue.erreurLancement != 0) {
    throw ErreurMetier(std::string("Ouverture du document impossible : ") +
                       std::strerror(issue.erreurLancement));
  }
}

void supprimerFichierCoffre(const ReglagesCommandes& reglages, const std::string& nom) {
  verifierNom(nom);
  const auto fichier = dossierDuCoffre(reglages) / nom;
  if (unlink(fichier.c_str()) == 0) return;
  // Copied at once, since building the message below could change errno.
  const int erreur = errno;
  // ENOENT also covers a vault folder that does not exist yet, so deleting before any save
  // succeeds.
  if (erreur != ENOENT) {
    throw ErreurMetier(std::string("Suppression du document : ") + std::strerror(erreur));
  }
}

// The lambdas capture the settings by value, so the commands stay usable after the caller's object
// is gone. A refusal passes through them as an exception; a null answer therefore means the work
// was done.
void ajouterCommandesCoffre(CommandesHote& commandes, const ReglagesCommandes& reglages) {
  // The vault belongs to the legal-documents screen, as do the routes that keep its files
  // without the host: whoever may not open that screen reaches none of the three. Deleting
  // needs no more than the screen: replacing a record's file deletes the previous one.
  commandes["save_vault_file"] = {[reglages](const nlohmann::json& a) {
                                    const auto& nom = texteArgument(a, "save_vault_file", "nom");
                                    const auto& base64 =
                                        texteArgument(a, "save_vault_file", "base64");
                                    enregistrerFichierCoffre(reglages, nom, base64);
                                    return nlohmann::json(nullptr);
                                  },
                                  kModuleDuCoffre, ""};
  commandes["open_vault_file"] = {[reglages](const nlohmann::json& a) {
                                    ouvrirFichierCoffre(reglages,
                                                        texteArgument(a, "open_vault_file", "nom"));
                                    return nlohmann::json(nullptr);
                                  },
                                  kModuleDuCoffre, ""};
  commandes["delete_vault_file"] = {[reglages](const nlohmann::json& a) {
                                      supprimerFichierCoffre(
                                          reglages, texteArgument(a, "delete_vault_file", "nom"));
                                      return nlohmann::json(nullptr);
                                    },
                                    kModuleDuCoffre, ""};
}

}  // namespace kelvo
