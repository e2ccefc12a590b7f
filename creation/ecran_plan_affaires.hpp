#pragma once
// The business plan screen: the plan with its forecast, every edit saved at once, the log of
// the prepared funding files and the funding file itself.
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/api.hpp"
#include "creation/plan_affaires.hpp"

namespace kelvo {

// The plan `actuel` with the members of `saisie` that are present replacing its own; raises
// ErreurMetier with a French sentence for a member of the wrong kind or out of its bounds.
PlanAffaires planSaisi(const PlanAffaires& actuel, const nlohmann::json& saisie);

// GET /api/ecrans/plan-affaires; POST /api/actions/enregistrerPlanAffaires {"plan":{…}} and
// noterDossierPlan {"rubriques":[…],"destinataire":"…"}; POST /api/documents/dossierPlan
// {"rubriques":[…]}.
void enregistrerRoutesPlanAffaires(Routes& routes);

}  // namespace kelvo
