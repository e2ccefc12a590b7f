#include "host/commandes.hpp"

#include <gtest/gtest.h>
#include <sys/utsname.h>

namespace kelvo {
namespace {

TEST(FormaterPlateforme, MetLeSystemeEnMinusculesSansToucherLaMachine) {
  const struct {
    const char* systeme;
    const char* machine;
    const char* attendu;
  } cas[] = {
      {"Linux", "x86_64", "linux / x86_64"},
      {"Linux", "aarch64", "linux / aarch64"},
      {"FreeBSD", "AMD64", "freebsd / AMD64"},
      {"GNU", "i686-AT386", "gnu / i686-AT386"},
      {"", "", " / "},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(formaterPlateforme(c.systeme, c.machine), c.attendu);
  }
}

TEST(PlatformName, RepondLaPlateformeDuProcessusQuelsQueSoientLesArguments) {
  utsname systeme{};
  ASSERT_EQ(uname(&systeme), 0);
  const std::string attendu = formaterPlateforme(systeme.sysname, systeme.machine);
#ifdef __linux__
  EXPECT_TRUE(attendu.starts_with("linux / ")) << attendu;
#endif
  const auto commandes = commandesDeLHote();
  const auto commande = commandes.find("platform_name");
  ASSERT_NE(commande, commandes.end());
  for (const auto& arguments : {nlohmann::json::object(), nlohmann::json{{"x", 1}}}) {
    const nlohmann::json resultat = commande->second(arguments);
    ASSERT_TRUE(resultat.is_string());
    EXPECT_EQ(resultat.get<std::string>(), attendu);
  }
}

}  // namespace
}  // namespace kelvo
