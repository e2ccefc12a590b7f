/*
 * Serves the advisor screen by running conseils on the store at the clock's current time and
 * turning each result into JSON, in the order received, with nothing cached between calls.
 */
#include "analyse/ecran_conseiller.hpp"

#include "analyse/conseiller.hpp"
#include "core/horloge.hpp"

namespace kelvo {

namespace {

nlohmann::json ecranConseiller(Contexte& ctx, const nlohmann::json&) {
  nlohmann::json liste = nlohmann::json::array();
  for (const Conseil& c : conseils(ctx.store, ctx.horloge.maintenantMs())) {
    liste.push_back(versJson(c));
  }
  return {{"conseils", std::move(liste)}};
}

}  // namespace

void enregistrerRoutesConseiller(Routes& routes) {
  routes.ecrans["conseiller"] = Route{ecranConseiller, "conseiller", ""};
}

}  // namespace kelvo
