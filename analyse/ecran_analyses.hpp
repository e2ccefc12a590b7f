#pragma once
// The analyses screen's routes: the indicators of a period and the CSV of the margins.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/api.hpp"

namespace kelvo {

// "mois", "trimestre", "annee" or "annee-prec"; anything else reads as "mois".
std::string periodeDesAnalyses(const nlohmann::json& arguments);

void enregistrerRoutesAnalyses(Routes& routes);

}  // namespace kelvo
