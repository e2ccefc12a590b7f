/*
 * Splits a JSON array into records and checks single records. simdjson decides whether the text is
 * valid and gives the ids, while a hand-written scan finds where each element starts and ends.
 * Records are cut from the source text and minified, not written anew from parsed values, which
 * keeps their numbers and escapes as they were. The scan relies on matched quotes and brackets, so
 * it must run only after a successful parse.
 */
#include "core/tableau_json.hpp"

#include <simdjson.h>

#include <string>

namespace kelvo {

namespace {

bool estBlanc(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t sauterBlancs(std::string_view t, std::size_t i) {
  while (i < t.size() && estBlanc(t[i])) ++i;
  return i;
}

// Index just past the string that opens at i (t[i] == '"'); the text is known to be valid JSON.
std::size_t finDeChaine(std::string_view t, std::size_t i) {
  for (++i; i < t.size(); ++i) {
    // Skipping the character after a backslash keeps the escaped quote in "x\"]" from ending the
    // string.
    if (t[i] == '\\') {
      ++i;
    } else if (t[i] == '"') {
      return i + 1;
    }
  }
  return t.size();
}

// The texts of the top-level elements of a valid JSON array, in order.
std::vector<std::string_view> elementsDuTableau(std::string_view t) {
  // The slices point into t and are valid only as long as its characters are.
  std::vector<std::string_view> elements;
  std::size_t i = sauterBlancs(t, 0) + 1;  // past '['
  i = sauterBlancs(t, i);
  if (i >= t.size() || t[i] == ']') return elements;
  // In [1,[2,3]] the first comma is met at depth 0 and ends element 1; the second is at depth 1
  // and splits nothing; the last bracket, at depth 0 again, closes the array.
  while (i < t.size()) {
    std::size_t debut = i;
    int profondeur = 0;
    while (i < t.size()) {
      char c = t[i];
      if (c == '"') {
        i = finDeChaine(t, i);
        continue;
      }
      if (c == '{' || c == '[') {
        ++profondeur;
      } else if (c == '}' || c == ']') {
        if (profondeur == 0) break;
        --profondeur;
      } else if (c == ',' && profondeur == 0) {
        break;
      }
      ++i;
    }
    std::size_t fin = i;
    while (fin > debut && estBlanc(t[fin - 1])) --fin;
    elements.push_back(t.substr(debut, fin - debut));
    if (i >= t.size() || t[i] != ',') break;
    i = sauterBlancs(t, i + 1);
  }
  return elements;
}

std::string compacter(std::string_view element) {
  // Minified text is never longer than its source, so this size is enough; taille then gives the
  // length really written.
  std::string sortie(element.size(), '\0');
  std::size_t taille = 0;
  if (simdjson::minify(element.data(), element.size(), sortie.data(), taille) !=
      simdjson::SUCCESS) {
    return std::string(element);
  }
  sortie.resize(taille);
  return sortie;
}

}  // namespace

struct LecteurJson::Parseur {
  simdjson::dom::parser dom;
};

LecteurJson::LecteurJson() : parseur_(std::make_unique<Parseur>()) {}
// Defined here, where Parseur is complete, because unique_ptr needs the full type to delete it.
LecteurJson::~LecteurJson() = default;

Decoupage LecteurJson::decouper(std::string_view texte) {
  Decoupage resultat;
  std::size_t debut = sauterBlancs(texte, 0);
  if (debut >= texte.size() || texte[debut] != '[') return resultat;
  simdjson::dom::element racine;
  if (parseur_->dom.parse(texte.data(), texte.size()).get(racine) != simdjson::SUCCESS) {
    return resultat;
  }
  simdjson::dom::array tableau;
  if (racine.get_array().get(tableau) != simdjson::SUCCESS) return resultat;
  std::vector<std::string_view> textes = elementsDuTableau(texte);
  // The loop below pairs textes[n] with the nth parsed element, so unequal counts could give an id
  // the text of another record.
  if (textes.size() != tableau.size()) return resultat;
  resultat.tableau = true;
  // Starts true and is only ever lowered, so an empty array counts as fully qualified.
  resultat.toutesQualifiees = true;
  std::size_t n = 0;
  for (simdjson::dom::element element : tableau) {
    std::string_view id;
    simdjson::dom::object objet;
    bool qualifie = element.get_object().get(objet) == simdjson::SUCCESS &&
                    objet["id"].get_string().get(id) == simdjson::SUCCESS;
    if (qualifie) {
      // The id is copied because the view points into the parser's buffer, which the next parse
      // reuses.
      resultat.fiches.push_back(Fiche{std::string(id), compacter(textes[n])});
    } else {
      resultat.toutesQualifiees = false;
    }
    // Advances for rejected elements too, to keep texts and elements in step.
    ++n;
  }
  return resultat;
}

bool LecteurJson::estFiche(std::string_view json, std::string_view id) {
  simdjson::dom::element racine;
  if (parseur_->dom.parse(json.data(), json.size()).get(racine) != simdjson::SUCCESS) return false;
  simdjson::dom::object objet;
  std::string_view lu;
  return racine.get_object().get(objet) == simdjson::SUCCESS &&
         objet["id"].get_string().get(lu) == simdjson::SUCCESS && lu == id;
}

bool utf8Valide(std::string_view texte) {
  return simdjson::validate_utf8(texte.data(), texte.size());
}

}  // namespace kelvo
