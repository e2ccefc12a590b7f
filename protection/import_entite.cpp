#include "protection/import_entite.hpp"

#include <optional>
#include <string>

#include "analyse/ecran_multi_entreprises.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "protection/sauvegarde.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

constexpr const char* kFichierIllisible =
    "Ce fichier n'est pas une sauvegarde KELVO ou RONDEX (format illisible).";

json actionImporter(Contexte& contexte, const json& arguments) {
  if (!arguments.is_object() || !arguments.contains("contenu") ||
      !arguments.at("contenu").is_string()) {
    throw ErreurMetier(kFichierIllisible);
  }
  // As for a restore, a password that is not a text is no password.
  std::optional<std::string> motDePasse;
  if (const auto it = arguments.find("motDePasse"); it != arguments.end() && it->is_string()) {
    motDePasse = it->get<std::string>();
  }
  const EntreesDeSauvegarde lue =
      lireEntreesDeSauvegarde(arguments.at("contenu").get_ref<const std::string&>(), motDePasse);
  const Entite entite = importerEntite(contexte.store, contexte.horloge, lue.donnees, lue.creeLe);
  return {{"entite", {{"id", entite.id}, {"nom", entite.nom}}},
          {"ecran", ecranMultiEntreprises(contexte.store, contexte.horloge.maintenantMs())}};
}

}  // namespace

EntreesDeSauvegarde lireEntreesDeSauvegarde(std::string_view texte,
                                            const std::optional<std::string>& motDePasse) {
  LectureSauvegarde lecture = lireSauvegarde(texte, motDePasse);
  EntreesDeSauvegarde entrees;
  if (const ValeurJson* creeLe = lecture.sauvegarde.membre("creeLe");
      creeLe && creeLe->estChaine()) {
    entrees.creeLe = creeLe->texte;
  }
  if (ValeurJson* donnees = lecture.sauvegarde.membre("donnees"); donnees && donnees->estObjet()) {
    for (std::size_t k = 0; k < donnees->noms.size(); ++k) {
      // The reader checked that every value is a text; a repeated name keeps its last value.
      if (donnees->valeurs[k].estChaine()) {
        entrees.donnees[donnees->noms[k]] = std::move(donnees->valeurs[k].texte);
      }
    }
  }
  return entrees;
}

void enregistrerRoutesImportEntite(Routes& routes) {
  routes.actions["importerEntite"] = Route{actionImporter, kModuleMultiEntreprises, ""};
}

}  // namespace kelvo
