#include "vente/ventes.hpp"

namespace kelvo {

void enregistrerRoutesCaisse(Routes&) {}

}  // namespace kelvo
