#pragma once
// Calendar dates and local times. Timestamps are ISO 8601 UTC texts, calendar dates YYYY-MM-DD in
// local time, which follows the process time zone (TZ, read again at each call).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo {

struct Horloge;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (month 1–12).
std::int64_t numeroDeJour(int annee, int mois, int jour);
// The date of a day number (the inverse of numeroDeJour).
void jourDuNumero(std::int64_t numero, int& annee, int& mois, int& jour);
// Reads a calendar date YYYY-MM-DD from the first 10 characters; false when it is not one
// (a day beyond the month's length included).
bool lireJour(std::string_view texte, int& annee, int& mois, int& jour);
// The text YYYY-MM-DD of a date.
std::string texteDuJour(int annee, int mois, int jour);

// The instant (ms since 1970) of a local wall-clock time; fields out of range are carried over
// (day 0 is the last day of the previous month).
std::int64_t instantLocal(int annee, int mois, int jour, int heure, int minute, int seconde);
// The local calendar date of an instant.
std::string jourLocal(std::int64_t ms);

// The local calendar year of an instant (the year of the yearly record numbers).
int anneeLocale(std::int64_t ms);
// Today's calendar date in local time.
std::string aujourdhui(const Horloge& horloge);
// The timestamp of 12:00 local time on a calendar date (its first 10 characters), or empty when
// the date is unreadable.
std::string midiLocal(std::string_view jour);
// Whole days from b to a, both read at 12:00 local time on their calendar dates (the first 10
// characters), rounded to the nearest; 0 when either is unreadable.
std::int64_t ecartJours(std::string_view a, std::string_view b);
// The calendar date n days after a date (n may be negative), or empty when it is unreadable.
std::string dateEcheance(std::string_view jour, std::int64_t n);
// The same day k months later (k may be negative), on the target month's last day when it is
// shorter (2026-01-31 plus one month is 2026-02-28); empty when the date is unreadable or the
// result falls outside the years 0 to 9999.
std::string ajouterMois(std::string_view jour, std::int64_t k);
// The bounds [début, fin) of a period as timestamps: "jour" (today's local midnight to tomorrow's),
// "semaine" (from Monday's midnight), "mois" (from the 1st's midnight); any other period gives
// "0000" and "9999", which enclose every timestamp.
std::pair<std::string, std::string> bornesPeriode(std::string_view periode,
                                                  std::int64_t maintenantMs);
// The instant a stored date stands for: 10 characters are a calendar date at local noon, a longer
// text a timestamp; nullopt when unreadable.
std::optional<std::int64_t> lireDate(std::string_view texte);

}  // namespace kelvo
