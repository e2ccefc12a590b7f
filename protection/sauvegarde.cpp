/*
 * Turns the Store's entries into a backup document, optionally encrypts it, and reads such a
 * document back to restore it. Building gathers the entries, sorts them and adds a header with
 * their count and digest; encryption then moves donnees into donneesChiffrees and leaves the
 * header readable. lireSauvegarde undoes this and checks format, product, content and digest
 * before handing a LectureSauvegarde to restaurerSauvegarde, the one function here that writes to
 * the Store. The digest is taken over the serialised donnees, so member order and JSON writing are
 * part of the file format. Tracking keys are left out both when building and when restoring.
 */
#include "protection/sauvegarde.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/cles.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/store.hpp"
#include "protection/sauvegarde_chiffrement.hpp"

namespace kelvo {

namespace {

constexpr const char* kTropVolumineux = "Fichier trop volumineux.";
constexpr const char* kIllisible =
    "Ce fichier n'est pas une sauvegarde KELVO ou RONDEX (format illisible).";
constexpr const char* kPasUneSauvegarde = "Ce fichier n'est pas une sauvegarde KELVO ou RONDEX.";
constexpr const char* kAutreLogiciel = "un autre logiciel";
constexpr const char* kContenuInattendu = "Sauvegarde endommagée : contenu inattendu.";
// The promise that nothing was restored holds because lireSauvegarde, which raises this, is given
// no Store.
constexpr const char* kControleEchoue =
    "Sauvegarde endommagée ou modifiée : le contrôle d'intégrité a échoué. Rien n'a été restauré.";
constexpr const char* kRestaurationImpossible =
    "Restauration impossible (espace de stockage insuffisant). Les données précédentes ont été "
    "remises en place.";

// A file's members reach donnees (depth 1) and its values (depth 2); nothing deeper is needed.
constexpr std::size_t kProfondeurFichier = 2;
// The decrypted text is the donnees object itself.
constexpr std::size_t kProfondeurDonnees = 1;

ValeurJson texte(std::string_view s) { return ValeurJson::chaine(std::string(s)); }

// Accepts null, so the result of membre can be passed straight in. The pointer returned leads into
// the value itself and lasts only as long as that value stays in place.
const std::string* chaineDe(const ValeurJson* v) {
  return v && v->estChaine() ? &v->texte : nullptr;
}

// A JSON number that is a whole count (310000, 3.1e5); nullopt otherwise.
std::optional<long long> entierDe(const ValeurJson* v) {
  if (!v || v->type != ValeurJson::Type::nombre) return std::nullopt;
  const double x = std::strtod(v->texte.c_str(), nullptr);
  // 3.1e5 gives 310000, while 1.5 differs from its floor and is refused. The 9e15 bound stays
  // below 2^53 (about 9.007e15), where a double still holds each whole number exactly, and keeps
  // the cast below within range.
  if (!std::isfinite(x) || x != std::floor(x) || std::fabs(x) > 9e15) return std::nullopt;
  return static_cast<long long>(x);
}

// One sentence for each failure while decrypting, whether the password is wrong or the encrypted
// members are damaged. Being noreturn, it ends the caller, which can then dereference the values
// it has just tested.
[[noreturn]] void motDePasseIncorrect() { throw ErreurMetier(kMotDePasseIncorrect); }

// The included entries of the Store, each key with its text.
std::vector<std::pair<std::string, std::string>> entreesIncluses(const Store& store) {
  std::vector<std::pair<std::string, std::string>> entrees;
  for (const std::string& cle : store.cles()) {
    if (estCleDeSuivi(cle)) continue;
    if (auto valeur = store.texte(cle)) entrees.emplace_back(cle, std::move(*valeur));
  }
  return entrees;
}

}  // namespace

// These keys stay out of a backup, and a restore neither erases nor overwrites them, so this
// computer's own backup state survives the restore of a file.
bool estCleDeSuivi(std::string_view cle) {
  return cle == cles::sauvegardeDerniere || cle == cles::sauvegardeDerniereAuto ||
         cle == cles::sauvegardeAutoActive;
}

// Adds up the lengths of the values that are JSON arrays; others add nothing. Entries holding an
// array of 3, an object and an array of 2 give 5.
std::int64_t compterEnregistrements(const ValeurJson& donnees) {
  std::int64_t total = 0;
  for (const ValeurJson& valeur : donnees.valeurs) {
    if (!valeur.estChaine()) continue;
    if (auto longueur = longueurTableauJson(valeur.texte)) {
      total += static_cast<std::int64_t>(*longueur);
    }
  }
  return total;
}

// Reading recomputes this from the parsed donnees, so texteJson has to give back the same bytes
// for the same members in the same order. Changing how it writes would make existing backups fail
// their check.
std::string controleDe(const ValeurJson& donnees) { return sha256Hex(texteJson(donnees)); }

ValeurJson construireSauvegarde(const Store& store, const Horloge& horloge) {
  auto entrees = entreesIncluses(store);
  // A browser's storage lists its keys in the order of their UTF-16 code units.
  std::vector<std::pair<std::u16string, std::size_t>> ordre;
  ordre.reserve(entrees.size());
  for (std::size_t k = 0; k < entrees.size(); ++k)
    ordre.emplace_back(versUtf16(entrees[k].first), k);
  // UTF-16 order differs from the Store's UTF-8 bytes for some keys: U+1F600 starts with the unit
  // D83D and sorts before U+FF01, though its UTF-8 bytes sort after. Only indexes are sorted, so
  // the values stay where they are.
  std::sort(ordre.begin(), ordre.end());

  ValeurJson donnees = ValeurJson::objet();
  donnees.noms.reserve(entrees.size());
  donnees.valeurs.reserve(entrees.size());
  // Each index occurs once in ordre, so no entry is moved from twice.
  for (const auto& [cleUtf16, k] : ordre) {
    donnees.noms.push_back(std::move(entrees[k].first));
    donnees.valeurs.push_back(ValeurJson::chaine(std::move(entrees[k].second)));
  }

  // The count and the digest must be taken before donnees is moved into the document below.
  ValeurJson sauvegarde = enteteSauvegarde(isoUtc(horloge.maintenantMs()),
                                           compterEnregistrements(donnees), controleDe(donnees));
  sauvegarde.poser("donnees", std::move(donnees));
  return sauvegarde;
}

ValeurJson enteteSauvegarde(std::string creeLe, std::int64_t enregistrements,
                            std::string controle) {
  ValeurJson produit = ValeurJson::objet();
  produit.poser("id", texte(kProduitSauvegarde.id));
  produit.poser("nom", texte(kProduitSauvegarde.nom));
  produit.poser("version", texte(kProduitSauvegarde.version));
  ValeurJson entete = ValeurJson::objet();
  entete.poser("format", texte(kFormatSauvegarde));
  entete.poser("versionFormat", ValeurJson::nombre("1"));
  entete.poser("produit", std::move(produit));
  entete.poser("creeLe", ValeurJson::chaine(std::move(creeLe)));
  entete.poser("enregistrements", ValeurJson::nombre(std::to_string(enregistrements)));
  entete.poser("controle", ValeurJson::chaine(std::move(controle)));
  return entete;
}

ValeurJson parametresDeChiffrement(std::string_view sel, std::string_view nonce) {
  ValeurJson chiffrement = ValeurJson::objet();
  chiffrement.poser("algorithme", texte("AES-256-GCM"));
  chiffrement.poser("derivation", texte("PBKDF2-SHA256"));
  // The count is written into the file and decryption uses the file's figure, not the constant, so
  // raising the constant does not by itself change how earlier files are read.
  chiffrement.poser("iterations", ValeurJson::nombre(std::to_string(kIterationsSauvegarde)));
  chiffrement.poser("sel", ValeurJson::chaine(encoderBase64(sel)));
  chiffrement.poser("iv", ValeurJson::chaine(encoderBase64(nonce)));
  return chiffrement;
}

void exigerMotDePasseValide(std::string_view motDePasse) {
  // Length is counted in UTF-16 units, as a browser counts it: "é" is one although it takes two
  // bytes, and a character beyond U+FFFF is two.
  if (versUtf16(motDePasse).size() < kLongueurMinMotDePasse) {
    throw ErreurMetier("Le mot de passe doit contenir au moins " +
                       std::to_string(kLongueurMinMotDePasse) + " caractères.");
  }
}

ValeurJson chiffrerSauvegarde(const ValeurJson& sauvegarde, std::string_view motDePasse) {
  exigerMotDePasseValide(motDePasse);
  const ValeurJson* donnees = sauvegarde.membre("donnees");
  const std::string clair = donnees ? texteJson(*donnees) : "{}";
  // Drawn anew on each call, so the same password gives a different key for each file. AES-GCM
  // must not see the same key and nonce twice.
  const std::string sel = octetsAleatoires(kTailleSel);
  const std::string nonce = octetsAleatoires(kTailleNonce);
  const auto cle = deriverCle(motDePasse, sel, kIterationsSauvegarde);
  if (!cle) throw std::runtime_error("PBKDF2 indisponible");

  // Works on a copy whose donnees becomes an empty object, so the clear entries do not stay beside
  // the encrypted ones. The header keeps the digest of the clear donnees, which can therefore be
  // checked only after decryption.
  ValeurJson chiffree = sauvegarde;
  chiffree.poser("donnees", ValeurJson::objet());
  chiffree.poser("chiffrement", parametresDeChiffrement(sel, nonce));
  chiffree.poser("donneesChiffrees",
                 ValeurJson::chaine(encoderBase64(chiffrerAesGcm(*cle, nonce, clair))));
  return chiffree;
}

ValeurJson dechiffrerSauvegarde(ValeurJson sauvegarde, std::string_view motDePasse) {
  const ValeurJson* chiffrement = sauvegarde.membre("chiffrement");
  const ValeurJson* chiffrees = sauvegarde.membre("donneesChiffrees");
  // A document without both members is handed back as it came, and the caller's later checks
  // decide what it is.
  if (!chiffrement || !chiffrees) return sauvegarde;

  const std::string* sel64 = chaineDe(chiffrement->membre("sel"));
  const std::string* iv64 = chaineDe(chiffrement->membre("iv"));
  const auto iterations = entierDe(chiffrement->membre("iterations"));
  const std::string* texteChiffre = chaineDe(chiffrees);
  if (!sel64 || !iv64 || !iterations || !texteChiffre) motDePasseIncorrect();
  const auto sel = decoderBase64(*sel64);
  const auto nonce = decoderBase64(*iv64);
  const auto chiffre = decoderBase64(*texteChiffre);
  if (!sel || !nonce || nonce->empty() || !chiffre) motDePasseIncorrect();
  const auto cle = deriverCle(motDePasse, *sel, *iterations);
  if (!cle) motDePasseIncorrect();
  // GCM authenticates what it decrypts: a wrong key or altered bytes give no text at all, not
  // garbage to be parsed.
  const auto clair = dechiffrerAesGcm(*cle, *nonce, *chiffre);
  if (!clair) motDePasseIncorrect();
  auto donnees = lireJson(*clair, kProfondeurDonnees);
  if (!donnees) motDePasseIncorrect();

  // chiffrement, chiffrees and the strings taken from them point into sauvegarde, so these
  // removals come after their last use.
  sauvegarde.retirer("chiffrement");
  sauvegarde.retirer("donneesChiffrees");
  sauvegarde.poser("donnees", std::move(*donnees));
  return sauvegarde;
}

LectureSauvegarde lireSauvegarde(std::string_view texteFichier,
                                 const std::optional<std::string>& motDePasse) {
  // Tested before parsing, so an oversized file costs no parsing work.
  if (texteFichier.size() > kTailleMaxFichierSauvegarde) throw ErreurMetier(kTropVolumineux);
  auto lu = lireJson(texteFichier, kProfondeurFichier);
  if (!lu) throw ErreurMetier(kIllisible);
  ValeurJson sauvegarde = std::move(*lu);

  const ValeurJson* chiffrement = sauvegarde.membre("chiffrement");
  // An explicit null counts as not encrypted. For a clear file, a password that was given is
  // ignored.
  if (chiffrement && chiffrement->type != ValeurJson::Type::nul) {
    if (!motDePasse) throw ErreurMotDePasseRequis();
    sauvegarde = dechiffrerSauvegarde(std::move(sauvegarde), *motDePasse);
  }

  // Looked up only now because decryption replaces sauvegarde; the chiffrement pointer taken above
  // must not be used from here on.
  const std::string* format = chaineDe(sauvegarde.membre("format"));
  const ValeurJson* donnees = sauvegarde.membre("donnees");
  if (!format || *format != kFormatSauvegarde || !donnees || !donnees->estObjet()) {
    throw ErreurMetier(kPasUneSauvegarde);
  }

  const ValeurJson* produit = sauvegarde.membre("produit");
  const std::string* id = produit ? chaineDe(produit->membre("id")) : nullptr;
  // A missing id, or one that is not a text, counts as another product. Checked before the content
  // and the digest, so a foreign backup is told where it comes from and not that it is damaged.
  if (!id || *id != kProduitSauvegarde.id) {
    const std::string* nom = produit ? chaineDe(produit->membre("nom")) : nullptr;
    const std::string origine = nom && !nom->empty() ? *nom : kAutreLogiciel;
    throw ErreurMetier("Cette sauvegarde vient de " + origine +
                       " : elle ne peut pas être restaurée dans " +
                       std::string(kProduitSauvegarde.nom) + ".");
  }

  // A value nested deeper than any record would be could not be read back safely later.
  if (donnees->nonLu ||
      !std::all_of(donnees->valeurs.begin(), donnees->valeurs.end(), [](const ValeurJson& v) {
        return v.estChaine() && !imbricationExcessive(v.texte);
      })) {
    throw ErreurMetier(kContenuInattendu);
  }

  const std::string* controle = chaineDe(sauvegarde.membre("controle"));
  if (!controle || *controle != controleDe(*donnees)) throw ErreurMetier(kControleEchoue);

  // Counted before the return because donnees points into sauvegarde, which is moved out first in
  // the braces below. The table count includes tracking keys the file may hold, though a restore
  // skips them.
  const std::size_t tables = donnees->noms.size();
  const std::int64_t enregistrements = compterEnregistrements(*donnees);
  return LectureSauvegarde{std::move(sauvegarde), tables, enregistrements};
}

void restaurerSauvegarde(Store& store, const LectureSauvegarde& lecture) {
  const ValeurJson* donnees = lecture.sauvegarde.membre("donnees");
  if (!donnees || !donnees->estObjet()) throw ErreurMetier(kPasUneSauvegarde);

  // One transaction: a refusal leaves the Store as it was, and nothing of it is copied in memory.
  std::vector<std::string> retirees;
  // Each ordinary key is listed for removal, including those the file does not have, so a restore
  // replaces the data and does not merge it. With a and b stored and b and c in the file, a and b
  // are listed here, b and c below.
  for (const std::string& cle : store.cles()) {
    if (!estCleDeSuivi(cle)) retirees.push_back(cle);
  }
  std::vector<std::pair<std::string, std::string>> ecrites;
  for (std::size_t k = 0; k < donnees->noms.size(); ++k) {
    if (!estCleDeSuivi(donnees->noms[k])) {
      // Takes the text without testing its type, relying on lireSauvegarde having refused values
      // that are not texts.
      ecrites.emplace_back(donnees->noms[k], donnees->valeurs[k].texte);
    }
  }
  if (!store.remplacerValeurs(retirees, ecrites)) throw ErreurMetier(kRestaurationImpossible);
}

}  // namespace kelvo
