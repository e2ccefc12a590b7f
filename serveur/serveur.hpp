#pragma once
// The local HTTP server: serves the embedded interface and the JSON API on 127.0.0.1 only.
// Every /api and /hote request needs the session cookie obtained with the launch secret;
// the Host header must name the server itself; writes must come from its own origin as JSON;
// /hote also needs the host-bridge token that only the native window knows. Every /api route
// and every host command passes the sign-in and role check (serveur/autorisation.hpp) before
// it runs. A client that is slow to send its request, or that opens too many connections,
// cannot keep the others waiting (serveur/connexions.hpp).
#include <chrono>
#include <cstddef>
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

// What a host command does: named JSON arguments in, JSON result out; refuses with ErreurMetier.
using TraitementHote = std::function<nlohmann::json(const nlohmann::json& arguments)>;

// A host command with, as a route has, the module its caller must be allowed to open and the
// action it must hold: those of the screens that use it ("" = any signed-in caller; while
// sign-in is active nobody signed out reaches a host command).
struct CommandeHote {
  TraitementHote traiter;
  std::string module;
  std::string permission;
};
using CommandesHote = std::map<std::string, CommandeHote, std::less<>>;

// What one client may take of the server. A request is collected before any worker thread
// sees it: a client that sends its headers slowly holds a connection, never a thread.
struct LimitesConnexions {
  // Connections open at once; one more is answered 503 and closed at once. A browser keeps
  // about six per host, and the window and a browser may both be open.
  std::size_t connexionsMaximales = 64;
  // Threads that answer requests whose headers have arrived.
  std::size_t fils = 16;
  // From the first byte of a request to the blank line that ends its headers.
  std::chrono::milliseconds delaiEntetes{5'000};
  // From the first byte of a request to the last byte of its body: a backup of 256 MiB
  // crosses the loopback in a few seconds.
  std::chrono::milliseconds delaiRequete{120'000};
  // A kept-alive connection waiting for its next request.
  std::chrono::milliseconds delaiInactivite{5'000};
  // Requests answered on one connection before it is closed.
  std::size_t requetesParConnexion = 100;
};

// True when KELVO_HORLOGE_REGLABLE is "1" (tests only).
bool horlogeReglableDemandee();

struct OptionsServeur {
  int port = 0;           // 0: a free port chosen by the system
  std::string jetonHote;  // host-bridge token; empty: a random one
  // Adds POST /api/actions/avancerHorloge {"ms": n}, which moves the server's clock forward,
  // so that tests can pass a wait without waiting. Never in normal use.
  bool horlogeReglable = horlogeReglableDemandee();
  // How long a client may take and how many may be connected at once.
  LimitesConnexions limites{};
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
