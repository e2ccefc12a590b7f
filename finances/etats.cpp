#include "finances/etats.hpp"

namespace kelvo {

void enregistrerRoutesEtats(Routes&) {}

}  // namespace kelvo
