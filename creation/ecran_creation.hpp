#pragma once
// The "Création d'entreprise" screen: the legal-form questions with the advised form and the six
// forms side by side, then the formalities step by step with their progress.
//   GET  /api/ecrans/creation                → the whole screen (see ecranCreation)
//   POST /api/actions/enregistrerChoixForme  {choixForme: {personnes?, protegerBiens?, …}}
//   POST /api/actions/choisirFormeJuridique  {forme}     ("" follows the advice)
//   POST /api/actions/majDemarche            {etapeId, statut?, date?, note?}
// Each action answers the whole screen again, so the page never works out the advice, the steps
// shown or the progress itself.
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/api.hpp"

namespace kelvo {

class Store;

// The screen's data for `aujourdhui` (YYYY-MM-DD): {choixForme, formeChoisie, conseil {id, nom,
// raison}, formeActuelle, societe, formes, sourceFormes, etapes (the shown steps, each with its
// record's statut, date and note), progression {faites, total, pourcentage}, sourceEtapes,
// professionnels}.
nlohmann::json ecranCreation(const Store& store, std::string_view aujourdhui);

void enregistrerRoutesCreation(Routes& routes);

}  // namespace kelvo
