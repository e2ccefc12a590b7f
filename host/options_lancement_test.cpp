/*
 * Checks how lireOptions turns launch arguments into option values, and what the usage text must
 * hold. Two tables drive the parsing tests: accepted argument lists with the values expected from
 * them, and refused lists with the sentence the raised ErreurOptions must carry. Each table is
 * walked by one loop that traces the arguments, so a failure shows which row it comes from.
 */
#include "host/options_lancement.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

struct CasValide {
  std::vector<std::string> arguments;
  bool sansFenetre;
  bool navigateur;
  std::optional<std::string> donnees;
  // 0 is expected both when no port is given and for an explicit --port=0, so a row cannot tell
  // these two apart.
  int port;
};

TEST(LireOptions, LitLesFormesAcceptees) {
  const CasValide cas[] = {
      {{}, false, false, std::nullopt, 0},
      {{"--sans-fenetre"}, true, false, std::nullopt, 0},
      {{"--navigateur"}, false, true, std::nullopt, 0},
      {{"--donnees", "/tmp/d"}, false, false, "/tmp/d", 0},
      {{"--donnees=/tmp/a b"}, false, false, "/tmp/a b", 0},
      {{"--donnees", "relatif/x"}, false, false, "relatif/x", 0},
      {{"--port", "8080"}, false, false, std::nullopt, 8080},
      {{"--port=0"}, false, false, std::nullopt, 0},
      {{"--port", "65535"}, false, false, std::nullopt, 65535},
      {{"--sans-fenetre", "--donnees", "/d", "--port", "1", "--navigateur"}, true, true, "/d", 1},
      // The last of two values wins, as in most command lines.
      {{"--port", "1", "--port", "2"}, false, false, std::nullopt, 2},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const auto options = lireOptions(c.arguments);
    EXPECT_EQ(options.sansFenetre, c.sansFenetre);
    EXPECT_EQ(options.navigateur, c.navigateur);
    EXPECT_EQ(options.donnees.has_value(), c.donnees.has_value());
    // A difference in presence is already reported by the has_value check above; this guard keeps
    // an empty optional from being dereferenced, so the loop can go on to the next row.
    if (c.donnees && options.donnees) {
      EXPECT_EQ(options.donnees->string(), *c.donnees);
    }
    EXPECT_EQ(options.port, c.port);
  }
}

struct CasRefuse {
  std::vector<std::string> arguments;
  // Compared whole, spacing included: the argument " 80" is quoted back with two spaces after the
  // opening mark, one from the sentence and one from the argument.
  std::string message;
};

TEST(LireOptions, RefuseCeQuIlNeComprendPas) {
  const CasRefuse cas[] = {
      {{"--inconnue"}, "Option inconnue : --inconnue"},
      {{"-p"}, "Option inconnue : -p"},
      {{"--sans-fenetre=oui"}, "Option inconnue : --sans-fenetre=oui"},
      {{"donnees"}, "Argument inattendu : donnees"},
      {{"--donnees"}, "L'option --donnees attend une valeur."},
      {{"--donnees", "--sans-fenetre"}, "L'option --donnees attend une valeur."},
      {{"--port"}, "L'option --port attend une valeur."},
      {{"--donnees="}, "Le dossier de données ne peut pas être vide."},
      {{"--donnees", ""}, "Le dossier de données ne peut pas être vide."},
      {{"--port", "65536"}, "Numéro de port invalide : « 65536 »."},
      {{"--port", "-1"}, "Numéro de port invalide : « -1 »."},
      {{"--port", "+80"}, "Numéro de port invalide : « +80 »."},
      {{"--port", " 80"}, "Numéro de port invalide : «  80 »."},
      {{"--port", "80x"}, "Numéro de port invalide : « 80x »."},
      {{"--port", "0x50"}, "Numéro de port invalide : « 0x50 »."},
      {{"--port", "99999999999"}, "Numéro de port invalide : « 99999999999 »."},
      {{"--port="}, "Numéro de port invalide : «  »."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    try {
      lireOptions(c.arguments);
      // Reached when lireOptions returns instead of throwing. ADD_FAILURE records the failure
      // without leaving the loop, so the rows after it still run.
      ADD_FAILURE() << "accepté";
    } catch (const ErreurOptions& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(Usage, NommeChaqueOption) {
  const std::string texte = usage();
  for (const char* option : {"--sans-fenetre", "--navigateur", "--donnees", "--port"}) {
    EXPECT_NE(texte.find(option), std::string::npos) << option;
  }
  EXPECT_TRUE(texte.starts_with("Usage : kelvo-dubri"));
  EXPECT_EQ(texte.back(), '\n');
}

}  // namespace
}  // namespace kelvo
