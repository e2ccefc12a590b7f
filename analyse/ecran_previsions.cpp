/*
 * Serves the forecasts: the screen gives the starting data, the calculation route projects them
 * over 3 or 12 months, and an action saves the expected events. Each projection starts from the
 * same money available, monthly averages and known items, and differs only by its change in sales.
 * User input is checked before any projection runs, and a bad value raises a business error.
 */
#include "analyse/ecran_previsions.hpp"

#include <cmath>

#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr std::string_view kModule = "previsions";
// A percentage typed in the scenario fields: far beyond any believable change, and small enough
// that the scaled averages stay inside the bounds of every sum.
constexpr int kPourcentageMaximum = 1000;

json listeJson(const std::vector<MoisPrevu>& mois) {
  json liste = json::array();
  for (const MoisPrevu& m : mois) liste.push_back(versJson(m));
  return liste;
}

json evenementsJson(const std::vector<EvenementPrevision>& evenements) {
  json liste = json::array();
  for (const EvenementPrevision& e : evenements) liste.push_back(versJson(e));
  return liste;
}

// The first seven characters of the ISO date, "2026-03" for 2026-03-15. The month is the UTC one:
// at 00:30 on 1 April in Lagos it is still March.
std::string moisCourant(std::int64_t maintenantMs) { return isoUtc(maintenantMs).substr(0, 7); }

json ecranPrevisions(Contexte& ctx, const json&) {
  const std::string mois = moisCourant(ctx.horloge.maintenantMs());
  return {{"argentDisponible", argentDisponible(ctx.store)},
          {"moisCourant", mois},
          {"moyennes", versJson(moyennesEnregistrees(ctx.store, mois))},
          {"evenements", evenementsJson(lireEvenementsPrevision(ctx.store))}};
}

// An absent value means no change. Fractions are refused, not rounded: -20 passes, 12.5 throws.
// The range check comes before the cast, which is undefined for a double that doesn't fit an int.
int pourcentage(const json& arguments, const char* membre) {
  const std::optional<double> v = nombreSaisi(arguments, membre);
  if (!v) return 0;
  if (!std::isfinite(*v) || std::trunc(*v) != *v || std::abs(*v) > kPourcentageMaximum) {
    throw ErreurMetier("Le pourcentage doit être un nombre entier entre -1000 et 1000.");
  }
  return static_cast<int>(*v);
}

json calculPrevisions(Contexte& ctx, const json& arguments) {
  const std::optional<double> h = nombreSaisi(arguments, "horizon");
  // An absent horizon means 12. Any value other than 3 or 12 becomes 0, which the next line turns
  // into an error: 6 and 3.5 both end there.
  const int horizon = h && (*h == 3 || *h == 12) ? static_cast<int>(*h) : h ? 0 : 12;
  if (horizon == 0) throw ErreurMetier("L'horizon doit être de 3 ou 12 mois.");
  const Scenario scenario{pourcentage(arguments, "ventes"), pourcentage(arguments, "charges")};
  const Previsions p = calculerPrevisions(ctx.store, ctx.horloge.maintenantMs(), scenario, horizon);
  // Only the main forecast is searched: a month that is negative in the prudent one alone leaves
  // premierNegatif null.
  const MoisPrevu* negatif = premierMoisNegatif(p.prevu);
  return {{"argentDisponible", p.argentDisponible},
          {"moisCourant", p.moisCourant},
          {"moyennes", versJson(p.moyennes)},
          {"horizon", horizon},
          {"prevu", listeJson(p.prevu)},
          {"favorable", listeJson(p.favorable)},
          {"prudent", listeJson(p.prudent)},
          {"premierNegatif", negatif ? json(negatif->mois) : json(nullptr)}};
}

json actionEnregistrerEvenements(Contexte& ctx, const json& arguments) {
  // A missing list is passed on as null, leaving enregistrerEvenementsPrevision to judge it; the
  // answer holds the events that call returns.
  const json liste = arguments.is_object() && arguments.contains("evenements")
                         ? arguments["evenements"]
                         : json(nullptr);
  return {{"evenements", evenementsJson(enregistrerEvenementsPrevision(ctx.store, liste))}};
}

}  // namespace

Previsions calculerPrevisions(const Store& store, std::int64_t maintenantMs,
                              const Scenario& scenario, int horizon) {
  Previsions p;
  p.argentDisponible = argentDisponible(store);
  p.moisCourant = moisCourant(maintenantMs);
  p.moyennes = moyennesEnregistrees(store, p.moisCourant);
  const std::vector<ElementConnu> connus = elementsConnus(store);
  // Only the sales change varies between calls; the charges change, the horizon and the data read
  // once above are shared, so the three results can be compared month by month.
  const auto projection = [&](int ventes) {
    return projeter(p.argentDisponible, p.moisCourant, p.moyennes, connus,
                    Scenario{ventes, scenario.charges}, horizon);
  };
  p.prevu = projection(scenario.ventes);
  // The margins are added in points to the user's own figure: sales at +10 give +25 here and -10
  // for the prudent one.
  p.favorable = projection(scenario.ventes + 15);
  p.prudent = projection(scenario.ventes - 20);
  return p;
}

void enregistrerRoutesPrevisions(Routes& routes) {
  const std::string module(kModule);
  routes.ecrans["previsions"] = Route{ecranPrevisions, module, ""};
  // Projections have their own route because they depend on the scenario and horizon typed; the
  // screen route takes no arguments into account.
  routes.calculs["previsions"] = Route{calculPrevisions, module, ""};
  routes.actions["enregistrerEvenementsPrevision"] = Route{actionEnregistrerEvenements, module, ""};
}

}  // namespace kelvo
