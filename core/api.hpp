#pragma once
// How a domain file offers its screens, actions, computations and documents to the server,
// without knowing HTTP. Each domain file has a `void enregistrerRoutes...(Routes&)`.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace kelvo {

class Store;
struct Horloge;

// What a rule receives for one request. The server holds the application lock around it.
struct Contexte {
  Store& store;
  const Horloge& horloge;
  std::string utilisateurId;  // id of the signed-in user, empty when nobody is signed in
};

using Gestionnaire = std::function<nlohmann::json(Contexte&, const nlohmann::json& arguments)>;

struct Route {
  Gestionnaire traiter;
  std::string module;      // module the caller must be allowed to open ("" = any signed-in caller)
  std::string permission;  // action the caller must hold ("" = none)
};

struct Routes {
  std::map<std::string, Route, std::less<>> ecrans;     // GET  /api/ecrans/<name>
  std::map<std::string, Route, std::less<>> actions;    // POST /api/actions/<name>
  std::map<std::string, Route, std::less<>> calculs;    // POST /api/calculs/<name>
  std::map<std::string, Route, std::less<>> documents;  // POST /api/documents/<name>
};

}  // namespace kelvo
