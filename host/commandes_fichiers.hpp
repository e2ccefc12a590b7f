#pragma once
// The host commands that write reports, relay lots and printable pages into the user's
// folders and open them with the desktop's programs: save_report_csv, save_report_pdf,
// save_relais_lot, open_commercial_document and open_report_document. Each makes all its
// checks, in its order, before it creates a folder or a file; each refusal is an ErreurMetier
// carrying the French text the screen shows. Paths in answers are UTF-8 text, invalid bytes
// replaced by U+FFFD.
#include <string>

#include "host/reglages_commandes.hpp"
#include "serveur/serveur.hpp"

namespace kelvo {

// save_report_csv: writes `content` as $HOME/Downloads/<stem>-<nanoseconds>.csv (created
// exclusively), starts the opener on it without waiting and answers its path.
std::string enregistrerRapportCsv(const ReglagesCommandes& reglages, const std::string& filename,
                                  const std::string& content);

struct PdfSaveResult {
  std::string path;
  bool opened = false;  // the opener ran and exited with status 0
};

// save_report_pdf: decodes the Base64 `contentB64`, writes it as
// $HOME/Downloads/<stem>-<nanoseconds>.pdf, runs the opener on it and waits for it.
PdfSaveResult enregistrerRapportPdf(const ReglagesCommandes& reglages, const std::string& filename,
                                    const std::string& contentB64);

// save_relais_lot: writes `content` as $HOME/Downloads/<filename>, replacing a file of that
// name, shows the Downloads folder without waiting and answers the path.
std::string enregistrerFichierLotRelais(const ReglagesCommandes& reglages,
                                        const std::string& filename, const std::string& content);

// open_commercial_document: writes the page as
// $TMPDIR/kelvo-dubri-documents/<kind label>-<reference>-<pid>-<nanoseconds>.html and runs
// the opener on it, waiting for it; refuses when it cannot run or exits with a non-zero status.
void ouvrirDocumentCommercial(const ReglagesCommandes& reglages, const std::string& html,
                              const std::string& reference, const std::string& kind);

// open_report_document: as above in $TMPDIR/rondex-vam-rapports, named
// rapport-<pid>-<nanoseconds>.html, pages up to 4,000,000 bytes.
void ouvrirDocumentRapport(const ReglagesCommandes& reglages, const std::string& html);

// Adds the five commands above under their names, reading their named text arguments.
void ajouterCommandesFichiers(CommandesHote& commandes, const ReglagesCommandes& reglages);

}  // namespace kelvo
