/*
 * Runs the backup commands on real files and compares what is left on disk and the exact French
 * refusal. Each table case gets its own BacASable, so nothing one case writes is seen by the next.
 * A case first arranges folders or variables, then takes the settings from bac.reglages(), then
 * runs the command. refusDe turns a refusal into text, so one comparison serves the cases that
 * fail and those that succeed.
 */
#include "host/commandes_sauvegardes.hpp"

#include <gtest/gtest.h>

#include <string>

#include "host/bac_a_sable_test.hpp"

namespace kelvo {
namespace {

// 29 bytes, the shortest content accepted: it ends on the closing quote of the format's value.
// Sums such as 60'000'001 - 29 count on this length and must change with it.
const std::string kDebut = "{\"format\":\"rondex-sauvegarde\"";
// 61 bytes in all. The size-limited writes further down need it to be over 10 bytes and under
// 1024.
const std::string kSauvegarde = kDebut + ",\"versionFormat\":1,\"donnees\":{}}";

fs::path dossierAttendu(const BacASable& bac) {
  return bac.documents / "KELVO Sauvegardes" / "KELVO DUBRI";
}

// The order is content, stamp, reason. Rows with several bad arguments fix it: with a wrong
// content, the stamp 2024/05/31 and the reason Auto, only the content's text is reported.
TEST(SaveBackup, ContenuHorodatageEtMotifDansCetOrdreAvantToutDossier) {
  const struct {
    const char* cas;
    std::string contenu;
    std::string horodatage;
    std::string motif;
    std::string refus;
  } cas[] = {
      {"28 premiers caractères seulement", kDebut.substr(0, 28), "2024-05-31", "auto",
       "Contenu de sauvegarde invalide"},
      {"une espace après les deux-points", "{\"format\": \"rondex-sauvegarde\"}", "2024-05-31",
       "auto", "Contenu de sauvegarde invalide"},
      {"un autre format", "{\"format\":\"rondex-sauvegardf\",\"x\":1}", "2024-05-31", "auto",
       "Contenu de sauvegarde invalide"},
      {"espace en tête", " " + kSauvegarde, "2024-05-31", "auto", "Contenu de sauvegarde invalide"},
      {"60 000 001 octets", kDebut + std::string(60'000'001 - 29, ' '), "2024-05-31", "auto",
       "Contenu de sauvegarde invalide"},
      {"contenu avant horodatage", "{}", "2024/05/31", "Auto", "Contenu de sauvegarde invalide"},
      {"horodatage avec barres", kSauvegarde, "2024/05/31", "manuelle", "Horodatage invalide"},
      {"horodatage vide", kSauvegarde, "", "manuelle", "Horodatage invalide"},
      {"horodatage chemin", kSauvegarde, "../../x", "manuelle", "Horodatage invalide"},
      {"horodatage avant motif", kSauvegarde, "2024/05/31", "Auto", "Horodatage invalide"},
      {"motif Auto", kSauvegarde, "2024-05-31", "Auto", "Type de sauvegarde inconnu"},
      {"motif inconnu", kSauvegarde, "2024-05-31", "hebdomadaire", "Type de sauvegarde inconnu"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    EXPECT_EQ(refusDe([&] {
                enregistrerFichierSauvegarde(bac.reglages(), c.contenu, c.horodatage, c.motif);
              }),
              c.refus);
    // An empty Documents shows that the refusal came before the folder was created, not merely
    // before the file was written.
    EXPECT_TRUE(entrees(bac.documents).empty());
  }
}

// The reason picks the prefix: auto gives sauvegarde-auto-, manuelle gives sauvegarde-, and the
// two avant- reasons are their own prefix. The last two rows take the limits: the 29 opening bytes
// pass although they are not complete JSON, and 60,000,000 bytes pass where one more is refused
// above.
TEST(SaveBackup, UnFichierParMotifDansLeDossierDesSauvegardes) {
  const struct {
    std::string contenu;
    const char* horodatage;
    const char* motif;
    const char* nom;
  } cas[] = {
      {kSauvegarde, "2024-05-31", "auto", "sauvegarde-auto-2024-05-31.json"},
      {kSauvegarde, "2024-05-31-142501", "manuelle", "sauvegarde-2024-05-31-142501.json"},
      {kSauvegarde, "2024-05-31-142501", "avant-import", "avant-import-2024-05-31-142501.json"},
      {kSauvegarde, "2024-05-31-142501", "avant-restauration",
       "avant-restauration-2024-05-31-142501.json"},
      {kDebut, "1", "manuelle", "sauvegarde-1.json"},
      {kDebut + std::string(60'000'000 - 29, ' '), "2", "manuelle", "sauvegarde-2.json"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    BacASable bac;
    const auto resultat =
        enregistrerFichierSauvegarde(bac.reglages(), c.contenu, c.horodatage, c.motif);
    EXPECT_EQ(resultat.dossier, dossierAttendu(bac).string());
    EXPECT_EQ(resultat.path, (dossierAttendu(bac) / c.nom).string());
    EXPECT_EQ(lireFichier(resultat.path), c.contenu);
    // A single entry means that the .tmp file was renamed away and nothing else was left behind.
    EXPECT_EQ(entrees(dossierAttendu(bac)), std::vector<std::string>{c.nom});
    EXPECT_TRUE(bac.appelsOuvreur().empty());
  }
}

// A missing Documents, or a plain file in its place, sends the backups to the home folder. A plain
// file named KELVO Sauvegardes is an error instead, with no second try elsewhere, and without HOME
// the command refuses even though the sandbox's Documents is still there.
TEST(SaveBackup, LeDossierSuitDocumentsSinonLeDossierUtilisateur) {
  const struct {
    const char* cas;
    std::function<void(BacASable&)> preparer;
    // Null where a refusal is expected, which skips the checks on the written file.
    std::function<fs::path(const BacASable&)> dossier;
    std::string refus;
  } cas[] = {
      {"Documents présent", [](BacASable&) {}, dossierAttendu, ""},
      {"sans Documents", [](BacASable& b) { fs::remove(b.documents); },
       [](const BacASable& b) { return b.home / "KELVO Sauvegardes" / "KELVO DUBRI"; }, ""},
      {"Documents est un fichier",
       [](BacASable& b) {
         fs::remove(b.documents);
         ecrireFichier(b.documents, "");
       },
       [](const BacASable& b) { return b.home / "KELVO Sauvegardes" / "KELVO DUBRI"; }, ""},
      {"sans HOME", [](BacASable& b) { b.variables.erase("HOME"); }, nullptr,
       "Dossier utilisateur introuvable"},
      {"un fichier à la place d'un dossier",
       [](BacASable& b) { ecrireFichier(b.documents / "KELVO Sauvegardes", ""); }, nullptr,
       "Creation du dossier de sauvegarde : Not a directory"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    c.preparer(bac);
    SauvegardeResultat resultat;
    EXPECT_EQ(refusDe([&] {
                resultat =
                    enregistrerFichierSauvegarde(bac.reglages(), kSauvegarde, "7", "manuelle");
              }),
              c.refus);
    if (c.dossier) {
      EXPECT_EQ(resultat.dossier, c.dossier(bac).string());
      EXPECT_EQ(lireFichier(c.dossier(bac) / "sauvegarde-7.json"), kSauvegarde);
    }
  }
}

TEST(SaveBackup, UneSauvegardeDuMemeNomEstRemplacee) {
  BacASable bac;
  // The old content is 8 bytes longer than the new one, so writing over it without truncating
  // would leave a tail and fail the comparison.
  enregistrerFichierSauvegarde(bac.reglages(), kSauvegarde + "ancienne", "2024-05-31", "auto");
  const auto resultat =
      enregistrerFichierSauvegarde(bac.reglages(), kSauvegarde, "2024-05-31", "auto");
  EXPECT_EQ(lireFichier(resultat.path), kSauvegarde);
  EXPECT_EQ(entrees(dossierAttendu(bac)),
            std::vector<std::string>{"sauvegarde-auto-2024-05-31.json"});
}

std::string jour(int n) {
  char texte[32];
  // Months of 28 days keep every date real: 0 gives 2024-01-01, 14 gives 2024-01-15, 28 gives
  // 2024-02-01. Zero padding makes the order of the names follow n, which the expected lists rely
  // on.
  std::snprintf(texte, sizeof texte, "2024-%02d-%02d", 1 + n / 28, 1 + n % 28);
  return texte;
}

// Deletion comes after the write, so the new file is counted and can itself be the one to go.
TEST(SaveBackup, QuatorzeSauvegardesAutomatiquesAuPlusLesPlusPetitsNomsPartent) {
  const struct {
    const char* cas;
    int avant;          // automatic backups already there, days 0 .. avant-1
    std::string motif;  // of the new backup
    std::string horodatage;
    std::vector<std::string> autosRestantes;
  } cas[] = {
      {"la 15e efface la plus ancienne", 14, "auto", jour(14),
       [] {
         // 14 files and the new one make 15, one too many: day 0 goes, days 1 to 14 stay.
         std::vector<std::string> v;
         for (int n = 1; n <= 14; ++n) v.push_back("sauvegarde-auto-" + jour(n) + ".json");
         return v;
       }()},
      {"la 14e n'efface rien", 13, "auto", jour(13),
       [] {
         std::vector<std::string> v;
         for (int n = 0; n <= 13; ++n) v.push_back("sauvegarde-auto-" + jour(n) + ".json");
         return v;
       }()},
      {"trop nombreuses d'avant : ramenées à 14", 20, "auto", jour(20),
       [] {
         // 20 + 1 = 21, so one save deletes 7 files, days 0 to 6.
         std::vector<std::string> v;
         for (int n = 7; n <= 20; ++n) v.push_back("sauvegarde-auto-" + jour(n) + ".json");
         return v;
       }()},
      {"une manuelle n'efface rien", 20, "manuelle", "2024-12-01-080000",
       [] {
         // All 20 stay although they exceed the limit: a manual backup does not trigger the
         // deletion.
         std::vector<std::string> v;
         for (int n = 0; n < 20; ++n) v.push_back("sauvegarde-auto-" + jour(n) + ".json");
         return v;
       }()},
      // The order is the names', whatever the stamp means: an older date is the first to go.
      {"une date plus ancienne que les 14 autres part aussitôt", 14, "auto", "2023-01-01",
       [] {
         // 2023-01-01 sorts before 2024-01-01, so the file just written is the smallest of the 15
         // and is deleted.
         std::vector<std::string> v;
         for (int n = 0; n < 14; ++n) v.push_back("sauvegarde-auto-" + jour(n) + ".json");
         return v;
       }()},
  };
  // Near misses of the automatic pattern, which must survive: another prefix, a capital S, another
  // ending, or the byte 0xFF, which is not valid UTF-8. Those starting with sauvegarde-auto-2000
  // sort before the days created, so a looser match would delete them first.
  const std::vector<std::string> autres = {
      "sauvegarde-2024-01-01-000000.json", "avant-import-2024-01-01-000000.json",
      "avant-restauration-1.json",         "sauvegarde-auto-2000-01-01.json.tmp",
      "sauvegarde-auto-2000-01-01.txt",    "Sauvegarde-auto-2000-01-01.json",
      "sauvegarde-auto-2000-\xff-01.json",
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    const auto dossier = dossierAttendu(bac);
    fs::create_directories(dossier);
    for (int n = 0; n < c.avant; ++n)
      ecrireFichier(dossier / ("sauvegarde-auto-" + jour(n) + ".json"), "");
    for (const auto& nom : autres) ecrireFichier(dossier / nom, "");
    enregistrerFichierSauvegarde(bac.reglages(), kSauvegarde, c.horodatage, c.motif);
    std::vector<std::string> autos;
    std::vector<std::string> reste;
    for (const auto& nom : entrees(dossier)) {
      // The 0xFF name has the right prefix and ending, so it needs its own test to land among the
      // files that stay.
      const bool automatique = nom.starts_with("sauvegarde-auto-") && nom.ends_with(".json") &&
                               nom.find('\xff') == std::string::npos;
      (automatique ? autos : reste).push_back(nom);
    }
    EXPECT_EQ(autos, c.autosRestantes);
    std::vector<std::string> attendus = autres;
    if (c.motif == "manuelle") attendus.push_back("sauvegarde-" + c.horodatage + ".json");
    std::sort(attendus.begin(), attendus.end());
    EXPECT_EQ(reste, attendus);
  }
}

// A link waiting under either name must not lead the write to its target. The rename replaces a
// link under the final name, and one under the .tmp name must not receive the content either.
TEST(SaveBackup, UnLienPlanteSousLeNomFinalOuTemporaireNEstJamaisSuivi) {
  for (const std::string nom : {"sauvegarde-9.json", "sauvegarde-9.json.tmp"}) {
    SCOPED_TRACE(nom);
    BacASable bac;
    const auto dossier = dossierAttendu(bac);
    fs::create_directories(dossier);
    const auto victime = bac.tmp.chemin / "victime";
    ecrireFichier(victime, "intact");
    fs::create_symlink(victime, dossier / nom);
    enregistrerFichierSauvegarde(bac.reglages(), kSauvegarde, "9", "manuelle");
    EXPECT_EQ(lireFichier(victime), "intact");
    EXPECT_FALSE(fs::is_symlink(dossier / "sauvegarde-9.json"));
    EXPECT_EQ(lireFichier(dossier / "sauvegarde-9.json"), kSauvegarde);
    EXPECT_EQ(entrees(dossier), std::vector<std::string>{"sauvegarde-9.json"});
  }
}

TEST(SaveBackup, UnEchecLaisseLAncienneSauvegardeEtAucunFichierTemporaire) {
  {
    BacASable bac;
    const auto precedente =
        enregistrerFichierSauvegarde(bac.reglages(), kSauvegarde, "5", "manuelle");
    const auto reglages = bac.reglages();
    // 61 + 4096 = 4157 bytes, over the 1024 allowed: the write fails, and the 61-byte backup of
    // the same name must stay intact.
    const std::string grande = kSauvegarde + std::string(4096, ' ');
    EXPECT_EQ(refusAvecTailleLimitee(
                  1024, [&] { enregistrerFichierSauvegarde(reglages, grande, "5", "manuelle"); }),
              "Ecriture de la sauvegarde : File too large");
    EXPECT_EQ(lireFichier(precedente.path), kSauvegarde);
    EXPECT_EQ(entrees(dossierAttendu(bac)), std::vector<std::string>{"sauvegarde-5.json"});
  }
  {
    BacASable bac;
    const auto reglages = bac.reglages();
    // No earlier backup here: 61 bytes do not fit in 10, and the folder must hold neither the
    // backup nor its .tmp.
    EXPECT_EQ(
        refusAvecTailleLimitee(
            10, [&] { enregistrerFichierSauvegarde(reglages, kSauvegarde, "2024-05-31", "auto"); }),
        "Ecriture de la sauvegarde : File too large");
    EXPECT_TRUE(entrees(dossierAttendu(bac)).empty());
  }
  {
    // A folder under the final name: the rename is refused, the temporary file removed.
    BacASable bac;
    const auto dossier = dossierAttendu(bac);
    fs::create_directories(dossier / "sauvegarde-6.json");
    ecrireFichier(dossier / "sauvegarde-6.json" / "dedans", "");
    EXPECT_EQ(refusDe([&] {
                enregistrerFichierSauvegarde(bac.reglages(), kSauvegarde, "6", "manuelle");
              }),
              "Enregistrement de la sauvegarde : Is a directory");
    EXPECT_EQ(entrees(dossier), std::vector<std::string>{"sauvegarde-6.json"});
    EXPECT_EQ(entrees(dossier / "sauvegarde-6.json"), std::vector<std::string>{"dedans"});
  }
}

TEST(OpenBackupFolder, CreeLeDossierLOuvreSansAttendreEtRepondSonChemin) {
  BacASable bac;
  EXPECT_EQ(ouvrirDossierDesSauvegardes(bac.reglages()), dossierAttendu(bac).string());
  EXPECT_TRUE(fs::is_directory(dossierAttendu(bac)));
  // One process is started, with the folder's path as its only argument.
  EXPECT_EQ(bac.lances->size(), 1u);
  EXPECT_EQ(bac.appelsOuvreur(), std::vector<AppelOuvreur>{{dossierAttendu(bac).string()}});
}

// The rows follow the stages of the command: finding the home folder, creating the backup folder,
// then starting the opener that KELVO_OUVREUR names. Each stage has its own text.
TEST(OpenBackupFolder, ErreursDuDossierEtDeLOuvreur) {
  const struct {
    const char* cas;
    std::function<void(BacASable&)> preparer;
    const char* refus;
  } cas[] = {
      {"sans HOME", [](BacASable& b) { b.variables.erase("HOME"); },
       "Dossier utilisateur introuvable"},
      {"création impossible",
       [](BacASable& b) { ecrireFichier(b.documents / "KELVO Sauvegardes", ""); },
       "Creation du dossier de sauvegarde : Not a directory"},
      {"ouvreur introuvable",
       [](BacASable& b) { b.variables["KELVO_OUVREUR"] = "/nulle-part/ouvreur"; },
       "Ouverture du dossier impossible : No such file or directory"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    c.preparer(bac);
    EXPECT_EQ(refusDe([&] { ouvrirDossierDesSauvegardes(bac.reglages()); }), c.refus);
  }
}

}  // namespace
}  // namespace kelvo
