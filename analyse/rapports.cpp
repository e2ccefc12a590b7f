#include "analyse/rapports.hpp"

namespace kelvo {

void enregistrerRoutesRapports(Routes&) {}

}  // namespace kelvo
