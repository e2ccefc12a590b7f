#pragma once
// The desktop's opener: the program that opens an address or a file with its default
// application. It is started directly, never through a shell, with the target as its one
// argument, so that no character of the target can change the command.
#include <sys/types.h>

#include <string>

#include "host/environnement.hpp"

namespace kelvo {

// KELVO_OUVREUR when set and not empty, else "xdg-open" (looked up on PATH).
std::string programmeOuvreur(const LireEnvironnement& environnement);

// Starts `programme cible` with default signal handling and nothing blocked, whatever this
// process blocks or ignores, and stores its pid. Answers 0, or the errno when it cannot be
// started, for callers that word their own refusal. The caller reaps it.
int essayerLancerOuvreur(const std::string& programme, const std::string& cible, pid_t& pid);

// Like essayerLancerOuvreur, but returns the pid. Raises ErreurMetier (French sentence + " : " +
// system error) when it cannot be started. The caller reaps it.
pid_t lancerOuvreur(const std::string& programme, const std::string& cible);

// Opens the target with the opener of the process environment and reaps it in the
// background. Raises like lancerOuvreur.
void ouvrirAvecLOuvreur(const std::string& cible);

}  // namespace kelvo
