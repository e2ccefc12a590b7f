/*
 * Keeps the sessions in one map behind a mutex, finding them by the digest of the cookie. Callers
 * receive copies, so editing one changes nothing until mettreAJour stores it.
 */
#include "serveur/sessions.hpp"

#include "serveur/securite.hpp"

namespace kelvo {

std::string Sessions::ouvrir() {
  std::string cookie = secretAleatoire();
  std::lock_guard verrou(verrou_);
  parEmpreinte_[empreinte(cookie)] = EtatSession{};
  return cookie;
}

std::optional<EtatSession> Sessions::trouver(std::string_view cookie) const {
  // Computed before locking, so the mutex is held for the map lookup alone.
  const std::string cle = empreinte(cookie);
  std::lock_guard verrou(verrou_);
  const auto it = parEmpreinte_.find(cle);
  if (it == parEmpreinte_.end()) return std::nullopt;
  return it->second;
}

void Sessions::mettreAJour(std::string_view cookie, const EtatSession& etat) {
  const std::string cle = empreinte(cookie);
  std::lock_guard verrou(verrou_);
  const auto it = parEmpreinte_.find(cle);
  if (it != parEmpreinte_.end()) it->second = etat;
}

void Sessions::oublierUtilisateur(std::string_view utilisateurId) {
  if (utilisateurId.empty()) return;
  std::lock_guard verrou(verrou_);
  for (auto& [cle, etat] : parEmpreinte_) {
    // The entry stays in the map: its cookie is still found, with nobody signed in.
    if (etat.utilisateurId == utilisateurId) etat.utilisateurId.clear();
  }
}

}  // namespace kelvo
