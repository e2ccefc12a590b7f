/*
 * Serves the sales register: the paged, searchable and sortable list with its summary, the
 * cancellation of a sale, the CSV export and the reprints. Queries choose rows from index tables,
 * which are derived from the records before they are read, and sale records are then read only for
 * the rows needed. A search works in two steps: SQL keeps the rows holding its longest word, then
 * C++ checks the whole text. The screen and the export read their request through demandeDe, so
 * they agree on the period. ventesDuRegistre and one overload of resumeVentes work on lists in
 * memory instead of the store.
 */
#include "vente/registre.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <unordered_map>

#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/csv.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/formats.hpp"
#include "core/horloge.hpp"
#include "core/impression.hpp"
#include "core/journal_activite.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/pagination.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "core/traduction.hpp"
#include "core/tri.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"
#include "vente/recus.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// The end is excluded, so a sale dated exactly at a boundary belongs to one of two adjoining
// periods, not both. Dates are compared as text, which follows time order as long as they share
// the same ISO UTC layout.
bool dansPeriode(std::string_view date, std::string_view debut, std::string_view fin) {
  return date >= debut && date < fin;
}

}  // namespace

// Sales and payments are each counted by their own date, and cancelled ones are left out. A sale
// of 3 500 with 1 000 paid adds 3 500 to ventes, 1 000 to encaisse and 2 500 to credits; a client
// payment of 4 000 in the period then brings encaisse to 5 000 and leaves credits at 2 500.
ResumeVentes resumeVentes(const ListeVentes& ventes, const std::vector<Encaissement>& paiements,
                          std::string_view debut, std::string_view fin) {
  ResumeVentes r;
  for (const Vente& v : ventes) {
    if (v.annulee || !dansPeriode(v.date, debut, fin)) continue;
    r.ventes += v.total;
    r.nombre += 1;
    r.encaisse += v.paye;
    r.credits += v.total - v.paye;
  }
  for (const Encaissement& p : paiements) {
    if (!p.annule && dansPeriode(p.date, debut, fin)) r.encaisse += p.montant;
  }
  // Avoids dividing by zero; a period without sales keeps the initial average.
  if (r.nombre > 0) {
    r.panierMoyen = arrondirMontant(static_cast<double>(r.ventes) / static_cast<double>(r.nombre));
  }
  return r;
}

// The same summary worked out by SQL. deriverCredit comes first because the sums below read
// derived tables.
ResumeVentes resumeVentes(const Store& store, std::string_view debut, std::string_view fin) {
  deriverCredit(store);
  ResumeVentes r;
  // The values live as long as this list, so both queries can use it.
  const std::initializer_list<ValeurSql> bornes = {std::string(debut), std::string(fin)};
  // When the bounds suit the monthly tables, a few monthly sums replace a pass over the rows.
  // Those queries have no filter on cancellation, so the monthly figures must already leave
  // cancelled entries out for both paths to agree.
  const bool resumes = bornesDeResume(debut, fin);
  // Both queries return number, sales and paid in that order, which the callback relies on.
  // coalesce turns the NULL that sum gives over no rows into 0.
  store.lire(resumes ? "SELECT coalesce(sum(nombre), 0), coalesce(sum(ventes), 0), "
                       "coalesce(sum(paye), 0) FROM ventes_par_mois WHERE mois >= ?1 AND mois < ?2"
                     : "SELECT count(*), coalesce(sum(total), 0), coalesce(sum(paye), 0) "
                       "FROM ventes_index WHERE date >= ?1 AND date < ?2 AND annulee = 0",
             bornes, [&](const LigneSql& l) {
               r.nombre = l.entier(0);
               r.ventes = l.entier(1);
               r.encaisse = l.entier(2);
             });
  // Must come before the next statement: encaisse holds only what was paid on the sales at this
  // point, and adding the client payments first would lower the credits by their amount.
  r.credits = r.ventes - r.encaisse;
  r.encaisse +=
      store.lireEntier(resumes ? "SELECT coalesce(sum(montant), 0) FROM encaissements_par_mois "
                                 "WHERE mois >= ?1 AND mois < ?2"
                               : "SELECT coalesce(sum(montant), 0) FROM encaissements_index "
                                 "WHERE date >= ?1 AND date < ?2 AND annule = 0",
                       bornes, 0);
  if (r.nombre > 0) {
    r.panierMoyen = arrondirMontant(static_cast<double>(r.ventes) / static_cast<double>(r.nombre));
  }
  return r;
}

namespace {

// What the search looks in: the number, the client name and the line labels.
bool correspond(const Vente& v, const std::string& nomClient, const std::string& recherche) {
  // The search must already be lowercased with minusculesFr, as only the sale's text is lowercased
  // here. An empty search matches every sale.
  if (recherche.empty()) return true;
  std::string texte = v.numero + " " + nomClient;
  // The texts are joined by single spaces, so a search can run from the end of the number into the
  // client's name, or from one label into the next.
  for (const LigneVente& l : v.lignes) texte += " " + l.libelle;
  return minusculesFr(texte).find(recherche) != std::string::npos;
}

// The name of each client id, the first client of an id winning as in a search of the list.
std::unordered_map<std::string, std::string> nomsDesClients(const std::vector<Client>& clients) {
  std::unordered_map<std::string, std::string> noms;
  for (const Client& c : clients) noms.try_emplace(c.id, c.nom);
  return noms;
}

std::string nomDe(const std::unordered_map<std::string, std::string>& noms,
                  const std::optional<std::string>& id) {
  // A sale without a client and one whose client id is unknown both give an empty name, not an
  // error.
  if (!id) return {};
  const auto it = noms.find(*id);
  return it == noms.end() ? std::string() : it->second;
}

// The longest run of the search without a space: every match of the whole search over the texts
// joined by spaces holds it inside one of them (a number, a name or a label).
std::string motLePlusLong(const std::string& recherche) {
  std::string mot;
  std::size_t debut = 0;
  // For "riz 25 kg" the runs are "riz", "25" and "kg", so "riz" is returned. The strict comparison
  // below keeps the first of two equal lengths, and the last word ends at the end of the text.
  while (debut <= recherche.size()) {
    std::size_t fin = recherche.find(' ', debut);
    if (fin == std::string::npos) fin = recherche.size();
    if (fin - debut > mot.size()) mot = recherche.substr(debut, fin - debut);
    debut = fin + 1;
  }
  return mot;
}

// The reading of the period's rows for a search: their number, client and labels' texts, those
// holding the word in one of them (the clients whose name holds it given as a JSON list).
constexpr const char* kCandidatsPeriode =
    "SELECT rang, id, clientId, texteNumero, texteLignes FROM ventes_index t "
    "WHERE date >= ?1 AND date < ?2 AND (instr(texteNumero, ?3) > 0 OR instr(texteLignes, ?3) > 0 "
    "OR clientId IN (SELECT value FROM json_each(?4))) ";
// The same over the whole history, in stored order rather than by date.
constexpr const char* kCandidatsHistoire =
    "SELECT rang, id, clientId, texteNumero, texteLignes FROM ventes_index t "
    "WHERE +date >= ?1 AND +date < ?2 AND (instr(texteNumero, ?3) > 0 "
    "OR instr(texteLignes, ?3) > 0 OR clientId IN (SELECT value FROM json_each(?4))) ";

// The orders the register sorts by, over the index row t; ties keep the stored order.
constexpr std::string_view kOrdreStocke = "ORDER BY t.rang, t.rowid";
// Each entry holds the ascending then the descending order of one sort key, and must stand at the
// same position as its key in kClesTriRegistre. The tie-breaking columns stay ascending in both
// directions.
constexpr OrdreSql kOrdresRegistre[] = {
    {"ORDER BY t.serie COLLATE fr, t.numeroEntier, t.numero COLLATE fr, t.rang, t.rowid",
     "ORDER BY t.serie COLLATE fr DESC, t.numeroEntier DESC, t.numero COLLATE fr DESC, t.rang, "
     "t.rowid"},
    {"ORDER BY t.date, t.rang, t.rowid", "ORDER BY t.date DESC, t.rang, t.rowid"},
    {"ORDER BY t.total, t.rang, t.rowid", "ORDER BY t.total DESC, t.rang, t.rowid"},
    {"ORDER BY t.reste, t.rang, t.rowid", "ORDER BY t.reste DESC, t.rang, t.rowid"},
};

// Catches a key added on one side only; it does not check that the two lists are in the same
// order.
static_assert(std::size(kOrdresRegistre) == std::size(kClesTriRegistre));

// Just enough to find a record again, so that a search can hold all its matches and read only the
// records of one page.
struct Rangee {
  std::int64_t rang;
  std::string id;
};

// The rows of the period matching a search that is not empty, in stored order.
std::vector<Rangee> rangeesCherchees(const Store& store, std::string_view debut,
                                     std::string_view fin, const std::string& recherche,
                                     const std::vector<Client>& clients,
                                     const std::optional<TriDemande>& tri) {
  const std::string mot = motLePlusLong(recherche);
  std::unordered_map<std::string, std::string> nomsMinuscules;
  json clientsDuMot = json::array();
  for (const Client& c : clients) {
    // Only the first client of a repeated id counts, as in nomsDesClients, so the search and the
    // displayed name rely on the same client.
    if (!nomsMinuscules.try_emplace(c.id, minusculesRecherche(c.nom)).second) continue;
    if (nomsMinuscules[c.id].find(mot) != std::string::npos) clientsDuMot.push_back(c.id);
  }
  std::vector<Rangee> rangees;
  // The unary plus of the whole-history query keeps SQLite from using an index on date for that
  // condition. The sort orders name the alias t, which both queries must therefore keep.
  const std::string sql =
      std::string(bornesDeResume(debut, fin) ? kCandidatsHistoire : kCandidatsPeriode) +
      std::string(ordreSql(tri, kOrdresRegistre, kOrdreStocke));
  store.lire(sql, {std::string(debut), std::string(fin), mot, clientsDuMot.dump()},
             [&](const LigneSql& l) {
               // Rebuilds the text that correspond searches, from the index alone. The lines' text
               // is appended without a space, so it has to bring its own leading one for the two
               // texts to be equal.
               std::string texte(l.texte(3));
               texte += ' ';
               if (!l.nulle(2)) {
                 const auto nom = nomsMinuscules.find(std::string(l.texte(2)));
                 if (nom != nomsMinuscules.end()) texte += nom->second;
               }
               texte += l.texte(4);
               // The SQL only looked for the longest word: a row holding "riz" need not hold "riz
               // 25 kg".
               if (texte.find(recherche) != std::string::npos) {
                 rangees.push_back({l.entier(0), std::string(l.texte(1))});
               }
             });
  return rangees;
}

// Every sale of the period in stored order, or, with a search, those holding its longest word
// (the caller checks the whole search).
void parcourirPeriode(const Store& store, std::string_view debut, std::string_view fin,
                      const std::string& recherche, const std::vector<Client>& clients,
                      const std::function<void(const Vente&)>& f) {
  // The index must be up to date before it is read below.
  deriverVentes(store);
  std::string mot;
  json clientsDuMot = json::array();
  if (!recherche.empty()) {
    mot = motLePlusLong(recherche);
    for (const Client& c : clients) {
      // Repeated ids are not filtered here as they are in rangeesCherchees: an extra candidate is
      // harmless because the caller checks the whole search.
      if (minusculesRecherche(c.nom).find(mot) != std::string::npos) clientsDuMot.push_back(c.id);
    }
  }
  // Without a word (?3 empty) every row of the period is read.
  const char* sql =
      bornesDeResume(debut, fin)
          ? "SELECT t.id, f.json FROM ventes_index t "
            "LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id "
            "WHERE +t.date >= ?1 AND +t.date < ?2 AND (?3 = '' OR instr(t.texteNumero, ?3) > 0 "
            "OR instr(t.texteLignes, ?3) > 0 OR t.clientId IN (SELECT value FROM json_each(?4))) "
            "ORDER BY t.rang, t.rowid"
          : "SELECT t.id, f.json FROM ventes_index t "
            "LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id "
            "WHERE t.date >= ?1 AND t.date < ?2 AND (?3 = '' OR instr(t.texteNumero, ?3) > 0 "
            "OR instr(t.texteLignes, ?3) > 0 OR t.clientId IN (SELECT value FROM json_each(?4))) "
            "ORDER BY t.rang, t.rowid";
  // The clients' ids travel as one JSON text, so the query keeps four parameters however many
  // clients match. f runs inside the row callback, while the query is still being read.
  store.lire(sql, {std::string(debut), std::string(fin), mot, clientsDuMot.dump()},
             [&](const LigneSql& l) {
               const std::string id(l.texte(0));
               std::optional<Vente> v;
               // The left join keeps a sale that has no row of its own in fiches; its record is
               // then looked up by id.
               if (!l.nulle(1)) {
                 v = lireVente(Fiche{id, std::string(l.texte(1))});
               } else {
                 v = venteParId(store, id);
               }
               if (v) f(*v);
             });
}

// The record of a row, read by its place, or by its id when its collection is one raw text.
std::optional<Vente> venteDeLaRangee(const Store& store, const Rangee& r) {
  std::optional<Vente> vente;
  store.lire("SELECT json FROM fiches WHERE rang = ?1 AND id = ?2", {r.rang, r.id},
             [&](const LigneSql& l) {
               vente = lireVente(Fiche{r.id, std::string(l.texte(0))});
             });
  // The result can still be empty when neither reading gives a sale, so the caller has to test it.
  return vente ? vente : venteParId(store, r.id);
}

// Pages count from 0. With 45 rows and 20 per page the last page is (45 − 1) / 20 = 2, so a
// request for page 7 gives 2 and one for −1 gives 0. No rows give page 0. parPage must be at least
// 1.
std::int64_t pageBornee(std::int64_t page, std::int64_t nombreLignes, std::int64_t parPage) {
  const std::int64_t derniere = nombreLignes > 0 ? (nombreLignes - 1) / parPage : 0;
  return std::clamp<std::int64_t>(page, 0, derniere);
}

}  // namespace

// The pointers refer to elements of `ventes`, so the list must outlive the result and stay
// unchanged while it is used. Cancelled sales are kept, in the order of the list.
std::vector<const Vente*> ventesDuRegistre(const ListeVentes& ventes,
                                           const std::vector<Client>& clients,
                                           std::string_view debut, std::string_view fin,
                                           std::string_view recherche) {
  const auto noms = nomsDesClients(clients);
  const std::string cherche = minusculesFr(rogner(recherche));
  std::vector<const Vente*> lignes;
  for (const Vente& v : ventes) {
    if (dansPeriode(v.date, debut, fin) && correspond(v, nomDe(noms, v.clientId), cherche)) {
      lignes.push_back(&v);
    }
  }
  return lignes;
}

PageRegistre pageRegistre(const Store& store, std::string_view debut, std::string_view fin,
                          std::string_view recherche, std::int64_t page, std::int64_t parPage,
                          const std::optional<TriDemande>& tri) {
  deriverVentes(store);
  // pageBornee divides by this value, so zero or a negative size is raised to 1.
  parPage = std::max<std::int64_t>(1, parPage);
  // A search made only of blanks becomes empty here and takes the path without a search.
  const std::string cherche = minusculesFr(rogner(recherche));
  const bool histoire = bornesDeResume(debut, fin);
  PageRegistre resultat;
  if (!cherche.empty()) {
    // All matches are gathered, not just one page, because their number is needed to bound the
    // page.
    const std::vector<Rangee> rangees =
        rangeesCherchees(store, debut, fin, cherche, *lireClients(store), tri);
    resultat.nombreLignes = static_cast<std::int64_t>(rangees.size());
    resultat.page = pageBornee(page, resultat.nombreLignes, parPage);
    const std::int64_t premiere = resultat.page * parPage;
    // With 20 rows per page, page 2 covers positions 40 to 59, or fewer at the end of the list. A
    // row whose record does not read is left out of the page but stays counted.
    for (std::int64_t i = premiere; i < resultat.nombreLignes && i < premiere + parPage; ++i) {
      if (auto v = venteDeLaRangee(store, rangees[static_cast<std::size_t>(i)])) {
        resultat.ventes.push_back(std::move(*v));
      }
    }
    return resultat;
  }
  const std::initializer_list<ValeurSql> bornes = {std::string(debut), std::string(fin)};
  // Counts the rows of the list, cancelled sales included, which is why the monthly table is read
  // through `lignes` here and through `nombre` in the summary.
  resultat.nombreLignes = store.lireEntier(
      histoire
          ? "SELECT coalesce(sum(lignes), 0) FROM ventes_par_mois WHERE mois >= ?1 AND mois < ?2"
          : "SELECT count(*) FROM ventes_index WHERE date >= ?1 AND date < ?2",
      bornes, 0);
  // Bounded before the query, since the offset below is worked out from it.
  resultat.page = pageBornee(page, resultat.nombreLignes, parPage);
  // The whole history is walked in stored order (its first rows are the page); a period is
  // found by date, then ordered.
  // The page's rows are chosen from the index alone, and only their records are read.
  // A sort asked for orders the page's rows and their records alike, the stored order breaking
  // ties.
  const std::string ordre(ordreSql(tri, kOrdresRegistre, kOrdreStocke));
  // The order is written twice: inside, it decides which rows the LIMIT keeps; outside, it is
  // needed again because a join does not promise to keep the order of its subquery. Both levels
  // name the index t, so the same text serves for both.
  resultat.ventes = ventesSelectionnees(
      store,
      std::string("SELECT t.id, f.json FROM (SELECT t.rowid AS r FROM ventes_index t WHERE ") +
          (histoire ? "+date >= ?1 AND +date < ?2 " : "date >= ?1 AND date < ?2 ") + ordre +
          " LIMIT ?3 OFFSET ?4) p JOIN ventes_index t ON t.rowid = p.r "
          "LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id " +
          ordre,
      {std::string(debut), std::string(fin), parPage, resultat.page * parPage});
  return resultat;
}

// Marks the sale as cancelled, then records stock movements with the factor −1, then writes the
// activity journal. The sale is kept, with the date and the reason of its cancellation.
Vente annulerVente(Store& store, const Horloge& horloge, std::string_view venteId,
                   std::string_view motif) {
  const std::optional<Vente> trouvee = venteParId(store, venteId);
  if (!trouvee) throw ErreurMetier("Vente introuvable.");
  // A repeated request stops here, before the reason is even checked, so the goods are not brought
  // back into stock a second time.
  if (trouvee->annulee) return *trouvee;
  const std::string raison = rogner(motif);
  // The reason is tested once trimmed, so blanks alone are refused.
  if (raison.empty()) throw ErreurMetier("Indiquez le motif de l'annulation.");
  verifierNote(raison, "Le motif");

  Vente annulee = *trouvee;
  annulee.annulee = true;
  annulee.annuleeLe = isoUtc(horloge.maintenantMs());
  annulee.motifAnnulation = raison;
  // The record is replaced before any stock movement: if this fails, the exception leaves the
  // goods out of stock for a sale that still stands.
  if (!store.remplacerFiche(cles::ventes, versFiche(versJson(annulee)))) throw ErreurStockage();

  // The goods come back at today's average cost, so the cost of sales is corrected.
  enregistrerMouvements(
      store, horloge,
      mouvementsDeVente(store, versJson(annulee), articlesDeLaVente(store, annulee), -1));
  journaliser(store, horloge, "vente_annulee", annulee.numero + " : " + raison);
  return annulee;
}

namespace {

constexpr std::string_view kModule = "ventes-achats";
// These names reach bornesPeriode unchanged, so a period added here has to be handled there as
// well.
constexpr std::string_view kPeriodes[] = {"jour", "semaine", "mois", "tout"};

// An unknown period (a hand-made request) falls back to the default, today.
std::string periodeDe(const json& arguments) {
  const std::string periode = texteDe(arguments, "periode");
  const bool connue =
      std::find(std::begin(kPeriodes), std::end(kPeriodes), periode) != std::end(kPeriodes);
  return connue ? periode : "jour";
}

// What the screen and the export ask for: the period's bounds and the search.
struct DemandeRegistre {
  std::string periode, debut, fin, recherche;
};

DemandeRegistre demandeDe(const Horloge& horloge, const json& arguments) {
  // The search is kept as typed; pageRegistre and the export each trim and lowercase it.
  DemandeRegistre d{periodeDe(arguments), {}, {}, texteDe(arguments, "recherche")};
  // The clock is read once, so both bounds come from the same instant.
  std::tie(d.debut, d.fin) = bornesPeriode(d.periode, horloge.maintenantMs());
  return d;
}

// Gives one text such as "2 × Riz, 1 × Réparation", with quantities written in the user's number
// format. It is not escaped for HTML.
std::string texteArticles(const Vente& v, const Traducteur& t) {
  std::string texte;
  for (const LigneVente& l : v.lignes) {
    if (!texte.empty()) texte += ", ";
    texte += formaterNombre(l.quantite, t) + " × " + l.libelle;
  }
  return texte;
}

json ligneEcran(const Vente& v, const std::string& nomClient, const Traducteur& t) {
  json lignes = json::array();
  for (const LigneVente& l : v.lignes) {
    // The amount comes from montantLigne, as on the receipt and the invoice, so the three show the
    // same figure.
    lignes.push_back({{"quantite", nombreJson(l.quantite)},
                      {"libelle", l.libelle},
                      {"montant", montantLigne(l)}});
  }
  return {{"id", v.id},
          {"numero", v.numero},
          {"date", v.date},
          {"nomClient", nomClient},
          {"articles", texteArticles(v, t)},
          {"lignes", std::move(lignes)},
          {"total", v.total},
          {"paye", v.paye},
          {"reste", v.reste()},
          {"mode", v.mode},
          {"annulee", v.annulee},
          {"motifAnnulation", v.motifAnnulation}};
}

json versJson(const ResumeVentes& r) {
  return {{"ventes", r.ventes},
          {"nombre", r.nombre},
          {"encaisse", r.encaisse},
          {"credits", r.credits},
          {"panierMoyen", r.panierMoyen}};
}

json ecranVentes(Contexte& ctx, const json& arguments) {
  const DemandeRegistre d = demandeDe(ctx.horloge, arguments);
  const PageRegistre page =
      pageRegistre(ctx.store, d.debut, d.fin, d.recherche, pageDemandee(arguments), kVentesParPage,
                   triDemande(arguments, kClesTriRegistre));
  // The names are looked up once for the whole page instead of searching the client list for each
  // sale.
  const auto noms = nomsDesClients(*lireClients(ctx.store));
  const Traducteur t = traducteurDe(ctx.store);
  json lignes = json::array();
  for (const Vente& v : page.ventes) lignes.push_back(ligneEcran(v, nomDe(noms, v.clientId), t));
  // Rounds up: 45 rows at 20 per page give (45 + 19) / 20 = 3. An empty list gives 0, raised to 1
  // in the reply so that there is always a page to show.
  const std::int64_t pages = (page.nombreLignes + kVentesParPage - 1) / kVentesParPage;
  // The summary covers the whole period and ignores the search, while nombreLignes counts only the
  // matching rows. The page sent back is the bounded one, which can differ from the page asked
  // for.
  return {{"periode", d.periode},
          {"resume", versJson(resumeVentes(ctx.store, d.debut, d.fin))},
          {"ventes", std::move(lignes)},
          {"page", page.page},
          {"pages", std::max<std::int64_t>(1, pages)},
          {"parPage", kVentesParPage},
          {"nombreLignes", page.nombreLignes}};
}

json actionAnnulerVente(Contexte& ctx, const json& arguments) {
  return versJson(annulerVente(ctx.store, ctx.horloge, texteDe(arguments, "venteId"),
                               texteDe(arguments, "motif")));
}

// The values follow the order of the headings in documentVentesCsv, so a column has to be added in
// both places.
LigneCsv ligneCsv(const Vente& v, const std::string& nomClient, const Traducteur& t) {
  std::string articles;
  for (const LigneVente& l : v.lignes) {
    if (!articles.empty()) articles += " + ";
    // The quantity goes through its JSON value rather than formaterNombre, so it does not take the
    // user's number format as it does on screen.
    articles += texteDeValeur(nombreJson(l.quantite)) + " × " + l.libelle;
  }
  return {v.numero,
          formaterDateHeure(v.date, t),
          nomClient,
          articles,
          v.total,
          v.paye,
          v.reste(),
          v.mode,
          t.traduire(v.annulee ? "Annulée" : "Valide")};
}

// Exports every matching sale of the period in stored order; the page and the sort of the screen
// are not applied.
json documentVentesCsv(Contexte& ctx, const json& arguments) {
  const DemandeRegistre d = demandeDe(ctx.horloge, arguments);
  const Traducteur t = traducteurDe(ctx.store);
  std::vector<std::string> entetes;
  for (const char* e :
       {"Numéro", "Date", "Client", "Articles", "Total", "Payé", "Reste dû", "Mode", "État"}) {
    entetes.push_back(t.traduire(e));
  }
  const auto clients = lireClients(ctx.store);
  const auto noms = nomsDesClients(*clients);
  // Must be prepared before the pass over the rows, which takes its longest word from it;
  // correspond then checks the whole search on each record.
  const std::string cherche = minusculesFr(rogner(d.recherche));
  std::vector<LigneCsv> lignes;
  // One pass over the period's rows, each record read and let go in turn.
  parcourirPeriode(ctx.store, d.debut, d.fin, cherche, *clients, [&](const Vente& v) {
    const std::string nom = nomDe(noms, v.clientId);
    if (correspond(v, nom, cherche)) lignes.push_back(ligneCsv(v, nom, t));
  });
  return {{"nomFichier", "ventes-" + d.periode + ".csv"},
          {"contenu", construireCsv(entetes, lignes)}};
}

using Imprimeur = std::string (*)(const Vente&, const Client*, const json&, const Traducteur&);

// A reprint of one stored sale, cancelled ones included (they show their mark).
json reimprimer(Contexte& ctx, const json& arguments, Imprimeur imprimer, std::string_view kind) {
  const std::optional<Vente> vente = venteParId(ctx.store, texteDe(arguments, "venteId"));
  if (!vente) throw ErreurMetier("Vente introuvable.");
  // The client is empty both when the sale names none and when its id finds no record; in either
  // case the printout receives a null pointer and treats the sale as a walk-in one.
  const std::optional<Client> client =
      vente->clientId ? clientParId(ctx.store, *vente->clientId) : std::nullopt;
  // The pointer refers to the local `client`, which is enough because the printout is finished
  // text before this function returns.
  return {{"html", imprimer(*vente, client ? &*client : nullptr, lireStructure(ctx.store),
                            traducteurDe(ctx.store))},
          {"reference", vente->numero},
          {"kind", kind}};
}

json documentRecuVente(Contexte& ctx, const json& arguments) {
  return reimprimer(ctx, arguments, imprimerRecu, kGenreRecu);
}

json documentFactureVente(Contexte& ctx, const json& arguments) {
  return reimprimer(ctx, arguments, imprimerFacture, kGenreFacture);
}

}  // namespace

// Binds each name to its function, all under the same module. annulerVente, the one route here
// that changes data, is also the one that fills the third field.
void enregistrerRoutesRegistre(Routes& routes) {
  const std::string module(kModule);
  routes.ecrans["ventes"] = Route{ecranVentes, module, ""};
  routes.actions["annulerVente"] = Route{actionAnnulerVente, module, "annuler"};
  routes.documents["ventesCsv"] = Route{documentVentesCsv, module, ""};
  routes.documents["recuVente"] = Route{documentRecuVente, module, ""};
  routes.documents["factureVente"] = Route{documentFactureVente, module, ""};
}

}  // namespace kelvo
