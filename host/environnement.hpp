#pragma once
// Reading environment variables through a function, so that tests choose their values
// without touching the process environment.
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace kelvo {

// The value of a variable, nullopt when it is not set.
using LireEnvironnement = std::function<std::optional<std::string>(const std::string& nom)>;

// Reads the process environment.
inline LireEnvironnement environnementDuProcessus() {
  return [](const std::string& nom) -> std::optional<std::string> {
    const char* valeur = std::getenv(nom.c_str());
    if (valeur == nullptr) return std::nullopt;
    return std::string(valeur);
  };
}

}  // namespace kelvo
