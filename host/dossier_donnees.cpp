/*
 * Works out where the data folder lies, then makes it on disk. dossierDeDonnees only computes a
 * path and creates nothing; creerDossierPrive then walks that path from the top, one level at a
 * time.
 */
#include "host/dossier_donnees.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/erreurs.hpp"
#include "host/configuration.hpp"

namespace kelvo {
namespace {

// The strings of entree live in tampon, so pw_dir is turned into a path before the buffer goes. An
// account without an entry gives a zero result with trouve null, hence the separate test.
std::filesystem::path dossierPersonnelDuCompte() {
  std::vector<char> tampon(16384);
  passwd entree{};
  passwd* trouve = nullptr;
  if (getpwuid_r(getuid(), &entree, tampon.data(), tampon.size(), &trouve) != 0 ||
      trouve == nullptr || trouve->pw_dir == nullptr || trouve->pw_dir[0] == '\0') {
    throw ErreurMetier("Impossible de trouver le dossier personnel de l'utilisateur.");
  }
  return trouve->pw_dir;
}

std::filesystem::path dossierPersonnel(const LireEnvironnement& environnement) {
  const auto home = environnement("HOME");
  if (home && !home->empty()) return *home;
  return dossierPersonnelDuCompte();
}

[[noreturn]] void echecCreation(const std::filesystem::path& dossier, int erreur) {
  throw ErreurMetier("Impossible de créer le dossier de données " + dossier.string() + " : " +
                     std::strerror(erreur));
}

}  // namespace

std::filesystem::path dossierDeDonnees(const std::optional<std::filesystem::path>& choisi,
                                       const LireEnvironnement& environnement) {
  // The clean-up works on the text alone: "a/../b" becomes "b" even when "a" is a link.
  if (choisi) return std::filesystem::absolute(*choisi).lexically_normal();
  const std::filesystem::path identifiant(std::string(kConfiguration.identifiant));
  // The XDG rule: a relative XDG_DATA_HOME is invalid and must be ignored.
  const auto xdg = environnement("XDG_DATA_HOME");
  if (xdg && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg).lexically_normal() / identifiant;
  }
  return dossierPersonnel(environnement) / ".local" / "share" / identifiant;
}

void creerDossierPrive(const std::filesystem::path& dossier) {
  std::filesystem::path courant;
  for (const auto& partie : dossier) {
    courant /= partie;
    if (courant == courant.root_path()) continue;
    if (mkdir(courant.c_str(), 0700) == 0) continue;
    // Saved first because stat may overwrite errno. EEXIST is no failure when stat, which follows
    // links, finds a folder there.
    const int erreur = errno;
    struct stat etat {};
    if (erreur != EEXIST || stat(courant.c_str(), &etat) != 0) echecCreation(dossier, erreur);
    if (!S_ISDIR(etat.st_mode)) echecCreation(dossier, ENOTDIR);
  }
}

}  // namespace kelvo
