#include "pilotage/tableau_de_bord.hpp"

namespace kelvo {

void enregistrerRoutesTableauDeBord(Routes&) {}

}  // namespace kelvo
