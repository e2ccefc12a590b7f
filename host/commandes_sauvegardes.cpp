#include "host/commandes_sauvegardes.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/erreurs.hpp"
#include "host/dossiers_utilisateur.hpp"
#include "host/ecriture_sure.hpp"
#include "host/lancement_ouvreur.hpp"
#include "host/noms_fichiers.hpp"
#include "host/ouvreur.hpp"

namespace kelvo {
namespace {

constexpr std::size_t kSauvegardeMaximale = 60'000'000;
// The first 29 characters of every backup file, written compactly by the interface.
constexpr std::string_view kDebutDeSauvegarde = "{\"format\":\"rondex-sauvegarde\"";
constexpr const char* kErreurDossier = "Creation du dossier de sauvegarde";

std::filesystem::path creerDossierDesSauvegardes(const ReglagesCommandes& reglages) {
  auto dossier = dossierDesSauvegardes(reglages.environnement);
  creerDossiers(dossier, kErreurDossier);
  return dossier;
}

bool nomDeSauvegardeAuto(const std::string& nom) {
  return nom.starts_with("sauvegarde-auto-") && nom.ends_with(".json") && texteUtf8Valide(nom);
}

// Names of the folder's entries, read through its descriptor. Raises the system's error
// text alone.
std::vector<std::string> entreesDu(const DossierOuvert& dossier) {
  // The directory stream takes over the descriptor it is given: it gets its own copy, read
  // from the start.
  const int copie = openat(dossier.descripteur(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copie < 0) throw ErreurMetier(std::strerror(errno));
  DIR* flux = fdopendir(copie);
  if (flux == nullptr) {
    const int erreur = errno;
    close(copie);
    throw ErreurMetier(std::strerror(erreur));
  }
  std::vector<std::string> noms;
  errno = 0;
  while (const dirent* entree = readdir(flux)) {
    noms.emplace_back(entree->d_name);
    errno = 0;
  }
  const int erreur = errno;
  closedir(flux);
  if (erreur != 0) throw ErreurMetier(std::strerror(erreur));
  return noms;
}

// Keeps the newest automatic backups: by their date in the name, the greatest names.
void garderLesDernieresAuto(const DossierOuvert& dossier) {
  std::vector<std::string> autos = entreesDu(dossier);
  std::erase_if(autos, [](const std::string& nom) { return !nomDeSauvegardeAuto(nom); });
  // Every entry lies in the same folder, so comparing names compares their paths.
  std::sort(autos.begin(), autos.end());
  const std::size_t enTrop =
      autos.size() > kSauvegardesAutoGardees ? autos.size() - kSauvegardesAutoGardees : 0;
  for (std::size_t i = 0; i < enTrop; ++i) {
    // A file that cannot be deleted stays; the backup just written is what matters.
    unlinkat(dossier.descripteur(), autos[i].c_str(), 0);
  }
}

}  // namespace

SauvegardeResultat enregistrerFichierSauvegarde(const ReglagesCommandes& reglages,
                                                const std::string& contenu,
                                                const std::string& horodatage,
                                                const std::string& motif) {
  if (contenu.size() < kDebutDeSauvegarde.size() || contenu.size() > kSauvegardeMaximale ||
      !contenu.starts_with(kDebutDeSauvegarde)) {
    throw ErreurMetier("Contenu de sauvegarde invalide");
  }
  return ecrireFichierSauvegarde(reglages, horodatage, motif, [&contenu](int fichier) {
    if (const int erreur = ecrireTout(fichier, contenu); erreur != 0) {
      throw ErreurMetier(std::strerror(erreur));
    }
  });
}

SauvegardeResultat ecrireFichierSauvegarde(const ReglagesCommandes& reglages,
                                           const std::string& horodatage, const std::string& motif,
                                           const std::function<void(int)>& ecrire) {
  if (!horodatageDeSauvegardeValide(horodatage)) throw ErreurMetier("Horodatage invalide");
  const std::string_view prefixe = prefixeDeSauvegarde(motif);
  if (prefixe.empty()) throw ErreurMetier("Type de sauvegarde inconnu");
  const auto chemin = creerDossierDesSauvegardes(reglages);
  const auto dossier = DossierOuvert::ouvrir(chemin, kErreurDossier);
  const std::string nom = std::string(prefixe) + "-" + horodatage + ".json";
  ecrireParRenommage(dossier, nom + ".tmp", nom, ecrire,
                     {"Ecriture de la sauvegarde", "Enregistrement de la sauvegarde"});
  if (motif == "auto") garderLesDernieresAuto(dossier);
  return {texteDeChemin((chemin / nom).string()), texteDeChemin(chemin.string())};
}

std::string ouvrirDossierDesSauvegardes(const ReglagesCommandes& reglages) {
  const auto dossier = creerDossierDesSauvegardes(reglages);
  const int erreur = demarrerOuvreur(programmeOuvreur(reglages.environnement), dossier.string(),
                                     reglages.laisserFinir);
  if (erreur != 0) {
    throw ErreurMetier(std::string("Ouverture du dossier impossible : ") + std::strerror(erreur));
  }
  return texteDeChemin(dossier.string());
}

void ajouterCommandesSauvegardes(CommandesHote& commandes, const ReglagesCommandes& reglages) {
  // Only the settings' protection section writes a backup through the page or shows the
  // folder; the daily automatic backup is written by the program itself, for any role.
  commandes["save_backup"] = {
      [reglages](const nlohmann::json& a) {
        const auto& contenu = texteArgument(a, "save_backup", "contenu");
        const auto& horodatage = texteArgument(a, "save_backup", "horodatage");
        const auto& motif = texteArgument(a, "save_backup", "motif");
        const auto resultat = enregistrerFichierSauvegarde(reglages, contenu, horodatage, motif);
        return nlohmann::json{{"path", resultat.path}, {"dossier", resultat.dossier}};
      },
      kModuleDesSauvegardes, ""};
  commandes["open_backup_folder"] = {[reglages](const nlohmann::json&) {
                                       return nlohmann::json(ouvrirDossierDesSauvegardes(reglages));
                                     },
                                     kModuleDesSauvegardes, ""};
}

}  // namespace kelvo
