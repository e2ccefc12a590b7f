#pragma once
// The users list (`utilisateurs`, a plain list, newest first) and the rules of the users screen:
// saving a user, suspending or reactivating one, searching the list.
//
//   {"id":"…","nom":"Issa","prenom":"Awa","identifiant":"awa","fonction":"Gérante",
//    "structure":"Boutique","role":"Propriétaire","statut":"Actif",
//    "createdAt":"2025-03-14T09:26:53.589Z","pinSel":"<32 hex>","pinEmpreinte":"<64 hex>",
//    "pinAlgo":"pbkdf2-sha256-600000"}
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"
#include "core/membres.hpp"

namespace kelvo {

class Store;
struct Horloge;

inline constexpr std::string_view kActif = "Actif";
inline constexpr std::string_view kSuspendu = "Suspendu";
inline constexpr const char* kMessageSauvegardeLocale =
    "Sauvegarde locale impossible. Vérifiez l'espace disponible.";

struct Utilisateur {
  std::string id;
  std::string nom;
  std::string prenom;
  std::string identifiant;
  std::string fonction;
  std::string structure;
  std::string role;
  std::string statut;
  std::string createdAt;
  std::string pinSel;        // empty while the user has no PIN
  std::string pinEmpreinte;  // empty while the user has no PIN
  std::string pinAlgo;       // empty for the plain SHA-256 digest of older data
  nlohmann::json autres = nlohmann::json::object();  // members this program does not know

  bool aPin() const { return !pinEmpreinte.empty(); }
  bool actif() const { return statut == kActif; }

  // The members, once: the reader, the writer and the known names come from this table. The PIN
  // members are written only when set, so that a user without a PIN carries none of them.
  static constexpr auto membres() {
    return std::tuple{
        membre("id", &Utilisateur::id),
        membre("nom", &Utilisateur::nom),
        membre("prenom", &Utilisateur::prenom),
        membre("identifiant", &Utilisateur::identifiant),
        membre("fonction", &Utilisateur::fonction),
        membre("structure", &Utilisateur::structure),
        membre("role", &Utilisateur::role),
        membre("statut", &Utilisateur::statut),
        membre("createdAt", &Utilisateur::createdAt),
        membre("pinSel", &Utilisateur::pinSel).siEcrit([](const Utilisateur& u) {
          return !u.pinSel.empty();
        }),
        membre("pinEmpreinte", &Utilisateur::pinEmpreinte).siEcrit([](const Utilisateur& u) {
          return !u.pinEmpreinte.empty();
        }),
        membre("pinAlgo", &Utilisateur::pinAlgo).siEcrit([](const Utilisateur& u) {
          return !u.pinAlgo.empty();
        }),
        inconnus(&Utilisateur::autres)};
  }
};

// The stored list in order; absent, unreadable or not a list gives an empty list. Elements that
// are not objects are skipped; a member of the wrong type reads as empty.
std::vector<Utilisateur> lireUtilisateurs(const Store& store);
// Writes the whole list; raises ErreurMetier kMessageSauvegardeLocale when the write is refused.
void ecrireUtilisateurs(Store& store, const std::vector<Utilisateur>& liste);

// The stored form of a record: every known member (the PIN ones only when set) over the others.
nlohmann::json versJson(const Utilisateur& utilisateur);
// What the users screen shows of a user: no salt, no digest, "aPin" instead.
nlohmann::json enPublic(const Utilisateur& utilisateur);
// What the shell and the sign-in screen show: id, prenom, nom, identifiant, role.
nlohmann::json enResume(const Utilisateur& utilisateur);

// True when some user is "Propriétaire", "Actif" and has a PIN digest.
bool connexionActive(const std::vector<Utilisateur>& liste);
// The user of that id when in the list with the status "Actif", else nullptr.
const Utilisateur* utilisateurCourant(const std::vector<Utilisateur>& liste,
                                      std::string_view utilisateurId);
// The signed-in user's role while sign-in is active and somebody is signed in; else the owner.
std::string roleCourant(const std::vector<Utilisateur>& liste, std::string_view utilisateurId);

// True for 4 to 8 ASCII decimal digits.
bool pinValide(std::string_view pin);
// The text in French lower case (ICU); invalid UTF-8 is replaced.
std::string minusculesFr(std::string_view texte);
// The text without white space at either end (Unicode white space, no-break spaces included).
std::string rogner(std::string_view texte);

// The users matching the search and the status filter ("Actif", "Suspendu", anything else for
// all), in list order. A user matches when the search in French lower case is contained in the
// lower-cased nom, prenom, identifiant, fonction, structure and role joined by spaces.
std::vector<Utilisateur> filtrerUtilisateurs(const std::vector<Utilisateur>& liste,
                                             std::string_view recherche, std::string_view statut);

// What the user form sends.
struct SaisieUtilisateur {
  std::string id;  // empty (or unknown) for a new user
  std::string nom, prenom, identifiant, fonction, structure, role;
  std::string pin;           // empty: the PIN is not changed
  std::string confirmation;  // the PIN typed again
};

struct Enregistrement {
  Utilisateur utilisateur;
  std::string codeSecours;        // "XXXX-XXXX-XXXX" when this save made one, else empty
  bool connexionActivee = false;  // this save made sign-in active
};

// Saves a user after the checks, in this order, each raising ErreurMetier with its sentence:
// names and login required; nom, prenom, identifiant, fonction and structure each within a
// name's length (core/bornes.hpp); login unique in French lower case; a typed PIN valid, confirmed,
// and given to a non-owner only once an active owner has a PIN; a known role; the last active
// owner keeps the role. A new user goes to the front ("Actif", createdAt now); an edited one
// keeps id, statut and createdAt. The first owner PIN also makes the recovery code.
// Raises ErreurMetier kMessageSauvegardeLocale when a write is refused (nothing changed then).
Enregistrement enregistrerUtilisateur(Store& store, const Horloge& horloge,
                                      const SaisieUtilisateur& saisie);

// Switches the user between "Actif" and "Suspendu" and returns it. Refuses (ErreurMetier) the
// signed-in user's own suspension, the last active owner's suspension and an unknown id.
Utilisateur changerStatutUtilisateur(Store& store, std::string_view id,
                                     std::string_view utilisateurConnecteId);

// GET ecrans/utilisateurs and the users screen's actions (module "utilisateurs").
void enregistrerRoutesUtilisateurs(Routes& routes);

}  // namespace kelvo
