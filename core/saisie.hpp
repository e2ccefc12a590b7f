#pragma once
// Reading the numbers of a request as a person typed them, for the checks of core/bornes.hpp:
// unlike nombreDe, which reads anything that is not a number as 0, a member of another kind is
// kept apart, so that the check refuses it instead of storing a 0 nobody typed.
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

namespace kelvo {

// nullopt when the member is absent or null (an empty field), the number when it is one, and NaN
// when it is of another kind, which verifierMontant and verifierQuantite refuse as not a number.
inline std::optional<double> nombreSaisi(const nlohmann::json& objet, const char* membre) {
  if (!objet.is_object()) return std::nullopt;
  const auto it = objet.find(membre);
  if (it == objet.end() || it->is_null()) return std::nullopt;
  return it->is_number() ? it->get<double>() : std::nan("");
}

}  // namespace kelvo
