#pragma once
// The sales register: the sales of a period with their summary, the reprints, the CSV export
// and the cancellation of a sale (which stays stored, struck through, with its reason).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"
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

// Cancels a sale and returns it: "Vente introuvable." for an unknown id; an already cancelled
// sale comes back unchanged (nothing written); "Indiquez le motif de l'annulation." for an empty
// reason; else the sale is replaced in place (annulee, annuleeLe now, trimmed motif), its stock
// comes back (annulation-vente movements at the current average cost) and "vente_annulee" is
// logged. A refused write of the movements leaves the sale cancelled and raises ErreurStockage.
Vente annulerVente(Store& store, const Horloge& horloge, std::string_view venteId,
                   std::string_view motif);

// The register tab of "ventes-achats": its screen, the cancellation and the CSV export.
void enregistrerRoutesRegistre(Routes& routes);

}  // namespace kelvo
