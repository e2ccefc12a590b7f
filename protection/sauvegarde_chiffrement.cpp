/*
 * Wraps OpenSSL's EVP interface to hash, encode, derive keys, encrypt and decrypt, holding raw
 * bytes in std::string throughout. Whoever writes a backup derives a key with deriverCle and
 * encrypts with chiffrerAesGcm, or piece by piece with ChiffrementEnFlux; whoever reads one
 * derives the key again and calls dechiffrerAesGcm. Malformed input to the decoding and decrypting
 * functions gives nullopt, while a failure in hashing, random generation or encryption raises
 * std::runtime_error. The two streaming classes own their OpenSSL context through a void pointer
 * and are ended by a single call to hex or terminer.
 */
#include "protection/sauvegarde_chiffrement.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/erreurs.hpp"

namespace kelvo {

namespace {

constexpr std::size_t kTailleCle = 32;
constexpr std::size_t kTailleEtiquette = 16;
// The position of a character is its 6-bit value; valeurBase64 is the inverse and must change
// together with it.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const unsigned char* octets(std::string_view t) {
  return reinterpret_cast<const unsigned char*>(t.data());
}

// A std::string that is not const picks this overload, and a view or a const text the read-only
// one, so the same name serves OpenSSL's input and output arguments.
unsigned char* octets(std::string& t) { return reinterpret_cast<unsigned char*>(t.data()); }

// Gives -1 for "=" as well, which is how decoderBase64 refuses padding anywhere but at the end.
int valeurBase64(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

using Contexte = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The result may hold null when OpenSSL cannot allocate, so callers test it; otherwise the context
// is freed on every return and throw.
Contexte nouveauContexte() { return Contexte(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

// The lengths OpenSSL takes are int; a backup is far below, but a larger text is refused.
bool tient(std::size_t n) { return n <= static_cast<std::size_t>(INT_MAX); }

// deriverCle narrows the count to int once it is within the bound, which keeps its value only
// while the bound itself fits.
static_assert(kIterationsMaximales <= INT_MAX, "OpenSSL takes the iteration count as an int");

}  // namespace

EmpreinteSha256::EmpreinteSha256() : contexte_(EVP_MD_CTX_new()) {
  auto* ctx = static_cast<EVP_MD_CTX*>(contexte_);
  if (ctx == nullptr || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) {
    // A constructor that throws gets no destructor call, so the context is freed here;
    // EVP_MD_CTX_free accepts null.
    EVP_MD_CTX_free(ctx);
    throw std::runtime_error("SHA-256 indisponible");
  }
}

EmpreinteSha256::~EmpreinteSha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(contexte_)); }

void EmpreinteSha256::ajouter(std::string_view octets) {
  if (EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(contexte_), octets.data(), octets.size()) != 1) {
    throw std::runtime_error("SHA-256 indisponible");
  }
}

// Finalises the digest, after which the context accepts no further ajouter and no second hex.
std::string EmpreinteSha256::hex() {
  unsigned char empreinte[EVP_MAX_MD_SIZE];
  unsigned int longueur = 0;
  if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(contexte_), empreinte, &longueur) != 1) {
    throw std::runtime_error("SHA-256 indisponible");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string texte;
  texte.reserve(2 * longueur);
  for (unsigned int k = 0; k < longueur; ++k) {
    // High half first: the byte 0xAB gives "ab".
    texte += kHex[empreinte[k] >> 4];
    texte += kHex[empreinte[k] & 0xF];
  }
  return texte;
}

std::string sha256Hex(std::string_view donnees) {
  EmpreinteSha256 empreinte;
  empreinte.ajouter(donnees);
  return empreinte.hex();
}

std::string encoderBase64(std::string_view donnees) {
  std::string texte;
  // Rounded up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  texte.reserve((donnees.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= donnees.size(); i += 3) {
    const auto a = static_cast<unsigned char>(donnees[i]);
    const auto b = static_cast<unsigned char>(donnees[i + 1]);
    const auto c = static_cast<unsigned char>(donnees[i + 2]);
    // Three bytes make 24 bits, cut into four groups of 6. "foo" is 66 6F 6F in hexadecimal, which
    // gives 25, 38, 61 and 47, hence "Zm9v".
    texte += kAlphabet[a >> 2];
    texte += kAlphabet[(a & 0x03) << 4 | b >> 4];
    texte += kAlphabet[(b & 0x0F) << 2 | c >> 6];
    texte += kAlphabet[c & 0x3F];
  }
  const std::size_t reste = donnees.size() - i;
  // A lone byte fills one character and the top two bits of the next, the rest being zero: "f"
  // gives 25 and 32, hence "Zg==".
  if (reste == 1) {
    const auto a = static_cast<unsigned char>(donnees[i]);
    texte += kAlphabet[a >> 2];
    texte += kAlphabet[(a & 0x03) << 4];
    texte += "==";
  } else if (reste == 2) {
    const auto a = static_cast<unsigned char>(donnees[i]);
    const auto b = static_cast<unsigned char>(donnees[i + 1]);
    texte += kAlphabet[a >> 2];
    texte += kAlphabet[(a & 0x03) << 4 | b >> 4];
    texte += kAlphabet[(b & 0x0F) << 2];
    texte += '=';
  }
  return texte;
}

std::optional<std::string> decoderBase64(std::string_view texte) {
  // This also makes the look at the second-last character below valid, since a text that is not
  // empty then has at least 4 characters. An empty text decodes to empty bytes.
  if (texte.size() % 4 != 0) return std::nullopt;
  std::size_t remplissage = 0;
  if (!texte.empty() && texte.back() == '=') remplissage = texte[texte.size() - 2] == '=' ? 2 : 1;
  std::string donnees;
  donnees.reserve(texte.size() / 4 * 3);
  for (std::size_t i = 0; i < texte.size(); i += 4) {
    const bool dernier = i + 4 == texte.size();
    // Only the last group may be short; in it, the characters counted as padding are not looked
    // up.
    const std::size_t utiles = dernier ? 4 - remplissage : 4;
    std::uint32_t bloc = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int v = 0;
      if (k < utiles) {
        v = valeurBase64(texte[i + k]);
        if (v < 0) return std::nullopt;
      }
      // Padding adds zero bits, so each group ends up 24 bits wide and its bytes sit at fixed
      // places.
      bloc = bloc << 6 | static_cast<std::uint32_t>(v);
    }
    // The bits that padding leaves unused must be zero, so that one text means one content.
    if ((utiles == 2 && (bloc & 0xFFFF)) || (utiles == 3 && (bloc & 0xFF))) return std::nullopt;
    donnees += static_cast<char>(bloc >> 16);
    if (utiles > 2) donnees += static_cast<char>(bloc >> 8 & 0xFF);
    if (utiles > 3) donnees += static_cast<char>(bloc & 0xFF);
  }
  return donnees;
}

std::string octetsAleatoires(std::size_t n) {
  std::string alea(n, '\0');
  // A request for 0 bytes returns an empty text without calling the generator.
  if (n > 0 && (!tient(n) || RAND_bytes(octets(alea), static_cast<int>(n)) != 1)) {
    throw std::runtime_error("générateur aléatoire indisponible");
  }
  return alea;
}

std::optional<std::string> deriverCle(std::string_view motDePasse, std::string_view sel,
                                      long long iterations) {
  // Compared as long long, before the cast to int below, which would drop the upper bits of a
  // count such as 2^40.
  if (iterations > kIterationsMaximales) {
    throw ErreurMetier(
        "Sauvegarde refusée : le calcul de la clé de son mot de passe demande plus de " +
        std::to_string(kIterationsMaximales) + " itérations.");
  }
  if (iterations < 1 || !tient(motDePasse.size()) || !tient(sel.size())) {
    return std::nullopt;
  }
  // Sized beforehand because OpenSSL writes the key straight into the string's buffer.
  std::string cle(kTailleCle, '\0');
  if (PKCS5_PBKDF2_HMAC(motDePasse.data(), static_cast<int>(motDePasse.size()), octets(sel),
                        static_cast<int>(sel.size()), static_cast<int>(iterations), EVP_sha256(),
                        static_cast<int>(kTailleCle), octets(cle)) != 1) {
    return std::nullopt;
  }
  return cle;
}

// The caller must not use the same nonce twice with one key, as GCM loses its protection then.
std::string chiffrerAesGcm(std::string_view cle, std::string_view nonce, std::string_view clair) {
  auto ctx = nouveauContexte();
  if (!ctx || cle.size() != kTailleCle || nonce.empty() || !tient(nonce.size()) ||
      !tient(clair.size())) {
    throw std::runtime_error("AES-256-GCM : paramètres invalides");
  }
  // GCM ciphertext is as long as its plaintext, so 5 bytes of text give 21 bytes: 5 of ciphertext,
  // then the tag.
  std::string sortie(clair.size() + kTailleEtiquette, '\0');
  int ecrits = 0;
  int fin = 0;
  // The order matters: the cipher is chosen first, then the nonce length, and only then are key
  // and nonce given, since OpenSSL would otherwise read a nonce of its default 12 bytes. The tag
  // exists only once the final step has run. The first failure stops the chain.
  const bool ok =
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()),
                          nullptr) == 1 &&
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, octets(cle), octets(nonce)) == 1 &&
      EVP_EncryptUpdate(ctx.get(), octets(sortie), &ecrits, octets(clair),
                        static_cast<int>(clair.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx.get(), octets(sortie) + ecrits, &fin) == 1 &&
      static_cast<std::size_t>(ecrits + fin) == clair.size() &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTailleEtiquette),
                          octets(sortie) + clair.size()) == 1;
  if (!ok) throw std::runtime_error("AES-256-GCM : chiffrement impossible");
  return sortie;
}

// Sets up the context in the same order as chiffrerAesGcm, so that both give the same bytes.
ChiffrementEnFlux::ChiffrementEnFlux(std::string_view cle, std::string_view nonce)
    : contexte_(EVP_CIPHER_CTX_new()) {
  auto* ctx = static_cast<EVP_CIPHER_CTX*>(contexte_);
  const bool ok =
      ctx != nullptr && cle.size() == kTailleCle && !nonce.empty() && tient(nonce.size()) &&
      EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()), nullptr) ==
          1 &&
      EVP_EncryptInit_ex(ctx, nullptr, nullptr, octets(cle), octets(nonce)) == 1;
  // The destructor does not run after a throw here, so the context is released first.
  if (!ok) {
    EVP_CIPHER_CTX_free(ctx);
    throw std::runtime_error("AES-256-GCM : paramètres invalides");
  }
}

ChiffrementEnFlux::~ChiffrementEnFlux() {
  EVP_CIPHER_CTX_free(static_cast<EVP_CIPHER_CTX*>(contexte_));
}

// The context carries the cipher's position from one call to the next, so the plaintext may be cut
// anywhere, but the pieces must come in order. The int limit applies to each piece.
std::string ChiffrementEnFlux::ajouter(std::string_view clair) {
  if (!tient(clair.size())) throw std::runtime_error("AES-256-GCM : morceau trop long");
  std::string sortie(clair.size(), '\0');
  int ecrits = 0;
  if (EVP_EncryptUpdate(static_cast<EVP_CIPHER_CTX*>(contexte_), octets(sortie), &ecrits,
                        octets(clair), static_cast<int>(clair.size())) != 1) {
    throw std::runtime_error("AES-256-GCM : chiffrement impossible");
  }
  sortie.resize(static_cast<std::size_t>(ecrits));
  return sortie;
}

std::string ChiffrementEnFlux::terminer() {
  auto* ctx = static_cast<EVP_CIPHER_CTX*>(contexte_);
  // Room for a last block and the tag; GCM leaves no pending block, so fin is 0 and the result is
  // the 16 bytes of the tag.
  std::string sortie(EVP_MAX_BLOCK_LENGTH + kTailleEtiquette, '\0');
  int fin = 0;
  if (EVP_EncryptFinal_ex(ctx, octets(sortie), &fin) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTailleEtiquette),
                          octets(sortie) + fin) != 1) {
    throw std::runtime_error("AES-256-GCM : chiffrement impossible");
  }
  sortie.resize(static_cast<std::size_t>(fin) + kTailleEtiquette);
  return sortie;
}

std::optional<std::string> dechiffrerAesGcm(std::string_view cle, std::string_view nonce,
                                            std::string_view chiffre) {
  // The minimum length must be checked before the subtraction below, which would wrap around on a
  // shorter text. Exactly 16 bytes is valid and stands for an empty plaintext.
  if (cle.size() != kTailleCle || nonce.empty() || !tient(nonce.size()) ||
      chiffre.size() < kTailleEtiquette || !tient(chiffre.size())) {
    return std::nullopt;
  }
  auto ctx = nouveauContexte();
  if (!ctx) return std::nullopt;
  const std::size_t taille = chiffre.size() - kTailleEtiquette;
  // The tag is given to OpenSSL through a writable buffer.
  std::string etiquette(chiffre.substr(taille));
  std::string clair(taille, '\0');
  int ecrits = 0;
  int fin = 0;
  // The update step fills clair before anything is authenticated; the final step compares the tag,
  // which must be set before it.
  const bool ok =
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce.size()),
                          nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, octets(cle), octets(nonce)) == 1 &&
      EVP_DecryptUpdate(ctx.get(), octets(clair), &ecrits, octets(chiffre),
                        static_cast<int>(taille)) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTailleEtiquette),
                          octets(etiquette)) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), octets(clair) + ecrits, &fin) == 1;
  // The decrypted bytes are dropped here when the tag does not match, so a caller never sees
  // unauthenticated text.
  if (!ok) return std::nullopt;
  clair.resize(static_cast<std::size_t>(ecrits + fin));
  return clair;
}

}  // namespace kelvo
