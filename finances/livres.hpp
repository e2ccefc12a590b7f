#pragma once
// The books kept in derived tables: every record that moves money or enters the journal gives,
// in the write's own transaction, its treasury flows, its journal lines and its part of the
// profit, and triggers keep per-account and per-month totals of them. The money figures of a
// screen are then read from a few hundred summary rows plus the records of the partial months
// of its period, never from the whole history.
//
// One table per source collection (livres_ventes, livres_encaissements, livres_creances,
// livres_achats, livres_paiements, livres_operations, livres_mouvements), each with rows of three
// kinds (`genre`):
//   0  the record: its journal lines (JSON [[compte, debit, credit], …]) and its profit part
//      (rubrique, valeur); a stock movement has such a row only when it carries a part of the
//      profit or an opening stock (article, quantity, cost and type "initial");
//   1  one treasury flow: unresolved account, signed amount, nature, its place in the record,
//      and the interest of a loan instalment;
//   2  one article of a sale: its amount on the sale and the sale's total (the service share).
// and four summaries kept by triggers: <table>_soldes (per account), <table>_flux_mois (per
// account, month and nature: amount, money in, money out, interest, count),
// <table>_comptes_mois (per accounting account and month: debit, credit, number of lines) and
// <table>_benefice_mois (per month and profit heading).
//
// What a record's rows cannot know is read when the figures are asked for:
// - the money accounts: a payment mode's account and every accounting account of a money account
//   depend on the list of accounts, so the rows keep "@type" and "=id" (finances/ecritures.hpp)
//   and the accounts (a handful of records) resolve them at reading;
// - the opening balances of the accounts and the obligations that are profit taxes: read from
//   their small collections at reading;
// - which articles are services: the rows book a sale as if it had none (its share to 701, or
//   to 706 when the total is negative) and keep each article's amount on the sale (genre 2); the
//   sales of a period holding a service are then booked again with the catalogue of the moment;
// - the cost of goods sold and the stock losses: carried by the stock movements themselves
//   (quantity × cost of each "vente", "perte"… movement), in millionths of a franc;
// - the stock value at a day, a running weighted average over every movement in date order
//   that no sum can give: kept by the stock's own table (stock/stock_tenu.hpp).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/store.hpp"
#include "finances/etats.hpp"
#include "finances/journal.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {

// The seven derived tables, in the journal's order of sources then the movements.
const std::vector<TableDerivee>& tablesLivres();
// Declares them to the Store (builds them when missing or behind); cheap once done.
void deriverLivres(const Store& store);

// A period [debut, fin) cut for the month summaries: the months wholly inside are read from the
// summaries; each month the bounds cut is read either from its records inside the period, or
// from its summary less its records outside the period, whichever spans fewer days.
struct PlageDeDates {
  std::string de, a;  // [de, a) over the rows' date
  int signe = 1;
};
struct DecoupePeriode {
  std::string debut, fin;      // the whole months: debut <= mois < fin, not the month of fin
  std::string moisDeFin;       // the month of fin when fin is longer than a month, else fin
  std::vector<std::string> moisEntiers;  // months cut by a bound but read whole from summaries
  std::vector<PlageDeDates> plages;      // rows to add (signe 1) or take away (signe −1)
};
DecoupePeriode decouperPeriode(std::string_view debut, std::string_view fin);

// soldesDesComptes(comptes, fluxDeTresorerie(all records)), from the per-account summaries.
std::map<std::string, std::int64_t> soldesEnregistres(const Store& store,
                                                      const std::vector<Compte>& comptes);
// entreesSorties(fluxDeTresorerie(all records), debut, fin).
EntreesSorties entreesSortiesEnregistrees(const Store& store, std::string_view debut,
                                          std::string_view fin);
// calculerBenefice(all records, debut, fin, obligationsBenefice).
DetailBenefice beneficeEnregistre(const Store& store, std::string_view debut, std::string_view fin,
                                  const std::set<std::string>& obligationsBenefice);

// The unresolved accounts the flow rows of one money account carry ("=" and its id, and "@" and
// each type whose payment mode lands on it), to select its rows in the tables with SQL.
std::vector<std::string> clesDesFluxDuCompte(const std::vector<Compte>& comptes,
                                             std::string_view compteId);

// The flows of [debut, fin) on one account ("" for all), newest date first, equal dates in the
// order of fluxDeTresorerie; `nombre` counts them all, `flux` holds those from `debut` on, at
// most `limite` (no limit when limite is 0).
struct PageFlux {
  std::vector<Flux> flux;
  std::size_t nombre = 0;
};
PageFlux fluxEnregistresDeLaPeriode(const Store& store, const std::vector<Compte>& comptes,
                                    std::string_view debut, std::string_view fin,
                                    std::string_view compteId, std::size_t premier,
                                    std::size_t limite, bool plusRecentsDabord = true);

// The journal of [debut, fin) (YYYY-MM-DD days): the lines ecrituresComptables gives for that
// period, from the `premier`-th on, at most `limite` (0: all); the number of lines, the totals and
// the balance of the accounts over all of them.
struct JournalDeLaPeriode {
  std::vector<LigneJournal> lignes;
  std::size_t nombreLignes = 0;
  std::int64_t debit = 0, credit = 0;
  std::vector<LigneBalance> balance;
};
JournalDeLaPeriode journalEnregistreDeLaPeriode(const Store& store, std::string_view debut,
                                                std::string_view fin, std::size_t premier,
                                                std::size_t limite);
// The balance of the accounts (debit − credit per resolved account, every account met) over the
// journal lines with debut <= date < fin (YYYY-MM-DD), counting lines; no line list.
struct SoldesJournal {
  std::map<std::string, LigneBalance, std::less<>> comptes;  // title left empty
  std::size_t nombreLignes = 0;
};
SoldesJournal soldesJournalEnregistres(const Store& store, std::string_view debut,
                                       std::string_view fin, bool avecServices = true);
// Calls `ligne` with every journal line of [debut, fin) in journal order.
void parcourirJournalEnregistre(const Store& store, std::string_view debut, std::string_view fin,
                                const std::function<void(const LigneJournal&)>& ligne);
// The years the journal's lines fall in (four digits), newest first, with the current one.
std::vector<int> anneesJournalEnregistrees(const Store& store, int anneeCourante);

// The sums the cash-flow statement reads, of the flows of [debut, fin) and before debut.
FluxParNature fluxParNatureEnregistres(const Store& store, std::string_view debut,
                                       std::string_view fin);

// The "initial" stock movements (opening stock) dated before the day `fin`, as the statements
// read them.
std::vector<ApportStock> apportsStockEnregistres(const Store& store, std::string_view fin);

}  // namespace kelvo
