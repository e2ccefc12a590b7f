#pragma once
// Errors a rule raises to refuse an action. The message is the French sentence the screen shows;
// the server turns it into {"erreur": message}. Anything else thrown is a programming fault.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>

namespace kelvo {

inline constexpr const char* kMessageStockage =
    "L'enregistrement a échoué : espace de stockage indisponible.";

// A business rule refused the action; what() is the sentence to show.
struct ErreurMetier : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A refusal whose answer carries more members beside "erreur" (a wait in seconds, say);
// `details` is a JSON object the server merges into {"erreur": message}.
struct ErreurMetierAvecDetails : ErreurMetier {
  ErreurMetierAvecDetails(const std::string& message, nlohmann::json complements)
      : ErreurMetier(message), details(std::move(complements)) {}
  nlohmann::json details;
};

// The Store refused a write (disk full, read-only, size limit, busy).
struct ErreurStockage : ErreurMetier {
  ErreurStockage() : ErreurMetier(kMessageStockage) {}
  // A write refused after an earlier write of the same action was kept: `gardee` names what was
  // kept ({"vente": …}), so that the screen shows it and nobody does the action twice.
  explicit ErreurStockage(nlohmann::json gardee)
      : ErreurMetier(kMessageStockage), details(std::move(gardee)) {}
  nlohmann::json details;  // null when nothing was kept
};

}  // namespace kelvo
