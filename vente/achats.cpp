#include "vente/achats.hpp"

namespace kelvo {

void enregistrerRoutesFournisseurs(Routes&) {}

}  // namespace kelvo
