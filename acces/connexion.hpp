#pragma once
// Signing in with a PIN or the owner's recovery code, the lock, and the digests behind them.
// The signed-in user is the session's (Contexte::utilisateurId); wrong PINs are counted per user
// for the whole program, whichever browser asks.
#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "acces/utilisateurs.hpp"
#include "core/api.hpp"

namespace kelvo {

class Store;

// 16 random bytes as 32 lower-case hex digits. Raises std::runtime_error without random bytes.
std::string nouveauSel();
// The older digest: SHA-256 of label "|" sel "|" secret, 64 lower-case hex digits.
std::string empreinteSha256(std::string_view sel, std::string_view secret);
// PBKDF2-HMAC-SHA256 of the secret, salt label "|" sel, kIterationsPbkdf2 rounds, 64 hex digits.
std::string empreintePbkdf2(std::string_view sel, std::string_view secret);
// Whether the secret gives the stored digest: PBKDF2 when algo is kAlgoPbkdf2, SHA-256 when
// algo is empty; any other algo never matches.
bool empreinteCorrespond(std::string_view algo, std::string_view sel, std::string_view empreinte,
                         std::string_view secret);
// Gives the user a new salt and the PBKDF2 digest of the PIN.
void poserPin(Utilisateur& utilisateur, std::string_view pin);

// The 12 characters of a recovery code drawn from these bytes (each byte modulo 32 in
// ABCDEFGHJKLMNPQRSTUVWXYZ23456789), grouped as XXXX-XXXX-XXXX.
std::string codeSecoursDepuis(const std::array<unsigned char, 12>& octets);
// A new recovery code from 12 random bytes.
std::string nouveauCodeSecours();
// The typed code in upper case with every character other than A-Z and 0-9 removed.
std::string normaliserCodeSecours(std::string_view saisie);
// Stores a new salt and the PBKDF2 digest of the code without dashes under codeSecours.
// Raises ErreurMetier kMessageSauvegardeLocale when the write is refused.
void enregistrerCodeSecours(Store& store, std::string_view code);
// Whether the typed code matches the stored record; a missing or unreadable one never does.
bool codeSecoursCorrect(const Store& store, std::string_view saisie);

// Wrong PINs per user. After kEssaisAvantAttente in a row, every attempt waits kAttenteMs; the
// count starts again from 0 when the wait begins and after a successful sign-in.
class EssaisPin {
 public:
  // Milliseconds left of the user's wait at that instant; 0 when the user may try.
  std::int64_t attenteMs(std::string_view utilisateurId, std::int64_t maintenantMs) const;
  // Counts one wrong PIN; true when it starts the wait.
  bool compterEchec(std::string_view utilisateurId, std::int64_t maintenantMs);
  // Forgets the user's count (a successful sign-in).
  void effacer(std::string_view utilisateurId);

 private:
  struct Suivi {
    int echecs = 0;
    std::int64_t finAttenteMs = 0;
  };
  std::map<std::string, Suivi, std::less<>> parUtilisateur_;
};

// Signs in the "Actif" user with that id when the PIN matches, and returns that user. A digest
// of older data is replaced by the PBKDF2 one (a refused write is ignored). Raises ErreurMetier
// "Code PIN incorrect." (unknown, suspended or PIN-less users too) and, at the wait,
// ErreurMetierAvecDetails "Trop d'essais : attendez 30 secondes." with {"attente": seconds}.
Utilisateur verifierPin(Store& store, EssaisPin& essais, std::int64_t maintenantMs,
                        std::string_view utilisateurId, std::string_view pin);
// The first "Propriétaire" "Actif" of the list when the recovery code matches; else raises
// ErreurMetier "Code de secours incorrect.". Wrong codes are held back as wrong PINs are, all
// counted together in `essais` (the code is the owner's alone), with the same wait and answer;
// during the wait no code is checked, the right one included.
Utilisateur verifierCodeSecours(Store& store, EssaisPin& essais, std::int64_t maintenantMs,
                                std::string_view saisie);

// Records or forgets the session's user.
void ouvrirSession(Contexte& contexte, const Utilisateur& utilisateur);
void fermerSession(Contexte& contexte);
// Keeps the session's user only while that user is in the list with the status "Actif".
void lireSession(Contexte& contexte);

// The inactivity delay in minutes: the stored number, or 15 when absent, not a number or below 1.
std::int64_t delaiVerrouillage(const Store& store);
// Stores the delay rounded (halves up) and returns it. Raises ErreurMetier "Le délai doit être
// d'au moins 1 minute." when minutes is not a number or below 1, ErreurStockage when refused.
std::int64_t reglerVerrouillage(Store& store, const nlohmann::json& minutes);

// What the session may do: who is signed in, with which role, under which settings.
struct DroitsDeSession {
  bool connexionActive = false;
  std::optional<Utilisateur> utilisateur;  // the session's user while "Actif"
  std::string role;                        // roleCourant
  bool gerantVoitSalaires = false;

  bool peut(std::string_view action) const;
  bool peutOuvrir(std::string_view module) const;
  // Sign-in is active and nobody is signed in: only the sign-in routes may be used.
  bool connexionManquante() const { return connexionActive && !utilisateur; }
};
// The rights of the session whose user has that id (empty: nobody signed in).
DroitsDeSession droitsDeLaSession(const Store& store, std::string_view utilisateurId);

// What the shell shows of sign-in for this session: utilisateur, proprietaireAvecPin,
// connexionRequise, role, peut, verrouillageMinutes.
nlohmann::json etatDeConnexion(const Store& store, const DroitsDeSession& droits);

// GET ecrans/connexion, POST actions/connexion, connexionSecours and verrouiller; all may be
// used signed out. The PIN route keeps one EssaisPin for as long as it lives, whichever browser
// asks, and the recovery route another.
void enregistrerRoutesConnexion(Routes& routes);

}  // namespace kelvo
