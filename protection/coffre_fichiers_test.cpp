/*
 * Checks the vault's file functions in three layers: the name rule alone, the functions called
 * directly on a Store, and the same functions reached through the routes. The fixture gives each
 * test a new folder, a new Store and its own route tables, so no test sees another's entries.
 * Refusals are compared by their exact sentence through messageDe, and most of them are followed
 * by a look at the Store to show that the previous entry, or its absence, is unchanged.
 */
#include "protection/coffre_fichiers.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "protection/sauvegarde_chiffrement.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Runs the action and gives the text of the ErreurMetier it raises, or "" when it raises nothing,
// so comparing with a sentence also fails if no refusal came. An exception of a type not derived
// from ErreurMetier is not caught here and fails the test.
template <class Action>
std::string messageDe(Action&& action) {
  try {
    action();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  return "";
}

struct CasNom {
  std::string nom;
  bool valide;
};

TEST(NomFichierCoffre, FollowsTheHostsRule) {
  // The stem bound is tried on both sides, 80 letters and 81. "a.b.pdf" ends in an accepted
  // extension and is still refused, because a dot cannot be part of the stem; "é" fails because
  // only unaccented letters count.
  const CasNom cas[] = {
      {"facture-2024.pdf", true},
      {"facture.PDF", true},
      {"Statuts_SARL.docx", true},
      {"a.jpeg", true},
      {"x.webp", true},
      {"note.txt", true},
      {std::string(80, 'a') + ".png", true},
      {std::string(81, 'a') + ".png", false},
      {"Facture 2024.pdf", false},
      {"archive.tar.gz", false},
      {"facture", false},
      {".pdf", false},
      {"facture.", false},
      {"facture.exe", false},
      {"../facture.pdf", false},
      {"é.pdf", false},
      {"a.b.pdf", false},
  };
  for (const auto& c : cas) EXPECT_EQ(nomFichierCoffreValide(c.nom), c.valide) << c.nom;
}

// Members are built in the order written and destroyed in reverse: contexte refers to the Store
// and the clock, so both come before it, and the Store is closed before the folder that holds its
// file goes away.
class CoffreFichiersTest : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "donnees.sqlite");
  Horloge horloge = horlogeFixe(0);
  Contexte contexte{*store, horloge, ""};
  Routes routes;
  void SetUp() override { enregistrerRoutesCoffreFichiers(routes); }
};

TEST_F(CoffreFichiersTest, SaveOpenReplaceDelete) {
  // The explicit length keeps what follows the zero byte, where a plain C string would stop after
  // "%PDF-1.4". The 16 bytes are the 15 written ones and the literal's own final zero, so the
  // content also ends in a zero byte.
  const std::string octets("%PDF-1.4\0\xFF\x01 fin", 16);
  enregistrerFichierCoffre(*store, "rccm.pdf", "application/pdf", encoderBase64(octets));
  // Compares the raw entry, not only what the reader gives back, so a change of key or of stored
  // form shows here even if saving and reading still agree with each other.
  EXPECT_EQ(store->texte("kelvo-dubri-coffre-fichier-rccm.pdf"),
            json({{"type", "application/pdf"}, {"base64", encoderBase64(octets)}}).dump());
  FichierCoffre lu = lireFichierCoffre(*store, "rccm.pdf");
  EXPECT_EQ(lu.type, "application/pdf");
  EXPECT_EQ(decoderBase64(lu.base64), octets);

  // The same name again replaces the content.
  enregistrerFichierCoffre(*store, "rccm.pdf", "", encoderBase64("v2"));
  lu = lireFichierCoffre(*store, "rccm.pdf");
  EXPECT_EQ(lu.type, "");
  EXPECT_EQ(decoderBase64(lu.base64), "v2");

  // An empty file is a file.
  enregistrerFichierCoffre(*store, "vide.txt", "text/plain", "");
  EXPECT_EQ(lireFichierCoffre(*store, "vide.txt").base64, "");

  supprimerFichierCoffre(*store, "rccm.pdf");
  EXPECT_FALSE(store->texte("kelvo-dubri-coffre-fichier-rccm.pdf"));
  EXPECT_EQ(messageDe([&] { lireFichierCoffre(*store, "rccm.pdf"); }),
            "Document introuvable dans le coffre-fort");
  EXPECT_NO_THROW(supprimerFichierCoffre(*store, "jamais-vu.pdf"));
}

TEST_F(CoffreFichiersTest, SizeLimitIsTwentyMebibytesOfContent) {
  // 20 MiB is 20971520 bytes, two more than a multiple of three: 6990507 full groups would hold
  // 20971521, so the text has 6990507 * 4 = 27962028 characters and ends in one "=".
  const std::string limite(kTailleMaxFichierCoffre, 'a');
  EXPECT_EQ(encoderBase64(limite).size(), 27962028u);
  enregistrerFichierCoffre(*store, "grand.pdf", "application/pdf", encoderBase64(limite));
  EXPECT_EQ(decoderBase64(lireFichierCoffre(*store, "grand.pdf").base64)->size(), limite.size());
  // One byte more: its Base64 text is no longer than the limit's, the content is.
  const std::string plus = encoderBase64(limite + "b");
  // The extra byte takes the place of that "=", which leaves the length equal. A check on the
  // text's length alone would let this content through; the decoded size has to be compared too.
  EXPECT_EQ(plus.size(), 27962028u);
  EXPECT_EQ(messageDe([&] { enregistrerFichierCoffre(*store, "trop.pdf", "", plus); }),
            "Fichier trop volumineux (20 Mo au plus).");
  // Here the text itself is four characters past the longest allowed. As plus has no padding,
  // adding "QQ==" still gives well-formed Base64, so the size is the only ground for refusal.
  EXPECT_EQ(messageDe([&] { enregistrerFichierCoffre(*store, "trop.pdf", "", plus + "QQ=="); }),
            "Fichier trop volumineux (20 Mo au plus).");
  EXPECT_FALSE(store->texte("kelvo-dubri-coffre-fichier-trop.pdf"));
}

TEST_F(CoffreFichiersTest, RefusalsWriteNothing) {
  EXPECT_EQ(messageDe([&] { enregistrerFichierCoffre(*store, "Facture 2024.pdf", "", "QQ=="); }),
            "Nom de fichier invalide");
  EXPECT_EQ(messageDe([&] { enregistrerFichierCoffre(*store, "a.pdf", "", "QQ="); }),
            "Fichier illisible");
  EXPECT_EQ(messageDe([&] { lireFichierCoffre(*store, "a b.pdf"); }), "Nom de fichier invalide");
  EXPECT_EQ(messageDe([&] { supprimerFichierCoffre(*store, "a"); }), "Nom de fichier invalide");
  // Holds only because this test saves nothing successfully; any entry found would come from one
  // of the refused calls.
  EXPECT_TRUE(store->cles().empty());
}

// The vault screen sends the picked file's name, media type and content as texts: a content of
// another kind or none is no file (read as empty it would replace the stored one with nothing),
// and a media type is as short as a name. Each is refused with its sentence, the stored file as
// it was.
TEST_F(CoffreFichiersTest, TheSaveRouteRefusesWhatNoFilePickerSends) {
  // "QUI=" decodes to "AB" and the "QQ==" sent below to "A", so a save that went through by
  // mistake would change the entry.
  enregistrerFichierCoffre(*store, "statuts.pdf", "application/pdf", "QUI=");
  const auto avant = store->texte("kelvo-dubri-coffre-fichier-statuts.pdf");
  const json base = {{"nom", "statuts.pdf"}, {"type", "application/pdf"}, {"base64", "QQ=="}};
  struct Cas {
    const char* membre;
    json valeur;  // null: the member left out
    const char* message;
  };
  const Cas cas[] = {
      {"base64", 42, "Fichier illisible"},
      {"base64", json::array({"QQ=="}), "Fichier illisible"},
      {"base64", json(), "Fichier illisible"},
      {"type", std::string(201, 't'), "Le type du fichier ne peut dépasser 200 caractères."},
  };
  for (const Cas& c : cas) {
    json arguments = base;
    // A null in the table means that the member is erased from the request, so an explicit null is
    // not what gets sent.
    if (c.valeur.is_null()) {
      arguments.erase(c.membre);
    } else {
      arguments[c.membre] = c.valeur;
    }
    EXPECT_EQ(messageDe([&] {
                routes.actions.at("enregistrerFichierCoffre").traiter(contexte, arguments);
              }),
              c.message)
        << arguments.dump();
    EXPECT_EQ(store->texte("kelvo-dubri-coffre-fichier-statuts.pdf"), avant) << arguments.dump();
  }
  // A type at the bound is kept as sent.
  json arguments = base;
  arguments["type"] = std::string(200, 't');
  routes.actions.at("enregistrerFichierCoffre").traiter(contexte, arguments);
  EXPECT_EQ(lireFichierCoffre(*store, "statuts.pdf").type, std::string(200, 't'));
}

TEST_F(CoffreFichiersTest, FullStoreRefusesAndKeepsThePreviousFile) {
  // A second Store in the same folder, limited to 16 pages: the small file fits, while 400000
  // bytes become 533336 Base64 characters, which do not.
  auto petit = Store::ouvrir(dossier / "petit.sqlite", OptionsStore{.pagesMax = 16});
  enregistrerFichierCoffre(*petit, "statuts.pdf", "application/pdf", encoderBase64("ancien"));
  EXPECT_EQ(messageDe([&] {
              enregistrerFichierCoffre(*petit, "statuts.pdf", "application/pdf",
                                       encoderBase64(std::string(400000, 'x')));
            }),
            "Fichier trop volumineux pour l'espace de stockage disponible : il n'a pas été "
            "enregistré.");
  // Replacing must not drop the old entry before the new one is accepted; the earlier content is
  // still readable after the refusal.
  EXPECT_EQ(decoderBase64(lireFichierCoffre(*petit, "statuts.pdf").base64), "ancien");
}

TEST_F(CoffreFichiersTest, RoutesOfTheVaultScreen) {
  routes.actions.at("enregistrerFichierCoffre")
      .traiter(contexte,
               {{"nom", "bail.docx"}, {"type", "application/msword"}, {"base64", "QUI="}});
  EXPECT_EQ(routes.documents.at("fichierCoffre").traiter(contexte, {{"nom", "bail.docx"}}),
            (json{{"nom", "bail.docx"}, {"type", "application/msword"}, {"base64", "QUI="}}));
  routes.actions.at("supprimerFichierCoffre").traiter(contexte, {{"nom", "bail.docx"}});
  EXPECT_THROW(routes.documents.at("fichierCoffre").traiter(contexte, {{"nom", "bail.docx"}}),
               ErreurMetier);
  // The tables hold only what enregistrerRoutesCoffreFichiers put there, so a route added to it
  // under another module fails here by name.
  for (const auto* table : {&routes.actions, &routes.documents}) {
    for (const auto& [nom, route] : *table) EXPECT_EQ(route.module, "juridique") << nom;
  }
}

}  // namespace
}  // namespace kelvo
