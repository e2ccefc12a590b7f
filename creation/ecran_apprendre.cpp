/*
 * Serves the learning cards, the marking of a card as read and the printable guide, through
 * handlers that take the store and clock from the request's context and leave the content to
 * creation/apprendre.hpp.
 */
#include "creation/ecran_apprendre.hpp"

#include "core/dates.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "core/traduction.hpp"
#include "creation/apprendre.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr const char* kModule = "apprendre";

json ecranApprendre(Contexte& ctx, const json&) {
  return vueApprendre(ctx.store, aujourdhui(ctx.horloge));
}

json actionMarquerFicheLue(Contexte& ctx, const json& arguments) {
  const std::string id = referenceSaisie(arguments, "id", "Fiche introuvable.");
  const std::vector<std::string> lues = marquerFicheLue(ctx.store, id);
  // The count is taken from the list just returned, so both values describe the same state.
  return {{"lues", lues}, {"nombreLues", nombreFichesLues(lues)}};
}

json documentGuide(Contexte& ctx, const json&) {
  // One translator serves both calls, so the guide's text and its reference are in the same
  // language.
  const Traducteur traducteur = traducteurDe(ctx.store);
  return {{"html", imprimerGuide(traducteur)},
          {"reference", referenceGuide(traducteur.langue())},
          {"kind", "Guide"}};
}

}  // namespace

void enregistrerRoutesApprendre(Routes& routes) {
  routes.ecrans["apprendre"] = Route{ecranApprendre, kModule, ""};
  routes.actions["marquerFicheLue"] = Route{actionMarquerFicheLue, kModule, ""};
  routes.documents["guide"] = Route{documentGuide, kModule, ""};
}

}  // namespace kelvo
