#pragma once
// The advisor screen (module "conseiller"): the list of advice computed when it is drawn.
#include "core/api.hpp"

namespace kelvo {

// GET ecrans/conseiller.
void enregistrerRoutesConseiller(Routes& routes);

}  // namespace kelvo
