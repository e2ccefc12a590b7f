#pragma once
// The staff register (`employes`, in creation order), the attendance marks (one object
// "employeId|YYYY-MM-DD" → "present", "absent" or "demi"), the quantities of work done by
// employees paid by the task (`taches`, newest first) and the salary advances (`avances`, newest
// first). An advance is money out of an account through an `avance` operation; payroll deducts
// it from the following pays.
//
//   {"id":"…","code":"EMP-0001","nom":"Aïcha","poste":"vendeuse","telephone":"","typePaie":
//    "mensuel","montantBase":60000,"uniteTache":"","dateEntree":"2026-01-05","numeroCnss":"",
//    "actif":true,"note":""}
//   {"id":"…","employeId":"…","date":"2026-11-03","quantite":12.5,"note":""}
//   {"id":"…","numero":"AVA-2026-000001","date":"2026-11-03T10:00:00.000Z","employeId":"…",
//    "montant":50000,"mode":"tranches","tranche":10000,"compteId":"caisse","note":"",
//    "operationId":"…"}
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/membres.hpp"

namespace kelvo {

class Store;
struct Horloge;
struct Bulletin;

inline constexpr std::string_view kPaieMensuelle = "mensuel";
inline constexpr std::string_view kPaieJournaliere = "journalier";
inline constexpr std::string_view kPaieALaTache = "tache";

inline constexpr std::string_view kPresent = "present";
inline constexpr std::string_view kAbsent = "absent";
inline constexpr std::string_view kDemiJournee = "demi";

inline constexpr std::string_view kAvanceEnTotalite = "totalite";
inline constexpr std::string_view kAvanceParTranches = "tranches";

// An employee's name is shorter than other names: it goes into the labels of the money
// operations of the advances and pays ("Salaire 2026-11 – …"), which must stay within a label's
// bound.
inline constexpr std::size_t kLongueurNomEmployeMaximum = 150;
// The task list shows the latest tasks only.
inline constexpr std::size_t kTachesAffichees = 200;

struct Employe {
  std::string id;
  std::string code;  // "EMP-0001"
  std::string nom;
  std::string poste;
  std::string telephone;
  std::string typePaie = std::string(kPaieMensuelle);
  std::int64_t montantBase = 0;  // a month's gross, a day's wage or one unit's price
  std::string uniteTache;        // the unit of work, task pay only
  std::string dateEntree;        // YYYY-MM-DD, may be empty
  std::string numeroCnss;
  bool actif = true;  // still works in the business; employees are never deleted
  std::string note;
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("id", &Employe::id),
                      membre("code", &Employe::code),
                      membre("nom", &Employe::nom),
                      membre("poste", &Employe::poste),
                      membre("telephone", &Employe::telephone),
                      membre("typePaie", &Employe::typePaie),
                      membre("montantBase", &Employe::montantBase),
                      membre("uniteTache", &Employe::uniteTache),
                      membre("dateEntree", &Employe::dateEntree),
                      membre("numeroCnss", &Employe::numeroCnss),
                      membre("actif", &Employe::actif),
                      membre("note", &Employe::note),
                      inconnus(&Employe::autres)};
  }
};

// Units of work one task-paid employee did on one day.
struct Tache {
  std::string id;
  std::string employeId;
  std::string date;  // YYYY-MM-DD
  double quantite = 0;
  std::string note;
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{
        membre("id", &Tache::id).indexe(),     membre("employeId", &Tache::employeId).indexe(),
        membre("date", &Tache::date).indexe(), membre("quantite", &Tache::quantite),
        membre("note", &Tache::note),          inconnus(&Tache::autres)};
  }
};

struct Avance {
  std::string id;
  std::string numero;  // "AVA-YYYY-NNNNNN", local year of the advance
  std::string date;    // ISO 8601 UTC of the moment it was given
  std::string employeId;
  std::int64_t montant = 0;
  std::string mode = std::string(kAvanceEnTotalite);
  std::int64_t tranche = 0;  // withheld at each pay (tranches), 0 otherwise
  std::string compteId;
  std::string note;
  std::string operationId;  // the `avance` operation that paid it out
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("id", &Avance::id),
                      membre("numero", &Avance::numero),
                      membre("date", &Avance::date),
                      membre("employeId", &Avance::employeId).indexe(),
                      membre("montant", &Avance::montant),
                      membre("mode", &Avance::mode),
                      membre("tranche", &Avance::tranche),
                      membre("compteId", &Avance::compteId),
                      membre("note", &Avance::note),
                      membre("operationId", &Avance::operationId),
                      inconnus(&Avance::autres)};
  }
};

// The attendance marks: "employeId|YYYY-MM-DD" → "present", "absent" or "demi". A day without
// an entry is not noted. The keys are kept sorted, so that one employee's month is one range.
struct Presences {
  std::map<std::string, std::string, std::less<>> marques;
};

// The key of one employee's day in the attendance object.
std::string clePresence(std::string_view employeId, std::string_view jour);

Employe lireEmploye(const nlohmann::json& fiche);
nlohmann::json versJson(const Employe& employe);
Tache lireTache(const nlohmann::json& fiche);
nlohmann::json versJson(const Tache& tache);
Avance lireAvance(const nlohmann::json& fiche);
nlohmann::json versJson(const Avance& avance);
// The marks of an attendance object: anything that is not an object reads as empty, an entry
// whose value is not one of the three marks is left out.
Presences lirePresences(const nlohmann::json& objet);
nlohmann::json versJson(const Presences& presences);

// The stored records; never fail (a record that is not an object is skipped). Each is shared
// until its key is next written.
std::shared_ptr<const std::vector<Employe>> lireEmployes(const Store& store);
std::shared_ptr<const std::vector<Tache>> lireTaches(const Store& store);
std::shared_ptr<const std::vector<Avance>> lireAvances(const Store& store);
std::shared_ptr<const Presences> lirePresences(const Store& store);

// --- Rules ---------------------------------------------------------------------------------

// Saves an employee from the form's members (id?, nom, poste, telephone, typePaie, montantBase,
// uniteTache, dateEntree, numeroCnss, actif, note): "Le nom de l'employé est obligatoire." for
// an empty trimmed name, "Indiquez le salaire." unless montantBase is a number ≥ 0, then the
// bounds of every member (texts, a pay type of the three, an amount up to kMontantMaximum, a
// hiring date that is a day or empty, actif true or false). An existing employee keeps its id,
// code and place; a new one gets an id and the next "EMP" code, today as hiring date when none
// is given, and is appended. montantBase is rounded. Nothing is written when refused.
Employe enregistrerEmploye(Store& store, const Horloge& horloge, const nlohmann::json& fiche);

// The employee of that id, nullptr when there is none.
const Employe* employeParId(const std::vector<Employe>& employes, std::string_view id);

// Sets one employee's mark of one day (YYYY-MM-DD), or removes it when `marque` is empty:
// "Employé introuvable.", "La date n'est pas valide.", "Marque de présence inconnue.".
void noterPresence(Store& store, std::string_view employeId, std::string_view jour,
                   std::string_view marque);

struct JourDuMois {
  int jour = 0;      // 1–31
  std::string date;  // YYYY-MM-DD
  bool dimanche = false;
};
// The calendar days of a month (YYYY-MM); none for a text that is not a month.
std::vector<JourDuMois> joursDuMois(std::string_view mois);

// The mark a click on a cell gives: not noted → present → absent → half day → not noted ("").
std::string_view marqueSuivante(std::string_view marque);

struct ComptePresences {
  std::int64_t presents = 0, absents = 0, demis = 0, saisis = 0;
  friend bool operator==(const ComptePresences&, const ComptePresences&) = default;
};
// The marks of one employee over the calendar days of a month (YYYY-MM); saisis is their sum.
ComptePresences compterPresences(const Presences& presences, std::string_view employeId,
                                 std::string_view mois);
// The marks of one employee in a month, day of the month (1–31) → mark.
std::map<int, std::string> presencesDuMois(const Presences& presences, std::string_view employeId,
                                           std::string_view mois);

// The days noted in the grid's "Total" column: present days plus half the half days.
double joursTravailles(const ComptePresences& compte);

// The days the fill button marks present: for every active employee, every day of the month
// that is not a Sunday, not after `aujourdhui` (YYYY-MM-DD) and not noted; keys as clePresence.
std::vector<std::string> presencesARemplir(const std::vector<Employe>& employes,
                                           const Presences& presences, std::string_view mois,
                                           std::string_view aujourdhui);
// Marks them present in one write; "Le mois n'est pas valide." for a month that is not
// YYYY-MM. Returns how many days were marked.
std::size_t remplirPresences(Store& store, const Horloge& horloge, std::string_view mois);

// Stores a task entry at the front from the form's members (employeId, date, quantite, note):
// "Employé introuvable.", "Cet employé n'est pas payé à la tâche.", "La date n'est pas
// valide.", "Indiquez une quantité." unless quantite > 0, then its bound and the note's.
Tache ajouterTache(Store& store, const nlohmann::json& fiche);
// "Tâche introuvable." when no task has that id.
void supprimerTache(Store& store, std::string_view id);
// The latest tasks, newest first, at most `nombre`, read without the rest of the history.
std::vector<Tache> dernieresTaches(const Store& store, std::size_t nombre);
// The tasks dated in that month (YYYY-MM), in stored order, read through the index on date.
std::vector<Tache> tachesDuMois(const Store& store, std::string_view mois);

// Gives an advance from the form's members (employeId, montant, mode, tranche, compteId, note):
// "Employé introuvable." (an inactive employee included), "Indiquez un montant." unless
// montant > 0, "Mode de remboursement inconnu.", "Indiquez le montant retenu à chaque paie."
// for instalments without a tranche > 0, then the bounds; then the `avance` operation through
// enregistrerOperation (whose refusals apply: "Choisissez le compte.") labelled "Avance sur
// salaire – " and the name, and the advance stored at the front with its AVA number and the
// operation's id. Should the advance's own write fail, the operation stays and the refusal
// names it.
Avance donnerAvance(Store& store, const Horloge& horloge, const nlohmann::json& fiche);

// max(0, Σ montant of the employee's advances − Σ avanceDeduite of its payslips paid).
std::int64_t resteAvance(const std::vector<Avance>& avances, const std::vector<Bulletin>& bulletins,
                         std::string_view employeId);
// The deduction proposed for the next pay out of what remains: nothing when nothing remains,
// all of it when one advance is to be deducted at once, else at most the largest instalment
// (all of it when that instalment is 0).
std::int64_t avanceProposee(const std::vector<Avance>& avances, std::int64_t reste,
                            std::string_view employeId);
// The same over the stored advances and payslips.
std::int64_t resteAvance(const Store& store, std::string_view employeId);
std::int64_t avanceProposee(const Store& store, std::string_view employeId);

}  // namespace kelvo
