/*
 * Checks the shape and distinctness of random ids, and the numbering rules for codes and yearly
 * numbers. Small helpers wrap plain texts into JSON records, so each table row runs through both
 * the vector and the JSON overload and must give the same result. Separate checks cover what only
 * JSON can hold, such as records with no usable code.
 */
#include "core/identifiants.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace kelvo {
namespace {

using nlohmann::json;

json avecCodes(const std::vector<std::string>& codes) {
  json fiches = json::array();
  for (const auto& code : codes) fiches.push_back({{"id", code}, {"code", code}});
  return fiches;
}

json avecNumeros(const std::vector<std::string>& numeros) {
  json fiches = json::array();
  for (const auto& numero : numeros) fiches.push_back({{"numero", numero}});
  return fiches;
}

TEST(NouvelId, IsARandomVersion4Uuid) {
  std::set<std::string> vus;
  for (int i = 0; i < 1000; ++i) {
    std::string id = nouvelId();
    // The pattern pins the version digit to 4 and the variant digit to 8, 9, a or b, the bits that
    // nouvelId overwrites.
    ASSERT_THAT(id, ::testing::MatchesRegex(
                        "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    vus.insert(id);
  }
  // A set drops duplicates, so a size of 1000 means no id came twice.
  EXPECT_EQ(vus.size(), 1000u);
}

TEST(ProchainCode, TakesTheLargestTrailingNumber) {
  struct Cas {
    std::vector<std::string> codes;
    const char* prefixe;
    const char* attendu;
  };
  // Besides the usual increment, the rows cover an empty list, growth past four digits, repeated
  // codes, and a three-digit code whose successor is padded to four.
  const Cas cas[] = {
      {{"CLI-0009", "CLI-0012", "X"}, "CLI", "CLI-0013"},
      {{}, "CLI", "CLI-0001"},
      {{"ART-9999"}, "ART", "ART-10000"},
      {{"ART-10000", "ART-0002"}, "ART", "ART-10001"},
      {{"SUCRE50", "ART-0003"}, "ART", "ART-0051"},  // a typed code counts too
      {{"12-A", "B"}, "FOU", "FOU-0001"},            // digits not at the very end
      {{"EMP-0001", "EMP-0001"}, "EMP", "EMP-0002"},
      {{"CPT-007"}, "CPT", "CPT-0008"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(prochainCode(c.codes, c.prefixe), c.attendu);
    EXPECT_EQ(prochainCode(avecCodes(c.codes), c.prefixe), c.attendu);
  }
}

TEST(ProchainCode, RecordsWithoutATextCodeCountAsZero) {
  // Only the last record has a text code. If the number 41 were counted, the result would be
  // CLI-0042 instead of CLI-0005.
  json fiches = {{{"code", 41}}, {{"nom", "sans code"}}, nullptr, {{"code", "CLI-0004"}}};
  EXPECT_EQ(prochainCode(fiches, "CLI"), "CLI-0005");
  EXPECT_EQ(prochainCode(json::object(), "CLI"), "CLI-0001");
  // A digit run too long for 64 bits saturates instead of overflowing.
  std::string apresGeant = prochainCode(std::vector<std::string>{"X-9999999999999999999999"}, "X");
  // The capped value plus 1 still has 18 digits, so the code is longer than one padded to four.
  EXPECT_GT(apresGeant.size(), std::string("X-0001").size());
}

TEST(ProchainNumero, CountsPerPrefixAndYear) {
  struct Cas {
    std::vector<std::string> numeros;
    const char* prefixe;
    int annee;
    const char* attendu;
  };
  // Two years and two prefixes share this list, so a row passes only if numbers from the other
  // series are ignored.
  const std::vector<std::string> melange = {"REC-2024-000041", "REC-2025-000007",
                                            "FAC-2025-000100"};
  // The rows also cover a seventh digit after 999999, a stem with nothing after it, and prefixes
  // that merely resemble the requested one: "B" against "BC", and "XREC", which contains "REC" but
  // does not start with it.
  const Cas cas[] = {
      {melange, "REC", 2025, "REC-2025-000008"},
      {melange, "REC", 2026, "REC-2026-000001"},
      {melange, "REC", 2024, "REC-2024-000042"},
      {melange, "FAC", 2025, "FAC-2025-000101"},
      {{}, "OPE", 2025, "OPE-2025-000001"},
      {{"REC-2025-999999"}, "REC", 2025, "REC-2025-1000000"},
      {{"REC-2025-abc", "REC-2025-000003"}, "REC", 2025, "REC-2025-000004"},
      {{"REC-2025-"}, "REC", 2025, "REC-2025-000001"},
      {{"BC-2025-000009", "B-2025-000050"}, "BC", 2025, "BC-2025-000010"},
      {{"XREC-2025-000009"}, "REC", 2025, "REC-2025-000001"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(prochainNumero(c.numeros, c.prefixe, c.annee), c.attendu);
    EXPECT_EQ(prochainNumero(avecNumeros(c.numeros), c.prefixe, c.annee), c.attendu);
  }
}

}  // namespace
}  // namespace kelvo
