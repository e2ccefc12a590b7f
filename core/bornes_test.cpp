/*
 * Checks the limits on amounts, quantities and text lengths through the exact message each refusal
 * carries. Every check runs inside refus, which turns the outcome into text, so one string
 * comparison covers both acceptance and the wording of a refusal.
 */
#include "core/bornes.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kelvo {
namespace {

// An empty result means nothing was thrown. Only ErreurMetier is caught, so another type of
// exception escapes and fails the test instead of passing for a refusal.
std::string refus(auto&& verifier) {
  try {
    verifier();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  return {};
}

TEST(Bornes, AmountsAreRefusedOutsideZeroToAThousandBillion) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(refus([] { verifierMontant(0, "Le prix"); }), "");
  EXPECT_EQ(refus([] { verifierMontant(1e12, "Le prix"); }), "");
  // A double still holds 1e12 + 1 exactly, so this is a true step past the limit.
  EXPECT_EQ(refus([] { verifierMontant(1e12 + 1, "Le prix"); }),
            "Le prix ne peut dépasser 1 000 000 000 000.");
  EXPECT_EQ(refus([] { verifierMontant(9.2e18, "Le montant"); }),
            "Le montant ne peut dépasser 1 000 000 000 000.");
  EXPECT_EQ(refus([] { verifierMontant(-1, "Le montant"); }),
            "Le montant doit être un nombre positif ou nul.");
  // Infinity also exceeds the maximum, yet the expected message is the one for non-numbers, which
  // fixes which refusal wins.
  EXPECT_EQ(refus([&] { verifierMontant(kInf, "Le prix"); }), "Le prix n'est pas un nombre.");
  EXPECT_EQ(refus([] { verifierMontant(std::nan(""), "Le prix"); }),
            "Le prix n'est pas un nombre.");
}

TEST(Bornes, QuantitiesAreRefusedOutsideZeroToABillion) {
  EXPECT_EQ(refus([] { verifierQuantite(1e9); }), "");
  EXPECT_EQ(refus([] { verifierQuantite(0.25); }), "");
  EXPECT_EQ(refus([] { verifierQuantite(1e9 + 1); }),
            "La quantité ne peut dépasser 1 000 000 000.");
  EXPECT_EQ(refus([] { verifierQuantite(-0.5); }),
            "La quantité doit être un nombre positif ou nul.");
}

TEST(Bornes, TextLengthCountsCharactersNotBytes) {
  const std::string deuxCentsE(200, 'e');
  std::string deuxCentsAccents;
  for (int i = 0; i < 200; ++i) deuxCentsAccents += "é";  // two bytes each
  // The text holds 400 bytes; counting bytes would give 400 here and make verifierNom refuse it
  // below.
  EXPECT_EQ(longueurTexte(deuxCentsAccents), 200u);
  EXPECT_EQ(refus([&] { verifierNom(deuxCentsE); }), "");
  EXPECT_EQ(refus([&] { verifierNom(deuxCentsAccents); }), "");
  EXPECT_EQ(refus([&] { verifierNom(deuxCentsE + "x", "Le libellé"); }),
            "Le libellé ne peut dépasser 200 caractères.");
  EXPECT_EQ(refus([&] { verifierNote(std::string(2001, 'n')); }),
            "La note ne peut dépasser 2000 caractères.");
}

}  // namespace
}  // namespace kelvo
