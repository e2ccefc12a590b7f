/*
 * Checks the analyses routes against a small temporary store with two sales, one article, one
 * service and a clock fixed on a Tuesday. The fixture registers the real routes and the tests call
 * their handlers directly, so the figures pass through the real calculations. The expected amounts
 * all derive from the records saved in SetUp: changing one there shifts several tests. Permissions
 * on the routes are checked as data, while the hiding of margins is checked by running the screen
 * under two users.
 */
#include "analyse/ecran_analyses.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

class EcranAnalysesTest : public ::testing::Test {
 protected:
  // Declared before the clock because members are initialised in order and instantLocal must
  // already read Lagos time.
  FuseauTemporaire fuseau{"Africa/Lagos"};
  // Declared before the store, so it is destroyed after it and the database is closed before its
  // folder goes.
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Tuesday 10 March 2026, 10:00 in Lagos.
  Horloge horloge = horlogeFixe(instantLocal(2026, 3, 10, 10, 0, 0));
  Routes routes;

  void SetUp() override {
    enregistrerRoutesAnalyses(routes);
    // The day before the fixed clock, hence inside the month, the quarter and the year under test.
    const std::string jour = "2026-03-09T10:00:00.000Z";
    enregistrer(
        *store, cles::articles,
        json::array(
            {{{"id", "a"},
              {"code", "ART-0001"},
              {"nom", "Riz"},
              {"type", "article"},
              {"unite", "sac"}},
             {{"id", "s"}, {"code", "ART-0002"}, {"nom", "Livraison"}, {"type", "service"}}}));
    // A line without an id gets a null articleId, which makes it a sale without detail.
    const auto ligne = [](std::optional<std::string> id, double q, double prix) {
      json l{{"libelle", "x"}, {"quantite", q}, {"prixUnitaire", prix}, {"remise", 0}};
      l["articleId"] = id ? json(*id) : json(nullptr);
      return l;
    };
    // The lines of v1 add up to 2 x 3000 + 6000 = 12000 for a total of 10000, so the 2000 of
    // reduction has to be shared between them. v2 is unpaid and names client c1, who is
    // deliberately not saved.
    enregistrer(*store, cles::ventes,
                json::array({{{"id", "v1"},
                              {"numero", "R1"},
                              {"date", jour},
                              {"total", 10000},
                              {"paye", 10000},
                              {"mode", "Espèces"},
                              {"lignes", {ligne("a", 2, 3000), ligne("s", 1, 6000)}}},
                             {{"id", "v2"},
                              {"numero", "R2"},
                              {"date", jour},
                              {"total", 500},
                              {"paye", 0},
                              {"clientId", "c1"},
                              {"mode", "Crédit"},
                              {"lignes", {ligne(std::nullopt, 1, 500)}}}}));
    // The sale movement carries the cost: 2 sacks at 1500 make 3000. The initial 10 sacks leave 8
    // in stock, which the dormant list test relies on.
    enregistrer(*store, cles::mouvements,
                json::array({{{"id", "m1"},
                              {"date", jour},
                              {"articleId", "a"},
                              {"magasinId", "principal"},
                              {"quantite", -2},
                              {"type", "vente"},
                              {"coutUnitaire", 1500},
                              {"reference", "R1"}},
                             {{"id", "m0"},
                              {"date", "2025-06-01T10:00:00.000Z"},
                              {"articleId", "a"},
                              {"magasinId", "principal"},
                              {"quantite", 10},
                              {"type", "initial"},
                              {"coutUnitaire", 1500},
                              {"reference", ""}}}));
  }

  // Runs the handler without looking at the route's module or permission; an unknown name throws
  // from at().
  json appeler(const std::map<std::string, Route, std::less<>>& table, const std::string& nom,
               const json& arguments, const std::string& utilisateur = "") {
    Contexte ctx{*store, horloge, utilisateur};
    return table.at(nom).traiter(ctx, arguments);
  }
};

// Since appeler bypasses the route's access fields, they are compared here directly.
TEST_F(EcranAnalysesTest, RoutesDuModuleEtCsvReserveAuxMarges) {
  EXPECT_EQ(routes.ecrans.at("analyses").module, "analyses");
  EXPECT_EQ(routes.ecrans.at("analyses").permission, "");
  EXPECT_EQ(routes.documents.at("margesCsv").module, "analyses");
  EXPECT_EQ(routes.documents.at("margesCsv").permission, "voirMarges");
}

TEST_F(EcranAnalysesTest, UnePeriodeInconnueSeLitCommeLeMois) {
  // Besides the valid names, covers an unknown name, a value that is not a string, a missing key
  // and arguments that are not an object.
  const std::vector<std::pair<json, std::string>> cas{{{{"periode", "trimestre"}}, "trimestre"},
                                                      {{{"periode", "annee"}}, "annee"},
                                                      {{{"periode", "annee-prec"}}, "annee-prec"},
                                                      {{{"periode", "semaine"}}, "mois"},
                                                      {{{"periode", 3}}, "mois"},
                                                      {json::object(), "mois"},
                                                      {json::array(), "mois"}};
  for (const auto& [arguments, attendue] : cas) {
    EXPECT_EQ(periodeDesAnalyses(arguments), attendue) << arguments.dump();
  }
  // The screen returns the name it really used, not the one it was sent.
  const json e = appeler(routes.ecrans, "analyses", {{"periode", "n'importe"}});
  EXPECT_EQ(e["periode"], "mois");
  EXPECT_EQ(e["debut"], "2026-03-01");
  EXPECT_EQ(e["fin"], "2026-04-01");
}

TEST_F(EcranAnalysesTest, ChiffresDuMoisEtMargesAffichees) {
  const json e = appeler(routes.ecrans, "analyses", {{"periode", "mois"}});
  EXPECT_EQ(e["jours"], 9);  // 1st March midnight to the 10th at 10:00: 9.4 days
  // 10000 for v1 plus 500 for v2; the average of the two is 5250.
  EXPECT_EQ(e["stats"]["ventes"], 10500);
  EXPECT_EQ(e["stats"]["nombre"], 2);
  EXPECT_EQ(e["stats"]["panierMoyen"], 5250);
  // 5000 for the service, 2000 for the rice and 500 without detail; 7500 / 10500 is 71.4 %,
  // rounded to 71.
  EXPECT_EQ(e["stats"]["marge"], 7500);
  EXPECT_EQ(e["stats"]["pourcentMarge"], 71);
  EXPECT_EQ(e["stats"]["du"], 500);
  ASSERT_EQ(e["marges"].size(), 3u);
  // The service: its margin and rate are not shown, its margin counts as its sales.
  EXPECT_EQ(e["marges"][0]["cle"], "s");
  // Its 6000 is half of the 12000 of lines, so it takes half of the 10000 really charged.
  EXPECT_EQ(e["marges"][0]["ventes"], 5000);
  EXPECT_TRUE(e["marges"][0]["marge"].is_null());
  EXPECT_TRUE(e["marges"][0]["pourcent"].is_null());
  // Rows run by falling margin, 5000, 2000, 500, even though the first one is hidden. The rice
  // sold for 5000 and cost 3000, hence 2000 and 40 %.
  EXPECT_EQ(e["marges"][1]["cle"], "a");
  EXPECT_EQ(e["marges"][1]["marge"], 2000);
  EXPECT_EQ(e["marges"][1]["pourcent"], 40);
  // Sales without detail show their margin (their cost is in the expenses), but no rate.
  EXPECT_EQ(e["marges"][2]["cle"], "sans-detail");
  EXPECT_EQ(e["marges"][2]["marge"], 500);
  EXPECT_TRUE(e["marges"][2]["pourcent"].is_null());
  ASSERT_EQ(e["clients"].size(), 1u);
  EXPECT_EQ(e["clients"][0]["credit"], 500);
  EXPECT_TRUE(e["clients"][0]["nom"].is_null());  // no such client any more
  // Slot 0 is Monday: 9 March 2026 was one, and both sales fall on it.
  EXPECT_EQ(e["parJour"], json::array({10500, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(e["dormants"].empty());  // 8 sacks left, but sold yesterday
}

TEST_F(EcranAnalysesTest, CsvDesMargesDeLaPeriode) {
  const json d = appeler(routes.documents, "margesCsv", {{"periode", "annee"}});
  // The name takes the first day of the period, here that of the year, not the day of the export.
  EXPECT_EQ(d["nomFichier"], "marges-2026-01-01.csv");
  const std::string contenu = d["contenu"];
  EXPECT_NE(
      contenu.find("\"Article\";\"Quantité\";\"Ventes\";\"Coût\";\"Marge\";\"Taux de marge (%)\""),
      std::string::npos)
      << contenu;
  // Same figures as on the screen, with the cost added: the only sales of the year are those of
  // March.
  EXPECT_NE(contenu.find("\"Riz\";\"2\";\"5000\";\"3000\";\"2000\";\"40\""), std::string::npos)
      << contenu;
  // The file gives a rate of 100 where the screen gives null, because it doesn't treat a zero cost
  // as unknown.
  EXPECT_NE(contenu.find("\"Ventes sans détail\";\"1\";\"500\";\"0\";\"500\";\"100\""),
            std::string::npos)
      << contenu;
}

TEST_F(EcranAnalysesTest, UnRoleSansLesMargesNeRecoitNiCoutNiMarge) {
  enregistrer(
      *store, cles::utilisateurs,
      json::array({{{"id", "p"},
                    {"nom", "Patron"},
                    {"role", "Propriétaire"},
                    {"statut", "Actif"},
                    {"pinSel", "sel"},
                    {"pinEmpreinte", "empreinte"}},
                   {{"id", "v"}, {"nom", "Vendeur"}, {"role", "Vendeur"}, {"statut", "Actif"}}}));
  const json e = appeler(routes.ecrans, "analyses", {{"periode", "mois"}}, "v");
  EXPECT_FALSE(e["voirMarges"].get<bool>());
  // The keys must be absent, not null, so that nothing in the answer hints at a margin.
  for (const char* cache : {"marge", "pourcentMarge", "rotation", "joursDeStock"}) {
    EXPECT_FALSE(e["stats"].contains(cache)) << cache;
  }
  for (const json& m : e["marges"]) {
    EXPECT_FALSE(m.contains("marge"));
    EXPECT_FALSE(m.contains("pourcent"));
  }
  // The same request as the owner shows that the fields were missing because of the role and not
  // for lack of data.
  const json p = appeler(routes.ecrans, "analyses", {{"periode", "mois"}}, "p");
  EXPECT_TRUE(p["voirMarges"].get<bool>());
  EXPECT_TRUE(p["stats"].contains("marge"));
}

}  // namespace
}  // namespace kelvo
