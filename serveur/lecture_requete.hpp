#pragma once
// What the server reads of a request before any rule sees it: a write's JSON body and a screen's
// query parameters, as pure functions so that the fuzz targets read exactly what the server does.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

inline constexpr const char* kCorpsIllisible =
    "La requête est illisible : le corps n'est pas un objet JSON valide.";
inline constexpr const char* kTropImbriquee =
    "La requête est illisible : elle imbrique plus de 64 niveaux de listes ou d'objets.";

// A body read: its arguments (a JSON object), or the sentence that refuses it.
struct CorpsLu {
  std::optional<nlohmann::json> arguments;
  const char* refus = nullptr;
};

// The nesting is checked before any value is built (kTropImbriquee); a text that is not JSON,
// holds a NUL byte or is not an object is refused with kCorpsIllisible.
CorpsLu lireCorpsDeRequete(std::string_view corps);

// A screen's arguments: every query parameter as a text, the first of repeated names kept.
nlohmann::json lireParametresDeRequete(const std::multimap<std::string, std::string>& parametres);

}  // namespace kelvo
