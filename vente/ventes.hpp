#pragma once
// Sales: the record of a sale and its lines under the key `ventes` (newest first), the totals and
// the split of a payment, the yearly numbering (REC for the register, FAC for invoices made from
// quotes and orders) and the storing of a sale with its stock exits. Money, credit and books are
// derived from these records elsewhere; nothing else is written by a sale.
//
//   {"id":"…","numero":"REC-2025-000012","date":"2025-03-14T09:26:53.589Z","clientId":null,
//    "lignes":[{"articleId":"…","libelle":"Riz 25 kg","quantite":2,"prixUnitaire":18500,
//    "remise":0}],"remise":0,"total":37000,"paye":37000,"mode":"Espèces","echeance":null,
//    "vendeur":"Awa Diallo","origine":"caisse","note":"","magasinId":"principal","annulee":false}
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/membres.hpp"
#include "core/store.hpp"

namespace kelvo {

struct Horloge;
struct Article;

inline constexpr std::string_view kModeEspeces = "Espèces";
inline constexpr std::string_view kModeMobileMoney = "Mobile money";
inline constexpr std::string_view kModeBanque = "Banque";
inline constexpr std::string_view kModeCredit = "Crédit";
// The payment modes in display order.
inline constexpr std::array<std::string_view, 4> kModesPaiement{kModeEspeces, kModeMobileMoney,
                                                                kModeBanque, kModeCredit};
inline constexpr std::string_view kOrigineCaisse = "caisse";
inline constexpr std::string_view kOrigineFacture = "facture";
// Days between a sale and the due date of what remains unpaid.
inline constexpr int kJoursEcheanceVente = 7;

struct LigneVente {
  std::optional<std::string> articleId;  // nullopt for a free line
  std::string libelle;
  double quantite = 1;
  double prixUnitaire = 0;  // FCFA
  double remise = 0;        // FCFA

  // The members, once (core/membres.hpp). A line keeps no unknown members: a rewrite of the
  // sale has always written a line's five members only.
  static constexpr auto membres() {
    return std::tuple{
        membre("articleId", &LigneVente::articleId), membre("libelle", &LigneVente::libelle),
        membre("quantite", &LigneVente::quantite),
        membre("prixUnitaire", &LigneVente::prixUnitaire), membre("remise", &LigneVente::remise)};
  }
  friend bool operator==(const LigneVente&, const LigneVente&) = default;
};

struct Vente {
  std::string id;
  std::string numero;
  std::string date;                     // ISO 8601 UTC with milliseconds
  std::optional<std::string> clientId;  // nullopt: walk-in client
  std::vector<LigneVente> lignes;
  double remise = 0;  // as entered
  std::int64_t total = 0;
  std::int64_t paye = 0;
  std::string mode;
  std::optional<std::string> echeance;  // YYYY-MM-DD, nullopt when fully paid
  std::string vendeur;
  std::string origine = std::string(kOrigineCaisse);
  std::string note;
  std::optional<std::string> magasinId;  // absent on invoices made from documents
  bool annulee = false;
  std::string annuleeLe;        // only once cancelled
  std::string motifAnnulation;  // only once cancelled
  nlohmann::json autres;        // members this program does not know; null when none

  std::int64_t reste() const { return total - paye; }

  // The members, once: the reader, the writer and the known names (which the fast reader of
  // lireVentes also uses) come from this table.
  static constexpr auto membres() {
    return std::tuple{
        membre("id", &Vente::id),
        membre("numero", &Vente::numero),
        membre("date", &Vente::date),
        membre("clientId", &Vente::clientId),
        membre("lignes", &Vente::lignes),
        membre("remise", &Vente::remise),
        membre("total", &Vente::total),
        membre("paye", &Vente::paye),
        membre("mode", &Vente::mode),
        membre("echeance", &Vente::echeance),
        membre("vendeur", &Vente::vendeur),
        membre("origine", &Vente::origine),
        membre("note", &Vente::note),
        membre("magasinId", &Vente::magasinId).siEcrit([](const Vente& v) {
          return v.magasinId.has_value();
        }),
        membre("annulee", &Vente::annulee),
        membre("annuleeLe", &Vente::annuleeLe).siEcrit([](const Vente& v) { return v.annulee; }),
        membre("motifAnnulation", &Vente::motifAnnulation).siEcrit([](const Vente& v) {
          return v.annulee;
        }),
        inconnus(&Vente::autres)};
  }
  friend bool operator==(const Vente&, const Vente&) = default;
};

// The sales in stored order (newest first). A deque: a new sale goes to the front without moving
// the others, and a reader may keep pointers to elements across such an insert.
using ListeVentes = std::deque<Vente>;

// The table's reader and writer (lireMembres, ecrireMembres): tolerant reading (a member of the
// wrong type reads as its default, elements of `lignes` that are not objects are skipped);
// amounts `total` and `paye` rounded to whole FCFA.
LigneVente lireLigneVente(const nlohmann::json& ligne);
nlohmann::json versJson(const LigneVente& ligne);
Vente lireVente(const nlohmann::json& fiche);
// Every known member (annuleeLe and motifAnnulation only once cancelled, magasinId only when
// set) over the unknown ones kept from reading.
nlohmann::json versJson(const Vente& vente);
// The stored sales, newest first; malformed entries dropped. Never fails. Shared until the
// collection is next written: hold the pointer while the list is used.
std::shared_ptr<const ListeVentes> lireVentes(const Store& store);
// The sales a write of the collection carries (Store::vueSuivie), in its order, read as
// lireVentes reads them; nullopt when one is a record lireVentes would drop.
std::optional<std::vector<Vente>> ventesDuChangement(const Changement& changement);

// round(quantite × prixUnitaire) − round(remise), never below 0 nor above the largest 64-bit
// integer, whatever the numbers (a product beyond 64 bits gives that largest integer).
std::int64_t montantLigne(const LigneVente& ligne);
// Sum of montantLigne minus round(remise), never below 0; a sum beyond 64 bits stays at the
// largest integer instead of overflowing, so that the bound check can refuse it.
std::int64_t totalVente(const std::vector<LigneVente>& lignes, double remise);

struct Repartition {
  std::int64_t paye = 0;
  std::int64_t rendu = 0;  // change to give back
  std::int64_t reste = 0;  // remainder on credit
};
// With r = max(0, round(recu)): paye = min(total, r), rendu = max(0, r − total),
// reste = max(0, total − r).
Repartition repartirPaiement(std::int64_t total, double recu);

// The next number of a sale: prefix "FAC" when origine is "facture", else "REC", with the local
// calendar year of `date`; over every stored sale, cancelled ones included.
std::string numeroDeVente(const ListeVentes& ventes, std::string_view origine,
                          std::string_view date);
// The same over the stored sales, read in one row of the derived table.
std::string numeroDeVente(const Store& store, std::string_view origine, std::string_view date);

// ---- the stored sales as the screens select them
//
// The derived table kTableVentes holds one row per stored sale (read as lireVentes reads it):
//   id, date, mois (moisDeDate), numero, serie and numeroEntier (serieDuNumero), clientId (NULL for
//   a walk-in client), total, paye, reste (total − paye), annulee (0 or 1), echeance, origine,
//   mode, magasinId (NULL when absent), texteNumero (the number in French lower case) and
//   texteLignes (" " and each line's label in French lower case, joined: what the register's
//   search looks in besides the client's name).
// Indexes: by date (with annulee, total, paye and rang), by serie and numeroEntier, by client (when
// there is one, in stored order and covering what a client's detail reads), and the open credit
// sales, newest first and covering what the balances read (clientId, date DESC, rang, reste,
// echeance, id, annulee, where clientId is set, annulee = 0 and reste > 0). Summaries kept by its
// triggers:
//   kVentesParMois(mois, lignes, nombre, ventes, paye): every sale (lignes), and the sales not
//     cancelled: their number, the sums of total and paye;
//   kCreditsClients(clientId, manque, nombre): per client, the open credit sales (not cancelled,
//     reste > 0): the sum of reste and their number.
inline constexpr const char* kTableVentes = "ventes_index";
inline constexpr const char* kVentesParMois = "ventes_par_mois";
inline constexpr const char* kCreditsClients = "credits_clients";
const TableDerivee& tableVentes();
// Makes the store keep the table (built from the records the first time): cheap once done, and
// called by every reader before it reads the table.
void deriverVentes(const Store& store);

// The key of a date in the monthly summaries: its first 7 bytes (YYYY-MM) when they are ASCII,
// else the whole text. Either way a bound of at most 7 bytes compares with the key as with the
// date, so a period between such bounds ("0000" to "9999") is read from the summaries alone.
std::string moisDeDate(std::string_view date);
// True when both bounds are short enough for the monthly summaries (see moisDeDate).
bool bornesDeResume(std::string_view debut, std::string_view fin);

// A yearly number's series: the text up to and including its second "-" ("REC-2025-") and the
// integer of the digits right after it (none: 0; huge runs saturate like prochainNumero's);
// nullopt with fewer than two "-", which no series stem can start.
struct SerieNumero {
  std::string serie;
  std::int64_t entier = 0;
};
std::optional<SerieNumero> serieDuNumero(std::string_view numero);
// The stem followed by the largest numeroEntier of that series in a derived table with the
// columns serie, numeroEntier and numero, plus 1, on 6 digits at least: prochainNumero's rule.
// `table` is one of this program's table names, never outside text.
std::string numeroSuivant(const Store& store, std::string_view table, std::string_view souche);

// A stored record read as lireVentes reads it; nullopt when lireVentes would drop it.
std::optional<Vente> lireVente(const Fiche& fiche);
// The first stored sale with that id, read alone; nullopt when there is none.
std::optional<Vente> venteParId(const Store& store, std::string_view id);
// The records whose rows a query gives, in its order: its column 0 is the row's id and column 1
// the record's json (from `LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id`), which, when
// null, is read by id (a value kept as one raw text has no rows to join).
std::vector<Fiche> fichesSelectionnees(const Store& store, std::string_view cle,
                                       std::string_view sql,
                                       std::initializer_list<ValeurSql> parametres);
// The same, read as sales.
std::vector<Vente> ventesSelectionnees(const Store& store, std::string_view sql,
                                       std::initializer_list<ValeurSql> parametres);
// The sales whose date is in [debut, fin), cancelled ones included, in stored order.
std::vector<Vente> ventesDeLaPeriode(const Store& store, std::string_view debut,
                                     std::string_view fin);

// French lower case for searching (minusculesFr), without calling ICU for ASCII text.
std::string minusculesRecherche(std::string_view texte);

// What enregistrerVente receives: every member of a sale but id, numero and annulee.
using SaisieVente = Vente;

// The articles the sale's lines name, each read alone (the stock exits of a sale or of its
// cancellation need no other).
std::vector<Article> articlesDeLaVente(const Store& store, const Vente& vente);

// What no screen can produce, refused (ErreurMetier) before anything is written, in order: for
// each line a label longer than a name, a quantity that is not a number above 0 and at most
// kQuantiteMaximum, a unit price or discount outside [0, kMontantMaximum], an article the
// catalogue does not hold; then the sale's discount likewise, a total above kMontantMaximum or
// other than totalVente of its lines and discount, a paid amount outside [0, total], a payment
// mode outside the four, a note longer than a note, a client or a store that does not exist.
void verifierSaisieVente(const Store& store, const SaisieVente& saisie);

// Validates and stores a sale, then its stock exits, then the activity-log entry; returns the
// stored record. Refusals in order (ErreurMetier): "La vente ne contient aucune ligne.",
// "Le montant de la vente doit être supérieur à zéro.", "Une vente à crédit doit être rattachée
// à un client.", then those of verifierSaisieVente (an empty clientId, magasinId or articleId is
// none). A refused write of the sales raises ErreurStockage and writes nothing; a refused write
// of the movements leaves the sale stored and raises ErreurStockage.
Vente enregistrerVente(Store& store, const Horloge& horloge, SaisieVente saisie);

// Who sells: the signed-in user's "prenom nom", else the company's responsable.
std::string vendeurCourant(const Store& store, std::string_view utilisateurId);

}  // namespace kelvo
