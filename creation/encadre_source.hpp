#pragma once
// The small box under each information panel of the business-creation screens: where the text
// comes from, when it was last brought up to date, who reviewed it, a warning once it is old,
// and the people to consult for a real case.
//   {"pays":"Niger","date":"2026-11-29","source":"…","relecteur":"…","perimee":false}
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace kelvo {

// Where an information sheet's text comes from, shown under it.
struct SourceFiche {
  std::string_view pays;
  std::string_view date;  // YYYY-MM-DD of the last update
  std::string_view source;
  std::string_view relecteur;
};

// A sheet is out of date once a calendar year has passed since its update: the same month and
// day one year later, as text, comes before today. An unreadable date is never out of date.
bool fichePerimee(std::string_view date, std::string_view aujourdhui);

// The sheet's source as the screens show it, with its "perimee" state for today.
nlohmann::json vueSourceFiche(const SourceFiche& source, std::string_view aujourdhui);

// Someone to consult when general information does not settle a case, and what for (French).
struct Professionnel {
  std::string_view nom;
  std::string_view raison;
};
// The fixed list, in the order shown.
const std::vector<Professionnel>& professionnelsAConsulter();
// The list as the screens show it: [{nom, raison}, …].
nlohmann::json vueProfessionnels();

}  // namespace kelvo
