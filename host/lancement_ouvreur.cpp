/*
 * Starts a program with one target through essayerLancerOuvreur, then either hands the child's pid
 * to a callback or waits and records how it ended.
 */
#include "host/lancement_ouvreur.hpp"

#include <sys/wait.h>

#include <cerrno>

#include "host/ouvreur.hpp"

namespace kelvo {

std::string IssueOuvreur::texteStatut() const {
  return sortieNormale ? std::to_string(statut) : "signal " + std::to_string(statut);
}

int demarrerOuvreur(const std::string& programme, const std::string& cible,
                    const std::function<void(pid_t)>& laisserFinir) {
  pid_t pid = 0;
  if (const int erreur = essayerLancerOuvreur(programme, cible, pid); erreur != 0) return erreur;
  // Nothing here waits for the child: the receiver of the pid must reap it, or it stays a zombie.
  laisserFinir(pid);
  return 0;
}

IssueOuvreur executerOuvreur(const std::string& programme, const std::string& cible) {
  IssueOuvreur issue;
  pid_t pid = 0;
  issue.erreurLancement = essayerLancerOuvreur(programme, cible, pid);
  if (issue.erreurLancement != 0) return issue;
  int etat = 0;
  // A wait interrupted by a signal is retried; another failure leaves its errno in
  // erreurLancement, so reussie() is false.
  while (waitpid(pid, &etat, 0) < 0) {
    if (errno != EINTR) {
      issue.erreurLancement = errno;
      return issue;
    }
  }
  issue.sortieNormale = WIFEXITED(etat);
  // An exit with 7 gives 7; a child ended by SIGKILL gives 9.
  issue.statut = issue.sortieNormale ? WEXITSTATUS(etat) : WTERMSIG(etat);
  return issue;
}

}  // namespace kelvo
