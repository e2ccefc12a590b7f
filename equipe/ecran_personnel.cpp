/*
 * Builds the staff screen as one JSON object and registers the actions that change what it shows.
 * Each action reads its arguments, hands them to the staff functions, which write to the store,
 * and replies with the record or figures touched rather than the whole screen. ecranPersonnel
 * reads the store afresh at each call and keeps nothing between two calls. It goes through the
 * employees first, because the names gathered there label the advances and tasks that follow.
 */
#include "equipe/ecran_personnel.hpp"

#include <unordered_map>

#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "equipe/paie.hpp"
#include "equipe/personnel.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr std::string_view kModule = "personnel";

// Shared by the grid and by the reply to a mark, so both carry the same fields. The total weighs
// the marks: one day present and one half day give 1.5.
json compteEnJson(const ComptePresences& c) {
  return {{"presents", c.presents},
          {"absents", c.absents},
          {"demis", c.demis},
          {"saisis", c.saisis},
          {"total", joursTravailles(c)}};
}

// The month is not checked here, as ecranPersonnel replaces one it cannot use with the current
// month.
json ecranEnJson(Contexte& ctx, const json& arguments) {
  const std::string mois = texteDe(arguments, "mois");
  return ecranPersonnel(ctx.store, ctx.horloge, mois);
}

json actionEmploye(Contexte& ctx, const json& arguments) {
  // value() throws on JSON that is not an object, hence the test first. Arguments of another kind,
  // or without the field, pass on a null record for enregistrerEmploye to judge. The task and
  // advance actions below do the same.
  const json fiche = arguments.is_object() ? arguments.value("employe", json()) : json();
  return {{"employe", versJson(enregistrerEmploye(ctx.store, ctx.horloge, fiche))}};
}

json actionPresence(Contexte& ctx, const json& arguments) {
  const std::string employeId = referenceSaisie(arguments, "employeId", "Employé introuvable.");
  const std::string jour = referenceSaisie(arguments, "jour", "La date n'est pas valide.");
  const std::string marque = referenceSaisie(arguments, "marque", "Marque de présence inconnue.");
  noterPresence(ctx.store, employeId, jour, marque);
  // Read after noterPresence has written, so the reply holds the stored mark and the new count of
  // the whole month, not what was sent. The month is the start of the date: 2026-11-02 gives
  // 2026-11.
  const auto presences = lirePresences(ctx.store);
  const auto it = presences->marques.find(clePresence(employeId, jour));
  return {{"employeId", employeId},
          {"jour", jour},
          {"marque", it == presences->marques.end() ? "" : it->second},
          {"compte", compteEnJson(compterPresences(*presences, employeId, jour.substr(0, 7)))}};
}

json actionRemplir(Contexte& ctx, const json& arguments) {
  // Unlike the screen, this action has a refusal message for the month: it writes marks, and
  // falling back to the current month would put them where nobody asked.
  const std::string mois = referenceSaisie(arguments, "mois", "Le mois n'est pas valide.");
  return {{"remplis", remplirPresences(ctx.store, ctx.horloge, mois)}};
}

json actionAjouterTache(Contexte& ctx, const json& arguments) {
  const json fiche = arguments.is_object() ? arguments.value("tache", json()) : json();
  return {{"tache", versJson(ajouterTache(ctx.store, fiche))}};
}

json actionSupprimerTache(Contexte& ctx, const json& arguments) {
  const std::string id = referenceSaisie(arguments, "id", "Tâche introuvable.");
  supprimerTache(ctx.store, id);
  return {{"id", id}};
}

json actionAvance(Contexte& ctx, const json& arguments) {
  const json fiche = arguments.is_object() ? arguments.value("avance", json()) : json();
  return {{"avance", versJson(donnerAvance(ctx.store, ctx.horloge, fiche))}};
}

}  // namespace

ComptesDeVersement comptesDeVersement(const std::vector<Compte>& comptes) {
  ComptesDeVersement v;
  for (const Compte& c : comptes) {
    if (!c.actif) continue;
    v.comptes.push_back(c);
    // Keeps the first active cash account met; later ones do not replace it.
    if (v.parDefaut.empty() && c.type == kCompteCaisse) v.parDefaut = c.id;
  }
  // Must wait for the end of the loop: with a bank account listed before the cash account,
  // choosing earlier would propose the bank.
  if (v.parDefaut.empty() && !v.comptes.empty()) v.parDefaut = v.comptes.front().id;
  return v;
}

json ecranPersonnel(const Store& store, const Horloge& horloge, std::string_view demande) {
  const std::string aujourdhuiLocal = aujourdhui(horloge);
  const std::string moisCourant = aujourdhuiLocal.substr(0, 7);
  const std::vector<JourDuMois> jours = joursDuMois(demande);
  // An empty list of days is the sign that the request is not a valid month, such as "" or
  // 2026-13. From here on mois is valid and is the one to use, not demande.
  const std::string mois = jours.empty() ? moisCourant : std::string(demande);
  json colonnes = json::array();
  for (const JourDuMois& j : jours.empty() ? joursDuMois(mois) : jours) {
    colonnes.push_back({{"jour", j.jour}, {"date", j.date}, {"dimanche", j.dimanche}});
  }
  const auto employes = lireEmployes(store);
  const auto avances = lireAvances(store);
  const auto bulletins = lireBulletins(store);
  const auto presences = lirePresences(store);

  json lignes = json::array();
  json grille = json::array();
  std::unordered_map<std::string, std::string> noms;
  bool tacheActive = false;
  for (const Employe& e : *employes) {
    // Done before inactive employees are skipped, so that advances and tasks of someone who has
    // left still show a name.
    noms.emplace(e.id, e.nom);
    json ligne = versJson(e);
    ligne["resteAvance"] = resteAvance(*avances, *bulletins, e.id);
    lignes.push_back(std::move(ligne));
    // Those who have left keep their row in the list but have none in the grid, and do not keep
    // the task tab open.
    if (!e.actif) continue;
    tacheActive = tacheActive || e.typePaie == kPaieALaTache;
    json jours = json::object();
    for (const auto& [jour, marque] : presencesDuMois(*presences, e.id, mois)) {
      // Only marked days are present, under the day number as text since JSON keys are strings:
      // the 2nd is "2", not "02".
      jours[std::to_string(jour)] = marque;
    }
    grille.push_back({{"employeId", e.id},
                      {"nom", e.nom},
                      {"jours", std::move(jours)},
                      {"compte", compteEnJson(compterPresences(*presences, e.id, mois))}});
  }
  const auto nomDe = [&](const std::string& id) {
    const auto it = noms.find(id);
    return it == noms.end() ? std::string() : it->second;
  };

  json listeAvances = json::array();
  for (const Avance& a : *avances) {
    // Cuts the list from its end, so it relies on the advances being stored latest first.
    // nombreAvances below still gives the full count.
    if (listeAvances.size() == kAvancesAffichees) break;
    json ligne = versJson(a);
    ligne["nom"] = nomDe(a.employeId);
    listeAvances.push_back(std::move(ligne));
  }
  json taches = json::array();
  std::unordered_map<std::string, std::string> unites;
  for (const Employe& e : *employes) unites.emplace(e.id, e.uniteTache);
  for (const Tache& t : dernieresTaches(store, kTachesAffichees)) {
    json ligne = versJson(t);
    ligne["nom"] = nomDe(t.employeId);
    const auto unite = unites.find(t.employeId);
    // The unit comes from the employee's record as it is now, so changing it there changes the
    // label of earlier entries too.
    ligne["unite"] = unite == unites.end() ? std::string() : unite->second;
    taches.push_back(std::move(ligne));
  }
  const ComptesDeVersement versement = comptesDeVersement(lireComptes(store));
  json comptes = json::array();
  for (const Compte& c : versement.comptes) {
    comptes.push_back({{"id", c.id}, {"nom", c.nom}, {"type", c.type}});
  }
  json cycle = json::object();
  // Sends the order in which marks follow one another, from no mark through present, absent and
  // half day back to none. The rule itself stays in marqueSuivante.
  for (const std::string_view m : {std::string_view(), kPresent, kAbsent, kDemiJournee}) {
    cycle[std::string(m)] = std::string(marqueSuivante(m));
  }
  return {{"mois", mois},
          {"moisCourant", moisCourant},
          {"aujourdhui", aujourdhuiLocal},
          {"employes", std::move(lignes)},
          {"jours", std::move(colonnes)},
          {"grille", std::move(grille)},
          {"cycle", std::move(cycle)},
          {"avances", std::move(listeAvances)},
          {"nombreAvances", avances->size()},
          {"taches", std::move(taches)},
          {"ongletTaches", tacheActive},
          {"comptes", std::move(comptes)},
          {"compteParDefaut", versement.parDefaut}};
}

void enregistrerRoutesPersonnel(Routes& routes) {
  const std::string module(kModule);
  // The empty last field asks for no permission beyond the module. A new route must carry the same
  // module, since these replies contain salaries.
  routes.ecrans["personnel"] = Route{ecranEnJson, module, ""};
  routes.actions["enregistrerEmploye"] = Route{actionEmploye, module, ""};
  routes.actions["noterPresence"] = Route{actionPresence, module, ""};
  routes.actions["remplirPresences"] = Route{actionRemplir, module, ""};
  routes.actions["ajouterTache"] = Route{actionAjouterTache, module, ""};
  routes.actions["supprimerTache"] = Route{actionSupprimerTache, module, ""};
  routes.actions["donnerAvance"] = Route{actionAvance, module, ""};
}

}  // namespace kelvo
