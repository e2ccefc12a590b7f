#pragma once
// The money core: the money accounts (`comptes`), the money operations (`operations`) that are
// not sales, client payments, purchases or supplier payments, and the three figures everything
// else reuses, always recomputed from the records: the treasury flows, the balance of each
// account and the management profit of a period.
//
//   {"id":"caisse","code":"CPT-0001","nom":"Caisse","type":"caisse","soldeOuverture":0,
//    "actif":true}
//   {"id":"…","numero":"OPE-2026-000001","date":"2026-03-14T11:00:00.000Z","type":"depense",
//    "compteId":"caisse","montant":15000,"libelle":"Loyer","annulee":false,"categorie":"loyer"}
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/api.hpp"
#include "core/membres.hpp"
#include "stock/mouvements.hpp"
#include "vente/achats.hpp"
#include "vente/clients.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

class Store;
struct Horloge;

inline constexpr std::string_view kCompteCaisse = "caisse";
inline constexpr std::string_view kCompteMobile = "mobile";
inline constexpr std::string_view kCompteBanque = "banque";
inline constexpr std::string_view kCompteTontine = "tontine";

struct Compte {
  std::string id;
  std::string code;  // "CPT-" and at least 4 digits
  std::string nom;
  std::string type = std::string(kCompteCaisse);  // caisse, mobile, banque or tontine
  std::int64_t soldeOuverture = 0;
  bool actif = true;
  nlohmann::json autres;  // members this program does not know; null when none

  // Each record lists its members once (core/membres.hpp): its reader, writer and known
  // members come from that table.
  static constexpr auto membres() {
    return std::tuple{membre("id", &Compte::id),
                      membre("code", &Compte::code),
                      membre("nom", &Compte::nom),
                      membre("type", &Compte::type),
                      membre("soldeOuverture", &Compte::soldeOuverture),
                      membre("actif", &Compte::actif),
                      inconnus(&Compte::autres)};
  }
};

// An operation: the common members, then those only some types carry (absent = nullopt/empty).
struct Operation {
  std::string id;
  std::string numero;  // "OPE-YYYY-NNNNNN", year of its own date
  std::string date;    // ISO 8601 UTC
  std::string type;    // one of typesOperation()
  std::string compteId;
  std::int64_t montant = 0;  // > 0; the direction comes from the type
  std::string libelle;
  bool annulee = false;
  std::string motifAnnulation;  // only once cancelled
  std::string versCompteId;     // transfert
  std::string categorie;        // depense: expense category id; impot: accounting account
  // ecart-caisse: +1 surplus, −1 shortage (absent = +1); read as the sign of the stored number.
  std::optional<double> sens;
  std::string pretId;  // pret-recu, echeance-pret, depense (loan file fees)
  std::optional<double> capital, interets, numeroEcheance;  // echeance-pret
  std::string obligationId;                                 // impot
  std::string periode;                                      // impot, salaire (YYYY-MM)
  std::string employeId;                                    // avance, salaire
  std::optional<double> brut, avanceDeduite, retenuesSociales, chargesPatronales;  // salaire
  nlohmann::json autres;  // members this program does not know; null when none

  // Whether a member only some types carry is there: a number when set, a text when not empty.
  template <auto champ>
  static bool renseigne(const Operation& o) {
    if constexpr (requires { (o.*champ).has_value(); }) {
      return (o.*champ).has_value();
    } else {
      return !(o.*champ).empty();
    }
  }

  // The members, once. Those only some types carry are written only when there; the reason of
  // a cancellation once cancelled or when it has one.
  static constexpr auto membres() {
    return std::tuple{
        membre("id", &Operation::id),
        membre("numero", &Operation::numero),
        membre("date", &Operation::date),
        membre("type", &Operation::type),
        membre("compteId", &Operation::compteId),
        membre("montant", &Operation::montant),
        membre("libelle", &Operation::libelle),
        membre("annulee", &Operation::annulee),
        membre("motifAnnulation", &Operation::motifAnnulation).siEcrit([](const Operation& o) {
          return o.annulee || !o.motifAnnulation.empty();
        }),
        membre("versCompteId", &Operation::versCompteId)
            .siEcrit(renseigne<&Operation::versCompteId>),
        membre("categorie", &Operation::categorie).siEcrit(renseigne<&Operation::categorie>),
        membre("sens", &Operation::sens).siEcrit(renseigne<&Operation::sens>),
        membre("pretId", &Operation::pretId).siEcrit(renseigne<&Operation::pretId>),
        membre("capital", &Operation::capital).siEcrit(renseigne<&Operation::capital>),
        membre("interets", &Operation::interets).siEcrit(renseigne<&Operation::interets>),
        membre("numeroEcheance", &Operation::numeroEcheance)
            .siEcrit(renseigne<&Operation::numeroEcheance>),
        membre("obligationId", &Operation::obligationId)
            .siEcrit(renseigne<&Operation::obligationId>),
        membre("periode", &Operation::periode).siEcrit(renseigne<&Operation::periode>),
        membre("employeId", &Operation::employeId).siEcrit(renseigne<&Operation::employeId>),
        membre("brut", &Operation::brut).siEcrit(renseigne<&Operation::brut>),
        membre("avanceDeduite", &Operation::avanceDeduite)
            .siEcrit(renseigne<&Operation::avanceDeduite>),
        membre("retenuesSociales", &Operation::retenuesSociales)
            .siEcrit(renseigne<&Operation::retenuesSociales>),
        membre("chargesPatronales", &Operation::chargesPatronales)
            .siEcrit(renseigne<&Operation::chargesPatronales>),
        inconnus(&Operation::autres)};
  }
};

// An operation type: its label (French, translated on screen), the sign of its flow (+1 in,
// −1 out; a transfer is −1 on its source) and whether a person enters it on the finances screen.
struct TypeOperation {
  std::string_view type;
  std::string_view libelle;
  int signe;
};
// The eleven types in table order: depense … salaire.
std::span<const TypeOperation> typesOperation();
// The label of an operation type or a flow nature ("vente" "Vente", "encaissement" "Paiement
// d'un client", "achat" "Achat", "paiement-fournisseur" "Paiement à un fournisseur"); the value
// itself when unknown.
std::string_view libelleNature(std::string_view nature);
// The label of an account type ("caisse" "Caisse" …); the type itself when unknown.
std::string_view libelleTypeCompte(std::string_view type);

struct CategorieDepense {
  std::string_view id;
  std::string_view nom;
  std::string_view compte;  // SYSCOHADA account charged
};
// The fifteen expense categories in order; the first, "transport", is the form's default.
std::span<const CategorieDepense> categoriesDepense();
// The category of that id, or nullptr.
const CategorieDepense* categorieDepense(std::string_view id);

Compte lireCompte(const nlohmann::json& fiche);
nlohmann::json versJson(const Compte& compte);
// The table's reader, then `sens` clamped to −1 when the stored number is below 0, else +1.
Operation lireOperation(const nlohmann::json& fiche);
nlohmann::json versJson(const Operation& operation);

// The stored operation of that id, read alone; nullopt when none has it.
std::optional<Operation> operationParId(const Store& store, std::string_view id);

// The derived table kTableOperations holds one row per stored operation (read as lireOperation
// reads it): id, numero, serie and numeroEntier (serieDuNumero), indexed by serie and
// numeroEntier, so that the next number of a series is one indexed read instead of a walk over
// every operation; pretId (null when none), indexed, so that a loan's operations are read
// alone; obligationId and periode (null without an obligation), indexed together, so that the
// payments of a tax obligation are read alone. The Store keeps it in the transaction of each
// write of the operations and builds it again with its other derived tables.
inline constexpr const char* kTableOperations = "operations_index";
const TableDerivee& tableOperations();
// Makes the store keep the table (built from the records the first time): cheap once done, and
// called before each read of the table and each write of the operations.
void deriverOperations(const Store& store);
// The stored operations of that loan (pretId), newest first, read through the derived table's
// index on pretId; none for an empty id.
std::vector<Operation> operationsDuPret(const Store& store, std::string_view pretId);
// The stored operations of that tax obligation (obligationId), newest first, read through the
// derived table's index on obligationId and periode; none for an empty id.
std::vector<Operation> operationsDeLObligation(const Store& store, std::string_view obligationId);
// The next operation number of that local year, prochainNumero's rule over every stored
// operation, cancelled ones included: "OPE-YYYY-" and the largest number of the series plus 1.
std::string numeroDOperation(const Store& store, int annee);
// The accounts in stored order; when the collection is empty, the three default accounts
// (caisse, mobile, banque), which the first account saved stores with it. Never writes.
std::vector<Compte> lireComptes(const Store& store);
// The stored operations, newest first; never fails; shared until the key is next written.
std::shared_ptr<const std::vector<Operation>> lireOperations(const Store& store);

// Account id → SYSCOHADA account: the n-th account of a type (stored order) gets the base
// (571, 552, 521, 5718) followed by n when n ≥ 2.
std::unordered_map<std::string, std::string> comptesSyscohada(const std::vector<Compte>& comptes);
// The accounting account of a money account id, "571" when it is not in the map.
std::string compteSyscohadaDe(const std::unordered_map<std::string, std::string>& syscohada,
                              std::string_view compteId);
// The account a payment mode lands on: "Mobile money" → mobile, "Banque" → banque, anything
// else → caisse; the first active account of that type, else the first of that type, else the
// first account, else "".
std::string compteDuMode(const std::vector<Compte>& comptes, std::string_view mode);

// Saves an account (fields id?, nom, type, soldeOuverture, actif): "Donnez un nom au compte.",
// a name longer than a name's bound, a type other than the four ("Type de compte inconnu."), an
// actif other than true or false, "Un compte porte déjà ce nom.", then an opening balance that
// is not a number or lies beyond ±kMontantMaximum (an empty one counts as 0); an edit keeps id and
// code and its place, a new account gets an id and the next "CPT" code and goes at the end.
Compte enregistrerCompte(Store& store, const nlohmann::json& fiche);
// Stores an operation at the front: "Indiquez un montant." unless montant > 0, "Choisissez le
// compte." without compteId, "Choisissez deux comptes différents." for a transfer without a
// distinct versCompteId; then the refusals of verifierMontant for montant and for any of capital,
// interets, brut, avanceDeduite, retenuesSociales and chargesPatronales that is set, "Compte
// introuvable." when compteId or a versCompteId names no account of lireComptes, and a libelle
// longer than a name; then a new id, its OPE number (numeroDOperation, local year of its date),
// annulee false, sens clamped as lireOperation clamps it; every other member kept. Raises
// ErreurStockage when refused.
Operation enregistrerOperation(Store& store, const Horloge& horloge, Operation operation);
// "Indiquez le motif de l'annulation." for an empty reason, a reason longer than a note,
// "Opération introuvable ou déjà annulée." when the operation of that id is missing or
// cancelled; else marks it cancelled in place.
Operation annulerOperation(Store& store, std::string_view id, std::string_view motif);

// Everything the money figures read, shared views of the stored collections.
struct DonneesFinancieres {
  std::vector<Compte> comptes;
  std::shared_ptr<const std::vector<Operation>> operations;
  std::shared_ptr<const ListeVentes> ventes;
  std::shared_ptr<const std::vector<Encaissement>> encaissements;
  std::shared_ptr<const std::vector<Achat>> achats;
  std::shared_ptr<const std::vector<PaiementFournisseur>> paiementsFournisseurs;
  std::shared_ptr<const std::vector<Mouvement>> mouvements;
  std::shared_ptr<const std::vector<CreancePerdue>> creancesPerdues;
};
// Reads the bundle (the accounts through lireComptes, so the defaults exist).
DonneesFinancieres lireDonneesFinancieres(const Store& store);

// The account each payment mode lands on (compteDuMode), worked out once for a pass over many
// records; or, for the derived tables, left unresolved as "@caisse", "@mobile" and "@banque".
struct ComptesDesModes {
  std::string caisse, mobile, banque;
  explicit ComptesDesModes(const std::vector<Compte>& comptes);
  static ComptesDesModes nonResolus();
  const std::string& de(std::string_view mode) const;

 private:
  ComptesDesModes() = default;
};

struct Flux {
  std::string
      id;  // "vente:…", "enc:…", "achat:…", "paf:…", "op:…" (":de" / ":vers" for a transfer)
  std::string date;
  std::string compteId;
  std::int64_t montant = 0;  // signed: positive in, negative out
  std::string nature;
  std::string libelle;
  std::string reference;
};
// The flows of one record, appended in their order; none for a cancelled record or a payment of
// nothing. A transfer gives its ":de" flow, then its ":vers" one when it has a destination.
void fluxDeVente(std::vector<Flux>& flux, const Vente& v, const ComptesDesModes& modes);
void fluxDEncaissement(std::vector<Flux>& flux, const Encaissement& e, const ComptesDesModes& modes);
void fluxDAchat(std::vector<Flux>& flux, const Achat& a, const ComptesDesModes& modes);
void fluxDePaiementFournisseur(std::vector<Flux>& flux, const PaiementFournisseur& p,
                               const ComptesDesModes& modes);
void fluxDOperation(std::vector<Flux>& flux, const Operation& op);
// Every money movement, sorted by date ascending (text order); equal dates keep the order
// sales, client payments, purchases, supplier payments, operations, each in stored order.
std::vector<Flux> fluxDeTresorerie(const DonneesFinancieres& donnees);
// fluxDeTresorerie of the stored records, computed once and shared until one of the keys the
// flows come from is written (screens ask for it at every refresh).
std::shared_ptr<const std::vector<Flux>> fluxEnregistres(const Store& store);
// Account id → balance now: the rounded opening balance plus every flow of the account (an
// unknown account id gets its own entry from 0).
std::map<std::string, std::int64_t> soldesDesComptes(const std::vector<Compte>& comptes,
                                                     const std::vector<Flux>& flux);
struct EntreesSorties {
  std::int64_t entrees = 0;
  std::int64_t sorties = 0;
};
// Over the flows with debut <= date < fin that are not transfers.
EntreesSorties entreesSorties(const std::vector<Flux>& flux, std::string_view debut,
                              std::string_view fin);

struct DetailBenefice {
  std::int64_t ventes = 0, coutVentes = 0, depenses = 0, pertesStock = 0, creancesPerdues = 0,
               ecartsCaisse = 0, autresRecettes = 0, interets = 0, impotsBenefice = 0, salaires = 0,
               benefice = 0;
};
// What one record adds to the profit of the period its date falls in: the heading of
// DetailBenefice it feeds ("ventes", "coutVentes", "pertesStock", "depenses", "salaires",
// "interets", "ecartsCaisse", "autresRecettes", "creancesPerdues", or "impot:" and the
// obligation id of a tax payment, which is a profit tax or an expense depending on the
// obligations of the moment) and its amount. The cost of goods and the stock losses are in
// millionths of a franc, so that their sums are exact whatever the order they are added in,
// and rounded once at the end. Nothing for a record that does not count (cancelled, a payroll
// remittance, a type that changes no profit).
struct PartBenefice {
  std::string rubrique;
  std::int64_t montant = 0;
};
std::optional<PartBenefice> partBenefice(const Vente& v);
std::optional<PartBenefice> partBenefice(const Operation& op);
std::optional<PartBenefice> partBenefice(const CreancePerdue& p);
std::optional<PartBenefice> partBenefice(const Mouvement& m);
// x in millionths of a franc, to the nearest (0 when not finite, the limits beyond them).
std::int64_t enMillioniemes(double x);
// Millionths of a franc to the nearest franc, halves upward.
std::int64_t arrondirMillioniemes(std::int64_t millioniemes);

// The parts of a period summed into its profit.
class CumulBenefice {
 public:
  explicit CumulBenefice(const std::set<std::string>& obligationsBenefice)
      : obligations_(obligationsBenefice) {}
  void ajouter(std::string_view rubrique, std::int64_t montant);
  void ajouter(const std::optional<PartBenefice>& part) {
    if (part) ajouter(part->rubrique, part->montant);
  }
  DetailBenefice detail() const;

 private:
  const std::set<std::string>& obligations_;
  DetailBenefice d_;
  std::int64_t coutMillioniemes_ = 0, pertesMillioniemes_ = 0;
};

// The management profit of [debut, fin) (ISO texts compared as text); obligationsBenefice are
// the ids of the tax obligations whose compte is "891".
DetailBenefice calculerBenefice(const DonneesFinancieres& donnees, std::string_view debut,
                                std::string_view fin,
                                const std::set<std::string>& obligationsBenefice);
// The ids of the tax obligations (lireObligations, so the defaults when none is stored) whose
// "compte" is "891".
std::set<std::string> obligationsImpotBenefice(const Store& store);
// Ids of the catalogue articles of type "service".
std::unordered_set<std::string> articlesServices(const Store& store);

// The finances screen, its actions, computations and CSV (module "finances").
void enregistrerRoutesFinances(Routes& routes);

}  // namespace kelvo
