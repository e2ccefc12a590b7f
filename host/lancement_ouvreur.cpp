#include "host/lancement_ouvreur.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <vector>

extern char** environ;

namespace kelvo {
namespace {

// Ignored signals and the blocked mask survive exec: the opener must start with the default
// ones, not with this process's ignored SIGPIPE or a server thread's mask.
struct AttributsPropres {
  posix_spawnattr_t attributs{};
  AttributsPropres() {
    posix_spawnattr_init(&attributs);
    sigset_t vide;
    sigemptyset(&vide);
    posix_spawnattr_setsigmask(&attributs, &vide);
    sigset_t parDefaut;
    sigemptyset(&parDefaut);
    for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&parDefaut, signal);
    posix_spawnattr_setsigdefault(&attributs, &parDefaut);
    posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~AttributsPropres() { posix_spawnattr_destroy(&attributs); }
  AttributsPropres(const AttributsPropres&) = delete;
  AttributsPropres& operator=(const AttributsPropres&) = delete;
};

int lancer(const std::string& programme, const std::string& cible, pid_t& pid) {
  AttributsPropres propres;
  std::vector<char*> arguments{const_cast<char*>(programme.c_str()),
                               const_cast<char*>(cible.c_str()), nullptr};
  return posix_spawnp(&pid, programme.c_str(), nullptr, &propres.attributs, arguments.data(),
                      environ);
}

}  // namespace

std::string IssueOuvreur::texteStatut() const {
  return sortieNormale ? std::to_string(statut) : "signal " + std::to_string(statut);
}

int demarrerOuvreur(const std::string& programme, const std::string& cible,
                    const std::function<void(pid_t)>& laisserFinir) {
  pid_t pid = 0;
  if (const int erreur = lancer(programme, cible, pid); erreur != 0) return erreur;
  laisserFinir(pid);
  return 0;
}

IssueOuvreur executerOuvreur(const std::string& programme, const std::string& cible) {
  IssueOuvreur issue;
  pid_t pid = 0;
  issue.erreurLancement = lancer(programme, cible, pid);
  if (issue.erreurLancement != 0) return issue;
  int etat = 0;
  while (waitpid(pid, &etat, 0) < 0) {
    if (errno != EINTR) {
      issue.erreurLancement = errno;
      return issue;
    }
  }
  issue.sortieNormale = WIFEXITED(etat);
  issue.statut = issue.sortieNormale ? WEXITSTATUS(etat) : WTERMSIG(etat);
  return issue;
}

}  // namespace kelvo
