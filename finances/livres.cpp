/*
 * Answers questions on treasury, profit and the journal from tables that hold, for each source,
 * rows and monthly summaries. The readers of the store call deriverLivres before they touch those
 * tables. A period is cut into whole months, read from the summaries, and signed ranges of dates,
 * read from the rows and added or subtracted. Accounts are stored unresolved and matched at
 * reading time with the money accounts passed in or read from the store. Lists of flows and
 * journal lines are first ordered by light keys, then rebuilt from the JSON of the records those
 * keys point to.
 */
#include "finances/livres.hpp"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <tuple>
#include <unordered_map>

#include "core/cles.hpp"
#include "core/montants.hpp"
#include "finances/ecritures.hpp"
#include "finances/livres_sources.hpp"

namespace kelvo {

using nlohmann::json;

// ---- the period cut ------------------------------------------------------------------------

namespace {

// The first text after every text that starts with the 7-byte month `mois`.
std::string apresLeMois(std::string_view mois) {
  // The month must not be empty, since its last byte is changed. "2026-01" gives "2026-02", and
  // "2026-09" gives "2026-0:", which is no month but still sorts after every day of September and
  // before "2026-10".
  std::string suivant(mois);
  // Stored dates are UTF-8, where no byte is 0xFF: the last byte can always grow.
  suivant.back() = static_cast<char>(static_cast<unsigned char>(suivant.back()) + 1);
  return suivant;
}

// The day of the month of a date "YYYY-MM-DD…", or 0 when it does not read as one.
int jourDuMois(std::string_view date) {
  // The size is tested first, so the fixed positions that follow exist. The value is not held to
  // 1..31, and "00" also gives 0, which the callers take as unreadable.
  if (date.size() < 10 || date[7] != '-' || date[8] < '0' || date[8] > '9' || date[9] < '0' ||
      date[9] > '9') {
    return 0;
  }
  return (date[8] - '0') * 10 + (date[9] - '0');
}

}  // namespace

// The months strictly inside are not listed: they come from the condition on debut, fin and
// moisDeFin. Only the months at the two ends go to moisEntiers or plages. From "2026-01-10" to
// "2026-03-20", January and March are read whole, the rows of ["2026-01", "2026-01-10") and
// ["2026-03-20", "2026-04") are subtracted, and February is left to the condition.
DecoupePeriode decouperPeriode(std::string_view debut, std::string_view fin) {
  DecoupePeriode d;
  d.debut = std::string(debut);
  d.fin = std::string(fin);
  // A cut month sorts before the longer end date, "2026-03" < "2026-03-20", so the condition on
  // months would take it whole. moisDeFin lets it be excluded there and handled here once.
  d.moisDeFin = std::string(fin.size() > 7 ? fin.substr(0, 7) : fin);
  // An empty or reversed period leaves both lists empty, and pourLaDecoupe then reads nothing.
  if (!(debut < fin)) return d;
  // A bound of seven bytes or fewer cannot fall inside a month, so that side needs no partial
  // month.
  const bool coupeDebut = debut.size() > 7;
  const bool coupeFin = fin.size() > 7;
  const std::string k1(coupeDebut ? debut.substr(0, 7) : std::string_view());
  const std::string k2(coupeFin ? fin.substr(0, 7) : std::string_view());
  const auto ajouter = [&](std::string de, std::string a, int signe) {
    if (de < a) d.plages.push_back({std::move(de), std::move(a), signe});
  };
  if (coupeDebut && coupeFin && k1 == k2) {
    // One month holds both bounds: its rows inside, or the month less the rows around.
    const int j1 = jourDuMois(debut), j2 = jourDuMois(fin);
    // Compares the days to subtract with the days to add. From the 3rd to the 28th, 2 + 4 = 6 days
    // lie outside against 25 inside, so the summary is used; from the 10th to the 20th it is 21
    // against 10, so the rows are read. An unreadable day also leads to the rows.
    const bool parResume = j1 > 0 && j2 > 0 && (j1 - 1) + (32 - j2) < j2 - j1;
    if (parResume) {
      d.moisEntiers.push_back(k1);
      ajouter(k1, d.debut, -1);
      ajouter(d.fin, apresLeMois(k1), -1);
    } else {
      ajouter(d.debut, d.fin, 1);
    }
    return d;
  }
  if (coupeDebut && k1 < fin) {
    const int j = jourDuMois(debut);
    // Reads the smaller half of the month. A start on the 10th takes the month less its first nine
    // days, while a start on the 20th adds the rows from there on. Day 0 takes the second way,
    // which compares texts only and needs no day.
    if (j > 0 && j <= 15) {
      d.moisEntiers.push_back(k1);
      ajouter(k1, d.debut, -1);
    } else {
      ajouter(d.debut, apresLeMois(k1), 1);
    }
  }
  // The month of the end counts when it is not wholly before the start.
  if (coupeFin && k2 >= debut) {
    const int j = jourDuMois(fin);
    // The mirror of the start: an end on the 20th subtracts the rows from the 20th on, an end on
    // the 5th adds the rows before it. Day 0 falls on the side that adds rows.
    if (j > 15) {
      d.moisEntiers.push_back(k2);
      ajouter(d.fin, apresLeMois(k2), -1);
    } else {
      ajouter(k2, d.fin, 1);
    }
  }
  return d;
}

namespace {

// The condition on a summary's `mois` for the whole months of a cut, with its three parameters.
constexpr const char* kMoisPleins =
    "((length(CAST(mois AS BLOB)) < 7 AND mois >= ?1 AND mois < ?2) OR "
    "(length(CAST(mois AS BLOB)) = 7 AND mois >= ?1 AND mois < ?2 AND mois <> ?3))";

// Runs `sql` (with {CONDITION} standing for the months' condition) over the whole months of the
// cut and over each month read whole, with the sign of each; then `lignes` over each range.
void pourLaDecoupe(const Store& store, const DecoupePeriode& d, const std::string& sqlResume,
                   const std::function<void(const LigneSql&, int)>& resume,
                   const std::string& sqlLignes,
                   const std::function<void(const LigneSql&, int)>& lignes) {
  // The query must hold {CONDITION}, 11 characters long: without it find gives npos and replace
  // throws. Only the first one is replaced.
  const auto remplacer = [](std::string sql, const std::string& condition) {
    const auto place = sql.find("{CONDITION}");
    sql.replace(place, 11, condition);
    return sql;
  };
  // The month condition runs once for all the inner months. It measures a month as a BLOB because
  // length() of a text counts characters, while the cut is made in bytes.
  if (d.debut < d.fin) {
    store.lire(remplacer(sqlResume, kMoisPleins), {d.debut, d.fin, d.moisDeFin},
               [&](const LigneSql& l) { resume(l, 1); });
  }
  // The same summary query serves a month read whole, so its columns and other filters stay those
  // of the inner months.
  const std::string unMois = remplacer(sqlResume, "mois = ?1");
  for (const std::string& mois : d.moisEntiers) {
    store.lire(unMois, {mois}, [&](const LigneSql& l) { resume(l, 1); });
  }
  // A range with sign -1 takes back rows already counted in a month read whole. The row query must
  // therefore give the same columns as the summary query, under the same filters.
  for (const PlageDeDates& p : d.plages) {
    store.lire(sqlLignes, {p.de, p.a}, [&](const LigneSql& l) { lignes(l, p.signe); });
  }
}

// SQLite cannot bind a table name as a parameter, so it is put into the text, while values go
// through ?1, ?2 and so on. The search resumes where the name was inserted, so the name must not
// itself contain {T}.
std::string remplacerTable(std::string sql, std::string_view table) {
  for (auto place = sql.find("{T}"); place != std::string::npos; place = sql.find("{T}", place)) {
    sql.replace(place, 3, table);
  }
  return sql;
}

// ---- accounts resolved against the money accounts of the moment -----------------------------

class Resolution {
 public:
  // Only a reference to the accounts is kept, so the vector must outlive the object.
  explicit Resolution(const std::vector<Compte>& comptes)
      : comptes_(comptes), syscohada_(comptesSyscohada(comptes)), modes_(comptes) {}

  // The money account id of a flow's unresolved account.
  std::string compteDuFlux(std::string_view compte) const {
    // "@" and a type means whichever account serves that type's payment mode at the moment; "="
    // and an id names the account itself. A change in the accounts thus moves the "@" flows
    // without any stored row changing.
    if (compte.starts_with("@")) return modes_.de(modeDuType(compte.substr(1)));
    return std::string(compte.substr(compte.starts_with("=") ? 1 : 0));
  }
  // The accounting account of a line's unresolved account.
  std::string compteDeLigne(std::string_view compte) const {
    // After "#" stands an accounting account, taken as it is: "#701" gives "701". The other forms
    // first find the money account, then its accounting account.
    if (compte.starts_with("#")) return std::string(compte.substr(1));
    if (compte.starts_with("@")) {
      return compteSyscohadaDe(syscohada_, modes_.de(modeDuType(compte.substr(1))));
    }
    return compteSyscohadaDe(syscohada_, compte.substr(compte.starts_with("=") ? 1 : 0));
  }
  // The unresolved accounts whose flows land on that money account.
  std::vector<std::string> clesDuCompte(std::string_view compteId) const {
    // The reverse of compteDuFlux for its prefixed forms, so that a query can filter on the stored
    // text. The "=" key is always there, so the list is never empty, and an account serving
    // several modes gets one "@" key for each.
    std::vector<std::string> cles{"=" + std::string(compteId)};
    for (std::string_view type : {kCompteCaisse, kCompteMobile, kCompteBanque}) {
      if (modes_.de(modeDuType(type)) == compteId) cles.push_back("@" + std::string(type));
    }
    return cles;
  }
  const std::vector<Compte>& comptes() const { return comptes_; }

 private:
  static std::string_view modeDuType(std::string_view type) {
    if (type == kCompteMobile) return kModeMobileMoney;
    if (type == kCompteBanque) return kModeBanque;
    // A type that is neither mobile nor bank counts as cash.
    return kModeEspeces;
  }
  const std::vector<Compte>& comptes_;
  std::unordered_map<std::string, std::string> syscohada_;
  ComptesDesModes modes_;
};

}  // namespace

// ---- treasury --------------------------------------------------------------------------------

std::map<std::string, std::int64_t> soldesEnregistres(const Store& store,
                                                      const std::vector<Compte>& comptes) {
  deriverLivres(store);
  const Resolution resolution(comptes);
  std::map<std::string, std::int64_t> soldes;
  // Seeding with the opening balances makes an account without flows appear too. An opening of
  // 15001 and a stored total of -1201 give 13800.
  for (const Compte& c : comptes) soldes[c.id] += c.soldeOuverture;
  for (const SourceLivres& s : sourcesLivres()) {
    // A negative order marks a source that takes no part in the flows.
    if (s.ordreFlux < 0) continue;
    store.lire(remplacerTable("SELECT compte, montant FROM {T}_soldes", s.table), {},
               [&](const LigneSql& l) {
                 // Several stored accounts can resolve to the same id, hence the addition. An id
                 // absent from comptes gets an entry of its own, starting at 0.
                 soldes[resolution.compteDuFlux(l.texte(0))] += l.entier(1);
               });
  }
  return soldes;
}

EntreesSorties entreesSortiesEnregistrees(const Store& store, std::string_view debut,
                                          std::string_view fin) {
  deriverLivres(store);
  const DecoupePeriode d = decouperPeriode(debut, fin);
  EntreesSorties es;
  for (const SourceLivres& s : sourcesLivres()) {
    if (s.ordreFlux < 0) continue;
    // Transfers are left out of both queries, so they swell neither sum. Money going out is
    // counted as a positive number: a row of -1200 adds 0 to entrees and 1200 to sorties.
    pourLaDecoupe(
        store, d,
        remplacerTable("SELECT sum(entrees), sum(sorties) FROM {T}_flux_mois WHERE {CONDITION} "
                       "AND nature <> 'transfert'",
                       s.table),
        [&](const LigneSql& l, int signe) {
          // signe is -1 for the rows around a month read whole, so the running sums may pass above
          // the final figure before coming down to it.
          es.entrees += signe * l.entier(0);
          es.sorties += signe * l.entier(1);
        },
        remplacerTable("SELECT sum(max(montant, 0)), sum(max(-montant, 0)) FROM {T} WHERE "
                       "genre = 1 AND date >= ?1 AND date < ?2 AND nature <> 'transfert'",
                       s.table),
        [&](const LigneSql& l, int signe) {
          es.entrees += signe * l.entier(0);
          es.sorties += signe * l.entier(1);
        });
  }
  return es;
}

DetailBenefice beneficeEnregistre(const Store& store, std::string_view debut, std::string_view fin,
                                  const std::set<std::string>& obligationsBenefice) {
  deriverLivres(store);
  const DecoupePeriode d = decouperPeriode(debut, fin);
  CumulBenefice cumul(obligationsBenefice);
  // One rubrique can arrive in several pieces, such as 900 for a whole month, then -200 for its
  // days before the start, leaving 700.
  const auto ajouter = [&](const LigneSql& l, int signe) {
    cumul.ajouter(l.texte(0), signe * l.entier(1));
  };
  for (const SourceLivres& s : sourcesLivres()) {
    // Tests its own flag, not ordreFlux: what counts in the profit is chosen apart from what moves
    // money.
    if (!s.benefice) continue;
    pourLaDecoupe(store, d,
                  remplacerTable("SELECT rubrique, sum(montant) FROM {T}_benefice_mois WHERE "
                                 "{CONDITION} GROUP BY rubrique",
                                 s.table),
                  ajouter,
                  remplacerTable("SELECT rubrique, sum(valeur) FROM {T} WHERE genre = 0 AND "
                                 "date >= ?1 AND date < ?2 AND rubrique IS NOT NULL GROUP BY "
                                 "rubrique",
                                 s.table),
                  ajouter);
  }
  return cumul.detail();
}

FluxParNature fluxParNatureEnregistres(const Store& store, std::string_view debut,
                                       std::string_view fin) {
  deriverLivres(store);
  FluxParNature f;
  const DecoupePeriode periode = decouperPeriode(debut, fin);
  // Everything before the period, cut in the same way. With an empty debut this period is empty
  // too, and avantDebut gets nothing from the tables.
  const DecoupePeriode avant = decouperPeriode("", debut);
  for (const SourceLivres& s : sourcesLivres()) {
    if (s.ordreFlux < 0) continue;
    const auto parNature = [&](const LigneSql& l, int signe) {
      // Transfers have their own entry here, whereas avantDebut leaves them out. A nature whose
      // rows all fall in the subtracted days stays in the map with 0.
      f.montants[std::string(l.texte(0))] += signe * l.entier(1);
      // The interest column is read for every nature but kept for loan instalments only.
      if (l.texte(0) == "echeance-pret") f.interetsEcheances += signe * l.entier(2);
    };
    pourLaDecoupe(store, periode,
                  remplacerTable("SELECT nature, sum(montant), sum(interets) FROM {T}_flux_mois "
                                 "WHERE {CONDITION} GROUP BY nature",
                                 s.table),
                  parNature,
                  remplacerTable("SELECT nature, sum(montant), sum(interets) FROM {T} WHERE "
                                 "genre = 1 AND date >= ?1 AND date < ?2 GROUP BY nature",
                                 s.table),
                  parNature);
    const auto avantDebut = [&](const LigneSql& l, int signe) {
      f.avantDebut += signe * l.entier(0);
    };
    pourLaDecoupe(store, avant,
                  remplacerTable("SELECT sum(montant) FROM {T}_flux_mois WHERE {CONDITION} AND "
                                 "nature <> 'transfert'",
                                 s.table),
                  avantDebut,
                  remplacerTable("SELECT sum(montant) FROM {T} WHERE genre = 1 AND date >= ?1 "
                                 "AND date < ?2 AND nature <> 'transfert'",
                                 s.table),
                  avantDebut);
  }
  return f;
}

// ---- the flows of a period, record by record --------------------------------------------------

namespace {

// One flow row: its place in the order of the flows, and where to find it.
struct CleFlux {
  std::string date;
  int source = 0;  // order of the source among the flows
  // The rang of the record in fiches, by which it is read again.
  std::int64_t rang = 0;
  // The index of the flow among those rebuilt from that record, since one record can give several.
  std::int64_t sous = 0;
};

// Only the date is reversed for the most recent first; flows of the same date stay in ascending
// order. This must agree with the ORDER BY of each source's query, or its LIMIT would keep other
// rows than the merge needs.
bool avantDans(const CleFlux& a, const CleFlux& b, bool recentsDabord) {
  if (a.date != b.date) return recentsDabord ? a.date > b.date : a.date < b.date;
  return std::tie(a.source, a.rang, a.sous) < std::tie(b.source, b.rang, b.sous);
}

// The flow `sous` of the stored record at that rang, rebuilt by the same step as every flow.
std::optional<Flux> fluxDuRang(const Store& store, const SourceLivres& source, std::int64_t rang,
                               std::int64_t sous, const ComptesDesModes& modes) {
  // Stays empty when no record has that rang, when the source has no flux function, or when the
  // record now gives too few flows for sous.
  std::optional<Flux> trouve;
  store.lire("SELECT id, json FROM fiches WHERE rang = ?1", {rang}, [&](const LigneSql& l) {
    const Fiche fiche{std::string(l.texte(0)), std::string(l.texte(1))};
    std::vector<Flux> flux = source.flux ? source.flux(fiche, modes) : std::vector<Flux>{};
    if (sous >= 0 && static_cast<std::size_t>(sous) < flux.size()) {
      trouve = std::move(flux[static_cast<std::size_t>(sous)]);
    }
  });
  return trouve;
}

}  // namespace

// The Resolution lives only for this expression, and the keys returned are strings of their own.
std::vector<std::string> clesDesFluxDuCompte(const std::vector<Compte>& comptes,
                                             std::string_view compteId) {
  return Resolution(comptes).clesDuCompte(compteId);
}

// Builds one page in three steps: the first keys of each source, their merge into one order, then
// the full flows of the page alone. page.nombre counts the rows of the whole period, not those of
// the page.
PageFlux fluxEnregistresDeLaPeriode(const Store& store, const std::vector<Compte>& comptes,
                                    std::string_view debut, std::string_view fin,
                                    std::string_view compteId, std::size_t premier,
                                    std::size_t limite, bool plusRecentsDabord) {
  deriverLivres(store);
  const Resolution resolution(comptes);
  std::vector<std::string> cles;
  if (!compteId.empty()) cles = resolution.clesDuCompte(compteId);
  PageFlux page;
  // Where the page ends, counted from the first flow. All the rows of a page may come from one
  // source, so each must supply that many: with premier 40 and limite 20, up to 60 keys are read
  // from each and places 40 to 59 are kept.
  const std::size_t voulus = limite == 0 ? SIZE_MAX : premier + limite;
  // SQLite takes LIMIT as a signed 64-bit integer, so the "no limit" value has to be brought down
  // to INT64_MAX.
  const std::int64_t borne =
      static_cast<std::int64_t>(std::min<std::size_t>(voulus, INT64_MAX));
  std::vector<CleFlux> candidats;
  const std::string ordre = plusRecentsDabord ? "date DESC, rang, sous" : "date, rang, sous";
  for (const SourceLivres& s : sourcesLivres()) {
    if (s.ordreFlux < 0) continue;
    const auto garder = [&](const LigneSql& l) {
      candidats.push_back(
          {std::string(l.texte(0)), s.ordreFlux, l.entier(1), l.entier(2)});
    };
    // No keys means that no account was asked for, since clesDuCompte always gives at least one.
    if (cles.empty()) {
      page.nombre += static_cast<std::size_t>(store.lireEntier(
          remplacerTable("SELECT count(*) FROM {T} WHERE genre = 1 AND date >= ?1 AND "
                         "date < ?2",
                         s.table),
          {std::string(debut), std::string(fin)}));
      store.lire(remplacerTable("SELECT date, rang, sous FROM {T} WHERE genre = 1 AND "
                                "date >= ?1 AND date < ?2 ORDER BY " +
                                    ordre + " LIMIT ?3",
                                s.table),
                 {std::string(debut), std::string(fin), borne}, garder);
      continue;
    }
    // A row holds a single compte and the keys differ, so no row is counted or listed twice.
    for (const std::string& cle : cles) {
      page.nombre += static_cast<std::size_t>(store.lireEntier(
          remplacerTable("SELECT count(*) FROM {T} WHERE genre = 1 AND compte = ?3 AND "
                         "date >= ?1 AND date < ?2",
                         s.table),
          {std::string(debut), std::string(fin), cle}));
      store.lire(remplacerTable("SELECT date, rang, sous FROM {T} WHERE genre = 1 AND "
                                "compte = ?3 AND date >= ?1 AND date < ?2 ORDER BY " +
                                    ordre + " LIMIT ?4",
                                s.table),
                 {std::string(debut), std::string(fin), cle, borne}, garder);
    }
  }
  // The queries order rows within one source and one key only; this sort puts them all in a single
  // order.
  std::sort(candidats.begin(), candidats.end(), [&](const CleFlux& a, const CleFlux& b) {
    return avantDans(a, b, plusRecentsDabord);
  });
  const ComptesDesModes modes(comptes);
  const auto& sources = sourcesLivres();
  for (std::size_t i = premier; i < candidats.size() && i < voulus; ++i) {
    const CleFlux& c = candidats[i];
    // The result is used unchecked because c.source was copied from the ordreFlux of one of these
    // sources.
    const auto source = std::find_if(sources.begin(), sources.end(), [&](const SourceLivres& s) {
      return s.ordreFlux == c.source;
    });
    // A flow that cannot be rebuilt is skipped, so the page may hold fewer than limite flows.
    if (auto f = fluxDuRang(store, *source, c.rang, c.sous, modes)) {
      page.flux.push_back(std::move(*f));
    }
  }
  return page;
}

// ---- the journal ------------------------------------------------------------------------------

namespace {

// The services' share of the sales of [debut, fin) that hold a service: what booking them with
// the catalogue of the moment changes on 701 and 706, amounts and numbers of lines.
struct CorrectionServices {
  // These are differences to add to the stored figures and can be negative.
  std::int64_t credit701 = 0, credit706 = 0;
  std::int64_t lignes701 = 0, lignes706 = 0;
};

CorrectionServices correctionServices(const Store& store, std::string_view debut,
                                      std::string_view fin,
                                      const std::unordered_set<std::string>& services) {
  CorrectionServices c;
  // Without services the stored booking already stands.
  if (services.empty()) return c;
  // The ids travel as one JSON array in a single parameter, so the query text does not depend on
  // how many there are.
  json liste = json::array();
  for (const std::string& id : services) liste.push_back(id);
  // Each sale holding a service: its total and the amount of its service lines.
  std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> ventes;
  store.lire(
      "SELECT rang, montant, valeur FROM livres_ventes WHERE genre = 2 AND compte IN (SELECT "
      "value FROM json_each(?3)) AND date >= ?1 AND date < ?2",
      {std::string(debut), std::string(fin), liste.dump()}, [&](const LigneSql& l) {
        // Rows of one sale repeat its total, so it is assigned, while the amounts of the service
        // lines add up.
        auto& [total, part] = ventes[l.entier(0)];
        total = l.entier(1);
        part += l.entier(2);
      });
  for (const auto& [rang, vente] : ventes) {
    const auto [total, part] = vente;
    // The services' share cannot exceed the sale's total: lines of 500 in a sale of 300 count for
    // 300.
    const std::int64_t s = std::min(total, part);
    // The share already booked on 706 when no line is known as a service: 0 for a positive total,
    // the whole total for a negative one.
    const std::int64_t supposee = std::min<std::int64_t>(total, 0);
    // A sale of 1000 with 300 of services moves 300 from 701 to 706. The two changes always cancel
    // out, so the journal's total credit does not move.
    c.credit701 += (total - s) - (total - supposee);
    c.credit706 += s - supposee;
    // An account has a line only for an amount other than 0. In the sale of 1000, 701 keeps its
    // line and 706 gains one; when services take the whole total, 701 loses its line.
    c.lignes701 += (total - s != 0) - (total - supposee != 0);
    c.lignes706 += (s != 0) - (supposee != 0);
  }
  return c;
}

void ajouterCorrection(SoldesJournal& soldes, const CorrectionServices& c) {
  const auto corriger = [&](const std::string& compte, std::int64_t credit, std::int64_t lignes) {
    // Returning here keeps operator[] from creating an account that has no line.
    if (credit == 0 && lignes == 0) return;
    LigneBalance& b = soldes.comptes[compte];
    b.compte = compte;
    b.credit += credit;
    // The number of lines rides in the solde member until the rows are finished.
    b.solde += lignes;
    // lignes may be negative, so the sum is done in signed integers before going back to size_t.
    soldes.nombreLignes = static_cast<std::size_t>(static_cast<std::int64_t>(soldes.nombreLignes) +
                                                   lignes);
  };
  corriger("701", c.credit701, c.lignes701);
  corriger("706", c.credit706, c.lignes706);
}

}  // namespace

SoldesJournal soldesJournalEnregistres(const Store& store, std::string_view debut,
                                       std::string_view fin, bool avecServices) {
  deriverLivres(store);
  const std::vector<Compte> comptes = lireComptes(store);
  const Resolution resolution(comptes);
  const DecoupePeriode d = decouperPeriode(debut, fin);
  SoldesJournal soldes;
  std::int64_t lignes = 0;
  // Several stored accounts can lead to one accounting account, so amounts are added after
  // resolving. Until the last loop, solde holds the number of lines, not an amount.
  const auto ajouter = [&](const LigneSql& l, int signe) {
    const std::string compte = resolution.compteDeLigne(l.texte(0));
    LigneBalance& b = soldes.comptes[compte];
    b.compte = compte;
    b.debit += signe * l.entier(1);
    b.credit += signe * l.entier(2);
    b.solde += signe * l.entier(3);
    lignes += signe * l.entier(3);
  };
  // For partial months the stored lines of each record are unfolded by json_each, where positions
  // 0, 1 and 2 of a line hold its account, debit and credit.
  for (const SourceLivres& s : sourcesLivres()) {
    if (s.ordreJournal < 0) continue;
    pourLaDecoupe(
        store, d,
        remplacerTable("SELECT compte, sum(debit), sum(credit), sum(nombre) FROM {T}_comptes_mois "
                       "WHERE {CONDITION} GROUP BY compte",
                       s.table),
        ajouter,
        remplacerTable("SELECT json_extract(j.value, '$[0]') AS c, "
                       "sum(json_extract(j.value, '$[1]')), sum(json_extract(j.value, '$[2]')), "
                       "count(*) FROM {T} AS t, json_each(t.lignes) AS j WHERE t.genre = 0 AND "
                       "t.date >= ?1 AND t.date < ?2 GROUP BY c",
                       s.table),
        ajouter);
  }
  // Converted only once all the signed parts are in.
  soldes.nombreLignes = static_cast<std::size_t>(lignes);
  // Must come before the loop that removes accounts: the correction can bring 701 down to no line,
  // or give 706 its first.
  if (avecServices) {
    ajouterCorrection(soldes, correctionServices(store, debut, fin, articlesServices(store)));
  }
  // An account is met when one of its lines is in the period; solde then becomes debit − credit.
  for (auto it = soldes.comptes.begin(); it != soldes.comptes.end();) {
    // An account met only in the subtracted days ends with a count of 0 and goes. One whose debit
    // equals its credit stays, because the count decides and not the amount.
    if (it->second.solde <= 0) {
      it = soldes.comptes.erase(it);
    } else {
      it->second.solde = it->second.debit - it->second.credit;
      ++it;
    }
  }
  return soldes;
}

namespace {

// One record of the journal: its place in the journal's order, and where to find it.
struct CleJournal {
  // The journal is ordered by day, then piece, then source, then rang.
  std::string jour, piece;
  int source = 0;
  std::int64_t rang = 0;
};

// The records of [debut, fin) in journal order, at most `nombre` from each source (0: all).
std::vector<CleJournal> piecesDeLaPeriode(const Store& store, std::string_view debut,
                                          std::string_view fin, std::size_t nombre) {
  std::vector<CleJournal> cles;
  const std::int64_t borne =
      nombre == 0 ? INT64_MAX : static_cast<std::int64_t>(std::min<std::size_t>(nombre, INT64_MAX));
  for (const SourceLivres& s : sourcesLivres()) {
    if (s.ordreJournal < 0) continue;
    // Each source is already limited in journal order, so the first `nombre` records of the merged
    // list are sure to be among those read.
    store.lire(remplacerTable("SELECT jour, piece, rang FROM {T} WHERE genre = 0 AND lignes IS "
                              "NOT NULL AND jour >= ?1 AND jour < ?2 ORDER BY jour, piece, rang "
                              "LIMIT ?3",
                              s.table),
               {std::string(debut), std::string(fin), borne}, [&](const LigneSql& l) {
                 cles.push_back({std::string(l.texte(0)), std::string(l.texte(1)),
                                 s.ordreJournal, l.entier(2)});
               });
  }
  std::stable_sort(cles.begin(), cles.end(), [](const CleJournal& a, const CleJournal& b) {
    return std::tie(a.jour, a.piece, a.source, a.rang) < std::tie(b.jour, b.piece, b.source, b.rang);
  });
  return cles;
}

// The exact lines of the records, in order, until `ligne` returns false.
void lignesDesPieces(const Store& store, const std::vector<CleJournal>& cles,
                     const std::function<bool(const LigneJournal&)>& ligne) {
  // Accounts and services are read once for the whole run, so all the records are booked with the
  // same catalogue.
  const std::vector<Compte> comptes = lireComptes(store);
  const std::unordered_set<std::string> services = articlesServices(store);
  const auto& sources = sourcesLivres();
  for (const CleJournal& c : cles) {
    const auto source = std::find_if(sources.begin(), sources.end(), [&](const SourceLivres& s) {
      return s.ordreJournal == c.source;
    });
    // A fresh Ecritures for each record, so that lignes() gives the lines of that record alone.
    Ecritures e(comptes);
    store.lire("SELECT id, json FROM fiches WHERE rang = ?1", {c.rang}, [&](const LigneSql& l) {
      source->ecritures(Fiche{std::string(l.texte(0)), std::string(l.texte(1))}, e, services);
    });
    for (const LigneJournal& l : e.lignes()) {
      // Ends the whole walk, so the records that follow are neither read nor booked.
      if (!ligne(l)) return;
    }
  }
}

}  // namespace

JournalDeLaPeriode journalEnregistreDeLaPeriode(const Store& store, std::string_view debut,
                                                std::string_view fin, std::size_t premier,
                                                std::size_t limite) {
  deriverLivres(store);
  JournalDeLaPeriode j;
  // The balance and totals cover the whole period, whatever page of lines is asked for.
  const SoldesJournal soldes = soldesJournalEnregistres(store, debut, fin);
  j.nombreLignes = soldes.nombreLignes;
  for (const auto& [compte, b] : soldes.comptes) {
    LigneBalance ligne = b;
    ligne.libelle = std::string(intituleCompte(compte));
    j.debit += b.debit;
    j.credit += b.credit;
    j.balance.push_back(std::move(ligne));
  }
  // A number of lines used as a limit on records, which is enough as long as each record gives at
  // least one line.
  const std::size_t voulues = limite == 0 ? 0 : premier + limite;
  std::size_t vues = 0;
  lignesDesPieces(store, piecesDeLaPeriode(store, debut, fin, voulues),
                  [&](const LigneJournal& l) {
                    // With premier 2 and limite 3, the first two lines are counted but not kept,
                    // the next three are kept, and the fifth stops the walk. With limite 0 it goes
                    // to the end.
                    if (vues++ >= premier) j.lignes.push_back(l);
                    return limite == 0 || j.lignes.size() < limite;
                  });
  return j;
}

void parcourirJournalEnregistre(const Store& store, std::string_view debut, std::string_view fin,
                                const std::function<void(const LigneJournal&)>& ligne) {
  deriverLivres(store);
  // The keys of the period are held in memory, but the lines are built record by record and handed
  // on at once.
  lignesDesPieces(store, piecesDeLaPeriode(store, debut, fin, 0), [&](const LigneJournal& l) {
    ligne(l);
    return true;
  });
}

std::vector<int> anneesJournalEnregistrees(const Store& store, int anneeCourante) {
  deriverLivres(store);
  // The current year is there from the start, so the list is never empty, and the set removes
  // years shared by several sources.
  std::set<int> annees{anneeCourante};
  for (const SourceLivres& s : sourcesLivres()) {
    if (s.ordreJournal < 0) continue;
    store.lire(remplacerTable("SELECT DISTINCT substr(mois, 1, 4) FROM {T}_comptes_mois", s.table),
               {}, [&](const LigneSql& l) {
                 const std::string_view a = l.texte(0);
                 // Months come from stored dates, which may be empty or malformed. Requiring four
                 // digits also means stoi cannot throw.
                 if (a.size() == 4 && std::all_of(a.begin(), a.end(), [](char c) {
                       return c >= '0' && c <= '9';
                     })) {
                   annees.insert(std::stoi(std::string(a)));
                 }
               });
  }
  // Read backwards, the set gives the most recent year first.
  return {annees.rbegin(), annees.rend()};
}

// There is no lower bound: these are all the initial stock movements whose day comes before fin,
// in order of day, then rang.
std::vector<ApportStock> apportsStockEnregistres(const Store& store, std::string_view fin) {
  deriverLivres(store);
  std::vector<ApportStock> apports;
  store.lire(
      "SELECT date, quantite, cout FROM livres_mouvements WHERE genre = 0 AND nature = 'initial' "
      "AND jour < ?1 ORDER BY jour, rang",
      {std::string(fin)}, [&](const LigneSql& l) {
        // The value brought in is quantity times cost, in real numbers and not rounded here: 10 at
        // 250.5 gives 2505.
        apports.push_back({std::string(l.texte(0)), l.reel(1) * l.reel(2)});
      });
  return apports;
}

}  // namespace kelvo
