/*
 * Checks the period statements against figures worked out by hand. Most cases build a small model
 * from journal lines, opening balances, opening stock and a hand-made stock value, turn it into
 * statement lines with ecrituresEtats, then derive the income statement and the balance sheet from
 * that same list. A shared check then requires both sides of the balance sheet to agree and the
 * two statements to show the same result, which holds only if the journal written by the test is
 * itself balanced. The cash-flow cases skip the model and feed flows and operations straight to
 * tableauDeFlux. The last cases build the model from stored records and derive period bounds from
 * an instant in a fixed time zone.
 */
#include "finances/etats.hpp"

#include <gtest/gtest.h>

#include <map>

#include "core/dates.hpp"
#include "core/test_fuseau.hpp"

namespace kelvo {
namespace {

// The period is half-open: the first day belongs to it, the second does not, so together they
// cover the year 2026. Dates are compared as text, which is why both keep the YYYY-MM-DD form.
constexpr const char* kDebut = "2026-01-01";
constexpr const char* kFin = "2027-01-01";

// The model's journal as a list the test adds to: a fresh copy at each call, so that a model
// copied earlier keeps the journal it had.
std::vector<LigneJournal>& journalDe(ModeleComptable& modele) {
  // A model without a journal starts from an empty list, so a test can write its first entry
  // without setting anything up.
  auto lignes = modele.ecritures ? std::make_shared<std::vector<LigneJournal>>(*modele.ecritures)
                                 : std::make_shared<std::vector<LigneJournal>>();
  // The model sees the list as const, so the writable reference has to come from the local
  // pointer. The model's share keeps the list alive after the return. The next call on the same
  // model replaces that share, so a reference kept from an earlier call may dangle: ask for the
  // list again for each entry.
  modele.ecritures = lignes;
  return *lignes;
}

// The piece is built from the date, so lines of one day share it. The income statement and the
// balance sheet read just the date, the account and the two amounts, so the other texts are free.
LigneJournal ligne(const std::string& date, const std::string& compte, std::int64_t debit,
                   std::int64_t credit) {
  return {date, "TR", "P-" + date, compte, "Essai", debit, credit};
}

// One balanced entry: `debite` debited and `credite` credited with the amount.
void ecrire(std::vector<LigneJournal>& lignes, const std::string& date, const std::string& debite,
            const std::string& credite, std::int64_t montant) {
  lignes.push_back(ligne(date, debite, montant, 0));
  lignes.push_back(ligne(date, credite, 0, montant));
}

// A stock valued by hand: the value of each day asked, 0 for any other.
std::function<std::int64_t(std::string_view)> stockFixe(std::map<std::string, std::int64_t> jours) {
  // The map is captured by value, so the function stays valid after the caller's map is gone.
  // ecrituresDeStock asks for the first day of the period and for its excluded end; a test that
  // gives no value for the first day therefore starts with no stock.
  return [jours](std::string_view jour) {
    const auto it = jours.find(std::string(jour));
    return it == jours.end() ? 0 : it->second;
  };
}

// Keeps the lines beside the two statements drawn from them, so that a test can compare figures
// that must come from one list.
struct Resultats {
  std::vector<LigneJournal> lignes;
  CompteDeResultat cr;
  Bilan bilan;
};

// Both statements get the same bounds. The balance sheet needs the start as well as the end,
// because the lines before the start give the result carried forward and the remainder is the
// result of the period.
Resultats calculer(const ModeleComptable& modele, const char* debut = kDebut,
                   const char* fin = kFin) {
  Resultats r;
  r.lignes = ecrituresEtats(modele, debut, fin);
  r.cr = compteDeResultat(r.lignes, debut, fin);
  r.bilan = bilan(r.lignes, debut, fin);
  return r;
}

// The two results are reached by different routes: the balance sheet takes all of classes 6, 7 and
// 8 at the end less the same before the start, while the income statement adds up its own rows. An
// account of those classes that sits on no row, such as 6032, would make them differ. The totals
// agree only when the debits of the lines equal their credits.
void attendreEquilibre(const Resultats& r) {
  EXPECT_EQ(r.bilan.actif.total, r.bilan.passif.total);
  EXPECT_EQ(r.bilan.passif.resultat, r.cr.resultatNet);
}

// ---- Lines of the statements ----------------------------------------------------------------

TEST(EcrituresEtats, OuverturesDebitentLeCompteEtCreditent101SaufZero) {
  ModeleComptable modele;
  modele.ouvertures = {{"571", 100000}, {"552", 0}, {"521", -5000}};
  const auto lignes = ecrituresEtats(modele, kDebut, kFin);
  // Two of the three openings are not zero and each gives a pair of lines. With no stock function
  // and no opening stock, both inventory amounts are zero and add nothing.
  ASSERT_EQ(lignes.size(), 4u);
  for (const LigneJournal& l : lignes) {
    EXPECT_EQ(l.date, "0000-01-01");
    EXPECT_EQ(l.journal, "OD");
    EXPECT_EQ(l.piece, "OUVERTURE");
    EXPECT_EQ(l.libelle, "Solde de départ");
  }
  EXPECT_EQ(lignes[0].compte, "571");
  EXPECT_EQ(lignes[0].debit, 100000);
  EXPECT_EQ(lignes[1].compte, "101");
  EXPECT_EQ(lignes[1].credit, 100000);
  // An overdrawn opening balance is booked the other way about.
  EXPECT_EQ(lignes[2].compte, "521");
  EXPECT_EQ(lignes[2].credit, 5000);
  EXPECT_EQ(lignes[2].debit, 0);
  EXPECT_EQ(lignes[3].compte, "101");
  EXPECT_EQ(lignes[3].debit, 5000);
}

TEST(EcrituresEtats, JournalGardeAvantLaFinEtEnOrdreDeDate) {
  ModeleComptable modele;
  ecrire(journalDe(modele), "2025-12-31", "571", "701", 10);
  ecrire(journalDe(modele), "2026-12-31", "571", "701", 20);
  ecrire(journalDe(modele), "2027-01-01", "571", "701", 40);
  // The date carries a time of day, but the line made from it keeps the first ten characters, so
  // it sorts among the plain days of the journal.
  modele.apportsStock = {{"2026-06-10T09:00:00.000Z", 1000}};
  const auto lignes = ecrituresEtats(modele, kDebut, kFin);
  // The two journal entries before the end give 4 lines, the opening stock gives 2 and the
  // inventory at the end gives 2. That last amount is (0 − 0) − (1000 − 0) = −1000, so 31 is
  // credited and 6031 debited. The entry dated on the end day is left out.
  ASSERT_EQ(lignes.size(), 8u);  // with the stock consumed: nothing valued at the end
  for (std::size_t i = 1; i < lignes.size(); ++i) EXPECT_LE(lignes[i - 1].date, lignes[i].date);
  for (const LigneJournal& l : lignes) EXPECT_LT(l.date, kFin);
}

TEST(EcrituresEtats, StockDeDepartAvantLaFinSeulementEtArrondi) {
  ModeleComptable modele;
  // The first amount has a fraction to show the rounding. The second falls on the excluded end day
  // itself, so it must give no line and must not count in the opening stock deducted from the
  // inventory.
  modele.apportsStock = {{"2026-03-05T10:00:00.000Z", 2500.4}, {"2027-01-01T00:30:00.000Z", 900}};
  // The stock at the end is exactly the opening stock: no inventory line.
  modele.valeurStockAu = stockFixe({{kFin, 2500}});
  const auto lignes = ecrituresEtats(modele, kDebut, kFin);
  ASSERT_EQ(lignes.size(), 2u);
  EXPECT_EQ(lignes[0].date, "2026-03-05");
  EXPECT_EQ(lignes[0].journal, "OD");
  EXPECT_EQ(lignes[0].piece, "STOCK-DEPART");
  EXPECT_EQ(lignes[0].libelle, "Stock de départ");
  EXPECT_EQ(lignes[0].compte, "31");
  EXPECT_EQ(lignes[0].debit, 2500);
  EXPECT_EQ(lignes[1].compte, "101");
  EXPECT_EQ(lignes[1].credit, 2500);
}

TEST(EcrituresEtats, LignesDInventaireVeilleDuDebutEtVeilleDeLaFin) {
  // The value of the stock at the start and at the end, the opening stock, and the two amounts
  // expected on account 31: one for the day before the start, one for the day before the end.
  struct Cas {
    const char* nom;
    std::int64_t p, g;
    std::vector<ApportStock> apports;
    std::int64_t v, f;  // signed amounts debited to 31
  };
  // The first amount is the starting value less the opening stock dated before the start. The
  // second is the change in value less the opening stock dated within the period. In the last case
  // that is (7000 − 0) − (5000 − 0) = 2000, since 5000 of the rise is already booked by the
  // opening stock itself.
  const std::vector<Cas> cas = {
      {"stock constant", 5000, 5000, {}, 5000, 0},
      {"stock monte", 5000, 8000, {}, 5000, 3000},
      {"stock baisse", 5000, 1000, {}, 5000, -4000},
      {"apport avant le debut", 5000, 5000, {{"2025-06-01T10:00:00Z", 5000}}, 0, 0},
      {"apport pendant", 0, 7000, {{"2026-06-01T10:00:00Z", 5000}}, 0, 2000},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ModeleComptable modele;
    modele.valeurStockAu = stockFixe({{kDebut, c.p}, {kFin, c.g}});
    modele.apportsStock = c.apports;
    std::int64_t v = 0, f = 0;
    for (const LigneJournal& l : ecrituresEtats(modele, kDebut, kFin)) {
      if (l.piece != "INVENTAIRE") continue;
      EXPECT_EQ(l.journal, "OD");
      // The two lines of a pair mirror each other, so turning the sign of the 6031 side gives both
      // the same signed amount.
      const std::int64_t signe = l.compte == "31" ? 1 : -1;
      EXPECT_TRUE(l.compte == "31" || l.compte == "6031") << l.compte;
      EXPECT_TRUE(l.debit == 0 || l.credit == 0);
      // The first inventory line must fall before the period, so that the stock already there
      // weighs on the earlier result and not on this one. The second falls on the last day inside
      // the period, where it corrects the purchases.
      if (l.date == "2025-12-31") {
        EXPECT_EQ(l.libelle, "Stock au début de la période");
        v += signe * (l.debit - l.credit);
      } else {
        EXPECT_EQ(l.date, "2026-12-31");
        EXPECT_EQ(l.libelle, "Variation du stock de la période");
        f += signe * (l.debit - l.credit);
      }
    }
    // Both lines of a pair were added, hence the factor of two. For the falling stock, 31 credited
    // with 4000 and 6031 debited with 4000 both count as −4000, which makes −8000.
    EXPECT_EQ(v, 2 * c.v);
    EXPECT_EQ(f, 2 * c.f);
  }
}

// ---- Income statement -----------------------------------------------------------------------

TEST(CompteDeResultat, ChaqueCompteSurSaRubrique) {
  struct Cas {
    const char* compte;
    std::int64_t CompteDeResultat::*champ;  // nullptr: on no row
    std::int64_t attendu;                   // for a debit of 100
  };
  // Income rows turn the sign of the balance, so a debit of 100 shows as −100 there and as 100 on
  // expense rows. Rows match by prefix, which is why 6015 goes with 601. Account 6032 is on no
  // row: the stock change takes 6031 alone, and the other purchases leave out all of 603.
  const std::vector<Cas> cas = {
      {"701", &CompteDeResultat::ventesMarchandises, -100},
      {"706", &CompteDeResultat::services, -100},
      {"758", &CompteDeResultat::produitsDivers, -100},
      {"601", &CompteDeResultat::achatsMarchandises, 100},
      {"6015", &CompteDeResultat::achatsMarchandises, 100},
      {"6031", &CompteDeResultat::variationStock, 100},
      {"6032", nullptr, 0},
      {"602", &CompteDeResultat::autresAchats, 100},
      {"6052", &CompteDeResultat::autresAchats, 100},
      {"608", &CompteDeResultat::autresAchats, 100},
      {"618", &CompteDeResultat::servicesExterieurs, 100},
      {"627", &CompteDeResultat::servicesExterieurs, 100},
      {"631", &CompteDeResultat::servicesExterieurs, 100},
      {"64", &CompteDeResultat::impotsTaxes, 100},
      {"651", &CompteDeResultat::autresCharges, 100},
      {"658", &CompteDeResultat::autresCharges, 100},
      {"661", &CompteDeResultat::chargesPersonnel, 100},
      {"664", &CompteDeResultat::chargesPersonnel, 100},
      {"671", &CompteDeResultat::fraisFinanciers, 100},
      {"891", &CompteDeResultat::impotResultat, 100},
      {"571", nullptr, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.compte);
    const CompteDeResultat r =
        compteDeResultat({ligne("2026-05-05", c.compte, 100, 0)}, kDebut, kFin);
    const std::int64_t CompteDeResultat::*detail[] = {
        &CompteDeResultat::ventesMarchandises, &CompteDeResultat::services,
        &CompteDeResultat::produitsDivers,     &CompteDeResultat::achatsMarchandises,
        &CompteDeResultat::variationStock,     &CompteDeResultat::autresAchats,
        &CompteDeResultat::servicesExterieurs, &CompteDeResultat::impotsTaxes,
        &CompteDeResultat::autresCharges,      &CompteDeResultat::chargesPersonnel,
        &CompteDeResultat::fraisFinanciers,    &CompteDeResultat::impotResultat};
    // Checking the other rows for zero catches an account counted twice. The subtotals are not in
    // this list because they move with the rows they add up.
    for (auto champ : detail) EXPECT_EQ(r.*champ, champ == c.champ ? c.attendu : 0);
  }
}

TEST(CompteDeResultat, SousTotaux) {
  std::vector<LigneJournal> l;
  ecrire(l, "2026-02-01", "411", "701", 50000);
  ecrire(l, "2026-02-01", "411", "706", 8000);
  ecrire(l, "2026-02-02", "571", "758", 1000);
  ecrire(l, "2026-02-03", "601", "401", 30000);
  // A rise in stock credits 6031, so the stock change of the period is −10000 and subtracting it
  // raises the margin.
  ecrire(l, "2026-02-03", "31", "6031", 10000);
  ecrire(l, "2026-02-04", "602", "571", 2000);
  ecrire(l, "2026-02-04", "622", "571", 3000);
  ecrire(l, "2026-02-04", "64", "571", 400);
  ecrire(l, "2026-02-04", "658", "571", 600);
  ecrire(l, "2026-02-05", "661", "571", 7000);
  ecrire(l, "2026-02-06", "671", "571", 500);
  ecrire(l, "2026-02-07", "891", "571", 1500);
  const CompteDeResultat r = compteDeResultat(l, kDebut, kFin);
  EXPECT_EQ(r.chiffreAffaires, 58000);
  // The margin leaves out the 8000 of services, which enter through the turnover. The chain then
  // runs 30000 for the margin, 33000 for the value added, 26000 after staff costs, 25500 after
  // interest and 24000 after tax.
  EXPECT_EQ(r.margeCommerciale, 50000 - 30000 + 10000);
  EXPECT_EQ(r.valeurAjoutee, 58000 + 1000 - 30000 + 10000 - 2000 - 3000 - 400 - 600);
  EXPECT_EQ(r.excedentBrut, r.valeurAjoutee - 7000);
  EXPECT_EQ(r.resultatExploitation, r.excedentBrut);
  EXPECT_EQ(r.resultatFinancier, -500);
  EXPECT_EQ(r.resultatActivitesOrdinaires, r.excedentBrut - 500);
  EXPECT_EQ(r.resultatNet, r.resultatActivitesOrdinaires - 1500);
}

TEST(CompteDeResultat, BornesDeLaPeriodeEtOuverturesExclues) {
  // The amounts are distinct powers of ten, so the sum shows which lines were taken: 1100 is the
  // first day plus the last day of the period, without the day before or the excluded end.
  const std::vector<LigneJournal> l = {
      ligne("0000-01-01", "701", 0, 1), ligne("2025-12-31", "701", 0, 10),
      ligne(kDebut, "701", 0, 100), ligne("2026-12-31", "701", 0, 1000),
      ligne(kFin, "701", 0, 10000)};
  EXPECT_EQ(compteDeResultat(l, kDebut, kFin).ventesMarchandises, 1100);
  // Even a period opening at the very first day leaves the opening entries out.
  EXPECT_EQ(compteDeResultat(l, "0000-01-01", kFin).ventesMarchandises, 1110);
}

// ---- Balance sheet --------------------------------------------------------------------------

TEST(Bilan, ChaqueSoldeSurSaLigne) {
  using A = Bilan::Actif;
  using P = Bilan::Passif;
  // One account balance and the row expected to hold it. A null pointer means that no checked row
  // on that side may move.
  struct Cas {
    const char* compte;
    std::int64_t solde;  // debit − credit
    std::int64_t A::*actif;
    std::int64_t P::*passif;
    std::int64_t attendu;
  };
  // The sign decides the side for classes 4 and 5: 411 in credit becomes a debt and 401 in debit a
  // claim. Capital, owner and loan accounts stay among the liabilities whatever their sign, so 104
  // in debit shows as −700. Account 701 has no row of its own, as it reaches the balance sheet
  // through the result.
  const std::vector<Cas> cas = {
      {"31", 700, &A::stocks, nullptr, 700},
      {"571", 700, &A::tresorerie, nullptr, 700},
      {"57182", 700, &A::tresorerie, nullptr, 700},
      {"5212", -700, nullptr, &P::tresorerie, 700},
      {"101", -700, nullptr, &P::capital, 700},
      {"104", 700, nullptr, &P::compteExploitant, -700},
      {"162", -700, nullptr, &P::dettesFinancieres, 700},
      {"411", 700, &A::creancesClients, nullptr, 700},
      {"411", -700, nullptr, &P::autresDettes, 700},
      {"421", 700, &A::autresCreances, nullptr, 700},
      {"401", 700, &A::autresCreances, nullptr, 700},
      {"401", -700, nullptr, &P::fournisseurs, 700},
      {"43", -700, nullptr, &P::dettesFiscalesSociales, 700},
      {"443", -700, nullptr, &P::dettesFiscalesSociales, 700},
      {"421", -700, nullptr, &P::autresDettes, 700},
      {"701", -700, nullptr, nullptr, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.compte) + " " + std::to_string(c.solde));
    // A line holds its amount as a debit or a credit, so the signed balance is split between the
    // two and the unused side stays at zero.
    const Bilan b = bilan({ligne("2026-03-01", c.compte, std::max<std::int64_t>(c.solde, 0),
                                 std::max<std::int64_t>(-c.solde, 0))},
                          kDebut, kFin);
    for (auto champ : {&A::stocks, &A::creancesClients, &A::autresCreances, &A::tresorerie}) {
      EXPECT_EQ(b.actif.*champ, champ == c.actif ? c.attendu : 0);
    }
    for (auto champ : {&P::capital, &P::compteExploitant, &P::dettesFinancieres, &P::fournisseurs,
                       &P::dettesFiscalesSociales, &P::autresDettes, &P::tresorerie}) {
      EXPECT_EQ(b.passif.*champ, champ == c.passif ? c.attendu : 0);
    }
  }
}

TEST(Bilan, ReportANouveauEtResultatDeLaPeriode) {
  std::vector<LigneJournal> l;
  ecrire(l, "2025-06-01", "571", "701", 9000);  // earlier year: carried forward
  ecrire(l, "2025-07-01", "622", "571", 2000);
  ecrire(l, "2026-06-01", "571", "701", 5000);
  ecrire(l, "2027-02-01", "571", "701", 100000);  // after the end: ignored
  const Bilan b = bilan(l, kDebut, kFin);
  // The lines before the start give 9000 − 2000 = 7000. Those before the end give 12000, and the
  // difference of 5000 is the result of the period.
  EXPECT_EQ(b.passif.reportANouveau, 7000);
  EXPECT_EQ(b.passif.resultat, 5000);
  EXPECT_EQ(b.passif.capitauxPropres, 12000);
  EXPECT_EQ(b.actif.tresorerie, 12000);
  EXPECT_EQ(b.actif.total, b.passif.total);
  EXPECT_EQ(b.fondsRoulement, 12000);
  // All these entries were settled in cash, so stock, claims and operating debts are zero and the
  // whole working capital is found in the net cash.
  EXPECT_EQ(b.besoinFondsRoulement, 0);
  EXPECT_EQ(b.tresorerieNette, 12000);
}

// ---- The situations a shop meets, through lines, income statement and balance sheet ----------

TEST(Etats, SeulementDesSoldesDeDepart) {
  ModeleComptable modele;
  modele.ouvertures = {{"571", 100000}};
  const Resultats r = calculer(modele);
  EXPECT_EQ(r.bilan.actif.tresorerie, 100000);
  EXPECT_EQ(r.bilan.passif.capital, 100000);
  EXPECT_EQ(r.cr.resultatNet, 0);
  EXPECT_EQ(r.bilan.passif.resultat, 0);
  attendreEquilibre(r);
}

TEST(Etats, AchatDeMarchandisesEncoreEnStock) {
  ModeleComptable sansAchat;
  ecrire(journalDe(sansAchat), "2026-03-01", "411", "701", 15000);
  // The copy shares the journal pointer of the first model. Writing through journalDe gives the
  // copy its own list, so the purchase added next does not reach the model used for comparison.
  ModeleComptable avecAchat = sansAchat;
  ecrire(journalDe(avecAchat), "2026-04-01", "601", "401", 60000);
  avecAchat.valeurStockAu = stockFixe({{kFin, 60000}});
  const Resultats r = calculer(avecAchat);
  EXPECT_EQ(r.cr.achatsMarchandises, 60000);
  // The unsold goods credit 6031 with their full value, which cancels the purchase: 15000 − 60000
  // + 60000 leaves the margin at 15000.
  EXPECT_EQ(r.cr.variationStock, -60000);
  EXPECT_EQ(r.cr.margeCommerciale, calculer(sansAchat).cr.margeCommerciale);
  EXPECT_EQ(r.cr.margeCommerciale, 15000);
  EXPECT_EQ(r.bilan.actif.stocks, 60000);
  EXPECT_EQ(r.bilan.passif.fournisseurs, 60000);
  attendreEquilibre(r);
}

TEST(Etats, StockDeDepartHorsDuResultat) {
  for (const char* date : {"2025-11-20T08:00:00.000Z", "2026-02-10T08:00:00.000Z"}) {
    SCOPED_TRACE(date);
    ModeleComptable modele;
    modele.apportsStock = {{date, 20000}};
    // The stock value at the start must contain the opening stock exactly when that stock is dated
    // before the start. Both inventory amounts are then zero, 6031 never moves, and the stock
    // faces the capital alone.
    const bool avant = std::string(date) < kDebut;
    modele.valeurStockAu = stockFixe({{kDebut, avant ? 20000 : 0}, {kFin, 20000}});
    const Resultats r = calculer(modele);
    EXPECT_EQ(r.cr.variationStock, 0);
    EXPECT_EQ(r.cr.resultatNet, 0);
    EXPECT_EQ(r.bilan.passif.reportANouveau, 0);
    EXPECT_EQ(r.bilan.actif.stocks, 20000);
    EXPECT_EQ(r.bilan.passif.capital, 20000);
    attendreEquilibre(r);
  }
}

TEST(Etats, StockAcheteUneAnneeEtVenduLaSuivante) {
  // Bought last year and still there on 1 January; half of it sold this year.
  ModeleComptable modele;
  ecrire(journalDe(modele), "2025-10-01", "601", "571", 40000);
  ecrire(journalDe(modele), "2026-03-01", "571", "701", 30000);
  modele.ouvertures = {{"571", 50000}};
  modele.valeurStockAu = stockFixe({{kDebut, 40000}, {kFin, 20000}});
  const Resultats r = calculer(modele);
  EXPECT_EQ(r.bilan.passif.reportANouveau, 0);  // the stock bought is no loss of last year
  // The inventory at the end is 20000 − 40000 = −20000, which debits 6031 with the cost of the
  // half sold. The purchase itself belongs to the earlier year, so the margin is 30000 − 20000 =
  // 10000.
  EXPECT_EQ(r.cr.variationStock, 20000);
  EXPECT_EQ(r.cr.margeCommerciale, 10000);
  EXPECT_EQ(r.bilan.actif.stocks, 20000);
  attendreEquilibre(r);
}

TEST(Etats, EcheanceDePretAuBilan) {
  ModeleComptable modele;
  ecrire(journalDe(modele), "2026-01-10", "521", "162", 500000);
  // One entry in three lines: 100000 of capital and 10000 of interest are debited against 110000
  // leaving the bank. It has to be written whole for the balance check to hold.
  journalDe(modele).push_back(ligne("2026-02-10", "162", 100000, 0));
  journalDe(modele).push_back(ligne("2026-02-10", "671", 10000, 0));
  journalDe(modele).push_back(ligne("2026-02-10", "521", 0, 110000));
  const Resultats r = calculer(modele);
  EXPECT_EQ(r.cr.fraisFinanciers, 10000);
  EXPECT_EQ(r.cr.resultatNet, -10000);
  EXPECT_EQ(r.bilan.passif.dettesFinancieres, 400000);
  // The loss of 10000 counts as negative equity beside the 400000 still owed, which gives 390000.
  EXPECT_EQ(r.bilan.fondsRoulement, 390000);
  attendreEquilibre(r);
}

TEST(Etats, BanqueADecouvert) {
  ModeleComptable modele;
  modele.ouvertures = {{"571", 100000}, {"521", 0}};
  ecrire(journalDe(modele), "2026-05-02", "622", "521", 5000);
  const Resultats r = calculer(modele);
  // Cash accounts are placed one by one according to their sign. The overdrawn 521 goes to the
  // liabilities and is not deducted from the 100000 of 571; the two meet only in the net cash.
  EXPECT_EQ(r.bilan.passif.tresorerie, 5000);
  EXPECT_EQ(r.bilan.actif.tresorerie, 100000);
  EXPECT_EQ(r.bilan.tresorerieNette, 95000);
  attendreEquilibre(r);
}

TEST(Etats, AvanceNonDeduiteEtCotisationsAReverser) {
  ModeleComptable modele;
  modele.ouvertures = {{"571", 300000}};
  ecrire(journalDe(modele), "2026-06-05", "421", "571", 20000);
  // A salary of 100 000 gross, 16 400 employer contributions, 10 000 withheld, 90 000 paid.
  journalDe(modele).push_back(ligne("2026-06-30", "661", 100000, 0));
  journalDe(modele).push_back(ligne("2026-06-30", "664", 16400, 0));
  journalDe(modele).push_back(ligne("2026-06-30", "43", 0, 26400));
  journalDe(modele).push_back(ligne("2026-06-30", "571", 0, 90000));
  const Resultats r = calculer(modele);
  // The advance was not taken off the pay, so 421 keeps its debit and counts as a claim. Account
  // 43 holds 16400 + 10000 = 26400 as a debt, and the working capital need is negative, at −6400.
  EXPECT_EQ(r.bilan.actif.autresCreances, 20000);
  EXPECT_EQ(r.bilan.passif.dettesFiscalesSociales, 26400);
  EXPECT_EQ(r.cr.chargesPersonnel, 116400);
  EXPECT_EQ(r.bilan.besoinFondsRoulement, 20000 - 26400);
  attendreEquilibre(r);
}

// ---- Cash flows -----------------------------------------------------------------------------

Flux flux(const std::string& id, const std::string& date, const std::string& compte,
          std::int64_t montant, const std::string& nature) {
  // The amount is signed, money going out being negative. tableauDeFlux reads the id, the date,
  // the amount and the nature, so the two last texts can stay empty.
  return {id, date, compte, montant, nature, "", ""};
}

// The cash-flow table takes from the operation its id, its type and its interest; the amount paid
// comes from the flow. Interest left unset counts as zero.
Operation echeance(const std::string& id, std::int64_t montant, std::optional<double> interets) {
  Operation o;
  o.id = id;
  o.type = "echeance-pret";
  o.compteId = "banque";
  o.montant = montant;
  o.interets = interets;
  return o;
}

TEST(TableauDeFlux, EcheanceSepareeEnInteretsEtCapital) {
  const std::vector<Flux> f = {
      flux("op:e1", "2026-04-01T10:00:00.000Z", "banque", -110000, "echeance-pret"),
      flux("op:e2", "2026-05-01T10:00:00.000Z", "banque", -50000, "echeance-pret"),
      flux("op:inconnue", "2026-06-01T10:00:00.000Z", "banque", -7000, "echeance-pret")};
  // The interest is looked up by the flow's id without its "op:" prefix. The first instalment
  // splits into 10000 and 100000. The second has no interest and the third no matching operation,
  // so both count wholly as capital: 100000 + 50000 + 7000 = 157000.
  const TableauFlux t = tableauDeFlux(
      f, {echeance("e1", 110000, 10000), echeance("e2", 50000, std::nullopt)}, 0, kDebut, kFin);
  EXPECT_EQ(t.detail.autresExploitation, -10000);
  EXPECT_EQ(t.exploitation, -10000);
  EXPECT_EQ(t.detail.remboursements, -157000);
  EXPECT_EQ(t.financement, -157000);
  EXPECT_EQ(t.investissement, 0);
  EXPECT_EQ(t.variation, -167000);
}

TEST(TableauDeFlux, ChaqueNatureSurSaLigne) {
  using D = TableauFlux::Detail;
  struct Cas {
    const char* nature;
    std::int64_t D::*detail;
    bool financement;
  };
  // A nature with no row of its own falls into the other operating flows, as the four from
  // "depense" to "autre-recette" show. A transfer is expected on no row. The loan instalment is
  // absent because it feeds two rows at once.
  const std::vector<Cas> cas = {
      {"vente", &D::encaissementsClients, false},
      {"encaissement", &D::encaissementsClients, false},
      {"achat", &D::paiementsFournisseurs, false},
      {"paiement-fournisseur", &D::paiementsFournisseurs, false},
      {"salaire", &D::salaires, false},
      {"avance", &D::salaires, false},
      {"depense", &D::autresExploitation, false},
      {"impot", &D::autresExploitation, false},
      {"ecart-caisse", &D::autresExploitation, false},
      {"autre-recette", &D::autresExploitation, false},
      {"apport", &D::apportsRetraits, true},
      {"retrait", &D::apportsRetraits, true},
      {"pret-recu", &D::emprunts, true},
      {"transfert", nullptr, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nature);
    const TableauFlux t = tableauDeFlux(
        {flux("x", "2026-03-03T10:00:00.000Z", "caisse", -300, c.nature)}, {}, 1000, kDebut, kFin);
    for (auto champ :
         {&D::encaissementsClients, &D::paiementsFournisseurs, &D::salaires, &D::autresExploitation,
          &D::apportsRetraits, &D::emprunts, &D::remboursements}) {
      EXPECT_EQ(t.detail.*champ, champ == c.detail ? -300 : 0);
    }
    EXPECT_EQ(t.exploitation, c.detail && !c.financement ? -300 : 0);
    EXPECT_EQ(t.financement, c.financement ? -300 : 0);
    EXPECT_EQ(t.tresorerieDebut, 1000);
    EXPECT_EQ(t.tresorerieFin, c.detail ? 700 : 1000);
  }
}

TEST(TableauDeFlux, TresorerieALaFinEgaleLaSommeDesSoldes) {
  std::vector<Compte> comptes(3);
  comptes[0] = {"caisse", "CPT-0001", "Caisse", "caisse", 50000, true, {}};
  comptes[1] = {"banque", "CPT-0002", "Banque", "banque", 20000, true, {}};
  comptes[2] = {"vieux", "CPT-0003", "Ancienne banque", "banque", 3000, false, {}};
  const std::vector<Flux> tous = {
      flux("vente:1", "2025-12-31T23:00:00.000Z", "caisse", 4000, "vente"),
      flux("op:t:de", "2026-02-01T10:00:00.000Z", "caisse", -10000, "transfert"),
      flux("op:t:vers", "2026-02-01T10:00:00.000Z", "banque", 10000, "transfert"),
      flux("op:e1", "2026-03-01T10:00:00.000Z", "banque", -11000, "echeance-pret"),
      flux("achat:1", "2026-04-01T10:00:00.000Z", "vieux", -2500, "achat"),
      flux("op:p", "2026-05-01T10:00:00.000Z", "banque", 80000, "pret-recu"),
      flux("vente:2", "2027-01-01T00:00:00.000Z", "caisse", 999, "vente"),
  };
  const std::vector<Operation> operations = {echeance("e1", 11000, 1000)};
  // The second period holds just the transfer, so its variation is zero. The third starts after
  // the instalment, which then counts in the opening cash without being split.
  for (const auto& [debut, fin] : std::vector<std::pair<const char*, const char*>>{
           {kDebut, kFin}, {"2026-02-01", "2026-03-01"}, {"2026-04-01", "2026-07-01"}}) {
    SCOPED_TRACE(std::string(debut) + " " + fin);
    std::vector<Flux> jusquALaFin;
    for (const Flux& f : tous) {
      // This is the same text comparison as in tableauDeFlux. A flow at midnight on the end day is
      // a longer text than the bare day, so it compares as later and is left out.
      if (f.date < fin) jusquALaFin.push_back(f);
    }
    std::int64_t somme = 0;
    for (const auto& [id, solde] : soldesDesComptes(comptes, jusquALaFin)) somme += solde;
    // 73000 is the sum of the three opening balances, including the account marked false. For the
    // full year the cash starts at 73000 + 4000 = 77000, varies by −11000 − 2500 + 80000 = 66500
    // and ends at 143500.
    const TableauFlux t = tableauDeFlux(tous, operations, 73000, debut, fin);
    EXPECT_EQ(t.tresorerieFin, somme);
    EXPECT_EQ(t.tresorerieFin, t.tresorerieDebut + t.variation);
    EXPECT_EQ(t.variation, t.exploitation + t.investissement + t.financement);
  }
}

// ---- Stock value at a day -------------------------------------------------------------------

Mouvement mouvement(const std::string& date, const std::string& article, double quantite,
                    const std::string& type, double cout) {
  Mouvement m;
  m.id = date + article + type;
  m.date = date;
  m.articleId = article;
  m.magasinId = "principal";
  m.quantite = quantite;
  m.type = type;
  m.coutUnitaire = cout;
  return m;
}

TEST(ModeleComptable, ValeurDuStockCommeValeurStockDesMouvementsAnterieurs) {
  // Stored order: newest first.
  const std::vector<Mouvement> mouvements = {
      mouvement("2026-03-01T09:00:00.000Z", "b", 2, "achat", 300),
      mouvement("2026-02-15T09:00:00.000Z", "a", -20, "vente", 110),
      mouvement("2026-02-10T16:00:00.000Z", "b", -5, "vente", 250),
      mouvement("2026-02-10T08:00:00.000Z", "a", 10, "achat", 130),
      mouvement("2026-02-01T09:00:00.000Z", "b", 3, "initial", 250),
      mouvement("2026-01-20T09:00:00.000Z", "a", -4, "vente", 100),
      mouvement("2026-01-10T09:00:00.000Z", "a", 10, "initial", 100),
  };
  DonneesFinancieres donnees;
  donnees.mouvements = std::make_shared<const std::vector<Mouvement>>(mouvements);
  const ModeleComptable modele = modeleComptable(donnees, {});
  // The days sit on and just after movement days, because movements of the day asked must not
  // count: on 2026-01-10 the opening stock of that day is still out, and on the next day it is in.
  for (const char* jour : {"2026-01-01", "2026-01-10", "2026-01-11", "2026-01-21", "2026-02-10",
                           "2026-02-11", "2026-02-16", "2026-03-02"}) {
    SCOPED_TRACE(jour);
    std::vector<Mouvement> anterieurs;
    std::vector<std::string> articles;
    for (const Mouvement& m : mouvements) {
      if (m.date.substr(0, 10) >= jour) continue;
      anterieurs.push_back(m);
      if (std::find(articles.begin(), articles.end(), m.articleId) == articles.end()) {
        articles.push_back(m.articleId);
      }
    }
    // The expected value comes from another function, given just the earlier movements and the
    // articles met in them, so the prefix walked by the model is checked against a separate
    // calculation.
    EXPECT_EQ(modele.valeurStockAu(jour), valeurStock(anterieurs, articles));
  }
  // By hand: 6 of "a" at 100 before the purchase, then 16 at 118.75; "b" sold below zero.
  EXPECT_EQ(modele.valeurStockAu("2026-02-01"), 600);
  EXPECT_EQ(modele.valeurStockAu("2026-02-11"), 1900);
  ASSERT_EQ(modele.apportsStock.size(), 2u);
  // Summing the two entries, 10 × 100 and 3 × 250, keeps the check independent of the order in
  // which the model lists them.
  EXPECT_DOUBLE_EQ(modele.apportsStock[0].valeur + modele.apportsStock[1].valeur, 1750);
}

TEST(ModeleComptable, OuverturesSurLeCompteComptableDeChaqueCompte) {
  DonneesFinancieres donnees;
  donnees.comptes = {{"caisse", "CPT-0001", "Caisse", "caisse", 100000, true, {}},
                     {"banque", "CPT-0002", "Banque", "banque", -5000, true, {}},
                     {"vieille", "CPT-0003", "Ancienne banque", "banque", 3000, false, {}}};
  const ModeleComptable modele = modeleComptable(donnees, {});
  ASSERT_EQ(modele.ouvertures.size(), 3u);
  EXPECT_EQ(modele.ouvertures[0].compte, "571");
  EXPECT_EQ(modele.ouvertures[1].compte, "521");
  EXPECT_EQ(modele.ouvertures[1].montant, -5000);
  // The second bank gets an accounting account of its own, even though it is marked false. Sharing
  // 521 would net −5000 with 3000; kept apart, one shows as an overdraft and the other joins the
  // 100000 of the cash desk.
  EXPECT_EQ(modele.ouvertures[2].compte, "5212");
  EXPECT_EQ(modele.ouvertures[2].montant, 3000);
  const Resultats r = calculer(modele);
  EXPECT_EQ(r.bilan.actif.tresorerie, 103000);
  EXPECT_EQ(r.bilan.passif.tresorerie, 5000);
  EXPECT_EQ(r.bilan.passif.capital, 98000);
  attendreEquilibre(r);
}

// ---- Periods --------------------------------------------------------------------------------

TEST(PeriodeAnalyse, ChaqueCleDepuisLaDateLocale) {
  FuseauTemporaire fuseau("Africa/Lagos");  // UTC+1: the local day differs from the UTC one
  struct Cas {
    std::int64_t maintenant;
    const char* cle;
    const char* debut;
    const char* fin;
  };
  const std::int64_t mars = instantLocal(2026, 3, 31, 23, 30, 0);
  // In UTC this instant is still 31 March at 23:30, so reading the day in UTC would give the wrong
  // month and the wrong quarter.
  const std::int64_t avril = instantLocal(2026, 4, 1, 0, 30, 0);
  const std::int64_t decembre = instantLocal(2026, 12, 31, 23, 59, 0);
  // In December the end of the month is asked as month 13, which carries into January 2027; the
  // quarter starts at month 10 and also ends at month 13. An unknown key gives the current year.
  const std::vector<Cas> cas = {
      {mars, "mois", "2026-03-01", "2026-04-01"},
      {mars, "trimestre", "2026-01-01", "2026-04-01"},
      {mars, "annee", "2026-01-01", "2027-01-01"},
      {mars, "annee-prec", "2025-01-01", "2026-01-01"},
      {avril, "mois", "2026-04-01", "2026-05-01"},
      {avril, "trimestre", "2026-04-01", "2026-07-01"},
      {decembre, "mois", "2026-12-01", "2027-01-01"},
      {decembre, "trimestre", "2026-10-01", "2027-01-01"},
      {decembre, "inconnue", "2026-01-01", "2027-01-01"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.cle) + " " + jourLocal(c.maintenant));
    const auto [debut, fin] = periodeAnalyse(c.cle, c.maintenant);
    EXPECT_EQ(debut, c.debut);
    EXPECT_EQ(fin, c.fin);
  }
}

}  // namespace
}  // namespace kelvo
