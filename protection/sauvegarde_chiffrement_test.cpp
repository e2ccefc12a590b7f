/*
 * Checks the hashing, Base64, key derivation and AES-GCM functions against fixed expected values,
 * by round trips and with altered input. The bound on iterations is tested twice: on deriverCle
 * directly, and through lireSauvegarde with a hand-written encrypted file. The two hexadecimal
 * helpers convert between raw bytes and the expected values, and refusDe turns a raised
 * ErreurMetier into its sentence so that it can be compared.
 */
#include "protection/sauvegarde_chiffrement.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "core/erreurs.hpp"
#include "protection/sauvegarde.hpp"

namespace kelvo {
namespace {

// Takes the digits in pairs and ignores an odd last one; std::stoi raises when a pair does not
// start with a hexadecimal digit.
std::string depuisHex(std::string_view hex) {
  std::string octets;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    octets += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return octets;
}

std::string versHex(std::string_view octets) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  // Read as unsigned char, since a byte from 0x80 up could be negative as a char and index before
  // the table.
  for (unsigned char c : octets) {
    hex += kHex[c >> 4];
    hex += kHex[c & 0xF];
  }
  return hex;
}

TEST(Sha256, PublishedVectors) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_NE(sha256Hex("abd"), sha256Hex("abc"));
}

struct CasBase64 {
  std::string octets;
  const char* texte;
};

TEST(Base64, Rfc4648VectorsBothWays) {
  // The lengths cover all three remainders of a division by 3, hence no, one or two padding
  // characters. FB EF FF splits into 62, 62, 63, 63 and so reaches "+" and "/". The two zero bytes
  // need an explicit length, because a literal would stop at the first one.
  const CasBase64 cas[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFB\xEF\xFF", "++//"},
      {std::string("\0\0", 2), "AAA="},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(encoderBase64(c.octets), c.texte) << c.texte;
    EXPECT_EQ(decoderBase64(c.texte), c.octets) << c.texte;
  }
  // All 256 byte values in one text: 85 groups of three and one byte left over, so the padded
  // ending is covered too.
  std::string tous;
  for (int k = 0; k < 256; ++k) tous += static_cast<char>(k);
  EXPECT_EQ(decoderBase64(encoderBase64(tous)), tous);
}

TEST(Base64, RefusesWhatIsNotStandardPaddedBase64) {
  // Wrong lengths, "=" out of place, characters outside the alphabet including the URL-safe "-"
  // and "_", and unused bits that are not zero. In "Zh==" the "h" is 33, binary 100001, whose low
  // four bits belong to no byte; "Zg==" is the one accepted spelling.
  for (const char* faux : {"Zg", "Zg=", "Zm9", "Z===", "====", "Zg==Zg==", "Zm9v!A==", "Zm9v YQ==",
                           "Zm-v", "Zm_v", "Zh==", "Zm9="}) {
    EXPECT_FALSE(decoderBase64(faux)) << faux;
  }
}

TEST(Pbkdf2, Rfc7914VectorAndTheCountMatters) {
  EXPECT_EQ(versHex(*deriverCle("passwd", "salt", 1)),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
  // Two empty optionals compare equal, so inequality also shows that the derivations did not both
  // fail.
  EXPECT_NE(deriverCle("passwd", "salt", 2), deriverCle("passwd", "salt", 1));
  EXPECT_NE(deriverCle("passwd", "sel", 1), deriverCle("passwd", "salt", 1));
  EXPECT_FALSE(deriverCle("passwd", "salt", 0));
  EXPECT_FALSE(deriverCle("passwd", "salt", -5));
}

constexpr const char* kTropDIterations =
    "Sauvegarde refusée : le calcul de la clé de son mot de passe demande plus de 3100000 "
    "itérations.";

// An empty result means that no ErreurMetier was raised; an exception of an unrelated type passes
// through and fails the test.
std::string refusDe(const std::function<void()>& action) {
  try {
    action();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  return "";
}

TEST(Pbkdf2, ACountBeyondTenTimesTheWrittenOneIsRefusedBeforeHashing) {
  // Ties the reading bound to the count written into files, which another header defines: 10 times
  // 310000 is 3100000.
  EXPECT_EQ(kIterationsMaximales, 10 * kIterationsSauvegarde);
  // One past the bound, then counts too large for an int, which must be refused before they are
  // narrowed.
  for (const long long iterations : {kIterationsMaximales + 1, 1LL << 31, 1LL << 40, LLONG_MAX}) {
    EXPECT_EQ(refusDe([&] { deriverCle("passwd", "salt", iterations); }), kTropDIterations)
        << iterations;
  }
}

// An encrypted file as a hostile program could write it: only its header is read before the key
// would be derived, so the data need not decrypt.
std::string fichierChiffreAnnoncant(const std::string& iterations) {
  // The count goes in without quotes, as a JSON number in whatever notation the caller chose. The
  // 40 bytes of data are longer than the 16-byte tag, so with an accepted count the reading gets
  // as far as comparing tags.
  return R"({"format":"rondex-sauvegarde","versionFormat":1,)"
         R"("produit":{"id":"dubri","nom":"PELTO VUSK","version":"1.1.0"},)"
         R"("creeLe":"2024-05-31T14:25:01.123Z","enregistrements":0,"controle":"","donnees":{},)"
         R"("chiffrement":{"algorithme":"AES-256-GCM","derivation":"PBKDF2-SHA256","iterations":)" +
         iterations + R"(,"sel":"AAAAAAAAAAAAAAAAAAAAAA==","iv":"AAAAAAAAAAAAAAAA"},)" +
         R"("donneesChiffrees":")" + encoderBase64(std::string(40, 'x')) + R"("})";
}

TEST(Pbkdf2, AFileAskingForMoreIterationsIsRefusedWithItsOwnSentence) {
  // Covers the first refused count, a value with an exponent (3.2e6 is 3200000), both sides of the
  // largest int, and a count far beyond it.
  for (const char* iterations : {"3100001", "3.2e6", "2147483647", "2147483648", "9e15"}) {
    EXPECT_EQ(refusDe([&] { lireSauvegarde(fichierChiffreAnnoncant(iterations), "12345678"); }),
              kTropDIterations)
        << iterations;
  }
  // Within the bound the file's count is used, and a key that does not open the data is the
  // ordinary refusal.
  EXPECT_EQ(refusDe([] { lireSauvegarde(fichierChiffreAnnoncant("1000"), "12345678"); }),
            kMotDePasseIncorrect);
}

TEST(AesGcm, NistVectorsWithAZeroKey) {
  const std::string cle(32, '\0');
  const std::string nonce(12, '\0');
  // An empty plaintext leaves only the tag, 16 bytes or 32 digits; the next case has 16 bytes of
  // ciphertext before it.
  EXPECT_EQ(versHex(chiffrerAesGcm(cle, nonce, "")), "530f8afbc74536b9a963b4f1c4cb738b");
  EXPECT_EQ(versHex(chiffrerAesGcm(cle, nonce, std::string(16, '\0'))),
            "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919");
  EXPECT_EQ(dechiffrerAesGcm(cle, nonce,
                             depuisHex("cea7403d4d606b6e074ec5d3baf39d18"
                                       "d0d1c8a799996bf0265b98b5d48ab919")),
            std::string(16, '\0'));
}

TEST(AesGcm, AnyChangeOrWrongKeyIsRefused) {
  const std::string cle = octetsAleatoires(32);
  const std::string nonce = octetsAleatoires(12);
  const std::string clair = R"({"kelvo-dubri-pays":"\"NE\""})";
  const std::string chiffre = chiffrerAesGcm(cle, nonce, clair);
  ASSERT_EQ(chiffre.size(), clair.size() + 16);
  EXPECT_EQ(dechiffrerAesGcm(cle, nonce, chiffre), clair);

  // The first and last bytes of the ciphertext, then the first and last of the tag; one flipped
  // bit in any of them must be enough.
  for (std::size_t i : {std::size_t{0}, clair.size() - 1, clair.size(), chiffre.size() - 1}) {
    std::string change = chiffre;
    change[i] = static_cast<char>(change[i] ^ 0x01);
    EXPECT_FALSE(dechiffrerAesGcm(cle, nonce, change)) << "octet " << i;
  }
  std::string autreCle = cle;
  autreCle[5] = static_cast<char>(autreCle[5] ^ 0x80);
  EXPECT_FALSE(dechiffrerAesGcm(autreCle, nonce, chiffre));
  // A random nonce could equal the first one, but only with a chance of 1 in 2^96.
  EXPECT_FALSE(dechiffrerAesGcm(cle, octetsAleatoires(12), chiffre));
  // One byte short of a tag; this case and the next two are refused on their sizes before any
  // decryption.
  EXPECT_FALSE(dechiffrerAesGcm(cle, nonce, chiffre.substr(0, 15)));
  EXPECT_FALSE(dechiffrerAesGcm(cle.substr(0, 16), nonce, chiffre));
  EXPECT_FALSE(dechiffrerAesGcm(cle, "", chiffre));
}

TEST(AesGcm, NoncesOfOtherLengthsWorkAsInABrowser) {
  const std::string cle = octetsAleatoires(32);
  // Differs from OpenSSL's default of 12, so the test depends on the nonce length being set on
  // both sides.
  const std::string nonce = octetsAleatoires(16);
  EXPECT_EQ(dechiffrerAesGcm(cle, nonce, chiffrerAesGcm(cle, nonce, "texte")), "texte");
}

TEST(OctetsAleatoires, GiveTheLengthAskedAndDiffer) {
  EXPECT_EQ(octetsAleatoires(16).size(), 16u);
  EXPECT_EQ(octetsAleatoires(0), "");
  EXPECT_NE(octetsAleatoires(16), octetsAleatoires(16));
}

}  // namespace
}  // namespace kelvo
