/*
 * Checks that a backup written piece by piece has the same bytes as the one built whole in memory.
 * The fixture opens a store in a temporary folder and fixes the clock, so that a test can build
 * the same backup twice and compare the two texts. The streamed text goes to a string or to a file
 * descriptor, plain or encrypted, and some tests pass it back through the reader. One test leaves
 * the store aside and compares the streaming cipher with the one-shot one.
 */
#include "protection/sauvegarde_flux.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "core/cles.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "protection/sauvegarde.hpp"
#include "protection/sauvegarde_chiffrement.hpp"
#include "protection/sauvegarde_json.hpp"
#include "protection/sortie_texte_test.hpp"

namespace kelvo {
namespace {

constexpr std::int64_t kInstant = 1717165501123;  // 2024-05-31T14:25:01.123Z

class SauvegardeFluxTest : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  // The store's file lies in dossier, so dossier must be declared first: members are built in this
  // order and destroyed in reverse, which ends the store before the folder object.
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "donnees.sqlite");
  Horloge horloge = horlogeFixe(kInstant);

  // Rows of collections (some read into memory, some not), raw values, texts a backup must
  // escape, characters beyond ASCII and the bookkeeping keys a backup leaves out.
  void remplir() {
    std::string ventes = "[";
    // The rows run from v0 to v299; each note has escaped quotes, a backslash and a tab, with é
    // and 🍚 as raw UTF-8.
    for (int i = 0; i < 300; ++i) {
      if (i) ventes += ',';
      ventes += R"({"id":"v)" + std::to_string(i) + R"(","total":)" + std::to_string(i * 7) +
                R"(,"note":"\"é\" \\ \t 🍚"})";
    }
    ASSERT_TRUE(store->ecrireTexte(cles::ventes, ventes + "]"));
    ASSERT_TRUE(store->ecrireTexte(cles::clients, R"([{"id":"c1","nom":"Awa \"la grande\""}])"));
    ASSERT_TRUE(store->ecrireTexte(cles::articles, "[]"));
    ASSERT_TRUE(store->ecrireTexte(cles::structure, R"({"nom":"Boutique Éclair\n"})"));
    ASSERT_TRUE(store->ecrireTexte(cles::pays, R"("NE")"));
    ASSERT_TRUE(store->ecrireTexte(cles::demarches, R"(["rccm","nif","cnss"])"));
    ASSERT_TRUE(store->ecrireTexte(cles::sauvegardeDerniere, R"("2024-05-01T08:00:00.000Z")"));
    ASSERT_TRUE(store->ecrireTexte(cles::sauvegardeAutoActive, R"("oui")"));
    store->fiches(cles::clients);  // held in memory; the sales stay in the file
  }
};

TEST_F(SauvegardeFluxTest, TheStreamedFileIsTheWholeFileByteForByte) {
  remplir();
  SortieTexte sortie;
  const SauvegardeEcrite ecrite = ecrireSauvegardeEnFlux(*store, horloge, sortie);
  EXPECT_EQ(sortie.texte, texteJson(construireSauvegarde(*store, horloge)));
  EXPECT_EQ(ecrite.creeLe, "2024-05-31T14:25:01.123Z");
  EXPECT_EQ(ecrite.enregistrements, 300 + 1 + 3);
  // And the reader takes it: digest, format, count.
  const LectureSauvegarde lue = lireSauvegarde(sortie.texte, std::nullopt);
  EXPECT_EQ(lue.enregistrements, ecrite.enregistrements);
  // Eight keys were written and the two bookkeeping ones are left out; the empty list of articles
  // still counts as a table.
  EXPECT_EQ(lue.tables, 6u);
}

TEST_F(SauvegardeFluxTest, AnEmptyStoreGivesAFileWithNoRecords) {
  SortieTexte sortie;
  EXPECT_EQ(ecrireSauvegardeEnFlux(*store, horloge, sortie).enregistrements, 0);
  EXPECT_EQ(sortie.texte, texteJson(construireSauvegarde(*store, horloge)));
}

TEST_F(SauvegardeFluxTest, AFileDescriptorReceivesTheSameBytesPastItsBuffer) {
  // More than the output's buffer, so that the digest is written back into a part already
  // handed to the system.
  std::string grand = "[";
  // Each row takes at least 223 bytes, 200 of them the x's, so 6000 rows exceed 1,338,000 bytes,
  // above the 1 << 20 (1,048,576) checked below.
  for (int i = 0; i < 6000; ++i) {
    if (i) grand += ',';
    grand += R"({"id":"m)" + std::to_string(i) + R"(","libelle":")" + std::string(200, 'x') + "\"}";
  }
  ASSERT_TRUE(store->ecrireTexte(cles::mouvements, grand + "]"));
  const auto chemin = dossier / "sauvegarde.json";
  const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  {
    // The test owns the descriptor: terminer() runs before the file is read back, and the inner
    // block ends sortie while fd is still open.
    SortieFichierSauvegarde sortie(fd);
    ecrireSauvegardeEnFlux(*store, horloge, sortie);
    sortie.terminer();
  }
  ::close(fd);
  std::ifstream fichier(chemin, std::ios::binary);
  std::stringstream lu;
  lu << fichier.rdbuf();
  EXPECT_GT(lu.str().size(), std::size_t{1} << 20);
  EXPECT_EQ(lu.str(), texteJson(construireSauvegarde(*store, horloge)));
}

TEST_F(SauvegardeFluxTest, AnEncryptedStreamDecryptsToThePlainBackup) {
  remplir();
  SortieTexte sortie;
  ecrireSauvegardeEnFlux(*store, horloge, sortie, "mot de passe sûr");
  // The reader takes it with the password, refuses it without or with another one.
  const LectureSauvegarde lue = lireSauvegarde(sortie.texte, std::string("mot de passe sûr"));
  EXPECT_EQ(texteJson(lue.sauvegarde), texteJson(construireSauvegarde(*store, horloge)));
  EXPECT_THROW(lireSauvegarde(sortie.texte, std::nullopt), ErreurMotDePasseRequis);
  EXPECT_THROW(lireSauvegarde(sortie.texte, std::string("autre mot de passe")), ErreurMetier);
  // The members in the order the whole-file encryption writes them.
  const auto fichier = lireJson(sortie.texte, 2);
  // Depth 2 keeps the top object and the content of its direct members, which the check on
  // chiffrement needs; containers nested deeper come back nonLu.
  ASSERT_TRUE(fichier);
  EXPECT_EQ(fichier->noms, (std::vector<std::string>{"format", "versionFormat", "produit", "creeLe",
                                                     "enregistrements", "controle", "donnees",
                                                     "chiffrement", "donneesChiffrees"}));
  const ValeurJson attendu =
      chiffrerSauvegarde(construireSauvegarde(*store, horloge), "mot de passe sûr");
  // Only the member names and the length of the encrypted text are compared here; the decryption
  // above covers the content.
  EXPECT_EQ(fichier->membre("chiffrement")->noms, attendu.membre("chiffrement")->noms);
  EXPECT_EQ(fichier->membre("donneesChiffrees")->texte.size(),
            attendu.membre("donneesChiffrees")->texte.size());
  // A short password is refused before anything is written.
  SortieTexte refusee;
  EXPECT_THROW(ecrireSauvegardeEnFlux(*store, horloge, refusee, "court"), ErreurMetier);
  EXPECT_EQ(refusee.texte, "");
}

TEST(ChiffrementEnFlux, PiecesGiveTheWholeCiphertext) {
  const std::string cle(32, 'k');
  const std::string nonce(12, 'n');
  std::string clair;
  for (int i = 0; i < 1000; ++i) clair += "ligne " + std::to_string(i) + " é\n";
  // AES works on blocks of 16 bytes: sizes 1 and 7 cut blocks apart, 16 falls on their edges, and
  // 1000 covers 62 blocks and half of another. Size 1 also splits the two bytes of é, which does
  // no harm because the cipher sees bytes, not characters.
  for (const std::size_t taille : {1u, 7u, 16u, 1000u}) {
    ChiffrementEnFlux flux(cle, nonce);
    std::string chiffre;
    for (std::size_t i = 0; i < clair.size(); i += taille)
      chiffre += flux.ajouter(clair.substr(i, taille));
    chiffre += flux.terminer();
    EXPECT_EQ(chiffre, chiffrerAesGcm(cle, nonce, clair)) << taille;
  }
}

TEST_F(SauvegardeFluxTest, TheCountIsTheOneTheWholeFileGives) {
  remplir();
  const ValeurJson entiere = construireSauvegarde(*store, horloge);
  // A ValeurJson holds a number as its written text, so the count is turned into text before the
  // comparison.
  EXPECT_EQ(std::to_string(enregistrementsASauvegarder(*store)),
            entiere.membre("enregistrements")->texte);
}

}  // namespace
}  // namespace kelvo
