#pragma once
// The seven sources of the books and how each record of them is read: its journal lines, its
// treasury flows and its rows in the derived tables (finances/livres.hpp). The same steps serve
// the whole-history functions (finances/journal.cpp, finances/tresorerie.cpp) and these tables.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/store.hpp"
#include "finances/ecritures.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {

struct SourceLivres {
  std::string_view table;  // the derived table
  std::string_view cle;    // the collection it follows
  int ordreJournal = -1;   // place among the journal's sources, −1 when not one
  int ordreFlux = -1;      // place among the treasury's sources, −1 when not one
  bool benefice = false;   // whether its records have a part of the profit
  // The record's journal lines into e (nothing when it does not read).
  void (*ecritures)(const Fiche&, Ecritures&, const std::unordered_set<std::string>&) = nullptr;
  // The record's flows, in order.
  std::vector<Flux> (*flux)(const Fiche&, const ComptesDesModes&) = nullptr;
  // The record's rows in its derived table.
  void (*lignes)(const Fiche&, LignesDerivees&) = nullptr;
  // The version of those rows: a new one rebuilds the table.
  int version = 2;
};

// ventes, encaissements, creancesPerdues, achats, paiementsFournisseurs, operations, mouvements.
const std::vector<SourceLivres>& sourcesLivres();

}  // namespace kelvo
