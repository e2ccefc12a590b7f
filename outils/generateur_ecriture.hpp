#pragma once
// Turns the generated master records and trade into the program's records and writes each
// collection into the Store in one write, newest first where the program keeps that order.
#include <cstdint>

#include "outils/generateur_activite.hpp"
#include "outils/generateur_boutique.hpp"
#include "outils/generateur_referentiel.hpp"

namespace kelvo {

class Store;

// Writes the company profile, the stores, the articles, the clients and the suppliers.
// Raises ErreurStockage when a write is refused.
void ecrireReferentiel(Store& store, const Referentiel& r, BilanBoutique& bilan);
// Writes every collection of the trade (sales, payments, write-offs, documents, purchases,
// supplier payments, movements, the activity log), releasing each part of `a` once written.
// Raises ErreurStockage when a write is refused.
void ecrireActivite(Store& store, const Referentiel& r, Activite& a, std::uint64_t graine,
                    BilanBoutique& bilan);

}  // namespace kelvo
