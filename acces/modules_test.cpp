#include "acces/modules.hpp"

#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

namespace kelvo {
namespace {

// The user-perceived characters of a UTF-8 text, as ICU splits them.
int graphemes(std::string_view texte) {
  UErrorCode etat = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> coupures(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), etat));
  if (U_FAILURE(etat)) return -1;
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(texte.data(), static_cast<std::int32_t>(texte.size())));
  coupures->setText(unicode);
  int nombre = 0;
  coupures->first();
  while (coupures->next() != icu::BreakIterator::DONE) ++nombre;
  return nombre;
}

TEST(Modules, ChaqueIconeEstUnSeulSigne) {
  for (const Module& m : modules()) EXPECT_EQ(graphemes(m.icon), 1) << m.id << " : " << m.icon;
  // The office worker is one sign only with the joiner between the person and the briefcase.
  EXPECT_EQ(trouverModule("personnel")->icon, "\U0001F9D1\U0001F3FE\u200D\U0001F4BC");
  EXPECT_EQ(graphemes("\U0001F9D1\U0001F3FE\U0001F4BC"), 2);
}

}  // namespace
}  // namespace kelvo
