/*
 * Reads and saves the business plan and turns it into a three-year forecast. Reading accepts
 * damaged or partial JSON and still yields twelve months of sales, which the forecast relies on
 * when it indexes them. The forecast takes the loan's interest and capital from the repayment
 * schedule, runs twelve months in order because each needs the one before, then derives the yearly
 * figures from their totals. Separately, recent sales in the store give a monthly average.
 */
#include "creation/plan_affaires.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

using json = nlohmann::json;

std::string moisUtc(std::int64_t maintenantMs) {
  const std::time_t secondes = static_cast<std::time_t>(maintenantMs / 1000);
  std::tm tm{};
  gmtime_r(&secondes, &tm);
  char texte[16];
  std::snprintf(texte, sizeof texte, "%04d-%02d", tm.tm_year + 1900, tm.tm_mon + 1);
  return texte;
}

namespace {

bool estMois(std::string_view texte) {
  if (texte.size() != 7 || texte[4] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6}) {
    if (texte[i] < '0' || texte[i] > '9') return false;
  }
  const int mois = (texte[5] - '0') * 10 + (texte[6] - '0');
  return mois >= 1 && mois <= 12;
}

}  // namespace

PlanAffaires lirePlanAffaires(const json& fiche, std::string_view moisCourant) {
  PlanAffaires plan = fiche.is_object() ? lireMembres<PlanAffaires>(fiche) : PlanAffaires{};
  // Months keep their place: a list reader would close the gap of a month it cannot read.
  plan.ventes.assign(12, 0);
  if (fiche.is_object() && fiche.contains("ventes") && fiche["ventes"].is_array()) {
    const json& ventes = fiche["ventes"];
    // Months beyond the twelfth are ignored and missing ones stay 0: [5, "x", 7] gives 5, 0, 7 and
    // nine zeros.
    for (std::size_t m = 0; m < 12 && m < ventes.size(); ++m) {
      if (ventes[m].is_number()) plan.ventes[m] = arrondirMontant(ventes[m].get<double>());
    }
  }
  if (!estMois(plan.debut)) plan.debut = std::string(moisCourant);
  return plan;
}

PlanAffaires lirePlanAffaires(const Store& store, std::string_view moisCourant) {
  const auto texte = store.texte(cles::planAffaires);
  if (!texte) return lirePlanAffaires(json(), moisCourant);
  // With exceptions turned off, bad text parses to a discarded value, which is no object and so
  // reads as a default plan.
  return lirePlanAffaires(json::parse(*texte, nullptr, false), moisCourant);
}

void enregistrerPlanAffaires(Store& store, const PlanAffaires& plan) {
  enregistrer(store, cles::planAffaires, ecrireMembres(plan));
}

// Equal monthly payments, where interest is taken on what remains and the rest of the payment
// repays capital. For 1200000 at 12 % over 24 months the payment is 56488; month 1 pays 12000 of
// interest and 44488 of capital, leaving 1155512 for month 2.
std::vector<EcheancePret> echeancierPret(double montant, double tauxAnnuel, double dureeMois) {
  const std::int64_t n = std::max<std::int64_t>(1, arrondirMontant(dureeMois));
  const double i = tauxAnnuel / 100 / 12;
  // At a zero rate the annuity formula would be 0 / 0, so the loan is simply split into equal
  // parts.
  const double a = i == 0 ? montant / static_cast<double>(n)
                          : montant * i / (1 - std::pow(1 + i, -static_cast<double>(n)));
  const std::int64_t mensualite = arrondirMontant(a);
  std::int64_t reste = arrondirMontant(montant);
  std::vector<EcheancePret> echeances;
  echeances.reserve(static_cast<std::size_t>(n));
  for (std::int64_t k = 1; k <= n; ++k) {
    EcheancePret e;
    e.interets = arrondirMontant(static_cast<double>(reste) * i);
    e.capital = mensualite - e.interets;
    // The last month takes whatever rounding left, so the capital adds up exactly to the loan: 100
    // over 3 months at 0 % repays 33, 33, 34.
    if (k == n || e.capital > reste) e.capital = reste;
    reste -= e.capital;
    echeances.push_back(e);
  }
  return echeances;
}

namespace {

// Beyond a hundred years a loan's months change nothing the forecast shows (three years), and
// a stored duration of a billion months must not fill the memory.
constexpr double kDureeMoisCalculee = 1200;

}  // namespace

Prevision calculerPlan(const PlanAffaires& plan) {
  Prevision r;
  double d = 0;
  for (const InvestissementPlan& inv : plan.investissements) {
    if (inv.dureeAns > 0) d += static_cast<double>(inv.montant) / (inv.dureeAns * 12);
  }
  std::vector<EcheancePret> pret;
  if (plan.pret.montant > 0) {
    pret = echeancierPret(static_cast<double>(plan.pret.montant), plan.pret.tauxAnnuel,
                          std::min(plan.pret.dureeMois, kDureeMoisCalculee));
  }
  const auto echeance = [&](std::size_t m) { return m < pret.size() ? pret[m] : EcheancePret{}; };
  std::int64_t f = 0;
  for (const ChargePlan& c : plan.chargesFixes) f += c.montant;
  for (const InvestissementPlan& inv : plan.investissements) r.totalInvestissements += inv.montant;
  const double financement = static_cast<double>(plan.apport) +
                             static_cast<double>(plan.subvention) +
                             static_cast<double>(plan.pret.montant);
  r.depart = arrondirMontant(financement - static_cast<double>(r.totalInvestissements) -
                             static_cast<double>(plan.stockDepart));
  const double p = plan.partCredit / 100;
  std::int64_t caisse = r.depart;
  r.tresorerieMin = r.depart;
  for (int m = 1; m <= 12; ++m) {
    MoisPrevision x;
    x.ventes = plan.ventes[static_cast<std::size_t>(m - 1)];
    x.achats = arrondirMontant(static_cast<double>(x.ventes) * plan.tauxAchat / 100);
    x.marge = x.ventes - x.achats;
    x.charges = f;
    x.salaires = plan.salaires;
    // Subtracting rounded running totals keeps the year exact. With 100 a year, d is 8.33 and the
    // months give 8, 9, 8 and so on, adding up to 100.
    x.amortissements = arrondirMontant(d * m) - arrondirMontant(d * (m - 1));
    const EcheancePret e = echeance(static_cast<std::size_t>(m - 1));
    x.interets = e.interets;
    x.capital = e.capital;
    // The result counts depreciation but no capital repaid; the cash out below does the opposite,
    // counting capital but not depreciation.
    x.resultat = x.ventes - x.achats - f - x.salaires - x.amortissements - x.interets;
    // Sales on credit are collected one month later. With partCredit at 30, sales of 100000 bring
    // 70000 now and 30000 next month. back() is still the previous month because x is pushed at
    // the end of the loop.
    const double precedent = m == 1 ? 0 : static_cast<double>(r.mois.back().ventes) * p;
    x.encaissements = arrondirMontant(static_cast<double>(x.ventes) * (1 - p) + precedent);
    x.decaissements = x.achats + f + x.salaires + x.capital + x.interets;
    caisse += x.encaissements - x.decaissements;
    x.tresorerie = caisse;
    r.tresorerieMin = std::min(r.tresorerieMin, caisse);
    if (caisse < 0) r.moisNegatifs.push_back(m);
    r.total.ventes += x.ventes;
    r.total.achats += x.achats;
    r.total.marge += x.marge;
    r.total.charges += x.charges;
    r.total.salaires += x.salaires;
    r.total.amortissements += x.amortissements;
    r.total.interets += x.interets;
    r.total.capital += x.capital;
    r.total.resultat += x.resultat;
    r.total.encaissements += x.encaissements;
    r.total.decaissements += x.decaissements;
    r.total.tresorerie = caisse;
    r.mois.push_back(x);
  }
  const std::int64_t amortAn = r.total.amortissements;
  const std::int64_t chargesAn = f * 12 + plan.salaires * 12;
  r.chargesFixesAn = chargesAn + amortAn + r.total.interets;
  const double q = 1 - plan.tauxAchat / 100;
  // Each unit sold leaves q to cover fixed costs: 750000 at a purchase rate of 75 % needs 750000 /
  // 0.25 = 3000000. With q at 0 or less no level of sales is enough, and the threshold stays
  // empty.
  if (q > 0) r.seuil = arrondirMontant(static_cast<double>(r.chargesFixesAn) / q);
  if (r.seuil) {
    std::int64_t cumul = 0;
    for (int m = 1; m <= 12 && !r.moisPointMort; ++m) {
      cumul += r.mois[static_cast<std::size_t>(m - 1)].ventes;
      if (cumul >= *r.seuil) r.moisPointMort = m;
    }
  }
  r.capitalAn1 = r.total.capital;
  r.caf = r.total.resultat + amortAn;
  if (r.capitalAn1 > 0) {
    r.couvertureRemboursement = static_cast<double>(r.caf) / static_cast<double>(r.capitalAn1);
  }
  r.annees.push_back({r.total.ventes, r.total.resultat});
  // Growth compounds: at 10 % the sales are multiplied by 1.1, then 1.21. Fixed charges, salaries
  // and depreciation stay at their first-year amounts; interest comes from months 12 to 23 and 24
  // to 35 of the schedule, counted from 0.
  for (int y = 2; y <= 3; ++y) {
    const std::int64_t ventes = arrondirMontant(static_cast<double>(r.total.ventes) *
                                                std::pow(1 + plan.croissance / 100, y - 1));
    std::int64_t interets = 0;
    for (std::size_t m = static_cast<std::size_t>(12 * (y - 1));
         m < static_cast<std::size_t>(12 * y); ++m) {
      interets += echeance(m).interets;
    }
    r.annees.push_back({ventes, arrondirMontant(static_cast<double>(ventes) * q) - chargesAn -
                                    amortAn - interets});
  }
  r.besoinTotal = r.totalInvestissements + plan.stockDepart;
  r.financement = arrondirMontant(financement);
  return r;
}

std::optional<std::int64_t> ventesReellesMoyennes(const Store& store, std::int64_t maintenantMs) {
  const std::string maintenant = isoUtc(maintenantMs);
  const std::string depuis = ajouterMois(maintenant.substr(0, 10), -3) + maintenant.substr(10);
  if (depuis.size() != maintenant.size()) return std::nullopt;
  deriverVentes(store);
  // The first month counts only its sales from `depuis` on: those rows, read by date; the
  // months after it come whole from their summaries.
  const std::string premierMois = depuis.substr(0, 7);
  // Going through the first day avoids a day the next month may lack. The bare YYYY-MM sorts
  // before every date of its month, so date < moisSuivant stops at the end of the first one.
  const std::string moisSuivant = ajouterMois(premierMois + "-01", 1).substr(0, 7);
  std::int64_t somme = 0, nombre = 0;
  std::string plusAncienne;
  store.lire(
      "SELECT coalesce(sum(total), 0), count(*), min(date) FROM ventes_index "
      "WHERE date >= ?1 AND date < ?2 AND annulee = 0",
      {depuis, moisSuivant}, [&](const LigneSql& l) {
        somme += l.entier(0);
        nombre += l.entier(1);
        if (l.entier(1) > 0) plusAncienne = l.texte(2);
      });
  std::string moisAncien;
  store.lire(
      "SELECT coalesce(sum(ventes), 0), coalesce(sum(nombre), 0), min(mois) FROM ventes_par_mois "
      "WHERE mois >= ?1 AND nombre > 0",
      {moisSuivant}, [&](const LigneSql& l) {
        somme += l.entier(0);
        nombre += l.entier(1);
        if (l.entier(1) > 0) moisAncien = l.texte(2);
      });
  // When the first month holds a sale, its oldest is already the oldest of all; otherwise the
  // summaries name only a month.
  if (plusAncienne.empty() && !moisAncien.empty()) {
    // The oldest sale of the oldest month that holds one, found through the date index.
    store.lire("SELECT min(date) FROM ventes_index WHERE date >= ?1 AND date < ?2 AND annulee = 0",
               {moisAncien, ajouterMois(moisAncien + "-01", 1).substr(0, 7)},
               [&](const LigneSql& l) { plusAncienne = l.texte(0); });
  }
  if (nombre == 0) return std::nullopt;
  const std::optional<std::int64_t> ancienne = lireDate(plusAncienne);
  const double ecart = ancienne ? static_cast<double>(maintenantMs - *ancienne) : 0;
  // The divisor stays between 1 and 3 months: 300000 of sales since 45.6 days ago is 1.5 months,
  // so 200000 a month, while a first sale 10 days ago divides by 1 rather than inflating the
  // average.
  const double mois = std::max(1.0, std::min(3.0, ecart / (30.4 * 86400000.0)));
  return arrondirMontant(static_cast<double>(somme) / mois);
}

}  // namespace kelvo
