#include "core/formats.hpp"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <optional>

#include "core/dates.hpp"

namespace kelvo {

namespace {

using icu::number::LocalizedNumberFormatter;
using icu::number::NumberFormatter;
using icu::number::Precision;

// Date patterns come from skeletons, as the browser's Intl options do, so that both sides pick
// the same pattern from the locale data.
constexpr const char* kSqueletteJour = "yMMdd";
constexpr const char* kSqueletteHeure = "HHmm";
constexpr const char* kSqueletteMois = "yMMMM";

// Immutable once built: ICU number formatters may be shared between threads; date formatters
// may not, so each thread formats dates with its own copies of these (see datesDuFil).
struct FormatsDeLocale {
  LocalizedNumberFormatter entier;
  LocalizedNumberFormatter decimal;
  std::unique_ptr<const icu::SimpleDateFormat> jour;
  std::unique_ptr<const icu::SimpleDateFormat> heure;
  std::unique_ptr<const icu::SimpleDateFormat> mois;
  std::string_view entreJourEtHeure;
};

std::unique_ptr<const icu::SimpleDateFormat> formatDate(const icu::Locale& locale,
                                                        icu::DateTimePatternGenerator& modeles,
                                                        const char* squelette) {
  UErrorCode statut = U_ZERO_ERROR;
  icu::UnicodeString modele = modeles.getBestPattern(icu::UnicodeString(squelette), statut);
  auto format = std::make_unique<icu::SimpleDateFormat>(modele, locale, statut);
  // The instants given to it are local wall-clock times written as if in UTC (see champsLocaux);
  // its calendar is that of the rest of the program, and of Intl: Gregorian for every year.
  auto calendrier = std::make_unique<icu::GregorianCalendar>(
      icu::TimeZone::createTimeZone("Etc/UTC"), locale, statut);
  calendrier->setGregorianChange(-8.64e15, statut);
  if (U_FAILURE(statut)) return nullptr;
  format->adoptCalendar(calendrier.release());
  return format;
}

FormatsDeLocale construire(const icu::Locale& locale, std::string_view entreJourEtHeure) {
  UErrorCode statut = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> modeles(
      icu::DateTimePatternGenerator::createInstance(locale, statut));
  FormatsDeLocale formats{NumberFormatter::withLocale(locale)
                              .precision(Precision::integer())
                              .roundingMode(UNUM_ROUND_HALFUP)
                              .sign(UNUM_SIGN_NEGATIVE),
                          NumberFormatter::withLocale(locale)
                              .precision(Precision::maxFraction(3))
                              .roundingMode(UNUM_ROUND_HALFUP)
                              .sign(UNUM_SIGN_NEGATIVE),
                          nullptr,
                          nullptr,
                          nullptr,
                          entreJourEtHeure};
  if (U_SUCCESS(statut) && modeles) {
    formats.jour = formatDate(locale, *modeles, kSqueletteJour);
    formats.heure = formatDate(locale, *modeles, kSqueletteHeure);
    formats.mois = formatDate(locale, *modeles, kSqueletteMois);
  }
  return formats;
}

const FormatsDeLocale& formatsDe(std::string_view locale) {
  // The separator between date and time is fixed here rather than taken from the locale's
  // date-time pattern, which browsers of different ages write differently.
  static const FormatsDeLocale anglais = construire(icu::Locale("en", "GB"), ", ");
  static const FormatsDeLocale francais = construire(icu::Locale("fr", "FR"), " ");
  return locale == "en-GB" ? anglais : francais;
}

// A date formatter changes its calendar while it formats: each thread has its own copies, made
// once, since copying one costs several times more than formatting a date.
struct DatesDuFil {
  std::unique_ptr<icu::SimpleDateFormat> jour, heure, mois;
};

std::unique_ptr<icu::SimpleDateFormat> copie(
    const std::unique_ptr<const icu::SimpleDateFormat>& f) {
  return f ? std::unique_ptr<icu::SimpleDateFormat>(f->clone()) : nullptr;
}

DatesDuFil copier(const FormatsDeLocale& formats) {
  return {copie(formats.jour), copie(formats.heure), copie(formats.mois)};
}

DatesDuFil& datesDuFil(std::string_view locale) {
  thread_local DatesDuFil anglais = copier(formatsDe("en-GB"));
  thread_local DatesDuFil francais = copier(formatsDe("fr-FR"));
  return locale == "en-GB" ? anglais : francais;
}

std::string enUtf8(const icu::UnicodeString& texte) {
  std::string resultat;
  texte.toUTF8String(resultat);
  return resultat;
}

std::string nombre(const LocalizedNumberFormatter& format, double x) {
  UErrorCode statut = U_ZERO_ERROR;
  icu::UnicodeString texte = format.formatDouble(x, statut).toString(statut);
  if (U_FAILURE(statut)) return "0";
  return enUtf8(texte);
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

// The local wall-clock time of an instant, as the UTC instant with the same fields.
double champsLocaux(std::int64_t ms) {
  const std::int64_t secondes = ms >= 0 || ms % 1000 == 0 ? ms / 1000 : ms / 1000 - 1;
  std::time_t t = static_cast<std::time_t>(secondes);
  std::tm local{};
  tzset();
  if (!localtime_r(&t, &local)) return std::nan("");
  const std::int64_t jour = numeroDeJour(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return static_cast<double>(jour * 86'400 + local.tm_hour * 3600 + local.tm_min * 60 +
                             local.tm_sec) *
         1000.0;
}

std::string date(icu::SimpleDateFormat* format, double instant) {
  if (!format || std::isnan(instant)) return {};
  icu::UnicodeString texte;
  format->format(instant, texte);
  return enUtf8(texte);
}

}  // namespace

std::string formaterMontant(double x, const Traducteur& traducteur) {
  std::string texte = nombre(formatsDe(traducteur.locale()).entier, arrondiEntier(x));
  texte += ' ';
  texte += traducteur.pays().monnaie;
  return texte;
}

std::string formaterMontant(const nlohmann::json& x, const Traducteur& traducteur) {
  return formaterMontant(lireNombre(x).value_or(0), traducteur);
}

std::string formaterNombre(double x, const Traducteur& traducteur) {
  return nombre(formatsDe(traducteur.locale()).decimal, std::isfinite(x) ? x : 0);
}

std::string formaterNombre(const nlohmann::json& x, const Traducteur& traducteur) {
  return formaterNombre(lireNombre(x).value_or(0), traducteur);
}

std::string formaterDateHeure(std::int64_t ms, const Traducteur& traducteur) {
  DatesDuFil& dates = datesDuFil(traducteur.locale());
  const double local = champsLocaux(ms);
  std::string jour = date(dates.jour.get(), local);
  std::string heure = date(dates.heure.get(), local);
  if (jour.empty() || heure.empty()) return {};
  return jour.append(formatsDe(traducteur.locale()).entreJourEtHeure).append(heure);
}

std::string formaterDateHeure(std::string_view texte, const Traducteur& traducteur) {
  std::optional<std::int64_t> ms = lireDate(texte);
  return ms ? formaterDateHeure(*ms, traducteur) : std::string();
}

std::string formaterDate(std::string_view texte, const Traducteur& traducteur) {
  std::optional<std::int64_t> ms = lireDate(texte);
  if (!ms) return {};
  return date(datesDuFil(traducteur.locale()).jour.get(), champsLocaux(*ms));
}

std::string formaterMois(std::string_view mois, const Traducteur& traducteur) {
  int annee, numero, jour;
  // The 15th stands for the month: no time zone can move it to a neighbouring month.
  const std::string quinze = std::string(mois.substr(0, 7)) + "-15";
  if (mois.size() < 7 || !lireJour(quinze, annee, numero, jour)) return {};
  const double instant =
      static_cast<double>(numeroDeJour(annee, numero, 15) * 86'400 + 12 * 3600) * 1000.0;
  return date(datesDuFil(traducteur.locale()).mois.get(), instant);
}

}  // namespace kelvo
