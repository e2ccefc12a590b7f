#include "host/commandes.hpp"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "host/bac_a_sable_test.hpp"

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

TEST(CommandesDeLHote, ChaqueCommandeSousSonNom) {
  std::vector<std::string> noms;
  for (const auto& [nom, commande] : commandesDeLHote()) noms.push_back(nom);
  EXPECT_EQ(noms, (std::vector<std::string>{
                      "delete_vault_file", "open_backup_folder", "open_commercial_document",
                      "open_report_document", "open_vault_file", "platform_name", "save_backup",
                      "save_relais_lot", "save_report_csv", "save_report_pdf", "save_vault_file"}));
}

// A call as the server makes it: the named arguments, then the result or the refusal.
std::string appeler(const CommandesHote& commandes, const std::string& nom,
                    const nlohmann::json& arguments, nlohmann::json* resultat = nullptr) {
  return refusDe([&] {
    const nlohmann::json r = commandes.at(nom)(arguments);
    if (resultat) *resultat = r;
  });
}

TEST(CommandesDeLHote, UnArgumentManquantOuMalTypeRefuseAvantToutEffet) {
  const struct {
    const char* commande;
    nlohmann::json arguments;
    const char* refus;
  } cas[] = {
      {"save_report_csv",
       {{"filename", "a.csv"}},
       "Commande save_report_csv : l'argument content manque."},
      {"save_report_csv",
       {{"nom", "a.csv"}, {"content", ""}},
       "Commande save_report_csv : l'argument filename manque."},
      {"save_report_pdf",
       {{"filename", "a.pdf"}, {"content", "JVBERi0="}},
       "Commande save_report_pdf : l'argument contentB64 manque."},
      {"save_relais_lot",
       {{"filename", 1}, {"content", ""}},
       "Commande save_relais_lot : l'argument filename doit être un texte."},
      {"open_commercial_document",
       {{"html", "<!doctype html>"}, {"reference", "VTE-1"}},
       "Commande open_commercial_document : l'argument kind manque."},
      {"open_report_document",
       {{"html", nullptr}},
       "Commande open_report_document : l'argument html doit être un texte."},
      {"save_backup",
       {{"contenu", "{}"}, {"horodatage", "1"}, {"motif", false}},
       "Commande save_backup : l'argument motif doit être un texte."},
      {"save_vault_file",
       {{"nom", "a.pdf"}},
       "Commande save_vault_file : l'argument base64 manque."},
      {"open_vault_file", nlohmann::json::object(),
       "Commande open_vault_file : l'argument nom manque."},
      {"delete_vault_file",
       {{"nom", {{"a", 1}}}},
       "Commande delete_vault_file : l'argument nom doit être un texte."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.commande);
    BacASable bac;
    EXPECT_EQ(appeler(commandesDeLHote(bac.reglages()), c.commande, c.arguments), c.refus);
    EXPECT_TRUE(entrees(bac.telechargements).empty());
    EXPECT_TRUE(entrees(bac.documents).empty());
    EXPECT_TRUE(entrees(bac.temporaire).empty());
    EXPECT_FALSE(fs::exists(bac.donnees));
    EXPECT_TRUE(bac.appelsOuvreur().empty());
  }
}

TEST(CommandesDeLHote, LesReponsesOntLaFormeAttendue) {
  BacASable bac;
  const auto commandes = commandesDeLHote(bac.reglages());
  const std::string heure = "1717165501123456789";
  nlohmann::json r;
  EXPECT_EQ(
      appeler(commandes, "save_report_csv", {{"filename", "ventes.csv"}, {"content", "a"}}, &r),
      "");
  EXPECT_EQ(r, (bac.telechargements / ("ventes-" + heure + ".csv")).string());

  const std::string pdf = "%PDF-" + std::string(95, 'p');  // 100 bytes, 100 = 3 * 33 + 1
  std::string b64;
  {
    const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < pdf.size(); i += 3) {
      const auto o = [&](std::size_t k) {
        return k < pdf.size() ? static_cast<unsigned char>(pdf[k]) : 0u;
      };
      const unsigned g = (o(i) << 16) | (o(i + 1) << 8) | o(i + 2);
      b64 += a[(g >> 18) & 63];
      b64 += a[(g >> 12) & 63];
      b64 += i + 1 < pdf.size() ? a[(g >> 6) & 63] : '=';
      b64 += i + 2 < pdf.size() ? a[g & 63] : '=';
    }
  }
  EXPECT_EQ(
      appeler(commandes, "save_report_pdf", {{"filename", "bilan.pdf"}, {"contentB64", b64}}, &r),
      "");
  EXPECT_EQ(r, (nlohmann::json{
                   {"path", (bac.telechargements / ("bilan-1717165501123456790.pdf")).string()},
                   {"opened", true}}));

  EXPECT_EQ(appeler(commandes, "save_relais_lot",
                    {{"filename", "kelvo-relais-LOT-1.json"}, {"content", "[]"}}, &r),
            "");
  EXPECT_EQ(r, (bac.telechargements / "kelvo-relais-LOT-1.json").string());

  EXPECT_EQ(appeler(commandes, "open_commercial_document",
                    {{"html", "<!doctype html>"}, {"reference", "REC-1"}, {"kind", "Reçu"}}, &r),
            "");
  EXPECT_TRUE(r.is_null());
  EXPECT_EQ(appeler(commandes, "open_report_document", {{"html", "<!doctype html>"}}, &r), "");
  EXPECT_TRUE(r.is_null());

  const auto dossier = bac.documents / "KELVO Sauvegardes" / "KELVO DUBRI";
  EXPECT_EQ(appeler(commandes, "save_backup",
                    {{"contenu", "{\"format\":\"rondex-sauvegarde\"}"},
                     {"horodatage", "2024-05-31"},
                     {"motif", "auto"}},
                    &r),
            "");
  EXPECT_EQ(r, (nlohmann::json{{"path", (dossier / "sauvegarde-auto-2024-05-31.json").string()},
                               {"dossier", dossier.string()}}));
  EXPECT_EQ(appeler(commandes, "open_backup_folder", nlohmann::json::object(), &r), "");
  EXPECT_EQ(r, dossier.string());

  EXPECT_EQ(appeler(commandes, "save_vault_file", {{"nom", "a.txt"}, {"base64", "eA=="}}, &r), "");
  EXPECT_TRUE(r.is_null());
  EXPECT_EQ(appeler(commandes, "open_vault_file", {{"nom", "a.txt"}}, &r), "");
  EXPECT_TRUE(r.is_null());
  EXPECT_EQ(appeler(commandes, "delete_vault_file", {{"nom", "a.txt"}}, &r), "");
  EXPECT_TRUE(r.is_null());
  EXPECT_FALSE(fs::exists(bac.donnees / "coffre-fort" / "a.txt"));
  EXPECT_EQ(bac.appelsOuvreur().size(), 7u);
}

}  // namespace
}  // namespace kelvo
