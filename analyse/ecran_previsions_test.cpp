/*
 * Exercises the forecast routes by calling their handlers directly. The fixture registers the
 * routes in its own tables, and the tests record operations, a loan or events in a temporary
 * store, then compare the JSON that comes back. The clock is fixed in January 2026, so the
 * averages and the position of a month in the curves are known in advance. Refusals are compared
 * by their exact message.
 */
#include "analyse/ecran_previsions.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "finances/prets.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Turns the outcome of a call into text, so that a refusal and an acceptance are compared in the
// same way. Another kind of exception is not caught here and fails the test.
template <class F>
std::string refus(F&& f) {
  try {
    f();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  return "(accepté)";
}

class EcranPrevisionsTest : public ::testing::Test {
 protected:
  // Members are built in this order: the time zone must be in force before instantLocal computes
  // the clock below, and the folder must exist before the store opens in it. Destruction runs the
  // other way, so the store goes before its folder.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Monday 5 January 2026, 10:00 in Niamey.
  Horloge horloge = horlogeFixe(instantLocal(2026, 1, 5, 10, 0, 0));
  Routes routes;

  void SetUp() override { enregistrerRoutesPrevisions(routes); }

  json appeler(const std::map<std::string, Route, std::less<>>& table, const std::string& nom,
               const json& arguments) {
    Contexte ctx{*store, horloge, "u1"};
    // A name missing from the table makes at() throw std::out_of_range, which refus does not
    // catch.
    return table.at(nom).traiter(ctx, arguments);
  }
  json calcul(const json& arguments) { return appeler(routes.calculs, "previsions", arguments); }
  void operation(const char* type, std::int64_t montant, int annee, int mois) {
    Operation o;
    // Noon on the 10th stays far from both ends of the month, so the time zone cannot move the
    // operation into a neighbouring one.
    o.date = isoUtc(instantLocal(annee, mois, 10, 12, 0, 0));
    o.type = type;
    o.compteId = "caisse";
    o.montant = montant;
    enregistrerOperation(*store, horloge, o);
  }
};

TEST_F(EcranPrevisionsTest, EveryRouteBelongsToTheModuleAndNeedsSignIn) {
  const std::vector<std::pair<const std::map<std::string, Route, std::less<>>*, const char*>>
      attendues{{&routes.ecrans, "previsions"},
                {&routes.calculs, "previsions"},
                {&routes.actions, "enregistrerEvenementsPrevision"}};
  for (const auto& [table, nom] : attendues) {
    // ASSERT stops the test here when the route is missing, before at() below would throw.
    ASSERT_TRUE(table->contains(nom)) << nom;
    EXPECT_EQ(table->at(nom).module, "previsions") << nom;
    EXPECT_FALSE(table->at(nom).horsConnexion) << nom;
  }
}

TEST_F(EcranPrevisionsTest, ThreeCurvesFromTheAveragesWithTheInstalmentInTheThirdMonth) {
  // 90 000 in and 30 000 out over the three months before January.
  operation("autre-recette", 90'000, 2025, 11);
  operation("depense", 30'000, 2025, 12);
  // At a zero rate over one month, the whole 150,000 falls due in a single instalment on 5 March,
  // the third month of the forecast.
  enregistrerPret(*store, horloge,
                  {{"preteur", "BOA"},
                   {"compteId", "banque"},
                   {"montant", 150'000},
                   {"tauxAnnuel", 0},
                   {"dureeMois", 1},
                   {"methode", "annuites"},
                   {"premiereEcheance", "2026-03-05"},
                   {"frais", 0},
                   {"note", ""}},
                  false);
  const json ecran = appeler(routes.ecrans, "previsions", json::object());
  // 90,000 − 30,000: the borrowed 150,000 is not part of the available money.
  EXPECT_EQ(ecran["argentDisponible"], 60'000);
  EXPECT_EQ(ecran["moyennes"]["encaissementsMoyens"], 30'000);
  EXPECT_EQ(ecran["moyennes"]["autresSortiesMoyennes"], 10'000);
  EXPECT_EQ(ecran["moisCourant"], "2026-01");

  const json p = calcul({{"horizon", 3}, {"ventes", 0}, {"charges", 0}});
  ASSERT_EQ(p["prevu"].size(), 3u);
  // 60,000 + 30,000 − 10,000 = 80,000, and the same net 20,000 brings February to 100,000.
  EXPECT_EQ(p["prevu"][0]["solde"], 80'000);
  EXPECT_EQ(p["prevu"][1]["solde"], 100'000);
  EXPECT_EQ(p["prevu"][2]["connus"], -150'000);
  // 100,000 + 20,000 − 150,000: March is the first month below zero.
  EXPECT_EQ(p["prevu"][2]["solde"], -30'000);
  EXPECT_EQ(p["premierNegatif"], "2026-03");
  // Favourable: money in + 15 %; prudent: − 20 %; the outflows are charges.
  EXPECT_EQ(p["favorable"][0]["encaissements"], 34'500);
  EXPECT_EQ(p["prudent"][0]["encaissements"], 24'000);
  EXPECT_EQ(p["prudent"][0]["decaissements"], 10'000);
  // An absent horizon counts as 12 months.
  EXPECT_EQ(calcul(json::object())["prevu"].size(), 12u);
  // A fall of 100 % leaves no money in at all.
  EXPECT_EQ(calcul({{"horizon", 12}, {"ventes", -100}})["prevu"][0]["encaissements"], 0);
}

TEST_F(EcranPrevisionsTest, TheHorizonAndTheScenarioAreBounded) {
  struct Cas {
    json corps;
    const char* message;
  };
  const char* kPourcent = "Le pourcentage doit être un nombre entier entre -1000 et 1000.";
  // The bodies without a horizon take the default one, so it is the percentage that gets them
  // refused. Text such as "12" is refused even when it spells an accepted number, and 1e300 is a
  // number far beyond the integer range.
  const std::vector<Cas> cas{
      {{{"horizon", 6}}, "L'horizon doit être de 3 ou 12 mois."},
      {{{"horizon", "12"}}, "L'horizon doit être de 3 ou 12 mois."},
      {{{"horizon", 3.5}}, "L'horizon doit être de 3 ou 12 mois."},
      {{{"ventes", 1.5}}, kPourcent},
      {{{"ventes", 1001}}, kPourcent},
      {{{"charges", -1001}}, kPourcent},
      {{{"charges", "5"}}, kPourcent},
      {{{"ventes", 1e300}}, kPourcent},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(refus([&] { calcul(c.corps); }), c.message) << c.corps.dump();
  }
  // Both bounds are themselves accepted.
  EXPECT_EQ(refus([&] {
              calcul({{"horizon", 3}, {"ventes", -1000}, {"charges", 1000}});
            }),
            "(accepté)");
}

TEST_F(EcranPrevisionsTest, TheActionSavesTheWholeListAndRefusesABodyWithoutOne) {
  const json r = appeler(
      routes.actions, "enregistrerEvenementsPrevision",
      {{"evenements",
        json::array({{{"mois", "2026-04"}, {"libelle", "Subvention"}, {"montant", 500'000}}})}});
  ASSERT_EQ(r["evenements"].size(), 1u);
  EXPECT_EQ(appeler(routes.ecrans, "previsions", json::object())["evenements"][0]["libelle"],
            "Subvention");
  // Beyond a 3-month horizon it changes nothing; within 12 months it does.
  EXPECT_EQ(calcul({{"horizon", 3}})["prevu"][2]["solde"], 0);
  EXPECT_EQ(calcul({{"horizon", 12}})["prevu"][3]["solde"], 500'000);
  EXPECT_EQ(
      refus([&] { appeler(routes.actions, "enregistrerEvenementsPrevision", json::object()); }),
      "La liste des événements est invalide.");
}

}  // namespace
}  // namespace kelvo
