#pragma once
// What the settings' protection section and the daily automatic backup ask of the program. The
// interface writes the file (through the host's save_backup, or as a browser download), then
// reports the success, which this file records in the bookkeeping entries:
//   GET  /api/ecrans/sauvegardes                → {derniere, enregistrements, autoActive, entrees}
//   POST /api/documents/sauvegarde              {motif, motDePasse?} → FichierSauvegarde
//   POST /api/documents/sauvegardeAutomatique   {} → {aFaire: false} or {aFaire: true, …fichier}
//   POST /api/actions/noterSauvegarde           {motif, creeLe} → {derniere}
//   POST /api/actions/choisirSauvegardeAuto     {active} → {autoActive}
//   POST /api/calculs/lireSauvegarde            {contenu, motDePasse?} → {sauvegarde, tables,
//                                                enregistrements} (sauvegarde without donnees)
//   POST /api/actions/restaurerSauvegarde       {contenu, motDePasse?} → {tables, enregistrements}
// A prepared file travels as {motif, contenu, horodatage, nomFichier, creeLe, enregistrements}:
// contenu is the text to write, nomFichier the browser download's name.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/api.hpp"

namespace kelvo {

class Store;
struct Horloge;

// One of "auto", "manuelle", "avant-restauration", "avant-import".
bool estMotifSauvegarde(std::string_view motif);

// The host's time stamp for a backup made at that instant, from the local clock: YYYY-MM-DD for
// "auto" (one automatic file a day), YYYY-MM-DD-HHMMSS (hours 00–23) for the other reasons.
std::string horodatageSauvegarde(std::int64_t ms, std::string_view motif);
// The browser download's name: "avant-restauration" or "avant-import" for those reasons, else
// "sauvegarde", then "-dubri-", the time stamp and ".json".
std::string nomTelechargementSauvegarde(std::string_view motif, std::string_view horodatage);

// A backup ready to be written.
struct FichierSauvegarde {
  std::string motif;
  std::string contenu;  // the compact JSON text
  std::string horodatage;
  std::string nomTelechargement;
  std::string creeLe;
  std::int64_t enregistrements = 0;
};

// Builds the file of the current Store, encrypted when the password is not empty. Raises
// ErreurMetier "Type de sauvegarde inconnu" for another reason, and the short-password refusal.
FichierSauvegarde preparerSauvegarde(const Store& store, const Horloge& horloge,
                                     std::string_view motif, std::string_view motDePasse);

// Automatic backups are on unless "kelvo-dubri-sauvegarde-auto-active" holds "non".
bool sauvegardeAutoActive(const Store& store);
// Writes "oui" or "non"; raises ErreurStockage when the Store refuses.
void choisirSauvegardeAuto(Store& store, bool active);
// Whether the daily automatic backup is due: switched on, none made today (local date) and at
// least one record. Nothing is read but the bookkeeping and the counts.
bool sauvegardeAutomatiqueDue(const Store& store, const Horloge& horloge);
// Records a backup written: "kelvo-dubri-sauvegarde-derniere" = creeLe and, for "auto",
// "kelvo-dubri-sauvegarde-derniere-auto" = creeLe's local date. A refused write is ignored.
// Raises ErreurMetier for an unknown reason or a creeLe that is not an instant.
void noterSauvegarde(Store& store, std::string_view motif, std::string_view creeLe);

// What the protection section shows.
struct EtatSauvegardes {
  std::optional<std::string> derniere;  // creeLe of the last backup
  std::int64_t enregistrements = 0;     // record count of the Store now
  bool autoActive = true;
  std::size_t entrees = 0;  // entries a backup would hold (0: nothing to protect)
};
EtatSauvegardes etatSauvegardes(const Store& store);

// The bookkeeping text of a key: the JSON string it holds, or its raw text; nullopt when absent.
std::optional<std::string> texteDeSuivi(const Store& store, std::string_view cle);

void enregistrerRoutesSauvegarde(Routes& routes);

}  // namespace kelvo
