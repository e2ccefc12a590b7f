#pragma once
// Fixed settings of the program, the same for every installation: what goes into a PIN digest
// and how wrong PINs are held back.
#include <cstdint>
#include <string_view>

namespace kelvo {

// The label mixed into every PIN and recovery-code digest, so that a digest made by this
// program is useless against any other one.
inline constexpr std::string_view kEtiquetteEmpreinte = "KELVO DUBRI code PIN v1";

// The mark a record carries when its digest is PBKDF2-HMAC-SHA256; a record without it holds
// the plain SHA-256 digest of older data.
inline constexpr std::string_view kAlgoPbkdf2 = "pbkdf2-sha256-600000";
inline constexpr int kIterationsPbkdf2 = 600'000;

// After this many wrong PINs in a row for one user, every attempt for that user waits.
inline constexpr int kEssaisAvantAttente = 5;
inline constexpr std::int64_t kAttenteMs = 30'000;

// The inactivity delay before the automatic lock when none was chosen.
inline constexpr std::int64_t kVerrouillageMinutesParDefaut = 15;

}  // namespace kelvo
