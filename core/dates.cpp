/*
 * Converts between day texts (YYYY-MM-DD), day numbers counted from 1970-01-01 and instants in
 * milliseconds, with local time taken from the process's time zone. Day texts enter through
 * lireJour, which refuses impossible dates before any arithmetic. Adding days or months works on
 * the calendar alone, whereas day gaps and period bounds pass through instantLocal and so follow
 * the zone's clock changes. Unreadable days give an empty text or a zero gap rather than an
 * exception.
 */
#include "core/dates.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/horloge.hpp"
#include "core/montants.hpp"

namespace kelvo {

namespace {

constexpr std::int64_t kMsParJour = 86'400'000;

// Rounds towards minus infinity where C++ division rounds towards zero: -1 ms divided by 1000
// gives -1, the second before 1970, not 0.
std::int64_t divisionPlancher(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool estBissextile(int annee) { return (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0; }

// mois must be 1 to 12, since it indexes the table directly.
int joursDuMois(int annee, int mois) {
  static constexpr int kJours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return mois == 2 && estBissextile(annee) ? 29 : kJours[mois - 1];
}

// The caller must ensure that debut + n stays within the text. On failure valeur keeps the digits
// read so far.
bool chiffres(std::string_view t, std::size_t debut, std::size_t n, int& valeur) {
  valeur = 0;
  for (std::size_t i = debut; i < debut + n; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    valeur = valeur * 10 + (t[i] - '0');
  }
  return true;
}

std::tm tempsLocal(std::int64_t ms) {
  std::time_t secondes = static_cast<std::time_t>(divisionPlancher(ms, 1000));
  std::tm t{};
  // localtime_r need not look at TZ again; tzset makes a changed zone count.
  tzset();
  localtime_r(&secondes, &t);
  return t;
}

}  // namespace

// Howard Hinnant's days_from_civil.
std::int64_t numeroDeJour(int annee, int mois, int jour) {
  // Years are counted from March, so January and February belong to the previous one and a leap
  // day falls at its end.
  std::int64_t a = annee - (mois <= 2 ? 1 : 0);
  std::int64_t ere = divisionPlancher(a, 400);
  std::int64_t anneeDEre = a - ere * 400;
  // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: April, m = 1,
  // gives 31.
  std::int64_t jourDAnnee = (153 * (mois + (mois > 2 ? -3 : 9)) + 2) / 5 + jour - 1;
  std::int64_t jourDEre = anneeDEre * 365 + anneeDEre / 4 - anneeDEre / 100 + jourDAnnee;
  // 400 years hold 146097 days; subtracting 719468 makes 1970-01-01 day 0.
  return ere * 146097 + jourDEre - 719468;
}

// Howard Hinnant's civil_from_days.
void jourDuNumero(std::int64_t numero, int& annee, int& mois, int& jour) {
  std::int64_t z = numero + 719468;
  std::int64_t ere = divisionPlancher(z, 146097);
  std::int64_t jourDEre = z - ere * 146097;
  // Leap days are taken out before dividing by 365. Day 1460 of an era, a 29 February, gives 1459
  // / 365 = 3, where a plain division would give 4.
  std::int64_t anneeDEre =
      (jourDEre - jourDEre / 1460 + jourDEre / 36524 - jourDEre / 146096) / 365;
  std::int64_t jourDAnnee = jourDEre - (365 * anneeDEre + anneeDEre / 4 - anneeDEre / 100);
  std::int64_t mp = (5 * jourDAnnee + 2) / 153;
  jour = static_cast<int>(jourDAnnee - (153 * mp + 2) / 5 + 1);
  mois = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  annee = static_cast<int>(anneeDEre + ere * 400 + (mois <= 2 ? 1 : 0));
}

bool lireJour(std::string_view t, int& annee, int& mois, int& jour) {
  // Only the first ten characters count, so a full ISO instant is accepted for its date part.
  if (t.size() < 10 || t[4] != '-' || t[7] != '-') return false;
  if (!chiffres(t, 0, 4, annee) || !chiffres(t, 5, 2, mois) || !chiffres(t, 8, 2, jour)) {
    return false;
  }
  // The month is tested before joursDuMois uses it as an index. 2023-02-29 is refused, 2024-02-29
  // accepted.
  return mois >= 1 && mois <= 12 && jour >= 1 && jour <= joursDuMois(annee, mois);
}

std::string texteDuJour(int annee, int mois, int jour) {
  char tampon[32];
  std::snprintf(tampon, sizeof tampon, "%04d-%02d-%02d", annee, mois, jour);
  return tampon;
}

// mktime normalises fields out of range, so day 32 of January becomes 1 February; bornesPeriode
// relies on this.
std::int64_t instantLocal(int annee, int mois, int jour, int heure, int minute, int seconde) {
  std::tm t{};
  t.tm_year = annee - 1900;
  t.tm_mon = mois - 1;
  t.tm_mday = jour;
  t.tm_hour = heure;
  t.tm_min = minute;
  t.tm_sec = seconde;
  t.tm_isdst = -1;  // let the zone's rules say whether summer time applies
  tzset();
  return static_cast<std::int64_t>(std::mktime(&t)) * 1000;
}

std::string jourLocal(std::int64_t ms) {
  std::tm t = tempsLocal(ms);
  return texteDuJour(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

int anneeLocale(std::int64_t ms) {
  int annee = 0, mois = 0, jour = 0;
  lireJour(jourLocal(ms), annee, mois, jour);
  return annee;
}

std::string aujourdhui(const Horloge& horloge) { return jourLocal(horloge.maintenantMs()); }

// Noon keeps clear of clock changes around midnight, which could skip or repeat the hour.
std::string midiLocal(std::string_view jour) {
  int a, m, j;
  if (!lireJour(jour, a, m, j)) return {};
  return isoUtc(instantLocal(a, m, j, 12, 0, 0));
}

std::int64_t ecartJours(std::string_view a, std::string_view b) {
  int aa, ma, ja, ab, mb, jb;
  if (!lireJour(a, aa, ma, ja) || !lireJour(b, ab, mb, jb)) return 0;
  std::int64_t ecart = instantLocal(aa, ma, ja, 12, 0, 0) - instantLocal(ab, mb, jb, 12, 0, 0);
  // Two noons around a clock change can be 23 or 25 hours apart, so the quotient, such as 0.96, is
  // not whole before rounding. The gap is positive when a is the later day.
  return arrondirMontant(static_cast<double>(ecart) / kMsParJour);
}

std::string dateEcheance(std::string_view jour, std::int64_t n) {
  int a, m, j;
  if (!lireJour(jour, a, m, j)) return {};
  // n may be negative; 2024-02-28 plus 2 gives 2024-03-01.
  jourDuNumero(numeroDeJour(a, m, j) + n, a, m, j);
  return texteDuJour(a, m, j);
}

std::string ajouterMois(std::string_view jour, std::int64_t k) {
  int a, m, j;
  if (!lireJour(jour, a, m, j)) return {};
  // Far-off k cannot overflow: the months are counted in 64 bits and bounded before narrowing.
  constexpr std::int64_t kMoisMaximum = 10'000 * 12;
  if (k <= -kMoisMaximum || k >= kMoisMaximum) return {};
  const std::int64_t rang = static_cast<std::int64_t>(a) * 12 + (m - 1) + k;
  if (rang < 0 || rang >= kMoisMaximum) return {};
  const int annee = static_cast<int>(rang / 12), mois = static_cast<int>(rang % 12) + 1;
  // The day is cut to the target month's length: 2025-01-31 plus 1 has rank 24301, hence February,
  // and gives 2025-02-28.
  return texteDuJour(annee, mois, std::min(j, joursDuMois(annee, mois)));
}

std::pair<std::string, std::string> bornesPeriode(std::string_view periode,
                                                  std::int64_t maintenantMs) {
  std::tm t = tempsLocal(maintenantMs);
  int annee = t.tm_year + 1900, mois = t.tm_mon + 1, jour = t.tm_mday;
  std::int64_t debut;
  if (periode == "jour") {
    debut = instantLocal(annee, mois, jour, 0, 0, 0);
  } else if (periode == "semaine") {
    // tm_wday is 0 on Sunday, so this steps back 6 days then and 0 on Monday. The day may drop
    // below 1, which instantLocal carries into the previous month.
    debut = instantLocal(annee, mois, jour - (t.tm_wday + 6) % 7, 0, 0, 0);
  } else if (periode == "mois") {
    debut = instantLocal(annee, mois, 1, 0, 0, 0);
  } else {
    // As text, these bounds sort around ordinary instants with four-digit years, leaving the
    // period open on both sides.
    return {"0000", "9999"};
  }
  // The end is tomorrow's local midnight for each of the three periods, not the end of the week or
  // month.
  return {isoUtc(debut), isoUtc(instantLocal(annee, mois, jour + 1, 0, 0, 0))};
}

std::optional<std::int64_t> lireDate(std::string_view texte) {
  // ms is read only after lireInstant succeeds; nullopt keeps a failed reading distinct from
  // instant 0.
  std::int64_t ms;
  if (!lireInstant(std::string(texte), ms)) return std::nullopt;
  return ms;
}

}  // namespace kelvo
