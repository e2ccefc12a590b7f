/*
 * Runs the two backup routes against a real Store in a sandbox folder, with a fixed clock so that
 * file names and recorded dates can be compared exactly. Each test fills the Store, calls a route
 * as the program would, then looks at three places: the answer, the files in the backup folder and
 * the keys that record the last backup. Refused or failed calls must leave the last two as they
 * were.
 */
#include "host/sauvegarde_automatique.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "host/bac_a_sable_test.hpp"
#include "protection/sauvegarde.hpp"
#include "protection/sauvegarde_chiffrement.hpp"

namespace kelvo {
namespace {

// 2024-06-01T10:00:00.000Z
constexpr std::int64_t kInstant = 1717236000000;

class SauvegardeAutomatiqueTest : public ::testing::Test {
 protected:
  BacASable bac;
  // Opened inside the sandbox's folder, so bac must be declared first; members are destroyed in
  // reverse order, which closes the Store before the sandbox goes.
  std::unique_ptr<Store> store = Store::ouvrir(bac.tmp.chemin / "kelvo-dubri.sqlite");
  Horloge horloge = horlogeFixe(kInstant);
  fs::path dossier = bac.documents / "KELVO Sauvegardes" / "KELVO DUBRI";

  // Registers fresh routes at each call, so nothing carries over between two calls except the
  // Store and the folder. A second answer of "not made" therefore comes from what the first call
  // recorded.
  nlohmann::json appeler() {
    Routes routes;
    enregistrerRouteSauvegardeAutomatique(routes, bac.reglages());
    Contexte contexte{*store, horloge, "u1"};
    return routes.actions.at("sauvegardeAutomatique").traiter(contexte, nlohmann::json::object());
  }
};

TEST_F(SauvegardeAutomatiqueTest, WritesTheDayFileFromTheStoreOnceADayAndRecordsIt) {
  ASSERT_TRUE(store->ecrireTexte(cles::ventes, R"([{"id":"v1","total":1500},{"id":"v2"}])"));
  ASSERT_TRUE(store->ecrireTexte(cles::structure, R"({"nom":"Boutique Éclair"})"));

  const nlohmann::json reponse = appeler();
  const fs::path fichier = dossier / "sauvegarde-auto-2024-06-01.json";
  // The whole object is compared, so an extra key in the answer would fail the test.
  EXPECT_EQ(reponse, (nlohmann::json{{"faite", true}, {"path", fichier.string()}}));
  // The answer carries nothing of the data; the file is a whole backup the reader accepts.
  const LectureSauvegarde lue = lireSauvegarde(lireFichier(fichier), std::nullopt);
  // The two sales are counted; the structure object written beside them adds nothing to the
  // number.
  EXPECT_EQ(lue.enregistrements, 2);
  EXPECT_EQ(store->texte(cles::sauvegardeDerniere), R"("2024-06-01T10:00:00.000Z")");
  EXPECT_EQ(store->texte(cles::sauvegardeDerniereAuto), R"("2024-06-01")");

  // The same day it is not due again, and nothing more is written.
  EXPECT_EQ(appeler(), (nlohmann::json{{"faite", false}}));
  EXPECT_EQ(entrees(dossier), std::vector<std::string>{"sauvegarde-auto-2024-06-01.json"});
}

TEST_F(SauvegardeAutomatiqueTest, NothingIsWrittenWithoutRecordsOrWhenSwitchedOff) {
  // The Store holds no record yet, so there is nothing to back up. The next call has a sale to
  // save and is stopped by the switch alone.
  EXPECT_EQ(appeler(), (nlohmann::json{{"faite", false}}));
  ASSERT_TRUE(store->ecrireTexte(cles::ventes, R"([{"id":"v1"}])"));
  ASSERT_TRUE(store->ecrireTexte(cles::sauvegardeAutoActive, R"("non")"));
  EXPECT_EQ(appeler(), (nlohmann::json{{"faite", false}}));
  EXPECT_FALSE(fs::exists(dossier / "sauvegarde-auto-2024-06-01.json"));
  EXPECT_FALSE(store->texte(cles::sauvegardeDerniereAuto));
}

TEST_F(SauvegardeAutomatiqueTest, ManualBackupsAndSafetyCopiesGoToTheFolderPlainOrEncrypted) {
  ASSERT_TRUE(store->ecrireTexte(cles::ventes, R"([{"id":"v1","total":1500}])"));
  Routes routes;
  enregistrerRouteSauvegardeAutomatique(routes, bac.reglages());
  const Route& route = routes.actions.at("enregistrerSauvegarde");
  EXPECT_EQ(route.module, "parametres");
  Contexte contexte{*store, horloge, "u1"};
  const auto faire = [&](const nlohmann::json& arguments) {
    return route.traiter(contexte, arguments);
  };

  const nlohmann::json manuelle = faire({{"motif", "manuelle"}});
  const fs::path fichier = fs::path(manuelle["path"].get<std::string>());
  EXPECT_EQ(fichier.parent_path(), dossier);
  EXPECT_TRUE(fichier.filename().string().starts_with("sauvegarde-2024-06-01-"));
  EXPECT_EQ(manuelle["enregistrements"], 1);
  EXPECT_EQ(lireSauvegarde(lireFichier(fichier), std::nullopt).enregistrements, 1);
  EXPECT_EQ(store->texte(cles::sauvegardeDerniere), R"("2024-06-01T10:00:00.000Z")");
  // A manual backup updates the date of the last backup but leaves the automatic day unset.
  EXPECT_FALSE(store->texte(cles::sauvegardeDerniereAuto));

  // One second later, so that the recorded date of this second backup differs from the first and
  // the final check can tell which one was kept.
  horloge = horlogeFixe(kInstant + 1000);
  const nlohmann::json chiffree =
      faire({{"motif", "avant-restauration"}, {"motDePasse", "un mot de passe"}});
  const fs::path fichierChiffre = fs::path(chiffree["path"].get<std::string>());
  EXPECT_TRUE(fichierChiffre.filename().string().starts_with("avant-restauration-"));
  EXPECT_THROW(lireSauvegarde(lireFichier(fichierChiffre), std::nullopt), ErreurMotDePasseRequis);
  EXPECT_EQ(
      lireSauvegarde(lireFichier(fichierChiffre), std::string("un mot de passe")).enregistrements,
      1);

  // Refusals leave no file and record nothing.
  horloge = horlogeFixe(kInstant + 2000);
  // The password has 5 characters where 8 are required.
  EXPECT_EQ(refusDe([&] {
              faire({{"motif", "manuelle"}, {"motDePasse", "court"}});
            }),
            "Le mot de passe doit contenir au moins 8 caractères.");
  // "auto" is a real motif that this route refuses, "hebdo" is an unknown one, and the last two
  // are not texts. They share one sentence.
  for (const nlohmann::json& motif : {nlohmann::json("auto"), nlohmann::json("hebdo"),
                                      nlohmann::json(42), nlohmann::json(nullptr)}) {
    EXPECT_EQ(refusDe([&] { faire({{"motif", motif}}); }), "Type de sauvegarde inconnu");
  }
  EXPECT_EQ(entrees(dossier).size(), 2u);
  // Still 10:00:01, the time of the encrypted copy: the refusals ran with the clock at 10:00:02
  // and would have left that time had they recorded anything.
  EXPECT_EQ(store->texte(cles::sauvegardeDerniere), R"("2024-06-01T10:00:01.000Z")");
}

TEST_F(SauvegardeAutomatiqueTest, AFolderThatCannotBeWrittenRecordsNothing) {
  // A record is needed for the backup to be due; with an empty Store the call would answer without
  // trying to write, and the failure would not be exercised.
  ASSERT_TRUE(store->ecrireTexte(cles::ventes, R"([{"id":"v1"}])"));
  // A file where the backup folder should be.
  fs::create_directories(dossier.parent_path());
  // With an ordinary file at that path, the folder can be neither created nor written into.
  ecrireFichier(dossier, "pas un dossier");
  // Checks that the call is refused, whatever the wording.
  EXPECT_FALSE(refusDe([&] { appeler(); }).empty());
  EXPECT_FALSE(store->texte(cles::sauvegardeDerniere));
  EXPECT_FALSE(store->texte(cles::sauvegardeDerniereAuto));
}

}  // namespace
}  // namespace kelvo
