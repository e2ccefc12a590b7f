/*
 * Tests the creation screen through the same handlers that serve its routes: an action is looked
 * up by name, run against a SQLite store in a temporary folder with the clock fixed, and the
 * screen it returns is compared with what is expected. Two tests call ecranCreation directly
 * instead, because they need to plant stored content or choose the day. GoogleTest builds a new
 * fixture for each test, so no project or step carries over from one to the next.
 */
#include "creation/ecran_creation.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "creation/demarches.hpp"
#include "creation/projet.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// 14 March 2027 at noon UTC: the same day in every time zone the program is used in.
constexpr std::int64_t kMidi14Mars2027 = 1805025600000;

class EcranCreationTest : public ::testing::Test {
 protected:
  // The folder is declared before the store, so the store is destroyed first, while the folder
  // object still exists.
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  Horloge horloge = horlogeFixe(kMidi14Mars2027);
  Routes routes = [] {
    Routes r;
    enregistrerRoutesCreation(r);
    return r;
  }();

  // Runs the handler without any HTTP layer, so a refusal reaches the test as a C++ exception. An
  // action name that was not registered makes at() throw std::out_of_range.
  json action(const char* nom, const json& corps) {
    Contexte ctx{*store, horloge, ""};
    return routes.actions.at(nom).traiter(ctx, corps);
  }

  static std::vector<std::string> etapes(const json& ecran) {
    std::vector<std::string> ids;
    for (const json& e : ecran["etapes"]) ids.push_back(e["id"]);
    return ids;
  }
};

TEST_F(EcranCreationTest, LaFormeChoisieDecideDesEtapesMontreesEtDeLaProgression) {
  // The project screen's own members must stay as they are.
  Projet projet;
  projet.ideeChoisie = "couture";
  enregistrerProjet(*store, projet);

  json ecran = action("choisirFormeJuridique", {{"forme", "sas"}});
  EXPECT_EQ(ecran["formeActuelle"], "sas");
  // The advice is still returned beside the chosen form: with the default answers it stays
  // "entreprenant" although "sas" was picked.
  EXPECT_EQ(ecran["conseil"]["id"], "entreprenant");
  EXPECT_EQ(ecran["conseil"]["nom"], "Entreprenant");
  ecran = action("majDemarche", {{"etapeId", "statuts"}, {"statut", "fait"}});
  ecran = action("majDemarche", {{"etapeId", "rccm"}, {"statut", "en-cours"}, {"note", "n° 4"}});
  EXPECT_EQ(etapes(ecran).size(), 10u);
  EXPECT_EQ(ecran["etapes"][3]["id"], "statuts");
  EXPECT_EQ(ecran["etapes"][3]["statut"], "fait");
  // The request gave no date, so the step takes the day of the fixed clock.
  EXPECT_EQ(ecran["etapes"][3]["date"], "2027-03-14");
  EXPECT_EQ(ecran["etapes"][5]["note"], "n° 4");
  // Only "fait" counts: "rccm" is under way and adds nothing, so 1 step of 10 gives 10 %.
  EXPECT_EQ(ecran["progression"], (json{{"faites", 1}, {"total", 10}, {"pourcentage", 10}}));

  ecran = action("choisirFormeJuridique", {{"forme", "ei"}});
  // "statuts" is not among the steps of this form, so the one finished step drops out of the count
  // and progress falls to 0 of 8.
  EXPECT_EQ(etapes(ecran), (std::vector<std::string>{"forme", "local", "pieces", "rccm", "nif",
                                                     "banque", "cnss", "autorisations"}));
  EXPECT_EQ(ecran["progression"], (json{{"faites", 0}, {"total", 8}, {"pourcentage", 0}}));

  // Back to the advice: five producers make a cooperative, a company again.
  action("choisirFormeJuridique", {{"forme", ""}});
  ecran = action("enregistrerChoixForme",
                 {{"choixForme", {{"personnes", 5}, {"producteursMembres", true}}}});
  EXPECT_EQ(ecran["formeChoisie"], "");
  EXPECT_EQ(ecran["formeActuelle"], "cooperative");
  EXPECT_EQ(ecran["progression"]["total"], 10);
  const Projet lu = lireProjet(*store);
  EXPECT_EQ(lu.ideeChoisie, "couture");
  EXPECT_EQ(lu.choixForme.personnes, 5);
  // The request did not mention petiteActivite, and it still reads true afterwards.
  EXPECT_TRUE(lu.choixForme.petiteActivite);
}

TEST_F(EcranCreationTest, UneEcritureRefuseeNeChangeRien) {
  const json refuses[][2] = {
      {"majDemarche", {{"etapeId", "rccm"}, {"statut", "termine"}}},
      {"majDemarche", {{"etapeId", "visa"}, {"statut", "fait"}}},
      {"majDemarche", {{"etapeId", "nif"}, {"statut", "fait"}, {"date", "2027-13-01"}}},
      {"enregistrerChoixForme", {{"choixForme", {{"personnes", 3}, {"protegerBiens", "oui"}}}}},
      {"enregistrerChoixForme", {{"personnes", 3}}},
      {"choisirFormeJuridique", {{"forme", "sa"}}},
      {"choisirFormeJuridique", json::object()},
  };
  for (const auto& [nom, corps] : refuses) {
    EXPECT_THROW(action(nom.get<std::string>().c_str(), corps), ErreurMetier) << corps.dump();
    // The store starts empty and no accepted write comes before, so the absence of both keys shows
    // that the refused action stored nothing.
    EXPECT_FALSE(store->texte(cles::demarches).has_value()) << corps.dump();
    EXPECT_FALSE(store->texte(cles::projet).has_value()) << corps.dump();
  }
}

TEST_F(EcranCreationTest, UnEtatStockeInconnuSAfficheAFaireEtNeComptePas) {
  ASSERT_TRUE(store->ecrireTexte(
      cles::demarches,
      R"([{"etapeId":"forme","statut":"FAIT","date":"2027-01-02"},{"etapeId":"local","statut":"fait"}])"));
  const json ecran = ecranCreation(*store, "2027-03-14");
  EXPECT_EQ(ecran["etapes"][0]["statut"], "a-faire");
  EXPECT_EQ(ecran["etapes"][0]["date"], "2027-01-02");
  EXPECT_EQ(ecran["etapes"][1]["statut"], "fait");
  EXPECT_EQ(ecran["progression"]["faites"], 1);
}

TEST_F(EcranCreationTest, LesDeuxFichesDisentQuandEllesOntPlusDUnAn) {
  // The limit is tested on both sides: exactly one year after 29 November 2026 is still current,
  // one day more is out of date.
  for (const auto& [jour, perimee] : {std::pair{"2027-11-29", false}, {"2027-11-30", true}}) {
    const json ecran = ecranCreation(*store, jour);
    EXPECT_EQ(ecran["sourceFormes"]["perimee"], perimee) << jour;
    EXPECT_EQ(ecran["sourceEtapes"]["perimee"], perimee) << jour;
  }
  const json ecran = ecranCreation(*store, "2027-03-14");
  EXPECT_EQ(ecran["sourceEtapes"]["source"],
            "Maison de l'Entreprise du Niger (guichet unique) et Actes uniformes OHADA");
  EXPECT_EQ(ecran["professionnels"].size(), 6u);
  EXPECT_EQ(ecran["professionnels"][3]["nom"], "Notaire");
}

}  // namespace
}  // namespace kelvo
