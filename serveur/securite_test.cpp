/*
 * Runs the request checks over tables of accepted and refused inputs, then tests the secrets and
 * their digest. The Host and Origin tables assume a server on port 8123. A new case is usually
 * just a new row: the loops use EXPECT, so one failing row does not hide the others, and each
 * prints the input that failed.
 */
#include "serveur/securite.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kelvo {
namespace {

TEST(Securite, SeulsLesNomsDuServeurSontDesHotesAcceptes) {
  const std::pair<std::string_view, bool> cas[] = {
      {"127.0.0.1:8123", true},
      {"localhost:8123", true},
      {"LOCALHOST:8123", true},
      {"127.0.0.1", false},
      {"localhost", false},
      {"127.0.0.1:81230", false},
      {"127.0.0.1:812", false},
      {"127.0.0.1:8124", false},
      {"evil.example:8123", false},
      {"localhost.evil.example:8123", false},
      {"127.0.0.1.nip.io:8123", false},
      {"[::1]:8123", false},
      {" 127.0.0.1:8123", false},
      {"", false},
  };
  for (const auto& [hote, accepte] : cas) EXPECT_EQ(hoteAccepte(hote, 8123), accepte) << hote;
}

TEST(Securite, SeulesLesOriginesDuServeurSontAcceptees) {
  // The scheme, the port and the absence of a final slash all count. "null" is the text browsers
  // send for a page with an opaque origin.
  const std::pair<std::string_view, bool> cas[] = {
      {"http://127.0.0.1:8123", true},
      {"http://localhost:8123", true},
      {"", false},
      {"null", false},
      {"https://127.0.0.1:8123", false},
      {"http://127.0.0.1:8123/", false},
      {"http://127.0.0.1", false},
      {"http://127.0.0.1:8124", false},
      {"http://evil.example", false},
      {"http://127.0.0.1:8123.evil.example", false},
      {"http://localhost.evil.example:8123", false},
  };
  for (const auto& [origine, acceptee] : cas) {
    EXPECT_EQ(origineAcceptee(origine, 8123), acceptee) << origine;
  }
}

TEST(Securite, UneEcritureDoitEtreEnJson) {
  // The last row keeps the JSON name in a parameter: only what stands before the ';' decides. The
  // rows starting with the accepted name but continuing it show that the whole type is compared.
  const std::pair<std::string_view, bool> cas[] = {
      {"application/json", true},
      {"application/json; charset=utf-8", true},
      {"Application/JSON;charset=UTF-8", true},
      {" application/json ", true},
      {"", false},
      {"text/plain", false},
      {"application/x-www-form-urlencoded", false},
      {"multipart/form-data; boundary=x", false},
      {"application/jsonp", false},
      {"application/json-patch+json", false},
      {"text/plain; x=application/json", false},
  };
  for (const auto& [type, json] : cas) EXPECT_EQ(typeJson(type), json) << type;
}

TEST(Securite, LeCookieDeSessionEstLuParSonNomExact) {
  struct Cas {
    std::string_view entete;
    // Tells a cookie that is present with an empty value, "", from one that is absent, nullopt.
    std::optional<std::string> valeur;
  };
  // In "autre=kelvo_session=abc" the first '=' makes the name "autre", so the wanted name inside
  // the value is not found. The rows with a prefix or suffix on the name guard against a plain
  // text search.
  const Cas cas[] = {
      {"kelvo_session=abc", "abc"},
      {"a=1; kelvo_session=abc; b=2", "abc"},
      {"a=1;kelvo_session=abc", "abc"},
      {"  kelvo_session = abc  ", "abc"},
      {"kelvo_session=abc; kelvo_session=def", "abc"},
      {"kelvo_session=", ""},
      {"kelvo_session=a=b", "a=b"},
      {"", std::nullopt},
      {"kelvo_session", std::nullopt},
      {"x_kelvo_session=abc", std::nullopt},
      {"kelvo_session_x=abc", std::nullopt},
      {"autre=kelvo_session=abc", std::nullopt},
      {";;", std::nullopt},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(valeurDuCookie(c.entete, "kelvo_session"), c.valeur) << c.entete;
}

TEST(Securite, LaComparaisonDeSecretsExigeLEgaliteExacte) {
  // Unequal lengths are tried in both orders, since either argument may be the shorter one, and a
  // difference of case alone counts as different.
  const std::tuple<std::string_view, std::string_view, bool> cas[] = {
      {"abc", "abc", true}, {"", "", true},   {"abc", "abd", false}, {"abc", "ab", false},
      {"ab", "abc", false}, {"", "a", false}, {"Abc", "abc", false},
  };
  for (const auto& [a, b, egal] : cas) EXPECT_EQ(egalEnTempsConstant(a, b), egal) << a << "|" << b;
}

TEST(Securite, LesSecretsSontDe32OctetsEtTousDifferents) {
  std::set<std::string> vus;
  for (int i = 0; i < 100; ++i) {
    const std::string secret = secretAleatoire();
    // Two hex digits per byte make 64 for 32 bytes. ASSERT ends the test at the first wrong
    // length.
    ASSERT_EQ(secret.size(), 64u);
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos) << secret;
    vus.insert(secret);
  }
  // A set keeps one copy of equal texts, so any repeated secret would leave fewer than 100.
  EXPECT_EQ(vus.size(), 100u);
}

TEST(Securite, LEmpreinteEstLeSha256) {
  // Fixed digests pin the algorithm, the order of the digits and their lower case together;
  // changing any of them breaks both comparisons.
  EXPECT_EQ(empreinte(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(empreinte("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace kelvo
