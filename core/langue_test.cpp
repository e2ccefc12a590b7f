/*
 * Checks the language list, the locale of each code and how raw stored texts resolve to a
 * language.
 */
#include "core/langue.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

TEST(Langue, TroisLanguesDansLOrdre) {
  ASSERT_EQ(langues().size(), 3u);
  EXPECT_EQ(langues()[0].code, "fr");
  EXPECT_EQ(langues()[0].nom, "Français");
  EXPECT_EQ(langues()[1].code, "en");
  EXPECT_EQ(langues()[1].nom, "English");
  EXPECT_EQ(langues()[2].code, "ha");
  EXPECT_EQ(langues()[2].nom, "Hausa");
}

TEST(Langue, LocaleDesFormats) {
  EXPECT_EQ(localeCourante("en"), "en-GB");
  EXPECT_EQ(localeCourante("fr"), "fr-FR");
  EXPECT_EQ(localeCourante("ha"), "fr-FR");
  // A code outside the list takes the French locale too.
  EXPECT_EQ(localeCourante("de"), "fr-FR");
}

TEST(Langue, LangueCouranteSelonCeQuiEstEnregistre) {
  struct Cas {
    const char* stocke;  // raw text under the key, nullptr for nothing
    std::string_view attendu;
  };
  // Quoted codes are parsed as JSON and bare ones are taken as they stand. The match is
  // case-sensitive, so "EN" gives fr. An unclosed "en is returned with its quote and matches
  // neither code.
  for (const Cas& c :
       {Cas{nullptr, "fr"}, Cas{"\"en\"", "en"}, Cas{"\"ha\"", "ha"}, Cas{"en", "en"},
        Cas{"ha", "ha"}, Cas{"\"fr\"", "fr"}, Cas{"\"EN\"", "fr"}, Cas{"\"de\"", "fr"},
        Cas{"1", "fr"}, Cas{"{\"langue\":\"en\"}", "fr"}, Cas{"\"en", "fr"}, Cas{"", "fr"}}) {
    // Each case opens a store in its own directory, so the nullptr case finds nothing left by
    // another.
    DossierTemporaire dossier;
    auto store = Store::ouvrir(dossier / "donnees.sqlite");
    if (c.stocke) {
      ASSERT_TRUE(store->ecrireTexte(cles::langue, c.stocke));
    }
    EXPECT_EQ(langueCourante(*store), c.attendu) << (c.stocke ? c.stocke : "(rien)");
  }
}

}  // namespace
}  // namespace kelvo
