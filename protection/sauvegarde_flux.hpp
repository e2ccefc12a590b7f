#pragma once
// A backup written as it is read from the Store, a record at a time: the file of ten years of a
// busy shop (gigabytes) is never held in memory, and nothing of it passes through the page. A
// plain file has the bytes of texteJson(construireSauvegarde(...)), an encrypted one those of
// chiffrerSauvegarde's form: the same files, verified by the same reader. The digest sits before
// the data it covers, so its place is written first and filled in once the data is through.
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo {

class Store;
struct Horloge;

// Where the file goes: appended text, and the rewrite of a span already written.
class SortieSauvegarde {
 public:
  virtual ~SortieSauvegarde() = default;
  virtual void ajouter(std::string_view octets) = 0;
  virtual void reecrire(std::uint64_t position, std::string_view octets) = 0;
};

// A file descriptor open for writing at its start; raises ErreurMetier with the system's error
// text when a write fails.
class SortieFichierSauvegarde final : public SortieSauvegarde {
 public:
  explicit SortieFichierSauvegarde(int descripteur) : descripteur_(descripteur) {}
  ~SortieFichierSauvegarde() override;
  // Writes what is still buffered; call before forcing the file to the disk.
  void terminer();
  void ajouter(std::string_view octets) override;
  void reecrire(std::uint64_t position, std::string_view octets) override;

 private:
  void vider();
  int descripteur_;
  std::string tampon_;
  std::uint64_t ecrits_ = 0;
};

struct SauvegardeEcrite {
  std::string creeLe;                // the instant written in the file
  std::int64_t enregistrements = 0;  // the record count written in the file
};

// The number of records a backup of the Store holds, counted without reading the records.
std::int64_t enregistrementsASauvegarder(const Store& store);

// Writes the backup of the Store (every entry but the bookkeeping ones, keys in UTF-16 order,
// creeLe the clock's instant) to the output: plain without a password, else encrypted as
// chiffrerSauvegarde does, with a new salt and nonce (the password is checked first,
// exigerMotDePasseValide).
SauvegardeEcrite ecrireSauvegardeEnFlux(const Store& store, const Horloge& horloge,
                                        SortieSauvegarde& sortie, std::string_view motDePasse = {});

}  // namespace kelvo
