#pragma once
// The quick-sale register as the server runs it: what the screen sends for a cart, the figures it
// shows for it, and the validation of a sale with every check done here, whatever the page
// believed when it drew, and the routes of that screen.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

class Store;
struct Horloge;

// A cart as the register sends it.
struct PanierCaisse {
  std::vector<LigneVente> lignes;
  double remise = 0;                    // already max(0, typed)
  std::string mode{kModeEspeces};       // the chosen mode button
  std::optional<double> recu;           // nullopt: the received field is empty
  std::optional<std::string> clientId;  // nullopt: walk-in client
  std::string magasinId;                // empty: the default store
};

// Reads {lignes, remise, mode, recu, clientId, magasinId} as the screen sends them, refusing
// (ErreurMetier) what it never sends instead of reading it as something else: an articleId,
// clientId or magasinId that is neither a text nor null ("Article introuvable.", "Client
// introuvable.", "Magasin introuvable."), a mode that is not a text ("Mode de paiement
// inconnu."), a quantity, discount or received amount that is not a number, is negative or is
// beyond the bounds (verifierQuantite, verifierMontant: "La quantité", "La remise", "Le montant
// reçu"). Then each line keeps articleId, libelle and prixUnitaire, its quantity becomes
// max(0.001, q) to 3 decimals (absent, null or 0 gives 1, as the emptied field counts) and its
// discount 0, and a free line's price is rounded; an absent or null discount is 0, an absent or
// null received amount is the empty field, an empty or null id is none.
PanierCaisse lirePanierCaisse(const nlohmann::json& corps);

// What the chosen client may still take on credit, as the ceiling check counts it.
struct CreditDuClient {
  double plafond = 0;   // the client's ceiling; 0 = none
  std::int64_t du = 0;  // what the client owes now (duDuClient)
  // floor(plafond − du), never below 0; nullopt without a ceiling
  std::optional<std::int64_t> possible;
  bool depasse = false;  // the cart's remainder on credit is above `possible`
};

struct CalculPanier {
  std::vector<std::int64_t> montants;  // montantLigne of each line, in order
  std::int64_t total = 0;
  std::int64_t recu = 0;  // what the received field counts for
  Repartition repartition;
  std::optional<CreditDuClient> credit;  // only when a stored client is chosen
};
// total = totalVente; the received amount is the field, or when empty 0 in "Crédit" mode and the
// total otherwise; then repartirPaiement. Leaves `credit` empty: it needs the store.
CalculPanier calculerPanier(const PanierCaisse& panier);

// The client's credit left for a remainder of `reste` on credit; nullopt when no client is
// chosen or the file holds none of that id.
std::optional<CreditDuClient> creditDuClient(const Store& store,
                                             const std::optional<std::string>& clientId,
                                             std::int64_t reste);

// The cart with each article line at the catalogue's price of now (prixVente): a price the page
// sends is never used, the cart offers no way to change one. "Article introuvable." when a line
// names an article the catalogue does not hold.
PanierCaisse panierAuCatalogue(const Store& store, PanierCaisse panier);

// The checks of a register sale, in order, without storing anything; returns its figures, the
// cart priced by panierAuCatalogue. Refusals (ErreurMetier): "Mode de paiement inconnu." for a
// mode outside the four; those of panierAuCatalogue; "Ajoutez au moins un article." (no line or
// total 0); "Le montant d'une ligne sans article doit être supérieur à zéro." (a free line whose
// rounded price is 0 or less); "Magasin introuvable."
// for a requested store that is not an active one; those of verifierSaisieVente on the sale it
// would store; "Il reste {1} à payer : choisissez le client qui doit cette somme." (remainder
// without client, {1} as money); "Ce crédit dépasse le plafond accordé à ce client ({1}) : il
// peut encore prendre {2} à crédit." (depassePlafond with the client's debt computed now, {1} =
// its ceiling, {2} = the credit still possible, as money), or "... ({1}) : il n'a plus de crédit
// possible." when none is left. The figures carry the client's credit.
CalculPanier verifierVenteCaisse(const Store& store, const PanierCaisse& panier);
// verifierVenteCaisse, then stores the sale through enregistrerVente: the priced lines, paye of
// the split, mode "Crédit" when nothing is paid and "Espèces"
// for a partly paid "Crédit", due date 7 days after today when something remains, the seller of
// the session (vendeurCourant), origine "caisse", empty note, date now, the resolved store.
Vente validerVenteCaisse(Store& store, const Horloge& horloge, std::string_view utilisateurId,
                         const PanierCaisse& panier);

// The store a register sale takes its stock from: the requested id when it is an active store,
// else the first active store, else "principal".
std::string magasinDeCaisse(Store& store, std::string_view demande);

// The register screen, its computations, the sale action and the receipt and invoice documents
// (module "caisse").
void enregistrerRoutesCaisse(Routes& routes);

}  // namespace kelvo
