/*
 * Checks the loan screen by calling its handlers through the route tables, on a store in a
 * temporary folder and with a clock fixed on 5 January 2026. The fixture fills the tables before
 * each test, and its helpers build a loan form, record it, pay it and read the screen back.
 * Expected rows are mostly recomputed with the schedule function from the same loan, with a few
 * amounts written out. Refusals are checked by their sentence, and several also by comparing the
 * stored text before and after. The default account and the file name are tested directly from
 * tables of cases.
 */
#include "finances/ecran_banque.hpp"

#include <gtest/gtest.h>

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

// Gives the refusal's sentence, or "(accepté)" when nothing was thrown, so a missing refusal shows
// up as a readable mismatch. Any other exception passes through and fails the test.
template <class F>
std::string refus(F&& f) {
  try {
    f();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  return "(accepté)";
}

class EcranBanqueTest : public ::testing::Test {
 protected:
  // The order of these members matters: the time zone is set before the clock is built from a
  // local time, and the folder exists before the store opens in it. Destruction runs backwards, so
  // the store goes before its folder.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Monday 5 January 2026, 10:00 in Niamey.
  Horloge horloge = horlogeFixe(instantLocal(2026, 1, 5, 10, 0, 0));
  Routes routes;

  void SetUp() override { enregistrerRoutesEcranBanque(routes); }

  // Calls the handler directly, so the module and sign-in fields of the route play no part here.
  // An unknown name makes at() throw.
  json appeler(const std::map<std::string, Route, std::less<>>& table, const std::string& nom,
               const json& arguments) {
    Contexte ctx{*store, horloge, "u1"};
    return table.at(nom).traiter(ctx, arguments);
  }
  json ecran() { return appeler(routes.ecrans, "banque", json::object()); }
  // At 12 % a year, or 1 % a month, 1 000 000 over 12 months gives 1 000 000 × 0.01 / (1 −
  // 1.01^-12), about 88 848.79, hence the 88 849 expected in the tests.
  static json formulaire(std::int64_t montant = 1'000'000, int duree = 12) {
    return {{"preteur", "BOA Niger"},
            {"compteId", "banque"},
            {"montant", montant},
            {"tauxAnnuel", 12},
            {"dureeMois", duree},
            {"methode", "annuites"},
            {"premiereEcheance", "2026-02-05"},
            {"frais", 25'000},
            {"note", ""}};
  }
  // The form is taken by value, so adding the box does not change the caller's copy.
  json enregistrer(json corps, bool argentRecu) {
    corps["argentRecu"] = argentRecu;
    return appeler(routes.actions, "enregistrerPret", corps)["pret"];
  }
  json payer(const json& corps) {
    return appeler(routes.actions, "payerEcheance", corps)["operation"];
  }
  // The stored text of loans and operations, joined. It is "" while neither has been written, and
  // an equal result before and after a call shows that the call changed neither.
  std::string empreinte() const {
    return store->texte(cles::prets).value_or("") + store->texte(cles::operations).value_or("");
  }
};

TEST_F(EcranBanqueTest, EveryRouteBelongsToTheModuleAndNeedsSignIn) {
  const std::vector<std::pair<const std::map<std::string, Route, std::less<>>*, const char*>>
      attendues{{&routes.ecrans, "banque"},          {&routes.actions, "enregistrerPret"},
                {&routes.actions, "payerEcheance"},  {&routes.calculs, "echeancier"},
                {&routes.calculs, "echeancierPret"}, {&routes.documents, "echeancierCsv"}};
  for (const auto& [table, nom] : attendues) {
    // Stops the test here if the route is absent, before at() below could throw.
    ASSERT_TRUE(table->contains(nom)) << nom;
    EXPECT_EQ(table->at(nom).module, "banque") << nom;
    EXPECT_FALSE(table->at(nom).horsConnexion) << nom;
  }
}

// Nothing is recorded first: the three accounts, "banque" among them, are already in a newly
// opened store.
TEST_F(EcranBanqueTest, EmptyScreenProposesTheBankAndAFirstInstalmentNextMonth) {
  const json e = ecran();
  EXPECT_EQ(e["prets"], json::array());
  EXPECT_EQ(e["capitalRestantDu"], 0);
  EXPECT_EQ(e["pretsEnCours"], 0);
  EXPECT_EQ(e["aujourdhui"], "2026-01-05");
  EXPECT_EQ(e["premiereEcheance"], "2026-02-05");
  EXPECT_EQ(e["compteParDefaut"], "banque");
  EXPECT_EQ(e["comptes"].size(), 3u);
}

TEST(CompteDuPret, FirstActiveBankElseFirstActive) {
  const auto compte = [](std::string id, std::string type, bool actif) {
    Compte c;
    c.id = std::move(id);
    c.type = std::move(type);
    c.actif = actif;
    return c;
  };
  // In turn: a cash account and an inactive bank are passed over for "b2"; with no active bank the
  // active mobile account wins; with nothing active, or no account, the answer is empty.
  const std::vector<std::pair<std::vector<Compte>, std::string>> cas{
      {{compte("c", "caisse", true), compte("b1", "banque", false), compte("b2", "banque", true)},
       "b2"},
      {{compte("c", "caisse", false), compte("m", "mobile", true), compte("b", "banque", false)},
       "m"},
      {{compte("c", "caisse", false)}, ""},
      {{}, ""},
  };
  for (const auto& [comptes, attendu] : cas) EXPECT_EQ(compteDuPretParDefaut(comptes), attendu);
}

TEST_F(EcranBanqueTest, FiguresLeaveOutCancelledLoansAndRunningCountsLoansLeftToPay) {
  // Three loans, one for each case: 1 of 12 instalments paid, 2 of 2 paid, and one cancelled.
  const json grand = enregistrer(formulaire(), true);
  const json court = enregistrer(formulaire(200'000, 2), false);
  payer({{"pretId", grand["id"]}});
  payer({{"pretId", court["id"]}});
  payer({{"pretId", court["id"]}});
  // A loan cancelled elsewhere (an older file, another program) counts in no figure.
  json annule = enregistrer(formulaire(5'000'000, 24), false);
  // The flag is written straight into the store, as no route here cancels a loan. The saved record
  // takes the place of the first one, since the screen still lists three loans.
  annule["annule"] = true;
  enregistrerFiche(*store, cles::prets, annule);

  const json e = ecran();
  const std::vector<Echeance> lignes = echeancier(lirePret(grand));
  // Only the capital part of the paid instalment lowers what is due, not its interest. The repaid
  // loan adds 0 and the cancelled 5 000 000 is left out.
  EXPECT_EQ(e["capitalRestantDu"], 1'000'000 - lignes[0].capital);
  // The large loan alone: the short one has no instalment left and the third is cancelled.
  EXPECT_EQ(e["pretsEnCours"], 1);
  ASSERT_EQ(e["prets"].size(), 3u);
  const json& g = e["prets"][2];  // newest first
  EXPECT_EQ(g["numero"], "PRT-2026-000001");
  EXPECT_EQ(g["nomCompte"], "Banque");
  EXPECT_EQ(g["restantDu"], 1'000'000 - lignes[0].capital);
  EXPECT_EQ(g["nombreEcheances"], 12);
  EXPECT_EQ(g["nombrePayees"], 1);
  // Rank 1 is paid, so rank 2 comes next, one month after the first date of 2026-02-05.
  EXPECT_EQ(g["prochaine"], json({{"n", 2},
                                  {"date", "2026-03-05"},
                                  {"capital", lignes[1].capital},
                                  {"interets", lignes[1].interets},
                                  {"total", 88'849},
                                  {"restant", lignes[1].restant}}));
  // The short loan, fully paid: it stays listed, with nothing due and a null next instalment.
  const json& c = e["prets"][1];
  EXPECT_EQ(c["restantDu"], 0);
  EXPECT_EQ(c["prochaine"], nullptr);
  EXPECT_EQ(e["prets"][0]["annule"], true);
}

TEST_F(EcranBanqueTest, RecordingTakesTheCheckBoxAndRefusesWhatItIsNot) {
  json corps = formulaire();
  // A text is not a yes or no, even when it reads "oui". The empty print below shows that the loan
  // was not saved before the refusal.
  corps["argentRecu"] = "oui";
  EXPECT_EQ(refus([&] { appeler(routes.actions, "enregistrerPret", corps); }),
            "Le choix « L'argent du prêt est arrivé » doit être oui ou non.");
  EXPECT_EQ(empreinte(), "");

  corps.erase("argentRecu");
  appeler(routes.actions, "enregistrerPret", corps);
  EXPECT_EQ(lirePrets(*store).size(), 1u);
  EXPECT_TRUE(lireOperations(*store)->empty()) << "no box sent is money not received";

  const json recu = enregistrer(formulaire(), true);
  // The refused body used up no number: the loan saved without the box took 000001.
  EXPECT_EQ(recu["numero"], "PRT-2026-000002");
  // Received money is recorded along with the loan, as two operations, where the loan without the
  // box had none.
  EXPECT_EQ(operationsDuPret(*store, recu["id"].get<std::string>()).size(), 2u);
}

TEST_F(EcranBanqueTest, PayingUsesTheLoansOwnAccountWhateverTheBodySays) {
  json corps = formulaire();
  // The loan is on "mobile" while the payment names "caisse"; the operation must follow the loan.
  corps["compteId"] = "mobile";
  const json p = enregistrer(corps, false);
  const json op = payer({{"pretId", p["id"]}, {"compteId", "caisse"}});
  EXPECT_EQ(op["compteId"], "mobile");
  EXPECT_EQ(op["numeroEcheance"], 1);

  const std::string avant = empreinte();
  // An id that is a number, one that matches no loan, a body that is not an object, and a null id.
  for (const json& hostile : {json{{"pretId", 42}}, json{{"pretId", "inconnu"}}, json::array(),
                              json{{"pretId", nullptr}}}) {
    EXPECT_EQ(refus([&] { payer(hostile); }), "Prêt introuvable.") << hostile.dump();
  }
  EXPECT_EQ(empreinte(), avant);
}

TEST_F(EcranBanqueTest, PreviewShowsTheFiguresOrWhatIsWrongNeverAnError) {
  const auto apercu = [&](const json& corps) {
    return appeler(routes.calculs, "echeancier", corps);
  };
  // The interest of a schedule is what its rows pay beyond the amount borrowed.
  const std::vector<Echeance> lignes = echeancier(lirePret(formulaire()));
  // Reaches the interest by another way than the code under test, which adds up the interest
  // column.
  std::int64_t paye = 0;
  for (const Echeance& e : lignes) paye += e.total;
  const json a = apercu(formulaire());
  EXPECT_EQ(a["message"], nullptr);
  EXPECT_EQ(a["apercu"]["echeance"], 88'849);
  EXPECT_EQ(a["apercu"]["interets"], paye - 1'000'000);
  EXPECT_EQ(a["apercu"]["cout"], paye - 1'000'000 + 25'000);

  json sansInteret = formulaire(1'200'000);
  sansInteret["tauxAnnuel"] = 0;
  sansInteret["frais"] = 0;
  sansInteret.erase("preteur");  // the lender is not needed to preview
  // Without interest, 1 200 000 over 12 months is 100 000 a month, and with no fees the cost is 0.
  EXPECT_EQ(apercu(sansInteret)["apercu"],
            json({{"echeance", 100'000}, {"interets", 0}, {"cout", 0}}));

  // Changes one member of a valid form, so each sentence below can only come from that member.
  const auto avec = [](const char* membre, json valeur) {
    json f = formulaire();
    f[membre] = std::move(valeur);
    return f;
  };
  // A body that is not an object reads as a form with nothing filled in. The huge numbers must be
  // refused by their range; 1e300 fits in no integer type used here.
  const std::vector<std::pair<json, std::string>> cas{
      {json::array(), "Indiquez le montant et la durée."},
      {json(1e300), "Indiquez le montant et la durée."},
      {avec("montant", "abc"), "Indiquez le montant et la durée."},
      {avec("montant", 1e300), "Le montant ne peut dépasser 1 000 000 000 000."},
      {avec("dureeMois", 1e9), "La durée doit être comprise entre 1 et 360 mois."},
      {avec("premiereEcheance", 42), "Indiquez la date de la première échéance."},
      {avec("tauxAnnuel", 1e300), "Le taux d'intérêt doit être compris entre 0 et 100 %."},
      {avec("methode", json::object()), "Mode de remboursement inconnu."},
  };
  for (const auto& [corps, message] : cas) {
    const json r = apercu(corps);
    EXPECT_EQ(r["apercu"], nullptr) << corps.dump();
    EXPECT_EQ(r["message"], message) << corps.dump();
  }
  // None of the previews, accepted or refused, wrote a loan or an operation.
  EXPECT_EQ(empreinte(), "");
}

TEST_F(EcranBanqueTest, ScheduleMarksThePaidRanks) {
  const json p = enregistrer(formulaire(300'000, 3), false);
  payer({{"pretId", p["id"]}});
  const json e = appeler(routes.calculs, "echeancierPret", {{"pretId", p["id"]}});
  EXPECT_EQ(e["numero"], "PRT-2026-000001");
  EXPECT_EQ(e["preteur"], "BOA Niger");
  EXPECT_EQ(e["nomFichier"], "echeancier-prt-2026-000001.csv");
  ASSERT_EQ(e["lignes"].size(), 3u);
  const std::vector<Echeance> lignes = echeancier(lirePret(p));
  // The rows must equal the schedule recomputed from the loan: a payment changes the mark of rank
  // 1, not the amounts or dates.
  for (std::size_t k = 0; k < 3; ++k) {
    const json& l = e["lignes"][k];
    EXPECT_EQ(l["payee"], k == 0) << k;
    EXPECT_EQ(l["total"], lignes[k].total) << k;
    EXPECT_EQ(l["restant"], lignes[k].restant) << k;
    EXPECT_EQ(l["date"], lignes[k].date) << k;
  }
  EXPECT_EQ(refus([&] {
              appeler(routes.calculs, "echeancierPret", {{"pretId", "x"}});
            }),
            "Prêt introuvable.");
}

TEST_F(EcranBanqueTest, ScheduleCsvHasItsColumnsAndIsoDates) {
  json corps = formulaire(1'200'000, 12);
  corps["tauxAnnuel"] = 0;
  // Starting on the 31st tests short months: the second row falls on 28 February, yet the twelfth
  // is back on 31 December, so a short month does not shift the later dates.
  corps["premiereEcheance"] = "2026-01-31";
  const json p = enregistrer(corps, false);
  const json d = appeler(routes.documents, "echeancierCsv", {{"pretId", p["id"]}});
  EXPECT_EQ(d["nomFichier"], "echeancier-prt-2026-000001.csv");
  const std::string contenu = d["contenu"].get<std::string>();
  // The file starts with the UTF-8 byte order mark, puts every cell in quotes, separates cells
  // with semicolons and ends these lines with CR LF.
  const std::string debut =
      "\xEF\xBB\xBF\"N°\";\"Date\";\"Capital\";\"Intérêts\";\"Échéance\";\"Restant dû après\"\r\n"
      "\"1\";\"2026-01-31\";\"100000\";\"0\";\"100000\";\"1100000\"\r\n"
      "\"2\";\"2026-02-28\";\"100000\";\"0\";\"100000\";\"1000000\"\r\n";
  EXPECT_EQ(contenu.substr(0, debut.size()), debut);
  // The last row brings the balance to 0 and has no line ending after it.
  EXPECT_TRUE(contenu.ends_with("\"12\";\"2026-12-31\";\"100000\";\"0\";\"100000\";\"0\""));
  EXPECT_EQ(refus([&] { appeler(routes.documents, "echeancierCsv", json::object()); }),
            "Prêt introuvable.");
}

TEST(NomCsvEcheancier, LowerCaseAndOnlyWhatAFileNameMayHold) {
  // The slash, space, accented letter and underscore vanish without a replacement. An empty number
  // still gives a name, and 80 letters are cut to 49, which with the 11 of the prefix makes 60.
  const std::vector<std::pair<std::string, std::string>> cas{
      {"PRT-2026-000001", "echeancier-prt-2026-000001.csv"},
      {"PRT/2026 É_7", "echeancier-prt20267.csv"},
      {"", "echeancier-.csv"},
      {std::string(80, 'A'), "echeancier-" + std::string(49, 'a') + ".csv"},
  };
  for (const auto& [numero, nom] : cas) EXPECT_EQ(nomCsvEcheancier(numero), nom) << numero;
}

}  // namespace
}  // namespace kelvo
