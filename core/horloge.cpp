/*
 * Builds clocks as closures returning milliseconds since the Unix epoch, and converts such
 * instants to and from ISO 8601 text. Reading moves left to right through the text: the calendar
 * day, hour and minute at fixed positions, optional seconds with a fraction, then a zone that must
 * end it. With a zone, the instant is plain UTC arithmetic; without one it comes from
 * instantLocal. The environment variable goes through this same reader, so it accepts the same
 * forms.
 */
#include "core/horloge.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/dates.hpp"

namespace kelvo {

namespace {

std::int64_t msSysteme() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Rounds toward minus infinity, where C++ division truncates toward zero. For -1 ms over a day's
// 86400000 ms, q is 0 and the result -1, which puts the instant on the day before 1970-01-01.
std::int64_t divisionPlancher(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Checks the bounds before touching the text, so callers may pass a position past the end. After a
// false return valeur may hold a partial number.
bool chiffres(std::string_view t, std::size_t debut, std::size_t n, int& valeur) {
  if (debut + n > t.size()) return false;
  valeur = 0;
  for (std::size_t i = debut; i < debut + n; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    valeur = valeur * 10 + (t[i] - '0');
  }
  return true;
}

// Reads the optional ".fff…" at i; only milliseconds are kept.
bool lireFraction(std::string_view t, std::size_t& i, int& ms) {
  ms = 0;
  if (i >= t.size() || t[i] != '.') return true;
  std::size_t debut = ++i;
  int poids = 100;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
    // After three digits poids has fallen to 0, so further digits are consumed but add nothing:
    // ".5894" gives 500 + 80 + 9 + 0 = 589.
    ms += (t[i] - '0') * poids;
    poids /= 10;
    ++i;
  }
  return i > debut;
}

// Reads the zone at i: "Z", "±HH:MM", "±HHMM", or nothing for local time.
bool lireZone(std::string_view t, std::size_t i, bool& locale, int& decalageMinutes) {
  locale = false;
  decalageMinutes = 0;
  if (i == t.size()) {
    locale = true;
    return true;
  }
  if (t[i] == 'Z') return i + 1 == t.size();
  if (t[i] != '+' && t[i] != '-') return false;
  int signe = t[i] == '-' ? -1 : 1;
  int heures, minutes;
  // The minutes start one place later when a colon follows the hours. The size check below then
  // refuses anything after them.
  std::size_t apres = t.size() > i + 3 && t[i + 3] == ':' ? i + 4 : i + 3;
  if (!chiffres(t, i + 1, 2, heures) || !chiffres(t, apres, 2, minutes) || apres + 2 != t.size()) {
    return false;
  }
  if (heures > 23 || minutes > 59) return false;
  decalageMinutes = signe * (heures * 60 + minutes);
  return true;
}

}  // namespace

Horloge horlogeSysteme() { return Horloge{msSysteme}; }

Horloge horlogeDepuis(std::int64_t departMs) {
  auto debut = std::chrono::steady_clock::now();
  // Elapsed time comes from the steady clock, so adjusting the machine's date does not make this
  // clock jump.
  return Horloge{[departMs, debut] {
    using namespace std::chrono;
    return departMs + duration_cast<milliseconds>(steady_clock::now() - debut).count();
  }};
}

Horloge horlogeFixe(std::int64_t ms) {
  return Horloge{[ms] { return ms; }};
}

Horloge horlogeDeLEnvironnement() {
  const char* valeur = std::getenv("KELVO_MAINTENANT");
  std::int64_t ms;
  if (valeur && lireInstant(valeur, ms)) return horlogeDepuis(ms);
  return horlogeSysteme();
}

std::string isoUtc(std::int64_t ms) {
  std::int64_t jourNumero = divisionPlancher(ms, 86'400'000);
  // Because the day number is floored, this stays within 0 to 86399999 even before 1970.
  std::int64_t dansLeJour = ms - jourNumero * 86'400'000;
  int annee, mois, jour;
  jourDuNumero(jourNumero, annee, mois, jour);
  char tampon[48];
  std::snprintf(tampon, sizeof tampon, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", annee, mois, jour,
                static_cast<int>(dansLeJour / 3'600'000),
                static_cast<int>(dansLeJour / 60'000 % 60),
                static_cast<int>(dansLeJour / 1000 % 60), static_cast<int>(dansLeJour % 1000));
  return tampon;
}

bool lireInstant(const std::string& texte, std::int64_t& ms) {
  std::string_view t = texte;
  int annee, mois, jour;
  if (!lireJour(t, annee, mois, jour)) return false;
  if (t.size() == 10) {
    ms = instantLocal(annee, mois, jour, 12, 0, 0);
    return true;
  }
  int heure, minute, seconde = 0, milli = 0;
  if (t[10] != 'T' || !chiffres(t, 11, 2, heure) || t.size() < 16 || t[13] != ':' ||
      !chiffres(t, 14, 2, minute)) {
    return false;
  }
  std::size_t i = 16;
  if (i < t.size() && t[i] == ':') {
    if (!chiffres(t, i + 1, 2, seconde)) return false;
    i += 3;
    if (!lireFraction(t, i, milli)) return false;
  }
  if (heure > 23 || minute > 59 || seconde > 59) return false;
  bool locale;
  int decalage;
  if (!lireZone(t, i, locale, decalage)) return false;
  if (locale) {
    ms = instantLocal(annee, mois, jour, heure, minute, seconde) + milli;
    return true;
  }
  // The offset is subtracted to reach UTC: 10:26:53+01:00 has decalage 60, so 3600 seconds come
  // off and leave 09:26:53.
  std::int64_t secondes = numeroDeJour(annee, mois, jour) * 86'400 + std::int64_t{heure} * 3600 +
                          std::int64_t{minute} * 60 + seconde - std::int64_t{decalage} * 60;
  ms = secondes * 1000 + milli;
  return true;
}

}  // namespace kelvo
