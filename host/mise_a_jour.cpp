/*
 * Reads an update manifest, compares versions and checks minisign signatures. lireManifeste yields
 * a version and, for one platform, the address and signature text of a package; lireClePublique
 * decodes the key. Both signature checks then parse the signature with lireSignature, hash the
 * contents with Empreinte and finish in verifierEmpreinte. Malformed input is answered with a
 * French message instead of an exception, and the functions share no mutable state.
 */
#include "host/mise_a_jour.hpp"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "host/base64_strict.hpp"

namespace kelvo {

namespace {

// These limits count bytes, not characters: an accented letter takes two in UTF-8.
constexpr std::size_t kLongueurNotesMaximum = 10'000;
constexpr std::size_t kLongueurDateMaximum = 64;
constexpr std::size_t kLongueurAdresseMaximum = 2'048;
constexpr std::size_t kLongueurSignatureMaximum = 4'096;
constexpr std::size_t kLongueurVersionMaximum = 64;
// minisign reads its comments into fixed buffers; longer lines are refused as it does.
constexpr std::size_t kLongueurCommentaireMaximum = 1'000;
// Counted after the prefix, so the whole line may reach 17 + 8,000 = 8,017 bytes.
constexpr std::size_t kLongueurCommentaireConfianceMaximum = 8'000;
constexpr std::size_t kLongueurTexteSignatureMaximum = 16 * 1024;

constexpr std::string_view kPrefixeNonFiable = "untrusted comment: ";
constexpr std::string_view kPrefixeConfiance = "trusted comment: ";
// After two algorithm letters and the key identifier comes the payload: a decoded signature is 2 +
// 8 + 64 = 74 bytes, a decoded public key 2 + 8 + 32 = 42.
constexpr std::size_t kTailleIdentifiant = 8;
constexpr std::size_t kTailleCle = 32;
constexpr std::size_t kTailleSignature = 64;

std::string erreurMembre(std::string_view membre) {
  return "Le membre " + std::string(membre) +
         " du manifeste des mises à jour est absent ou invalide.";
}

// A text member: absent is allowed only when `facultatif`; present, it must be a string of at
// most `longueur` bytes.
bool lireTexte(const nlohmann::json& objet, const char* membre, std::size_t longueur,
               bool facultatif, std::optional<std::string>& sortie) {
  const auto it = objet.find(membre);
  // An absent optional member succeeds and leaves sortie untouched. A JSON null is present without
  // being a string, so it is refused.
  if (it == objet.end()) return facultatif;
  if (!it->is_string()) return false;
  const auto& texte = it->get_ref<const std::string&>();
  if (texte.size() > longueur) return false;
  sortie = texte;
  return true;
}

}  // namespace

bool adresseHttps(std::string_view adresse) {
  constexpr std::string_view kSchema = "https://";
  if (!adresse.starts_with(kSchema) || adresse.size() == kSchema.size()) return false;
  if (adresse[kSchema.size()] == '/') return false;
  // Refuses spaces, control characters and DEL. The unsigned type matters: as negative chars,
  // bytes from 0x80 up would fall under the 0x20 test.
  for (unsigned char c : adresse) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

LectureManifeste lireManifeste(std::string_view texte, std::string_view plateforme) {
  // Checked before parsing, so that an oversized text costs no parsing work.
  if (texte.size() > kTailleManifesteMaximum) {
    return {std::nullopt, "Le manifeste des mises à jour est trop long."};
  }
  // With exceptions turned off, a syntax error gives a discarded value, tested next.
  const auto json = nlohmann::json::parse(texte.begin(), texte.end(), nullptr, false);
  if (json.is_discarded()) {
    return {std::nullopt, "Le manifeste des mises à jour n'est pas du JSON lisible."};
  }
  if (!json.is_object()) {
    return {std::nullopt, "Le manifeste des mises à jour n'est pas un objet JSON."};
  }
  Manifeste manifeste;
  std::optional<std::string> version;
  // A required member that lireTexte accepts has a value, and || stops at a refusal, so *version
  // is read only when it is set.
  if (!lireTexte(json, "version", kLongueurVersionMaximum, false, version) ||
      !versionValide(*version)) {
    return {std::nullopt, erreurMembre("version")};
  }
  manifeste.version = *version;
  if (!lireTexte(json, "notes", kLongueurNotesMaximum, true, manifeste.notes)) {
    return {std::nullopt, erreurMembre("notes")};
  }
  if (!lireTexte(json, "date", kLongueurDateMaximum, true, manifeste.date)) {
    return {std::nullopt, erreurMembre("date")};
  }
  const auto plateformes = json.find("plateformes");
  if (plateformes == json.end() || !plateformes->is_object()) {
    return {std::nullopt, erreurMembre("plateformes")};
  }
  const auto entree = plateformes->find(std::string(plateforme));
  // A manifest without an entry for this platform is still valid, and paquet is then left unset.
  // Entries for other platforms are not examined, so a fault in them does not matter here.
  if (entree != plateformes->end()) {
    const std::string nom = "plateformes." + std::string(plateforme);
    if (!entree->is_object()) return {std::nullopt, erreurMembre(nom)};
    std::optional<std::string> adresse;
    std::optional<std::string> signature;
    if (!lireTexte(*entree, "adresse", kLongueurAdresseMaximum, false, adresse) ||
        !adresseHttps(*adresse)) {
      return {std::nullopt, erreurMembre(nom + ".adresse")};
    }
    if (!lireTexte(*entree, "signature", kLongueurSignatureMaximum, false, signature)) {
      return {std::nullopt, erreurMembre(nom + ".signature")};
    }
    manifeste.paquet = PaquetPublie{*adresse, *signature};
  }
  return {std::move(manifeste), ""};
}

namespace {

// The numbers of a version, or nothing when it is malformed.
std::optional<std::vector<std::uint32_t>> nombresDeVersion(std::string_view version) {
  constexpr std::size_t kNombresMaximum = 4;
  // Nine digits give at most 999,999,999, which fits in 32 bits without an overflow check.
  constexpr std::size_t kChiffresMaximum = 9;
  std::vector<std::uint32_t> nombres;
  std::size_t debut = 0;
  while (true) {
    // With no further dot, find gives npos, cut back to the end of the text; this marks the last
    // piece.
    const std::size_t fin = std::min(version.find('.', debut), version.size());
    const std::string_view morceau = version.substr(debut, fin - debut);
    // An empty piece covers "", "1..2" and a final dot as in "1.".
    if (morceau.empty() || morceau.size() > kChiffresMaximum) return std::nullopt;
    // "0" is accepted but "01" is not, so a number has a single spelling.
    if (morceau.size() > 1 && morceau[0] == '0') return std::nullopt;
    std::uint32_t valeur = 0;
    for (char c : morceau) {
      if (c < '0' || c > '9') return std::nullopt;
      valeur = valeur * 10 + static_cast<std::uint32_t>(c - '0');
    }
    nombres.push_back(valeur);
    if (nombres.size() > kNombresMaximum) return std::nullopt;
    if (fin == version.size()) break;
    debut = fin + 1;
  }
  return nombres;
}

}  // namespace

bool versionValide(std::string_view version) { return nombresDeVersion(version).has_value(); }

// Compares number by number, not as text: "1.10" is newer than "1.9" because 10 > 9. The shorter
// version is filled with zeros, so "1.2" and "1.2.0" are equal and neither is newer. A malformed
// version on either side gives false.
bool versionPlusRecente(std::string_view candidate, std::string_view courante) {
  const auto a = nombresDeVersion(candidate);
  const auto b = nombresDeVersion(courante);
  if (!a || !b) return false;
  for (std::size_t i = 0; i < std::max(a->size(), b->size()); ++i) {
    const std::uint32_t x = i < a->size() ? (*a)[i] : 0;
    const std::uint32_t y = i < b->size() ? (*b)[i] : 0;
    if (x != y) return x > y;
  }
  return false;
}

namespace {

// Splits a minisign text into exactly `attendues` lines; the last line may or may not end
// with a line break, and nothing may follow it. Trailing carriage returns are dropped from
// each line, as minisign does with files written on Windows.
std::optional<std::vector<std::string_view>> lignes(std::string_view texte, std::size_t attendues) {
  // The lines are views into `texte`, which must outlive the result.
  std::vector<std::string_view> resultat;
  std::size_t debut = 0;
  while (debut < texte.size()) {
    const std::size_t fin = std::min(texte.find('\n', debut), texte.size());
    std::string_view ligne = texte.substr(debut, fin - debut);
    while (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
    resultat.push_back(ligne);
    if (resultat.size() > attendues) return std::nullopt;
    // For a last line without a break, fin is the text's size and debut passes it, ending the
    // loop. After a final break debut equals the size, so no empty extra line is added.
    debut = fin + 1;
  }
  if (resultat.size() != attendues) return std::nullopt;
  return resultat;
}

struct LibererCle {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct LibererContexte {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
using Contexte = std::unique_ptr<EVP_MD_CTX, LibererContexte>;

// Checks one Ed25519 signature. A key of the wrong length makes OpenSSL return no key, which ends
// as false like a signature that does not match.
bool ed25519Valide(std::string_view cle, std::string_view signature, std::string_view message) {
  std::unique_ptr<EVP_PKEY, LibererCle> pkey(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(cle.data()), cle.size()));
  Contexte ctx(EVP_MD_CTX_new());
  if (!pkey || !ctx) return false;
  // No digest is named because Ed25519 does its own hashing; OpenSSL requires null here and
  // verification in a single call.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                          signature.size(), reinterpret_cast<const unsigned char*>(message.data()),
                          message.size()) == 1;
}

// BLAKE2b-512 fed piece by piece, so that a large package is never held in memory.
class Empreinte {
 public:
  Empreinte() : ctx_(EVP_MD_CTX_new()) {
    ok_ = ctx_ && EVP_DigestInit_ex(ctx_.get(), EVP_blake2b512(), nullptr) == 1;
  }
  void ajouter(std::string_view morceau) {
    // A failure is remembered in ok_: later pieces are skipped and terminer returns nothing, so
    // callers need not check each step.
    ok_ = ok_ && EVP_DigestUpdate(ctx_.get(), morceau.data(), morceau.size()) == 1;
  }
  // Ends the computation and can be used once only; no piece may be added afterwards.
  std::optional<std::string> terminer() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> sortie{};
    unsigned int taille = 0;
    ok_ = ok_ && EVP_DigestFinal_ex(ctx_.get(), sortie.data(), &taille) == 1 && taille == 64;
    if (!ok_) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(sortie.data()), taille);
  }

 private:
  Contexte ctx_;
  bool ok_ = false;
};

struct SignatureLue {
  std::string signature;  // 64 bytes over the file's BLAKE2b-512
  std::string commentaire;
  std::string globale;  // 64 bytes over signature followed by the comment
};

constexpr std::string_view kSignatureIllisible = "La signature du paquet est illisible.";

// Reads the four lines; the error is set and nothing returned on any fault.
std::optional<SignatureLue> lireSignature(const ClePublique& cle, std::string_view texte,
                                          std::string& erreur) {
  // Set in advance so that the early returns below carry this message; only the old format and a
  // foreign key replace it, and success clears it.
  erreur = kSignatureIllisible;
  if (texte.size() > kLongueurTexteSignatureMaximum) return std::nullopt;
  const auto l = lignes(texte, 4);
  if (!l) return std::nullopt;
  // The first comment is not signed: only its prefix is required, its words are free.
  if (!(*l)[0].starts_with(kPrefixeNonFiable) || (*l)[0].size() > kLongueurCommentaireMaximum) {
    return std::nullopt;
  }
  const auto corps = decoderBase64((*l)[1]);
  // Exactly 74 bytes, which makes the fixed offsets used below valid.
  if (!corps.octets || corps.octets->size() != 2 + kTailleIdentifiant + kTailleSignature) {
    return std::nullopt;
  }
  const std::string_view algorithme = std::string_view(*corps.octets).substr(0, 2);
  // In minisign "Ed" signs the file itself and "ED" its BLAKE2b-512 hash. Only the second suits a
  // package hashed in pieces.
  if (algorithme == "Ed") {
    erreur = "La signature du paquet utilise l'ancien format sans empreinte, qui est refusé.";
    return std::nullopt;
  }
  if (algorithme != "ED") return std::nullopt;
  if (!(*l)[2].starts_with(kPrefixeConfiance) ||
      (*l)[2].size() > kPrefixeConfiance.size() + kLongueurCommentaireConfianceMaximum) {
    return std::nullopt;
  }
  const auto globale = decoderBase64((*l)[3]);
  if (!globale.octets || globale.octets->size() != kTailleSignature) return std::nullopt;
  // Compared once the four lines are known to be well formed, so a damaged signature is reported
  // as unreadable and not as coming from another key.
  if (corps.octets->compare(2, kTailleIdentifiant, cle.identifiant) != 0) {
    erreur = "La signature du paquet vient d'une autre clé que celle du logiciel.";
    return std::nullopt;
  }
  erreur.clear();
  // The signature proper starts at byte 10, and the comment is kept without its prefix, because
  // the global signature covers only the words after it.
  return SignatureLue{corps.octets->substr(2 + kTailleIdentifiant),
                      std::string((*l)[2].substr(kPrefixeConfiance.size())), *globale.octets};
}

// Last step of both checks; an empty `empreinte` means that the contents could not be read or
// hashed.
Verification verifierEmpreinte(const ClePublique& cle, const SignatureLue& lue,
                               const std::optional<std::string>& empreinte) {
  if (!empreinte) return {false, "", "Le fichier du paquet est illisible."};
  if (cle.cle.size() != kTailleCle || !ed25519Valide(cle.cle, lue.signature, *empreinte)) {
    return {false, "", "La signature du paquet ne correspond pas au fichier."};
  }
  // The first signature covers the hash alone. This second one binds the comment to it, so the
  // comment is returned only after both have passed.
  if (!ed25519Valide(cle.cle, lue.globale, lue.signature + lue.commentaire)) {
    return {false, "", "Le commentaire de confiance de la signature a été modifié."};
  }
  return {true, lue.commentaire, ""};
}

}  // namespace

LectureCle lireClePublique(std::string_view reglageBase64) {
  const LectureCle refus{std::nullopt, "La clé publique des mises à jour est invalide."};
  // At most 4,000 base64 characters, or 3,000 bytes once decoded.
  if (reglageBase64.size() > 4 * kLongueurCommentaireMaximum) return refus;
  // The setting is base64 around the whole two-line key file, whose second line is base64 again,
  // hence two decodings. `texte` must stay alive while the lines are used, as they point into it.
  const auto texte = decoderBase64(reglageBase64);
  if (!texte.octets) return refus;
  const auto l = lignes(*texte.octets, 2);
  if (!l || !(*l)[0].starts_with(kPrefixeNonFiable)) return refus;
  const auto octets = decoderBase64((*l)[1]);
  // The key always carries "Ed", even though the signatures accepted above carry "ED": the letters
  // of a key name the curve, not the hashed format.
  if (!octets.octets || octets.octets->size() != 2 + kTailleIdentifiant + kTailleCle ||
      !octets.octets->starts_with("Ed")) {
    return refus;
  }
  return {ClePublique{octets.octets->substr(2, kTailleIdentifiant),
                      octets.octets->substr(2 + kTailleIdentifiant)},
          ""};
}

Verification verifierSignature(const ClePublique& cle, std::string_view signature,
                               std::string_view contenu) {
  std::string erreur;
  const auto lue = lireSignature(cle, signature, erreur);
  if (!lue) return {false, "", erreur};
  Empreinte empreinte;
  empreinte.ajouter(contenu);
  return verifierEmpreinte(cle, *lue, empreinte.terminer());
}

Verification verifierSignatureFichier(const ClePublique& cle, std::string_view signature,
                                      const std::filesystem::path& fichier) {
  std::string erreur;
  // Parsed before the file is opened, so a malformed signature is refused without reading a large
  // package.
  const auto lue = lireSignature(cle, signature, erreur);
  if (!lue) return {false, "", erreur};
  std::ifstream entree(fichier, std::ios::binary);
  if (!entree) return verifierEmpreinte(cle, *lue, std::nullopt);
  Empreinte empreinte;
  std::vector<char> tampon(64 * 1024);
  while (entree) {
    entree.read(tampon.data(), static_cast<std::streamsize>(tampon.size()));
    // The last read is usually short and sets the failure flag, yet its bytes count: gcount tells
    // how many. A file of 100 KiB gives 65,536 bytes, then 36,864.
    empreinte.ajouter(std::string_view(tampon.data(), static_cast<std::size_t>(entree.gcount())));
  }
  // The loop also stops on a read error. Requiring the end of the file keeps a partial hash from
  // being checked, and the answer is then an unreadable file rather than a wrong signature.
  const bool lu = entree.eof() && !entree.bad();
  return verifierEmpreinte(cle, *lue, lu ? empreinte.terminer() : std::nullopt);
}

}  // namespace kelvo
