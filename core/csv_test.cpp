#include "core/csv.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

using nlohmann::json;

constexpr std::string_view kBom = "\xEF\xBB\xBF";
const std::string kMoins = "\xE2\x88\x92";  // U+2212 MINUS SIGN

TEST(ConstruireCsv, UneCelluleParValeur) {
  const struct {
    json valeur;
    std::string cellule;
  } cas[] = {
      {"Awa", "\"Awa\""},
      {"", "\"\""},
      {nullptr, "\"\""},
      {1500, "\"1500\""},
      {-5, "\"-5\""},  // a negative amount stays a number
      {-5.0, "\"-5\""},
      {2.5, "\"2.5\""},
      {"12 \"pouces\"", "\"12 \"\"pouces\"\"\""},
      {"\"", "\"\"\"\""},
      {"a;b", "\"a;b\""},
      {"ligne 1\r\nligne 2", "\"ligne 1\r\nligne 2\""},
      // Texts a spreadsheet would run as formulas get a quote in front.
      {"=SUM(A1)", "\"'=SUM(A1)\""},
      {"  -5", "\"'  -5\""},
      {"-5", "\"'-5\""},
      {"+227 90 00 00 00", "\"'+227 90 00 00 00\""},
      {"@moi", "\"'@moi\""},
      {"\t=1", "\"'\t=1\""},
      {"\tA", "\"'\tA\""},
      {"\rA", "\"'\rA\""},
      {"\n=1", "\"'\n=1\""},
      {"\xC2\xA0=1", "\"'\xC2\xA0=1\""},          // no-break space
      {"\xE2\x80\xAF-2", "\"'\xE2\x80\xAF-2\""},  // narrow no-break space, as in "1 500"
      {"=\"x\"", "\"'=\"\"x\"\"\""},
      // Only the start counts.
      {"5-3", "\"5-3\""},
      {"a=b", "\"a=b\""},
      {"x@y.ne", "\"x@y.ne\""},
      {"   ", "\"   \""},
      {kMoins + "5", "\"" + kMoins + "5\""},  // a minus sign is no formula
      {"\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},
      {"\xFF=", "\"\xFF=\""},  // a broken byte is no space
  };
  for (const auto& c : cas) {
    EXPECT_EQ(construireCsv({"h"}, {{c.valeur}}), std::string(kBom) + "\"h\"\r\n" + c.cellule)
        << c.valeur.dump();
  }
}

TEST(ConstruireCsv, EnTetesLignesEtSeparateurs) {
  const struct {
    std::vector<std::string> entetes;
    std::vector<LigneCsv> lignes;
    std::string attendu;
  } cas[] = {
      // No data: the mark and the header row only, no line break after it.
      {{"Date", "Client"}, {}, "\"Date\";\"Client\""},
      {{"Date", "Client", "Montant"},
       {{"14/03/2025", "Awa", 1500}, {"15/03/2025", "Ali \"le grand\"", -250}},
       "\"Date\";\"Client\";\"Montant\"\r\n"
       "\"14/03/2025\";\"Awa\";\"1500\"\r\n"
       "\"15/03/2025\";\"Ali \"\"le grand\"\"\";\"-250\""},
      // Rows keep their given order and length.
      {{"A"}, {{"z"}, {"a", nullptr}, {}}, "\"A\"\r\n\"z\"\r\n\"a\";\"\"\r\n"},
      // Headers are cells like the others.
      {{"-Total", "N° \"x\""}, {}, "\"'-Total\";\"N° \"\"x\"\"\""},
      {{}, {}, ""},
  };
  for (const auto& c : cas) {
    const std::string csv = construireCsv(c.entetes, c.lignes);
    ASSERT_TRUE(csv.starts_with(kBom)) << c.attendu;
    EXPECT_EQ(csv.substr(kBom.size()), c.attendu);
  }
}

}  // namespace
}  // namespace kelvo
