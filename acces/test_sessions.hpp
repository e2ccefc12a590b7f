#pragma once
// For tests: users of given roles, so that a route can be called in the session of each. Sign-in
// is active once an owner has a PIN: list an owner among them for the roles to count.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "acces/utilisateurs.hpp"
#include "core/store.hpp"

namespace kelvo {

// Stores one active user with a PIN per {id, role}, in that order.
inline void ecrireSessions(Store& store,
                           const std::vector<std::pair<std::string, std::string_view>>& roles) {
  std::vector<Utilisateur> liste;
  for (const auto& [id, role] : roles) {
    Utilisateur u;
    u.id = id;
    u.role = std::string(role);
    u.statut = std::string(kActif);
    u.pinEmpreinte = "empreinte";
    liste.push_back(std::move(u));
  }
  ecrireUtilisateurs(store, liste);
}

}  // namespace kelvo
