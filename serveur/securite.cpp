/*
 * Compares request headers with what the server expects, and makes, digests and compares secrets
 * through OpenSSL. The functions share no state, so their order is set by the server: Host first,
 * then the session cookie, then Origin and content type for a write. The header checks answer with
 * a boolean or an optional value, while a failure of the cryptographic library is raised as an
 * exception.
 */
#include "serveur/securite.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace kelvo {
namespace {

// Folds ASCII letters only, whatever the locale; other bytes pass unchanged.
char minuscule(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool egalSansCasse(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (minuscule(a[i]) != minuscule(b[i])) return false;
  }
  return true;
}

std::string_view sansEspaces(std::string_view texte) {
  const auto debut = texte.find_first_not_of(" \t");
  // A text made only of spaces and tabs has no first character to keep, so it becomes an empty
  // view.
  if (debut == std::string_view::npos) return {};
  const auto fin = texte.find_last_not_of(" \t");
  return texte.substr(debut, fin - debut + 1);
}

std::string enHexadecimal(const unsigned char* octets, std::size_t taille) {
  static constexpr char kChiffres[] = "0123456789abcdef";
  std::string texte;
  texte.reserve(taille * 2);
  for (std::size_t i = 0; i < taille; ++i) {
    // The high half of the byte comes first: 0xAF becomes "af". Unsigned bytes keep both indexes
    // between 0 and 15.
    texte.push_back(kChiffres[octets[i] >> 4]);
    texte.push_back(kChiffres[octets[i] & 0x0f]);
  }
  return texte;
}

}  // namespace

bool hoteAccepte(std::string_view hote, int port) {
  const std::string suffixe = ":" + std::to_string(port);
  return egalSansCasse(hote, "127.0.0.1" + suffixe) || egalSansCasse(hote, "localhost" + suffixe);
}

bool origineAcceptee(std::string_view origine, int port) {
  const std::string suffixe = ":" + std::to_string(port);
  return origine == "http://127.0.0.1" + suffixe || origine == "http://localhost" + suffixe;
}

bool typeJson(std::string_view typeContenu) {
  // Without a ';' the search gives npos and substr keeps the whole text, so a type without
  // parameters takes the same path.
  return egalSansCasse(sansEspaces(typeContenu.substr(0, typeContenu.find(';'))),
                       "application/json");
}

std::optional<std::string> valeurDuCookie(std::string_view enTete, std::string_view nom) {
  while (!enTete.empty()) {
    const auto fin = enTete.find(';');
    const std::string_view paire = sansEspaces(enTete.substr(0, fin));
    // Only the first '=' separates name from value: "kelvo_session=a=b" yields "a=b". A piece
    // without '=' is skipped, even when it equals the name.
    const auto egal = paire.find('=');
    if (egal != std::string_view::npos && sansEspaces(paire.substr(0, egal)) == nom) {
      // Returned as a copy, because the server passes a temporary header string that a view would
      // outlive.
      return std::string(sansEspaces(paire.substr(egal + 1)));
    }
    if (fin == std::string_view::npos) break;
    enTete.remove_prefix(fin + 1);
  }
  return std::nullopt;
}

// The lengths are compared first, so CRYPTO_memcmp never reads past the end of the shorter text.
bool egalEnTempsConstant(std::string_view a, std::string_view b) {
  // Only the length may show; every secret of this server has a fixed length anyway.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string secretAleatoire() {
  std::array<unsigned char, 32> octets{};
  // Anything but 1 means failure; going on would return the zeros the array was filled with as a
  // secret.
  if (RAND_bytes(octets.data(), static_cast<int>(octets.size())) != 1) {
    throw std::runtime_error("le générateur aléatoire du système a échoué");
  }
  return enHexadecimal(octets.data(), octets.size());
}

std::string empreinte(std::string_view secret) {
  // The buffer fits the largest digest OpenSSL can produce; `taille` receives the length really
  // written, 32 bytes here, and only those are turned into hex.
  std::array<unsigned char, EVP_MAX_MD_SIZE> octets{};
  unsigned int taille = 0;
  if (EVP_Digest(secret.data(), secret.size(), octets.data(), &taille, EVP_sha256(), nullptr) !=
      1) {
    throw std::runtime_error("le calcul SHA-256 a échoué");
  }
  return enHexadecimal(octets.data(), taille);
}

}  // namespace kelvo
