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
