#pragma once
// The cells every report shares: date and time with seconds, and translated header rows.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class Traducteur;

// The locale's default date and time of a stored date, seconds included, in local time:
// "14/03/2025 10:26:53" in French, "14/03/2025, 10:26:53" in English; empty when unreadable.
std::string dateHeureSecondes(std::string_view date, const Traducteur& traducteur);

// Each French header translated, in order.
std::vector<std::string> entetesTraduits(std::initializer_list<const char*> entetes,
                                         const Traducteur& traducteur);

}  // namespace kelvo
