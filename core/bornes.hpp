#pragma once
// The sane bounds of what a person can enter: no shop of this size sells, buys or owes more than
// a thousand billion francs at once, or counts more than a billion units of one article. Values
// beyond them are typing mistakes or hand-made requests, and refusing them keeps every sum of
// the books far inside 64 bits (a million records of 10^12 stay under 9.2 × 10^18).
// Every write checks what it is sent against these before it stores anything.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/erreurs.hpp"

namespace kelvo {

inline constexpr std::int64_t kMontantMaximum = 1'000'000'000'000;  // FCFA
inline constexpr double kQuantiteMaximum = 1'000'000'000;          // units of an article
inline constexpr std::size_t kLongueurNomMaximum = 200;             // names, labels, references
inline constexpr std::size_t kLongueurNoteMaximum = 2'000;          // notes, reasons, addresses

// Refuses an amount that is not a finite number, is negative or exceeds kMontantMaximum;
// `quoi` names it in the sentence ("Le prix", "Le montant"); the sentences fit either gender.
inline void verifierMontant(double valeur, std::string_view quoi) {
  if (!std::isfinite(valeur)) throw ErreurMetier(std::string(quoi) + " n'est pas un nombre.");
  if (valeur < 0) throw ErreurMetier(std::string(quoi) + " doit être un nombre positif ou nul.");
  if (valeur > static_cast<double>(kMontantMaximum)) {
    throw ErreurMetier(std::string(quoi) + " ne peut dépasser 1 000 000 000 000.");
  }
}

// Refuses a quantity that is not a finite number, is negative or exceeds kQuantiteMaximum.
inline void verifierQuantite(double valeur, std::string_view quoi = "La quantité") {
  if (!std::isfinite(valeur)) throw ErreurMetier(std::string(quoi) + " n'est pas un nombre.");
  if (valeur < 0) throw ErreurMetier(std::string(quoi) + " doit être un nombre positif ou nul.");
  if (valeur > kQuantiteMaximum) {
    throw ErreurMetier(std::string(quoi) + " ne peut dépasser 1 000 000 000.");
  }
}

// Number of characters of UTF-8 text (bytes that do not continue a character).
inline std::size_t longueurTexte(std::string_view texte) {
  std::size_t n = 0;
  for (const unsigned char c : texte) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// Refuses a text longer than `maximum` characters; `quoi` names it ("Le nom", "La note").
inline void verifierLongueur(std::string_view texte, std::size_t maximum, std::string_view quoi) {
  if (longueurTexte(texte) > maximum) {
    throw ErreurMetier(std::string(quoi) + " ne peut dépasser " + std::to_string(maximum) +
                       " caractères.");
  }
}

inline void verifierNom(std::string_view texte, std::string_view quoi = "Le nom") {
  verifierLongueur(texte, kLongueurNomMaximum, quoi);
}
inline void verifierNote(std::string_view texte, std::string_view quoi = "La note") {
  verifierLongueur(texte, kLongueurNoteMaximum, quoi);
}

}  // namespace kelvo
