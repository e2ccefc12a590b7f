#pragma once
// The project of a person who has not started a business yet, kept as one record shared by the
// project screen (questionnaire, chosen activity, start-up calculator) and the company-creation
// screen (its legal-form answers):
//
//   {"reponses":{"lieu":"ville","budget":"100k-500k","savoirFaire":["cuisine"],…},
//    "ideeChoisie":"restauration",
//    "demarrage":{"investissements":[{"libelle":"Stock de départ","montant":200000}],
//                 "chargesMensuelles":[…],"moisDeReserve":3,"ressources":[…],"tauxMarge":30},
//    "choixForme":{"personnes":1,"protegerBiens":false,"petiteActivite":true,
//                  "entreprisesMembres":false,"producteursMembres":false},
//    "formeChoisie":""}
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/membres.hpp"

namespace kelvo {

class Store;

// One line of an amount list: what it is for and how many francs.
struct LigneDemarrage {
  std::string libelle;
  std::int64_t montant = 0;  // whole francs; a non-numeric stored amount reads as 0
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("libelle", &LigneDemarrage::libelle),
                      membre("montant", &LigneDemarrage::montant),
                      inconnus(&LigneDemarrage::autres)};
  }
};

// What the business must buy, pay each month and has at hand to start.
struct Demarrage {
  std::vector<LigneDemarrage> investissements{{"Matériel et équipement", 0, {}},
                                              {"Aménagement du local", 0, {}},
                                              {"Stock de départ", 0, {}},
                                              {"Formalités de création", 0, {}}};
  std::vector<LigneDemarrage> chargesMensuelles{
      {"Loyer", 0, {}}, {"Électricité et eau", 0, {}}, {"Transport", 0, {}}, {"Téléphone", 0, {}}};
  double moisDeReserve = 3;  // months of charges kept aside
  std::vector<LigneDemarrage> ressources{{"Apport personnel", 0, {}},
                                         {"Aide de la famille", 0, {}},
                                         {"Prêt (banque ou microfinance)", 0, {}}};
  double tauxMarge = 30;  // margin as a percentage of the selling price
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("investissements", &Demarrage::investissements),
                      membre("chargesMensuelles", &Demarrage::chargesMensuelles),
                      membre("moisDeReserve", &Demarrage::moisDeReserve),
                      membre("ressources", &Demarrage::ressources),
                      membre("tauxMarge", &Demarrage::tauxMarge),
                      inconnus(&Demarrage::autres)};
  }
};

// The ten answers of the questionnaire; each holds one choice value, savoirFaire several.
struct ReponsesProjet {
  std::string lieu = "ville";
  std::string budget = "100k-500k";
  std::vector<std::string> savoirFaire;
  std::string temps = "plein";
  std::string local = "non";
  std::string employes = "aucun";
  std::string clients = "quartier";
  std::string transport = "non";
  std::string envie = "vendre";
  std::string experience = "aucune";
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("lieu", &ReponsesProjet::lieu),
                      membre("budget", &ReponsesProjet::budget),
                      membre("savoirFaire", &ReponsesProjet::savoirFaire),
                      membre("temps", &ReponsesProjet::temps),
                      membre("local", &ReponsesProjet::local),
                      membre("employes", &ReponsesProjet::employes),
                      membre("clients", &ReponsesProjet::clients),
                      membre("transport", &ReponsesProjet::transport),
                      membre("envie", &ReponsesProjet::envie),
                      membre("experience", &ReponsesProjet::experience),
                      inconnus(&ReponsesProjet::autres)};
  }
};

// The questions that advise a legal form.
struct ChoixForme {
  std::int64_t personnes = 1;  // people carrying the project, at least 1
  bool protegerBiens = false;
  bool petiteActivite = true;
  bool entreprisesMembres = false;
  bool producteursMembres = false;
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("personnes", &ChoixForme::personnes),
                      membre("protegerBiens", &ChoixForme::protegerBiens),
                      membre("petiteActivite", &ChoixForme::petiteActivite),
                      membre("entreprisesMembres", &ChoixForme::entreprisesMembres),
                      membre("producteursMembres", &ChoixForme::producteursMembres),
                      inconnus(&ChoixForme::autres)};
  }
};

struct Projet {
  std::optional<ReponsesProjet> reponses;  // none until the ideas were first shown
  std::string ideeChoisie;                 // id of the chosen activity, "" for none
  Demarrage demarrage;
  ChoixForme choixForme;
  std::string formeChoisie;  // legal form picked by hand, "" to follow the advice
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{
        membre("reponses", &Projet::reponses),         membre("ideeChoisie", &Projet::ideeChoisie),
        membre("demarrage", &Projet::demarrage),       membre("choixForme", &Projet::choixForme),
        membre("formeChoisie", &Projet::formeChoisie), inconnus(&Projet::autres)};
  }
};

// The stored project over the defaults: each stored member that is readable replaces the
// default one, the others keep it; nothing stored, unreadable or not an object gives the
// defaults. Never fails.
Projet lireProjet(const Store& store);
// Stores the whole project; raises ErreurStockage when the Store refuses.
void enregistrerProjet(Store& store, const Projet& projet);

// --- The questionnaire ----------------------------------------------------------------------

struct ChoixQuestion {
  std::string_view valeur;
  std::string_view libelle;  // French; shown through the translator
};
struct QuestionProjet {
  std::string_view champ;  // the member of ReponsesProjet it fills
  std::string_view question;
  std::vector<ChoixQuestion> choix;
  bool plusieurs = false;  // several choices at once (know-how)
};
// The ten questions in the order they are asked.
const std::vector<QuestionProjet>& questionsProjet();

// The most that can be invested at the start for a budget answer; none for an unknown one.
std::optional<std::int64_t> plafondBudget(std::string_view budget);

// Answers as a page sends them ({lieu, budget, savoirFaire: [...], ...}): every member must be
// one of its question's choices (know-how: a list of them, each kept once, in the order sent);
// refuses an answer that is not.
ReponsesProjet reponsesSaisies(const nlohmann::json& saisie);

// --- The activities -------------------------------------------------------------------------

struct ActiviteProjet {
  std::string_view id;
  std::string_view nom;
  std::string_view description;
  std::int64_t minimum = 0;  // indicative start-up investment, francs
  std::int64_t maximum = 0;
  std::vector<std::string_view> savoirFaire;
  std::string_view type;  // vendre, servir or fabriquer
  std::vector<std::string_view> lieux;
  bool local = false;      // needs premises
  bool transport = false;  // needs a means of transport
  std::vector<std::string_view> clients;
  bool tempsPartiel = false;  // can be run beside another occupation
};
// The fixed catalogue, in its order.
const std::vector<ActiviteProjet>& catalogueActivites();
// The activity of that id, or null.
const ActiviteProjet* activiteProjet(std::string_view id);

struct IdeeProposee {
  const ActiviteProjet* activite = nullptr;
  int score = 0;
  std::vector<std::string_view> raisons;  // French, in the order they were earned
};
// Scores every activity against the answers and keeps the best `nombre`: higher score first,
// then the smaller minimum investment, then catalogue order.
std::vector<IdeeProposee> proposerIdees(const ReponsesProjet& reponses, std::size_t nombre = 5);

// Records the answers and the chosen activity; when the first purchase line is still 0 it
// becomes the activity's minimum, capped by the budget's ceiling. Refuses an unknown activity.
void choisirActivite(Projet& projet, const ReponsesProjet& reponses, std::string_view id);

// --- The start-up calculator ----------------------------------------------------------------

struct CalculDemarrage {
  std::int64_t investissements = 0;
  std::int64_t chargesMensuelles = 0;
  std::int64_t reserve = 0;  // the monthly charges kept aside for moisDeReserve months
  std::int64_t besoin = 0;
  std::int64_t ressources = 0;
  std::int64_t manque = 0;
  std::int64_t ventesPourCouvrir = 0;  // monthly sales whose margin pays the monthly charges
};
CalculDemarrage calculerDemarrage(const Demarrage& demarrage);

// Most lines one amount list may hold (the refusal names the number).
inline constexpr std::size_t kLignesDemarrageMaximum = 50;

// The calculator as a page sends it, over `actuel`: a list, the reserve months or the margin
// left out keeps its current value. Lines: a label of at most kLongueurNomMaximum characters and
// an amount within the shared bounds (empty: 0); months 0 to 12; margin 1 to 95 %. Refuses the
// first fault with a French sentence.
Demarrage demarrageSaisi(const nlohmann::json& saisie, const Demarrage& actuel);

}  // namespace kelvo
