#pragma once
// The taxes and social remittances the business owes (`obligations`, the whole list written at
// once), the calendar of their periods and deadlines, the estimate of each period from the
// business's own figures, and their payments, which are `impot` money operations carrying the
// obligation's id and the period's label. Rates, dates and estimates are indicative.
//
//   {"id":"tva","nom":"TVA (régime du réel)","frequence":"mensuelle","jour":15,"moisAnnuel":4,
//    "base":"chiffre-affaires","taux":19,"montantFixe":0,"compte":"64","actif":true,
//    "note":"…","depuis":"2026-04-01"}
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/membres.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {

class Store;
struct Horloge;

inline constexpr std::string_view kFrequenceMensuelle = "mensuelle";
inline constexpr std::string_view kFrequenceTrimestrielle = "trimestrielle";
inline constexpr std::string_view kFrequenceAnnuelle = "annuelle";
inline constexpr std::string_view kBaseChiffreAffaires = "chiffre-affaires";
inline constexpr std::string_view kBaseBenefice = "benefice";
inline constexpr std::string_view kBaseFixe = "fixe";
// The payroll remittance: its payments settle account 43 and are no charge.
inline constexpr std::string_view kObligationSalaires = "salaires";

struct Obligation {
  std::string id;  // one of the five of obligationsParDefaut
  std::string nom;
  std::string frequence = std::string(kFrequenceMensuelle);
  std::int64_t jour = 15;       // day of the deadline, clamped to the month's length
  std::int64_t moisAnnuel = 4;  // month of a yearly deadline; 4 when absent or 0
  std::string base = std::string(kBaseFixe);
  double taux = 0;  // percent, decimals allowed
  std::int64_t montantFixe = 0;
  std::string compte = "64";  // accounting account a payment is charged to: 64, 891 or 43
  bool actif = false;         // the obligation concerns the business
  std::string note;
  std::string depuis;  // YYYY-MM-DD: periods ending after it are owed; "" for all
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("id", &Obligation::id),
                      membre("nom", &Obligation::nom),
                      membre("frequence", &Obligation::frequence),
                      membre("jour", &Obligation::jour),
                      membre("moisAnnuel", &Obligation::moisAnnuel),
                      membre("base", &Obligation::base),
                      membre("taux", &Obligation::taux),
                      membre("montantFixe", &Obligation::montantFixe),
                      membre("compte", &Obligation::compte),
                      membre("actif", &Obligation::actif),
                      membre("note", &Obligation::note),
                      membre("depuis", &Obligation::depuis),
                      inconnus(&Obligation::autres)};
  }
};

// A country's VAT and profit-tax rates, in percent.
struct TauxPays {
  std::string_view code;
  double tva = 0;
  double benefice = 0;
};
// The countries that have their own rates.
std::span<const TauxPays> tauxParPays();
// The rates of that country code; 18 and 30 for any country without its own.
TauxPays tauxDuPays(std::string_view code);

// The five obligations in order (tva, synthetique, patente, is, salaires), none ticked, the
// VAT and profit-tax rates of that country.
std::vector<Obligation> obligationsParDefaut(std::string_view codePays);
// The stored list when it is not empty, else the defaults of the current country (paysCourant),
// which are not written until saved.
std::vector<Obligation> lireObligations(const Store& store);
// The ids of the obligations whose compte is "891": their payments are profit tax.
std::set<std::string> obligationsSurBenefice(const std::vector<Obligation>& obligations);

// The first day of the month before that day: where a newly ticked obligation starts.
std::string depuisAuCochage(std::string_view aujourdhui);
// The list a page sends ({id, frequence, jour, moisAnnuel, base, taux, montantFixe, actif,
// depuis} each; compte, when sent, one of 64, 891 and 43), checked member by member: "La liste
// des impôts est invalide.", "Impôt inconnu.", "Cet impôt figure deux fois dans la liste.",
// "Fréquence inconnue.", "Mode de calcul inconnu.", "Compte comptable inconnu.", the day, the
// month, the rate, the fixed amount (verifierMontant), the start date and the tick box. A member
// absent or null keeps the value of the stored list (else of the defaults); the name, the note
// and the account always come from there. An obligation ticked without a start gets
// depuisAuCochage(aujourdhui). Writes nothing.
std::vector<Obligation> obligationsSaisies(const Store& store, const nlohmann::json& liste,
                                           std::string_view aujourdhui);
// Stores the whole list obligationsSaisies gives (ErreurStockage when refused).
std::vector<Obligation> enregistrerObligations(Store& store, const Horloge& horloge,
                                               const nlohmann::json& liste);

// One period of an obligation: its label (YYYY, YYYY-MM or YYYY-Tq), [debut, fin) and deadline,
// all YYYY-MM-DD.
struct PeriodeFiscale {
  std::string obligationId, periode, debut, fin, echeance;
  friend bool operator==(const PeriodeFiscale&, const PeriodeFiscale&) = default;
};
// The periods from the one holding `de` to the one holding `a` (only their year and month
// matter): a yearly one per year, due the next year in moisAnnuel; monthly or quarterly ones
// (quarters starting in January, April, July, October), due in the month they end.
std::vector<PeriodeFiscale> periodesObligation(const Obligation& obligation, std::string_view de,
                                               std::string_view a);
// Whether the obligation is owed for that period: always without `depuis`, else when the period
// ends after it.
bool sAppliqueA(const Obligation& obligation, const PeriodeFiscale& periode);
// The periods the calendar shows on that day: those of the last twelve months up to today for a
// yearly obligation, of four months back to two ahead otherwise, keeping those started by today
// and owed; none for an obligation not ticked.
std::vector<PeriodeFiscale> periodesDuCalendrier(const Obligation& obligation,
                                                 std::string_view aujourdhui);

// fixe: the fixed amount; chiffre-affaires: taux % of the sales; benefice: taux % of the profit,
// nothing on a loss; rounded to the franc.
std::int64_t estimerImpot(const Obligation& obligation, std::int64_t ventes, std::int64_t benefice);
// What the payroll of the month (YYYY-MM) leaves to remit to the social and tax offices, as the
// payroll reports it; 0 while no payroll is plugged in.
std::int64_t salairesAReverser(const Store& store, std::string_view mois);
// The payroll sits above the books, which cannot include it: it hands in the function that
// gives a month's remittance when its routes are registered, once, before any request.
using SourceSalairesAReverser = std::int64_t (*)(const Store& store, std::string_view mois);
void brancherSalairesAReverser(SourceSalairesAReverser source);
// The estimate of one period: for the payroll remittance, what the payroll of the month of
// `debut` leaves to remit; otherwise estimerImpot over the period's sales and its profit before
// profit tax (surBenefice says which payments are profit tax).
std::int64_t estimationDeLaPeriode(const Store& store, const Obligation& obligation,
                                   const PeriodeFiscale& periode,
                                   const std::set<std::string>& surBenefice);

// The payments of an obligation not cancelled, by period label (the newest when several), read
// through the operations' index on the obligation.
std::map<std::string, Operation> paiementsDeLObligation(const Store& store,
                                                        std::string_view obligationId);
// Records the payment of one period, dated now: "Cette période est déjà payée." when one is
// stored, then the refusals of enregistrerOperation. Its categorie is "43" for the payroll
// remittance, else the obligation's account; its label the name, " – " and the period.
Operation payerImpot(Store& store, const Horloge& horloge, const Obligation& obligation,
                     std::string_view periode, std::int64_t montant, std::string_view compteId);

// What a calendar row says of its period.
enum class EtatPeriode { paye, aVenir, enRetard, aPayer };
// Paid; else running (ends after today); else late (deadline before today); else to pay.
EtatPeriode etatDeLaPeriode(const PeriodeFiscale& periode, std::string_view aujourdhui, bool paye);
// "Payé", "À venir", "En retard", "À payer".
std::string_view libelleEtat(EtatPeriode etat);
// "paye", "a-venir", "en-retard", "a-payer": what the page colours.
std::string_view cleEtat(EtatPeriode etat);

struct LigneCalendrier {
  PeriodeFiscale periode;
  std::string nom;
  bool enCours = false;
  std::int64_t estimation = 0;
  EtatPeriode etat = EtatPeriode::aPayer;
  std::int64_t montantPaye = 0;  // when paid
  bool payable = false;          // neither paid nor running
};
// The calendar of the ticked obligations of that list on that day, sorted by deadline (equal
// deadlines in list order).
std::vector<LigneCalendrier> calendrierFiscal(const Store& store,
                                              const std::vector<Obligation>& obligations,
                                              std::string_view aujourdhui);

// A reminder of the alerts list: a period ended, owed and not paid whose deadline has passed
// ("urgent") or comes within seven days ("attention"), with its estimate.
struct RappelFiscal {
  PeriodeFiscale periode;
  std::string nom;
  std::string niveau;  // "urgent" or "attention"
  std::int64_t estimation = 0;
};
// The reminders of the ticked obligations on that day: the periods of the last 24 months for a
// yearly obligation, of the last 6 otherwise, in list order then period order.
std::vector<RappelFiscal> rappelsFiscaux(const Store& store, std::string_view aujourdhui);

}  // namespace kelvo
