#pragma once
// The printed payslip: an A4 page with the business, the employee, the pay's lines, the
// employer's part, the attendance, the scale's origin and the two signatures.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/traduction.hpp"
#include "equipe/paie.hpp"

namespace kelvo {

// What the payslip says of the employee.
struct SalarieImprime {
  std::string nom, poste, dateEntree, numeroCnss;
};

// The number a preview of the month's pay carries: "BUL-2026-11-PROJET".
std::string numeroProjet(std::string_view mois);

// detailBase in the language of the page: the texts the computation writes ("mensuel",
// "12 unités × 150", "2.5 j d'absence"…) translated, numbers and a unit of work as they are.
std::string detailBaseAffiche(std::string_view detail, const Traducteur& traducteur);

// The whole page (pageImprimable, A4) of a payslip or a preview, with the rates of `bareme`.
// `entreprise` is the saved company profile (nom, commune, region).
std::string imprimerBulletin(const SalarieImprime& salarie, const Bulletin& bulletin,
                             const Bareme& bareme, const nlohmann::json& entreprise,
                             const Traducteur& traducteur);

// The reference a document opener receives: the number without what is not a letter, a digit
// or a hyphen.
std::string referenceBulletin(std::string_view numero);

}  // namespace kelvo
