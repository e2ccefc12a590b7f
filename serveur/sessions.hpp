#pragma once
// The browser sessions of one run of the program, kept in memory only: a session survives a
// page reload, not the end of the process. Safe to use from several threads.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// What the server remembers about one browser.
struct EtatSession {
  std::string utilisateurId;  // empty while nobody is signed in
};

class Sessions {
 public:
  // Opens a new session and returns its cookie value (64 random hex digits).
  std::string ouvrir();
  // The state of the session with that cookie value, or nullopt when it is unknown.
  std::optional<EtatSession> trouver(std::string_view cookie) const;
  // Replaces the state of a known session; an unknown cookie changes nothing.
  void mettreAJour(std::string_view cookie, const EtatSession& etat);
  // Signs that user out of every session (a suspended account).
  void oublierUtilisateur(std::string_view utilisateurId);

 private:
  mutable std::mutex verrou_;
  // Keyed by the cookie's digest, never by the cookie itself.
  std::map<std::string, EtatSession, std::less<>> parEmpreinte_;
};

}  // namespace kelvo
