/*
 * Turns Base64 text into bytes, or into a French reason for refusing it. The length is checked
 * first, then each character is looked up in a table built at compile time and its six bits pushed
 * into a group that yields three bytes when full. What remains after the last full group is
 * settled by the padding count.
 */
#include "host/base64_strict.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelvo {
namespace {

constexpr int kHorsAlphabet = -1;

constexpr std::array<int, 256> tableDesValeurs() {
  std::array<int, 256> table{};
  for (int& v : table) v = kHorsAlphabet;
  for (int i = 0; i < 26; ++i) {
    table['A' + i] = i;
    table['a' + i] = 26 + i;
  }
  for (int i = 0; i < 10; ++i) table['0' + i] = 52 + i;
  table['+'] = 62;
  table['/'] = 63;
  return table;
}

constexpr std::array<int, 256> kValeurs = tableDesValeurs();

DecodageBase64 refus(std::string erreur) { return {std::nullopt, std::move(erreur)}; }

}  // namespace

DecodageBase64 decoderBase64(std::string_view texte) {
  if (texte.size() % 4 != 0) {
    return refus("longueur invalide (" + std::to_string(texte.size()) +
                 " caractères, un multiple de 4 est attendu)");
  }
  std::size_t remplissage = 0;
  // A non-empty text has at least four characters here, so size() - 2 is valid. Only two "=" are
  // ever set aside; any other meets the table and is refused.
  if (!texte.empty() && texte.back() == '=') remplissage = texte[texte.size() - 2] == '=' ? 2 : 1;
  const std::size_t utiles = texte.size() - remplissage;
  std::string octets;
  octets.reserve(texte.size() / 4 * 3);
  std::uint32_t groupe = 0;
  for (std::size_t i = 0; i < utiles; ++i) {
    // The cast keeps bytes above 127 from becoming negative indexes.
    const int valeur = kValeurs[static_cast<unsigned char>(texte[i])];
    if (valeur == kHorsAlphabet) {
      return refus("caractère invalide à la position " + std::to_string(i));
    }
    groupe = (groupe << 6) | static_cast<std::uint32_t>(valeur);
    if (i % 4 == 3) {
      octets += static_cast<char>((groupe >> 16) & 0xFF);
      octets += static_cast<char>((groupe >> 8) & 0xFF);
      octets += static_cast<char>(groupe & 0xFF);
      groupe = 0;
    }
  }
  // One padding character stands for 2 bytes in the last group, two for 1 byte; the bits
  // that carry no byte must be zero.
  if (remplissage == 1) {
    if ((groupe & 0x3) != 0) return refus("bits de fin non nuls");
    octets += static_cast<char>((groupe >> 10) & 0xFF);
    octets += static_cast<char>((groupe >> 2) & 0xFF);
  } else if (remplissage == 2) {
    // Two characters carry 12 bits for one byte: "Zg==" leaves 1632, whose low four bits are zero,
    // and 1632 >> 4 is 102, "f".
    if ((groupe & 0xF) != 0) return refus("bits de fin non nuls");
    octets += static_cast<char>((groupe >> 4) & 0xFF);
  }
  return {std::move(octets), ""};
}

}  // namespace kelvo
