#pragma once
// Stores ("magasins"), kept in creation order under the key `magasins`, and the stock screen
// (its read model and actions).
//
//   {"id":"principal","code":"MAG-01","nom":"Magasin principal","actif":true}
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"
#include "core/membres.hpp"

namespace kelvo {

class Store;

inline constexpr std::string_view kMagasinPrincipal = "principal";

struct Magasin {
  std::string id;
  std::string code;
  std::string nom;
  bool actif = true;  // also when the member is missing or not true/false
  nlohmann::json autres;  // members this program does not know; null when none

  // The members, once: the reader, the writer and the known names come from this table.
  static constexpr auto membres() {
    return std::tuple{membre("id", &Magasin::id), membre("code", &Magasin::code),
                      membre("nom", &Magasin::nom), membre("actif", &Magasin::actif),
                      inconnus(&Magasin::autres)};
  }
};

// Tolerant reading (a member of the wrong type reads as its default) and the stored form.
Magasin lireMagasin(const nlohmann::json& fiche);
nlohmann::json versJson(const Magasin& magasin);

// The stored stores, in creation order, without creating the main one. Never fails.
std::vector<Magasin> lireMagasins(const Store& store);
// All stores. When none is stored, first stores and returns the main store {"principal",
// "MAG-01", "Magasin principal", actif}; a refused write of it is ignored (still returned).
std::vector<Magasin> listeMagasins(Store& store);
// Appends a store {new id, "MAG-" + (count + 1) on 2 digits at least, trimmed name, actif}.
// Raises ErreurMetier "Donnez un nom au magasin." (empty trimmed name), a refusal for a name
// longer than kLongueurNomMaximum, "Un magasin porte déjà ce nom." (same name ignoring letter
// case), ErreurStockage when the write is refused.
Magasin creerMagasin(Store& store, std::string_view nom);

// GET ecrans/stocks and the stock screen's actions (module "stocks"): creerMagasin,
// mouvementStock (an entry or exit of the movement dialog) and transfererStock. Before anything
// is written the actions refuse an article the catalogue does not hold ("Article introuvable."),
// a service ("Un service n'a pas de stock : {1}."), a store that does not exist ("Magasin
// introuvable."), a quantity that is not a number or whose absolute value, which is what is
// written, exceeds kQuantiteMaximum, an entry cost that is not a number, negative or above
// kMontantMaximum (an empty one is the article's prixAchat), and a note longer than
// kLongueurNoteMaximum; then those of mouvementManuel and transfererStock.
void enregistrerRoutesStock(Routes& routes);

}  // namespace kelvo
