/*
 * Checks the embedded host-bridge script and the replacement of its token marker, first on the
 * real script with awkward tokens, then on short texts whose full result can be compared.
 */
#include "host/pont_hote.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

std::size_t occurrences(std::string_view texte, std::string_view motif) {
  std::size_t n = 0;
  // Moves on by one character rather than by the length of the pattern, so overlapping matches
  // count too.
  for (auto i = texte.find(motif); i != std::string_view::npos; i = texte.find(motif, i + 1)) ++n;
  return n;
}

TEST(ScriptPontHote, LeScriptIncorporeAttendSonJetonUneSeuleFois) {
  const std::string_view brut = scriptPontHoteBrut();
  EXPECT_EQ(occurrences(brut, kMarqueJeton), 1u);
  EXPECT_NE(brut.find("__KELVO_HOTE__"), std::string_view::npos);
  EXPECT_NE(brut.find("X-Kelvo-Hote"), std::string_view::npos);
}

TEST(ScriptPontHote, LeJetonApparaitUneFoisEnLitteralJson) {
  const struct {
    std::string jeton;
    std::string litteral;
  } cas[] = {
      {"3f9a0c1b", R"("3f9a0c1b")"},
      {"", R"("")"},
      {R"(a"b)", R"("a\"b")"},
      {R"(a\b)", R"("a\\b")"},
      {"a\nb</script>", R"("a\nb</script>")"},
      {"'; alert(1); '", R"("'; alert(1); '")"},
      {"\u2028é", R"("\u2028\u00e9")"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.jeton);
    const std::string script = scriptPontHote(c.jeton);
    EXPECT_EQ(occurrences(script, kMarqueJeton), 0u);
    EXPECT_EQ(occurrences(script, c.litteral), 1u);
    // Holds because the script has a single marker, 14 characters long: the token 3f9a0c1b gives a
    // 10-character literal, so the result is 4 characters shorter than the raw script.
    EXPECT_EQ(script.size(), scriptPontHoteBrut().size() - kMarqueJeton.size() + c.litteral.size());
  }
}

TEST(InsererJeton, RemplaceChaqueMarqueSansRelireCeQuIlInsere) {
  EXPECT_EQ(insererJeton("a __JETON_HOTE__ b __JETON_HOTE____JETON_HOTE__", "t"),
            R"(a "t" b "t""t")");
  EXPECT_EQ(insererJeton("sans marque", "t"), "sans marque");
  // One underscore short of the marker, so the text must come back unchanged.
  EXPECT_EQ(insererJeton("__JETON_HOTE_", "t"), "__JETON_HOTE_");
  EXPECT_EQ(insererJeton("x=__JETON_HOTE__;", "__JETON_HOTE__"), R"(x="__JETON_HOTE__";)");
}

}  // namespace
}  // namespace kelvo
