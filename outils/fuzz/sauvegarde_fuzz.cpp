// Fuzz target of the reading of a backup file chosen by the user, which may come from anywhere:
// the whole reading checks, with no password and, for an encrypted file whose key is quick to
// derive, with the password of the seed files; then the JSON reader and writer of backups, the
// Base64 decoder and the string writer, each against what it promises.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/erreurs.hpp"
#include "protection/sauvegarde.hpp"
#include "protection/sauvegarde_chiffrement.hpp"
#include "protection/sauvegarde_json.hpp"

namespace kelvo {
namespace {

// The encrypted seed files are made with this password and few iterations.
constexpr const char* kMotDePasseDesGraines = "mot de passe des graines";
constexpr double kIterationsRapides = 1000;
// Deep enough for any seed, shallow enough that the recursive writer and destructor stay safe.
constexpr std::size_t kProfondeurLue = 256;

void exiger(bool condition, const char* promesse) {
  if (condition) return;
  std::fprintf(stderr, "broken promise: %s\n", promesse);
  std::abort();
}

// A refusal is a French sentence; anything else thrown is a fault and reaches libFuzzer.
void lireAvec(std::string_view texte, const std::optional<std::string>& motDePasse) {
  try {
    const LectureSauvegarde lecture = lireSauvegarde(texte, motDePasse);
    exiger(lecture.sauvegarde.membre("donnees") != nullptr, "a file read has its donnees");
  } catch (const ErreurMetier&) {
  }
}

void lireFichier(std::string_view texte) {
  lireAvec(texte, std::nullopt);
  // Deriving the key the file asks for may take a second: only quick counts are tried, and the
  // counts refused before any hashing.
  const auto lu = lireJson(texte, 2);
  const ValeurJson* chiffrement = lu ? lu->membre("chiffrement") : nullptr;
  const ValeurJson* iterations = chiffrement ? chiffrement->membre("iterations") : nullptr;
  if (iterations == nullptr || iterations->type != ValeurJson::Type::nombre) return;
  const double compte = std::strtod(iterations->texte.c_str(), nullptr);
  if (compte <= kIterationsRapides || compte > static_cast<double>(kIterationsMaximales)) {
    lireAvec(texte, std::string(kMotDePasseDesGraines));
  }
}

// What a value read holds, walked without recursion: whether no container was left unread, and
// whether a number is beyond a double (1e400, which JSON.parse reads as Infinity).
struct Contenu {
  bool entierementLu = true;
  bool nombreHorsDouble = false;
};

Contenu contenuDe(const ValeurJson& racine) {
  Contenu contenu;
  std::vector<const ValeurJson*> pile{&racine};
  while (!pile.empty()) {
    const ValeurJson* v = pile.back();
    pile.pop_back();
    if (v->nonLu) contenu.entierementLu = false;
    if (v->type == ValeurJson::Type::nombre &&
        !std::isfinite(std::strtod(v->texte.c_str(), nullptr))) {
      contenu.nombreHorsDouble = true;
    }
    for (const ValeurJson& e : v->elements) pile.push_back(&e);
    for (const ValeurJson& e : v->valeurs) pile.push_back(&e);
  }
  return contenu;
}

void lireJsonDeSauvegarde(std::string_view texte) {
  const auto lu = lireJson(texte, kProfondeurLue);
  const Contenu contenu = lu ? contenuDe(*lu) : Contenu{};
  // The grammar is JSON's: another reader agrees on which texts are JSON, except on what only
  // JavaScript allows (an unpaired surrogate escape, a number beyond a double) and where nlohmann
  // is lenient: it skips a leading byte order mark and ends the text at a NUL byte, both refused
  // by JSON.parse.
  if (texte.find("\\u") == std::string_view::npos && !texte.starts_with("\xEF\xBB\xBF") &&
      texte.find('\0') == std::string_view::npos) {
    const bool autre = nlohmann::json::accept(texte);
    if (!lu) exiger(!autre, "a text another reader accepts is JSON");
    if (lu && !autre) {
      exiger(!contenu.entierementLu || contenu.nombreHorsDouble,
             "a text another reader refuses is JSON only for a number beyond a double");
    }
  }
  // Reading less deep keeps less, and never accepts or refuses another text.
  for (std::size_t profondeur : {0, 1, 2}) {
    exiger(lireJson(texte, profondeur).has_value() == lu.has_value(),
           "the depth read does not change which texts are JSON");
  }
  const auto longueur = longueurTableauJson(texte);
  exiger(longueur.has_value() == (lu && lu->type == ValeurJson::Type::tableau),
         "a top array's length is given exactly for a top array");
  if (longueur) exiger(*longueur == lu->elements.size(), "the top array's length is its own");
  if (!lu || !contenu.entierementLu) return;
  // The compact text reads back to a value with the same compact text.
  const std::string compact = texteJson(*lu);
  const auto relu = lireJson(compact, kProfondeurLue);
  exiger(relu.has_value(), "the compact text of a value read is JSON");
  exiger(texteJson(*relu) == compact, "the compact text of a value read back is the same");
}

void decoderEtEcrire(std::string_view texte) {
  // One Base64 text per content: what decodes encodes back to the same text.
  if (const auto octets = decoderBase64(texte)) {
    exiger(encoderBase64(*octets) == texte, "a decoded Base64 text encodes back to itself");
  }
  // Any bytes give a JSON string; once written and read, they are written the same again.
  std::string litteral;
  ajouterChaineJson(litteral, texte);
  const auto lu = lireJson(litteral, 0);
  exiger(lu && lu->estChaine(), "a written string literal reads as a string");
  std::string reecrit;
  ajouterChaineJson(reecrit, lu->texte);
  exiger(reecrit == litteral, "a string read back is written the same");
  const std::string_view a = texte.substr(0, texte.size() / 2);
  const std::string_view b = texte.substr(texte.size() / 2);
  exiger(!(avantEnUtf16(a, b) && avantEnUtf16(b, a)), "the UTF-16 order is an order");
}

}  // namespace
}  // namespace kelvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  kelvo::lireFichier(texte);
  kelvo::lireJsonDeSauvegarde(texte);
  kelvo::decoderEtEcrire(texte);
  return 0;
}
