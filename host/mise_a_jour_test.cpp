#include "host/mise_a_jour.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/configuration.hpp"
#include "host/dossier_temporaire_test.hpp"
#include "host/mise_a_jour_test.hpp"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using namespace essai_mise_a_jour;

// ───────────────────────── Manifest ─────────────────────────

constexpr std::string_view kSignatureExemple = "untrusted comment: x\nRU\ntrusted comment: t\nAA";

std::string manifesteAvec(const std::string& plateforme) {
  return R"({"version":"1.2.0","notes":"Corrections","date":"2027-01-03T07:00:00Z",)"
         R"("plateformes":{"linux-x86_64":)" +
         plateforme + "}}";
}

TEST(LectureManifeste, UnManifesteCompletDonneSesChampsEtLePaquetDeLaPlateforme) {
  const std::string texte = manifesteAvec(
      R"({"adresse":"https://exemple.org/p.deb","signature":"untrusted comment: x\nRU"})");
  const auto lu = lireManifeste(texte);
  ASSERT_TRUE(lu.manifeste) << lu.erreur;
  EXPECT_EQ(lu.manifeste->version, "1.2.0");
  EXPECT_EQ(lu.manifeste->notes, "Corrections");
  EXPECT_EQ(lu.manifeste->date, "2027-01-03T07:00:00Z");
  ASSERT_TRUE(lu.manifeste->paquet);
  EXPECT_EQ(lu.manifeste->paquet->adresse, "https://exemple.org/p.deb");
  EXPECT_EQ(lu.manifeste->paquet->signature, "untrusted comment: x\nRU");
}

TEST(LectureManifeste, LesMembresInconnusEtLesAutresPlateformesSontIgnores) {
  const std::string texte =
      R"({"version":"2.0","futur":[1,{"x":null}],"plateformes":{)"
      R"("windows-x86_64":42,"linux-x86_64":{"adresse":"https://a.b/c","signature":"s","x":1}}})";
  const auto lu = lireManifeste(texte);
  ASSERT_TRUE(lu.manifeste) << lu.erreur;
  EXPECT_FALSE(lu.manifeste->notes);
  EXPECT_FALSE(lu.manifeste->date);
  ASSERT_TRUE(lu.manifeste->paquet);
  EXPECT_EQ(lu.manifeste->paquet->adresse, "https://a.b/c");

  const auto ailleurs = lireManifeste(texte, "linux-aarch64");
  ASSERT_TRUE(ailleurs.manifeste) << ailleurs.erreur;
  EXPECT_FALSE(ailleurs.manifeste->paquet);
}

TEST(LectureManifeste, ChaqueMembreFautifEstRefuseEnLeNommant) {
  const std::string paquetValide = R"({"adresse":"https://a.b/c","signature":"s"})";
  const std::string longue(10'001, 'n');
  struct Cas {
    std::string texte;
    std::string motAttendu;
  };
  const std::vector<Cas> cas = {
      {"", "JSON lisible"},
      {"{\"version\":\"1.0\"", "JSON lisible"},
      {"[1,2]", "objet JSON"},
      {"\"1.0\"", "objet JSON"},
      {R"({"plateformes":{}})", "version"},
      {R"({"version":1.2,"plateformes":{}})", "version"},
      {R"({"version":"1.2.0-beta","plateformes":{}})", "version"},
      {R"({"version":"v1.2","plateformes":{}})", "version"},
      {R"({"version":"1.2","notes":7,"plateformes":{}})", "notes"},
      {R"({"version":"1.2","notes":")" + longue + R"(","plateformes":{}})", "notes"},
      {R"({"version":"1.2","date":null,"plateformes":{}})", "date"},
      {R"({"version":"1.2","date":")" + std::string(65, '2') + R"(","plateformes":{}})", "date"},
      {R"({"version":"1.2"})", "plateformes"},
      {R"({"version":"1.2","plateformes":[]})", "plateformes"},
      {manifesteAvec("\"https://a.b/c\""), "plateformes.linux-x86_64"},
      {manifesteAvec(R"({"signature":"s"})"), "plateformes.linux-x86_64.adresse"},
      {manifesteAvec(R"({"adresse":"http://a.b/c","signature":"s"})"), ".adresse"},
      {manifesteAvec(R"({"adresse":"file:///etc/passwd","signature":"s"})"), ".adresse"},
      {manifesteAvec(R"({"adresse":"https://","signature":"s"})"), ".adresse"},
      {manifesteAvec(R"({"adresse":"https:///x","signature":"s"})"), ".adresse"},
      {manifesteAvec(R"({"adresse":"https://a.b/c d","signature":"s"})"), ".adresse"},
      {manifesteAvec(R"({"adresse":"https://a.b/c\n","signature":"s"})"), ".adresse"},
      {manifesteAvec(R"({"adresse":"https://a.b/c"})"), ".signature"},
      {manifesteAvec(R"({"adresse":"https://a.b/c","signature":["s"]})"), ".signature"},
      {manifesteAvec(R"({"adresse":"https://a.b/c","signature":")" + std::string(4097, 's') +
                     "\"}"),
       ".signature"},
  };
  for (const auto& c : cas) {
    const auto lu = lireManifeste(c.texte);
    EXPECT_FALSE(lu.manifeste) << c.texte;
    EXPECT_NE(lu.erreur.find(c.motAttendu), std::string::npos) << c.texte << " → " << lu.erreur;
  }
  EXPECT_TRUE(lireManifeste(manifesteAvec(paquetValide)).manifeste);
}

TEST(LectureManifeste, UnTexteTropLongEstRefuseAvantDEtreLu) {
  std::string texte = manifesteAvec(R"({"adresse":"https://a.b/c","signature":"s"})");
  const std::string juste = texte + std::string(kTailleManifesteMaximum - texte.size(), ' ');
  EXPECT_TRUE(lireManifeste(juste).manifeste);
  const auto lu = lireManifeste(juste + " ");
  EXPECT_FALSE(lu.manifeste);
  EXPECT_NE(lu.erreur.find("trop long"), std::string::npos);
}

// ───────────────────────── Versions ─────────────────────────

TEST(Versions, LaComparaisonEstNumeriqueEtUneVersionMalFormeeNestJamaisPlusRecente) {
  struct Cas {
    std::string_view candidate;
    std::string_view courante;
    bool plusRecente;
  };
  const std::vector<Cas> cas = {
      {"1.10.0", "1.9.9", true},   {"1.9.9", "1.10.0", false}, {"1.1.1", "1.1.0", true},
      {"1.1.0", "1.1.0", false},   {"1.1", "1.1.0", false},    {"1.1.0.1", "1.1", true},
      {"2", "1.99.99", true},      {"0.0.1", "0", true},       {"999999999", "1", true},
      {"1.2.0", "1.10", false},    {"10.0", "9.99", true},     {"1.0.0", "1.0.0.0", false},
      {"", "1.0", false},          {"1..2", "1.0", false},     {"1.2.", "1.0", false},
      {".1.2", "1.0", false},      {"01.2", "1.0", false},     {"1.02", "1.0", false},
      {"1.2.3.4.5", "1.0", false}, {"1.2-rc1", "1.0", false},  {"v2.0", "1.0", false},
      {"1000000000", "1", false},  {" 2.0", "1.0", false},     {"2.0 ", "1.0", false},
      {"+2.0", "1.0", false},      {"2.0", "", false},         {"2.0", "abc", false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(versionPlusRecente(c.candidate, c.courante), c.plusRecente)
        << c.candidate << " / " << c.courante;
  }
}

TEST(Versions, SeulesLesFormesNumeriquesPointeesSontValides) {
  for (std::string_view v : {"0", "1.0", "1.10.0", "12.0.3.4", "999999999.0"}) {
    EXPECT_TRUE(versionValide(v)) << v;
  }
  for (std::string_view v : {"", "a", "1.a", "1.0.", "-1", "1,0", "1.0.0.0.0", "00", "1.0\n"}) {
    EXPECT_FALSE(versionValide(v)) << v;
  }
}

// ───────────────────────── Signatures ─────────────────────────

// The offsets at which each of the four lines starts, and the end of the text.
std::vector<std::size_t> debutsDeLignes(std::string_view texte) {
  std::vector<std::size_t> debuts{0};
  for (std::size_t i = 0; i < texte.size(); ++i) {
    if (texte[i] == '\n' && i + 1 < texte.size()) debuts.push_back(i + 1);
  }
  debuts.push_back(texte.size());
  return debuts;
}

TEST(ClePubliqueDesMisesAJour, LeReglageEstLaFormeTexteDeLaCleEnBase64) {
  EXPECT_EQ(paire().reglage.size(), 152u);
  EXPECT_EQ(paire().cle.identifiant.size(), 8u);
  EXPECT_EQ(paire().cle.cle.size(), 32u);
  const std::string texte = lireTout(paire().publique);
  const std::string ligneCle = texte.substr(texte.find('\n') + 1);
  const std::vector<std::string> refuses = {
      "",
      "pas du base64!",
      paire().reglage.substr(0, 148),
      paire().reglage + "AAAA",
  };
  for (const auto& r : refuses) EXPECT_FALSE(lireClePublique(r).cle) << r;
}

TEST(ClePubliqueDesMisesAJour, LaCleIntegreeEstLisible) {
  const auto lue = lireClePublique(kConfiguration.miseAJour.clePublique);
  EXPECT_TRUE(lue.cle) << lue.erreur;
  EXPECT_EQ(kConfiguration.miseAJour.clePublique.size(), 152u);
}

TEST(SignatureDuPaquet, ToutFichierAuthentiqueEstAccepte) {
  std::string binaire;
  for (int i = 0; i < 70'000; ++i) binaire.push_back(static_cast<char>(i * 7919 % 256));
  for (const std::string& contenu :
       {std::string(), std::string("a"), std::string("\0\n\r", 3), binaire}) {
    const std::string sig = paire().signer(contenu, "-t 'version 1.2.0'");
    const auto v = verifierSignature(paire().cle, sig, contenu);
    EXPECT_TRUE(v.valide) << v.erreur;
    EXPECT_EQ(v.commentaireDeConfiance, "version 1.2.0");

    const fs::path fichier = paire().dossier.chemin / "paquet";
    ecrire(fichier, contenu);
    const auto f = verifierSignatureFichier(paire().cle, sig, fichier);
    EXPECT_TRUE(f.valide) << f.erreur;
    // Without its final line break, and with Windows line breaks, the text is the same.
    EXPECT_TRUE(verifierSignature(paire().cle, sig.substr(0, sig.size() - 1), contenu).valide);
    std::string crlf;
    for (char c : sig) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(verifierSignature(paire().cle, crlf, contenu).valide);
  }
}

TEST(SignatureDuPaquet, UnOctetChangeDansLaSignatureOuLeFichierEstRefuse) {
  const std::string contenu = "paquet de la version 1.2.0\n";
  const std::string sig = paire().signer(contenu);
  const auto debuts = debutsDeLignes(sig);
  ASSERT_EQ(debuts.size(), 5u);
  // The first comment is not signed: only its prefix counts. Every other byte does.
  const std::size_t finPrefixe = std::string_view("untrusted comment: ").size();
  for (std::size_t i = 0; i < sig.size(); ++i) {
    if (i >= finPrefixe && i < debuts[1] - 1) continue;
    for (unsigned char masque : {0x01, 0x20, 0x80}) {
      std::string modifiee = sig;
      modifiee[i] = static_cast<char>(modifiee[i] ^ masque);
      const auto v = verifierSignature(paire().cle, modifiee, contenu);
      EXPECT_FALSE(v.valide) << "octet " << i << " masque " << int(masque);
      EXPECT_FALSE(v.erreur.empty());
    }
  }
  for (std::size_t i = 0; i < contenu.size(); ++i) {
    std::string modifie = contenu;
    modifie[i] = static_cast<char>(modifie[i] ^ 0x01);
    const auto v = verifierSignature(paire().cle, sig, modifie);
    EXPECT_FALSE(v.valide) << i;
    EXPECT_NE(v.erreur.find("ne correspond pas"), std::string::npos) << v.erreur;
  }
}

TEST(SignatureDuPaquet, LesSignaturesTronqueesOuSuiviesDeDonneesSontRefusees) {
  const std::string contenu = "paquet";
  const std::string sig = paire().signer(contenu);
  // Dropping only the final line break leaves the same four lines; any other cut loses data.
  for (std::size_t taille = 0; taille + 1 < sig.size(); ++taille) {
    EXPECT_FALSE(verifierSignature(paire().cle, sig.substr(0, taille), contenu).valide) << taille;
  }
  for (const std::string_view ajout : {"\n", "x", "\nuntrusted comment: encore\n", " "}) {
    EXPECT_FALSE(verifierSignature(paire().cle, sig + std::string(ajout), contenu).valide) << ajout;
  }
  EXPECT_FALSE(verifierSignature(paire().cle, sig, contenu + "x").valide);
  EXPECT_FALSE(verifierSignature(paire().cle, sig, contenu.substr(1)).valide);
  EXPECT_FALSE(
      verifierSignatureFichier(paire().cle, sig, paire().dossier.chemin / "absent").valide);
}

TEST(SignatureDuPaquet, UnCommentaireDeConfianceModifieEstRefuse) {
  const std::string contenu = "paquet";
  const std::string sig = paire().signer(contenu, "-t 'version 1.2.0'");
  const std::size_t debut = sig.find("trusted comment: version 1.2.0\n", 1);
  ASSERT_NE(debut, std::string::npos);
  for (const std::string remplacement : {"version 1.3.0", "version 1.2.0 ", "", "version 1.2."}) {
    std::string modifiee = sig;
    modifiee.replace(debut + 17, 13, remplacement);
    const auto v = verifierSignature(paire().cle, modifiee, contenu);
    EXPECT_FALSE(v.valide) << remplacement;
    EXPECT_NE(v.erreur.find("commentaire de confiance"), std::string::npos) << v.erreur;
  }
}

TEST(SignatureDuPaquet, UneAutreCleEtLAncienFormatSontRefuses) {
  const std::string contenu = "paquet";
  PaireDeCles autre;
  const auto etrangere = verifierSignature(paire().cle, autre.signer(contenu), contenu);
  EXPECT_FALSE(etrangere.valide);
  EXPECT_NE(etrangere.erreur.find("autre clé"), std::string::npos) << etrangere.erreur;

  // The same key, with the id of the signature changed: refused for the id, whatever follows.
  ClePublique memeCleAutreId = paire().cle;
  memeCleAutreId.identifiant[0] = static_cast<char>(memeCleAutreId.identifiant[0] ^ 1);
  EXPECT_FALSE(verifierSignature(memeCleAutreId, paire().signer(contenu), contenu).valide);

  const auto ancienne = verifierSignature(paire().cle, paire().signer(contenu, "-l"), contenu);
  EXPECT_FALSE(ancienne.valide);
  EXPECT_NE(ancienne.erreur.find("ancien format"), std::string::npos) << ancienne.erreur;
}

// The verdicts agree with the minisign tool's on random files and random changes, each case
// judged both before and after its change.
TEST(SignatureDuPaquet, LesVerdictsSontCeuxDeMinisignSurDesCasAleatoires) {
  std::mt19937 aleas(20270103);
  auto entier = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(aleas);
  };
  int refusesParLesDeux = 0;
  for (int cas = 0; cas < 300; ++cas) {
    std::string contenu(entier(300), '\0');
    for (char& c : contenu) c = static_cast<char>(entier(256));
    std::string sig = paire().signer(contenu, "-t 'cas " + std::to_string(cas) + "'");
    ASSERT_TRUE(paire().minisignAccepte(sig, contenu));
    ASSERT_TRUE(verifierSignature(paire().cle, sig, contenu).valide);
    // Change one to three bytes, of the signature mostly, sometimes of the file.
    const std::size_t changements = 1 + entier(3);
    for (std::size_t k = 0; k < changements; ++k) {
      std::string& cible = (entier(4) == 0 && !contenu.empty()) ? contenu : sig;
      const std::size_t i = entier(cible.size());
      cible[i] = static_cast<char>(cible[i] ^ static_cast<char>(1 + entier(255)));
    }
    const bool outil = paire().minisignAccepte(sig, contenu);
    const bool nous = verifierSignature(paire().cle, sig, contenu).valide;
    EXPECT_EQ(nous, outil) << "cas " << cas << "\n" << sig;
    if (!outil) ++refusesParLesDeux;
  }
  // Most random changes must be refusals, or the comparison judged nothing.
  EXPECT_GT(refusesParLesDeux, 200);
}

}  // namespace
}  // namespace kelvo
