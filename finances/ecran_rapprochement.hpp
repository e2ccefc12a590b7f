#pragma once
// The "Rapprochement bancaire" tab of the accounting screen: the accounts a statement can be
// compared with, the figures of the chosen one and its links, the proposals for a statement
// file, and validating, undoing and recording (module "comptabilite").
#include "core/api.hpp"

namespace kelvo {

void enregistrerRoutesRapprochement(Routes& routes);

}  // namespace kelvo
