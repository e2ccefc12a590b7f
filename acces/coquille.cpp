/*
 * Builds the JSON screen the shell draws itself from, and saves the company profile. The screen
 * resolves the session's rights once and passes the same object to the module list, the alert
 * badge and the connection state, so the three agree. The alert count comes through a process-wide
 * function pointer, which has to be plugged in before the badge can show anything but 0.
 */
#include "acces/coquille.hpp"

#include <atomic>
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

// Shared by the whole process; atomic so that plugging in the function and reading it from
// different threads is not a data race. Null means no counter is plugged in.
std::atomic<CompteurAlertes> compteurAlertes{nullptr};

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

// The badge of the alerts module: only for a session that may open it.
std::int64_t nombreAlertes(const Contexte& contexte, const DroitsDeSession& droits) {
  // Loaded once into a local, so the null test and the call below use the same pointer even if
  // another one is stored in between.
  const CompteurAlertes compteur = compteurAlertes.load();
  // The rights are tested before the call, so a session that may not open the module gets 0
  // without the counter running.
  if (!compteur || droits.connexionManquante() || !droits.peutOuvrir("alertes")) return 0;
  return compteur(contexte.store, contexte.horloge, droits);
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
                {"alertes", nombreAlertes(contexte, droits)},
                {"langue", langueCourante(contexte.store)},
                {"langues", listeDesLangues()},
                {"pays", paysEnJson(paysCourant(contexte.store))},
                {"listePays", listeDesPays()}};
  // update() overwrites keys of the same name, so a key of the connection state wins over one set
  // above.
  ecran.update(etatDeConnexion(contexte.store, droits));
  return ecran;
}

json actionEnregistrerStructure(Contexte& contexte, const json& arguments) {
  // contains() is false for a non-object too, so a missing profile becomes an empty object and
  // enregistrerStructure decides what to do with it. The conditional yields a temporary, which the
  // reference keeps alive until the return.
  const json& saisie = arguments.contains("structure") ? arguments.at("structure") : json::object();
  return {{"structure", enregistrerStructure(contexte.store, saisie)}};
}

}  // namespace

void brancherCompteurAlertes(CompteurAlertes compteur) { compteurAlertes.store(compteur); }

void enregistrerRoutesCoquille(Routes& routes) {
  routes.ecrans["coquille"] = Route{ecranCoquille, "", "", true};
  // The profile is printed on every receipt and invoice: only the roles that open the settings
  // may change it.
  routes.actions["enregistrerStructure"] = Route{actionEnregistrerStructure, "parametres", ""};
}

}  // namespace kelvo
