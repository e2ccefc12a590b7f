// The statements of a period read from the books' derived tables: the journal's balances from the
// per-account monthly summaries, the cash flows from the per-nature ones, and the stock value at
// a day from the monthly states the stock's derived table keeps (stock/stock_tenu.hpp).
//
// The stock value at a day is, for each article, what is on hand times its weighted average cost,
// the average moved by every purchase in date order: a chain over the whole history that no sum
// of summaries gives. The movements' table keeps, in the transaction of every write, each
// article's state at the end of each month it has movements in, so a day is answered from those
// states and the movements of its month before it.
#include <cstdint>

#include "core/cles.hpp"
#include "finances/etats.hpp"
#include "finances/livres.hpp"
#include "stock/mouvements.hpp"
#include "stock/stock_tenu.hpp"

namespace kelvo {

namespace {

// The lines' balances added up as the statements need them.
struct SoldesDesEtats {
  SoldesParCompte avantDebut, periode, aFin;
};

void ajouterSoldes(SoldesParCompte& vers, const SoldesJournal& soldes) {
  for (const auto& [compte, b] : soldes.comptes) vers[compte] += b.debit - b.credit;
}

}  // namespace

std::int64_t valeurStockEnregistree(const Store& store, std::string_view jour) {
  return valeurStockAu(store, jour);
}

EtatsFinanciers etatsFinanciers(const Store& store, std::string_view debut, std::string_view fin) {
  deriverLivres(store);
  const std::vector<Compte> comptes = lireComptes(store);
  SoldesDesEtats s;
  // The journal's lines: the split of sales between goods and services only matters to the
  // income statement of the period, the balance sheet sums them into the result.
  const SoldesJournal avant = soldesJournalEnregistres(store, "", debut, false);
  const SoldesJournal periode = soldesJournalEnregistres(store, debut, fin, true);
  ajouterSoldes(s.avantDebut, avant);
  ajouterSoldes(s.periode, periode);
  ajouterSoldes(s.aFin, avant);
  ajouterSoldes(s.aFin, periode);
  const auto valeurAu = [&](std::string_view jour) { return valeurStockAu(store, jour); };
  for (const LigneJournal& l :
       lignesPropresDesEtats(comptes, apportsStockEnregistres(store, fin), valeurAu, debut, fin)) {
    if (l.date >= fin) continue;
    s.aFin[l.compte] += l.debit - l.credit;
    if (l.date < debut) {
      s.avantDebut[l.compte] += l.debit - l.credit;
    } else if (l.date != "0000-01-01") {
      s.periode[l.compte] += l.debit - l.credit;
    }
  }
  std::int64_t ouvertures = 0;
  for (const Compte& c : comptes) ouvertures += c.soldeOuverture;
  return {resultatDesSoldes(s.periode), bilanDesSoldes(s.aFin, s.avantDebut),
          tableauParNature(fluxParNatureEnregistres(store, debut, fin), ouvertures)};
}

}  // namespace kelvo
