#pragma once
// Bringing another business into the multi-company view from one of its backup files:
//   POST /api/actions/importerEntite   {contenu, motDePasse?} → {entite {id, nom}, ecran}
// The file is read with every check of a restore (size, format, product, digest, password); a
// protected file read without a password answers {erreur, motDePasseRequis: true}, and the page
// asks for it and sends the file again. Nothing is stored unless the file passed every check.
// The file is read and summed without the application lock, other requests being answered
// meanwhile; only storing the entity holds it.
#include <string>

#include "analyse/multi_entreprises.hpp"
#include "core/api.hpp"

namespace kelvo {

// The entries of a backup file's donnees and the instant it was made; raises the reader's
// ErreurMetier (ErreurMotDePasseRequis when a password is needed).
struct EntreesDeSauvegarde {
  EntreesStore donnees;
  std::string creeLe;
};
EntreesDeSauvegarde lireEntreesDeSauvegarde(std::string_view texte,
                                            const std::optional<std::string>& motDePasse);

void enregistrerRoutesImportEntite(Routes& routes);

}  // namespace kelvo
