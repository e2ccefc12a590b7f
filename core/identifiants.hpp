#pragma once
// Identifiers of records: random ids, short codes of master records (CLI-0013) and yearly
// numbers of transactions (REC-2025-000008).
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// A random version-4 UUID in its canonical lower-case 36-character form.
// Raises std::runtime_error when the system offers no random bytes.
std::string nouvelId();

// The next code after every code given: the run of digits at the very end of each (none counts
// as 0), the largest plus 1, as prefixe + "-" + at least 4 digits.
std::string prochainCode(const std::vector<std::string>& codes, std::string_view prefixe);
// The same over the member "code" of records (a JSON array; a missing or non-text code counts 0).
std::string prochainCode(const nlohmann::json& fiches, std::string_view prefixe);

// The next yearly number: among the numbers starting with prefixe-YYYY-, the largest integer read
// from the rest (unreadable counts as 0) plus 1, as that stem + at least 6 digits.
std::string prochainNumero(const std::vector<std::string>& numeros, std::string_view prefixe,
                           int annee);
// The same over the member "numero" of records (a JSON array).
std::string prochainNumero(const nlohmann::json& fiches, std::string_view prefixe, int annee);

}  // namespace kelvo
