/*
 * Turns a session's rights into the alerts it may see, for the full list and for the badge number.
 * Both screen handlers look up the rights of the current user, then go through alertesDeLaSession,
 * the one place where alerts are filtered. The same count function is also handed over when the
 * routes are registered.
 */
#include "pilotage/ecran_alertes.hpp"

#include "acces/connexion.hpp"
#include "acces/coquille.hpp"
#include "core/dates.hpp"
#include "core/traduction.hpp"

namespace kelvo {

using nlohmann::json;

std::vector<Alerte> alertesDeLaSession(const Store& store, const Horloge& horloge,
                                       const DroitsDeSession& droits) {
  // The screen's own right comes first: without it the list is empty, even if the role could open
  // the modules the alerts come from.
  if (!droits.peutOuvrir("alertes")) return {};
  return listeAlertes(store, aujourdhui(horloge), traducteurDe(store),
                      [&](std::string_view module) { return droits.peutOuvrir(module); });
}

std::int64_t nombreAlertesDeLaSession(const Store& store, const Horloge& horloge,
                                      const DroitsDeSession& droits) {
  // Counts the filtered list itself, so the badge follows the same rules as the screen, at the
  // cost of building the texts.
  return static_cast<std::int64_t>(alertesDeLaSession(store, horloge, droits).size());
}

namespace {

json ecranAlertes(Contexte& ctx, const json&) {
  const DroitsDeSession droits = droitsDeLaSession(ctx.store, ctx.utilisateurId);
  json liste = json::array();
  for (const Alerte& a : alertesDeLaSession(ctx.store, ctx.horloge, droits)) {
    liste.push_back({{"id", a.id}, {"niveau", a.niveau}, {"module", a.module}, {"texte", a.texte}});
  }
  return {{"alertes", std::move(liste)}};
}

json ecranBadge(Contexte& ctx, const json&) {
  const DroitsDeSession droits = droitsDeLaSession(ctx.store, ctx.utilisateurId);
  return {{"alertes", nombreAlertesDeLaSession(ctx.store, ctx.horloge, droits)}};
}

}  // namespace

void enregistrerRoutesAlertes(Routes& routes) {
  routes.ecrans["alertes"] = Route{ecranAlertes, "alertes", ""};
  // The shell reads the count again after a change, whichever module is open.
  routes.ecrans["badgeAlertes"] = Route{ecranBadge, "", ""};
  brancherCompteurAlertes(nombreAlertesDeLaSession);
}

}  // namespace kelvo
