#include "host/commandes_coffre.hpp"

#include <gtest/gtest.h>

#include <string>

#include "host/bac_a_sable_test.hpp"
#include "host/configuration.hpp"

namespace kelvo {
namespace {

// Spelled out here instead of asking dossierDuCoffre, so a change of the folder's name makes these
// tests fail.
fs::path coffre(const BacASable& bac) { return bac.donnees / "coffre-fort"; }

// Some cases break several rules at once to pin the order. An invalid name with 28'000'001 '!' is
// also too long and undecodable, yet the name is what gets refused; 28'000'000 '!' passes the size
// check and fails only at decoding.
TEST(SaveVaultFile, NomTailleEtDecodageDansCetOrdreAvantLeDossier) {
  const std::string stem80(80, 'a');
  // A stem of 80 characters is the longest accepted: 81 are refused here, and the next test stores
  // one of 80. "eB==" differs from the valid "eA==" only in bits that belong to no byte, which
  // strict decoding refuses.
  const struct {
    std::string nom;
    std::string base64;
    std::string refus;
  } cas[] = {
      {"Facture 2024.pdf", "eA==", "Nom de fichier invalide"},
      {"archive.tar.gz", "eA==", "Nom de fichier invalide"},
      {stem80 + "a.pdf", "eA==", "Nom de fichier invalide"},
      {"facture", "eA==", "Nom de fichier invalide"},
      {"../facture.pdf", "eA==", "Nom de fichier invalide"},
      {".pdf", "eA==", "Nom de fichier invalide"},
      {"nom invalide.pdf", std::string(28'000'001, '!'), "Nom de fichier invalide"},
      {"facture.pdf", std::string(28'000'001, 'A'), "Fichier trop volumineux (20 Mo au plus)"},
      {"facture.pdf", "eA=", "Fichier illisible"},
      {"facture.pdf", "e A=", "Fichier illisible"},
      {"facture.pdf", "eB==", "Fichier illisible"},
      {"facture.pdf", std::string(28'000'000, '!'), "Fichier illisible"},
  };
  for (const auto& c : cas) {
    // Shows the length of the Base64 text, since the text itself can run to 28 million characters.
    SCOPED_TRACE(c.nom.substr(0, 40) + " " + std::to_string(c.base64.size()));
    BacASable bac;
    EXPECT_EQ(refusDe([&] { enregistrerFichierCoffre(bac.reglages(), c.nom, c.base64); }), c.refus);
    // Not even the data folder may appear, which proves that the refusal came before any creation.
    EXPECT_FALSE(fs::exists(bac.donnees));
  }
}

TEST(SaveVaultFile, RangeLesOctetsSousLeNomRecu) {
  const std::string stem80(80, 'Z');
  // "AP8=" gives the bytes 00 and FF, which would be damaged if the content were handled as a C
  // string or as UTF-8. The last case sits exactly on the size limit: 28'000'000 characters give
  // 21'000'000 zero bytes.
  const struct {
    std::string nom;
    std::string base64;
    std::string octets;
  } cas[] = {
      {"facture-2024.pdf", "JVBERi0xLjcK", "%PDF-1.7\n"},
      {"facture.PDF", "AP8=", std::string("\0\xff", 2)},
      {"Statuts_2023.docx", "", ""},
      {stem80 + ".txt", "eA==", "x"},
      {"grand.jpg", std::string(28'000'000, 'A'), std::string(21'000'000, '\0')},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    BacASable bac;
    enregistrerFichierCoffre(bac.reglages(), c.nom, c.base64);
    // A single entry also shows that the temporary file is gone, and that the case of the
    // extension is kept.
    EXPECT_EQ(entrees(coffre(bac)), std::vector<std::string>{c.nom});
    EXPECT_EQ(lireFichier(coffre(bac) / c.nom), c.octets);
    EXPECT_TRUE(bac.appelsOuvreur().empty());
  }
}

TEST(SaveVaultFile, UnSecondEnregistrementRemplaceLePremier) {
  BacASable bac;
  enregistrerFichierCoffre(bac.reglages(), "bail.pdf", "cHJlbWllciBiYWls");
  // The second content is shorter, "bail" after "premier bail", so a file overwritten in place
  // without truncation would keep a visible tail.
  enregistrerFichierCoffre(bac.reglages(), "bail.pdf", "YmFpbA==");
  EXPECT_EQ(lireFichier(coffre(bac) / "bail.pdf"), "bail");
  EXPECT_EQ(entrees(coffre(bac)), std::vector<std::string>{"bail.pdf"});
}

TEST(SaveVaultFile, SansDossierDeDonneesDonneLeDossierDeLApplication) {
  BacASable bac;
  auto reglages = bac.reglages();
  // Without a data folder in the settings, the path is built from the environment: XDG_DATA_HOME,
  // then the application's identifier, then the vault.
  reglages.dossierDonnees.reset();
  const auto xdg = bac.tmp.chemin / "xdg";
  reglages.environnement = [xdg](const std::string& nom) -> std::optional<std::string> {
    if (nom == "XDG_DATA_HOME") return xdg.string();
    return std::nullopt;
  };
  enregistrerFichierCoffre(reglages, "a.txt", "eA==");
  EXPECT_EQ(lireFichier(xdg / std::string(kConfiguration.identifiant) / "coffre-fort" / "a.txt"),
            "x");
}

TEST(SaveVaultFile, UnLienPlanteNEstJamaisSuivi) {
  // A save touches two names, the final one and the temporary one written before it, so a link is
  // planted at each in turn.
  for (const std::string nom : {"assurance.pdf", "assurance.tmp"}) {
    SCOPED_TRACE(nom);
    BacASable bac;
    fs::create_directories(coffre(bac));
    const auto victime = bac.tmp.chemin / "victime";
    ecrireFichier(victime, "intact");
    fs::create_symlink(victime, coffre(bac) / nom);
    enregistrerFichierCoffre(bac.reglages(), "assurance.pdf", "eA==");
    EXPECT_EQ(lireFichier(victime), "intact");
    // The rename replaces the link itself, and a regular file stands there afterwards.
    EXPECT_FALSE(fs::is_symlink(coffre(bac) / "assurance.pdf"));
    EXPECT_EQ(lireFichier(coffre(bac) / "assurance.pdf"), "x");
    EXPECT_EQ(entrees(coffre(bac)), std::vector<std::string>{"assurance.pdf"});
  }
}

TEST(SaveVaultFile, UnEchecLaisseLeDocumentPrecedentEtAucunFichierTemporaire) {
  {
    BacASable bac;
    enregistrerFichierCoffre(bac.reglages(), "statuts.pdf", "YW5jaWVu");
    const auto reglages = bac.reglages();
    // 4000 Base64 characters decode to 3000 bytes, well over the limit of 100 set below, so the
    // write fails before the rename and "ancien" stays.
    const std::string grand(4000, 'Q');
    EXPECT_EQ(refusAvecTailleLimitee(
                  100, [&] { enregistrerFichierCoffre(reglages, "statuts.pdf", grand); }),
              "Ecriture du document : File too large");
    EXPECT_EQ(lireFichier(coffre(bac) / "statuts.pdf"), "ancien");
    EXPECT_EQ(entrees(coffre(bac)), std::vector<std::string>{"statuts.pdf"});
  }
  {
    BacASable bac;
    // A folder under the document's name lets the temporary file be written and makes only the
    // rename fail; the entries checked below show that the temporary file was then removed.
    fs::create_directories(coffre(bac) / "statuts.pdf" / "dedans");
    EXPECT_EQ(refusDe([&] { enregistrerFichierCoffre(bac.reglages(), "statuts.pdf", "eA=="); }),
              "Enregistrement du document : Is a directory");
    EXPECT_EQ(entrees(coffre(bac)), std::vector<std::string>{"statuts.pdf"});
  }
  {
    BacASable bac;
    // An ordinary file stands where the data folder should be, so the vault cannot be created
    // beneath it.
    ecrireFichier(bac.donnees, "");
    EXPECT_EQ(refusDe([&] { enregistrerFichierCoffre(bac.reglages(), "statuts.pdf", "eA=="); }),
              "Creation du coffre-fort : Not a directory");
  }
}

TEST(OpenVaultFile, OuvreUnDocumentRangeEtRienDAutre) {
  // `ouvert` is kept apart from `refus` because each is checked separately: an opener that ends
  // with status 4 was still called, and gives no refusal.
  const struct {
    const char* cas;
    std::string nom;
    std::function<void(BacASable&)> preparer;
    std::string refus;
    bool ouvert;
  } cas[] = {
      {"rangé", "recu.pdf", [](BacASable& b) { ecrireFichier(coffre(b) / "recu.pdf", "x"); }, "",
       true},
      {"l'ouvreur échoue : statut non regardé", "recu.pdf",
       [](BacASable& b) {
         ecrireFichier(coffre(b) / "recu.pdf", "x");
         ecrireFichier(b.ouvreur.string() + ".statut", "4");
       },
       "", true},
      {"nom invalide", "recu 1.pdf", [](BacASable&) {}, "Nom de fichier invalide", false},
      {"absent", "absent.pdf", [](BacASable&) {}, "Document introuvable dans le coffre-fort",
       false},
      {"un lien vers un fichier d'ailleurs", "lien.pdf",
       [](BacASable& b) {
         ecrireFichier(b.tmp.chemin / "victime", "x");
         fs::create_symlink(b.tmp.chemin / "victime", coffre(b) / "lien.pdf");
       },
       "Document introuvable dans le coffre-fort", false},
      {"un dossier", "dossier.pdf",
       [](BacASable& b) { fs::create_directory(coffre(b) / "dossier.pdf"); },
       "Document introuvable dans le coffre-fort", false},
      {"ouvreur introuvable", "recu.pdf",
       [](BacASable& b) {
         ecrireFichier(coffre(b) / "recu.pdf", "x");
         // The document does exist here, so the refusal can only come from starting the opener.
         b.variables["KELVO_OUVREUR"] = "/nulle-part/ouvreur";
       },
       "Ouverture du document impossible : No such file or directory", false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    // The vault has to exist before `preparer` runs, since several cases put a file, a link or a
    // folder straight into it.
    fs::create_directories(coffre(bac));
    c.preparer(bac);
    EXPECT_EQ(refusDe([&] { ouvrirFichierCoffre(bac.reglages(), c.nom); }), c.refus);
    EXPECT_EQ(bac.lances->size(), 0u);
    // Expects either one call with the document's full path or none at all, so a refused name or a
    // link never reaches the opener.
    EXPECT_EQ(bac.appelsOuvreur(), c.ouvert
                                       ? std::vector<AppelOuvreur>{{(coffre(bac) / c.nom).string()}}
                                       : std::vector<AppelOuvreur>{});
  }
}

TEST(DeleteVaultFile, RetireLeDocumentUnAbsentCompteCommeRetire) {
  const struct {
    const char* cas;
    std::string nom;
    std::function<void(BacASable&)> preparer;
    std::string refus;
  } cas[] = {
      {"rangé", "recu.pdf", [](BacASable& b) { ecrireFichier(coffre(b) / "recu.pdf", "x"); }, ""},
      {"jamais rangé", "jamais.pdf", [](BacASable&) {}, ""},
      {"sans coffre-fort", "jamais.pdf", [](BacASable& b) { fs::remove(coffre(b)); }, ""},
      {"un lien : lui seul part", "lien.pdf",
       [](BacASable& b) { fs::create_symlink(b.tmp.chemin / "victime", coffre(b) / "lien.pdf"); },
       ""},
      {"nom invalide", "../victime", [](BacASable&) {}, "Nom de fichier invalide"},
      {"un dossier", "dossier.pdf",
       [](BacASable& b) { fs::create_directories(coffre(b) / "dossier.pdf"); },
       "Suppression du document : Is a directory"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    fs::create_directories(coffre(bac));
    // Present in every case, so its content can be checked after a deletion that worked, one that
    // found nothing and one that was refused.
    ecrireFichier(bac.tmp.chemin / "victime", "intact");
    c.preparer(bac);
    EXPECT_EQ(refusDe([&] { supprimerFichierCoffre(bac.reglages(), c.nom); }), c.refus);
    EXPECT_EQ(lireFichier(bac.tmp.chemin / "victime"), "intact");
    // Skipped after a refusal, because the folder "dossier.pdf" is then still there: unlink does
    // not remove folders.
    if (c.refus.empty()) {
      // Looks at the entry without following it, so a link that stayed behind would be noticed. A
      // missing vault gives not_found too, which suits the case without one.
      EXPECT_EQ(fs::symlink_status(coffre(bac) / c.nom).type(), fs::file_type::not_found);
    }
  }
}

}  // namespace
}  // namespace kelvo
