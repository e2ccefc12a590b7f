#include "host/ouvreur.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include "core/erreurs.hpp"

extern char** environ;

namespace kelvo {
namespace {

// Ignored signals and the blocked mask survive exec: without this, an opener would ignore
// SIGPIPE as this process does, and inherit whatever mask the calling thread has.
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

}  // namespace

std::string programmeOuvreur(const LireEnvironnement& environnement) {
  const auto choisi = environnement("KELVO_OUVREUR");
  if (choisi && !choisi->empty()) return *choisi;
  return "xdg-open";
}

int essayerLancerOuvreur(const std::string& programme, const std::string& cible, pid_t& pid) {
  AttributsPropres propres;
  std::vector<char*> arguments{const_cast<char*>(programme.c_str()),
                               const_cast<char*>(cible.c_str()), nullptr};
  return posix_spawnp(&pid, programme.c_str(), nullptr, &propres.attributs, arguments.data(),
                      environ);
}

pid_t lancerOuvreur(const std::string& programme, const std::string& cible) {
  pid_t pid = 0;
  const int erreur = essayerLancerOuvreur(programme, cible, pid);
  if (erreur != 0) {
    throw ErreurMetier("Impossible de lancer le programme d'ouverture " + programme + " : " +
                       std::strerror(erreur));
  }
  return pid;
}

void ouvrirAvecLOuvreur(const std::string& cible) {
  const pid_t pid = lancerOuvreur(programmeOuvreur(environnementDuProcessus()), cible);
  // xdg-open may wait for the browser; its end must not hold anything up, only be reaped.
  std::thread([pid] {
    int etat = 0;
    while (waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace kelvo
