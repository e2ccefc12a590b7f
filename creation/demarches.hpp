#pragma once
// Creating the company: the six legal forms of OHADA business law side by side, the form advised
// by a few questions, and the formalities followed step by step (trade register, tax number,
// social security…), each step's status, date and note kept in one entry:
//
//   [{"etapeId":"rccm","statut":"fait","date":"2027-03-02","note":"Dossier n° 145"}, …]
//
// At most one record per step; the latest change of a step is the last in the list.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/membres.hpp"
#include "creation/projet.hpp"

namespace kelvo {

class Store;

// --- The legal forms --------------------------------------------------------------------------

struct FormeJuridique {
  std::string_view id;
  std::string_view nom;
  std::string_view pourQui;
  std::string_view personnes;
  std::string_view capital;
  std::string_view responsabilite;
  std::string_view formalites;
};
// The six forms, in the order of the comparison table.
const std::vector<FormeJuridique>& formesOhada();
// The form of that id, or null.
const FormeJuridique* formeJuridique(std::string_view id);
// Whether the form makes a company of its own (and so asks for statutes and capital).
bool formeDeSociete(std::string_view id);

struct FormeConseillee {
  std::string_view id;
  std::string_view raison;  // French
};
// The first rule that holds: producers grouping (5 or more), businesses grouping (2 or more),
// several partners, protecting one's own goods, a small activity, else a registered one.
FormeConseillee formeConseillee(const ChoixForme& choix);
// The form chosen by hand when there is one, else the advised one.
std::string_view formeActuelle(const Projet& projet);

// The legal-form answers as a page sends them ({personnes, protegerBiens, …}), over `actuel`:
// a member left out keeps its value. personnes must be a whole number (below 1 it becomes 1,
// within the shared quantity bound); the boxes must be true or false.
ChoixForme choixFormeSaisi(const nlohmann::json& saisie, const ChoixForme& actuel);
// A form chosen by hand: "" (follow the advice) or one of the six ids.
std::string formeChoisieSaisie(const nlohmann::json& saisie);

// --- The steps --------------------------------------------------------------------------------

struct EtapeCreation {
  std::string_view id;
  std::string_view titre;
  std::vector<std::string_view> pieces;
  bool societeSeulement = false;  // shown only for a company's forms
  std::string_view typeCoffre;    // the vault's document type it produces, "" for none
  std::string_view quoi;
  std::string_view ou;
  std::string_view conseil;
};
// The ten steps in their order.
const std::vector<EtapeCreation>& etapesCreation();
// The step of that id, or null.
const EtapeCreation* etapeCreation(std::string_view id);
// The steps shown for a company (societe) or a person working alone, in order.
std::vector<const EtapeCreation*> etapesMontrees(bool societe);

struct Demarche {
  std::string etapeId;
  std::string statut = "a-faire";  // "a-faire", "en-cours" or "fait"
  std::string date;                // YYYY-MM-DD or ""
  std::string note;
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("etapeId", &Demarche::etapeId), membre("statut", &Demarche::statut),
                      membre("date", &Demarche::date), membre("note", &Demarche::note),
                      inconnus(&Demarche::autres)};
  }
};

// The stored records in stored order; nothing stored, unreadable or not a list gives none, and
// an element that is not an object is passed over. Never fails.
std::vector<Demarche> lireDemarches(const Store& store);
// Stores the whole list; raises ErreurStockage when the Store refuses.
void enregistrerDemarches(Store& store, const std::vector<Demarche>& demarches);
// The record of a step (the last one should several be stored), or null.
const Demarche* demarcheDe(const std::vector<Demarche>& demarches, std::string_view etapeId);

struct ProgressionDemarches {
  int faites = 0;
  int total = 0;
  int pourcentage = 0;  // rounded; 0 when no step is shown
};
// Counts the shown steps and those of them marked "fait".
ProgressionDemarches progressionDemarches(const std::vector<Demarche>& demarches, bool societe);

// What a page changes on a step; a member left out stays as it was.
struct ChangementDemarche {
  std::optional<std::string> statut;
  std::optional<std::string> date;
  std::optional<std::string> note;
};
// {statut?, date?, note?} as sent: a known status, a calendar date or "", a note within the
// shared bound. Refuses the first fault with a French sentence.
ChangementDemarche changementDemarcheSaisi(const nlohmann::json& saisie);

// The list with that step's record changed: from its record, or a new one "a-faire" without date
// or note; the date becomes `aujourdhui` when the change marks it "fait" and it had no date, else
// the date sent, else the old one. The old record leaves the list and the new one goes last.
// Refuses an unknown step ("Étape inconnue.").
std::vector<Demarche> majDemarche(const std::vector<Demarche>& demarches, std::string_view etapeId,
                                  const ChangementDemarche& changement,
                                  std::string_view aujourdhui);

}  // namespace kelvo
