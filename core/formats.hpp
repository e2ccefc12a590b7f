#pragma once
// Number, money and date texts in the locale of the current language (ICU), for documents, CSV
// files and messages. The screens format with the browser's Intl and give the same texts.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/traduction.hpp"

namespace kelvo {

// x rounded to the nearest whole number (halves upward; a non-number, a non-finite value and 0
// give 0) with the locale's grouping, a space and the country's symbol: "1 500 FCFA" in French
// (narrow no-break space U+202F between groups), "1,500 FCFA" in English.
std::string formaterMontant(double x, const Traducteur& traducteur);
std::string formaterMontant(const nlohmann::json& x, const Traducteur& traducteur);

// A quantity or other number with the locale's grouping and decimal separator, at most three
// decimals (halves away from zero); a non-number or non-finite value gives "0".
std::string formaterNombre(double x, const Traducteur& traducteur);
std::string formaterNombre(const nlohmann::json& x, const Traducteur& traducteur);

// Day and month on two digits, four-digit year, hours (00–23) and minutes on two digits, in local
// time (the process time zone): "14/03/2025 10:26", "14/03/2025, 10:26" in English.
// A stored date reads as lireDate says; an unreadable one gives an empty text.
std::string formaterDateHeure(std::string_view date, const Traducteur& traducteur);
std::string formaterDateHeure(std::int64_t ms, const Traducteur& traducteur);

// The locale's short date of a stored date, "01/03/2025"; a 10-character calendar date is read
// at 12:00 local time, so it shows its own day in any time zone. Empty when unreadable.
std::string formaterDate(std::string_view date, const Traducteur& traducteur);

// The full month name and the year of a month YYYY-MM (the first 7 characters): "mars 2025",
// "March 2025"; empty when unreadable.
std::string formaterMois(std::string_view mois, const Traducteur& traducteur);

}  // namespace kelvo
