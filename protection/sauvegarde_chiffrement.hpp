#pragma once
// The cryptographic pieces of backup files, each the standard one a browser's WebCrypto offers
// too, so that either side reads the other's files: SHA-256, PBKDF2 with HMAC-SHA-256,
// AES-256-GCM with its 128-bit tag appended to the ciphertext, and standard padded Base64.
// Texts hold raw bytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// SHA-256 of the bytes, as 64 lower-case hexadecimal characters.
std::string sha256Hex(std::string_view octets);
// The same fed in pieces, for a text too long to hold; hex() ends it.
class EmpreinteSha256 {
 public:
  EmpreinteSha256();
  ~EmpreinteSha256();
  EmpreinteSha256(const EmpreinteSha256&) = delete;
  EmpreinteSha256& operator=(const EmpreinteSha256&) = delete;
  void ajouter(std::string_view octets);
  std::string hex();

 private:
  void* contexte_;
};

// Standard Base64 (A–Z a–z 0–9 + /) with "=" padding.
std::string encoderBase64(std::string_view octets);
// The bytes of a standard padded Base64 text; nullopt when it is not one (wrong length, another
// character, padding out of place).
std::optional<std::string> decoderBase64(std::string_view texte);

// n bytes from the system's secure random generator; raises std::runtime_error when it fails.
std::string octetsAleatoires(std::size_t n);

// The most PBKDF2 iterations a file may ask for: ten times the 310 000 this program writes.
// The count comes from the file, and a hostile one would keep a restore hashing for hours.
inline constexpr long long kIterationsMaximales = 3'100'000;

// The 32-byte key PBKDF2-HMAC-SHA-256 derives from the password's bytes and the salt;
// nullopt when the iteration count is below 1 or the derivation fails. A count above
// kIterationsMaximales raises ErreurMetier before any hashing.
std::optional<std::string> deriverCle(std::string_view motDePasse, std::string_view sel,
                                      long long iterations);

// AES-256-GCM of the plaintext with a 32-byte key and a non-empty nonce: the ciphertext followed
// by the 16-byte tag. Raises std::runtime_error when the cipher cannot run (a fault).
std::string chiffrerAesGcm(std::string_view cle, std::string_view nonce, std::string_view clair);
// AES-256-GCM fed in pieces, for a backup too long to hold: the pieces of ajouter followed by
// terminer's are chiffrerAesGcm of the plaintext put together. Raises like chiffrerAesGcm.
class ChiffrementEnFlux {
 public:
  ChiffrementEnFlux(std::string_view cle, std::string_view nonce);
  ~ChiffrementEnFlux();
  ChiffrementEnFlux(const ChiffrementEnFlux&) = delete;
  ChiffrementEnFlux& operator=(const ChiffrementEnFlux&) = delete;
  // The ciphertext of this piece.
  std::string ajouter(std::string_view clair);
  // What remains of the ciphertext, then the 16-byte tag; nothing may be added afterwards.
  std::string terminer();

 private:
  void* contexte_;
};

// The plaintext of a ciphertext-and-tag; nullopt when the tag does not match (wrong key, changed
// bytes), the text is shorter than the tag, or the key or nonce has the wrong size.
std::optional<std::string> dechiffrerAesGcm(std::string_view cle, std::string_view nonce,
                                            std::string_view chiffre);

}  // namespace kelvo
