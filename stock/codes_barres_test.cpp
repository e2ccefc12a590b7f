/*
 * Checks the Code 128 encoder and its drawing at three levels: the pattern table against the rules
 * of the symbology, the encoded digits and check values against results worked by hand, and the
 * SVG against exact fragments. The parameterised cases cover check values and refusals, where only
 * the text and the expected result change. The drawing tests rely on symbols short enough to count
 * their modules.
 */
#include "stock/codes_barres.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <regex>
#include <set>
#include <string>

#include "core/erreurs.hpp"

namespace kelvo {
namespace {

// Subtracting '0' turns each width digit into its number, so the result is the symbol's width in
// modules.
int somme(std::string_view chiffres) {
  return std::accumulate(chiffres.begin(), chiffres.end(), 0,
                         [](int total, char c) { return total + (c - '0'); });
}

TEST(MotifsCode128, LesMotifsSuiventLesReglesDeLaSymbologie) {
  std::set<std::string_view> vus;
  for (std::size_t valeur = 0; valeur < kMotifsCode128.size(); ++valeur) {
    const std::string_view motif = kMotifsCode128[valeur];
    SCOPED_TRACE(valeur);
    const bool stop = valeur == static_cast<std::size_t>(kStop);
    ASSERT_EQ(motif.size(), stop ? 7u : 6u);
    // Every symbol is 11 modules wide (the stop 13), with an even number of bar modules.
    EXPECT_EQ(somme(motif), stop ? 13 : 11);
    int barres = 0;
    // Steps of two pick the bars alone: "212222" has bars 2 + 2 + 2 = 6 and spaces 1 + 2 + 2 = 5,
    // 11 modules in all.
    for (std::size_t i = 0; i < motif.size(); i += 2) barres += motif[i] - '0';
    EXPECT_EQ(barres % 2, 0);
    for (char c : motif) EXPECT_TRUE(c >= '1' && c <= '4');
    // insert reports false for a pattern already seen. Only the first six digits are compared, so
    // the stop counts as "233111" and may not begin like another symbol.
    EXPECT_TRUE(vus.insert(motif.substr(0, 6)).second) << "motif répété";
  }
}

struct CasControle {
  std::string texte;
  int controle;
};

class ControleCode128 : public testing::TestWithParam<CasControle> {};

TEST_P(ControleCode128, CalculeLaValeurDeControle) {
  EXPECT_EQ(motifsCode128(GetParam().texte).controle, GetParam().controle);
}

// Worked by hand: (104 + Σ valeur × position) mod 103.
INSTANTIATE_TEST_SUITE_P(Cas, ControleCode128,
                         testing::Values(CasControle{" ", 1},           // 104 mod 103
                                         CasControle{"", 1},            // START B alone
                                         CasControle{"!", 2},           // 104 + 1
                                         CasControle{"KDART0001", 31},  // 1267 mod 103
                                         CasControle{"~", 95},          // 104 + 94 = 198 mod 103
                                         CasControle{"AB", 102}));      // 104 + 33 + 34 × 2 = 205

TEST(MotifsCode128, LeCodeInterneDonneDouzeMotifsEtSoixanteTreizeChiffres) {
  const SymboleCode128 s = motifsCode128("KDART0001");
  ASSERT_EQ(s.motifs.size(), 73u);
  EXPECT_EQ(s.motifs.substr(0, 6), kMotifsCode128[kStartB]);
  EXPECT_EQ(s.motifs.substr(6, 6), kMotifsCode128['K' - 32]);
  // The '1' is the ninth character: skip the start symbol and eight characters, six digits each.
  EXPECT_EQ(s.motifs.substr(6 + 8 * 6, 6), kMotifsCode128['1' - 32]);
  EXPECT_EQ(s.motifs.substr(60, 6), kMotifsCode128[s.controle]);
  // Eleven symbols of six digits come before the stop: the start, nine characters and the check.
  // That makes 66, and the stop's seven digits bring it to 73.
  EXPECT_EQ(s.motifs.substr(66), kMotifsCode128[kStop]);
}

TEST(MotifsCode128, UnEspaceSeulEstStartDonneeControleStop) {
  // A space has the value 0 and adds nothing to the sum, so the check value is 104 mod 103 = 1,
  // whose pattern is "222122".
  EXPECT_EQ(motifsCode128(" ").motifs, std::string("211214") + "212222" + "222122" + "2331112");
}

struct CasRefus {
  std::string texte;
  std::string caractere;
};

class RefusCode128 : public testing::TestWithParam<CasRefus> {};

TEST_P(RefusCode128, RefuseLesCaracteresHorsDuJeuB) {
  try {
    motifsCode128(GetParam().texte);
    // Reached only when no exception came, so an accepted character fails the test instead of
    // passing silently.
    FAIL() << "accepté : " << GetParam().texte;
  } catch (const ErreurMetier& e) {
    EXPECT_EQ(std::string(e.what()),
              "Caractère non accepté dans un code-barres : " + GetParam().caractere);
  }
}

// In the last case the literal is split in two because a hex escape takes every hex digit that
// follows, and the 2 would otherwise become part of it.
INSTANTIATE_TEST_SUITE_P(Cas, RefusCode128,
                         testing::Values(CasRefus{"Caf\xC3\xA9", "\xC3\xA9"},  // é, whole
                                         CasRefus{"A\tB", "\t"},
                                         CasRefus{std::string("X\x7F"), "\x7F"},
                                         CasRefus{std::string("1\x1F"
                                                              "2"),
                                                  "\x1F"}));

// Space and tilde are codes 32 and 126, the two ends of the accepted range, with values 0 and 94.
TEST(MotifsCode128, AccepteLesBornesDuJeuB) { EXPECT_NO_THROW(motifsCode128(" ~")); }

TEST(SvgCode128, DessineUneBarreParChiffrePairAvecLaZoneDeSilence) {
  // " ": 11 + 11 + 11 + 13 modules of symbol, plus 10 of quiet zone on each side.
  const std::string svg = svgCode128(" ", 40, 1);
  EXPECT_NE(svg.find("xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  EXPECT_NE(svg.find("width=\"66\" height=\"40\" viewBox=\"0 0 66.00 40\""), std::string::npos)
      << svg;
  // Start, space and check have three bars each and the stop has four, hence 13 rectangles.
  const std::regex rect("<rect ");
  EXPECT_EQ(
      std::distance(std::sregex_iterator(svg.begin(), svg.end(), rect), std::sregex_iterator()),
      13);
  // The first bar starts after the quiet zone; the stop's last bar ends 10 modules before the end.
  EXPECT_NE(svg.find("<rect x=\"10.00\" y=\"0\" width=\"2.00\" height=\"40\"/>"),
            std::string::npos);
  // The stop begins at 10 + 33 = 43. Its widths before the last bar add up to 11, so that bar
  // starts at 54 and ends at 56, which is 66 - 10.
  EXPECT_NE(svg.find("<rect x=\"54.00\" y=\"0\" width=\"2.00\" height=\"40\"/>"),
            std::string::npos);
  EXPECT_EQ(svg.find("<text"), std::string::npos);
}

TEST(SvgCode128, LaLargeurDuModuleEchelonneTout) {
  const std::string svg = svgCode128("KDART0001");  // 73 digits: 11 × 11 + 13 = 134 modules
  // (134 + 20) × 1.4 = 215.6, rounded to 216 for the attribute.
  EXPECT_NE(svg.find("width=\"216\" height=\"40\" viewBox=\"0 0 215.60 40\""), std::string::npos)
      << svg.substr(0, 200);
  // The quiet zone is 10 × 1.4 = 14, and the start symbol's first bar is 2 × 1.4 = 2.8 wide.
  EXPECT_NE(svg.find("<rect x=\"14.00\" y=\"0\" width=\"2.80\""), std::string::npos);
}

TEST(SvgCode128, RefuseCommeLesMotifs) {
  // The first byte of the text is already outside the range, and the exception passes through
  // svgCode128 unchanged.
  EXPECT_THROW(svgCode128("\xC3\xA9t\xC3\xA9"), ErreurMetier);
}

}  // namespace
}  // namespace kelvo
