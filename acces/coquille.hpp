#pragma once
// What the application shell needs from the server: the catalogue, the company profile and
// who is signed in (GET /api/ecrans/coquille), and the company form's save
// (POST /api/actions/enregistrerStructure).
#include <cstdint>

#include "core/api.hpp"

namespace kelvo {

class Store;
struct Horloge;
struct DroitsDeSession;

void enregistrerRoutesCoquille(Routes& routes);

// The alerts are computed by a layer above the shell, which cannot include it: that layer hands
// in the function giving how many alerts a session sees, once, before any request. Without it
// the shell shows no badge.
using CompteurAlertes = std::int64_t (*)(const Store& store, const Horloge& horloge,
                                         const DroitsDeSession& droits);
void brancherCompteurAlertes(CompteurAlertes compteur);

}  // namespace kelvo
