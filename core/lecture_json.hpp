#pragma once
// Tolerant reading of JSON members, as every record and request is read: a member that is
// missing or of another type gives the default instead of an error.
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kelvo {

// The member as a text, or `defaut` when it is absent or not a text (or `objet` is no object).
inline std::string texteDe(const nlohmann::json& objet, const char* membre,
                           std::string defaut = {}) {
  if (!objet.is_object()) return defaut;
  const auto it = objet.find(membre);
  return it != objet.end() && it->is_string() ? it->get<std::string>() : defaut;
}

// The member as a finite number, or 0 when it is absent, not a number or not finite.
inline double nombreDe(const nlohmann::json& objet, const char* membre) {
  if (!objet.is_object()) return 0;
  const auto it = objet.find(membre);
  if (it == objet.end() || !it->is_number()) return 0;
  const double x = it->get<double>();
  return std::isfinite(x) ? x : 0;
}

// The member as a truth value, or `defaut` when it is absent or not true/false.
inline bool booleenDe(const nlohmann::json& objet, const char* membre, bool defaut = false) {
  if (!objet.is_object()) return defaut;
  const auto it = objet.find(membre);
  return it != objet.end() && it->is_boolean() ? it->get<bool>() : defaut;
}

// A number as the records store it: whole numbers without a fraction, non-finite ones as 0.
inline nlohmann::json nombreJson(double x) {
  if (!std::isfinite(x)) return 0;
  if (x == std::floor(x) && std::fabs(x) < 9e15) return static_cast<std::int64_t>(x);
  return x;
}

// How deep a text read from outside may nest arrays and objects. Records nest a few levels; the
// readers recurse once per level, so a text nested a hundred thousand deep would exhaust the
// stack before any check of its content could run.
inline constexpr int kImbricationMaximale = 64;

// True when the JSON text opens more than `maximum` arrays or objects inside one another
// (counted outside strings, whatever the rest of the text holds). One pass, no allocation.
inline bool imbricationExcessive(std::string_view texte, int maximum = kImbricationMaximale) {
  int profondeur = 0;
  bool dansChaine = false;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    const char c = texte[i];
    if (dansChaine) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        dansChaine = false;
      }
    } else if (c == '"') {
      dansChaine = true;
    } else if (c == '[' || c == '{') {
      if (++profondeur > maximum) return true;
    } else if (c == ']' || c == '}') {
      --profondeur;
    }
  }
  return false;
}

// The text parsed, or a discarded value when it is not JSON or nests too deep. A NUL byte is
// never part of a JSON text, but nlohmann takes it for the end of the text and would accept
// `{"a":1}` followed by a NUL and anything at all: such a text is refused.
inline nlohmann::json lireJsonBorne(std::string_view texte) {
  if (imbricationExcessive(texte) || texte.find('\0') != std::string_view::npos) {
    return nlohmann::json(nlohmann::json::value_t::discarded);
  }
  return nlohmann::json::parse(texte, nullptr, false);
}

}  // namespace kelvo
