#include "core/montants.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelvo {
namespace {

struct CasArrondi {
  double x;
  std::int64_t attendu;
};

TEST(ArrondirMontant, HalvesGoUpAndNonFiniteIsZero) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const CasArrondi cas[] = {
      {0.0, 0},
      {-0.0, 0},
      {2.5, 3},
      {-2.5, -2},
      {-0.5, 0},
      {-0.51, -1},
      {1.4999999, 1},
      {0.49999999999999994, 0},  // the largest double below 0.5
      {1234.5, 1235},
      {-1234.5, -1234},
      {1e15 + 0.5, 1'000'000'000'000'001},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {kInf, 0},
      {-kInf, 0},
      {1e300, std::numeric_limits<std::int64_t>::max()},
      {-1e300, std::numeric_limits<std::int64_t>::min()},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(arrondirMontant(c.x), c.attendu) << "x = " << c.x;
  }
}

}  // namespace
}  // namespace kelvo
