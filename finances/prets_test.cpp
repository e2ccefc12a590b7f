/*
 * Checks loan schedules, the state deduced from payments, and the recording and paying of loans.
 * The first tests build loans and operations in memory and pass them straight to echeancier,
 * etatDuPret and lirePret. The PretsTest fixture then opens a real store in a temporary folder
 * with a fixed clock, so a form goes through enregistrerPret, instalments through payerEcheance,
 * and the results are read back from the stored records. The last tests compare the index of
 * operations by loan with those records, after a cancellation, a reopening and a direct write.
 */
#include "finances/prets.hpp"

#include <gtest/gtest.h>

#include <numeric>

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

// Turns a refusal into its message so that a test can compare it as text. A call that is accepted
// yields "(accepté)", which matches no expected message, and an exception other than ErreurMetier
// passes through and fails the test.
template <class F>
std::string refus(F&& f) {
  try {
    f();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  return "(accepté)";
}

// Builds a loan that is never stored. Its id "p1" is the one the operations made by versement
// refer to, and its fees stay at 0 unless a test sets them.
Pret pret(std::int64_t montant, double taux, double duree,
          std::string_view methode = kMethodeAnnuites) {
  Pret p;
  p.id = "p1";
  p.numero = "PRT-2026-000001";
  p.montant = montant;
  p.tauxAnnuel = taux;
  p.dureeMois = duree;
  p.premiereEcheance = "2026-02-05";
  p.methode = std::string(methode);
  return p;
}

// The int64_t start value fixes the type of the running sum; a plain 0 would add in int, too
// narrow for the loan of 1,000,000,000,000 checked below.
std::int64_t sommeCapital(const std::vector<Echeance>& lignes) {
  return std::accumulate(lignes.begin(), lignes.end(), std::int64_t{0},
                         [](std::int64_t s, const Echeance& e) { return s + e.capital; });
}

// Every row's own arithmetic: its total, what remains after it, and the ranks in order.
void verifierLignes(const std::vector<Echeance>& lignes, std::int64_t montant) {
  // The balance is worked out again from montant and each row's capital, so a wrong restant on one
  // row cannot hide behind the next.
  std::int64_t restant = montant;
  for (std::size_t k = 0; k < lignes.size(); ++k) {
    const Echeance& e = lignes[k];
    EXPECT_EQ(e.n, static_cast<int>(k + 1));
    EXPECT_EQ(e.total, e.capital + e.interets) << e.n;
    // Zero is allowed: on a tiny loan at a high rate the interest can use up the whole rounded
    // instalment.
    EXPECT_GE(e.capital, 0) << e.n;
    restant -= e.capital;
    EXPECT_EQ(e.restant, restant) << e.n;
  }
  // back() on an empty vector is undefined, hence an ASSERT here. It leaves only this helper, and
  // the calling test goes on.
  ASSERT_FALSE(lignes.empty());
  EXPECT_EQ(lignes.back().restant, 0);
  EXPECT_EQ(sommeCapital(lignes), montant);
}

// At a zero rate the usual annuity formula becomes 0 ÷ 0, so this case fixes the plain division:
// 1,200,000 ÷ 12 = 100,000 a row.
TEST(Echeancier, WithoutInterestTwelveEqualRows) {
  const auto lignes = echeancier(pret(1'200'000, 0, 12));
  ASSERT_EQ(lignes.size(), 12u);
  verifierLignes(lignes, 1'200'000);
  for (const Echeance& e : lignes) {
    EXPECT_EQ(e.capital, 100'000) << e.n;
    EXPECT_EQ(e.interets, 0) << e.n;
  }
  EXPECT_EQ(lignes[0].date, "2026-02-05");
  // Row 12 falls eleven months after the first one, so the year changes.
  EXPECT_EQ(lignes[11].date, "2027-01-05");
}

// 12 % a year is 1 % a month. The first interest is 10,000 and the instalment 88,848.79 rounds to
// 88,849, leaving 78,849 of capital. The second row charges 1 % of 921,151, rounded to 9,212, and
// repays 79,637.
TEST(Echeancier, EqualInstalmentsLastRowTakesWhatRemains) {
  const auto lignes = echeancier(pret(1'000'000, 12, 12));
  ASSERT_EQ(lignes.size(), 12u);
  verifierLignes(lignes, 1'000'000);
  EXPECT_EQ(lignes[0].interets, 10'000);
  EXPECT_EQ(lignes[0].capital, 78'849);
  EXPECT_EQ(lignes[0].total, 88'849);
  // The loop stops before the last row, whose total may differ because it absorbs the rounding of
  // the others.
  for (std::size_t k = 1; k + 1 < lignes.size(); ++k) {
    EXPECT_EQ(lignes[k].total, 88'849) << k;
    EXPECT_LT(lignes[k].interets, lignes[k - 1].interets) << k;
  }
  EXPECT_EQ(lignes[11].capital, lignes[10].restant);
}

// 1,000,000 ÷ 12 rounds down to 83,333. Eleven such rows repay 916,663, so the twelfth takes the
// remaining 83,337.
TEST(Echeancier, EqualCapitalRoundingGoesToTheLastRow) {
  const auto lignes = echeancier(pret(1'000'000, 12, 12, kMethodeCapitalConstant));
  ASSERT_EQ(lignes.size(), 12u);
  verifierLignes(lignes, 1'000'000);
  for (std::size_t k = 0; k < 11; ++k) EXPECT_EQ(lignes[k].capital, 83'333) << k;
  EXPECT_EQ(lignes[11].capital, 83'337);
  EXPECT_EQ(lignes[0].interets, 10'000);
  for (std::size_t k = 1; k < lignes.size(); ++k) {
    EXPECT_LT(lignes[k].interets, lignes[k - 1].interets) << k;
  }
}

// Each date must be counted from the first one, not from the row before: going on from 28 February
// would give 28 March instead of the 31st.
TEST(Echeancier, DatesKeepTheDayOrTheMonthsLastDay) {
  Pret p = pret(400'000, 0, 4);
  p.premiereEcheance = "2026-01-31";
  const auto lignes = echeancier(p);
  ASSERT_EQ(lignes.size(), 4u);
  const char* const attendues[] = {"2026-01-31", "2026-02-28", "2026-03-31", "2026-04-30"};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(lignes[k].date, attendues[k]) << k;
}

// 12.5 months round up to 13 and 12.4 down to 12; 0 and -3 are raised to one row, and 1e9 is cut
// to 360. In this table lignes is the expected number of rows, while e holds the schedule itself.
TEST(Echeancier, RowsFollowTheRoundedDurationWithinItsBounds) {
  const std::pair<double, std::size_t> cas[] = {
      {12.5, 13}, {12.4, 12}, {0, 1}, {-3, 1}, {1e9, 360}};
  for (const auto& [duree, lignes] : cas) {
    const auto e = echeancier(pret(7'000'001, 9.5, duree));
    EXPECT_EQ(e.size(), lignes) << duree;
    verifierLignes(e, 7'000'001);
  }
}

TEST(Echeancier, LongExpensiveLoansStillRepayExactly) {
  for (const auto methode : {kMethodeAnnuites, kMethodeCapitalConstant}) {
    // The largest amount, rate and duration the form accepts, taken together: the first month's
    // interest alone is about 83 billion, beyond 32 bits.
    verifierLignes(echeancier(pret(1'000'000'000'000, 100, 360, methode)), 1'000'000'000'000);
    // With annuites, a month's interest on 360 is 30 and the instalment also rounds to 30, so the
    // capital is 0 row after row and the last row repays all 360. With capital-constant each row
    // repays 1.
    verifierLignes(echeancier(pret(360, 100, 360, methode)), 360);
    verifierLignes(echeancier(pret(999'999, 7.25, 37, methode)), 999'999);
  }
}

// Makes an instalment operation in memory, without interest: montant holds the capital alone. What
// these tests rely on is the type, the loan id, the rank and the cancelled flag.
Operation versement(std::string pretId, double rang, std::int64_t capital, bool annulee = false) {
  Operation o;
  o.type = "echeance-pret";
  o.pretId = std::move(pretId);
  o.numeroEcheance = rang;
  o.capital = static_cast<double>(capital);
  o.montant = capital;
  o.annulee = annulee;
  return o;
}

TEST(EtatDuPret, PaidRanksComeFromTheLoansLiveInstalmentOperations) {
  Pret p = pret(1'200'000, 0, 12);
  p.frais = 25'000;
  // Carries the right loan id and an unpaid rank, so only its type keeps rank 4 out of the paid
  // set.
  Operation autreType = versement("p1", 4, 100'000);
  autreType.type = "depense";
  // Ranks 1 and 2 count although they come out of order. Rank 3 appears twice without counting,
  // once cancelled and once for another loan, so 1,200,000 less two rows of 100,000 leaves
  // 1,000,000 and rank 3 is next.
  const std::vector<Operation> ops = {versement("p1", 2, 100'000), versement("p1", 1, 100'000),
                                      versement("p1", 3, 100'000, true),
                                      versement("p2", 3, 100'000), autreType};
  const EtatPret etat = etatDuPret(p, ops);
  EXPECT_EQ(etat.echeances.size(), 12u);
  EXPECT_EQ(etat.payees, (std::set<int>{1, 2}));
  EXPECT_EQ(etat.restantDu, 1'000'000);
  ASSERT_TRUE(etat.prochaine);
  EXPECT_EQ(etat.prochaine->n, 3);
  // The rate is zero, so the cost of the loan is its file fees alone.
  EXPECT_EQ(etat.coutTotal, 25'000);

  const EtatPret rien = etatDuPret(p, {});
  EXPECT_TRUE(rien.payees.empty());
  EXPECT_EQ(rien.restantDu, 1'200'000);
  EXPECT_EQ(rien.prochaine, rien.echeances.front());
}

TEST(EtatDuPret, AGapIsTheNextRowAndAllPaidLeavesNone) {
  const Pret p = pret(300'000, 12, 3);
  const auto lignes = echeancier(p);
  // These operations carry a capital of 0, yet restantDu falls by the capital of rows 1 and 3: the
  // amounts come from the schedule, and an operation only tells which rank is paid.
  const EtatPret trou = etatDuPret(p, {versement("p1", 1, 0), versement("p1", 3, 0)});
  ASSERT_TRUE(trou.prochaine);
  // The next row is the lowest unpaid rank, not the one after the highest paid.
  EXPECT_EQ(trou.prochaine->n, 2);
  EXPECT_EQ(trou.restantDu, 300'000 - lignes[0].capital - lignes[2].capital);

  const EtatPret fini =
      etatDuPret(p, {versement("p1", 1, 0), versement("p1", 2, 0), versement("p1", 3, 0)});
  EXPECT_FALSE(fini.prochaine);
  EXPECT_EQ(fini.restantDu, 0);
  const std::int64_t interets = lignes[0].interets + lignes[1].interets + lignes[2].interets;
  // The cost covers every row, paid or not, so it does not shrink as the loan is repaid. This loan
  // has no fees.
  EXPECT_EQ(fini.coutTotal, interets);
  EXPECT_GT(interets, 0);
}

// Reading does not refuse odd values: 1000.5 rounds to 1001, a rate given as text becomes 0, and a
// missing method keeps the default. The unknown member "plus" is held in autres and written back,
// so rewriting a record does not lose it.
TEST(LirePret, KeepsUnknownMembersAndReadsTolerantly) {
  const json fiche = {{"id", "p"},         {"numero", "PRT-2026-000003"},
                      {"montant", 1000.5}, {"tauxAnnuel", "x"},
                      {"dureeMois", 6},    {"annule", true},
                      {"plus", 1}};
  const Pret p = lirePret(fiche);
  EXPECT_EQ(p.montant, 1001);
  EXPECT_EQ(p.tauxAnnuel, 0);
  EXPECT_EQ(p.dureeMois, 6);
  EXPECT_TRUE(p.annule);
  EXPECT_EQ(p.methode, kMethodeAnnuites);
  EXPECT_EQ(versJson(p)["plus"], 1);
}

// ---- recording and paying ----------------------------------------------------------------------

class PretsTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse. The time zone is therefore in place
  // before the clock's local instant is computed, and the store closes before its folder goes
  // away.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Time stands still, so all records of a test share one date and "newest first" has to come from
  // the order of writing.
  Horloge horloge = horlogeFixe(instantLocal(2026, 1, 5, 10, 0, 0));

  // A fresh valid form at each call, which tests alter one member at a time. The spaces around the
  // lender's name are there to be trimmed.
  static json formulaire() {
    return {{"preteur", "  BOA Niger "}, {"compteId", "banque"}, {"montant", 1'000'000},
            {"tauxAnnuel", 12},          {"dureeMois", 12},      {"premiereEcheance", "2026-02-05"},
            {"methode", "annuites"},     {"frais", 25'000}};
  }
  // Reads the store again at each call, so the result reflects the writes made just before.
  std::vector<Operation> operations() const { return *lireOperations(*store); }
  std::int64_t solde(const std::string& compte) const {
    return soldesDesComptes(lireComptes(*store), *fluxEnregistres(*store))[compte];
  }
};

TEST_F(PretsTest, ReceivedMoneyAndFeesAreTwoOperationsOnTheLoansAccount) {
  const Pret p = enregistrerPret(*store, horloge, formulaire(), true);
  EXPECT_EQ(p.numero, "PRT-2026-000001");
  EXPECT_EQ(p.preteur, "BOA Niger");
  EXPECT_EQ(p.date, isoUtc(horloge.maintenantMs()));
  EXPECT_FALSE(p.annule);
  ASSERT_EQ(lirePrets(*store).size(), 1u);
  // Comparing the JSON of both checks every member at once, including those not named above.
  EXPECT_EQ(versJson(lirePrets(*store)[0]), versJson(p));

  const auto ops = operations();
  ASSERT_EQ(ops.size(), 2u);
  const Operation& frais = ops[0];  // newest first
  const Operation& recu = ops[1];
  EXPECT_EQ(recu.type, "pret-recu");
  EXPECT_EQ(recu.montant, 1'000'000);
  EXPECT_EQ(recu.compteId, "banque");
  EXPECT_EQ(recu.libelle, "Prêt PRT-2026-000001 – BOA Niger");
  EXPECT_EQ(recu.pretId, p.id);
  EXPECT_EQ(recu.date, p.date);
  EXPECT_EQ(frais.type, "depense");
  EXPECT_EQ(frais.categorie, "frais-bancaires");
  EXPECT_EQ(frais.montant, 25'000);
  EXPECT_EQ(frais.libelle, "Frais de dossier PRT-2026-000001");
  EXPECT_EQ(frais.pretId, p.id);
  // 1,000,000 received less 25,000 of fees.
  EXPECT_EQ(solde("banque"), 975'000);

  const EtatPret etat = etatDuPret(p, ops);
  const auto& lignes = etat.echeances;
  const std::int64_t interets =
      std::accumulate(lignes.begin(), lignes.end(), std::int64_t{0},
                      [](std::int64_t s, const Echeance& e) { return s + e.interets; });
  EXPECT_EQ(etat.coutTotal, interets + 25'000);
  // Both operations carry the loan's id, but neither is an instalment, so the whole amount is
  // still due.
  EXPECT_EQ(etat.restantDu, 1'000'000);

  EXPECT_EQ(enregistrerPret(*store, horloge, formulaire(), true).numero, "PRT-2026-000002");
}

TEST_F(PretsTest, MoneyNotYetReceivedWritesNoOperationButHasItsSchedule) {
  json sansFrais = formulaire();
  sansFrais["frais"] = 0;
  const Pret p = enregistrerPret(*store, horloge, sansFrais, false);
  EXPECT_TRUE(operations().empty());
  EXPECT_EQ(solde("banque"), 0);
  // The schedule is computed from the loan's terms alone and needs no `pret-recu` operation.
  const EtatPret etat = etatDuPret(lirePrets(*store)[0], operations());
  ASSERT_TRUE(etat.prochaine);
  EXPECT_EQ(etat.prochaine->total, 88'849);
  EXPECT_EQ(etat.restantDu, p.montant);

  // Received with no fees: the amount only.
  enregistrerPret(*store, horloge, sansFrais, true);
  ASSERT_EQ(operations().size(), 1u);
  EXPECT_EQ(operations()[0].type, "pret-recu");
}

// A missing account is found only when the operation is written, after the loan is stored. An
// account that is given but unknown is refused earlier and leaves no loan, as
// RefusedFormsWriteNothing shows.
TEST_F(PretsTest, WithoutAnAccountTheLoanStaysAndTheOperationIsRefused) {
  json sansCompte = formulaire();
  sansCompte.erase("compteId");
  EXPECT_EQ(refus([&] { enregistrerPret(*store, horloge, sansCompte, true); }),
            "Choisissez le compte.");
  EXPECT_EQ(lirePrets(*store).size(), 1u);
  EXPECT_TRUE(operations().empty());
}

TEST_F(PretsTest, InstalmentsArePaidStrictlyInOrderUntilNoneRemains) {
  json court = formulaire();
  court["dureeMois"] = 3;
  court["montant"] = 300'000;
  const Pret p = enregistrerPret(*store, horloge, court, false);
  const auto lignes = echeancier(p);

  for (int rang = 1; rang <= 3; ++rang) {
    // The empty account falls back on the loan's own, and no rank is passed: payerEcheance finds
    // it from the operations already stored.
    const Operation op = payerEcheance(*store, horloge, p.id, "");
    // Ranks start at 1, vector positions at 0.
    const Echeance& e = lignes[static_cast<std::size_t>(rang - 1)];
    EXPECT_EQ(op.type, "echeance-pret");
    EXPECT_EQ(op.numeroEcheance, rang);
    EXPECT_EQ(op.montant, e.total);
    EXPECT_EQ(op.capital, static_cast<double>(e.capital));
    EXPECT_EQ(op.interets, static_cast<double>(e.interets));
    EXPECT_EQ(op.compteId, "banque");
    EXPECT_EQ(op.pretId, p.id);
    EXPECT_EQ(op.date, isoUtc(horloge.maintenantMs()));
    EXPECT_EQ(op.libelle, "Échéance " + std::to_string(rang) + " – PRT-2026-000001 (BOA Niger)");
  }
  EXPECT_EQ(etatDuPret(p, operations()).restantDu, 0);
  EXPECT_EQ(refus([&] { payerEcheance(*store, horloge, p.id, "banque"); }),
            "Toutes les échéances sont déjà payées.");
  EXPECT_EQ(operations().size(), 3u);
}

TEST_F(PretsTest, PayingFromAnotherAccountAndRefusals) {
  const Pret p = enregistrerPret(*store, horloge, formulaire(), false);
  EXPECT_EQ(payerEcheance(*store, horloge, p.id, "caisse").compteId, "caisse");
  // The account held nothing, so paying takes it below zero; a lack of funds is not a reason for
  // refusal.
  EXPECT_EQ(solde("caisse"), -88'849);
  EXPECT_EQ(refus([&] { payerEcheance(*store, horloge, "inconnu", "banque"); }),
            "Prêt introuvable.");
  EXPECT_EQ(refus([&] { payerEcheance(*store, horloge, "", "banque"); }), "Prêt introuvable.");
  EXPECT_EQ(refus([&] { payerEcheance(*store, horloge, p.id, "nulle-part"); }),
            "Compte introuvable.");
  EXPECT_EQ(operations().size(), 1u);
  // The refused attempts used up no rank: after rank 1, the next payment is rank 2.
  EXPECT_EQ(payerEcheance(*store, horloge, p.id, "banque").numeroEcheance, 2);

  // A loan marked cancelled (a restored file may hold one) takes no further payment.
  Pret annule = p;
  annule.annule = true;
  // payerEcheance receives only the id and reads the loan back from the store, so the flag must be
  // changed in the stored record; setting it on the local copy would have no effect.
  ASSERT_TRUE(store->remplacerFiche(cles::prets, versFiche(versJson(annule))));
  EXPECT_EQ(refus([&] { payerEcheance(*store, horloge, p.id, "banque"); }), "Ce prêt est annulé.");
  EXPECT_EQ(operations().size(), 2u);
}

TEST_F(PretsTest, RefusedFormsWriteNothing) {
  const auto avec = [](const char* membre, json valeur) {
    json f = formulaire();
    // A discarded value stands for "remove this member", which lets one helper build both wrong
    // and missing members.
    if (valeur.is_discarded()) {
      f.erase(membre);
    } else {
      f[membre] = std::move(valeur);
    }
    return f;
  };
  const json absent = json(json::value_t::discarded);
  // Each form breaks one rule, except the last, which lacks everything and shows that the lender
  // is checked first. An amount of 0.4 counts as none, while 0.5 month is out of bounds although
  // it would round to 1. For 9 over 6 months without interest, the instalment of 1.5 rounds to 2
  // and the rows 2, 2, 2, 2, 1 leave nothing for the sixth, hence "trop petit".
  const std::pair<json, std::string> cas[] = {
      {avec("preteur", "   "), "Indiquez la banque ou le prêteur."},
      {avec("preteur", absent), "Indiquez la banque ou le prêteur."},
      {avec("preteur", 12), "Indiquez la banque ou le prêteur."},
      {avec("preteur", std::string(121, 'b')),
       "Le nom du prêteur ne peut dépasser 120 caractères."},
      {avec("montant", 0), "Indiquez le montant et la durée."},
      {avec("montant", -5), "Indiquez le montant et la durée."},
      {avec("montant", 0.4), "Indiquez le montant et la durée."},
      {avec("montant", "1000"), "Indiquez le montant et la durée."},
      {avec("montant", absent), "Indiquez le montant et la durée."},
      {avec("dureeMois", 0), "Indiquez le montant et la durée."},
      {avec("dureeMois", absent), "Indiquez le montant et la durée."},
      {avec("premiereEcheance", "05/02/2026"), "Indiquez la date de la première échéance."},
      {avec("premiereEcheance", "2026-02-30"), "Indiquez la date de la première échéance."},
      {avec("premiereEcheance", "2026-02-05T00:00:00Z"),
       "Indiquez la date de la première échéance."},
      {avec("premiereEcheance", absent), "Indiquez la date de la première échéance."},
      {avec("montant", 1e13), "Le montant ne peut dépasser 1 000 000 000 000."},
      {avec("dureeMois", 361), "La durée doit être comprise entre 1 et 360 mois."},
      {avec("dureeMois", 0.5), "La durée doit être comprise entre 1 et 360 mois."},
      {avec("montant", 11), "Le montant est trop petit pour cette durée."},
      {json{{"preteur", "B"}, {"montant", 9}, {"dureeMois", 6}, {"premiereEcheance", "2026-02-05"}},
       "Le montant est trop petit pour cette durée."},
      {avec("tauxAnnuel", -1), "Le taux d'intérêt doit être compris entre 0 et 100 %."},
      {avec("tauxAnnuel", 100.5), "Le taux d'intérêt doit être compris entre 0 et 100 %."},
      {avec("tauxAnnuel", "12"), "Le taux d'intérêt doit être compris entre 0 et 100 %."},
      {avec("frais", -1), "Le montant des frais doit être un nombre positif ou nul."},
      {avec("frais", true), "Le montant des frais n'est pas un nombre."},
      {avec("methode", "mensuel"), "Mode de remboursement inconnu."},
      {avec("methode", 3), "Mode de remboursement inconnu."},
      {avec("compteId", "nulle-part"), "Compte introuvable."},
      {avec("compteId", 7), "Compte introuvable."},
      {avec("note", std::string(2001, 'n')), "La note ne peut dépasser 2000 caractères."},
      {avec("note", json::array()), "La note doit être un texte."},
      {json::array(), "Indiquez la banque ou le prêteur."},
  };
  for (const auto& [fiche, message] : cas) {
    // The money is declared received each time, so a form accepted by mistake would leave
    // operations behind as well as a loan.
    EXPECT_EQ(refus([&] { enregistrerPret(*store, horloge, fiche, true); }), message)
        << fiche.dump();
  }
  EXPECT_TRUE(lirePrets(*store).empty());
  EXPECT_TRUE(operations().empty());
}

TEST_F(PretsTest, FormDefaultsAndEqualCapital) {
  json f = formulaire();
  f.erase("tauxAnnuel");
  f.erase("frais");
  f.erase("methode");
  const Pret p = enregistrerPret(*store, horloge, f, false);
  EXPECT_EQ(p.tauxAnnuel, 0);
  EXPECT_EQ(p.frais, 0);
  EXPECT_EQ(p.methode, kMethodeAnnuites);
  f["methode"] = "capital-constant";
  // Amounts are rounded to whole units: 1,000,000.4 becomes 1,000,000 and the fees of 999.5 become
  // 1,000.
  f["montant"] = 1'000'000.4;
  f["frais"] = 999.5;
  const Pret q = enregistrerPret(*store, horloge, f, false);
  EXPECT_EQ(q.methode, kMethodeCapitalConstant);
  EXPECT_EQ(q.montant, 1'000'000);
  EXPECT_EQ(q.frais, 1'000);
  EXPECT_EQ(lirePrets(*store)[0].id, q.id);  // newest first
}

TEST_F(PretsTest, ALoansOperationsAreReadAloneAndFollowCancellations) {
  const Pret p = enregistrerPret(*store, horloge, formulaire(), true);
  const Pret q = enregistrerPret(*store, horloge, formulaire(), false);
  // Operations written by hand, before the index is first asked for and by another module.
  Operation autre;
  autre.type = "depense";
  autre.compteId = "caisse";
  autre.montant = 500;
  autre.libelle = "Taxi";
  enregistrerOperation(*store, horloge, autre);
  const Operation premiere = payerEcheance(*store, horloge, p.id, "");
  payerEcheance(*store, horloge, q.id, "");
  payerEcheance(*store, horloge, p.id, "");

  std::vector<std::string> types;
  for (const Operation& o : operationsDuPret(*store, p.id)) {
    // The type and rank are joined into one word to check order and content together; operations
    // without a rank get 0, as in "depense0".
    EXPECT_EQ(o.pretId, p.id);
    types.push_back(o.type + std::to_string(static_cast<int>(o.numeroEcheance.value_or(0))));
  }
  EXPECT_EQ(types, (std::vector<std::string>{"echeance-pret2", "echeance-pret1", "depense0",
                                             "pret-recu0"}));
  // The money of this loan was not declared received, so its one instalment is all it has.
  EXPECT_EQ(operationsDuPret(*store, q.id).size(), 1u);
  EXPECT_TRUE(operationsDuPret(*store, "").empty());
  EXPECT_TRUE(operationsDuPret(*store, "inconnu").empty());
  EXPECT_EQ(etatEnregistre(*store, p).payees, (std::set<int>{1, 2}));

  // A cancelled instalment (as an older file may hold one) is unpaid again and is paid next.
  annulerOperation(*store, premiere.id, "erreur de saisie");
  EXPECT_EQ(etatEnregistre(*store, p).payees, (std::set<int>{2}));
  // Rank 2 stays paid, and the payment goes back to fill the gap at rank 1.
  EXPECT_EQ(payerEcheance(*store, horloge, p.id, "").numeroEcheance, 1);
  EXPECT_TRUE(store->ecartsDerivee(kTableOperations).empty());

  // Reopened, the index is found as it was left, and agrees with the records.
  store.reset();
  store = Store::ouvrir(dossier / "kelvo.sqlite");
  // The receipt, the fees, the cancelled rank 1, rank 2 and the new rank 1: a cancelled operation
  // stays on record and in the index.
  EXPECT_EQ(operationsDuPret(*store, p.id).size(), 5u);
  EXPECT_TRUE(store->ecartsDerivee(kTableOperations).empty());
}

TEST_F(PretsTest, OperationsStoredWithoutTheIndexAreFoundThroughIt) {
  // A file written by a program that kept no index: the first read builds it from the records.
  json recu = {{"id", "o1"},
               {"numero", "OPE-2026-000001"},
               {"date", "2026-01-05T09:00:00.000Z"},
               {"type", "echeance-pret"},
               {"compteId", "banque"},
               {"montant", 88'849},
               {"libelle", "Échéance 1"},
               {"annulee", false},
               {"pretId", "p-ancien"},
               {"numeroEcheance", 1},
               {"capital", 78'849},
               {"interets", 10'000}};
  // Writes the whole list as text, without going through enregistrerOperation. No loan "p-ancien"
  // is stored either: the lookup depends only on the pretId of the operations.
  ASSERT_TRUE(store->ecrireTexte(cles::operations, json::array({recu}).dump()));
  const auto ops = operationsDuPret(*store, "p-ancien");
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].id, "o1");
  EXPECT_EQ(ops[0].numeroEcheance, 1);
}

}  // namespace
}  // namespace kelvo
