#pragma once
// Pages of the long lists the screens show (sales, articles, movements, inventory lines…): the
// page a screen asks for, and the window of rows it gets, with the totals the screen shows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace kelvo {

// The page asked for under `cle`, from 0: a number, or the digits of a text (a screen's query
// string); anything else is the first page.
inline std::int64_t pageDemandee(const nlohmann::json& arguments, const char* cle = "page") {
  if (!arguments.is_object()) return 0;
  const auto it = arguments.find(cle);
  if (it == arguments.end()) return 0;
  if (it->is_number()) {
    const double x = it->get<double>();
    return std::isfinite(x) && x > 0 ? static_cast<std::int64_t>(std::min(x, 1e15)) : 0;
  }
  if (!it->is_string()) return 0;
  std::int64_t page = 0;
  for (char c : it->get_ref<const std::string&>()) {
    if (c < '0' || c > '9') return 0;
    page = std::min<std::int64_t>(1'000'000'000'000'000, page * 10 + (c - '0'));
  }
  return page;
}

// One page of a list of `nombreLignes` rows; a page past the end is the last one.
struct Fenetre {
  Fenetre(std::int64_t demandee, std::int64_t nombre, std::int64_t taille)
      : parPage(std::max<std::int64_t>(1, taille)),
        nombreLignes(std::max<std::int64_t>(0, nombre)),
        pages(std::max<std::int64_t>(1, (nombreLignes + parPage - 1) / parPage)),
        page(std::clamp<std::int64_t>(demandee, 0, pages - 1)) {}

  std::int64_t parPage;
  std::int64_t nombreLignes;
  std::int64_t pages;
  std::int64_t page;

  std::int64_t premiere() const { return page * parPage; }
  // One past the last row of the page.
  std::int64_t fin() const { return std::min(nombreLignes, premiere() + parPage); }
  bool contient(std::int64_t rang) const { return rang >= premiere() && rang < fin(); }
  // What the screen draws its page controls from.
  nlohmann::json enJson() const {
    return {{"page", page}, {"pages", pages}, {"parPage", parPage}, {"nombreLignes", nombreLignes}};
  }
};

}  // namespace kelvo
