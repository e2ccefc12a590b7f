#pragma once
// The two printouts of a sale, the 76 mm till receipt and the A4 invoice, and the 76 mm receipt of
// a client payment. All are whole pages (pageImprimable) with every value coming from records
// escaped; the register screen, the sales register and the clients screen hand them to the
// document output with the sale's or the payment's number as reference and the kinds below.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "vente/clients.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

class Traducteur;

inline constexpr std::string_view kGenreRecu = "Reçu";
inline constexpr std::string_view kGenreFacture = "Facture";

// `client` may be null (walk-in client); `entreprise` is the company profile (nom, type,
// commune, region, responsable).
std::string imprimerRecu(const Vente& vente, const Client* client, const nlohmann::json& entreprise,
                         const Traducteur& traducteur);
// The receipt of a client payment, worded as a sale's: company, "Reçu de paiement", "Reçu n°"
// and the payment number, its date and time, the client's name and code, the mark of a
// cancelled payment, "Payé" (mode) with the amount and "Reste dû" with resteDu (what the client
// owed once the payment was made), the payment's note when it has one, then the thanks.
std::string imprimerRecuEncaissement(const Encaissement& paiement, const Client& client,
                                     std::int64_t resteDu, const nlohmann::json& entreprise,
                                     const Traducteur& traducteur);
std::string imprimerFacture(const Vente& vente, const Client* client,
                            const nlohmann::json& entreprise, const Traducteur& traducteur);

}  // namespace kelvo
