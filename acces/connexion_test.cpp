/*
 * Tests the digests, the recovery code, the attempt limits, the lock delay and the sign-in routes.
 * ConnexionTest gives each test its own store in a temporary folder and a clock read from a
 * member, so waits pass by adding milliseconds instead of sleeping. Its helpers turn a refusal
 * into its sentence and remaining seconds, and `suivre` replays timed runs through them.
 * RoutesConnexionTest adds the registered routes and one session context on the same store. Fixed
 * digests pin the stored format, so a change to the label, the salt's form or the rounds fails
 * here.
 */
#include "acces/connexion.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

#include "acces/coquille.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Has the form nouveauSel gives, 32 hex digits, but is fixed so that the digests below can be
// constants.
constexpr const char* kSel = "00112233445566778899aabbccddeeff";
// Computed apart from this program (Python's hashlib) for the label "KELVO DUBRI code PIN v1".
constexpr const char* kSha256De1234 =
    "59ad2b21a013bbba4adb7bdd1a7ad0f487ba481e75f53266eaccd4478fb36ec5";
// Same salt and PIN as the SHA-256 value and the same length, so swapping the two shows that the
// mark decides and not the digest's shape.
constexpr const char* kPbkdf2De1234 =
    "5e96692a78f66459d9d45ef135ed714d6bd5487efe8f6a765e8fbe323649b579";
// Made from the normalised code, ABCDEFGHJKLM without dashes, and kSel.
constexpr const char* kPbkdf2DuCode =
    "0f338536d8ffa8c8200de1404b160c9aa7b96f6e3347f7f83fdd82f47587a687";
constexpr const char* kSha256DuCode =
    "8ada74af32765703dc540469be49bc4d01cc2b6f4321644b56137a54328099ea";
// Written out again because the program's own constants are local to its source file; a changed
// wording therefore fails these tests.
constexpr const char* kPinIncorrect = "Code PIN incorrect.";
constexpr const char* kTropDEssais = "Trop d'essais : attendez 30 secondes.";
constexpr const char* kSecoursIncorrect = "Code de secours incorrect.";

TEST(Empreintes, FormesSha256EtPbkdf2) {
  EXPECT_EQ(empreinteSha256(kSel, "1234"), kSha256De1234);
  EXPECT_EQ(empreintePbkdf2(kSel, "1234"), kPbkdf2De1234);
  struct Cas {
    std::string algo, empreinte, secret;
    bool attendu;
  };
  // Each algorithm meets its own digest, the other one's, and a wrong secret. "md5" comes with the
  // right SHA-256 digest, so only the unknown mark can refuse it; the last row has no digest at
  // all.
  const Cas cas[] = {
      {"pbkdf2-sha256-600000", kPbkdf2De1234, "1234", true},
      {"pbkdf2-sha256-600000", kPbkdf2De1234, "1235", false},
      {"pbkdf2-sha256-600000", kSha256De1234, "1234", false},
      {"", kSha256De1234, "1234", true},
      {"", kSha256De1234, "12345", false},
      {"", kPbkdf2De1234, "1234", false},
      {"md5", kSha256De1234, "1234", false},
      {"", "", "1234", false},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(empreinteCorrespond(c.algo, kSel, c.empreinte, c.secret), c.attendu)
        << c.algo << " " << c.secret;
  }
}

TEST(Empreintes, PoserPinTireUnSelNeuf) {
  Utilisateur u;
  poserPin(u, "2468");
  // regex_match has to cover the whole text, so this also fixes the length at 32.
  EXPECT_TRUE(std::regex_match(u.pinSel, std::regex("[0-9a-f]{32}")));
  // The salt differs on each run, so the expected digest is computed from the one just drawn.
  EXPECT_EQ(u.pinEmpreinte, empreintePbkdf2(u.pinSel, "2468"));
  EXPECT_EQ(u.pinAlgo, "pbkdf2-sha256-600000");
  EXPECT_NE(nouveauSel(), nouveauSel());
}

TEST(CodeSecours, AlphabetEtGroupes) {
  std::array<unsigned char, 12> octets{};
  // Bytes 0 to 11 pick the first twelve characters in order; index 8 is J because the alphabet has
  // no I.
  for (unsigned i = 0; i < 12; ++i) octets[i] = static_cast<unsigned char>(i);
  EXPECT_EQ(codeSecoursDepuis(octets), "ABCD-EFGH-JKLM");
  // Covers the end of the alphabet and the wrap: 24 gives 2, 31 gives 9, 32 starts again at A, 255
  // % 32 = 31 gives 9, and 200 % 32 = 8 gives J.
  octets = {24, 25, 31, 32, 33, 255, 64, 100, 200, 7, 8, 23};
  EXPECT_EQ(codeSecoursDepuis(octets), "239A-B9AE-JHJZ");
  std::set<std::string> vus;
  for (int i = 0; i < 20; ++i) {
    const std::string code = nouveauCodeSecours();
    // The class leaves out I, O, 0 and 1, as the alphabet does.
    EXPECT_TRUE(std::regex_match(code, std::regex("([A-HJ-NP-Z2-9]{4}-){2}[A-HJ-NP-Z2-9]{4}")))
        << code;
    vus.insert(code);
  }
  // With 32 to the power 12 possible codes, a repeat among twenty means that the bytes are not
  // random.
  EXPECT_EQ(vus.size(), 20u);
}

TEST(CodeSecours, Normalisation) {
  // Accented letters are dropped, not reduced to E, A or C, so the fourth-from-last style of input
  // can end up empty. The middle dot and the long dash are multi-byte characters and must leave no
  // stray bytes.
  const std::pair<std::string, std::string> cas[] = {
      {"ABCD-EFGH-JKLM", "ABCDEFGHJKLM"},
      {"abcd-efgh-jklm", "ABCDEFGHJKLM"},
      {"abcdefghjklm", "ABCDEFGHJKLM"},
      {" ab cd\tEF-gh_jk.lm ", "ABCDEFGHJKLM"},
      {"é-à-ç", ""},
      {"", ""},
      {"abcd·efgh—jklm", "ABCDEFGHJKLM"},
  };
  for (const auto& [saisie, attendu] : cas)
    EXPECT_EQ(normaliserCodeSecours(saisie), attendu) << saisie;
}

// One attempt of a run: the clock moved forward, what is typed, and the answer expected.
struct PasDEssai {
  // Added to the clock before the attempt, so the delays of a run add up.
  std::int64_t avancerMs;
  const char* saisie;
  std::string attendu;
  std::int64_t attente;  // -1: no wait member
};

class ConnexionTest : public ::testing::Test {
 protected:
  // Declared before the store, whose path comes from it; members are destroyed in reverse order,
  // so the store closes first.
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "donnees.sqlite");
  // An arbitrary starting instant; the tests depend only on the differences from it.
  std::int64_t maintenant = 1'741'944'413'589;
  // Reads the member at each call, so moving `maintenant` moves the routes' clock along with the
  // direct calls.
  Horloge horloge{[this] { return maintenant; }};
  EssaisPin essais;

  // A user with a real PBKDF2 digest of `pin` (none when empty).
  static json fiche(std::string id, std::string role, std::string pin,
                    std::string statut = "Actif") {
    Utilisateur u;
    u.id = id;
    u.nom = "Issa";
    u.prenom = "Prénom " + id;
    u.identifiant = id;
    u.role = role;
    u.statut = statut;
    u.createdAt = "2025-01-01T00:00:00.000Z";
    // Hashes for real, which makes each user with a PIN cost one PBKDF2 run. Without a PIN, salt
    // and digest stay empty and the user cannot sign in by PIN.
    if (!pin.empty()) poserPin(u, pin);
    return versJson(u);
  }
  void poser(const json& liste) {
    // Replaces the whole list. ASSERT_TRUE returns from the function on failure, so this helper
    // has to be void.
    ASSERT_TRUE(store->ecrireTexte(cles::utilisateurs, liste.dump()));
  }
  // The sentence of a refused attempt with its "attente" when it has one, or "ok".
  static std::string issue(const std::function<void()>& tentative, std::int64_t* attente) {
    try {
      tentative();
      // Leaves `attente` untouched, which lets a caller tell a success from a refusal without a
      // wait.
      return "ok";
    } catch (const ErreurMetierAvecDetails& e) {
      // This type is handled first because its details carry the seconds; handled as a plain
      // ErreurMetier, they would be lost.
      if (attente) *attente = e.details.value("attente", -1);
      return e.what();
    } catch (const ErreurMetier& e) {
      if (attente) *attente = -1;
      return e.what();
    }
  }
  std::string essayer(std::string_view id, std::string_view pin, std::int64_t* attente = nullptr) {
    return issue([&] { verifierPin(*store, essais, maintenant, id, pin); }, attente);
  }
  std::string essayerSecours(std::string_view code, std::int64_t* attente = nullptr) {
    return issue([&] { verifierCodeSecours(*store, essaisSecours, maintenant, code); }, attente);
  }
  // The record of ABCD-EFGH-JKLM in the older digest, which a right code replaces at once.
  void poserAncienCodeSecours() {
    // Written as raw JSON because enregistrerCodeSecours can only produce the newer, marked form.
    ASSERT_TRUE(store->ecrireTexte(
        cles::codeSecours,
        std::string(R"({"sel":")") + kSel + R"(","empreinte":")" + kSha256DuCode + R"("})"));
  }
  bool codeSecoursRemplace() {
    // Only the newer record has the "algo" member, so its presence shows that a right code was
    // checked and stored again. A record must exist, since the text is dereferenced.
    return json::parse(*store->texte(cles::codeSecours)).contains("algo");
  }

  // Plays the run through `essai`, which answers as essayer does.
  void suivre(const std::vector<PasDEssai>& pas,
              const std::function<std::string(const char*, std::int64_t*)>& essai) {
    for (std::size_t i = 0; i < pas.size(); ++i) {
      maintenant += pas[i].avancerMs;
      // A value that no refusal gives, so an attempt that unexpectedly succeeds is seen here too.
      std::int64_t attente = -2;
      EXPECT_EQ(essai(pas[i].saisie, &attente), pas[i].attendu) << "pas " << i;
      EXPECT_EQ(attente, pas[i].attente) << "pas " << i;
    }
  }

  // Apart from `essais`, as the two routes keep separate counts.
  EssaisPin essaisSecours;
};

TEST_F(ConnexionTest, LeBonPinConnecteLesAutresNon) {
  // An owner, a seller, a suspended seller with a PIN and a seller without one: the last two must
  // be refused whatever is typed.
  poser(json::array({fiche("p1", "Propriétaire", "2468"), fiche("v1", "Vendeur", "1357"),
                     fiche("s1", "Vendeur", "1111", "Suspendu"), fiche("n1", "Vendeur", "")}));
  EXPECT_EQ(verifierPin(*store, essais, maintenant, "p1", "2468").id, "p1");
  EXPECT_EQ(verifierPin(*store, essais, maintenant, "v1", "1357").role, "Vendeur");
  // Another user's PIN, an empty one and one with a trailing space are wrong for p1. These are
  // three failures, under the limit of five, so the wait's sentence does not get in the way; the
  // other rows match no account that can sign in.
  const std::pair<std::string, std::string> refuses[] = {
      {"p1", "1357"}, {"p1", ""},    {"p1", "2468 "}, {"s1", "1111"},
      {"n1", ""},     {"x", "2468"}, {"", "2468"},
  };
  for (const auto& [id, pin] : refuses) EXPECT_EQ(essayer(id, pin), kPinIncorrect) << id << pin;
}

TEST_F(ConnexionTest, CinqEchecsBloquentTrenteSecondesPuisLeCompteRepartDeUn) {
  poser(json::array({fiche("p1", "Propriétaire", "2468"), fiche("v1", "Vendeur", "1357")}));
  // The fifth failure falls 1000 ms into the run, so the wait ends at 31000. After 10000 ms more,
  // 20 s are left; after another 19001, 999 ms are left and round up to 1; the next 999 reach the
  // end exactly, where trying is allowed again.
  const std::vector<PasDEssai> pas = {
      {0, "0000", kPinIncorrect, -1},
      {1000, "0001", kPinIncorrect, -1},
      {0, "12", kPinIncorrect, -1},
      {0, "0003", kPinIncorrect, -1},
      {0, "0004", kTropDEssais, 30},  // the fifth in a row starts the wait
      {0, "2468", kTropDEssais, 30},  // even the right PIN waits
      {10'000, "2468", kTropDEssais, 20},
      {19'001, "0000", kTropDEssais, 1},
      {999, "0000", kPinIncorrect, -1},  // 30 s after the fifth failure: counts 1 again
      {0, "0000", kPinIncorrect, -1},
      {0, "0000", kPinIncorrect, -1},
      {0, "0000", kPinIncorrect, -1},
      {0, "0000", kTropDEssais, 30},  // the fifth of the new run
  };
  suivre(pas, [&](const char* pin, std::int64_t* attente) { return essayer("p1", pin, attente); });
  // Another user's count is their own.
  EXPECT_EQ(essayer("v1", "1357"), "ok");
}

TEST_F(ConnexionTest, UneConnexionReussieRemetLeCompteAZero) {
  poser(json::array({fiche("p1", "Propriétaire", "2468")}));
  // Four failures, one short of the wait.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(essayer("p1", "9999"), kPinIncorrect);
  EXPECT_EQ(essayer("p1", "2468"), "ok");
  // Had the success not cleared the count, the first of these would be the fifth failure and
  // answer with the wait.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(essayer("p1", "9999"), kPinIncorrect) << i;
  EXPECT_EQ(essayer("p1", "9999"), kTropDEssais);
}

TEST_F(ConnexionTest, UneEmpreinteAncienneEstAccepteePuisRemplacee) {
  // Starts without a PIN so that no mark is written, then receives the older salt and digest by
  // hand.
  json ancienne = fiche("p1", "Propriétaire", "");
  ancienne["pinSel"] = kSel;
  ancienne["pinEmpreinte"] = kSha256De1234;
  poser(json::array({ancienne, fiche("v1", "Vendeur", "")}));
  EXPECT_EQ(essayer("p1", "4321"), kPinIncorrect);
  // A wrong PIN must not replace the digest, since the new one is computed from what was typed.
  EXPECT_EQ(store->texte(cles::utilisateurs).value().find("pinAlgo"), std::string::npos);
  EXPECT_EQ(essayer("p1", "1234"), "ok");
  const json relu = json::parse(*store->texte(cles::utilisateurs));
  EXPECT_EQ(relu[0]["pinAlgo"], "pbkdf2-sha256-600000");
  // The salt is kept by the replacement, which is why the new digest can be compared with a
  // constant.
  EXPECT_EQ(relu[0]["pinSel"], kSel);
  EXPECT_EQ(relu[0]["pinEmpreinte"], kPbkdf2De1234);
  EXPECT_EQ(relu[1]["id"], "v1") << "le reste de la liste est intact";
  // This sign-in goes through the PBKDF2 digest just written, and the wrong PIN after it too.
  EXPECT_EQ(essayer("p1", "1234"), "ok");
  EXPECT_EQ(essayer("p1", "4321"), kPinIncorrect);
}

TEST_F(ConnexionTest, UneEmpreinteAncienneConnecteMemeSiLaMiseAJourEstRefusee) {
  json ancienne = fiche("p1", "Propriétaire", "");
  ancienne["pinSel"] = kSel;
  ancienne["pinEmpreinte"] = kSha256De1234;
  poser(json::array({ancienne}));
  // Closes the store before its file is made read-only, then opens it again, so that the digest's
  // replacement is refused while reading still works.
  store.reset();
  std::filesystem::permissions(dossier / "donnees.sqlite", std::filesystem::perms::owner_read);
  store = Store::ouvrir(dossier / "donnees.sqlite");
  EXPECT_EQ(essayer("p1", "1234"), "ok");
  // Shows that the write was really refused; otherwise the sign-in above would prove nothing about
  // that case.
  EXPECT_EQ(json::parse(*store->texte(cles::utilisateurs))[0]["pinEmpreinte"], kSha256De1234);
}

TEST_F(ConnexionTest, CodeDeSecoursAccepteMinusculesEtSansTirets) {
  enregistrerCodeSecours(*store, "ABCD-EFGH-JKLM");
  const json record = json::parse(*store->texte(cles::codeSecours));
  // The stored salt is random, so the digest is computed again from it, over the code without
  // dashes.
  EXPECT_EQ(record["empreinte"], empreintePbkdf2(record["sel"].get<std::string>(), "ABCDEFGHJKLM"));
  for (const char* bon : {"ABCD-EFGH-JKLM", "abcd-efgh-jklm", "abcdefghjklm", " ABCD EFGH JKLM "}) {
    EXPECT_TRUE(codeSecoursCorrect(*store, bon)) << bon;
  }
  // One letter changed, a part of the code, nothing, and the right code with one letter too many.
  for (const char* mauvais : {"ABCD-EFGH-JKLN", "ABCD-EFGH", "", "ABCD-EFGH-JKLM-A"}) {
    EXPECT_FALSE(codeSecoursCorrect(*store, mauvais)) << mauvais;
  }
}

TEST_F(ConnexionTest, UnRecordDeSecoursAbsentOuIllisibleNeCorrespondJamais) {
  EXPECT_FALSE(codeSecoursCorrect(*store, "ABCD-EFGH-JKLM"));
  EXPECT_FALSE(codeSecoursCorrect(*store, ""));
  // Each row breaks one condition: not JSON, not an object, no members, a salt that is not text,
  // no digest, an unknown mark, a mark that is not text. The last two hold the right digest, so
  // falling back to another algorithm is not what they test; the mark alone must refuse them.
  const std::string illisibles[] = {
      "pas du json",
      "[]",
      "{}",
      R"({"sel": 1, "empreinte": "x"})",
      std::string(R"({"sel":")") + kSel + R"("})",
      std::string(R"({"sel":")") + kSel + R"(","empreinte":")" + kPbkdf2DuCode +
          R"(","algo":"inconnu"})",
      std::string(R"({"sel":")") + kSel + R"(","empreinte":")" + kPbkdf2DuCode + R"(","algo":7})",
  };
  for (const std::string& texte : illisibles) {
    ASSERT_TRUE(store->ecrireTexte(cles::codeSecours, texte));
    EXPECT_FALSE(codeSecoursCorrect(*store, "ABCD-EFGH-JKLM")) << texte;
  }
  // The same salt and digest under the known mark are accepted, so the refusals above did come
  // from the mark.
  ASSERT_TRUE(store->ecrireTexte(cles::codeSecours, std::string(R"({"sel":")") + kSel +
                                                        R"(","empreinte":")" + kPbkdf2DuCode +
                                                        R"(","algo":"pbkdf2-sha256-600000"})"));
  EXPECT_TRUE(codeSecoursCorrect(*store, "abcd-efgh-jklm"));
}

TEST_F(ConnexionTest, LeCodeDeSecoursConnecteLePremierProprietaireActif) {
  // The seller comes first but is no owner, and p0 is an owner but suspended. p1 is chosen before
  // p2 by its place in the list, and having no PIN does not matter for the recovery code.
  poser(json::array({fiche("v1", "Vendeur", "1357"), fiche("p0", "Propriétaire", "", "Suspendu"),
                     fiche("p1", "Propriétaire", ""), fiche("p2", "Propriétaire", "2468")}));
  // An older record, without the algorithm's mark.
  poserAncienCodeSecours();
  try {
    verifierCodeSecours(*store, essaisSecours, maintenant, "ABCD-EFGH-JKLN");
    // Reached only if the wrong code was accepted.
    ADD_FAILURE();
  } catch (const ErreurMetier& e) {
    EXPECT_STREQ(e.what(), kSecoursIncorrect);
  }
  EXPECT_EQ(verifierCodeSecours(*store, essaisSecours, maintenant, "abcdefghjklm").id, "p1");
  const json record = json::parse(*store->texte(cles::codeSecours));
  EXPECT_EQ(record["algo"], "pbkdf2-sha256-600000") << "l'ancien record est remplacé";
  // Checked against the record rewritten by the sign-in before, so the newer form signs in the
  // same user.
  EXPECT_EQ(verifierCodeSecours(*store, essaisSecours, maintenant, "ABCD-EFGH-JKLM").id, "p1");
}

TEST_F(ConnexionTest, LeCodeDeSecoursAttendTrenteSecondesApresCinqEchecsSansRienVerifier) {
  poser(json::array({fiche("p1", "Propriétaire", "2468")}));
  poserAncienCodeSecours();
  // Timed like the PIN run: the wait starts 1000 ms in, and the last step stands 999 ms before its
  // end. An empty code and one that lacks a letter count as failures too.
  const std::vector<PasDEssai> pas = {
      {0, "AAAA-AAAA-AAAA", kSecoursIncorrect, -1}, {1000, "", kSecoursIncorrect, -1},
      {0, "ABCD-EFGH-JKLN", kSecoursIncorrect, -1}, {0, "abcd-efgh-jkl", kSecoursIncorrect, -1},
      {0, "BBBB-BBBB-BBBB", kTropDEssais, 30},  // the fifth in a row starts the wait
      {0, "ABCD-EFGH-JKLM", kTropDEssais, 30},  // even the right code waits
      {10'000, "abcdefghjklm", kTropDEssais, 20},   {19'001, "AAAA-AAAA-AAAA", kTropDEssais, 1},
  };
  suivre(pas,
         [&](const char* code, std::int64_t* attente) { return essayerSecours(code, attente); });
  // A right code that had been checked would have replaced the older record.
  EXPECT_FALSE(codeSecoursRemplace()) << "le bon code a été vérifié pendant l'attente";
  // The owner's PIN has its own count and is not held back.
  EXPECT_EQ(essayer("p1", "2468"), "ok");

  // The run used 10000 and 19001 ms of the wait, and 999 more make 30000, the first instant at
  // which a code is checked again.
  maintenant += 999;  // 30 s after the fifth failure
  EXPECT_EQ(essayerSecours("ABCD-EFGH-JKLM"), "ok");
  EXPECT_TRUE(codeSecoursRemplace());
}

TEST_F(ConnexionTest, LeCompteDuCodeDeSecoursRepartApresLAttenteOuUnSucces) {
  poser(json::array({fiche("p1", "Propriétaire", "")}));
  poserAncienCodeSecours();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(essayerSecours("AAAA-AAAA-AAAA"), kSecoursIncorrect) << i;
  EXPECT_EQ(essayerSecours("abcdefghjklm"), "ok");
  // The success above replaced the record, so the older one is put back for the next run.
  poserAncienCodeSecours();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(essayerSecours("AAAA-AAAA-AAAA"), kSecoursIncorrect) << i;
  EXPECT_EQ(essayerSecours("AAAA-AAAA-AAAA"), kTropDEssais);
  // Exactly the length of the wait: no millisecond is left, so attempts are checked again and the
  // count starts from 1.
  maintenant += 30'000;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(essayerSecours("AAAA-AAAA-AAAA"), kSecoursIncorrect) << i;
  EXPECT_EQ(essayerSecours("AAAA-AAAA-AAAA"), kTropDEssais);
  // Without any record every code is wrong, and counts all the same.
  ASSERT_TRUE(store->supprimer(cles::codeSecours));
  maintenant += 30'000;
  // The code that was right before now fails like any other, and the fifth attempt starts the wait
  // although there is nothing to compare with.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(essayerSecours("ABCD-EFGH-JKLM"), kSecoursIncorrect) << i;
  EXPECT_EQ(essayerSecours("ABCD-EFGH-JKLM"), kTropDEssais);
}

TEST_F(ConnexionTest, DelaiDeVerrouillageLu) {
  EXPECT_EQ(delaiVerrouillage(*store), 15) << "absent";
  // 0.9 gives the default because the limit is checked before rounding, while 2.5 rounds up to 3.
  // A number in quotes is how a browser backup holds it; plain abc is not JSON, and an array is
  // neither number nor text.
  const std::pair<std::string, std::int64_t> cas[] = {
      {"20", 20},   {"1", 1},        {"0", 15},        {"-3", 15},  {"0.9", 15},
      {"2.5", 3},   {R"("30")", 30}, {R"("abc")", 15}, {"abc", 15}, {"[5]", 15},
      {"null", 15}, {"240", 240},    {R"("")", 15},
  };
  for (const auto& [texte, attendu] : cas) {
    ASSERT_TRUE(store->ecrireTexte(cles::verrouillageMinutes, texte));
    EXPECT_EQ(delaiVerrouillage(*store), attendu) << texte;
  }
}

TEST_F(ConnexionTest, DelaiDeVerrouillageEcritArrondiEtAuMoinsUn) {
  // Halves go up: 2.4 gives 2 and 2.5 gives 3.
  const std::pair<json, std::int64_t> bons[] = {
      {json(1), 1}, {json(2.4), 2}, {json(2.5), 3}, {json(240), 240}, {json(1.0), 1}};
  for (const auto& [minutes, attendu] : bons) {
    EXPECT_EQ(reglerVerrouillage(*store, minutes), attendu) << minutes.dump();
    // The rounded whole number is what gets stored, so reading it back does not round a second
    // time.
    EXPECT_EQ(store->texte(cles::verrouillageMinutes), std::to_string(attendu));
    EXPECT_EQ(delaiVerrouillage(*store), attendu);
  }
  // A value other than the default of 15, so the loop can see that a refused delay leaves the
  // stored one alone.
  reglerVerrouillage(*store, 7);
  // Text is refused here even when it holds digits, although delaiVerrouillage reads such text
  // from the store. 0.99 is refused and not rounded up to 1.
  for (const json& mauvais : {json(0), json(0.99), json(-1), json(""), json("12"), json(nullptr),
                              json::array({5}), json(true)}) {
    EXPECT_THROW(reglerVerrouillage(*store, mauvais), ErreurMetier) << mauvais.dump();
    EXPECT_EQ(delaiVerrouillage(*store), 7) << mauvais.dump();
  }
}

TEST_F(ConnexionTest, LaSessionDUnUtilisateurSuspenduSeFerme) {
  poser(json::array({fiche("p1", "Propriétaire", "2468"), fiche("s1", "Vendeur", "", "Suspendu")}));
  struct Cas {
    std::string avant, apres;
  };
  // The active user stays, the suspended and unknown ones are cleared, and an empty session
  // remains empty.
  for (const Cas& c : {Cas{"p1", "p1"}, Cas{"s1", ""}, Cas{"inconnu", ""}, Cas{"", ""}}) {
    Contexte contexte{*store, horloge, c.avant};
    lireSession(contexte);
    EXPECT_EQ(contexte.utilisateurId, c.apres) << c.avant;
  }
}

// Builds new routes for each test, so the attempt counts held inside them start from nothing.
class RoutesConnexionTest : public ConnexionTest {
 protected:
  Routes routes;
  // Starts signed out; tests sign in through a route or set the id directly.
  Contexte contexte{*store, horloge, ""};
  void SetUp() override {
    enregistrerRoutesConnexion(routes);
    // The shell's screen is registered as well, because it shows the session's user, role and
    // rights.
    enregistrerRoutesCoquille(routes);
  }
  json action(const std::string& nom, const json& arguments) {
    // Calls the whole handler, in which the three sign-in steps run one after the other. A missing
    // route makes `at` throw and fails the test.
    return routes.actions.at(nom).traiter(contexte, arguments);
  }
  json ecran(const std::string& nom) {
    return routes.ecrans.at(nom).traiter(contexte, json::object());
  }
  json refus(const std::string& nom, const json& arguments) {
    try {
      action(nom, arguments);
    } catch (const ErreurMetierAvecDetails& e) {
      // Puts the details and the sentence in one object, so a test can compare the whole refusal
      // at once.
      json r = e.details;
      r["erreur"] = e.what();
      return r;
    } catch (const ErreurMetier& e) {
      return {{"erreur", e.what()}};
    }
    // Becomes a JSON null when the action was not refused, which equals none of the expected
    // objects.
    return nullptr;
  }
};

TEST_F(RoutesConnexionTest, LesRoutesDeConnexionSontPermisesHorsConnexion) {
  for (const char* nom : {"connexion", "connexionSecours", "verrouiller"}) {
    EXPECT_TRUE(routes.actions.at(nom).horsConnexion) << nom;
  }
  EXPECT_TRUE(routes.ecrans.at("connexion").horsConnexion);
  EXPECT_TRUE(routes.ecrans.at("coquille").horsConnexion);
  // The counter-example: a route that changes data keeps the flag off.
  EXPECT_FALSE(routes.actions.at("enregistrerStructure").horsConnexion);
}

TEST_F(RoutesConnexionTest, EcranDeConnexionListeLesActifsMunisDUnPin) {
  poser(json::array({fiche("v1", "Vendeur", "1357"), fiche("s1", "Vendeur", "1111", "Suspendu"),
                     fiche("n1", "Comptable", ""), fiche("p1", "Propriétaire", "2468")}));
  const json e = ecran("connexion");
  // No shop name has been stored yet, so the built-in title is used.
  EXPECT_EQ(e["titre"], "PELTO VUSK");
  ASSERT_EQ(e["utilisateurs"].size(), 2u);
  // Compares the whole object, so a salt or digest added to this signed-out answer would fail
  // here.
  EXPECT_EQ(e["utilisateurs"][0], json({{"id", "v1"},
                                        {"prenom", "Prénom v1"},
                                        {"nom", "Issa"},
                                        {"identifiant", "v1"},
                                        {"role", "Vendeur"}}));
  // The list's order is kept once the suspended user and the one without a PIN are left out.
  EXPECT_EQ(e["utilisateurs"][1]["id"], "p1");
  store->ecrireTexte(cles::structure, R"({"nom":"Boutique Awa"})");
  EXPECT_EQ(ecran("connexion")["titre"], "Boutique Awa");
}

TEST_F(RoutesConnexionTest, ConnexionVerrouillageEtReponseDAttente) {
  poser(json::array({fiche("p1", "Propriétaire", "2468"), fiche("v1", "Vendeur", "1357")}));
  EXPECT_EQ(action("connexion", {{"utilisateurId", "v1"}, {"pin", "1357"}})["utilisateur"]["role"],
            "Vendeur");
  EXPECT_EQ(contexte.utilisateurId, "v1");
  EXPECT_EQ(action("verrouiller", json::object()), json({{"ok", true}}));
  EXPECT_EQ(contexte.utilisateurId, "");
  for (int i = 0; i < 4; ++i) {
    // The digits are right but sent as a number and not as text, which counts as a wrong PIN.
    EXPECT_EQ(refus("connexion", {{"utilisateurId", "p1"}, {"pin", 2468}}),
              json({{"erreur", kPinIncorrect}}));
  }
  // The fifth failure in a row: the answer changes to the wait's sentence and carries the seconds.
  EXPECT_EQ(refus("connexion", {{"utilisateurId", "p1"}, {"pin", "0000"}}),
            json({{"erreur", kTropDEssais}, {"attente", 30}}));
  EXPECT_EQ(contexte.utilisateurId, "");
}

// The server runs the hashing of a sign-in without its lock: attempts side by side may start
// together, and a PIN may change while one is hashed.
TEST_F(RoutesConnexionTest, LesConnexionsEnDeuxTempsGardentLaLimiteEtLePinDuMoment) {
  poser(json::array({fiche("p1", "Propriétaire", "2468"), fiche("v1", "Vendeur", "1357")}));
  const Route& connexion = routes.actions.at("connexion");
  // Without this step the sign-in could only run whole, with the hashing under the caller's lock.
  ASSERT_TRUE(connexion.commencer);
  // Five wrong attempts started before any is hashed: a sixth is refused at once.
  std::vector<TravailHorsVerrou> enCours;
  for (int i = 0; i < 5; ++i) {
    enCours.push_back(connexion.commencer(contexte, {{"utilisateurId", "p1"}, {"pin", "0000"}}));
  }
  // Refused by the first step itself, before anything is hashed, although this PIN is the right
  // one.
  EXPECT_EQ(issue([&] { connexion.commencer(contexte, {{"utilisateurId", "p1"}, {"pin", "2468"}}); },
                  nullptr),
            kTropDEssais);
  for (std::size_t i = 0; i < enCours.size(); ++i) {
    enCours[i].calculer();
    // The first four end with the plain refusal. Only the fifth, which started the wait, answers
    // with it, even though the wait was already running when the others finished.
    EXPECT_EQ(issue([&] { enCours[i].terminer(contexte); }, nullptr),
              i + 1 < enCours.size() ? kPinIncorrect : kTropDEssais)
        << i;
  }
  EXPECT_EQ(contexte.utilisateurId, "");

  // The seller's PIN is changed while the right old one is hashed: the sign-in is refused.
  TravailHorsVerrou travail =
      connexion.commencer(contexte, {{"utilisateurId", "v1"}, {"pin", "1357"}});
  // Takes the place of the list between the first step and the last; the new PIN also brings a new
  // salt.
  poser(json::array({fiche("p1", "Propriétaire", "2468"), fiche("v1", "Vendeur", "9999")}));
  travail.calculer();
  // The hashing finds the old PIN right against its own copy, and the last step then sees that the
  // stored digest is another one.
  EXPECT_EQ(issue([&] { travail.terminer(contexte); }, nullptr), kPinIncorrect);
  EXPECT_EQ(contexte.utilisateurId, "");
  // In one go the new one signs in.
  travail = connexion.commencer(contexte, {{"utilisateurId", "v1"}, {"pin", "9999"}});
  travail.calculer();
  EXPECT_EQ(travail.terminer(contexte)["utilisateur"]["id"], "v1");
  EXPECT_EQ(contexte.utilisateurId, "v1");
}

TEST_F(RoutesConnexionTest, LeCodeDeSecoursRepondLAttenteCommeLePin) {
  poser(json::array({fiche("p1", "Propriétaire", "")}));
  poserAncienCodeSecours();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(refus("connexionSecours", {{"code", "AAAA-AAAA-AAAA"}}),
              json({{"erreur", kSecoursIncorrect}}));
  }
  // A code sent as a number counts as wrong too, and this is the fifth failure.
  EXPECT_EQ(refus("connexionSecours", {{"code", 12}}),
            json({{"erreur", kTropDEssais}, {"attente", 30}}));
  // The right code gets the same answer during the wait, so the answer does not tell whether it
  // was right.
  EXPECT_EQ(refus("connexionSecours", {{"code", "ABCD-EFGH-JKLM"}}),
            json({{"erreur", kTropDEssais}, {"attente", 30}}));
  EXPECT_EQ(contexte.utilisateurId, "");
  // The whole wait has passed, so the older record is checked again and signs in the first active
  // owner, who has no PIN.
  maintenant += 30'000;
  EXPECT_EQ(action("connexionSecours", {{"code", "ABCD-EFGH-JKLM"}})["utilisateur"]["id"], "p1");
  EXPECT_EQ(contexte.utilisateurId, "p1");
}

TEST_F(RoutesConnexionTest, LaCoquilleSuitLaSessionEtLeRole) {
  // An empty store has no owner with a PIN, so sign-in is not active: nobody is signed in, none is
  // required, and the role is the owner's with all four rights.
  json e = ecran("coquille");
  EXPECT_TRUE(e["utilisateur"].is_null());
  EXPECT_EQ(e["proprietaireAvecPin"], false);
  EXPECT_EQ(e["connexionRequise"], false);
  EXPECT_EQ(e["role"], "Propriétaire");
  EXPECT_EQ(
      e["peut"],
      json(
          {{"annuler", true}, {"voirMarges", true}, {"voirSalaires", true}, {"superviser", true}}));
  EXPECT_EQ(e["verrouillageMinutes"], 15);

  poser(json::array({fiche("p1", "Propriétaire", "2468"), fiche("v1", "Vendeur", "1357")}));
  store->ecrireTexte(cles::verrouillageMinutes, "5");
  e = ecran("coquille");
  // An owner now has a PIN, so the session, still empty, must sign in.
  EXPECT_EQ(e["connexionRequise"], true);
  EXPECT_EQ(e["proprietaireAvecPin"], true);
  EXPECT_EQ(e["verrouillageMinutes"], 5);

  // Sets the session directly; only the rights that follow from the id are tested here.
  contexte.utilisateurId = "v1";
  e = ecran("coquille");
  EXPECT_EQ(e["connexionRequise"], false);
  EXPECT_EQ(e["utilisateur"], json({{"id", "v1"},
                                    {"prenom", "Prénom v1"},
                                    {"nom", "Issa"},
                                    {"identifiant", "v1"},
                                    {"role", "Vendeur"}}));
  EXPECT_EQ(e["role"], "Vendeur");
  EXPECT_EQ(e["peut"], json({{"annuler", false},
                             {"voirMarges", false},
                             {"voirSalaires", false},
                             {"superviser", false}}));
  std::vector<std::string> ouvrables;
  for (const json& m : e["modules"]) {
    if (m["ouvrable"].get<bool>()) ouvrables.push_back(m["id"]);
  }
  // Compares names and order: the modules a seller may open while the manager's salary setting is
  // left alone.
  EXPECT_EQ(ouvrables,
            (std::vector<std::string>{"dashboard", "alertes", "caisse", "ventes-achats", "clients",
                                      "messages", "inventaire", "apprendre"}));

  // Suspended: the session no longer counts as signed in.
  json liste = json::parse(*store->texte(cles::utilisateurs));
  // Index 1 is v1, the user of the current session.
  liste[1]["statut"] = "Suspendu";
  poser(liste);
  e = ecran("coquille");
  // The context still holds the id "v1"; the rights are worked out from the list, which no longer
  // has an active user with that id.
  EXPECT_TRUE(e["utilisateur"].is_null());
  EXPECT_EQ(e["connexionRequise"], true);
}

}  // namespace
}  // namespace kelvo
