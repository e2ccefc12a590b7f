#pragma once
// Clients and credit: the client file (`clients`), the client payments (`encaissements`), the
// debts written off (`creancesPerdues`), and what each client owes, computed from the sales, the
// payments and the write-offs (oldest debt first). Nothing owed is ever stored.
//
//   {"id":"…","code":"CLI-0001","nom":"Awa Diallo","telephone":"+227 90 00 00 00","adresse":"",
//    "plafond":50000,"note":"","creeLe":"2025-03-01T08:00:00.000Z"}
//   {"id":"…","numero":"ENC-2025-000003","date":"…","clientId":"…","montant":5000,
//    "mode":"Espèces","note":"","annule":false}
//   {"id":"…","numero":"CPE-2025-000001","date":"…","clientId":"…","montant":4000,"motif":"…"}
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/api.hpp"
#include "core/membres.hpp"
#include "core/tri.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

class Store;
struct Horloge;
class Traducteur;

// Each record lists its members once (core/membres.hpp): its reader, writer and known members
// come from that table.
struct Client {
  std::string id;
  std::string code;  // "CLI-" and at least 4 digits
  std::string nom;
  std::string telephone;
  std::string adresse;
  double plafond = 0;  // FCFA; 0 = no ceiling
  std::string note;
  std::string creeLe;
  nlohmann::json autres;  // members this program does not know; null when none

  static constexpr auto membres() {
    return std::tuple{membre("id", &Client::id),
                      membre("code", &Client::code),
                      membre("nom", &Client::nom),
                      membre("telephone", &Client::telephone),
                      membre("adresse", &Client::adresse),
                      membre("plafond", &Client::plafond),
                      membre("note", &Client::note),
                      membre("creeLe", &Client::creeLe),
                      inconnus(&Client::autres)};
  }
};

struct Encaissement {
  std::string id;
  std::string numero;
  std::string date;
  std::string clientId;
  std::int64_t montant = 0;  // read rounded to the franc
  std::string mode = std::string(kModeEspeces);
  std::string note;
  bool annule = false;
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("id", &Encaissement::id),
                      membre("numero", &Encaissement::numero),
                      membre("date", &Encaissement::date),
                      membre("clientId", &Encaissement::clientId),
                      membre("montant", &Encaissement::montant),
                      membre("mode", &Encaissement::mode),
                      membre("note", &Encaissement::note),
                      membre("annule", &Encaissement::annule),
                      inconnus(&Encaissement::autres)};
  }
};

struct CreancePerdue {
  std::string id;
  std::string numero;
  std::string date;
  std::string clientId;
  std::int64_t montant = 0;  // read rounded to the franc
  std::string motif;
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("id", &CreancePerdue::id),
                      membre("numero", &CreancePerdue::numero),
                      membre("date", &CreancePerdue::date),
                      membre("clientId", &CreancePerdue::clientId),
                      membre("montant", &CreancePerdue::montant),
                      membre("motif", &CreancePerdue::motif),
                      inconnus(&CreancePerdue::autres)};
  }
};

// What a client owes, computed.
struct VenteOuverte {
  std::string venteId;
  std::int64_t reste = 0;
};
struct SoldeClient {
  std::string clientId;
  std::int64_t du = 0;
  std::optional<std::string> plusAncienne;  // date of the oldest unsettled sale
  std::optional<std::string> echeance;      // YYYY-MM-DD, nullopt when nothing is owed
  std::int64_t joursRetard = 0;
  std::vector<VenteOuverte> ventesOuvertes;  // oldest first
};
using SoldesClients = std::unordered_map<std::string, SoldeClient>;

// Tolerant reading and writing of the three records (unknown members kept).
Client lireClient(const nlohmann::json& fiche);
nlohmann::json versJson(const Client& client);
Encaissement lireEncaissement(const nlohmann::json& fiche);
nlohmann::json versJson(const Encaissement& paiement);
CreancePerdue lireCreancePerdue(const nlohmann::json& fiche);
nlohmann::json versJson(const CreancePerdue& perte);
// The stored collections in order; never fail; shared until the key is next written.
std::shared_ptr<const std::vector<Client>> lireClients(const Store& store);
std::shared_ptr<const std::vector<Encaissement>> lireEncaissements(const Store& store);
std::shared_ptr<const std::vector<CreancePerdue>> lireCreancesPerdues(const Store& store);

// Saves a client (an edit when fiche's id is stored) and returns it. Refusals in order:
// "Le nom du client est obligatoire.", the bounds of core/bornes.hpp on what fiche carries (nom
// and telephone a name's length, adresse and note a note's, plafond an amount; a plafond below 0
// is stored as 0), "Un client porte déjà ce nom." (names trimmed and lower-cased). A new client
// gets an id, the next "CLI" code and creeLe now, at the front. Logs "client_cree" /
// "client_modifie" with "code nom". ErreurStockage when refused.
Client enregistrerClient(Store& store, const Horloge& horloge, const nlohmann::json& fiche);
// Stores a client payment at the front with a new id, its "ENC" number (year of its date) and
// annule false; logs "encaissement" "ENC-… 5000 F". Refuses "Le montant doit être supérieur à
// zéro." when montant <= 0, then an amount beyond the bounds and a note beyond a note's length.
Encaissement enregistrerEncaissement(Store& store, const Horloge& horloge, Encaissement paiement);
// Writes off a debt: "Indiquez un montant." when montant <= 0, an amount beyond the bounds,
// "Indiquez le motif." when the trimmed motif is empty, a motif beyond a note's length; else stores
// {id, "CPE" number of the current year, date now, clientId, rounded montant, trimmed motif} at the
// front.
CreancePerdue enregistrerCreancePerdue(Store& store, const Horloge& horloge,
                                       std::string_view clientId, double montant,
                                       std::string_view motif);

// Every client payment in stored order, then one pseudo-payment per write-off (its id, numero,
// date, clientId, montant, mode "Espèces", note = motif, annule false).
std::vector<Encaissement> reglementsEtPertes(const Store& store);
// The same over given payments and write-offs.
std::vector<Encaissement> reglementsEtPertes(const std::vector<Encaissement>& paiements,
                                             const std::vector<CreancePerdue>& pertes);
// The balances of every client with an open credit sale or a payment, keyed by client id:
// payments (not cancelled) settle the client's open sales (not cancelled, with a client,
// total > paye) oldest first; echeance = the oldest open sale's echeance or 7 days after it;
// joursRetard = days from echeance to the local date of maintenantMs when it is earlier, else 0.
SoldesClients soldesClients(const ListeVentes& ventes, const std::vector<Encaissement>& paiements,
                            std::int64_t maintenantMs);
// True only when a client is given, its plafond > 0 and du + montant > plafond.
bool depassePlafond(const Client* client, double du, double montant);

// ---- the stored payments and write-offs as the screens select them, and the balances
//
// The derived table kTableEncaissements holds one row per stored payment (read as
// lireEncaissements reads it): id, date, mois (moisDeDate), numero, serie and numeroEntier
// (serieDuNumero), clientId, montant, annule (0 or 1) and mode; indexed by date, by series and by
// client. Its summaries: kEncaissementsParMois(mois, montant, nombre) and
// kReglementsClients(clientId, montant, nombre), both over the payments not cancelled.
// kTableCreances holds one row per stored write-off (read as lireCreancesPerdues reads it): id,
// date, mois, numero, serie, numeroEntier, clientId and montant; indexed by series and by client;
// its summary kPertesClients(clientId, montant, nombre).
inline constexpr const char* kTableEncaissements = "encaissements_index";
inline constexpr const char* kEncaissementsParMois = "encaissements_par_mois";
inline constexpr const char* kReglementsClients = "reglements_clients";
inline constexpr const char* kTableCreances = "creances_index";
inline constexpr const char* kPertesClients = "pertes_clients";
const TableDerivee& tableEncaissements();
const TableDerivee& tableCreances();
// Makes the store keep the tables of the sales, the payments and the write-offs (built from the
// records the first time; cheap once done): called before any of them is read.
void deriverCredit(const Store& store);

// The balances of the stored sales, payments and write-offs at that moment, equal to
// soldesClients(*lireVentes(store), reglementsEtPertes(store), maintenantMs), read from the
// derived tables: one row per client with a credit sale, a payment or a write-off, and the open
// sales of the clients who owe something, newest first until what they owe is reached.
SoldesClients soldesDuStore(const Store& store, std::int64_t maintenantMs);
// The balance of one client in those balances, read in a few rows; nullopt when it has none.
std::optional<SoldeClient> soldeDuClient(const Store& store, std::string_view clientId,
                                         std::int64_t maintenantMs);
// What one client owes now, read in one row of each summary: its open credit sales less its
// payments and write-offs, never below 0 (an excess is not carried).
std::int64_t duDuClient(const Store& store, std::string_view clientId);
// What each client owes, for every client in the balances, without their open sales.
std::unordered_map<std::string, std::int64_t> dusDesClients(const Store& store);
// What the client owes in those balances; 0 when it has none.
std::int64_t duDe(const SoldesClients& soldes, std::string_view clientId);
// The stored client payment of that id, read alone; nullopt when none has it.
std::optional<Encaissement> encaissementParId(const Store& store, std::string_view id);
// What the client owed once that stored payment was made, as soldesClients counts it: its sales
// dated up to the payment, the payments before it (of the same instant: stored before it) and
// the payment itself, and its write-offs dated up to it. The payment's receipt shows it, and a
// reprint shows the same whatever was sold or paid since.
std::int64_t duApresEncaissement(const Store& store, const Encaissement& paiement);

// The stored client of that id, read alone; nullopt when none has it.
std::optional<Client> clientParId(const Store& store, std::string_view id);
// That client's sales (cancelled ones included) in stored order, with the members the balances,
// the detail and the statement read (id, numero, date, clientId, total, paye, echeance, annulee).
ListeVentes ventesDuClient(const Store& store, std::string_view clientId);
// That client's payments (cancelled ones included) in stored order (id, numero, date, clientId,
// montant, mode, annule).
std::vector<Encaissement> encaissementsDuClient(const Store& store, std::string_view clientId);

inline constexpr const char* kMessageMontantSuperieurAuDu =
    "Le montant reçu dépasse le reste dû de ce client.";
inline constexpr const char* kMessageModeEncaissement = "Mode de paiement inconnu.";
// A payment taken on the clients screen: the amount rounded, dated now, an empty note, the mode
// one of "Espèces", "Mobile money", "Banque". Refuses kMessageModeEncaissement for any other
// mode, "Le montant doit être supérieur à zéro.", then kMessageMontantSuperieurAuDu when the
// rounded amount is above what the client owes at this moment; nothing is written then.
Encaissement encaisserClient(Store& store, const Horloge& horloge, std::string_view clientId,
                             double montant, std::string_view mode);
// Writes off everything the client owes at this moment, in one record, with that motif; the
// refusals of enregistrerCreancePerdue ("Indiquez un montant." when nothing is owed).
CreancePerdue passerEnPerte(Store& store, const Horloge& horloge, std::string_view clientId,
                            std::string_view motif);

// One row of the clients list: the client and what it owes.
struct LigneClient {
  const Client* client = nullptr;
  std::int64_t du = 0;
  std::optional<std::string> echeance;  // nullopt when nothing is owed
  std::int64_t joursRetard = 0;
  bool enRetard() const { return du > 0 && joursRetard > 0; }
};
// The clients whose "nom telephone code" in French lower case contains the trimmed, lower-cased
// recherche, kept by filtre ("credit": du > 0; "retard": late; anything else: all), most days
// late first, then largest du first, equal rows in stored order. Rows point into `clients`.
std::vector<LigneClient> lignesClients(const std::vector<Client>& clients,
                                       const SoldesClients& soldes, std::string_view recherche,
                                       std::string_view filtre);

// The columns the clients list sorts by, as the screen's "tri" argument names them.
inline constexpr std::string_view kClesTriClients[] = {"nom", "telephone", "du", "echeance"};
// Sorts the rows by a kClesTriClients column, equal rows keeping their order: names and phones
// in French order, amounts as numbers, due dates earliest first with the undated rows last
// (the whole order reversed when descending).
void trierLignesClients(std::vector<LigneClient>& lignes, const TriDemande& tri);

// The printable account statement (A4 page) of a client: its sales and client payments that are
// not cancelled (paiements: the payments only, not the write-offs), oldest first, with the running
// balance, and du as what remains to pay.
std::string imprimerReleve(const Client& client, const ListeVentes& ventes,
                           const std::vector<Encaissement>& paiements, std::int64_t du,
                           const nlohmann::json& entreprise, std::int64_t maintenantMs,
                           const Traducteur& traducteur);

// GET ecrans/clients, its actions, the statement and the receipt of a payment
// (documents/recuEncaissement with encaissementId; module "clients").
void enregistrerRoutesClients(Routes& routes);

}  // namespace kelvo
