/*
 * Checks the printed funding file by searching its HTML for exact fragments, so a change of
 * markup, colour or label in the printing code must be carried over here. The fixture starts from
 * the default plan, each test alters the plan or the forecast, and imprimer renders the page with
 * a fixed date.
 */
#include "creation/plan_affaires_impression.hpp"

#include <gtest/gtest.h>

#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

class DossierFinancementTest : public ::testing::Test {
 protected:
  // The declaration order matters: the store opens its file inside `dossier` and `t` is built from
  // the store. Destruction runs in reverse, so the store goes before the folder.
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  Traducteur t = traducteurDe(*store);  // French, nothing stored
  PlanAffaires plan = lirePlanAffaires(json::object(), "2027-01");

  std::string imprimer(const Prevision& p, const json& entreprise = json::object(),
                       std::vector<std::string> rubriques = {"tresorerie", "seuil"}) {
    // The data struct refers to `plan` and `p` without copying them, which is fine here as both
    // outlive the call.
    return imprimerDossierFinancement({plan, p, std::nullopt, entreprise, "2027-01-05"}, rubriques,
                                      t);
  }
};

TEST_F(DossierFinancementTest, SeuleLaTresorerieNegativeEstEnRouge) {
  struct Cas {
    std::int64_t apport;
    bool rouge;
  };
  for (const Cas& c : std::vector<Cas>{{0, true}, {5000, false}}) {
    plan.apport = c.apport;
    // With sales and charges at 0 the cash never moves: 0 − 1 000 stays negative all year, and 5
    // 000 − 1 000 stays at 4 000.
    plan.investissements = {{"Four", 1000, 5, {}}};
    const std::string html = imprimer(calculerPlan(plan));
    EXPECT_EQ(html.find("color:#a32116") != std::string::npos, c.rouge) << c.apport;
  }
}

TEST_F(DossierFinancementTest, LaCouvertureDuRemboursementADeuxDecimalesAuPlus) {
  struct Cas {
    std::optional<double> couverture;
    std::string attendu;  // "" when the line is left out
  };
  const std::vector<Cas> cas = {{1.666, "1,67"}, {2.0, "2"}, {0.5049, "0,5"}, {std::nullopt, ""}};
  for (const Cas& c : cas) {
    Prevision p = calculerPlan(plan);
    // Overwrites the computed ratio, so the rounding is tested without building a loan that would
    // give it.
    p.couvertureRemboursement = c.couverture;
    const std::string html = imprimer(p);
    const auto ligne = html.find("remboursement du capital (année 1)");
    if (c.attendu.empty()) {
      EXPECT_EQ(ligne, std::string::npos);
      continue;
    }
    ASSERT_NE(ligne, std::string::npos) << c.attendu;
    // The search starts at the label, so the same number elsewhere on the page cannot match.
    EXPECT_NE(html.find("<td class=\"m\">" + c.attendu + "</td>", ligne), std::string::npos)
        << c.attendu;
  }
}

TEST_F(DossierFinancementTest, UnSeuilInfiniSImprimeCommeUnTiret) {
  // Purchases at 100 % of sales leave no margin, hence no break-even amount.
  plan.tauxAchat = 100;
  const std::string html = imprimer(calculerPlan(plan));
  EXPECT_NE(html.find("<td class=\"m\">— (non atteint la première année)</td>"), std::string::npos);
}

TEST_F(DossierFinancementTest, LEnteteNommeLEntrepriseSinonLePlan) {
  plan.nom = "Atelier Awa";
  const Prevision p = calculerPlan(plan);
  const std::string sansProfil = imprimer(p, {{"nom", ""}, {"type", ""}});
  EXPECT_NE(sansProfil.find("<div><strong>Atelier Awa</strong></div>"), std::string::npos);
  const std::string avecProfil = imprimer(p, {{"nom", "Couture Awa"},
                                              {"type", "SARL"},
                                              {"commune", ""},
                                              {"region", "Niamey"},
                                              {"responsable", "Awa"},
                                              {"telephone", "90 00 00 00"}});
  EXPECT_NE(avecProfil.find("<div><strong>Couture Awa</strong></div>"), std::string::npos);
  EXPECT_NE(avecProfil.find("<div>SARL · Niamey</div>"), std::string::npos);
  EXPECT_NE(avecProfil.find("<div>Awa · 90 00 00 00</div>"), std::string::npos);
}

TEST_F(DossierFinancementTest, MoisCourtsReferenceEtMoisSuivants) {
  const std::vector<std::pair<std::string, std::string>> mois = {
      {"2027-01", "janv. 27"}, {"2026-12", "déc. 26"}, {"2026-13", ""}, {"", ""}};
  for (const auto& [m, attendu] : mois) EXPECT_EQ(moisCourtEtAnnee(m, t), attendu) << m;
  EXPECT_EQ(moisPlusTard("2026-11", 2), "2027-01");
  // Eleven months on is the last heading of the cash table.
  EXPECT_EQ(moisPlusTard("2026-03", 11), "2027-02");
  EXPECT_EQ(referenceDossier("2026-03-10"), "PLA-20260310");
}

}  // namespace
}  // namespace kelvo
