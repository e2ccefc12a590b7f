#include "acces/coquille.hpp"

#include <nlohmann/json.hpp>

#include "acces/connexion.hpp"
#include "acces/modules.hpp"
#include "acces/preferences.hpp"
#include "core/langue.hpp"
#include "core/pays.hpp"
#include "core/structure.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

constexpr const char* kProduit = "PELTO VUSK";
constexpr const char* kVersion = "1.1.0";
json listeDesEspaces() {
  json liste = json::array();
  for (const Espace& e : espaces()) {
    liste.push_back({{"nom", e.nom}, {"couleur", e.couleur}, {"vif", e.vif}, {"texte", e.texte}});
  }
  return liste;
}

// Each module says whether the session's role may open it.
json listeDesModules(const DroitsDeSession& droits) {
  json liste = json::array();
  for (const Module& m : modules()) {
    liste.push_back({{"id", m.id},
                     {"label", m.label},
                     {"description", m.description},
                     {"route", m.route},
                     {"icon", m.icon},
                     {"espace", m.espace},
                     {"etape", m.etape},
                     {"ouvrable", droits.peutOuvrir(m.id)}});
  }
  return liste;
}

json ecranCoquille(Contexte& contexte, const json&) {
  json formes = json::array();
  for (std::string_view forme : formesJuridiques()) formes.push_back(forme);
  const DroitsDeSession droits = droitsDeLaSession(contexte.store, contexte.utilisateurId);
  json ecran = {{"produit", kProduit},
                {"version", kVersion},
                {"structure", lireStructure(contexte.store)},
                {"formesJuridiques", formes},
                {"espaces", listeDesEspaces()},
                {"modules", listeDesModules(droits)},
                {"alertes", 0},
                {"langue", langueCourante(contexte.store)},
                {"langues", listeDesLangues()},
                {"pays", paysEnJson(paysCourant(contexte.store))},
                {"listePays", listeDesPays()}};
  ecran.update(etatDeConnexion(contexte.store, droits));
  return ecran;
}

json actionEnregistrerStructure(Contexte& contexte, const json& arguments) {
  const json& saisie = arguments.contains("structure") ? arguments.at("structure") : json::object();
  return {{"structure", enregistrerStructure(contexte.store, saisie)}};
}

}  // namespace

void enregistrerRoutesCoquille(Routes& routes) {
  routes.ecrans["coquille"] = Route{ecranCoquille, "", "", true};
  // The profile is printed on every receipt and invoice: only the roles that open the settings
  // may change it.
  routes.actions["enregistrerStructure"] = Route{actionEnregistrerStructure, "parametres", ""};
}

}  // namespace kelvo
