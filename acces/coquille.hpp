#pragma once
// What the application shell needs from the server: the catalogue, the company profile and
// who is signed in (GET /api/ecrans/coquille), and the company form's save
// (POST /api/actions/enregistrerStructure).
#include "core/api.hpp"

namespace kelvo {

void enregistrerRoutesCoquille(Routes& routes);

}  // namespace kelvo
