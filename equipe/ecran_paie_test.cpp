/*
 * Drives the payroll screen through its route tables, as a request would, and checks the JSON that
 * comes back and what the store holds afterwards. A test calls a handler by name with a context
 * made of the fixture's store and clock, then reads rows by employee name or compares the refusal
 * message. Most flows pay a salary first, then read the screen again for the same month, since a
 * row changes from live pay to stored payslip at that point. The last test ties the month's totals
 * to the tax calendar's estimate.
 */
#include "equipe/ecran_paie.hpp"

#include <gtest/gtest.h>

#include "equipe/paie_bulletins.hpp"
#include "equipe/test_paie.hpp"
#include "finances/impots.hpp"

namespace kelvo {
namespace {

using nlohmann::json;
using TableRoutes = std::map<std::string, Route, std::less<>>;

// Adds the routes and three employees to the shop of BoutiquePaie. Ids follow the order of hiring,
// so Awa is emp-1 and Moussa emp-2, and the tests rely on that.
class EcranPaie : public BoutiquePaie {
 protected:
  Routes routes;

  void SetUp() override {
    enregistrerRoutesPaie(routes);
    embaucher("Awa", "mensuel", 100'000);
    embaucher("Moussa", "mensuel", 52'000);
    // embaucher returns a reference to the employee just added, so the flag must be cleared before
    // enregistrerEmployes writes the register. Partie is thus stored as someone who has left.
    embaucher("Partie", "mensuel", 80'000).actif = false;
    enregistrerEmployes();
  }
  // Uses at(), so a route that is not registered throws and fails the test instead of adding an
  // empty entry to the table.
  json appeler(const TableRoutes& table, const std::string& nom, const json& arguments) {
    Contexte ctx{*store, horloge, "u1"};
    return table.at(nom).traiter(ctx, arguments);
  }
  json ecran(const std::string& mois = "2026-11") {
    return appeler(routes.ecrans, "paie", {{"mois", mois}});
  }
  // Pays for November 2026 from the cash account unless told otherwise. update() lets autres
  // replace the defaults as well as add fields: passing a "mois" of 2026-10 pays October instead.
  json payer(const std::string& employeId, json autres = json::object()) {
    json corps = {{"employeId", employeId}, {"mois", "2026-11"}, {"compteId", "caisse"}};
    corps.update(autres);
    return appeler(routes.actions, "payerSalaire", corps);
  }
  // Gives a JSON null when no row bears the name, which is how a missing row shows up in the
  // comparisons.
  static json ligne(const json& e, const std::string& nom) {
    for (const json& l : e["lignes"]) {
      if (l["nom"] == nom) return l;
    }
    return nullptr;
  }
  static std::vector<std::string> noms(const json& e) {
    std::vector<std::string> liste;
    for (const json& l : e["lignes"]) liste.push_back(l["nom"]);
    return liste;
  }
};

TEST_F(EcranPaie, ToutesLesRoutesSontCellesDuModulePaie) {
  // The table is part of what is checked because "paie" names both a screen and a computation.
  // Cancelling is the one route here that asks for a permission on top of the module.
  const std::vector<std::tuple<const TableRoutes*, const char*, const char*>> attendues{
      {&routes.ecrans, "paie", ""},
      {&routes.calculs, "paie", ""},
      {&routes.actions, "enregistrerBareme", ""},
      {&routes.actions, "payerSalaire", ""},
      {&routes.actions, "annulerBulletin", "annuler"},
      {&routes.documents, "bulletin", ""},
      {&routes.documents, "apercuBulletin", ""}};
  // Seven routes in all and each of the seven expected ones found means that no other route
  // exists. A new route fails here until it is listed with its module and permission.
  std::size_t nombre = 0;
  for (const auto* table : {&routes.ecrans, &routes.calculs, &routes.actions, &routes.documents}) {
    nombre += table->size();
  }
  EXPECT_EQ(nombre, attendues.size());
  for (const auto& [table, nom, permission] : attendues) {
    ASSERT_TRUE(table->contains(nom)) << nom;
    EXPECT_EQ(table->at(nom).module, "paie") << nom;
    EXPECT_EQ(table->at(nom).permission, permission) << nom;
  }
}

TEST_F(EcranPaie, UneLigneParEmployeActifOuPayeDuMois) {
  const json avant = ecran();
  EXPECT_EQ(avant["mois"], "2026-11");
  EXPECT_EQ(noms(avant), (std::vector<std::string>{"Awa", "Moussa"}));
  const json awa = ligne(avant, "Awa");
  EXPECT_EQ(awa["paye"], false);
  // 100 000 less 5 250 of employee contribution and 8 021 of tax leaves 86 729.
  EXPECT_EQ(awa["net"], 86'729);
  EXPECT_EQ(awa["detailBase"], "mensuel");
  EXPECT_EQ(awa["payable"], true);
  EXPECT_EQ(avant["compteParDefaut"], "caisse");
  EXPECT_EQ(avant["bareme"]["pays"], "Niger");

  // Paid, then the salary raised: the row keeps the payslip's amounts.
  payer("emp-1", {{"primes", 10'000}});
  // The raise is made after the payment. Awa's November row must stay at 110 000 (100 000 + 10 000
  // of bonus), while October, still unpaid, follows the new salary of 150 000.
  employes[0].montantBase = 150'000;
  // An employee paid for the month who has left since still shows the payslip.
  const Employe& partie = employes[2];
  enregistrerEmployes();
  {
    // Only this copy is marked active, for the time of the payment. The register was saved just
    // before with Partie inactive, so her November row can come from nothing but her payslip.
    Employe active = partie;
    active.actif = true;
    const CalculPaie c = calculDuMois(*store, active, "2026-11", 0, false, lireBareme(*store));
    payerSalaire(*store, horloge, active, "2026-11", c, false, "caisse");
  }
  const json apres = ecran();
  EXPECT_EQ(noms(apres), (std::vector<std::string>{"Awa", "Moussa", "Partie"}));
  const json payee = ligne(apres, "Awa");
  EXPECT_EQ(payee["paye"], true);
  EXPECT_EQ(payee["brut"], 110'000);
  EXPECT_EQ(payee["primes"], 10'000);
  EXPECT_EQ(payee["numero"], "BUL-2026-000001");
  EXPECT_EQ(payee["payable"], false);
  // Moussa has a row but is unpaid, so he counts in neither figure: the totals cover the two
  // payslips, 110 000 + 80 000. October below has two live rows and still a count of 0.
  EXPECT_EQ(apres["totaux"]["nombre"], 2);
  EXPECT_EQ(apres["totaux"]["brut"], 110'000 + 80'000);

  // Another month: only the active employees, live.
  EXPECT_EQ(noms(ecran("2026-10")), (std::vector<std::string>{"Awa", "Moussa"}));
  EXPECT_EQ(ligne(ecran("2026-10"), "Awa")["brut"], 150'000);
  EXPECT_EQ(ecran("2026-10")["totaux"]["nombre"], 0);
}

TEST_F(EcranPaie, SansMoisValideLeMoisCourant) {
  // No month, a text that is not a month and a number all end the same way: the fixture's clock
  // stands in December 2026, and no refusal is raised.
  for (const json& arguments : {json::object(), json{{"mois", "novembre"}}, json{{"mois", 7}}}) {
    EXPECT_EQ(appeler(routes.ecrans, "paie", arguments)["mois"], "2026-12") << arguments;
  }
}

TEST_F(EcranPaie, LeCalculSuitLesPrimesLesCasesEtLeBaremeSaisi) {
  // Two full days and a half day make 2.5 days away. The choice to withhold them appears on
  // Moussa's row alone, and until it is ticked his base stays whole at 52 000.
  noter("emp-2", {"2026-11-03", "2026-11-04"}, "absent");
  noter("emp-2", {"2026-11-05"}, "demi");
  const json sans = ecran();
  EXPECT_EQ(ligne(sans, "Moussa")["montrerRetenir"], true);
  EXPECT_EQ(ligne(sans, "Awa")["montrerRetenir"], false);
  EXPECT_EQ(ligne(sans, "Moussa")["base"], 52'000);

  // Starts from the scale in force, so that the one rate changed here is the only difference from
  // what the screen showed before.
  json bareme = ecrireMembres(lireBareme(*store));
  bareme["cnssSalarie"] = 10;
  const json calcul = appeler(routes.calculs, "paie",
                              {{"mois", "2026-11"},
                               {"primes", {{"emp-1", 20'000}}},
                               {"retenirAbsences", {{"emp-2", true}}},
                               {"bareme", bareme}});
  const json awa = ligne(calcul, "Awa");
  EXPECT_EQ(awa["primes"], 20'000);
  EXPECT_EQ(awa["cnssSalarie"], 12'000);  // 10 % of 120 000
  const json moussa = ligne(calcul, "Moussa");
  // 2.5 days at 2 000 a day (52 000 / 26) take 5 000 off, leaving 47 000.
  EXPECT_EQ(moussa["base"], 47'000);
  EXPECT_EQ(moussa["retenirAbsences"], true);
  EXPECT_EQ(moussa["detailBase"], "mensuel − 2.5 j d'absence");

  // The edited scale is checked as when it is saved, and nothing is saved by computing.
  bareme["cnssSalarie"] = 130;
  EXPECT_EQ(refusPaie([&] {
              appeler(routes.calculs, "paie", {{"mois", "2026-11"}, {"bareme", bareme}});
            }),
            "La cotisation sociale salarié doit être comprise entre 0 et 100 %.");
  // Holds for both computations above, the accepted one and the refused one: the key of the scale
  // has never been written, so lireBareme still gives the default.
  EXPECT_FALSE(store->texte(cles::bareme).has_value());
}

TEST_F(EcranPaie, PayerCalculeSurLeServeurAvecLeBaremeAffiche) {
  json bareme = ecrireMembres(lireBareme(*store));
  bareme["cnssSalarie"] = 10;
  // Amounts sent along are not the page's to decide.
  const json r = payer(
      "emp-1",
      {{"primes", 5'000}, {"net", 1}, {"brut", 1}, {"bareme", bareme}, {"retenirAbsences", false}});
  EXPECT_EQ(r["nom"], "Awa");
  EXPECT_EQ(r["bulletin"]["brut"], 105'000);
  EXPECT_EQ(r["bulletin"]["cnssSalarie"], 10'500);
  // The cash account starts at zero here, so its balance after the payment is exactly minus the
  // net pay.
  EXPECT_EQ(solde("caisse"), -r["bulletin"]["net"].get<std::int64_t>());
  // The scale shown is not saved by paying with it.
  EXPECT_EQ(lireBareme(*store).cnssSalarie, 5.25);
}

// Each case spoils one field of a request that would otherwise be paid, so the message can only
// come from that field. Wrong types are tried beside wrong values, as a request may carry any
// JSON.
TEST_F(EcranPaie, PayerRefuseCeQuUnePersonneNePeutSaisir) {
  struct Cas {
    json corps;
    const char* message;
  };
  const std::vector<Cas> cas{
      {{{"employeId", "inconnu"}}, "Employé introuvable."},
      {{{"employeId", 42}}, "Employé introuvable."},
      {{{"mois", "2026-13"}}, "Choisissez un mois valide."},
      {{{"mois", 202611}}, "Choisissez un mois valide."},
      {{{"primes", -1}}, "Le montant des primes doit être un nombre positif ou nul."},
      {{{"primes", "mille"}}, "Le montant des primes n'est pas un nombre."},
      {{{"primes", 2e12}}, "Le montant des primes ne peut dépasser 1 000 000 000 000."},
      {{{"retenirAbsences", "oui"}}, "Le choix « retenir les absences » doit être oui ou non."},
      {{{"compteId", 7}}, "Compte introuvable."},
      {{{"compteId", ""}}, "Choisissez le compte."},
  };
  for (const Cas& c : cas) {
    json corps = {{"employeId", "emp-1"}, {"mois", "2026-11"}, {"compteId", "caisse"}};
    corps.update(c.corps);
    EXPECT_EQ(refusPaie([&] { appeler(routes.actions, "payerSalaire", corps); }), c.message)
        << corps;
  }
  // Checked once after all the cases: had a single refusal come after the payslip was stored, the
  // count would not be zero.
  EXPECT_EQ(store->compter(cles::bulletins), 0u);
}

TEST_F(EcranPaie, AnnulerRendLeMoisPayable) {
  const json paye = payer("emp-1")["bulletin"];
  // A reason that is not text is refused and must leave the payslip paid, otherwise the
  // cancellation that follows would have nothing to cancel.
  EXPECT_EQ(refusPaie([&] {
              appeler(routes.actions, "annulerBulletin", {{"id", paye["id"]}, {"motif", 3}});
            }),
            "Indiquez le motif de l'annulation.");
  const json annule = appeler(routes.actions, "annulerBulletin",
                              {{"id", paye["id"]}, {"motif", "Mauvais mois"}})["bulletin"];
  EXPECT_EQ(annule["statut"], "annule");
  // The payslip is kept with its new status, yet the row is live again, the totals drop it and the
  // net pay is back in the account.
  const json e = ecran();
  EXPECT_EQ(ligne(e, "Awa")["paye"], false);
  EXPECT_EQ(e["totaux"]["nombre"], 0);
  EXPECT_EQ(solde("caisse"), 0);
}

TEST_F(EcranPaie, LeBulletinImprimeEtSonApercu) {
  const json paye = payer("emp-1")["bulletin"];
  const json doc = appeler(routes.documents, "bulletin", {{"id", paye["id"]}});
  EXPECT_EQ(doc["reference"], "BUL-2026-000001");
  EXPECT_EQ(doc["kind"], "Bulletin de paie");
  const std::string html = doc["html"];
  EXPECT_NE(html.find("BUL-2026-000001"), std::string::npos);
  EXPECT_NE(html.find("<strong>Awa</strong>"), std::string::npos);
  EXPECT_EQ(refusPaie([&] {
              appeler(routes.documents, "bulletin", {{"id", "inconnu"}});
            }),
            "Bulletin introuvable.");

  // Moussa has not been paid, so there is no number to print: the reference is made of the month
  // and PROJET, and must appear in the page as well as in the reply.
  const json apercu = appeler(routes.documents, "apercuBulletin",
                              {{"employeId", "emp-2"}, {"mois", "2026-11"}, {"primes", 1'000}});
  EXPECT_EQ(apercu["reference"], "BUL-2026-11-PROJET");
  const std::string page = apercu["html"];
  EXPECT_NE(page.find("BUL-2026-11-PROJET"), std::string::npos);
  EXPECT_NE(page.find("<strong>Moussa</strong>"), std::string::npos);
  // A preview stores nothing.
  EXPECT_EQ(store->compter(cles::bulletins), 1u);
}

TEST_F(EcranPaie, LeBaremeEnregistreSAppliqueAuxLignes) {
  json bareme = ecrireMembres(lireBareme(*store));
  bareme["cnssSalarie"] = 0;
  bareme["tranchesImpot"] = json::array();
  // Keeps the bounds of the default brackets and sets their rates to 0. A bracket with no upper
  // bound is sent as null. With no contribution and no tax either, net equals gross, 100 000.
  for (const TrancheImpot& t : tranchesParDefaut()) {
    bareme["tranchesImpot"].push_back(
        {{"jusqua", t.jusqua ? json(*t.jusqua) : json()}, {"taux", 0}});
  }
  const json r = appeler(routes.actions, "enregistrerBareme", {{"bareme", bareme}});
  EXPECT_EQ(r["bareme"]["date"], "2026-12-02");
  EXPECT_EQ(ligne(ecran(), "Awa")["net"], 100'000);
  EXPECT_EQ(refusPaie([&] {
              appeler(routes.actions, "enregistrerBareme", {{"bareme", 3}});
            }),
            "Le barème est invalide.");
}

TEST_F(EcranPaie, LeCalendrierFiscalEstimeCeQueLaPaieDuMoisLaisseAReverser) {
  payer("emp-1");
  payer("emp-2", {{"primes", 3'000}});
  // October gets a payslip that is then cancelled and September gets none. Both must come out at
  // nothing to remit, which tells a cancelled payslip from a paid one.
  const std::string bulletinAnnule = payer("emp-2", {{"mois", "2026-10"}})["bulletin"]["id"];
  appeler(routes.actions, "annulerBulletin", {{"id", bulletinAnnule}, {"motif", "Doublon"}});
  Obligation salaires;
  for (const Obligation& o : obligationsParDefaut("NE")) {
    if (o.id == kObligationSalaires) salaires = o;
  }
  // Stops here if the obligation is not among the defaults, since the loop below would otherwise
  // run on an empty one.
  ASSERT_EQ(salaires.id, kObligationSalaires);
  for (const char* mois : {"2026-11", "2026-10", "2026-09"}) {
    for (const PeriodeFiscale& p :
         periodesObligation(salaires, mois + std::string("-01"), mois + std::string("-01"))) {
      // Three paths must agree for a month: the totals of its payslips, the tax calendar's
      // estimate and the figure on the screen.
      const TotauxPaie t = totauxPaie(bulletinsDuMois(*store, mois), mois);
      EXPECT_EQ(estimationDeLaPeriode(*store, salaires, p, {}), t.aReverser) << mois;
      EXPECT_EQ(ecran(mois)["totaux"]["aReverser"], t.aReverser) << mois;
    }
  }
  // Awa: 5 250 + 8 021 + 16 400; Moussa on 55 000: 2 888 + 1 543 + 9 020.
  EXPECT_EQ(aReverserDuMois(*store, "2026-11"), 43'122);
  EXPECT_EQ(aReverserDuMois(*store, "2026-10"), 0);
}

}  // namespace
}  // namespace kelvo
