#pragma once
// The staff screen (module "personnel", which only users allowed to see salaries open): the
// employees with the advance each has still to repay, one month's attendance grid, the advances,
// the latest task entries and the accounts an advance may be paid from; and its actions.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {

class Store;
struct Horloge;

// The advances the screen lists, the latest first.
inline constexpr std::size_t kAvancesAffichees = 200;

// The active money accounts an advance or a pay may come from, and the one proposed: the first
// active cash account, else the first active account ("" when none).
struct ComptesDeVersement {
  std::vector<Compte> comptes;
  std::string parDefaut;
};
ComptesDeVersement comptesDeVersement(const std::vector<Compte>& comptes);

// The screen's data for a month (YYYY-MM; the current month when none or no valid one is given).
nlohmann::json ecranPersonnel(const Store& store, const Horloge& horloge, std::string_view mois);

void enregistrerRoutesPersonnel(Routes& routes);

}  // namespace kelvo
