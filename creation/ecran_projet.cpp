/*
 * Answers the project screen's requests. Each action checks its body before anything is saved, so
 * an ErreurMetier leaves the stored project as it was. The actions that change the project read it
 * from the store, replace their part, save it and build the reply again from the store, so the
 * reply shows what was kept. The one that carries the figures over reads the project and writes
 * the business plan instead.
 */
#include "creation/ecran_projet.hpp"

#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/traduction.hpp"
#include "creation/plan_affaires.hpp"
#include "creation/projet.hpp"
#include "creation/projet_plan.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr std::string_view kModule = "projet";

// Only labels go through the translator. champ and valeur leave as codes, because saved answers
// use the same codes in every language.
json questionsEnJson(const Traducteur& t) {
  json questions = json::array();
  for (const QuestionProjet& q : questionsProjet()) {
    json choix = json::array();
    for (const ChoixQuestion& c : q.choix) {
      choix.push_back({{"valeur", c.valeur}, {"libelle", t.traduire(c.libelle)}});
    }
    questions.push_back({{"champ", q.champ},
                         {"question", t.traduire(q.question)},
                         {"plusieurs", q.plusieurs},
                         {"choix", std::move(choix)}});
  }
  return questions;
}

// Keeps the order proposerIdees gives. Each idea's activite pointer is followed unchecked, so
// proposerIdees must set it on every idea it returns.
json ideesEnJson(const ReponsesProjet& reponses, const Traducteur& t) {
  json idees = json::array();
  for (const IdeeProposee& i : proposerIdees(reponses)) {
    json raisons = json::array();
    for (std::string_view r : i.raisons) raisons.push_back(t.traduire(r));
    idees.push_back({{"id", i.activite->id},
                     {"nom", t.traduire(i.activite->nom)},
                     {"description", t.traduire(i.activite->description)},
                     {"minimum", i.activite->minimum},
                     {"maximum", i.activite->maximum},
                     {"raisons", std::move(raisons)}});
  }
  return idees;
}

json calculEnJson(const CalculDemarrage& c) {
  return {{"investissements", c.investissements},
          {"chargesMensuelles", c.chargesMensuelles},
          {"reserve", c.reserve},
          {"besoin", c.besoin},
          {"ressources", c.ressources},
          {"manque", c.manque},
          {"ventesPourCouvrir", c.ventesPourCouvrir}};
}

// A body is an object; anything else is no request a screen sends.
const json& objetSaisi(const json& arguments) {
  // value() on a JSON array or number throws the library's own type error, so this check has to
  // come before any member is read.
  if (!arguments.is_object()) throw ErreurMetier("La demande est illisible.");
  return arguments;
}

json actionReponses(Contexte& ctx, const json& arguments) {
  Projet projet = lireProjet(ctx.store);
  projet.reponses = reponsesSaisies(objetSaisi(arguments).value("reponses", json()));
  enregistrerProjet(ctx.store, projet);
  return ecranProjet(ctx.store);
}

json actionChoisir(Contexte& ctx, const json& arguments) {
  const json& saisie = objetSaisi(arguments);
  const ReponsesProjet reponses = reponsesSaisies(saisie.value("reponses", json()));
  // Fetched as JSON, not as a string, so that a missing or numeric id gets the French refusal
  // below rather than a type error.
  const json id = saisie.value("activite", json());
  if (!id.is_string()) throw ErreurMetier("Cette activité n'existe pas dans la liste des idées.");
  Projet projet = lireProjet(ctx.store);
  choisirActivite(projet, reponses, id.get<std::string>());
  enregistrerProjet(ctx.store, projet);
  json ecran = ecranProjet(ctx.store);
  // activiteProjet gives null for an id it does not know; choisirActivite has already refused such
  // an id, so the result can be followed here.
  ecran["choisie"] = traducteurDe(ctx.store).traduire(activiteProjet(projet.ideeChoisie)->nom);
  return ecran;
}

json actionDemarrage(Contexte& ctx, const json& arguments) {
  Projet projet = lireProjet(ctx.store);
  projet.demarrage =
      demarrageSaisi(objetSaisi(arguments).value("demarrage", json()), projet.demarrage);
  enregistrerProjet(ctx.store, projet);
  return ecranProjet(ctx.store);
}

json actionReprendre(Contexte& ctx, const json& arguments) {
  // Called for its check alone; nothing in the body is used.
  objetSaisi(arguments);
  const Projet projet = lireProjet(ctx.store);
  // Becomes the plan's start month only when the stored plan has no readable one.
  const std::string mois = moisUtc(ctx.horloge.maintenantMs());
  enregistrerPlanAffaires(ctx.store, repriseDansPlan(lirePlanAffaires(ctx.store, mois), projet,
                                                     traducteurDe(ctx.store)));
  return {{"ok", true}};
}

}  // namespace

// Default answers fill the form before any are saved, but ideas are proposed only from saved
// answers. A stored id that matches no activity shows as no choice: an empty ideeChoisie and a
// null activite.
json ecranProjet(const Store& store) {
  const Traducteur t = traducteurDe(store);
  const Projet projet = lireProjet(store);
  const ReponsesProjet reponses = projet.reponses.value_or(ReponsesProjet{});
  const ActiviteProjet* choisie = activiteProjet(projet.ideeChoisie);
  return {{"questions", questionsEnJson(t)},
          {"reponses", ecrireMembres(reponses)},
          {"reponsesEnregistrees", projet.reponses.has_value()},
          {"idees", projet.reponses ? ideesEnJson(reponses, t) : json::array()},
          {"ideeChoisie", choisie ? projet.ideeChoisie : ""},
          {"activite", choisie ? json(t.traduire(choisie->nom)) : json(nullptr)},
          {"demarrage", ecrireMembres(projet.demarrage)},
          {"calcul", calculEnJson(calculerDemarrage(projet.demarrage))}};
}

void enregistrerRoutesProjet(Routes& routes) {
  const std::string module(kModule);
  routes.ecrans[module] =
      Route{[](Contexte& ctx, const json&) { return ecranProjet(ctx.store); }, module, ""};
  routes.actions["enregistrerReponsesProjet"] = Route{actionReponses, module, ""};
  routes.actions["choisirActiviteProjet"] = Route{actionChoisir, module, ""};
  routes.actions["enregistrerDemarrageProjet"] = Route{actionDemarrage, module, ""};
  routes.actions["reprendreDemarrageDansPlan"] = Route{actionReprendre, module, ""};
}

}  // namespace kelvo
