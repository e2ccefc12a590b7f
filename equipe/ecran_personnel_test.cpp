/*
 * Checks the staff screen on a real store in a temporary folder, with the clock fixed so that the
 * current month is November 2026. The tests hire people, add advances, marks and tasks through the
 * same functions the actions use, then read the JSON of ecranPersonnel. The choice of the proposed
 * account and the module of the routes are tested apart, without a store.
 */
#include "equipe/ecran_personnel.hpp"

#include <gtest/gtest.h>

#include "core/api.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "equipe/paie.hpp"
#include "equipe/personnel.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Tuesday 2026-11-17 at 10:00 in Niamey.
class EcranPersonnel : public ::testing::Test {
 protected:
  // The order of these members matters. The time zone must be set before instantLocal works out
  // the clock, and the folder must exist before the store opens its file in it; destruction runs
  // the other way, closing the store before the folder goes.
  FuseauTemporaire fuseau{"Africa/Lagos"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  Horloge horloge = horlogeFixe(instantLocal(2026, 11, 17, 10, 0, 0));

  Employe embaucher(const std::string& nom, const std::string& typePaie, bool actif = true) {
    return enregistrerEmploye(
        *store, horloge,
        {{"nom", nom}, {"typePaie", typePaie}, {"montantBase", 1000}, {"actif", actif}});
  }
  json ecran(std::string_view mois = "") { return ecranPersonnel(*store, horloge, mois); }
};

TEST_F(EcranPersonnel, LesEmployesAvecLeurAvanceEtLaGrilleDesActifs) {
  const Employe awa = embaucher("Awa", "mensuel");
  const Employe parti = embaucher("Moussa", "journalier", false);
  donnerAvance(*store, horloge,
               {{"employeId", awa.id},
                {"montant", 50000},
                {"mode", "tranches"},
                {"tranche", 10000},
                {"compteId", "caisse"}});
  // Two payslips put straight into the store, alike but for their id and status. Only the paid one
  // repays the advance: 50 000 - 10 000 = 40 000, where counting the cancelled one would give 30
  // 000.
  Bulletin paye;
  paye.id = "b1";
  paye.employeId = awa.id;
  paye.avanceDeduite = 10000;
  Bulletin annule = paye;
  annule.id = "b2";
  annule.statut = std::string(kBulletinAnnule);
  ASSERT_TRUE(store->insererEnTete(cles::bulletins,
                                   {versFiche(versJson(paye)), versFiche(versJson(annule))}));
  noterPresence(*store, awa.id, "2026-11-02", kPresent);
  noterPresence(*store, awa.id, "2026-11-03", kDemiJournee);
  // A mark outside November, which must stay out of that month's grid and count and appear when
  // October is asked for.
  noterPresence(*store, awa.id, "2026-10-30", kAbsent);

  const json e = ecran();
  EXPECT_EQ(e["mois"], "2026-11");
  ASSERT_EQ(e["employes"].size(), 2u);
  EXPECT_EQ(e["employes"][0]["nom"], "Awa");
  EXPECT_EQ(e["employes"][0]["resteAvance"], 40000);
  EXPECT_EQ(e["employes"][1]["id"], parti.id);
  EXPECT_EQ(e["employes"][1]["actif"], false);
  // Only the active employee has a row in the grid, with the month's marks only.
  ASSERT_EQ(e["grille"].size(), 1u);
  EXPECT_EQ(e["grille"][0]["jours"], (json{{"2", "present"}, {"3", "demi"}}));
  // One day present and one half day: 1 + 0.5.
  EXPECT_EQ(e["grille"][0]["compte"]["total"], 1.5);
  ASSERT_EQ(e["jours"].size(), 30u);
  std::vector<int> dimanches;
  for (const json& j : e["jours"]) {
    if (j["dimanche"].get<bool>()) dimanches.push_back(j["jour"].get<int>());
  }
  // The 17th being a Tuesday, the 1st is a Sunday, and so is every seventh day after it.
  EXPECT_EQ(dimanches, (std::vector<int>{1, 8, 15, 22, 29}));
  EXPECT_EQ(e["cycle"],
            (json{{"", "present"}, {"present", "absent"}, {"absent", "demi"}, {"demi", ""}}));
  ASSERT_EQ(e["avances"].size(), 1u);
  EXPECT_EQ(e["avances"][0]["nom"], "Awa");
  EXPECT_EQ(e["compteParDefaut"], "caisse");
  EXPECT_FALSE(e["ongletTaches"].get<bool>());

  // Another month reads its own marks; a month that is none gives the current one.
  const json octobre = ecran("2026-10");
  EXPECT_EQ(octobre["grille"][0]["jours"], (json{{"30", "absent"}}));
  EXPECT_EQ(octobre["jours"].size(), 31u);
  EXPECT_EQ(ecran("2026-13")["mois"], "2026-11");
}

// The task tab is there while an active employee is paid by the task, and goes with the last.
TEST_F(EcranPersonnel, LOngletDesTachesSuitLesEmployesALaTacheActifs) {
  Employe issa = embaucher("Issa", "tache");
  const Tache t =
      ajouterTache(*store, {{"employeId", issa.id}, {"date", "2026-11-16"}, {"quantite", 3}});
  json e = ecran();
  EXPECT_TRUE(e["ongletTaches"].get<bool>());
  ASSERT_EQ(e["taches"].size(), 1u);
  EXPECT_EQ(e["taches"][0]["id"], t.id);
  EXPECT_EQ(e["taches"][0]["nom"], "Issa");

  // Saving with the same id updates Issa instead of hiring someone else. He was the only employee
  // paid by the task, so the tab goes, and the grid is left with no row.
  enregistrerEmploye(*store, horloge,
                     {{"id", issa.id}, {"nom", "Issa"}, {"montantBase", 1000}, {"actif", false}});
  e = ecran();
  EXPECT_FALSE(e["ongletTaches"].get<bool>());
  EXPECT_TRUE(e["grille"].empty());
}

TEST(ComptesDeVersement, LaPremiereCaisseActiveSinonLePremierCompteActif) {
  const auto compte = [](std::string id, std::string type, bool actif) {
    Compte c;
    c.id = std::move(id);
    c.type = std::move(type);
    c.actif = actif;
    return c;
  };
  struct Cas {
    std::vector<Compte> comptes;
    std::vector<std::string> actifs;
    std::string parDefaut;
  };
  // The first case passes over the closed cash account and prefers the open one to the bank listed
  // before it. The second has no open cash account and takes the first open one, m. The third has
  // none open, so the list and the proposal are both empty.
  const std::vector<Cas> cas{
      {{compte("b", "banque", true), compte("c1", "caisse", false), compte("c2", "caisse", true)},
       {"b", "c2"},
       "c2"},
      {{compte("c1", "caisse", false), compte("m", "mobile", true), compte("b", "banque", true)},
       {"m", "b"},
       "m"},
      {{compte("c1", "caisse", false)}, {}, ""},
  };
  for (const Cas& c : cas) {
    const ComptesDeVersement v = comptesDeVersement(c.comptes);
    std::vector<std::string> actifs;
    for (const Compte& x : v.comptes) actifs.push_back(x.id);
    EXPECT_EQ(actifs, c.actifs);
    EXPECT_EQ(v.parDefaut, c.parDefaut);
  }
}

// Salaries are shown to those allowed to see them only: every route of the screen belongs to
// its module, which the server opens to such users only.
TEST(RoutesPersonnel, ChaqueRouteAppartientAuModulePersonnel) {
  Routes routes;
  enregistrerRoutesPersonnel(routes);
  std::size_t nombre = 0;
  // All four tables are walked, including those this screen leaves empty, so a computation or
  // document added later is checked too.
  for (const auto* table : {&routes.ecrans, &routes.actions, &routes.calculs, &routes.documents}) {
    for (const auto& [nom, route] : *table) {
      EXPECT_EQ(route.module, "personnel") << nom;
      EXPECT_FALSE(route.horsConnexion) << nom;
      ++nombre;
    }
  }
  // Without a minimum, the loops would pass on tables with nothing in them. Seven is one screen
  // and six actions.
  EXPECT_GE(nombre, 7u);
}

}  // namespace
}  // namespace kelvo
