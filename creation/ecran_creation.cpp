/*
 * Answers the company-creation screen and the three actions that change it. Each action checks
 * what was sent, reads the stored project or records, writes them back changed, then rebuilds the
 * whole screen through ecranCreation. That function derives everything from the store and the
 * given day: the form in force decides whether company steps are shown, and the same answer drives
 * the progress figures. A refused input throws before the write, so the stored data stays as it
 * was.
 */
#include "creation/ecran_creation.hpp"

#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/membres.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "creation/demarches.hpp"
#include "creation/encadre_source.hpp"
#include "creation/projet.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr const char* kModule = "creation";
// Shared by both source cards, and the start of their one-year validity: "perimee" turns true from
// 2027-11-30. Move it only when the texts of both have been checked again.
constexpr std::string_view kDateFiches = "2026-11-29";
constexpr std::string_view kRelecteur = "En attente de relecture par un professionnel";
constexpr SourceFiche kSourceFormes{
    "Niger", kDateFiches,
    "Actes uniformes OHADA (droit commercial général 2010, sociétés commerciales et GIE révisé "
    "en 2014, sociétés coopératives 2010)",
    kRelecteur};
constexpr SourceFiche kSourceEtapes{
    "Niger", kDateFiches,
    "Maison de l'Entreprise du Niger (guichet unique) et Actes uniformes OHADA", kRelecteur};

json vueForme(const FormeJuridique& f) {
  return {{"id", f.id},
          {"nom", f.nom},
          {"pourQui", f.pourQui},
          {"personnes", f.personnes},
          {"capital", f.capital},
          {"responsabilite", f.responsabilite},
          {"formalites", f.formalites}};
}

// A stored status this program does not know shows as still to do.
std::string_view statutAffiche(const Demarche* d) {
  // The result can be a view into the record, so the record must outlive its use; vueEtape copies
  // it into the JSON at once.
  if (!d || (d->statut != "en-cours" && d->statut != "fait")) return "a-faire";
  return d->statut;
}

// d is null for a step without a record, which then shows as "a-faire" with an empty date and
// note.
json vueEtape(const EtapeCreation& e, const Demarche* d) {
  return {{"id", e.id},
          {"titre", e.titre},
          {"pieces", e.pieces},
          {"quoi", e.quoi},
          {"ou", e.ou},
          {"conseil", e.conseil},
          {"typeCoffre", e.typeCoffre},
          {"statut", statutAffiche(d)},
          {"date", d ? d->date : std::string()},
          {"note", d ? d->note : std::string()}};
}

json ecranDuContexte(Contexte& ctx, const json&) {
  return ecranCreation(ctx.store, aujourdhui(ctx.horloge));
}

json actionChoixForme(Contexte& ctx, const json& arguments) {
  // The presence check has to come first: reading a missing key from a const json with [] is
  // undefined behaviour.
  if (!arguments.is_object() || !arguments.contains("choixForme")) {
    throw ErreurMetier("La saisie est invalide.");
  }
  Projet projet = lireProjet(ctx.store);
  // The stored answers are passed as the base, so a page may send just the box that changed.
  projet.choixForme = choixFormeSaisi(arguments["choixForme"], projet.choixForme);
  enregistrerProjet(ctx.store, projet);
  return ecranCreation(ctx.store, aujourdhui(ctx.horloge));
}

json actionFormeChoisie(Contexte& ctx, const json& arguments) {
  if (!arguments.is_object() || !arguments.contains("forme")) {
    throw ErreurMetier("La saisie est invalide.");
  }
  Projet projet = lireProjet(ctx.store);
  // Takes the whole object, since formeChoisieSaisie looks up "forme" itself. An empty value is a
  // real choice, following the advice, so only a missing key is refused above.
  projet.formeChoisie = formeChoisieSaisie(arguments);
  enregistrerProjet(ctx.store, projet);
  return ecranCreation(ctx.store, aujourdhui(ctx.horloge));
}

json actionMajDemarche(Contexte& ctx, const json& arguments) {
  const std::string etapeId = referenceSaisie(arguments, "etapeId", "Étape inconnue.");
  // Tested before the other fields, so an unknown step is reported even when the date or note is
  // wrong too.
  if (!etapeCreation(etapeId)) throw ErreurMetier("Étape inconnue.");
  const ChangementDemarche changement = changementDemarcheSaisi(arguments);
  // Read once, so the date given to a finished step and the day of the returned screen agree even
  // around midnight.
  const std::string jour = aujourdhui(ctx.horloge);
  enregistrerDemarches(ctx.store, majDemarche(lireDemarches(ctx.store), etapeId, changement, jour));
  return ecranCreation(ctx.store, jour);
}

}  // namespace

json ecranCreation(const Store& store, std::string_view jour) {
  const Projet projet = lireProjet(store);
  const FormeConseillee conseil = formeConseillee(projet.choixForme);
  const std::string_view actuelle = formeActuelle(projet);
  // Used both for the rows and for the progress, so the total always matches the number of steps
  // listed.
  const bool societe = formeDeSociete(actuelle);
  const std::vector<Demarche> demarches = lireDemarches(store);

  json formes = json::array();
  for (const FormeJuridique& f : formesOhada()) formes.push_back(vueForme(f));
  json etapes = json::array();
  for (const EtapeCreation* e : etapesMontrees(societe)) {
    etapes.push_back(vueEtape(*e, demarcheDe(demarches, e->id)));
  }
  const ProgressionDemarches p = progressionDemarches(demarches, societe);
  const FormeJuridique* conseillee = formeJuridique(conseil.id);
  // A stored choice that is not in the table goes out as "", in step with formeActuelle, which
  // ignores it: "societe-anonyme" shows no manual choice and the advised form as current.
  return {
      {"choixForme", ecrireMembres(projet.choixForme)},
      {"formeChoisie", formeJuridique(projet.formeChoisie) ? projet.formeChoisie : ""},
      {"conseil",
       {{"id", conseil.id},
        {"nom", conseillee ? conseillee->nom : std::string_view()},
        {"raison", conseil.raison}}},
      {"formeActuelle", actuelle},
      {"societe", societe},
      {"formes", std::move(formes)},
      {"sourceFormes", vueSourceFiche(kSourceFormes, jour)},
      {"etapes", std::move(etapes)},
      {"progression", {{"faites", p.faites}, {"total", p.total}, {"pourcentage", p.pourcentage}}},
      {"sourceEtapes", vueSourceFiche(kSourceEtapes, jour)},
      {"professionnels", vueProfessionnels()}};
}

// The keys are the names pages call in the URL, and two differ from their handlers':
// "enregistrerChoixForme" saves the answers, "choisirFormeJuridique" the manual choice.
void enregistrerRoutesCreation(Routes& routes) {
  routes.ecrans["creation"] = Route{ecranDuContexte, kModule, ""};
  routes.actions["enregistrerChoixForme"] = Route{actionChoixForme, kModule, ""};
  routes.actions["choisirFormeJuridique"] = Route{actionFormeChoisie, kModule, ""};
  routes.actions["majDemarche"] = Route{actionMajDemarche, kModule, ""};
}

}  // namespace kelvo
