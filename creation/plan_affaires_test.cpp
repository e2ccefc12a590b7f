#include "creation/plan_affaires.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

class PlanAffairesTest : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
};

TEST_F(PlanAffairesTest, SansPlanLisibleLesValeursDeDepartEtLeMoisCourant) {
  for (const char* stocke : {"", "{pas du json", "[1,2]", "null"}) {
    if (*stocke) {
      ASSERT_TRUE(store->ecrireTexte(cles::planAffaires, stocke));
    }
    const PlanAffaires p = lirePlanAffaires(*store, "2027-01");
    EXPECT_EQ(p.debut, "2027-01") << stocke;
    ASSERT_EQ(p.investissements.size(), 1u);
    EXPECT_EQ(p.investissements[0].libelle, "Matériel");
    EXPECT_EQ(p.investissements[0].dureeAns, 5);
    EXPECT_EQ(p.ventes, std::vector<std::int64_t>(12, 0));
    EXPECT_EQ(p.tauxAchat, 60);
    ASSERT_EQ(p.chargesFixes.size(), 3u);
    EXPECT_EQ(p.chargesFixes[1].libelle, "Électricité et eau");
    EXPECT_EQ(p.pret.tauxAnnuel, 12);
    EXPECT_EQ(p.pret.dureeMois, 24);
    EXPECT_EQ(p.croissance, 10);
  }
}

TEST_F(PlanAffairesTest, LesVentesGardentLeurMoisEtSontToujoursDouze) {
  struct Cas {
    json ventes;
    std::vector<std::int64_t> attendu;
  };
  const std::vector<Cas> cas = {
      {json::array({100, "x", 300.5}), {100, 0, 301, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}),
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {json::array({nullptr, 5}), {0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"beaucoup", std::vector<std::int64_t>(12, 0)},
  };
  for (const Cas& c : cas) {
    const PlanAffaires p = lirePlanAffaires(json{{"ventes", c.ventes}}, "2027-01");
    EXPECT_EQ(p.ventes, c.attendu) << c.ventes.dump();
  }
}

TEST_F(PlanAffairesTest, UnDebutIllisibleDevientLeMoisCourant) {
  for (const json& debut : {json("2027-13"), json("2027-1"), json(202701), json("abcd-ef")}) {
    EXPECT_EQ(lirePlanAffaires(json{{"debut", debut}}, "2026-05").debut, "2026-05") << debut.dump();
  }
  EXPECT_EQ(lirePlanAffaires(json{{"debut", "2028-11"}}, "2026-05").debut, "2028-11");
}

TEST_F(PlanAffairesTest, EnregistrerPuisRelireGardeToutEtLesInconnus) {
  PlanAffaires plan = lirePlanAffaires(json{{"plus", "gardé"}}, "2027-03");
  plan.nom = "Atelier";
  plan.pret.montant = 500000;
  plan.ventes[11] = 42;
  plan.investissements.push_back({"Four", 90000, 3, {}});
  enregistrerPlanAffaires(*store, plan);
  const PlanAffaires relu = lirePlanAffaires(*store, "2030-01");
  EXPECT_EQ(relu.nom, "Atelier");
  EXPECT_EQ(relu.debut, "2027-03");
  EXPECT_EQ(relu.pret.montant, 500000);
  EXPECT_EQ(relu.ventes[11], 42);
  ASSERT_EQ(relu.investissements.size(), 2u);
  EXPECT_EQ(relu.investissements[1].montant, 90000);
  EXPECT_EQ(relu.autres.value("plus", ""), "gardé");
}

TEST(MoisUtc, LeMoisSuitLaDateUtc) {
  EXPECT_EQ(moisUtc(0), "1970-01");
  // 2026-12-31T23:59:59Z is still December in UTC whatever the local zone.
  EXPECT_EQ(moisUtc(1798761599000), "2026-12");
  EXPECT_EQ(moisUtc(1798761600000), "2027-01");
}

}  // namespace
}  // namespace kelvo
