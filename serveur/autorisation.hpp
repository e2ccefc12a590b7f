#pragma once
// Who may use a route: while sign-in is active a caller nobody signed in reaches only the routes
// marked horsConnexion; every caller reaches only the modules and actions its role allows.
#include <functional>
#include <optional>
#include <string>

#include "core/api.hpp"

namespace kelvo {

// A refused route: the HTTP status and the French sentence of the answer.
struct Refus {
  int statut;
  std::string message;
};

// Decides whether the caller may use the route: nullopt allows. Called with the application
// lock held, after the session's user was checked (lireSession).
using Autorisation =
    std::function<std::optional<Refus>(const Contexte& contexte, const Route& route)>;

inline constexpr const char* kConnexionRequise =
    "Connectez-vous avec votre code PIN pour continuer.";
inline constexpr const char* kModuleInterdit =
    "Votre rôle ne donne pas accès à ce module. Demandez au propriétaire si vous en avez besoin.";
inline constexpr const char* kActionInterdite = "Votre rôle ne permet pas cette action.";

// The program's check: 401 kConnexionRequise for a signed-out caller while sign-in is active
// (unless the route is horsConnexion), 403 kModuleInterdit when the role may not open the
// route's module, 403 kActionInterdite when it may not take the route's action.
std::optional<Refus> autorisationParLesRoles(const Contexte& contexte, const Route& route);

}  // namespace kelvo
