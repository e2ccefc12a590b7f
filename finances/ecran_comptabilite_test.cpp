/*
 * Drives the accounting screen and its two CSV exports through their registered routes, on a
 * temporary store with the clock fixed at 14 March 2026. Tests save raw sales, accounts or
 * operations as JSON, call a route by name and compare the JSON it returns, so the journal is
 * built from records rather than supplied. A sale yields a debit and a credit line, plus two more
 * once it is paid, and the expected counts and totals rest on that. The year list and the file
 * names are tested as plain functions, without a store.
 */
#include "finances/ecran_comptabilite.hpp"

#include <gtest/gtest.h>

#include "acces/preferences.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// A walk-in sale of one free line, in its stored form.
json venteStockee(const std::string& numero, const std::string& date, std::int64_t total,
                  std::int64_t paye) {
  // The single line carries the whole amount, so quantity 1 times total always agrees with the
  // sale's total. With paye at 0 the sale gives one 411/701 pair; with paye equal to total it also
  // gives a 571/411 pair, which doubles the lines and the period totals.
  return {{"id", "v-" + numero},
          {"numero", numero},
          {"date", date},
          {"clientId", nullptr},
          {"lignes",
           {{{"articleId", nullptr},
             {"libelle", "Divers"},
             {"quantite", 1},
             {"prixUnitaire", total},
             {"remise", 0}}}},
          {"remise", 0},
          {"total", total},
          {"paye", paye},
          {"mode", "Espèces"},
          {"origine", "caisse"},
          {"annulee", false}};
}

// Member order matters: the time zone is set before instantLocal reads it, and the store, declared
// after its folder, is destroyed before it.
class EcranComptabiliteTest : public ::testing::Test {
 protected:
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  Horloge horloge = horlogeFixe(instantLocal(2026, 3, 14, 10, 0, 0));
  Routes routes;

  void SetUp() override { enregistrerRoutesComptabilite(routes); }

  void ventes(const std::vector<json>& fiches) { enregistrer(*store, cles::ventes, fiches); }

  // Takes the route table as a parameter so that screens and documents share one path. The handler
  // is called directly, so the route's module and permission play no part here, and an
  // unregistered name makes at() throw.
  json appeler(std::map<std::string, Route, std::less<>>& table, const std::string& nom,
               const json& arguments) {
    Contexte ctx{*store, horloge, ""};
    return table.at(nom).traiter(ctx, arguments);
  }
  json ecran(const json& arguments) { return appeler(routes.ecrans, "comptabilite", arguments); }
  json document(const std::string& nom, const json& arguments) {
    return appeler(routes.documents, nom, arguments);
  }
};

TEST_F(EcranComptabiliteTest, RoutesDuModuleComptabilite) {
  for (const auto* route : {&routes.ecrans.at("comptabilite"), &routes.documents.at("journalCsv"),
                            &routes.documents.at("balanceCsv")}) {
    EXPECT_EQ(route->module, "comptabilite");
    EXPECT_EQ(route->permission, "");
  }
}

// A month without any record: no line, totals 0, and 0 = 0 is balanced.
TEST_F(EcranComptabiliteTest, MoisSansEcriture) {
  // The February sale keeps the journal itself non-empty, so the empty result comes from the
  // period filter. The lists must be [] and not null.
  ventes({venteStockee("REC-2026-000001", "2026-02-10T09:00:00.000Z", 1000, 1000)});
  const json e = ecran({{"annee", "2026"}, {"mois", "3"}});
  EXPECT_EQ(e["lignes"], json::array());
  EXPECT_EQ(e["balance"], json::array());
  EXPECT_EQ(e["totalDebit"], 0);
  EXPECT_EQ(e["totalCredit"], 0);
  EXPECT_EQ(e["equilibre"], true);
}

// The month runs from its first day to the first day of the next, December included; the whole
// year from 1 January to the next 1 January. Arguments come as query texts or as numbers.
TEST_F(EcranComptabiliteTest, FiltreDePeriode) {
  // Each amount is a different power of ten and nothing is paid, so a total tells exactly which
  // sales were counted: 11000 is the two March sales, 11110 the four of 2026. The sales close to
  // midnight also fix which day counts: 2026-03-31T23:59:59.999Z is already 1 April in Niamey, yet
  // it belongs to March, because the day is taken from the stored date without conversion to local
  // time.
  ventes({venteStockee("REC-2027-000001", "2027-01-01T00:10:00.000Z", 1, 0),
          venteStockee("REC-2026-000004", "2026-12-31T23:50:00.000Z", 10, 0),
          venteStockee("REC-2026-000003", "2026-04-01T00:00:00.000Z", 100, 0),
          venteStockee("REC-2026-000002", "2026-03-31T23:59:59.999Z", 1000, 0),
          venteStockee("REC-2026-000001", "2026-03-01T00:00:00.000Z", 10000, 0),
          venteStockee("REC-2025-000001", "2025-12-31T20:00:00.000Z", 100000, 0)});
  struct Cas {
    json arguments;
    std::int64_t total;
  };
  // Month 0, a missing month and the out-of-range 13 all mean the whole year. A missing or
  // unreadable year falls back to the year of the clock, 2026.
  const Cas cas[] = {
      {{{"annee", "2026"}, {"mois", "3"}}, 11000},
      {{{"annee", 2026}, {"mois", 4}}, 100},
      {{{"annee", 2026}, {"mois", 12}}, 10},
      {{{"annee", "2026"}, {"mois", "0"}}, 11110},
      {{{"annee", "2026"}}, 11110},
      {{{"annee", "2025"}, {"mois", "13"}}, 100000},
      {json::object(), 11110},
      {{{"annee", "deux mille"}}, 11110},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.arguments.dump());
    const json e = ecran(c.arguments);
    EXPECT_EQ(e["totalDebit"], c.total);
    EXPECT_EQ(e["totalCredit"], c.total);
    EXPECT_EQ(e["equilibre"], true);
  }
  // The years come from the whole journal, not from the period asked for, so 2027 and 2025 are
  // offered while 2026 is shown.
  EXPECT_EQ(ecran(json::object())["annees"], json({2027, 2026, 2025}));
}

TEST(AnneesDuJournal, AnneeCouranteEtAnneesDuJournalDeLaPlusRecente) {
  std::vector<LigneJournal> journal(4);
  // Dates ascend because the journal is expected sorted. 2023 occurs twice but must be listed
  // once, and 2026, which has no line, must take its place between 2027 and 2024.
  journal[0].date = "2023-05-01", journal[1].date = "2023-06-01";
  journal[2].date = "2024-01-01", journal[3].date = "2027-02-02";
  EXPECT_EQ(anneesDuJournal(journal, 2026), (std::vector<int>{2027, 2026, 2024, 2023}));
  EXPECT_EQ(anneesDuJournal({}, 2026), (std::vector<int>{2026}));
  // A line in the current year must not make that year appear twice.
  journal.assign(1, LigneJournal{});
  journal[0].date = "2026-01-01";
  EXPECT_EQ(anneesDuJournal(journal, 2026), (std::vector<int>{2026}));
}

// Lines carry their titles (the first three digits for a numbered bank) and the exact title for
// the tooltip; only 500 are sent, the totals cover them all.
TEST_F(EcranComptabiliteTest, LignesAfficheesEtTotaux) {
  std::vector<json> fiches;
  // 300 unpaid sales give 600 lines, enough to pass the limit of 500. Numbers starting at 100000
  // keep the same width, so their text order is also their numeric order.
  for (int i = 0; i < 300; ++i) {
    fiches.push_back(
        venteStockee("REC-2026-" + std::to_string(100000 + i), "2026-03-10T09:00:00.000Z", 100, 0));
  }
  ventes(fiches);
  const json e = ecran({{"annee", 2026}, {"mois", 3}});
  EXPECT_EQ(e["lignes"].size(), 500u);
  EXPECT_EQ(e["nombreLignes"], 600);
  EXPECT_EQ(e["totalDebit"], 30000);
  EXPECT_EQ(e["totalCredit"], 30000);
  // The first line is the debit side of the first sale; the date is cut to its day and the unused
  // side is 0, not absent.
  EXPECT_EQ(e["lignes"][0], json({{"date", "2026-03-10"},
                                  {"journal", "VT"},
                                  {"piece", "REC-2026-100000"},
                                  {"compte", "411"},
                                  {"intitule", "Clients"},
                                  {"intituleExact", "Clients"},
                                  {"libelle", "Vente"},
                                  {"debit", 100},
                                  {"credit", 0}}));
  EXPECT_EQ(e["balance"], json::parse(R"([
    {"compte":"411","libelle":"Clients","debit":30000,"credit":0,"solde":30000},
    {"compte":"701","libelle":"Ventes de marchandises","debit":0,"credit":30000,"solde":-30000}
  ])"));
  // The balances of the accounts cancel out: 30000 for 411 and -30000 for 701.
  EXPECT_EQ(e["totalBalance"], json({{"debit", 30000}, {"credit", 30000}, {"solde", 0}}));
}

// A sort asked for orders every line of the period, not only the 500 shown: amounts as numbers,
// dates as days, equal lines in journal order; the totals and the balance stay those of the
// period; an unknown column is refused.
TEST_F(EcranComptabiliteTest, LeTriPorteSurToutesLesLignesDeLaPeriode) {
  // Amounts of different lengths expose a comparison made as text, where 95 would come after
  // 250000. Adding i makes every total distinct.
  const std::int64_t totaux[] = {12'000, 900, 1'000, 95, 250'000};
  std::vector<json> fiches;
  for (int i = 0; i < 300; ++i) {
    char date[32];
    // The dates fall on only four days, 1, 8, 15 and 22, since i * 7 modulo 28 is 0, 7, 14 or 21.
    // Consecutive sales are therefore out of date order, and each day holds many equal keys.
    std::snprintf(date, sizeof date, "2026-03-%02dT09:00:00.000Z", 1 + (i * 7) % 28);
    fiches.push_back(
        venteStockee("REC-2026-" + std::to_string(100000 + i), date, totaux[i % 5] + i, 0));
  }
  ventes(fiches);
  const json periode = {{"annee", 2026}, {"mois", 3}};
  const json sansTri = ecran(periode);
  const auto trie = [&](const char* cle, const char* sens) {
    json arguments = periode;
    arguments["tri"] = cle;
    arguments["sens"] = sens;
    return ecran(arguments);
  };
  for (const char* cle : {"debit", "date"}) {
    for (const char* sens : {"asc", "desc"}) {
      SCOPED_TRACE(std::string(cle) + " " + sens);
      const json e = trie(cle, sens);
      ASSERT_EQ(e["lignes"].size(), 500u);
      for (const char* chiffre : {"nombreLignes", "totalDebit", "totalCredit", "balance"}) {
        EXPECT_EQ(e[chiffre], sansTri[chiffre]) << chiffre;
      }
      for (std::size_t i = 1; i < e["lignes"].size(); ++i) {
        // JSON numbers compare by value and JSON strings as text, which for YYYY-MM-DD is also day
        // order, so one check serves both columns.
        const json &avant = e["lignes"][i - 1][cle], &apres = e["lignes"][i][cle];
        EXPECT_TRUE(sens[0] == 'a' ? avant <= apres : avant >= apres) << i;
      }
    }
  }
  // The largest debit is past the first 500 lines in journal order.
  EXPECT_EQ(trie("debit", "desc")["lignes"][0]["debit"], 250'299);
  // The 300 credit lines have a debit of 0 and come first, so index 300 holds the smallest real
  // debit: 95 + 3, from sale i = 3.
  EXPECT_EQ(trie("debit", "asc")["lignes"][300]["debit"], 95 + 3);
  json suite = periode;
  suite["tri"] = "debit";
  suite["premier"] = 500;
  EXPECT_EQ(ecran(suite)["lignes"].size(), 100u);
  EXPECT_THROW(trie("libelle", "asc"), ErreurMetier);
  EXPECT_EQ(ecran(periode), sansTri);
}

TEST_F(EcranComptabiliteTest, ExportDuJournal) {
  // Two banks are needed to see the numbering: the second one gets account 5212, whose title is
  // still found under its first three digits.
  enregistrer(*store, cles::comptes, json::parse(R"([
    {"id":"caisse","code":"CPT-0001","nom":"Caisse","type":"caisse","soldeOuverture":0,"actif":true},
    {"id":"b1","code":"CPT-0002","nom":"BOA","type":"banque","soldeOuverture":0,"actif":true},
    {"id":"b2","code":"CPT-0003","nom":"Ecobank","type":"banque","soldeOuverture":0,"actif":true}
  ])"));
  enregistrer(*store, cles::operations, json::parse(R"([
    {"id":"o1","numero":"OPE-2026-000001","date":"2026-03-12T11:00:00.000Z","type":"transfert",
     "compteId":"b2","versCompteId":"caisse","montant":2500,"libelle":"=Retrait","annulee":false}
  ])"));
  ventes({venteStockee("REC-2026-000001", "2026-02-10T09:00:00.000Z", 1000, 1000)});
  const json mars = document("journalCsv", {{"annee", 2026}, {"mois", 3}});
  EXPECT_EQ(mars["nomFichier"], "journal-2026-03.csv");
  // The receiving account is debited and the source credited. A label starting with = gets an
  // apostrophe so that a spreadsheet reads it as text and not as a formula, and the unused side is
  // left empty. The leading bytes are the UTF-8 byte order mark.
  EXPECT_EQ(mars["contenu"],
            "\xEF\xBB\xBF\"Date\";\"Journal\";\"Pièce\";\"Compte\";\"Intitulé du compte\";"
            "\"Libellé\";\"Débit\";\"Crédit\"\r\n"
            "\"2026-03-12\";\"TR\";\"OPE-2026-000001\";\"571\";\"Caisse\";\"'=Retrait\";\"2500\";"
            "\"\"\r\n"
            "\"2026-03-12\";\"TR\";\"OPE-2026-000001\";\"5212\";\"Banque\";\"'=Retrait\";\"\";"
            "\"2500\"");
  const json annee = document("journalCsv", {{"annee", 2026}, {"mois", 0}});
  EXPECT_EQ(annee["nomFichier"], "journal-2026.csv");
  const std::string contenu = annee["contenu"];
  // The header and six lines, two for the transfer and four for the paid sale, make seven rows.
  // Six line breaks separate them, as nothing follows the last row.
  EXPECT_EQ(std::count(contenu.begin(), contenu.end(), '\n'), 6);
}

// The balance file is named after the year alone, also for a month, and writes 0 as 0.
TEST_F(EcranComptabiliteTest, ExportDeLaBalance) {
  ventes({venteStockee("REC-2026-000001", "2026-03-10T09:00:00.000Z", 1000, 1000)});
  const json mars = document("balanceCsv", {{"annee", 2026}, {"mois", 3}});
  EXPECT_EQ(mars["nomFichier"], "balance-2026.csv");
  // The sale and its payment meet in 411, which has 1000 on both sides and a balance of 0 but
  // keeps its row.
  EXPECT_EQ(mars["contenu"],
            "\xEF\xBB\xBF\"Compte\";\"Intitulé\";\"Débit\";\"Crédit\";\"Solde\"\r\n"
            "\"411\";\"Clients\";\"1000\";\"1000\";\"0\"\r\n"
            "\"571\";\"Caisse\";\"1000\";\"0\";\"1000\"\r\n"
            "\"701\";\"Ventes de marchandises\";\"0\";\"1000\";\"-1000\"");
}

// Column headers follow the interface language; titles and labels stay as the accountant reads
// them.
TEST_F(EcranComptabiliteTest, EntetesTraduits) {
  choisirLangue(*store, "en");
  ventes({venteStockee("REC-2026-000001", "2026-03-10T09:00:00.000Z", 1000, 0)});
  const std::string journal = document("journalCsv", {{"annee", 2026}})["contenu"];
  // Credit ends the header row of the journal, hence the line break after it; in the balance a
  // further column follows, hence the semicolon searched for below.
  EXPECT_NE(journal.find("\"Credit\"\r\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("\"Ventes de marchandises\";\"Vente\""), std::string::npos) << journal;
  const std::string balance = document("balanceCsv", {{"annee", 2026}})["contenu"];
  EXPECT_NE(balance.find("\"Credit\";"), std::string::npos) << balance;
}

TEST(NomsDeFichiers, JournalAvecMoisBalanceAvecAnnee) {
  EXPECT_EQ(nomFichierJournal({2026, 0}), "journal-2026.csv");
  // A one-digit month is padded to two digits, which keeps the files of a year in order when
  // sorted by name.
  EXPECT_EQ(nomFichierJournal({2026, 3}), "journal-2026-03.csv");
  EXPECT_EQ(nomFichierJournal({2026, 11}), "journal-2026-11.csv");
  EXPECT_EQ(nomFichierBalance({2026, 3}), "balance-2026.csv");
  EXPECT_EQ(nomFichierBalance({2026, 0}), "balance-2026.csv");
}

}  // namespace
}  // namespace kelvo
