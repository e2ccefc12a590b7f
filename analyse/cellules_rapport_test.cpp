/*
 * Checks the two text helpers shared by reports under a fixed time zone, with one French and one
 * English translator.
 */
#include "analyse/cellules_rapport.hpp"

#include <gtest/gtest.h>

#include "core/pays.hpp"
#include "core/test_fuseau.hpp"
#include "core/traduction.hpp"

namespace kelvo {
namespace {

TEST(DateHeureSecondes, HeureLocaleAvecLesSecondes) {
  FuseauTemporaire fuseau("Africa/Niamey");  // UTC+1
  const Dictionnaire vide;
  const Traducteur francais("fr", *trouverPays("NE"), nullptr);
  const Traducteur anglais("en", *trouverPays("NE"), &vide);
  struct Cas {
    const char* date;
    const Traducteur& traducteur;
    const char* attendu;
  };
  // 23:00:07 UTC on 31 December falls at 00:00:07 on 1 January at UTC+1, so the day and year must
  // move with the hour. A date without a time reads as noon, and unreadable or empty text gives an
  // empty string.
  const std::vector<Cas> cas = {
      {"2025-03-14T09:26:53.589Z", francais, "14/03/2025 10:26:53"},
      {"2025-03-14T09:26:53.589Z", anglais, "14/03/2025, 10:26:53"},
      {"2025-12-31T23:00:07.000Z", francais, "01/01/2026 00:00:07"},
      {"2025-03-14", francais, "14/03/2025 12:00:00"},
      {"pas une date", francais, ""},
      {"", francais, ""},
  };
  for (const Cas& c : cas) EXPECT_EQ(dateHeureSecondes(c.date, c.traducteur), c.attendu) << c.date;
}

TEST(EntetesTraduits, DansLaLangueEtDansLOrdre) {
  const Dictionnaire dictionnaire = {{"Numéro", "Number"}, {"Payé", "Paid"}};
  const Traducteur anglais("en", *trouverPays("NE"), &dictionnaire);
  // "Client" has no dictionary entry and comes back unchanged, in its place.
  EXPECT_EQ(entetesTraduits({"Numéro", "Client", "Payé"}, anglais),
            (std::vector<std::string>{"Number", "Client", "Paid"}));
}

}  // namespace
}  // namespace kelvo
