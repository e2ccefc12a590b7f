/*
 * Turns the build's table of embedded files into a list with media types, sorted by path, and
 * answers lookups in it. The first call builds the list; trouverRessource then searches it by
 * halves, so it depends on the order table() gives. The paths and contents are views of the
 * embedded data, not copies.
 */
#include "ressources/ressources.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "ressources/embarque.hpp"

namespace kelvo {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kTypes{{
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"json", "application/json; charset=utf-8"},
    {"map", "application/json; charset=utf-8"},
    {"woff2", "font/woff2"},
    {"ico", "image/x-icon"},
    {"txt", "text/plain; charset=utf-8"},
}};

bool egalSansCasse(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    const auto bas = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return bas(x) == bas(y);
  });
}

std::vector<Ressource> table() {
  std::vector<Ressource> liste;
  for (const auto& fichier : embarque::fichiers()) {
    // fin is one past the last byte, so the difference is the exact size and contents may hold
    // zero bytes.
    liste.push_back({fichier.chemin, typeDeMedia(fichier.chemin),
                     std::string_view(fichier.debut, fichier.fin - fichier.debut)});
  }
  std::ranges::sort(liste, {}, &Ressource::chemin);
  return liste;
}

}  // namespace

std::span<const Ressource> ressources() {
  // Built once, even when first calls come together, and never changed afterwards, so pointers
  // given by trouverRessource stay valid.
  static const std::vector<Ressource> liste = table();
  return liste;
}

const Ressource* trouverRessource(std::string_view chemin) {
  const auto liste = ressources();
  const auto it = std::ranges::lower_bound(liste, chemin, {}, &Ressource::chemin);
  // lower_bound gives the first path not less than the one asked: "/index.htm" can land on
  // "/index.html", hence the equality check.
  return (it != liste.end() && it->chemin == chemin) ? &*it : nullptr;
}

std::string_view typeDeMedia(std::string_view chemin) {
  // With no slash, npos + 1 wraps to 0 and the whole name is kept.
  const auto nom = chemin.substr(chemin.find_last_of('/') + 1);
  const auto point = nom.find_last_of('.');
  if (point != std::string_view::npos) {
    const auto extension = nom.substr(point + 1);
    for (const auto& [cle, type] : kTypes) {
      if (egalSansCasse(extension, cle)) return type;
    }
  }
  return "application/octet-stream";
}

}  // namespace kelvo
