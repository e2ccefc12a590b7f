/*
 * Checks how a Store becomes a backup text, encrypted or not, and how that text goes back into a
 * Store. construireSauvegarde gives a JSON tree, chiffrerSauvegarde can wrap it, lireSauvegarde
 * decrypts, checks and counts the text, and restaurerSauvegarde writes the result; a test follows
 * this path whole or stops at one stage. The fixture shares a temporary directory, a Store and a
 * fixed clock, so equal data gives equal files. Other files are built by hand with a matching
 * digest or ciphertext, which leaves only the tested fault to be refused. Refusals are compared by
 * their exact sentence, failed restores by the whole state of the Store.
 */
#include "protection/sauvegarde.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/cles.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "protection/sauvegarde_chiffrement.hpp"

namespace kelvo {
namespace {

using Etat = std::map<std::string, std::string>;

// 2024-05-31T14:25:01.123Z
constexpr std::int64_t kInstant = 1717165501123;

// Takes the bookkeeping keys too, unlike a backup, so comparing two states also shows whether a
// restore touched them.
Etat etatDe(const Store& store) {
  Etat etat;
  // The dereference relies on each key listed by cles() having a text; nothing else may delete
  // entries during the loop.
  for (const auto& cle : store.cles()) etat[cle] = *store.texte(cle);
  return etat;
}

// Compact text of a tree, so that whole files and single members can be compared as strings.
std::string texteDe(const ValeurJson& v) { return texteJson(v); }

// The error sentence an action raises, or "" when it raises none.
template <class Action>
std::string messageDe(Action&& action) {
  // Only ErreurMetier and what derives from it is turned into a text. Another exception leaves the
  // helper and fails the test, so it cannot pass for an expected refusal.
  try {
    action();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  // Tests rely on the empty text to mean success, as in the accepted passwords and the unaltered
  // file.
  return "";
}

// Each test gets its own directory and Store, so no state passes from one to the next.
class SauvegardeTest : public ::testing::Test {
 protected:
  // Must stay declared before store: members are built in this order and destroyed in reverse, so
  // the directory exists when the Store opens and outlives it.
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "donnees.sqlite");
  // Fixes creeLe, without which two backups of the same data would differ by their date and could
  // not be compared as whole texts.
  Horloge horloge = horlogeFixe(kInstant);

  // Five data entries and three bookkeeping ones. The record count that tests expect is 6: ventes
  // 2, clients 1 and demarches 3, while the object of structure and the text of pays count 0.
  // Changing an array here changes those expectations. A failed ASSERT leaves this helper only,
  // not the test that called it.
  void remplir(Store& s) {
    ASSERT_TRUE(
        s.ecrireTexte(cles::ventes, R"([{"id":"v1","total":1500},{"id":"v2","total":200}])"));
    // Quotes already escaped inside the value are escaped once more when the value becomes a JSON
    // string in the file, so both levels are exercised.
    ASSERT_TRUE(s.ecrireTexte(cles::clients, R"([{"id":"c1","nom":"Awa \"la grande\""}])"));
    ASSERT_TRUE(s.ecrireTexte(cles::structure, R"({"nom":"Boutique Éclair\n"})"));
    ASSERT_TRUE(s.ecrireTexte(cles::pays, R"("NE")"));
    ASSERT_TRUE(s.ecrireTexte(cles::demarches, R"(["rccm","nif","cnss"])"));
    ASSERT_TRUE(s.ecrireTexte(cles::sauvegardeDerniere, R"("2024-05-01T08:00:00.000Z")"));
    ASSERT_TRUE(s.ecrireTexte(cles::sauvegardeDerniereAuto, R"("2024-05-01")"));
    ASSERT_TRUE(s.ecrireTexte(cles::sauvegardeAutoActive, R"("oui")"));
  }

  // Opens a Store beside the main one. Using the same name again after closing reopens the same
  // data, which the tests of refused restores need.
  std::unique_ptr<Store> autreStore(const std::string& nom, const OptionsStore& options = {}) {
    return Store::ouvrir(dossier / nom, options);
  }
};

TEST_F(SauvegardeTest, FileHasTheMembersInOrderAndTheDigestOfThePlainDonnees) {
  // Written before clients, yet expected after it in donnees: the order comes from the keys, not
  // from the writes.
  ASSERT_TRUE(store->ecrireTexte(cles::pays, R"("NE")"));
  ASSERT_TRUE(store->ecrireTexte(cles::clients, R"([{"id":"a"}])"));
  ASSERT_TRUE(store->ecrireTexte(cles::sauvegardeAutoActive, R"("oui")"));
  // Each value is a string holding a JSON text, hence the inner escapes. The digest below is taken
  // over exactly this text, so a change of order, spacing or escaping in the writer breaks it.
  const std::string donnees =
      R"({"kelvo-dubri-clients-v1":"[{\"id\":\"a\"}]","kelvo-dubri-pays":"\"NE\""})";
  EXPECT_EQ(texteDe(construireSauvegarde(*store, horloge)),
            R"({"format":"rondex-sauvegarde","versionFormat":1,)"
            R"("produit":{"id":"dubri","nom":"PELTO VUSK","version":"1.1.0"},)"
            R"("creeLe":"2024-05-31T14:25:01.123Z","enregistrements":1,"controle":")" +
                sha256Hex(donnees) + R"(","donnees":)" + donnees + "}");
}

TEST_F(SauvegardeTest, EmptyStoreGivesNoRecordsAndEmptyDonnees) {
  // The Store holds one bookkeeping entry, which must neither appear in donnees nor be counted.
  ASSERT_TRUE(store->ecrireTexte(cles::sauvegardeDerniere, R"("2024-05-01T08:00:00.000Z")"));
  const ValeurJson s = construireSauvegarde(*store, horloge);
  EXPECT_EQ(s.membre("enregistrements")->texte, "0");
  EXPECT_EQ(texteDe(*s.membre("donnees")), "{}");
  EXPECT_EQ(s.membre("controle")->texte, sha256Hex("{}"));
  // A backup without entries is still a valid one: reading it gives zero tables and raises
  // nothing.
  const LectureSauvegarde lecture = lireSauvegarde(texteDe(s), std::nullopt);
  EXPECT_EQ(lecture.tables, 0u);
  EXPECT_EQ(lecture.enregistrements, 0);
}

TEST_F(SauvegardeTest, KeysInUtf16OrderBookkeepingLeftOutRecordsCounted) {
  remplir(*store);
  // This key and the next tell the two orders apart. In UTF-8 bytes U+E000 starts with EE and the
  // emoji with F0, so U+E000 would come first; in UTF-16 the emoji starts with the unit D83D,
  // below E000, so the emoji comes first.
  ASSERT_TRUE(store->ecrireTexte("kelvo-dubri-\uE000", R"([1])"));
  ASSERT_TRUE(store->ecrireTexte("kelvo-dubri-😀", R"([1,2,3,4])"));
  ASSERT_TRUE(store->ecrireTexte("kelvo-dubri-coffre-fichier-a.txt", R"({"type":"","base64":""})"));
  const ValeurJson s = construireSauvegarde(*store, horloge);
  const ValeurJson& donnees = *s.membre("donnees");
  EXPECT_EQ(donnees.noms,
            (std::vector<std::string>{"kelvo-dubri-clients-v1", "kelvo-dubri-coffre-fichier-a.txt",
                                      "kelvo-dubri-demarches-v1", "kelvo-dubri-pays",
                                      "kelvo-dubri-structure", "kelvo-dubri-ventes-v1",
                                      "kelvo-dubri-😀", "kelvo-dubri-\uE000"}));
  // Values travel as the stored text, character for character, and are not parsed and written
  // again.
  for (std::size_t k = 0; k < donnees.noms.size(); ++k) {
    EXPECT_EQ(donnees.valeurs[k].texte, store->texte(donnees.noms[k])) << donnees.noms[k];
  }
  // ventes 2, clients 1, demarches 3, the two extra arrays 1 and 4; objects and texts count 0
  EXPECT_EQ(s.membre("enregistrements")->texte, "11");
}

TEST_F(SauvegardeTest, PlainRoundTripPutsEveryEntryBack) {
  remplir(*store);
  // A value need not be JSON: this one adds a control character and the three bytes of an unpaired
  // surrogate. It makes a sixth table but adds no record.
  ASSERT_TRUE(store->ecrireTexte("kelvo-dubri-brut", "pas du JSON \x01 \xED\xA0\x80"));
  const std::string fichier = texteDe(construireSauvegarde(*store, horloge));
  const LectureSauvegarde lecture = lireSauvegarde(fichier, std::nullopt);
  EXPECT_EQ(lecture.tables, 6u);
  EXPECT_EQ(lecture.enregistrements, 6);

  auto cible = autreStore("cible.sqlite");
  // An entry the backup does not hold, which must be gone after the restore, and below it a
  // bookkeeping date of the target, which must stay.
  ASSERT_TRUE(cible->ecrireTexte(cles::articles, R"([{"id":"x"}])"));
  ASSERT_TRUE(cible->ecrireTexte(cles::sauvegardeDerniere, R"("2020-01-01T00:00:00.000Z")"));
  restaurerSauvegarde(*cible, lecture);
  // The expected state starts from the source with its bookkeeping. The two automatic keys are
  // removed because the target never had them, and the date is replaced by the target's own.
  Etat attendu = etatDe(*store);
  // The target keeps its own bookkeeping and loses what the backup does not hold.
  attendu.erase(std::string(cles::sauvegardeDerniereAuto));
  attendu.erase(std::string(cles::sauvegardeAutoActive));
  attendu[std::string(cles::sauvegardeDerniere)] = R"("2020-01-01T00:00:00.000Z")";
  EXPECT_EQ(etatDe(*cible), attendu);
  // A backup of the restored Store is the same file.
  EXPECT_EQ(texteDe(construireSauvegarde(*cible, horloge)), fichier);
}

TEST_F(SauvegardeTest, EncryptedRoundTripKeepsCountAndDigestInClear) {
  remplir(*store);
  const ValeurJson plain = construireSauvegarde(*store, horloge);
  const ValeurJson chiffree = chiffrerSauvegarde(plain, "sésame ouvre-toi");
  // The two encryption members come after the usual ones, and donnees stays in its place as an
  // empty object, so the outline of the file does not change.
  EXPECT_EQ(chiffree.noms, (std::vector<std::string>{"format", "versionFormat", "produit", "creeLe",
                                                     "enregistrements", "controle", "donnees",
                                                     "chiffrement", "donneesChiffrees"}));
  EXPECT_EQ(texteDe(*chiffree.membre("donnees")), "{}");
  // These members can be read without the password. The digest remains that of the plain donnees,
  // so it can be checked once they are decrypted.
  for (const char* clair : {"format", "produit", "creeLe", "enregistrements", "controle"}) {
    EXPECT_EQ(texteDe(*chiffree.membre(clair)), texteDe(*plain.membre(clair))) << clair;
  }
  const ValeurJson& c = *chiffree.membre("chiffrement");
  EXPECT_EQ(c.noms,
            (std::vector<std::string>{"algorithme", "derivation", "iterations", "sel", "iv"}));
  EXPECT_EQ(c.membre("algorithme")->texte, "AES-256-GCM");
  EXPECT_EQ(c.membre("derivation")->texte, "PBKDF2-SHA256");
  EXPECT_EQ(texteDe(*c.membre("iterations")), "310000");
  // Sizes are checked after decoding, since base64 lengthens the text: 16 bytes take 24 characters
  // and 12 bytes take 16.
  EXPECT_EQ(decoderBase64(c.membre("sel")->texte)->size(), 16u);
  EXPECT_EQ(decoderBase64(c.membre("iv")->texte)->size(), 12u);
  // plaintext length + the 16-byte tag
  EXPECT_EQ(decoderBase64(chiffree.membre("donneesChiffrees")->texte)->size(),
            texteDe(*plain.membre("donnees")).size() + 16);

  // A new salt and nonce every time.
  const ValeurJson encore = chiffrerSauvegarde(plain, "sésame ouvre-toi");
  // Reusing a nonce with the same key breaks AES-GCM, so two encryptions of the same content under
  // one password must not share these values.
  EXPECT_NE(encore.membre("chiffrement")->membre("sel")->texte, c.membre("sel")->texte);
  EXPECT_NE(encore.membre("chiffrement")->membre("iv")->texte, c.membre("iv")->texte);

  // Decryption gives back the very text of the plain backup: the encryption members are gone and
  // donnees is filled in its original position.
  EXPECT_EQ(texteDe(dechiffrerSauvegarde(chiffree, "sésame ouvre-toi")), texteDe(plain));
  const LectureSauvegarde lecture = lireSauvegarde(texteDe(chiffree), "sésame ouvre-toi");
  EXPECT_EQ(lecture.enregistrements, 6);
  auto cible = autreStore("cible.sqlite");
  // The result of reading an encrypted file is restored like a plain one; the restore itself takes
  // no password.
  restaurerSauvegarde(*cible, lecture);
  EXPECT_EQ(cible->texte(cles::ventes), store->texte(cles::ventes));
  EXPECT_EQ(cible->texte(cles::structure), store->texte(cles::structure));
}

TEST_F(SauvegardeTest, EncryptedFileAsksForThePasswordAndRefusesAWrongOne) {
  remplir(*store);
  const std::string fichier =
      texteDe(chiffrerSauvegarde(construireSauvegarde(*store, horloge), "bon mot de passe"));
  // Caught by hand rather than through messageDe, because the exact type and its details matter
  // here: the caller learns from motDePasseRequis that it has to ask for a password.
  try {
    lireSauvegarde(fichier, std::nullopt);
    ADD_FAILURE() << "no password asked";
  } catch (const ErreurMotDePasseRequis& e) {
    EXPECT_STREQ(e.what(), "Cette sauvegarde est protégée par un mot de passe.");
    EXPECT_EQ(e.details, (nlohmann::json{{"motDePasseRequis", true}}));
  }
  // An empty password counts as given and wrong, whereas nullopt means none was given. The last
  // one lacks a single letter.
  for (const char* faux : {"mauvais mot de passe", "", "bon mot de pass"}) {
    EXPECT_EQ(messageDe([&] { lireSauvegarde(fichier, std::string(faux)); }),
              "Mot de passe incorrect, ou sauvegarde endommagée.")
        << faux;
  }
}

TEST_F(SauvegardeTest, ShortPasswordsAreRefusedCountedAsABrowserCounts) {
  const ValeurJson plain = construireSauvegarde(*store, horloge);
  const std::string refus = "Le mot de passe doit contenir au moins 8 caractères.";
  struct Cas {
    const char* motDePasse;
    bool accepte;
  };
  // "éééééé é" is 8 characters in 15 bytes; four emoji are 8 UTF-16 code units.
  for (const Cas& c :
       {Cas{"1234567", false}, Cas{"12345678", true}, Cas{"", false}, Cas{"ééééééé", false},
        Cas{"éééééé é", true}, Cas{"😀😀😀", false}, Cas{"😀😀😀😀", true}}) {
    // Neither bytes nor code points would give these results: six é are refused although they take
    // 12 bytes, and four emoji are accepted although they are only 4 code points.
    EXPECT_EQ(messageDe([&] { chiffrerSauvegarde(plain, c.motDePasse); }), c.accepte ? "" : refus)
        << c.motDePasse;
  }
}

// An encrypted file built by hand, as another program may write it.
std::string fichierChiffreAvec(const ValeurJson& plain, const std::string& motDePasse,
                               long long iterations, const std::string& iterationsEcrites) {
  // The key is derived from iterations while the file states iterationsEcrites, so a test can make
  // the two disagree or write the same number in another form.
  const std::string sel = octetsAleatoires(16);
  const std::string nonce = octetsAleatoires(12);
  // The result is dereferenced unchecked, so iterations must be a count that deriverCle accepts.
  // Unusable counts are passed through iterationsEcrites only.
  const std::string cle = *deriverCle(motDePasse, sel, iterations);
  ValeurJson f = plain;
  // Emptied in the copy only; the ciphertext below is made from the donnees of plain, which is
  // left unchanged.
  f.poser("donnees", ValeurJson::objet());
  ValeurJson c = ValeurJson::objet();
  c.poser("algorithme", ValeurJson::chaine("AES-256-GCM"));
  c.poser("derivation", ValeurJson::chaine("PBKDF2-SHA256"));
  // The number is given as text, which keeps a spelling such as 1e3 as it is in the file.
  c.poser("iterations", ValeurJson::nombre(iterationsEcrites));
  c.poser("sel", ValeurJson::chaine(encoderBase64(sel)));
  c.poser("iv", ValeurJson::chaine(encoderBase64(nonce)));
  f.poser("chiffrement", c);
  f.poser("donneesChiffrees", ValeurJson::chaine(encoderBase64(chiffrerAesGcm(
                                  cle, nonce, texteJson(*plain.membre("donnees"))))));
  return texteJson(f);
}

TEST_F(SauvegardeTest, DecryptionUsesTheIterationCountOfTheFile) {
  remplir(*store);
  const ValeurJson plain = construireSauvegarde(*store, horloge);
  const std::string mdp = "mot de passe";
  EXPECT_EQ(lireSauvegarde(fichierChiffreAvec(plain, mdp, 1000, "1000"), mdp).enregistrements, 6);
  // The count is read by its numeric value: 1e3 is 1000, gives the same key and decrypts.
  EXPECT_EQ(lireSauvegarde(fichierChiffreAvec(plain, mdp, 1000, "1e3"), mdp).enregistrements, 6);
  // The key of 1000 iterations, the file saying 310000: the built-in count is not used.
  EXPECT_EQ(messageDe([&] { lireSauvegarde(fichierChiffreAvec(plain, mdp, 1000, "1001"), mdp); }),
            kMotDePasseIncorrect);
  // Zero, negative, fractional and far beyond a 64-bit integer: none is a usable count, and each
  // must end in the ordinary password message, not in another exception or an endless derivation.
  for (const char* faux : {"0", "-1000", "1000.5", "1e300"}) {
    EXPECT_EQ(messageDe([&] { lireSauvegarde(fichierChiffreAvec(plain, mdp, 1000, faux), mdp); }),
              kMotDePasseIncorrect)
        << faux;
  }
}

TEST_F(SauvegardeTest, DamagedEncryptionMembersGiveThePasswordMessage) {
  remplir(*store);
  const ValeurJson chiffree = chiffrerSauvegarde(construireSauvegarde(*store, horloge), "12345678");
  // Each change is made on a fresh copy of the encrypted backup, so the cases do not add up.
  const auto modifiee = [&](auto changer) {
    ValeurJson f = chiffree;
    changer(f);
    return texteJson(f);
  };
  // All these cases are read with the right password, so the refusal comes from the damaged member
  // alone: missing, empty, undecodable, of the wrong type or altered.
  const std::string cas[] = {
      modifiee([](ValeurJson& f) { f.membre("chiffrement")->retirer("sel"); }),
      modifiee([](ValeurJson& f) { f.membre("chiffrement")->poser("iv", ValeurJson::chaine("")); }),
      modifiee(
          [](ValeurJson& f) { f.membre("chiffrement")->poser("iv", ValeurJson::chaine("@@@@")); }),
      modifiee([](ValeurJson& f) {
        // The right number but written as a text, which is not accepted in place of a number.
        f.membre("chiffrement")->poser("iterations", ValeurJson::chaine("310000"));
      }),
      modifiee([](ValeurJson& f) { f.poser("donneesChiffrees", ValeurJson::nombre("12")); }),
      modifiee([](ValeurJson& f) {
        std::string octets = *decoderBase64(f.membre("donneesChiffrees")->texte);
        // Flips one bit of one encrypted byte. GCM authenticates the ciphertext, so this is found
        // at decryption, before any plaintext is used.
        octets[3] = static_cast<char>(octets[3] ^ 0x20);
        f.poser("donneesChiffrees", ValeurJson::chaine(encoderBase64(octets)));
      }),
      modifiee([](ValeurJson& f) { f.poser("chiffrement", ValeurJson::chaine("AES")); }),
  };
  for (const auto& fichier : cas) {
    EXPECT_EQ(messageDe([&] { lireSauvegarde(fichier, std::string("12345678")); }),
              kMotDePasseIncorrect)
        << fichier.substr(0, 400);
  }
  // Without donneesChiffrees the object is left as it is, and its empty donnees do not verify.
  const std::string sansChiffrees = modifiee([](ValeurJson& f) { f.retirer("donneesChiffrees"); });
  // The chiffrement member alone does not make a file encrypted: with donneesChiffrees removed,
  // the object comes back unchanged and no error is raised.
  EXPECT_EQ(texteJson(dechiffrerSauvegarde(*lireJson(sansChiffrees, 2), "12345678")),
            sansChiffrees);
  // The digest in the file is still that of the full donnees, while the donnees read are {}, so
  // the refusal comes from the integrity check and not from the password.
  EXPECT_EQ(messageDe([&] { lireSauvegarde(sansChiffrees, std::string("12345678")); }),
            "Sauvegarde endommagée ou modifiée : le contrôle d'intégrité a échoué. Rien n'a été "
            "restauré.");
}

TEST_F(SauvegardeTest, PlaintextThatIsNotJsonGivesThePasswordMessage) {
  const std::string mdp = "12345678";
  const std::string sel = octetsAleatoires(16);
  const std::string nonce = octetsAleatoires(12);
  // The key uses one iteration, the count stated in the file below, so decryption itself succeeds
  // and the failure comes from parsing the plaintext.
  const std::string cle = *deriverCle(mdp, sel, 1);
  const std::string fichier =
      R"({"format":"rondex-sauvegarde","produit":{"id":"dubri"},"controle":"","donnees":{},)"
      R"("chiffrement":{"iterations":1,"sel":")" +
      encoderBase64(sel) + R"(","iv":")" + encoderBase64(nonce) + R"("},"donneesChiffrees":")" +
      encoderBase64(chiffrerAesGcm(cle, nonce, "{pas du json")) + R"("})";
  EXPECT_EQ(messageDe([&] { lireSauvegarde(fichier, mdp); }), kMotDePasseIncorrect);
}

// A valid file built from donnees given as a JSON text: the digest is that of their compact text.
std::string fichierValide(const std::string& donnees,
                          const std::string& produit = R"({"id":"dubri","nom":"PELTO VUSK"})") {
  // The text is parsed and written compactly before hashing, because the reader hashes the values
  // it read and not the bytes of the file. donnees must be valid JSON, since the result is
  // dereferenced unchecked.
  const std::string compact = texteJson(*lireJson(donnees, 8));
  // The stated count is always 0, whatever donnees holds: the reader counts by itself, so files
  // built here are still accepted.
  return R"({"format":"rondex-sauvegarde","versionFormat":1,"produit":)" + produit +
         R"(,"creeLe":"2024-05-31T14:25:01.123Z","enregistrements":0,"controle":")" +
         sha256Hex(compact) + R"(","donnees":)" + donnees + "}";
}

// nom is shown when the case fails; message is the whole sentence expected, which also tells which
// check refused the file.
struct CasRefus {
  const char* nom;
  std::string fichier;
  std::string message;
};

TEST(LireSauvegarde, EachCheckInItsOrderWithItsSentence) {
  const std::string illisible =
      "Ce fichier n'est pas une sauvegarde KELVO ou RONDEX (format illisible).";
  const std::string pasUne = "Ce fichier n'est pas une sauvegarde KELVO ou RONDEX.";
  const std::string inattendu = "Sauvegarde endommagée : contenu inattendu.";
  const std::string controle =
      "Sauvegarde endommagée ou modifiée : le contrôle d'intégrité a échoué. Rien n'a été "
      "restauré.";
  const std::string donnees = R"({"kelvo-dubri-a":"[1,2]","kelvo-dubri-b":"\"x\""})";
  // Most cases alter this file in one place, so that the altered place explains the refusal.
  const std::string bon = fichierValide(donnees);
  // Replaces the first occurrence only. A pattern that is not found fails the test, so that a case
  // cannot go on with an unaltered file and prove nothing.
  const auto remplacer = [](std::string s, const std::string& de, const std::string& par) {
    const auto pos = s.find(de);
    EXPECT_NE(pos, std::string::npos) << de;
    return s.replace(pos, de.size(), par);
  };
  const CasRefus cas[] = {
      {"60,000,001 bytes, refused before reading", std::string(60000001, 'x'),
       "Fichier trop volumineux."},
      {"empty", "", illisible},
      {"not JSON", "{\"format\":", illisible},
      {"cut", bon.substr(0, bon.size() - 1), illisible},
      {"an array", "[]", pasUne},
      {"another format", remplacer(bon, "rondex-sauvegarde", "rondex-export"), pasUne},
      {"format not a text", remplacer(bon, R"("rondex-sauvegarde")", "1"), pasUne},
      {"donnees missing", R"({"format":"rondex-sauvegarde","produit":{"id":"dubri"}})", pasUne},
      {"donnees an array", remplacer(bon, donnees, "[]"), pasUne},
      {"donnees a text", remplacer(bon, donnees, R"("{}")"), pasUne},
      {"another product, named",
       fichierValide(donnees, R"({"id":"vam","nom":"RONDEX VAM","version":"2.0"})"),
       "Cette sauvegarde vient de RONDEX VAM : elle ne peut pas être restaurée dans PELTO VUSK."},
      {"another product, unnamed", fichierValide(donnees, R"({"id":"vam"})"),
       "Cette sauvegarde vient de un autre logiciel : elle ne peut pas être restaurée dans PELTO "
       "VUSK."},
      {"no product", remplacer(bon, R"("produit":{"id":"dubri","nom":"PELTO VUSK"},)", ""),
       "Cette sauvegarde vient de un autre logiciel : elle ne peut pas être restaurée dans PELTO "
       "VUSK."},
      {"product id not a text", fichierValide(donnees, R"({"id":1,"nom":"X"})"),
       "Cette sauvegarde vient de X : elle ne peut pas être restaurée dans PELTO VUSK."},
      {"an array value", fichierValide(R"({"kelvo-dubri-a":[1,2]})"), inattendu},
      {"a number value", fichierValide(R"({"kelvo-dubri-a":"[]","kelvo-dubri-b":12})"), inattendu},
      {"an object value", fichierValide(R"({"kelvo-dubri-a":{"b":{"c":1}}})"), inattendu},
      {"a null value", fichierValide(R"({"kelvo-dubri-a":null})"), inattendu},
      // A record nested a hundred thousand deep would exhaust the readers' stack once restored.
      {"a value nested too deep",
       fichierValide(R"({"kelvo-dubri-a":"[{\"id\":\"x\",\"n\":)" + std::string(100000, '[') +
                     std::string(100000, ']') + R"(}]"})"),
       inattendu},
      {"members reordered",
       remplacer(bon, donnees, R"({"kelvo-dubri-b":"\"x\"","kelvo-dubri-a":"[1,2]"})"), controle},
      {"values swapped",
       remplacer(bon, donnees, R"({"kelvo-dubri-a":"\"x\"","kelvo-dubri-b":"[1,2]"})"), controle},
      {"one character changed", remplacer(bon, "[1,2]", "[1,3]"), controle},
      {"one key changed", remplacer(bon, "kelvo-dubri-b", "kelvo-dubri-c"), controle},
      {"digest in capitals",
       [&] {
         std::string majuscules = bon;
         // The 12 characters of "controle":" are skipped to reach the first digit; a SHA-256 in
         // hexadecimal has 64. The digest is compared as text, so capitals are refused although
         // they denote the same bytes.
         const auto debut = majuscules.find(R"("controle":")") + 12;
         for (std::size_t k = debut; k < debut + 64; ++k) {
           majuscules[k] = static_cast<char>(std::toupper(majuscules[k]));
         }
         return majuscules;
       }(),
       controle},
      {"digest missing", remplacer(bon, R"("controle":")", R"("contrôle":")"), controle},
      // The order of the checks: format before product, product before values, values before
      // the digest.
      {"format and product wrong",
       remplacer(fichierValide(donnees, R"({"id":"vam","nom":"RONDEX VAM"})"), "rondex-sauvegarde",
                 "autre"),
       pasUne},
      {"product and values wrong",
       fichierValide(R"({"kelvo-dubri-a":1})", R"({"id":"vam","nom":"RONDEX VAM"})"),
       "Cette sauvegarde vient de RONDEX VAM : elle ne peut pas être restaurée dans PELTO VUSK."},
      {"encrypted, wrong format, no password",
       R"({"format":"autre","chiffrement":{},"donneesChiffrees":"","donnees":{}})",
       "Cette sauvegarde est protégée par un mot de passe."},
  };
  for (const auto& c : cas) {
    // No password is given for any case. That is why the last one, whose format is wrong as well,
    // shows that the password is asked for before the format is checked.
    EXPECT_EQ(messageDe([&] { lireSauvegarde(c.fichier, std::nullopt); }), c.message) << c.nom;
  }
  // The unaltered file is accepted, so the refusals above do come from the alterations.
  EXPECT_EQ(messageDe([&] { lireSauvegarde(bon, std::nullopt); }), "");
}

TEST(LireSauvegarde, AcceptsAFileOfExactlyTheLimit) {
  std::string fichier = fichierValide(R"({"kelvo-dubri-a":"[1,2,3]"})");
  // Spaces after the closing brace are allowed in JSON and lie outside donnees, so the digest
  // still matches. With the case of 60,000,001 bytes refused above, this fixes the limit as
  // inclusive.
  fichier.resize(60000000, ' ');
  const LectureSauvegarde lecture = lireSauvegarde(fichier, std::nullopt);
  EXPECT_EQ(lecture.tables, 1u);
  EXPECT_EQ(lecture.enregistrements, 3);
}

TEST(LireSauvegarde, AnotherProgramsLayoutAndEscapesVerify) {
  // Spaces and line breaks between members, escaped slashes and upper-case escapes: the digest
  // is that of the compact text of the values read, not of the bytes of the file.
  const auto fichier = [](const std::string& valeur) {
    return R"({
  "format": "rondex-sauvegarde",
  "versionFormat": 1,
  "produit": { "id": "dubri", "nom": "PELTO VUSK", "version": "1.0.0" },
  "creeLe": "2023-01-02T03:04:05.006Z",
  "enregistrements": 999,
  "controle": ")" +
           sha256Hex(R"({"kelvo-dubri-a/b":"[\"é\",\"x\"]","kelvo-dubri-c":"\ud800"})") + R"(",
  "donnees": {
    "kelvo-dubri-a\/b": )" +
           valeur + R"(,
    "kelvo-dubri-c": "\uD800"
  },
  "autre": { "membre": [ "inconnu", { "profond": [ 1 ] } ] }
})";
  };
  const LectureSauvegarde lecture =
      lireSauvegarde(fichier(R"("[\"\u00E9\",\"x\"]")"), std::nullopt);
  EXPECT_EQ(lecture.tables, 2u);
  // Recomputed from donnees, not taken from the file's 999.
  EXPECT_EQ(lecture.enregistrements, 2);
  const ValeurJson& donnees = *lecture.sauvegarde.membre("donnees");
  EXPECT_EQ(donnees.noms, (std::vector<std::string>{"kelvo-dubri-a/b", "kelvo-dubri-c"}));
  // The escape has been decoded: the value held is what a restore writes to the Store, not the
  // spelling found in the file.
  EXPECT_EQ(donnees.valeurs[0].texte, R"(["é","x"])");
  // An unpaired surrogate has no valid UTF-8 form; U+D800 is kept as the three bytes its number
  // would give, so that it is not lost.
  EXPECT_EQ(donnees.valeurs[1].texte, "\xED\xA0\x80");
  // A space inside a value is part of its text: the digest no longer matches.
  EXPECT_EQ(messageDe([&] { lireSauvegarde(fichier(R"("[\"\u00E9\", \"x\"]")"), std::nullopt); }),
            "Sauvegarde endommagée ou modifiée : le contrôle d'intégrité a échoué. Rien n'a été "
            "restauré.");
}

TEST_F(SauvegardeTest, RestoreSkipsBookkeepingKeysOfTheFile) {
  // The Store says "non" and the file "oui": the setting already in the Store has to win.
  ASSERT_TRUE(store->ecrireTexte(cles::sauvegardeAutoActive, R"("non")"));
  const std::string fichier = fichierValide(
      R"({"kelvo-dubri-sauvegarde-auto-active":"\"oui\"","kelvo-dubri-sauvegarde-derniere":"x",)"
      R"("kelvo-dubri-ventes-v1":"{}"})");
  const LectureSauvegarde lecture = lireSauvegarde(fichier, std::nullopt);
  // The count of tables includes the two bookkeeping keys, although the restore writes only the
  // third entry.
  EXPECT_EQ(lecture.tables, 3u);
  restaurerSauvegarde(*store, lecture);
  // The whole state is compared, which also shows that the last backup date of the file was not
  // created in the Store.
  EXPECT_EQ(etatDe(*store), (Etat{{std::string(cles::sauvegardeAutoActive), R"("non")"},
                                  {std::string(cles::ventes), "{}"}}));
}

TEST_F(SauvegardeTest, RefusedWriteMidwayPutsEveryEntryBack) {
  // A Store capped at sixteen pages takes the small entries and refuses the large one.
  const std::string chemin = "limite.sqlite";
  {
    // Filled in its own block, so that this Store is closed before the same path is opened again
    // below.
    auto limite = autreStore(chemin, OptionsStore{.pagesMax = 16});
    remplir(*limite);
  }
  auto limite = autreStore(chemin, OptionsStore{.pagesMax = 16});
  const Etat avant = etatDe(*limite);
  // An escaped quote at each end, so the stored value is itself a JSON text. It sits between two
  // small entries.
  const std::string grand = "\\\"" + std::string(400000, 'x') + "\\\"";
  const std::string fichier =
      fichierValide(R"({"kelvo-dubri-articles-v1":"[{\"id\":\"a\"}]","kelvo-dubri-b":")" + grand +
                    R"(","kelvo-dubri-c":"[]"})");
  const LectureSauvegarde lecture = lireSauvegarde(fichier, std::nullopt);
  EXPECT_EQ(messageDe([&] { restaurerSauvegarde(*limite, lecture); }),
            "Restauration impossible (espace de stockage insuffisant). Les données précédentes ont "
            "été remises en place.");
  // The entries present before must be back, and the small article entry of the file must not
  // remain.
  EXPECT_EQ(etatDe(*limite), avant);
  // Closed, then opened again without the page limit, so that the comparison covers what is on
  // disk and not only what the open Store shows.
  limite.reset();
  EXPECT_EQ(etatDe(*autreStore(chemin)), avant);
}

TEST_F(SauvegardeTest, ReadOnlyStoreRefusesTheRestoreAndKeepsItsData) {
  const std::string chemin = "lecture-seule.sqlite";
  // The temporary Store is closed at the end of this statement, before the permissions change; one
  // still open could go on writing.
  remplir(*autreStore(chemin));
  using std::filesystem::perms;
  // The given permissions replace the existing ones, which takes the write permission away from
  // the owner too.
  std::filesystem::permissions(dossier / chemin, perms::owner_read | perms::group_read);
  auto seule = autreStore(chemin);
  // Stops the test if the Store is not read-only, since the restore below would then have no
  // reason to be refused.
  ASSERT_TRUE(seule->lectureSeule());
  const Etat avant = etatDe(*seule);
  const LectureSauvegarde lecture =
      lireSauvegarde(fichierValide(R"({"kelvo-dubri-a":"[]"})"), std::nullopt);
  // The sentence is the same as for a full Store, although here the cause is the permission.
  EXPECT_EQ(messageDe([&] { restaurerSauvegarde(*seule, lecture); }),
            "Restauration impossible (espace de stockage insuffisant). Les données précédentes ont "
            "été remises en place.");
  EXPECT_EQ(etatDe(*seule), avant);
}

TEST_F(SauvegardeTest, UnpairedSurrogateSurvivesRestoreAndTheNextBackup) {
  const std::string fichier = fichierValide(R"({"kelvo-dubri-note":"a\ud800b"})");
  restaurerSauvegarde(*store, lireSauvegarde(fichier, std::nullopt));
  // Two literals, because a hexadecimal escape takes as many digits as follow it: written
  // together, \x80b would swallow the letter b.
  EXPECT_EQ(store->texte("kelvo-dubri-note"),
            "a\xED\xA0\x80"
            "b");
  const std::string suivante = texteDe(construireSauvegarde(*store, horloge));
  // The next backup writes the surrogate as an escape again, not as raw bytes, and the line below
  // shows that its digest verifies.
  EXPECT_NE(suivante.find(R"("kelvo-dubri-note":"a\ud800b")"), std::string::npos);
  EXPECT_EQ(lireSauvegarde(suivante, std::nullopt).tables, 1u);
}

}  // namespace
}  // namespace kelvo
