#include "vente/clients.hpp"

namespace kelvo {

void enregistrerRoutesClients(Routes&) {}

}  // namespace kelvo
