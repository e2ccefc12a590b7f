/*
 * Puts a token into the host-bridge script by copying the text piece by piece and writing a JSON
 * literal in place of each marker.
 */
#include "host/pont_hote.hpp"

#include <nlohmann/json.hpp>

namespace kelvo {

std::string insererJeton(std::string_view script, std::string_view jeton) {
  const std::string litteral = nlohmann::json(std::string(jeton)).dump(-1, ' ', true);
  std::string resultat;
  resultat.reserve(script.size() + litteral.size());
  std::size_t debut = 0;
  for (auto trouve = script.find(kMarqueJeton); trouve != std::string_view::npos;
       trouve = script.find(kMarqueJeton, debut)) {
    resultat.append(script.substr(debut, trouve - debut)).append(litteral);
    debut = trouve + kMarqueJeton.size();
  }
  resultat.append(script.substr(debut));
  return resultat;
}

std::string scriptPontHote(std::string_view jeton) {
  return insererJeton(scriptPontHoteBrut(), jeton);
}

}  // namespace kelvo
