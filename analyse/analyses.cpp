/*
 * Computes sales analyses for a period: margins per article, clients ranked by sales, sales by
 * weekday and month, stock that no longer sells, rotation and payment delay. The main analyses
 * exist twice: one overload walks lists of sales and movements in memory, the other takes a Store
 * and reads SQL tables whose triggers keep sums by month. The Store overloads first bring those
 * tables up to date through deriverAnalyses, and those bounded by a period then combine monthly
 * sums with signed ranges of rows in pourLaPeriode. Both kinds share the helpers for line shares,
 * first lines, sorting and dormancy, so a change of rule there reaches both. Sales rows and cost
 * rows meet in one margins summary, which the triggers of either table adjust. indicateurs gathers
 * all of it into one result.
 */
#include "analyse/analyses.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/montants.hpp"
#include "finances/livres.hpp"
#include "stock/stock_tenu.hpp"
#include "vente/clients.hpp"

namespace kelvo {

namespace {

// Divides a span of milliseconds in joursEcoules; a local day of 23 or 25 hours is absorbed by the
// rounding done there.
constexpr std::int64_t kJourMs = 86'400'000;

// The period includes debut and excludes fin. Dates are compared as text, which follows time only
// while they are written year first with fixed widths; a bare day such as "2024-03-01" sorts
// before any instant of that day, so as debut it takes the day in and as fin it leaves it out.
bool dansLaPeriode(std::string_view date, std::string_view debut, std::string_view fin) {
  return date >= debut && date < fin;
}

// Each line's share of the sale's total: its amount times total / gross, rounded, gross being
// the sum of the line amounts (the factor is 1 without gross).
std::vector<std::int64_t> partsDesLignes(const Vente& v) {
  // Lines of 600 and 400 in a sale of total 900 have a gross of 1000 and a factor of 0.9, hence
  // shares of 540 and 360. Each share is rounded on its own, so their sum can differ slightly from
  // the total: three lines of 100 in a sale of 200 get 67 each, 201 in all.
  std::vector<std::int64_t> montants;
  std::int64_t brut = 0;
  for (const LigneVente& l : v.lignes) {
    montants.push_back(montantLigne(l));
    brut += montants.back();
  }
  // A gross of zero or less would make the division meaningless, so the amounts are then kept as
  // they are.
  const double facteur = brut > 0 ? static_cast<double>(v.total) / static_cast<double>(brut) : 1.0;
  for (std::int64_t& m : montants) m = arrondirMontant(static_cast<double>(m) * facteur);
  return montants;
}

// Whether line i is the first of its article in the sale: the cost of the article's goods
// counts once per sale, however many lines it has.
std::vector<bool> premieresLignes(const Vente& v) {
  std::vector<bool> premieres(v.lignes.size(), false);
  // Holds views into the sale's own ids, valid because v outlives this set.
  std::set<std::string_view> vus;
  for (std::size_t i = 0; i < v.lignes.size(); ++i) {
    const auto& id = v.lignes[i].articleId;
    // insert reports true only the first time an id is seen. Lines without an article, or with an
    // empty id, stay false and so bring no cost.
    if (id && !id->empty() && vus.insert(*id).second) premieres[i] = true;
  }
  return premieres;
}

// Must run once the sums are complete, since margin and rate are derived from them: sales of 1000
// and a cost of 600 give a margin of 400 and a rate of 0.4. Without sales the rate is 0 instead of
// a division by zero, while the margin still shows the cost as a loss. Equal margins are ordered
// by key, which makes the order the same on each run.
void calculerMarges(std::vector<MargeArticle>& marges) {
  for (MargeArticle& m : marges) {
    m.marge = m.ventes - m.cout;
    m.taux = m.ventes != 0 ? static_cast<double>(m.marge) / static_cast<double>(m.ventes) : 0;
  }
  std::sort(marges.begin(), marges.end(), [](const MargeArticle& a, const MargeArticle& b) {
    return a.marge != b.marge ? a.marge > b.marge : a.cle < b.cle;
  });
}

// Equal sales fall back on the client id, unique in the lists passed here, so the list and Store
// overloads order ties alike.
void trierClients(std::vector<ClientClasse>& clients) {
  std::sort(clients.begin(), clients.end(), [](const ClientClasse& a, const ClientClasse& b) {
    return a.ventes != b.ventes ? a.ventes > b.ventes : a.clientId < b.clientId;
  });
}

// The key and label of an article id in the catalogue: "sans-detail" without one.
struct Catalogue {
  // If an id occurs twice in the list, emplace keeps the name of the first article.
  std::unordered_map<std::string, std::string> noms;
  explicit Catalogue(const std::vector<Article>& articles) {
    for (const Article& a : articles) noms.emplace(a.id, a.nom);
  }
  // An id missing from the catalogue gets the same entry as an empty one, so callers must add into
  // the entry for the returned key, not overwrite it: several ids can lead to it.
  std::pair<std::string, std::string> entree(std::string_view articleId) const {
    if (!articleId.empty()) {
      auto it = noms.find(std::string(articleId));
      if (it != noms.end()) return {it->first, it->second};
    }
    return {std::string(kCleSansDetail), std::string(kLibelleSansDetail)};
  }
};

// The term is negated to go back jours days from today's local day. The result is compared as text
// with movement dates, so it has to keep their format.
std::string coupureDormant(std::int64_t maintenantMs, int jours) {
  return midiLocal(dateEcheance(jourLocal(maintenantMs), -jours));
}

// An article never sold is judged by its first movement, so goods that came in after the cut are
// not yet dormant. A date equal to the cut is not before it and does not count as dormant; an
// empty depuis sorts before any cut and does.
bool estDormant(double quantite, const std::optional<std::string>& derniereVente,
                const std::string& depuis, const std::string& coupure) {
  // Written as a negation so that a quantity that is not a number is refused along with zero and
  // negative ones.
  if (!(quantite > 0)) return false;
  return derniereVente ? *derniereVente < coupure : depuis < coupure;
}

// Counts months on a single scale so that a shift crosses years without special cases. February
// 2024 with a shift of -3 gives 2024 * 12 + 1 - 3 = 24286, that is year 2023 and remainder 10,
// hence "2023-11".
std::string moisLocal(std::int64_t ms, int decalage) {
  int annee = 1970, mois = 1, jour = 1;
  lireJour(jourLocal(ms), annee, mois, jour);
  const int total = annee * 12 + (mois - 1) + decalage;
  return texteDuJour(total / 12, total % 12 + 1, 1).substr(0, 7);
}

// Oldest month first, the current local month last; both versions of douzeDerniersMois return
// their results in this order.
std::vector<std::string> douzeMois(std::int64_t maintenantMs) {
  std::vector<std::string> mois;
  for (int k = -11; k <= 0; ++k) mois.push_back(moisLocal(maintenantMs, k));
  return mois;
}

// A day that cannot be read gives 0, the same value as the epoch, so callers cannot tell the two
// apart.
std::int64_t minuitLocal(std::string_view jour) {
  int a = 1970, m = 1, j = 1;
  if (!lireJour(jour, a, m, j)) return 0;
  return instantLocal(a, m, j, 0, 0, 0);
}

}  // namespace

// Goes through the instant to the local day, because a sale made near midnight may fall on another
// day locally than the one written in its date. Returns 0 for Monday to 6 for Sunday, or -1 for a
// date that cannot be read; callers have to test for -1 before using it as an index.
int jourDeLaSemaine(std::string_view date) {
  const std::optional<std::int64_t> ms = lireDate(date);
  if (!ms) return -1;
  int a = 1970, m = 1, j = 1;
  if (!lireJour(jourLocal(*ms), a, m, j)) return -1;
  // 1970-01-01 was a Thursday: day 0 is weekday 3 counting from Monday.
  const std::int64_t n = numeroDeJour(a, m, j);
  // The remainder of a negative number is negative in C++, hence the added 7 and second modulo.
  // Day 4 gives 0, a Monday; day -4 gives -1, then 6, a Sunday.
  return static_cast<int>(((n + 3) % 7 + 7) % 7);
}

// Works in two passes: costs are first summed by sale number and article, then each sale of the
// period picks up its own. The movements are not filtered by date, so a cost follows the date of
// its sale, not that of its movement.
std::vector<MargeArticle> margesParArticle(const ListeVentes& ventes,
                                           const std::vector<Mouvement>& mouvements,
                                           const std::vector<Article>& articles,
                                           std::string_view debut, std::string_view fin) {
  std::map<std::pair<std::string, std::string>, double> couts;
  for (const Mouvement& m : mouvements) {
    // Goods sold leave the stock as a negative quantity, so the sign is turned: -3 at a unit cost
    // of 200 adds 600.
    if (m.type == "vente") couts[{m.reference, m.articleId}] += -m.quantite * m.coutUnitaire;
  }
  const Catalogue catalogue(articles);
  std::map<std::string, MargeArticle> parCle;
  for (const Vente& v : ventes) {
    if (v.annulee || !dansLaPeriode(v.date, debut, fin)) continue;
    const std::vector<std::int64_t> parts = partsDesLignes(v);
    const std::vector<bool> premieres = premieresLignes(v);
    for (std::size_t i = 0; i < v.lignes.size(); ++i) {
      const LigneVente& l = v.lignes[i];
      const std::string articleId = l.articleId.value_or("");
      auto [cle, libelle] = catalogue.entree(articleId);
      // Lines whose article is absent or unknown all add up in the one "sans-detail" entry.
      MargeArticle& m = parCle[cle];
      m.cle = cle;
      m.libelle = libelle;
      m.quantite += l.quantite;
      m.ventes += parts[i];
      // The cost found covers all the goods of this article in the sale; adding it on later lines
      // too would count it several times. The search uses the raw article id, not the catalogue
      // key, so an article gone from the catalogue still brings its cost.
      if (premieres[i]) {
        auto it = couts.find({v.numero, articleId});
        // Rounded once per sale and article, after the movements are summed. The SQL side rounds
        // at the same point, in the arrondi column, which keeps the two results comparable.
        if (it != couts.end()) m.cout += arrondirMontant(it->second);
      }
    }
  }
  std::vector<MargeArticle> marges;
  for (auto& [cle, m] : parCle) marges.push_back(std::move(m));
  calculerMarges(marges);
  return marges;
}

// Sales without a client are left out, so these sums can be lower than the sales of the period.
// Credit is the total less what the sale records as paid, summed over the client's sales.
std::vector<ClientClasse> meilleursClients(const ListeVentes& ventes, std::string_view debut,
                                           std::string_view fin) {
  std::map<std::string, ClientClasse> parClient;
  for (const Vente& v : ventes) {
    if (v.annulee || !v.clientId || !dansLaPeriode(v.date, debut, fin)) continue;
    ClientClasse& c = parClient[*v.clientId];
    c.clientId = *v.clientId;
    c.ventes += v.total;
    c.nombre += 1;
    c.credit += v.total - v.paye;
  }
  std::vector<ClientClasse> clients;
  for (auto& [id, c] : parClient) clients.push_back(std::move(c));
  trierClients(clients);
  return clients;
}

// Index 0 is Monday. The braces set the seven sums to zero, which the additions rely on; a sale
// whose date cannot be read has no weekday and is dropped.
VentesParJour ventesParJourSemaine(const ListeVentes& ventes, std::string_view debut,
                                   std::string_view fin) {
  VentesParJour jours{};
  for (const Vente& v : ventes) {
    if (v.annulee || !dansLaPeriode(v.date, debut, fin)) continue;
    const int j = jourDeLaSemaine(v.date);
    if (j >= 0) jours[static_cast<std::size_t>(j)] += v.total;
  }
  return jours;
}

// A sale belongs to the month written at the head of its date, compared as text. The twelve months
// are created first at 0, so a month without sales still appears.
std::vector<MoisDeVentes> douzeDerniersMois(const ListeVentes& ventes, std::int64_t maintenantMs) {
  std::vector<MoisDeVentes> mois;
  for (const std::string& m : douzeMois(maintenantMs)) mois.push_back({m, 0});
  for (const Vente& v : ventes) {
    if (v.annulee) continue;
    for (MoisDeVentes& m : mois) {
      if (v.date.starts_with(m.mois)) m.ventes += v.total;
    }
  }
  return mois;
}

// The quantity in stock is the sum of the signed quantities of all the article's movements,
// whatever their dates. An article without any movement is skipped: it has no date to be judged
// by.
std::vector<ArticleDormant> stockDormant(const std::vector<Article>& articles,
                                         const std::vector<Mouvement>& mouvements,
                                         std::int64_t maintenantMs, int jours) {
  struct Suivi {
    double quantite = 0;
    std::optional<std::string> derniereVente;
    std::optional<std::string> premier;
  };
  std::unordered_map<std::string, Suivi> parArticle;
  for (const Mouvement& m : mouvements) {
    Suivi& s = parArticle[m.articleId];
    s.quantite += m.quantite;
    // Keeps the latest sale and, below, the earliest movement of any type, so the movements may
    // come in any order.
    if (m.type == "vente" && (!s.derniereVente || m.date > *s.derniereVente)) {
      s.derniereVente = m.date;
    }
    if (!s.premier || m.date < *s.premier) s.premier = m.date;
  }
  const std::string coupure = coupureDormant(maintenantMs, jours);
  std::vector<ArticleDormant> dormants;
  for (const Article& a : articles) {
    if (!a.actif || a.type != kTypeArticle) continue;
    auto it = parArticle.find(a.id);
    if (it == parArticle.end()) continue;
    const Suivi& s = it->second;
    const std::string depuis = s.premier.value_or("");
    if (estDormant(s.quantite, s.derniereVente, depuis, coupure)) {
      dormants.push_back({a, s.quantite, s.derniereVente, depuis});
    }
  }
  return dormants;
}

std::int64_t joursEcoules(std::string_view debut, std::string_view fin, std::int64_t maintenantMs) {
  const std::int64_t borne = std::min(maintenantMs, minuitLocal(fin));
  const double jours = static_cast<double>(borne - minuitLocal(debut)) / kJourMs;
  // The floor of 1 covers a period that has just begun or lies in the future, whose difference
  // would round to zero or below. Rounding also makes 30.96 days, a 31-day month short of one hour
  // by a clock change, count as 31.
  return std::max<std::int64_t>(1, arrondirMontant(jours));
}

// With a cost of 600, a stock going from 200 to 400 and 30 days, the average stock is 300 and the
// rotation 2; the closing stock lasts 400 / 600 * 30 = 20 days. An average of zero or less gives a
// rotation of 0.
RotationStock rotationStock(std::int64_t cout, std::int64_t stockDebut, std::int64_t stockFin,
                            std::int64_t jours) {
  RotationStock r;
  const double moyenne = (static_cast<double>(stockDebut) + static_cast<double>(stockFin)) / 2;
  r.rotation = moyenne > 0 ? static_cast<double>(cout) / moyenne : 0;
  // Without a cost there is no pace of sale to divide by, and joursDeStock keeps its default
  // value.
  if (cout > 0) {
    r.joursDeStock = arrondirMontant(static_cast<double>(stockFin) / static_cast<double>(cout) *
                                     static_cast<double>(jours));
  }
  return r;
}

// Expresses what is owed as days of sales: 300 owed for 900 sold in 30 days gives 10. No sales
// gives 0, as there is nothing to divide by.
std::int64_t delaiPaiementClients(std::int64_t du, std::int64_t ventes, std::int64_t jours) {
  if (ventes == 0) return 0;
  return arrondirMontant(static_cast<double>(du) / static_cast<double>(ventes) *
                         static_cast<double>(jours));
}

// ---- the derived tables ----------------------------------------------------------------------

namespace {

// The SQL in this file writes both table names out in full, so renaming one here means changing
// every trigger, index and query that names it.
constexpr const char* kTableVentes = "analyses_ventes";
constexpr const char* kTableCouts = "analyses_couts";

// Keeps a missing client as NULL, distinct from an empty text: the client summaries filter on IS
// NOT NULL, as the list version tests the optional.
ValeurSql texteOuNul(const std::optional<std::string>& t) {
  return t ? ValeurSql(*t) : ValeurSql(nullptr);
}

// Writes one row of genre 0 for the sale itself, with client, total and paid amount, then one of
// genre 1 for each line, with its share of the total. A sale with two lines of one article gives
// three rows, and only the first line has premiere at 1. The values must follow the order of the
// columns in construireTableVentes.
void deriverVenteAnalysee(const Fiche& fiche, LignesDerivees& lignes) {
  const std::optional<Vente> lue = lireVente(fiche);
  // A sale that is cancelled or unreadable yields no rows, which is what keeps it out of every
  // sum; the queries therefore never test for cancellation.
  if (!lue || lue->annulee) return;
  const Vente& v = *lue;
  // The first seven characters of the date; a shorter date is kept whole, a case pourLaPeriode
  // allows for.
  const std::string mois = v.date.substr(0, 7);
  // Can be -1 when the date is unreadable. The row is kept all the same, so the sale still counts
  // in the number of sales and in its month.
  const std::int64_t jour = jourDeLaSemaine(v.date);
  lignes.ajouter({std::int64_t{0}, v.numero, v.date, mois, jour, texteOuNul(v.clientId), nullptr,
                  0.0, v.total, v.paye, std::int64_t{0}});
  const std::vector<std::int64_t> parts = partsDesLignes(v);
  const std::vector<bool> premieres = premieresLignes(v);
  for (std::size_t i = 0; i < v.lignes.size(); ++i) {
    const LigneVente& l = v.lignes[i];
    lignes.ajouter({std::int64_t{1}, v.numero, v.date, mois, jour, nullptr,
                    l.articleId.value_or(""), l.quantite, parts[i], std::int64_t{0},
                    std::int64_t{premieres[i] ? 1 : 0}});
  }
}

// Every readable movement gets a row, not just sales, because analyses_articles needs the first
// movement of any type. Only a sale carries a cost, with the quantity's sign turned as in
// margesParArticle; other movements hold 0.
void deriverCoutDeVente(const Fiche& fiche, LignesDerivees& lignes) {
  // One reader per thread, kept from call to call instead of being built for each movement.
  thread_local LecteurMouvements lecteur;
  Mouvement m;
  if (!lecteur.lire(fiche.json, m)) return;
  const bool vente = m.type == "vente";
  lignes.ajouter({m.reference, m.articleId, m.date, std::int64_t{vente ? 1 : 0},
                  vente ? -m.quantite * m.coutUnitaire : 0.0});
}

// The summaries of a sale's lines of one month and article are summed again from its rows (in
// the order of the index, that of a rebuild too), so that decimals add up the same way whatever
// the sequence of writes; the costs are whole francs, adjusted by difference. The rows of a month
// cut by a bound are few: the date index only finds them, which keeps it small to build and keep.
constexpr const char* kSchemaVentes = R"(
CREATE INDEX IF NOT EXISTS analyses_ventes_par_date ON analyses_ventes(genre, date);
CREATE INDEX IF NOT EXISTS analyses_ventes_par_article
  ON analyses_ventes(genre, mois, articleId, quantite, montant);
CREATE INDEX IF NOT EXISTS analyses_ventes_par_numero
  ON analyses_ventes(numero, articleId, mois) WHERE genre = 1 AND premiere = 1;
CREATE TABLE IF NOT EXISTS analyses_marges_mois(mois TEXT NOT NULL, articleId TEXT NOT NULL,
  lignes INTEGER NOT NULL, quantite REAL NOT NULL, ventes INTEGER NOT NULL,
  cout INTEGER NOT NULL, PRIMARY KEY(mois, articleId)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS analyses_clients_mois(mois TEXT NOT NULL, clientId TEXT NOT NULL,
  nombre INTEGER NOT NULL, ventes INTEGER NOT NULL, credit INTEGER NOT NULL,
  PRIMARY KEY(mois, clientId)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS analyses_jours_mois(mois TEXT NOT NULL, jourSemaine INTEGER NOT NULL,
  nombre INTEGER NOT NULL, ventes INTEGER NOT NULL, PRIMARY KEY(mois, jourSemaine)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS analyses_couts_vente(reference TEXT NOT NULL, articleId TEXT NOT NULL,
  lignes INTEGER NOT NULL, cout REAL NOT NULL, arrondi INTEGER NOT NULL,
  PRIMARY KEY(reference, articleId)) WITHOUT ROWID;
CREATE TRIGGER IF NOT EXISTS analyses_ventes_ajout AFTER INSERT ON analyses_ventes BEGIN
  INSERT INTO analyses_marges_mois(mois, articleId, lignes, quantite, ventes, cout)
  SELECT NEW.mois, NEW.articleId, 0, 0, 0, 0 WHERE NEW.genre = 1
  ON CONFLICT(mois, articleId) DO NOTHING;
  UPDATE analyses_marges_mois SET (lignes, quantite, ventes) = (
      SELECT count(*), total(quantite), sum(montant) FROM analyses_ventes
      WHERE genre = 1 AND mois = NEW.mois AND articleId = NEW.articleId),
    cout = cout + CASE WHEN NEW.premiere = 1 THEN coalesce((SELECT arrondi
      FROM analyses_couts_vente WHERE reference = NEW.numero AND articleId = NEW.articleId), 0)
      ELSE 0 END
  WHERE NEW.genre = 1 AND mois = NEW.mois AND articleId = NEW.articleId;
  INSERT INTO analyses_clients_mois(mois, clientId, nombre, ventes, credit)
  SELECT NEW.mois, NEW.clientId, 1, NEW.montant, NEW.montant - NEW.paye
  WHERE NEW.genre = 0 AND NEW.clientId IS NOT NULL
  ON CONFLICT(mois, clientId) DO UPDATE SET nombre = nombre + 1,
    ventes = ventes + excluded.ventes, credit = credit + excluded.credit;
  INSERT INTO analyses_jours_mois(mois, jourSemaine, nombre, ventes)
  SELECT NEW.mois, NEW.jourSemaine, 1, NEW.montant WHERE NEW.genre = 0
  ON CONFLICT(mois, jourSemaine) DO UPDATE SET nombre = nombre + 1,
    ventes = ventes + excluded.ventes;
END;
CREATE TRIGGER IF NOT EXISTS analyses_ventes_retrait AFTER DELETE ON analyses_ventes BEGIN
  UPDATE analyses_marges_mois SET (lignes, quantite, ventes) = (
      SELECT count(*), total(quantite), coalesce(sum(montant), 0) FROM analyses_ventes
      WHERE genre = 1 AND mois = OLD.mois AND articleId = OLD.articleId),
    cout = cout - CASE WHEN OLD.premiere = 1 THEN coalesce((SELECT arrondi
      FROM analyses_couts_vente WHERE reference = OLD.numero AND articleId = OLD.articleId), 0)
      ELSE 0 END
  WHERE OLD.genre = 1 AND mois = OLD.mois AND articleId = OLD.articleId;
  DELETE FROM analyses_marges_mois
  WHERE OLD.genre = 1 AND mois = OLD.mois AND articleId = OLD.articleId AND lignes = 0;
  UPDATE analyses_clients_mois SET nombre = nombre - 1, ventes = ventes - OLD.montant,
    credit = credit - (OLD.montant - OLD.paye)
  WHERE OLD.genre = 0 AND mois = OLD.mois AND clientId = OLD.clientId;
  DELETE FROM analyses_clients_mois
  WHERE OLD.genre = 0 AND mois = OLD.mois AND clientId = OLD.clientId AND nombre = 0;
  UPDATE analyses_jours_mois SET nombre = nombre - 1, ventes = ventes - OLD.montant
  WHERE OLD.genre = 0 AND mois = OLD.mois AND jourSemaine = OLD.jourSemaine;
  DELETE FROM analyses_jours_mois
  WHERE OLD.genre = 0 AND mois = OLD.mois AND jourSemaine = OLD.jourSemaine AND nombre = 0;
END;
)";

// Sums the costs of the margins again from the first lines of the sales. The reset to 0 comes
// first because the second statement only reaches entries for which a cost exists; others would
// keep an outdated one. construireTableCouts cuts this text at each semicolon, so a statement here
// must not contain one inside.
constexpr const char* kCoutsDesMarges = R"(
UPDATE analyses_marges_mois SET cout = 0;
UPDATE analyses_marges_mois SET cout = c.somme FROM (
  SELECT v.mois AS mois, v.articleId AS articleId, sum(cv.arrondi) AS somme
  FROM analyses_ventes v JOIN analyses_couts_vente cv
    ON cv.reference = v.numero AND cv.articleId = v.articleId
  WHERE v.genre = 1 AND v.premiere = 1 GROUP BY v.mois, v.articleId) AS c
WHERE c.mois = analyses_marges_mois.mois AND c.articleId = analyses_marges_mois.articleId
)";

// Fills the summaries in one go from the rows and must give what the insert trigger would have
// built row by row. These plain inserts expect empty summaries, since an existing key would make
// them fail. The cost starts at 0 and is filled in by kCoutsDesMarges.
constexpr const char* kRemplirVentes = R"(
INSERT INTO analyses_marges_mois(mois, articleId, lignes, quantite, ventes, cout)
SELECT mois, articleId, count(*), total(quantite), sum(montant), 0 FROM analyses_ventes
WHERE genre = 1 GROUP BY mois, articleId;
INSERT INTO analyses_clients_mois(mois, clientId, nombre, ventes, credit)
SELECT mois, clientId, count(*), sum(montant), sum(montant - paye) FROM analyses_ventes
WHERE genre = 0 AND clientId IS NOT NULL GROUP BY mois, clientId;
INSERT INTO analyses_jours_mois(mois, jourSemaine, nombre, ventes)
SELECT mois, jourSemaine, count(*), sum(montant) FROM analyses_ventes
WHERE genre = 0 GROUP BY mois, jourSemaine;
)";

// The rounding of the cost entry to the franc, as arrondirMontant: floor(x), plus one when the
// rest is at least a half.
#define KELVO_PLANCHER(x) "(CAST(" x " AS INTEGER) - (" x " < CAST(" x " AS INTEGER)))"
// The cast cuts toward zero, so the floor takes one off for negative fractions: 2.5 gives 2, then
// 3; -2.5 gives -3, then -2. The expression is pasted several times and partly without
// parentheses, so pass it a plain column name.
#define KELVO_ARRONDI(x) "(" KELVO_PLANCHER(x) " + ((" x ") - " KELVO_PLANCHER(x) " >= 0.5))"

// The costs entry of a sale and article is summed again from its rows (index order), then the
// margins of the months holding that sale's first line of the article take the difference.
#define KELVO_AJUSTER_MARGES(R, signe)                                                        \
  "UPDATE analyses_marges_mois SET cout = cout " signe                                        \
  " (SELECT count(*) FROM analyses_ventes v WHERE v.genre = 1 AND v.premiere = 1 AND "        \
  "v.numero = " R ".reference AND v.articleId = " R                                           \
  ".articleId AND "                                                                           \
  "v.mois = analyses_marges_mois.mois) * coalesce((SELECT arrondi FROM analyses_couts_vente " \
  "WHERE reference = " R ".reference AND articleId = " R                                      \
  ".articleId), 0) "                                                                          \
  "WHERE articleId = " R                                                                      \
  ".articleId AND mois IN (SELECT v.mois FROM analyses_ventes v "                             \
  "WHERE v.genre = 1 AND v.premiere = 1 AND v.numero = " R                                    \
  ".reference AND "                                                                           \
  "v.articleId = " R ".articleId);"

// The insert of an empty entry gives the updates a row to work on. The rounding needs its own
// statement, because an UPDATE reads the values from before its own changes and would round the
// former cost. R is the trigger's row name, NEW or OLD.
#define KELVO_RESOMMER(R)                                                                \
  "INSERT INTO analyses_couts_vente(reference, articleId, lignes, cout, arrondi) "       \
  "SELECT " R ".reference, " R                                                           \
  ".articleId, 0, 0, 0 "                                                                 \
  "ON CONFLICT(reference, articleId) DO NOTHING;"                                        \
  "UPDATE analyses_couts_vente SET (lignes, cout) = (SELECT count(*), total(cout) FROM " \
  "analyses_couts WHERE reference = " R ".reference AND articleId = " R                  \
  ".articleId) "                                                                         \
  "WHERE reference = " R ".reference AND articleId = " R                                 \
  ".articleId;"                                                                          \
  "UPDATE analyses_couts_vente SET arrondi = " KELVO_ARRONDI(                            \
      "cout") " WHERE reference = " R ".reference AND articleId = " R                    \
              ".articleId;"                                                              \
              "DELETE FROM analyses_couts_vente WHERE reference = " R                    \
              ".reference AND articleId = " R ".articleId AND lignes = 0;"

// Each article's first movement and last sale, for the stock that no longer sells: kept on
// insert, read again from the article's rows when one is removed.
constexpr const char* kSchemaArticles = R"(
CREATE INDEX IF NOT EXISTS analyses_couts_par_article ON analyses_couts(articleId, vente, date);
CREATE TABLE IF NOT EXISTS analyses_articles(articleId TEXT PRIMARY KEY, lignes INTEGER NOT NULL,
  premier TEXT, derniereVente TEXT) WITHOUT ROWID;
CREATE TRIGGER IF NOT EXISTS analyses_articles_ajout AFTER INSERT ON analyses_couts BEGIN
  INSERT INTO analyses_articles(articleId, lignes, premier, derniereVente)
  VALUES(NEW.articleId, 1, NEW.date, CASE WHEN NEW.vente = 1 THEN NEW.date END)
  ON CONFLICT(articleId) DO UPDATE SET lignes = lignes + 1,
    premier = min(premier, excluded.premier),
    derniereVente = CASE WHEN excluded.derniereVente IS NULL THEN derniereVente
                         WHEN derniereVente IS NULL THEN excluded.derniereVente
                         ELSE max(derniereVente, excluded.derniereVente) END;
END;
CREATE TRIGGER IF NOT EXISTS analyses_articles_retrait AFTER DELETE ON analyses_couts BEGIN
  UPDATE analyses_articles SET lignes = lignes - 1,
    premier = (SELECT min(date) FROM analyses_couts WHERE articleId = OLD.articleId),
    derniereVente = (SELECT max(date) FROM analyses_couts
                     WHERE articleId = OLD.articleId AND vente = 1)
  WHERE articleId = OLD.articleId;
  DELETE FROM analyses_articles WHERE articleId = OLD.articleId AND lignes = 0;
END;
)";

// Each cost trigger takes the former rounded cost off the margins, sums the entry again, then puts
// the new rounded cost on; this order matters, as both adjustments read arrondi as it stands at
// that moment. Going from 600 to 750.5 takes off 600 and adds 751. Rounding the sum and not each
// row is why a difference per row would not do: two rows of 0.5 make 1, not 2. The shared summary
// tables are created here as well as in kSchemaVentes, so either schema can come first.
const std::string kSchemaCouts =
    "CREATE INDEX IF NOT EXISTS analyses_couts_par_vente "
    "ON analyses_couts(reference, articleId, cout) WHERE vente = 1;"
    "CREATE TABLE IF NOT EXISTS analyses_couts_vente(reference TEXT NOT NULL, "
    "articleId TEXT NOT NULL, lignes INTEGER NOT NULL, cout REAL NOT NULL, "
    "arrondi INTEGER NOT NULL, PRIMARY KEY(reference, articleId)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS analyses_marges_mois(mois TEXT NOT NULL, articleId TEXT NOT NULL,"
    " lignes INTEGER NOT NULL, quantite REAL NOT NULL, ventes INTEGER NOT NULL,"
    " cout INTEGER NOT NULL, PRIMARY KEY(mois, articleId)) WITHOUT ROWID;"
    "CREATE TRIGGER IF NOT EXISTS analyses_couts_ajout AFTER INSERT ON analyses_couts "
    "WHEN NEW.vente = 1 BEGIN " +
    std::string(KELVO_AJUSTER_MARGES("NEW", "-") KELVO_RESOMMER("NEW")
                    KELVO_AJUSTER_MARGES("NEW", "+")) +
    " END;"
    "CREATE TRIGGER IF NOT EXISTS analyses_couts_retrait AFTER DELETE ON analyses_couts "
    "WHEN OLD.vente = 1 BEGIN " +
    std::string(KELVO_AJUSTER_MARGES("OLD", "-") KELVO_RESOMMER("OLD")
                    KELVO_AJUSTER_MARGES("OLD", "+")) +
    " END;" + kSchemaArticles;

// The bulk counterpart of the cost triggers. Costs group only the rows of sales, while
// analyses_articles takes every movement; the CASE without ELSE yields NULL outside sales, so an
// article never sold gets a NULL last sale.
constexpr const char* kRemplirCouts =
    "INSERT INTO analyses_couts_vente(reference, articleId, lignes, cout, arrondi) "
    "SELECT reference, articleId, count(*), total(cout), 0 FROM analyses_couts WHERE vente = 1 "
    "GROUP BY reference, articleId;"
    "UPDATE analyses_couts_vente SET arrondi = " KELVO_ARRONDI("cout") ";"
    "INSERT INTO analyses_articles(articleId, lignes, premier, derniereVente) "
    "SELECT articleId, count(*), min(date), max(CASE WHEN vente = 1 THEN date END) "
    "FROM analyses_couts GROUP BY articleId";

// Describes the sales table: its source, columns, triggers and summaries, and how to fill them
// again.
TableDerivee construireTableVentes() {
  TableDerivee t;
  t.nom = kTableVentes;
  t.cle = std::string(cles::ventes);
  t.version = 2;
  // The order is that of the values passed to ajouter in deriverVenteAnalysee; change both
  // together.
  t.colonnes = {"genre INTEGER",       "numero TEXT",   "date TEXT",       "mois TEXT",
                "jourSemaine INTEGER", "clientId TEXT", "articleId TEXT",  "quantite REAL",
                "montant INTEGER",     "paye INTEGER",  "premiere INTEGER"};
  t.schema = kSchemaVentes;
  // analyses_couts_vente is also created by this schema but is not listed: its content comes from
  // the cost rows, and construireTableCouts lists it.
  t.resumes = {"analyses_marges_mois", "analyses_clients_mois", "analyses_jours_mois"};
  // The costs come second because they update the margin entries that the first script inserts.
  t.remplirResumes = std::string(kRemplirVentes) + kCoutsDesMarges;
  t.deriver = deriverVenteAnalysee;
  return t;
}

// Describes the cost table. The margins summary belongs to the sales table although the cost
// triggers write to it, which is why a rebuild needs the extra step in completer.
TableDerivee construireTableCouts() {
  TableDerivee t;
  t.nom = kTableCouts;
  t.cle = std::string(cles::mouvements);
  t.version = 2;
  t.colonnes = {"reference TEXT", "articleId TEXT", "date TEXT", "vente INTEGER", "cout REAL"};
  t.schema = kSchemaCouts;
  t.resumes = {"analyses_couts_vente", "analyses_articles"};
  t.remplirResumes = kRemplirCouts;
  // A rebuild of the costs leaves the margins' costs of the sales' table behind: summed again.
  t.completer = [](SqlDeTransaction& sql, const ChangementDerive& c) {
    // Ordinary writes need nothing more, since the triggers have already carried the difference
    // into the margins.
    if (!c.reconstruite) return true;
    bool existe = false;
    sql.lire("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1",
             {std::string(kTableVentes)}, [&](const LigneSql&) { existe = true; });
    // Without the sales table there are no margins to correct yet; they take their costs when that
    // table fills its own summaries.
    if (!existe) return true;
    // Runs the statements of the script one by one, cut at the semicolons. The last has none after
    // it: find returns npos, substr takes the whole rest and the loop ends after running it. Blank
    // remains are skipped, and a statement that fails stops the work and returns false.
    std::string_view reste = kCoutsDesMarges;
    while (!reste.empty()) {
      const auto fin = reste.find(';');
      const std::string_view instruction = reste.substr(0, fin);
      if (instruction.find_first_not_of(" \n") != std::string_view::npos &&
          !sql.executer(instruction, {})) {
        return false;
      }
      if (fin == std::string_view::npos) break;
      reste.remove_prefix(fin + 1);
    }
    return true;
  };
  t.deriver = deriverCoutDeVente;
  return t;
}

// Runs the summary read over the whole months of the cut and each month read whole, then the
// rows read over each range of dates, each with its sign.
void pourLaPeriode(const Store& store, std::string_view debut, std::string_view fin,
                   const std::string& sqlMois,
                   const std::function<void(const LigneSql&, int)>& mois,
                   const std::string& sqlLignes,
                   const std::function<void(const LigneSql&, int)>& lignes) {
  // The period comes back as a span of months, separate whole months and signed ranges of dates. A
  // month may be read whole and its days outside the period taken off by a range with a negative
  // sign, so the callbacks must multiply every sum by the sign.
  const DecoupePeriode d = decouperPeriode(debut, fin);
  // The query must contain {MOIS}: without it find returns npos and replace throws. Only the first
  // occurrence is replaced; 6 is the length of the marker.
  const auto remplacer = [](std::string sql, const std::string& condition) {
    sql.replace(sql.find("{MOIS}"), 6, condition);
    return sql;
  };
  // A month key sorts before any longer date that begins with it, so mois < ?2 alone could let in
  // the month the end falls in; mois <> ?3 keeps it out. A key shorter than 7 bytes is the whole
  // date of its sale, so comparing it with the bounds is enough. The cast to BLOB makes length
  // count bytes, as substr did when the key was cut.
  if (d.debut < d.fin) {
    store.lire(remplacer(sqlMois,
                         "((length(CAST(mois AS BLOB)) < 7 AND mois >= ?1 AND mois < ?2) OR "
                         "(length(CAST(mois AS BLOB)) = 7 AND mois >= ?1 AND mois < ?2 AND "
                         "mois <> ?3))"),
               {d.debut, d.fin, d.moisDeFin}, [&](const LigneSql& l) { mois(l, 1); });
  }
  for (const std::string& m : d.moisEntiers) {
    store.lire(remplacer(sqlMois, "mois = ?1"), {m}, [&](const LigneSql& l) { mois(l, 1); });
  }
  for (const PlageDeDates& p : d.plages) {
    store.lire(sqlLignes, {p.de, p.a}, [&](const LigneSql& l) { lignes(l, p.signe); });
  }
}

}  // namespace

const TableDerivee& tableAnalysesVentes() {
  static const TableDerivee table = construireTableVentes();
  return table;
}

// Built at the first call, from kSchemaCouts, a string initialised at program start; do not call
// this from the initialiser of a global in another source file, where that string may not exist
// yet.
const TableDerivee& tableAnalysesCouts() {
  static const TableDerivee table = construireTableCouts();
  return table;
}

// The sales go first: the cost triggers read analyses_ventes and would fail if it did not exist.
// The Store analyses below call this before reading, directly or through joursDeLaPeriode.
void deriverAnalyses(const Store& store, const Progression& progression) {
  store.deriver(tableAnalysesVentes(), progression);
  store.deriver(tableAnalysesCouts(), progression);
}

// Sums by raw article id over the pieces of the period, and only then groups by catalogue key, so
// that the test for emptied articles applies to each article by itself.
std::vector<MargeArticle> margesParArticle(const Store& store, std::string_view debut,
                                           std::string_view fin) {
  deriverAnalyses(store);
  struct Somme {
    double quantite = 0;
    // lignes counts the sale lines behind the sums. Being an integer it comes back to exactly 0
    // when a month's rows are taken off again, where the quantity, a double, may keep a tiny
    // remainder.
    std::int64_t ventes = 0, cout = 0, lignes = 0;
  };
  std::map<std::string, Somme> parArticle;
  // Serves both queries below, so they must return the same columns in the same order.
  const auto ajouter = [&](const LigneSql& l, int signe) {
    Somme& s = parArticle[std::string(l.texte(0))];
    s.quantite += signe * l.reel(1);
    s.ventes += signe * l.entier(2);
    s.cout += signe * l.entier(3);
    s.lignes += signe * l.entier(4);
  };
  // In the query on rows, premiere = 1 stands in the join condition and not in WHERE: later lines
  // of an article stay in with their quantity and amount, but find no cost, which coalesce turns
  // into 0.
  pourLaPeriode(store, debut, fin,
                "SELECT articleId, total(quantite), sum(ventes), sum(cout), sum(lignes) "
                "FROM analyses_marges_mois WHERE {MOIS} GROUP BY articleId",
                ajouter,
                "SELECT v.articleId, total(v.quantite), sum(v.montant), "
                "coalesce(sum(cv.arrondi), 0), count(*) FROM analyses_ventes v "
                "LEFT JOIN analyses_couts_vente cv ON v.premiere = 1 AND "
                "cv.reference = v.numero AND cv.articleId = v.articleId "
                "WHERE v.genre = 1 AND v.date >= ?1 AND v.date < ?2 GROUP BY v.articleId",
                ajouter);
  // Catalogue copies the ids and names, so the list returned by lireArticles need not live beyond
  // this statement.
  const Catalogue catalogue(*lireArticles(store));
  std::map<std::string, MargeArticle> parCle;
  for (const auto& [articleId, s] : parArticle) {
    // A month read whole less its rows around the period may leave nothing of an article.
    if (s.lignes <= 0) continue;
    auto [cle, libelle] = catalogue.entree(articleId);
    MargeArticle& m = parCle[cle];
    m.cle = cle;
    m.libelle = libelle;
    m.quantite += s.quantite;
    m.ventes += s.ventes;
    m.cout += s.cout;
  }
  std::vector<MargeArticle> marges;
  for (auto& [cle, m] : parCle) marges.push_back(std::move(m));
  calculerMarges(marges);
  return marges;
}

// Same rules as the list version, with cancelled sales already absent from the rows and sales
// without a client left out by the queries.
std::vector<ClientClasse> meilleursClients(const Store& store, std::string_view debut,
                                           std::string_view fin) {
  deriverAnalyses(store);
  std::map<std::string, ClientClasse> parClient;
  const auto ajouter = [&](const LigneSql& l, int signe) {
    ClientClasse& c = parClient[std::string(l.texte(0))];
    c.clientId = l.texte(0);
    c.nombre += signe * l.entier(1);
    c.ventes += signe * l.entier(2);
    c.credit += signe * l.entier(3);
  };
  pourLaPeriode(store, debut, fin,
                "SELECT clientId, sum(nombre), sum(ventes), sum(credit) FROM analyses_clients_mois "
                "WHERE {MOIS} GROUP BY clientId",
                ajouter,
                "SELECT clientId, count(*), sum(montant), sum(montant - paye) FROM analyses_ventes "
                "WHERE genre = 0 AND date >= ?1 AND date < ?2 AND clientId IS NOT NULL "
                "GROUP BY clientId",
                ajouter);
  std::vector<ClientClasse> clients;
  for (auto& [id, c] : parClient) {
    // A client whose sales in a partly read month all lie outside the period ends with a count of
    // 0 and must not appear in the ranking.
    if (c.nombre > 0) clients.push_back(std::move(c));
  }
  trierClients(clients);
  return clients;
}

namespace {

// Both come from the same rows, so one reading of the period serves the two.
struct JoursEtNombre {
  VentesParJour jours{};
  std::int64_t nombre = 0;
};

JoursEtNombre joursDeLaPeriode(const Store& store, std::string_view debut, std::string_view fin) {
  deriverAnalyses(store);
  JoursEtNombre r;
  const auto ajouter = [&](const LigneSql& l, int signe) {
    const std::int64_t j = l.entier(0);
    // Sales with an unreadable date carry weekday -1: they are counted in nombre but have no place
    // in jours, so the number may cover sales that the seven sums leave out.
    if (j >= 0 && j < 7) r.jours[static_cast<std::size_t>(j)] += signe * l.entier(2);
    r.nombre += signe * l.entier(1);
  };
  pourLaPeriode(store, debut, fin,
                "SELECT jourSemaine, sum(nombre), sum(ventes) FROM analyses_jours_mois "
                "WHERE {MOIS} GROUP BY jourSemaine",
                ajouter,
                "SELECT jourSemaine, count(*), sum(montant) FROM analyses_ventes "
                "WHERE genre = 0 AND date >= ?1 AND date < ?2 GROUP BY jourSemaine",
                ajouter);
  return r;
}

}  // namespace

VentesParJour ventesParJourSemaine(const Store& store, std::string_view debut,
                                   std::string_view fin) {
  return joursDeLaPeriode(store, debut, fin).jours;
}

std::int64_t nombreDeVentes(const Store& store, std::string_view debut, std::string_view fin) {
  return joursDeLaPeriode(store, debut, fin).nombre;
}

// Adds up the weekday sums of each month, weekday -1 included. A month without entries makes sum
// return NULL, which coalesce turns into 0.
std::vector<MoisDeVentes> douzeDerniersMois(const Store& store, std::int64_t maintenantMs) {
  deriverAnalyses(store);
  std::vector<MoisDeVentes> mois;
  for (const std::string& m : douzeMois(maintenantMs)) {
    mois.push_back({m, store.lireEntier("SELECT coalesce(sum(ventes), 0) FROM "
                                        "analyses_jours_mois WHERE mois = ?1",
                                        {m})});
  }
  return mois;
}

// Combines two sources: the quantity from the stock states and the dates from analyses_articles.
// The decision itself is left to estDormant, as in the list version.
std::vector<ArticleDormant> stockDormant(const Store& store, std::int64_t maintenantMs, int jours) {
  deriverAnalyses(store);
  deriverMouvements(store);
  // Has to stay held until the end: suivis points into this list.
  const std::shared_ptr<const std::vector<Article>> articles = lireArticles(store);
  std::vector<const Article*> suivis;
  std::vector<std::string> ids;
  for (const Article& a : *articles) {
    if (!a.actif || a.type != kTypeArticle) continue;
    suivis.push_back(&a);
    ids.push_back(a.id);
  }
  const EtatsStock etats = etatsStock(store, ids);
  struct Dates {
    std::optional<std::string> derniereVente;
    std::string premier;
  };
  std::unordered_map<std::string, Dates> dates;
  store.lire("SELECT articleId, premier, derniereVente FROM analyses_articles", {},
             [&](const LigneSql& l) {
               Dates& d = dates[std::string(l.texte(0))];
               // A NULL first date leaves premier empty, like value_or in the list version.
               if (!l.nulle(1)) d.premier = l.texte(1);
               if (!l.nulle(2)) d.derniereVente = std::string(l.texte(2));
             });
  const std::string coupure = coupureDormant(maintenantMs, jours);
  std::vector<ArticleDormant> dormants;
  for (const Article* a : suivis) {
    auto it = etats.find(a->id);
    auto d = dates.find(a->id);
    // An article without a stock state or without any movement date cannot be judged and is left
    // out.
    if (it == etats.end() || d == dates.end()) continue;
    if (estDormant(it->second.quantite, d->second.derniereVente, d->second.premier, coupure)) {
      dormants.push_back({*a, it->second.quantite, d->second.derniereVente, d->second.premier});
    }
  }
  return dormants;
}

// The order of the steps matters: the ratios need the days, the sums of the margins, the stock
// values and the amount owed to be set before them.
Indicateurs indicateurs(const Store& store, std::string_view debut, std::string_view fin,
                        std::int64_t maintenantMs) {
  Indicateurs r;
  r.debut = std::string(debut);
  r.fin = std::string(fin);
  r.jours = joursEcoules(debut, fin, maintenantMs);
  r.marges = margesParArticle(store, debut, fin);
  // The totals are those of the margins, so sales here are the sum of the rounded line shares and
  // agree with the list of margins shown beside them, even where they differ slightly from the
  // sales' own totals.
  for (const MargeArticle& m : r.marges) {
    r.ventes += m.ventes;
    r.marge += m.marge;
    r.cout += m.cout;
  }
  // Read once for both the count and the weekdays; nombreDeVentes and ventesParJourSemaine would
  // each go through the period again.
  const JoursEtNombre jours = joursDeLaPeriode(store, debut, fin);
  r.nombre = jours.nombre;
  r.parJour = jours.jours;
  r.stockDebut = valeurStockAu(store, debut);
  const std::string aujourdhui = jourLocal(maintenantMs);
  // While the period is still running the closing stock is taken at tomorrow's date instead of
  // fin. This follows fin itself, which is the first day outside the period, tomorrow being the
  // first day outside what has elapsed.
  r.stockFin = valeurStockAu(store, aujourdhui < fin ? dateEcheance(aujourdhui, 1) : fin);
  r.rotation = rotationStock(r.cout, r.stockDebut, r.stockFin, r.jours);
  // Adds what all clients returned by dusDesClients owe, with no bound of dates, whereas the sales
  // it is set against below are those of the period.
  for (const auto& [id, du] : dusDesClients(store)) r.du += du;
  r.delaiPaiement = delaiPaiementClients(r.du, r.ventes, r.jours);
  r.clients = meilleursClients(store, debut, fin);
  r.douzeMois = douzeDerniersMois(store, maintenantMs);
  r.dormants = stockDormant(store, maintenantMs);
  return r;
}

}  // namespace kelvo
