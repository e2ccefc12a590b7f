#pragma once
// The alerts screen and the count of the sidebar's badge. A session sees the alerts of the
// modules its role may open only: an alert it could not act on is neither shown nor counted.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/api.hpp"
#include "pilotage/alertes.hpp"

namespace kelvo {

struct DroitsDeSession;

// The list the session sees at this moment, in the interface language.
std::vector<Alerte> alertesDeLaSession(const Store& store, const Horloge& horloge,
                                       const DroitsDeSession& droits);
// How many: the badge.
std::int64_t nombreAlertesDeLaSession(const Store& store, const Horloge& horloge,
                                      const DroitsDeSession& droits);

// GET ecrans/alertes (module "alertes"): {"alertes": [{id, niveau, module, texte}]};
// GET ecrans/badgeAlertes (any signed-in session): {"alertes": how many}, 0 for a role that may
// not open the alerts. Also hands the count to the shell's own data.
void enregistrerRoutesAlertes(Routes& routes);

}  // namespace kelvo
