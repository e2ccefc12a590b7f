/*
 * Reads and changes the language and the country, each kept in the store under its own key. A
 * change takes the code out of the request, checks it against the offered list, writes it, then
 * reads the current value back for the answer.
 */
#include "acces/preferences.hpp"

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/langue.hpp"
#include "core/store.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

// The type is tested first because get_ref throws a json exception on anything but a string.
bool estLangue(const json& code) {
  if (!code.is_string()) return false;
  for (const Langue& langue : langues()) {
    if (langue.code == code.get_ref<const std::string&>()) return true;
  }
  return false;
}

// A missing code gives a json null, which both checks below refuse as not being a string, so the
// user gets the ordinary ErreurMetier message.
json code(const json& arguments) {
  return arguments.is_object() && arguments.contains("code") ? arguments.at("code") : json();
}

json ecranPreferences(Contexte& contexte, const json&) {
  return {{"langue", langueCourante(contexte.store)},
          {"pays", paysEnJson(paysCourant(contexte.store))}};
}

json actionChoisirLangue(Contexte& contexte, const json& arguments) {
  return {{"langue", choisirLangue(contexte.store, code(arguments))}};
}

json actionChoisirPays(Contexte& contexte, const json& arguments) {
  return {{"pays", paysEnJson(choisirPays(contexte.store, code(arguments)))}};
}

}  // namespace

json listeDesLangues() {
  json liste = json::array();
  for (const Langue& langue : langues()) {
    liste.push_back({{"code", langue.code}, {"nom", langue.nom}});
  }
  return liste;
}

json listeDesPays() {
  json liste = json::array();
  for (const Pays& pays : listePays()) {
    liste.push_back({{"code", pays.code},
                     {"nom", pays.nom},
                     {"drapeau", pays.drapeau},
                     {"monnaie", pays.monnaie}});
  }
  return liste;
}

std::string choisirLangue(Store& store, const json& code) {
  if (!estLangue(code)) {
    throw ErreurMetier(
        "Cette langue n'est pas proposée : choisissez le français, l'anglais ou le haoussa.");
  }
  // A refused write leaves the previous choice, which the answer then reports.
  ecrireValeur(store, cles::langue, code);
  return langueCourante(store);
}

const Pays& choisirPays(Store& store, const json& code) {
  // The order counts here too: get_ref runs only once the value is known to be a string.
  if (!code.is_string() || !trouverPays(code.get_ref<const std::string&>())) {
    throw ErreurMetier("Ce pays n'est pas dans la liste des pays proposés.");
  }
  ecrireValeur(store, cles::pays, code);
  // Read back from the store instead of returning the country just looked up, so the answer
  // reports the choice actually in force.
  return paysCourant(store);
}

void enregistrerRoutesPreferences(Routes& routes) {
  // Read before anything is drawn, the sign-in screen included.
  routes.ecrans["preferences"] = Route{ecranPreferences, "", "", true};
  routes.actions["choisirLangue"] = Route{actionChoisirLangue, "parametres", ""};
  routes.actions["choisirPays"] = Route{actionChoisirPays, "parametres", ""};
}

}  // namespace kelvo
