#include "core/store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "core/base_sqlite.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/tableau_json.hpp"
#include "core/tri.hpp"

namespace kelvo {

namespace {

// A value is one row of `valeurs`: its raw text, or NULL when it is a collection whose records
// are the rows of `fiches` carrying its number. A record's rang is its rowid and orders the
// records of every key at once: a front insert takes rangs below the smallest in the file, a
// whole write takes rangs above the largest. So a front insert writes only the new rows, and
// the records of one key are read in order through fiches_par_numero (numero, then rowid).
// `compteurs` counts the writes of each key and `derivees` the write each derived table is in
// step with: a table behind its key (written by a program that did not keep it) is rebuilt.
// `tailles` keeps the number of rows of each key as of a write (-1 when unknown), so that
// counting ten years of records does not scan them.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS valeurs(
  numero INTEGER PRIMARY KEY,
  cle TEXT NOT NULL UNIQUE,
  texte TEXT
);
CREATE TABLE IF NOT EXISTS fiches(
  rang INTEGER PRIMARY KEY,
  numero INTEGER NOT NULL,
  id TEXT NOT NULL,
  json TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS fiches_par_id ON fiches(numero, id);
CREATE INDEX IF NOT EXISTS fiches_par_numero ON fiches(numero);
CREATE TABLE IF NOT EXISTS compteurs(
  cle TEXT PRIMARY KEY,
  ecritures INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS tailles(
  cle TEXT PRIMARY KEY,
  ecritures INTEGER NOT NULL,
  lignes INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS derivees(
  nom TEXT PRIMARY KEY,
  version INTEGER NOT NULL,
  ecritures INTEGER NOT NULL
);
)";

struct Valeur {
  std::int64_t numero = 0;          // the key's number in `valeurs`
  bool enLignes = false;            // kept as one row per record
  bool chargee = true;              // fiches and rangs hold the rows (always for a raw value)
  std::string brut;                 // the raw text, when not in rows
  std::vector<Fiche> fiches;        // the rows, or the qualifying elements of the raw text
  std::vector<std::int64_t> rangs;  // the rang of each row, increasing (rows only)
};

// What one write did to the rows of a key, as the derived tables follow it.
struct Modification {
  std::vector<std::int64_t> retires;                           // rangs removed or rewritten
  std::vector<std::pair<std::int64_t, const Fiche*>> ajoutes;  // rangs written, with the record
  bool entiere = false;  // the whole value was replaced: ajoutes is all of it
};

// A derived table this Store keeps in step, with its statements.
struct Suivie {
  TableDerivee table;
  std::string inserer;  // INSERT INTO nom(rang, …) VALUES(?1, …)
  std::string retirer;  // DELETE FROM nom WHERE rang = ?1, giving the rows to a follow-up
  std::unique_ptr<Requete> insertion;
  std::unique_ptr<Requete> retrait;
};

// The first words of a statement, upper case, blanks and a trailing ';' aside.
std::string debutDe(const std::string& instruction) {
  std::string debut;
  for (char c : instruction) {
    if (debut.size() >= 40) break;
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!debut.empty() && debut.back() != ' ') debut += ' ';
      continue;
    }
    debut += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return debut;
}

bool estDeclencheur(const std::string& instruction) {
  const std::string d = debutDe(instruction);
  return d.starts_with("CREATE TRIGGER") || d.starts_with("CREATE TEMP TRIGGER");
}

bool estIndexOuDeclencheur(const std::string& instruction) {
  const std::string d = debutDe(instruction);
  return estDeclencheur(instruction) || d.starts_with("CREATE INDEX") ||
         d.starts_with("CREATE UNIQUE INDEX");
}

std::string nomDeColonne(const std::string& declaration) {
  return declaration.substr(0, declaration.find(' '));
}

// A column of a row given back by the table's removal, read as its declaration says.
ValeurSql colonneDeclaree(const Requete& requete, int colonne, const std::string& declaration) {
  if (requete.colonneNulle(colonne)) return nullptr;
  const std::size_t espace = declaration.find(' ');
  std::string type = espace == std::string::npos ? "" : declaration.substr(espace + 1);
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (type.starts_with("INT")) return requete.colonneEntier(colonne);
  if (type.starts_with("REAL") || type.starts_with("DOUBLE") || type.starts_with("FLOAT")) {
    return requete.colonneReel(colonne);
  }
  return std::string(requete.colonneTexte(colonne));
}

// The statement in the temporary schema: a read-only file keeps its derived tables there.
std::string enTemporaire(std::string sql) {
  for (const auto& [de, vers] : {std::pair<std::string_view, std::string_view>{
                                     "CREATE TABLE", "CREATE TEMP TABLE"},
                                 {"CREATE TRIGGER", "CREATE TEMP TRIGGER"}}) {
    for (std::size_t i = sql.find(de); i != std::string::npos; i = sql.find(de, i + vers.size())) {
      sql.replace(i, de.size(), vers);
    }
  }
  return sql;
}

const std::vector<Fiche> kAucuneFiche;

std::string assembler(const std::vector<Fiche>& fiches) {
  std::size_t taille = 2 + fiches.size();
  for (const auto& f : fiches) taille += f.json.size();
  std::string texte;
  texte.reserve(taille);
  texte += '[';
  for (std::size_t i = 0; i < fiches.size(); ++i) {
    if (i) texte += ',';
    texte += fiches[i].json;
  }
  texte += ']';
  return texte;
}

Valeur valeurEnLignes(std::vector<Fiche> fiches) {
  Valeur v;
  v.enLignes = true;
  v.fiches = std::move(fiches);
  return v;
}

Valeur brute(std::string texte, std::vector<Fiche> fiches) {
  Valeur v;
  v.brut = std::move(texte);
  v.fiches = std::move(fiches);
  return v;
}

// The value a key takes from a list of records, in the form its kind asks for.
Valeur depuisListe(std::string_view cle, std::vector<Fiche> liste) {
  if (genreDe(cle) == Genre::collection) return valeurEnLignes(std::move(liste));
  std::string texte = assembler(liste);
  return brute(std::move(texte), std::move(liste));
}

bool sansDroitDEcriture(const std::filesystem::path& fichier) {
  std::error_code erreur;
  auto etat = std::filesystem::status(fichier, erreur);
  if (erreur || !std::filesystem::exists(etat)) return false;
  using std::filesystem::perms;
  return (etat.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) ==
         perms::none;
}

std::string messageOuverture(const std::string& detail) {
  return "Impossible d'ouvrir les données de PELTO VUSK : " + detail;
}

// A typed view some reader built from a key, with the key's revision it was built at.
struct VueGardee {
  std::type_index type;
  std::uint64_t revision;
  std::shared_ptr<const void> valeur;
};

// A followed view, with the key's revision it is up to date with.
struct VueSuivieGardee {
  std::type_index type;
  std::uint64_t revision;
  std::shared_ptr<void> valeur;
};

// The followed views of a key and the record writes they may still need: each change made after
// revision `base`, with the revision it gave. Every write of the key either adds its change here
// or drops the whole entry, so the changes always lead from `base` to the key's revision;
// `base` is the revision of the view furthest behind.
struct Suivi {
  std::vector<VueSuivieGardee> vues;
  std::uint64_t base = 0;
  std::vector<std::pair<std::uint64_t, std::shared_ptr<const Changement>>> changements;
  std::size_t octets = 0;
};

// Past these, following would cost about what a rebuild costs, and the log would hold memory
// for a view nobody reads: the views furthest behind are dropped, to be rebuilt when next read.
constexpr std::size_t kChangementsSuivisMax = 64;
constexpr std::size_t kOctetsSuivisMax = std::size_t{4} << 20;

// Forgets the changes that every kept view already has; there is at least one view.
void elaguer(Suivi& suivi) {
  std::uint64_t plusAncienne = suivi.vues.front().revision;
  for (const VueSuivieGardee& v : suivi.vues) plusAncienne = std::min(plusAncienne, v.revision);
  std::erase_if(suivi.changements, [&](const auto& c) { return c.first <= plusAncienne; });
  suivi.base = plusAncienne;
  suivi.octets = 0;
  for (const auto& [revision, c] : suivi.changements) {
    for (const Fiche& f : c->fiches) suivi.octets += f.id.size() + f.json.size();
  }
}

bool tropLong(const Suivi& suivi) {
  return suivi.changements.size() > kChangementsSuivisMax || suivi.octets > kOctetsSuivisMax;
}

// Drops the views furthest behind until the log is short enough again; the views read
// recently keep following.
void raccourcir(Suivi& suivi) {
  while (!suivi.vues.empty() && tropLong(suivi)) {
    auto plusAncienne = std::min_element(
        suivi.vues.begin(), suivi.vues.end(),
        [](const VueSuivieGardee& a, const VueSuivieGardee& b) { return a.revision < b.revision; });
    suivi.vues.erase(plusAncienne);
    if (!suivi.vues.empty()) elaguer(suivi);
  }
}

// The statements of the writes, prepared once.
struct Ecritures {
  explicit Ecritures(sqlite3* b)
      : commencer(b, "BEGIN IMMEDIATE"),
        valider(b, "COMMIT"),
        annuler(b, "ROLLBACK"),
        poserValeur(b,
                    "INSERT INTO valeurs(cle, texte) VALUES(?1, ?2) "
                    "ON CONFLICT(cle) DO UPDATE SET texte = excluded.texte RETURNING numero"),
        effacerValeur(b, "DELETE FROM valeurs WHERE numero = ?1"),
        effacerLignes(b, "DELETE FROM fiches WHERE numero = ?1"),
        insererLigne(b, "INSERT INTO fiches(rang, numero, id, json) VALUES(?1, ?2, ?3, ?4)"),
        remplacerLignes(b,
                        "UPDATE fiches SET json = ?3 WHERE numero = ?1 AND id = ?2 RETURNING rang"),
        retirerLignes(b, "DELETE FROM fiches WHERE numero = ?1 AND id = ?2 RETURNING rang"),
        retirerLigne(b, "DELETE FROM fiches WHERE rang = ?1"),
        lignesAuDela(b, "SELECT rang FROM fiches WHERE numero = ?1 ORDER BY rang LIMIT -1 OFFSET ?2"),
        poserTaille(b,
                    "INSERT INTO tailles(cle, ecritures, lignes) VALUES(?1, ?2, ?3) "
                    "ON CONFLICT(cle) DO UPDATE SET ecritures = excluded.ecritures, "
                    "lignes = excluded.lignes"),
        // Every SET expression sees the row as it was: the count moves on only from the write
        // just before this one.
        ajusterTaille(b,
                      "INSERT INTO tailles(cle, ecritures, lignes) VALUES(?1, ?2, -1) "
                      "ON CONFLICT(cle) DO UPDATE SET ecritures = ?2, lignes = CASE "
                      "WHEN ecritures = ?2 - 1 AND lignes >= 0 THEN lignes + ?3 ELSE -1 END"),
        compter(b,
                "INSERT INTO compteurs(cle, ecritures) VALUES(?1, 1) ON CONFLICT(cle) "
                "DO UPDATE SET ecritures = ecritures + 1 RETURNING ecritures"),
        noterDerivee(b,
                     "INSERT INTO derivees(nom, version, ecritures) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(nom) DO UPDATE SET version = excluded.version, "
                     "ecritures = excluded.ecritures") {}
  Requete commencer, valider, annuler;
  Requete poserValeur, effacerValeur, effacerLignes, insererLigne;
  Requete remplacerLignes, retirerLignes, retirerLigne, lignesAuDela;
  Requete poserTaille, ajusterTaille, compter, noterDerivee;
};

void lier(Requete& requete, int position, const ValeurSql& valeur) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          requete.nul(position);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          requete.entier(position, v);
        } else if constexpr (std::is_same_v<T, double>) {
          requete.reel(position, v);
        } else {
          requete.texte(position, v);
        }
      },
      valeur);
}

// Collects the rangs a RETURNING statement gives, sorted; false on failure.
bool rangsRendus(Requete& requete, std::vector<std::int64_t>& rangs) {
  int code;
  while ((code = requete.pas()) == SQLITE_ROW) rangs.push_back(requete.colonneEntier(0));
  std::sort(rangs.begin(), rangs.end());
  return code == SQLITE_DONE;
}

}  // namespace

struct Store::Etat {
  Etat(const std::filesystem::path& fichier, bool seule, std::string& erreur,
       const std::string& vfs)
      : connexion(fichier, seule, erreur, vfs), lectureSeule(seule) {}

  Connexion connexion;
  bool lectureSeule;
  std::unique_ptr<Ecritures> ecritures;  // absent when read-only
  const Store* store = nullptr;          // the Store this state belongs to
  std::map<std::string, Valeur, std::less<>> valeurs;
  std::map<std::string, std::uint64_t, std::less<>> revisions;
  std::uint64_t compteur = 1;
  std::int64_t rangMin = 0;  // the smallest and largest rangs in the file (0 when none)
  std::int64_t rangMax = 0;
  LecteurJson lecteur;
  // The views are filled by reading calls; the lock keeps two readers on two threads apart.
  std::mutex verrouVues;
  std::map<std::string, std::vector<VueGardee>, std::less<>> vues;
  std::map<std::string, Suivi, std::less<>> suivis;
  // The names of the views read from each key (vueDeCles), let go when the key is written.
  std::map<std::string, std::vector<std::string>, std::less<>> nomsParCle;

  // Under verrouVues: lets go of the views of a key that was just written.
  void oublierVues(std::string_view cle) {
    if (auto it = vues.find(cle); it != vues.end()) vues.erase(it);
    if (auto it = nomsParCle.find(cle); it != nomsParCle.end()) {
      for (const std::string& nom : it->second) {
        if (auto vue = vues.find(nom); vue != vues.end()) vues.erase(vue);
      }
      nomsParCle.erase(it);
    }
  }

  // The derived tables kept in step, by name and by the key they follow.
  std::map<std::string, std::unique_ptr<Suivie>, std::less<>> derivees;
  std::map<std::string, std::vector<Suivie*>, std::less<>> deriveesParCle;
  // Statements of the reads, prepared once; one in use is not given to a nested read.
  std::unordered_map<std::string, std::unique_ptr<Requete>> lectures;
  std::vector<const Requete*> lecturesEnCours;

  void preparer(const OptionsStore& options);
  void charger();
  // Reads the rows of a collection into memory; false when the file refuses.
  bool chargerLignes(Valeur& v);
  // Gives each row of a key, in stored order, to `f(rang, Fiche)`; false on failure.
  bool parcourirLignes(const Valeur& v, const std::function<void(std::int64_t, Fiche)>& f);

  template <class Travail>
  bool enTransaction(Travail&& travail);
  // Inside a write's transaction: counts the write of the key and brings its derived tables
  // along; false when the file refuses.
  bool suivreDerivees(std::string_view cle, const Modification& m);
  bool deriverFiche(Suivie& s, std::int64_t rang, const Fiche& fiche,
                    std::vector<LigneDerivee>* ajoutees = nullptr);
  // Gives a table's follow-up what the write did; false when it refuses.
  bool completer(Suivie& s, const ChangementDerive& changement);
  // A statement of a follow-up, prepared once; false when the file refuses it.
  bool executerSql(std::string_view sql, std::initializer_list<ValeurSql> parametres);
  // Drops and rebuilds one derived table from the rows `source` gives; false when refused.
  bool reconstruire(Suivie& s, std::int64_t ecritures,
                    const std::function<bool(const std::function<bool(std::int64_t,
                                                                      const Fiche&)>&)>& source);
  bool reconstruireDepuisStore(Suivie& s, std::int64_t ecritures, const Progression& progression);
  // Runs the statements of `sql` in order, except the CREATE INDEX and CREATE TRIGGER ones,
  // which are given back in `differees`; false when one is refused.
  bool executerSaufIndexEtDeclencheurs(const std::string& sql, std::vector<std::string>& differees);
  std::int64_t ecrituresDe(std::string_view cle);
  std::size_t compterLignes(std::int64_t numero) {
    Requete requete(connexion.get(), "SELECT count(*) FROM fiches WHERE numero = ?1");
    requete.debut().entier(1, numero);
    std::size_t n = requete.pas() == SQLITE_ROW ? static_cast<std::size_t>(requete.colonneEntier(0)) : 0;
    requete.executer();
    return n;
  }
  std::string versSchema(std::string sql) const {
    return lectureSeule ? enTemporaire(std::move(sql)) : sql;
  }
  bool poser(std::string_view cle, Valeur& v, std::int64_t ancienNumero);
  bool insererLignes(std::int64_t numero, std::int64_t premier, const Fiche* fiches, std::size_t n);
  bool ecrireEntier(std::string_view cle, Valeur nouvelle);
  void valider(const std::vector<Fiche>& fiches);
  // Every successful change of a key ends here or in noter; its typed views go at once, so that
  // the memory of an outdated view is given back as soon as no caller holds it. Followed views
  // go too: nothing tells them what this write did.
  void toucher(std::string_view cle) {
    revisions.insert_or_assign(std::string(cle), ++compteur);
    std::lock_guard<std::mutex> garde(verrouVues);
    oublierVues(cle);
    if (auto it = suivis.find(cle); it != suivis.end()) suivis.erase(it);
  }
  // A record write the followed views of the key can apply: logged for them, when there are any.
  void noter(std::string_view cle, Changement::Nature nature, const Fiche* fiches, std::size_t n);
  Valeur* trouver(std::string_view cle) {
    auto it = valeurs.find(cle);
    return it == valeurs.end() ? nullptr : &it->second;
  }
  std::vector<Fiche> fichesBrutes(std::string_view texte) {
    auto debut = texte.find_first_not_of(" \t\r\n");
    if (debut == std::string_view::npos || texte[debut] != '[') return {};
    return lecteur.decouper(texte).fiches;
  }
};

void Store::Etat::noter(std::string_view cle, Changement::Nature nature, const Fiche* fiches,
                        std::size_t n) {
  revisions.insert_or_assign(std::string(cle), ++compteur);
  std::lock_guard<std::mutex> garde(verrouVues);
  oublierVues(cle);
  auto it = suivis.find(cle);
  if (it == suivis.end()) return;
  Suivi& suivi = it->second;
  auto changement = std::make_shared<Changement>(Changement{nature, {fiches, fiches + n}});
  for (const Fiche& f : changement->fiches) suivi.octets += f.id.size() + f.json.size();
  suivi.changements.emplace_back(compteur, std::move(changement));
  raccourcir(suivi);
  if (suivi.vues.empty()) suivis.erase(it);
}

// ---- opening and loading

void Store::Etat::preparer(const OptionsStore& options) {
  sqlite3* base = connexion.get();
  sqlite3_busy_timeout(base, options.attenteMs);
  installerCollationFr(base);
  auto exiger = [&](const char* sql) {
    if (connexion.executer(sql) != SQLITE_OK) throw std::runtime_error(connexion.message());
  };
  // Reading the schema first tells a foreign or damaged file at once.
  exiger("SELECT count(*) FROM sqlite_master");
  if (!lectureSeule) {
    // Large pages keep records of a few kilobytes in their page; only a new file takes it.
    exiger("PRAGMA page_size=16384");
    exiger("PRAGMA journal_mode=WAL");
    exiger("PRAGMA synchronous=FULL");
    if (options.pagesMax > 0) {
      exiger(("PRAGMA max_page_count=" + std::to_string(options.pagesMax)).c_str());
    }
    exiger(kSchema);
    ecritures = std::make_unique<Ecritures>(base);
  }
}

// Opening reads the keys and the raw values; the records of collections stay in the file.
void Store::Etat::charger() {
  Requete tables(connexion.get(),
                 "SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                 "AND name IN ('valeurs', 'fiches')");
  bool presentes = tables.pas() == SQLITE_ROW && tables.colonneEntier(0) == 2;
  tables.executer();
  // A read-only file that never held our tables is an empty Store.
  if (!presentes) return;
  Requete requete(connexion.get(), "SELECT numero, cle, texte FROM valeurs");
  int code;
  while ((code = requete.pas()) == SQLITE_ROW) {
    Valeur v;
    v.numero = requete.colonneEntier(0);
    if (requete.colonneNulle(2)) {
      v.enLignes = true;
      v.chargee = false;
    } else {
      v.brut = std::string(requete.colonneTexte(2));
      v.fiches = fichesBrutes(v.brut);
    }
    std::string cle(requete.colonneTexte(1));
    revisions.emplace(cle, compteur);
    valeurs.emplace(std::move(cle), std::move(v));
  }
  if (code != SQLITE_DONE) throw std::runtime_error(connexion.message());
  Requete bornes(connexion.get(), "SELECT coalesce(min(rang), 0), coalesce(max(rang), 0) FROM fiches");
  if (bornes.pas() != SQLITE_ROW) throw std::runtime_error(connexion.message());
  rangMin = std::min<std::int64_t>(0, bornes.colonneEntier(0));
  rangMax = std::max<std::int64_t>(0, bornes.colonneEntier(1));
  bornes.executer();
}

bool Store::Etat::parcourirLignes(const Valeur& v,
                                  const std::function<void(std::int64_t, Fiche)>& f) {
  Requete requete(connexion.get(),
                  "SELECT rang, id, json FROM fiches WHERE numero = ?1 ORDER BY rang");
  requete.debut().entier(1, v.numero);
  int code;
  while ((code = requete.pas()) == SQLITE_ROW) {
    f(requete.colonneEntier(0),
      Fiche{std::string(requete.colonneTexte(1)), std::string(requete.colonneTexte(2))});
  }
  return code == SQLITE_DONE;
}

bool Store::Etat::chargerLignes(Valeur& v) {
  std::vector<Fiche> fiches;
  std::vector<std::int64_t> rangs;
  const bool lu = parcourirLignes(v, [&](std::int64_t rang, Fiche fiche) {
    rangs.push_back(rang);
    fiches.push_back(std::move(fiche));
  });
  if (!lu) return false;
  v.fiches = std::move(fiches);
  v.rangs = std::move(rangs);
  v.chargee = true;
  return true;
}

// ---- derived tables

std::int64_t Store::Etat::ecrituresDe(std::string_view cle) {
  Requete requete(connexion.get(), "SELECT ecritures FROM compteurs WHERE cle = ?1");
  requete.debut().texte(1, cle);
  std::int64_t n = requete.pas() == SQLITE_ROW ? requete.colonneEntier(0) : 0;
  requete.executer();
  return n;
}

bool Store::Etat::deriverFiche(Suivie& s, std::int64_t rang, const Fiche& fiche,
                               std::vector<LigneDerivee>* ajoutees) {
  LignesDerivees lignes;
  s.table.deriver(fiche, lignes);
  for (auto& colonnes : lignes.lignes) {
    if (colonnes.size() != s.table.colonnes.size()) {
      throw std::logic_error("ligne dérivée de " + s.table.nom + " sans toutes ses colonnes");
    }
    Requete& r = s.insertion->debut();
    r.entier(1, rang);
    for (std::size_t i = 0; i < colonnes.size(); ++i) lier(r, static_cast<int>(i) + 2, colonnes[i]);
    if (!r.executer()) return false;
    if (ajoutees) ajoutees->push_back(LigneDerivee{rang, std::move(colonnes)});
  }
  return true;
}

bool Store::Etat::completer(Suivie& s, const ChangementDerive& changement) {
  if (!s.table.completer) return true;
  SqlDeTransaction sql(*store);
  return s.table.completer(sql, changement);
}

bool Store::Etat::executerSql(std::string_view sql, std::initializer_list<ValeurSql> parametres) {
  auto& gardee = lectures[std::string(sql)];
  if (!gardee) gardee = std::make_unique<Requete>(connexion.get(), sql);
  std::unique_ptr<Requete> propre;
  Requete* requete = gardee.get();
  if (std::find(lecturesEnCours.begin(), lecturesEnCours.end(), requete) != lecturesEnCours.end()) {
    propre = std::make_unique<Requete>(connexion.get(), sql);
    requete = propre.get();
  }
  requete->debut();
  int position = 1;
  for (const ValeurSql& p : parametres) lier(*requete, position++, p);
  return requete->executer();
}

bool Store::Etat::reconstruire(
    Suivie& s, std::int64_t ecritures,
    const std::function<bool(const std::function<bool(std::int64_t, const Fiche&)>&)>& source) {
  const TableDerivee& t = s.table;
  const std::string prefixe = lectureSeule ? "temp." : "";
  const bool enDeuxTemps = !t.remplirResumes.empty();
  std::string sql = "DROP TABLE IF EXISTS " + prefixe + t.nom + ";";
  for (const std::string& r : t.resumes) sql += "DROP TABLE IF EXISTS " + prefixe + r + ";";
  sql += "CREATE TABLE " + t.nom + "(rang INTEGER NOT NULL";
  for (const std::string& c : t.colonnes) sql += ", " + c;
  sql += ");";
  const std::string indexDuRang = "CREATE INDEX " + t.nom + "_par_rang ON " + t.nom + "(rang);";
  if (!enDeuxTemps) sql += indexDuRang + t.schema;
  if (connexion.executer(versSchema(sql).c_str()) != SQLITE_OK) return false;
  // Indexes and triggers wait until every row is in: building an index once costs less than
  // keeping it through each insert, and the summaries are then filled in one grouped pass.
  std::vector<std::string> differees;
  if (enDeuxTemps && !executerSaufIndexEtDeclencheurs(versSchema(t.schema), differees)) {
    return false;
  }
  s.insertion = std::make_unique<Requete>(connexion.get(), s.inserer);
  s.retrait = std::make_unique<Requete>(connexion.get(), s.retirer);
  if (!source([&](std::int64_t rang, const Fiche& f) { return deriverFiche(s, rang, f); })) {
    return false;
  }
  if (enDeuxTemps) {
    std::string suite = indexDuRang;
    std::string declencheurs;
    for (const std::string& d : differees) (estDeclencheur(d) ? declencheurs : suite) += d + ";";
    suite += t.remplirResumes + ";" + declencheurs;
    if (connexion.executer(versSchema(suite).c_str()) != SQLITE_OK) return false;
  }
  ChangementDerive reconstruite;
  reconstruite.reconstruite = true;
  if (!completer(s, reconstruite)) return false;
  if (lectureSeule) return true;
  auto& noter = this->ecritures->noterDerivee;
  return noter.debut().texte(1, t.nom).entier(2, t.version).entier(3, ecritures).executer();
}

bool Store::Etat::executerSaufIndexEtDeclencheurs(const std::string& sql,
                                                  std::vector<std::string>& differees) {
  const char* reste = sql.c_str();
  while (*reste) {
    sqlite3_stmt* instruction = nullptr;
    const char* suite = nullptr;
    if (sqlite3_prepare_v2(connexion.get(), reste, -1, &instruction, &suite) != SQLITE_OK) {
      sqlite3_finalize(instruction);
      return false;
    }
    std::string texte(reste, suite);
    reste = suite;
    if (!instruction) continue;  // only blanks or comments were left
    if (estIndexOuDeclencheur(texte)) {
      sqlite3_finalize(instruction);
      differees.push_back(std::move(texte));
      continue;
    }
    int code;
    while ((code = sqlite3_step(instruction)) == SQLITE_ROW) {
    }
    sqlite3_finalize(instruction);
    if (code != SQLITE_DONE) return false;
  }
  return true;
}

bool Store::Etat::reconstruireDepuisStore(Suivie& s, std::int64_t ecritures,
                                          const Progression& progression) {
  Valeur* v = trouver(s.table.cle);
  return reconstruire(s, ecritures, [&](const auto& ajouter) {
    if (!v) return true;
    if (v->chargee) {
      for (std::size_t i = 0; i < v->fiches.size(); ++i) {
        if (!ajouter(v->enLignes ? v->rangs[i] : 0, v->fiches[i])) return false;
      }
      if (progression) progression(v->fiches.size(), v->fiches.size());
      return true;
    }
    const std::size_t total = compterLignes(v->numero);
    std::size_t fait = 0;
    bool ok = true;
    const bool lu = parcourirLignes(*v, [&](std::int64_t rang, Fiche fiche) {
      if (!ok) return;
      ok = ajouter(rang, fiche);
      if (progression && ++fait % 20000 == 0) progression(fait, total);
    });
    if (progression) progression(total, total);
    return ok && lu;
  });
}

bool Store::Etat::suivreDerivees(std::string_view cle, const Modification& m) {
  auto& c = ecritures->compter;
  c.debut().texte(1, cle);
  if (c.pas() != SQLITE_ROW) return false;
  const std::int64_t n = c.colonneEntier(0);
  if (!c.executer()) return false;
  std::int64_t ajoutees = 0;
  for (const auto& a : m.ajoutes) ajoutees += a.first != 0 ? 1 : 0;  // rang 0: not a row
  auto& taille = m.entiere ? ecritures->poserTaille : ecritures->ajusterTaille;
  taille.debut().texte(1, cle).entier(2, n);
  taille.entier(3, ajoutees - static_cast<std::int64_t>(m.retires.size()));
  if (!taille.executer()) return false;
  auto it = deriveesParCle.find(cle);
  if (it == deriveesParCle.end()) return true;
  for (Suivie* s : it->second) {
    if (m.entiere) {
      const bool ok = reconstruire(*s, n, [&](const auto& ajouter) {
        for (const auto& [rang, fiche] : m.ajoutes) {
          if (!ajouter(rang, *fiche)) return false;
        }
        return true;
      });
      if (!ok) return false;
      continue;
    }
    const bool suivi = static_cast<bool>(s->table.completer);
    ChangementDerive changement;
    for (std::int64_t rang : m.retires) {
      Requete& retrait = s->retrait->debut().entier(1, rang);
      if (!suivi) {
        if (!retrait.executer()) return false;
        continue;
      }
      int code;
      while ((code = retrait.pas()) == SQLITE_ROW) {
        LigneDerivee ligne{rang, {}};
        for (std::size_t i = 0; i < s->table.colonnes.size(); ++i) {
          ligne.colonnes.push_back(
              colonneDeclaree(retrait, static_cast<int>(i), s->table.colonnes[i]));
        }
        changement.retirees.push_back(std::move(ligne));
      }
      if (code != SQLITE_DONE) return false;
    }
    for (const auto& [rang, fiche] : m.ajoutes) {
      if (!deriverFiche(*s, rang, *fiche, suivi ? &changement.ajoutees : nullptr)) return false;
    }
    if (suivi && !completer(*s, changement)) return false;
    auto& noter = ecritures->noterDerivee;
    if (!noter.debut().texte(1, s->table.nom).entier(2, s->table.version).entier(3, n).executer()) {
      return false;
    }
  }
  return true;
}

std::unique_ptr<Store> Store::ouvrir(const std::filesystem::path& fichier) {
  return ouvrir(fichier, OptionsStore{});
}

std::unique_ptr<Store> Store::ouvrir(const std::filesystem::path& fichier,
                                     const OptionsStore& options) {
  std::string erreur;
  auto etat = std::make_unique<Etat>(fichier, sansDroitDEcriture(fichier), erreur, options.vfs);
  if (!etat->connexion) throw ErreurMetier(messageOuverture(erreur));
  try {
    etat->preparer(options);
    etat->charger();
  } catch (const std::runtime_error& e) {
    throw ErreurMetier(messageOuverture(e.what()));
  }
  auto store = std::unique_ptr<Store>(new Store(std::move(etat)));
  store->compterLesLignesInconnues();
  return store;
}

Store::Store(std::unique_ptr<Etat> etat) : etat_(std::move(etat)) { etat_->store = this; }
Store::~Store() = default;

// ---- reading

const std::vector<Fiche>& Store::fiches(std::string_view cle) const {
  auto it = etat_->valeurs.find(cle);
  if (it == etat_->valeurs.end()) return kAucuneFiche;
  Valeur& v = it->second;
  // A refused read leaves the rows unread, to be tried again by the next caller.
  if (!v.chargee && !etat_->chargerLignes(v)) return kAucuneFiche;
  return v.fiches;
}

std::optional<std::string> Store::texte(std::string_view cle) const {
  auto it = etat_->valeurs.find(cle);
  if (it == etat_->valeurs.end()) return std::nullopt;
  const Valeur& v = it->second;
  if (!v.enLignes) return v.brut;
  if (v.chargee) return assembler(v.fiches);
  // Assembled straight from the file: a backup of a long history does not keep it in memory.
  std::string texte = "[";
  etat_->parcourirLignes(v, [&](std::int64_t, Fiche fiche) {
    if (texte.size() > 1) texte += ',';
    texte += fiche.json;
  });
  texte += ']';
  return texte;
}

void Store::parcourirTexte(std::string_view cle,
                           const std::function<void(std::string_view)>& morceau) const {
  auto it = etat_->valeurs.find(cle);
  if (it == etat_->valeurs.end()) return;
  const Valeur& v = it->second;
  if (!v.enLignes) return morceau(v.brut);
  morceau("[");
  bool premiere = true;
  const auto une = [&](const Fiche& fiche) {
    if (!premiere) morceau(",");
    premiere = false;
    morceau(fiche.json);
  };
  if (v.chargee) {
    for (const Fiche& fiche : v.fiches) une(fiche);
  } else {
    etat_->parcourirLignes(v, [&](std::int64_t, Fiche fiche) { une(fiche); });
  }
  morceau("]");
}

std::size_t Store::compter(std::string_view cle) const {
  auto it = etat_->valeurs.find(cle);
  if (it == etat_->valeurs.end()) return 0;
  const Valeur& v = it->second;
  if (v.chargee) return v.fiches.size();
  const std::int64_t gardee = lireEntier(
      "SELECT t.lignes FROM tailles t JOIN compteurs c ON c.cle = t.cle "
      "WHERE t.cle = ?1 AND t.ecritures = c.ecritures AND t.lignes >= 0",
      {std::string(cle)}, -1);
  return gardee >= 0 ? static_cast<std::size_t>(gardee) : etat_->compterLignes(v.numero);
}

void Store::compterLesLignesInconnues() {
  Etat& e = *etat_;
  if (e.lectureSeule) return;
  std::vector<std::pair<std::string, std::int64_t>> inconnues;
  for (const auto& [cle, v] : e.valeurs) {
    if (!v.enLignes) continue;
    const std::int64_t gardee = lireEntier(
        "SELECT t.lignes FROM tailles t JOIN compteurs c ON c.cle = t.cle "
        "WHERE t.cle = ?1 AND t.ecritures = c.ecritures AND t.lignes >= 0",
        {cle}, -1);
    if (gardee < 0) inconnues.emplace_back(cle, static_cast<std::int64_t>(e.compterLignes(v.numero)));
  }
  if (inconnues.empty()) return;
  // A file written before the counts were kept is counted once; a refusal only leaves the
  // counting to each read, as before.
  e.enTransaction([&] {
    for (const auto& [cle, lignes] : inconnues) {
      Requete compteur(e.connexion.get(),
                       "INSERT OR IGNORE INTO compteurs(cle, ecritures) VALUES(?1, 0)");
      if (!compteur.debut().texte(1, cle).executer()) return false;
      const std::int64_t ecritures = e.ecrituresDe(cle);
      if (!e.ecritures->poserTaille.debut().texte(1, cle).entier(2, ecritures).entier(3, lignes).executer()) {
        return false;
      }
    }
    return true;
  });
}

bool Store::enLignes(std::string_view cle) const {
  auto it = etat_->valeurs.find(cle);
  return it != etat_->valeurs.end() && it->second.enLignes;
}

std::optional<Fiche> Store::ficheParId(std::string_view cle, std::string_view id) const {
  auto it = etat_->valeurs.find(cle);
  if (it == etat_->valeurs.end()) return std::nullopt;
  const Valeur& v = it->second;
  if (v.chargee) {
    for (const Fiche& f : v.fiches) {
      if (f.id == id) return f;
    }
    return std::nullopt;
  }
  std::optional<Fiche> trouvee;
  lire("SELECT id, json FROM fiches WHERE numero = ?1 AND id = ?2 ORDER BY rang LIMIT 1",
       {v.numero, std::string(id)}, [&](const LigneSql& l) {
         trouvee = Fiche{std::string(l.texte(0)), std::string(l.texte(1))};
       });
  return trouvee;
}

std::vector<Fiche> Store::page(std::string_view cle, std::size_t debut, std::size_t nombre) const {
  std::vector<Fiche> liste;
  auto it = etat_->valeurs.find(cle);
  if (it == etat_->valeurs.end()) return liste;
  const Valeur& v = it->second;
  if (v.chargee) {
    for (std::size_t i = debut; i < v.fiches.size() && liste.size() < nombre; ++i) {
      liste.push_back(v.fiches[i]);
    }
    return liste;
  }
  const auto borne = [](std::size_t n) {
    return static_cast<std::int64_t>(std::min<std::size_t>(n, INT64_MAX));
  };
  lire("SELECT id, json FROM fiches WHERE numero = ?1 ORDER BY rang LIMIT ?3 OFFSET ?2",
       {v.numero, borne(debut), borne(nombre)}, [&](const LigneSql& l) {
         liste.push_back(Fiche{std::string(l.texte(0)), std::string(l.texte(1))});
       });
  return liste;
}

void Store::deriver(const TableDerivee& table, const Progression& progression) const {
  Etat& e = *etat_;
  if (e.derivees.find(table.nom) != e.derivees.end()) return;
  auto suivie = std::make_unique<Suivie>();
  suivie->table = table;
  suivie->inserer = "INSERT INTO " + table.nom + "(rang";
  for (const std::string& c : table.colonnes) suivie->inserer += ", " + nomDeColonne(c);
  suivie->inserer += ") VALUES(?1";
  for (std::size_t i = 0; i < table.colonnes.size(); ++i) {
    suivie->inserer += ", ?" + std::to_string(i + 2);
  }
  suivie->inserer += ")";
  suivie->retirer = "DELETE FROM " + table.nom + " WHERE rang = ?1";
  if (table.completer) {
    // The follow-up is told which rows went, so the removal gives them back.
    suivie->retirer += " RETURNING ";
    for (std::size_t i = 0; i < table.colonnes.size(); ++i) {
      suivie->retirer += (i ? ", " : "") + nomDeColonne(table.colonnes[i]);
    }
  }
  bool pret = false;
  if (!e.lectureSeule) {
    const std::int64_t ecritures = e.ecrituresDe(table.cle);
    std::int64_t version = -1, suivies = -1;
    lire("SELECT version, ecritures FROM derivees WHERE nom = ?1", {table.nom},
         [&](const LigneSql& l) {
           version = l.entier(0);
           suivies = l.entier(1);
         });
    if (version == table.version && suivies == ecritures) {
      try {
        suivie->insertion = std::make_unique<Requete>(e.connexion.get(), suivie->inserer);
        suivie->retrait = std::make_unique<Requete>(e.connexion.get(), suivie->retirer);
        pret = true;
      } catch (const std::runtime_error&) {
        // The table went missing while its line stayed: it is built again below.
      }
    }
    if (!pret) {
      pret = e.enTransaction(
          [&] { return e.reconstruireDepuisStore(*suivie, ecritures, progression); });
    }
  } else {
    pret = e.reconstruireDepuisStore(*suivie, 0, progression);
  }
  if (!pret) throw ErreurStockage();
  Suivie* s = suivie.get();
  e.derivees.emplace(table.nom, std::move(suivie));
  e.deriveesParCle[table.cle].push_back(s);
}

void Store::reconstruireDerivees(const Progression& progression) {
  Etat& e = *etat_;
  if (e.lectureSeule) {
    for (auto& [nom, s] : e.derivees) {
      if (!e.reconstruireDepuisStore(*s, 0, progression)) throw ErreurStockage();
    }
    return;
  }
  const bool ok = e.enTransaction([&] {
    for (auto& [nom, s] : e.derivees) {
      if (!e.reconstruireDepuisStore(*s, e.ecrituresDe(s->table.cle), progression)) return false;
    }
    return true;
  });
  if (!ok) throw ErreurStockage();
}

namespace {

// Every row of a table as a text, sorted: two tables agree when these agree.
std::vector<std::string> lignesDe(sqlite3* base, const std::string& table) {
  std::vector<std::string> lignes;
  sqlite3_stmt* instruction = nullptr;
  sqlite3_prepare_v2(base, ("SELECT * FROM " + table).c_str(), -1, &instruction, nullptr);
  while (instruction && sqlite3_step(instruction) == SQLITE_ROW) {
    std::string ligne = table + ":";
    for (int i = 0; i < sqlite3_column_count(instruction); ++i) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(instruction, i));
      ligne += (i ? "|" : "") + (t ? std::string(t) : std::string("NULL"));
    }
    lignes.push_back(std::move(ligne));
  }
  sqlite3_finalize(instruction);
  std::sort(lignes.begin(), lignes.end());
  return lignes;
}

}  // namespace

std::vector<std::string> Store::ecartsDerivee(std::string_view nom) const {
  Etat& e = *etat_;
  auto it = e.derivees.find(nom);
  if (it == e.derivees.end()) return {"table dérivée inconnue : " + std::string(nom)};
  Suivie& s = *it->second;
  std::vector<std::string> tables{s.table.nom};
  tables.insert(tables.end(), s.table.resumes.begin(), s.table.resumes.end());
  auto photo = [&] {
    std::vector<std::string> toutes;
    for (const std::string& t : tables) {
      auto lignes = lignesDe(e.connexion.get(), t);
      toutes.insert(toutes.end(), lignes.begin(), lignes.end());
    }
    return toutes;
  };
  const std::vector<std::string> gardees = photo();
  // The fresh rebuild is made and read inside a savepoint that is then undone.
  if (e.connexion.executer("SAVEPOINT verification") != SQLITE_OK) {
    return {"vérification impossible : " + e.connexion.message()};
  }
  const std::int64_t ecritures = e.lectureSeule ? 0 : e.ecrituresDe(s.table.cle);
  std::vector<std::string> fraiches;
  bool ok = false;
  try {
    ok = e.reconstruireDepuisStore(s, ecritures, {});
    if (ok) fraiches = photo();
  } catch (...) {
    e.connexion.executer("ROLLBACK TO verification; RELEASE verification");
    throw;
  }
  e.connexion.executer("ROLLBACK TO verification; RELEASE verification");
  if (!ok) return {"reconstruction impossible : " + e.connexion.message()};
  std::vector<std::string> ecarts;
  std::set_symmetric_difference(gardees.begin(), gardees.end(), fraiches.begin(), fraiches.end(),
                                std::back_inserter(ecarts));
  for (std::string& ecart : ecarts) {
    ecart = (std::binary_search(gardees.begin(), gardees.end(), ecart) ? "gardée seulement : "
                                                                       : "reconstruite seulement : ") +
            ecart;
  }
  return ecarts;
}

void Store::lire(std::string_view sql, std::initializer_list<ValeurSql> parametres,
                 const std::function<void(const LigneSql&)>& ligne) const {
  Etat& e = *etat_;
  std::unique_ptr<Requete> propre;
  Requete* requete = nullptr;
  auto& gardee = e.lectures[std::string(sql)];
  if (!gardee) gardee = std::make_unique<Requete>(e.connexion.get(), sql);
  if (std::find(e.lecturesEnCours.begin(), e.lecturesEnCours.end(), gardee.get()) ==
      e.lecturesEnCours.end()) {
    requete = gardee.get();
  } else {
    // The same statement read again from inside its own rows: a second one serves it.
    propre = std::make_unique<Requete>(e.connexion.get(), sql);
    requete = propre.get();
  }
  requete->debut();
  int position = 1;
  for (const ValeurSql& p : parametres) lier(*requete, position++, p);
  e.lecturesEnCours.push_back(requete);
  struct Fin {
    Etat& e;
    Requete* r;
    ~Fin() {
      e.lecturesEnCours.erase(std::find(e.lecturesEnCours.begin(), e.lecturesEnCours.end(), r));
      r->debut();
    }
  } fin{e, requete};
  int code;
  const LigneSql vue(requete);
  while ((code = requete->pas()) == SQLITE_ROW) ligne(vue);
  if (code != SQLITE_DONE) throw std::runtime_error(e.connexion.message());
}

std::int64_t Store::lireEntier(std::string_view sql, std::initializer_list<ValeurSql> parametres,
                               std::int64_t defaut) const {
  std::int64_t valeur = defaut;
  bool premiere = true;
  lire(sql, parametres, [&](const LigneSql& l) {
    if (premiere && !l.nulle(0)) valeur = l.entier(0);
    premiere = false;
  });
  return valeur;
}

void SqlDeTransaction::lire(std::string_view sql, std::initializer_list<ValeurSql> parametres,
                            const std::function<void(const LigneSql&)>& ligne) const {
  store_.lire(sql, parametres, ligne);
}

bool SqlDeTransaction::executer(std::string_view sql,
                                std::initializer_list<ValeurSql> parametres) {
  return store_.etat_->executerSql(sql, parametres);
}

bool LigneSql::nulle(int colonne) const {
  return static_cast<const Requete*>(requete_)->colonneNulle(colonne);
}
std::int64_t LigneSql::entier(int colonne) const {
  return static_cast<const Requete*>(requete_)->colonneEntier(colonne);
}
double LigneSql::reel(int colonne) const {
  return static_cast<const Requete*>(requete_)->colonneReel(colonne);
}
std::string_view LigneSql::texte(int colonne) const {
  return static_cast<const Requete*>(requete_)->colonneTexte(colonne);
}

std::vector<std::string> Store::cles() const {
  std::vector<std::string> liste;
  liste.reserve(etat_->valeurs.size());
  for (const auto& [cle, valeur] : etat_->valeurs) liste.push_back(cle);
  return liste;
}

std::uint64_t Store::revision(std::string_view cle) const {
  auto it = etat_->revisions.find(cle);
  return it == etat_->revisions.end() ? 0 : it->second;
}

bool Store::lectureSeule() const { return etat_->lectureSeule; }

std::shared_ptr<const void> Store::vueGardee(std::string_view cle,
                                             const std::type_info& type) const {
  return vueGardeeA(cle, type, revision(cle));
}

std::uint64_t Store::revisionDe(std::initializer_list<std::string_view> cles) const {
  std::uint64_t plusGrande = 0;
  for (std::string_view cle : cles) plusGrande = std::max(plusGrande, revision(cle));
  return plusGrande;
}

std::shared_ptr<const void> Store::vueGardeeA(std::string_view nom, const std::type_info& type,
                                              std::uint64_t revision) const {
  std::lock_guard<std::mutex> garde(etat_->verrouVues);
  auto it = etat_->vues.find(nom);
  if (it == etat_->vues.end()) return nullptr;
  for (const VueGardee& vue : it->second) {
    if (vue.type == type && vue.revision == revision) return vue.valeur;
  }
  return nullptr;
}

void Store::garderVueA(std::string_view nom, const std::type_info& type, std::uint64_t revision,
                       std::shared_ptr<const void> vue) const {
  std::lock_guard<std::mutex> garde(etat_->verrouVues);
  auto& liste = etat_->vues.try_emplace(std::string(nom)).first->second;
  for (VueGardee& gardee : liste) {
    if (gardee.type == type) {
      gardee.revision = revision;
      gardee.valeur = std::move(vue);
      return;
    }
  }
  liste.push_back(VueGardee{std::type_index(type), revision, std::move(vue)});
}

void Store::garderVueDeCles(std::string_view nom, std::initializer_list<std::string_view> lues,
                            const std::type_info& type, std::uint64_t revision,
                            std::shared_ptr<const void> vue) const {
  garderVueA(nom, type, revision, std::move(vue));
  std::lock_guard<std::mutex> garde(etat_->verrouVues);
  for (std::string_view cle : lues) {
    auto& noms = etat_->nomsParCle.try_emplace(std::string(cle)).first->second;
    if (std::find(noms.begin(), noms.end(), nom) == noms.end()) noms.emplace_back(nom);
  }
}

void Store::garderVue(std::string_view cle, const std::type_info& type, std::uint64_t revision,
                      std::shared_ptr<const void> vue) const {
  // A view built while the key was written meanwhile is not kept.
  if (revision == this->revision(cle)) garderVueA(cle, type, revision, std::move(vue));
}

Store::Reprise Store::reprendreVue(std::string_view cle, const std::type_info& type) const {
  Reprise reprise;
  reprise.revision = revision(cle);
  std::lock_guard<std::mutex> garde(etat_->verrouVues);
  auto it = etat_->suivis.find(cle);
  if (it == etat_->suivis.end()) return reprise;
  Suivi& suivi = it->second;
  auto vue = std::find_if(suivi.vues.begin(), suivi.vues.end(),
                          [&](const VueSuivieGardee& v) { return v.type == type; });
  if (vue == suivi.vues.end()) return reprise;
  if (vue->revision == reprise.revision) {
    reprise.vue = vue->valeur;
    reprise.aJour = true;
    return reprise;
  }
  auto debut = suivi.changements.begin();
  if (vue->revision != suivi.base) {
    debut = std::find_if(suivi.changements.begin(), suivi.changements.end(),
                         [&](const auto& c) { return c.first == vue->revision; });
    if (debut != suivi.changements.end()) ++debut;
  }
  // The view leaves the Store while it is brought up to date: a reader on another thread
  // meanwhile builds its own rather than seeing it change.
  std::shared_ptr<void> valeur = std::move(vue->valeur);
  suivi.vues.erase(vue);
  const bool complet =
      debut != suivi.changements.end() && suivi.changements.back().first == reprise.revision;
  if (!complet) return reprise;
  for (; debut != suivi.changements.end(); ++debut) reprise.changements.push_back(debut->second);
  reprise.vue = std::move(valeur);
  return reprise;
}

void Store::garderVueSuivie(std::string_view cle, const std::type_info& type,
                            std::uint64_t revision, std::shared_ptr<void> vue) const {
  if (revision != this->revision(cle)) return;
  std::lock_guard<std::mutex> garde(etat_->verrouVues);
  auto [it, nouveau] = etat_->suivis.try_emplace(std::string(cle));
  Suivi& suivi = it->second;
  if (nouveau) suivi.base = revision;
  auto gardee = std::find_if(suivi.vues.begin(), suivi.vues.end(),
                             [&](const VueSuivieGardee& v) { return v.type == type; });
  if (gardee == suivi.vues.end()) {
    suivi.vues.push_back(VueSuivieGardee{std::type_index(type), revision, std::move(vue)});
  } else {
    gardee->revision = revision;
    gardee->valeur = std::move(vue);
  }
  elaguer(suivi);
}

// ---- the steps of a write

template <class Travail>
bool Store::Etat::enTransaction(Travail&& travail) {
  if (!ecritures || !ecritures->commencer.debut().executer()) return false;
  // SQLite may already have rolled back by itself (a full disk does that).
  auto annulerSiOuverte = [&] {
    if (!sqlite3_get_autocommit(connexion.get())) ecritures->annuler.debut().executer();
  };
  bool commitRefuse = false;
  try {
    if (travail()) {
      if (ecritures->valider.debut().executer()) return true;
      commitRefuse = true;
    }
  } catch (...) {
    annulerSiOuverte();
    throw;
  }
  annulerSiOuverte();
  // A commit whose sync failed leaves its frames in the WAL, where the next opening would read
  // them back: the refused write would be there after a stop. Folding the WAL into the file
  // and emptying it drops them, when the disk allows; otherwise the next write overwrites them.
  if (commitRefuse) {
    sqlite3_wal_checkpoint_v2(connexion.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                              nullptr);
  }
  return false;
}

bool Store::Etat::poser(std::string_view cle, Valeur& v, std::int64_t ancienNumero) {
  auto& e = *ecritures;
  if (ancienNumero && !e.effacerLignes.debut().entier(1, ancienNumero).executer()) return false;
  e.poserValeur.debut().texte(1, cle);
  if (v.enLignes) {
    e.poserValeur.nul(2);
  } else {
    e.poserValeur.texte(2, v.brut);
  }
  if (e.poserValeur.pas() != SQLITE_ROW) return false;
  v.numero = e.poserValeur.colonneEntier(0);
  if (!e.poserValeur.executer()) return false;
  return !v.enLignes || v.fiches.empty() ||
         insererLignes(v.numero, v.rangs.front(), v.fiches.data(), v.fiches.size());
}

bool Store::Etat::insererLignes(std::int64_t numero, std::int64_t premier, const Fiche* fiches,
                                std::size_t n) {
  auto& requete = ecritures->insererLigne;
  for (std::size_t i = 0; i < n; ++i) {
    requete.debut().entier(1, premier + static_cast<std::int64_t>(i)).entier(2, numero);
    if (!requete.texte(3, fiches[i].id).texte(4, fiches[i].json).executer()) return false;
  }
  return true;
}

bool Store::Etat::ecrireEntier(std::string_view cle, Valeur nouvelle) {
  Valeur* ancienne = trouver(cle);
  std::int64_t ancienNumero = ancienne ? ancienne->numero : 0;
  if (nouvelle.enLignes) {
    nouvelle.rangs.resize(nouvelle.fiches.size());
    for (std::size_t i = 0; i < nouvelle.rangs.size(); ++i) {
      nouvelle.rangs[i] = rangMax + 1 + static_cast<std::int64_t>(i);
    }
  }
  Modification m;
  m.entiere = true;
  if (nouvelle.enLignes || genreDe(cle) == Genre::collection) {
    for (std::size_t i = 0; i < nouvelle.fiches.size(); ++i) {
      m.ajoutes.emplace_back(nouvelle.enLignes ? nouvelle.rangs[i] : 0, &nouvelle.fiches[i]);
    }
  }
  if (!enTransaction([&] { return poser(cle, nouvelle, ancienNumero) && suivreDerivees(cle, m); })) {
    return false;
  }
  if (!nouvelle.rangs.empty()) rangMax = nouvelle.rangs.back();
  if (ancienne) {
    *ancienne = std::move(nouvelle);
  } else {
    valeurs.emplace(std::string(cle), std::move(nouvelle));
  }
  toucher(cle);
  return true;
}

void Store::Etat::valider(const std::vector<Fiche>& fiches) {
  for (const auto& f : fiches) {
    if (!lecteur.estFiche(f.json, f.id)) {
      throw std::invalid_argument("fiche sans son id ou mal formée : " + f.id);
    }
  }
}

// ---- writes

bool Store::ecrireTexte(std::string_view cle, std::string_view json) {
  Etat& e = *etat_;
  if (genreDe(cle) == Genre::collection) {
    Decoupage d = e.lecteur.decouper(json);
    if (d.toutesQualifiees) return e.ecrireEntier(cle, valeurEnLignes(std::move(d.fiches)));
    return e.ecrireEntier(cle, brute(std::string(json), std::move(d.fiches)));
  }
  return e.ecrireEntier(cle, brute(std::string(json), e.fichesBrutes(json)));
}

bool Store::remplacerCollection(std::string_view cle, const std::vector<Fiche>& fiches) {
  etat_->valider(fiches);
  return etat_->ecrireEntier(cle, depuisListe(cle, fiches));
}

bool Store::insererEnTete(std::string_view cle, const std::vector<Fiche>& nouvelles) {
  return insererEnTeteLimite(cle, nouvelles, SIZE_MAX);
}

bool Store::insererEnTeteLimite(std::string_view cle, const std::vector<Fiche>& nouvelles,
                                std::size_t maximum) {
  Etat& e = *etat_;
  e.valider(nouvelles);
  std::size_t k = std::min(nouvelles.size(), maximum);
  Valeur* v = e.trouver(cle);
  if (!v || !v->enLignes) {
    std::vector<Fiche> liste(nouvelles.begin(), nouvelles.begin() + static_cast<std::ptrdiff_t>(k));
    if (v) liste.insert(liste.end(), v->fiches.begin(), v->fiches.end());
    if (liste.size() > maximum) liste.resize(maximum);
    return e.ecrireEntier(cle, depuisListe(cle, std::move(liste)));
  }
  std::int64_t premier = e.rangMin - static_cast<std::int64_t>(k);
  Modification m;
  for (std::size_t i = 0; i < k; ++i) {
    m.ajoutes.emplace_back(premier + static_cast<std::int64_t>(i), &nouvelles[i]);
  }
  bool ok = e.enTransaction([&] {
    if (!e.insererLignes(v->numero, premier, nouvelles.data(), k)) return false;
    if (maximum != SIZE_MAX) {
      // The new rows come first: whatever lies past the maximum goes.
      auto& au = e.ecritures->lignesAuDela.debut().entier(1, v->numero);
      au.entier(2, static_cast<std::int64_t>(maximum));
      if (!rangsRendus(au, m.retires)) return false;
      for (std::int64_t rang : m.retires) {
        if (!e.ecritures->retirerLigne.debut().entier(1, rang).executer()) return false;
      }
    }
    return e.suivreDerivees(cle, m);
  });
  if (!ok) return false;
  const bool coupee = !m.retires.empty();
  if (k > 0) e.rangMin = premier;
  if (v->chargee) {
    v->fiches.insert(v->fiches.begin(), nouvelles.begin(),
                     nouvelles.begin() + static_cast<std::ptrdiff_t>(k));
    std::vector<std::int64_t> rangs(k);
    for (std::size_t i = 0; i < k; ++i) rangs[i] = premier + static_cast<std::int64_t>(i);
    v->rangs.insert(v->rangs.begin(), rangs.begin(), rangs.end());
    v->fiches.resize(std::min(v->fiches.size(), maximum));
    v->rangs.resize(v->fiches.size());
  }
  // Records dropped from the end are not a change the followed views are told about.
  if (coupee) {
    e.toucher(cle);
  } else {
    e.noter(cle, Changement::Nature::enTete, nouvelles.data(), k);
  }
  return true;
}

namespace {

// Replaces in a list every record with the fiche's id; false when none has it.
bool remplacerDans(std::vector<Fiche>& liste, const Fiche& fiche) {
  bool trouve = false;
  for (auto& f : liste) {
    if (f.id == fiche.id) {
      f.json = fiche.json;
      trouve = true;
    }
  }
  return trouve;
}

Modification remplacees(const std::vector<std::int64_t>& rangs, const Fiche& fiche) {
  Modification m;
  m.retires = rangs;
  for (std::int64_t rang : rangs) m.ajoutes.emplace_back(rang, &fiche);
  return m;
}

std::size_t indexDuRang(const std::vector<std::int64_t>& rangs, std::int64_t rang) {
  return static_cast<std::size_t>(std::lower_bound(rangs.begin(), rangs.end(), rang) -
                                  rangs.begin());
}

}  // namespace

bool Store::remplacerFiche(std::string_view cle, const Fiche& fiche) {
  Etat& e = *etat_;
  e.valider({fiche});
  Valeur* v = e.trouver(cle);
  if (!v) return true;
  if (!v->enLignes) {
    std::vector<Fiche> liste = v->fiches;
    if (!remplacerDans(liste, fiche)) return true;
    return e.ecrireEntier(cle, depuisListe(cle, std::move(liste)));
  }
  std::vector<std::int64_t> rangs;
  bool ok = e.enTransaction([&] {
    auto& r = e.ecritures->remplacerLignes;
    if (!rangsRendus(r.debut().entier(1, v->numero).texte(2, fiche.id).texte(3, fiche.json),
                     rangs)) {
      return false;
    }
    return rangs.empty() || e.suivreDerivees(cle, remplacees(rangs, fiche));
  });
  if (!ok) return false;
  if (v->chargee) {
    for (auto rang : rangs) v->fiches[indexDuRang(v->rangs, rang)].json = fiche.json;
  }
  if (!rangs.empty()) e.noter(cle, Changement::Nature::remplacement, &fiche, 1);
  return true;
}

bool Store::remplacerOuInserer(std::string_view cle, const Fiche& fiche) {
  Etat& e = *etat_;
  e.valider({fiche});
  Valeur* v = e.trouver(cle);
  if (!v || !v->enLignes) {
    std::vector<Fiche> liste;
    if (v) liste = v->fiches;
    if (!remplacerDans(liste, fiche)) liste.insert(liste.begin(), fiche);
    return e.ecrireEntier(cle, depuisListe(cle, std::move(liste)));
  }
  std::vector<std::int64_t> rangs;
  std::int64_t premier = e.rangMin - 1;
  bool ok = e.enTransaction([&] {
    auto& r = e.ecritures->remplacerLignes;
    if (!rangsRendus(r.debut().entier(1, v->numero).texte(2, fiche.id).texte(3, fiche.json),
                     rangs)) {
      return false;
    }
    if (!rangs.empty()) return e.suivreDerivees(cle, remplacees(rangs, fiche));
    Modification m;
    m.ajoutes.emplace_back(premier, &fiche);
    return e.insererLignes(v->numero, premier, &fiche, 1) && e.suivreDerivees(cle, m);
  });
  if (!ok) return false;
  if (rangs.empty()) e.rangMin = premier;
  if (v->chargee && rangs.empty()) {
    v->fiches.insert(v->fiches.begin(), fiche);
    v->rangs.insert(v->rangs.begin(), premier);
  }
  if (v->chargee) {
    for (auto rang : rangs) v->fiches[indexDuRang(v->rangs, rang)].json = fiche.json;
  }
  e.noter(cle, rangs.empty() ? Changement::Nature::enTete : Changement::Nature::remplacement,
          &fiche, 1);
  return true;
}

bool Store::retirerFiche(std::string_view cle, std::string_view id) {
  Etat& e = *etat_;
  Valeur* v = e.trouver(cle);
  if (!v) return true;
  if (!v->enLignes) {
    std::vector<Fiche> liste = v->fiches;
    auto fin =
        std::remove_if(liste.begin(), liste.end(), [&](const Fiche& f) { return f.id == id; });
    if (fin == liste.end()) return true;
    liste.erase(fin, liste.end());
    return e.ecrireEntier(cle, depuisListe(cle, std::move(liste)));
  }
  std::vector<std::int64_t> rangs;
  bool ok = e.enTransaction([&] {
    if (!rangsRendus(e.ecritures->retirerLignes.debut().entier(1, v->numero).texte(2, id),
                     rangs)) {
      return false;
    }
    Modification m;
    m.retires = rangs;
    return rangs.empty() || e.suivreDerivees(cle, m);
  });
  if (!ok) return false;
  for (auto it = rangs.rbegin(); v->chargee && it != rangs.rend(); ++it) {
    auto index = static_cast<std::ptrdiff_t>(indexDuRang(v->rangs, *it));
    v->fiches.erase(v->fiches.begin() + index);
    v->rangs.erase(v->rangs.begin() + index);
  }
  if (!rangs.empty()) e.toucher(cle);
  return true;
}

bool Store::supprimer(std::string_view cle) {
  Etat& e = *etat_;
  Valeur* v = e.trouver(cle);
  if (!v) return true;
  Modification m;
  m.entiere = true;
  bool ok = e.enTransaction([&] {
    return e.ecritures->effacerLignes.debut().entier(1, v->numero).executer() &&
           e.ecritures->effacerValeur.debut().entier(1, v->numero).executer() &&
           e.suivreDerivees(cle, m);
  });
  if (!ok) return false;
  e.valeurs.erase(e.valeurs.find(cle));
  e.toucher(cle);
  return true;
}

bool Store::remplacerValeurs(const std::vector<std::string>& retirees,
                             const std::vector<std::pair<std::string, std::string>>& ecrites) {
  Etat& e = *etat_;
  // The new values, read as ecrireTexte reads them, with rangs above every row in the file.
  std::map<std::string, Valeur, std::less<>> nouvelles;
  std::int64_t rang = e.rangMax;
  for (const auto& [cle, json] : ecrites) {
    Valeur v;
    if (genreDe(cle) == Genre::collection) {
      Decoupage d = e.lecteur.decouper(json);
      v = d.toutesQualifiees ? valeurEnLignes(std::move(d.fiches))
                             : brute(std::string(json), std::move(d.fiches));
    } else {
      v = brute(std::string(json), e.fichesBrutes(json));
    }
    if (v.enLignes) {
      v.rangs.resize(v.fiches.size());
      for (auto& r : v.rangs) r = ++rang;
    }
    nouvelles.insert_or_assign(cle, std::move(v));
  }
  std::vector<std::string> effacees;
  for (const std::string& cle : retirees) {
    if (!nouvelles.contains(cle) && e.trouver(cle)) effacees.push_back(cle);
  }
  const bool ok = e.enTransaction([&] {
    for (const std::string& cle : effacees) {
      const std::int64_t numero = e.trouver(cle)->numero;
      Modification m;
      m.entiere = true;
      if (!e.ecritures->effacerLignes.debut().entier(1, numero).executer() ||
          !e.ecritures->effacerValeur.debut().entier(1, numero).executer() ||
          !e.suivreDerivees(cle, m)) {
        return false;
      }
    }
    for (auto& [cle, v] : nouvelles) {
      const Valeur* ancienne = e.trouver(cle);
      Modification m;
      m.entiere = true;
      if (v.enLignes || genreDe(cle) == Genre::collection) {
        for (std::size_t i = 0; i < v.fiches.size(); ++i) {
          m.ajoutes.emplace_back(v.enLignes ? v.rangs[i] : 0, &v.fiches[i]);
        }
      }
      if (!e.poser(cle, v, ancienne ? ancienne->numero : 0) || !e.suivreDerivees(cle, m)) {
        return false;
      }
    }
    return true;
  });
  if (!ok) return false;
  e.rangMax = rang;
  for (const std::string& cle : effacees) {
    e.valeurs.erase(e.valeurs.find(cle));
    e.toucher(cle);
  }
  for (auto& [cle, v] : nouvelles) {
    // A restored history stays in the file, like one just opened: readers ask for what they show.
    if (v.enLignes) {
      std::vector<Fiche>().swap(v.fiches);
      std::vector<std::int64_t>().swap(v.rangs);
      v.chargee = false;
    }
    e.valeurs.insert_or_assign(cle, std::move(v));
    e.toucher(cle);
  }
  return true;
}

// ---- the readers and writers of the rules

Fiche versFiche(const nlohmann::json& fiche) {
  if (!fiche.is_object() || !fiche.contains("id") || !fiche["id"].is_string()) {
    throw std::invalid_argument("une fiche doit être un objet avec un id texte");
  }
  const auto& id = fiche["id"].get_ref<const std::string&>();
  auto texte = fiche.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (utf8Valide(id)) return Fiche{id, std::move(texte)};
  // The text carries the id with its invalid bytes replaced; the row's id must match it.
  auto lu = nlohmann::json::parse(
      nlohmann::json(id).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  return Fiche{lu.get<std::string>(), std::move(texte)};
}

nlohmann::json lireCollection(const Store& store, std::string_view cle) {
  auto liste = nlohmann::json::array();
  for (const auto& f : store.fiches(cle)) {
    auto fiche = nlohmann::json::parse(f.json, nullptr, false);
    if (!fiche.is_discarded()) liste.push_back(std::move(fiche));
  }
  return liste;
}

namespace {

bool estListeDeFiches(const nlohmann::json& valeur) {
  return valeur.is_array() && std::all_of(valeur.begin(), valeur.end(), [](const auto& f) {
           return f.is_object() && f.contains("id") && f["id"].is_string();
         });
}

}  // namespace

bool ecrireValeur(Store& store, std::string_view cle, const nlohmann::json& valeur) {
  if (genreDe(cle) == Genre::collection && estListeDeFiches(valeur)) {
    std::vector<Fiche> fiches;
    fiches.reserve(valeur.size());
    for (const auto& f : valeur) fiches.push_back(versFiche(f));
    return store.remplacerCollection(cle, fiches);
  }
  return store.ecrireTexte(cle,
                           valeur.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void enregistrer(Store& store, std::string_view cle, const nlohmann::json& valeur) {
  if (!ecrireValeur(store, cle, valeur)) throw ErreurStockage();
}

nlohmann::json lireFiche(const Store& store, std::string_view cle, const nlohmann::json& defauts) {
  auto texte = store.texte(cle);
  if (!texte) return defauts;
  auto lu = nlohmann::json::parse(*texte, nullptr, false);
  if (lu.is_discarded() || !lu.is_object()) return defauts;
  nlohmann::json resultat = defauts.is_object() ? defauts : nlohmann::json::object();
  resultat.update(lu);
  return resultat;
}

void enregistrerEnTete(Store& store, std::string_view cle,
                       const std::vector<nlohmann::json>& fiches) {
  std::vector<Fiche> nouvelles;
  nouvelles.reserve(fiches.size());
  for (const auto& f : fiches) nouvelles.push_back(versFiche(f));
  if (!store.insererEnTete(cle, nouvelles)) throw ErreurStockage();
}

void enregistrerFiche(Store& store, std::string_view cle, const nlohmann::json& fiche) {
  if (!store.remplacerOuInserer(cle, versFiche(fiche))) throw ErreurStockage();
}

void enregistrerRetrait(Store& store, std::string_view cle, std::string_view id) {
  if (!store.retirerFiche(cle, id)) throw ErreurStockage();
}

}  // namespace kelvo
