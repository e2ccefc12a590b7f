#include "host/dossiers_utilisateur.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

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

// Makes the folder and its missing parents; answers 0 or the system's error number.
int creerChemin(const std::filesystem::path& dossier) {
  std::filesystem::path courant;
  for (const auto& partie : dossier) {
    courant /= partie;
    if (partie.empty() || courant == courant.root_path()) continue;
    if (mkdir(courant.c_str(), 0777) == 0) continue;
    const int erreur = errno;
    if (erreur != EEXIST) return erreur;
    if (!estUnDossier(courant)) return ENOTDIR;
  }
  return 0;
}

// --- The desktop's list of user folders ---------------------------------------------------

// Far more than the few lines the desktop writes; a larger file is not that list.
constexpr std::size_t kListeMaximale = 64 * 1024;

// Where the list is: $XDG_CONFIG_HOME, which only counts when absolute, else ~/.config.
std::filesystem::path cheminDeLaListe(const LireEnvironnement& environnement,
                                      const std::filesystem::path& home) {
  const auto configuration = environnement("XDG_CONFIG_HOME");
  const auto base = configuration && configuration->starts_with('/')
                        ? std::filesystem::path(*configuration)
                        : home / ".config";
  return base / "user-dirs.dirs";
}

// The list's text, nothing when it is missing, unreadable, too large or not a plain file (a
// pipe put in its place must not hold the command waiting).
std::optional<std::string> lireLaListe(const std::filesystem::path& chemin) {
  const int descripteur = open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descripteur < 0) return std::nullopt;
  std::optional<std::string> texte;
  struct stat etat {};
  if (fstat(descripteur, &etat) == 0 && S_ISREG(etat.st_mode)) {
    std::string lu;
    char tampon[4096];
    ssize_t n = 0;
    while (lu.size() <= kListeMaximale &&
           ((n = read(descripteur, tampon, sizeof tampon)) > 0 || (n < 0 && errno == EINTR))) {
      if (n > 0) lu.append(tampon, static_cast<std::size_t>(n));
    }
    if (n == 0 && lu.size() <= kListeMaximale) texte = std::move(lu);
  }
  close(descripteur);
  return texte;
}

// The value between the quotes, escapes undone as the shell does inside double quotes (the
// list is a shell file); nothing when it holds an unescaped "$" or "`", a control character,
// no closing quote, or anything after that quote but blanks and a comment.
std::optional<std::string> valeurEntreGuillemets(std::string_view texte) {
  std::string valeur;
  std::size_t i = 0;
  for (; i < texte.size() && texte[i] != '"'; ++i) {
    char c = texte[i];
    if (c == '$' || c == '`') return std::nullopt;
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    if (c == '\\' && i + 1 < texte.size()) {
      const char suivant = texte[i + 1];
      if (suivant == '$' || suivant == '`' || suivant == '"' || suivant == '\\') {
        c = suivant;
        ++i;
      }
    }
    valeur += c;
  }
  if (i == texte.size()) return std::nullopt;
  const auto reste = texte.substr(i + 1);
  const auto fin = reste.find_first_not_of(" \t\r");
  if (fin != std::string_view::npos && reste[fin] != '#') return std::nullopt;
  return valeur;
}

// The named steps of a path, "." and empty ones dropped; nothing when one of them is "..".
std::optional<std::vector<std::string>> etapes(std::string_view chemin) {
  std::vector<std::string> liste;
  std::size_t debut = 0;
  while (debut <= chemin.size()) {
    const auto fin = std::min(chemin.find('/', debut), chemin.size());
    const auto etape = chemin.substr(debut, fin - debut);
    if (etape == "..") return std::nullopt;
    if (!etape.empty() && etape != ".") liste.emplace_back(etape);
    debut = fin + 1;
  }
  return liste;
}

// The value of `cle` on one line of the list, made into a folder inside `home`.
std::optional<std::filesystem::path> dossierDeLaLigne(std::string_view ligne, std::string_view cle,
                                                      const std::filesystem::path& home) {
  const auto debut = ligne.find_first_not_of(" \t");
  if (debut == std::string_view::npos) return std::nullopt;
  ligne.remove_prefix(debut);
  if (!ligne.starts_with(cle) || !ligne.substr(cle.size()).starts_with("=\"")) {
    return std::nullopt;
  }
  ligne.remove_prefix(cle.size() + 2);
  // "$HOME" stands only at the start, alone or before a "/"; any other start is not absolute.
  const bool depuisHome = ligne.starts_with("$HOME") &&
                          (ligne.substr(5).starts_with('/') || ligne.substr(5).starts_with('"'));
  if (depuisHome) ligne.remove_prefix(5);
  if (!depuisHome && !ligne.starts_with('/')) return std::nullopt;
  const auto valeur = valeurEntreGuillemets(ligne);
  if (!valeur) return std::nullopt;
  auto suite = etapes(*valeur);
  if (!suite) return std::nullopt;
  if (!depuisHome) {
    // An absolute value must run through the home's own steps first.
    const auto etapesHome = etapes(home.lexically_normal().string());
    if (!etapesHome || !home.is_absolute() || suite->size() < etapesHome->size() ||
        !std::equal(etapesHome->begin(), etapesHome->end(), suite->begin())) {
      return std::nullopt;
    }
    suite->erase(suite->begin(), suite->begin() + static_cast<long>(etapesHome->size()));
  }
  if (suite->empty()) return std::nullopt;
  auto dossier = home;
  for (const auto& etape : *suite) dossier /= etape;
  return dossier;
}

// The folder the desktop's list gives to `cle`, else `defaut`.
std::filesystem::path dossierDuBureau(const LireEnvironnement& environnement,
                                      const std::filesystem::path& home, std::string_view cle,
                                      std::filesystem::path defaut) {
  if (const auto liste = lireLaListe(cheminDeLaListe(environnement, home))) {
    if (auto dossier = dossierDeLaListe(*liste, cle, home)) return *std::move(dossier);
  }
  return defaut;
}

}  // namespace

std::optional<std::filesystem::path> dossierDeLaListe(std::string_view liste, std::string_view cle,
                                                      const std::filesystem::path& home) {
  std::optional<std::filesystem::path> dossier;
  std::size_t debut = 0;
  while (debut < liste.size()) {
    const auto fin = std::min(liste.find('\n', debut), liste.size());
    // A later line gives the folder again, as in the shell that reads the list.
    if (auto trouve = dossierDeLaLigne(liste.substr(debut, fin - debut), cle, home)) {
      dossier = std::move(trouve);
    }
    debut = fin + 1;
  }
  return dossier;
}

std::filesystem::path dossierUtilisateur(const LireEnvironnement& environnement) {
  const auto home = environnement("HOME");
  if (!home || home->empty()) throw ErreurMetier(kMessageDossierUtilisateur);
  return *home;
}

std::filesystem::path dossierTelechargements(const LireEnvironnement& environnement,
                                             std::string_view messageAbsent) {
  const auto home = dossierUtilisateur(environnement);
  auto dossier = dossierDuBureau(environnement, home, "XDG_DOWNLOAD_DIR", home / "Downloads");
  // A fresh account, or a desktop in another language, may not have it yet.
  if (creerChemin(dossier) != 0) throw ErreurMetier(std::string(messageAbsent));
  return dossier;
}

std::filesystem::path dossierDesSauvegardes(const LireEnvironnement& environnement) {
  const auto home = dossierUtilisateur(environnement);
  const auto documents =
      dossierDuBureau(environnement, home, "XDG_DOCUMENTS_DIR", home / "Documents");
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
  if (const int erreur = creerChemin(dossier); erreur != 0) echec(prefixe, erreur);
}

}  // namespace kelvo
