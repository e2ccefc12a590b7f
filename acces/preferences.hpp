#pragma once
// The language and country choices of the settings, and what the interface reads before it
// draws anything:
//   GET  /api/ecrans/preferences        → {langue, pays}
//   POST /api/actions/choisirLangue     {code: "fr" | "en" | "ha"} → {langue}
//   POST /api/actions/choisirPays       {code: "NE" … "CF"}        → {pays}
// A choice the storage refuses to write is ignored: the answer then gives the previous one.
// An unknown code raises ErreurMetier.
#include <nlohmann/json.hpp>

#include "core/api.hpp"
#include "core/pays.hpp"

namespace kelvo {

class Store;

// {code, nom} of each language, in display order.
nlohmann::json listeDesLangues();
// {code, nom, drapeau, monnaie} of each country, in the order of the selection list.
nlohmann::json listeDesPays();

// Stores the language code; raises ErreurMetier when it is not one of the three. Returns the
// language now in force (the previous one when the write was refused).
std::string choisirLangue(Store& store, const nlohmann::json& code);
// Stores the country code; raises ErreurMetier when it is not in the table. Returns the country
// now in force.
const Pays& choisirPays(Store& store, const nlohmann::json& code);

void enregistrerRoutesPreferences(Routes& routes);

}  // namespace kelvo
