/*
 * Walks one ordered list of derived tables and hands each to the Store to be brought in step,
 * adding the table's name to the Store's progress calls. A second entry point wraps the first and
 * thins those calls to at most one line per tenth, sent to stderr and to an optional listener. It
 * relies on the tables being handled one after the other, because a change of name is what starts
 * a new count.
 */
#include "serveur/preparation.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "analyse/analyses.hpp"
#include "core/store.hpp"
#include "finances/livres.hpp"
#include "stock/inventaire.hpp"
#include "stock/stock_tenu.hpp"
#include "vente/achats_index.hpp"
#include "vente/clients.hpp"
#include "vente/documents.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

void preparerTablesDerivees(const Store& store, const ProgressionPreparation& progression) {
  std::vector<const TableDerivee*> tables{&tableVentes(),        &tableEncaissements(),
                                          &tableCreances(),      &tableAchats(),
                                          &tablePaiementsFournisseurs(), &tableDocuments(),
                                          &tableMouvements(),    &tableInventaires()};
  for (const TableDerivee& t : tablesLivres()) tables.push_back(&t);
  // The sales' table of the analyses before the costs': a rebuild of the costs adjusts it.
  tables.push_back(&tableAnalysesVentes());
  tables.push_back(&tableAnalysesCouts());
  for (const TableDerivee* t : tables) {
    Progression suivi;
    // Without a listener `suivi` stays an empty function, so an empty `progression` is never
    // called.
    if (progression) {
      suivi = [&progression, t](std::size_t fait, std::size_t total) {
        progression(t->nom, fait, total);
      };
    }
    store.deriver(*t, suivi);
  }
}

void preparerTablesDeriveesAvecSuivi(const Store& store, const SuiviPreparation& aussi) {
  std::string derniere;
  std::size_t dixiemes = 0;
  const auto signaler = [&](const std::string& ligne, double part) {
    std::fprintf(stderr, "%s\n", ligne.c_str());
    if (aussi) aussi(ligne, part);
  };
  preparerTablesDerivees(store, [&](std::string_view table, std::size_t fait, std::size_t total) {
    // The tenths restart with each table; otherwise a table following a finished one would already
    // stand at 10 and report nothing more.
    if (table != derniere) {
      derniere = std::string(table);
      dixiemes = 0;
      signaler("Préparation des données de PELTO VUSK (" + derniere + ")…", 0);
    }
    // Integer division rounds down: 370 records of 1000 give 3, printed as 30 %. An empty
    // collection counts as complete, which also avoids dividing by zero.
    const std::size_t atteints = total == 0 ? 10 : fait * 10 / total;
    // A call that jumps from 1 to 4 tenths prints a single line, 40 %, and calls within the same
    // tenth print none.
    if (atteints > dixiemes) {
      dixiemes = atteints;
      signaler("Préparation des données de PELTO VUSK (" + derniere + ") : " +
                   std::to_string(dixiemes * 10) + " %",
               static_cast<double>(dixiemes) / 10);
    }
  });
}

}  // namespace kelvo
