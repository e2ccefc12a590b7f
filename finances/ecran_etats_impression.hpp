#pragma once
// The printed "États financiers": one A4 page with the income statement, the balance sheet, the
// working-capital figures and the cash-flow statement of a period.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/traduction.hpp"
#include "finances/ecran_etats.hpp"

namespace kelvo {

// The whole page: header (logo and business name; "ÉTATS FINANCIERS", "Du {1} au {2}"), the
// notice, then the sections "Compte de résultat", "Bilan au {1}", "Fonds de roulement et
// trésorerie" and "Flux de trésorerie"; every text translated, every value escaped.
std::string imprimerEtats(const EtatsFinanciers& etats, const PeriodeEtats& periode,
                          const nlohmann::json& entreprise, const Traducteur& traducteur);
// "ETA-" and the eight digits of the start date (YYYYMMDD).
std::string referenceEtats(std::string_view debut);

}  // namespace kelvo
