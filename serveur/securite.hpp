#pragma once
// The request checks of the local server, free of HTTP: which Host and Origin name the server
// itself, what a write must carry, how the session cookie is read, and how secrets are made
// and compared.
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

// True when the Host header is 127.0.0.1:<port> or localhost:<port> (letters in any case).
// Anything else, a missing port included, may be a rebound DNS name and is refused.
bool hoteAccepte(std::string_view hote, int port);

// True when the Origin header is exactly http://127.0.0.1:<port> or http://localhost:<port>.
// An empty Origin is refused: every write comes from the server's own page.
bool origineAcceptee(std::string_view origine, int port);

// True when the Content-Type names application/json, with or without parameters.
bool typeJson(std::string_view typeContenu);

// The value of the cookie named `nom` in a Cookie header, or nullopt when it is absent.
// When the name appears several times, the first one counts.
std::optional<std::string> valeurDuCookie(std::string_view enTete, std::string_view nom);

// True when both texts are equal; the time taken does not depend on where they differ.
bool egalEnTempsConstant(std::string_view a, std::string_view b);

// 32 random bytes from the system's secure generator, as 64 lower-case hex digits.
// Raises std::runtime_error when the generator fails (the server must not start then).
std::string secretAleatoire();

// SHA-256 of a secret as 64 hex digits. Sessions are found by this digest, so the time a
// lookup takes tells nothing about the secret values that exist.
std::string empreinte(std::string_view secret);

}  // namespace kelvo
