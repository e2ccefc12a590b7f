/*
 * Checks PINs and the owner's recovery code against salted digests, opens and closes the session,
 * and reports its rights and lock delay. A sign-in has three steps sharing one state object: the
 * first reads the store and counts the attempt, the second only hashes, the third settles the
 * count, reads the store again and returns the user. verifierPin and verifierCodeSecours run the
 * steps in one go; routeDeConnexion wraps the same steps as routes, so that the hashing can run
 * outside the application lock. The attempt counts are touched only in the first and third steps
 * and belong to the route lambdas that share them.
 */
#include "acces/connexion.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>

#include "acces/reglages.hpp"
#include "acces/roles.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

// I, O, 0 and 1 are left out. The 32 characters that remain divide 256 evenly, so a random byte
// modulo 32 picks each with the same chance.
constexpr std::string_view kAlphabetSecours = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr const char* kPinIncorrect = "Code PIN incorrect.";
// Fixed text that must agree with kAttenteMs; the seconds really left travel beside it as
// "attente".
constexpr const char* kTropDEssais = "Trop d'essais : attendez 30 secondes.";
constexpr const char* kSecoursIncorrect = "Code de secours incorrect.";
// There is one recovery code, the owner's: its attempts are counted under this one name.
constexpr std::string_view kEssaisDuCodeSecours = "codeSecours";

std::string enHexadecimal(const unsigned char* octets, std::size_t taille) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string texte;
  texte.reserve(taille * 2);
  for (std::size_t i = 0; i < taille; ++i) {
    // High half first: byte 0x0A gives "0a". Digests are stored and compared as text, so the digit
    // order and lower case are part of the stored format.
    texte += kHex[octets[i] >> 4];
    texte += kHex[octets[i] & 0x0F];
  }
  return texte;
}

void octetsAleatoires(unsigned char* octets, int taille) {
  // RAND_bytes answers 1 only on success. Going on after anything else would make a salt or a
  // recovery code out of bytes that are not random.
  if (RAND_bytes(octets, taille) != 1) {
    throw std::runtime_error("le générateur aléatoire du système a échoué");
  }
}

// The prefix both digests share. The salt goes in as its hex text, not as decoded bytes; changing
// the label or the separator would make the digests already stored stop matching.
std::string saleEtiquetee(std::string_view sel) {
  std::string texte(kEtiquetteEmpreinte);
  texte += '|';
  texte += sel;
  return texte;
}

bool egaux(std::string_view a, std::string_view b) {
  // The sizes come first because CRYPTO_memcmp reads a.size() bytes from both sides; its running
  // time does not tell where the contents differ.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The stored recovery record, when it holds a salt and a digest.
struct RecordSecours {
  std::string sel, empreinte, algo;
};

std::optional<RecordSecours> lireRecordSecours(const Store& store) {
  const auto texte = store.texte(cles::codeSecours);
  if (!texte) return std::nullopt;
  // With exceptions off, malformed text gives a discarded value, which is not an object, so it
  // ends like a missing record.
  const json lu = json::parse(*texte, nullptr, false);
  if (!lu.is_object()) return std::nullopt;
  const auto sel = lu.find("sel");
  const auto empreinte = lu.find("empreinte");
  if (sel == lu.end() || !sel->is_string() || empreinte == lu.end() || !empreinte->is_string()) {
    return std::nullopt;
  }
  // An algo left empty means the record has no mark, which empreinteCorrespond reads as the older
  // SHA-256 digest.
  RecordSecours record{sel->get<std::string>(), empreinte->get<std::string>(), {}};
  if (const auto algo = lu.find("algo"); algo != lu.end()) {
    // A mark this program does not know must not fall back to the weaker digest.
    record.algo = algo->is_string() ? algo->get<std::string>() : std::string("?");
  }
  return record;
}

ErreurMetierAvecDetails tropDEssais(std::int64_t attenteMs) {
  // Rounds up to whole seconds, so a running wait is not shown as 0: 1 ms gives (1 + 999) / 1000 =
  // 1, and 20000 ms gives 20.
  return ErreurMetierAvecDetails(kTropDEssais, {{"attente", (attenteMs + 999) / 1000}});
}

// Starts a check unless `cle` is in its wait, which is answered at once without it: every check
// hashes for a good part of a second. The attempt counts as it starts, so that checks hashing side
// by side, without the application lock, cannot get past the limit; answers whether this attempt
// started the wait.
bool commencerEssai(EssaisPin& essais, std::string_view cle, std::int64_t maintenantMs) {
  if (const auto attente = essais.attenteMs(cle, maintenantMs); attente > 0) {
    throw tropDEssais(attente);
  }
  return essais.compterEchec(cle, maintenantMs);
}

// A passed check forgets the count; a failed one raises `refus`, or the wait's answer when its
// attempt started the wait.
void finirEssai(EssaisPin& essais, std::string_view cle, bool derniere, bool correct,
                const char* refus) {
  // Looked at before `derniere`: a right answer on the attempt that started the wait is accepted,
  // and effacer drops that wait along with the count.
  if (correct) return essais.effacer(cle);
  if (derniere) throw tropDEssais(kAttenteMs);
  throw ErreurMetier(refus);
}

// A PIN sign-in between its steps: what was read under the lock, what the hashing found.
struct ConnexionPin {
  Utilisateur utilisateur;
  std::string pin;
  bool derniere = false;
  bool correct = false;
  std::string nouvelleEmpreinte;  // the PBKDF2 digest replacing an older one
};

// Looks for the account and counts the attempt before any hashing. Unknown, suspended and PIN-less
// users get the wrong-PIN sentence without being counted, so the counter only holds ids of users
// who were in the list.
ConnexionPin commencerPin(const Store& store, EssaisPin& essais, std::int64_t maintenantMs,
                          std::string_view utilisateurId, std::string_view pin) {
  for (const Utilisateur& candidat : lireUtilisateurs(store)) {
    if (!utilisateurId.empty() && candidat.id == utilisateurId && candidat.actif() &&
        candidat.aPin()) {
      // Copies the user, salt and digest included, so that the hashing needs neither the store nor
      // the list, and terminerPin can compare this copy with what is stored by then.
      ConnexionPin connexion{candidat, std::string(pin)};
      connexion.derniere = commencerEssai(essais, utilisateurId, maintenantMs);
      return connexion;
    }
  }
  throw ErreurMetier(kPinIncorrect);
}

// Works on its own state alone, with no store and no counter, which is what lets it run without
// the lock.
void calculerPin(ConnexionPin& c) {
  const Utilisateur& u = c.utilisateur;
  // pinValide comes first, so a PIN it refuses costs no hashing.
  c.correct = pinValide(c.pin) && empreinteCorrespond(u.pinAlgo, u.pinSel, u.pinEmpreinte, c.pin);
  // Only a right PIN checked against an unmarked digest prepares a replacement. It keeps the salt,
  // so terminerPin has just the digest and the mark to change, and the second hashing also stays
  // out of the locked steps.
  if (c.correct && u.pinAlgo.empty()) c.nouvelleEmpreinte = empreintePbkdf2(u.pinSel, c.pin);
}

Utilisateur terminerPin(Store& store, EssaisPin& essais, const ConnexionPin& c) {
  // Throws unless the PIN was right, so the rest only deals with a correct one.
  finirEssai(essais, c.utilisateur.id, c.derniere, c.correct, kPinIncorrect);
  std::vector<Utilisateur> liste = lireUtilisateurs(store);
  for (Utilisateur& u : liste) {
    // The PIN checked must still be the user's: it may have changed while it was hashed.
    if (u.id != c.utilisateur.id || !u.actif() || u.pinSel != c.utilisateur.pinSel ||
        u.pinEmpreinte != c.utilisateur.pinEmpreinte || u.pinAlgo != c.utilisateur.pinAlgo) {
      continue;
    }
    if (!c.nouvelleEmpreinte.empty()) {
      // The older digest is reversed in seconds from a backup: replace it now that the PIN is
      // known.
      u.pinEmpreinte = c.nouvelleEmpreinte;
      // The mark must change together with the digest: it alone tells empreinteCorrespond which
      // algorithm to run.
      u.pinAlgo = std::string(kAlgoPbkdf2);
      try {
        // Writes the whole list, which is why it was read afresh above: changes made to other
        // users during the hashing are kept.
        ecrireUtilisateurs(store, liste);
      } catch (const ErreurMetier&) {
        // The sign-in itself succeeded; the next one tries again.
      }
    }
    return u;
  }
  // Reached with a right PIN when the user was removed, suspended or given another PIN meanwhile;
  // the answer is the same as for a wrong one.
  throw ErreurMetier(kPinIncorrect);
}

// A recovery-code sign-in between its steps.
struct ConnexionSecours {
  // Empty when nothing usable is stored. `correct` can then not become true, and terminerSecours
  // relies on that when it reads the record's fields.
  std::optional<RecordSecours> record;
  std::string code;
  bool derniere = false;
  bool correct = false;
};

ConnexionSecours commencerSecours(const Store& store, EssaisPin& essais, std::int64_t maintenantMs,
                                  std::string_view saisie) {
  // The input is normalised once here, so c.code holds "ABCDEFGHJKLM" whether "ABCD-EFGH-JKLM" or
  // "abcdefghjklm" was typed.
  ConnexionSecours c{lireRecordSecours(store), normaliserCodeSecours(saisie)};
  // Counts even when there is no record, so the answers follow the same course with or without
  // one.
  c.derniere = commencerEssai(essais, kEssaisDuCodeSecours, maintenantMs);
  return c;
}

void calculerSecours(ConnexionSecours& c) {
  c.correct =
      c.record && empreinteCorrespond(c.record->algo, c.record->sel, c.record->empreinte, c.code);
}

Utilisateur terminerSecours(Store& store, EssaisPin& essais, const ConnexionSecours& c) {
  // Past this line the code was right, so c.record holds a value.
  finirEssai(essais, kEssaisDuCodeSecours, c.derniere, c.correct, kSecoursIncorrect);
  // The code checked must still be the one stored: it may have been renewed meanwhile.
  const auto record = lireRecordSecours(store);
  // enregistrerCodeSecours draws a new salt each time, so a renewal during the hashing shows up
  // here.
  if (!record || record->sel != c.record->sel || record->empreinte != c.record->empreinte) {
    throw ErreurMetier(kSecoursIncorrect);
  }
  for (const Utilisateur& u : lireUtilisateurs(store)) {
    if (u.role != kProprietaire || !u.actif()) continue;
    // No mark means the older digest. Now that the code is known it is stored again, with a new
    // salt, unlike a replaced PIN digest, which keeps its own.
    if (record->algo.empty()) {
      try {
        enregistrerCodeSecours(store, c.code);
      } catch (const ErreurMetier&) {
        // The older record still works; the next use tries again.
      }
    }
    return u;
  }
  // The code was right, but the list has no active owner to sign in.
  throw ErreurMetier(kSecoursIncorrect);
}

// A number stored by this program, or the digits a browser backup holds as text.
std::optional<double> nombreStocke(const Store& store, std::string_view cle) {
  const auto texte = store.texte(cle);
  if (!texte) return std::nullopt;
  const json lu = json::parse(*texte, nullptr, false);
  if (lu.is_number()) return lu.get<double>();
  if (lu.is_string()) {
    const std::string& chiffres = lu.get_ref<const std::string&>();
    char* fin = nullptr;
    // The end pointer must reach the end of the text: "30" passes, "30x" and "abc" do not. strtod
    // also takes "inf" and "nan", which delaiVerrouillage turns away.
    const double valeur = std::strtod(chiffres.c_str(), &fin);
    if (!chiffres.empty() && fin == chiffres.c_str() + chiffres.size()) return valeur;
  }
  return std::nullopt;
}

json ecranConnexion(Contexte& contexte, const json&) {
  const std::string nom = lireStructure(contexte.store)["nom"].get<std::string>();
  json utilisateurs = json::array();
  for (const Utilisateur& u : lireUtilisateurs(contexte.store)) {
    // The same condition as in commencerPin, so the screen offers just the accounts that can sign
    // in with a PIN.
    if (u.actif() && u.aPin()) utilisateurs.push_back(enResume(u));
  }
  return {{"titre", nom.empty() ? "PELTO VUSK" : nom}, {"utilisateurs", utilisateurs}};
}

json actionVerrouiller(Contexte& contexte, const json&) {
  fermerSession(contexte);
  return {{"ok", true}};
}

}  // namespace

std::string nouveauSel() {
  unsigned char octets[16];
  octetsAleatoires(octets, sizeof octets);
  return enHexadecimal(octets, sizeof octets);
}

std::string empreinteSha256(std::string_view sel, std::string_view secret) {
  std::string texte = saleEtiquetee(sel);
  texte += '|';
  texte += secret;
  // Room for the largest digest OpenSSL has; `taille` receives the real length, 32 bytes for
  // SHA-256.
  unsigned char octets[EVP_MAX_MD_SIZE];
  unsigned int taille = 0;
  if (EVP_Digest(texte.data(), texte.size(), octets, &taille, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("le calcul SHA-256 a échoué");
  }
  return enHexadecimal(octets, taille);
}

std::string empreintePbkdf2(std::string_view sel, std::string_view secret) {
  const std::string sale = saleEtiquetee(sel);
  unsigned char octets[32];
  // The secret is the password and the labelled text the salt. The rounds are not stored apart
  // from the algorithm's mark, so a changed kIterationsPbkdf2 under the same mark would stop
  // stored digests from matching.
  if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()),
                        reinterpret_cast<const unsigned char*>(sale.data()),
                        static_cast<int>(sale.size()), kIterationsPbkdf2, EVP_sha256(),
                        sizeof octets, octets) != 1) {
    throw std::runtime_error("le calcul PBKDF2 a échoué");
  }
  return enHexadecimal(octets, sizeof octets);
}

bool empreinteCorrespond(std::string_view algo, std::string_view sel, std::string_view empreinte,
                         std::string_view secret) {
  // An empty stored digest means no secret was set, and is refused without hashing.
  if (empreinte.empty()) return false;
  if (algo == kAlgoPbkdf2) return egaux(empreintePbkdf2(sel, secret), empreinte);
  if (algo.empty()) return egaux(empreinteSha256(sel, secret), empreinte);
  return false;
}

// Changes the object only; the caller has to write the list. The PIN's form is not checked here,
// yet calculerPin refuses what pinValide refuses, so the caller must check it first.
void poserPin(Utilisateur& utilisateur, std::string_view pin) {
  utilisateur.pinSel = nouveauSel();
  utilisateur.pinEmpreinte = empreintePbkdf2(utilisateur.pinSel, pin);
  utilisateur.pinAlgo = std::string(kAlgoPbkdf2);
}

std::string codeSecoursDepuis(const std::array<unsigned char, 12>& octets) {
  std::string code;
  for (std::size_t i = 0; i < octets.size(); ++i) {
    if (i == 4 || i == 8) code += '-';
    // For example byte 33 gives 33 % 32 = 1, the letter B.
    code += kAlphabetSecours[octets[i] % kAlphabetSecours.size()];
  }
  return code;
}

std::string nouveauCodeSecours() {
  std::array<unsigned char, 12> octets{};
  octetsAleatoires(octets.data(), static_cast<int>(octets.size()));
  return codeSecoursDepuis(octets);
}

std::string normaliserCodeSecours(std::string_view saisie) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(saisie.data(), static_cast<std::int32_t>(saisie.size())));
  std::string majuscules;
  // The root locale keeps the result independent of the system's language; under Turkish rules "i"
  // would not become "I".
  unicode.toUpper(icu::Locale::getRoot()).toUTF8String(majuscules);
  std::string code;
  for (char c : majuscules) {
    // Bytes of a multi-byte UTF-8 character are all 0x80 or above, so none passes for a letter or
    // digit: "É" disappears whole.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) code += c;
  }
  return code;
}

void enregistrerCodeSecours(Store& store, std::string_view code) {
  const std::string sel = nouveauSel();
  // Hashes the normalised form because typed codes are normalised before checking; with the dashes
  // left in, no input would match.
  const json record = {{"sel", sel},
                       {"empreinte", empreintePbkdf2(sel, normaliserCodeSecours(code))},
                       {"algo", kAlgoPbkdf2}};
  if (!ecrireValeur(store, cles::codeSecours, record)) {
    throw ErreurMetier(kMessageSauvegardeLocale);
  }
}

// Only compares: it counts no attempt, knows no wait and does not replace an older digest, unlike
// verifierCodeSecours.
bool codeSecoursCorrect(const Store& store, std::string_view saisie) {
  const auto record = lireRecordSecours(store);
  return record && empreinteCorrespond(record->algo, record->sel, record->empreinte,
                                       normaliserCodeSecours(saisie));
}

std::int64_t EssaisPin::attenteMs(std::string_view utilisateurId, std::int64_t maintenantMs) const {
  const auto it = parUtilisateur_.find(utilisateurId);
  // The wait ends at finAttenteMs itself: at that very millisecond the user may try again.
  if (it == parUtilisateur_.end() || it->second.finAttenteMs <= maintenantMs) return 0;
  return it->second.finAttenteMs - maintenantMs;
}

bool EssaisPin::compterEchec(std::string_view utilisateurId, std::int64_t maintenantMs) {
  auto it = parUtilisateur_.find(utilisateurId);
  // The map's transparent comparison lets find take the string_view; a string is built only for a
  // user's first attempt.
  if (it == parUtilisateur_.end()) it = parUtilisateur_.emplace(utilisateurId, Suivi{}).first;
  Suivi& suivi = it->second;
  if (++suivi.echecs < kEssaisAvantAttente) return false;
  // Reset as the wait begins, not as it ends, so the first attempt after the wait counts as 1.
  suivi.echecs = 0;
  suivi.finAttenteMs = maintenantMs + kAttenteMs;
  return true;
}

void EssaisPin::effacer(std::string_view utilisateurId) {
  const auto it = parUtilisateur_.find(utilisateurId);
  if (it != parUtilisateur_.end()) parUtilisateur_.erase(it);
}

Utilisateur verifierPin(Store& store, EssaisPin& essais, std::int64_t maintenantMs,
                        std::string_view utilisateurId, std::string_view pin) {
  ConnexionPin c = commencerPin(store, essais, maintenantMs, utilisateurId, pin);
  calculerPin(c);
  return terminerPin(store, essais, c);
}

Utilisateur verifierCodeSecours(Store& store, EssaisPin& essais, std::int64_t maintenantMs,
                                std::string_view saisie) {
  ConnexionSecours c = commencerSecours(store, essais, maintenantMs, saisie);
  calculerSecours(c);
  return terminerSecours(store, essais, c);
}

// Keeps the id alone. Role and status are read from the list again by droitsDeLaSession, so a
// change to the user shows without signing in again.
void ouvrirSession(Contexte& contexte, const Utilisateur& utilisateur) {
  contexte.utilisateurId = utilisateur.id;
}

void fermerSession(Contexte& contexte) { contexte.utilisateurId.clear(); }

void lireSession(Contexte& contexte) {
  if (contexte.utilisateurId.empty()) return;
  // The list is a temporary that ends with this condition, so the pointer may be compared with
  // null but not kept.
  if (utilisateurCourant(lireUtilisateurs(contexte.store), contexte.utilisateurId) == nullptr) {
    fermerSession(contexte);
  }
}

std::int64_t delaiVerrouillage(const Store& store) {
  const auto minutes = nombreStocke(store, cles::verrouillageMinutes);
  // Tested before rounding: 0.9 gives the default and not 1, while 2.5 passes and becomes 3.
  if (!minutes || !std::isfinite(*minutes) || *minutes < 1) return kVerrouillageMinutesParDefaut;
  return arrondirMontant(*minutes);
}

std::int64_t reglerVerrouillage(Store& store, const json& minutes) {
  // is_number goes first because reading a double from text would raise a JSON error. Written as
  // !(x >= 1), the test also refuses NaN, which x < 1 would let through.
  if (!minutes.is_number() || !(minutes.get<double>() >= 1)) {
    throw ErreurMetier("Le délai doit être d'au moins 1 minute.");
  }
  const std::int64_t arrondi = arrondirMontant(minutes.get<double>());
  enregistrer(store, cles::verrouillageMinutes, arrondi);
  return arrondi;
}

bool DroitsDeSession::peut(std::string_view action) const {
  // The qualified name is needed: inside the class, plain `peut` is the member itself.
  return kelvo::peut(action, role, gerantVoitSalaires);
}

bool DroitsDeSession::peutOuvrir(std::string_view module) const {
  return kelvo::peutOuvrir(module, role, gerantVoitSalaires);
}

DroitsDeSession droitsDeLaSession(const Store& store, std::string_view utilisateurId) {
  const auto liste = lireUtilisateurs(store);
  DroitsDeSession droits;
  droits.connexionActive = connexionActive(liste);
  // Copies the user out, as the list dies with this function. The role below is filled in even
  // when nobody is signed in.
  if (const Utilisateur* u = utilisateurCourant(liste, utilisateurId)) droits.utilisateur = *u;
  droits.role = roleCourant(liste, utilisateurId);
  droits.gerantVoitSalaires = gerantVoitSalaires(store);
  return droits;
}

json etatDeConnexion(const Store& store, const DroitsDeSession& droits) {
  json peutFaire = json::object();
  for (const char* action : {"annuler", "voirMarges", "voirSalaires", "superviser"}) {
    peutFaire[action] = droits.peut(action);
  }
  // Signed out, the member is present with the value null rather than missing.
  return {{"utilisateur", droits.utilisateur ? enResume(*droits.utilisateur) : json(nullptr)},
          {"proprietaireAvecPin", droits.connexionActive},
          {"connexionRequise", droits.connexionManquante()},
          {"role", droits.role},
          {"peut", peutFaire},
          {"verrouillageMinutes", delaiVerrouillage(store)}};
}

namespace {

// A sign-in route: whole under the caller's lock through `traiter`, and in three steps through
// `commencer`, which the server uses so that the hashing does not hold the application lock.
template <class Etat, class Commencer, class Calculer, class Terminer>
Route routeDeConnexion(Commencer commencer, Calculer calculer, Terminer terminer) {
  // The last step of both ways. `terminer` throws on a refusal, so the session changes only after
  // a full success.
  const auto finir = [terminer](Contexte& contexte, const Etat& etat) -> json {
    const Utilisateur u = terminer(contexte.store, etat);
    ouvrirSession(contexte, u);
    return {{"utilisateur", enResume(u)}};
  };
  Route route;
  route.horsConnexion = true;
  route.traiter = [=](Contexte& contexte, const json& arguments) -> json {
    Etat etat = commencer(contexte, arguments);
    calculer(etat);
    return finir(contexte, etat);
  };
  route.commencer = [=](Contexte& contexte, const json& arguments) {
    // Shared because the two lambdas below outlive this call and work on the same state:
    // `calculer` must have finished before `finir` reads its result. The context is not captured;
    // the last step receives its own.
    auto etat = std::make_shared<Etat>(commencer(contexte, arguments));
    return TravailHorsVerrou{[etat, calculer] { calculer(*etat); },
                             [etat, finir](Contexte& c) { return finir(c, *etat); }};
  };
  return route;
}

}  // namespace

void enregistrerRoutesConnexion(Routes& routes) {
  // One count for every browser: a second window gets no fresh attempts.
  auto essais = std::make_shared<EssaisPin>();
  // The last value is horsConnexion: this screen has to open for someone not yet signed in.
  routes.ecrans["connexion"] = Route{ecranConnexion, "", "", true};
  routes.actions["connexion"] = routeDeConnexion<ConnexionPin>(
      [essais](Contexte& contexte, const json& arguments) {
        // The time is taken as the attempt starts, so the wait runs from there and not from the
        // end of the hashing.
        return commencerPin(contexte.store, *essais, contexte.horloge.maintenantMs(),
                            texteDe(arguments, "utilisateurId"), texteDe(arguments, "pin"));
      },
      calculerPin,
      [essais](Store& store, const ConnexionPin& c) { return terminerPin(store, *essais, c); });
  // The recovery code has its own count: wrong PINs of the owner do not hold it back.
  auto essaisSecours = std::make_shared<EssaisPin>();
  routes.actions["connexionSecours"] = routeDeConnexion<ConnexionSecours>(
      [essaisSecours](Contexte& contexte, const json& arguments) {
        return commencerSecours(contexte.store, *essaisSecours, contexte.horloge.maintenantMs(),
                                texteDe(arguments, "code"));
      },
      calculerSecours,
      [essaisSecours](Store& store, const ConnexionSecours& c) {
        return terminerSecours(store, *essaisSecours, c);
      });
  // Allowed signed out, so locking a session that is already closed succeeds as well.
  routes.actions["verrouiller"] = Route{actionVerrouiller, "", "", true};
}

}  // namespace kelvo
