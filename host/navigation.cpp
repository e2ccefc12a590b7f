#include "host/navigation.hpp"

namespace kelvo {
namespace {

bool commencePar(std::string_view texte, std::string_view debut) {
  if (texte.size() < debut.size()) return false;
  for (std::size_t i = 0; i < debut.size(); ++i) {
    char c = texte[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != debut[i]) return false;
  }
  return true;
}

}  // namespace

bool memeOrigine(std::string_view adresse, std::string_view origine) {
  if (adresse.size() < origine.size() || adresse.substr(0, origine.size()) != origine) {
    return false;
  }
  // The origin must end where the authority ends: "…:8080.evil" or "…:8080@evil" do not.
  if (adresse.size() == origine.size()) return true;
  const char suivant = adresse[origine.size()];
  return suivant == '/' || suivant == '?' || suivant == '#';
}

DecisionNavigation deciderNavigation(std::string_view adresse, std::string_view origine,
                                     bool parLUtilisateur) {
  if (memeOrigine(adresse, origine) || adresse == "about:blank" || adresse == "about:srcdoc") {
    return DecisionNavigation::Accepter;
  }
  if (commencePar(adresse, "blob:") && memeOrigine(adresse.substr(5), origine)) {
    return DecisionNavigation::Accepter;
  }
  const bool exterieur = commencePar(adresse, "http://") || commencePar(adresse, "https://") ||
                         commencePar(adresse, "mailto:");
  if (exterieur && parLUtilisateur) return DecisionNavigation::OuvrirAilleurs;
  return DecisionNavigation::Refuser;
}

}  // namespace kelvo
