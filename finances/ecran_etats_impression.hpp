#pragma once
// The printed "États financiers": an A4 document of two pages, the income statement on the first,
// the balance sheet, the working-capital figures and the cash-flow statement of a period on the
// second, each page headed with the business name, the period and "Page {1} sur {2}".
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/traduction.hpp"
#include "finances/ecran_etats.hpp"

namespace kelvo {

// The whole document: header (logo and business name; "ÉTATS FINANCIERS", "Du {1} au {2}", the
// page number), the notice and the section "Compte de résultat"; then, on the second page, a
// shorter header and the sections "Bilan au {1}" (assets beside liabilities), "Fonds de
// roulement et trésorerie" and "Flux de trésorerie"; every text translated, every value escaped.
std::string imprimerEtats(const EtatsFinanciers& etats, const PeriodeEtats& periode,
                          const nlohmann::json& entreprise, const Traducteur& traducteur);
// "ETA-" and the eight digits of the start date (YYYYMMDD).
std::string referenceEtats(std::string_view debut);

}  // namespace kelvo
