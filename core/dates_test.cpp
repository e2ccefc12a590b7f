/*
 * Checks the calendar and time zone functions against fixed cases, each holding an input and the
 * exact result expected. Where the answer depends on local time, a test builds a FuseauTemporaire
 * first and then calls the function, because local time follows the process time zone. Instants
 * are written as UTC texts, so a wrong offset shows up as a different hour or day. The tests on
 * day numbers, date reading and month steps set no zone and run in whichever one the process has.
 */
#include "core/dates.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "core/horloge.hpp"
#include "core/test_fuseau.hpp"

namespace kelvo {
namespace {

// The zones run from UTC-11 (Pago Pago) to UTC+14 (Kiritimati), and Los Angeles and Paris change
// their clocks during the year.
const char* const kFuseaux[] = {"Africa/Niamey",     "America/Los_Angeles", "Pacific/Kiritimati",
                                "Pacific/Pago_Pago", "Europe/Paris",        "UTC"};

// Reads a UTC text into milliseconds. EXPECT_TRUE records an unreadable text but lets the caller
// go on; an ASSERT could not be used here, since it needs a function returning void.
std::int64_t instant(const char* iso) {
  std::int64_t ms = 0;
  EXPECT_TRUE(lireInstant(iso, ms)) << iso;
  return ms;
}

TEST(NumeroDeJour, CountsDaysFrom1970BothWays) {
  EXPECT_EQ(numeroDeJour(1970, 1, 1), 0);
  EXPECT_EQ(numeroDeJour(1969, 12, 31), -1);
  EXPECT_EQ(numeroDeJour(2000, 3, 1), 11017);
  // From 27 February to 1 March is 2 days in 2025 but 3 in 2024, which has a 29 February.
  EXPECT_EQ(numeroDeJour(2025, 3, 1) - numeroDeJour(2025, 2, 27), 2);
  EXPECT_EQ(numeroDeJour(2024, 3, 1) - numeroDeJour(2024, 2, 27), 3);
  // About 1,600 day numbers, reaching some 2,190 years either side of 1970, so negative numbers
  // and dates before year 0 are converted too. ASSERT stops at the first mismatch instead of
  // repeating it for each later number.
  for (std::int64_t n = -800'000; n <= 800'000; n += 997) {
    int a, m, j;
    jourDuNumero(n, a, m, j);
    ASSERT_EQ(numeroDeJour(a, m, j), n);
  }
}

TEST(LireJour, AcceptsOnlyRealCalendarDates) {
  // A century year is a leap year only when 400 divides it: 2000 has a 29 February, 1900 does not.
  // "2025-3-01" fails because the month needs two digits, while the full timestamp passes because
  // only its first 10 characters are read.
  const std::pair<const char*, bool> cas[] = {
      {"2025-03-01", true},  {"2024-02-29", true},  {"2000-02-29", true},
      {"1900-02-29", false}, {"2025-02-29", false}, {"2025-04-31", false},
      {"2025-00-10", false}, {"2025-13-10", false}, {"2025-3-01", false},
      {"2025/03/01", false}, {"", false},           {"2025-03-01T12:00:00.000Z", true},
  };
  for (const auto& [texte, valide] : cas) {
    int a, m, j;
    EXPECT_EQ(lireJour(texte, a, m, j), valide) << texte;
  }
}

TEST(MidiLocal, IsNoonOfTheZoneAndReadsBackAsTheSameDay) {
  // Noon can fall on another UTC date: at UTC+14, 12:00 on 1 March in Kiritimati is 22:00 UTC on
  // 28 February. Reading that instant back must still give 1 March, which taking the date from the
  // UTC text would not.
  const std::pair<const char*, const char*> cas[] = {
      {"Africa/Niamey", "2025-03-01T11:00:00.000Z"},
      {"America/Los_Angeles", "2025-03-01T20:00:00.000Z"},
      {"Pacific/Kiritimati", "2025-02-28T22:00:00.000Z"},
      {"Pacific/Pago_Pago", "2025-03-01T23:00:00.000Z"},
  };
  for (const auto& [zone, attendu] : cas) {
    FuseauTemporaire fuseau(zone);
    EXPECT_EQ(midiLocal("2025-03-01"), attendu) << zone;
    EXPECT_EQ(jourLocal(instant(attendu)), "2025-03-01") << zone;
    EXPECT_EQ(jourLocal(*lireDate("2025-03-01")), "2025-03-01") << zone;
    EXPECT_EQ(midiLocal("2025-02-30"), "") << zone;
  }
}

TEST(EcartJours, WholeDaysBetweenCalendarDatesInEveryZone) {
  struct Cas {
    const char* a;
    const char* b;
    std::int64_t jours;
  };
  // In Paris, noon on 29 March to noon on 31 March 2025 lasts 47 hours, and noon on 25 October to
  // noon on 27 October lasts 49. Both must round to 2 days; cutting 47/24 down to a whole number
  // would give 1.
  const Cas cas[] = {
      {"2025-03-01", "2025-02-27", 2},
      {"2025-02-27", "2025-03-01", -2},
      {"2025-03-01", "2025-03-01", 0},
      {"2025-03-31", "2025-03-29", 2},  // across the spring change in Europe
      {"2025-10-27", "2025-10-25", 2},  // and the autumn one
      {"2025-03-01T23:59:59.999Z", "2025-02-27T00:00:00.000Z", 2},  // first 10 characters only
      {"2026-01-01", "2025-01-01", 365},
      {"pas une date", "2025-01-01", 0},
  };
  // The zone object lives for one turn of the loop, so it is destroyed before the next zone's is
  // built.
  for (const char* zone : kFuseaux) {
    FuseauTemporaire fuseau(zone);
    for (const auto& c : cas) EXPECT_EQ(ecartJours(c.a, c.b), c.jours) << zone << " " << c.a;
  }
}

TEST(DateEcheance, CalendarDateNDaysLater) {
  struct Cas {
    const char* jour;
    std::int64_t n;
    const char* attendu;
  };
  // The count is in calendar days: 15 January plus 30 uses the 16 days left in January, then 14 of
  // February. The step from 29 to 31 March crosses the 23-hour day in Paris and must still land
  // two dates later.
  const Cas cas[] = {
      {"2025-02-27", 2, "2025-03-01"}, {"2024-02-28", 1, "2024-02-29"},
      {"2025-12-31", 1, "2026-01-01"}, {"2025-03-01", -1, "2025-02-28"},
      {"2025-03-29", 2, "2025-03-31"}, {"2025-01-15", 30, "2025-02-14"},
      {"2025-01-15", 0, "2025-01-15"}, {"2025-02-30", 1, ""},
  };
  FuseauTemporaire fuseau("Europe/Paris");
  for (const auto& c : cas) EXPECT_EQ(dateEcheance(c.jour, c.n), c.attendu) << c.jour << " " << c.n;
}

TEST(AjouterMois, SameDayOrTheTargetMonthsLastDay) {
  struct Cas {
    const char* jour;
    std::int64_t k;
    const char* attendu;
  };
  // The day is cut to the target month's length from the starting date, not month after month: 31
  // January plus 2 gives 31 March, not 28. Going back 25 months from January 2026 crosses two year
  // ends and reaches December 2023. The two int64 extremes must give an empty text, so the month
  // count has to be bounded before it is added to anything.
  const Cas cas[] = {
      {"2026-01-31", 0, "2026-01-31"},
      {"2026-01-31", 1, "2026-02-28"},
      {"2026-01-31", 2, "2026-03-31"},
      {"2026-01-31", 3, "2026-04-30"},
      {"2024-01-31", 1, "2024-02-29"},
      {"2025-11-15", 2, "2026-01-15"},
      {"2026-03-31", -1, "2026-02-28"},
      {"2026-01-15", -1, "2025-12-15"},
      {"2026-01-10", -25, "2023-12-10"},
      {"2026-05-31", 360, "2056-05-31"},
      {"2025-02-30", 1, ""},
      {"2026-01-31T10:00:00.000Z", 1, "2026-02-28"},
      {"9999-12-01", 1, ""},
      {"0000-01-01", -1, ""},
      {"2026-01-01", std::numeric_limits<std::int64_t>::max(), ""},
      {"2026-01-01", std::numeric_limits<std::int64_t>::min(), ""},
  };
  for (const auto& c : cas) EXPECT_EQ(ajouterMois(c.jour, c.k), c.attendu) << c.jour << " " << c.k;
}

TEST(Aujourdhui, IsTheLocalDateNotTheUtcOne) {
  // At 11:00 UTC it is already 01:00 on the 17th in Kiritimati, and exactly 00:00 on the 16th in
  // Pago Pago.
  const std::int64_t ms = instant("2025-03-16T11:00:00.000Z");
  const std::pair<const char*, const char*> cas[] = {
      {"Africa/Niamey", "2025-03-16"},
      {"Pacific/Kiritimati", "2025-03-17"},
      {"Pacific/Pago_Pago", "2025-03-16"},
      {"America/Los_Angeles", "2025-03-16"},
  };
  for (const auto& [zone, jour] : cas) {
    FuseauTemporaire fuseau(zone);
    EXPECT_EQ(aujourdhui(horlogeFixe(ms)), jour) << zone;
  }
  // One millisecond before that midnight, Pago Pago is still on the 15th, which pins the change of
  // date to the exact instant.
  FuseauTemporaire fuseau("Pacific/Pago_Pago");
  EXPECT_EQ(aujourdhui(horlogeFixe(instant("2025-03-16T10:59:59.999Z"))), "2025-03-15");
}

TEST(BornesPeriode, LocalMidnightsFromMondayAndTheFirstOfTheMonth) {
  struct Cas {
    const char* zone;
    const char* maintenant;
    const char* periode;
    const char* debut;
    const char* fin;
  };
  // The end is the midnight after the current day, for a week or a month as well: on 17 March
  // "mois" stops at the start of the 18th, not at the end of March. Each bound takes the offset of
  // its own date, so the Los Angeles month opens at 08:00 UTC and closes at 07:00 UTC.
  const Cas cas[] = {
      // Sunday 16 March 10:00 local: the week started on Monday the 10th.
      {"Africa/Niamey", "2025-03-16T09:00:00.000Z", "semaine", "2025-03-09T23:00:00.000Z",
       "2025-03-16T23:00:00.000Z"},
      // Monday 17 March: the week starts that same day.
      {"Africa/Niamey", "2025-03-17T09:00:00.000Z", "semaine", "2025-03-16T23:00:00.000Z",
       "2025-03-17T23:00:00.000Z"},
      {"Africa/Niamey", "2025-03-17T09:00:00.000Z", "jour", "2025-03-16T23:00:00.000Z",
       "2025-03-17T23:00:00.000Z"},
      {"Africa/Niamey", "2025-03-17T09:00:00.000Z", "mois", "2025-02-28T23:00:00.000Z",
       "2025-03-17T23:00:00.000Z"},
      // Already Monday the 17th in Kiritimati, still Sunday the 16th in Pago Pago.
      {"Pacific/Kiritimati", "2025-03-16T11:00:00.000Z", "semaine", "2025-03-16T10:00:00.000Z",
       "2025-03-17T10:00:00.000Z"},
      {"Pacific/Pago_Pago", "2025-03-17T05:00:00.000Z", "semaine", "2025-03-10T11:00:00.000Z",
       "2025-03-17T11:00:00.000Z"},
      // Los Angeles moved to summer time on Sunday 9 March.
      {"America/Los_Angeles", "2025-03-12T18:00:00.000Z", "semaine", "2025-03-10T07:00:00.000Z",
       "2025-03-13T07:00:00.000Z"},
      {"America/Los_Angeles", "2025-03-12T18:00:00.000Z", "mois", "2025-03-01T08:00:00.000Z",
       "2025-03-13T07:00:00.000Z"},
      // Paris, Sunday 30 March: a 23-hour day.
      {"Europe/Paris", "2025-03-30T12:00:00.000Z", "jour", "2025-03-29T23:00:00.000Z",
       "2025-03-30T22:00:00.000Z"},
      {"Europe/Paris", "2025-03-31T12:00:00.000Z", "jour", "2025-03-30T22:00:00.000Z",
       "2025-03-31T22:00:00.000Z"},
      // The last day of a month ends at the first of the next.
      {"Africa/Niamey", "2025-12-31T12:00:00.000Z", "jour", "2025-12-30T23:00:00.000Z",
       "2025-12-31T23:00:00.000Z"},
      {"Africa/Niamey", "2025-03-17T09:00:00.000Z", "tout", "0000", "9999"},
      {"Africa/Niamey", "2025-03-17T09:00:00.000Z", "", "0000", "9999"},
  };
  for (const auto& c : cas) {
    FuseauTemporaire fuseau(c.zone);
    auto [debut, fin] = bornesPeriode(c.periode, instant(c.maintenant));
    EXPECT_EQ(debut, c.debut) << c.zone << " " << c.maintenant << " " << c.periode;
    EXPECT_EQ(fin, c.fin) << c.zone << " " << c.maintenant << " " << c.periode;
  }
}

TEST(LireDate, CalendarDatesAtNoonTimestampsAsTheyAre) {
  FuseauTemporaire fuseau("America/Los_Angeles");
  // The optional is compared whole, so an unreadable date fails the check instead of being
  // dereferenced.
  EXPECT_EQ(lireDate("2025-03-01"), instant("2025-03-01T20:00:00.000Z"));
  EXPECT_EQ(lireDate("2025-03-01T10:00:00.000Z"), instant("2025-03-01T10:00:00.000Z"));
  // This text also has 10 characters, so length alone does not make it a calendar date.
  EXPECT_EQ(lireDate("01/03/2025"), std::nullopt);
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// The year of a record number is the shop's own: 00:30 on 1 January in Niamey is still 31
// December in UTC.
TEST(AnneeLocale, YearOfTheLocalCalendarDate) {
  FuseauTemporaire fuseau("Africa/Niamey");
  // Niamey is one hour ahead of UTC, so this instant is 23:30 UTC on 31 December 2025. Taking off
  // 3,600,000 ms gives 23:30 local time on that same 31 December.
  const std::int64_t nouvelAn = instantLocal(2026, 1, 1, 0, 30, 0);
  EXPECT_EQ(anneeLocale(nouvelAn), 2026);
  EXPECT_EQ(anneeLocale(nouvelAn - 3'600'000), 2025);
  // The same instant is now read in UTC, where the year is still 2025. This object is built while
  // the Niamey one is alive, and C++ destroys it first at the end of the test.
  FuseauTemporaire utc("UTC");
  EXPECT_EQ(anneeLocale(nouvelAn), 2025);
}

}  // namespace
}  // namespace kelvo
