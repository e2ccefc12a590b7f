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

inline constexpr std::string_view kPaieMensuelle = "mensuel";
inline constexpr std::string_view kPaieJournaliere = "journalier";
inline constexpr std::string_view kPaieALaTache = "tache";

inline constexpr std::string_view kPresent = "present";
inline constexpr std::string_view kAbsent = "absent";
inline constexpr std::string_view kDemiJournee = "demi";

inline constexpr std::string_view kAvanceEnTotalite = "totalite";
inline constexpr std::string_view kAvanceParTranches = "tranches";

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
    return std::tuple{membre("id", &Tache::id),
                      membre("employeId", &Tache::employeId).indexe(),
                      membre("date", &Tache::date).indexe(),
                      membre("quantite", &Tache::quantite),
                      membre("note", &Tache::note),
                      inconnus(&Tache::autres)};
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

}  // namespace kelvo
