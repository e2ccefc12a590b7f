#pragma once
// What every reader of typed records shares: the members a record carries that this program
// does not know (kept so that a rewrite loses nothing), and the typed view of a collection
// rebuilt only when its key is written.
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "core/store.hpp"

namespace kelvo {

// The members of `fiche` whose names are not in `connus`; null when there are none, so that
// most records carry no object.
template <class Noms>
nlohmann::json autresMembres(const nlohmann::json& fiche, const Noms& connus) {
  nlohmann::json autres;
  if (!fiche.is_object()) return autres;
  // A named reference rather than a structured binding: clang 14 cannot capture a binding.
  for (const auto& membre : fiche.items()) {
    const std::string& cle = membre.key();
    const bool connu = std::any_of(std::begin(connus), std::end(connus),
                                   [&](std::string_view nom) { return cle == nom; });
    if (!connu) autres[cle] = membre.value();
  }
  return autres;
}
inline nlohmann::json autresMembres(const nlohmann::json& fiche,
                                    std::initializer_list<std::string_view> connus) {
  return autresMembres<std::initializer_list<std::string_view>>(fiche, connus);
}

// The object a record is written into: its unknown members first, or an empty object.
inline nlohmann::json objetDe(const nlohmann::json& autres) {
  return autres.is_object() ? autres : nlohmann::json::object();
}

// The records of a collection read with `lire` (JSON object → T), elements that are not objects
// skipped; built once per write of the key and shared (Store::vueTypee).
template <class T, class Lecteur>
std::shared_ptr<const std::vector<T>> vueCollection(const Store& store, std::string_view cle,
                                                    Lecteur lire) {
  return store.vueTypee<std::vector<T>>(cle, [cle, lire](const Store& s) {
    std::vector<T> liste;
    const auto& fiches = s.fiches(cle);
    liste.reserve(fiches.size());
    for (const Fiche& f : fiches) {
      const nlohmann::json objet = nlohmann::json::parse(f.json, nullptr, false);
      if (objet.is_object()) liste.push_back(lire(objet));
    }
    return liste;
  });
}

}  // namespace kelvo
