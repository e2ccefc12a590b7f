#pragma once
// The Store: every business value under its text key, kept in one SQLite file.
// A collection (JSON array of records with a string id) is one row per record, in order;
// any other value is one row holding its JSON text. Opening reads only the keys and the small
// values: the records of a collection stay in the file until a caller asks for all of them
// (fiches), and most screens instead read their period or page through derived tables (below)
// with SQL. Each write is one transaction (all or nothing), SQLite first, memory after, so that
// a refused write leaves the previous value everywhere.
// Derived tables (TableDerivee) hold rows computed from the records of one collection, and the
// summary tables their triggers fill; they are updated in the transaction of every write of
// that collection, so that a figure that would need the whole history is read in a few rows.
// One Store serves one thread at a time: the caller serialises its calls (the application lock).
// Typed views (vueTypee) keep what a reader built from a key until that key is next written;
// followed views (vueSuivie) are brought up to date by the record writes made since.
//
//   auto store = Store::ouvrir(dossier / "kelvo-dubri.sqlite");
//   store->insererEnTete(cles::ventes, {{id, R"({"id":"…","numero":"REC-2025-000001"})"}});
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace kelvo {

// One record of a collection: its id and its compact JSON text (an object with that string id).
struct Fiche {
  std::string id;
  std::string json;
  friend bool operator==(const Fiche&, const Fiche&) = default;
};

// One successful record write of a collection, as a followed view receives it.
struct Changement {
  enum class Nature {
    enTete,        // the records were inserted at the front, in this order
    remplacement,  // every stored record with each record's id now holds that record's json
  };
  Nature nature = Nature::enTete;
  std::vector<Fiche> fiches;
};

// A value bound to a statement, or a column of a derived row.
using ValeurSql = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// The rows one record gives to a derived table, each with the table's columns after `rang`.
class LignesDerivees {
 public:
  void ajouter(std::vector<ValeurSql> colonnes) { lignes.push_back(std::move(colonnes)); }
  std::vector<std::vector<ValeurSql>> lignes;
};

class Store;
class SqlDeTransaction;

// One row of a derived table: the rang of the record it comes from and the table's columns.
struct LigneDerivee {
  std::int64_t rang = 0;
  std::vector<ValeurSql> colonnes;
};

// What one write did to a derived table, as its follow-up (TableDerivee::completer) sees it.
struct ChangementDerive {
  bool reconstruite = false;           // built again from every record; the lists are then empty
  std::vector<LigneDerivee> retirees;  // the rows of the records removed or rewritten
  std::vector<LigneDerivee> ajoutees;  // the rows written
};

// A table of rows derived from the records of one collection, kept in step by the Store.
// The table is `nom(rang INTEGER NOT NULL, <colonnes>)`: `rang` is the stored position of the
// record the row comes from (join the table `fiches` on `rang` to read the record's `json`;
// ordering by `rang` gives the collection's order). `schema` may add indexes, summary tables
// and triggers on `nom` that keep those summaries; the triggers run in the write's transaction.
// A record may give zero, one or several rows. A new `version` rebuilds the table.
struct TableDerivee {
  std::string nom;                     // SQL name of the table, letters and underscores
  std::string cle;                     // the collection whose records it follows
  int version = 1;
  std::vector<std::string> colonnes;   // "name TYPE" each, after rang
  std::string schema;                  // further CREATE … IF NOT EXISTS statements
  std::vector<std::string> resumes;    // the summary tables the schema creates
  // The rows of one record; must not throw for any record text (read tolerantly).
  std::function<void(const Fiche&, LignesDerivees&)> deriver;
  // Optional, for a table whose triggers keep summaries: SQL that fills the summary tables from
  // the table's rows exactly as the triggers would have. When it is given, a rebuild inserts
  // every row first, then creates the schema's indexes, runs this, and only then creates the
  // triggers: one pass of grouped sums instead of a trigger per row (minutes on a long history).
  std::string remplirResumes;
  // Optional: runs in the write's transaction once the table's rows are in place (after a
  // rebuild too), for summaries a trigger cannot keep, such as a running figure that depends on
  // the order of the rows. After any sequence of writes it must leave its summaries as a rebuild
  // leaves them. False (a statement the file refused) refuses the write; an exception too.
  std::function<bool(SqlDeTransaction&, const ChangementDerive&)> completer;
};

// One row of a read (Store::lire): columns by position from 0; texts valid during the call.
class LigneSql {
 public:
  explicit LigneSql(const void* requete) : requete_(requete) {}
  bool nulle(int colonne) const;
  std::int64_t entier(int colonne) const;
  double reel(int colonne) const;
  std::string_view texte(int colonne) const;

 private:
  const void* requete_;
};

// The SQL a derived table's follow-up runs inside the write's transaction: reads (as
// Store::lire) and statements that change the summary tables of its schema.
class SqlDeTransaction {
 public:
  // Gives each row; raises std::runtime_error on an invalid statement (a programming fault).
  void lire(std::string_view sql, std::initializer_list<ValeurSql> parametres,
            const std::function<void(const LigneSql&)>& ligne) const;
  // Runs a statement with its bound parameters to the end; false when the file refuses it.
  // Raises std::runtime_error on an invalid statement.
  bool executer(std::string_view sql, std::initializer_list<ValeurSql> parametres);

 private:
  friend class Store;
  explicit SqlDeTransaction(const Store& store) : store_(store) {}
  const Store& store_;
};

// What progress a long preparation has made: `fait` of `total` records.
using Progression = std::function<void(std::size_t fait, std::size_t total)>;

// How the database is opened; the defaults are those of the application.
struct OptionsStore {
  std::uint32_t pagesMax = 0;  // largest size of the file in pages, 0 for SQLite's own limit
  int attenteMs = 2000;        // how long a write waits for a lock held by another connection
  std::string vfs;             // a registered SQLite VFS to open the file through, empty for
                               // SQLite's default (tests put a failing file layer here)
};

class Store {
 public:
  // Opens (creating when missing) the database file and loads every value. A file without any
  // write permission bit is opened read-only: it is read, and every write is refused.
  // Raises ErreurMetier with a French sentence when the file cannot be opened or read.
  static std::unique_ptr<Store> ouvrir(const std::filesystem::path& fichier);
  static std::unique_ptr<Store> ouvrir(const std::filesystem::path& fichier,
                                       const OptionsStore& options);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Records of a collection key, in stored order, tolerant: a raw value that is not an array
  // of records gives its qualifying elements (objects with a string id), else nothing.
  const std::vector<Fiche>& fiches(std::string_view cle) const;
  // JSON text of any value (a collection is assembled from its rows); nullopt when absent.
  std::optional<std::string> texte(std::string_view cle) const;
  // The same text as texte(cle) handed over in pieces (the opening bracket, each record, each
  // comma, the closing bracket), so that a long history is never held whole; nothing when absent.
  void parcourirTexte(std::string_view cle,
                      const std::function<void(std::string_view)>& morceau) const;
  // Every key that holds a value, in byte order.
  std::vector<std::string> cles() const;
  // How many records fiches(cle) would give, without reading them.
  std::size_t compter(std::string_view cle) const;
  // True when the key holds a collection kept as one row per record (its text is then the
  // array of exactly those records); false for a raw value or an absent key.
  bool enLignes(std::string_view cle) const;
  // The first record of the collection with that id, read alone; nullopt when none has it.
  std::optional<Fiche> ficheParId(std::string_view cle, std::string_view id) const;
  // The records from position `debut` (0 = first in stored order), at most `nombre` of them.
  std::vector<Fiche> page(std::string_view cle, std::size_t debut, std::size_t nombre) const;

  // Derived tables. deriver() makes the Store keep that table in step with its collection from
  // now on; it first builds it from the records when it is missing, of another version, or
  // behind writes made without it (by another program or before this call), reporting
  // progress. Cheap once done: every reader calls it before reading the table.
  // Raises ErreurStockage when the table cannot be written.
  void deriver(const TableDerivee& table, const Progression& progression = {}) const;
  // Rebuilds every table deriver() was given from the records, in one transaction.
  // Raises ErreurStockage when refused.
  void reconstruireDerivees(const Progression& progression = {});
  // The differences between the stored rows of that derived table (and its summaries) and a
  // fresh rebuild from the records, one French-free line each; empty when they agree.
  std::vector<std::string> ecartsDerivee(std::string_view nom) const;
  // Runs a read-only SQL statement with its parameters (?1, ?2… in order) and gives each row to
  // `ligne`. Parameters are bound, never spliced into the text. Raises std::runtime_error on an
  // invalid statement (a programming fault).
  void lire(std::string_view sql, std::initializer_list<ValeurSql> parametres,
            const std::function<void(const LigneSql&)>& ligne) const;
  // The first column of the first row as an integer; `defaut` when there is no row or it is null.
  std::int64_t lireEntier(std::string_view sql, std::initializer_list<ValeurSql> parametres,
                          std::int64_t defaut = 0) const;
  // Changes each time the key is written; typed caches compare it to know when to re-read.
  std::uint64_t revision(std::string_view cle) const;

  // The T that fabrique(*this) builds from the key, built once and shared until a write changes
  // the key (a refused or empty write changes nothing); a caller's copy outlives that write.
  // One view per key and type; the fabrique must read only that key and must not throw.
  template <class T, class Fabrique>
  std::shared_ptr<const T> vueTypee(std::string_view cle, Fabrique&& fabrique) const {
    if (auto gardee = vueGardee(cle, typeid(T))) return std::static_pointer_cast<const T>(gardee);
    const std::uint64_t lue = revision(cle);
    std::shared_ptr<const T> vue = std::make_shared<T>(std::forward<Fabrique>(fabrique)(*this));
    garderVue(cle, typeid(T), lue, vue);
    return vue;
  }

  // A T built from several keys (the journal from sales, payments, purchases…), kept under
  // `nom` (a name that is not a key) until one of those keys is written. The fabrique must read
  // only those keys and must not throw.
  template <class T, class Fabrique>
  std::shared_ptr<const T> vueDeCles(std::string_view nom,
                                     std::initializer_list<std::string_view> lues,
                                     Fabrique&& fabrique) const {
    const std::uint64_t etat = revisionDe(lues);
    if (auto gardee = vueGardeeA(nom, typeid(T), etat)) {
      return std::static_pointer_cast<const T>(gardee);
    }
    std::shared_ptr<const T> vue = std::make_shared<T>(std::forward<Fabrique>(fabrique)(*this));
    if (revisionDe(lues) == etat) garderVueDeCles(nom, lues, typeid(T), etat, vue);
    return vue;
  }

  // Like vueSuivie on the key `suivie`, for a T that also reads the keys `autres`: the front
  // inserts and replacements of `suivie` are followed with suivre, a write of any of `autres`
  // rebuilds it. Used for figures derived from sales that also depend on a few small keys.
  template <class T, class Fabrique, class Suivre>
  std::shared_ptr<const T> vueSuivieDeCles(std::string_view suivie,
                                           std::initializer_list<std::string_view> autres,
                                           Fabrique&& fabrique, Suivre&& suivre) const {
    struct AvecAutres {
      std::uint64_t autres = 0;  // revisionDe(autres) when it was built
      T valeur;
    };
    const std::uint64_t etatAutres = revisionDe(autres);
    Reprise reprise = reprendreVue(suivie, typeid(AvecAutres));
    if (reprise.vue && static_cast<const AvecAutres*>(reprise.vue.get())->autres != etatAutres) {
      reprise.vue.reset();
      reprise.aJour = false;
    }
    std::shared_ptr<AvecAutres> vue;
    if (reprise.aJour) {
      vue = std::static_pointer_cast<AvecAutres>(reprise.vue);
    } else {
      const std::uint64_t revision = reprise.revision;
      auto suivreAvec = [&](AvecAutres& a, const Changement& c) { return suivre(a.valeur, c); };
      if (reprise.vue) vue = suivreVue<AvecAutres>(std::move(reprise), suivreAvec);
      if (!vue) {
        vue = std::make_shared<AvecAutres>(
            AvecAutres{etatAutres, std::forward<Fabrique>(fabrique)(*this)});
      }
      if (revisionDe(autres) == etatAutres) garderVueSuivie(suivie, typeid(AvecAutres), revision, vue);
    }
    return std::shared_ptr<const T>(vue, &vue->valeur);
  }

  // Like vueTypee, but a later read applies the front inserts and replacements made since with
  // suivre(T&, const Changement&) -> bool (false: rebuild), in place when no caller holds the
  // view, else on a copy; other writes rebuild it. suivre must give what fabrique would build.
  template <class T, class Fabrique, class Suivre>
  std::shared_ptr<const T> vueSuivie(std::string_view cle, Fabrique&& fabrique,
                                     Suivre&& suivre) const {
    Reprise reprise = reprendreVue(cle, typeid(T));
    if (reprise.aJour) return std::static_pointer_cast<const T>(reprise.vue);
    std::shared_ptr<T> vue;
    if (reprise.vue) vue = suivreVue<T>(std::move(reprise), suivre);
    if (!vue) vue = std::make_shared<T>(std::forward<Fabrique>(fabrique)(*this));
    garderVueSuivie(cle, typeid(T), reprise.revision, vue);
    return vue;
  }

  // True when the file was opened read-only (every write is then refused).
  bool lectureSeule() const;

  // Writes. Each returns false when the storage refuses (nothing changed then).
  // The record writes work on the records fiches(cle) gives; a key that does not hold rows
  // (a raw value, or a key that is not a collection) is rewritten whole from that list.
  // Each Fiche must be an object text carrying its id, else std::invalid_argument (a fault).
  bool ecrireTexte(std::string_view cle, std::string_view json);  // whole value, any kind
  bool insererEnTete(std::string_view cle, const std::vector<Fiche>& nouvelles);
  // The same, then drops records from the end so that at most `maximum` remain.
  bool insererEnTeteLimite(std::string_view cle, const std::vector<Fiche>& nouvelles,
                           std::size_t maximum);
  // In place, every record with that id; nothing happens (true) when none has it.
  bool remplacerFiche(std::string_view cle, const Fiche& fiche);
  // Replaces in place when a record has that id, else inserts at the front; one transaction.
  bool remplacerOuInserer(std::string_view cle, const Fiche& fiche);
  // Removes every record with that id; nothing happens (true) when none has it.
  bool retirerFiche(std::string_view cle, std::string_view id);
  bool remplacerCollection(std::string_view cle, const std::vector<Fiche>& fiches);
  bool supprimer(std::string_view cle);
  // In one transaction: removes the keys `retirees` and writes each (key, text) of `ecrites` as
  // ecrireTexte would (a key in both lists ends with its new text). All or nothing: a refusal
  // leaves every value as it was. A restore replaces the whole Store this way.
  bool remplacerValeurs(const std::vector<std::string>& retirees,
                        const std::vector<std::pair<std::string, std::string>>& ecrites);

 private:
  friend class SqlDeTransaction;
  struct Etat;
  // Counts once, in the file, the rows of the collections a file written before the counts were
  // kept holds; nothing on a read-only file.
  void compterLesLignesInconnues();
  explicit Store(std::unique_ptr<Etat> etat);
  // The kept view of that key and type when the key has not been written since; else null.
  std::shared_ptr<const void> vueGardee(std::string_view cle, const std::type_info& type) const;
  // The largest revision of those keys: every write of one of them makes it grow, since all
  // revisions come from one counter.
  std::uint64_t revisionDe(std::initializer_list<std::string_view> cles) const;
  // The view kept under that name and type when it was built at that revision; else null.
  std::shared_ptr<const void> vueGardeeA(std::string_view nom, const std::type_info& type,
                                         std::uint64_t revision) const;
  void garderVueA(std::string_view nom, const std::type_info& type, std::uint64_t revision,
                  std::shared_ptr<const void> vue) const;
  // The same for a view read from those keys: it is let go as soon as one of them is written,
  // so that an outdated view gives its memory back at once.
  void garderVueDeCles(std::string_view nom, std::initializer_list<std::string_view> lues,
                       const std::type_info& type, std::uint64_t revision,
                       std::shared_ptr<const void> vue) const;
  // Keeps a view built when the key was at that revision (dropped if it moved meanwhile).
  void garderVue(std::string_view cle, const std::type_info& type, std::uint64_t revision,
                 std::shared_ptr<const void> vue) const;
  // What a followed read starts from: the kept view (taken out of the Store when it is behind)
  // and the changes it misses, in order; aJour when it is current; null when it must be built.
  struct Reprise {
    std::shared_ptr<void> vue;
    bool aJour = false;
    std::uint64_t revision = 0;  // the key's current revision
    std::vector<std::shared_ptr<const Changement>> changements;
  };
  Reprise reprendreVue(std::string_view cle, const std::type_info& type) const;
  void garderVueSuivie(std::string_view cle, const std::type_info& type, std::uint64_t revision,
                       std::shared_ptr<void> vue) const;
  // The view brought up to date, or null when a change cannot be followed.
  template <class T, class Suivre>
  static std::shared_ptr<T> suivreVue(Reprise reprise, Suivre& suivre) {
    std::shared_ptr<T> vue = std::static_pointer_cast<T>(reprise.vue);
    reprise.vue.reset();
    // Only when nobody else holds it may it change in place; nobody can take a new reference
    // meanwhile, since the Store has let go of it.
    if (vue.use_count() != 1) {
      if constexpr (std::is_copy_constructible_v<T>) {
        vue = std::make_shared<T>(std::as_const(*vue));
      } else {
        return nullptr;
      }
    }
    for (const auto& changement : reprise.changements) {
      if (!suivre(*vue, *changement)) return nullptr;
    }
    return vue;
  }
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
// Each record must be an object with a string id, else std::invalid_argument (a fault).
void enregistrerEnTete(Store& store, std::string_view cle,
                       const std::vector<nlohmann::json>& fiches);
// Replaces the record with the same id in place, or inserts it at the front when it is new.
void enregistrerFiche(Store& store, std::string_view cle, const nlohmann::json& fiche);
// Removes the records with that id.
void enregistrerRetrait(Store& store, std::string_view cle, std::string_view id);
// The record as a Fiche: its id and its compact JSON text (invalid UTF-8 replaced).
Fiche versFiche(const nlohmann::json& fiche);

}  // namespace kelvo
