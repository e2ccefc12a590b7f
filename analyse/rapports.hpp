#pragma once
// The reports: seven CSV files built from the Store at the moment of the export.
#include "core/api.hpp"

namespace kelvo {

// The reports screen and its exports (module "rapports").
void enregistrerRoutesRapports(Routes& routes);

}  // namespace kelvo
