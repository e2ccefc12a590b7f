#pragma once
// Translation of the application's French texts for documents, CSV files and messages, with the
// currency and season adaptation. The interface does the same for screens; both must agree.
//
//   Traducteur t = traducteurDe(store);                       // English, Nigeria
//   t.traduire("CSV enregistré : {1}", {{"1", "a.csv"}});      // "CSV saved: a.csv"
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/pays.hpp"

namespace kelvo {

class Store;

struct HachageTexte {
  using is_transparent = void;
  std::size_t operator()(std::string_view texte) const noexcept {
    return std::hash<std::string_view>{}(texte);
  }
};

// French text (the key, with its punctuation, emoji and placeholders) → translation.
using Dictionnaire = std::unordered_map<std::string, std::string, HachageTexte, std::equal_to<>>;

// The dictionary of "en" or "ha", parsed once from the copy built into the program; nullptr for
// French or an unknown language. Members that are not texts are left out.
const Dictionnaire* dictionnaireDe(std::string_view langue);

// The current language, country and dictionary; cheap to copy, immutable.
class Traducteur {
 public:
  // The language's own dictionary; a language other than "en" or "ha" counts as French.
  Traducteur(std::string_view langue, const Pays& pays);
  // A chosen dictionary (nullptr: none), for tests.
  Traducteur(std::string_view langue, const Pays& pays, const Dictionnaire* dictionnaire);

  // The dictionary's translation (else the French text), each {key} of the object valeurs
  // ({{"1", nom}}, {{"jours", 3}}) replaced by its value in one pass, a text as it is and any
  // other value as JSON (inserted values are not looked at again, an unknown {key} stays), then
  // adapterTexte.
  std::string traduire(std::string_view texte,
                       const nlohmann::json& valeurs = nlohmann::json::object()) const;
  // For a word whose translation depends on where it stands ("Actif" heading a balance sheet is
  // not "Actif" of a user): the entry "texte ⟨contexte⟩" when the dictionary has one, else as
  // traduire(texte). French shows the text itself.
  std::string traduireDans(std::string_view contexte, std::string_view texte) const;
  // traduire(x) when x is a text, x itself otherwise.
  nlohmann::json traduireSiTexte(const nlohmann::json& x) const;
  // A name as it is shown: one the program gave by default and the user has not changed (the
  // accounts "Caisse", "Mobile money" and "Banque", the unit "pièce") in the language; any
  // other name exactly as the user wrote it. The stored name itself never changes.
  std::string nomAffiche(std::string_view nom) const;
  // FCFA becomes the country's symbol when it has another; in French for a tropical country,
  // the dry and rainy seasons take their usual names there (contre-saison, hivernage).
  std::string adapterTexte(std::string texte, bool francais) const;

  const std::string& langue() const { return langue_; }
  const Pays& pays() const { return *pays_; }
  // "en-GB" or "fr-FR".
  std::string_view locale() const;

 private:
  std::string langue_;
  const Pays* pays_;
  const Dictionnaire* dictionnaire_;
};

// The translator of the language and country stored in the settings.
Traducteur traducteurDe(const Store& store);

}  // namespace kelvo
