/*
 * Carries a project with mixed labels into a plan and checks where each amount lands, then what an
 * already written plan keeps.
 */
#include "creation/projet_plan.hpp"

#include <gtest/gtest.h>

#include "core/pays.hpp"
#include "core/traduction.hpp"

namespace kelvo {
namespace {

TEST(RepriseDansPlan, LesChiffresDuDemarrageVontAuxBonnesRubriquesDuPlan) {
  // The expected name and description below are the French texts, so the translator is set to
  // French.
  const Traducteur fr{"fr", *trouverPays("NE"), nullptr};
  Projet p;
  p.ideeChoisie = "couture";
  // Both stock labels count whatever their case: 200'000 + 50'000 = 250'000. The table at 0 is
  // dropped, which leaves the machines as the only investment.
  p.demarrage.investissements = {{"Machines", 300'000, {}},
                                 {"Stock de départ", 200'000, {}},
                                 {"Table", 0, {}},
                                 {"STOCK de tissu", 50'000, {}}};
  p.demarrage.chargesMensuelles = {{"Loyer", 20'000, {}}, {"Téléphone", 0, {}}};
  // Three spellings of a loan add up: 400'000 + 30'000 + 20'000 = 450'000.
  p.demarrage.ressources = {{"Apport personnel", 150'000, {}},
                            {"Prêt (banque ou microfinance)", 400'000, {}},
                            {"PRÊT de la tontine", 30'000, {}},
                            {"pret d'un ami", 20'000, {}}};
  p.demarrage.tauxMarge = 35;
  PlanAffaires plan;
  // Set beforehand to show that only the loan's amount is replaced.
  plan.pret.tauxAnnuel = 9;
  plan.pret.dureeMois = 36;
  const PlanAffaires r = repriseDansPlan(plan, p, fr);
  EXPECT_EQ(r.nom, "Atelier de couture");
  EXPECT_EQ(r.description,
            "Confection et retouches de tenues ; uniformes scolaires et tenues de fête.");
  ASSERT_EQ(r.investissements.size(), 1u);
  EXPECT_EQ(r.investissements[0].libelle, "Machines");
  EXPECT_EQ(r.investissements[0].montant, 300'000);
  EXPECT_EQ(r.investissements[0].dureeAns, 5);
  EXPECT_EQ(r.stockDepart, 250'000);
  EXPECT_EQ(r.apport, 150'000);
  EXPECT_EQ(r.pret.montant, 450'000);
  EXPECT_EQ(r.pret.tauxAnnuel, 9);
  EXPECT_EQ(r.pret.dureeMois, 36);
  ASSERT_EQ(r.chargesFixes.size(), 1u);
  EXPECT_EQ(r.chargesFixes[0].libelle, "Loyer");
  // A margin of 35 % leaves 65 % of sales for purchases.
  EXPECT_EQ(r.tauxAchat, 65);

  // A written name and description stay; with only stock bought the plan's investments stay.
  plan.nom = "Chez Awa";
  plan.description = "Couture pour dames";
  p.demarrage.investissements = {{"Stock de départ", 200'000, {}}};
  const PlanAffaires r2 = repriseDansPlan(plan, p, fr);
  EXPECT_EQ(r2.nom, "Chez Awa");
  EXPECT_EQ(r2.description, "Couture pour dames");
  ASSERT_EQ(r2.investissements.size(), 1u);
  // This line comes from the plan's default investments, still in place because the first call
  // changed only its own copy.
  EXPECT_EQ(r2.investissements[0].libelle, "Matériel");
  EXPECT_EQ(r2.stockDepart, 200'000);

  // Without a chosen activity the empty name stays empty.
  p.ideeChoisie = "";
  EXPECT_EQ(repriseDansPlan(PlanAffaires{}, p, fr).nom, "");
}

}  // namespace
}  // namespace kelvo
