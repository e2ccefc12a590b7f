/*
 * Runs the file-writing host commands inside sandboxes that supply the folders, the environment,
 * the clock and the desktop opener, then compares the refusal text, the files left on disk and the
 * calls the opener received. Tests driven by a table build a new sandbox for each case, so folders
 * start empty and the clock gives its first reading again. Changes to a sandbox are made before
 * its settings are requested for the command under test. Cases carrying two faults at once pin the
 * order of the checks: the message that comes back shows which check ran first. An empty refusal
 * text means that the command accepted its input.
 */
#include "host/commandes_fichiers.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/bac_a_sable_test.hpp"

namespace kelvo {
namespace {

// Expected paths are built from this value, so it holds for the first command run in a new
// sandbox. Freezing the clock makes a second command read the same value and collide with the
// first one's file name.
const std::string kHeure = "1717165501123456789";  // the sandbox clock's first reading

// A PDF of `taille` bytes and its Base64 text.
std::string pdfDe(std::size_t taille) {
  // The header takes 9 bytes and the rest is filled with 'x'. A size under 9 would cut the header
  // itself, so callers ask for far more, 99 being the smallest.
  std::string pdf = "%PDF-1.7\n";
  pdf.resize(taille, 'x');
  return pdf;
}

// Encodes three bytes at a time into four characters, padding the last group with '='. For 100
// bytes there are 34 groups, the last holding a single byte, which gives 136 characters ending in
// "==".
std::string base64De(const std::string& octets) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string texte;
  for (std::size_t i = 0; i < octets.size(); i += 3) {
    // Positions past the end read as zero so that a short last group can still be assembled. The
    // cast to unsigned char matters for bytes such as 0xff: a negative char would spread its sign
    // over the other bytes of the group.
    const auto o = [&](std::size_t k) {
      return k < octets.size() ? static_cast<unsigned char>(octets[k]) : 0u;
    };
    const unsigned groupe = (o(i) << 16) | (o(i + 1) << 8) | o(i + 2);
    texte += alphabet[(groupe >> 18) & 63];
    texte += alphabet[(groupe >> 12) & 63];
    // The third character needs a second input byte and the fourth needs a third one. One leftover
    // byte therefore ends in two '=' signs, two leftover bytes in one.
    texte += i + 1 < octets.size() ? alphabet[(groupe >> 6) & 63] : '=';
    texte += i + 2 < octets.size() ? alphabet[groupe & 63] : '=';
  }
  return texte;
}

// Starts with the exact lowercase doctype that both page commands require, and holds a non-ASCII
// letter so that the written bytes are compared on more than plain ASCII. At 27 bytes it also
// exceeds the small write limits set further down.
const std::string kPage = "<!doctype html><p>Reçu</p>";

// ---------------------------------------------------------------- save_report_csv

TEST(SaveReportCsv, NomEtTailleDecidentAvantToutFichier) {
  // The longest stem accepted: with ".csv" it passes, while one more 'v' makes 61 characters and
  // is refused. The sizes below test the content limit the same way, 8,000,000 bytes passing and
  // 8,000,001 failing; empty content is accepted.
  const std::string tige60(60, 'v');
  const struct {
    std::string nom;
    std::size_t taille;
    bool accepte;
  } cas[] = {
      {"ventes-2024.csv", 10, true},    {tige60 + ".csv", 1, true},
      {tige60 + "v.csv", 1, false},     {"Ventes.csv", 1, false},
      {"-ventes.csv", 1, false},        {".csv", 1, false},
      {"ventes.txt", 1, false},         {"../ventes.csv", 1, false},
      {"ventes.csv", 0, true},          {"ventes.csv", 8'000'000, true},
      {"ventes.csv", 8'000'001, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom + " " + std::to_string(c.taille));
    BacASable bac;
    const std::string contenu(c.taille, 'c');
    std::string chemin;
    const std::string refus =
        refusDe([&] { chemin = enregistrerRapportCsv(bac.reglages(), c.nom, contenu); });
    // An accepted name loses its 4-character extension, gains the clock reading and gets the
    // extension back: "ventes-2024.csv" becomes "ventes-2024-1717165501123456789.csv". The path
    // answered, the file written and the opener's argument must all agree on it.
    if (c.accepte) {
      EXPECT_EQ(refus, "");
      const std::string attendu =
          (bac.telechargements / (c.nom.substr(0, c.nom.size() - 4) + "-" + kHeure + ".csv"))
              .string();
      EXPECT_EQ(chemin, attendu);
      EXPECT_EQ(lireFichier(attendu), contenu);
      EXPECT_EQ(bac.appelsOuvreur(), std::vector<AppelOuvreur>{{attendu}});
    } else {
      // A bad name and an oversized content share one message, so the table changes one of the two
      // at a time to show which limit is being tested.
      EXPECT_EQ(refus, "Nom de CSV invalide ou contenu trop volumineux");
      EXPECT_TRUE(entrees(bac.telechargements).empty());
      EXPECT_TRUE(bac.appelsOuvreur().empty());
    }
  }
}

// An empty HOME is refused like a missing one. A missing Downloads folder is created, and a link
// to a directory is followed, unlike the temporary folders of the page commands, where a link is
// refused.
TEST(SaveReportCsv, DossierUtilisateurPuisTelechargements) {
  const struct {
    const char* cas;
    std::function<void(BacASable&)> preparer;
    const char* refus;
  } cas[] = {
      {"HOME absent", [](BacASable& b) { b.variables.erase("HOME"); },
       "Dossier utilisateur introuvable"},
      {"HOME vide", [](BacASable& b) { b.variables["HOME"] = ""; },
       "Dossier utilisateur introuvable"},
      {"sans Downloads, qui est créé", [](BacASable& b) { fs::remove(b.telechargements); }, ""},
      {"Downloads est un fichier",
       [](BacASable& b) {
         fs::remove(b.telechargements);
         ecrireFichier(b.telechargements, "x");
       },
       "Dossier Telechargements introuvable"},
      {"Downloads est un lien vers un dossier",
       [](BacASable& b) {
         fs::remove(b.telechargements);
         fs::create_directory(b.tmp.chemin / "ailleurs");
         fs::create_directory_symlink(b.tmp.chemin / "ailleurs", b.telechargements);
       },
       ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    c.preparer(bac);
    EXPECT_EQ(refusDe([&] { enregistrerRapportCsv(bac.reglages(), "ventes.csv", "a;b\n"); }),
              c.refus);
  }
  // Both the name and HOME are wrong here. Getting the name's message proves that the name is
  // checked before the user's folder is looked up; the empty content is valid and cannot be the
  // cause.
  BacASable bac;
  bac.variables.erase("HOME");
  EXPECT_EQ(refusDe([&] { enregistrerRapportCsv(bac.reglages(), "Ventes.csv", ""); }),
            "Nom de CSV invalide ou contenu trop volumineux");
}

TEST(SaveReportCsv, UnNomDejaPrisNEstJamaisEcrase) {
  BacASable bac;
  // Two saves would normally read different nanoseconds and get different names. Freezing the
  // clock forces the same name, which is the one way to reach the refusal of exclusive creation
  // through the command itself.
  bac.horlogeFigee = true;
  const auto cible = bac.telechargements / ("ventes-" + kHeure + ".csv");
  EXPECT_EQ(enregistrerRapportCsv(bac.reglages(), "ventes.csv", "premier"), cible.string());
  EXPECT_EQ(refusDe([&] { enregistrerRapportCsv(bac.reglages(), "ventes.csv", "second"); }),
            "Creation du CSV : File exists");
  EXPECT_EQ(lireFichier(cible), "premier");

  // A link planted under the coming name is refused the same way, its target untouched.
  const auto victime = bac.tmp.chemin / "victime";
  ecrireFichier(victime, "intact");
  const auto piege = bac.telechargements / ("marges-" + kHeure + ".csv");
  // Exclusive creation fails on an existing link without following it. If the command opened the
  // path normally, the content would go through the link and overwrite the file it points to.
  fs::create_symlink(victime, piege);
  EXPECT_EQ(refusDe([&] { enregistrerRapportCsv(bac.reglages(), "marges.csv", "x"); }),
            "Creation du CSV : File exists");
  EXPECT_EQ(lireFichier(victime), "intact");
  EXPECT_TRUE(fs::is_symlink(piege));
}

TEST(SaveReportCsv, UneEcritureEchoueeNeLaissePasDeFichier) {
  BacASable bac;
  const auto reglages = bac.reglages();
  // The limit lets 10 of the 100 bytes through, so the file has already been created when the
  // write fails. The empty folder checked next shows that the command removes its partial file
  // before it reports the error.
  EXPECT_EQ(refusAvecTailleLimitee(
                10, [&] { enregistrerRapportCsv(reglages, "ventes.csv", std::string(100, 'x')); }),
            "Ecriture du CSV : File too large");
  EXPECT_TRUE(entrees(bac.telechargements).empty());
}

TEST(SaveReportCsv, SansHorlogeValideRienNEstEcrit) {
  BacASable bac;
  *bac.maintenant = -1;
  // With the clock at -1 no valid time stamp can be formed for the name. The refusal has to come
  // before creation, hence the check that Downloads is still empty.
  EXPECT_EQ(refusDe([&] { enregistrerRapportCsv(bac.reglages(), "ventes.csv", "x"); }),
            kMessageHorlogeAvant1970);
  EXPECT_TRUE(entrees(bac.telechargements).empty());
}

// Failure to start the opener is not reported for a CSV: the save has succeeded and its path is
// still answered. The page commands treat the same situation as an error.
TEST(SaveReportCsv, UnOuvreurIntrouvableNEmpechePasLEnregistrement) {
  BacASable bac;
  bac.variables["KELVO_OUVREUR"] = (bac.tmp.chemin / "absent").string();
  const std::string chemin = enregistrerRapportCsv(bac.reglages(), "ventes.csv", "x");
  EXPECT_EQ(lireFichier(chemin), "x");
}

// ---------------------------------------------------------------- save_report_pdf

TEST(SaveReportPdf, NomTailleDecodageEtContenuDansCetOrdre) {
  const std::string valide = base64De(pdfDe(100));
  // The checks run in the order name, text length, decoding, decoded content. The pair of '!'
  // texts shows it: 20,000,001 characters are refused for their length, while 20,000,000 reach the
  // decoder and fail at position 0. An empty text decodes to nothing and is then refused as a PDF,
  // as are 99 bytes with a correct header.
  const struct {
    const char* cas;
    std::string nom;
    std::string texte;
    std::string refus;
  } cas[] = {
      {"nom en majuscules", "Rapport.pdf", valide,
       "Nom de PDF invalide ou contenu trop volumineux"},
      {"extension csv", "rapport.csv", valide, "Nom de PDF invalide ou contenu trop volumineux"},
      {"texte trop long, refusé avant tout décodage", "rapport.pdf", std::string(20'000'001, '!'),
       "Nom de PDF invalide ou contenu trop volumineux"},
      {"20 000 000 caractères illisibles", "rapport.pdf", std::string(20'000'000, '!'),
       "Décodage du PDF : caractère invalide à la position 0"},
      {"Base64 sans remplissage", "rapport.pdf", "JVBERi0",
       "Décodage du PDF : longueur invalide (7 caractères, un multiple de 4 est attendu)"},
      {"99 octets", "rapport.pdf", base64De(pdfDe(99)), "Fichier PDF invalide"},
      {"pas un PDF", "rapport.pdf", base64De(std::string(200, 'x')), "Fichier PDF invalide"},
      {"%pdf- en minuscules", "rapport.pdf", base64De("%pdf-" + std::string(200, 'x')),
       "Fichier PDF invalide"},
      {"vide", "rapport.pdf", "", "Fichier PDF invalide"},
      {"100 octets", "rapport.pdf", valide, ""},
      // 15,000,000 bytes are exactly 20,000,000 characters: one byte more is refused by the
      // length of its text before it is decoded.
      {"15 000 000 octets", "rapport.pdf", base64De(pdfDe(15'000'000)), ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    EXPECT_EQ(refusDe([&] { enregistrerRapportPdf(bac.reglages(), c.nom, c.texte); }), c.refus);
    // An accepted PDF leaves one file in Downloads. Any refusal in the table must leave none,
    // whichever check raised it.
    EXPECT_EQ(entrees(bac.telechargements).size(), c.refus.empty() ? 1u : 0u);
  }
}

TEST(SaveReportPdf, LeDossierTelechargementsSeVerifieApresLeContenu) {
  BacASable bac;
  bac.variables.erase("HOME");
  // "!!!!" has a valid length of 4, so it gets past the length check and fails on its first
  // character. That message wins over the missing HOME, which shows up in the next call once the
  // content is valid.
  EXPECT_EQ(refusDe([&] { enregistrerRapportPdf(bac.reglages(), "rapport.pdf", "!!!!"); }),
            "Décodage du PDF : caractère invalide à la position 0");
  EXPECT_EQ(
      refusDe([&] { enregistrerRapportPdf(bac.reglages(), "rapport.pdf", base64De(pdfDe(100))); }),
      "Dossier utilisateur introuvable");
  // Downloads is an ordinary file here, so it cannot serve as the folder. The text expected from
  // this command carries accents, whereas the CSV and relay lot commands spell the same message
  // without them; the screen shows these texts, so the spelling is part of what is checked.
  BacASable sansTelechargements;
  fs::remove(sansTelechargements.telechargements);
  ecrireFichier(sansTelechargements.telechargements, "x");
  EXPECT_EQ(refusDe([&] {
              enregistrerRapportPdf(sansTelechargements.reglages(), "rapport.pdf",
                                    base64De(pdfDe(100)));
            }),
            "Dossier Téléchargements introuvable");
}

// A failing opener does not make the save fail: the path is answered and the file stays in all
// four cases, and the flag alone reports the outcome. An opener that exits with 3 or is killed was
// called but did not open the file; one that cannot be found was never called.
TEST(SaveReportPdf, EcritLesOctetsDecodesEtDitSiLOuvreurAReussi) {
  const struct {
    const char* cas;
    std::function<void(BacASable&)> preparer;
    bool ouvert;
    bool appele;
  } cas[] = {
      {"statut 0", [](BacASable&) {}, true, true},
      {"statut 3", [](BacASable& b) { ecrireFichier(b.ouvreur.string() + ".statut", "3"); }, false,
       true},
      {"tué", [](BacASable& b) { ecrireFichier(b.ouvreur.string() + ".signal", ""); }, false, true},
      {"introuvable", [](BacASable& b) { b.variables["KELVO_OUVREUR"] = "/nulle-part/ouvreur"; },
       false, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    c.preparer(bac);
    // The explicit length keeps the leading zero byte, at which a plain C string would end. These
    // three bytes show that decoding and writing preserve binary data. The total of 153 bytes is a
    // multiple of 3, so the Base64 text has no padding.
    const std::string pdf = pdfDe(150) + std::string("\0\xff\n", 3);
    const PdfSaveResult resultat =
        enregistrerRapportPdf(bac.reglages(), "bilan-2024.pdf", base64De(pdf));
    const auto attendu = bac.telechargements / ("bilan-2024-" + kHeure + ".pdf");
    EXPECT_EQ(resultat.path, attendu.string());
    EXPECT_EQ(resultat.opened, c.ouvert);
    EXPECT_EQ(lireFichier(attendu), pdf);
    EXPECT_EQ(bac.appelsOuvreur(), c.appele ? std::vector<AppelOuvreur>{{attendu.string()}}
                                            : std::vector<AppelOuvreur>{});
  }
}

TEST(SaveReportPdf, CollisionEtEcritureEchouee) {
  BacASable bac;
  bac.horlogeFigee = true;
  const std::string texte = base64De(pdfDe(300));
  enregistrerRapportPdf(bac.reglages(), "bilan.pdf", texte);
  // The frozen clock gives both saves the same name, and the second is refused instead of
  // replacing the first.
  EXPECT_EQ(refusDe([&] { enregistrerRapportPdf(bac.reglages(), "bilan.pdf", texte); }),
            "Création du PDF : File exists");
  BacASable limite;
  const auto reglages = limite.reglages();
  // The 300-byte PDF hits the 50-byte limit after its file has been created; the check that
  // follows requires the partial file to be gone.
  EXPECT_EQ(
      refusAvecTailleLimitee(50, [&] { enregistrerRapportPdf(reglages, "bilan.pdf", texte); }),
      "Écriture du PDF : File too large");
  EXPECT_TRUE(entrees(limite.telechargements).empty());
}

// ---------------------------------------------------------------- save_relais_lot

TEST(SaveRelaisLot, NomEtTailleDecidentAvantToutFichier) {
  const std::string prefixe = "kelvo-relais-LOT-";
  // The 5 stands for the length of ".json". The prefix has 17 characters, so 57 digits bring the
  // name to 79, the longest accepted, and 58 bring it to 80, which is refused.
  const std::string nom79 = prefixe + std::string(79 - prefixe.size() - 5, '7') + ".json";
  const std::string nom80 = prefixe + std::string(80 - prefixe.size() - 5, '8') + ".json";
  // Two families of names are accepted, the relay lots and the telephone catalogue. The name
  // containing "/../" starts and ends correctly, so it shows that the characters in between are
  // checked too; otherwise the file could land outside Downloads.
  const struct {
    std::string nom;
    std::size_t taille;
    bool accepte;
  } cas[] = {
      {"kelvo-relais-LOT-1.json", 2, true},
      {"KelvoDubri-Telephone-catalogue-2024-05-31.json", 2, true},
      {nom79, 2, true},
      {nom80, 2, false},
      {"kelvo-relais-LOT-1.json", 4'000'000, true},
      {"kelvo-relais-LOT-1.json", 4'000'001, false},
      {"kelvo-relais-LOT-/../../x.json", 2, false},
      {"relais-LOT-1.json", 2, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom + " " + std::to_string(c.taille));
    BacASable bac;
    const std::string contenu(c.taille, '{');
    std::string chemin;
    const std::string refus =
        refusDe([&] { chemin = enregistrerFichierLotRelais(bac.reglages(), c.nom, contenu); });
    if (c.accepte) {
      EXPECT_EQ(refus, "");
      // Unlike the reports, a lot keeps the name it was given, with no time stamp added. Saving
      // under the same name again therefore replaces the earlier file.
      EXPECT_EQ(chemin, (bac.telechargements / c.nom).string());
      EXPECT_EQ(lireFichier(chemin), contenu);
      // Shown by opening the folder that holds it.
      EXPECT_EQ(bac.appelsOuvreur(), std::vector<AppelOuvreur>{{bac.telechargements.string()}});
    } else {
      EXPECT_EQ(refus, "Nom de fichier invalide ou contenu trop volumineux");
      EXPECT_TRUE(entrees(bac.telechargements).empty());
      EXPECT_TRUE(bac.appelsOuvreur().empty());
    }
  }
}

// The entry bearing the name must be replaced by a new file, not written through. Writing in place
// would change the target of a symbolic link, create the target of a dangling one, or alter the
// content shared by a hard link.
TEST(SaveRelaisLot, RemplaceLeFichierDuNomSansJamaisEcrireAilleurs) {
  const std::string nom = "kelvo-relais-LOT-42.json";
  const struct {
    const char* cas;
    std::function<void(BacASable&, const fs::path& victime)> planter;
  } cas[] = {
      {"un lot précédent",
       [&](BacASable& b, const fs::path&) {
         // The old content is longer than the new "[1]", so leftover bytes would show if the file
         // were overwritten without being cut.
         ecrireFichier(b.telechargements / nom, "ancien lot plus long");
       }},
      {"un lien vers un fichier d'ailleurs",
       [&](BacASable& b, const fs::path& v) { fs::create_symlink(v, b.telechargements / nom); }},
      {"un lien vers un fichier absent",
       [&](BacASable& b, const fs::path& v) {
         // The suffix must match the one tested at the end of the loop, which checks that the
         // dangling link's target has not been created.
         fs::create_symlink(v.string() + "-absent", b.telechargements / nom);
       }},
      {"un lien dur vers un fichier d'ailleurs",
       [&](BacASable& b, const fs::path& v) { fs::create_hard_link(v, b.telechargements / nom); }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    const auto victime = bac.tmp.chemin / "victime";
    ecrireFichier(victime, "intact");
    c.planter(bac, victime);
    EXPECT_EQ(refusDe([&] { enregistrerFichierLotRelais(bac.reglages(), nom, "[1]"); }), "");
    EXPECT_FALSE(fs::is_symlink(bac.telechargements / nom));
    EXPECT_EQ(lireFichier(bac.telechargements / nom), "[1]");
    EXPECT_EQ(lireFichier(victime), "intact");
    EXPECT_FALSE(fs::exists(victime.string() + "-absent"));
  }
}

TEST(SaveRelaisLot, ErreursDeDossierDeCreationEtDEcriture) {
  const std::string nom = "kelvo-relais-LOT-1.json";
  BacASable sansHome;
  sansHome.variables.erase("HOME");
  EXPECT_EQ(refusDe([&] { enregistrerFichierLotRelais(sansHome.reglages(), nom, "x"); }),
            "Dossier utilisateur introuvable");
  BacASable sansTelechargements;
  fs::remove(sansTelechargements.telechargements);
  ecrireFichier(sansTelechargements.telechargements, "x");
  EXPECT_EQ(refusDe([&] { enregistrerFichierLotRelais(sansTelechargements.reglages(), nom, "x"); }),
            "Dossier Telechargements introuvable");
  // A folder under the lot's name cannot be replaced by a file. It holds an entry so that the test
  // can also prove that its content survives the refusal.
  BacASable dossierAuNom;
  fs::create_directory(dossierAuNom.telechargements / nom);
  ecrireFichier(dossierAuNom.telechargements / nom / "dedans", "x");
  EXPECT_EQ(refusDe([&] { enregistrerFichierLotRelais(dossierAuNom.reglages(), nom, "x"); }),
            "Creation du fichier : Is a directory");
  EXPECT_EQ(lireFichier(dossierAuNom.telechargements / nom / "dedans"), "x");
  BacASable limite;
  const auto reglages = limite.reglages();
  // Only 5 of the 64 bytes can be written. Downloads must then be entirely empty, which rules out
  // a leftover under any name, temporary or final.
  EXPECT_EQ(refusAvecTailleLimitee(
                5, [&] { enregistrerFichierLotRelais(reglages, nom, std::string(64, 'x')); }),
            "Ecriture du fichier : File too large");
  EXPECT_TRUE(entrees(limite.telechargements).empty());
}

// ---------------------------------------------------------------- open_commercial_document

TEST(OpenCommercialDocument, ChaqueVerificationDansSonOrdreAvantLeDossier) {
  // The page is checked first, then the reference, then the kind. The row with three faults gets
  // the page's message, and the one with a bad reference and a bad kind gets the reference's. The
  // doctype is compared exactly, so capitals or a leading space are refused, and 14 bytes fall one
  // short of its 15.
  const struct {
    const char* cas;
    std::string html;
    std::string reference;
    std::string kind;
    std::string refus;
  } cas[] = {
      {"page de 14 octets", "<!doctype html", "VTE-1", "Reçu",
       "Document HTML invalide ou trop volumineux"},
      {"DOCTYPE en majuscules", "<!DOCTYPE html><p>", "VTE-1", "Reçu",
       "Document HTML invalide ou trop volumineux"},
      {"espace en tête", " <!doctype html>", "VTE-1", "Reçu",
       "Document HTML invalide ou trop volumineux"},
      {"page de 2 000 001 octets", "<!doctype html>" + std::string(2'000'001 - 15, 'x'), "VTE-1",
       "Reçu", "Document HTML invalide ou trop volumineux"},
      {"page avant référence", "x", "XY-12", "Rien", "Document HTML invalide ou trop volumineux"},
      {"référence inconnue", kPage, "XY-12", "Reçu", "Reference de document invalide"},
      {"référence avec espace", kPage, "VTE-2024 01", "Reçu", "Reference de document invalide"},
      {"référence avec chemin", kPage, "VTE-/../../x", "Reçu", "Reference de document invalide"},
      {"référence avant type", kPage, "XY-12", "Rien", "Reference de document invalide"},
      {"type inconnu", kPage, "VTE-1", "Recu", "Type de document invalide"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    EXPECT_EQ(
        refusDe([&] { ouvrirDocumentCommercial(bac.reglages(), c.html, c.reference, c.kind); }),
        c.refus);
    // Checks the temporary folder itself, so a refusal that had merely created the documents
    // folder would also fail here.
    EXPECT_TRUE(entrees(bac.temporaire).empty());
    EXPECT_TRUE(bac.appelsOuvreur().empty());
  }
}

TEST(OpenCommercialDocument, EcritLaPageSousSonNomPuisAttendLOuvreur) {
  // The label in the file name is the kind without its spaces and apostrophe, accented letters
  // kept: "Bon d'achat" gives "Bondachat". The rows also cover the accepted limits: a page that is
  // nothing but the 15-byte doctype, a page of exactly 2,000,000 bytes, and the reference "BC-"
  // with nothing after its prefix.
  const struct {
    std::string html;
    std::string reference;
    std::string kind;
    std::string etiquette;
  } cas[] = {
      {"<!doctype html>", "BC-", "Bon de commande", "Bondecommande"},
      {kPage, "VTE-2024-0001", "Reçu", "Reçu"},
      {kPage, "ACH-7", "Bon d'achat", "Bondachat"},
      {kPage, "ETA-2024", "États financiers", "Étatsfinanciers"},
      {"<!doctype html>" + std::string(2'000'000 - 15, 'x'), "FAC-9", "Facture", "Facture"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.kind);
    BacASable bac;
    ouvrirDocumentCommercial(bac.reglages(), c.html, c.reference, c.kind);
    const auto attendu =
        bac.temporaire / "kelvo-dubri-documents" /
        (c.etiquette + "-" + c.reference + "-" + std::to_string(getpid()) + "-" + kHeure + ".html");
    EXPECT_EQ(lireFichier(attendu), c.html);
    // Waited for: the call is recorded as soon as the command returns.
    EXPECT_EQ(bac.lances->size(), 0u);
    EXPECT_EQ(bac.appelsOuvreur(), std::vector<AppelOuvreur>{{attendu.string()}});
  }
}

// Here the outcome of the opener decides the answer: a non-zero status, a signal or a failure to
// start each has its own text. The page has been written by then and remains in the folder, as the
// count at the end of the loop checks.
TEST(OpenCommercialDocument, UnOuvreurQuiEchoueEstUneErreurLaPageRestant) {
  const struct {
    const char* cas;
    std::function<void(BacASable&)> preparer;
    const char* refus;
  } cas[] = {
      {"statut 2", [](BacASable& b) { ecrireFichier(b.ouvreur.string() + ".statut", "2"); },
       "Ouverture du document echouee : 2"},
      {"tué", [](BacASable& b) { ecrireFichier(b.ouvreur.string() + ".signal", ""); },
       "Ouverture du document echouee : signal 9"},
      {"introuvable", [](BacASable& b) { b.variables["KELVO_OUVREUR"] = "/nulle-part/ouvreur"; },
       "Navigateur indisponible : No such file or directory"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    c.preparer(bac);
    EXPECT_EQ(refusDe([&] { ouvrirDocumentCommercial(bac.reglages(), kPage, "DEV-1", "Devis"); }),
              c.refus);
    EXPECT_EQ(entrees(bac.temporaire / "kelvo-dubri-documents").size(), 1u);
  }
}

// The documents folder must be a real directory belonging to the current user. A link is refused
// even when it leads to a usable directory, because the page would otherwise be written somewhere
// else.
TEST(OpenCommercialDocument, LeDossierTemporaireDoitEtreAMoi) {
  const struct {
    const char* cas;
    std::function<void(BacASable&)> preparer;
    const char* refus;
  } cas[] = {
      {"un lien vers un autre dossier",
       [](BacASable& b) {
         fs::create_directory(b.tmp.chemin / "ailleurs");
         fs::create_directory_symlink(b.tmp.chemin / "ailleurs",
                                      b.temporaire / "kelvo-dubri-documents");
       },
       "Dossier temporaire : Not a directory"},
      {"un dossier d'un autre compte",
       [](BacASable& b) {
         fs::create_directory(b.temporaire / "kelvo-dubri-documents");
         // Giving a folder to another account needs privileges, so this case fails when the tests
         // run as an ordinary user. Adding to the current id guarantees a different owner, and -1
         // leaves the group as it is. ASSERT_EQ returns from this lambda alone: the loop still
         // goes on to call the command.
         ASSERT_EQ(chown((b.temporaire / "kelvo-dubri-documents").c_str(), geteuid() + 4242, -1),
                   0);
       },
       "Dossier temporaire : Operation not permitted"},
      {"un fichier au nom du dossier",
       [](BacASable& b) { ecrireFichier(b.temporaire / "kelvo-dubri-documents", ""); },
       "Dossier temporaire : Not a directory"},
      {"TMPDIR est un fichier",
       [](BacASable& b) {
         ecrireFichier(b.tmp.chemin / "fichier", "");
         b.variables["TMPDIR"] = (b.tmp.chemin / "fichier").string();
       },
       "Dossier temporaire : Not a directory"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    c.preparer(bac);
    EXPECT_EQ(refusDe([&] { ouvrirDocumentCommercial(bac.reglages(), kPage, "VTE-1", "Reçu"); }),
              c.refus);
    // The first case is the one that creates this folder, and there it proves that nothing was
    // written through the link. For the others the check relies on entrees giving an empty list
    // for an absent folder.
    EXPECT_TRUE(entrees(bac.tmp.chemin / "ailleurs").empty());
    EXPECT_TRUE(bac.appelsOuvreur().empty());
  }
}

TEST(OpenCommercialDocument, CreeLeDossierEtSesParentsManquants) {
  BacASable bac;
  // Neither "a" nor "b" exists yet, so the command has to create two parents as well as its own
  // folder.
  bac.variables["TMPDIR"] = (bac.tmp.chemin / "a" / "b").string();
  ouvrirDocumentCommercial(bac.reglages(), kPage, "GUI-1", "Guide");
  EXPECT_EQ(entrees(bac.tmp.chemin / "a" / "b" / "kelvo-dubri-documents").size(), 1u);
}

TEST(OpenCommercialDocument, CollisionEtEcritureEchouee) {
  BacASable bac;
  bac.horlogeFigee = true;
  ouvrirDocumentCommercial(bac.reglages(), kPage, "VTE-1", "Reçu");
  // The same process, reference, kind and frozen clock give the same name, and the second page is
  // refused instead of overwriting the first.
  EXPECT_EQ(refusDe([&] { ouvrirDocumentCommercial(bac.reglages(), kPage, "VTE-1", "Reçu"); }),
            "Creation du document : File exists");
  BacASable limite;
  const auto reglages = limite.reglages();
  // The page is longer than 8 bytes, so the write stops partway. The partial page must be removed
  // and the opener must not be started on it.
  EXPECT_EQ(refusAvecTailleLimitee(
                8, [&] { ouvrirDocumentCommercial(reglages, kPage, "VTE-1", "Reçu"); }),
            "Ecriture du document : File too large");
  EXPECT_TRUE(entrees(limite.temporaire / "kelvo-dubri-documents").empty());
  EXPECT_TRUE(limite.appelsOuvreur().empty());
}

// ---------------------------------------------------------------- open_report_document

TEST(OpenReportDocument, SesPropresLimitesDossierNomEtMessages) {
  // Exactly 4,000,000 bytes, the doctype's 15 included. The block below adds one character to be
  // refused, and a later one sends the page as it is to be accepted.
  const std::string page4m = "<!doctype html>" + std::string(4'000'000 - 15, 'r');
  {
    BacASable bac;
    EXPECT_EQ(refusDe([&] { ouvrirDocumentRapport(bac.reglages(), page4m + "r"); }),
              "Rapport HTML invalide ou trop volumineux");
    EXPECT_EQ(
        refusDe([&] { ouvrirDocumentRapport(bac.reglages(), "<html>" + std::string(20, ' ')); }),
        "Rapport HTML invalide ou trop volumineux");
    EXPECT_TRUE(entrees(bac.temporaire).empty());
  }
  {
    BacASable bac;
    ouvrirDocumentRapport(bac.reglages(), page4m);
    const auto attendu = bac.temporaire / "rondex-vam-rapports" /
                         ("rapport-" + std::to_string(getpid()) + "-" + kHeure + ".html");
    EXPECT_EQ(lireFichier(attendu), page4m);
    EXPECT_EQ(bac.appelsOuvreur(), std::vector<AppelOuvreur>{{attendu.string()}});
  }
  {
    BacASable bac;
    ecrireFichier(bac.ouvreur.string() + ".statut", "1");
    EXPECT_EQ(refusDe([&] { ouvrirDocumentRapport(bac.reglages(), kPage); }),
              "Ouverture du rapport echouee : 1");
  }
  {
    BacASable bac;
    bac.variables["KELVO_OUVREUR"] = "/nulle-part/ouvreur";
    EXPECT_EQ(refusDe([&] { ouvrirDocumentRapport(bac.reglages(), kPage); }),
              "Navigateur indisponible : No such file or directory");
  }
  {
    BacASable bac;
    // An ordinary file occupies the folder's name. The refusal uses this command's own wording,
    // different from the "Dossier temporaire" of the commercial documents.
    ecrireFichier(bac.temporaire / "rondex-vam-rapports", "");
    EXPECT_EQ(refusDe([&] { ouvrirDocumentRapport(bac.reglages(), kPage); }),
              "Dossier de rapports : Not a directory");
  }
  {
    BacASable bac;
    bac.horlogeFigee = true;
    ouvrirDocumentRapport(bac.reglages(), kPage);
    EXPECT_EQ(refusDe([&] { ouvrirDocumentRapport(bac.reglages(), kPage); }),
              "Creation du rapport : File exists");
    *bac.maintenant += 1;
    // The clock has just moved on by one, which frees a new name; without that step the command
    // would stop at "File exists" before writing anything. The count of 1 that follows is the
    // first report, the cut-off one having been removed.
    EXPECT_EQ(refusAvecTailleLimitee(4, [&] { ouvrirDocumentRapport(bac.reglages(), kPage); }),
              "Ecriture du rapport : File too large");
    EXPECT_EQ(entrees(bac.temporaire / "rondex-vam-rapports").size(), 1u);
  }
}

}  // namespace
}  // namespace kelvo
