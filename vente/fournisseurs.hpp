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
// "fournisseurs"; annulerAchat needs the permission "annuler"). Beyond the refusals of
// vente/achats.hpp, the actions refuse before anything is written what the forms cannot send: a
// purchase line naming an article the catalogue does not hold ("Article introuvable.", also for
// an id that is not a text), a quantity, price, fee or amount paid that is not a number or is
// beyond the bounds (a negative amount paid still counts as nothing paid), a store id that is
// not a text; a payment to no supplier of the file, or in a mode outside
// kModesPaiementFournisseur; the cancellation of a purchase the file does not hold ("Achat
// introuvable."). A purchase line takes the article's name.
void enregistrerRoutesFournisseurs(Routes& routes);

}  // namespace kelvo
