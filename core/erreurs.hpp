#pragma once
// Errors a rule raises to refuse an action. The message is the French sentence the screen shows;
// the server turns it into {"erreur": message}. Anything else thrown is a programming fault.
#include <stdexcept>
#include <string>

namespace kelvo {

inline constexpr const char* kMessageStockage =
    "L'enregistrement a échoué : espace de stockage indisponible.";

// A business rule refused the action; what() is the sentence to show.
struct ErreurMetier : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The Store refused a write (disk full, read-only, size limit, busy).
struct ErreurStockage : ErreurMetier {
  ErreurStockage() : ErreurMetier(kMessageStockage) {}
};

}  // namespace kelvo
