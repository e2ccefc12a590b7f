#include "host/commandes.hpp"

#include <sys/utsname.h>

#include <cerrno>
#include <cstring>

#include "core/erreurs.hpp"
#include "host/commandes_coffre.hpp"
#include "host/commandes_fichiers.hpp"
#include "host/commandes_sauvegardes.hpp"

namespace kelvo {

std::string formaterPlateforme(std::string_view systeme, std::string_view machine) {
  std::string texte(systeme);
  // ASCII only: a locale-aware lower-casing could turn "LINUX" into something else in Turkish.
  for (char& c : texte) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return texte.append(" / ").append(machine);
}

std::string nomDePlateforme() {
  utsname systeme{};
  if (uname(&systeme) != 0) {
    throw ErreurMetier(std::string("Impossible de lire le nom de la plateforme : ") +
                       std::strerror(errno));
  }
  return formaterPlateforme(systeme.sysname, systeme.machine);
}

CommandesHote commandesDeLHote(const ReglagesCommandes& reglages) {
  CommandesHote commandes;
  ajouterCommandesFichiers(commandes, reglages);
  ajouterCommandesSauvegardes(commandes, reglages);
  ajouterCommandesCoffre(commandes, reglages);
  // The platform's name says nothing of the business: any signed-in caller may read it.
  commandes["platform_name"] = {
      [](const nlohmann::json&) { return nlohmann::json(nomDePlateforme()); }, "", ""};
  return commandes;
}

}  // namespace kelvo
