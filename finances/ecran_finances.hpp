#pragma once
// The rules of the finances screen itself: the hand-entered operation (date at local noon,
// default label, active accounts only), the cash count, which operations the screen may cancel,
// the rows of the profit panel, and the screen's routes (module "finances").
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {

class Store;
struct Horloge;

// The period keys of the screen; any other value reads as "mois", the screen's default.
std::string periodeFinances(std::string_view periode);

// The operation the new-operation dialog asks for ({type, compteId, versCompteId, montant,
// categorie, date YYYY-MM-DD, libelle}): one of the five hand-entered types, else
// "Choisissez le type d'opération."; date at 12:00 local (today when none is sent, "Choisissez
// une date valide." when it is not a day); an account that is not active counts as none;
// versCompteId for a transfer only; categorie for an expense only ("transport" when none is
// sent, "Catégorie de dépense inconnue." when it is not one of the table); the trimmed label,
// else the category's or the type's label.
Operation saisieManuelle(const std::vector<Compte>& comptes, const nlohmann::json& saisie,
                         const Horloge& horloge);
// saisieManuelle then enregistrerOperation, with its refusals.
Operation enregistrerOperationManuelle(Store& store, const Horloge& horloge,
                                       const nlohmann::json& saisie);

// A cash count: what the records say now, what was counted, and counted − solde.
struct ComptageCaisse {
  std::int64_t solde = 0;
  std::int64_t compte = 0;
  std::int64_t ecart = 0;
};
// The count of an active cash account ("Choisissez le compte." otherwise); the counted amount
// rounded, "Indiquez un montant." when it is not a number of 0 or more.
ComptageCaisse ecartCaisse(Store& store, std::string_view compteId, const nlohmann::json& compte);
// The same, then, when the difference is not 0, an ecart-caisse operation dated now for its
// absolute value: sens +1 "Excédent de caisse" when positive, −1 "Manquant de caisse" otherwise.
std::optional<Operation> compterCaisse(Store& store, const Horloge& horloge,
                                       std::string_view compteId, const nlohmann::json& compte);

// Whether this screen offers to cancel the operation: no loan link, and not a tax, salary or
// advance payment (those are cancelled from their own screens).
bool operationAnnulableIci(const Operation& operation);
// annulerOperation for an operation the screen offers to cancel; any other is refused with
// "Cette opération ne peut pas être annulée ici." before anything is written.
Operation annulerOperationManuelle(Store& store, std::string_view id, std::string_view motif);

// One row of the profit panel: its key, French label, sign mark ("" for the sales, "+", "−",
// "±", "=" for the total) and amount as shown after the mark (signed for "±" and the total).
struct LigneBenefice {
  std::string_view cle;
  std::string_view libelle;
  std::string_view signe;
  std::int64_t montant = 0;
};
// Ventes, cost of goods sold and expenses always; then the other rows only when not 0; the total
// row "Bénéfice" last.
std::vector<LigneBenefice> lignesBenefice(const DetailBenefice& detail);

// GET ecrans/finances, its actions, the live cash-count result and the CSV export.
void enregistrerRoutesEcranFinances(Routes& routes);

}  // namespace kelvo
