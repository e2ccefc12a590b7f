/*
 * Writes files relative to an open folder descriptor, so that renaming or swapping the folder's
 * path afterwards does not redirect the writes. Creation is exclusive; replacing means removing
 * the entry first, and ecrireParRenommage adds a temporary file, forced to disk and then renamed.
 * The low-level helpers return error numbers, which the callers turn into ErreurMetier once they
 * have cleaned up. The folder object must stay alive for as long as files are written through it.
 */
#include "host/ecriture_sure.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "core/erreurs.hpp"

namespace kelvo {
namespace {

// The error number comes as an argument and is not read from errno here, because building the
// message or cleaning up before the call may change errno.
[[noreturn]] void echec(std::string_view prefixe, int erreur) {
  throw ErreurMetier(std::string(prefixe) + " : " + std::strerror(erreur));
}

// Gives the system's text without a prefix. Raised inside a content writer, it gets its prefix
// from the catch in ecrireParRenommage; raised for a failed fsync, it goes out as it is.
[[noreturn]] void echecSysteme(int erreur) { throw ErreurMetier(std::strerror(erreur)); }

// O_EXCL is what refuses an existing entry, links included. O_CLOEXEC keeps the descriptor from
// leaking into a program started by exec, such as the restarted process.
constexpr int kCreationExclusive = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;


// Removes the entry so that a new file can take its name; a missing entry is fine.
int retirer(const DossierOuvert& dossier, const std::string& nom) {
  // With flags 0 unlinkat removes files and links but refuses a folder, so a folder under the name
  // is reported as an error and keeps its contents.
  if (unlinkat(dossier.descripteur(), nom.c_str(), 0) == 0 || errno == ENOENT) return 0;
  return errno;
}

}  // namespace

int ecrireTout(int descripteur, std::string_view contenu) {
  while (!contenu.empty()) {
    const ssize_t ecrit = write(descripteur, contenu.data(), contenu.size());
    if (ecrit < 0) {
      // An interrupted call wrote nothing, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return errno;
    }
    // If write takes 4 bytes out of 10, the view moves on to the remaining 6 and the loop goes
    // round again. Empty content never reaches write and succeeds.
    contenu.remove_prefix(static_cast<std::size_t>(ecrit));
  }
  return 0;
}

DossierOuvert::DossierOuvert(int descripteur, std::filesystem::path chemin)
    : descripteur_(descripteur), chemin_(std::move(chemin)) {}

DossierOuvert::~DossierOuvert() {
  if (descripteur_ >= 0) close(descripteur_);
}

// The source is left with -1, which its destructor skips, so the descriptor is closed exactly
// once.
DossierOuvert::DossierOuvert(DossierOuvert&& autre) noexcept
    : descripteur_(std::exchange(autre.descripteur_, -1)), chemin_(std::move(autre.chemin_)) {}

DossierOuvert DossierOuvert::ouvrir(const std::filesystem::path& chemin, std::string_view prefixe) {
  const int descripteur = open(chemin.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descripteur < 0) echec(prefixe, errno);
  return DossierOuvert(descripteur, chemin);
}

DossierOuvert DossierOuvert::ouvrirAMoi(const std::filesystem::path& chemin,
                                        std::string_view prefixe) {
  // O_NOFOLLOW only concerns the last component; links earlier in the path are still followed.
  const int descripteur = open(chemin.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descripteur < 0) echec(prefixe, errno);
  // Takes ownership before the checks, so the descriptor is closed if one of them raises. fstat
  // then examines the folder actually opened, not whatever the path may name by then.
  DossierOuvert dossier(descripteur, chemin);
  struct stat etat {};
  if (fstat(descripteur, &etat) != 0) echec(prefixe, errno);
  if (etat.st_uid != geteuid()) echec(prefixe, EPERM);
  return dossier;
}

void creerEtEcrire(const DossierOuvert& dossier, const std::string& nom, std::string_view contenu,
                   const MessagesCreation& messages) {
  const int fichier = openat(dossier.descripteur(), nom.c_str(), kCreationExclusive, 0666);
  if (fichier < 0) echec(messages.creation, errno);
  int erreur = ecrireTout(fichier, contenu);
  // close can report a write error that was delayed, so it counts as a failure, but an earlier
  // error is kept because it is the first cause.
  if (close(fichier) != 0 && erreur == 0) erreur = errno;
  if (erreur != 0) {
    // The file is ours (created just now): a partial copy would pass for a whole one.
    unlinkat(dossier.descripteur(), nom.c_str(), 0);
    echec(messages.ecriture, erreur);
  }
}

void remplacerEtEcrire(const DossierOuvert& dossier, const std::string& nom,
                       std::string_view contenu, const MessagesCreation& messages) {
  // Truncating in place would write through a planted link or into a file hard-linked from
  // elsewhere; a new file under the name replaces the entry instead.
  if (const int erreur = retirer(dossier, nom); erreur != 0) echec(messages.creation, erreur);
  // If another entry takes the name after the removal, the exclusive creation fails instead of
  // writing into it.
  creerEtEcrire(dossier, nom, contenu, messages);
}

void ecrireParRenommage(const DossierOuvert& dossier, const std::string& temporaire,
                        const std::string& final, std::string_view contenu,
                        const MessagesRemplacement& messages) {
  ecrireParRenommage(
      dossier, temporaire, final,
      [contenu](int fichier) {
        if (const int erreur = ecrireTout(fichier, contenu); erreur != 0) echecSysteme(erreur);
      },
      messages);
}

void ecrireParRenommage(const DossierOuvert& dossier, const std::string& temporaire,
                        const std::string& final, const std::function<void(int)>& ecrire,
                        const MessagesRemplacement& messages) {
  // Clears what an interrupted run may have left, since the exclusive creation below would refuse
  // it.
  if (const int erreur = retirer(dossier, temporaire); erreur != 0) {
    echec(messages.ecriture, erreur);
  }
  const int fichier = openat(dossier.descripteur(), temporaire.c_str(), kCreationExclusive, 0666);
  if (fichier < 0) echec(messages.ecriture, errno);
  // Callers pass -1 once the descriptor has been closed: closing it again could hit an unrelated
  // file that has since received the same number.
  const auto abandonner = [&](int descripteur) {
    if (descripteur >= 0) close(descripteur);
    unlinkat(dossier.descripteur(), temporaire.c_str(), 0);
  };
  try {
    ecrire(fichier);
  } catch (const ErreurMetier& e) {
    abandonner(fichier);
    throw ErreurMetier(messages.ecriture + " : " + e.what());
  } catch (...) {
    // Other exceptions keep their type and text, but the temporary file must still go.
    abandonner(fichier);
    throw;
  }
  // The content has to reach the disk before the rename; otherwise a crash could leave the final
  // name on an empty or partial file.
  if (fsync(fichier) != 0) {
    // Saved first, because close and unlinkat in the cleanup may overwrite errno.
    const int erreur = errno;
    abandonner(fichier);
    echecSysteme(erreur);
  }
  if (close(fichier) != 0) {
    const int erreur = errno;
    abandonner(-1);
    echec(messages.ecriture, erreur);
  }
  // Both names are resolved in the same open folder, and the rename swaps the entry in one step.
  // From here on the new content is in place, so a failure to sync the folder raises an error
  // without undoing it.
  if (renameat(dossier.descripteur(), temporaire.c_str(), dossier.descripteur(), final.c_str()) !=
      0) {
    const int erreur = errno;
    abandonner(-1);
    echec(messages.enregistrement, erreur);
  }
  // The rename itself lives in the folder: without this a crash could bring back the old name.
  if (fsync(dossier.descripteur()) != 0) echecSysteme(errno);
}

}  // namespace kelvo
