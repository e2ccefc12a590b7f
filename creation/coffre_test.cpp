/*
 * Checks the vault's papers at two levels: the date, extension, file name and ordering rules are
 * called with fixed values, while reading, saving and removing run against a real store in a
 * temporary folder. A map in memory plays the file storage, and the fixture's ranger drives both
 * in the order that matters: prepare, store the file, write the record, delete the replaced file.
 * Where a replacement fails, the tests read the record back to show that it still points to its
 * earlier file.
 */
#include "creation/coffre.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "core/traduction.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

TEST(EtatEcheance, LesJoursSeComptentDeMidiAMidi) {
  struct Cas {
    std::string expireLe;
    std::string_view etat;
    std::optional<std::int64_t> jours;
  };
  // Summer time in Paris starts on 29 March 2026: a day of 23 hours still counts as one.
  FuseauTemporaire fuseau{"Europe/Paris"};
  const std::string jour = "2026-03-10";
  // From 10 March, 9 April is 21 + 9 = 30 days away and still inside the default window; 10 April
  // is the first day beyond it. Day 0 is not yet expired. A missing zero, a 30 February or a full
  // instant that starts with a good date all count as no date.
  const Cas cas[] = {
      {"2026-03-09", "expire", -1},    {"2026-03-10", "bientot", 0},
      {"2026-04-09", "bientot", 30},   {"2026-04-10", "valide", 31},
      {"2025-03-10", "expire", -365},  {"", "sans-date", std::nullopt},
      {"2026-3-10", "sans-date", {}},  {"2026-02-30", "sans-date", {}},
      {"10/04/2026", "sans-date", {}}, {"2026-04-09T12:00:00.000Z", "sans-date", {}},
      {"2026-04-0x", "sans-date", {}},
  };
  for (const Cas& c : cas) {
    const EtatEcheance e = etatEcheance(c.expireLe, jour);
    EXPECT_EQ(e.etat, c.etat) << c.expireLe;
    EXPECT_EQ(e.jours, c.jours) << c.expireLe;
  }
  // With a window of 7, the 20th is 10 days off and valid, though the default of 30 would call it
  // close; the 17th is exactly 7 days off, so the bound itself is included.
  EXPECT_EQ(etatEcheance("2026-03-20", jour, 7).etat, "valide");
  EXPECT_EQ(etatEcheance("2026-03-17", jour, 7).etat, "bientot");
}

TEST(AlertesDocuments, LesPiecesExpireesOuProchesSeulesDansLeurOrdre) {
  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Stored newest first: the list keeps that order.
  enregistrerEnTete(*store, cles::coffre,
                    {{{"id", "bail"},
                      {"titre", "Bail du local"},
                      {"expireLe", "2026-03-01"},
                      {"fichier", nullptr}},
                     {{"id", "nif"}, {"titre", "NIF"}, {"expireLe", ""}},
                     {{"id", "assurance"}, {"titre", "Assurance"}, {"expireLe", "2026-12-31"}},
                     {{"id", "rccm"},
                      {"titre", "RCCM"},
                      {"expireLe", "2026-03-25"},
                      {"fichier", "DOC-rccm-1.pdf"},
                      {"autre", 3}}});
  const auto pieces = lirePiecesCoffre(*store);
  ASSERT_EQ(pieces->size(), 4u);
  EXPECT_EQ((*pieces)[3].fichier, "DOC-rccm-1.pdf");
  EXPECT_EQ((*pieces)[0].fichier, std::nullopt);
  // A member this program does not know survives a rewrite.
  EXPECT_EQ(ecrireMembres((*pieces)[3])["autre"], 3);

  // Seen from 10 March, the lease ended 9 days ago and the trade register ends in 15 days, so both
  // give a reminder; the insurance is 296 days away and the NIF has no date, so neither does.
  const std::vector<AlerteDocument> alertes =
      alertesDocuments(*store, "2026-03-10", traducteurDe(*store));
  ASSERT_EQ(alertes.size(), 2u);
  EXPECT_EQ(alertes[0].id, "doc-bail");
  EXPECT_EQ(alertes[0].niveau, "urgent");
  EXPECT_EQ(alertes[0].texte, "Bail du local : expiré depuis le 01/03/2026");
  EXPECT_EQ(alertes[1].id, "doc-rccm");
  EXPECT_EQ(alertes[1].niveau, "attention");
  EXPECT_EQ(alertes[1].texte, "RCCM : expire le 25/03/2026, pensez à le renouveler");
}

TEST(ExtensionFichier, LaDerniereFinDeDeuxACinqSignesEnMinuscules) {
  // Only the text after the last dot counts, so a.b.Docx gives docx. One character is too short
  // and six are too long. The tiff and 2024 rows pass because this function only finds the ending;
  // preparerPieceCoffre decides whether it is accepted, and refuses scan.tiff in a later test.
  const std::pair<std::string, std::optional<std::string>> cas[] = {
      {"statuts.PDF", "pdf"},     {"scan.tiff", "tiff"},      {"photo", std::nullopt},
      {"a.b.Docx", "docx"},       {"archive.", std::nullopt}, {"x.p", std::nullopt},
      {"x.abcdef", std::nullopt}, {"x.tar-gz", std::nullopt}, {"image.JPEG", "jpeg"},
      {"rapport.2024", "2024"},
  };
  for (const auto& [nom, extension] : cas) EXPECT_EQ(extensionFichier(nom), extension) << nom;
}

TEST(NomStockePiece, PrefixeSansSeparateursCoupeA24Signes) {
  // Without its four dashes the id has 32 characters; the first 24 end at 5c3d and the last 8 are
  // dropped. The stem is then 4 + 24 + 1 + 13 = 42 characters, within the 80 of the pattern below.
  EXPECT_EQ(nomStockePiece("0f8e3c2a-1b4d-4e6f-9a7b-5c3d2e1f0a9b", "pdf", 1767225600000),
            "DOC-0f8e3c2a1b4d4e6f9a7b5c3d-1767225600000.pdf");
  EXPECT_EQ(nomStockePiece("a_b c", "txt", 5), "DOC-abc-5.txt");
  // The vault's folder takes a stem of letters, digits, "-" and "_" and an accepted ending.
  EXPECT_TRUE(std::regex_match(
      nomStockePiece("0f8e3c2a-1b4d-4e6f-9a7b-5c3d2e1f0a9b", "docx", 1767225600000),
      std::regex("[A-Za-z0-9_-]{1,80}\\.docx")));
}

TEST(PiecesParEcheance, LesPiecesSansFinEnDernier) {
  // Text order is date order for YYYY-MM-DD, but an empty text would sort before a date, so
  // undated papers need a rule of their own. Two of them check that equal ones stay in the given
  // order.
  std::vector<PieceCoffre> pieces(4);
  pieces[0].id = "sans";
  pieces[1].id = "tard";
  pieces[1].expireLe = "2030-01-01";
  pieces[2].id = "tot";
  pieces[2].expireLe = "2026-05-01";
  pieces[3].id = "sans2";
  std::vector<std::string> ordre;
  for (const PieceCoffre& p : piecesParEcheance(pieces)) ordre.push_back(p.id);
  EXPECT_EQ(ordre, (std::vector<std::string>{"tot", "tard", "sans", "sans2"}));
}

// The vault's file storage as the screen reaches it: a file is stored whole or not at all, and
// content it cannot read is refused.
struct CoffreEnMemoire {
  std::map<std::string, std::string> fichiers;
  void enregistrer(const std::string& nom, const std::string& contenu) {
    // Empty content stands for a file that cannot be read. Throwing before the map is touched lets
    // a test make the second step of ranger fail with nothing stored.
    if (contenu.empty()) throw ErreurMetier("Fichier illisible");
    fichiers[nom] = contenu;
  }
  void supprimer(const std::string& nom) { fichiers.erase(nom); }
  std::optional<std::string> lire(const std::string& nom) const {
    const auto it = fichiers.find(nom);
    return it == fichiers.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
};

class PiecesCoffreTest : public ::testing::Test {
 protected:
  CoffreEnMemoire coffre;
  DossierTemporaire dossier;
  // Declared after dossier, whose path it needs to open the database; members are destroyed in
  // reverse, so the store goes before its folder.
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // A clock in milliseconds, moved by hand. ranger advances it by one per call, so replacing a
  // paper's file gives the new one a different name.
  std::int64_t maintenant = 1767225600000;

  json saisie(const std::string& titre, const std::string& id = "") const {
    json s = {{"type", "statuts"}, {"titre", titre},           {"numero", "N-1"},
              {"delivreLe", ""},   {"expireLe", "2027-01-01"}, {"note", ""}};
    if (!id.empty()) s["id"] = id;
    return s;
  }
  // Saving as the screen does: prepared, the file stored, the record written, the old file
  // deleted.
  PieceEnregistree ranger(const json& s, const std::string& nomChoisi, const std::string& contenu) {
    // The preparation sees the clock before the increment and the write sees it after: on a first
    // save the file name carries 1767225600000, and ajouteLe is one millisecond later.
    const PreparationPiece p = preparerPieceCoffre(*store, s, nomChoisi, maintenant++);
    coffre.enregistrer(*p.fichier, contenu);
    // For a new paper the preparation chose the id and built the file name from it, so the write
    // must receive that same id or it would refuse the name.
    json avecId = s;
    avecId["id"] = p.id;
    PieceEnregistree r = enregistrerPieceCoffre(*store, avecId, p.fichier, maintenant);
    // Last, since deleting the old file before the record is written would leave the record
    // pointing to nothing if the write failed.
    if (r.fichierRemplace) coffre.supprimer(*r.fichierRemplace);
    return r;
  }
};

TEST_F(PiecesCoffreTest, LesSaisiesRefuseesNEcriventRien) {
  struct Cas {
    json saisie;
    std::optional<std::string> fichier;
    std::string message;
  };
  json sansType = saisie("Statuts");
  sansType["type"] = "passeport";
  json titreNombre = saisie("Statuts");
  titreNombre["titre"] = 12;
  json longue = saisie("Statuts");
  longue["note"] = std::string(2001, 'x');
  const Cas cas[] = {
      {saisie("   "), std::nullopt, "Donnez un titre au document."},
      {sansType, std::nullopt, "Type de document inconnu."},
      {titreNombre, std::nullopt, "Le titre doit être du texte."},
      {longue, std::nullopt, "La note ne peut dépasser 2000 caractères."},
      {saisie("Statuts"), "scan.tiff", "Type de fichier non accepté : PDF, image, Word ou texte."},
      {saisie("Statuts"), "photo", "Type de fichier non accepté : PDF, image, Word ou texte."},
      {saisie("Statuts", "inconnu"), std::nullopt, "Document introuvable."},
  };
  for (const Cas& c : cas) {
    try {
      preparerPieceCoffre(*store, c.saisie, c.fichier, maintenant);
      ADD_FAILURE() << c.message;
    } catch (const ErreurMetier& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    // The write repeats the checks on its own, so it is called here without the preparation. Rows
    // with a file are left out: the write takes a stored name, and these hold names as a person
    // chose them.
    if (c.fichier) continue;
    try {
      enregistrerPieceCoffre(*store, c.saisie, std::nullopt, maintenant);
      ADD_FAILURE() << c.message;
    } catch (const ErreurMetier& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  EXPECT_TRUE(lirePiecesCoffre(*store)->empty());
}

TEST_F(PiecesCoffreTest, UnFichierEnMajusculesEstAccepteEtNommePourLaPiece) {
  const PieceEnregistree r = ranger(saisie("  Statuts de la SARL "), "statuts.PDF", "JVBERg==");
  EXPECT_EQ(r.piece.titre, "Statuts de la SARL");
  ASSERT_TRUE(r.piece.fichier.has_value());
  EXPECT_EQ(*r.piece.fichier, nomStockePiece(r.piece.id, "pdf", maintenant - 1));
  EXPECT_EQ(r.fichierRemplace, std::nullopt);
  EXPECT_EQ(r.piece.ajouteLe, "2026-01-01T00:00:00.001Z");
  EXPECT_EQ(coffre.lire(*r.piece.fichier), "JVBERg==");
  ASSERT_EQ(lirePiecesCoffre(*store)->size(), 1u);
}

TEST_F(PiecesCoffreTest, UnNomDeFichierQuiNEstPasCeluiDeLaPieceEstRefuse) {
  const PieceEnregistree premiere = ranger(saisie("Bail"), "bail.pdf", "JVBERg==");
  const PieceEnregistree seconde = ranger(saisie("NIF"), "nif.pdf", "JVBERg==");
  // Pointing the lease at the tax paper's file, or at a name of another form, is refused.
  for (const std::string& nom : {*seconde.piece.fichier, std::string("DOC-x-1.pdf"),
                                 "DOC-" + premiere.piece.id + "-1.exe"}) {
    // The first name is well formed but made from the other paper's id, the second is made from x,
    // and the third has the right id with an ending the vault does not accept.
    EXPECT_THROW(enregistrerPieceCoffre(*store, saisie("Bail", premiere.piece.id), nom, maintenant),
                 ErreurMetier)
        << nom;
  }
  // An id that names no paper is a new paper only when it has the form of a generated one.
  EXPECT_THROW(enregistrerPieceCoffre(*store, saisie("Bail", "x"), "DOC-x-1.pdf", maintenant),
               ErreurMetier);
  EXPECT_EQ((*lirePiecesCoffre(*store))[1].fichier, premiere.piece.fichier);
}

TEST_F(PiecesCoffreTest, UnRemplacementQuiEchoueGardeLAncienFichier) {
  const PieceEnregistree avant = ranger(saisie("Statuts"), "statuts.pdf", "JVBERg==");
  // The new content cannot be stored: the record and its file stay as they were.
  EXPECT_THROW(ranger(saisie("Statuts", avant.piece.id), "statuts-2.pdf", ""), ErreurMetier);
  EXPECT_EQ(lirePiecesCoffre(*store)->front().fichier, avant.piece.fichier);
  EXPECT_EQ(coffre.lire(*avant.piece.fichier), "JVBERg==");
  EXPECT_EQ(coffre.fichiers.size(), 1u);

  // Stored this time: the record points to the new file and the old one is gone.
  const PieceEnregistree apres =
      ranger(saisie("Statuts modifiés", avant.piece.id), "statuts-2.docx", "UEsDBA==");
  EXPECT_EQ(apres.fichierRemplace, avant.piece.fichier);
  EXPECT_EQ(apres.piece.id, avant.piece.id);
  // The clock has moved since the first save, so equality here shows that an edit keeps the first
  // instant.
  EXPECT_EQ(apres.piece.ajouteLe, avant.piece.ajouteLe);
  EXPECT_EQ(coffre.lire(*avant.piece.fichier), std::nullopt);
  EXPECT_EQ(coffre.lire(*apres.piece.fichier), "UEsDBA==");
  ASSERT_EQ(lirePiecesCoffre(*store)->size(), 1u);
  EXPECT_EQ(lirePiecesCoffre(*store)->front().titre, "Statuts modifiés");

  // Edited without a new file: the file is kept and nothing is to delete.
  const PieceEnregistree sansFichier =
      enregistrerPieceCoffre(*store, saisie("Statuts", avant.piece.id), std::nullopt, maintenant);
  EXPECT_EQ(sansFichier.piece.fichier, apres.piece.fichier);
  EXPECT_EQ(sansFichier.fichierRemplace, std::nullopt);
}

TEST_F(PiecesCoffreTest, UneEcritureRefuseeLaissePieceEtFichierRemplace) {
  const PieceEnregistree avant = ranger(saisie("Statuts"), "statuts.pdf", "JVBERg==");
  const PreparationPiece p =
      preparerPieceCoffre(*store, saisie("Statuts", avant.piece.id), "s.pdf", maintenant + 5);
  store.reset();
  // Replaces the file's permissions with read for the owner alone: the database can still be
  // opened and read, and the write is what fails.
  std::filesystem::permissions(dossier / "kelvo.sqlite", std::filesystem::perms::owner_read);
  auto lecture = Store::ouvrir(dossier / "kelvo.sqlite");
  EXPECT_THROW(enregistrerPieceCoffre(*lecture, saisie("Autre titre", avant.piece.id), p.fichier,
                                      maintenant),
               ErreurStockage);
  EXPECT_EQ(lirePiecesCoffre(*lecture)->front().titre, "Statuts");
  EXPECT_EQ(lirePiecesCoffre(*lecture)->front().fichier, avant.piece.fichier);
}

TEST_F(PiecesCoffreTest, RetirerUnePieceDontLeFichierManqueDeja) {
  const PieceEnregistree garde = ranger(saisie("NIF"), "nif.pdf", "JVBERg==");
  const PieceEnregistree r = ranger(saisie("Bail"), "bail.pdf", "JVBERg==");
  coffre.supprimer(*r.piece.fichier);
  // The name is returned even though its file is gone: the function works on the record and leaves
  // the deletion to its caller.
  EXPECT_EQ(retirerPieceCoffre(*store, r.piece.id), r.piece.fichier);
  ASSERT_EQ(lirePiecesCoffre(*store)->size(), 1u);
  EXPECT_EQ(lirePiecesCoffre(*store)->front().id, garde.piece.id);
  EXPECT_THROW(retirerPieceCoffre(*store, r.piece.id), ErreurMetier);
  EXPECT_THROW(retirerPieceCoffre(*store, ""), ErreurMetier);
}

}  // namespace
}  // namespace kelvo
