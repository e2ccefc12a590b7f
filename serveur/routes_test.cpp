#include "serveur/routes.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

// The shell cannot start without these two: the interface calls them before anything else.
TEST(Routes, LApplicationOffreLesRoutesDeLaCoquille) {
  const Routes routes = routesDeLApplication();
  ASSERT_TRUE(routes.ecrans.contains("coquille"));
  ASSERT_TRUE(routes.actions.contains("enregistrerStructure"));
  for (const auto* table : {&routes.ecrans, &routes.actions, &routes.calculs, &routes.documents}) {
    for (const auto& [nom, route] : *table) EXPECT_TRUE(route.traiter) << nom;
  }
}

}  // namespace
}  // namespace kelvo
