#include <gtest/gtest.h>

#include "vente/ventes.hpp"

namespace kelvo {
namespace {

// The credit modes and the display order are what the register screen shows.
TEST(ModesPaiement, OrdreAffiche) {
  EXPECT_EQ(kModesPaiement.front(), "Espèces");
  EXPECT_EQ(kModesPaiement.back(), "Crédit");
}

}  // namespace
}  // namespace kelvo
