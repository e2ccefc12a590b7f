#pragma once
// The advisor: fixed rules with fixed thresholds that read the figures of the business and say,
// in plain words, what deserves attention. Nothing is learnt and nothing is stored; every figure
// is read by period from the books' summaries or by an indexed read, never from the whole
// history.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class Store;

inline constexpr std::string_view kNiveauUrgent = "urgent";
inline constexpr std::string_view kNiveauAttention = "attention";
inline constexpr std::string_view kNiveauInfo = "info";
inline constexpr std::string_view kNiveauBravo = "bravo";

// One piece of advice: the module that deals with it, a French title and a French message with
// named placeholders, both translated at display, and the values of the placeholders.
struct Conseil {
  std::string id;
  std::string niveau;  // urgent, attention, info or bravo
  std::string module;
  std::string titre;
  std::string texte;
  nlohmann::json valeurs = nlohmann::json::object();
};

// The first days (YYYY-MM-DD) of the local months around the moment: M-3 … M1.
struct BornesMois {
  std::string m3, m2, m1, m0, suivant;  // M-3, M-2, M-1, M0, M1
};
BornesMois bornesMois(std::int64_t maintenantMs);

// The advice of the rules in their order, then sorted by level (urgent, attention, info,
// bravo), rules of the same level in their order; "Tout va bien" alone when no rule speaks.
std::vector<Conseil> conseils(const Store& store, std::int64_t maintenantMs);

nlohmann::json versJson(const Conseil& conseil);

}  // namespace kelvo
