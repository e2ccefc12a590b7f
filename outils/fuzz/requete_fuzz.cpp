// Fuzz target of what the server reads from a request before any handler runs: the body of a
// write (the depth check, then the JSON parse, then the tolerant member readers), the query
// string of a screen as httplib splits and decodes it, and the header checks. The same bytes go
// to each reader. Beside "no crash and no sanitizer report", it checks what each reader promises.
#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/lecture_json.hpp"
#include "serveur/lecture_requete.hpp"
#include "serveur/securite.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

void exiger(bool condition, const char* promesse) {
  if (condition) return;
  std::fprintf(stderr, "broken promise: %s\n", promesse);
  std::abort();
}

// How deep a parsed value nests, counted without recursion: a scalar is 0, an array or object
// 1 more than its deepest element.
int profondeurDe(const json& racine) {
  int profondeur = 0;
  std::vector<std::pair<const json*, int>> pile{{&racine, 0}};
  while (!pile.empty()) {
    const auto [valeur, niveau] = pile.back();
    pile.pop_back();
    if (!valeur->is_structured()) continue;
    profondeur = std::max(profondeur, niveau + 1);
    for (const json& element : *valeur) pile.emplace_back(&element, niveau + 1);
  }
  return profondeur;
}

// A write's body, read as the server reads it: the depth check, then the bounded parse.
void lireCorps(const std::string& corps) {
  const CorpsLu lu = lireCorpsDeRequete(corps);
  const json borne = lireJsonBorne(corps);
  exiger(lu.arguments.has_value() == (!borne.is_discarded() && borne.is_object()),
         "the server takes exactly the objects the bounded reader reads");
  exiger(lu.arguments.has_value() != (lu.refus != nullptr), "a body is taken or refused");
  if (lu.arguments) exiger(*lu.arguments == borne, "the server reads what the bounded reader reads");
  const json libre = json::parse(corps, nullptr, false);
  if (libre.is_discarded()) {
    exiger(borne.is_discarded(), "a text nlohmann refuses is refused by the bounded reader");
    return;
  }
  // nlohmann stops at a NUL byte and accepts what came before it, whatever follows.
  if (corps.find('\0') != std::string::npos) {
    exiger(borne.is_discarded(), "a text holding a NUL byte is refused");
    return;
  }
  const int profondeur = profondeurDe(libre);
  // On a valid text the one-pass count outside strings must be the real depth, at any bound.
  for (int maximum : {0, 1, 2, 3, kImbricationMaximale}) {
    exiger(imbricationExcessive(corps, maximum) == (profondeur > maximum),
           "the depth check counts the nesting of a valid text");
  }
  exiger(borne.is_discarded() == (profondeur > kImbricationMaximale),
         "the bounded reader refuses exactly the texts nested too deep");
  if (!borne.is_discarded()) exiger(borne == libre, "the bounded reader reads what nlohmann reads");

  // An answer may echo any part of the arguments: the parser accepts only UTF-8, so even the
  // strict writer cannot throw, and it refuses numbers beyond a double, so what is written reads
  // back the same.
  (void)libre.dump(-1, ' ', false, json::error_handler_t::replace);
  exiger(json::parse(libre.dump()) == libre, "a parsed body is written back to the same value");

  // Handlers read their arguments through these readers, which never throw.
  if (!libre.is_object()) return;
  for (const auto& [nom, valeur] : libre.items()) {
    const std::string texte = texteDe(libre, nom.c_str(), "défaut");
    if (valeur.is_string() && nom.find('\0') == std::string::npos) {
      exiger(texte == valeur.get<std::string>(), "texteDe gives a text member as it is");
    }
    exiger(std::isfinite(nombreDe(libre, nom.c_str())), "nombreDe gives a finite number");
    (void)booleenDe(libre, nom.c_str(), true);
    if (valeur.is_number()) (void)nombreJson(valeur.get<double>()).dump();
  }
}

// A screen's query string, split and decoded by httplib, then turned into the screen's
// arguments as the server does: every value a text, the first of repeated names kept.
void lireAdresse(const std::string& requete) {
  httplib::Params parametres;
  httplib::detail::parse_query_text(requete, parametres);
  const json arguments = lireParametresDeRequete(parametres);
  for (const auto& [nom, valeur] : arguments.items()) {
    exiger(valeur.is_string(), "every argument of an address is a text");
    (void)texteDe(arguments, nom.c_str());
    (void)nombreDe(arguments, nom.c_str());
  }
  // Decoded bytes need not be UTF-8: the answer's writer replaces what is not.
  (void)arguments.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The header checks, each with the bytes as the header's value.
void lireEnTetes(std::string_view texte) {
  constexpr int kPort = 43117;
  if (hoteAccepte(texte, kPort)) {
    exiger(texte.size() == std::string_view("127.0.0.1:43117").size() ||
               texte.size() == std::string_view("localhost:43117").size(),
           "an accepted Host is one of the two names with the port");
  }
  if (origineAcceptee(texte, kPort)) {
    exiger(texte == "http://127.0.0.1:43117" || texte == "http://localhost:43117",
           "an accepted Origin is exactly one of the two");
  }
  if (typeJson(texte)) {
    exiger(texte.size() >= std::string_view("application/json").size(),
           "a JSON content type names application/json");
  }
  if (const auto cookie = valeurDuCookie(texte, "kelvo_session")) {
    exiger(texte.find("kelvo_session") != std::string_view::npos,
           "a cookie value comes from a pair of that name");
    exiger(cookie->find(';') == std::string::npos, "a cookie value stops at the next pair");
    exiger(cookie->empty() || (cookie->front() != ' ' && cookie->back() != ' ' &&
                               cookie->front() != '\t' && cookie->back() != '\t'),
           "a cookie value is trimmed");
  }
  const std::string_view a = texte.substr(0, texte.size() / 2);
  const std::string_view b = texte.substr(texte.size() / 2);
  exiger(egalEnTempsConstant(a, b) == (a == b), "the constant-time comparison compares");
}

}  // namespace
}  // namespace kelvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string texte(reinterpret_cast<const char*>(donnees), taille);
  kelvo::lireCorps(texte);
  kelvo::lireAdresse(texte);
  kelvo::lireEnTetes(texte);
  return 0;
}
