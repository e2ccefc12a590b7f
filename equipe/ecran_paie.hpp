#pragma once
// The payroll screen (module "paie"): the scale, the month's rows (the live pay of each unpaid
// active employee, the stored payslip of each paid one), the month's four figures, the accounts;
// its actions (saving the scale, paying, cancelling), the live computation of the rows while the
// bonuses, the boxes and the scale are edited, and the printed payslip and its preview.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/api.hpp"
#include "equipe/paie.hpp"

namespace kelvo {

class Store;
struct Horloge;

// What a page edits on the screen and the server computes from: the month, the bonus and the
// absence box of each employee (by id), the scale as edited (over the stored one, checked as
// baremeSaisi checks it, so that what is shown is what would be paid).
struct EditionPaie {
  std::string mois;  // YYYY-MM
  nlohmann::json primes = nlohmann::json::object();
  nlohmann::json retenirAbsences = nlohmann::json::object();
  Bareme bareme;
};
// The edition a request describes ({mois, primes: {id: n}, retenirAbsences: {id: bool},
// bareme: {…}}): the current month when none or no valid one is sent, the stored scale when no
// scale is sent. Raises the refusals of baremeSaisi.
EditionPaie editionDe(const Store& store, const Horloge& horloge, const nlohmann::json& arguments);

// The rows of the month: one per employee who is active or has a paid payslip of the month, in
// register order; a paid one shows its payslip, an unpaid one its live pay.
nlohmann::json lignesPaie(const Store& store, const EditionPaie& edition);

// The month's totals as the screen shows them.
nlohmann::json totauxEnJson(const TotauxPaie& totaux);

// The remittance the payroll of that month leaves (totauxPaie(…).aReverser of its paid
// payslips), which the tax calendar estimates for the payroll obligation.
std::int64_t aReverserDuMois(const Store& store, std::string_view mois);

void enregistrerRoutesPaie(Routes& routes);

}  // namespace kelvo
