#include "protection/import_entite.hpp"

#include <cstdint>
#include <exception>
#include <memory>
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

// An import between its steps: the file and the instant taken under the lock, the entity read
// from it without the lock (decrypting and summing a large backup takes a while), or the refusal
// to give once the lock is held again.
struct Import {
  std::string contenu;
  std::optional<std::string> motDePasse;
  std::int64_t maintenantMs = 0;
  Entite entite;
  std::exception_ptr refus;
};

Import commencerImport(Contexte& contexte, const json& arguments) {
  if (!arguments.is_object() || !arguments.contains("contenu") ||
      !arguments.at("contenu").is_string()) {
    throw ErreurMetier(kFichierIllisible);
  }
  Import import;
  import.contenu = arguments.at("contenu").get<std::string>();
  // As for a restore, a password that is not a text is no password.
  if (const auto it = arguments.find("motDePasse"); it != arguments.end() && it->is_string()) {
    import.motDePasse = it->get<std::string>();
  }
  import.maintenantMs = contexte.horloge.maintenantMs();
  return import;
}

void calculerImport(Import& import) {
  try {
    const EntreesDeSauvegarde lue = lireEntreesDeSauvegarde(import.contenu, import.motDePasse);
    import.entite = entiteDeSauvegarde(lue.donnees, import.maintenantMs, lue.creeLe);
  } catch (...) {
    import.refus = std::current_exception();
  }
  import.contenu.clear();
  import.contenu.shrink_to_fit();
}

json terminerImport(Contexte& contexte, const Import& import) {
  if (import.refus) std::rethrow_exception(import.refus);
  const Entite entite = enregistrerEntite(contexte.store, import.entite);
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
  Route route{nullptr, kModuleMultiEntreprises, ""};
  route.traiter = [](Contexte& contexte, const json& arguments) {
    Import import = commencerImport(contexte, arguments);
    calculerImport(import);
    return terminerImport(contexte, import);
  };
  route.commencer = [](Contexte& contexte, const json& arguments) {
    auto import = std::make_shared<Import>(commencerImport(contexte, arguments));
    return TravailHorsVerrou{[import] { calculerImport(*import); },
                             [import](Contexte& c) { return terminerImport(c, *import); }};
  };
  routes.actions["importerEntite"] = route;
}

}  // namespace kelvo
