#pragma once
// How a domain file offers its screens, actions, computations and documents to the server,
// without knowing HTTP. Each domain file has a `void enregistrerRoutes...(Routes&)`.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelvo {

class Store;
struct Horloge;

// What a rule receives for one request. The server holds the application lock around it.
struct Contexte {
  Store& store;
  const Horloge& horloge;
  // Id of the session's user, empty when nobody is signed in; a rule that signs in or locks
  // changes it and the server keeps the new value for the session once the rule succeeded.
  std::string utilisateurId;
  // Users the server signs out of every session once the rule succeeded (a suspended user).
  std::vector<std::string> deconnecterPartout{};
};

using Gestionnaire = std::function<nlohmann::json(Contexte&, const nlohmann::json& arguments)>;

// The slow part of a route that must not hold the application lock (a sign-in hashes for a good
// part of a second): `calculer` runs without the lock and touches no Store; `terminer` runs under
// the lock again, with the session read anew, and gives the answer.
struct TravailHorsVerrou {
  std::function<void()> calculer;
  std::function<nlohmann::json(Contexte&)> terminer;
};
using GestionnaireEnDeuxTemps =
    std::function<TravailHorsVerrou(Contexte&, const nlohmann::json& arguments)>;

struct Route {
  Gestionnaire traiter;
  std::string module;      // module the caller must be allowed to open ("" = any signed-in caller)
  std::string permission;  // action the caller must hold ("" = none)
  // Usable by a caller nobody signed in while sign-in is active (the shell, the sign-in screen
  // and its actions, the lock); every other route needs a signed-in user then.
  bool horsConnexion = false;
  // When set, used instead of `traiter`: it runs under the lock and hands back the work to finish.
  GestionnaireEnDeuxTemps commencer{};
};

struct Routes {
  std::map<std::string, Route, std::less<>> ecrans;     // GET  /api/ecrans/<name>
  std::map<std::string, Route, std::less<>> actions;    // POST /api/actions/<name>
  std::map<std::string, Route, std::less<>> calculs;    // POST /api/calculs/<name>
  std::map<std::string, Route, std::less<>> documents;  // POST /api/documents/<name>
};

}  // namespace kelvo
