#pragma once
// The "Impôts & échéances" screen (module "impots"): the country's warning, the calendar of the
// ticked obligations with each period's estimate and state, the list of obligations to edit, and
// the payment of a period.
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "core/api.hpp"
#include "finances/impots.hpp"

namespace kelvo {

// The calendar's rows as the page shows them: period, deadline, estimate, state and its label,
// the amount paid and whether "Payer" is offered.
nlohmann::json calendrierJson(const Store& store, const std::vector<Obligation>& obligations,
                              std::string_view aujourdhui);

// GET ecrans/impots, the calcul calendrierImpots (the calendar of the list being edited), the
// actions enregistrerObligations and payerImpot.
void enregistrerRoutesImpots(Routes& routes);

}  // namespace kelvo
