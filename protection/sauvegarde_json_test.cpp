/*
 * Pins down the JSON reader and writer mostly through tables of texts and expected results. The
 * writer cases fix which characters are escaped and how broken UTF-8 or lone surrogates come out.
 * The reader cases cover the accepted grammar, escapes, repeated names, the depth limit and very
 * deep nesting, with the counting function run on the same inputs as the full reader. The last
 * test covers the sort order by UTF-16 units.
 */
#include "protection/sauvegarde_json.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace kelvo {
namespace {

std::string litteral(std::string_view texte) {
  std::string s;
  ajouterChaineJson(s, texte);
  return s;
}

struct CasEcriture {
  const char* nom;
  // A std::string rather than a char pointer, since one case holds a NUL byte and needs an
  // explicit length.
  std::string texte;
  std::string attendu;
};

TEST(EcritureJson, EscapesOnlyQuoteBackslashAndControlsLikeJsonStringify) {
  // Surrogates appear here in their three-byte form: ED A0 BD is D83D and ED B8 80 is DE00, so in
  // that order they join into U+1F600, and in the other order each is escaped on its own.
  const CasEcriture cas[] = {
      {"plain", "abc", R"("abc")"},
      {"empty", "", R"("")"},
      {"quote", "a\"b", R"("a\"b")"},
      {"backslash", "a\\b", R"("a\\b")"},
      {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"other controls in lower case", std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"slash and DEL stay", "/\x7f", "\"/\x7f\""},
      {"accents, euro, emoji stay", "é€😀", "\"é€😀\""},
      {"line separator stays", "\u2028", "\"\u2028\""},
      {"unpaired high surrogate", "a\xED\xA0\x80z", R"("a\ud800z")"},
      {"unpaired low surrogate", "\xED\xBF\xBF", R"("\udfff")"},
      {"two halves in order are one character", "\xED\xA0\xBD\xED\xB8\x80", "\"😀\""},
      {"halves in the wrong order stay apart", "\xED\xB8\x80\xED\xA0\xBD", R"("\ude00\ud83d")"},
      {"a byte that is not UTF-8", "a\xFFz", "\"a\xEF\xBF\xBDz\""},
      {"a cut sequence", "\xC3", "\"\xEF\xBF\xBD\""},
      {"an overlong form", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cas) EXPECT_EQ(litteral(c.texte), c.attendu) << c.nom;
}

TEST(EcritureJson, CompactObjectsKeepMemberOrder) {
  ValeurJson o = ValeurJson::objet();
  o.poser("z", ValeurJson::chaine("1"));
  o.poser("a", ValeurJson::nombre("2"));
  ValeurJson interieur = ValeurJson::objet();
  interieur.poser("k", ValeurJson::chaine("x\ny"));
  o.poser("m", interieur);
  o.poser("z", ValeurJson::chaine("3"));  // replaced in its place
  EXPECT_EQ(texteJson(o), R"({"z":"3","a":2,"m":{"k":"x\ny"}})");
  o.retirer("a");
  // Removing an absent name must leave the object unchanged.
  o.retirer("absent");
  EXPECT_EQ(texteJson(o), R"({"z":"3","m":{"k":"x\ny"}})");
}

struct CasLecture {
  std::string texte;
  bool valide;
};

TEST(LectureJson, AcceptsWhatJsonParseAcceptsAndNothingElse) {
  // The refused texts include ones that start well: "01" and "[] x" fail only on what follows a
  // complete value, and "[" fails because the text ends too soon.
  const CasLecture cas[] = {
      {"{}", true},
      {"[]", true},
      {" \t\r\n[1, -0.5e+3, 0, 10E-2, true, false, null, \"x\"] \n", true},
      {R"({"a":{"b":[{}]}})", true},
      {R"("\u00e9\/\"")", true},
      {"42", true},
      {"", false},
      {"   ", false},
      {"[1,]", false},
      {R"({"a":1,})", false},
      {"[1 2]", false},
      {R"({"a" 1})", false},
      {"{1:2}", false},
      {"{'a':1}", false},
      {"01", false},
      {"1.", false},
      {".5", false},
      {"+1", false},
      {"-", false},
      {"1e", false},
      {"NaN", false},
      {"nul", false},
      {"tru", false},
      {"[", false},
      {"[]]", false},
      {"[] x", false},
      {"\"abc", false},
      {"\"a\x01\"", false},
      {R"("\u12")", false},
      {R"("\x")", false},
      {R"("\U0041")", false},
      {"\"\xC0\x80\"", false},
      {"\"\xED\xA0\x80\"", false},  // a raw surrogate is not UTF-8
      {"\"\xFF\"", false},
      {"[\f]", false},  // JSON knows four whitespace characters only
      {"[\v1]", false},
  };
  // The counting reader gets each text as the first element of a longer array. An invalid text
  // must spoil the whole: the empty one gives "[,0]", and "[]]" closes the outer array before
  // ",0]".
  for (const auto& c : cas) {
    EXPECT_EQ(lireJson(c.texte, 10).has_value(), c.valide) << c.texte;
    // The counting reader follows the same grammar.
    EXPECT_EQ(longueurTableauJson("[" + c.texte + ",0]").has_value(), c.valide) << c.texte;
  }
}

struct CasChaine {
  const char* json;
  std::string attendu;
};

TEST(LectureJson, DecodesEscapesAndKeepsUnpairedSurrogates) {
  const CasChaine cas[] = {
      {R"("a\"b\\c\/d")", "a\"b\\c/d"},
      {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
      {R"("\u00E9\u00e9")", "éé"},
      {R"("\u0000")", std::string(1, '\0')},
      {R"("\uD83D\uDE00")", "😀"},
      {R"("\ud800")", "\xED\xA0\x80"},
      {R"("\udc00\ud800")", "\xED\xB0\x80\xED\xA0\x80"},
      {R"("\ud800A")",
       "\xED\xA0\x80"
       "A"},
      {R"("\ud800\u0041")",
       "\xED\xA0\x80"
       "A"},
      {R"("\ud83d\ud83d\ude00")",
       "\xED\xA0\xBD"
       "😀"},
      {"\"😀 é\"", "😀 é"},
  };
  for (const auto& c : cas) {
    // Depth 0 is enough: the limit concerns what containers hold, and a string is always read in
    // full.
    auto v = lireJson(c.json, 0);
    ASSERT_TRUE(v) << c.json;
    EXPECT_EQ(v->type, ValeurJson::Type::chaine) << c.json;
    EXPECT_EQ(v->texte, c.attendu) << c.json;
  }
  // An unpaired surrogate read comes back out as the same escape.
  EXPECT_EQ(texteJson(*lireJson(R"("x\ud800y")", 0)), R"("x\ud800y")");
}

TEST(LectureJson, RepeatedMemberKeepsItsFirstPlaceAndTheLastValue) {
  auto v = lireJson(R"({"a":"1","b":"2","a":"3"})", 1);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->noms, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(texteJson(*v), R"({"a":"3","b":"2"})");

  // The same beyond the size where names are looked up through an index.
  std::string texte = "{";
  // A hundred distinct names pass the 32 at which the index is built. k5 was copied into it when
  // it was built and k99 entered it later, so repeating both covers the two ways a position gets
  // there.
  for (int k = 0; k < 100; ++k)
    texte += "\"k" + std::to_string(k) + "\":" + std::to_string(k) + ",";
  texte += R"("k5":"cinq","k99":"fin"})";
  auto grand = lireJson(texte, 1);
  ASSERT_TRUE(grand);
  ASSERT_EQ(grand->noms.size(), 100u);
  EXPECT_EQ(grand->membre("k5")->texte, "cinq");
  EXPECT_EQ(grand->noms[5], "k5");
  EXPECT_EQ(grand->membre("k99")->texte, "fin");
  EXPECT_EQ(grand->noms.back(), "k99");
  EXPECT_EQ(grand->membre("k42")->texte, "42");
}

TEST(LectureJson, ValuesBeyondTheDepthAskedAreCheckedNotKept) {
  // At depth 1 the members of the top object are kept, but the content of "a" is not: it comes
  // back as an object with no names and nonLu set.
  auto v = lireJson(R"({"a":{"b":{"c":[1,2]}},"s":"x"})", 1);
  ASSERT_TRUE(v);
  const ValeurJson* a = v->membre("a");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->estObjet());
  EXPECT_TRUE(a->nonLu);
  EXPECT_TRUE(a->noms.empty());
  EXPECT_EQ(v->membre("s")->texte, "x");
  // Writing must fail here, as the content of "a" is gone and an empty object would take its
  // place.
  EXPECT_THROW(texteJson(*v), std::logic_error);
  // Content that is not JSON is refused however deep it lies.
  EXPECT_FALSE(lireJson(R"({"a":{"b":{"c":[1,]}}})", 1));
}

TEST(LectureJson, DeepNestingDoesNotExhaustTheStack) {
  // Deep enough that a parser with one call per level would risk running out of stack.
  const std::size_t profondeur = 200000;
  const std::string texte = std::string(profondeur, '[') + std::string(profondeur, ']');
  EXPECT_EQ(longueurTableauJson(texte), 1u);
  // Only the three outermost arrays keep their content, so the tree stays small while the text is
  // checked down to its innermost bracket.
  auto v = lireJson(texte, 3);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->elements.size(), 1u);
  // One closing bracket is missing, which shows only at the very end of the text.
  EXPECT_FALSE(
      longueurTableauJson(std::string(profondeur, '[') + std::string(profondeur - 1, ']')));
}

struct CasLongueur {
  const char* texte;
  // An empty array gives 0, while nullopt means that the text is not JSON or its top value is not
  // an array.
  std::optional<std::size_t> longueur;
};

TEST(LongueurTableauJson, CountsTopLevelElementsOnly) {
  // Commas inside nested arrays or strings must not count: the fourth text has 4 elements,
  // although it holds more commas than its top level uses.
  const CasLongueur cas[] = {
      {"[]", 0},
      {" [ ] ", 0},
      {R"([{"id":"a"},{"id":"b"}])", 2},
      {R"([1,[2,3,4],{"a":[5,6]},"x,y"])", 4},
      {R"([[]])", 1},
      {"{}", std::nullopt},
      {R"({"a":[1,2]})", std::nullopt},
      {R"("[1,2]")", std::nullopt},
      {"3", std::nullopt},
      {"[1,2", std::nullopt},
      {"NE", std::nullopt},
  };
  for (const auto& c : cas) EXPECT_EQ(longueurTableauJson(c.texte), c.longueur) << c.texte;
}

TEST(OrdreUtf16, SortsAsJavaScriptDoesNotAsBytes) {
  // U+E000 is above every surrogate in UTF-16 but below U+1F600 in UTF-8 bytes.
  std::vector<std::string> cles = {"\uE000", "😀", "é", "b", "a", "A", "ab", ""};
  std::sort(cles.begin(), cles.end(), avantEnUtf16);
  EXPECT_EQ(cles, (std::vector<std::string>{"", "A", "a", "ab", "b", "é", "😀", "\uE000"}));
  // Sorting by bytes swaps just the last two: U+E000 starts with EE and the emoji with F0, whereas
  // in UTF-16 the emoji starts with D83D, below E000.
  std::vector<std::string> parOctets = cles;
  std::sort(parOctets.begin(), parOctets.end());
  EXPECT_NE(parOctets, cles);
  EXPECT_EQ(versUtf16("a😀"), (std::u16string{u'a', char16_t{0xD83D}, char16_t{0xDE00}}));
  // A lone surrogate becomes its single unit, while a byte that is not UTF-8 becomes U+FFFD.
  EXPECT_EQ(versUtf16("\xED\xA0\x80"), std::u16string(1, char16_t{0xD800}));
  EXPECT_EQ(versUtf16("\xFF"), std::u16string(1, char16_t{0xFFFD}));
}

}  // namespace
}  // namespace kelvo
