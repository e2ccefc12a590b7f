#pragma once
// The project screen (module "projet"): the questionnaire with its stored or default answers,
// the activities those answers propose with their reasons, the chosen activity, the start-up
// calculator's lists and figures; its actions save the answers, choose an activity, save the
// calculator and carry its figures into the business plan.
#include <nlohmann/json.hpp>

#include "core/api.hpp"

namespace kelvo {

class Store;

// What the screen shows, every text in the shop's language.
nlohmann::json ecranProjet(const Store& store);

void enregistrerRoutesProjet(Routes& routes);

}  // namespace kelvo
