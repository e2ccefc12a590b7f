/*
 * Checks the financial statements from stored records to the screen's JSON and the printed HTML.
 * The fixture gives each test a temporary store with two accounts and a clock that the test can
 * move; most figures come from one small shop scenario, boutiqueSimple, whose results can be
 * worked out by hand. Calls go through the registered routes, so period, calculation and layout
 * are tested together. Translation and the signs of the income statement are tested on structures
 * built directly, without a store.
 */
#include "finances/ecran_etats.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/impression.hpp"
#include "core/pays.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "finances/ecran_etats_impression.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// The id also serves as the name and as the end of the code, so one argument identifies the
// account.
json compte(const char* id, const char* type, std::int64_t ouverture, bool actif = true) {
  return {{"id", id},     {"code", std::string("CPT-") + id}, {"nom", id},
          {"type", type}, {"soldeOuverture", ouverture},      {"actif", actif}};
}

// Sells two units at half the total, so total must be even for the line to add up to it: 10000
// gives 2 at 5000. The article is the same "riz" as in mouvement, which links the sale to its
// stock.
json vente(const char* id, const std::string& date, std::int64_t total, std::int64_t paye) {
  return {{"id", id},
          {"numero", std::string("REC-2026-") + id},
          {"date", date},
          {"clientId", nullptr},
          {"lignes", json::array({{{"articleId", "riz"},
                                   {"libelle", "Riz"},
                                   {"quantite", 2},
                                   {"prixUnitaire", total / 2},
                                   {"remise", 0}}})},
          {"remise", 0},
          {"total", total},
          {"paye", paye},
          {"mode", "Espèces"},
          {"annulee", false}};
}

// The quantity is signed: positive for stock coming in, negative for stock going out.
json mouvement(const char* id, const std::string& date, double quantite, const char* type,
               double cout) {
  return {{"id", id},
          {"date", date},
          {"articleId", "riz"},
          {"magasinId", "principal"},
          {"quantite", quantite},
          {"type", type},
          {"coutUnitaire", cout},
          {"reference", ""},
          {"note", ""}};
}

// The clock reads maintenant through this at each call, so a test that assigns maintenant changes
// the current time for the routes too. The time zone is declared first because instantLocal
// depends on it.
class EcranEtatsTest : public ::testing::Test {
 protected:
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  std::int64_t maintenant = instantLocal(2026, 5, 14, 10, 0, 0);
  Horloge horloge{[this] { return maintenant; }};
  Routes routes;

  void SetUp() override {
    enregistrerRoutesEtats(routes);
    enregistrer(*store, cles::comptes,
                json::array({compte("caisse", "caisse", 100000), compte("banque", "banque", 0)}));
  }

  // 10 bags of opening stock at 2 000, 2 sold 10 000 cash in February.
  void boutiqueSimple() {
    // Opening stock is worth 10 × 2000 = 20000 and the sale takes out 2 × 2000 = 4000, leaving
    // 16000. The sale record and the outgoing movement are separate, so both must be saved for
    // revenue and stock to agree.
    enregistrerEnTete(*store, cles::mouvements,
                      {mouvement("m2", "2026-02-03T09:00:00.000Z", -2, "vente", 2000),
                       mouvement("m1", "2026-01-05T09:00:00.000Z", 10, "initial", 2000)});
    enregistrerEnTete(*store, cles::ventes,
                      {vente("v1", "2026-02-03T09:00:00.000Z", 10000, 10000)});
  }

  json appeler(std::map<std::string, Route, std::less<>>& table, const std::string& nom,
               const json& arguments) {
    Contexte ctx{*store, horloge, ""};
    return table.at(nom).traiter(ctx, arguments);
  }
  json ecran(const std::string& periode) {
    return appeler(routes.ecrans, "syscohada", {{"periode", periode}});
  }
};

// Finds a row by its French label, so tests don't depend on its position. A missing label fails
// the test without stopping it, and the 0 returned lets the remaining checks run.
std::int64_t valeurDe(const json& lignes, const std::string& libelle) {
  for (const json& l : lignes) {
    if (l["libelle"] == libelle) return l["valeur"];
  }
  ADD_FAILURE() << "ligne absente : " << libelle;
  return 0;
}

TEST_F(EcranEtatsTest, ChiffresEtLignesDeLAnnee) {
  boutiqueSimple();
  const json e = ecran("annee");
  EXPECT_EQ(e["periode"]["cle"], "annee");
  EXPECT_EQ(e["periode"]["libelle"], "Cette année");
  EXPECT_EQ(e["periode"]["debut"], "2026-01-01");
  EXPECT_EQ(e["periode"]["fin"], "2027-01-01");
  EXPECT_EQ(e["periode"]["jourBilan"], "2026-12-31");
  // Sold 10 000, cost of the two bags 4 000: the change of stock carries it.
  EXPECT_EQ(e["chiffres"]["resultatNet"], 6000);
  // Opening capital of 120000, made of 100000 cash and 20000 stock, plus the profit of 6000. Stock
  // is the only working-capital need, 16000, and the difference, 110000, is the cash: 100000 at
  // the start and 10000 from the sale.
  EXPECT_EQ(e["chiffres"]["fondsRoulement"], 126000);
  EXPECT_EQ(e["chiffres"]["besoinFondsRoulement"], 16000);
  EXPECT_EQ(e["chiffres"]["tresorerieNette"], 110000);

  const json& cr = e["compteDeResultat"];
  // A fatal check, because the fixed indexes below would be out of range in a shorter list.
  ASSERT_EQ(cr.size(), 20u);
  EXPECT_EQ(cr[0]["champ"], "ventesMarchandises");
  EXPECT_EQ(cr[0]["sorte"], "produit");
  EXPECT_EQ(cr[0]["valeur"], 10000);
  EXPECT_EQ(cr[2]["champ"], "variationStock");
  EXPECT_EQ(cr[2]["sorte"], "charge");
  EXPECT_EQ(cr[2]["valeur"], -4000);  // a charge is shown as its opposite
  EXPECT_EQ(cr[3]["sorte"], "sous-total");
  // The margin equals the net result here, as the shop has no other income or charge.
  EXPECT_EQ(cr[3]["valeur"], 6000);
  EXPECT_EQ(cr[19]["champ"], "resultatNet");
  EXPECT_EQ(cr[19]["libelle"], "RÉSULTAT NET");

  const json& b = e["bilan"];
  EXPECT_TRUE(b["equilibre"]);
  EXPECT_EQ(valeurDe(b["actif"], "Stocks de marchandises"), 16000);
  EXPECT_EQ(valeurDe(b["actif"], "TOTAL ACTIF"), 126000);
  EXPECT_EQ(valeurDe(b["passif"], "Capital et soldes de départ"), 120000);
  EXPECT_EQ(valeurDe(b["passif"], "TOTAL PASSIF"), 126000);
  EXPECT_EQ(b["passif"].size(), 11u);

  ASSERT_EQ(e["flux"].size(), 11u);
  EXPECT_EQ(valeurDe(e["flux"], "Trésorerie au début"), 100000);
  EXPECT_EQ(valeurDe(e["flux"], "Encaissements des clients"), 10000);
  // Opening cash of 100000 plus 10000 received, the same amount as the net cash figure above.
  EXPECT_EQ(valeurDe(e["flux"], "Trésorerie à la fin"), 110000);
}

TEST_F(EcranEtatsTest, PeriodesDesBoutons) {
  boutiqueSimple();
  struct Cas {
    const char* cle;
    const char* attendue;
    const char* debut;
    std::int64_t resultat;
  };
  // On 14 May the month starts on 1 May and the quarter on 1 April, both after the February sale,
  // so their result is 0 although the balance sheet must still balance. The empty key and the
  // unknown "semaine" both give the current year.
  const Cas cas[] = {{"mois", "mois", "2026-05-01", 0},
                     {"trimestre", "trimestre", "2026-04-01", 0},
                     {"annee-prec", "annee-prec", "2025-01-01", 0},
                     {"", "annee", "2026-01-01", 6000},
                     {"semaine", "annee", "2026-01-01", 6000}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.cle);
    const json e = ecran(c.cle);
    EXPECT_EQ(e["periode"]["cle"], c.attendue);
    EXPECT_EQ(e["periode"]["debut"], c.debut);
    EXPECT_EQ(e["chiffres"]["resultatNet"], c.resultat);
    EXPECT_TRUE(e["bilan"]["equilibre"]);
  }
  // Last year holds nothing but the opening balances.
  const json passe = ecran("annee-prec");
  // An account's opening balance has no date and counts even for last year, whereas the opening
  // stock is a movement of January 2026 and is not there yet.
  EXPECT_EQ(valeurDe(passe["bilan"]["actif"], "Trésorerie (caisse, banque, mobile money)"), 100000);
  EXPECT_EQ(valeurDe(passe["bilan"]["actif"], "Stocks de marchandises"), 0);
}

TEST_F(EcranEtatsTest, BadgeRougeQuandLeBilanNeSEquilibrePas) {
  // An expense charged to an account outside every row of the balance sheet (class 2).
  enregistrerEnTete(*store, cles::operations,
                    {{{"id", "o1"},
                      {"numero", "OPE-2026-000001"},
                      {"date", "2026-03-01T11:00:00.000Z"},
                      {"type", "impot"},
                      {"compteId", "caisse"},
                      {"montant", 5000},
                      {"libelle", "Matériel"},
                      {"annulee", false},
                      {"categorie", "2441"}}});
  // The money leaves the caisse account while its counterpart, 2441, appears in no row, so the two
  // totals differ and the screen has to say so.
  EXPECT_FALSE(ecran("annee")["bilan"]["equilibre"]);
}

TEST_F(EcranEtatsTest, DocumentReferenceEtSectionsDansLOrdre) {
  boutiqueSimple();
  // The name contains & and angle brackets to prove that it is escaped before it enters the HTML.
  ASSERT_TRUE(ecrireValeur(*store, cles::structure, {{"nom", "Awa & <Fils>"}}));
  const json doc = appeler(routes.documents, "etatsFinanciers", {{"periode", "annee"}});
  EXPECT_EQ(doc["reference"], "ETA-20260101");
  EXPECT_EQ(doc["kind"], "États financiers");
  const std::string html = doc["html"];
  EXPECT_NE(html.find("<title>États financiers</title>"), std::string::npos);
  EXPECT_NE(html.find("Awa &amp; &lt;Fils&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<Fils>"), std::string::npos);
  // Each search starts where the previous fragment was found, so the loop checks the order of the
  // sections as well as their presence. Angle brackets around Actif and Passif make the match a
  // whole column heading, and &#39; is the escaped apostrophe.
  std::size_t avant = 0;
  for (const char* morceau :
       {"<header>",
        "class=\"logo\"",
        "ÉTATS FINANCIERS",
        "Du 01/01/2026 au 31/12/2026",
        "#8e4711",
        "Document de gestion préparatoire, établi selon la présentation SYSCOHADA.",
        "Compte de résultat",
        "Ventes de marchandises",
        "<tr class=\"tot\"><td>RÉSULTAT NET",
        "Bilan au 31/12/2026",
        ">Actif<",
        "Stocks de marchandises",
        "TOTAL ACTIF",
        ">Passif<",
        "TOTAL PASSIF",
        "Fonds de roulement et trésorerie",
        "Fonds de roulement (FR)",
        "Besoin en fonds de roulement (BFR)",
        "<tr class=\"tot\"><td>Trésorerie nette = FR − BFR",
        "Flux de trésorerie",
        "Trésorerie au début",
        "Flux des activités d&#39;exploitation",
        "Flux des activités d&#39;investissement",
        "Flux des activités de financement",
        "<tr class=\"tot\"><td>Trésorerie à la fin"}) {
    SCOPED_TRACE(morceau);
    // The printout leaves out the image when there is no logo, so this fragment is required only
    // when one is available.
    if (std::string_view(morceau) == "class=\"logo\"" && logoImprimable().empty()) continue;
    const std::size_t ici = html.find(morceau, avant);
    // Fatal, since a failed search would give npos as the starting point of the next one.
    ASSERT_NE(ici, std::string::npos);
    avant = ici;
  }
}

TEST_F(EcranEtatsTest, ReferenceDuTrimestre) {
  // Half past midnight on 1 April in Niamey is still 31 March in UTC. Getting the second quarter
  // proves that the period follows local time.
  maintenant = instantLocal(2026, 4, 1, 0, 30, 0);
  const json doc = appeler(routes.documents, "etatsFinanciers", {{"periode", "trimestre"}});
  EXPECT_EQ(doc["reference"], "ETA-20260401");
  EXPECT_NE(std::string(doc["html"]).find("Du 01/04/2026 au 30/06/2026"), std::string::npos);
}

TEST(ImprimerEtats, TextesTraduitsDansLaLangueDeLInterface) {
  const Dictionnaire dictionnaire = {{"Compte de résultat", "Income statement"},
                                     {"Bilan au {1}", "Balance sheet at {1}"},
                                     {"ÉTATS FINANCIERS", "FINANCIAL STATEMENTS"}};
  // The translator receives the address of the dictionary, which is declared before it and so
  // outlives it.
  const Traducteur anglais("en", *trouverPays("NE"), &dictionnaire);
  EtatsFinanciers etats;
  // Outside the fixture the machine's own time zone applies; a date in mid-May is far enough from
  // New Year for the period to be the same everywhere.
  const PeriodeEtats periode = periodeEtats("annee", instantLocal(2026, 5, 14, 10, 0, 0));
  const std::string html = imprimerEtats(etats, periode, json::object(), anglais);
  EXPECT_NE(html.find("Income statement"), std::string::npos);
  EXPECT_NE(html.find("Balance sheet at 31/12/2026"), std::string::npos);
  EXPECT_NE(html.find("FINANCIAL STATEMENTS"), std::string::npos);
  // The French heading must be gone, which shows that it was replaced and not printed beside its
  // translation.
  EXPECT_EQ(html.find("Compte de résultat"), std::string::npos);
}

TEST(LignesCompteDeResultat, SortesEtSignesAffiches) {
  CompteDeResultat r;
  // The margin is set to -200 although 500 - 300 is 200. Expecting -200 proves that the row shows
  // the stored subtotal, neither recalculated nor negated as a charge would be.
  r.ventesMarchandises = 500;
  r.achatsMarchandises = 300;
  r.margeCommerciale = -200;
  // The nested conditional below selects one of these counters itself, not a copy, so the ++
  // applies to it. Together they must cover the twenty rows: 3 + 9 + 8.
  int produits = 0, charges = 0, sousTotaux = 0;
  for (const LigneCompteResultat& l : lignesCompteDeResultat()) {
    (l.sorte == SorteLigne::produit  ? produits
     : l.sorte == SorteLigne::charge ? charges
                                     : sousTotaux)++;
  }
  EXPECT_EQ(produits, 3);
  EXPECT_EQ(charges, 9);
  EXPECT_EQ(sousTotaux, 8);
  EXPECT_EQ(valeurAffichee(lignesCompteDeResultat()[0], r), 500);
  EXPECT_EQ(valeurAffichee(lignesCompteDeResultat()[1], r), -300);
  EXPECT_EQ(valeurAffichee(lignesCompteDeResultat()[3], r), -200);
}

}  // namespace
}  // namespace kelvo
