#pragma once
// The five roles: which modules each may open and which sensitive actions it may take.
// The manager sees salaries only when the owner allows it (a setting kept in the Store).
#include <span>
#include <string_view>

namespace kelvo {

class Store;

inline constexpr std::string_view kProprietaire = "Propriétaire";
inline constexpr std::string_view kGerant = "Gérant";
inline constexpr std::string_view kVendeur = "Vendeur";
inline constexpr std::string_view kComptable = "Comptable";
inline constexpr std::string_view kConsultant = "Consultant";

struct Role {
  std::string_view nom;
  std::string_view description;
};

// The five roles in display order, each with the line that describes it.
std::span<const Role> roles();
// True for one of the five role names (exact spelling).
bool roleConnu(std::string_view role);

// Whether the role may take the action ("annuler", "voirMarges", "voirSalaires", "superviser").
// For the manager and "voirSalaires" the answer is gerantVoitSalaires; an unknown role or action
// may take nothing.
bool peut(std::string_view action, std::string_view role, bool gerantVoitSalaires);
// Whether the role may open the module: "personnel" and "paie" need "voirSalaires", every other
// module must be in the role's list. An unknown role opens nothing.
bool peutOuvrir(std::string_view module, std::string_view role, bool gerantVoitSalaires);

// The manager-salaries setting: true only when the stored value is "oui".
bool gerantVoitSalaires(const Store& store);
// Stores "oui" or "non"; raises ErreurStockage when the write is refused.
void reglerGerantVoitSalaires(Store& store, bool valeur);

}  // namespace kelvo
