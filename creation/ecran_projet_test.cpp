/*
 * Drives the project routes against a real store in a temporary folder, with the clock fixed at 2
 * January 2027. The tests follow a user's path: view the screen, save answers, choose an activity,
 * fill the calculator, carry its figures into the plan. They check the replies along with what the
 * store holds afterwards.
 */
#include "creation/ecran_projet.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "creation/plan_affaires.hpp"
#include "creation/projet.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

class EcranProjetTest : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  Horloge horloge{[] { return std::int64_t{1798891200000}; }};  // 2027-01-02T12:00:00Z
  Routes routes;
  // A complete set of default answers; tests copy it and change a member, so that the rest stays
  // valid.
  const json reponses = ecrireMembres(ReponsesProjet{});

  void SetUp() override { enregistrerRoutesProjet(routes); }

  // Each call gets its own context, so nothing passes from one request to the next except through
  // the store.
  json ecran() {
    Contexte ctx{*store, horloge, ""};
    return routes.ecrans.at("projet").traiter(ctx, json::object());
  }
  json action(const std::string& nom, const json& arguments) {
    Contexte ctx{*store, horloge, ""};
    return routes.actions.at(nom).traiter(ctx, arguments);
  }
};

TEST_F(EcranProjetTest, LesIdeesNApparaissentQuApresLesReponsesEnregistrees) {
  const json avant = ecran();
  EXPECT_FALSE(avant["reponsesEnregistrees"].get<bool>());
  EXPECT_TRUE(avant["idees"].empty());
  EXPECT_EQ(avant["reponses"]["budget"], "100k-500k");
  ASSERT_EQ(avant["questions"].size(), 10u);
  EXPECT_EQ(avant["questions"][2]["champ"], "savoirFaire");
  EXPECT_TRUE(avant["questions"][2]["plusieurs"].get<bool>());
  EXPECT_TRUE(avant["activite"].is_null());
  // Viewing the default answers must not save them, or ideas would appear before the user has
  // answered.
  EXPECT_FALSE(store->texte(cles::projet).has_value());

  json autres = reponses;
  autres["savoirFaire"] = {"couture"};
  autres["envie"] = "fabriquer";
  const json apres = action("enregistrerReponsesProjet", {{"reponses", autres}});
  EXPECT_TRUE(apres["reponsesEnregistrees"].get<bool>());
  ASSERT_EQ(apres["idees"].size(), 5u);
  EXPECT_EQ(apres["idees"][0]["id"], "couture");
  EXPECT_EQ(apres["idees"][0]["minimum"], 150000);
  EXPECT_EQ(apres["idees"][0]["raisons"][0], "Correspond à votre savoir-faire");
  EXPECT_EQ(ecran()["reponses"]["savoirFaire"], json({"couture"}));
}

TEST_F(EcranProjetTest, ChoisirEnregistreLesReponsesLActiviteEtLaPremiereLigne) {
  json petit = reponses;
  petit["budget"] = "moins-100k";
  const json r = action("choisirActiviteProjet", {{"reponses", petit}, {"activite", "couture"}});
  EXPECT_EQ(r["choisie"], "Atelier de couture");
  EXPECT_EQ(r["ideeChoisie"], "couture");
  EXPECT_EQ(r["activite"], "Atelier de couture");
  // The first line takes 100000, the top of the chosen budget, although the activity's minimum is
  // 150000.
  EXPECT_EQ(r["demarrage"]["investissements"][0]["montant"], 100000);
  EXPECT_EQ(r["calcul"]["besoin"], 100000);
  const Projet p = lireProjet(*store);
  ASSERT_TRUE(p.reponses.has_value());
  EXPECT_EQ(p.reponses->budget, "moins-100k");

  // Refusals write nothing.
  const auto avant = store->texte(cles::projet);
  // In turn: an unknown activity, none, one that is not a string, a bad answer beside a known
  // activity, and a body that is no object.
  for (const json& corps :
       {json{{"reponses", petit}, {"activite", "mine-d-or"}}, json{{"reponses", petit}},
        json{{"reponses", petit}, {"activite", 3}},
        json{{"reponses", {{"lieu", "lune"}}}, {"activite", "kiosque"}}, json::array()}) {
    EXPECT_THROW(action("choisirActiviteProjet", corps), ErreurMetier) << corps;
  }
  EXPECT_THROW(action("enregistrerDemarrageProjet", {{"demarrage", {{"tauxMarge", 0}}}}),
               ErreurMetier);
  EXPECT_THROW(action("enregistrerReponsesProjet", json::object()), ErreurMetier);
  // Compares the whole stored text, so even a partial write by one refused call would show.
  EXPECT_EQ(store->texte(cles::projet), avant);
}

TEST_F(EcranProjetTest, LeCalculateurEnregistreEtRepondLesChiffresPuisLesReprendDansLePlan) {
  // The need is 300000 + 200000 for the purchases plus 2 × 20000 of reserve, 540000 in all;
  // resources of 400000 leave 140000 missing. Covering 20000 of monthly charges at a 25 % margin
  // takes 20000 / 0.25 = 80000 of sales.
  const json r = action("enregistrerDemarrageProjet",
                        {{"demarrage",
                          {{"investissements",
                            {{{"libelle", "Machines"}, {"montant", 300000}},
                             {{"libelle", "Stock de départ"}, {"montant", 200000}}}},
                           {"chargesMensuelles", {{{"libelle", "Loyer"}, {"montant", 20000}}}},
                           {"moisDeReserve", 2},
                           {"ressources",
                            {{{"libelle", "Apport personnel"}, {"montant", 100000}},
                             {{"libelle", "Prêt (banque ou microfinance)"}, {"montant", 300000}}}},
                           {"tauxMarge", 25}}}});
  EXPECT_EQ(r["calcul"]["besoin"], 540000);
  EXPECT_EQ(r["calcul"]["reserve"], 40000);
  EXPECT_EQ(r["calcul"]["manque"], 140000);
  EXPECT_EQ(r["calcul"]["ventesPourCouvrir"], 80000);
  EXPECT_EQ(ecran()["demarrage"]["moisDeReserve"], 2);

  action("reprendreDemarrageDansPlan", json::object());
  const PlanAffaires plan = lirePlanAffaires(*store, "2027-01");
  // The line labelled Stock de départ moves to the plan's opening stock, which leaves one
  // investment. The 25 % margin becomes a purchase rate of 100 - 25 = 75.
  EXPECT_EQ(plan.stockDepart, 200000);
  ASSERT_EQ(plan.investissements.size(), 1u);
  EXPECT_EQ(plan.investissements[0].montant, 300000);
  EXPECT_EQ(plan.apport, 100000);
  EXPECT_EQ(plan.pret.montant, 300000);
  EXPECT_EQ(plan.tauxAchat, 75);
  EXPECT_THROW(action("reprendreDemarrageDansPlan", json::array()), ErreurMetier);
}

}  // namespace
}  // namespace kelvo
