#pragma once
// The Store: every business value under its text key, kept in one SQLite file.
// A collection (JSON array of records with a string id) is one row per record, in order;
// any other value is one row holding its JSON text. Everything is loaded once at opening
// and served from memory; each write is one transaction (all or nothing), SQLite first,
// memory after, so that a refused write leaves the previous value everywhere.
//
//   auto store = Store::ouvrir(dossier / "kelvo-dubri.sqlite");
//   store->insererEnTete(cles::ventes, {{id, R"({"id":"…","numero":"REC-2025-000001"})"}});
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kelvo {

// One record of a collection: its id and its compact JSON text (an object with that string id).
struct Fiche {
  std::string id;
  std::string json;
};

class Store {
 public:
  // Opens (creating when missing) the database file and loads every value.
  // Raises ErreurMetier with a French sentence when the file cannot be opened or read.
  static std::unique_ptr<Store> ouvrir(const std::filesystem::path& fichier);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Records of a collection key, in stored order, tolerant: a raw value that is not an array
  // of records gives its qualifying elements (objects with a string id), else nothing.
  const std::vector<Fiche>& fiches(std::string_view cle) const;
  // JSON text of any value (a collection is assembled from its rows); nullopt when absent.
  std::optional<std::string> texte(std::string_view cle) const;
  // Every key that holds a value, in byte order.
  std::vector<std::string> cles() const;
  // Changes each time the key is written; typed caches compare it to know when to re-read.
  std::uint64_t revision(std::string_view cle) const;

  // Writes. Each returns false when the storage refuses (nothing changed then).
  bool ecrireTexte(std::string_view cle, std::string_view json);  // whole value, any kind
  bool insererEnTete(std::string_view cle, const std::vector<Fiche>& nouvelles);
  bool remplacerFiche(std::string_view cle, const Fiche& fiche);  // in place, by id
  bool retirerFiche(std::string_view cle, std::string_view id);
  bool remplacerCollection(std::string_view cle, const std::vector<Fiche>& fiches);
  bool supprimer(std::string_view cle);

 private:
  struct Etat;
  explicit Store(std::unique_ptr<Etat> etat);
  std::unique_ptr<Etat> etat_;
};

// The readers and writers every rule uses.
// Records of a collection as JSON objects (see Store::fiches); never fails.
nlohmann::json lireCollection(const Store& store, std::string_view cle);
// Stores a whole value; false when refused. Never fails.
bool ecrireValeur(Store& store, std::string_view cle, const nlohmann::json& valeur);
// Stores a whole value; raises ErreurStockage when refused.
void enregistrer(Store& store, std::string_view cle, const nlohmann::json& valeur);
// The defaults overlaid with the stored object (when it is an object), else the defaults.
nlohmann::json lireFiche(const Store& store, std::string_view cle, const nlohmann::json& defauts);
// The same for the front-insert, in-place and removal writes: raise ErreurStockage when refused.
void enregistrerEnTete(Store& store, std::string_view cle, const std::vector<nlohmann::json>& fiches);
void enregistrerFiche(Store& store, std::string_view cle, const nlohmann::json& fiche);

}  // namespace kelvo
