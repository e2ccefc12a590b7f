#pragma once
// Backup files: one JSON object holding a copy of every entry of the Store, with the product's
// identity, a record count and an integrity digest, optionally encrypted with a password; and the
// reading checks and the restore that put such a file back.
//
//   {"format":"rondex-sauvegarde","versionFormat":1,
//    "produit":{"id":"dubri","nom":"PELTO VUSK","version":"1.1.0"},
//    "creeLe":"2024-05-31T14:25:01.123Z","enregistrements":2,"controle":"<64 hex>",
//    "donnees":{"kelvo-dubri-clients-v1":"[{\"id\":\"a\"},{\"id\":\"b\"}]"}}
//
// An encrypted file has "donnees":{} and, after it, "chiffrement" {algorithme, derivation,
// iterations, sel, iv} and "donneesChiffrees" (Base64 of AES-256-GCM of the compact text of the
// plain donnees, tag appended). The digest is always that of the plain donnees.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/erreurs.hpp"
#include "protection/sauvegarde_json.hpp"

namespace kelvo {

class Store;
struct Horloge;

inline constexpr std::string_view kFormatSauvegarde = "rondex-sauvegarde";
inline constexpr long long kIterationsSauvegarde = 310000;
inline constexpr std::size_t kTailleSel = 16;
inline constexpr std::size_t kTailleNonce = 12;
inline constexpr std::size_t kLongueurMinMotDePasse = 8;
inline constexpr std::size_t kTailleMaxFichierSauvegarde = 60000000;

// The product identity written in every file and required of a file restored here.
struct ProduitSauvegarde {
  std::string_view id;
  std::string_view nom;
  std::string_view version;
};
inline constexpr ProduitSauvegarde kProduitSauvegarde{"dubri", "PELTO VUSK", "1.1.0"};

inline constexpr const char* kMotDePasseIncorrect =
    "Mot de passe incorrect, ou sauvegarde endommagée.";
inline constexpr const char* kMotDePasseRequis =
    "Cette sauvegarde est protégée par un mot de passe.";

// Reading an encrypted file without a password: the screen recognises it by the member
// "motDePasseRequis": true of the answer, and asks for the password.
struct ErreurMotDePasseRequis : ErreurMetierAvecDetails {
  ErreurMotDePasseRequis()
      : ErreurMetierAvecDetails(kMotDePasseRequis, {{"motDePasseRequis", true}}) {}
};

// True for the three bookkeeping keys, which backups leave out and restores never write.
bool estCleDeSuivi(std::string_view cle);

// The sum, over the member values that are texts holding a JSON array, of the arrays' lengths.
std::int64_t compterEnregistrements(const ValeurJson& donnees);
// The digest of a donnees object: SHA-256 of its compact text, in lower-case hexadecimal.
std::string controleDe(const ValeurJson& donnees);

// Raises ErreurMetier "Le mot de passe doit contenir au moins 8 caractères." when the password
// is shorter than 8 characters (UTF-16 code units, as a browser counts them).
void exigerMotDePasseValide(std::string_view motDePasse);

// The members a backup file starts with, in their order: format, versionFormat, produit, creeLe,
// enregistrements and controle. Both the whole-file and the streamed writers build them here.
ValeurJson enteteSauvegarde(std::string creeLe, std::int64_t enregistrements, std::string controle);
// The "chiffrement" member of an encrypted file, for that salt and nonce (raw bytes).
ValeurJson parametresDeChiffrement(std::string_view sel, std::string_view nonce);

// The plain backup object of the current Store: every entry but the bookkeeping ones, keys in
// UTF-16 order, creeLe the clock's instant.
ValeurJson construireSauvegarde(const Store& store, const Horloge& horloge);
// The encrypted form, with a new salt and nonce on every call; the password is checked first
// (exigerMotDePasseValide).
ValeurJson chiffrerSauvegarde(const ValeurJson& sauvegarde, std::string_view motDePasse);
// The object unchanged when it has no chiffrement or no donneesChiffrees; otherwise the plain
// object (donnees restored, chiffrement and donneesChiffrees removed), the key derived with the
// file's own salt and iteration count. Any failure raises ErreurMetier(kMotDePasseIncorrect).
ValeurJson dechiffrerSauvegarde(ValeurJson sauvegarde, std::string_view motDePasse);

// A file that passed every reading check.
struct LectureSauvegarde {
  ValeurJson sauvegarde;             // plain, donnees included
  std::size_t tables = 0;            // members of donnees
  std::int64_t enregistrements = 0;  // record count recomputed from donnees
};

// Runs the checks in order, each raising ErreurMetier with its sentence: size, JSON, password
// (ErreurMotDePasseRequis when the file is encrypted and no password is given; a wrong one gives
// kMotDePasseIncorrect), format, product, text values, digest.
LectureSauvegarde lireSauvegarde(std::string_view texte,
                                 const std::optional<std::string>& motDePasse);

// Replaces every entry but the bookkeeping ones with the backup's donnees. When the Store refuses
// a write, every entry is put back as it was and ErreurMetier says so; the Store is never left
// half restored.
void restaurerSauvegarde(Store& store, const LectureSauvegarde& lecture);

}  // namespace kelvo
