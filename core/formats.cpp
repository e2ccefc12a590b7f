#include "core/formats.hpp"

#include <unicode/numberformatter.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

#include "core/dates.hpp"

namespace kelvo {

namespace {

using icu::number::LocalizedNumberFormatter;
using icu::number::NumberFormatter;
using icu::number::Precision;

// The sign is written by formaterSigne, so the formatters only ever see magnitudes.
struct FormatsDeLocale {
  LocalizedNumberFormatter entier;
  LocalizedNumberFormatter decimal;
};

// Immutable once built: ICU number formatters may be shared between threads.
FormatsDeLocale construire(const icu::Locale& locale) {
  return {NumberFormatter::withLocale(locale)
              .precision(Precision::integer())
              .roundingMode(UNUM_ROUND_HALFUP),
          NumberFormatter::withLocale(locale)
              .precision(Precision::maxFraction(3))
              .roundingMode(UNUM_ROUND_HALFUP)};
}

const FormatsDeLocale& formatsDe(std::string_view locale) {
  static const FormatsDeLocale anglais = construire(icu::Locale("en", "GB"));
  static const FormatsDeLocale francais = construire(icu::Locale("fr", "FR"));
  return locale == "en-GB" ? anglais : francais;
}

constexpr std::string_view kMoins = "\u2212";

std::string chiffres(const LocalizedNumberFormatter& format, double grandeur) {
  UErrorCode statut = U_ZERO_ERROR;
  icu::UnicodeString texte = format.formatDouble(grandeur, statut).toString(statut);
  if (U_FAILURE(statut)) return "0";
  std::string resultat;
  texte.toUTF8String(resultat);
  return resultat;
}

// The magnitude formatted, with the minus sign in front when x is negative and the text is not
// all zeros once rounded (-0.0001 shows "0"), and "+" in front of a positive one when asked.
std::string nombreSigne(const LocalizedNumberFormatter& format, double x, bool plus = false) {
  std::string texte = chiffres(format, std::fabs(x));
  if (texte == "0") return texte;
  if (x < 0) return std::string(kMoins) + texte;
  return plus && x > 0 ? "+" + texte : texte;
}

std::optional<double> lireNombre(const nlohmann::json& x) {
  if (!x.is_number()) return std::nullopt;
  return x.get<double>();
}

// Half upward on the double itself, so that no range limit applies (the interface does the
// same with its numbers).
double arrondiEntier(double x) {
  if (!std::isfinite(x)) return 0;
  double entier = std::floor(x);
  if (x - entier >= 0.5) entier += 1;
  return entier;
}

std::string montant(double x, const Traducteur& traducteur, bool plus) {
  std::string texte = nombreSigne(formatsDe(traducteur.locale()).entier, arrondiEntier(x), plus);
  texte += ' ';
  texte += traducteur.pays().monnaie;
  return texte;
}

// The French names are the keys of the dictionaries, which give the English and Hausa ones.
constexpr std::array<const char*, 12> kMois{"Janvier",   "Février", "Mars",     "Avril",
                                            "Mai",       "Juin",    "Juillet",  "Août",
                                            "Septembre", "Octobre", "Novembre", "Décembre"};
constexpr std::array<const char*, 7> kJours{"Dimanche", "Lundi",    "Mardi", "Mercredi",
                                            "Jeudi",    "Vendredi", "Samedi"};

// French writes the names of months and days in small letters inside a date; each starts with
// an ASCII letter.
std::string nomDansLaDate(const char* francais, const Traducteur& traducteur) {
  std::string nom = traducteur.traduire(francais);
  if (traducteur.langue() == "fr" && !nom.empty() && nom[0] >= 'A' && nom[0] <= 'Z') {
    nom[0] = static_cast<char>(nom[0] - 'A' + 'a');
  }
  return nom;
}

std::string nomDuMois(int mois, const Traducteur& traducteur) {
  return nomDansLaDate(kMois.at(static_cast<std::size_t>(mois - 1)), traducteur);
}

// The local wall-clock fields of an instant.
struct Champs {
  int annee, mois, jour, jourDeLaSemaine, heure, minute;
};

std::optional<Champs> champsLocaux(std::int64_t ms) {
  const std::int64_t secondes = ms >= 0 || ms % 1000 == 0 ? ms / 1000 : ms / 1000 - 1;
  std::time_t t = static_cast<std::time_t>(secondes);
  std::tm local{};
  tzset();
  if (!localtime_r(&t, &local)) return std::nullopt;
  return Champs{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_wday,        local.tm_hour,    local.tm_min};
}

std::optional<Champs> champsDe(std::string_view date) {
  std::optional<std::int64_t> ms = lireDate(date);
  return ms ? champsLocaux(*ms) : std::nullopt;
}

std::string deuxChiffres(int n) {
  char texte[16];
  std::snprintf(texte, sizeof texte, "%02d", n);
  return texte;
}

// "14/03/2025": both locales of the interface write the day first, with four-digit years.
std::string jourChiffre(const Champs& c) {
  char texte[32];
  std::snprintf(texte, sizeof texte, "%02d/%02d/%04d", c.jour, c.mois, c.annee);
  return texte;
}

std::string heure(const Champs& c) { return deuxChiffres(c.heure) + ":" + deuxChiffres(c.minute); }

// English puts a comma between the date and the time; French and Hausa a space.
std::string_view entreJourEtHeure(const Traducteur& traducteur) {
  return traducteur.langue() == "en" ? ", " : " ";
}

// "30 décembre 2026", "30 December 2026", "30 Disamba 2026".
std::string jourEnLettres(const Champs& c, const Traducteur& traducteur) {
  return std::to_string(c.jour) + " " + nomDuMois(c.mois, traducteur) + " " +
         std::to_string(c.annee);
}

}  // namespace

std::string formaterMontant(double x, const Traducteur& traducteur) {
  return montant(x, traducteur, false);
}

std::string formaterMontant(const nlohmann::json& x, const Traducteur& traducteur) {
  return formaterMontant(lireNombre(x).value_or(0), traducteur);
}

std::string formaterMontantSigne(double x, const Traducteur& traducteur) {
  return montant(x, traducteur, true);
}

std::string formaterNombre(double x, const Traducteur& traducteur) {
  return nombreSigne(formatsDe(traducteur.locale()).decimal, std::isfinite(x) ? x : 0);
}

std::string formaterNombre(const nlohmann::json& x, const Traducteur& traducteur) {
  return formaterNombre(lireNombre(x).value_or(0), traducteur);
}

std::string formaterNombreSigne(double x, const Traducteur& traducteur) {
  return nombreSigne(formatsDe(traducteur.locale()).decimal, std::isfinite(x) ? x : 0, true);
}

std::string formaterDateHeure(std::int64_t ms, const Traducteur& traducteur) {
  std::optional<Champs> c = champsLocaux(ms);
  if (!c) return {};
  return jourChiffre(*c).append(entreJourEtHeure(traducteur)).append(heure(*c));
}

std::string formaterDateHeure(std::string_view texte, const Traducteur& traducteur) {
  std::optional<std::int64_t> ms = lireDate(texte);
  return ms ? formaterDateHeure(*ms, traducteur) : std::string();
}

std::string formaterJourEtHeure(std::string_view date, const Traducteur& traducteur) {
  std::optional<Champs> c = champsDe(date);
  if (!c) return {};
  return deuxChiffres(c->jour) + "/" + deuxChiffres(c->mois) +
         std::string(entreJourEtHeure(traducteur)) + heure(*c);
}

// Both locales write the short date alike; the translator stays in the signature so that every
// date text is asked for in the same way.
std::string formaterDate(std::string_view texte, const Traducteur& /*traducteur*/) {
  std::optional<Champs> c = champsDe(texte);
  return c ? jourChiffre(*c) : std::string();
}

std::string formaterJourLong(std::string_view date, const Traducteur& traducteur) {
  std::optional<Champs> c = champsDe(date);
  if (!c) return {};
  return nomDansLaDate(kJours.at(static_cast<std::size_t>(c->jourDeLaSemaine)), traducteur) + " " +
         std::to_string(c->jour) + " " + nomDuMois(c->mois, traducteur);
}

std::string formaterDateLongue(std::string_view date, const Traducteur& traducteur) {
  std::optional<Champs> c = champsDe(date);
  if (!c) return {};
  return traducteur.traduire("{1} à {2}", {{"1", jourEnLettres(*c, traducteur)}, {"2", heure(*c)}});
}

std::string formaterMois(std::string_view mois, const Traducteur& traducteur) {
  int annee, numero, jour;
  const std::string premier = std::string(mois.substr(0, 7)) + "-01";
  if (mois.size() < 7 || !lireJour(premier, annee, numero, jour)) return {};
  return nomDuMois(numero, traducteur) + " " + std::to_string(annee);
}

}  // namespace kelvo
