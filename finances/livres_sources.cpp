#include "finances/livres_sources.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <simdjson.h>

#include "core/cles.hpp"
#include "core/montants.hpp"
#include "finances/livres.hpp"
#include "stock/mouvements.hpp"
#include "vente/achats.hpp"
#include "vente/achats_index.hpp"
#include "vente/clients.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

// The rows' columns after rang, in this order.
const std::vector<std::string> kColonnes{
    "genre INTEGER NOT NULL", "date TEXT", "mois TEXT", "jour TEXT", "piece TEXT",
    "lignes TEXT", "rubrique TEXT", "valeur INTEGER", "compte TEXT", "montant INTEGER",
    "nature TEXT", "sous INTEGER", "interets INTEGER", "quantite REAL", "cout REAL"};
enum Colonne {
  kGenre, kDate, kMois, kJour, kPiece, kLignes, kRubrique, kValeur, kCompte, kMontant, kNature,
  kSous, kInterets, kQuantite, kCout, kNombreColonnes
};

using Rangee = std::vector<ValeurSql>;

Rangee rangee(int genre, const std::string& date) {
  Rangee r(kNombreColonnes, nullptr);
  r[kGenre] = std::int64_t{genre};
  r[kDate] = date;
  r[kMois] = date.substr(0, 7);
  return r;
}

// A text as JSON, exactly as nlohmann's compact dump writes it (invalid UTF-8 replaced): the
// plain account codes are copied as they are, anything else is left to nlohmann.
void ajouterTexteJson(std::string& sortie, const std::string& texte) {
  const bool simple = std::all_of(texte.begin(), texte.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7f && c != '"' && c != '\\';
  });
  if (!simple) {
    sortie += json(texte).dump(-1, ' ', false, json::error_handler_t::replace);
    return;
  }
  sortie += '"';
  sortie += texte;
  sortie += '"';
}

// The journal lines as the JSON [[compte, debit, credit], …] the rows keep, written directly:
// building a JSON value per line was most of the cost of a record's rows.
std::string texteDesLignes(const std::vector<LigneJournal>& lignes) {
  std::string texte = "[";
  for (const LigneJournal& l : lignes) {
    if (texte.size() > 1) texte += ',';
    texte += '[';
    ajouterTexteJson(texte, l.compte);
    texte += ',';
    texte += std::to_string(l.debit);
    texte += ',';
    texte += std::to_string(l.credit);
    texte += ']';
  }
  texte += ']';
  return texte;
}

// The record's own row: its unresolved journal lines and its part of the profit.
void ajouterFiche(LignesDerivees& sortie, const std::string& date, const std::string& numero,
                  const std::vector<LigneJournal>& lignes,
                  const std::optional<PartBenefice>& part) {
  if (lignes.empty() && !part) return;
  Rangee r = rangee(0, date);
  r[kJour] = date.substr(0, 10);
  r[kPiece] = numero;
  if (!lignes.empty()) r[kLignes] = texteDesLignes(lignes);
  if (part) {
    r[kRubrique] = part->rubrique;
    r[kValeur] = part->montant;
  }
  sortie.ajouter(std::move(r));
}

// One row per flow, `prefixe` before the account of an operation (kept as "=" and its id).
void ajouterFlux(LignesDerivees& sortie, const std::vector<Flux>& flux, std::string_view prefixe,
                 std::int64_t interets) {
  for (std::size_t i = 0; i < flux.size(); ++i) {
    const Flux& f = flux[i];
    Rangee r = rangee(1, f.date);
    r[kCompte] = std::string(prefixe) + f.compteId;
    r[kMontant] = f.montant;
    r[kNature] = f.nature;
    r[kSous] = static_cast<std::int64_t>(i);
    r[kInterets] = f.nature == "echeance-pret" ? interets : 0;
    sortie.ajouter(std::move(r));
  }
}

template <class T, class Lecteur>
std::optional<T> lireObjet(const Fiche& fiche, Lecteur lire) {
  const json objet = json::parse(fiche.json, nullptr, false);
  if (!objet.is_object()) return std::nullopt;
  return lire(objet);
}

const std::unordered_set<std::string>& aucunService() {
  static const std::unordered_set<std::string> kAucun;
  return kAucun;
}

std::vector<LigneJournal> nonResolues(const auto& ecrire) {
  Ecritures e;
  ecrire(e);
  return std::move(e).prendre();
}

// ---- sales

void ecrituresVente(const Fiche& f, Ecritures& e, const std::unordered_set<std::string>& s) {
  if (const auto v = lireVente(f)) ecrituresDeVente(e, *v, s);
}
std::vector<Flux> fluxVente(const Fiche& f, const ComptesDesModes& modes) {
  std::vector<Flux> flux;
  if (const auto v = lireVente(f)) fluxDeVente(flux, *v, modes);
  return flux;
}
void lignesVente(const Fiche& f, LignesDerivees& sortie) {
  const auto v = lireVente(f);
  if (!v) return;
  ajouterFiche(sortie, v->date, v->numero,
               nonResolues([&](Ecritures& e) { ecrituresDeVente(e, *v, aucunService()); }),
               partBenefice(*v));
  std::vector<Flux> flux;
  fluxDeVente(flux, *v, ComptesDesModes::nonResolus());
  ajouterFlux(sortie, flux, "", 0);
  if (v->annulee) return;
  // What each article brings to the sale, for its services' share once the catalogue is known.
  std::map<std::string, std::int64_t> parArticle;
  for (const LigneVente& l : v->lignes) {
    if (l.articleId) parArticle[*l.articleId] += montantLigne(l);
  }
  for (const auto& [article, montant] : parArticle) {
    Rangee r = rangee(2, v->date);
    r[kCompte] = article;
    r[kValeur] = montant;
    r[kMontant] = v->total;
    sortie.ajouter(std::move(r));
  }
}

// ---- client payments and write-offs

void ecrituresEncaissement(const Fiche& f, Ecritures& e, const std::unordered_set<std::string>&) {
  if (const auto p = lireObjet<Encaissement>(f, lireEncaissement)) ecrituresDEncaissement(e, *p);
}
std::vector<Flux> fluxEncaissement(const Fiche& f, const ComptesDesModes& modes) {
  std::vector<Flux> flux;
  if (const auto p = lireObjet<Encaissement>(f, lireEncaissement)) fluxDEncaissement(flux, *p, modes);
  return flux;
}
void lignesEncaissement(const Fiche& f, LignesDerivees& sortie) {
  const auto p = lireObjet<Encaissement>(f, lireEncaissement);
  if (!p) return;
  ajouterFiche(sortie, p->date, p->numero,
               nonResolues([&](Ecritures& e) { ecrituresDEncaissement(e, *p); }), std::nullopt);
  std::vector<Flux> flux;
  fluxDEncaissement(flux, *p, ComptesDesModes::nonResolus());
  ajouterFlux(sortie, flux, "", 0);
}

void ecrituresCreance(const Fiche& f, Ecritures& e, const std::unordered_set<std::string>&) {
  if (const auto p = lireObjet<CreancePerdue>(f, lireCreancePerdue)) ecrituresDePerte(e, *p);
}
void lignesCreance(const Fiche& f, LignesDerivees& sortie) {
  const auto p = lireObjet<CreancePerdue>(f, lireCreancePerdue);
  if (!p) return;
  ajouterFiche(sortie, p->date, p->numero,
               nonResolues([&](Ecritures& e) { ecrituresDePerte(e, *p); }), partBenefice(*p));
}

// ---- purchases and supplier payments

// A purchase's journal lines and flow do not depend on its lines of goods, which are not read.
void ecrituresAchat(const Fiche& f, Ecritures& e, const std::unordered_set<std::string>&) {
  if (const auto a = achatSansLignes(f)) ecrituresDAchat(e, *a);
}
std::vector<Flux> fluxAchat(const Fiche& f, const ComptesDesModes& modes) {
  std::vector<Flux> flux;
  if (const auto a = achatSansLignes(f)) fluxDAchat(flux, *a, modes);
  return flux;
}
void lignesAchat(const Fiche& f, LignesDerivees& sortie) {
  const auto a = achatSansLignes(f);
  if (!a) return;
  ajouterFiche(sortie, a->date, a->numero,
               nonResolues([&](Ecritures& e) { ecrituresDAchat(e, *a); }), std::nullopt);
  std::vector<Flux> flux;
  fluxDAchat(flux, *a, ComptesDesModes::nonResolus());
  ajouterFlux(sortie, flux, "", 0);
}

void ecrituresPaiement(const Fiche& f, Ecritures& e, const std::unordered_set<std::string>&) {
  if (const auto p = lireObjet<PaiementFournisseur>(f, lirePaiementFournisseur)) {
    ecrituresDePaiementFournisseur(e, *p);
  }
}
std::vector<Flux> fluxPaiement(const Fiche& f, const ComptesDesModes& modes) {
  std::vector<Flux> flux;
  if (const auto p = lireObjet<PaiementFournisseur>(f, lirePaiementFournisseur)) {
    fluxDePaiementFournisseur(flux, *p, modes);
  }
  return flux;
}
void lignesPaiement(const Fiche& f, LignesDerivees& sortie) {
  const auto p = lireObjet<PaiementFournisseur>(f, lirePaiementFournisseur);
  if (!p) return;
  ajouterFiche(sortie, p->date, p->numero,
               nonResolues([&](Ecritures& e) { ecrituresDePaiementFournisseur(e, *p); }),
               std::nullopt);
  std::vector<Flux> flux;
  fluxDePaiementFournisseur(flux, *p, ComptesDesModes::nonResolus());
  ajouterFlux(sortie, flux, "", 0);
}

// ---- money operations

void ecrituresOperation(const Fiche& f, Ecritures& e, const std::unordered_set<std::string>&) {
  if (const auto o = lireObjet<Operation>(f, lireOperation)) ecrituresDOperation(e, *o);
}
std::vector<Flux> fluxOperation(const Fiche& f, const ComptesDesModes&) {
  std::vector<Flux> flux;
  if (const auto o = lireObjet<Operation>(f, lireOperation)) fluxDOperation(flux, *o);
  return flux;
}
void lignesOperation(const Fiche& f, LignesDerivees& sortie) {
  const auto o = lireObjet<Operation>(f, lireOperation);
  if (!o) return;
  ajouterFiche(sortie, o->date, o->numero,
               nonResolues([&](Ecritures& e) { ecrituresDOperation(e, *o); }), partBenefice(*o));
  std::vector<Flux> flux;
  fluxDOperation(flux, *o);
  ajouterFlux(sortie, flux, "=", arrondirMontant(o->interets.value_or(0)));
}

// ---- stock movements: the cost of what was sold or lost, the opening stock

// Only the movements that carry a part of the profit or an opening stock give a row: the stock
// value itself is kept by the stock's own table (stock/stock_tenu.hpp).
void lignesMouvement(const Fiche& f, LignesDerivees& sortie) {
  // The reader lireMouvements uses, with its buffers kept from one record to the next.
  thread_local LecteurMouvements lecteur;
  Mouvement m;
  if (!lecteur.lire(f.json, m)) return;
  if (const auto part = partBenefice(m)) {
    Rangee r = rangee(0, m.date);
    r[kRubrique] = part->rubrique;
    r[kValeur] = part->montant;
    sortie.ajouter(std::move(r));
  } else if (m.type == "initial") {
    Rangee r = rangee(0, m.date);
    const std::int64_t valeur = enMillioniemes(m.quantite * m.coutUnitaire);
    r[kJour] = m.date.substr(0, 10);
    r[kCompte] = m.articleId;
    r[kNature] = m.type;
    r[kQuantite] = m.quantite;
    r[kCout] = m.coutUnitaire;
    r[kRubrique] = std::string("stockDepart");
    r[kValeur] = valeur;
    r[kMontant] = arrondirMillioniemes(valeur);
    sortie.ajouter(std::move(r));
  }
}

// ---- the tables

// The indexes a source's rows are read through: the flows by date and by account, the records
// holding journal lines by day and piece, the records by date (the partial months of the profit
// and of the journal), the opening stock of the movements and the articles of the sales. A source
// without flows or without journal lines is not given their indexes, which would stay empty.
std::string indexLivres(const SourceLivres& source) {
  std::string s;
  if (source.ordreFlux >= 0) {
    s += R"(
CREATE INDEX IF NOT EXISTS {T}_flux_date ON {T}(date DESC, rang, sous) WHERE genre = 1;
CREATE INDEX IF NOT EXISTS {T}_flux_compte ON {T}(compte, date DESC, rang, sous) WHERE genre = 1;
)";
  }
  if (source.ordreJournal >= 0) {
    s += "CREATE INDEX IF NOT EXISTS {T}_pieces ON {T}(jour, piece, rang) "
         "WHERE genre = 0 AND lignes IS NOT NULL;\n";
  }
  s += "CREATE INDEX IF NOT EXISTS {T}_fiches_date ON {T}(date) WHERE genre = 0;\n";
  if (source.cle == cles::mouvements) {
    s += "CREATE INDEX IF NOT EXISTS {T}_initiaux ON {T}(jour, rang) "
         "WHERE genre = 0 AND nature = 'initial';\n";
  }
  if (source.cle == cles::ventes) {
    s += "CREATE INDEX IF NOT EXISTS {T}_articles ON {T}(compte, date) WHERE genre = 2;\n";
  }
  return s;
}

// The four summaries and the triggers that keep them.
constexpr const char* kResumesLivres = R"(
CREATE TABLE IF NOT EXISTS {T}_soldes(compte TEXT PRIMARY KEY, montant INTEGER NOT NULL,
  nombre INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS {T}_flux_mois(compte TEXT NOT NULL, mois TEXT NOT NULL,
  nature TEXT NOT NULL, montant INTEGER NOT NULL, entrees INTEGER NOT NULL,
  sorties INTEGER NOT NULL, interets INTEGER NOT NULL, nombre INTEGER NOT NULL,
  PRIMARY KEY(compte, mois, nature));
CREATE TABLE IF NOT EXISTS {T}_comptes_mois(compte TEXT NOT NULL, mois TEXT NOT NULL,
  debit INTEGER NOT NULL, credit INTEGER NOT NULL, nombre INTEGER NOT NULL,
  PRIMARY KEY(compte, mois));
CREATE TABLE IF NOT EXISTS {T}_benefice_mois(mois TEXT NOT NULL, rubrique TEXT NOT NULL,
  montant INTEGER NOT NULL, arrondi INTEGER NOT NULL, nombre INTEGER NOT NULL,
  PRIMARY KEY(mois, rubrique));
CREATE TRIGGER IF NOT EXISTS {T}_flux_ajout AFTER INSERT ON {T} WHEN NEW.genre = 1 BEGIN
  INSERT INTO {T}_soldes VALUES(NEW.compte, NEW.montant, 1) ON CONFLICT(compte) DO UPDATE SET
    montant = montant + excluded.montant, nombre = nombre + 1;
  INSERT INTO {T}_flux_mois VALUES(NEW.compte, NEW.mois, NEW.nature, NEW.montant,
    max(NEW.montant, 0), max(-NEW.montant, 0), NEW.interets, 1)
    ON CONFLICT(compte, mois, nature) DO UPDATE SET montant = montant + excluded.montant,
    entrees = entrees + excluded.entrees, sorties = sorties + excluded.sorties,
    interets = interets + excluded.interets, nombre = nombre + 1;
END;
CREATE TRIGGER IF NOT EXISTS {T}_flux_retrait AFTER DELETE ON {T} WHEN OLD.genre = 1 BEGIN
  UPDATE {T}_soldes SET montant = montant - OLD.montant, nombre = nombre - 1
    WHERE compte = OLD.compte;
  DELETE FROM {T}_soldes WHERE compte = OLD.compte AND nombre = 0;
  UPDATE {T}_flux_mois SET montant = montant - OLD.montant,
    entrees = entrees - max(OLD.montant, 0), sorties = sorties - max(-OLD.montant, 0),
    interets = interets - OLD.interets, nombre = nombre - 1
    WHERE compte = OLD.compte AND mois = OLD.mois AND nature = OLD.nature;
  DELETE FROM {T}_flux_mois WHERE compte = OLD.compte AND mois = OLD.mois
    AND nature = OLD.nature AND nombre = 0;
END;
CREATE TRIGGER IF NOT EXISTS {T}_fiche_ajout AFTER INSERT ON {T} WHEN NEW.genre = 0 BEGIN
  INSERT INTO {T}_comptes_mois(compte, mois, debit, credit, nombre)
    SELECT json_extract(j.value, '$[0]'), NEW.mois, json_extract(j.value, '$[1]'),
      json_extract(j.value, '$[2]'), 1 FROM json_each(NEW.lignes) AS j WHERE true
    ON CONFLICT(compte, mois) DO UPDATE SET debit = debit + excluded.debit,
      credit = credit + excluded.credit, nombre = nombre + 1;
  INSERT INTO {T}_benefice_mois(mois, rubrique, montant, arrondi, nombre)
    SELECT NEW.mois, NEW.rubrique, NEW.valeur, ifnull(NEW.montant, 0), 1
    WHERE NEW.rubrique IS NOT NULL
    ON CONFLICT(mois, rubrique) DO UPDATE SET montant = montant + excluded.montant,
      arrondi = arrondi + excluded.arrondi, nombre = nombre + 1;
END;
CREATE TRIGGER IF NOT EXISTS {T}_fiche_retrait AFTER DELETE ON {T} WHEN OLD.genre = 0 BEGIN
  UPDATE {T}_comptes_mois SET
    debit = debit - (SELECT sum(json_extract(j.value, '$[1]')) FROM json_each(OLD.lignes) AS j
      WHERE json_extract(j.value, '$[0]') = {T}_comptes_mois.compte),
    credit = credit - (SELECT sum(json_extract(j.value, '$[2]')) FROM json_each(OLD.lignes) AS j
      WHERE json_extract(j.value, '$[0]') = {T}_comptes_mois.compte),
    nombre = nombre - (SELECT count(*) FROM json_each(OLD.lignes) AS j
      WHERE json_extract(j.value, '$[0]') = {T}_comptes_mois.compte)
    WHERE mois = OLD.mois
      AND compte IN (SELECT json_extract(j.value, '$[0]') FROM json_each(OLD.lignes) AS j);
  DELETE FROM {T}_comptes_mois WHERE mois = OLD.mois AND nombre = 0;
  UPDATE {T}_benefice_mois SET montant = montant - OLD.valeur,
    arrondi = arrondi - ifnull(OLD.montant, 0), nombre = nombre - 1
    WHERE OLD.rubrique IS NOT NULL AND mois = OLD.mois AND rubrique = OLD.rubrique;
  DELETE FROM {T}_benefice_mois WHERE mois = OLD.mois AND nombre = 0;
END;
)";

// What the insert triggers above do to the summaries, done once over every row of a rebuild:
// the same additions in the order the rows were inserted (rowid), so that even sums beyond 64
// bits, which SQLite turns into reals, come out as the triggers would have left them. Only the
// summaries the source's rows can reach are filled; the journal lines' totals are filled by
// remplirComptesMois below.
std::string remplissageLivres(const SourceLivres& source) {
  std::string s;
  if (source.ordreFlux >= 0) {
    s += R"(
INSERT INTO {T}_soldes(compte, montant, nombre)
  SELECT r.compte, r.montant, 1 FROM {T} AS r WHERE r.genre = 1 ORDER BY r.rowid
  ON CONFLICT(compte) DO UPDATE SET montant = montant + excluded.montant, nombre = nombre + 1;
INSERT INTO {T}_flux_mois(compte, mois, nature, montant, entrees, sorties, interets, nombre)
  SELECT r.compte, r.mois, r.nature, r.montant, max(r.montant, 0), max(-r.montant, 0),
    r.interets, 1 FROM {T} AS r WHERE r.genre = 1 ORDER BY r.rowid
  ON CONFLICT(compte, mois, nature) DO UPDATE SET montant = montant + excluded.montant,
    entrees = entrees + excluded.entrees, sorties = sorties + excluded.sorties,
    interets = interets + excluded.interets, nombre = nombre + 1;
)";
  }
  if (source.benefice) {
    s += R"(
INSERT INTO {T}_benefice_mois(mois, rubrique, montant, arrondi, nombre)
  SELECT r.mois, r.rubrique, r.valeur, ifnull(r.montant, 0), 1 FROM {T} AS r
  WHERE r.genre = 0 AND r.rubrique IS NOT NULL ORDER BY r.rowid
  ON CONFLICT(mois, rubrique) DO UPDATE SET montant = montant + excluded.montant,
    arrondi = arrondi + excluded.arrondi, nombre = nombre + 1;
)";
  }
  return s;
}

std::string pourLaTable(std::string sql, const std::string& table) {
  for (auto place = sql.find("{T}"); place != std::string::npos; place = sql.find("{T}", place)) {
    sql.replace(place, 3, table);
  }
  return sql;
}

// The same for the journal lines' totals per account and month, in SQL.
constexpr const char* kRemplirComptesMois = R"(
INSERT INTO {T}_comptes_mois(compte, mois, debit, credit, nombre)
  SELECT json_extract(j.value, '$[0]'), r.mois, json_extract(j.value, '$[1]'),
    json_extract(j.value, '$[2]'), 1 FROM {T} AS r, json_each(r.lignes) AS j
  WHERE r.genre = 0 ORDER BY r.rowid
  ON CONFLICT(compte, mois) DO UPDATE SET debit = debit + excluded.debit,
    credit = credit + excluded.credit, nombre = nombre + 1;
)";

// A total as SQLite keeps `total = total + v` in an INTEGER column: whole while the sum fits in
// 64 bits, a real from the first overflow on, and whole again whenever that real is an integer
// strictly inside the 64-bit range (the column's affinity).
class TotalSqlite {
 public:
  explicit TotalSqlite(std::int64_t v) : entier_(v) {}
  void ajouter(std::int64_t v) {
    std::int64_t somme = 0;
    if (!estReel_ && !__builtin_add_overflow(entier_, v, &somme)) {
      entier_ = somme;
      return;
    }
    ranger((estReel_ ? reel_ : static_cast<double>(entier_)) + static_cast<double>(v));
  }
  ValeurSql valeur() const { return estReel_ ? ValeurSql(reel_) : ValeurSql(entier_); }

 private:
  void ranger(double r) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t i = r <= static_cast<double>(kMin)   ? kMin
                           : r >= static_cast<double>(kMax) ? kMax
                                                            : static_cast<std::int64_t>(r);
    estReel_ = !(r == static_cast<double>(i) && i > kMin && i < kMax);
    if (estReel_) {
      reel_ = r;
    } else {
      entier_ = i;
    }
  }
  bool estReel_ = false;
  std::int64_t entier_ = 0;
  double reel_ = 0;
};

// After a rebuild, <table>_comptes_mois as the insert trigger of the records leaves it, made in
// C++ from the rows' journal lines: reading each line's account and amounts with SQLite's JSON
// functions was the largest cost of rebuilding a long history. Rows whose lines are not all
// [text, integer, integer] (never written by texteDesLignes) are left to the statement in SQL.
bool remplirComptesMois(SqlDeTransaction& sql, const std::string& table) {
  struct Totaux {
    TotalSqlite debit, credit;
    std::int64_t nombre;
  };
  std::map<std::string, std::map<std::string, Totaux, std::less<>>, std::less<>> parMois;
  thread_local simdjson::dom::parser parseur;
  bool lisibles = true;
  sql.lire("SELECT mois, lignes FROM " + table +
               " WHERE genre = 0 AND lignes IS NOT NULL ORDER BY rowid",
           {}, [&](const LigneSql& l) {
             if (!lisibles) return;
             simdjson::dom::array lignes;
             const std::string_view texte = l.texte(1);
             if (l.nulle(0) ||
                 parseur.parse(texte.data(), texte.size()).get_array().get(lignes) !=
                     simdjson::SUCCESS) {
               lisibles = false;
               return;
             }
             const std::string_view mois = l.texte(0);
             auto duMois = parMois.find(mois);
             if (duMois == parMois.end()) {
               duMois = parMois.emplace(std::string(mois), decltype(duMois->second)()).first;
             }
             for (const simdjson::dom::element ligne : lignes) {
               simdjson::dom::array a;
               std::string_view compte;
               std::int64_t debit = 0, credit = 0;
               if (ligne.get_array().get(a) != simdjson::SUCCESS || a.size() != 3 ||
                   a.at(0).get_string().get(compte) != simdjson::SUCCESS ||
                   a.at(1).get_int64().get(debit) != simdjson::SUCCESS ||
                   a.at(2).get_int64().get(credit) != simdjson::SUCCESS) {
                 lisibles = false;
                 return;
               }
               auto& comptes = duMois->second;
               if (auto it = comptes.find(compte); it != comptes.end()) {
                 it->second.debit.ajouter(debit);
                 it->second.credit.ajouter(credit);
                 ++it->second.nombre;
               } else {
                 comptes.emplace(compte, Totaux{TotalSqlite(debit), TotalSqlite(credit), 1});
               }
             }
           });
  const std::string resume = table + "_comptes_mois";
  if (!sql.executer("DELETE FROM " + resume, {})) return false;
  if (!lisibles) return sql.executer(pourLaTable(kRemplirComptesMois, table), {});
  const std::string inserer = "INSERT INTO " + resume +
                              "(compte, mois, debit, credit, nombre) VALUES(?1, ?2, ?3, ?4, ?5)";
  for (const auto& [mois, comptes] : parMois) {
    for (const auto& [compte, t] : comptes) {
      if (!sql.executer(inserer, {compte, mois, t.debit.valeur(), t.credit.valeur(), t.nombre})) {
        return false;
      }
    }
  }
  return true;
}

TableDerivee tableDe(const SourceLivres& source) {
  const std::string nom(source.table);
  TableDerivee t;
  t.nom = nom;
  t.cle = std::string(source.cle);
  t.version = source.version;
  t.colonnes = kColonnes;
  t.schema = pourLaTable(indexLivres(source) + kResumesLivres, nom);
  t.resumes = {nom + "_soldes", nom + "_flux_mois", nom + "_comptes_mois", nom + "_benefice_mois"};
  t.remplirResumes = pourLaTable(remplissageLivres(source), nom);
  t.deriver = source.lignes;
  if (source.ordreJournal >= 0) {
    t.completer = [nom](SqlDeTransaction& sql, const ChangementDerive& c) {
      return !c.reconstruite || remplirComptesMois(sql, nom);
    };
  }
  return t;
}

}  // namespace

const std::vector<SourceLivres>& sourcesLivres() {
  static const std::vector<SourceLivres> kSources{
      {"livres_ventes", cles::ventes, 0, 0, true, ecrituresVente, fluxVente, lignesVente},
      {"livres_encaissements", cles::encaissements, 1, 1, false, ecrituresEncaissement,
       fluxEncaissement, lignesEncaissement},
      {"livres_creances", cles::creancesPerdues, 2, -1, true, ecrituresCreance, nullptr,
       lignesCreance},
      {"livres_achats", cles::achats, 3, 2, false, ecrituresAchat, fluxAchat, lignesAchat},
      {"livres_paiements", cles::paiementsFournisseurs, 4, 3, false, ecrituresPaiement,
       fluxPaiement, lignesPaiement},
      {"livres_operations", cles::operations, 5, 4, true, ecrituresOperation, fluxOperation,
       lignesOperation},
      {"livres_mouvements", cles::mouvements, -1, -1, true, nullptr, nullptr, lignesMouvement,
       3},
  };
  return kSources;
}

const std::vector<TableDerivee>& tablesLivres() {
  static const std::vector<TableDerivee> kTables = [] {
    std::vector<TableDerivee> tables;
    for (const SourceLivres& s : sourcesLivres()) tables.push_back(tableDe(s));
    return tables;
  }();
  return kTables;
}

void deriverLivres(const Store& store) {
  for (const TableDerivee& t : tablesLivres()) store.deriver(t);
}

}  // namespace kelvo
