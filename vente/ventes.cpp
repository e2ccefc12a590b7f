#include "vente/ventes.hpp"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/journal_activite.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "stock/articles.hpp"
#include "stock/magasins.hpp"
#include "stock/mouvements.hpp"
#include "vente/clients.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// ---- fast reading of stored records (simdjson), the same results as lireVente
//
// Reading a hundred thousand sales through JSON values is most of the cost of the first screen
// that needs them, so the members this reader knows are read straight from the parsed text. Any
// other member, unknown or one the table of members gained since, hands the whole record to the
// table's reader instead: the fast path can never drop a member the table keeps.

using Element = simdjson::dom::element;

void lireTexteSimd(Element valeur, std::string& cible) {
  std::string_view s;
  if (valeur.get_string().get(s) == simdjson::SUCCESS) cible.assign(s);
}

// A text or nothing: the table's reader leaves an optional empty when the value is not a text.
void lireTexteOuNulSimd(Element valeur, std::optional<std::string>& cible) {
  std::string_view s;
  if (valeur.get_string().get(s) == simdjson::SUCCESS) cible = std::string(s);
}

bool nombreSimd(Element valeur, double& x) {
  double lu = 0;
  if (valeur.get_double().get(lu) != simdjson::SUCCESS || !std::isfinite(lu)) return false;
  x = lu;
  return true;
}

void lireMontantSimd(Element valeur, std::int64_t& cible) {
  double x = 0;
  if (nombreSimd(valeur, x)) cible = arrondirMontant(x);
}

// False when the line holds a member this reader does not read.
bool lireLigneSimd(Element element, std::vector<LigneVente>& lignes) {
  simdjson::dom::object objet;
  // The table's reader skips an element that is not an object as well.
  if (element.get_object().get(objet) != simdjson::SUCCESS) return true;
  LigneVente l;
  for (const simdjson::dom::key_value_pair membre : objet) {
    const std::string_view cle = membre.key;
    if (cle == "articleId") {
      lireTexteOuNulSimd(membre.value, l.articleId);
    } else if (cle == "libelle") {
      lireTexteSimd(membre.value, l.libelle);
    } else if (cle == "quantite") {
      nombreSimd(membre.value, l.quantite);
    } else if (cle == "prixUnitaire") {
      nombreSimd(membre.value, l.prixUnitaire);
    } else if (cle == "remise") {
      nombreSimd(membre.value, l.remise);
    } else {
      return false;
    }
  }
  lignes.push_back(std::move(l));
  return true;
}

// False when the member is not one this reader reads (nor is any member of its lines).
bool lireMembreSimd(std::string_view cle, Element valeur, Vente& v) {
  if (cle == "numero") {
    lireTexteSimd(valeur, v.numero);
  } else if (cle == "date") {
    lireTexteSimd(valeur, v.date);
  } else if (cle == "clientId") {
    lireTexteOuNulSimd(valeur, v.clientId);
  } else if (cle == "lignes") {
    simdjson::dom::array lignes;
    if (valeur.get_array().get(lignes) == simdjson::SUCCESS) {
      v.lignes.clear();
      for (Element l : lignes) {
        if (!lireLigneSimd(l, v.lignes)) return false;
      }
    }
  } else if (cle == "remise") {
    nombreSimd(valeur, v.remise);
  } else if (cle == "total") {
    lireMontantSimd(valeur, v.total);
  } else if (cle == "paye") {
    lireMontantSimd(valeur, v.paye);
  } else if (cle == "mode") {
    lireTexteSimd(valeur, v.mode);
  } else if (cle == "echeance") {
    lireTexteOuNulSimd(valeur, v.echeance);
  } else if (cle == "vendeur") {
    lireTexteSimd(valeur, v.vendeur);
  } else if (cle == "origine") {
    lireTexteSimd(valeur, v.origine);
  } else if (cle == "note") {
    lireTexteSimd(valeur, v.note);
  } else if (cle == "magasinId") {
    lireTexteOuNulSimd(valeur, v.magasinId);
  } else if (cle == "annulee") {
    bool b = false;
    if (valeur.get_bool().get(b) == simdjson::SUCCESS) v.annulee = b;
  } else if (cle == "annuleeLe") {
    lireTexteSimd(valeur, v.annuleeLe);
  } else if (cle == "motifAnnulation") {
    lireTexteSimd(valeur, v.motifAnnulation);
  } else {
    return false;
  }
  return true;
}

// False when the record is not an object with a string id. `texte` is the record's own text,
// read again by the table's reader when a member is not one the fast path reads.
bool lireVenteSimd(Element racine, std::string_view texte, Vente& v) {
  simdjson::dom::object objet;
  if (racine.get_object().get(objet) != simdjson::SUCCESS) return false;
  bool avecId = false;
  bool autre = false;
  for (const simdjson::dom::key_value_pair membre : objet) {
    const std::string_view cle = membre.key;
    if (cle == "id") {
      std::string_view s;
      if (membre.value.get_string().get(s) == simdjson::SUCCESS) {
        v.id.assign(s);
        avecId = true;
      }
    } else if (!autre && !lireMembreSimd(cle, membre.value, v)) {
      autre = true;
    }
  }
  if (!avecId) return false;
  if (autre) {
    // Rare: records written by other versions.
    const json complet = json::parse(texte, nullptr, false);
    if (complet.is_object()) v = lireMembres<Vente>(complet);
  }
  return true;
}

// One stored record as the table's reader reads it; false when it is not an object with a string
// id. simdjson refuses integers beyond 64 bits, which JSON allows and the table's reader takes as
// reals: such a record, written by another program, is read by the table's reader alone (a text
// nested too deep for it stays unread, as before).
bool lireFicheVente(simdjson::dom::parser& parseur, const std::string& texte, Vente& v) {
  Element racine;
  if (parseur.parse(texte).get(racine) == simdjson::SUCCESS) {
    return lireVenteSimd(racine, texte, v);
  }
  const json complet = lireJsonBorne(texte);
  if (!complet.is_object()) return false;
  const auto id = complet.find("id");
  if (id == complet.end() || !id->is_string()) return false;
  v = lireMembres<Vente>(complet);
  return true;
}

ListeVentes convertirVentes(const Store& store) {
  ListeVentes liste;
  simdjson::dom::parser parseur;
  for (const Fiche& fiche : store.fiches(cles::ventes)) {
    Vente v;
    if (lireFicheVente(parseur, fiche.json, v)) liste.push_back(std::move(v));
  }
  return liste;
}

// The integer of the digits at the start of a text (0 when none); huge runs saturate.
std::int64_t chiffresInitiaux(std::string_view texte) {
  constexpr std::int64_t kPlafond = INT64_MAX / 10 - 1;
  std::int64_t valeur = 0;
  for (char c : texte) {
    if (c < '0' || c > '9') break;
    valeur = std::min(kPlafond, valeur * 10 + (c - '0'));
  }
  return valeur;
}

// The local year of a sale's date; 0 when the date is unreadable.
int anneeDeLaDate(std::string_view date) {
  std::int64_t ms = 0;
  return lireInstant(std::string(date), ms) ? anneeLocale(ms) : 0;
}

// "REC-YYYY-" or "FAC-YYYY-" with the local year of the sale's date.
std::string soucheDeVente(std::string_view origine, std::string_view date) {
  const std::string_view prefixe = origine == kOrigineFacture ? "FAC" : "REC";
  char souche[32];
  std::snprintf(souche, sizeof souche, "%.*s-%04d-", static_cast<int>(prefixe.size()),
                prefixe.data(), anneeDeLaDate(date));
  return souche;
}

std::string detailJournal(const Vente& v) {
  std::string detail = v.numero + " " + std::to_string(v.total) + " F";
  if (v.paye < v.total) detail += " (crédit " + std::to_string(v.total - v.paye) + " F)";
  return detail;
}

}  // namespace

LigneVente lireLigneVente(const json& ligne) { return lireMembres<LigneVente>(ligne); }

json versJson(const LigneVente& l) { return ecrireMembres(l); }

Vente lireVente(const json& fiche) { return lireMembres<Vente>(fiche); }

json versJson(const Vente& v) { return ecrireMembres(v); }

std::optional<std::vector<Vente>> ventesDuChangement(const Changement& changement) {
  simdjson::dom::parser parseur;
  std::vector<Vente> lues;
  lues.reserve(changement.fiches.size());
  for (const Fiche& fiche : changement.fiches) {
    Vente v;
    if (!lireFicheVente(parseur, fiche.json, v)) return std::nullopt;
    lues.push_back(std::move(v));
  }
  return lues;
}

namespace {

// A sale is added at the front, a cancellation rewrites the sale with that id: both are applied
// to the list already read instead of reading 100 000 sales again after each sale.
bool suivreVentes(ListeVentes& ventes, const Changement& changement) {
  std::optional<std::vector<Vente>> ventesLues = ventesDuChangement(changement);
  // A record the full reading would skip: let it read everything again.
  if (!ventesLues) return false;
  std::vector<Vente>& lues = *ventesLues;
  if (changement.nature == Changement::Nature::enTete) {
    for (auto it = lues.rbegin(); it != lues.rend(); ++it) ventes.push_front(std::move(*it));
    return true;
  }
  for (const Vente& nouvelle : lues) {
    for (Vente& v : ventes) {
      if (v.id == nouvelle.id) v = nouvelle;
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<const ListeVentes> lireVentes(const Store& store) {
  return store.vueSuivie<ListeVentes>(cles::ventes, convertirVentes, suivreVentes);
}

std::optional<Vente> lireVente(const Fiche& fiche) {
  // One parser per thread: a rebuild reads a million records, each needing its buffers.
  thread_local simdjson::dom::parser parseur;
  Vente v;
  if (!lireFicheVente(parseur, fiche.json, v)) return std::nullopt;
  return v;
}

std::optional<Vente> venteParId(const Store& store, std::string_view id) {
  const std::optional<Fiche> fiche = store.ficheParId(cles::ventes, id);
  if (!fiche) return std::nullopt;
  return lireVente(*fiche);
}

std::string minusculesRecherche(std::string_view texte) {
  const bool ascii = std::all_of(texte.begin(), texte.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) return minusculesFr(texte);
  std::string resultat(texte);
  for (char& c : resultat) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return resultat;
}

std::string moisDeDate(std::string_view date) {
  if (date.size() >= 7) {
    const std::string_view debut = date.substr(0, 7);
    const bool ascii = std::all_of(debut.begin(), debut.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return std::string(debut);
  }
  return std::string(date);
}

bool bornesDeResume(std::string_view debut, std::string_view fin) {
  return debut.size() <= 7 && fin.size() <= 7;
}

std::optional<SerieNumero> serieDuNumero(std::string_view numero) {
  const std::size_t premier = numero.find('-');
  if (premier == std::string_view::npos) return std::nullopt;
  const std::size_t second = numero.find('-', premier + 1);
  if (second == std::string_view::npos) return std::nullopt;
  return SerieNumero{std::string(numero.substr(0, second + 1)),
                     chiffresInitiaux(numero.substr(second + 1))};
}

std::string numeroSuivant(const Store& store, std::string_view table, std::string_view souche) {
  std::int64_t maximum = 0;
  const auto serie = serieDuNumero(souche);
  if (serie && serie->serie.size() == souche.size()) {
    maximum = store.lireEntier(
        "SELECT max(numeroEntier) FROM " + std::string(table) + " WHERE serie = ?1",
        {std::string(souche)}, 0);
  } else {
    // A stem of another shape (a year written with a sign) is not a series of the table: its
    // numbers are looked for one by one, as the rule says.
    store.lire(
        "SELECT numero FROM " + std::string(table) + " WHERE substr(numero, 1, length(?1)) = ?1",
        {std::string(souche)}, [&](const LigneSql& l) {
          const std::string_view numero = l.texte(0);
          if (numero.starts_with(souche)) {
            maximum = std::max(maximum, chiffresInitiaux(numero.substr(souche.size())));
          }
        });
  }
  char numero[64];
  std::snprintf(numero, sizeof numero, "%06lld", static_cast<long long>(maximum + 1));
  return std::string(souche) + numero;
}

std::vector<Fiche> fichesSelectionnees(const Store& store, std::string_view cle,
                                       std::string_view sql,
                                       std::initializer_list<ValeurSql> parametres) {
  std::vector<Fiche> fiches;
  std::vector<std::size_t> sansLigne;
  store.lire(sql, parametres, [&](const LigneSql& l) {
    if (l.nulle(1)) sansLigne.push_back(fiches.size());
    fiches.push_back(
        Fiche{std::string(l.texte(0)), l.nulle(1) ? std::string() : std::string(l.texte(1))});
  });
  for (std::size_t i : sansLigne) {
    if (auto fiche = store.ficheParId(cle, fiches[i].id)) fiches[i].json = std::move(fiche->json);
  }
  std::erase_if(fiches, [](const Fiche& f) { return f.json.empty(); });
  return fiches;
}

std::vector<Vente> ventesSelectionnees(const Store& store, std::string_view sql,
                                       std::initializer_list<ValeurSql> parametres) {
  deriverVentes(store);
  std::vector<Vente> ventes;
  for (const Fiche& f : fichesSelectionnees(store, cles::ventes, sql, parametres)) {
    if (auto v = lireVente(f)) ventes.push_back(std::move(*v));
  }
  return ventes;
}

std::vector<Vente> ventesDeLaPeriode(const Store& store, std::string_view debut,
                                     std::string_view fin) {
  return ventesSelectionnees(store,
                             "SELECT t.id, f.json FROM ventes_index t "
                             "LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id "
                             "WHERE t.date >= ?1 AND t.date < ?2 ORDER BY t.rang, t.rowid",
                             {std::string(debut), std::string(fin)});
}

namespace {

std::string texteDesLignes(const Vente& v) {
  std::string texte;
  for (const LigneVente& l : v.lignes) texte += " " + minusculesRecherche(l.libelle);
  return texte;
}

ValeurSql texteOuNulSql(const std::optional<std::string>& texte) {
  return texte ? ValeurSql(*texte) : ValeurSql(nullptr);
}

void deriverVente(const Fiche& fiche, LignesDerivees& lignes) {
  const std::optional<Vente> lue = lireVente(fiche);
  if (!lue) return;
  const Vente& v = *lue;
  const auto serie = serieDuNumero(v.numero);
  lignes.ajouter({v.id, v.date, moisDeDate(v.date), v.numero,
                  serie ? ValeurSql(serie->serie) : ValeurSql(nullptr),
                  serie ? serie->entier : std::int64_t{0}, texteOuNulSql(v.clientId), v.total,
                  v.paye, v.reste(), std::int64_t{v.annulee ? 1 : 0}, texteOuNulSql(v.echeance),
                  v.origine, v.mode, texteOuNulSql(v.magasinId), minusculesRecherche(v.numero),
                  texteDesLignes(v)});
}

TableDerivee construireTableVentes() {
  TableDerivee t;
  t.nom = kTableVentes;
  t.cle = std::string(cles::ventes);
  t.version = 5;
  t.colonnes = {"id TEXT",          "date TEXT",       "mois TEXT",
                "numero TEXT",      "serie TEXT",      "numeroEntier INTEGER",
                "clientId TEXT",    "total INTEGER",   "paye INTEGER",
                "reste INTEGER",    "annulee INTEGER", "echeance TEXT",
                "origine TEXT",     "mode TEXT",       "magasinId TEXT",
                "texteNumero TEXT", "texteLignes TEXT"};
  t.resumes = {kVentesParMois, kCreditsClients};
  // The register sorted by amount or by what is left to pay over the whole history reads its
  // page from the par_total and par_reste indexes in order instead of sorting a million rows;
  // ties keep the stored order in both directions.
  t.schema = R"(
CREATE INDEX IF NOT EXISTS ventes_index_par_date
  ON ventes_index(date, annulee, total, paye, rang);
CREATE INDEX IF NOT EXISTS ventes_index_par_serie ON ventes_index(serie, numeroEntier);
CREATE INDEX IF NOT EXISTS ventes_index_par_total ON ventes_index(total, rang);
CREATE INDEX IF NOT EXISTS ventes_index_par_total_decroissant ON ventes_index(total DESC, rang);
CREATE INDEX IF NOT EXISTS ventes_index_par_reste ON ventes_index(reste, rang);
CREATE INDEX IF NOT EXISTS ventes_index_par_reste_decroissant ON ventes_index(reste DESC, rang);
CREATE INDEX IF NOT EXISTS ventes_index_par_client
  ON ventes_index(clientId, rang, numero, date, total, paye, echeance, annulee, id)
  WHERE clientId IS NOT NULL;
CREATE INDEX IF NOT EXISTS ventes_index_credits
  ON ventes_index(clientId, date DESC, rang, reste, echeance, id, annulee)
  WHERE clientId IS NOT NULL AND annulee = 0 AND reste > 0;
CREATE TABLE IF NOT EXISTS ventes_par_mois(mois TEXT PRIMARY KEY, lignes INTEGER NOT NULL,
  nombre INTEGER NOT NULL, ventes INTEGER NOT NULL, paye INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS credits_clients(clientId TEXT PRIMARY KEY, manque INTEGER NOT NULL,
  nombre INTEGER NOT NULL);
CREATE TRIGGER IF NOT EXISTS ventes_index_ajout AFTER INSERT ON ventes_index BEGIN
  INSERT INTO ventes_par_mois(mois, lignes, nombre, ventes, paye)
  VALUES(NEW.mois, 1, NEW.annulee = 0, CASE WHEN NEW.annulee = 0 THEN NEW.total ELSE 0 END,
         CASE WHEN NEW.annulee = 0 THEN NEW.paye ELSE 0 END)
  ON CONFLICT(mois) DO UPDATE SET lignes = lignes + 1, nombre = nombre + excluded.nombre,
    ventes = ventes + excluded.ventes, paye = paye + excluded.paye;
  INSERT INTO credits_clients(clientId, manque, nombre)
  SELECT NEW.clientId, NEW.reste, 1
  WHERE NEW.clientId IS NOT NULL AND NEW.annulee = 0 AND NEW.reste > 0
  ON CONFLICT(clientId) DO UPDATE SET manque = manque + excluded.manque, nombre = nombre + 1;
END;
CREATE TRIGGER IF NOT EXISTS ventes_index_retrait AFTER DELETE ON ventes_index BEGIN
  UPDATE ventes_par_mois SET lignes = lignes - 1, nombre = nombre - (OLD.annulee = 0),
    ventes = ventes - CASE WHEN OLD.annulee = 0 THEN OLD.total ELSE 0 END,
    paye = paye - CASE WHEN OLD.annulee = 0 THEN OLD.paye ELSE 0 END
  WHERE mois = OLD.mois;
  DELETE FROM ventes_par_mois WHERE mois = OLD.mois AND lignes = 0;
  UPDATE credits_clients SET manque = manque - OLD.reste, nombre = nombre - 1
  WHERE clientId = OLD.clientId AND OLD.annulee = 0 AND OLD.reste > 0;
  DELETE FROM credits_clients WHERE clientId = OLD.clientId AND nombre = 0;
END;
)";
  // A rebuild sums each summary in one grouped pass, as the triggers would have kept it.
  t.remplirResumes = R"(
INSERT INTO ventes_par_mois(mois, lignes, nombre, ventes, paye)
SELECT mois, count(*), sum(annulee = 0), sum(CASE WHEN annulee = 0 THEN total ELSE 0 END),
       sum(CASE WHEN annulee = 0 THEN paye ELSE 0 END)
FROM ventes_index GROUP BY mois;
INSERT INTO credits_clients(clientId, manque, nombre)
SELECT clientId, sum(reste), count(*) FROM ventes_index
WHERE clientId IS NOT NULL AND annulee = 0 AND reste > 0 GROUP BY clientId
)";
  t.deriver = deriverVente;
  return t;
}

}  // namespace

const TableDerivee& tableVentes() {
  static const TableDerivee table = construireTableVentes();
  return table;
}

void deriverVentes(const Store& store) { store.deriver(tableVentes()); }

namespace {

// max(0, a − b) without leaving 64 bits: the largest integer when it would exceed them.
std::int64_t differencePositive(std::int64_t a, std::int64_t b) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (b < 0 && a > kMax + b) return kMax;
  if (b > 0 && a < b) return 0;
  return std::max<std::int64_t>(0, a - b);
}

}  // namespace

std::int64_t montantLigne(const LigneVente& ligne) {
  return differencePositive(arrondirMontant(ligne.quantite * ligne.prixUnitaire),
                            arrondirMontant(ligne.remise));
}

std::int64_t totalVente(const std::vector<LigneVente>& lignes, double remise) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t somme = 0;
  for (const LigneVente& l : lignes) {
    const std::int64_t montant = montantLigne(l);  // never below 0
    somme = montant > kMax - somme ? kMax : somme + montant;
  }
  return differencePositive(somme, arrondirMontant(remise));
}

Repartition repartirPaiement(std::int64_t total, double recu) {
  const std::int64_t r = std::max<std::int64_t>(0, arrondirMontant(recu));
  return {std::min(total, r), std::max<std::int64_t>(0, r - total),
          std::max<std::int64_t>(0, total - r)};
}

std::string numeroDeVente(const ListeVentes& ventes, std::string_view origine,
                          std::string_view date) {
  const std::string stem = soucheDeVente(origine, date);
  const char* souche = stem.c_str();
  const std::string_view debut(stem);
  std::int64_t maximum = 0;
  for (const Vente& v : ventes) {
    if (v.numero.starts_with(debut)) {
      maximum =
          std::max(maximum, chiffresInitiaux(std::string_view(v.numero).substr(debut.size())));
    }
  }
  char numero[64];
  std::snprintf(numero, sizeof numero, "%s%06lld", souche, static_cast<long long>(maximum + 1));
  return numero;
}

std::string numeroDeVente(const Store& store, std::string_view origine, std::string_view date) {
  deriverVentes(store);
  return numeroSuivant(store, kTableVentes, soucheDeVente(origine, date));
}

std::vector<Article> articlesDeLaVente(const Store& store, const Vente& vente) {
  std::vector<Article> articles;
  for (const LigneVente& l : vente.lignes) {
    if (!l.articleId) continue;
    const std::string& id = *l.articleId;
    if (std::any_of(articles.begin(), articles.end(),
                    [&](const Article& a) { return a.id == id; })) {
      continue;
    }
    const std::optional<Fiche> fiche = store.ficheParId(cles::articles, id);
    if (!fiche) continue;
    const json objet = json::parse(fiche->json, nullptr, false);
    if (objet.is_object()) articles.push_back(lireArticle(objet));
  }
  return articles;
}

namespace {

bool modeDePaiement(std::string_view mode) {
  return std::find(kModesPaiement.begin(), kModesPaiement.end(), mode) != kModesPaiement.end();
}

// The store a sale names: one of the stored stores, or the main one while none is stored.
bool magasinConnu(const Store& store, std::string_view id) {
  const std::vector<Magasin> magasins = lireMagasins(store);
  if (magasins.empty()) return id == kMagasinPrincipal;
  return std::any_of(magasins.begin(), magasins.end(),
                     [&](const Magasin& m) { return m.id == id; });
}

// The checks of verifierSaisieVente, the articles of the lines already read.
void verifierContenu(const Store& store, const Vente& v, const std::vector<Article>& articles) {
  for (const LigneVente& l : v.lignes) {
    verifierNom(l.libelle, "Le libellé");
    verifierQuantite(l.quantite);
    if (!(l.quantite > 0)) throw ErreurMetier("La quantité doit être supérieure à zéro.");
    verifierMontant(l.prixUnitaire, "Le prix unitaire");
    verifierMontant(l.remise, "La remise");
    if (l.articleId && std::none_of(articles.begin(), articles.end(),
                                    [&](const Article& a) { return a.id == *l.articleId; })) {
      throw ErreurMetier("Article introuvable.");
    }
  }
  verifierMontant(v.remise, "La remise");
  verifierMontant(static_cast<double>(v.total), "Le total");
  if (v.total != totalVente(v.lignes, v.remise)) {
    throw ErreurMetier("Le total de la vente ne correspond pas à ses lignes.");
  }
  if (v.paye < 0 || v.paye > v.total) {
    throw ErreurMetier("Le montant payé doit être compris entre zéro et le total de la vente.");
  }
  if (!modeDePaiement(v.mode)) throw ErreurMetier("Mode de paiement inconnu.");
  verifierNote(v.note);
  // A sale naming a client no one can find would escape the client's balance and ceiling.
  if (v.clientId && !clientParId(store, *v.clientId)) throw ErreurMetier("Client introuvable.");
  if (v.magasinId && !magasinConnu(store, *v.magasinId)) {
    throw ErreurMetier("Magasin introuvable.");
  }
}

}  // namespace

void verifierSaisieVente(const Store& store, const SaisieVente& saisie) {
  verifierContenu(store, saisie, articlesDeLaVente(store, saisie));
}

Vente enregistrerVente(Store& store, const Horloge& horloge, SaisieVente saisie) {
  if (saisie.lignes.empty()) throw ErreurMetier("La vente ne contient aucune ligne.");
  if (saisie.clientId && saisie.clientId->empty()) saisie.clientId.reset();
  if (saisie.magasinId && saisie.magasinId->empty()) saisie.magasinId.reset();
  for (LigneVente& l : saisie.lignes) {
    if (l.articleId && l.articleId->empty()) l.articleId.reset();
  }
  if (saisie.total <= 0) throw ErreurMetier("Le montant de la vente doit être supérieur à zéro.");
  if (saisie.paye < saisie.total && !saisie.clientId) {
    throw ErreurMetier("Une vente à crédit doit être rattachée à un client.");
  }
  const std::vector<Article> articles = articlesDeLaVente(store, saisie);
  verifierContenu(store, saisie, articles);
  Vente vente = std::move(saisie);
  vente.id = nouvelId();
  vente.numero = numeroDeVente(store, vente.origine, vente.date);
  vente.annulee = false;
  vente.annuleeLe.clear();
  vente.motifAnnulation.clear();
  const json fiche = versJson(vente);
  enregistrerEnTete(store, cles::ventes, {fiche});
  try {
    enregistrerMouvements(store, horloge, mouvementsDeVente(store, fiche, articles, +1));
  } catch (const ErreurStockage&) {
    // The sale stays stored without its stock exits: the error names it, so that the screen
    // does not offer to record it a second time.
    throw ErreurStockage(json{{"vente", fiche}});
  }
  journaliser(store, horloge, "vente", detailJournal(vente));
  return vente;
}

std::string vendeurCourant(const Store& store, std::string_view utilisateurId) {
  const auto utilisateurs = lireUtilisateurs(store);
  if (const Utilisateur* u = utilisateurCourant(utilisateurs, utilisateurId)) {
    return u->prenom + " " + u->nom;
  }
  return texteDe(lireStructure(store), "responsable");
}

}  // namespace kelvo
