/*
 * These tests fix the rules of the pay computation to the exact franc, then the reading and saving
 * of the scale it relies on. The first half needs no store: elements of pay, a bonus, an advance
 * and a scale go into calculerPaie, and a whole CalculPaie is compared at once. The second half
 * opens a temporary database and checks how lireBareme fills in a stored scale that is partial or
 * damaged, and what enregistrerBareme accepts. Between the two come the writing of plain numbers,
 * the monthly totals and the JSON form of a payslip.
 */
#include "equipe/paie.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "equipe/test_paie.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// The members are, in order, the kind of pay, the rate or salary, the unit of work, the days and
// the quantity of tasks. The last counts for nothing in a monthly salary.
ElementsPaie mensuel(std::int64_t salaire, JoursPaie jours = {}) {
  return ElementsPaie{"mensuel", salaire, "", jours, 0};
}

// The function works on a yearly income, and each band taxes only the part of the income that
// falls inside it. One franc over 300,000 adds 2 % of that franc, 0.02, and leaves the 3,000 below
// it unchanged.
TEST(ImpotParTranches, ParcourtLesTranchesJusquALaBonne) {
  const auto tranches = tranchesParDefaut();
  struct Cas {
    double revenu, impot;
  };
  // For 1,137,000 the four bands up to 1,000,000 give 3,000 + 2,000 + 18,000 + 39,000 = 62,000.
  // The 137,000 above it are taxed at 25 %, 34,250, which makes 96,250. A negative income is taxed
  // like zero.
  for (const Cas& c : std::vector<Cas>{
           {0, 0},
           {-5'000, 0},
           {300'000, 3'000},
           {300'001, 3'000.02},
           {1'137'000, 96'250},
           {2'400'000, 465'000},
           // Above the last bound the open band takes 35 % of what is over 3 000 000.
           {4'000'000,
            1'000'000 * 0.35 + 3'000 + 2'000 + 18'000 + 39'000 + 125'000 + 150'000 + 320'000},
       }) {
    EXPECT_NEAR(impotParTranches(c.revenu, tranches), c.impot, 1e-6) << c.revenu;
  }
  // Bands without an open one tax nothing beyond the last bound.
  EXPECT_DOUBLE_EQ(impotParTranches(1'000, {{500, 10}}), 50);
  EXPECT_DOUBLE_EQ(impotParTranches(1'000, {}), 0);
}

// The expected result is written by position: base, its detail, bonuses, gross, employee's
// contribution, taxable pay, tax, advance deducted, net, employer's contribution, total cost,
// days. Days are present, absent, half. A member added in the middle of CalculPaie would shift
// each row of the table.
struct CasPaie {
  const char* nom;
  ElementsPaie elements;
  double primes;
  bool retenir;
  double avance;
  CalculPaie attendu;
};

// Amounts are rounded to whole francs along the way, and the next step starts from the rounded
// figure: the taxable pay is the gross less the contribution already rounded.
TEST(CalculerPaie, SuitLesDouzeEtapesAvecLeBaremeParDefaut) {
  const Bareme bareme;
  // The tax is worked out on twelve months and brought back to one. In the first case 94,750 × 12
  // = 1,137,000 is taxed 96,250 a year, or 8,020.83 a month, rounded to 8,021. In the second,
  // contributions are taken on 500,000 only, but the tax on the full 573,750 left: 2,016,750 a
  // year, or 168,062.5 a month, rounded up to 168,063.
  const std::vector<CasPaie> cas{
      {"100 000 sans rien d'autre",
       mensuel(100'000, {22, 0, 0}),
       0,
       false,
       0,
       {100'000,
        "mensuel",
        0,
        100'000,
        5'250,
        94'750,
        8'021,
        0,
        86'729,
        16'400,
        116'400,
        {22, 0, 0}}},
      // The contribution base stops at the ceiling; the tax does not.
      {"600 000 plafonné",
       mensuel(600'000),
       0,
       false,
       0,
       {600'000, "mensuel", 0, 600'000, 26'250, 573'750, 168'063, 0, 405'687, 82'000, 682'000, {}}},
      {"absences retenues",
       mensuel(52'000, {20, 2, 1}),
       0,
       true,
       0,
       {47'000,
        "mensuel − 2.5 j d'absence",
        0,
        47'000,
        2'468,
        44'532,
        1'089,
        0,
        43'443,
        7'708,
        54'708,
        {20, 2, 1}}},
      // The same month without the box ticked pays the whole salary.
      {"absences non retenues",
       mensuel(52'000, {20, 2, 1}),
       0,
       false,
       0,
       {52'000, "mensuel", 0, 52'000, 2'730, 49'270, 1'373, 0, 47'897, 8'528, 60'528, {20, 2, 1}}},
      {"journalier",
       ElementsPaie{"journalier", 2'500, "", {20, 0, 3}, 0},
       0,
       false,
       0,
       {53'750,
        "21.5 j × 2500",
        0,
        53'750,
        2'822,
        50'928,
        1'472,
        0,
        49'456,
        8'815,
        62'565,
        {20, 0, 3}}},
      // 1 875 × 16.4 % is exactly 307.5, which rounds up.
      {"à la tâche sans unité",
       ElementsPaie{"tache", 150, "", {}, 12.5},
       0,
       false,
       0,
       {1'875, "12.5 unités × 150", 0, 1'875, 98, 1'777, 18, 0, 1'759, 308, 2'183, {}}},
      {"à la tâche, unité nommée",
       ElementsPaie{"tache", 300, "sacs portés", {}, 40},
       1'000.4,
       false,
       0,
       {12'000,
        "40 sacs portés × 300",
        1'000,
        13'000,
        683,
        12'317,
        123,
        0,
        12'194,
        2'132,
        15'132,
        {}}},
      // An advance larger than what is left takes it all, never more.
      {"avance coupée",
       mensuel(100'000),
       0,
       false,
       500'000,
       {100'000, "mensuel", 0, 100'000, 5'250, 94'750, 8'021, 86'729, 0, 16'400, 116'400, {}}},
      {"avance partielle, primes",
       mensuel(100'000),
       20'000,
       false,
       10'000,
       {100'000,
        "mensuel",
        20'000,
        120'000,
        6'300,
        113'700,
        12'758,
        10'000,
        90'942,
        19'680,
        139'680,
        {}}},
      // A negative bonus or advance counts as nothing.
      {"négatifs",
       mensuel(100'000),
       -5'000,
       false,
       -3'000,
       {100'000, "mensuel", 0, 100'000, 5'250, 94'750, 8'021, 0, 86'729, 16'400, 116'400, {}}},
      // A monthly salary is never made negative by absences.
      {"plus d'absences que de jours",
       mensuel(26'000, {0, 30, 0}),
       0,
       true,
       0,
       {0, "mensuel − 30 j d'absence", 0, 0, 0, 0, 0, 0, 0, 0, 0, {0, 30, 0}}},
  };
  // Comparing the whole structure means a case also fails on a member it was not written for.
  for (const CasPaie& c : cas) {
    EXPECT_EQ(calculerPaie(c.elements, c.primes, c.retenir, c.avance, bareme), c.attendu) << c.nom;
  }
}

// The rates, the ceiling and the number of working days all come from the scale passed in, with
// none of them fixed in the computation.
TEST(CalculerPaie, SuitLeBaremeEnVigueur) {
  Bareme sansPlafond;
  // Zero means no ceiling, not a ceiling of nothing: 5.25 % is taken on the whole 570,000, which
  // gives 29,925.
  sansPlafond.plafondCnss = 0;
  sansPlafond.joursOuvres = 20;
  const CalculPaie c = calculerPaie(mensuel(600'000, {0, 1, 0}), 0, true, 0, sansPlafond);
  EXPECT_EQ(c.base, 570'000);  // one day of twenty
  EXPECT_EQ(c.cnssSalarie, 29'925);
  EXPECT_EQ(c.cnssEmployeur, 93'480);

  // A stored scale gone wrong cannot divide by zero days nor pay negative contributions.
  Bareme abime;
  abime.joursOuvres = 0;
  abime.cnssSalarie = -10;
  abime.cnssEmployeur = 400;
  const CalculPaie d = calculerPaie(mensuel(10'000, {0, 1, 0}), 0, true, 0, abime);
  // Zero working days count as one, so a single absence takes the whole salary of 10,000.
  EXPECT_EQ(d.base, 0);
  const CalculPaie e = calculerPaie(mensuel(10'000), 0, false, 0, abime);
  EXPECT_EQ(e.cnssSalarie, 0);
  // The rate of 400 is brought down to 100 %, which gives the gross itself; the negative rate
  // above becomes 0.
  EXPECT_EQ(e.cnssEmployeur, 10'000);
}

// The base and the bonus are each cut to 1,000,000,000,000 before they are added. The limit
// applies to each part and not to their sum, so the gross can reach twice that. Converting 1e300
// to a 64-bit integer without such a cut would be undefined behaviour.
TEST(CalculerPaie, UnMontantHorsBorneNeDebordePas) {
  const CalculPaie c =
      calculerPaie(ElementsPaie{"tache", 1'000'000'000'000, "", {}, 1e9}, 1e300, false, 0, {});
  EXPECT_EQ(c.base, 1'000'000'000'000);
  EXPECT_EQ(c.primes, 1'000'000'000'000);
  EXPECT_EQ(c.brut, 2'000'000'000'000);
  EXPECT_GT(c.net, 0);
}

// At most three decimals are kept and trailing zeros dropped, always with a point. These texts end
// up in detailBase, so they must not depend on the language of the page. Minus zero has to lose
// its sign, or "-0" would be printed.
TEST(NombreSimple, EcritLesNombresSansSeparateur) {
  struct Cas {
    double x;
    const char* texte;
  };
  for (const Cas& c : std::vector<Cas>{{2.5, "2.5"},
                                       {21, "21"},
                                       {1'234'567, "1234567"},
                                       {0.1 + 0.2, "0.3"},
                                       {-0.0, "0"},
                                       {0.0004, "0"},
                                       {12.125, "12.125"}}) {
    EXPECT_EQ(nombreSimple(c.x), c.texte) << c.x;
  }
}

// The deductions are the same whatever the gross, so that totals can be checked by multiplying.
// The advance of 50 is left out of the net on purpose of simplicity: these figures are only added
// up, not recomputed.
Bulletin bulletin(std::string periode, std::string statut, std::int64_t brut) {
  Bulletin b;
  b.periode = std::move(periode);
  b.statut = std::move(statut);
  b.brut = brut;
  b.net = brut - 300;
  b.cnssSalarie = 100;
  b.impot = 200;
  b.cnssEmployeur = 1'000;
  b.coutEmployeur = brut + 1'000;
  b.avanceDeduite = 50;
  return b;
}

// Each of the other two payslips differs in one respect, the status or the month, and carries a
// large gross that would stand out in the sums.
TEST(TotauxPaie, NeCompteQueLesBulletinsPayesDuMois) {
  const std::vector<Bulletin> bulletins{
      bulletin("2026-11", "paye", 10'000), bulletin("2026-11", "annule", 99'000),
      bulletin("2026-10", "paye", 77'000), bulletin("2026-11", "paye", 20'000)};
  // The two kept payslips give 30,000 of gross, 29,400 of net, 2,000 of employer's contributions
  // and a cost of 32,000. Then come 2 × (100 + 200 + 1,000) = 2,600 to pass on and 100 of advances
  // recovered.
  EXPECT_EQ(totauxPaie(bulletins, "2026-11"),
            (TotauxPaie{2, 30'000, 29'400, 2'000, 32'000, 2'600, 100}));
  EXPECT_EQ(totauxPaie(bulletins, "2026-12"), TotauxPaie{});
}

// Members the program does not know are kept in autres and written back at the top level, so
// reading a payslip and saving it again loses nothing.
TEST(Bulletin, SeRelitAvecSesJoursEtSesMembresInconnus) {
  Bulletin b = bulletin("2026-11", "paye", 50'000);
  b.id = "b1";
  b.jours = {20, 1, 2};
  b.autres = {{"ajoutParUneAutreVersion", 3}};
  const json j = versJson(b);
  EXPECT_EQ(j["jours"], json({{"presents", 20}, {"absents", 1}, {"demis", 2}}));
  EXPECT_EQ(j["statut"], "paye");
  EXPECT_EQ(j["ajoutParUneAutreVersion"], 3);
  const Bulletin relu = lireBulletin(j);
  EXPECT_EQ(calculDu(relu), calculDu(b));
  EXPECT_EQ(relu.autres, b.autres);
  // A member of another kind reads as its default.
  EXPECT_EQ(lireBulletin(json{{"jours", "vingt"}, {"net", "beaucoup"}}).jours, JoursPaie{});
}

class BaremeStocke : public ::testing::Test {
 protected:
  // The folder must be declared before the store: members are built in order and destroyed in
  // reverse, so the database is opened in an existing folder and closed before the folder goes
  // away.
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "k.sqlite");
  Horloge horloge = horlogeFixe(1'796'126'400'000);  // 2026-12-01 at noon, UTC
};

// With nothing saved, the scale depends on the chosen country. Cameroon gets its own name and
// another source text, but its employee rate is the same default of 5.25 as the scale without a
// country.
TEST_F(BaremeStocke, SansRienLeBaremeDuPaysChoisi) {
  const Bareme niger = lireBareme(*store);
  EXPECT_EQ(niger.pays, "Niger");
  EXPECT_EQ(niger.source, kSourceNiger);
  EXPECT_EQ(niger.tranchesImpot, tranchesParDefaut());

  // The store holds JSON text, hence the quotes inside the string.
  ASSERT_TRUE(store->ecrireTexte(cles::pays, "\"CM\""));
  const Bareme cameroun = lireBareme(*store);
  EXPECT_EQ(cameroun.pays, "Cameroun");
  EXPECT_EQ(cameroun.source, kSourceAutrePays);
  EXPECT_EQ(cameroun.cnssSalarie, 5.25);
  EXPECT_EQ(cameroun.relecteur, kRelectureEnAttente);
}

// The stored object is laid over the default member by member. One that is absent or of the wrong
// kind keeps the default without spoiling its neighbours, and an unknown one is kept in autres.
TEST_F(BaremeStocke, LObjetStockePasseSurLeDefaut) {
  ASSERT_TRUE(store->ecrireTexte(cles::pays, "\"CM\""));
  ASSERT_TRUE(store->ecrireTexte(
      cles::bareme, R"({"cnssSalarie":4.2,"plafondCnss":"beaucoup","tranchesImpot":[{"taux":10}],
                        "pays":7,"joursOuvres":22,"a":1})"));
  const Bareme b = lireBareme(*store);
  EXPECT_EQ(b.cnssSalarie, 4.2);
  EXPECT_EQ(b.cnssEmployeur, 16.4);
  EXPECT_EQ(b.plafondCnss, 500'000);  // unreadable: the default's
  EXPECT_EQ(b.pays, "Cameroun");      // likewise, the country's own default
  EXPECT_EQ(b.joursOuvres, 22);
  // A band without a limit reads as an open one, so this scale taxes the whole income at 10 %.
  EXPECT_EQ(b.tranchesImpot, (std::vector<TrancheImpot>{{std::nullopt, 10}}));
  EXPECT_EQ(b.autres, json({{"a", 1}}));

  // Valid JSON that is not an object is ignored as a whole.
  ASSERT_TRUE(store->ecrireTexte(cles::bareme, "[1,2]"));
  EXPECT_EQ(lireBareme(*store).pays, "Cameroun");

  // No band readable: the default bands, so that the tax and the form still work.
  for (const char* bandes : {R"({"tranchesImpot":[]})", R"({"tranchesImpot":["x",3]})"}) {
    ASSERT_TRUE(store->ecrireTexte(cles::bareme, bandes));
    EXPECT_EQ(lireBareme(*store).tranchesImpot, tranchesParDefaut()) << bandes;
  }
}

// A complete form that enregistrerBareme accepts: the default bands, with null as the limit of the
// last, and rates that differ from the defaults so that a value not saved would show. Tests change
// one member of it at a time.
json saisieValide() {
  json tranches = json::array();
  for (const TrancheImpot& t : tranchesParDefaut()) {
    tranches.push_back({{"jusqua", t.jusqua ? json(*t.jusqua) : json(nullptr)}, {"taux", t.taux}});
  }
  return {{"cnssSalarie", 6},
          {"cnssEmployeur", 17.5},
          {"plafondCnss", 400'000},
          {"joursOuvres", 24},
          {"tranchesImpot", tranches}};
}

// The returned scale is checked for its date and the stored one for the rest. The date comes from
// the clock, not from the form, and the country sent by the form is ignored.
TEST_F(BaremeStocke, EnregistreLeBaremeSaisiAvecLaDateDuJour) {
  json saisie = saisieValide();
  saisie["tranchesImpot"][0]["taux"] = 1.5;
  saisie["pays"] = "Ailleurs";  // the texts are not the form's to change
  const Bareme b = enregistrerBareme(*store, horloge, saisie);
  EXPECT_EQ(b.date, "2026-12-01");
  const Bareme relu = lireBareme(*store);
  EXPECT_EQ(relu.pays, "Niger");
  EXPECT_EQ(relu.date, "2026-12-01");
  EXPECT_EQ(relu.cnssSalarie, 6);
  EXPECT_EQ(relu.cnssEmployeur, 17.5);
  EXPECT_EQ(relu.plafondCnss, 400'000);
  EXPECT_EQ(relu.joursOuvres, 24);
  EXPECT_EQ(relu.tranchesImpot[0].taux, 1.5);
  EXPECT_FALSE(relu.tranchesImpot.back().jusqua.has_value());

  // Fewer than one working day is raised to one.
  saisie["joursOuvres"] = 0;
  // Zero is corrected without a word, while −1 and 32 are refused in the next test.
  EXPECT_EQ(enregistrerBareme(*store, horloge, saisie).joursOuvres, 1);
}

// Each case spoils one member of a valid form, so the message can only come from that member. A
// number sent as text is refused too, not converted.
TEST_F(BaremeStocke, RefuseUnBaremeFauxSansRienEcrire) {
  struct Cas {
    const char* chemin;
    json valeur;
    const char* message;
  };
  // Limits must rise strictly and start above zero. The second band ends at 400,000, so 350,000
  // for the third is too low, and 300,000 for the second merely equals the first. Only the last of
  // the eight bands, at index 7, may have no limit, and it must have none.
  const std::vector<Cas> cas{
      {"/cnssSalarie", 100.5, "La cotisation sociale salarié doit être comprise entre 0 et 100 %."},
      {"/cnssSalarie", "6", "La cotisation sociale salarié doit être comprise entre 0 et 100 %."},
      {"/cnssEmployeur", -1,
       "La cotisation sociale employeur doit être comprise entre 0 et 100 %."},
      {"/plafondCnss", -1, "Le plafond des cotisations doit être un nombre positif ou nul."},
      {"/plafondCnss", 2e12, "Le plafond des cotisations ne peut dépasser 1 000 000 000 000."},
      {"/joursOuvres", 32,
       "Le nombre de jours de travail par mois doit être compris entre 1 et 31."},
      {"/joursOuvres", -1,
       "Le nombre de jours de travail par mois doit être compris entre 1 et 31."},
      {"/joursOuvres", "vingt",
       "Le nombre de jours de travail par mois doit être compris entre 1 et 31."},
      {"/tranchesImpot/2/taux", 101,
       "Le taux de chaque tranche doit être compris entre 0 et 100 %."},
      {"/tranchesImpot/2/taux", nullptr,
       "Le taux de chaque tranche doit être compris entre 0 et 100 %."},
      {"/tranchesImpot/2/jusqua", 350'000, "Les limites des tranches doivent aller en croissant."},
      {"/tranchesImpot/1/jusqua", 300'000, "Les limites des tranches doivent aller en croissant."},
      {"/tranchesImpot/0/jusqua", 0, "Les limites des tranches doivent aller en croissant."},
      {"/tranchesImpot/3/jusqua", nullptr, "Indiquez la limite et le taux de chaque tranche."},
      {"/tranchesImpot/3", "treize", "Indiquez la limite et le taux de chaque tranche."},
      {"/tranchesImpot/7/jusqua", 9'000'000, "La dernière tranche n'a pas de limite."},
      {"/tranchesImpot/2/jusqua", 1e13,
       "La limite d'une tranche ne peut dépasser 1 000 000 000 000."},
      {"/tranchesImpot", json::array(),
       "Les tranches de l'impôt ne peuvent être ni ajoutées ni retirées."},
      {"/tranchesImpot", "toutes",
       "Les tranches de l'impôt ne peuvent être ni ajoutées ni retirées."},
  };
  for (const Cas& c : cas) {
    // A fresh form for each case, so that one fault does not carry over to the next.
    json saisie = saisieValide();
    saisie[json::json_pointer(c.chemin)] = c.valeur;
    EXPECT_EQ(refusPaie([&] { enregistrerBareme(*store, horloge, saisie); }), c.message)
        << c.chemin << " " << c.valeur;
  }
  // The number of bands is fixed both ways: the table above removes them all, and this form has
  // one too many, though its extra band is well formed.
  json enTrop = saisieValide();
  enTrop["tranchesImpot"].push_back({{"jusqua", nullptr}, {"taux", 40}});
  EXPECT_EQ(refusPaie([&] { enregistrerBareme(*store, horloge, enTrop); }),
            "Les tranches de l'impôt ne peuvent être ni ajoutées ni retirées.");
  // Checked once, after all the refusals: the key is still absent, so none of them wrote anything.
  EXPECT_FALSE(store->texte(cles::bareme).has_value());
}

}  // namespace
}  // namespace kelvo
