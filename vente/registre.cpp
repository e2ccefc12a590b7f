#include "vente/registre.hpp"

namespace kelvo {

void enregistrerRoutesRegistre(Routes&) {}

}  // namespace kelvo
