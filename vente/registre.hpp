#pragma once
// The sales register: the sales of a period with their summary, the reprints, the CSV export
// and the cancellation of a sale (which stays stored, struck through, with its reason).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"
#include "core/tri.hpp"
#include "vente/clients.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

class Store;
struct Horloge;

struct ResumeVentes {
  std::int64_t ventes = 0;
  std::int64_t nombre = 0;
  std::int64_t encaisse = 0;
  std::int64_t credits = 0;
  std::int64_t panierMoyen = 0;
};
// Over the sales not cancelled whose date is in [debut, fin): the sum of total, their number,
// their paye plus the client payments of the period not cancelled (write-offs excluded), the
// sum of total − paye, and ventes / nombre rounded (0 without a sale).
ResumeVentes resumeVentes(const ListeVentes& ventes, const std::vector<Encaissement>& paiements,
                          std::string_view debut, std::string_view fin);

// The same summary over the stored sales and payments, read from the derived tables: the rows of
// the period, or, for bounds of at most 7 characters (the whole history's "0000" to "9999"),
// the monthly summaries alone.
ResumeVentes resumeVentes(const Store& store, std::string_view debut, std::string_view fin);

// The register's rows: the sales whose date is in [debut, fin) and whose number, client name and
// line labels joined by spaces, in French lower case, contain `recherche` (trimmed and lower-cased;
// empty keeps them all), in stored order. Names are those of `clients` (the first of each id).
std::vector<const Vente*> ventesDuRegistre(const ListeVentes& ventes,
                                           const std::vector<Client>& clients,
                                           std::string_view debut, std::string_view fin,
                                           std::string_view recherche);

// The columns the register sorts by, as the screen's "tri" argument names them.
inline constexpr std::string_view kClesTriRegistre[] = {"numero", "date", "total", "reste"};

// Rows per page of the register screen.
inline constexpr std::int64_t kVentesParPage = 100;

// One page of those rows over the stored sales.
struct PageRegistre {
  std::vector<Vente> ventes;      // the rows of the page, in stored order
  std::int64_t nombreLignes = 0;  // the rows over all pages
  std::int64_t page = 0;          // the page given, from 0: the last one when asked beyond it
};
// Page `page` (from 0; below 0 counts as 0) of ventesDuRegistre over the stored sales and
// clients, `parPage` rows a page, read from the derived table: the period's rows, or the
// summaries and the stored order for the whole history; a search reads the period's rows whose
// number, labels or client name hold its longest word, then keeps those that hold it all.
// A sort (keys kClesTriRegistre) orders the rows over all pages before paging; ties keep
// the stored order.
PageRegistre pageRegistre(const Store& store, std::string_view debut, std::string_view fin,
                          std::string_view recherche, std::int64_t page, std::int64_t parPage,
                          const std::optional<TriDemande>& tri = std::nullopt);

// Cancels a sale and returns it: "Vente introuvable." for an unknown id; an already cancelled
// sale comes back unchanged (nothing written); "Indiquez le motif de l'annulation." for an empty
// reason, a reason longer than a note; else the sale is replaced in place (annulee, annuleeLe now,
// trimmed motif), its stock comes back (annulation-vente movements at the current average cost) and
// "vente_annulee" is logged. A refused write of the movements leaves the sale cancelled and raises
// ErreurStockage.
Vente annulerVente(Store& store, const Horloge& horloge, std::string_view venteId,
                   std::string_view motif);

// The register tab of "ventes-achats": its screen, the cancellation and the CSV export.
void enregistrerRoutesRegistre(Routes& routes);

}  // namespace kelvo
