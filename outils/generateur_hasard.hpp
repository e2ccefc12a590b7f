#pragma once
// The seeded chance of the shop generator: the same seed gives the same shop, on any machine,
// because every draw is computed here from std::mt19937_64 (whose sequence the standard fixes)
// rather than by the library's distributions (whose results it leaves to each implementation).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kelvo {

// What kind of record an identifier belongs to, so that two collections never share one.
enum class GenreId : std::uint64_t {
  magasin = 1,
  article,
  client,
  fournisseur,
  vente,
  encaissement,
  creance,
  document,
  achat,
  paiementFournisseur,
  mouvement,
  journal,
  compte,
  operation,
  employe,
  pret,
};

// A version-4 UUID (canonical lower-case 36-character form) drawn from the seed, the kind and
// the rank of the record: the same three always give the same identifier.
std::string identifiantGenere(std::uint64_t graine, GenreId genre, std::uint64_t rang);

class Hasard {
 public:
  explicit Hasard(std::uint64_t graine) : moteur_(graine) {}

  // A whole number from 0 to n − 1 (0 when n is 0).
  std::uint64_t sous(std::uint64_t n) { return n == 0 ? 0 : moteur_() % n; }
  // A whole number from a to b, both included (a <= b).
  std::int64_t entre(std::int64_t a, std::int64_t b) {
    return a + static_cast<std::int64_t>(sous(static_cast<std::uint64_t>(b - a + 1)));
  }
  // A real number in [0, 1).
  double reel() { return static_cast<double>(moteur_() >> 11) * 0x1.0p-53; }
  // A real number in [a, b).
  double reel(double a, double b) { return a + (b - a) * reel(); }
  // True with probability p.
  bool chance(double p) { return reel() < p; }
  // An index drawn in proportion to the weights (their running sums, increasing, last > 0).
  std::size_t selonCumul(const std::vector<double>& cumul);
  template <class T>
  const T& parmi(const std::vector<T>& valeurs) {
    return valeurs[sous(valeurs.size())];
  }

 private:
  std::mt19937_64 moteur_;
};

}  // namespace kelvo
