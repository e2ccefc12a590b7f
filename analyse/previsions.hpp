#pragma once
// The cash forecast: the money available now carried month by month with the average money in
// and out of the last three months, a scenario on sales and charges, the loan instalments still
// to pay and the events the user expects (a big purchase, a subsidy, a festival).
//
//   {"id":"…","mois":"2026-12","libelle":"Fête de fin d'année","montant":-250000}
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"
#include "core/membres.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {

class Store;

// What the events list may hold at most: a screen line each.
inline constexpr std::size_t kEvenementsPrevisionMaximum = 200;

// An event the user expects, in the order of the screen's list.
struct EvenementPrevision {
  std::string id;
  std::string mois;  // YYYY-MM
  std::string libelle;
  std::int64_t montant = 0;  // positive for money in, negative for money out
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{
        membre("id", &EvenementPrevision::id), membre("mois", &EvenementPrevision::mois),
        membre("libelle", &EvenementPrevision::libelle),
        membre("montant", &EvenementPrevision::montant), inconnus(&EvenementPrevision::autres)};
  }
};

// A signed amount known in advance for one month.
struct ElementConnu {
  std::string mois;  // YYYY-MM
  std::int64_t montant = 0;
  friend bool operator==(const ElementConnu&, const ElementConnu&) = default;
};

struct MoyennesMensuelles {
  std::int64_t encaissementsMoyens = 0;
  std::int64_t achatsMoyens = 0;
  std::int64_t autresSortiesMoyennes = 0;
  friend bool operator==(const MoyennesMensuelles&, const MoyennesMensuelles&) = default;
};

struct MoisPrevu {
  std::string mois;  // YYYY-MM
  std::int64_t encaissements = 0, decaissements = 0, connus = 0;
  std::int64_t solde = 0;  // money available at the end of the month
  friend bool operator==(const MoisPrevu&, const MoisPrevu&) = default;
};

// Percentages applied to the averages: purchases follow the sales, other outflows the charges.
struct Scenario {
  int ventes = 0;
  int charges = 0;
};

// The month k months after a month YYYY-MM (k may be negative); empty when unreadable.
std::string moisApres(std::string_view mois, int k);
// Whether a text is a month YYYY-MM (month 01 to 12).
bool estUnMois(std::string_view mois);

// The averages over the three calendar months before `mois` (YYYY-MM) of the flows whose date
// falls in [first day of mois − 3 months, first day of mois): transfers, loans received, owner's
// contributions and loan instalments left out; sales and client payments are money in, purchases
// and supplier payments purchases, any other flow an outflow when negative and money in
// otherwise; each total divided by 3 and rounded.
MoyennesMensuelles moyennesMensuelles(const std::vector<Flux>& flux, std::string_view mois);
// The same averages of the stored records, read from the per-month flow summaries of the books.
MoyennesMensuelles moyennesEnregistrees(const Store& store, std::string_view mois);

// From `solde`, month by month from `debut` (YYYY-MM) for `horizon` months: the averages moved
// by the scenario, plus the known items of each month.
std::vector<MoisPrevu> projeter(std::int64_t solde, std::string_view debut,
                                const MoyennesMensuelles& moyennes,
                                const std::vector<ElementConnu>& connus, const Scenario& scenario,
                                int horizon);
// The first month whose end balance is below 0; nullptr when none.
const MoisPrevu* premierMoisNegatif(const std::vector<MoisPrevu>& mois);

// The stored events in list order (records that are not objects skipped).
std::vector<EvenementPrevision> lireEvenementsPrevision(const Store& store);
// The instalments not yet paid of every loan not cancelled, each as −total in the month of its
// date; each loan's operations read through their index.
std::vector<ElementConnu> echeancesAPayer(const Store& store);
// The instalments to pay, then the events.
std::vector<ElementConnu> elementsConnus(const Store& store);
// The sum of the balances of the active accounts, read from the books' summaries.
std::int64_t argentDisponible(const Store& store);

// Replaces the whole list with `liste` (an array of {id, mois, libelle, montant}). Refuses,
// writing nothing: a list that is not an array or holds more than kEvenementsPrevisionMaximum
// events, an event that is not an object, an id that is not a text or longer than a name, two
// events of the same id, a month that is not YYYY-MM, a label longer than a name, an amount that
// is not a number or beyond ±kMontantMaximum (an absent or null amount is 0). An event without
// an id gets a new one. Returns the list stored. Raises ErreurStockage when the write is refused.
std::vector<EvenementPrevision> enregistrerEvenementsPrevision(Store& store,
                                                               const nlohmann::json& liste);

nlohmann::json versJson(const EvenementPrevision& evenement);
nlohmann::json versJson(const MoisPrevu& mois);
nlohmann::json versJson(const MoyennesMensuelles& moyennes);

}  // namespace kelvo
