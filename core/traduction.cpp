/*
 * Looks French texts up in a table for the chosen language, fills their placeholders, then adapts
 * currency and season words. The embedded dictionaries are parsed at the first request and kept
 * until the program ends. A Traducteur holds only pointers to its table and country, so both must
 * outlive it. traduireSiTexte, nomAffiche and the fallback of traduireDans go through traduire,
 * which keeps the steps in one order.
 */
#include "core/traduction.hpp"

#include <array>

#include "core/dictionnaires_embarques.hpp"
#include "core/langue.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

Dictionnaire lireDictionnaire(std::string_view texte) {
  Dictionnaire dictionnaire;
  // With exceptions turned off, a syntax error gives a discarded value, which is not an object, so
  // the dictionary comes back empty.
  json lu = json::parse(texte.begin(), texte.end(), nullptr, false);
  if (!lu.is_object()) return dictionnaire;
  dictionnaire.reserve(lu.size());
  for (auto& [cle, valeur] : lu.items()) {
    if (valeur.is_string()) dictionnaire.emplace(cle, valeur.get<std::string>());
  }
  return dictionnaire;
}

// The search resumes after the inserted text, so a replacement containing ancien is not replaced
// again. ancien must not be empty, as it would match everywhere.
void remplacerTout(std::string& texte, std::string_view ancien, std::string_view nouveau) {
  for (std::size_t i = texte.find(ancien); i != std::string::npos;
       i = texte.find(ancien, i + nouveau.size())) {
    texte.replace(i, ancien.size(), nouveau);
  }
}

std::string enTexte(const json& valeur) {
  if (valeur.is_string()) return valeur.get<std::string>();
  // The replace handler substitutes invalid UTF-8 where dump would otherwise throw.
  return valeur.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string remplirValeurs(std::string_view texte, const json& valeurs) {
  if (!valeurs.is_object() || valeurs.empty()) return std::string(texte);
  std::string resultat;
  resultat.reserve(texte.size());
  std::size_t i = 0;
  while (i < texte.size()) {
    const std::size_t ouvrante = texte.find('{', i);
    if (ouvrante == std::string_view::npos) break;
    // Looks for either brace. With 1 = "x", "{{1}" first meets the second "{", copies one brace
    // and restarts there; the next pass reads the key 1, giving "{x".
    const std::size_t fermante = texte.find_first_of("{}", ouvrante + 1);
    if (fermante == std::string_view::npos) break;
    resultat.append(texte, i, ouvrante - i);
    if (texte[fermante] == '{') {  // "{{1}": the first brace is plain text
      resultat.append(texte, ouvrante, fermante - ouvrante);
      i = fermante;
      continue;
    }
    const std::string_view cle = texte.substr(ouvrante + 1, fermante - ouvrante - 1);
    const auto valeur = valeurs.find(cle);
    if (valeur != valeurs.end()) {
      resultat += enTexte(*valeur);
    } else {
      resultat.append(texte, ouvrante, fermante - ouvrante + 1);
    }
    i = fermante + 1;
  }
  // Copies what the loop left: the text after the last placeholder, or from i onwards when a brace
  // is never closed.
  resultat.append(texte, i);
  return resultat;
}

}  // namespace

const Dictionnaire* dictionnaireDe(std::string_view langue) {
  // Local statics are built once, even with concurrent callers, and their addresses do not change,
  // so the pointer may be kept. The first call parses both, whatever the language asked.
  static const Dictionnaire anglais = lireDictionnaire(texteDictionnaire("en"));
  static const Dictionnaire haoussa = lireDictionnaire(texteDictionnaire("ha"));
  if (langue == "en") return &anglais;
  if (langue == "ha") return &haoussa;
  return nullptr;
}

Traducteur::Traducteur(std::string_view langue, const Pays& pays)
    : Traducteur(langue, pays, dictionnaireDe(langue)) {}

// dictionnaire_ reads langue_, so langue_ must stay declared before it. "de" becomes "fr" and
// drops even a dictionary passed in.
Traducteur::Traducteur(std::string_view langue, const Pays& pays, const Dictionnaire* dictionnaire)
    : langue_(langue == "en" || langue == "ha" ? langue : "fr"),
      pays_(&pays),
      dictionnaire_(langue_ == "fr" ? nullptr : dictionnaire) {}

std::string_view Traducteur::locale() const { return localeCourante(langue_); }

std::string Traducteur::traduire(std::string_view texte, const json& valeurs) const {
  std::string_view source = texte;
  if (dictionnaire_) {
    auto trouve = dictionnaire_->find(texte);
    if (trouve != dictionnaire_->end()) source = trouve->second;
  }
  // Adaptation comes last, so it also reaches the values just inserted.
  return adapterTexte(remplirValeurs(source, valeurs), langue_ == "fr");
}

std::string Traducteur::traduireDans(std::string_view contexte, std::string_view texte) const {
  if (dictionnaire_) {
    const std::string cle = std::string(texte) + " ⟨" + std::string(contexte) + "⟩";
    auto trouve = dictionnaire_->find(cle);
    if (trouve != dictionnaire_->end()) return adapterTexte(trouve->second, langue_ == "fr");
  }
  return traduire(texte);
}

json Traducteur::traduireSiTexte(const json& x) const {
  if (!x.is_string()) return x;
  return traduire(x.get_ref<const std::string&>());
}

std::string Traducteur::nomAffiche(std::string_view nom) const {
  // The names written by comptesParDefaut and the article's default unit; the interface keeps
  // the same list (web/src/i18n/traduire.ts).
  static constexpr std::array<std::string_view, 4> kNomsParDefaut{"Caisse", "Mobile money",
                                                                  "Banque", "pièce"};
  // The match is exact: "caisse" or "Caisse 2" comes back unchanged.
  for (std::string_view parDefaut : kNomsParDefaut) {
    if (nom == parDefaut) return traduire(nom);
  }
  return std::string(nom);
}

std::string Traducteur::adapterTexte(std::string texte, bool francais) const {
  if (pays_->monnaie != "FCFA") remplacerTout(texte, "FCFA", pays_->monnaie);
  // Leaving out the first letter lets one search find both "Hivernage" and "hivernage"; the
  // replacements below treat each form separately to keep the capital.
  if (francais && pays_->zone == "tropical" &&
      (texte.find("ivernage") != std::string::npos ||
       texte.find("ontre-saison") != std::string::npos)) {
    remplacerTout(texte, "Contre-saison", "Saison sèche");
    remplacerTout(texte, "contre-saison", "saison sèche");
    remplacerTout(texte, "Hivernage", "Saison des pluies");
    remplacerTout(texte, "hivernage", "saison des pluies");
  }
  return texte;
}

Traducteur traducteurDe(const Store& store) {
  return Traducteur(langueCourante(store), paysCourant(store));
}

}  // namespace kelvo
