/*
 * Tests the translator with the dictionaries built into the program, with small tables written in
 * the test, and with the language and country saved in a store. The small tables make the expected
 * results independent of the real translations. Since a Traducteur only points to its table, each
 * table is declared before the translator that uses it.
 */
#include "core/traduction.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/dictionnaires_embarques.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// The code must be one that trouverPays finds, because its result is dereferenced at once.
const Pays& pays(std::string_view code) { return *trouverPays(code); }

TEST(Dictionnaires, CopiesDansLeProgrammeEtLisibles) {
  for (std::string_view langue : {"en", "ha"}) {
    const std::string_view texte = texteDictionnaire(langue);
    json lu = json::parse(texte.begin(), texte.end(), nullptr, false);
    ASSERT_TRUE(lu.is_object()) << langue << " : le dictionnaire n'est pas un objet JSON";
    const Dictionnaire* dictionnaire = dictionnaireDe(langue);
    ASSERT_NE(dictionnaire, nullptr);
    // Loading leaves out members that are not texts, so one such member makes the table smaller
    // than the JSON object.
    EXPECT_EQ(dictionnaire->size(), lu.size()) << langue << " : une traduction n'est pas un texte";
    // Parsed once: the same table every time.
    EXPECT_EQ(dictionnaireDe(langue), dictionnaire);
  }
  EXPECT_TRUE(texteDictionnaire("fr").empty());
  EXPECT_EQ(dictionnaireDe("fr"), nullptr);
  EXPECT_EQ(dictionnaireDe("de"), nullptr);
}

TEST(Dictionnaires, MemesClesDansLesDeuxLangues) {
  const Dictionnaire& en = *dictionnaireDe("en");
  const Dictionnaire& ha = *dictionnaireDe("ha");
  // Both directions are needed: this loop finds keys missing from Hausa, and only the next finds
  // those missing from English.
  for (const auto& [cle, traduction] : en)
    EXPECT_TRUE(ha.contains(cle)) << "absent en haoussa : " << cle;
  for (const auto& [cle, traduction] : ha)
    EXPECT_TRUE(en.contains(cle)) << "absent en anglais : " << cle;
}

TEST(Traducteur, LangueInconnueCommeLeFrancais) {
  // The table does hold "Imprimer", so getting the French word back proves that the dictionary was
  // dropped, not that the entry was lacking.
  const Dictionnaire dictionnaire{{"Imprimer", "Print"}};
  Traducteur t("de", pays("NE"), &dictionnaire);
  EXPECT_EQ(t.langue(), "fr");
  EXPECT_EQ(t.locale(), "fr-FR");
  EXPECT_EQ(t.traduire("Imprimer"), "Imprimer");
}

TEST(Traducteur, DictionnaireChoisi) {
  // The key is the whole French text, placeholder included. It gives "Left: {1} FCFA", then "Left:
  // 12 FCFA" once filled, then "Left: 12 GH₵" for Ghana.
  const Dictionnaire dictionnaire{{"Reste : {1} FCFA", "Left: {1} FCFA"}};
  Traducteur t("en", pays("GH"), &dictionnaire);
  EXPECT_EQ(t.traduire("Reste : {1} FCFA", {{"1", "12"}}), "Left: 12 GH₵");
  EXPECT_EQ(t.traduire("Absent"), "Absent");
  EXPECT_EQ(t.locale(), "en-GB");
}

// A word of two meanings takes its entry for the place it stands, else its usual one.
TEST(Traducteur, TraduireDansUnContexte) {
  const Dictionnaire dictionnaire{{"Actif", "Active"}, {"Actif ⟨bilan⟩", "Assets"}};
  const Traducteur en("en", pays("NE"), &dictionnaire);
  EXPECT_EQ(en.traduireDans("bilan", "Actif"), "Assets");
  // The table has no entry "Actif ⟨utilisateur⟩", so the plain "Actif" is used.
  EXPECT_EQ(en.traduireDans("utilisateur", "Actif"), "Active");
  EXPECT_EQ(en.traduire("Actif"), "Active");
  const Traducteur fr("fr", pays("NE"), nullptr);
  EXPECT_EQ(fr.traduireDans("bilan", "Actif"), "Actif");
  // The real dictionaries hold the balance-sheet and money meanings.
  EXPECT_EQ(Traducteur("en", pays("NE")).traduireDans("bilan", "Actif"), "Assets");
  EXPECT_EQ(Traducteur("en", pays("NE")).traduireDans("argent", "Entrée"), "Money in");
}

TEST(Traducteur, TraduireSiTexte) {
  const Dictionnaire dictionnaire{{"Vendeur", "Seller"}};
  Traducteur t("en", pays("NE"), &dictionnaire);
  EXPECT_EQ(t.traduireSiTexte("Vendeur"), "Seller");
  // Only a value that is itself a text is translated: "Vendeur" inside an array or an object stays
  // as it is.
  for (const json& x :
       {json(3), json(nullptr), json::array({"Vendeur"}), json{{"a", "Vendeur"}}, json(true)}) {
    EXPECT_EQ(t.traduireSiTexte(x), x) << x.dump();
  }
}

TEST(Traducteur, AdapterTexteSelonLaLangueDemandee) {
  // This translator is English, yet the season name changes when the argument is true: the flag
  // decides, not the translator's own language.
  Traducteur benin("en", pays("BJ"));
  // The season names change only for French; the currency in every language.
  EXPECT_EQ(benin.adapterTexte("Hivernage", true), "Saison des pluies");
  EXPECT_EQ(benin.adapterTexte("Hivernage", false), "Hivernage");
  Traducteur ghana("fr", pays("GH"));
  EXPECT_EQ(ghana.adapterTexte("FCFA FCFA", false), "GH₵ GH₵");
  // For Niger both words stay, even in French: its currency is FCFA and the seasonal renaming is
  // only for the tropical zone.
  EXPECT_EQ(Traducteur("fr", pays("NE")).adapterTexte("hivernage FCFA", true), "hivernage FCFA");
}

TEST(Traducteur, DuChoixEnregistre) {
  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier / "donnees.sqlite");
  // An empty store gives French and Niger.
  EXPECT_EQ(traducteurDe(*store).langue(), "fr");
  EXPECT_EQ(traducteurDe(*store).pays().code, "NE");
  ASSERT_TRUE(ecrireValeur(*store, cles::langue, "ha"));
  ASSERT_TRUE(ecrireValeur(*store, cles::pays, "NG"));
  Traducteur t = traducteurDe(*store);
  EXPECT_EQ(t.langue(), "ha");
  EXPECT_EQ(t.pays().code, "NG");
  // Hausa is formatted with the French locale.
  EXPECT_EQ(t.locale(), "fr-FR");
  // The text has no translation, yet its placeholder is still filled and its currency still
  // adapted.
  EXPECT_EQ(t.traduire("Zzz {1} FCFA", {{"1", "5"}}), "Zzz 5 ₦");
}

}  // namespace
}  // namespace kelvo
