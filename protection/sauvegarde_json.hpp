#pragma once
// The JSON of backup files, read and written as a browser's JSON.parse and JSON.stringify do, so
// that a file made by another program that follows the format verifies here and ours verifies
// there: members keep their order (a repeated member keeps its first place and its last value),
// strings keep every character, an unpaired surrogate included, and the compact text escapes
// only the quotation mark, the backslash and the control characters.
//
// Texts are UTF-8; an unpaired surrogate (legal in a JavaScript string, not in UTF-8) is held as
// its three-byte form (ED A0 80 to ED BF BF), so that it comes back out as \uXXXX.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// One JSON value. Objects keep their members in order, names and values side by side.
struct ValeurJson {
  enum class Type { nul, booleen, nombre, chaine, tableau, objet };

  Type type = Type::nul;
  bool booleen = false;
  std::string texte;                 // a string's characters, or a number as written
  std::vector<ValeurJson> elements;  // an array's elements
  std::vector<std::string> noms;     // an object's member names, in order
  std::vector<ValeurJson> valeurs;   // an object's member values, beside their names
  // A container read beyond the depth asked for: its type is known, its content was only checked.
  bool nonLu = false;

  static ValeurJson chaine(std::string texte);
  // A number from its JSON text ("1", "310000"); the text is not checked.
  static ValeurJson nombre(std::string texte);
  static ValeurJson objet();

  bool estChaine() const { return type == Type::chaine; }
  bool estObjet() const { return type == Type::objet; }
  // The member of that name, or nullptr (also when this is not an object).
  const ValeurJson* membre(std::string_view nom) const;
  ValeurJson* membre(std::string_view nom);
  // Replaces the value of a member in its place, or adds it at the end.
  void poser(std::string_view nom, ValeurJson valeur);
  // Removes a member; nothing happens when there is none.
  void retirer(std::string_view nom);
};

// Reads a JSON text as JSON.parse does (whitespace, numbers, escapes, repeated members). Values
// deeper than `profondeur` (the top value is at depth 0) are checked but not kept: they come back
// with nonLu set. nullopt when the text is not JSON or is not valid UTF-8.
std::optional<ValeurJson> lireJson(std::string_view texte, std::size_t profondeur);

// The number of elements of the top-level array of a JSON text; nullopt when the text is not JSON
// or its top value is not an array. Never builds the values.
std::optional<std::size_t> longueurTableauJson(std::string_view texte);

// The compact JSON text of a value. Requires every container to be fully read (not nonLu).
std::string texteJson(const ValeurJson& valeur);
// Appends the JSON string literal of a text, quotes included. Bytes that are not UTF-8 (nor an
// unpaired surrogate) are written as U+FFFD.
void ajouterChaineJson(std::string& sortie, std::string_view texte);

// The UTF-16 code units of a text (as a JavaScript string holds it).
std::u16string versUtf16(std::string_view texte);
// Whether a comes before b in the order of their UTF-16 code units (JavaScript's default sort).
bool avantEnUtf16(std::string_view a, std::string_view b);

}  // namespace kelvo
