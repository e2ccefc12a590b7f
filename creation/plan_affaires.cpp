#include "creation/plan_affaires.hpp"

#include <cmath>
#include <ctime>

#include "core/cles.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"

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
  return lirePlanAffaires(json::parse(*texte, nullptr, false), moisCourant);
}

void enregistrerPlanAffaires(Store& store, const PlanAffaires& plan) {
  enregistrer(store, cles::planAffaires, ecrireMembres(plan));
}

}  // namespace kelvo
