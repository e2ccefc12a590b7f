/*
 * Checks the decoder from three sides: known pairs of text and bytes, a round trip from an encoder
 * written in the test, and texts that must be refused with an exact message. Success must leave
 * the error empty, and refusal must leave the bytes absent. The expected messages also fix the
 * order of the checks, length before characters.
 */
#include "host/base64_strict.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

TEST(DecoderBase64, VecteursDeLaNorme) {
  const struct {
    const char* texte;
    const char* octets;
  } cas[] = {
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"},
      {"Zm9vYmE=", "fooba"},
      {"Zm9vYmFy", "foobar"},
      {"+/+/", "\xfb\xff\xbf"},
  };
  // The expected bytes are compared as a C string, which suits these cases because none contains a
  // zero byte.
  for (const auto& c : cas) {
    const auto resultat = decoderBase64(c.texte);
    ASSERT_TRUE(resultat.octets) << c.texte << " : " << resultat.erreur;
    EXPECT_EQ(*resultat.octets, c.octets) << c.texte;
    EXPECT_EQ(resultat.erreur, "");
  }
}

TEST(DecoderBase64, ToutesLesValeursDOctetEtToutesLesLongueursDeFin) {
  // Encoded by hand here so that the decoder is checked against an independent writer.
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string octets;
  for (int i = 0; i < 256; ++i) octets += static_cast<char>(i);
  // These lengths leave 1, 0 and 2 bytes in the last group, hence two, no and one padding
  // character.
  for (std::size_t longueur : {256u, 255u, 254u}) {
    const std::string source = octets.substr(0, longueur);
    std::string texte;
    for (std::size_t i = 0; i < source.size(); i += 3) {
      // Bytes past the end read as zero, which gives the zero unused bits the decoder demands.
      const auto o = [&](std::size_t k) {
        return k < source.size() ? static_cast<unsigned char>(source[k]) : 0u;
      };
      const unsigned groupe = (o(i) << 16) | (o(i + 1) << 8) | o(i + 2);
      texte += alphabet[(groupe >> 18) & 63];
      texte += alphabet[(groupe >> 12) & 63];
      texte += i + 1 < source.size() ? alphabet[(groupe >> 6) & 63] : '=';
      texte += i + 2 < source.size() ? alphabet[groupe & 63] : '=';
    }
    const auto resultat = decoderBase64(texte);
    ASSERT_TRUE(resultat.octets) << resultat.erreur;
    EXPECT_EQ(*resultat.octets, source) << longueur;
  }
}

TEST(DecoderBase64, RefuseToutTexteNonCanonique) {
  const struct {
    const char* texte;
    const char* erreur;
  } cas[] = {
      {"Zg", "longueur invalide (2 caractères, un multiple de 4 est attendu)"},
      {"Zm9", "longueur invalide (3 caractères, un multiple de 4 est attendu)"},
      {"Zm9vY", "longueur invalide (5 caractères, un multiple de 4 est attendu)"},
      {"Zh==", "bits de fin non nuls"},
      {"Zm9=", "bits de fin non nuls"},
      {"====", "caractère invalide à la position 0"},
      {"Z===", "caractère invalide à la position 1"},
      {"Zg=a", "caractère invalide à la position 2"},
      {"Zg==Zg==", "caractère invalide à la position 2"},
      {"Zm9v\nYmFy", "longueur invalide (9 caractères, un multiple de 4 est attendu)"},
      {"Zm9 vYmF", "caractère invalide à la position 3"},
      {"Zm9v-_==", "caractère invalide à la position 4"},
      {"Zm9\xC3\xA9xyz", "caractère invalide à la position 3"},
  };
  // In "Zg==Zg==" only the final padding is set aside, so the first "=" is refused at position 2.
  // "Zm9=" fails later: "9" is worth 61, whose low two bits are 01.
  for (const auto& c : cas) {
    const auto resultat = decoderBase64(c.texte);
    EXPECT_FALSE(resultat.octets) << c.texte;
    EXPECT_EQ(resultat.erreur, c.erreur) << c.texte;
  }
}

}  // namespace
}  // namespace kelvo
