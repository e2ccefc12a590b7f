#pragma once
// The vault's file contents when no host is present: one Store entry per stored file, key
// "kelvo-dubri-coffre-fichier-" + its name, value {"type": media type, "base64": content}. These
// are ordinary entries, so they travel in backups. With the host, the files live in the host's
// vault folder instead and none of this is used.
//   POST /api/actions/enregistrerFichierCoffre  {nom, type, base64} → {}
//   POST /api/documents/fichierCoffre           {nom} → {nom, type, base64}
//   POST /api/actions/supprimerFichierCoffre    {nom} → {}
#include <cstddef>
#include <string>
#include <string_view>

#include "core/api.hpp"

namespace kelvo {

class Store;

// 20 MiB of file content, and the Base64 length that holds it.
inline constexpr std::size_t kTailleMaxFichierCoffre = std::size_t{20} * 1024 * 1024;
inline constexpr std::size_t kLongueurMaxBase64Coffre = (kTailleMaxFichierCoffre + 2) / 3 * 4;

// The vault's name rule: a stem of 1 to 80 letters, digits, "-" or "_", a ".", and one of the
// extensions pdf, jpg, jpeg, png, webp, doc, docx, txt (compared in lower case).
bool nomFichierCoffreValide(std::string_view nom);

// A stored file's media type (possibly empty) and its content in Base64.
struct FichierCoffre {
  std::string type;
  std::string base64;
};

// Stores a file, replacing one of the same name. Raises ErreurMetier: "Nom de fichier invalide",
// a type longer than a name, "Fichier trop volumineux (20 Mo au plus)." (content beyond 20 MiB),
// "Fichier illisible" (not standard padded Base64), and, when the Store refuses the entry, a
// sentence saying that the file does not fit in the storage space (nothing is then written).
void enregistrerFichierCoffre(Store& store, std::string_view nom, std::string_view type,
                              std::string_view base64);
// The stored file; raises ErreurMetier "Document introuvable dans le coffre-fort" when there is
// none (or its entry is not readable as one).
FichierCoffre lireFichierCoffre(const Store& store, std::string_view nom);
// Removes the entry; a name never stored counts as removed. Raises ErreurMetier for an invalid
// name and ErreurStockage when the Store refuses.
void supprimerFichierCoffre(Store& store, std::string_view nom);

void enregistrerRoutesCoffreFichiers(Routes& routes);

}  // namespace kelvo
