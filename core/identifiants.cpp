/*
 * Generates random UUIDs, and computes the next code or yearly number from those already in use.
 * The sequential functions keep no counter: they scan the given texts, take the largest number
 * found and add 1, so asking twice with the same list gives the same answer. The JSON overloads
 * extract one member into a list of texts and pass it to the vector overloads.
 */
#include "core/identifiants.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace kelvo {

namespace {

// Huge digit runs saturate rather than overflow; the next value is then still larger.
constexpr std::int64_t kPlafond = INT64_MAX / 10 - 1;

// Expects digits only. Capping after each digit keeps the next multiplication by 10 plus 9 within
// 64 bits.
std::int64_t lireChiffres(std::string_view t) {
  std::int64_t valeur = 0;
  for (char c : t) valeur = std::min(kPlafond, valeur * 10 + (c - '0'));
  return valeur;
}

// The integer of the digits at the very end of a text, 0 when there are none.
std::int64_t chiffresFinaux(std::string_view t) {
  std::size_t debut = t.size();
  while (debut > 0 && t[debut - 1] >= '0' && t[debut - 1] <= '9') --debut;
  return lireChiffres(t.substr(debut));
}

// The integer of the digits at the start of a text, 0 when there are none.
std::int64_t chiffresInitiaux(std::string_view t) {
  std::size_t fin = 0;
  while (fin < t.size() && t[fin] >= '0' && t[fin] <= '9') ++fin;
  return lireChiffres(t.substr(0, fin));
}

// Pads with zeros but never cuts: at width 4, 42 becomes "0042" and 10000 stays whole.
std::string complete(std::int64_t n, int largeur) {
  std::string chiffres = std::to_string(n);
  if (chiffres.size() < static_cast<std::size_t>(largeur)) {
    chiffres.insert(0, static_cast<std::size_t>(largeur) - chiffres.size(), '0');
  }
  return chiffres;
}

std::vector<std::string> textesDuMembre(const nlohmann::json& fiches, const char* membre) {
  std::vector<std::string> textes;
  if (!fiches.is_array()) return textes;
  for (const auto& f : fiches) {
    if (f.is_object() && f.contains(membre) && f[membre].is_string()) {
      textes.push_back(f[membre].get<std::string>());
    } else {
      // An unusable record becomes an empty text, which later reads as 0 and cannot raise the
      // maximum.
      textes.emplace_back();
    }
  }
  return textes;
}

}  // namespace

std::string nouvelId() {
  unsigned char octets[16];
  if (RAND_bytes(octets, sizeof octets) != 1) throw std::runtime_error("RAND_bytes a échoué");
  // Keeps the low four bits and forces the high ones to 4: 0xAB becomes 0x4B.
  octets[6] = static_cast<unsigned char>((octets[6] & 0x0F) | 0x40);  // version 4
  octets[8] = static_cast<unsigned char>((octets[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  id.reserve(36);
  for (int i = 0; i < 16; ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping.
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += kHex[octets[i] >> 4];
    id += kHex[octets[i] & 0x0F];
  }
  return id;
}

std::string prochainCode(const std::vector<std::string>& codes, std::string_view prefixe) {
  std::int64_t maximum = 0;
  // Codes are not filtered by prefix: "SUCRE50" beside "ART-0003" makes the next ART code
  // "ART-0051".
  for (const auto& code : codes) maximum = std::max(maximum, chiffresFinaux(code));
  return std::string(prefixe) + "-" + complete(maximum + 1, 4);
}

std::string prochainCode(const nlohmann::json& fiches, std::string_view prefixe) {
  return prochainCode(textesDuMembre(fiches, "code"), prefixe);
}

std::string prochainNumero(const std::vector<std::string>& numeros, std::string_view prefixe,
                           int annee) {
  // The closing hyphen is part of the stem, so prefix "B" does not match "BC-2025-000009".
  std::string souche = std::string(prefixe) + "-" + complete(annee, 4) + "-";
  std::int64_t maximum = 0;
  for (const auto& numero : numeros) {
    if (numero.starts_with(souche)) {
      // Only digits directly after the stem count, so "REC-2025-abc" gives 0.
      maximum = std::max(maximum, chiffresInitiaux(std::string_view(numero).substr(souche.size())));
    }
  }
  return souche + complete(maximum + 1, 6);
}

std::string prochainNumero(const nlohmann::json& fiches, std::string_view prefixe, int annee) {
  return prochainNumero(textesDuMembre(fiches, "numero"), prefixe, annee);
}

}  // namespace kelvo
