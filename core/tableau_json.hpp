#pragma once
// Reading JSON texts of the Store quickly: splitting an array into the records a collection reads
// from it, and checking that a record text is an object carrying its id.
#include <memory>
#include <string_view>
#include <vector>

#include "core/store.hpp"

namespace kelvo {

// What a JSON text yields when read as a collection.
struct Decoupage {
  bool tableau = false;           // the text is a valid JSON array
  bool toutesQualifiees = false;  // an array whose every element is an object with a string id
  std::vector<Fiche> fiches;      // the elements that are objects with a string id, in order
};

// Holds a reusable parser; not shareable between threads.
class LecteurJson {
 public:
  LecteurJson();
  ~LecteurJson();
  LecteurJson(const LecteurJson&) = delete;
  LecteurJson& operator=(const LecteurJson&) = delete;

  // Splits an array text into its qualifying elements, each kept as its own text without the
  // whitespace (member order, numbers and escapes stay as written). Anything else gives nothing.
  Decoupage decouper(std::string_view texte);
  // True when the text is a JSON object whose member "id" is the string id.
  bool estFiche(std::string_view json, std::string_view id);

 private:
  struct Parseur;
  std::unique_ptr<Parseur> parseur_;
};

// True when the bytes are valid UTF-8.
bool utf8Valide(std::string_view texte);

}  // namespace kelvo
