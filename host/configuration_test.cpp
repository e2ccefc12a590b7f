/*
 * Runs identifiantValide over a table of accepted and refused identifiers, covering label count,
 * case, forbidden characters and misplaced dots.
 */
#include "host/configuration.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

// A digit may follow a letter, as in "exemple2", but may not open a label, as in "2kelvo".
TEST(IdentifiantValide, ExigeTroisEtiquettesMinusculesSansAutreCaractere) {
  const struct {
    const char* identifiant;
    bool valide;
  } cas[] = {
      {"com.peltovusk.kelvodubri", true},
      {"a.b.c", true},
      {"org.exemple2.app3", true},
      {"com.peltovusk", false},
      {"com.peltovusk.kelvo.dubri", false},
      {"Com.peltovusk.kelvodubri", false},
      {"com.pelto-vusk.kelvodubri", false},
      {"com.peltovusk.kelvo_dubri", false},
      {"com..kelvodubri", false},
      {".com.peltovusk", false},
      {"com.peltovusk.", false},
      {"com.peltovusk.2kelvo", false},
      {"com.peltovusk/../x", false},
      {"", false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(identifiantValide(c.identifiant), c.valide) << c.identifiant;
  }
}

}  // namespace
}  // namespace kelvo
