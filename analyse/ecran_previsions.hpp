#pragma once
// The forecasts screen (module "previsions"): the money available now, the averages of the last
// three months and the events the user expects; the three projections of a horizon and a
// scenario (forecast, favourable with sales + 15 %, prudent with sales − 20 %) and the first
// month the forecast turns negative; saving the whole list of events.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "analyse/previsions.hpp"
#include "core/api.hpp"

namespace kelvo {

// The three projections of one horizon from the current month (UTC) of `maintenantMs`.
struct Previsions {
  std::int64_t argentDisponible = 0;
  std::string moisCourant;
  MoyennesMensuelles moyennes;
  std::vector<MoisPrevu> prevu, favorable, prudent;
};
Previsions calculerPrevisions(const Store& store, std::int64_t maintenantMs,
                              const Scenario& scenario, int horizon);

// GET ecrans/previsions, the calcul previsions and the action enregistrerEvenementsPrevision.
void enregistrerRoutesPrevisions(Routes& routes);

}  // namespace kelvo
