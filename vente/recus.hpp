#pragma once
// The two printouts of a sale: the 76 mm till receipt and the A4 invoice. Both are whole pages
// (pageImprimable) with every value coming from records escaped; the register screen and the
// sales register hand them to the document output with the sale number as reference and the
// kinds below.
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
std::string imprimerFacture(const Vente& vente, const Client* client,
                            const nlohmann::json& entreprise, const Traducteur& traducteur);

}  // namespace kelvo
