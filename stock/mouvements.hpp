#pragma once
// Stock movements. Stock is never stored as a quantity: it is the sum of an append-only list
// of signed movements, each tied to one article and one store (stock/magasins.hpp, included
// here). The figures (quantity on hand, weighted average cost, value, state, reorder
// suggestion) are defined here over a list of movements; screens and writes read the same
// figures from the Store's derived tables (stock/stock_tenu.hpp), which must equal these.
//
//   {"id":"…","date":"2025-03-14T09:26:53.589Z","articleId":"…","magasinId":"principal",
//    "quantite":-2,"type":"vente","coutUnitaire":115,"reference":"REC-2025-000008","note":""}
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/membres.hpp"
#include "stock/magasins.hpp"

namespace kelvo {

class Store;
struct Changement;
struct Horloge;
struct Article;

struct Mouvement {
  std::string id;
  std::string date;  // ISO 8601 UTC with milliseconds; empty asks enregistrerMouvements for now
  std::string articleId;
  std::string magasinId;
  double quantite = 0;  // signed: positive adds to the store, negative takes from it
  std::string type;
  double coutUnitaire = 0;  // FCFA per unit carried by the movement
  std::string reference;
  std::string note;
  // Members this program does not know; null when there are none (most records), which spares
  // an allocation per movement when hundreds of thousands are read.
  nlohmann::json autres;

  // The members, once: the reader, the writer, the known names (which the fast reader of
  // lireMouvements also uses) come from this table.
  static constexpr auto membres() {
    return std::tuple{membre("id", &Mouvement::id),
                      membre("date", &Mouvement::date),
                      membre("articleId", &Mouvement::articleId),
                      membre("magasinId", &Mouvement::magasinId),
                      membre("quantite", &Mouvement::quantite),
                      membre("type", &Mouvement::type),
                      membre("coutUnitaire", &Mouvement::coutUnitaire),
                      membre("reference", &Mouvement::reference),
                      membre("note", &Mouvement::note),
                      inconnus(&Mouvement::autres)};
  }
};

// A movement type and the French label shown for it (translated by the interface).
struct TypeMouvement {
  std::string_view type;
  std::string_view libelle;
};
// Every movement type in the order of the type table ("initial" … "retour-client").
std::span<const TypeMouvement> typesMouvement();
// The four manual exit reasons, in order: perte, casse, peremption, consommation.
std::span<const TypeMouvement> motifsSortie();
// The label of a type; the type itself when unknown.
std::string_view libelleMouvement(std::string_view type);

// Stock states: "rupture", "a-racheter", "trop", "ok"; label and style class of each
// (the state itself, and "" as class, when unknown).
std::string_view libelleEtat(std::string_view etat);
std::string_view classeEtat(std::string_view etat);

// Reading and writing records. Tolerant: a member of the wrong type reads as its default;
// elements that are not objects with a string id are skipped by the readers of collections.
Mouvement lireMouvement(const nlohmann::json& fiche);
nlohmann::json versJson(const Mouvement& mouvement);
// The stored movements, newest first (collection order). Never fails. Read once, then brought up
// to date by the front inserts of the collection, and shared (Store::vueSuivie): hold the pointer
// as long as the list is used; a held list never changes.
std::shared_ptr<const std::vector<Mouvement>> lireMouvements(const Store& store);
// The movements a write of the collection carries (Store::vueSuivie), in its order, read as
// lireMouvements reads them (the records it would skip are left out).
std::vector<Mouvement> mouvementsDuChangement(const Changement& changement);

// The fast reader of record texts that lireMouvements uses, for readers of a few records at a
// time: false (m untouched or partly filled) when the text is not a JSON object with a string id.
class LecteurMouvements {
 public:
  LecteurMouvements();
  ~LecteurMouvements();
  LecteurMouvements(const LecteurMouvements&) = delete;
  LecteurMouvements& operator=(const LecteurMouvements&) = delete;
  bool lire(std::string_view texte, Mouvement& m);

 private:
  struct Parseur;
  std::unique_ptr<Parseur> parseur_;
};

// Rounding of quantities to 3 decimals (x × 1000 to the nearest integer, / 1000) and of
// costs to 2 decimals.
double arrondirQuantite(double x);
double arrondirCout(double x);

// Sum of the article's quantities (only in that store when magasinId is not empty), 3 decimals.
double stockDisponible(const std::vector<Mouvement>& mouvements, std::string_view articleId,
                       std::string_view magasinId = {});
// Weighted average unit cost of the article over all stores, 2 decimals: movements by date
// ascending (stable); a positive "achat" or "initial" sets the average to its cost when the
// running quantity is 0 or less, else averages it in; every movement moves the quantity.
double coutMoyen(const std::vector<Mouvement>& mouvements, std::string_view articleId);
// The running state of that computation after some of an article's movements in date order:
// the quantity so far and the average not yet rounded (coutMoyen is arrondirCout(moyenne)).
struct CoutCourant {
  double quantite = 0;
  double moyenne = 0;
};
// The state after one more movement: the one step every computation of the average takes.
CoutCourant apresMouvement(CoutCourant avant, double quantite, std::string_view type,
                           double coutUnitaire);
// Sum over the articles of max(0, stockDisponible in that store or overall) × coutMoyen
// (all stores), rounded to the nearest unit.
std::int64_t valeurStock(const std::vector<Mouvement>& mouvements,
                         const std::vector<std::string>& articleIds,
                         std::string_view magasinId = {});

// What screens show of an article's stock: its quantity (in one store, or overall) and its
// average cost (always over all stores). EtatsStock holds only the articles that have at least
// one movement, in any store; an article absent has quantity 0 and cost 0.
struct EtatArticle {
  double quantite = 0;
  double coutMoyen = 0;
};
using EtatsStock = std::unordered_map<std::string, EtatArticle>;
// The states of those articles over a list of movements (the reference of the stored ones).
EtatsStock etatsStock(const std::vector<Mouvement>& mouvements,
                      const std::vector<std::string>& articleIds, std::string_view magasinId = {});
// The figures of one article from the states (0 when it is absent), and the value of a list
// of articles: the sum of max(0, quantite) × coutMoyen in that order, rounded to the unit.
double stockDisponible(const EtatsStock& etats, std::string_view articleId);
double coutMoyen(const EtatsStock& etats, std::string_view articleId);
std::int64_t valeurStock(const EtatsStock& etats, const std::vector<std::string>& articleIds);

// The movements grouped by article once, for screens and reports over many articles: each
// article's movements in stored order, and its date-ascending order for the average cost.
// indexerMouvements' index holds pointers into the vector it was built from, which must outlive
// it unchanged; lireIndexMouvements' index owns the movements it points into.
struct IndexMouvements {
  struct ParArticle {
    std::vector<const Mouvement*> stockes;  // stored order (newest first)
    std::vector<const Mouvement*> parDate;  // date ascending, equal dates in stored order
  };
  std::unordered_map<std::string, ParArticle> articles;
};
IndexMouvements indexerMouvements(const std::vector<Mouvement>& mouvements);
// The index of the stored movements (as indexerMouvements(*lireMouvements(store))), built once,
// then brought up to date by each front insert in the time of the articles it touches, and
// shared; the pointer keeps alive the movements the index points into and never sees them change.
// Like lireMouvements it holds the whole history in memory: screens and writes read the Store's
// derived tables instead (stock/stock_tenu.hpp).
std::shared_ptr<const IndexMouvements> lireIndexMouvements(const Store& store);
// The same figures as above, read from the index (same results).
double stockDisponible(const IndexMouvements& index, std::string_view articleId,
                       std::string_view magasinId = {});
double coutMoyen(const IndexMouvements& index, std::string_view articleId);
std::int64_t valeurStock(const IndexMouvements& index, const std::vector<std::string>& articleIds,
                         std::string_view magasinId = {});

// "rupture" when quantite <= 0; else "a-racheter" when stockMin > 0 and quantite <= stockMin;
// else "trop" when stockMax > 0 and quantite > stockMax; else "ok".
std::string_view etatStock(double quantite, double stockMin, double stockMax);
// 0 when stockMin <= 0 or quantite > stockMin; else ceil(target − quantite), never below 0,
// with target = stockMax when > 0, else 2 × stockMin.
double quantiteACommander(double quantite, double stockMin, double stockMax);

// Gives each movement a new id and, when it has no date, the current instant (one for the
// list), inserts them at the front in the given order in one write and returns them.
// An empty list writes nothing. Raises ErreurStockage when the write is refused.
std::vector<Mouvement> enregistrerMouvements(Store& store, const Horloge& horloge,
                                             std::vector<Mouvement> liste);
// One movement of the signed quantity and type; coutUnitaire = cout when positive, the
// article's current coutMoyen (read from the Store) when negative; empty reference. Raises ErreurMetier "Indiquez une
// quantité." when the quantity is 0 or not a number, ErreurStockage when refused.
Mouvement mouvementManuel(Store& store, const Horloge& horloge, std::string_view articleId,
                          std::string_view magasinId, double quantite, std::string_view type,
                          double cout, std::string_view note);
// Moves stock between two stores: "transfert-sortie" then "transfert-entree" in one write,
// both at the current coutMoyen, reference "TRF-" + now in ms in upper-case base 36.
// Raises ErreurMetier "Choisissez deux magasins différents.", "Indiquez une quantité.",
// "Stock insuffisant dans le magasin de départ." (in that order), ErreurStockage.
std::vector<Mouvement> transfererStock(Store& store, const Horloge& horloge,
                                       std::string_view articleId, std::string_view deMagasinId,
                                       std::string_view versMagasinId, double quantite,
                                       std::string_view note);
// The movements of a sale (sens +1) or of its cancellation (sens −1), not written: one per line
// of `vente` (its "lignes", each {articleId, quantite}) naming an existing article of type
// "article"; store = the sale's magasinId or "principal"; quantite = −sens × line quantity;
// type "vente" / "annulation-vente"; cost = coutMoyen over `mouvements`; reference = "numero".
std::vector<Mouvement> mouvementsDeVente(const nlohmann::json& vente,
                                         const std::vector<Article>& articles,
                                         const std::vector<Mouvement>& mouvements, int sens);
// The same, the costs read from an index (lireIndexMouvements) instead of grouping the list.
std::vector<Mouvement> mouvementsDeVente(const nlohmann::json& vente,
                                         const std::vector<Article>& articles,
                                         const IndexMouvements& index, int sens);
// The same, the costs read from the Store's kept averages: a few indexed reads per line,
// whatever the length of the history. This is what the sale and its cancellation write.
std::vector<Mouvement> mouvementsDeVente(const Store& store, const nlohmann::json& vente,
                                         const std::vector<Article>& articles, int sens);

// "TRF-" + the instant in ms in upper-case base 36.
std::string referenceTransfert(std::int64_t maintenantMs);

}  // namespace kelvo
