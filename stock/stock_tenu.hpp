#pragma once
// The stock figures kept by the Store: one row per movement in a derived table, and summaries
// updated in the transaction of every write of the movements, so that a screen or a write reads
// an article's quantity and average cost in a few indexed rows, whatever the length of the
// history. Each figure equals, to the last decimal, the function of the same name over the whole
// list of movements (stock/mouvements.hpp), which stays the reference.
//
//   stock_mouvements(rang, date, articleId, magasinId, quantite, type, coutUnitaire, reference,
//                    milliemes)           one row per movement
//   stock_quantites(articleId, magasinId, milliemes, absolus, impropres, lignes)
//                                         per article and store, kept by triggers
//   stock_couts(articleId, date, rang, quantite, moyenne)
//                                         per article, the average cost after its last movement
//   stock_mois(articleId, mois, quantite, moyenne)
//                                         per article and month it has movements in (YYYY-MM),
//                                         the quantity and average after the month's last one
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/store.hpp"
#include "stock/mouvements.hpp"

namespace kelvo {

// The derived table of the movements with its summaries.
const TableDerivee& tableMouvements();
// Makes the Store keep it: builds it from the records the first time (or when it is behind),
// reporting progress; a map lookup afterwards. Every reader below calls it first.
// Raises ErreurStockage when the table cannot be written.
void deriverMouvements(const Store& store, const Progression& progression = {});

// stockDisponible of the stored movements (in that store when magasinId is not empty).
double stockDisponible(const Store& store, std::string_view articleId,
                       std::string_view magasinId = {});
// coutMoyen of the stored movements.
double coutMoyen(const Store& store, std::string_view articleId);
// The states of those articles (quantity in that store or overall, average cost), read in a few
// rows each, or in one pass over the summaries for a long list.
EtatsStock etatsStock(const Store& store, const std::vector<std::string>& articleIds,
                      std::string_view magasinId = {});
// valeurStock of the stored movements.
std::int64_t valeurStock(const Store& store, const std::vector<std::string>& articleIds,
                         std::string_view magasinId = {});
// The stock value at the day `jour` (YYYY-MM-DD) of the financial statements: over the
// movements dated before that day, for each article max(0, its quantity) × its average cost,
// summed in the order of the articles' first movements and rounded to the franc, as the
// statements' whole-history chronology gives it. Reads each article's state at the end of its
// last month before the day's month, then the movements of the day's month before the day.
std::int64_t valeurStockAu(const Store& store, std::string_view jour);

// A page of the stored movements, newest first (stored order), with how many the filters keep.
struct PageMouvements {
  std::vector<Mouvement> mouvements;
  std::int64_t total = 0;
};
// The movements of that store and of that article (each filter left out when empty), from
// position `debut`, at most `nombre` of them; only the records of the page are read.
PageMouvements pageMouvements(const Store& store, std::string_view magasinId,
                              std::string_view articleId, std::size_t debut, std::size_t nombre);

}  // namespace kelvo
