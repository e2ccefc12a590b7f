#pragma once
// The alerts list: everything that needs attention now, gathered from the records — clients late
// or over their credit ceiling, articles out of stock or to buy again, supplier debts past due,
// accounts in the red, loan instalments and tax deadlines near or past, papers that expire, last
// month's salaries not paid. Nothing is stored and nothing can be dismissed: an alert goes when
// its cause is dealt with.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finances/impots.hpp"
#include "finances/prets.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {

class Store;
class Traducteur;

struct Alerte {
  std::string id;      // the rule and the record: "retard-<client id>", "impot-<id>-<period>"…
  std::string niveau;  // "urgent" or "attention"
  std::string module;  // the module that deals with it
  std::string texte;   // the message, translated and filled in
  friend bool operator==(const Alerte&, const Alerte&) = default;
};

// A loan and its first unpaid instalment, if any.
struct PretSuivi {
  Pret pret;
  std::optional<Echeance> prochaine;
};

// What the money alerts read.
struct DonneesAlertesArgent {
  std::vector<Compte> comptes;                 // stored order
  std::map<std::string, std::int64_t> soldes;  // balance of each account id
  std::vector<PretSuivi> prets;                // stored order
  std::vector<RappelFiscal> rappels;           // as rappelsFiscaux lists them
};
// Those of the stored records on that day: the balances from the books' summaries, each loan's
// state from its own operations, the tax reminders from rappelsFiscaux.
DonneesAlertesArgent donneesAlertesArgent(const Store& store, std::string_view aujourdhui);

// The money alerts, in this order: each active account below 0 ("negatif-", attention,
// finances); each loan not cancelled whose next instalment is past ("pret-", urgent) or due in
// 0 to 3 days (attention), module banque; each tax reminder, "impot-<obligation>-<period>",
// urgent when its deadline has passed, else attention, module impots.
std::vector<Alerte> alertesFinancieres(const DonneesAlertesArgent& donnees,
                                       std::string_view aujourdhui, const Traducteur& traducteur);

// Whether a module's alerts are wanted (the role may open it); empty: every module.
using ModuleVoulu = std::function<bool(std::string_view module)>;

// The whole list on that day, in the order of the rules and, within a rule: clients most days
// late first (equal ones in the clients' stored order), the late alert before the ceiling one;
// articles, suppliers, accounts and loans in stored order; taxes by obligation then period;
// papers in the vault's order; then the salaries of last month once the 5th is over. Rules of
// a module `voulu` refuses are not computed. Reads summaries and indexed rows only.
std::vector<Alerte> listeAlertes(const Store& store, std::string_view aujourdhui,
                                 const Traducteur& traducteur, const ModuleVoulu& voulu = {});

}  // namespace kelvo
