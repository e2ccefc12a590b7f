#pragma once
// The order a screen asks for one of its long lists: the column's key under "tri" and "asc" or
// "desc" under "sens". Each list names the keys it sorts by and the fixed expression behind each;
// a key it does not know is refused, so that nothing the page sends ever reaches a query.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;

namespace kelvo {

// The sort asked for: the index of the key in the list's keys, and its direction.
struct TriDemande {
  std::size_t colonne = 0;
  bool descendant = false;
};

// The sort of `arguments` among `cles`; nothing when no key is sent (the list's own order). An
// unknown key or direction raises ErreurMetier.
std::optional<TriDemande> triDemande(const nlohmann::json& arguments,
                                     std::span<const std::string_view> cles);

// The two fixed ORDER BY clauses of a sort key, ascending and descending.
struct OrdreSql {
  std::string_view croissant;
  std::string_view decroissant;
};

// The clause of `tri` (its column indexes `ordres`), or `parDefaut` without a sort.
std::string_view ordreSql(const std::optional<TriDemande>& tri, std::span<const OrdreSql> ordres,
                          std::string_view parDefaut);

// Two texts in French dictionary order (accents after the plain letter, case ignored first):
// below, at or above 0.
int comparerFr(std::string_view a, std::string_view b);

// Gives the connection the collation "fr", comparerFr's order, for ORDER BY … COLLATE fr.
void installerCollationFr(sqlite3* base);

}  // namespace kelvo
