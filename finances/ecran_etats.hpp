#pragma once
// What the statements screen and its printout show: the rows of the income statement, of the
// balance sheet and of the cash-flow statement with their French labels, in the order shown.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "core/api.hpp"
#include "finances/etats.hpp"

namespace kelvo {

// A product shows its value, a charge the opposite of it, a subtotal is a bold total row.
enum class SorteLigne { produit, charge, sousTotal };

struct LigneCompteResultat {
  std::string_view champ;
  std::string_view libelle;
  SorteLigne sorte;
  std::int64_t CompteDeResultat::*valeur;
};
// The twenty rows of the income statement, from "Ventes de marchandises" to "RÉSULTAT NET".
std::span<const LigneCompteResultat> lignesCompteDeResultat();
// The figure a row shows: the value, its opposite for a charge (charges appear negative).
std::int64_t valeurAffichee(const LigneCompteResultat& ligne, const CompteDeResultat& resultat);
// "produit", "charge" or "sous-total".
std::string_view nomSorte(SorteLigne sorte);

// One row of the balance sheet or of the cash-flow statement.
struct LigneEtat {
  std::string_view libelle;
  std::int64_t valeur = 0;
  bool total = false;  // shown in bold
};
std::vector<LigneEtat> lignesActif(const Bilan& bilan);
std::vector<LigneEtat> lignesPassif(const Bilan& bilan);
// The rows of the screen's cash-flow panel, with the detail of each activity.
std::vector<LigneEtat> lignesFlux(const TableauFlux& flux);
// The five rows of the printed cash-flow section, one per activity.
std::vector<LigneEtat> lignesFluxImprimees(const TableauFlux& flux);

// The period of a key ("mois", "trimestre", "annee-prec", any other counts as "annee"): its key,
// French label, [debut, fin) and the day of the balance sheet (the day before fin).
struct PeriodeEtats {
  std::string cle;
  std::string_view libelle;
  std::string debut;
  std::string fin;
  std::string jourBilan;
};
PeriodeEtats periodeEtats(std::string_view cle, std::int64_t maintenantMs);

// The screen's read model: the period, the four figures, the three statements' rows and whether
// the balance sheet balances.
nlohmann::json ecranEtats(const EtatsFinanciers& etats, const PeriodeEtats& periode);

// The statements screen and the printed "États financiers" (module "syscohada").
void enregistrerRoutesEtats(Routes& routes);

}  // namespace kelvo
