/*
 * Turns JSON text into ValeurJson trees and back, and gives the UTF-16 form and order of texts.
 * Reading goes through one parser that walks the text once with an explicit stack; a null
 * destination makes the same walk check the grammar without storing, which is how elements are
 * counted and how content beyond the depth limit is handled. Writing is a recursive walk that
 * appends to one string. Both directions share the UTF-8 decoder, which the reader calls with
 * surrogates refused and the writer with surrogates accepted, since they are held in memory in a
 * three-byte form.
 */
#include "protection/sauvegarde_json.hpp"

#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace kelvo {

namespace {

// One character of a UTF-8 text: its code point and its length in bytes; an unpaired surrogate
// in its three-byte form is a character when `surrogates` is true.
struct Caractere {
  char32_t point = 0;
  std::size_t longueur = 1;
  // The defaults are the failure result: decoder() returns {} for a bad sequence, and callers test
  // this flag before using the code point.
  bool valide = false;
};

// Tells whether byte i exists and has the form 10xxxxxx; the bounds check here is what lets
// decoder() read o(1) to o(3) afterwards.
bool suite(std::string_view t, std::size_t i) {
  return i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80;
}

// Requires i < t.size(). The first byte gives the length and the high bits, and each further byte
// adds six bits: E2 82 AC gives 0x2000 | 0x80 | 0x2C, which is U+20AC.
Caractere decoder(std::string_view t, std::size_t i, bool surrogates) {
  const auto o = [&](std::size_t k) { return static_cast<unsigned char>(t[i + k]); };
  const unsigned char b = o(0);
  if (b < 0x80) return {b, 1, true};
  // C0 and C1 are left out because they could only start overlong forms of characters below 0x80.
  if (b >= 0xC2 && b <= 0xDF) {
    if (!suite(t, i + 1)) return {};
    return {static_cast<char32_t>((b & 0x1F) << 6 | (o(1) & 0x3F)), 2, true};
  }
  if (b >= 0xE0 && b <= 0xEF) {
    if (!suite(t, i + 1) || !suite(t, i + 2)) return {};
    // A second byte below A0 would encode a value under 0x800, which has a shorter form.
    if (b == 0xE0 && o(1) < 0xA0) return {};
    // ED followed by A0 or more is the range D800 to DFFF, the surrogates.
    if (b == 0xED && o(1) >= 0xA0 && !surrogates) return {};
    return {static_cast<char32_t>((b & 0x0F) << 12 | (o(1) & 0x3F) << 6 | (o(2) & 0x3F)), 3, true};
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (!suite(t, i + 1) || !suite(t, i + 2) || !suite(t, i + 3)) return {};
    // F0 with a second byte below 90 would be overlong; F4 with one above 8F would pass U+10FFFF.
    if ((b == 0xF0 && o(1) < 0x90) || (b == 0xF4 && o(1) > 0x8F)) return {};
    return {static_cast<char32_t>((b & 0x07) << 18 | (o(1) & 0x3F) << 12 | (o(2) & 0x3F) << 6 |
                                  (o(3) & 0x3F)),
            4, true};
  }
  return {};
}

bool estSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool estHaut(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool estBas(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Appends a code point in UTF-8; a surrogate takes its three-byte form.
void ajouterUtf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr char kHex[] = "0123456789abcdef";

void ajouterEchappement(std::string& s, char32_t unite) {
  s += "\\u";
  for (int decalage = 12; decalage >= 0; decalage -= 4) s += kHex[(unite >> decalage) & 0xF];
}

int valeurHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool estChiffre(char c) { return c >= '0' && c <= '9'; }

// Reads JSON without recursion: the open containers are a stack, so that no nesting depth can
// exhaust the call stack.
class Analyseur {
 public:
  // Keeps only a view, so the text must outlive the parser.
  explicit Analyseur(std::string_view texte) : t_(texte) {}

  // Reads the whole text. racine null: only checks. *tableauRacine gets the top array's length.
  bool lire(ValeurJson* racine, std::size_t profondeur, std::optional<std::size_t>* tableauRacine);

 private:
  // An open container: where its content goes (nullptr when it is not kept), its count so far,
  // and, for a large object, where each member name stands.
  struct Cadre {
    bool objet = false;
    // Points into the tree being built. It stays valid while the frame is open because the
    // parent's vectors grow only after this container has closed.
    ValeurJson* cible = nullptr;
    std::size_t compte = 0;
    // Stays empty until place() meets an object that already has 32 names.
    std::unordered_map<std::string, std::size_t> index;
  };

  void espaces() {
    while (i_ < t_.size() &&
           (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) {
      ++i_;
    }
  }
  bool chaine(std::string* sortie);
  bool echappement(std::string* sortie);
  bool unite(char32_t& u);
  bool nombre(std::string* sortie);
  // Matches a prefix and moves only on success, so several words can be tried in turn. In "nullx"
  // the word matches, and the x is then refused where a comma, a closing bracket or the end is
  // expected.
  bool mot(std::string_view m) {
    if (t_.substr(i_, m.size()) != m) return false;
    i_ += m.size();
    return true;
  }
  bool scalaire(ValeurJson* dest);
  // After "{" or ",": reads the member name and ":" (objects), then says where the value goes.
  bool ouvrirMembre(Cadre& cadre, ValeurJson*& dest);
  ValeurJson* place(Cadre& cadre, std::string nom);

  std::string_view t_;
  std::size_t i_ = 0;
};

bool Analyseur::lire(ValeurJson* racine, std::size_t profondeur,
                     std::optional<std::size_t>* tableauRacine) {
  std::vector<Cadre> pile;
  ValeurJson* dest = racine;
  // Must see the frame before it is popped: the count is reported only for the outermost
  // container, and only if that is an array.
  const auto fermer = [&] {
    if (pile.size() == 1 && tableauRacine && !pile.back().objet)
      *tableauRacine = pile.back().compte;
    pile.pop_back();
  };
  // Each turn reads one value into dest. An opened container that is not empty goes straight to
  // its first value; otherwise the inner loop deals with what follows the value that ended.
  for (;;) {
    espaces();
    if (i_ >= t_.size()) return false;
    const char c = t_[i_];
    if (c == '{' || c == '[') {
      ++i_;
      const bool objet = c == '{';
      // pile.size() is the depth of this container, so its content is kept only when that depth is
      // below profondeur. With 1, the top container is filled and a container inside it is marked
      // nonLu; with 0, even the top one is.
      const bool enfantsLus = pile.size() + 1 <= profondeur;
      if (dest) {
        dest->type = objet ? ValeurJson::Type::objet : ValeurJson::Type::tableau;
        dest->nonLu = !enfantsLus;
      }
      // A null cible makes ouvrirMembre() hand out null destinations, so everything below is
      // checked and nothing is stored.
      pile.push_back(Cadre{objet, enfantsLus ? dest : nullptr, 0, {}});
      espaces();
      // An empty container is accepted only here, right after its opening. In "[1,]" the bracket
      // comes after a comma, where a value is expected, and scalaire() refuses it.
      if (i_ < t_.size() && t_[i_] == (objet ? '}' : ']')) {
        ++i_;
        fermer();
      } else {
        if (!ouvrirMembre(pile.back(), dest)) return false;
        continue;
      }
    } else if (!scalaire(dest)) {
      return false;
    }
    // A value has ended: its container goes on or closes.
    for (;;) {
      // The top value has ended; only whitespace may remain.
      if (pile.empty()) {
        espaces();
        return i_ == t_.size();
      }
      Cadre& cadre = pile.back();
      // Counting when a value ends, not at commas, gives 0 for "[]" and 1 for "[[]]".
      ++cadre.compte;
      espaces();
      if (i_ >= t_.size()) return false;
      const char d = t_[i_++];
      if (d == ',') {
        if (!ouvrirMembre(cadre, dest)) return false;
        break;
      }
      if (d != (cadre.objet ? '}' : ']')) return false;
      // The closed container is itself a finished value, so the loop goes round again for its
      // parent.
      fermer();
    }
  }
}

bool Analyseur::ouvrirMembre(Cadre& cadre, ValeurJson*& dest) {
  if (!cadre.objet) {
    dest = cadre.cible ? &cadre.cible->elements.emplace_back() : nullptr;
    return true;
  }
  espaces();
  if (i_ >= t_.size() || t_[i_] != '"') return false;
  std::string nom;
  // A name that is not kept is still read, so that its escapes and UTF-8 are checked.
  if (!chaine(cadre.cible ? &nom : nullptr)) return false;
  espaces();
  if (i_ >= t_.size() || t_[i_] != ':') return false;
  ++i_;
  dest = cadre.cible ? place(cadre, std::move(nom)) : nullptr;
  return true;
}

// As JSON.parse: a repeated name keeps its first place and takes the new value.
ValeurJson* Analyseur::place(Cadre& cadre, std::string nom) {
  ValeurJson& objet = *cadre.cible;
  // Small objects are searched name by name; from 32 names on, an index is built once from the
  // names so far, and each later name enters it with the position it is about to take.
  constexpr std::size_t kRechercheDirecte = 32;
  if (objet.noms.size() < kRechercheDirecte) {
    for (std::size_t k = 0; k < objet.noms.size(); ++k) {
      // Resetting the value first keeps anything of the old one, such as its elements, from mixing
      // with the new one.
      if (objet.noms[k] == nom) return &(objet.valeurs[k] = ValeurJson{});
    }
  } else {
    if (cadre.index.empty()) {
      for (std::size_t k = 0; k < objet.noms.size(); ++k) cadre.index.emplace(objet.noms[k], k);
    }
    // nom is copied into the index because it is still needed for noms below. For a repeated name,
    // emplace changes nothing and gives the first position.
    auto [it, nouveau] = cadre.index.emplace(nom, objet.noms.size());
    if (!nouveau) return &(objet.valeurs[it->second] = ValeurJson{});
  }
  objet.noms.push_back(std::move(nom));
  return &objet.valeurs.emplace_back();
}

// Requires i_ to be inside the text, which lire() checks before the call. The first character
// picks the kind of value, and a null dest only checks it.
bool Analyseur::scalaire(ValeurJson* dest) {
  const char c = t_[i_];
  std::string* texte = dest ? &dest->texte : nullptr;
  ValeurJson::Type type;
  if (c == '"') {
    if (!chaine(texte)) return false;
    type = ValeurJson::Type::chaine;
  } else if (c == '-' || estChiffre(c)) {
    if (!nombre(texte)) return false;
    type = ValeurJson::Type::nombre;
  } else if (mot("true") || mot("false")) {
    type = ValeurJson::Type::booleen;
    if (dest) dest->booleen = c == 't';
  } else if (mot("null")) {
    type = ValeurJson::Type::nul;
  } else {
    return false;
  }
  if (dest) dest->type = type;
  return true;
}

bool Analyseur::chaine(std::string* sortie) {
  ++i_;  // the opening quote
  for (;;) {
    // Plain ASCII runs are found first and appended in one piece; quotes, backslashes, control
    // characters and bytes from 0x80 up stop the run.
    std::size_t j = i_;
    while (j < t_.size()) {
      const auto b = static_cast<unsigned char>(t_[j]);
      if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
      ++j;
    }
    if (sortie) sortie->append(t_.data() + i_, j - i_);
    i_ = j;
    if (i_ >= t_.size()) return false;
    const auto b = static_cast<unsigned char>(t_[i_]);
    if (b == '"') {
      ++i_;
      return true;
    }
    if (b == '\\') {
      if (!echappement(sortie)) return false;
    } else if (b < 0x20) {
      return false;
    } else {
      const Caractere car = decoder(t_, i_, false);
      if (!car.valide) return false;
      if (sortie) sortie->append(t_.data() + i_, car.longueur);
      i_ += car.longueur;
    }
  }
}

// Reads exactly four hex digits and moves i_ only when all four are good.
bool Analyseur::unite(char32_t& u) {
  if (i_ + 4 > t_.size()) return false;
  u = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const int v = valeurHex(t_[i_ + k]);
    if (v < 0) return false;
    u = u << 4 | static_cast<char32_t>(v);
  }
  i_ += 4;
  return true;
}

bool Analyseur::echappement(std::string* sortie) {
  ++i_;  // the backslash
  if (i_ >= t_.size()) return false;
  const char c = t_[i_++];
  char simple = 0;
  switch (c) {
    case '"':
      simple = '"';
      break;
    case '\\':
      simple = '\\';
      break;
    case '/':
      simple = '/';
      break;
    case 'b':
      simple = '\b';
      break;
    case 'f':
      simple = '\f';
      break;
    case 'n':
      simple = '\n';
      break;
    case 'r':
      simple = '\r';
      break;
    case 't':
      simple = '\t';
      break;
    case 'u':
      break;
    default:
      return false;
  }
  if (simple) {
    if (sortie) *sortie += simple;
    return true;
  }
  char32_t u;
  if (!unite(u)) return false;
  if (estHaut(u) && t_.substr(i_, 2) == "\\u") {
    const std::size_t avant = i_;
    i_ += 2;
    char32_t bas;
    if (unite(bas) && estBas(bas)) {
      u = 0x10000 + ((u - 0xD800) << 10) + (bas - 0xDC00);
    } else {
      // Not its pair: the next escape is read on its own.
      i_ = avant;
    }
  }
  if (sortie) ajouterUtf8(*sortie, u);
  return true;
}

bool Analyseur::nombre(std::string* sortie) {
  const std::size_t debut = i_;
  const auto chiffres = [&] {
    const std::size_t avant = i_;
    while (i_ < t_.size() && estChiffre(t_[i_])) ++i_;
    return i_ > avant;
  };
  if (t_[i_] == '-') ++i_;
  // A leading zero ends the integer part, so "01" stops after the 0 and the caller refuses the 1
  // that follows.
  if (i_ < t_.size() && t_[i_] == '0') {
    ++i_;
  } else if (!chiffres()) {
    return false;
  }
  if (i_ < t_.size() && t_[i_] == '.') {
    ++i_;
    if (!chiffres()) return false;
  }
  if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
    ++i_;
    if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
    if (!chiffres()) return false;
  }
  // The number is kept as written, without conversion, so that no digit changes when it is written
  // again.
  if (sortie) sortie->assign(t_.substr(debut, i_ - debut));
  return true;
}

void ecrire(std::string& s, const ValeurJson& v) {
  // Without this, a container that was only checked would be written as empty and its content
  // lost.
  if (v.nonLu) throw std::logic_error("valeur JSON lue en partie : elle ne peut être réécrite");
  switch (v.type) {
    case ValeurJson::Type::nul:
      s += "null";
      return;
    case ValeurJson::Type::booleen:
      s += v.booleen ? "true" : "false";
      return;
    case ValeurJson::Type::nombre:
      s += v.texte;
      return;
    case ValeurJson::Type::chaine:
      ajouterChaineJson(s, v.texte);
      return;
    case ValeurJson::Type::tableau:
      s += '[';
      for (std::size_t k = 0; k < v.elements.size(); ++k) {
        if (k) s += ',';
        ecrire(s, v.elements[k]);
      }
      s += ']';
      return;
    case ValeurJson::Type::objet:
      s += '{';
      for (std::size_t k = 0; k < v.noms.size(); ++k) {
        if (k) s += ',';
        ajouterChaineJson(s, v.noms[k]);
        s += ':';
        ecrire(s, v.valeurs[k]);
      }
      s += '}';
      return;
  }
}

}  // namespace

ValeurJson ValeurJson::chaine(std::string texte) {
  ValeurJson v;
  v.type = Type::chaine;
  v.texte = std::move(texte);
  return v;
}

ValeurJson ValeurJson::nombre(std::string texte) {
  ValeurJson v;
  v.type = Type::nombre;
  v.texte = std::move(texte);
  return v;
}

ValeurJson ValeurJson::objet() {
  ValeurJson v;
  v.type = Type::objet;
  return v;
}

const ValeurJson* ValeurJson::membre(std::string_view nom) const {
  if (type != Type::objet) return nullptr;
  for (std::size_t k = 0; k < noms.size(); ++k) {
    if (noms[k] == nom) return &valeurs[k];
  }
  return nullptr;
}

ValeurJson* ValeurJson::membre(std::string_view nom) {
  // as_const picks the const overload, without which this would call itself; the cast is sound
  // because this object is not const.
  return const_cast<ValeurJson*>(std::as_const(*this).membre(nom));
}

// The type is neither checked nor set, so start from objet(): on another type membre() finds
// nothing and a name would be added twice.
void ValeurJson::poser(std::string_view nom, ValeurJson valeur) {
  if (ValeurJson* existant = membre(nom)) {
    *existant = std::move(valeur);
    return;
  }
  noms.emplace_back(nom);
  valeurs.push_back(std::move(valeur));
}

void ValeurJson::retirer(std::string_view nom) {
  for (std::size_t k = 0; k < noms.size(); ++k) {
    if (noms[k] == nom) {
      // Both vectors lose the same position, so that names and values stay paired.
      noms.erase(noms.begin() + static_cast<std::ptrdiff_t>(k));
      valeurs.erase(valeurs.begin() + static_cast<std::ptrdiff_t>(k));
      return;
    }
  }
}

std::optional<ValeurJson> lireJson(std::string_view texte, std::size_t profondeur) {
  ValeurJson racine;
  Analyseur analyseur(texte);
  if (!analyseur.lire(&racine, profondeur, nullptr)) return std::nullopt;
  return racine;
}

// With a null root nothing is built; longueur stays unset when the top value is not an array.
std::optional<std::size_t> longueurTableauJson(std::string_view texte) {
  std::optional<std::size_t> longueur;
  Analyseur analyseur(texte);
  if (!analyseur.lire(nullptr, 0, &longueur)) return std::nullopt;
  return longueur;
}

std::string texteJson(const ValeurJson& valeur) {
  std::string s;
  ecrire(s, valeur);
  return s;
}

void ajouterChaineJson(std::string& s, std::string_view t) {
  // This may move the buffer of s, so t must not be a view into s.
  s.reserve(s.size() + t.size() + 2);
  s += '"';
  std::size_t i = 0;
  while (i < t.size()) {
    std::size_t j = i;
    while (j < t.size()) {
      const auto b = static_cast<unsigned char>(t[j]);
      if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
      ++j;
    }
    s.append(t.data() + i, j - i);
    if (j >= t.size()) break;
    const auto b = static_cast<unsigned char>(t[j]);
    if (b >= 0x80) {
      const Caractere car = decoder(t, j, true);
      if (!car.valide) {
        s += "\xEF\xBF\xBD";
        // Only one byte is skipped after a failure, so the two bytes C0 AF give two replacement
        // characters.
        i = j + 1;
      } else if (!estSurrogate(car.point)) {
        s.append(t.data() + j, car.longueur);
        i = j + car.longueur;
      } else {
        // A surrogate takes three bytes, so a low half that completes this one would start at j +
        // 3.
        const Caractere suivant =
            estHaut(car.point) && j + 3 < t.size() ? decoder(t, j + 3, true) : Caractere{};
        if (suivant.valide && estBas(suivant.point)) {
          // Two halves side by side are one character, as in a JavaScript string.
          ajouterUtf8(s, 0x10000 + ((car.point - 0xD800) << 10) + (suivant.point - 0xDC00));
          i = j + 6;
        } else {
          // A half without its partner is escaped alone, and reading goes on at the next
          // character.
          ajouterEchappement(s, car.point);
          i = j + 3;
        }
      }
      continue;
    }
    switch (b) {
      case '"':
        s += "\\\"";
        break;
      case '\\':
        s += "\\\\";
        break;
      case '\b':
        s += "\\b";
        break;
      case '\f':
        s += "\\f";
        break;
      case '\n':
        s += "\\n";
        break;
      case '\r':
        s += "\\r";
        break;
      case '\t':
        s += "\\t";
        break;
      default:
        ajouterEchappement(s, b);
        break;
    }
    i = j + 1;
  }
  s += '"';
}

std::u16string versUtf16(std::string_view t) {
  std::u16string u;
  // An upper bound: no character takes more UTF-16 units than UTF-8 bytes.
  u.reserve(t.size());
  std::size_t i = 0;
  while (i < t.size()) {
    Caractere car = decoder(t, i, true);
    if (!car.valide) car = {0xFFFD, 1, true};
    if (car.point >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600: its top ten bits, 0x3D, give D83D and its low ten, 0x200,
      // give DE00.
      u += static_cast<char16_t>(0xD800 + ((car.point - 0x10000) >> 10));
      u += static_cast<char16_t>(0xDC00 + ((car.point - 0x10000) & 0x3FF));
    } else {
      u += static_cast<char16_t>(car.point);
    }
    i += car.longueur;
  }
  return u;
}

bool avantEnUtf16(std::string_view a, std::string_view b) { return versUtf16(a) < versUtf16(b); }

}  // namespace kelvo
