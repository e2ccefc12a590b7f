#pragma once
// The twelve countries the application serves, in the order of the selection list, and the
// country of activity chosen in the settings.
//
//   {"NG", "Nigeria", "🇳🇬", "₦", "NGN", "sahel", "États", false,
//    {"Abuja", 9.0765, 7.3986, "Africa/Lagos"}, {"Abia", "Adamawa", …}}
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace kelvo {

class Store;

struct Capitale {
  std::string_view name;
  double latitude = 0;        // decimal degrees
  double longitude = 0;       // decimal degrees
  std::string_view timezone;  // IANA zone name
};

// Only code, nom, drapeau, monnaie and zone drive behaviour; the rest is reference data.
struct Pays {
  std::string_view code;         // two letters
  std::string_view nom;          // French name, translated at display
  std::string_view drapeau;      // flag emoji
  std::string_view monnaie;      // symbol shown after amounts
  std::string_view codeMonnaie;  // ISO 4217
  std::string_view zone;         // "sahel" or "tropical"
  std::string_view niveau;       // name of the first-level divisions
  bool aVerifier = false;        // the country's data is still to be verified
  Capitale capitale;
  std::vector<std::string_view> regions;  // first-level divisions, in order
};

// The fixed table, Niger first.
const std::vector<Pays>& listePays();
// The country with that code, or nullptr when it is not in the table (codes are upper case).
const Pays* trouverPays(std::string_view code);
// The country stored under "kelvo-dubri-pays"; Niger when nothing readable or known is stored.
const Pays& paysCourant(const Store& store);
// The whole record as the interface receives it (aVerifier only when true).
nlohmann::json paysEnJson(const Pays& pays);

}  // namespace kelvo
