#include "stock/stock_tenu.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/montants.hpp"

namespace kelvo {

namespace {

// Quantities are summed as whole thousandths, which adds up exactly in any order, so the
// triggers can keep them per article and store. A quantity with more decimals (or enormous)
// has no exact thousandths: it is counted in `impropres`, and that article is summed from its
// rows as the reference sums them. `absolus` bounds the rounding of the reference's own sum.
// A rebuild makes the indexes and the triggers once every row is in, and fills the quantities
// in one grouped pass (kRemplirQuantites) instead of a trigger run per row.
constexpr const char* kSchema = R"(
CREATE INDEX IF NOT EXISTS stock_mouvements_par_article
  ON stock_mouvements(articleId, date, rang, quantite, type, coutUnitaire);
CREATE INDEX IF NOT EXISTS stock_mouvements_par_magasin ON stock_mouvements(magasinId, rang);
CREATE TABLE IF NOT EXISTS stock_quantites(
  articleId TEXT NOT NULL,
  magasinId TEXT NOT NULL,
  milliemes INTEGER NOT NULL,
  absolus INTEGER NOT NULL,
  impropres INTEGER NOT NULL,
  lignes INTEGER NOT NULL,
  PRIMARY KEY(articleId, magasinId)
) WITHOUT ROWID;
CREATE TRIGGER IF NOT EXISTS stock_mouvements_ajout AFTER INSERT ON stock_mouvements BEGIN
  INSERT INTO stock_quantites VALUES(NEW.articleId, NEW.magasinId, coalesce(NEW.milliemes, 0),
                                     abs(coalesce(NEW.milliemes, 0)), NEW.milliemes IS NULL, 1)
  ON CONFLICT(articleId, magasinId) DO UPDATE SET
    milliemes = milliemes + excluded.milliemes, absolus = absolus + excluded.absolus,
    impropres = impropres + excluded.impropres, lignes = lignes + 1;
END;
CREATE TRIGGER IF NOT EXISTS stock_mouvements_retrait AFTER DELETE ON stock_mouvements BEGIN
  UPDATE stock_quantites SET
    milliemes = milliemes - coalesce(OLD.milliemes, 0),
    absolus = absolus - abs(coalesce(OLD.milliemes, 0)),
    impropres = impropres - (OLD.milliemes IS NULL), lignes = lignes - 1
  WHERE articleId = OLD.articleId AND magasinId = OLD.magasinId;
  DELETE FROM stock_quantites
  WHERE articleId = OLD.articleId AND magasinId = OLD.magasinId AND lignes = 0;
END;
CREATE TABLE IF NOT EXISTS stock_couts(
  articleId TEXT PRIMARY KEY,
  date TEXT NOT NULL,
  rang INTEGER NOT NULL,
  quantite REAL,
  moyenne REAL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS stock_mois(
  articleId TEXT NOT NULL,
  mois TEXT NOT NULL,
  quantite REAL,
  moyenne REAL,
  PRIMARY KEY(articleId, mois)
) WITHOUT ROWID;
)";

constexpr const char* kRemplirQuantites =
    "INSERT INTO stock_quantites "
    "SELECT articleId, magasinId, sum(coalesce(milliemes, 0)), sum(abs(coalesce(milliemes, 0))), "
    "sum(milliemes IS NULL), count(*) FROM stock_mouvements GROUP BY articleId, magasinId";

// The columns after rang, in this order.
enum Colonne { kDate, kArticle, kMagasin, kQuantite, kType, kCout, kReference, kMilliemes };

// Past a thousand million units a quantity is not summed in thousandths (nor is one with more
// than three decimals).
constexpr double kQuantiteExacteMax = 1e9;

std::optional<std::int64_t> milliemes(double quantite) {
  if (!(std::fabs(quantite) <= kQuantiteExacteMax) || arrondirQuantite(quantite) != quantite) {
    return std::nullopt;
  }
  return std::llround(quantite * 1000);
}

void deriverMouvement(const Fiche& fiche, LignesDerivees& lignes) {
  thread_local LecteurMouvements lecteur;
  Mouvement m;
  if (!lecteur.lire(fiche.json, m)) return;
  const auto exacte = milliemes(m.quantite);
  lignes.ajouter({m.date, m.articleId, m.magasinId, m.quantite, m.type, m.coutUnitaire,
                  m.reference, exacte ? ValeurSql(*exacte) : ValeurSql(nullptr)});
}

// ---- the average cost after each article's last movement, and at the end of each month

// The place of a movement in the date order of the average: by date, then by stored position.
using Place = std::pair<std::string, std::int64_t>;

// The month a movement counts in for the kept monthly states: the first seven characters of its
// date. For any day d, the movements dated before d are those of the months before d's month
// and those of d's month dated before d, whatever the texts (see valeurStockAu).
std::string moisDe(std::string_view date) { return std::string(date.substr(0, 7)); }

// An article's state after its last movement, and after the last one of each month it has
// movements in (in month order).
struct Cout {
  Place derniere;
  CoutCourant etat;
  std::vector<std::pair<std::string, CoutCourant>> mois;

  void avancer(Place place, double quantite, std::string_view type, double coutUnitaire) {
    etat = apresMouvement(etat, quantite, type, coutUnitaire);
    std::string m = moisDe(place.first);
    if (!mois.empty() && mois.back().first == m) {
      mois.back().second = etat;
    } else {
      mois.emplace_back(std::move(m), etat);
    }
    derniere = std::move(place);
  }
};

// A stored figure that is not a number (an average of huge values) is NULL in SQLite.
double reelOuNan(const LigneSql& l, int colonne) {
  return l.nulle(colonne) ? std::numeric_limits<double>::quiet_NaN() : l.reel(colonne);
}

std::string enTexte(const ValeurSql& v) {
  const auto* t = std::get_if<std::string>(&v);
  return t ? *t : std::string();
}

double enReel(const ValeurSql& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  return std::numeric_limits<double>::quiet_NaN();
}

// The article's average from all its rows, in date order; nullopt when it has none.
std::optional<Cout> recalculer(SqlDeTransaction& sql, const std::string& articleId) {
  std::optional<Cout> cout;
  sql.lire(
      "SELECT date, rang, quantite, type, coutUnitaire FROM stock_mouvements "
      "WHERE articleId = ?1 ORDER BY date, rang",
      {articleId}, [&](const LigneSql& l) {
        if (!cout) cout.emplace();
        cout->avancer(Place{std::string(l.texte(0)), l.entier(1)}, l.reel(2), l.texte(3),
                      l.reel(4));
      });
  return cout;
}

bool ecrireMois(SqlDeTransaction& sql, const std::string& articleId, const Cout& c) {
  for (const auto& [mois, etat] : c.mois) {
    if (!sql.executer("INSERT OR REPLACE INTO stock_mois(articleId, mois, quantite, moyenne) "
                      "VALUES(?1, ?2, ?3, ?4)",
                      {articleId, mois, etat.quantite, etat.moyenne})) {
      return false;
    }
  }
  return true;
}

// Writes the article's last state, and the monthly states `c.mois` holds over those kept (all of
// them once `toutRefaire` has removed the kept ones).
bool ecrireCout(SqlDeTransaction& sql, const std::string& articleId, const std::optional<Cout>& c,
                bool toutRefaire) {
  if (toutRefaire && !sql.executer("DELETE FROM stock_mois WHERE articleId = ?1", {articleId})) {
    return false;
  }
  if (!c) return sql.executer("DELETE FROM stock_couts WHERE articleId = ?1", {articleId});
  return sql.executer(
             "INSERT OR REPLACE INTO stock_couts(articleId, date, rang, quantite, moyenne) "
             "VALUES(?1, ?2, ?3, ?4, ?5)",
             {articleId, c->derniere.first, c->derniere.second, c->etat.quantite,
              c->etat.moyenne}) &&
         ecrireMois(sql, articleId, *c);
}

std::optional<Cout> coutGarde(SqlDeTransaction& sql, const std::string& articleId) {
  std::optional<Cout> cout;
  sql.lire("SELECT date, rang, quantite, moyenne FROM stock_couts WHERE articleId = ?1",
           {articleId}, [&](const LigneSql& l) {
             cout = Cout{Place{std::string(l.texte(0)), l.entier(1)},
                         CoutCourant{reelOuNan(l, 2), reelOuNan(l, 3)}, {}};
           });
  return cout;
}

bool reconstruireCouts(SqlDeTransaction& sql) {
  if (!sql.executer("DELETE FROM stock_couts", {}) || !sql.executer("DELETE FROM stock_mois", {})) {
    return false;
  }
  std::vector<std::pair<std::string, Cout>> couts;
  sql.lire(
      "SELECT articleId, date, rang, quantite, type, coutUnitaire FROM stock_mouvements "
      "ORDER BY articleId, date, rang",
      {}, [&](const LigneSql& l) {
        if (couts.empty() || couts.back().first != l.texte(0)) {
          couts.emplace_back(std::string(l.texte(0)), Cout{});
        }
        couts.back().second.avancer(Place{std::string(l.texte(1)), l.entier(2)}, l.reel(3),
                                    l.texte(4), l.reel(5));
      });
  for (const auto& [article, cout] : couts) {
    if (!ecrireCout(sql, article, cout, false)) return false;
  }
  return true;
}

// After a rebuild everything is made from the rows. Otherwise movements dated after the
// article's last one (the usual case: written now) move its average on from the kept state,
// the very steps a full pass would take, and only the months they fall in are written again;
// anything else (a movement dated earlier, one removed or rewritten) computes the article again
// from its rows, with all its months.
bool suivreCouts(SqlDeTransaction& sql, const ChangementDerive& changement) {
  if (changement.reconstruite) return reconstruireCouts(sql);
  struct Touche {
    bool recalcul = false;
    std::vector<std::tuple<Place, double, std::string, double>> ajouts;
  };
  std::map<std::string, Touche> touches;
  for (const LigneDerivee& l : changement.retirees) {
    touches[enTexte(l.colonnes[kArticle])].recalcul = true;
  }
  for (const LigneDerivee& l : changement.ajoutees) {
    touches[enTexte(l.colonnes[kArticle])].ajouts.emplace_back(
        Place{enTexte(l.colonnes[kDate]), l.rang}, enReel(l.colonnes[kQuantite]),
        enTexte(l.colonnes[kType]), enReel(l.colonnes[kCout]));
  }
  for (auto& [article, touche] : touches) {
    std::optional<Cout> cout;
    if (!touche.recalcul) {
      std::sort(touche.ajouts.begin(), touche.ajouts.end(),
                [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
      cout = coutGarde(sql, article);
      if (cout && !(cout->derniere < std::get<0>(touche.ajouts.front()))) {
        touche.recalcul = true;
      } else {
        if (!cout) cout.emplace();
        for (auto& [place, quantite, type, coutUnitaire] : touche.ajouts) {
          cout->avancer(std::move(place), quantite, type, coutUnitaire);
        }
      }
    }
    if (touche.recalcul) cout = recalculer(sql, article);
    if (!ecrireCout(sql, article, cout, touche.recalcul)) return false;
  }
  return true;
}

TableDerivee construireTable() {
  TableDerivee t;
  t.nom = "stock_mouvements";
  t.cle = std::string(cles::mouvements);
  t.version = 2;
  t.colonnes = {"date TEXT",         "articleId TEXT", "magasinId TEXT", "quantite REAL",
                "type TEXT",         "coutUnitaire REAL", "reference TEXT", "milliemes INTEGER"};
  t.schema = kSchema;
  t.remplirResumes = kRemplirQuantites;
  t.resumes = {"stock_quantites", "stock_couts", "stock_mois"};
  t.deriver = deriverMouvement;
  t.completer = suivreCouts;
  return t;
}

// ---- reading the figures

// What the summary holds for an article in one store, or summed over its stores.
struct Somme {
  std::int64_t milliemes = 0;
  std::int64_t absolus = 0;
  std::int64_t impropres = 0;
  std::int64_t lignes = 0;

  void ajouter(const LigneSql& l, int premiere) {
    milliemes += l.entier(premiere);
    absolus += l.entier(premiere + 1);
    impropres += l.entier(premiere + 2);
    lignes += l.entier(premiere + 3);
  }
};

// The reference adds the quantities as doubles in stored order, then rounds to thousandths.
// Its error stays under lignes × (sum of |quantities|) × 2⁻⁵³; while that is far below half a
// thousandth its result is exactly the whole number of thousandths kept here.
bool sommeExacte(const Somme& s) {
  return s.impropres == 0 &&
         static_cast<long double>(s.lignes) * static_cast<long double>(s.absolus) < 1e15L;
}

double quantiteDesLignes(const Store& store, const std::string& articleId,
                         std::string_view magasinId) {
  double total = 0;
  auto ajouter = [&](const LigneSql& l) { total += l.reel(0); };
  if (magasinId.empty()) {
    store.lire("SELECT quantite FROM stock_mouvements WHERE articleId = ?1 ORDER BY rang",
               {articleId}, ajouter);
  } else {
    store.lire(
        "SELECT quantite FROM stock_mouvements WHERE articleId = ?1 AND magasinId = ?2 "
        "ORDER BY rang",
        {articleId, std::string(magasinId)}, ajouter);
  }
  return arrondirQuantite(total);
}

double quantiteDe(const Store& store, const std::string& articleId, std::string_view magasinId,
                  const Somme& s) {
  if (s.lignes == 0) return 0.0;
  if (sommeExacte(s)) return static_cast<double>(s.milliemes) / 1000 + 0.0;
  return quantiteDesLignes(store, articleId, magasinId);
}

Somme sommeDe(const Store& store, const std::string& articleId, std::string_view magasinId) {
  Somme s;
  auto lire = [&](const LigneSql& l) { s.ajouter(l, 0); };
  if (magasinId.empty()) {
    store.lire(
        "SELECT milliemes, absolus, impropres, lignes FROM stock_quantites WHERE articleId = ?1",
        {articleId}, lire);
  } else {
    store.lire(
        "SELECT milliemes, absolus, impropres, lignes FROM stock_quantites "
        "WHERE articleId = ?1 AND magasinId = ?2",
        {articleId, std::string(magasinId)}, lire);
  }
  return s;
}

std::optional<double> moyenneGardee(const Store& store, const std::string& articleId) {
  std::optional<double> moyenne;
  store.lire("SELECT moyenne FROM stock_couts WHERE articleId = ?1", {articleId},
             [&](const LigneSql& l) { moyenne = reelOuNan(l, 0); });
  return moyenne;
}

// Past this many articles one pass over the summaries costs less than reading each one.
constexpr std::size_t kLectureParArticleMax = 64;

EtatsStock etatsUnParUn(const Store& store, const std::vector<std::string>& ids,
                        std::string_view magasinId) {
  EtatsStock etats;
  for (const std::string& id : ids) {
    const auto moyenne = moyenneGardee(store, id);
    if (!moyenne) continue;
    etats[id] = EtatArticle{quantiteDe(store, id, magasinId, sommeDe(store, id, magasinId)),
                            arrondirCout(*moyenne)};
  }
  return etats;
}

EtatsStock etatsEnUnePasse(const Store& store, const std::vector<std::string>& ids,
                           std::string_view magasinId) {
  const std::unordered_set<std::string_view> voulus(ids.begin(), ids.end());
  EtatsStock etats;
  store.lire("SELECT articleId, moyenne FROM stock_couts", {}, [&](const LigneSql& l) {
    const std::string_view id = l.texte(0);
    if (voulus.contains(id)) etats[std::string(id)].coutMoyen = arrondirCout(reelOuNan(l, 1));
  });
  std::unordered_map<std::string, Somme> sommes;
  store.lire(
      "SELECT articleId, magasinId, milliemes, absolus, impropres, lignes FROM stock_quantites",
      {}, [&](const LigneSql& l) {
        const std::string_view id = l.texte(0);
        if (!voulus.contains(id) || (!magasinId.empty() && l.texte(1) != magasinId)) return;
        sommes[std::string(id)].ajouter(l, 2);
      });
  for (auto& [id, etat] : etats) {
    const auto somme = sommes.find(id);
    if (somme != sommes.end()) etat.quantite = quantiteDe(store, id, magasinId, somme->second);
  }
  return etats;
}

}  // namespace

const TableDerivee& tableMouvements() {
  static const TableDerivee table = construireTable();
  return table;
}

void deriverMouvements(const Store& store, const Progression& progression) {
  store.deriver(tableMouvements(), progression);
}

double stockDisponible(const Store& store, std::string_view articleId, std::string_view magasinId) {
  deriverMouvements(store);
  const std::string id(articleId);
  return quantiteDe(store, id, magasinId, sommeDe(store, id, magasinId));
}

double coutMoyen(const Store& store, std::string_view articleId) {
  deriverMouvements(store);
  return arrondirCout(moyenneGardee(store, std::string(articleId)).value_or(0.0));
}

EtatsStock etatsStock(const Store& store, const std::vector<std::string>& articleIds,
                      std::string_view magasinId) {
  deriverMouvements(store);
  return articleIds.size() <= kLectureParArticleMax ? etatsUnParUn(store, articleIds, magasinId)
                                                    : etatsEnUnePasse(store, articleIds, magasinId);
}

std::int64_t valeurStock(const Store& store, const std::vector<std::string>& articleIds,
                         std::string_view magasinId) {
  return valeurStock(etatsStock(store, articleIds, magasinId), articleIds);
}

namespace {

std::int64_t calculerValeurStockAu(const Store& store, std::string_view jour) {
  const std::string j(jour);
  const std::string mois = moisDe(j);
  // Each article with a movement before the day: the place of its first movement (the order
  // the reference sums them in) and its state, first at the end of its last month before the
  // day's month.
  struct Article {
    Place premiere;
    CoutCourant etat;
    bool rencontre = false;
  };
  std::unordered_map<std::string, Article> articles;
  store.lire(
      "SELECT c.articleId, "
      "(SELECT date FROM stock_mouvements WHERE articleId = c.articleId ORDER BY date, rang "
      "LIMIT 1), "
      "(SELECT rang FROM stock_mouvements WHERE articleId = c.articleId ORDER BY date, rang "
      "LIMIT 1), "
      "s.quantite, s.moyenne, s.mois IS NOT NULL "
      "FROM stock_couts c LEFT JOIN stock_mois s ON s.articleId = c.articleId AND s.mois = "
      "(SELECT max(mois) FROM stock_mois WHERE articleId = c.articleId AND mois < ?1)",
      {mois}, [&](const LigneSql& l) {
        Article& a = articles[std::string(l.texte(0))];
        a.premiere = Place{std::string(l.texte(1)), l.entier(2)};
        if (l.entier(5) != 0) {
          a.etat = CoutCourant{reelOuNan(l, 3), reelOuNan(l, 4)};
          a.rencontre = true;
        }
      });
  // Then moved on by its movements of the day's month dated before the day. The reference
  // compares the first ten characters of a date with the day, which is comparing the whole
  // date when the day is at most ten characters long.
  auto avancer = [&](const LigneSql& l) {
    const auto it = articles.find(std::string(l.texte(0)));
    if (it == articles.end()) return;
    it->second.etat = apresMouvement(it->second.etat, l.reel(1), l.texte(2), l.reel(3));
    it->second.rencontre = true;
  };
  // CROSS JOIN keeps the articles as the outer loop: a range of the index per article, and
  // the rows come in the order of the index, so nothing is sorted (a plain join scans the whole
  // index instead).
  constexpr const char* kDuMois =
      "SELECT m.articleId, m.quantite, m.type, m.coutUnitaire FROM stock_couts c "
      "CROSS JOIN stock_mouvements m ON m.articleId = c.articleId AND m.date >= ?1 ";
  if (j.size() <= 10) {
    store.lire(std::string(kDuMois) + "AND m.date < ?2 ORDER BY c.articleId, m.date, m.rang",
               {mois, j}, avancer);
  } else {
    store.lire(std::string(kDuMois) +
                   "AND substr(m.date, 1, 7) = ?1 AND substr(m.date, 1, 10) < ?2 "
                   "ORDER BY c.articleId, m.date, m.rang",
               {mois, j}, avancer);
  }
  std::vector<const Article*> rencontres;
  for (const auto& [id, a] : articles) {
    if (a.rencontre) rencontres.push_back(&a);
  }
  std::sort(rencontres.begin(), rencontres.end(),
            [](const Article* a, const Article* b) { return a->premiere < b->premiere; });
  double total = 0;
  for (const Article* a : rencontres) {
    total += std::max(0.0, arrondirQuantite(a->etat.quantite)) * arrondirCout(a->etat.moyenne);
  }
  return arrondirMontant(total);
}

}  // namespace

std::int64_t valeurStockAu(const Store& store, std::string_view jour) {
  deriverMouvements(store);
  // The statements ask the same days at each refresh: each day's value is kept until the
  // movements are next written.
  return *store.vueDeCles<std::int64_t>("valeurStockAu:" + std::string(jour), {cles::mouvements},
                                        [&](const Store& s) { return calculerValeurStockAu(s, jour); });
}

PageMouvements pageMouvements(const Store& store, std::string_view magasinId,
                              std::string_view articleId, std::size_t debut, std::size_t nombre) {
  deriverMouvements(store);
  const auto borne = [](std::size_t n) {
    return static_cast<std::int64_t>(std::min<std::size_t>(n, INT64_MAX));
  };
  const std::string magasin(magasinId);
  const std::string article(articleId);
  PageMouvements page;
  LecteurMouvements lecteur;
  auto lire = [&](const LigneSql& l) {
    Mouvement m;
    if (lecteur.lire(l.texte(0), m)) page.mouvements.push_back(std::move(m));
  };
  auto total = [&](const LigneSql& l) { page.total = l.entier(0); };
  // Each filter has its own statement, so that each runs on its index.
  constexpr const char* kSelection =
      "SELECT f.json FROM stock_mouvements t JOIN fiches f ON f.rang = t.rang ";
  const std::int64_t de = borne(debut);
  const std::int64_t n = borne(nombre);
  if (magasin.empty() && article.empty()) {
    store.lire(std::string(kSelection) + "ORDER BY t.rang LIMIT ?2 OFFSET ?1", {de, n}, lire);
    store.lire("SELECT coalesce(sum(lignes), 0) FROM stock_quantites", {}, total);
  } else if (article.empty()) {
    store.lire(std::string(kSelection) + "WHERE t.magasinId = ?3 ORDER BY t.rang LIMIT ?2 OFFSET ?1",
               {de, n, magasin}, lire);
    store.lire("SELECT coalesce(sum(lignes), 0) FROM stock_quantites WHERE magasinId = ?1",
               {magasin}, total);
  } else if (magasin.empty()) {
    store.lire(std::string(kSelection) + "WHERE t.articleId = ?3 ORDER BY t.rang LIMIT ?2 OFFSET ?1",
               {de, n, article}, lire);
    store.lire("SELECT coalesce(sum(lignes), 0) FROM stock_quantites WHERE articleId = ?1",
               {article}, total);
  } else {
    store.lire(std::string(kSelection) +
                   "WHERE t.articleId = ?3 AND t.magasinId = ?4 ORDER BY t.rang LIMIT ?2 OFFSET ?1",
               {de, n, article, magasin}, lire);
    store.lire(
        "SELECT coalesce(sum(lignes), 0) FROM stock_quantites WHERE articleId = ?1 AND "
        "magasinId = ?2",
        {article, magasin}, total);
  }
  return page;
}

}  // namespace kelvo
