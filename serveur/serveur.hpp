#pragma once
// The local HTTP server: serves the embedded interface and the JSON API on 127.0.0.1 only.
// Every /api and /hote request needs the session cookie obtained with the launch secret;
// the Host header must name the server itself; writes must come from its own origin as JSON;
// /hote also needs the host-bridge token that only the native window knows. Every /api route
// passes the sign-in and role check (serveur/autorisation.hpp) before it runs.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/api.hpp"
#include "serveur/autorisation.hpp"

namespace kelvo {

class Store;
struct Horloge;

// A host command: named JSON arguments in, JSON result out; refuses with ErreurMetier.
using CommandeHote = std::function<nlohmann::json(const nlohmann::json& arguments)>;
using CommandesHote = std::map<std::string, CommandeHote, std::less<>>;

// True when KELVO_HORLOGE_REGLABLE is "1" (tests only).
bool horlogeReglableDemandee();

struct OptionsServeur {
  int port = 0;           // 0: a free port chosen by the system
  std::string jetonHote;  // host-bridge token; empty: a random one
  // Adds POST /api/actions/avancerHorloge {"ms": n}, which moves the server's clock forward,
  // so that tests can pass a wait without waiting. Never in normal use.
  bool horlogeReglable = horlogeReglableDemandee();
};

class ServeurLocal {
 public:
  ServeurLocal(Store& store, const Horloge& horloge, Routes routes, CommandesHote commandes,
               OptionsServeur options);
  ~ServeurLocal();  // stops serving
  ServeurLocal(const ServeurLocal&) = delete;
  ServeurLocal& operator=(const ServeurLocal&) = delete;

  // Replaces the permission check of every /api route (by default autorisationParLesRoles).
  // Must be called before demarrer().
  void definirAutorisation(Autorisation autorisation);

  // Binds 127.0.0.1 and serves on background threads. Raises ErreurMetier when it cannot bind.
  void demarrer();
  // Stops serving and waits for the requests in progress to end; calling it twice is harmless.
  void arreter();
  // The port being served; meaningful once demarrer() has returned.
  int port() const;
  // http://127.0.0.1:<port>
  std::string origine() const;
  // http://127.0.0.1:<port>/?jeton=<secret>: the address that opens a session.
  std::string adresseDeConnexion() const;
  // The token the native window puts in X-Kelvo-Hote.
  const std::string& jetonHote() const;

 private:
  struct Etat;
  std::unique_ptr<Etat> etat_;
};

}  // namespace kelvo
