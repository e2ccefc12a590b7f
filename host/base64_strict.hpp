#pragma once
// Standard Base64 (RFC 4648 alphabet "A-Z a-z 0-9 + /") with its "=" padding, read strictly:
// the text must be a whole number of four-character groups, padding only at the end, no
// spaces or line breaks, and the unused low bits of the last group must be zero, so that
// each byte string has exactly one accepted text.
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

struct DecodageBase64 {
  std::optional<std::string> octets;  // the decoded bytes, absent when the text is refused
  std::string erreur;                 // why it was refused (French), empty on success
};

// Decodes `texte`; the empty text gives no bytes.
DecodageBase64 decoderBase64(std::string_view texte);

}  // namespace kelvo
