#pragma once
// The business plan of a project: one year of forecast built from its investments, its funding
// (own money, grant, bank loan), its expected sales and charges, with the loan's schedule, the
// month-by-month result and cash, the break-even sales and years 2 and 3.
//
//   {"nom":"Atelier de couture","description":"…","debut":"2027-02",
//    "investissements":[{"libelle":"Machines","montant":600000,"dureeAns":5}],
//    "stockDepart":100000,"apport":300000,"subvention":0,
//    "pret":{"montant":500000,"tauxAnnuel":12,"dureeMois":24},
//    "ventes":[150000,…12 months…],"tauxAchat":60,
//    "chargesFixes":[{"libelle":"Loyer","montant":25000}],"salaires":0,"partCredit":0,
//    "croissance":10}
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/membres.hpp"

namespace kelvo {

class Store;

struct InvestissementPlan {
  std::string libelle;
  std::int64_t montant = 0;  // whole francs
  double dureeAns = 5;       // useful life in years, 1 to 30
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("libelle", &InvestissementPlan::libelle),
                      membre("montant", &InvestissementPlan::montant),
                      membre("dureeAns", &InvestissementPlan::dureeAns),
                      inconnus(&InvestissementPlan::autres)};
  }
};

struct ChargePlan {
  std::string libelle;
  std::int64_t montant = 0;  // francs per month
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("libelle", &ChargePlan::libelle),
                      membre("montant", &ChargePlan::montant), inconnus(&ChargePlan::autres)};
  }
};

struct PretPlan {
  std::int64_t montant = 0;
  double tauxAnnuel = 12;  // % per year
  double dureeMois = 24;
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("montant", &PretPlan::montant),
                      membre("tauxAnnuel", &PretPlan::tauxAnnuel),
                      membre("dureeMois", &PretPlan::dureeMois), inconnus(&PretPlan::autres)};
  }
};

struct PlanAffaires {
  std::string nom;
  std::string description;  // what, for whom, where
  std::string debut;        // first forecast month YYYY-MM; the reader fills the current month
  std::vector<InvestissementPlan> investissements{{"Matériel", 0, 5, {}}};
  std::int64_t stockDepart = 0;
  std::int64_t apport = 0;
  std::int64_t subvention = 0;
  PretPlan pret;
  std::vector<std::int64_t> ventes = std::vector<std::int64_t>(12, 0);  // always 12 months
  double tauxAchat = 60;                                                // purchases as % of sales
  std::vector<ChargePlan> chargesFixes{
      {"Loyer", 0, {}}, {"Électricité et eau", 0, {}}, {"Transport", 0, {}}};
  std::int64_t salaires = 0;  // per month
  double partCredit = 0;      // % of sales paid the following month
  double croissance = 10;     // yearly sales growth of years 2 and 3, in %
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("nom", &PlanAffaires::nom),
                      membre("description", &PlanAffaires::description),
                      membre("debut", &PlanAffaires::debut),
                      membre("investissements", &PlanAffaires::investissements),
                      membre("stockDepart", &PlanAffaires::stockDepart),
                      membre("apport", &PlanAffaires::apport),
                      membre("subvention", &PlanAffaires::subvention),
                      membre("pret", &PlanAffaires::pret),
                      membre("ventes", &PlanAffaires::ventes),
                      membre("tauxAchat", &PlanAffaires::tauxAchat),
                      membre("chargesFixes", &PlanAffaires::chargesFixes),
                      membre("salaires", &PlanAffaires::salaires),
                      membre("partCredit", &PlanAffaires::partCredit),
                      membre("croissance", &PlanAffaires::croissance),
                      inconnus(&PlanAffaires::autres)};
  }
};

// The month YYYY-MM of an instant, in UTC.
std::string moisUtc(std::int64_t maintenantMs);

// A plan read over the defaults: each readable member replaces the default one; `ventes` always
// comes back as 12 amounts (a missing or non-numeric month is 0); an empty or unreadable `debut`
// becomes moisCourant. Never fails.
PlanAffaires lirePlanAffaires(const nlohmann::json& fiche, std::string_view moisCourant);
// The stored plan, or the defaults when nothing readable is stored.
PlanAffaires lirePlanAffaires(const Store& store, std::string_view moisCourant);
// Stores the whole plan; raises ErreurStockage when the Store refuses.
void enregistrerPlanAffaires(Store& store, const PlanAffaires& plan);

// ---- the forecast

struct EcheancePret {
  std::int64_t capital = 0;
  std::int64_t interets = 0;
};
// The monthly schedule of a loan repaid in equal instalments over max(1, round(dureeMois))
// months at tauxAnnuel % a year: each month's interest on what remains (rounded), the capital
// the rest of the rounded instalment, the last month taking all that remains.
std::vector<EcheancePret> echeancierPret(double montant, double tauxAnnuel, double dureeMois);

struct MoisPrevision {
  std::int64_t ventes = 0;
  std::int64_t achats = 0;
  std::int64_t marge = 0;
  std::int64_t charges = 0;
  std::int64_t salaires = 0;
  std::int64_t amortissements = 0;
  std::int64_t interets = 0;
  std::int64_t capital = 0;
  std::int64_t resultat = 0;
  std::int64_t encaissements = 0;
  std::int64_t decaissements = 0;
  std::int64_t tresorerie = 0;  // cash at the month's end
};

struct AnneePrevision {
  std::int64_t ventes = 0;
  std::int64_t resultat = 0;
};

struct Prevision {
  std::vector<MoisPrevision> mois;  // 12 months from the plan's start
  MoisPrevision total;              // sums of the year (tresorerie: the last month's)
  std::int64_t totalInvestissements = 0;
  std::int64_t besoinTotal = 0;
  std::int64_t financement = 0;
  std::int64_t depart = 0;  // cash at the start: funding minus investments and stock
  std::int64_t chargesFixesAn = 0;
  std::optional<std::int64_t> seuil;              // yearly break-even sales; none when infinite
  std::optional<int> moisPointMort;               // 1 to 12, none when not reached in year 1
  std::int64_t capitalAn1 = 0;                    // loan capital repaid in year 1
  std::int64_t caf = 0;                           // result plus depreciation of year 1
  std::optional<double> couvertureRemboursement;  // caf / capitalAn1 when capital is repaid
  std::vector<AnneePrevision> annees;             // years 1 to 3
  std::int64_t tresorerieMin = 0;
  std::vector<int> moisNegatifs;  // 1 to 12, the months ending with cash below 0
};

// The year's forecast of a plan.
Prevision calculerPlan(const PlanAffaires& plan);

// The average monthly sales of the last three calendar months (sales not cancelled, dated from
// now moved back three months), over the months they cover (1 to 3, counted from the oldest of
// them in 30.4-day months); none without such a sale. Read from the monthly summaries and the
// first, partial month's rows.
std::optional<std::int64_t> ventesReellesMoyennes(const Store& store, std::int64_t maintenantMs);

}  // namespace kelvo
