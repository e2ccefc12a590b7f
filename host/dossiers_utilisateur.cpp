#include "host/dossiers_utilisateur.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/erreurs.hpp"
#include "host/dossier_donnees.hpp"

namespace kelvo {
namespace {

bool estUnDossier(const std::filesystem::path& chemin) {
  struct stat etat {};
  return stat(chemin.c_str(), &etat) == 0 && S_ISDIR(etat.st_mode);
}

[[noreturn]] void echec(std::string_view prefixe, int erreur) {
  throw ErreurMetier(std::string(prefixe) + " : " + std::strerror(erreur));
}

}  // namespace

std::filesystem::path dossierUtilisateur(const LireEnvironnement& environnement) {
  const auto home = environnement("HOME");
  if (!home || home->empty()) throw ErreurMetier(kMessageDossierUtilisateur);
  return *home;
}

std::filesystem::path dossierTelechargements(const LireEnvironnement& environnement,
                                             std::string_view messageAbsent) {
  auto dossier = dossierUtilisateur(environnement) / "Downloads";
  if (!estUnDossier(dossier)) throw ErreurMetier(std::string(messageAbsent));
  return dossier;
}

std::filesystem::path dossierDesSauvegardes(const LireEnvironnement& environnement) {
  const auto home = dossierUtilisateur(environnement);
  const auto documents = home / "Documents";
  const auto base = estUnDossier(documents) ? documents : home;
  return base / "KELVO Sauvegardes" / "KELVO DUBRI";
}

std::filesystem::path dossierTemporaireDuSysteme(const LireEnvironnement& environnement) {
  const auto tmpdir = environnement("TMPDIR");
  if (tmpdir && !tmpdir->empty()) return *tmpdir;
  return "/tmp";
}

std::filesystem::path dossierDuCoffre(const ReglagesCommandes& reglages) {
  if (reglages.dossierDonnees) return *reglages.dossierDonnees / "coffre-fort";
  try {
    return dossierDeDonnees(std::nullopt, reglages.environnement) / "coffre-fort";
  } catch (const ErreurMetier& e) {
    throw ErreurMetier(std::string("Dossier de donnees introuvable : ") + e.what());
  }
}

void creerDossiers(const std::filesystem::path& dossier, std::string_view prefixe) {
  std::filesystem::path courant;
  for (const auto& partie : dossier) {
    courant /= partie;
    if (partie.empty() || courant == courant.root_path()) continue;
    if (mkdir(courant.c_str(), 0777) == 0) continue;
    const int erreur = errno;
    if (erreur != EEXIST) echec(prefixe, erreur);
    if (!estUnDossier(courant)) echec(prefixe, ENOTDIR);
  }
}

}  // namespace kelvo
