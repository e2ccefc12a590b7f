#pragma once
// The company profile (`structure`): the record that names the business on screens, receipts,
// invoices, statements and exports.
//
//   {"nom":"Boutique Awa","type":"SARL","region":"Niamey","commune":"Niamey I","responsable":"Awa"}
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

namespace kelvo {

class Store;

// The nine legal forms, in the order of the company form.
inline constexpr std::array<std::string_view, 9> kFormesJuridiques{"Projet en création",
                                                                   "Entreprenant",
                                                                   "Entreprise individuelle",
                                                                   "SARL",
                                                                   "SAS",
                                                                   "GIE",
                                                                   "Coopérative",
                                                                   "Association",
                                                                   "Autre"};

// The legal forms in their order.
const std::array<std::string_view, 9>& formesJuridiques();
// The profile before anything is saved: every field empty, type "Entreprise individuelle".
nlohmann::json structureParDefaut();
// The saved profile over the defaults: exactly the five fields, each a text; a field missing or
// not a text, or an unreadable value, gives the default.
nlohmann::json lireStructure(const Store& store);
// Saves the five fields of `saisie` (texts, trimmed; others dropped; no type, or an empty one,
// takes the default) and returns the saved record. Raises ErreurMetier "Le nom de l'entreprise
// est obligatoire." for an empty name, "Forme juridique inconnue." for a type outside the nine
// or that is not a text, and ErreurStockage when the write is refused.
nlohmann::json enregistrerStructure(Store& store, const nlohmann::json& saisie);

}  // namespace kelvo
