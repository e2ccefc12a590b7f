/*
 * Pins the country table and its lookups: the order of the list, the main fields of each country,
 * the JSON form, and the choice read back from a store. The table tests need no file; only the
 * last one opens a store, a new one for each case. A change to the table's order, currencies,
 * zones or number of divisions has to be made here as well.
 */
#include "core/pays.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

TEST(Pays, DouzePaysDansLOrdreDeLaListe) {
  std::vector<std::string_view> codes;
  for (const Pays& p : listePays()) codes.push_back(p.code);
  // Comparing whole vectors checks the number of countries and their order at once.
  EXPECT_EQ(codes, (std::vector<std::string_view>{"NE", "ML", "BF", "SN", "NG", "BJ", "TG", "CI",
                                                  "GH", "GW", "CM", "CF"}));
}

TEST(Pays, NombreDeDivisionsEtZones) {
  struct Cas {
    std::string_view code, monnaie, codeMonnaie, zone, niveau;
    std::size_t divisions;
    bool aVerifier;
  };
  for (const Cas& c : {Cas{"NE", "FCFA", "XOF", "sahel", "Régions", 8, false},
                       Cas{"ML", "FCFA", "XOF", "sahel", "Régions", 20, true},
                       Cas{"BF", "FCFA", "XOF", "sahel", "Régions", 17, true},
                       Cas{"SN", "FCFA", "XOF", "sahel", "Régions", 14, false},
                       Cas{"NG", "₦", "NGN", "sahel", "États", 37, false},
                       Cas{"BJ", "FCFA", "XOF", "tropical", "Départements", 12, false},
                       Cas{"TG", "FCFA", "XOF", "tropical", "Régions", 5, false},
                       Cas{"CI", "FCFA", "XOF", "tropical", "Districts", 14, false},
                       Cas{"GH", "GH₵", "GHS", "tropical", "Regions", 16, false},
                       Cas{"GW", "FCFA", "XOF", "tropical", "Régions", 9, false},
                       Cas{"CM", "FCFA", "XAF", "tropical", "Régions", 10, false},
                       Cas{"CF", "FCFA", "XAF", "tropical", "Préfectures", 20, true}}) {
    const Pays* p = trouverPays(c.code);
    // An ASSERT, since the lines below dereference p: an unknown code ends the test here, whereas
    // a wrong field is reported and the loop goes on.
    ASSERT_NE(p, nullptr) << c.code;
    EXPECT_EQ(p->monnaie, c.monnaie) << c.code;
    EXPECT_EQ(p->codeMonnaie, c.codeMonnaie) << c.code;
    EXPECT_EQ(p->zone, c.zone) << c.code;
    EXPECT_EQ(p->niveau, c.niveau) << c.code;
    EXPECT_EQ(p->regions.size(), c.divisions) << c.code;
    EXPECT_EQ(p->aVerifier, c.aVerifier) << c.code;
  }
}

TEST(Pays, FicheCompleteDUnPays) {
  nlohmann::json benin = paysEnJson(*trouverPays("BJ"));
  EXPECT_EQ(benin["nom"], "Bénin");
  EXPECT_EQ(benin["drapeau"], "🇧🇯");
  // Checked with contains because operator[] on a json that is not const would add the missing key
  // with a null value.
  EXPECT_FALSE(benin.contains("aVerifier"));
  EXPECT_EQ(benin["capitale"], (nlohmann::json{{"name", "Cotonou"},
                                               {"latitude", 6.3703},
                                               {"longitude", 2.3912},
                                               {"timezone", "Africa/Porto-Novo"}}));
  EXPECT_EQ(benin["regions"].front(), "Alibori");
  EXPECT_EQ(benin["regions"].back(), "Zou");
  EXPECT_EQ(paysEnJson(*trouverPays("CF"))["aVerifier"], true);
  // Index 13 counts from 0, so this is the fourteenth division; it also shows that the order and
  // the apostrophe are kept.
  EXPECT_EQ(paysEnJson(*trouverPays("CF"))["regions"][13], "Ombella-M'Poko");
}

TEST(Pays, CodeInconnu) {
  EXPECT_EQ(trouverPays("FR"), nullptr);
  // Codes are compared as they are, without folding the case.
  EXPECT_EQ(trouverPays("ne"), nullptr);
  EXPECT_EQ(trouverPays(""), nullptr);
}

TEST(Pays, PaysCourantSelonCeQuiEstEnregistre) {
  struct Cas {
    const char* stocke;  // raw text under the key, nullptr for nothing
    std::string_view attendu;
  };
  // A code is accepted as a JSON text or bare, as BJ is here. Valid JSON of another kind (42, an
  // object, a list, null), broken JSON, and unknown or lower-case codes all give Niger.
  for (const Cas& c :
       {Cas{nullptr, "NE"}, Cas{"\"NG\"", "NG"}, Cas{"BJ", "BJ"}, Cas{"\"CF\"", "CF"},
        Cas{"\"XX\"", "NE"}, Cas{"\"ng\"", "NE"}, Cas{"42", "NE"}, Cas{"{\"code\":\"NG\"}", "NE"},
        Cas{"[\"NG\"]", "NE"}, Cas{"{", "NE"}, Cas{"", "NE"}, Cas{"null", "NE"}}) {
    // A new folder and store for each case, so that the choice written by one case is not read by
    // the next.
    DossierTemporaire dossier;
    auto store = Store::ouvrir(dossier / "donnees.sqlite");
    // nullptr leaves the key absent, which is a different case from storing an empty text; both
    // give Niger.
    if (c.stocke) {
      ASSERT_TRUE(store->ecrireTexte(cles::pays, c.stocke));
    }
    EXPECT_EQ(paysCourant(*store).code, c.attendu) << (c.stocke ? c.stocke : "(rien)");
  }
}

}  // namespace
}  // namespace kelvo
