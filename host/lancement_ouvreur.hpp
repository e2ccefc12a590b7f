#pragma once
// Running the desktop's opener for a host command, with the system's own error kept as a
// number so that each command can word its refusal. The opener is started directly (never
// through a shell) with the target as its only argument.
#include <sys/types.h>

#include <functional>
#include <string>

namespace kelvo {

// How a waited-for opener ended.
struct IssueOuvreur {
  int erreurLancement = 0;  // errno when it could not be started; then nothing else holds
  bool sortieNormale = false;
  int statut = 0;  // exit status when sortieNormale, else the signal that ended it

  // True when it ran and exited with status 0.
  bool reussie() const { return erreurLancement == 0 && sortieNormale && statut == 0; }
  // The exit status as text ("1"), or "signal 9" when a signal ended it.
  std::string texteStatut() const;
};

// Starts `programme cible` and returns at once; `laisserFinir` receives its pid. Answers 0,
// or the errno when it cannot be started.
int demarrerOuvreur(const std::string& programme, const std::string& cible,
                    const std::function<void(pid_t)>& laisserFinir);

// Runs `programme cible` and waits for it to end.
IssueOuvreur executerOuvreur(const std::string& programme, const std::string& cible);

}  // namespace kelvo
