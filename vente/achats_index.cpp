/*
 * Turns stored purchases and supplier payments into rows of two SQL index tables, then answers
 * questions about debts, totals, months, numbers and pages from those rows rather than from the
 * full lists. Triggers on the index tables keep running sums per supplier and per month, so a
 * total or a debt is a lookup instead of a scan. A debt is what the open purchases lack less the
 * payments, and a short walk over the open purchases then finds its due date. Paging picks rows in
 * the index and loads the JSON records of that page. The public functions that read the index call
 * deriverAchats first; the lookups by id go to the record itself.
 */
#include "vente/achats_index.hpp"

#include <simdjson.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "core/cles.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/store.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

namespace {

// An absent text is bound as SQL NULL, not as an empty string: the summary triggers test mois IS
// NOT NULL, so an empty string would create a month of its own.
ValeurSql texteOuNul(const std::optional<std::string>& texte) {
  return texte ? ValeurSql(*texte) : ValeurSql(nullptr);
}

std::optional<nlohmann::json> objetDeLaFiche(const Fiche& fiche) {
  // With exceptions turned off, nlohmann returns a discarded value for malformed text. That value
  // is not an object, so the next test covers both bad JSON and JSON of another kind.
  nlohmann::json objet = nlohmann::json::parse(fiche.json, nullptr, false);
  if (!objet.is_object()) return std::nullopt;
  return objet;
}

// A JSON value read by simdjson as nlohmann's parser gives it (a whole number not below zero is
// unsigned, a negative one signed, any other a real); false when it holds something else.
bool versNlohmann(simdjson::dom::element e, nlohmann::json& sortie) {
  switch (e.type()) {
    case simdjson::dom::element_type::ARRAY: {
      const simdjson::dom::array tableau = e.get_array().value_unsafe();
      sortie = nlohmann::json::array();
      for (const simdjson::dom::element x : tableau) {
        nlohmann::json v;
        // A failure at any depth makes the whole conversion fail; the partly filled value must
        // then be dropped, as achatSansLignes does.
        if (!versNlohmann(x, v)) return false;
        sortie.push_back(std::move(v));
      }
      return true;
    }
    case simdjson::dom::element_type::OBJECT: {
      const simdjson::dom::object objet = e.get_object().value_unsafe();
      sortie = nlohmann::json::object();
      for (const auto [cle, x] : objet) {
        // The slot is created before its value is converted. A key that occurs twice is assigned
        // twice, so its last value stays.
        if (!versNlohmann(x, sortie[std::string(cle)])) return false;
      }
      return true;
    }
    case simdjson::dom::element_type::INT64: {
      const std::int64_t i = e.get_int64().value_unsafe();
      // simdjson reports 5 and -5 both as INT64; 5 is stored as unsigned and -5 as signed, so the
      // result has the same number types as a record parsed by nlohmann.
      sortie = i >= 0 ? nlohmann::json(static_cast<std::uint64_t>(i)) : nlohmann::json(i);
      return true;
    }
    // Whole numbers too large for a signed 64-bit integer arrive here.
    case simdjson::dom::element_type::UINT64:
      sortie = e.get_uint64().value_unsafe();
      return true;
    case simdjson::dom::element_type::DOUBLE:
      sortie = e.get_double().value_unsafe();
      return true;
    case simdjson::dom::element_type::STRING:
      sortie = std::string(e.get_string().value_unsafe());
      return true;
    case simdjson::dom::element_type::BOOL:
      sortie = e.get_bool().value_unsafe();
      return true;
    case simdjson::dom::element_type::NULL_VALUE:
      sortie = nullptr;
      return true;
  }
  // Reached only for an element type the switch does not name; the caller then falls back to the
  // other parser.
  return false;
}

// Produces the index row of one purchase, or none when its text is not a JSON object. The lines
// are not needed here, so the cheaper achatSansLignes is enough.
void deriverAchat(const Fiche& fiche, LignesDerivees& lignes) {
  const std::optional<Achat> lu = achatSansLignes(fiche);
  if (!lu) return;
  const Achat& a = *lu;
  const auto serie = serieDuNumero(a.numero);
  // manque, what the purchase still lacks, is above 0 only for an open purchase. A total of 161000
  // with 61000 paid gives 100000; the same purchase once cancelled gives 0, as does one paid in
  // full. The partial index on manque > 0 and the sum du both rely on this.
  const bool ouvert = !a.annule && a.total > a.paye;
  // The values follow the order of t.colonnes in construireTableAchats; a column added or moved
  // there must be added or moved here too. A number that serieDuNumero cannot split gets a NULL
  // serie and the counter 0.
  lignes.ajouter({a.id, a.date, texteOuNul(moisDAchat(a.date)), a.numero,
                  serie ? ValeurSql(serie->serie) : ValeurSql(nullptr),
                  serie ? serie->entier : std::int64_t{0}, a.fournisseurId, a.total, a.paye,
                  std::int64_t{a.annule ? 1 : 0}, ouvert ? a.reste() : std::int64_t{0},
                  texteOuNul(a.echeance)});
}

// Same scheme as deriverAchat, in the column order of construireTablePaiements. The amount stays a
// real because payments are kept as entered, without rounding.
void deriverPaiement(const Fiche& fiche, LignesDerivees& lignes) {
  const auto objet = objetDeLaFiche(fiche);
  if (!objet) return;
  const PaiementFournisseur p = lirePaiementFournisseur(*objet);
  const auto serie = serieDuNumero(p.numero);
  lignes.ajouter({p.id, p.date, p.numero, serie ? ValeurSql(serie->serie) : ValeurSql(nullptr),
                  serie ? serie->entier : std::int64_t{0}, p.fournisseurId, p.montant});
}

// Describes the purchase index: its columns, its indexes, its two summary tables and the triggers
// that maintain them. The statements of remplirResumes add to rows that already exist, so they
// need empty summaries to start from. Their WHERE true is required by SQLite's grammar: without a
// WHERE, the ON of ON CONFLICT after a SELECT would be read as a join condition.
TableDerivee construireTableAchats() {
  TableDerivee t;
  t.nom = kTableAchats;
  t.cle = std::string(cles::achats);
  t.version = 1;
  t.colonnes = {"id TEXT",
                "date TEXT",
                "mois TEXT",
                "numero TEXT",
                "serie TEXT",
                "numeroEntier INTEGER",
                "fournisseurId TEXT",
                "total INTEGER",
                "paye INTEGER",
                "annule INTEGER",
                "manque INTEGER",
                "echeance TEXT"};
  t.resumes = {kAchatsParFournisseur, kAchatsParMois};
  // An insert adds a purchase to the sums and a delete takes the same amounts away. A cancelled
  // purchase still counts in the supplier's nombre but adds 0 to total and paye, and is left out
  // of the month entirely. nombre therefore tells when the last row is gone and the summary row
  // can be deleted. There is no UPDATE trigger: the sums follow a changed purchase only if its row
  // is deleted and inserted again.
  t.schema = R"(
CREATE INDEX IF NOT EXISTS achats_index_par_serie ON achats_index(serie, numeroEntier);
CREATE INDEX IF NOT EXISTS achats_index_par_fournisseur ON achats_index(fournisseurId, rang);
CREATE INDEX IF NOT EXISTS achats_index_ouverts ON achats_index(fournisseurId, date DESC, rang)
  WHERE manque > 0;
CREATE TABLE IF NOT EXISTS achats_par_fournisseur(fournisseurId TEXT PRIMARY KEY,
  nombre INTEGER NOT NULL, total INTEGER NOT NULL, paye INTEGER NOT NULL, du INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS achats_par_mois(mois TEXT PRIMARY KEY, nombre INTEGER NOT NULL,
  total INTEGER NOT NULL);
CREATE TRIGGER IF NOT EXISTS achats_index_ajout AFTER INSERT ON achats_index BEGIN
  INSERT INTO achats_par_fournisseur(fournisseurId, nombre, total, paye, du)
  VALUES(NEW.fournisseurId, 1, CASE WHEN NEW.annule = 0 THEN NEW.total ELSE 0 END,
         CASE WHEN NEW.annule = 0 THEN NEW.paye ELSE 0 END, NEW.manque)
  ON CONFLICT(fournisseurId) DO UPDATE SET nombre = nombre + 1, total = total + excluded.total,
    paye = paye + excluded.paye, du = du + excluded.du;
  INSERT INTO achats_par_mois(mois, nombre, total)
  SELECT NEW.mois, 1, NEW.total WHERE NEW.mois IS NOT NULL AND NEW.annule = 0
  ON CONFLICT(mois) DO UPDATE SET nombre = nombre + 1, total = total + excluded.total;
END;
CREATE TRIGGER IF NOT EXISTS achats_index_retrait AFTER DELETE ON achats_index BEGIN
  UPDATE achats_par_fournisseur SET nombre = nombre - 1,
    total = total - CASE WHEN OLD.annule = 0 THEN OLD.total ELSE 0 END,
    paye = paye - CASE WHEN OLD.annule = 0 THEN OLD.paye ELSE 0 END, du = du - OLD.manque
  WHERE fournisseurId = OLD.fournisseurId;
  DELETE FROM achats_par_fournisseur WHERE fournisseurId = OLD.fournisseurId AND nombre = 0;
  UPDATE achats_par_mois SET nombre = nombre - 1, total = total - OLD.total
  WHERE mois = OLD.mois AND OLD.annule = 0;
  DELETE FROM achats_par_mois WHERE mois = OLD.mois AND nombre = 0;
END;
)";
  // The insert trigger's additions, done once over the rows of a rebuild in their order.
  t.remplirResumes = R"(
INSERT INTO achats_par_fournisseur(fournisseurId, nombre, total, paye, du)
  SELECT r.fournisseurId, 1, CASE WHEN r.annule = 0 THEN r.total ELSE 0 END,
    CASE WHEN r.annule = 0 THEN r.paye ELSE 0 END, r.manque
  FROM achats_index AS r WHERE true ORDER BY r.rowid
  ON CONFLICT(fournisseurId) DO UPDATE SET nombre = nombre + 1, total = total + excluded.total,
    paye = paye + excluded.paye, du = du + excluded.du;
INSERT INTO achats_par_mois(mois, nombre, total)
  SELECT r.mois, 1, r.total FROM achats_index AS r
  WHERE r.mois IS NOT NULL AND r.annule = 0 ORDER BY r.rowid
  ON CONFLICT(mois) DO UPDATE SET nombre = nombre + 1, total = total + excluded.total;
)";
  // Called with one record at a time; it may add no row, in which case the record is absent from
  // the index and from the sums.
  t.deriver = deriverAchat;
  return t;
}

// The payment counterpart of construireTableAchats, with one summary per supplier and none per
// month. The same rule on empty summaries applies to its remplirResumes.
TableDerivee construireTablePaiements() {
  TableDerivee t;
  t.nom = kTablePaiementsFournisseurs;
  t.cle = std::string(cles::paiementsFournisseurs);
  t.version = 1;
  t.colonnes = {"id TEXT",
                "date TEXT",
                "numero TEXT",
                "serie TEXT",
                "numeroEntier INTEGER",
                "fournisseurId TEXT",
                "montant REAL"};
  t.resumes = {kPaiementsParFournisseur};
  // montant is a sum of reals, and adding then subtracting reals can leave a tiny remainder.
  // Deleting the summary row by nombre = 0, rather than by a zero amount, removes such a remainder
  // along with the last payment.
  t.schema = R"(
CREATE INDEX IF NOT EXISTS paiements_fournisseurs_index_par_serie
  ON paiements_fournisseurs_index(serie, numeroEntier);
CREATE INDEX IF NOT EXISTS paiements_fournisseurs_index_par_fournisseur
  ON paiements_fournisseurs_index(fournisseurId, rang);
CREATE TABLE IF NOT EXISTS paiements_par_fournisseur(fournisseurId TEXT PRIMARY KEY,
  nombre INTEGER NOT NULL, montant REAL NOT NULL);
CREATE TRIGGER IF NOT EXISTS paiements_fournisseurs_index_ajout
AFTER INSERT ON paiements_fournisseurs_index BEGIN
  INSERT INTO paiements_par_fournisseur(fournisseurId, nombre, montant)
  VALUES(NEW.fournisseurId, 1, NEW.montant)
  ON CONFLICT(fournisseurId) DO UPDATE SET nombre = nombre + 1,
    montant = montant + excluded.montant;
END;
CREATE TRIGGER IF NOT EXISTS paiements_fournisseurs_index_retrait
AFTER DELETE ON paiements_fournisseurs_index BEGIN
  UPDATE paiements_par_fournisseur SET nombre = nombre - 1, montant = montant - OLD.montant
  WHERE fournisseurId = OLD.fournisseurId;
  DELETE FROM paiements_par_fournisseur WHERE fournisseurId = OLD.fournisseurId AND nombre = 0;
END;
)";
  // The insert trigger's additions, done once over the rows of a rebuild in the order they were
  // inserted: the amounts as entered are reals, whose sum depends on that order.
  t.remplirResumes = R"(
INSERT INTO paiements_par_fournisseur(fournisseurId, nombre, montant)
  SELECT r.fournisseurId, 1, r.montant FROM paiements_fournisseurs_index AS r
  WHERE true ORDER BY r.rowid
  ON CONFLICT(fournisseurId) DO UPDATE SET nombre = nombre + 1,
    montant = montant + excluded.montant;
)";
  t.deriver = deriverPaiement;
  return t;
}

// The stem prochainNumero puts before the counter for that prefix and year ("ACH-2025-").
std::string soucheDe(std::string_view prefixe, int annee) {
  // An empty list yields the first number of the year, such as ACH-2025-000001. Cutting its last
  // six characters leaves the stem, so the 6 below must stay equal to the width of that counter.
  const std::string premier = prochainNumero(std::vector<std::string>{}, prefixe, annee);
  return premier.substr(0, premier.size() - 6);
}

// What the debts read of one supplier in the summaries: the sum of what its open purchases lack
// and the sum of its payments.
struct Sommes {
  // Set when either summary has a row for the supplier. It separates a supplier who owes nothing
  // from one without any purchase or payment.
  bool trouve = false;
  // Whole FCFA, read from the column du of achats_par_fournisseur, before payments are taken off.
  std::int64_t manque = 0;
  double paye = 0;
};

// The due date of the oldest open purchase still lacking something once the supplier's payments
// settled its open purchases oldest first, `du` being what remains owed. Walking them newest
// first, that purchase is the one where the amounts lacking reach `du`: everything older is
// covered, so only the purchases not yet paid for are read.
std::optional<std::string> echeanceNonCouverte(const Store& store, std::string_view fournisseurId,
                                               double du) {
  // Example: open purchases lack 100, 200 and 300, oldest first, and payments come to 150, so du
  // is 450. Read newest first, the running sum is 300, then 500, which reaches 450 at the second
  // purchase. That agrees with paying oldest first: 150 covers the 100 and 50 of the 200. Rows are
  // read 32 at a time, as the answer may lie near the newest end.
  constexpr std::int64_t kLot = 32;
  double cumul = 0;
  bool trouvee = false;
  std::optional<std::string> echeance;
  for (std::int64_t debut = 0; !trouvee; debut += kLot) {
    std::int64_t lues = 0;
    store.lire(
        "SELECT manque, echeance FROM achats_index WHERE fournisseurId = ?1 AND manque > 0 "
        "ORDER BY date DESC, rang, rowid LIMIT ?2 OFFSET ?3",
        {std::string(fournisseurId), kLot, debut}, [&](const LigneSql& l) {
          ++lues;
          // The rest of the batch still arrives after the answer is found; ignoring it keeps the
          // first match.
          if (trouvee) return;
          cumul += static_cast<double>(l.entier(0));
          // The test is strict so that equality stops here: when the sum equals du exactly, the
          // purchases older than this one are fully covered.
          if (cumul < du) return;
          trouvee = true;
          // An open purchase may have no due date. trouvee is kept apart from echeance so that the
          // search still ends on it and returns nullopt, instead of moving on to an older
          // purchase.
          if (!l.nulle(1)) echeance = std::string(l.texte(1));
        });
    // A batch that is not full was the last one. Without this exit, a sum that stays below du
    // would keep the loop running on empty batches.
    if (lues < kLot) break;
  }
  return echeance;
}

// The debt the reference gives a supplier from those sums: payments cover the open purchases up
// to what they lack, never beyond, and a negative sum covers nothing.
DetteFournisseur detteDesSommes(const Store& store, std::string fournisseurId,
                                const Sommes& sommes) {
  DetteFournisseur dette;
  dette.fournisseurId = std::move(fournisseurId);
  const double manque = static_cast<double>(sommes.manque);
  // With 161000 lacking and 50000 paid, du is 111000. With 200000 paid, the inner min limits the
  // cover to 161000 and du is 0, so the excess of 39000 is ignored.
  const double du = manque - std::min(manque, std::max(0.0, sommes.paye));
  // A settled supplier keeps the defaults, du 0 and no due date, and the walk over its purchases
  // is skipped.
  if (!(du > 0)) return dette;
  dette.du = du;
  dette.echeance = echeanceNonCouverte(store, dette.fournisseurId, du);
  return dette;
}

// Runs a selection and reads its records with lire, in the order received. The callers' queries
// return the id first and the JSON second. They use LEFT JOIN so that an index row matching no
// fiches row on both rang and id still yields its id, with a NULL text. Records that are not JSON
// objects are dropped, so a page can hold fewer items than asked for.
template <class T, class Lecteur>
std::vector<T> lireSelection(const Store& store, std::string_view cle, std::string_view sql,
                             std::initializer_list<ValeurSql> parametres, Lecteur lire) {
  std::vector<T> liste;
  for (const Fiche& f : fichesSelectionnees(store, cle, sql, parametres)) {
    if (const auto objet = objetDeLaFiche(f)) liste.push_back(lire(*objet));
  }
  return liste;
}

// SQLite takes signed 64-bit integers. A plain cast of the largest size_t would give -1; here it
// becomes INT64_MAX, which still works as "no limit".
std::int64_t borne(std::size_t n) {
  return static_cast<std::int64_t>(std::min<std::size_t>(n, INT64_MAX));
}

}  // namespace

// Reads a purchase with lignes left empty; total, paye and the other members are the stored ones.
// The result must not be written back, since the purchase would lose its lines.
std::optional<Achat> achatSansLignes(const Fiche& fiche) {
  // One parser per thread, its buffers kept from one record to the next.
  thread_local simdjson::dom::parser parseur;
  // lu points into the buffers of parseur and is valid until this thread parses again, so the
  // members are copied into objet before anything else is done with them.
  simdjson::dom::object lu;
  if (parseur.parse(fiche.json).get_object().get(lu) == simdjson::SUCCESS) {
    nlohmann::json objet = nlohmann::json::object();
    bool complet = true;
    for (const auto [cle, valeur] : lu) {
      // Skipping the lines avoids building an nlohmann value for each of them, which is where the
      // time is saved on long purchases.
      if (cle == "lignes") continue;
      // The key already exists in objet when the conversion fails, so the flag is what keeps a
      // half-built record from being used.
      if (!versNlohmann(valeur, objet[std::string(cle)])) complet = false;
    }
    if (complet) return lireAchat(objet);
  }
  // What simdjson refuses (a number beyond its range, a text that is not an object…) is read as
  // nlohmann reads it.
  const auto objet = objetDeLaFiche(fiche);
  if (!objet) return std::nullopt;
  nlohmann::json sansLignes = *objet;
  // Keeps both paths alike: lireAchat gets no lines here either. Erasing a key that is absent does
  // nothing.
  sansLignes.erase("lignes");
  return lireAchat(sansLignes);
}

// The description is built on the first call and lives until the program ends, so the reference
// can be kept. C++ makes this first initialisation safe between threads.
const TableDerivee& tableAchats() {
  static const TableDerivee table = construireTableAchats();
  return table;
}

const TableDerivee& tablePaiementsFournisseurs() {
  static const TableDerivee table = construireTablePaiements();
  return table;
}

// Both tables are derived together because a debt combines purchases and payments; deriving one
// alone could set new payments against old purchases.
void deriverAchats(const Store& store, const Progression& progression) {
  store.deriver(tableAchats(), progression);
  store.deriver(tablePaiementsFournisseurs(), progression);
}

// Gives the UTC month as YYYY-MM: "2025-03-01T08:00:00.000Z" gives "2025-03". A text ending in Z
// is cut without further checks.
std::optional<std::string> moisDAchat(std::string_view date) {
  // Stored dates are UTC texts already; any other form is read as an instant first.
  if (date.size() >= 7 && date.back() == 'Z') return std::string(date.substr(0, 7));
  // A date that cannot be read has no month. deriverAchat then stores NULL, and the purchase
  // counts for its supplier but in no monthly total.
  std::int64_t ms = 0;
  if (!lireInstant(std::string(date), ms)) return std::nullopt;
  return isoUtc(ms).substr(0, 7);
}

// The index is derived first so that the numbers already stored are taken into account. For 2025
// the series to continue is the one with the stem "ACH-2025-".
std::string prochainNumeroAchat(const Store& store, int annee) {
  deriverAchats(store);
  return numeroSuivant(store, kTableAchats, soucheDe(kPrefixeAchat, annee));
}

std::string prochainNumeroPaiementFournisseur(const Store& store, int annee) {
  deriverAchats(store);
  return numeroSuivant(store, kTablePaiementsFournisseurs,
                       soucheDe(kPrefixePaiementFournisseur, annee));
}

// Merges the two summaries by supplier id, so a supplier found in just one of them still gets an
// entry. One with payments and no purchase has manque 0, hence du 0.
DettesFournisseurs dettesFournisseurs(const Store& store) {
  deriverAchats(store);
  std::unordered_map<std::string, Sommes> sommes;
  store.lire("SELECT fournisseurId, du FROM achats_par_fournisseur", {}, [&](const LigneSql& l) {
    Sommes& s = sommes[std::string(l.texte(0))];
    s.trouve = true;
    s.manque = l.entier(1);
  });
  store.lire("SELECT fournisseurId, montant FROM paiements_par_fournisseur", {},
             [&](const LigneSql& l) {
               Sommes& s = sommes[std::string(l.texte(0))];
               s.trouve = true;
               s.paye = l.reel(1);
             });
  DettesFournisseurs dettes;
  // A supplier who owes nothing costs no further query; the others need at least one more to find
  // their due date.
  for (const auto& [id, s] : sommes) dettes.emplace(id, detteDesSommes(store, id, s));
  return dettes;
}

// The same computation as dettesFournisseurs, limited to one supplier by key lookups in both
// summaries. nullopt means that no purchase or payment names this supplier, while a settled one
// comes back with du 0.
std::optional<DetteFournisseur> detteFournisseur(const Store& store,
                                                 std::string_view fournisseurId) {
  deriverAchats(store);
  Sommes s;
  const std::string id(fournisseurId);
  store.lire("SELECT du FROM achats_par_fournisseur WHERE fournisseurId = ?1", {id},
             [&](const LigneSql& l) {
               s.trouve = true;
               s.manque = l.entier(0);
             });
  store.lire("SELECT montant FROM paiements_par_fournisseur WHERE fournisseurId = ?1", {id},
             [&](const LigneSql& l) {
               s.trouve = true;
               s.paye = l.reel(0);
             });
  if (!s.trouve) return std::nullopt;
  return detteDesSommes(store, id, s);
}

// Looks up the month's running total, which leaves out cancelled purchases and those without a
// readable date. A month with no such purchase has no row, hence the 0 given as the fallback.
std::int64_t achatsDuMois(const Store& store, std::int64_t maintenantMs) {
  deriverAchats(store);
  return store.lireEntier("SELECT total FROM achats_par_mois WHERE mois = ?1",
                          {isoUtc(maintenantMs).substr(0, 7)}, 0);
}

// Reads the stored record, lines included, without going through the index, so nothing has to be
// derived first. An unknown id and a record that is not an object both give nullopt.
std::optional<Achat> achatParId(const Store& store, std::string_view id) {
  const std::optional<Fiche> fiche = store.ficheParId(cles::achats, id);
  if (!fiche) return std::nullopt;
  const auto objet = objetDeLaFiche(*fiche);
  if (!objet) return std::nullopt;
  return lireAchat(*objet);
}

std::optional<Fournisseur> fournisseurParId(const Store& store, std::string_view id) {
  const std::optional<Fiche> fiche = store.ficheParId(cles::fournisseurs, id);
  if (!fiche) return std::nullopt;
  const auto objet = objetDeLaFiche(*fiche);
  if (!objet) return std::nullopt;
  return lireFournisseur(*objet);
}

// Totals for one supplier, or for the whole business when fournisseurId is absent. nombre includes
// cancelled purchases while total and paye do not: one purchase of 161000 and a cancelled one of
// 50000 give nombre 2 and total 161000.
TotauxAchats totauxAchats(const Store& store, const std::optional<std::string>& fournisseurId) {
  deriverAchats(store);
  TotauxAchats totaux;
  // Shared by both queries, which must therefore select nombre, total and paye in this order. A
  // supplier without a summary row never reaches it, and totaux keeps its initial values.
  const auto lire = [&](const LigneSql& l) {
    totaux.nombre = l.entier(0);
    totaux.total = l.entier(1);
    totaux.paye = l.entier(2);
  };
  if (fournisseurId) {
    store.lire("SELECT nombre, total, paye FROM achats_par_fournisseur WHERE fournisseurId = ?1",
               {*fournisseurId}, lire);
  } else {
    // sum over an empty table is NULL in SQL, so coalesce turns it into 0 before it is read as an
    // integer.
    store.lire(
        "SELECT coalesce(sum(nombre), 0), coalesce(sum(total), 0), coalesce(sum(paye), 0) "
        "FROM achats_par_fournisseur",
        {}, lire);
  }
  return totaux;
}

namespace {

// The orders of kClesTriAchats over the index row t, ties in stored order.
constexpr OrdreSql kOrdresAchats[] = {
    {"ORDER BY t.serie COLLATE fr, t.numeroEntier, t.numero COLLATE fr, t.rang, t.rowid",
     "ORDER BY t.serie COLLATE fr DESC, t.numeroEntier DESC, t.numero COLLATE fr DESC, t.rang, "
     "t.rowid"},
    {"ORDER BY t.date, t.rang, t.rowid", "ORDER BY t.date DESC, t.rang, t.rowid"},
    {"ORDER BY t.total, t.rang, t.rowid", "ORDER BY t.total DESC, t.rang, t.rowid"},
    {"ORDER BY t.paye, t.rang, t.rowid", "ORDER BY t.paye DESC, t.rang, t.rowid"},
};
// This compares the two sizes only. The entries must also be kept in the same order as the keys by
// hand, or a column would be sorted by another one's rule.
static_assert(std::size(kOrdresAchats) == std::size(kClesTriAchats));

}  // namespace

// Returns up to nombre purchases after skipping debut, with their lines. Without tri they come in
// stored order. Ordering by rang and then rowid leaves no ties, so successive pages of unchanged
// data neither repeat nor miss a row.
std::vector<Achat> pageAchats(const Store& store, const std::optional<std::string>& fournisseurId,
                              std::size_t debut, std::size_t nombre,
                              const std::optional<TriDemande>& tri) {
  deriverAchats(store);
  if (tri) {
    // The page's rows are chosen from the index alone, and only their records are read.
    const std::string ordre(ordreSql(tri, kOrdresAchats, ""));
    // The inner SELECT sorts and cuts the page, and the outer one joins the records. The order is
    // repeated outside because a join does not promise to keep that of its subquery; both levels
    // name the index t, so the same text fits. A NULL ?1 switches the supplier filter off.
    return lireSelection<Achat>(store, cles::achats,
                                "SELECT t.id, f.json FROM (SELECT t.rowid AS r FROM achats_index t "
                                "WHERE ?1 IS NULL OR t.fournisseurId = ?1 " +
                                    ordre +
                                    " LIMIT ?2 OFFSET ?3) p JOIN achats_index t ON t.rowid = p.r "
                                    "LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id " +
                                    ordre,
                                {fournisseurId ? ValeurSql(*fournisseurId) : ValeurSql(nullptr),
                                 borne(nombre), borne(debut)},
                                lireAchat);
  }
  // The index on (fournisseurId, rang) serves both the filter and the order here. Parameters go
  // limit first, then offset, the reverse of the function's own arguments.
  if (fournisseurId) {
    return lireSelection<Achat>(store, cles::achats,
                                "SELECT t.id, f.json FROM achats_index t "
                                "LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id "
                                "WHERE t.fournisseurId = ?1 ORDER BY t.rang, t.rowid "
                                "LIMIT ?2 OFFSET ?3",
                                {*fournisseurId, borne(nombre), borne(debut)}, lireAchat);
  }
  // Without a supplier the placeholders shift: ?1 is now the limit and ?2 the offset.
  return lireSelection<Achat>(store, cles::achats,
                              "SELECT t.id, f.json FROM achats_index t "
                              "LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id "
                              "ORDER BY t.rang, t.rowid LIMIT ?1 OFFSET ?2",
                              {borne(nombre), borne(debut)}, lireAchat);
}

// Works as totauxAchats does, on the payment summary. Payments have no cancelled state, so nombre
// and montant cover the same rows.
TotauxPaiementsFournisseurs totauxPaiementsFournisseurs(
    const Store& store, const std::optional<std::string>& fournisseurId) {
  deriverAchats(store);
  TotauxPaiementsFournisseurs totaux;
  const auto lire = [&](const LigneSql& l) {
    totaux.nombre = l.entier(0);
    totaux.montant = l.reel(1);
  };
  if (fournisseurId) {
    store.lire("SELECT nombre, montant FROM paiements_par_fournisseur WHERE fournisseurId = ?1",
               {*fournisseurId}, lire);
  } else {
    // The fallback for the amount is written 0.0 so that it stays a real, like the sums it
    // replaces.
    store.lire(
        "SELECT coalesce(sum(nombre), 0), coalesce(sum(montant), 0.0) "
        "FROM paiements_par_fournisseur",
        {}, lire);
  }
  return totaux;
}

// Pages through payments in stored order, for one supplier or for all of them, with the same limit
// and offset rules as pageAchats but no choice of sort.
std::vector<PaiementFournisseur> pagePaiementsFournisseurs(
    const Store& store, const std::optional<std::string>& fournisseurId, std::size_t debut,
    std::size_t nombre) {
  deriverAchats(store);
  if (fournisseurId) {
    return lireSelection<PaiementFournisseur>(
        store, cles::paiementsFournisseurs,
        "SELECT t.id, f.json FROM paiements_fournisseurs_index t "
        "LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id "
        "WHERE t.fournisseurId = ?1 ORDER BY t.rang, t.rowid LIMIT ?2 OFFSET ?3",
        {*fournisseurId, borne(nombre), borne(debut)}, lirePaiementFournisseur);
  }
  return lireSelection<PaiementFournisseur>(
      store, cles::paiementsFournisseurs,
      "SELECT t.id, f.json FROM paiements_fournisseurs_index t "
      "LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id "
      "ORDER BY t.rang, t.rowid LIMIT ?1 OFFSET ?2",
      {borne(nombre), borne(debut)}, lirePaiementFournisseur);
}

}  // namespace kelvo
