/*
 * Opens the lock file, creating it if needed, and tries a non-blocking flock, whose outcome
 * becomes an owning object, nullptr or an ErreurMetier.
 */
#include "host/verrou_instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/erreurs.hpp"

namespace kelvo {
namespace {

[[noreturn]] void echec(const std::filesystem::path& fichier, int erreur) {
  throw ErreurMetier("Impossible de verrouiller le dossier de données (" + fichier.string() +
                     ") : " + std::strerror(erreur));
}

}  // namespace

std::unique_ptr<VerrouInstance> VerrouInstance::prendre(const std::filesystem::path& dossier) {
  const auto fichier = dossier / "kelvo-dubri.verrou";
  // Close-on-exec: a restart re-executes the program, which must be able to take it again.
  const int descripteur = open(fichier.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descripteur < 0) echec(fichier, errno);
  int resultat;
  // A signal may interrupt the call before it settles, so only EINTR tries again.
  do {
    resultat = flock(descripteur, LOCK_EX | LOCK_NB);
  } while (resultat != 0 && errno == EINTR);
  if (resultat == 0) return std::unique_ptr<VerrouInstance>(new VerrouInstance(descripteur));
  // Saved first, since close may change errno.
  const int erreur = errno;
  close(descripteur);
  if (erreur == EWOULDBLOCK) return nullptr;
  echec(fichier, erreur);
}

// Closing the descriptor drops the flock; the file stays on disk for the next holder.
VerrouInstance::~VerrouInstance() { close(descripteur_); }

}  // namespace kelvo
