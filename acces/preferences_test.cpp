/*
 * Checks the language and country choices from the stored text up to the answers of the routes.
 * The fixture opens a Store in a temporary folder, registers the preferences and shell routes, and
 * calls their handlers directly. Tests write through an action, then read back through a screen or
 * look at the raw stored text. They cover the defaults, refused codes, unreadable stored values
 * and a store that can no longer be written.
 */
#include "acces/preferences.hpp"

#include <gtest/gtest.h>

#include "acces/coquille.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Members are initialised in the order they are declared: the folder must exist before the store
// opens in it, and contexte dereferences store.
class PreferencesTest : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "donnees.sqlite");
  Horloge horloge = horlogeFixe(0);
  Contexte contexte{*store, horloge, ""};
  Routes routes;
  // The shell routes are registered too because some tests read the choices through the "coquille"
  // screen.
  void SetUp() override {
    enregistrerRoutesPreferences(routes);
    enregistrerRoutesCoquille(routes);
  }
  // Calls the handler itself, so the module and horsConnexion fields of the route play no part
  // here; the last test checks them. An unregistered name makes at() throw.
  json action(const std::string& nom, const json& arguments) {
    return routes.actions.at(nom).traiter(contexte, arguments);
  }
  json ecran(const std::string& nom) {
    return routes.ecrans.at(nom).traiter(contexte, json::object());
  }
};

// Nothing has been written yet, so these are the values given for absent keys.
TEST_F(PreferencesTest, ParDefautNigerEtFrancais) {
  json e = ecran("preferences");
  EXPECT_EQ(e["langue"], "fr");
  EXPECT_EQ(e["pays"]["code"], "NE");
  EXPECT_EQ(e["pays"]["monnaie"], "FCFA");
  EXPECT_EQ(e["pays"]["zone"], "sahel");
}

TEST_F(PreferencesTest, ChoixEnregistresEtRelus) {
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(action("choisirLangue", {{"code", "en"}}), (json{{"langue", "en"}}));
  EXPECT_EQ(action("choisirPays", {{"code", "NG"}})["pays"]["monnaie"], "₦");
  // Stored as JSON texts, as every other value.
  EXPECT_EQ(store->texte(cles::langue), "\"en\"");
  EXPECT_EQ(store->texte(cles::pays), "\"NG\"");
  json e = ecran("preferences");
  EXPECT_EQ(e["langue"], "en");
  EXPECT_EQ(e["pays"]["code"], "NG");
  // Going back to the default language must replace the stored "en", not be skipped as a value
  // that needs no storing.
  EXPECT_EQ(action("choisirLangue", {{"code", "fr"}})["langue"], "fr");
  EXPECT_EQ(ecran("preferences")["langue"], "fr");
}

// Both choices start away from the defaults, so a refusal that reset them to "fr" or "NE" would
// show at the end.
TEST_F(PreferencesTest, CodeInconnuRefuseSansRienChanger) {
  action("choisirLangue", {{"code", "ha"}});
  action("choisirPays", {{"code", "BJ"}});
  // Wrong value, wrong case, wrong type, null, absent member, and a body that is not an object:
  // each must end in ErreurMetier, not in a JSON exception.
  for (const json& arguments : {json{{"code", "de"}}, json{{"code", "EN"}}, json{{"code", 1}},
                                json{{"code", nullptr}}, json::object(), json::array()}) {
    EXPECT_THROW(action("choisirLangue", arguments), ErreurMetier) << arguments.dump();
  }
  for (const json& arguments : {json{{"code", "FR"}}, json{{"code", "bj"}},
                                json{{"code", json::array({"NG"})}}, json::object()}) {
    EXPECT_THROW(action("choisirPays", arguments), ErreurMetier) << arguments.dump();
  }
  EXPECT_EQ(store->texte(cles::langue), "\"ha\"");
  EXPECT_EQ(store->texte(cles::pays), "\"BJ\"");
}

TEST_F(PreferencesTest, MessageDuRefus) {
  // EXPECT_THROW checks only the type, so the exception is caught by hand to compare its text.
  try {
    action("choisirPays", {{"code", "XX"}});
    FAIL() << "pas de refus";
  } catch (const ErreurMetier& e) {
    EXPECT_STREQ(e.what(), "Ce pays n'est pas dans la liste des pays proposés.");
  }
}

// One value is valid JSON of the wrong shape, the other does not parse. The writes are asserted
// because a failed write would leave the keys absent and give the same defaults.
TEST_F(PreferencesTest, ChoixIllisibleDonneNigerEtFrancais) {
  ASSERT_TRUE(store->ecrireTexte(cles::langue, "{\"code\":\"en\"}"));
  ASSERT_TRUE(store->ecrireTexte(cles::pays, "[1,2"));
  json e = ecran("coquille");
  EXPECT_EQ(e["langue"], "fr");
  EXPECT_EQ(e["pays"]["code"], "NE");
}

TEST_F(PreferencesTest, EcritureRefuseeIgnoree) {
  action("choisirLangue", {{"code", "en"}});
  action("choisirPays", {{"code", "GH"}});
  // The store is closed before the file loses its write permission, then opened again; contexte
  // belongs to the closed store, so the calls below use a new Contexte.
  store.reset();
  using std::filesystem::perms;
  std::filesystem::permissions(dossier / "donnees.sqlite",
                               perms::owner_read | perms::group_read | perms::others_read);
  auto lecture = Store::ouvrir(dossier / "donnees.sqlite");
  ASSERT_TRUE(lecture->lectureSeule());
  Contexte seul{*lecture, horloge, ""};
  // No error: the answer is the choice still in force.
  EXPECT_EQ(routes.actions.at("choisirLangue").traiter(seul, {{"code", "ha"}}),
            (json{{"langue", "en"}}));
  EXPECT_EQ(routes.actions.at("choisirPays").traiter(seul, {{"code", "NE"}})["pays"]["code"], "GH");
}

// The chosen country comes with its details, such as codeMonnaie and capitale, while an entry of
// listePays must equal exactly four fields.
TEST_F(PreferencesTest, CoquilleDonneLesChoixEtLesListes) {
  action("choisirLangue", {{"code", "ha"}});
  action("choisirPays", {{"code", "CM"}});
  json e = ecran("coquille");
  EXPECT_EQ(e["langue"], "ha");
  EXPECT_EQ(e["langues"], json::parse(R"([{"code":"fr","nom":"Français"},
      {"code":"en","nom":"English"},{"code":"ha","nom":"Hausa"}])"));
  EXPECT_EQ(e["pays"]["code"], "CM");
  EXPECT_EQ(e["pays"]["codeMonnaie"], "XAF");
  EXPECT_EQ(e["pays"]["capitale"]["timezone"], "Africa/Douala");
  ASSERT_EQ(e["listePays"].size(), 12u);
  EXPECT_EQ(e["listePays"][4],
            (json{{"code", "NG"}, {"nom", "Nigeria"}, {"drapeau", "🇳🇬"}, {"monnaie", "₦"}}));
  // The fields the shell already had are still there.
  EXPECT_EQ(e["produit"], "PELTO VUSK");
  EXPECT_EQ(e["modules"].size(), 29u);
}

// The screen belongs to no module and is open without a session. Changing a choice goes through
// "parametres", which peutOuvrir gives to the owner's role alone.
TEST_F(PreferencesTest, LuAvantLaConnexionChoisiDansLesParametres) {
  // The sign-in screen is drawn in the chosen language too.
  EXPECT_TRUE(routes.ecrans.at("preferences").horsConnexion);
  EXPECT_EQ(routes.ecrans.at("preferences").module, "");
  for (const char* nom : {"choisirLangue", "choisirPays"}) {
    EXPECT_EQ(routes.actions.at(nom).module, "parametres") << nom;
    EXPECT_FALSE(routes.actions.at(nom).horsConnexion) << nom;
  }
}

}  // namespace
}  // namespace kelvo
