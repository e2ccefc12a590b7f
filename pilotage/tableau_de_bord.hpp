#pragma once
// The dashboard's figures: the day's and the week's sales, the money received, what clients
// owe, the best sellers of the week and, for roles that see margins, the money available and
// the month's profit. Nothing is stored.
#include "core/api.hpp"

namespace kelvo {

// GET ecrans/tableauDeBord (module "dashboard").
void enregistrerRoutesTableauDeBord(Routes& routes);

}  // namespace kelvo
