#pragma once
// Amounts are whole units of the country's currency, kept in 64-bit integers.
#include <cmath>
#include <cstdint>
#include <limits>

namespace kelvo {

// The nearest whole amount, halves upward (towards +∞: 2.5 → 3, −2.5 → −2); a value that is not
// a finite number gives 0, and one beyond the 64-bit range gives the nearest limit.
inline std::int64_t arrondirMontant(double x) {
  if (!std::isfinite(x)) return 0;
  double entier = std::floor(x);
  // x − floor(x) is exact, unlike x + 0.5, which rounds 0.49999999999999994 up to 1.
  if (x - entier >= 0.5) entier += 1;
  constexpr double kLimite = 9223372036854775808.0;  // 2^63
  if (entier >= kLimite) return std::numeric_limits<std::int64_t>::max();
  if (entier < -kLimite) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(entier);
}

// a + b, held at the 64-bit limits: a restored or imported file may hold any amounts, and sums of
// them must stay the nearest limit instead of wrapping around to the other sign.
inline std::int64_t sommeBornee(std::int64_t a, std::int64_t b) {
  std::int64_t somme = 0;
  if (!__builtin_add_overflow(a, b, &somme)) return somme;
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

// a − b, held at the 64-bit limits the same way.
inline std::int64_t differenceBornee(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

}  // namespace kelvo
