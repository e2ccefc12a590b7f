/*
 * Tests the splitting of array texts into records, the check of a single record and the UTF-8
 * check. The splitting rows compare both flags and the exact text of each record, so a lost escape
 * or a leftover blank shows up.
 */
#include "core/tableau_json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

struct CasDecoupage {
  const char* texte;
  bool tableau;
  bool toutesQualifiees;
  std::vector<std::pair<std::string, std::string>> fiches;  // id, text
};

TEST(LecteurJson, SplitsAnArrayIntoItsRecordTexts) {
  const CasDecoupage cas[] = {
      {"[]", true, true, {}},
      {" [ ] ", true, true, {}},
      {R"([{"id":"a"}])", true, true, {{"a", R"({"id":"a"})"}}},
      // Commas, brackets and escaped quotes inside strings do not split.
      {R"([ {"id":"a,]}", "t":"x\"],[{y"} , {"n":[1,{"id":"z"}],"id":"b"} ])",
       true,
       true,
       {{"a,]}", R"({"id":"a,]}","t":"x\"],[{y"})"}, {"b", R"({"n":[1,{"id":"z"}],"id":"b"})"}}},
      {R"([null, [], {"id": 3}, {"id": "a"}, "s", 1.5e3])", true, false, {{"a", R"({"id":"a"})"}}},
      {"[\n{\"id\" : \"\\u00e9\",\n \"v\" : 1.50 }\n]",
       true,
       true,
       {{"\xC3\xA9", R"({"id":"\u00e9","v":1.50})"}}},
      {"{}", false, false, {}},
      {"42", false, false, {}},
      {"[1,", false, false, {}},
      {"[1] x", false, false, {}},
      {"", false, false, {}},
      {"[\"\xff\"]", false, false, {}},
  };
  LecteurJson lecteur;
  for (const auto& c : cas) {
    Decoupage d = lecteur.decouper(c.texte);
    EXPECT_EQ(d.tableau, c.tableau) << c.texte;
    EXPECT_EQ(d.toutesQualifiees, c.toutesQualifiees) << c.texte;
    std::vector<std::pair<std::string, std::string>> lues;
    for (const auto& f : d.fiches) lues.emplace_back(f.id, f.json);
    EXPECT_EQ(lues, c.fiches) << c.texte;
  }
}

TEST(LecteurJson, RecognisesARecordCarryingItsId) {
  LecteurJson lecteur;
  EXPECT_TRUE(lecteur.estFiche(R"({"id":"a","v":1})", "a"));
  EXPECT_TRUE(lecteur.estFiche(R"({"id":""})", ""));
  EXPECT_FALSE(lecteur.estFiche(R"({"id":"a"})", "b"));
  // A numeric id is not converted to text, so 1 does not match "1".
  EXPECT_FALSE(lecteur.estFiche(R"({"id":1})", "1"));
  EXPECT_FALSE(lecteur.estFiche(R"([{"id":"a"}])", "a"));
  // Finding the right id is not enough: an unclosed object, or a second value after the first,
  // makes the whole text invalid.
  EXPECT_FALSE(lecteur.estFiche(R"({"id":"a")", "a"));
  EXPECT_FALSE(lecteur.estFiche(R"({"id":"a"} {})", "a"));
}

TEST(Utf8Valide, TellsBrokenSequences) {
  EXPECT_TRUE(utf8Valide("été ✓"));
  EXPECT_TRUE(utf8Valide(""));
  EXPECT_FALSE(utf8Valide("\xff"));
  // 0xC3 announces a second byte that never comes.
  EXPECT_FALSE(utf8Valide("\xC3"));
}

}  // namespace
}  // namespace kelvo
