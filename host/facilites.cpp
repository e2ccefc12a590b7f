#include "host/facilites.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "core/erreurs.hpp"

namespace kelvo {

MiseAJour miseAJourParDefaut() { return MiseAJour{kConfiguration.miseAJour, false}; }

void Relance::demander() {
  demandee_.store(true);
  // Sent to the process, not to this thread, so that whichever loop runs receives it.
  kill(getpid(), SIGTERM);
}

void Relance::relancer(char** argv) {
  // An ignored signal outlives exec; the new process must start as the first one did.
  std::signal(SIGPIPE, SIG_DFL);
  execv("/proc/self/exe", argv);
  throw ErreurMetier(std::string("La relance de PELTO VUSK a échoué : ") + std::strerror(errno));
}

}  // namespace kelvo
