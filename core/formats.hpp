#pragma once
// Number, money and date texts in the current language, for documents, CSV files and messages.
// Numbers are grouped by the locale (ICU); dates are put together here from the program's own
// month and weekday names (the French names, looked up in the dictionaries), so that they read
// the same whatever the ICU or browser version. The screens build the same texts
// (web/src/i18n/formats.ts); core/vecteurs_formats.json holds both sides to them.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/traduction.hpp"

namespace kelvo {

// A negative amount or number is written with the minus sign U+2212 against its first digit
// ("−1 500 FCFA"), in every language, never with the hyphen ICU puts there; CSV files carry
// plain numbers and keep the ASCII hyphen.

// x rounded to the nearest whole number (halves upward; a non-number, a non-finite value and 0
// give 0) with the locale's grouping, a space and the country's symbol: "1 500 FCFA" in French
// (narrow no-break space U+202F between groups), "1,500 FCFA" in English, "−1 500 FCFA".
std::string formaterMontant(double x, const Traducteur& traducteur);
std::string formaterMontant(const nlohmann::json& x, const Traducteur& traducteur);
// The same with a sign in front of what is not zero, for money in and out: "+1 500 FCFA",
// "−1 500 FCFA", "0 FCFA".
std::string formaterMontantSigne(double x, const Traducteur& traducteur);

// A quantity or other number with the locale's grouping and decimal separator, at most three
// decimals (halves away from zero); a non-number or non-finite value gives "0".
std::string formaterNombre(double x, const Traducteur& traducteur);
std::string formaterNombre(const nlohmann::json& x, const Traducteur& traducteur);
// The same with "+" in front of a positive number, for a change of stock or a counting gap.
std::string formaterNombreSigne(double x, const Traducteur& traducteur);

// Day and month on two digits, four-digit year, hours (00–23) and minutes on two digits, in local
// time (the process time zone): "14/03/2025 10:26", "14/03/2025, 10:26" in English.
// A stored date reads as lireDate says; an unreadable one gives an empty text.
std::string formaterDateHeure(std::string_view date, const Traducteur& traducteur);
std::string formaterDateHeure(std::int64_t ms, const Traducteur& traducteur);

// Day and month, then the time, as formaterDateHeure without the year: "14/03 10:26".
std::string formaterJourEtHeure(std::string_view date, const Traducteur& traducteur);

// The short date of a stored date, "01/03/2025"; a 10-character calendar date is read at 12:00
// local time, so it shows its own day in any time zone. Empty when unreadable.
std::string formaterDate(std::string_view date, const Traducteur& traducteur);

// The weekday, the day and the month in full: "mercredi 30 décembre", "Wednesday 30 December",
// "Laraba 30 Disamba". Empty when unreadable.
std::string formaterJourLong(std::string_view date, const Traducteur& traducteur);

// The day, the month in full and the year, then the time: "30 décembre 2026 à 12:11",
// "30 December 2026 at 12:11", "30 Disamba 2026 da 12:11". Empty when unreadable.
std::string formaterDateLongue(std::string_view date, const Traducteur& traducteur);

// The month's name in full and the year of a month YYYY-MM (the first 7 characters):
// "mars 2025", "March 2025", "Maris 2025"; empty when unreadable.
std::string formaterMois(std::string_view mois, const Traducteur& traducteur);

}  // namespace kelvo
