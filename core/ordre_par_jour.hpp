#pragma once
// A stable order of many dated elements, by day first. Records of a shop fall on a few hundred
// days a year: grouping them by day (a counting pass) and sorting each day apart is much faster
// than one comparison sort over hundreds of thousands of elements.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelvo {

// The indices 0…n−1 ordered by jourDe(i) (a string_view compared as text, which must outlive the
// call), then, within a day, by avant(i, j); elements equal on both keep their index order.
template <class JourDe, class Avant>
std::vector<std::uint32_t> ordreParJour(std::size_t n, JourDe&& jourDe, Avant&& avant) {
  std::unordered_map<std::string_view, std::uint32_t> rangDuJour;
  for (std::size_t i = 0; i < n; ++i) rangDuJour.try_emplace(jourDe(i), 0);
  std::vector<std::string_view> jours;
  jours.reserve(rangDuJour.size());
  for (const auto& [jour, rang] : rangDuJour) jours.push_back(jour);
  std::sort(jours.begin(), jours.end());
  for (std::uint32_t j = 0; j < jours.size(); ++j) rangDuJour[jours[j]] = j;

  std::vector<std::uint32_t> rangs(n);
  std::vector<std::uint32_t> debutDuJour(jours.size() + 1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    rangs[i] = rangDuJour.find(jourDe(i))->second;
    ++debutDuJour[rangs[i] + 1];
  }
  for (std::size_t j = 1; j < debutDuJour.size(); ++j) debutDuJour[j] += debutDuJour[j - 1];
  std::vector<std::uint32_t> ordre(n);
  std::vector<std::uint32_t> place(debutDuJour.begin(), debutDuJour.end() - 1);
  for (std::uint32_t i = 0; i < n; ++i) ordre[place[rangs[i]]++] = i;
  for (std::size_t j = 0; j + 1 < debutDuJour.size(); ++j) {
    std::stable_sort(ordre.begin() + debutDuJour[j], ordre.begin() + debutDuJour[j + 1], avant);
  }
  return ordre;
}

}  // namespace kelvo
