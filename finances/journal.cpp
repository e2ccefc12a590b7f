#include "finances/journal.hpp"

namespace kelvo {

void enregistrerRoutesComptabilite(Routes&) {}

}  // namespace kelvo
