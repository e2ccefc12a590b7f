#pragma once
// The company's official papers kept in the vault (`coffre`, newest first): trade register, tax
// number, statutes, lease, insurance… each with its number, issue date and end of validity, and
// the reminders of those that have expired or soon will.
//
//   {"id":"…","type":"rccm","titre":"Registre du commerce","numero":"NE-NIA-2024-B-123",
//    "delivreLe":"2024-02-01","expireLe":"2027-02-01","note":"","fichier":null,
//    "ajouteLe":"2026-03-01T08:00:00.000Z"}
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/membres.hpp"

namespace kelvo {

class Store;
class Traducteur;

struct PieceCoffre {
  std::string id;
  std::string type;  // a document type key: rccm, nif, statuts, bail, cnss, assurance…
  std::string titre;
  std::string numero;
  std::string delivreLe;  // YYYY-MM-DD or ""
  std::string expireLe;   // YYYY-MM-DD or "" for a paper without an end
  std::string note;
  std::optional<std::string> fichier;  // stored file name in the vault storage, or null
  std::string ajouteLe;                // ISO instant of the first save
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("id", &PieceCoffre::id),
                      membre("type", &PieceCoffre::type),
                      membre("titre", &PieceCoffre::titre),
                      membre("numero", &PieceCoffre::numero),
                      membre("delivreLe", &PieceCoffre::delivreLe),
                      membre("expireLe", &PieceCoffre::expireLe),
                      membre("note", &PieceCoffre::note),
                      membre("fichier", &PieceCoffre::fichier),
                      membre("ajouteLe", &PieceCoffre::ajouteLe),
                      inconnus(&PieceCoffre::autres)};
  }
};

// The stored papers in stored order; never fails; shared until the key is next written.
std::shared_ptr<const std::vector<PieceCoffre>> lirePiecesCoffre(const Store& store);

// The ten kinds of paper, key and French label, in the order of the form's list.
struct TypeDocument {
  std::string_view cle;
  std::string_view libelle;
};
const std::vector<TypeDocument>& typesDocument();
// The label of a type key; the key itself for a key this program does not know.
std::string_view libelleTypeDocument(std::string_view cle);

// The extensions a file may have to be kept: pdf, jpg, jpeg, png, webp, doc, docx, txt.
const std::vector<std::string_view>& extensionsAcceptees();
// The last 2 to 5 letters or digits after a final "." of the name, lower-cased; nothing for a
// name without such an ending ("photo", "archive.", "x.tar-gz").
std::optional<std::string> extensionFichier(std::string_view nom);
// The name a paper's file is stored under: "DOC-", the id's letters and digits (24 at most),
// "-", the instant in milliseconds, "." and the extension.
std::string nomStockePiece(std::string_view id, std::string_view extension, std::int64_t ms);

// What saving a paper is about to do, checked before any file is stored: the record's id (the
// existing one, or a new one) and, when a file was chosen, the name to store it under.
struct PreparationPiece {
  std::string id;
  std::optional<std::string> fichier;
};
// `saisie` holds type, titre, numero, delivreLe, expireLe, note and, when editing, id;
// `nomChoisi` is the chosen file's own name, or nothing when no new file comes. Raises
// ErreurMetier "Donnez un titre au document.", "Type de document inconnu.", "Document
// introuvable." (an id that is no stored paper), "Type de fichier non accepté : PDF, image, Word
// ou texte." and the bounds' sentences. Writes nothing.
PreparationPiece preparerPieceCoffre(const Store& store, const nlohmann::json& saisie,
                                     const std::optional<std::string>& nomChoisi,
                                     std::int64_t maintenantMs);

// The saved paper, and the file it no longer points to (to delete, a failure ignored).
struct PieceEnregistree {
  PieceCoffre piece;
  std::optional<std::string> fichierRemplace;
};
// Writes the paper whose file, if a new one was chosen, is already stored as `fichier`: the same
// checks as preparerPieceCoffre, then the record replaced in place or added first, keeping its
// file when no new one comes. An id no paper has is taken for a new paper only when it has the
// form of a generated id; a file name that is not one made for that id is refused ("Fichier
// inconnu."). A refused write raises ErreurStockage and leaves the record as it was.
PieceEnregistree enregistrerPieceCoffre(Store& store, const nlohmann::json& saisie,
                                        const std::optional<std::string>& fichier,
                                        std::int64_t maintenantMs);

// Removes the paper and gives its file's name to delete ("Document introuvable." for an id no
// paper has). A file that is already missing does not matter: the record goes all the same.
std::optional<std::string> retirerPieceCoffre(Store& store, std::string_view id);

// The papers in the order of the vault's table: by end of validity in text order, those without
// one last.
std::vector<PieceCoffre> piecesParEcheance(const std::vector<PieceCoffre>& pieces);

// How far a paper is from the end of its validity.
struct EtatEcheance {
  std::string_view etat;              // "sans-date", "expire", "bientot" or "valide"
  std::optional<std::int64_t> jours;  // days from today to the end; none without a date
};
// "sans-date" when expireLe is not a calendar date YYYY-MM-DD; else the days from aujourdhui to
// it, "expire" below 0, "bientot" up to `fenetre`, "valide" beyond.
EtatEcheance etatEcheance(std::string_view expireLe, std::string_view aujourdhui,
                          std::int64_t fenetre = 30);

// A reminder of a paper that expired ("urgent") or expires within 30 days ("attention"), its
// message translated, the date in the local format.
struct AlerteDocument {
  std::string id;  // "doc-" and the paper's id
  std::string niveau;
  std::string texte;
};
// The reminders of those papers, in their order; a paper valid longer or without a date gives
// none.
std::vector<AlerteDocument> alertesDocuments(const std::vector<PieceCoffre>& pieces,
                                             std::string_view aujourdhui,
                                             const Traducteur& traducteur);
// The same over the stored papers.
std::vector<AlerteDocument> alertesDocuments(const Store& store, std::string_view aujourdhui,
                                             const Traducteur& traducteur);

}  // namespace kelvo
