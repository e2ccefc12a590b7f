#pragma once
// The suppliers screen: its read model, the live purchase total, its actions and the purchase
// voucher, over the rules of vente/achats.hpp.
//
// The screen ("fournisseurs") reads its figures from the summaries of vente/achats_index.hpp and
// pages its two long lists on the server: the query members pageAchats and pagePaiements (from
// 0) choose the page of purchases and of supplier payments, and fournisseurId, when it names a
// stored supplier, narrows both lists (and their totals) to that supplier's records.
#include <cstdint>

#include "core/api.hpp"

namespace kelvo {

// How many purchases and supplier payments one page of the screen shows.
inline constexpr std::int64_t kAchatsParPage = 25;
inline constexpr std::int64_t kPaiementsParPage = 25;

// The suppliers screen, its computation, its actions and the purchase voucher (module
// "fournisseurs"; annulerAchat needs the permission "annuler").
void enregistrerRoutesFournisseurs(Routes& routes);

}  // namespace kelvo
