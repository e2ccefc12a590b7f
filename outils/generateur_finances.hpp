#pragma once
// The money side of a generated shop: its money accounts (the three default ones, a second bank,
// a second mobile wallet and a tontine, each with an opening balance) and the operations of its
// days: expenses of every category, cash counts, deposits and transfers, the owner's withdrawals
// and contributions, other receipts, staff advances and salaries, a bank loan every two years
// and its monthly instalments, tax payments (VAT and the patente: outils/generateur_impots.hpp).
// The balance of every account is followed day by day from the trade's own flows, so that money is
// moved before an account runs dry.
#include <cstdint>
#include <vector>

#include "finances/impots.hpp"
#include "finances/prets.hpp"
#include "finances/tresorerie.hpp"
#include "outils/generateur_activite.hpp"
#include "outils/generateur_boutique.hpp"
#include "outils/generateur_referentiel.hpp"

namespace kelvo {

class Store;

// An operation before it is numbered: every member but id and numero, and the local year that
// numbers it.
struct OperationGeneree {
  Operation fiche;
  int annee = 0;
};

struct Finances {
  std::vector<Compte> comptes;               // stored order, the three default ones first
  std::vector<OperationGeneree> operations;  // date ascending
  std::vector<Pret> prets;                   // in the order they were taken
  std::vector<Obligation> obligations;       // the taxes ticked, as the taxes screen saves them
};

// The accounts and operations of the trade `a` over `jours` local days from the day number
// premierJour, about p.operationsParVente operations per register sale.
Finances genererFinances(const Referentiel& r, const Activite& a, const ParametresBoutique& p,
                         std::int64_t premierJour, int jours, Hasard& hasard);

// Numbers the operations (OPE and the local year of their date, in date order), gives them their
// identifiers from the seed and writes the accounts, the operations and the loans (newest first),
// each in one write, and the list of taxes. Raises ErreurStockage when a write is refused.
void ecrireFinances(Store& store, Finances& f, std::uint64_t graine, BilanBoutique& bilan);

}  // namespace kelvo
