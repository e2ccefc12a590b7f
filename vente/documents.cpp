#include "vente/documents.hpp"

namespace kelvo {

void enregistrerRoutesDocuments(Routes&) {}

}  // namespace kelvo
