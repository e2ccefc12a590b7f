/*
 * Runs tables of inputs through the rounding and the bounded sums of amounts, with most of the
 * cases at the edges: halves, values that are not finite, and the two 64-bit limits.
 */
#include "core/montants.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelvo {
namespace {

struct CasArrondi {
  double x;
  std::int64_t attendu;
};

// Negative halves show that rounding goes up, not away from zero: −2.5 has floor −3 and a
// remainder of exactly 0.5, so it gives −2, while −0.51 has floor −1 and a remainder of 0.49, so
// it stays at −1.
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


TEST(SommesBornees, StayAtTheNearestLimitInsteadOfWrapping) {
  constexpr std::int64_t haut = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t bas = std::numeric_limits<std::int64_t>::min();
  struct Cas {
    std::int64_t a, b, somme, difference;
  };
  // In the last case 0 − bas would be 2^63, one more than haut, so the difference is held at haut.
  for (const Cas& c : {Cas{2, 3, 5, -1}, Cas{haut, 1, haut, haut - 1}, Cas{bas, -1, bas, bas + 1},
                       Cas{haut, -1, haut - 1, haut}, Cas{bas, 1, bas + 1, bas},
                       Cas{9'000'000'000'000'000'000, 9'000'000'000'000'000'000, haut, 0},
                       Cas{0, bas, bas, haut}}) {
    EXPECT_EQ(sommeBornee(c.a, c.b), c.somme) << c.a << " + " << c.b;
    EXPECT_EQ(differenceBornee(c.a, c.b), c.difference) << c.a << " − " << c.b;
  }
}

}  // namespace
}  // namespace kelvo
