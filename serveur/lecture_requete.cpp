/*
 * Gives a POST body and a screen's query parameters the same shape, one JSON object of named
 * arguments, so that route handlers read both alike.
 */
#include "serveur/lecture_requete.hpp"

#include "core/lecture_json.hpp"

namespace kelvo {

CorpsLu lireCorpsDeRequete(std::string_view corps) {
  if (imbricationExcessive(corps)) return {std::nullopt, kTropImbriquee};
  nlohmann::json arguments = lireJsonBorne(corps);
  // A bare list or number parses but is refused as well, since handlers look arguments up by name.
  if (arguments.is_discarded() || !arguments.is_object()) return {std::nullopt, kCorpsIllisible};
  return {std::move(arguments), nullptr};
}

nlohmann::json lireParametresDeRequete(const std::multimap<std::string, std::string>& parametres) {
  nlohmann::json arguments = nlohmann::json::object();
  for (const auto& [nom, valeur] : parametres) {
    // Equal names keep their insertion order in a multimap, so a=1&a=2 leaves the text "1".
    if (!arguments.contains(nom)) arguments[nom] = valeur;
  }
  return arguments;
}

}  // namespace kelvo
