/*
 * Checks the clocks and both directions of the ISO conversion, mostly through tables of inputs and
 * expected results. A single reference instant links the tests: it is written, read in several
 * notations, and used as the start of running clocks. Tests that depend on real time compare
 * against bounds rather than exact values, and the environment test changes a variable of the
 * whole process, then removes it.
 */
#include "core/horloge.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/test_fuseau.hpp"

namespace kelvo {
namespace {

constexpr std::int64_t kInstant = 1741944413589;  // 2025-03-14T09:26:53.589Z

TEST(IsoUtc, WritesMillisecondsInUtc) {
  // The -1 case needs floored day division; plain truncation would leave it on 1970-01-01 with a
  // negative time.
  const std::pair<std::int64_t, const char*> cas[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {-1, "1969-12-31T23:59:59.999Z"},
      {kInstant, "2025-03-14T09:26:53.589Z"},
      {1709164800000, "2024-02-29T00:00:00.000Z"},
      {253402300799999, "9999-12-31T23:59:59.999Z"},
  };
  for (const auto& [ms, texte] : cas) EXPECT_EQ(isoUtc(ms), texte);
}

TEST(LireInstant, ReadsTheIsoForms) {
  // The cases without a zone depend on the process time zone, so it is set here for the test.
  FuseauTemporaire fuseau("Africa/Niamey");  // UTC+1, no summer time
  // Expected values are offsets from the reference: without seconds, 53 s and 589 ms are missing,
  // hence 53589; with ".5" read as 500 ms, 89 are missing.
  const std::pair<const char*, std::int64_t> cas[] = {
      {"2025-03-14T09:26:53.589Z", kInstant},
      {"2025-03-14T09:26:53Z", kInstant - 589},
      {"2025-03-14T09:26Z", kInstant - 53589},
      {"2025-03-14T09:26:53.5894Z", kInstant},
      {"2025-03-14T09:26:53.5Z", kInstant - 89},
      {"2025-03-14T10:26:53.589+01:00", kInstant},
      {"2025-03-14T04:26:53.589-0500", kInstant},
      {"2025-03-14T10:26:53.589", kInstant},  // no zone: local time
      // Noon in Niamey is 11:00 UTC.
      {"2025-03-14", 1741950000000},
  };
  for (const auto& [texte, attendu] : cas) {
    std::int64_t ms = 0;
    EXPECT_TRUE(lireInstant(texte, ms)) << texte;
    EXPECT_EQ(ms, attendu) << texte;
  }
}

TEST(LireInstant, RefusesWhatIsNotAnInstant) {
  // Covers impossible dates and times, a dot with no digits after it, a space instead of 'T', text
  // after the zone, and incomplete offsets or times.
  const char* cas[] = {"",
                       "demain",
                       "2025-3-14",
                       "2025-13-01",
                       "2025-02-29",
                       "2025-04-31T00:00:00Z",
                       "2025-03-14T24:00:00Z",
                       "2025-03-14T09:60:00Z",
                       "2025-03-14T09:26:61Z",
                       "2025-03-14T09:26:53.Z",
                       "2025-03-14 09:26:53Z",
                       "2025-03-14T09:26:53ZZ",
                       "2025-03-14T09:26:53+1",
                       "2025-03-14T09",
                       "2025-03-14X"};
  for (const char* texte : cas) {
    std::int64_t ms = 0;
    EXPECT_FALSE(lireInstant(texte, ms)) << texte;
  }
}

TEST(LireInstant, ReadsBackWhatIsoUtcWrites) {
  // The value -86400001 is one millisecond before 1969-12-31, so the round trip also crosses a day
  // boundary before the epoch.
  for (std::int64_t ms :
       {std::int64_t{0}, std::int64_t{-86'400'001}, kInstant, std::int64_t{951782400123}}) {
    std::int64_t lu = 0;
    ASSERT_TRUE(lireInstant(isoUtc(ms), lu));
    EXPECT_EQ(lu, ms);
  }
}

TEST(Horloge, FixedAndRunningClocks) {
  EXPECT_EQ(horlogeFixe(kInstant).maintenantMs(), kInstant);
  auto horloge = horlogeDepuis(kInstant);
  auto premier = horloge.maintenantMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto second = horloge.maintenantMs();
  EXPECT_GE(premier, kInstant);
  EXPECT_GT(second, kInstant);
  EXPECT_GE(second, premier);
  // A minute of slack keeps the check valid on a slow machine while still showing that the clock
  // started from the given instant.
  EXPECT_LT(second, kInstant + 60'000);
}

TEST(Horloge, EnvironmentChoosesTheStartingInstant) {
  auto systeme = horlogeSysteme().maintenantMs();
  setenv("KELVO_MAINTENANT", "2025-03-14T09:26:53.589Z", 1);
  auto depuis = horlogeDeLEnvironnement().maintenantMs();
  EXPECT_GE(depuis, kInstant);
  EXPECT_LT(depuis, kInstant + 60'000);
  setenv("KELVO_MAINTENANT", "n'importe quoi", 1);
  // An unreadable value falls back to the system clock, which must not read earlier than the
  // reading taken at the start of the test.
  EXPECT_GE(horlogeDeLEnvironnement().maintenantMs(), systeme);
  unsetenv("KELVO_MAINTENANT");
  EXPECT_GE(horlogeDeLEnvironnement().maintenantMs(), systeme);
}

}  // namespace
}  // namespace kelvo
