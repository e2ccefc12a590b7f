#include "finances/tresorerie.hpp"

namespace kelvo {

void enregistrerRoutesFinances(Routes&) {}

}  // namespace kelvo
