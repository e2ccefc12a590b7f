#pragma once
// The one clock of the program, injectable so that tests choose the instant.
// Local time (calendar dates, noon, midnight) follows the process time zone (TZ).
#include <cstdint>
#include <functional>
#include <string>

namespace kelvo {

struct Horloge {
  // Milliseconds since 1970-01-01T00:00:00Z.
  std::function<std::int64_t()> maintenantMs;
};

// The system clock.
Horloge horlogeSysteme();
// A clock that reads departMs now, then runs at the pace of the system clock.
Horloge horlogeDepuis(std::int64_t departMs);
// A clock that always reads the same instant (tests).
Horloge horlogeFixe(std::int64_t ms);
// KELVO_MAINTENANT (an ISO instant) when set and readable, else the system clock.
Horloge horlogeDeLEnvironnement();

// ISO 8601 in UTC with milliseconds, e.g. 2025-03-14T09:26:53.589Z.
std::string isoUtc(std::int64_t ms);
// Reads an ISO instant ("2025-03-14T09:26:53.589Z", "2025-03-14T09:26:53Z", with an offset,
// or a 10-character calendar date read at noon local time). Returns false when unreadable.
bool lireInstant(const std::string& texte, std::int64_t& ms);

}  // namespace kelvo
