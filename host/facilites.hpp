#pragma once
// The two platform facilities the Host registers at start: the updater (a placeholder that
// only holds its built-in settings until the updater itself is written) and the restart.
#include <atomic>

#include "host/configuration.hpp"

namespace kelvo {

// Not used yet: nothing checks, downloads or installs updates in this version.
struct MiseAJour {
  ConfigurationMiseAJour parametres;
  bool active = false;
};

// The updater as the built-in configuration describes it.
MiseAJour miseAJourParDefaut();

// Ending the process and starting it again with the same command line. demander() may be
// called from any thread: it ends the event loop as SIGTERM would; once the server has
// stopped and everything is closed, relancer() replaces the process.
class Relance {
 public:
  void demander();
  bool demandee() const { return demandee_.load(); }
  // Re-executes /proc/self/exe with argv. Returns only on failure, raising ErreurMetier.
  [[noreturn]] static void relancer(char** argv);

 private:
  std::atomic<bool> demandee_{false};
};

}  // namespace kelvo
