/*
 * Runs the business plan routes against a real store in a temporary folder, with a clock the
 * fixture controls. The tests call routes by name through the fixture's helper, then check the
 * reply, the store or both: a refused edit writes nothing, an accepted one merges into the stored
 * plan, the log of funding files is capped, and the printed file holds the chosen sections only.
 */
#include "creation/ecran_plan_affaires.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

class EcranPlanAffairesTest : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  std::int64_t maintenant = 1798891200000;  // 2027-01-02T12:00:00Z
  Horloge horloge{[this] { return maintenant; }};
  Routes routes;

  void SetUp() override { enregistrerRoutesPlanAffaires(routes); }

  // Looks the route up with at, so a misspelt name throws std::out_of_range instead of adding an
  // empty route, and a test that expects ErreurMetier fails.
  json appeler(std::map<std::string, Route, std::less<>>& table, const std::string& nom,
               const json& arguments) {
    Contexte ctx{*store, horloge, ""};
    return table.at(nom).traiter(ctx, arguments);
  }
};

TEST_F(EcranPlanAffairesTest, UneSaisieHorsBornesEstRefuseeEtRienNEstEcrit) {
  // Several values sit just past a limit: 100.5 for a percentage, -51 and 201 for the growth, 0
  // and 601 months for the loan, 201 characters for a label. Others have the wrong kind or the
  // wrong number of months.
  const std::vector<json> refusees = {
      {{"apport", -1}},
      {{"apport", "beaucoup"}},
      {{"apport", 2e12}},
      {{"tauxAchat", 100.5}},
      {{"partCredit", -0.1}},
      {{"croissance", -51}},
      {{"croissance", 201}},
      {{"pret", {{"tauxAnnuel", 101}}}},
      {{"pret", {{"dureeMois", 0}}}},
      {{"pret", {{"dureeMois", 601}}}},
      {{"pret", 5}},
      {{"investissements", {{{"libelle", "Four"}, {"montant", 1000}, {"dureeAns", 0}}}}},
      {{"investissements", {{{"libelle", "Four"}, {"montant", 1000}, {"dureeAns", 31}}}}},
      {{"investissements", {"Four"}}},
      {{"chargesFixes", {{{"libelle", std::string(201, 'x')}, {"montant", 1}}}}},
      {{"chargesFixes", {{{"libelle", "Loyer"}, {"montant", -5}}}}},
      {{"ventes", {1, 2, 3}}},
      {{"ventes", json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -12})}},
      {{"debut", "2027-13"}},
      {{"debut", ""}},
      {{"nom", 42}},
      {{"description", std::string(2001, 'x')}},
  };
  for (const json& saisie : refusees) {
    EXPECT_THROW(appeler(routes.actions, "enregistrerPlanAffaires", {{"plan", saisie}}),
                 ErreurMetier)
        << saisie.dump();
    // The store is shared by the whole loop, so one edit that slips through also fails the entries
    // after it; the first one reported is the cause.
    EXPECT_FALSE(store->texte(cles::planAffaires).has_value()) << saisie.dump();
  }
}

TEST_F(EcranPlanAffairesTest, LesMembresSaisisRemplacentLesAutresRestent) {
  appeler(routes.actions, "enregistrerPlanAffaires",
          {{"plan", {{"nom", "Atelier"}, {"apport", 300000.4}, {"croissance", -20}}}});
  // A nested object merges too: pret brings only its amount, and the 12 % rate asserted below
  // stays. One month of interest is then 1200000 × 12 / 100 / 12 = 12000.
  const json r = appeler(routes.actions, "enregistrerPlanAffaires",
                         {{"plan", {{"pret", {{"montant", 1200000}}}, {"apport", nullptr}}}});
  EXPECT_EQ(r["plan"]["nom"], "Atelier");
  EXPECT_EQ(r["plan"]["apport"], 0);  // an emptied field counts 0
  EXPECT_EQ(r["plan"]["croissance"], -20);
  EXPECT_EQ(r["plan"]["pret"]["montant"], 1200000);
  EXPECT_EQ(r["plan"]["pret"]["tauxAnnuel"], 12);
  EXPECT_EQ(r["plan"]["debut"], "2027-01");
  EXPECT_EQ(r["prevision"]["mois"][0]["interets"], 12000);
  EXPECT_EQ(r["mois"][11], "2027-12");
  const PlanAffaires lu = lirePlanAffaires(*store, "2000-01");
  EXPECT_EQ(lu.nom, "Atelier");
  EXPECT_EQ(lu.pret.montant, 1200000);
}

TEST_F(EcranPlanAffairesTest, LeJournalDesDossiersGardeLesDeuxCentsDerniers) {
  EXPECT_THROW(appeler(routes.actions, "noterDossierPlan", {{"rubriques", json::array()}}),
               ErreurMetier);
  EXPECT_THROW(appeler(routes.actions, "noterDossierPlan", {{"rubriques", {"inconnue"}}}),
               ErreurMetier);
  EXPECT_FALSE(store->texte(cles::partagesPlan).has_value());
  // One entry more than the log keeps: Banque 0 drops out, leaving Banque 200 down to Banque 1,
  // newest first. The clock stands still, so the dates cannot be what orders them.
  for (int i = 0; i < 201; ++i) {
    appeler(routes.actions, "noterDossierPlan",
            {{"rubriques", {"seuil"}}, {"destinataire", "  Banque " + std::to_string(i) + " "}});
  }
  const json ecran = appeler(routes.ecrans, "plan-affaires", json::object());
  ASSERT_EQ(ecran["dossiers"].size(), 200u);
  EXPECT_EQ(ecran["dossiers"][0]["destinataire"], "Banque 200");
  EXPECT_EQ(ecran["dossiers"][199]["destinataire"], "Banque 1");
  EXPECT_EQ(ecran["dossiers"][0]["date"], "2027-01-02T12:00:00.000Z");
}

TEST_F(EcranPlanAffairesTest, LeDossierImprimeLesRubriquesChoisiesDansLOrdre) {
  appeler(routes.actions, "enregistrerPlanAffaires",
          {{"plan",
            {{"nom", "Atelier <Awa>"},
             {"investissements",
              {{{"libelle", "Machine"}, {"montant", 600000}, {"dureeAns", 5}},
               {{"libelle", "Rien"}, {"montant", 0}, {"dureeAns", 5}}}},
             {"pret", {{"montant", 500000}}},
             {"ventes", json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}}}});
  // The sections are asked for in the reverse of their printed order, to show that the request's
  // order does not matter.
  const json doc =
      appeler(routes.documents, "dossierPlan", {{"rubriques", {"annees", "financement"}}});
  EXPECT_EQ(doc["reference"], "PLA-20270102");
  EXPECT_EQ(doc["kind"], "Dossier de financement");
  const std::string html = doc["html"];
  EXPECT_NE(html.find("DOSSIER DE FINANCEMENT"), std::string::npos);
  EXPECT_NE(html.find("Atelier &lt;Awa&gt;"), std::string::npos);
  EXPECT_EQ(html.find("Atelier <Awa>"), std::string::npos);
  const auto financement = html.find("Investissements et financement");
  const auto annees = html.find("Années 2 et 3");
  // find returns npos, the largest value of its type, when the text is missing, so the order check
  // alone would pass without the second heading.
  ASSERT_NE(financement, std::string::npos);
  ASSERT_NE(annees, std::string::npos);
  EXPECT_LT(financement, annees);
  EXPECT_NE(html.find("amorti sur 5 an(s)"), std::string::npos);
  EXPECT_EQ(html.find("Rien"), std::string::npos);  // a line of nothing is no need
  EXPECT_NE(html.find("Prêt demandé : 12 % sur 24 mois"), std::string::npos);
  EXPECT_EQ(html.find("Trésorerie mois par mois"), std::string::npos);
  EXPECT_EQ(html.find("Présentation du projet"), std::string::npos);
  // One bad element refuses the whole list, even beside a known section.
  EXPECT_THROW(appeler(routes.documents, "dossierPlan", {{"rubriques", {"seuil", 4}}}),
               ErreurMetier);
}

}  // namespace
}  // namespace kelvo
