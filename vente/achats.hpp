#pragma once
// Suppliers and purchases: the supplier file (`fournisseurs`), the purchases (`achats`) that put
// goods into stock at their landed cost, the supplier payments (`paiementsFournisseurs`), and the
// supplier debts computed from them (oldest purchase first).
#include "core/api.hpp"

namespace kelvo {

// The suppliers screen, its actions and the purchase voucher (module "fournisseurs").
void enregistrerRoutesFournisseurs(Routes& routes);

}  // namespace kelvo
