/*
 * Checks the time stamp of file names, the system clock behind it and the fetching of text
 * arguments. A clock chosen in the settings makes the stamps exact, while the real clock can be
 * checked just against readings taken around it. Refusals are compared through refusDe, whose
 * empty answer means that nothing was refused.
 */
#include "host/reglages_commandes.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "host/bac_a_sable_test.hpp"

namespace kelvo {
namespace {

TEST(HorodatageEnNanosecondes, DecimalSansZeroEnTeteEtRefusAvant1970) {
  const struct {
    std::int64_t nanosecondes;
    // Empty marks a refused row: the exception leaves before the assignment, so the text keeps its
    // initial empty value.
    std::string texte;
  } cas[] = {
      {1717165501123456789, "1717165501123456789"},
      {0, "0"},
      {7, "7"},
      {-1, ""},
  };
  for (const auto& c : cas) {
    ReglagesCommandes reglages;
    reglages.nanosecondes = [&] { return c.nanosecondes; };
    std::string texte;
    const std::string refus = refusDe([&] { texte = horodatageEnNanosecondes(reglages); });
    EXPECT_EQ(texte, c.texte);
    EXPECT_EQ(refus, c.texte.empty() ? kMessageHorlogeAvant1970 : "");
  }
}

TEST(NanosecondesDepuis1970, SuitLHorlogeDuSysteme) {
  const auto avant = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  // Read between two direct readings of the same clock, since its exact value cannot be known in
  // advance.
  const std::int64_t lu = nanosecondesDepuis1970();
  const auto apres = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  EXPECT_LE(avant, lu);
  EXPECT_LE(lu, apres);
}

TEST(TexteArgument, ManquantOuDUnAutreTypeEstRefuseEnNommantLArgument) {
  const struct {
    nlohmann::json arguments;
    // Empty when the argument is accepted. An empty file name passes because it is still a text,
    // whereas null is present but of another type, so it gets the type sentence and not the
    // missing one.
    std::string refus;
  } cas[] = {
      {{{"filename", "a.csv"}}, ""},
      {{{"filename", ""}}, ""},
      {nlohmann::json::object(), "Commande save_report_csv : l'argument filename manque."},
      {{{"fileName", "a.csv"}}, "Commande save_report_csv : l'argument filename manque."},
      {{{"filename", nullptr}},
       "Commande save_report_csv : l'argument filename doit être un texte."},
      {{{"filename", 3}}, "Commande save_report_csv : l'argument filename doit être un texte."},
      {{{"filename", nlohmann::json::array({"a.csv"})}},
       "Commande save_report_csv : l'argument filename doit être un texte."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.arguments.dump());
    EXPECT_EQ(refusDe([&] { texteArgument(c.arguments, "save_report_csv", "filename"); }), c.refus);
  }
}

}  // namespace
}  // namespace kelvo
