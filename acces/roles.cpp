/*
 * Answers what a role may open and do from one constant table, kDroits. peut looks an action up in
 * the role's row; peutOuvrir first asks peut about salaries for the two salary modules, then looks
 * at the module list. The manager's access to salaries is not in the table: callers read it from
 * the Store with gerantVoitSalaires and pass it in, so the permission checks themselves read no
 * storage.
 */
#include "acces/roles.hpp"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/cles.hpp"
#include "core/store.hpp"

namespace kelvo {

namespace {

using Liste = std::span<const std::string_view>;

// Modules refused to the manager; the three module lists below are modules granted.
constexpr std::array<std::string_view, 2> kExceptionsGerant{"utilisateurs", "parametres"};
constexpr std::array<std::string_view, 8> kModulesVendeur{
    "dashboard",     "alertes",    "caisse",   "clients",
    "ventes-achats", "inventaire", "messages", "apprendre"};
constexpr std::array<std::string_view, 17> kModulesComptable{
    "dashboard",    "alertes",    "clients",   "ventes-achats", "fournisseurs", "finances",
    "comptabilite", "banque",     "impots",    "syscohada",     "rapports",     "analyses",
    "previsions",   "conseiller", "personnel", "paie",          "apprendre"};
constexpr std::array<std::string_view, 9> kModulesConsultant{
    "dashboard",  "alertes",   "rapports",      "analyses", "conseiller",
    "previsions", "syscohada", "plan-affaires", "apprendre"};

constexpr std::array<std::string_view, 4> kActionsProprietaire{"annuler", "voirMarges",
                                                               "voirSalaires", "superviser"};
constexpr std::array<std::string_view, 3> kActionsGerant{"annuler", "voirMarges", "superviser"};
constexpr std::array<std::string_view, 2> kActionsComptable{"voirMarges", "voirSalaires"};
constexpr std::array<std::string_view, 1> kActionsConsultant{"voirMarges"};

// What one role may do. With tousSauf, the role opens every module except those listed.
struct Droits {
  std::string_view role;
  bool tousSauf;
  Liste modules;
  Liste actions;
};

// An empty list depends on its column: no exception for the owner's modules, no permitted action
// for the seller. A module id missing from the lists is open to the owner and manager and closed
// to the other three.
const std::array<Droits, 5> kDroits{
    Droits{kProprietaire, true, {}, kActionsProprietaire},
    Droits{kGerant, true, kExceptionsGerant, kActionsGerant},
    Droits{kVendeur, false, kModulesVendeur, {}},
    Droits{kComptable, false, kModulesComptable, kActionsComptable},
    Droits{kConsultant, false, kModulesConsultant, kActionsConsultant},
};

// These texts only describe; the rights come from kDroits, so a change there needs a matching
// change here.
constexpr std::array<Role, 5> kRoles{
    Role{kProprietaire, "Peut tout faire : utilisateurs, paramètres, salaires, annulations."},
    Role{kGerant,
         "Tout sauf les utilisateurs et les paramètres. Voit les salaires seulement si le "
         "propriétaire l'autorise."},
    Role{kVendeur,
         "Caisse, clients, ventes, inventaire. Ne voit ni le bénéfice, ni les coûts, ni les "
         "salaires. Ne peut rien annuler."},
    Role{kComptable,
         "Finances, comptabilité, impôts, états, paie, rapports. Ne peut rien annuler."},
    Role{kConsultant, "Consulte les analyses, les prévisions et les états. Ne saisit rien."},
};

bool contient(Liste liste, std::string_view nom) {
  return std::find(liste.begin(), liste.end(), nom) != liste.end();
}

// The row lives as long as the program; nullptr means an unknown role, which both checks turn into
// a refusal.
const Droits* droitsDe(std::string_view role) {
  for (const Droits& d : kDroits) {
    if (d.role == role) return &d;
  }
  return nullptr;
}

// A stored switch: its JSON text, or the bare word a browser backup holds.
std::optional<std::string> texteStocke(const Store& store, std::string_view cle) {
  const auto texte = store.texte(cle);
  if (!texte) return std::nullopt;
  // With exceptions off, a text that does not parse comes back discarded. So "oui" with its JSON
  // quotes is read as a string, bare oui is returned as it stands, and true or ["oui"] parses to
  // another type and counts as absent.
  const auto lu = nlohmann::json::parse(*texte, nullptr, false);
  if (lu.is_string()) return lu.get<std::string>();
  if (lu.is_discarded()) return *texte;
  return std::nullopt;
}

}  // namespace

std::span<const Role> roles() { return kRoles; }

bool roleConnu(std::string_view role) { return droitsDe(role) != nullptr; }

bool peut(std::string_view action, std::string_view role, bool gerantVoitSalaires) {
  // Must come before the table, where the manager has no "voirSalaires": the setting alone
  // decides.
  if (action == "voirSalaires" && role == kGerant) return gerantVoitSalaires;
  const Droits* droits = droitsDe(role);
  return droits != nullptr && contient(droits->actions, action);
}

bool peutOuvrir(std::string_view module, std::string_view role, bool gerantVoitSalaires) {
  // The accountant passes here and still needs both modules in the list below; the manager is
  // stopped here while the setting is off.
  if ((module == "personnel" || module == "paie") &&
      !peut("voirSalaires", role, gerantVoitSalaires)) {
    return false;
  }
  const Droits* droits = droitsDe(role);
  if (droits == nullptr) return false;
  return droits->tousSauf ? !contient(droits->modules, module) : contient(droits->modules, module);
}

bool gerantVoitSalaires(const Store& store) {
  // An absent or unusable value is nullopt, which differs from "oui", so the answer is no.
  return texteStocke(store, cles::gerantVoitSalaires) == "oui";
}

void reglerGerantVoitSalaires(Store& store, bool valeur) {
  enregistrer(store, cles::gerantVoitSalaires, valeur ? "oui" : "non");
}

}  // namespace kelvo
