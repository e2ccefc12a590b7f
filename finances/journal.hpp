#pragma once
// The accounting journal in SYSCOHADA accounts, generated every time from the records (sales,
// client payments, bad debts, purchases, supplier payments, money operations), the chart of
// account titles and the balance of the accounts. Nothing here is stored.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "finances/tresorerie.hpp"

namespace kelvo {

struct LigneJournal {
  std::string date;     // YYYY-MM-DD, the first ten characters of the source record's date
  std::string journal;  // "VT", "AC", "TR" or "OD"
  std::string piece;    // the source record's numero
  std::string compte;
  std::string libelle;
  std::int64_t debit = 0;
  std::int64_t credit = 0;
};

struct LigneBalance {
  std::string compte;
  std::string libelle;  // the account title
  std::int64_t debit = 0;
  std::int64_t credit = 0;
  std::int64_t solde = 0;  // debit − credit
};

// One entry of the chart of account titles.
struct IntituleDeCompte {
  std::string_view compte;
  std::string_view intitule;  // French; translated where shown
};
// The chart of account titles, sorted by account number as text.
std::span<const IntituleDeCompte> planDeComptes();

// The title of an account: that of its exact number, else of its first three characters, else "".
std::string_view intituleCompte(std::string_view compte);
// The title of the exact number only ("" when the chart has none).
std::string_view intituleExact(std::string_view compte);

// The journal over the six sources in order (cancelled records skipped), each source in stored
// order, only lines with a debit or a credit; then sorted by date, then piece (stable).
std::vector<LigneJournal> ecrituresComptables(const DonneesFinancieres& donnees,
                                              const std::unordered_set<std::string>& services);
// ecrituresComptables of the stored records with the catalogue's services, computed once and
// shared until one of the keys it reads is written.
std::shared_ptr<const std::vector<LigneJournal>> journalEnregistre(const Store& store);
// One row per account met, sorted by account number as text.
std::vector<LigneBalance> balanceDesComptes(const std::vector<LigneJournal>& lignes);
std::vector<LigneBalance> balanceDesComptes(std::span<const LigneJournal> lignes);

}  // namespace kelvo
