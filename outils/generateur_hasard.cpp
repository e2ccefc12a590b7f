/*
 * Turns a seed, a kind of record and a rank into a UUID by mixing bits alone, and picks weighted
 * indexes for Hasard. The identifiers never touch the engine, so asking for more of them leaves
 * its later draws unchanged.
 */
#include "outils/generateur_hasard.hpp"

#include <algorithm>
#include <cstdio>

namespace kelvo {

namespace {

// SplitMix64: spreads close inputs (rank 1, rank 2…) into unrelated 64-bit values.
std::uint64_t melanger(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

}  // namespace

std::string identifiantGenere(std::uint64_t graine, GenreId genre, std::uint64_t rang) {
  const std::uint64_t base = melanger(graine ^ melanger(static_cast<std::uint64_t>(genre)));
  std::uint64_t haut = melanger(base ^ melanger(rang));
  // Taken from haut before the masking below overwrites four of its bits, so this line must stay
  // first.
  std::uint64_t bas = melanger(haut ^ 0x5851f42d4c957f2dULL);
  haut = (haut & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;  // version 4
  bas = (bas & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;    // variant 10xx
  char texte[40];
  std::snprintf(texte, sizeof texte, "%08llx-%04llx-%04llx-%04llx-%012llx",
                static_cast<unsigned long long>(haut >> 32),
                static_cast<unsigned long long>((haut >> 16) & 0xffff),
                static_cast<unsigned long long>(haut & 0xffff),
                static_cast<unsigned long long>(bas >> 48),
                static_cast<unsigned long long>(bas & 0xffffffffffffULL));
  return texte;
}

std::size_t Hasard::selonCumul(const std::vector<double>& cumul) {
  const double cible = reel() * cumul.back();
  // The first sum strictly above the target wins: with {0.6, 1.0}, a target of 0.6 gives index 1.
  auto trouve = std::upper_bound(cumul.begin(), cumul.end(), cible);
  // Keeps the index inside the vector should the target ever reach the last sum.
  if (trouve == cumul.end()) --trouve;
  return static_cast<std::size_t>(trouve - cumul.begin());
}

}  // namespace kelvo
