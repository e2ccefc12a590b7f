/*
 * Turns stop signals into bytes on a pipe, so that one poll can wait for them and for the instance
 * socket together. intercepterSignauxDArret must run first, since it creates the pipe and installs
 * the handler. The pipe outlives each wait, so a signal caught early is still there to be read.
 */
#include "host/boucle_sans_fenetre.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "core/erreurs.hpp"
#include "host/canal_instance.hpp"

namespace kelvo {
namespace {

// The self-pipe a signal handler writes to: a handler can reach nothing but a global, and
// write(2) is one of the few calls it may make.
int tubeArret[2] = {-1, -1};

// errno is restored because the interrupted code may be about to read it.
void signalerArret(int) {
  const int sauve = errno;
  const char octet = 1;
  (void)!write(tubeArret[1], &octet, 1);
  errno = sauve;
}

[[noreturn]] void echec(const char* quoi) {
  throw ErreurMetier(std::string("Impossible d'attendre les signaux d'arrêt (") + quoi +
                     ") : " + std::strerror(errno));
}

void viderTube() {
  char octets[64];
  while (read(tubeArret[0], octets, sizeof(octets)) > 0) {
  }
}

}  // namespace

void intercepterSignauxDArret() {
  // Non-blocking, so that neither the handler nor viderTube can hang.
  if (tubeArret[0] < 0 && pipe2(tubeArret, O_CLOEXEC | O_NONBLOCK) != 0) echec("pipe2");
  struct sigaction action {};
  action.sa_handler = signalerArret;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(SIGTERM, &action, nullptr) != 0 || sigaction(SIGINT, &action, nullptr) != 0) {
    echec("sigaction");
  }
}

void attendreArret(CanalInstance* canal, const std::function<void()>& surMontrer) {
  // poll ignores a negative descriptor, which covers the absent canal.
  pollfd attente[2] = {{tubeArret[0], POLLIN, 0}, {canal ? canal->descripteur() : -1, POLLIN, 0}};
  for (;;) {
    if (poll(attente, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (attente[0].revents & POLLIN) break;
    if (canal && (attente[1].revents & POLLIN) && canal->lireDemandes() && surMontrer) surMontrer();
  }
  // Leftover bytes would end the next wait at once.
  viderTube();
}

}  // namespace kelvo
