/*
 * Keeps the user accounts, stored as one JSON array under a single key, and serves the users
 * screen and its actions. A change reads the whole list, checks the request, alters the copy in
 * memory and writes the whole list back; refusals are thrown as ErreurMetier with the text to
 * show. Two rules shape the checks: the last active owner can be neither suspended nor given
 * another role, and sign-in counts as active only once an active owner has a PIN. Route handlers
 * turn JSON into typed input and records into public JSON, leaving the rules to the functions
 * below them.
 */
#include "acces/utilisateurs.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "acces/connexion.hpp"
#include "acces/reglages.hpp"
#include "acces/roles.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/lecture_json.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

// The longest inactivity delay the settings field offers, in minutes.
constexpr double kVerrouillageMinutesMaximum = 240;

// Counts active owners with or without a PIN. Callers refuse a change at 1 or less, since the
// owner being changed is still in the count.
std::size_t proprietairesActifs(const std::vector<Utilisateur>& liste) {
  return static_cast<std::size_t>(std::count_if(liste.begin(), liste.end(), [](const auto& u) {
    return u.role == kProprietaire && u.actif();
  }));
}

// The pointer leads into liste, so it stops being valid once an element is inserted. An empty id
// finds nobody, even if a stored record has no id: that is how a form without an id means a new
// user.
Utilisateur* trouver(std::vector<Utilisateur>& liste, std::string_view id) {
  if (id.empty()) return nullptr;
  const auto it =
      std::find_if(liste.begin(), liste.end(), [&](const auto& u) { return u.id == id; });
  return it == liste.end() ? nullptr : &*it;
}

// A body that is not an object counts as one without the member.
std::string texteDuCorps(const json& arguments, const char* membre) {
  return arguments.is_object() ? texteDe(arguments, membre) : std::string();
}

// A PIN field as typed: absent or null is empty; any other non-text cannot be a PIN, so it
// becomes a filled field that fails the digits check.
std::string champPin(const json& arguments, const char* membre) {
  if (!arguments.is_object()) return {};
  const auto it = arguments.find(membre);
  if (it == arguments.end() || it->is_null()) return {};
  // A PIN sent as the number 1234 becomes "?", which pinValide refuses for its length. Returned as
  // empty, it would read as "no PIN given" and the user would be saved without the change.
  return it->is_string() ? it->get<std::string>() : std::string("?");
}

// The PIN and its confirmation are read beside the "utilisateur" object, not inside it.
SaisieUtilisateur saisieDuCorps(const json& arguments) {
  // The two branches differ in kind, so the result is a temporary copy, which the const reference
  // keeps alive to the end of the function.
  const json& fiche = arguments.is_object() && arguments.contains("utilisateur") &&
                              arguments.at("utilisateur").is_object()
                          ? arguments.at("utilisateur")
                          : json::object();
  SaisieUtilisateur s;
  s.id = texteDe(fiche, "id");
  s.nom = texteDe(fiche, "nom");
  s.prenom = texteDe(fiche, "prenom");
  s.identifiant = texteDe(fiche, "identifiant");
  s.fonction = texteDe(fiche, "fonction");
  s.structure = texteDe(fiche, "structure");
  s.role = texteDe(fiche, "role");
  s.pin = champPin(arguments, "pin");
  s.confirmation = champPin(arguments, "confirmation");
  return s;
}

// Read again from the store, so an answer to a settings action shows the values now in force.
json reglagesEnJson(const Store& store) {
  return {{"gerantVoitSalaires", gerantVoitSalaires(store)},
          {"verrouillageMinutes", delaiVerrouillage(store)}};
}

// The rows follow the search and the status filter, but the counters, the sign-in state and the
// current user come from the full list, so filtering does not change them.
json ecranUtilisateurs(Contexte& contexte, const json& arguments) {
  const auto liste = lireUtilisateurs(contexte.store);
  json lignes = json::array();
  for (const Utilisateur& u : filtrerUtilisateurs(liste, texteDuCorps(arguments, "recherche"),
                                                  texteDuCorps(arguments, "statut"))) {
    lignes.push_back(enPublic(u));
  }
  json listeRoles = json::array();
  for (const Role& r : roles())
    listeRoles.push_back({{"nom", r.nom}, {"description", r.description}});
  const auto actifs = std::count_if(liste.begin(), liste.end(), [](auto& u) { return u.actif(); });
  // Counts suspended owners as well, unlike proprietairesActifs.
  const auto administrateurs =
      std::count_if(liste.begin(), liste.end(), [](auto& u) { return u.role == kProprietaire; });
  const Utilisateur* courant = utilisateurCourant(liste, contexte.utilisateurId);
  json ecran = reglagesEnJson(contexte.store);
  ecran["utilisateurs"] = std::move(lignes);
  ecran["compteurs"] = {
      {"enregistres", liste.size()}, {"actifs", actifs}, {"administrateurs", administrateurs}};
  ecran["roles"] = std::move(listeRoles);
  ecran["connexionActive"] = connexionActive(liste);
  ecran["utilisateurCourantId"] = courant ? json(courant->id) : json(nullptr);
  return ecran;
}

json actionEnregistrerUtilisateur(Contexte& contexte, const json& arguments) {
  const Enregistrement fait =
      enregistrerUtilisateur(contexte.store, contexte.horloge, saisieDuCorps(arguments));
  // The person who gave the first owner a PIN carries on as that owner.
  if (fait.connexionActivee) ouvrirSession(contexte, fait.utilisateur);
  json reponse = {{"utilisateur", enPublic(fait.utilisateur)}};
  // Present only when this save made a new recovery code.
  if (!fait.codeSecours.empty()) reponse["codeSecours"] = fait.codeSecours;
  return reponse;
}

json actionChangerStatut(Contexte& contexte, const json& arguments) {
  const auto liste = lireUtilisateurs(contexte.store);
  // The session's id is looked up in the list first. If it matches no active user, an empty id is
  // passed on and the rule about one's own account does not apply.
  const Utilisateur* courant = utilisateurCourant(liste, contexte.utilisateurId);
  const Utilisateur u = changerStatutUtilisateur(contexte.store, texteDuCorps(arguments, "id"),
                                                 courant ? courant->id : std::string());
  // Reached only once the new status is stored, since a refused change or write throws before it.
  if (!u.actif()) contexte.deconnecterPartout.push_back(u.id);
  return {{"utilisateur", enPublic(u)}};
}

// The box sends true or false; anything else would be stored as "no" unseen.
json actionReglerGerant(Contexte& contexte, const json& arguments) {
  constexpr std::string_view kChoix = "Le choix « Le gérant peut voir les salaires »";
  const std::optional<bool> valeur = choixSaisi(arguments, "valeur", kChoix);
  if (!valeur) throw ErreurMetier(std::string(kChoix) + " doit être oui ou non.");
  reglerGerantVoitSalaires(contexte.store, *valeur);
  return reglagesEnJson(contexte.store);
}

// The field takes 1 to 240 minutes; reglerVerrouillage refuses what is below 1 or not a number,
// and a delay beyond the field's range is refused here before it is stored.
json actionReglerVerrouillage(Contexte& contexte, const json& arguments) {
  // An absent member becomes null, so reglerVerrouillage is the one to judge it.
  const json minutes = arguments.is_object() ? arguments.value("minutes", json()) : json();
  // 240 itself passes; 240.5 is refused.
  if (minutes.is_number() && minutes.get<double>() > kVerrouillageMinutesMaximum) {
    throw ErreurMetier("Le délai ne peut dépasser 240 minutes.");
  }
  reglerVerrouillage(contexte.store, minutes);
  return reglagesEnJson(contexte.store);
}

}  // namespace

// An absent key, text that does not parse and JSON other than an array all give an empty list.
// Elements that are not objects are skipped.
std::vector<Utilisateur> lireUtilisateurs(const Store& store) {
  std::vector<Utilisateur> liste;
  const auto texte = store.texte(cles::utilisateurs);
  if (!texte) return liste;
  const json lu = json::parse(*texte, nullptr, false);
  if (!lu.is_array()) return liste;
  for (const json& element : lu) {
    if (element.is_object()) liste.push_back(lireMembres<Utilisateur>(element));
  }
  return liste;
}

// Replaces the stored list as a whole. A refused write is thrown, so a caller that returns
// normally has really saved.
void ecrireUtilisateurs(Store& store, const std::vector<Utilisateur>& liste) {
  json tableau = json::array();
  for (const Utilisateur& u : liste) tableau.push_back(versJson(u));
  if (!ecrireValeur(store, cles::utilisateurs, tableau)) {
    throw ErreurMetier(kMessageSauvegardeLocale);
  }
}

// The stored form of a record; answers use enPublic or enResume instead.
json versJson(const Utilisateur& u) { return ecrireMembres(u); }

// Fields are named one by one, so a member added to Utilisateur stays out of the answers until it
// is listed here. Of the PIN, only whether one is set is told.
json enPublic(const Utilisateur& u) {
  return {{"id", u.id},
          {"nom", u.nom},
          {"prenom", u.prenom},
          {"identifiant", u.identifiant},
          {"fonction", u.fonction},
          {"structure", u.structure},
          {"role", u.role},
          {"statut", u.statut},
          {"createdAt", u.createdAt},
          {"aPin", u.aPin()}};
}

json enResume(const Utilisateur& u) {
  return {{"id", u.id},
          {"prenom", u.prenom},
          {"nom", u.nom},
          {"identifiant", u.identifiant},
          {"role", u.role}};
}

// The same user must meet all three conditions: an active owner without a PIN beside a suspended
// one with a PIN does not count.
bool connexionActive(const std::vector<Utilisateur>& liste) {
  return std::any_of(liste.begin(), liste.end(), [](const Utilisateur& u) {
    return u.role == kProprietaire && u.actif() && u.aPin();
  });
}

// The pointer leads into liste and lasts only as long as the list is kept unchanged. A suspended
// user is treated as not found, so his session no longer names anyone.
const Utilisateur* utilisateurCourant(const std::vector<Utilisateur>& liste,
                                      std::string_view utilisateurId) {
  if (utilisateurId.empty()) return nullptr;
  for (const Utilisateur& u : liste) {
    if (u.id == utilisateurId && u.actif()) return &u;
  }
  return nullptr;
}

std::string roleCourant(const std::vector<Utilisateur>& liste, std::string_view utilisateurId) {
  const Utilisateur* courant = utilisateurCourant(liste, utilisateurId);
  if (connexionActive(liste) && courant != nullptr) return courant->role;
  return std::string(kProprietaire);
}

// Only the ASCII digits pass, each one byte long, so the byte count is also the digit count.
// "0042" is valid: a PIN is text and keeps its leading zeros.
bool pinValide(std::string_view pin) {
  return pin.size() >= 4 && pin.size() <= 8 &&
         std::all_of(pin.begin(), pin.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ICU lowers accented letters too, so "É" becomes "é". Accents are kept: "gerant" does not match
// "Gérant".
std::string minusculesFr(std::string_view texte) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(texte.data(), static_cast<std::int32_t>(texte.size())));
  std::string resultat;
  unicode.toLower(icu::Locale::getFrench()).toUTF8String(resultat);
  return resultat;
}

// Moves inward from both ends by whole code points, so a multi-byte character is not cut. For a
// no-break space (2 bytes), "Awa" and a space, debut goes to 2 and fin from 6 to 5, which leaves
// "Awa".
std::string rogner(std::string_view texte) {
  const auto* octets = reinterpret_cast<const std::uint8_t*>(texte.data());
  const auto taille = static_cast<std::int32_t>(texte.size());
  // People paste names from other programs, with no-break spaces and byte-order marks.
  const auto blanc = [](UChar32 c) { return c == 0xFEFF || u_isUWhiteSpace(c); };
  std::int32_t debut = 0;
  while (debut < taille) {
    std::int32_t suivant = debut;
    UChar32 c;
    U8_NEXT(octets, suivant, taille, c);
    // A negative c marks malformed UTF-8; trimming stops there and the bytes are kept.
    if (c < 0 || !blanc(c)) break;
    debut = suivant;
  }
  std::int32_t fin = taille;
  // For a text made only of blanks, debut has already reached the end, so this loop does not run
  // and the result is empty.
  while (fin > debut) {
    std::int32_t precedent = fin;
    UChar32 c;
    U8_PREV(octets, 0, precedent, c);
    if (c < 0 || !blanc(c)) break;
    fin = precedent;
  }
  return std::string(
      texte.substr(static_cast<std::size_t>(debut), static_cast<std::size_t>(fin - debut)));
}

// A status other than the two known ones means no status filter, and an empty search matches
// everyone. The search is one piece of text looked for in the joined fields, so "compta" finds the
// accountants by role, and two words must appear in the joined order.
std::vector<Utilisateur> filtrerUtilisateurs(const std::vector<Utilisateur>& liste,
                                             std::string_view recherche, std::string_view statut) {
  const std::string cherche = minusculesFr(recherche);
  const bool filtreStatut = statut == kActif || statut == kSuspendu;
  std::vector<Utilisateur> retenus;
  for (const Utilisateur& u : liste) {
    if (filtreStatut && u.statut != statut) continue;
    const std::string texte = minusculesFr(u.nom + " " + u.prenom + " " + u.identifiant + " " +
                                           u.fonction + " " + u.structure + " " + u.role);
    if (texte.find(cherche) != std::string::npos) retenus.push_back(u);
  }
  return retenus;
}

// Creates a user, or changes the one whose id is given. The input checks come before the first
// write, so input they refuse leaves the store as it was.
Enregistrement enregistrerUtilisateur(Store& store, const Horloge& horloge,
                                      const SaisieUtilisateur& saisie) {
  std::vector<Utilisateur> liste = lireUtilisateurs(store);
  const std::string nom = rogner(saisie.nom);
  const std::string prenom = rogner(saisie.prenom);
  const std::string identifiant = rogner(saisie.identifiant);
  if (nom.empty() || prenom.empty() || identifiant.empty()) {
    throw ErreurMetier("Nom, prénom et identifiant sont obligatoires.");
  }
  verifierNom(nom);
  verifierNom(prenom, "Le prénom");
  verifierNom(identifiant, "L'identifiant");
  verifierNom(saisie.fonction, "La fonction");
  verifierNom(saisie.structure, "La structure");
  Utilisateur* existant = trouver(liste, saisie.id);
  const std::string cle = minusculesFr(identifiant);
  for (const Utilisateur& autre : liste) {
    // Comparing addresses lets a user keep his own identifier. Both sides are trimmed and lowered,
    // so "Caisse1" and " caisse1 " count as the same.
    if (&autre != existant && minusculesFr(rogner(autre.identifiant)) == cle) {
      throw ErreurMetier("Cet identifiant existe déjà.");
    }
  }
  // One filled field is enough: a confirmation alone then fails the digits check instead of being
  // ignored. With both empty, an existing PIN stays as it is.
  const bool avecPin = !saisie.pin.empty() || !saisie.confirmation.empty();
  // Taken before the list changes; the recovery code and connexionActivee both depend on the state
  // before this save.
  const bool activeAvant = connexionActive(liste);
  if (avecPin) {
    if (!pinValide(saisie.pin)) throw ErreurMetier("Le code PIN doit contenir 4 à 8 chiffres.");
    if (saisie.pin != saisie.confirmation)
      throw ErreurMetier("Les deux codes PIN sont différents.");
    if (saisie.role != kProprietaire && !activeAvant) {
      throw ErreurMetier(
          "Donnez d'abord un code PIN au propriétaire : c'est lui qui pourra toujours se "
          "connecter.");
    }
  }
  if (!roleConnu(saisie.role)) throw ErreurMetier("Rôle inconnu.");
  // Only the change of an active owner can leave the business without one.
  if (existant != nullptr && existant->role == kProprietaire && existant->actif() &&
      saisie.role != kProprietaire && proprietairesActifs(liste) <= 1) {
    throw ErreurMetier("Il faut toujours au moins un propriétaire actif.");
  }

  Utilisateur u;
  if (existant != nullptr) {
    // Starting from the stored record keeps what the form does not send: the id, the status, the
    // creation date and the PIN digest.
    u = *existant;
  } else {
    u.id = nouvelId();
    u.statut = std::string(kActif);
    u.createdAt = isoUtc(horloge.maintenantMs());
  }
  u.nom = nom;
  u.prenom = prenom;
  u.identifiant = identifiant;
  u.fonction = saisie.fonction;
  u.structure = saisie.structure;
  u.role = saisie.role;
  if (avecPin) poserPin(u, saisie.pin);

  Enregistrement fait;
  if (avecPin && u.role == kProprietaire && !activeAvant) {
    // Stored before the list: a code the owner is shown must already work.
    fait.codeSecours = nouveauCodeSecours();
    enregistrerCodeSecours(store, fait.codeSecours);
  }
  if (existant != nullptr) {
    *existant = u;
  } else {
    // Inserting moves the elements and would leave existant dangling, but this branch runs only
    // when it is null. New users come first in the list.
    liste.insert(liste.begin(), u);
  }
  ecrireUtilisateurs(store, liste);
  fait.utilisateur = u;
  // True only for the save that turns sign-in on, which is when the handler opens a session.
  fait.connexionActivee = !activeAvant && connexionActive(liste);
  return fait;
}

// Switches between active and suspended, so the same call made twice restores the first state.
// Only suspending has conditions: not one's own account, and not the last active owner.
Utilisateur changerStatutUtilisateur(Store& store, std::string_view id,
                                     std::string_view utilisateurConnecteId) {
  std::vector<Utilisateur> liste = lireUtilisateurs(store);
  Utilisateur* u = trouver(liste, id);
  if (u == nullptr) throw ErreurMetier("Utilisateur introuvable.");
  if (u->actif()) {
    if (!utilisateurConnecteId.empty() && u->id == utilisateurConnecteId) {
      throw ErreurMetier("Vous ne pouvez pas suspendre votre propre compte.");
    }
    if (u->role == kProprietaire && proprietairesActifs(liste) <= 1) {
      throw ErreurMetier("Il faut toujours au moins un propriétaire actif.");
    }
    u->statut = std::string(kSuspendu);
  } else {
    u->statut = std::string(kActif);
  }
  const Utilisateur change = *u;
  ecrireUtilisateurs(store, liste);
  return change;
}

// All five routes belong to the "utilisateurs" module, which peutOuvrir opens to the owner's role
// alone.
void enregistrerRoutesUtilisateurs(Routes& routes) {
  routes.ecrans["utilisateurs"] = Route{ecranUtilisateurs, "utilisateurs", ""};
  routes.actions["enregistrerUtilisateur"] =
      Route{actionEnregistrerUtilisateur, "utilisateurs", ""};
  routes.actions["changerStatutUtilisateur"] = Route{actionChangerStatut, "utilisateurs", ""};
  routes.actions["reglerGerantVoitSalaires"] = Route{actionReglerGerant, "utilisateurs", ""};
  routes.actions["reglerVerrouillage"] = Route{actionReglerVerrouillage, "utilisateurs", ""};
}

}  // namespace kelvo
