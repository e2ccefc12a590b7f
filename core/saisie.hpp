#pragma once
// Reading the members of a request as a person typed them, for the checks of core/bornes.hpp:
// unlike nombreDe, texteDe and booleenDe, which read a member of another kind as 0, "" or the
// default, such a member is kept apart, so that the check refuses it instead of storing a value
// nobody typed.
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/erreurs.hpp"

namespace kelvo {

// nullopt when the member is absent or null (an empty field), the number when it is one, and NaN
// when it is of another kind, which verifierMontant and verifierQuantite refuse as not a number.
inline std::optional<double> nombreSaisi(const nlohmann::json& objet, const char* membre) {
  if (!objet.is_object()) return std::nullopt;
  const auto it = objet.find(membre);
  if (it == objet.end() || it->is_null()) return std::nullopt;
  return it->is_number() ? it->get<double>() : std::nan("");
}

// The id a member names, or the key of a fixed list: "" when absent or null (none chosen); one
// that is not a text names nothing the program knows, and is refused with `introuvable`.
inline std::string referenceSaisie(const nlohmann::json& objet, const char* membre,
                                   const char* introuvable) {
  if (!objet.is_object()) return {};
  const auto it = objet.find(membre);
  if (it == objet.end() || it->is_null()) return {};
  if (!it->is_string()) throw ErreurMetier(introuvable);
  return it->get<std::string>();
}

// A check box: nullopt when the member is absent or null, its value when it is true or false;
// anything else is refused, `quoi` naming the choice ("Le choix « Compte utilisé »").
inline std::optional<bool> choixSaisi(const nlohmann::json& objet, const char* membre,
                                      std::string_view quoi) {
  if (!objet.is_object()) return std::nullopt;
  const auto it = objet.find(membre);
  if (it == objet.end() || it->is_null()) return std::nullopt;
  if (!it->is_boolean()) throw ErreurMetier(std::string(quoi) + " doit être oui ou non.");
  return it->get<bool>();
}

}  // namespace kelvo
