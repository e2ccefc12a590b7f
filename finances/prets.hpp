#pragma once
// The loans the business has taken from banks or other lenders (`prets`, newest first), their
// repayment schedules and what is paid of them. Receiving the money, its file fees and each
// instalment are money operations: a paid instalment is an `echeance-pret` operation carrying
// the loan's id and the rank it pays, so the state of a loan is always recomputed from them.
//
//   {"id":"…","numero":"PRT-2026-000001","date":"2026-01-05T10:00:00.000Z","preteur":"BOA",
//    "compteId":"banque","montant":1000000,"tauxAnnuel":12,"dureeMois":12,
//    "premiereEcheance":"2026-02-05","methode":"annuites","frais":25000,"note":"",
//    "annule":false}
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/membres.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {

class Store;
struct Horloge;

inline constexpr std::string_view kMethodeAnnuites = "annuites";  // equal instalments
inline constexpr std::string_view kMethodeCapitalConstant = "capital-constant";  // equal capital
// The longest duration a loan may have, and the highest yearly rate, in percent.
inline constexpr double kDureeMoisMaximum = 360;
inline constexpr double kTauxAnnuelMaximum = 100;
// A lender's name is shorter than other names: it goes into the labels of the loan's operations
// ("Échéance 360 – PRT-2026-000001 (…)"), which must stay within a label's bound.
inline constexpr std::size_t kLongueurPreteurMaximum = 120;

struct Pret {
  std::string id;
  std::string numero;  // "PRT-YYYY-NNNNNN", local year of its recording
  std::string date;    // ISO 8601 UTC of the recording
  std::string preteur;
  std::string compteId;  // receives the money and pays the instalments
  std::int64_t montant = 0;
  double tauxAnnuel = 0;  // percent a year, decimals allowed
  double dureeMois = 0;
  std::string premiereEcheance;  // YYYY-MM-DD
  std::string methode = std::string(kMethodeAnnuites);
  std::int64_t frais = 0;  // file fees
  std::string note;
  bool annule = false;  // a cancelled loan counts in no total and no reminder
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("id", &Pret::id),
                      membre("numero", &Pret::numero),
                      membre("date", &Pret::date),
                      membre("preteur", &Pret::preteur),
                      membre("compteId", &Pret::compteId),
                      membre("montant", &Pret::montant),
                      membre("tauxAnnuel", &Pret::tauxAnnuel),
                      membre("dureeMois", &Pret::dureeMois),
                      membre("premiereEcheance", &Pret::premiereEcheance),
                      membre("methode", &Pret::methode),
                      membre("frais", &Pret::frais),
                      membre("note", &Pret::note),
                      membre("annule", &Pret::annule),
                      inconnus(&Pret::autres)};
  }
};

// One row of a schedule; total = capital + interets, restant the capital still due after it.
struct Echeance {
  int n = 0;         // rank from 1
  std::string date;  // YYYY-MM-DD
  std::int64_t capital = 0, interets = 0, total = 0, restant = 0;
  friend bool operator==(const Echeance&, const Echeance&) = default;
};

struct EtatPret {
  std::vector<Echeance> echeances;
  std::set<int> payees;  // ranks paid
  std::int64_t restantDu = 0;
  std::optional<Echeance> prochaine;  // the first unpaid row in rank order
  std::int64_t coutTotal = 0;         // every row's interest plus the file fees
};

Pret lirePret(const nlohmann::json& fiche);
nlohmann::json versJson(const Pret& pret);
// The stored loans, newest first; never fails (a record that is not an object is skipped).
std::vector<Pret> lirePrets(const Store& store);

// The schedule: N = max(1, round(dureeMois)) rows (at most kDureeMoisMaximum), the monthly rate
// tauxAnnuel ÷ 1200, row p on ajouterMois(premiereEcheance, p − 1). Each row's interest is the
// rounded interest on what remains; its capital the rounded constant instalment minus that
// interest (annuites) or the rounded montant ÷ N (capital-constant), and all that remains on the
// last row or when it would be more, so the rows always repay exactly montant.
std::vector<Echeance> echeancier(const Pret& pret);
// What the operations say of the loan: the ranks of its instalment operations not cancelled are
// paid, restantDu is montant less their capital.
EtatPret etatDuPret(const Pret& pret, const std::vector<Operation>& operations);

// etatDuPret over the loan's own operations, read through their index (operationsDuPret).
EtatPret etatEnregistre(const Store& store, const Pret& pret);
// The stored loan of that id; nullopt for none or an empty id.
std::optional<Pret> pretParId(const Store& store, std::string_view id);

// The terms of a loan the form describes, checked as enregistrerPret checks them (amount,
// duration, first instalment, then their bounds, the rate, the fees and the method), the lender
// and the account left out: what the new-loan dialog's preview needs. Raises ErreurMetier.
Pret conditionsDuPret(const nlohmann::json& fiche);
// Records a loan from the form's members (preteur, compteId, montant, tauxAnnuel, dureeMois,
// premiereEcheance, methode, frais, note): "Indiquez la banque ou le prêteur.", "Indiquez le
// montant et la durée.", "Indiquez la date de la première échéance.", then the bounds of each
// member and "Compte introuvable." for an account that does not exist; nothing is written when
// refused. The loan is stored first, numbered PRT in the local year; when the money was received
// now, a `pret-recu` operation of the amount and, with fees, a `depense` "frais-bancaires" follow
// on its account, both dated like the loan. Should those fail (no account chosen), the loan
// stays and the refusal is raised.
Pret enregistrerPret(Store& store, const Horloge& horloge, const nlohmann::json& fiche,
                     bool argentRecu);
// Pays the loan's next unpaid instalment, whatever its date, from that account (the loan's own
// when none is given): "Prêt introuvable.", "Toutes les échéances sont déjà payées.", then the
// refusals of enregistrerOperation. Returns the `echeance-pret` operation created.
Operation payerEcheance(Store& store, const Horloge& horloge, std::string_view pretId,
                        std::string_view compteId);

}  // namespace kelvo
