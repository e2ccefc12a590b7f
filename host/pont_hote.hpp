#pragma once
// The host-bridge script (web/pont-hote.js) that the native window injects into its page,
// carried inside the executable. The script holds the placeholder __JETON_HOTE__ where the
// window's token goes.
#include <string>
#include <string_view>

namespace kelvo {

inline constexpr std::string_view kMarqueJeton = "__JETON_HOTE__";

// The script exactly as it was when the program was built.
std::string_view scriptPontHoteBrut();

// The script with every placeholder replaced by the token written as a JSON string literal
// (ASCII only), so that no character of the token can end the literal.
std::string scriptPontHote(std::string_view jeton);

// The same replacement on any text; the inserted literal is never searched again.
std::string insererJeton(std::string_view script, std::string_view jeton);

}  // namespace kelvo
