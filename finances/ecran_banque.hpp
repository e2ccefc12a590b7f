#pragma once
// The "Banque & prêts" screen (module "banque"): the capital still due and the running loans,
// each loan with its next instalment, recording a loan, paying its next instalment from its own
// account, the new-loan dialog's live preview, one loan's schedule and its CSV.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"
#include "finances/prets.hpp"

namespace kelvo {

// What the dialog's preview line shows of a schedule: the first row's total, every row's
// interest, and that plus the file fees.
struct ApercuPret {
  std::int64_t echeance = 0;
  std::int64_t interets = 0;
  std::int64_t cout = 0;
};
ApercuPret apercuDuPret(const Pret& pret);

// The account the new-loan dialog proposes: the first active bank account, else the first
// active account, else "".
std::string compteDuPretParDefaut(const std::vector<Compte>& comptes);

// The schedule's CSV file name: "echeancier-" and the loan number in lower case, any character
// a file name may not hold (anything but a-z, 0-9 and "-") left out.
std::string nomCsvEcheancier(std::string_view numero);

// GET ecrans/banque, the actions enregistrerPret and payerEcheance, the calculs echeancier
// (preview) and echeancierPret (one loan's schedule), the document echeancierCsv.
void enregistrerRoutesEcranBanque(Routes& routes);

}  // namespace kelvo
