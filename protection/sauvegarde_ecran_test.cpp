/*
 * Pins down how a backup is named, prepared, recorded, judged due, read and restored, by direct
 * calls and through the registered routes. The fixture opens a Store in a temporary folder and
 * fixes the clock at 23:30 UTC in a zone one hour ahead, so the UTC and local dates differ and a
 * mix-up between them shows. Data goes in through ecrire, an operation runs directly or through
 * appeler, and the outcome is compared with the returned JSON or the raw text left in the Store.
 * Refusals are compared by their message, which messageDe extracts.
 */
#include "protection/sauvegarde_ecran.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "protection/sauvegarde.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// EXPECT and not ASSERT: ASSERT macros return without a value and so need a void function. A text
// that cannot be read therefore marks the test as failed and lets it go on.
std::int64_t instant(const char* iso) {
  std::int64_t ms = 0;
  EXPECT_TRUE(lireInstant(iso, ms)) << iso;
  return ms;
}

// Returns the refusal's message, or an empty text when the action raises nothing, so a comparison
// with an expected message also fails if the refusal never came. Exceptions of other types pass
// through and fail the test.
template <class Action>
std::string messageDe(Action&& action) {
  try {
    action();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  return "";
}

struct CasHorodatage {
  const char* instant;
  const char* motif;
  const char* horodatage;
};

TEST(HorodatageSauvegarde, LocalDateForAutoLocalTimeForTheOthers) {
  // Niamey is one hour ahead of UTC, all year round.
  FuseauTemporaire fuseau("Africa/Niamey");
  // One hour is added, then the milliseconds are dropped without rounding: 14:25:01.999 UTC gives
  // 152501. The additions that cross midnight must move the date too, 23:00:00 on 31 December
  // becoming 2025-01-01-000000, with midnight written 00 and not 24.
  const CasHorodatage cas[] = {
      {"2024-05-31T14:25:01.123Z", "auto", "2024-05-31"},
      {"2024-05-31T14:25:01.123Z", "manuelle", "2024-05-31-152501"},
      {"2024-05-31T14:25:01.999Z", "avant-restauration", "2024-05-31-152501"},
      {"2024-05-31T23:30:00.000Z", "auto", "2024-06-01"},
      {"2024-05-31T23:30:00.000Z", "avant-import", "2024-06-01-003000"},
      {"2024-12-31T22:59:59.000Z", "manuelle", "2024-12-31-235959"},
      {"2024-12-31T23:00:00.000Z", "manuelle", "2025-01-01-000000"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(horodatageSauvegarde(instant(c.instant), c.motif), c.horodatage)
        << c.instant << " " << c.motif;
  }
}

// "auto" and "manuelle" share the prefix "sauvegarde", so only the length of the time stamp tells
// their files apart. The stamp is copied as given.
TEST(NomTelechargementSauvegarde, PrefixByReason) {
  EXPECT_EQ(nomTelechargementSauvegarde("manuelle", "2024-05-31-152501"),
            "sauvegarde-dubri-2024-05-31-152501.json");
  EXPECT_EQ(nomTelechargementSauvegarde("auto", "2024-05-31"), "sauvegarde-dubri-2024-05-31.json");
  EXPECT_EQ(nomTelechargementSauvegarde("avant-restauration", "2024-05-31-152501"),
            "avant-restauration-dubri-2024-05-31-152501.json");
  EXPECT_EQ(nomTelechargementSauvegarde("avant-import", "2024-05-31-152501"),
            "avant-import-dubri-2024-05-31-152501.json");
}

// Members are built in the order declared and destroyed in reverse: the zone is set first, the
// Store needs the folder, and contexte needs both the Store and the clock. Keep that order when
// adding one. A test that replaces store must not go on using contexte, which was built from the
// first one.
class SauvegardeEcranTest : public ::testing::Test {
 protected:
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "donnees.sqlite");
  Horloge horloge = horlogeFixe(instant("2024-05-31T23:30:00.000Z"));  // 1 June, 00:30 in Niamey
  Contexte contexte{*store, horloge, ""};
  Routes routes;

  void SetUp() override { enregistrerRoutesSauvegarde(routes); }

  // Calls a route's handler directly, so the module and connection rules of the route are not
  // applied here; the last test checks those. at() raises on a misspelled name where operator[]
  // would add an empty route.
  json appeler(std::map<std::string, Route, std::less<>>& table, const std::string& nom,
               const json& arguments = json::object()) {
    return table.at(nom).traiter(contexte, arguments);
  }
  // A failed ASSERT leaves this helper only: the calling test is marked as failed but continues.
  void ecrire(std::string_view cle, std::string_view texte) {
    ASSERT_TRUE(store->ecrireTexte(cle, texte));
  }
};

TEST_F(SauvegardeEcranTest, PreparedFileCarriesOneInstantEverywhere) {
  ecrire(cles::ventes, R"([{"id":"a"},{"id":"b"}])");
  const FichierSauvegarde f = preparerSauvegarde(*store, horloge, "manuelle", "");
  // creeLe stays in UTC while the time stamp is local: the same instant is 31 May in one and 1
  // June in the other.
  EXPECT_EQ(f.creeLe, "2024-05-31T23:30:00.000Z");
  EXPECT_EQ(f.horodatage, "2024-06-01-003000");
  EXPECT_EQ(f.nomTelechargement, "sauvegarde-dubri-2024-06-01-003000.json");
  EXPECT_EQ(f.enregistrements, 2);
  // The two texts can be compared byte for byte because the fixed clock gives both the same
  // creeLe.
  EXPECT_EQ(f.contenu, texteJson(construireSauvegarde(*store, horloge)));
  // The host's first check: these 29 characters open every backup file.
  EXPECT_EQ(f.contenu.substr(0, 29), R"({"format":"rondex-sauvegarde")");
}

TEST_F(SauvegardeEcranTest, PasswordMakesAnEncryptedFileAndAShortOneIsRefused) {
  ecrire(cles::ventes, R"([{"id":"a"}])");
  const FichierSauvegarde f = preparerSauvegarde(*store, horloge, "manuelle", "12345678");
  // The opening stays readable in an encrypted file, so the same first check accepts both forms.
  EXPECT_EQ(f.contenu.substr(0, 29), R"({"format":"rondex-sauvegarde")");
  // The right password gives back the one record; with no password the reader asks for one instead
  // of reporting a damaged file.
  EXPECT_EQ(lireSauvegarde(f.contenu, std::string("12345678")).enregistrements, 1);
  EXPECT_THROW(lireSauvegarde(f.contenu, std::nullopt), ErreurMotDePasseRequis);
  EXPECT_EQ(messageDe([&] { preparerSauvegarde(*store, horloge, "manuelle", "1234567"); }),
            "Le mot de passe doit contenir au moins 8 caractères.");
  // Reasons are matched exactly: another case, an empty text, a file name prefix and a truncated
  // word are all refused.
  for (const char* motif : {"Auto", "", "sauvegarde", "manuel"}) {
    EXPECT_EQ(messageDe([&] { preparerSauvegarde(*store, horloge, motif, ""); }),
              "Type de sauvegarde inconnu")
        << motif;
  }
}

// One state of the Store for the automatic backup check; nullopt means that the entry is absent,
// which differs from an entry holding an empty list.
struct CasAuto {
  const char* nom;
  std::optional<std::string> donnees;  // the ventes entry
  std::optional<std::string> derniereAuto;
  std::optional<std::string> active;
  bool due;
};

TEST_F(SauvegardeEcranTest, AutomaticBackupIsDueOncePerLocalDayWithDataAndSwitchOn) {
  // The clock reads 1 June in local time. A last automatic backup dated 2024-06-01 therefore
  // blocks a new one, while 2024-05-31, still the current date in UTC, does not. The bookkeeping
  // values are tried both as JSON strings and as raw text, since both forms must be understood.
  const CasAuto cas[] = {
      {"empty Store", std::nullopt, std::nullopt, std::nullopt, false},
      {"entries but no record", R"([])", std::nullopt, std::nullopt, false},
      {"data, never made", R"([{"id":"a"}])", std::nullopt, std::nullopt, true},
      {"made today (local date)", R"([{"id":"a"}])", R"("2024-06-01")", std::nullopt, false},
      {"made today, raw text", R"([{"id":"a"}])", "2024-06-01", std::nullopt, false},
      {"made on the UTC date only", R"([{"id":"a"}])", R"("2024-05-31")", std::nullopt, true},
      {"switched off", R"([{"id":"a"}])", std::nullopt, R"("non")", false},
      {"switched off, raw text", R"([{"id":"a"}])", std::nullopt, "non", false},
      {"switched on again", R"([{"id":"a"}])", std::nullopt, R"("oui")", true},
  };
  for (const auto& c : cas) {
    // The fixture lasts for the whole test, so each case starts by emptying the Store; otherwise a
    // "non" or a date left by one case would decide the next.
    for (const auto& cle : store->cles()) ASSERT_TRUE(store->supprimer(cle));
    if (c.donnees) ecrire(cles::ventes, *c.donnees);
    if (c.derniereAuto) ecrire(cles::sauvegardeDerniereAuto, *c.derniereAuto);
    if (c.active) ecrire(cles::sauvegardeAutoActive, *c.active);
    EXPECT_EQ(sauvegardeAutomatiqueDue(*store, horloge), c.due) << c.nom;
  }
  // The page is never handed the data of an automatic backup.
  EXPECT_FALSE(routes.documents.contains("sauvegardeAutomatique"));
}

TEST_F(SauvegardeEcranTest, SuccessIsRecordedAutoAlsoWithItsLocalDate) {
  // A manual backup updates the last backup but not the automatic date, so it does not stand in
  // for the automatic one of that day.
  noterSauvegarde(*store, "manuelle", "2024-05-31T10:00:00.000Z");
  EXPECT_EQ(store->texte(cles::sauvegardeDerniere), R"("2024-05-31T10:00:00.000Z")");
  EXPECT_FALSE(store->texte(cles::sauvegardeDerniereAuto));
  noterSauvegarde(*store, "auto", "2024-05-31T23:30:00.000Z");
  EXPECT_EQ(store->texte(cles::sauvegardeDerniere), R"("2024-05-31T23:30:00.000Z")");
  EXPECT_EQ(store->texte(cles::sauvegardeDerniereAuto), R"("2024-06-01")");
  // The next automatic check the same day finds it made.
  ecrire(cles::ventes, R"([{"id":"a"}])");
  EXPECT_FALSE(sauvegardeAutomatiqueDue(*store, horloge));

  EXPECT_EQ(messageDe([&] { noterSauvegarde(*store, "Auto", "2024-05-31T23:30:00.000Z"); }),
            "Type de sauvegarde inconnu");
  // The format is strict: a date alone is refused, and so is an instant without its milliseconds.
  for (const char* faux : {"", "2024-05-31", "hier", "2024-05-31T23:30:00Z"}) {
    EXPECT_EQ(messageDe([&] { noterSauvegarde(*store, "auto", faux); }),
              "Date de sauvegarde illisible.")
        << faux;
  }
  // The unreadable dates were rejected before anything was written, so the last valid call's value
  // stands.
  EXPECT_EQ(store->texte(cles::sauvegardeDerniere), R"("2024-05-31T23:30:00.000Z")");
}

TEST_F(SauvegardeEcranTest, ARefusedBookkeepingWriteIsIgnored) {
  // Closes the fixture's Store so that the file can be opened again in another mode. The block
  // below does the same with its own Store before the permissions change.
  store.reset();
  {
    auto s = Store::ouvrir(dossier / "donnees.sqlite");
    ASSERT_TRUE(s->ecrireTexte(cles::ventes, R"([{"id":"a"}])"));
  }
  std::filesystem::permissions(dossier / "donnees.sqlite", std::filesystem::perms::owner_read);
  auto seule = Store::ouvrir(dossier / "donnees.sqlite");
  // Without this check the test could pass on a writable Store and prove nothing about refused
  // writes.
  ASSERT_TRUE(seule->lectureSeule());
  EXPECT_NO_THROW(noterSauvegarde(*seule, "auto", "2024-05-31T23:30:00.000Z"));
  EXPECT_FALSE(seule->texte(cles::sauvegardeDerniere));
}

TEST_F(SauvegardeEcranTest, ScreenShowsLastBackupCountSwitchAndEntries) {
  // An empty Store has no last backup, shown as null, and the automatic backup counts as on
  // although no entry says so.
  EXPECT_EQ(
      appeler(routes.ecrans, "sauvegardes"),
      (json{{"derniere", nullptr}, {"enregistrements", 0}, {"autoActive", true}, {"entrees", 0}}));
  ecrire(cles::ventes, R"([{"id":"a"},{"id":"b"}])");
  ecrire(cles::structure, R"({"nom":"X"})");
  ecrire(cles::sauvegardeDerniere, R"("2024-05-30T08:00:00.000Z")");
  EXPECT_EQ(appeler(routes.actions, "choisirSauvegardeAuto", {{"active", false}}),
            (json{{"autoActive", false}}));
  EXPECT_EQ(store->texte(cles::sauvegardeAutoActive), R"("non")");
  // Two entries, ventes and structure: the last backup and the switch are bookkeeping and are left
  // out. Only the two elements of ventes are records, since structure holds an object and not a
  // list.
  EXPECT_EQ(appeler(routes.ecrans, "sauvegardes"), (json{{"derniere", "2024-05-30T08:00:00.000Z"},
                                                         {"enregistrements", 2},
                                                         {"autoActive", false},
                                                         {"entrees", 2}}));
  EXPECT_EQ(appeler(routes.actions, "choisirSauvegardeAuto", {{"active", true}}),
            (json{{"autoActive", true}}));
  EXPECT_EQ(store->texte(cles::sauvegardeAutoActive), R"("oui")");
  // The switch takes a boolean only; the stored word "oui" is not accepted in its place.
  EXPECT_THROW(appeler(routes.actions, "choisirSauvegardeAuto", {{"active", "oui"}}), ErreurMetier);
}

TEST_F(SauvegardeEcranTest, TheScreenCountsRecordsAsTheBackupDoesWithoutReadingThem) {
  ecrire(cles::ventes, R"([{"id":"a"},{"id":"b"},{"id":"c"}])");
  // Raw values: a list whose elements are all counted, a collection with a malformed element.
  ecrire(cles::utilisateurs, R"([{"nom":"Awa"},{"nom":"Ali"}])");
  // The malformed element 3 counts like the others, giving 3 + 2 + 2 = 7 records in all; structure
  // adds an entry but no record.
  ecrire(cles::clients, R"([{"id":"x"}, 3])");
  ecrire(cles::structure, R"({"nom":"X"})");
  // Reopened, the collections' records are left in the file until something reads them.
  store.reset();
  store = Store::ouvrir(dossier / "donnees.sqlite");
  // The reset destroyed the Store behind contexte, so the route needs a context built on the
  // reopened one.
  Contexte relu{*store, horloge, ""};
  // The screen is asked before the file is prepared, because preparing it reads the records and
  // would hide a count that depends on them being loaded.
  const json ecran = routes.ecrans.at("sauvegardes").traiter(relu, json::object());
  const FichierSauvegarde f = preparerSauvegarde(*store, horloge, "manuelle", "");
  EXPECT_EQ(f.enregistrements, 7);
  EXPECT_EQ(ecran["enregistrements"], f.enregistrements);
  EXPECT_EQ(ecran["entrees"], 4);
}

TEST_F(SauvegardeEcranTest, RoutesMakeReadAndRestoreABackup) {
  ecrire(cles::ventes, R"([{"id":"a"},{"id":"b"}])");
  ecrire(cles::clients, R"([{"id":"c"}])");
  const json fichier = appeler(routes.documents, "sauvegarde", {{"motif", "manuelle"}});
  EXPECT_EQ(fichier["motif"], "manuelle");
  EXPECT_EQ(fichier["nomFichier"], "sauvegarde-dubri-2024-06-01-003000.json");
  EXPECT_EQ(fichier["enregistrements"], 3);
  // The creeLe returned with the file is handed back unchanged, as the interface does once the
  // file is written.
  EXPECT_EQ(appeler(routes.actions, "noterSauvegarde",
                    {{"motif", "manuelle"}, {"creeLe", fichier["creeLe"]}}),
            (json{{"derniere", "2024-05-31T23:30:00.000Z"}}));

  const json lecture = appeler(routes.calculs, "lireSauvegarde", {{"contenu", fichier["contenu"]}});
  EXPECT_EQ(lecture["tables"], 2);
  EXPECT_EQ(lecture["enregistrements"], 3);
  EXPECT_EQ(lecture["sauvegarde"]["produit"],
            (json{{"id", "dubri"}, {"nom", "PELTO VUSK"}, {"version", "1.1.0"}}));
  EXPECT_EQ(lecture["sauvegarde"]["creeLe"], "2024-05-31T23:30:00.000Z");
  EXPECT_FALSE(lecture["sauvegarde"].contains("donnees"));

  // The Store is made to differ in two ways, a list emptied and an entry added, so the restore
  // must both bring back the records and remove articles, which the backup does not hold.
  ecrire(cles::ventes, R"([])");
  ecrire(cles::articles, R"([{"id":"z"}])");
  EXPECT_EQ(appeler(routes.actions, "restaurerSauvegarde", {{"contenu", fichier["contenu"]}}),
            (json{{"tables", 2}, {"enregistrements", 3}}));
  EXPECT_EQ(store->texte(cles::ventes), R"([{"id":"a"},{"id":"b"}])");
  EXPECT_FALSE(store->texte(cles::articles));
  // The last backup's instant survives the restore, although the file carries no bookkeeping
  // entries.
  EXPECT_EQ(store->texte(cles::sauvegardeDerniere), R"("2024-05-31T23:30:00.000Z")");
}

TEST_F(SauvegardeEcranTest, EncryptedFileThroughTheRoutes) {
  ecrire(cles::ventes, R"([{"id":"a"}])");
  const json fichier =
      appeler(routes.documents, "sauvegarde", {{"motif", "manuelle"}, {"motDePasse", "12345678"}});
  // The details are checked as well as the message: the motDePasseRequis flag tells a missing
  // password from other refusals without comparing texts.
  try {
    appeler(routes.calculs, "lireSauvegarde", {{"contenu", fichier["contenu"]}});
    ADD_FAILURE() << "no password asked";
  } catch (const ErreurMetierAvecDetails& e) {
    EXPECT_STREQ(e.what(), "Cette sauvegarde est protégée par un mot de passe.");
    EXPECT_EQ(e.details["motDePasseRequis"], true);
  }
  // A null password is no password.
  EXPECT_THROW(appeler(routes.calculs, "lireSauvegarde",
                       {{"contenu", fichier["contenu"]}, {"motDePasse", nullptr}}),
               ErreurMotDePasseRequis);
  // A wrong password and a damaged file give one and the same message.
  EXPECT_EQ(messageDe([&] {
              appeler(routes.actions, "restaurerSauvegarde",
                      {{"contenu", fichier["contenu"]}, {"motDePasse", "87654321"}});
            }),
            "Mot de passe incorrect, ou sauvegarde endommagée.");
  // Emptied first, so that the record found afterwards can only come from the decrypted file.
  ecrire(cles::ventes, R"([])");
  appeler(routes.actions, "restaurerSauvegarde",
          {{"contenu", fichier["contenu"]}, {"motDePasse", "12345678"}});
  EXPECT_EQ(store->texte(cles::ventes), R"([{"id":"a"}])");
  // Without a text to read there is no backup.
  EXPECT_EQ(messageDe([&] {
              // A number in place of the text gets the same refusal as an unreadable file, not a
              // JSON type error.
              appeler(routes.calculs, "lireSauvegarde", {{"contenu", 12}});
            }),
            "Ce fichier n'est pas une sauvegarde KELVO ou RONDEX (format illisible).");
}

// Walks through every registered route of the four tables, so a new one fails here until it is
// given the module "parametres" or is deliberately listed as open to all.
TEST_F(SauvegardeEcranTest, RoutesThatExposeOrReplaceDataBelongToTheSettings) {
  for (const auto* table : {&routes.ecrans, &routes.documents, &routes.actions, &routes.calculs}) {
    for (const auto& [nom, route] : *table) {
      EXPECT_FALSE(route.horsConnexion) << nom;
      const bool pourTous = nom == "sauvegardeAutomatique" || nom == "noterSauvegarde";
      EXPECT_EQ(route.module, pourTous ? "" : "parametres") << nom;
    }
  }
}

}  // namespace
}  // namespace kelvo
