#pragma once
// Writing a file by name inside an opened folder. Every file is reached relative to the
// folder's descriptor and symbolic links at the name are never followed, so a name can only
// ever touch the entry of that name in that folder, whatever was planted there.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kelvo {

// Writes everything to the descriptor, resuming after partial writes and interruptions; answers
// 0 or the system's error number.
int ecrireTout(int descripteur, std::string_view contenu);

// An open folder, closed when destroyed.
class DossierOuvert {
 public:
  // Opens the folder, following links on the way. Raises ErreurMetier `prefixe` + " : " +
  // the system's error text.
  static DossierOuvert ouvrir(const std::filesystem::path& chemin, std::string_view prefixe);

  // Opens a folder that sits in a place other accounts can write to (the system temporary
  // folder): it must be a real folder, not a link (the system then says "Not a directory"),
  // owned by this process's user (else EPERM), so that no other account can change the files
  // in it before they are opened. Raises like ouvrir.
  static DossierOuvert ouvrirAMoi(const std::filesystem::path& chemin, std::string_view prefixe);

  ~DossierOuvert();
  DossierOuvert(DossierOuvert&& autre) noexcept;
  DossierOuvert& operator=(DossierOuvert&&) = delete;
  DossierOuvert(const DossierOuvert&) = delete;
  DossierOuvert& operator=(const DossierOuvert&) = delete;

  int descripteur() const { return descripteur_; }
  const std::filesystem::path& chemin() const { return chemin_; }

 private:
  DossierOuvert(int descripteur, std::filesystem::path chemin);
  int descripteur_;
  std::filesystem::path chemin_;
};

struct MessagesCreation {
  std::string creation;  // prefix of an error creating the file
  std::string ecriture;  // prefix of an error writing it
};

// Creates the file `nom` (a single name component) with mode 0666 before the process mask,
// failing when any entry of that name exists, even a dangling link; then writes `contenu`.
// Raises ErreurMetier creation + " : " + error, or ecriture + " : " + error; after a failed
// write the file just created is removed, so no partial file remains.
void creerEtEcrire(const DossierOuvert& dossier, const std::string& nom, std::string_view contenu,
                   const MessagesCreation& messages);

// As creerEtEcrire, but whatever entry `nom` already is (a file, or a link, which is not
// followed) is first removed and replaced. A failure to remove it raises the creation error.
void remplacerEtEcrire(const DossierOuvert& dossier, const std::string& nom,
                       std::string_view contenu, const MessagesCreation& messages);

struct MessagesRemplacement {
  std::string ecriture;        // prefix of an error creating or writing the temporary file
  std::string enregistrement;  // prefix of an error renaming it over the final name
};

// Writes `contenu` to the temporary file (any entry of that name replaced, never followed),
// forces it to the disk, renames it over `final` and forces the folder to the disk, so the
// final name holds the previous content or the new one, never a part. Raises ErreurMetier
// ecriture + " : " + error for creating or writing, enregistrement + " : " + error for the
// rename, and the system's error text alone when forcing to disk fails. On any failure
// before the rename the temporary file is removed.
void ecrireParRenommage(const DossierOuvert& dossier, const std::string& temporaire,
                        const std::string& final, std::string_view contenu,
                        const MessagesRemplacement& messages);

// As above, with the content written by `ecrire` into the descriptor of the temporary file (at
// its start, in order); an ErreurMetier it raises becomes ecriture + " : " + its sentence.
void ecrireParRenommage(const DossierOuvert& dossier, const std::string& temporaire,
                        const std::string& final, const std::function<void(int)>& ecrire,
                        const MessagesRemplacement& messages);

}  // namespace kelvo
