#include "core/lecture_json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

// `profondeur` arrays inside one another around one object, which adds a level.
std::string imbrique(int profondeur) {
  return std::string(profondeur - 1, '[') + R"({"a":1})" + std::string(profondeur - 1, ']');
}

TEST(LectureJsonBornee, RefusesTextsNestedBeyondTheBoundAndOnlyThose) {
  EXPECT_FALSE(lireJsonBorne(imbrique(kImbricationMaximale)).is_discarded());
  EXPECT_TRUE(lireJsonBorne(imbrique(kImbricationMaximale + 1)).is_discarded());
  // An unclosed run is refused by the count, before any parse.
  EXPECT_TRUE(imbricationExcessive(std::string(100'000, '[')));
  // Brackets inside strings, after escaped quotes and backslashes, do not nest anything.
  const std::string chaines = R"({"a":"[[[[\"{{{{","b\\":"\\[[[["})";
  EXPECT_FALSE(imbricationExcessive(chaines, 1));
  EXPECT_TRUE(imbricationExcessive(R"({"a":[[]]})", 2));
  EXPECT_EQ(lireJsonBorne(chaines)["b\\"], "\\[[[[");
}

TEST(LectureJsonBornee, ATextHoldingANulByteIsNotJson) {
  using namespace std::string_literals;
  // nlohmann ends the text at the NUL and would give {"montant":1}.
  for (const std::string& texte :
       {"{\"montant\":1}\0[[[ reste"s, "{\"montant\":1}\0"s, "1\0"s, "{\"a\":\"\0\"}"s}) {
    EXPECT_TRUE(lireJsonBorne(texte).is_discarded()) << texte.size();
  }
  EXPECT_EQ(lireJsonBorne(R"({"a":"\u0000"})")["a"], "\0"s) << "an escaped NUL is a character";
}

}  // namespace
}  // namespace kelvo
