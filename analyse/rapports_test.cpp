/*
 * Checks the report catalogue, the screen, the exports and the refusal of an unknown id. Most
 * tests call the registered handlers directly, without a server, on a new store in a temporary
 * folder. The clock is fixed just after a local New Year, so a year taken from UTC would show up
 * as 2026 instead of 2027.
 */
#include "analyse/rapports.hpp"

#include <gtest/gtest.h>

#include "analyse/test_csv.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

TEST(CatalogueRapports, SeptRapportsDansLOrdre) {
  std::vector<std::string> ids, fichiers;
  for (const Rapport& r : catalogueRapports(2026)) {
    ids.push_back(r.id);
    fichiers.push_back(r.nomFichier);
    EXPECT_FALSE(r.titre.empty() || r.texte.empty()) << r.id;
  }
  // Whole lists are compared, so a report added, removed or moved must be changed here too.
  EXPECT_EQ(ids, (std::vector<std::string>{"ventes", "clients", "paiements", "stocks", "achats",
                                           "tresorerie", "benefice"}));
  EXPECT_EQ(fichiers,
            (std::vector<std::string>{"ventes.csv", "clients-credits.csv", "paiements-clients.csv",
                                      "etat-stock.csv", "achats.csv", "mouvements-argent.csv",
                                      "benefice-2026.csv"}));
}

// The order of the members matters: the time zone is set before the clock's local instant is
// computed, and the folder exists before the store opens in it. Destruction runs in reverse, so
// the store goes before its folder.
class RapportsTest : public ::testing::Test {
 protected:
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // New Year's Eve in Niamey, already 2027 there while UTC is still in 2026.
  Horloge horloge = horlogeFixe(instantLocal(2027, 1, 1, 0, 30, 0));
  Routes routes;

  void SetUp() override { enregistrerRoutesRapports(routes); }
  // Finds a handler by its registered name and runs it with a new context and no signed-in user.
  // An unregistered name makes at() throw, which fails the test. The route's module is not checked
  // on this path.
  json appeler(std::map<std::string, Route, std::less<>>& table, const char* nom,
               const json& arguments) {
    Contexte ctx{*store, horloge, ""};
    return table.at(nom).traiter(ctx, arguments);
  }
};

TEST_F(RapportsTest, LEcranDonneLeCatalogueDeLAnneeLocale) {
  const json ecran = appeler(routes.ecrans, "rapports", json::object());
  // Stops here on a wrong count, because reading index 6 of a shorter const json array is
  // undefined.
  ASSERT_EQ(ecran["rapports"].size(), 7u);
  EXPECT_EQ(ecran["rapports"][6]["nomFichier"], "benefice-2027.csv");
  EXPECT_EQ(ecran["rapports"][0]["titre"], "Toutes les ventes");
  EXPECT_EQ(routes.documents.at("rapportCsv").module, "rapports");
}

TEST_F(RapportsTest, ChaqueRapportSExporteAvecSonEnTete) {
  struct Cas {
    const char* id;
    const char* fichier;
    const char* premiereColonne;
    std::size_t lignes;
  };
  // The last number counts the header. No record is added to the store, so the lists give 1 row,
  // while the profit report gives 13: its header and twelve months.
  const std::vector<Cas> cas = {{"ventes", "ventes.csv", "Numéro", 1},
                                {"clients", "clients-credits.csv", "Code", 1},
                                {"paiements", "paiements-clients.csv", "Numéro", 1},
                                {"stocks", "etat-stock.csv", "Code", 1},
                                {"achats", "achats.csv", "Numéro", 1},
                                {"tresorerie", "mouvements-argent.csv", "Date", 1},
                                {"benefice", "benefice-2027.csv", "Mois", 13}};
  for (const Cas& c : cas) {
    const json csv = appeler(routes.documents, "rapportCsv", {{"id", c.id}});
    EXPECT_EQ(csv["nomFichier"], c.fichier);
    const LignesLues lignes = lireCsv(csv["contenu"].get<std::string>());
    // lireCsv returns no row when the byte order mark is missing, so this must stop the test
    // before lignes[0][0] is read.
    ASSERT_EQ(lignes.size(), c.lignes) << c.id;
    EXPECT_EQ(lignes[0][0], c.premiereColonne) << c.id;
  }
}

TEST_F(RapportsTest, LesEnTetesSuiventLaLangueEnregistree) {
  // The language is saved before the export because rapportCsv takes its translator from the store
  // at each call.
  enregistrer(*store, cles::langue, "en");
  const json csv = rapportCsv(*store, horloge, "ventes");
  EXPECT_EQ(lireCsv(csv["contenu"].get<std::string>())[0][0], "Number");
}

TEST_F(RapportsTest, UnRapportInconnuEstRefuse) {
  EXPECT_THROW(
      {
        try {
          // The text contains a valid id, which shows that the whole id is compared and not a part
          // of it.
          appeler(routes.documents, "rapportCsv", {{"id", "../ventes"}});
        } catch (const ErreurMetier& e) {
          EXPECT_STREQ(e.what(), "Rapport inconnu.");
          // Thrown again so that EXPECT_THROW still sees the exception after its message was
          // checked.
          throw;
        }
      },
      ErreurMetier);
}

}  // namespace
}  // namespace kelvo
