#pragma once
// The activity log: business actions recorded newest first under the key `journal`, never shown,
// carried by backups.
//
//   {"id":"…","date":"2025-03-14T09:26:53.589Z","action":"vente","detail":"REC-2025-000008 1500 F"}
#include <cstddef>
#include <string_view>

namespace kelvo {

class Store;
struct Horloge;

// The log keeps at most this many entries; adding one more drops the oldest.
inline constexpr std::size_t kJournalMaximum = 5000;

// Adds an entry {id, date, action, detail} at the front of the log, dated by the clock.
// A refused write is ignored: the action it records has already been saved.
void journaliser(Store& store, const Horloge& horloge, std::string_view action,
                 std::string_view detail);

}  // namespace kelvo
