#pragma once
// The funding file a bank or a support programme reads: the project, its needs and resources,
// the forecast result, the cash month by month, the break-even sales and years 2 and 3, each
// section printed when it is chosen.
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/traduction.hpp"
#include "creation/plan_affaires.hpp"

namespace kelvo {

struct RubriqueDossier {
  std::string_view id;
  std::string_view titre;  // French, translated where shown
};
// The sections in their fixed printing order.
inline constexpr std::array<RubriqueDossier, 6> kRubriquesDossier{{
    {"presentation", "Présentation du projet"},
    {"financement", "Investissements et financement"},
    {"resultat", "Compte de résultat prévisionnel"},
    {"tresorerie", "Trésorerie mois par mois"},
    {"seuil", "Seuil de rentabilité"},
    {"annees", "Années 2 et 3"},
}};
bool rubriqueDossierConnue(std::string_view id);

// The short name of a month YYYY-MM and its year on two digits ("janv. 27"); empty when
// unreadable.
std::string moisCourtEtAnnee(std::string_view mois, const Traducteur& t);
// The month YYYY-MM that is k months after `debut`; empty when unreadable.
std::string moisPlusTard(std::string_view debut, int k);

struct DonneesDossier {
  const PlanAffaires& plan;
  const Prevision& prevision;
  std::optional<std::int64_t> ventesReelles;
  nlohmann::json entreprise;  // the company profile (lireStructure)
  std::string aujourdhui;     // YYYY-MM-DD
};
// The whole printable page with the chosen sections (ids of kRubriquesDossier, any order; the
// unknown ones ignored).
std::string imprimerDossierFinancement(const DonneesDossier& d,
                                       const std::vector<std::string>& rubriques,
                                       const Traducteur& t);
// "PLA-" and the day as YYYYMMDD.
std::string referenceDossier(std::string_view aujourdhui);

}  // namespace kelvo
