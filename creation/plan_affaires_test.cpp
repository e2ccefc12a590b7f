/*
 * Tests the plan from reading to forecast: defaults and tolerant reading, a round trip through the
 * store, the loan's schedule, calculerPlan and the average of real sales. Tests that need a
 * database use the fixture and its temporary store; the forecast tests are pure and start from
 * planVide. Expected amounts are mostly recomputed in the test or small enough to check by hand,
 * and since they are compared to the franc, a change in rounding shows up here.
 */
#include "creation/plan_affaires.hpp"

#include <gtest/gtest.h>

#include <numeric>

#include "core/cles.hpp"
#include "core/horloge.hpp"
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
    // The empty string stands for nothing stored, so nothing is written on that pass; the later
    // passes write broken JSON, an array and null, none of which is a readable plan.
    if (*stocke) {
      ASSERT_TRUE(store->ecrireTexte(cles::planAffaires, stocke));
    }
    const PlanAffaires p = lirePlanAffaires(*store, "2027-01");
    // The month is the one given by the caller, as the defaults hold no start of their own.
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
  // A month's position carries its meaning, so an unreadable entry becomes 0 in place instead of
  // being removed: in the first case 300.5 stays in March and rounds to 301. Short lists are
  // padded with zeros, and entries past the twelfth are dropped.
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
  // In turn: a month out of range, a month on one digit, a number instead of text, and letters in
  // the right layout.
  for (const json& debut : {json("2027-13"), json("2027-1"), json(202701), json("abcd-ef")}) {
    EXPECT_EQ(lirePlanAffaires(json{{"debut", debut}}, "2026-05").debut, "2026-05") << debut.dump();
  }
  EXPECT_EQ(lirePlanAffaires(json{{"debut", "2028-11"}}, "2026-05").debut, "2028-11");
}

TEST_F(PlanAffairesTest, EnregistrerPuisRelireGardeToutEtLesInconnus) {
  // The unknown member must land in `autres` and be written back, so that saving a plan does not
  // erase fields this code does not know.
  PlanAffaires plan = lirePlanAffaires(json{{"plus", "gardé"}}, "2027-03");
  plan.nom = "Atelier";
  plan.pret.montant = 500000;
  plan.ventes[11] = 42;
  plan.investissements.push_back({"Four", 90000, 3, {}});
  enregistrerPlanAffaires(*store, plan);
  // The current month given here differs from the saved start, so finding "2027-03" again shows
  // that it came from the store and not from the fallback.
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
  // One second after the instant above, which is midnight UTC on 1 January 2027.
  EXPECT_EQ(moisUtc(1798761600000), "2027-01");
}

// ---- the loan's schedule

std::int64_t capitalTotal(const std::vector<EcheancePret>& e) {
  // The initial value is a 64-bit zero because std::accumulate keeps its running sum in that type;
  // a plain 0 would add up in int.
  return std::accumulate(e.begin(), e.end(), std::int64_t{0},
                         [](std::int64_t s, const EcheancePret& x) { return s + x.capital; });
}

TEST(EcheancierPret, UnPretA12PourCentSur24MoisSeSoldeExactement) {
  const auto e = echeancierPret(1200000, 12, 24);
  ASSERT_EQ(e.size(), 24u);
  // 12 % a year is 1 % a month, so the first interest is 1 200 000 × 0.01.
  EXPECT_EQ(e[0].interets, 12000);
  // The instalment 1 200 000 × 0.01 / (1 − 1.01^−24) = 56 488.16.
  EXPECT_EQ(e[0].capital, 56488 - 12000);
  std::int64_t reste = 1200000;
  for (std::size_t k = 0; k < e.size(); ++k) {
    // Interest is checked against the balance before this month's capital is taken off, so the
    // subtraction must stay at the end of the loop. In the second month 1 155 512 remain, giving
    // 11 555.
    EXPECT_EQ(e[k].interets, arrondirMontant(static_cast<double>(reste) * 0.01)) << k;
    // The last month is left out because it takes whatever capital remains, which need not match
    // the regular instalment.
    if (k + 1 < e.size()) EXPECT_EQ(e[k].capital + e[k].interets, 56488) << k;
    reste -= e[k].capital;
  }
  EXPECT_EQ(reste, 0);
  // The last payment clears rounding dust, not a large forgotten balance.
  EXPECT_LE(std::abs(e[23].capital + e[23].interets - 56488), 24);
}

TEST(EcheancierPret, SansInteretsDesPartsEgalesEtLeResteALaDerniere) {
  struct Cas {
    double montant, duree;
    std::vector<std::int64_t> capitaux;
  };
  // The last part absorbs the rounding in both directions: three parts of 100 000 round down and
  // leave 33 334, while those of 200 000 round up to 66 667 and leave 66 666.
  const std::vector<Cas> cas = {
      {100000, 3, {33333, 33333, 33334}},
      {100000, 2.6, {33333, 33333, 33334}},  // 2.6 months round to 3
      {50000, 0, {50000}},                   // never fewer than one month
      {200000, 3, {66667, 66667, 66666}},
  };
  for (const Cas& c : cas) {
    const auto e = echeancierPret(c.montant, 0, c.duree);
    std::vector<std::int64_t> capitaux;
    for (const EcheancePret& x : e) {
      capitaux.push_back(x.capital);
      EXPECT_EQ(x.interets, 0);
    }
    EXPECT_EQ(capitaux, c.capitaux) << c.montant << " / " << c.duree;
    // Whatever the rounding, the capital repaid must add up to the amount borrowed.
    EXPECT_EQ(capitalTotal(e), static_cast<std::int64_t>(c.montant));
  }
}

// ---- the forecast

PlanAffaires planVide() {
  // Removes the default rows so that each test names its own investments and charges. The other
  // defaults remain, notably purchases at 60 % and growth at 10 %, and a test that depends on them
  // sets its own.
  PlanAffaires p = lirePlanAffaires(json::object(), "2027-01");
  p.investissements.clear();
  p.chargesFixes.clear();
  return p;
}

TEST(CalculerPlan, LAmortissementArronditLeCumulPourQueLAnneeTombeJuste) {
  struct Cas {
    std::int64_t montant;
    double ans;
    std::int64_t an;
    std::vector<std::int64_t> valeursPermises;
  };
  // 100 000 over 3 years is 2 777.78 a month. Rounding each month alone would total 12 × 2 778 =
  // 33 336; rounding the running total gives months of 2 778 or 2 777 that add up to 33 333.
  const std::vector<Cas> cas = {{600000, 5, 120000, {10000}},
                                {100000, 3, 33333, {2778, 2777}},
                                {100000, 0, 0, {0}}};  // no life: nothing to depreciate
  for (const Cas& c : cas) {
    PlanAffaires p = planVide();
    p.investissements = {{"Machine", c.montant, c.ans, {}}};
    const Prevision r = calculerPlan(p);
    for (const MoisPrevision& m : r.mois) {
      EXPECT_NE(std::find(c.valeursPermises.begin(), c.valeursPermises.end(), m.amortissements),
                c.valeursPermises.end())
          << c.montant << " " << m.amortissements;
    }
    EXPECT_EQ(r.total.amortissements, c.an) << c.montant;
    // With no other charge, salary or loan, the year's fixed charges are the depreciation alone.
    EXPECT_EQ(r.chargesFixesAn, c.an);
    EXPECT_EQ(r.totalInvestissements, c.montant);
  }
}

TEST(CalculerPlan, UnPlanCompletMoisParMois) {
  PlanAffaires p = planVide();
  p.investissements = {{"Machine", 600000, 5, {}}};
  p.stockDepart = 100000;
  p.apport = 300000;
  p.subvention = 50000;
  p.pret = {1200000, 12, 24, {}};
  p.ventes.assign(12, 500000);
  p.tauxAchat = 40;
  p.chargesFixes = {{"Loyer", 50000, {}}, {"Transport", 20000, {}}};
  p.salaires = 60000;
  const Prevision r = calculerPlan(p);
  const auto e = echeancierPret(1200000, 12, 24);
  // Funding of 1 550 000 minus needs of 700 000 leaves 850 000 in cash before the first month.
  EXPECT_EQ(r.depart, 300000 + 50000 + 1200000 - 600000 - 100000);
  EXPECT_EQ(r.besoinTotal, 700000);
  EXPECT_EQ(r.financement, 1550000);
  std::int64_t caisse = r.depart;
  for (std::size_t m = 0; m < 12; ++m) {
    const MoisPrevision& x = r.mois[m];
    EXPECT_EQ(x.achats, 200000);
    EXPECT_EQ(x.marge, 300000);
    EXPECT_EQ(x.interets, e[m].interets);
    // Depreciation of 10 000 a month lowers the result, but repaid capital does not. In month 1,
    // with 12 000 of interest, the result is 148 000.
    EXPECT_EQ(x.resultat, 500000 - 200000 - 70000 - 60000 - 10000 - e[m].interets) << m;
    // Cash works the other way round: the capital goes out and the depreciation does not. Month 1
    // pays 386 488 and ends at 963 512.
    EXPECT_EQ(x.decaissements, 200000 + 70000 + 60000 + e[m].capital + e[m].interets);
    caisse += 500000 - x.decaissements;
    EXPECT_EQ(x.tresorerie, caisse) << m;
  }
  std::int64_t interetsAn1 = 0, capitalAn1 = 0, interetsAn2 = 0;
  for (std::size_t m = 0; m < 12; ++m) interetsAn1 += e[m].interets, capitalAn1 += e[m].capital;
  for (std::size_t m = 12; m < 24; ++m) interetsAn2 += e[m].interets;
  // Charges that do not follow sales: rent and transport, salaries, depreciation and the interest
  // of year 1.
  const std::int64_t chargesAn = 70000 * 12 + 60000 * 12 + 120000 + interetsAn1;
  EXPECT_EQ(r.chargesFixesAn, chargesAn);
  ASSERT_TRUE(r.seuil.has_value());
  // With purchases at 40 %, each franc of sales leaves 0.6 to cover those charges.
  EXPECT_EQ(*r.seuil, arrondirMontant(static_cast<double>(chargesAn) / 0.6));
  ASSERT_TRUE(r.moisPointMort.has_value());
  // Sales are the same every month, so the month reached is the break-even divided by 500 000,
  // rounded up. Adding 499 999 before the integer division does that rounding; here it gives month
  // 6.
  EXPECT_EQ(*r.moisPointMort, (*r.seuil + 499999) / 500000);
  EXPECT_EQ(r.capitalAn1, capitalAn1);
  // Depreciation is added back because it lowers the result without any money leaving.
  EXPECT_EQ(r.caf, r.total.resultat + 120000);
  ASSERT_TRUE(r.couvertureRemboursement.has_value());
  EXPECT_DOUBLE_EQ(*r.couvertureRemboursement,
                   static_cast<double>(r.caf) / static_cast<double>(capitalAn1));
  ASSERT_EQ(r.annees.size(), 3u);
  EXPECT_EQ(r.annees[0].ventes, 6000000);
  EXPECT_EQ(r.annees[1].ventes, 6600000);
  EXPECT_EQ(r.annees[2].ventes, 7260000);
  // 3 960 000 is 60 % of the 6 600 000 of sales. The fixed charges stay as in year 1, and the
  // interest is that of months 13 to 24.
  EXPECT_EQ(r.annees[1].resultat, 3960000 - 70000 * 12 - 60000 * 12 - 120000 - interetsAn2);
  // The loan is repaid in month 24: year 3 pays no interest.
  EXPECT_EQ(r.annees[2].resultat, 4356000 - 70000 * 12 - 60000 * 12 - 120000);
}

TEST(CalculerPlan, AchatsATauxPleinLeSeuilEstInfiniEtJamaisAtteint) {
  PlanAffaires p = planVide();
  p.ventes.assign(12, 100000);
  p.chargesFixes = {{"Loyer", 10000, {}}};
  // At 100 % a sale leaves nothing, and at 120 % each one loses money; neither can ever cover the
  // rent.
  for (double taux : {100.0, 120.0}) {
    p.tauxAchat = taux;
    const Prevision r = calculerPlan(p);
    EXPECT_FALSE(r.seuil.has_value()) << taux;
    EXPECT_FALSE(r.moisPointMort.has_value()) << taux;
  }
  p.tauxAchat = 50;
  p.ventes.assign(12, 1000);  // 12 000 a year never covers 240 000 of break-even sales
  const Prevision r = calculerPlan(p);
  ASSERT_TRUE(r.seuil.has_value());
  // 12 × 10 000 of rent divided by a margin of 0.5. The amount exists even though this year's
  // sales do not reach it.
  EXPECT_EQ(*r.seuil, 240000);
  EXPECT_FALSE(r.moisPointMort.has_value());
}

TEST(CalculerPlan, LesVentesACreditSontEncaisseesLeMoisSuivant) {
  struct Cas {
    double part;
    std::vector<std::int64_t> encaissements;  // of the first three months
  };
  // At 25 %, month 2 collects 75 % of its own 2 000 plus the 250 left over from month 1, so 1 750.
  // At 100 %, month 1 collects nothing.
  const std::vector<Cas> cas = {{100, {0, 1000, 2000}},
                                {0, {1000, 2000, 3000}},
                                {25, {750, 1750, 2750}},
                                {50, {501, 1501, 2500}}};  // 500.5 and 1 500.5 round up
  for (const Cas& c : cas) {
    PlanAffaires p = planVide();
    p.tauxAchat = 0;
    p.partCredit = c.part;
    p.ventes = {1001, 2000, 3000, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The odd amount of 1 001 is kept for the 50 % case, where it produces the half francs; the
    // other cases use a round 1 000.
    if (c.part != 50) p.ventes[0] = 1000;
    const Prevision r = calculerPlan(p);
    for (std::size_t m = 0; m < 3; ++m) {
      EXPECT_EQ(r.mois[m].encaissements, c.encaissements[m]) << c.part << " month " << m + 1;
    }
  }
}

TEST(CalculerPlan, LaTresorerieLaPlusBasseEtLesMoisNegatifs) {
  PlanAffaires p = planVide();
  p.apport = 10000;
  p.tauxAchat = 0;
  p.ventes = {0, 0, 50000, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  p.chargesFixes = {{"Loyer", 6000, {}}};
  const Prevision r = calculerPlan(p);
  // 4 000, −2 000, 42 000, 36 000, 30 000 … 0 at month 10, −6 000, −12 000.
  EXPECT_EQ(r.moisNegatifs, (std::vector<int>{2, 11, 12}));
  EXPECT_EQ(r.tresorerieMin, -12000);
  // Without a loan no capital is repaid, so there is no ratio to give.
  EXPECT_FALSE(r.couvertureRemboursement.has_value());
  p.apport = -5000;  // the start itself is the lowest point when every month gains
  p.chargesFixes.clear();
  EXPECT_EQ(calculerPlan(p).tresorerieMin, -5000);
}

// ---- the real sales

json vente(const std::string& id, std::int64_t ms, std::int64_t total, bool annulee = false) {
  // A complete one-line sale, fully paid. The tests vary its date, its total and whether it is
  // cancelled.
  return {{"id", id},
          {"numero", "REC-2026-" + id},
          {"date", isoUtc(ms)},
          {"clientId", nullptr},
          {"lignes", json::array({{{"articleId", nullptr},
                                   {"libelle", "Divers"},
                                   {"quantite", 1},
                                   {"prixUnitaire", total},
                                   {"remise", 0}}})},
          {"remise", 0},
          {"total", total},
          {"paye", total},
          {"mode", "Espèces"},
          {"echeance", nullptr},
          {"vendeur", ""},
          {"origine", "caisse"},
          {"note", ""},
          {"annulee", annulee}};
}

TEST_F(PlanAffairesTest, LesVentesReellesDesTroisDerniersMois) {
  std::int64_t maintenant = 0;
  ASSERT_TRUE(lireInstant("2027-01-15T12:00:00.000Z", maintenant));
  const auto a = [](const char* iso) {
    std::int64_t ms = 0;
    lireInstant(iso, ms);
    return ms;
  };
  EXPECT_FALSE(ventesReellesMoyennes(*store, maintenant).has_value());
  // The window opens at 2026-10-15T12:00:00Z. The first sale falls one second before it and the
  // second is inside but cancelled, so there is still no average.
  enregistrerEnTete(*store, cles::ventes,
                    {vente("trop-vieille", a("2026-10-15T11:59:59.000Z"), 1000000),
                     vente("annulee", a("2026-10-20T08:00:00.000Z"), 500000, true)});
  EXPECT_FALSE(ventesReellesMoyennes(*store, maintenant).has_value());
  // One recent sale alone covers one month at least.
  enregistrerEnTete(*store, cles::ventes, {vente("recente", a("2027-01-10T08:00:00.000Z"), 90000)});
  EXPECT_EQ(ventesReellesMoyennes(*store, maintenant), 90000);
  // The oldest sale 82 days back: the sum over 82 / 30.4 months.
  enregistrerEnTete(*store, cles::ventes,
                    {vente("novembre", a("2026-11-15T12:00:00.000Z"), 30000),
                     vente("octobre-tard", a("2026-10-25T12:00:00.000Z"), 0)});
  // The total also includes the 90 000 recorded earlier. The sale at 0 adds no money but is the
  // oldest, so it sets the period: 82 / 30.4 is about 2.70 months, hence 44 488.
  EXPECT_EQ(ventesReellesMoyennes(*store, maintenant),
            arrondirMontant(120000 / std::min(3.0, 82 / 30.4)));
  // A sale right at the start of the three months counts, and caps the months at 3.
  enregistrerEnTete(*store, cles::ventes, {vente("debut", a("2026-10-15T12:00:00.000Z"), 30000)});
  // 150 000 over 3 months: the oldest sale is now 92 days back, which would be 3.03 months without
  // the cap.
  EXPECT_EQ(ventesReellesMoyennes(*store, maintenant), 50000);
}

}  // namespace
}  // namespace kelvo
