/*
 * These tests pay and cancel salaries against a store that holds employees, accounts, attendance,
 * tasks and advances, then read back the payslips, the money operations and the balances. A
 * payment takes two steps, calculDuMois working out the month and payerSalaire recording the
 * result, and the tests go through both. Payslip, operation, account balance and advance still
 * owed have to agree after a payment, a refusal or a cancellation. A last group checks
 * calculDuMois alone, on which days and tasks it counts for a month.
 */
#include "equipe/paie_bulletins.hpp"

#include <gtest/gtest.h>

#include "equipe/test_paie.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Awa, hired first, is employes[0] with the id emp-1, and Moussa, hired second, is employes[1]
// with the id emp-2. The tests use both forms, so changing the order of hiring breaks them.
class PayerSalaire : public BoutiquePaie {
 protected:
  void SetUp() override {
    embaucher("Awa", "mensuel", 100'000);
    embaucher("Moussa", "journalier", 2'500);
    enregistrerEmployes();
  }
  // Works out the pay and records it at once, using the scale stored at that moment. The advance
  // is not a parameter: calculDuMois finds it in the store. When a test expects a refusal, either
  // of the two calls may be the one that raises it.
  Bulletin payer(const Employe& e, const std::string& mois, double primes = 0, bool retenir = false,
                 const std::string& compte = "caisse") {
    const CalculPaie c = calculDuMois(*store, e, mois, primes, retenir, lireBareme(*store));
    return payerSalaire(*store, horloge, e, mois, c, retenir, compte);
  }
  // Asks the store afresh at each call, so it shows the effect of a payment or a cancellation made
  // just before.
  std::int64_t reste(const Employe& e) { return resteAvance(*store, e.id); }
};

TEST_F(PayerSalaire, StockeLeBulletinEtSortLeNetDuCompte) {
  const Bulletin b = payer(employes[0], "2026-11", 5'000);
  EXPECT_EQ(b.numero, "BUL-2026-000001");
  EXPECT_EQ(b.employeId, "emp-1");
  EXPECT_EQ(b.periode, "2026-11");
  EXPECT_EQ(b.statut, "paye");
  EXPECT_EQ(b.payeLe, isoUtc(horloge.maintenantMs()));
  EXPECT_EQ(b.compteId, "caisse");
  // The salary of 100,000 and the bonus of 5,000.
  EXPECT_EQ(b.brut, 105'000);
  // The account starts at zero and ends below it: a payment is not refused for lack of money in
  // the till.
  EXPECT_EQ(solde("caisse"), -b.net);

  const auto op = operationParId(*store, b.operationId);
  ASSERT_TRUE(op.has_value());
  EXPECT_EQ(op->type, "salaire");
  EXPECT_EQ(op->montant, b.net);
  EXPECT_EQ(op->employeId, "emp-1");
  EXPECT_EQ(op->periode, "2026-11");
  EXPECT_EQ(op->brut, 105'000);
  EXPECT_EQ(op->avanceDeduite, 0);
  // The operation carries the employee's contribution and the tax as one sum, while the payslip
  // keeps them apart.
  EXPECT_EQ(op->retenuesSociales, b.cnssSalarie + b.impot);
  EXPECT_EQ(op->chargesPatronales, b.cnssEmployeur);
  EXPECT_EQ(op->libelle, "Salaire 2026-11 – Awa");

  const auto stockes = lireBulletins(*store);
  ASSERT_EQ(stockes->size(), 1u);
  // Comparing the JSON forms covers whatever versJson writes, not only the members checked above.
  EXPECT_EQ(versJson(stockes->front()), versJson(b));
}

// The sequence follows the year of the month being paid, not the day of payment. Three payslips
// for 2026 take 1, 2 and 3 even though the one for January 2027 is recorded between them, and
// October gets the highest number because it was paid last.
TEST_F(PayerSalaire, NumeroteParAnneeDuMoisPaye) {
  // Moussa is paid by the day, so without a day of presence in the month his gross would be zero
  // and the payment refused.
  noter("emp-2", {"2026-12-01"}, "present");
  noter("emp-2", {"2027-01-04"}, "present");
  EXPECT_EQ(payer(employes[0], "2026-12").numero, "BUL-2026-000001");
  EXPECT_EQ(payer(employes[1], "2026-12").numero, "BUL-2026-000002");
  // Paid in December all the same, January's pay opens the series of its own year.
  EXPECT_EQ(payer(employes[0], "2027-01").numero, "BUL-2027-000001");
  EXPECT_EQ(payer(employes[0], "2026-10").numero, "BUL-2026-000003");
  // The newest first.
  EXPECT_EQ(lireBulletins(*store)->front().periode, "2026-10");
}

TEST_F(PayerSalaire, RefuseSansRienEcrire) {
  payer(employes[0], "2026-11");
  // The raw stored texts are kept, so that the slightest rewriting by a refused payment shows in
  // the comparison below.
  const auto avant = store->texte(cles::bulletins);
  const auto operationsAvant = store->texte(cles::operations);
  struct Cas {
    const char* nom;
    std::function<void()> payerMal;
    const char* message;
  };
  // Apart from the first, the cases use a month not yet paid for that employee; otherwise the
  // refusal for a month paid twice could hide the one under test.
  const std::vector<Cas> cas{
      {"deux fois le même mois", [&] { payer(employes[0], "2026-11"); },
       "Le salaire de ce mois est déjà payé pour cet employé."},
      {"sans compte", [&] { payer(employes[0], "2026-10", 0, false, ""); },
       "Choisissez le compte."},
      {"compte inconnu", [&] { payer(employes[0], "2026-10", 0, false, "coffre"); },
       "Compte introuvable."},
      // Not a day of work: a daily wage of nothing has nothing to pay.
      {"brut nul", [&] { payer(employes[1], "2026-10"); }, "Rien à payer pour ce mois."},
      {"mois illisible", [&] { payer(employes[0], "2026-13"); }, "Choisissez un mois valide."},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(refusPaie(c.payerMal), c.message) << c.nom;
    EXPECT_EQ(store->texte(cles::bulletins), avant) << c.nom;
    EXPECT_EQ(store->texte(cles::operations), operationsAvant) << c.nom;
  }
}

// An account that exists but is inactive gets the same message as an unknown one. Its record is
// read, changed as JSON and saved again, so its other members stay as they were.
TEST_F(PayerSalaire, UnCompteInactifNePaiePas) {
  Compte banque = lireComptes(*store)[2];
  json fiche = versJson(banque);
  fiche["actif"] = false;
  enregistrerCompte(*store, fiche);
  EXPECT_EQ(refusPaie([&] { payer(employes[0], "2026-11", 0, false, banque.id); }),
            "Compte introuvable.");
}

// The advance of 500,000 exceeds what is left of the pay: 100,000 − 5,250 of contribution − 8,021
// of tax = 86,729. The deduction stops there, the net is zero and 413,271 stays owed.
TEST_F(PayerSalaire, LAvanceRetenueNeSortQueCeQuiResteAPayer) {
  avance("emp-1", 500'000);
  const Bulletin b = payer(employes[0], "2026-11");
  EXPECT_EQ(b.avanceDeduite, 86'729);
  EXPECT_EQ(b.net, 0);
  // Nothing left to hand over: no money moves, but the payslip counts and recovers the advance.
  EXPECT_TRUE(b.operationId.empty());
  EXPECT_EQ(store->compter(cles::operations), 0u);
  EXPECT_EQ(solde("caisse"), 0);
  EXPECT_EQ(reste(employes[0]), 500'000 - 86'729);
  const TotauxPaie t = totauxPaie(*lireBulletins(*store), "2026-11");
  EXPECT_EQ(t.nombre, 1);
  EXPECT_EQ(t.brut, 100'000);
  EXPECT_EQ(t.avances, 86'729);
  // What the business passes on: the employee's contribution, the tax and the employer's
  // contribution. The advance recovered is not part of it.
  EXPECT_EQ(t.aReverser, 5'250 + 8'021 + 16'400);

  // Cancelled, it has no operation to cancel; the advance is owed in full again.
  const Bulletin annule = annulerBulletin(*store, b.id, "Erreur de mois");
  EXPECT_EQ(annule.statut, "annule");
  EXPECT_EQ(reste(employes[0]), 500'000);
  EXPECT_EQ(totauxPaie(*lireBulletins(*store), "2026-11"), TotauxPaie{});
}

// Cancelling has to undo four things together: the balance, the operation, the advance recovered
// and the hold on the month. The payslip itself stays stored with another status, which is why a
// second cancellation is refused.
TEST_F(PayerSalaire, AnnulerRendLArgentEtLibereLeMois) {
  avance("emp-1", 30'000);
  const Bulletin b = payer(employes[0], "2026-11");
  EXPECT_EQ(b.avanceDeduite, 30'000);
  EXPECT_EQ(reste(employes[0]), 0);
  ASSERT_EQ(solde("caisse"), -b.net);

  // A reason made only of spaces counts as missing, and the refusal leaves the payslip paid.
  EXPECT_EQ(refusPaie([&] { annulerBulletin(*store, b.id, "  "); }),
            "Indiquez le motif de l'annulation.");
  EXPECT_EQ(lireBulletins(*store)->front().statut, "paye");

  annulerBulletin(*store, b.id, "Payé au mauvais employé");
  EXPECT_EQ(solde("caisse"), 0);
  const auto op = operationParId(*store, b.operationId);
  ASSERT_TRUE(op.has_value());
  EXPECT_TRUE(op->annulee);
  EXPECT_EQ(op->motifAnnulation, "Payé au mauvais employé");
  EXPECT_EQ(reste(employes[0]), 30'000);
  EXPECT_EQ(refusPaie([&] { annulerBulletin(*store, b.id, "Encore"); }),
            "Bulletin introuvable ou déjà annulé.");
  EXPECT_EQ(refusPaie([&] { annulerBulletin(*store, "inconnu", "Encore"); }),
            "Bulletin introuvable ou déjà annulé.");

  // The month is free again, and the advance is deducted again.
  const Bulletin encore = payer(employes[0], "2026-11");
  // The number of the cancelled payslip is not given out again, so the second payment of the month
  // takes 2.
  EXPECT_EQ(encore.numero, "BUL-2026-000002");
  EXPECT_EQ(encore.avanceDeduite, 30'000);
  EXPECT_EQ(solde("caisse"), -encore.net);
}

// The operation may have been cancelled on its own before the payslip. Cancelling the payslip then
// still succeeds and leaves the first reason on the operation.
TEST_F(PayerSalaire, UneOperationDejaAnnuleeAilleursNEmpechePasLAnnulation) {
  const Bulletin b = payer(employes[0], "2026-11");
  annulerOperation(*store, b.operationId, "Annulée à la main");
  EXPECT_EQ(annulerBulletin(*store, b.id, "Suite").statut, "annule");
  EXPECT_EQ(operationParId(*store, b.operationId)->motifAnnulation, "Annulée à la main");
}

class CalculerBulletin : public BoutiquePaie {};

// One employee for each way of being paid, with entries on the first and last days of November and
// just outside it, so that a wrong month limit changes a total.
TEST_F(CalculerBulletin, CompteLesPresencesEtLesTachesDuMoisSeulement) {
  Employe mensuel = embaucher("Awa", "mensuel", 52'000);
  Employe journalier = embaucher("Moussa", "journalier", 2'500);
  Employe tacheron = embaucher("Issa", "tache", 150);
  // The unit is set on this local object, the one handed to calculDuMois below, and it shows in
  // the text "12.5 sacs × 150".
  tacheron.uniteTache = "sacs";
  enregistrerEmployes();
  noter(mensuel.id, {"2026-11-03", "2026-11-04"}, "absent");
  noter(mensuel.id, {"2026-11-05"}, "demi");
  noter(mensuel.id, {"2026-10-30", "2026-12-01"}, "absent");  // other months
  std::vector<std::string> presents;
  for (int j = 1; j <= 20; ++j) presents.push_back(texteDuJour(2026, 11, j));
  noter(journalier.id, presents, "present");
  noter(journalier.id, {"2026-11-21", "2026-11-23", "2026-11-24"}, "demi");
  noter(journalier.id, {"2026-11-25"}, "absent");
  tache(tacheron.id, "2026-11-02", 10.5);
  tache(tacheron.id, "2026-11-30", 2);
  tache(tacheron.id, "2026-12-01", 100);
  // Tasks noted for somebody paid by the day add nothing to his base: he stays at 21.5 days.
  tache(journalier.id, "2026-11-02", 7);

  const Bareme bareme;
  const CalculPaie m = calculDuMois(*store, mensuel, "2026-11", 0, true, bareme);
  // Two absences and a half day make 2.5 days at 52,000 / 26 = 2,000 each, so 5,000 comes off.
  // Without the deduction asked for, the base stays 52,000.
  EXPECT_EQ(m.base, 47'000);
  EXPECT_EQ(m.detailBase, "mensuel − 2.5 j d'absence");
  EXPECT_EQ(m.jours, (JoursPaie{0, 2, 1}));
  EXPECT_EQ(calculDuMois(*store, mensuel, "2026-11", 0, false, bareme).base, 52'000);

  const CalculPaie j = calculDuMois(*store, journalier, "2026-11", 0, false, bareme);
  // Twenty days and three halves make 21.5 days, times 2,500. The day of absence is counted in
  // jours but takes nothing off.
  EXPECT_EQ(j.base, 53'750);
  EXPECT_EQ(j.detailBase, "21.5 j × 2500");
  EXPECT_EQ(j.jours, (JoursPaie{20, 1, 3}));

  const CalculPaie t = calculDuMois(*store, tacheron, "2026-11", 0, false, bareme);
  EXPECT_EQ(t.base, 1'875);
  EXPECT_EQ(t.detailBase, "12.5 sacs × 150");
}

// An advance repaid in instalments gives up one instalment a month, here 10,000 of the 50,000
// owed, although the pay could bear more.
TEST_F(CalculerBulletin, RetientLAvanceProposee) {
  Employe e = embaucher("Awa", "mensuel", 100'000);
  enregistrerEmployes();
  avance(e.id, 50'000, "tranches", 10'000);
  EXPECT_EQ(calculDuMois(*store, e, "2026-11", 0, false, {}).avanceDeduite, 10'000);
}

}  // namespace
}  // namespace kelvo
