#pragma once
// Suppliers and purchases: the supplier file (`fournisseurs`), the purchases (`achats`) that put
// goods into stock at their landed cost, the supplier payments (`paiementsFournisseurs`), and the
// supplier debts computed from them (oldest purchase first). Nothing owed is ever stored; the
// money leaving the business is derived from these records by the treasury and the journal.
//
//   {"id":"…","code":"FOU-0001","nom":"Sahel Distribution","telephone":"","adresse":"",
//    "note":"","creeLe":"2025-03-01T08:00:00.000Z"}
//   {"id":"…","numero":"ACH-2025-000001","date":"…","fournisseurId":"…","magasinId":"principal",
//    "lignes":[{"articleId":"…","libelle":"Riz 25 kg","quantite":10,"prixUnitaire":16000}],
//    "frais":1000,"total":161000,"paye":0,"mode":"Crédit","echeance":"2025-04-13","note":"",
//    "annule":false}
//   {"id":"…","numero":"PAF-2025-000001","date":"…","fournisseurId":"…","montant":50000,
//    "mode":"Espèces","note":""}
#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/membres.hpp"

namespace kelvo {

class Store;
struct Horloge;

// Days between a purchase and the due date of what remains unpaid.
inline constexpr int kJoursEcheanceAchat = 30;
inline constexpr std::string_view kPrefixeFournisseur = "FOU";
inline constexpr std::string_view kPrefixeAchat = "ACH";
inline constexpr std::string_view kPrefixePaiementFournisseur = "PAF";
inline constexpr std::string_view kTypeMouvementAchat = "achat";
inline constexpr std::string_view kTypeMouvementAnnulationAchat = "annulation-achat";

inline constexpr const char* kMessageNomFournisseur = "Le nom du fournisseur est obligatoire.";
inline constexpr const char* kMessageFournisseurExiste = "Un fournisseur porte déjà ce nom.";
inline constexpr const char* kMessageChoisirFournisseur = "Choisissez le fournisseur.";
inline constexpr const char* kMessageLignesAchat = "Vérifiez les lignes de l'achat.";
inline constexpr const char* kMessageMotifAnnulation = "Indiquez le motif de l'annulation.";
inline constexpr const char* kMessageMontantPaiement = "Le montant doit être supérieur à zéro.";
inline constexpr const char* kMessageModePaiement = "Mode de paiement inconnu.";
// How the refusals of the bounds (core/bornes.hpp) name the approach costs.
inline constexpr const char* kQuoiFraisAchat = "Le montant des frais d'approche";

// How a purchase is settled, as its form offers it: paid in one of three ways, or owed.
inline constexpr std::array<std::string_view, 4> kModesAchat{"Espèces", "Mobile money", "Banque",
                                                             "Crédit"};
// What pays a supplier: "Crédit" is what is owed, not a way to pay it.
inline constexpr std::array<std::string_view, 3> kModesPaiementFournisseur{
    "Espèces", "Mobile money", "Banque"};

struct Fournisseur {
  std::string id;
  std::string code;  // "FOU-" and at least 4 digits, given at creation
  std::string nom;   // trimmed; unique ignoring letter case
  std::string telephone;
  std::string adresse;
  std::string note;
  std::string creeLe;     // ISO 8601 UTC
  nlohmann::json autres;  // members this program does not know; null when none

  // Each record lists its members once (core/membres.hpp): its reader, writer and known
  // members come from that table.
  static constexpr auto membres() {
    return std::tuple{membre("id", &Fournisseur::id),
                      membre("code", &Fournisseur::code),
                      membre("nom", &Fournisseur::nom),
                      membre("telephone", &Fournisseur::telephone),
                      membre("adresse", &Fournisseur::adresse),
                      membre("note", &Fournisseur::note),
                      membre("creeLe", &Fournisseur::creeLe),
                      inconnus(&Fournisseur::autres)};
  }
};

struct LigneAchat {
  std::string articleId;  // a stocked article
  std::string libelle;    // the article's name
  double quantite = 0;
  std::int64_t prixUnitaire = 0;  // FCFA, rounded when read

  // No unknown members: a line keeps only these.
  static constexpr auto membres() {
    return std::tuple{membre("articleId", &LigneAchat::articleId),
                      membre("libelle", &LigneAchat::libelle),
                      membre("quantite", &LigneAchat::quantite),
                      membre("prixUnitaire", &LigneAchat::prixUnitaire)};
  }
};

struct Achat {
  std::string id;
  std::string numero;  // ACH-YYYY-NNNNNN
  std::string date;    // ISO 8601 UTC with milliseconds
  std::string fournisseurId;
  std::string magasinId;
  std::vector<LigneAchat> lignes;
  std::int64_t frais = 0;               // approach costs, FCFA
  std::int64_t total = 0;               // lines plus max(0, frais)
  std::int64_t paye = 0;                // paid at the purchase, 0 … total
  std::string mode;                     // "Espèces", "Mobile money", "Banque" or "Crédit"
  std::optional<std::string> echeance;  // YYYY-MM-DD while paye < total, else nullopt
  std::string note;
  bool annule = false;
  std::string motifAnnulation;  // only once cancelled
  nlohmann::json autres;        // members this program does not know; null when none

  std::int64_t reste() const { return total - paye; }

  // lireAchat reads the lines again by hand: an element that is not an object still counts
  // as a line (all defaults), where the table would skip it.
  static constexpr auto membres() {
    return std::tuple{membre("id", &Achat::id),
                      membre("numero", &Achat::numero),
                      membre("date", &Achat::date),
                      membre("fournisseurId", &Achat::fournisseurId),
                      membre("magasinId", &Achat::magasinId),
                      membre("lignes", &Achat::lignes),
                      membre("frais", &Achat::frais),
                      membre("total", &Achat::total),
                      membre("paye", &Achat::paye),
                      membre("mode", &Achat::mode),
                      membre("echeance", &Achat::echeance),
                      membre("note", &Achat::note),
                      membre("annule", &Achat::annule),
                      membre("motifAnnulation", &Achat::motifAnnulation)
                          .siEcrit([](const Achat& a) { return a.annule; }),
                      inconnus(&Achat::autres)};
  }
};

struct PaiementFournisseur {
  std::string id;
  std::string numero;  // PAF-YYYY-NNNNNN, year of `date`
  std::string date;    // ISO 8601 UTC
  std::string fournisseurId;
  double montant = 0;  // FCFA as entered, > 0 once stored
  std::string mode;    // "Espèces", "Mobile money" or "Banque"
  std::string note;
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("id", &PaiementFournisseur::id),
                      membre("numero", &PaiementFournisseur::numero),
                      membre("date", &PaiementFournisseur::date),
                      membre("fournisseurId", &PaiementFournisseur::fournisseurId),
                      membre("montant", &PaiementFournisseur::montant),
                      membre("mode", &PaiementFournisseur::mode),
                      membre("note", &PaiementFournisseur::note),
                      inconnus(&PaiementFournisseur::autres)};
  }
};

// What a supplier is owed, computed.
struct DetteFournisseur {
  std::string fournisseurId;
  double du = 0;                        // FCFA still owed, 0 or more
  std::optional<std::string> echeance;  // due date of the oldest purchase not covered
};
// Keyed by supplier id: one entry per supplier found in the purchases or the payments.
using DettesFournisseurs = std::unordered_map<std::string, DetteFournisseur>;

// Tolerant reading (a member of the wrong type or absent reads as its default; amounts
// prixUnitaire, frais, total and paye rounded to whole FCFA) and the stored form (every known
// member, motifAnnulation only once cancelled, then the unknown ones kept from reading).
Fournisseur lireFournisseur(const nlohmann::json& fiche);
nlohmann::json versJson(const Fournisseur& fournisseur);
LigneAchat lireLigneAchat(const nlohmann::json& ligne);
nlohmann::json versJson(const LigneAchat& ligne);
Achat lireAchat(const nlohmann::json& fiche);
nlohmann::json versJson(const Achat& achat);
PaiementFournisseur lirePaiementFournisseur(const nlohmann::json& fiche);
nlohmann::json versJson(const PaiementFournisseur& paiement);

// The stored collections in stored order (newest first), malformed entries dropped. Never fail.
// Shared until the key is next written (Store::vueTypee): hold the pointer while the list is used.
std::shared_ptr<const std::vector<Fournisseur>> lireFournisseurs(const Store& store);
std::shared_ptr<const std::vector<Achat>> lireAchats(const Store& store);
std::shared_ptr<const std::vector<PaiementFournisseur>> lirePaiementsFournisseurs(
    const Store& store);

// Saves a supplier (an edit when fiche's id is stored) and returns it. Refusals in order:
// kMessageNomFournisseur (trimmed name empty), a name or telephone longer than
// kLongueurNomMaximum, an address or note longer than kLongueurNoteMaximum, then
// kMessageFournisseurExiste (another id with the same trimmed, lower-cased name). Only what the
// form edits is taken from fiche (nom, telephone, adresse, note): an edit overlays those on the
// stored record, which keeps its id, code, creeLe and any other member; a creation gets a new
// id, the next "FOU" code and creeLe now, at the front. ErreurStockage when the write is refused.
// No activity-log entry.
Fournisseur enregistrerFournisseur(Store& store, const Horloge& horloge,
                                   const nlohmann::json& fiche);

// round(sum of quantite × prixUnitaire + max(0, frais)).
std::int64_t totalAchat(const std::vector<LigneAchat>& lignes, double frais);

// The landed unit cost of each line, in order, not rounded: its price plus frais shared in
// proportion to the line's value (quantite × prixUnitaire) over the sum S of the values; nothing
// is added when S is 0; a line whose quantite is 0 or less gets 0.
std::vector<double> coutsDeRevient(const std::vector<LigneAchat>& lignes, double frais);

// What the purchase form shows and sends: the total, what is paid now (an absent amount counts
// as 0 with the mode "Crédit" and as the whole total otherwise; clamped to 0 … total) and the
// difference owed to the supplier.
struct MontantsAchat {
  std::int64_t total = 0;
  std::int64_t paye = 0;
  std::int64_t dette = 0;
};
MontantsAchat montantsAchat(const std::vector<LigneAchat>& lignes, double frais,
                            std::string_view mode, std::optional<double> montantPaye);

// What enregistrerAchat receives: every member of a purchase but id, numero, date and annule.
using SaisieAchat = Achat;

// Stores a purchase, then its stock entries; returns the stored record. Refusals in order
// (ErreurMetier), before anything is written: kMessageChoisirFournisseur (fournisseurId empty or
// of no stored supplier), kMessageLignesAchat (no line, a quantite <= 0 or a negative
// prixUnitaire); then, each line in turn, a quantite above kQuantiteMaximum, a prixUnitaire above
// kMontantMaximum, a libelle longer than a name; frais outside 0 … kMontantMaximum; a total
// (summed as reals, so it cannot overflow) above kMontantMaximum; a mode outside kModesAchat
// (kMessageModePaiement); a note longer than a note; a magasinId of no store ("Magasin
// introuvable."); a line naming an article that keeps no stock ("Un service ne s'achète pas en
// stock : {1}.", its name). An article the catalogue does not hold is the caller's to refuse: a
// restored file may name one. The record gets a new
// id, its "ACH" number (local year of now), date now, the first store when magasinId is empty,
// total = totalAchat, paye clamped to 0 … total, annule false, and echeance: none when fully
// paid, else the given one or the date kJoursEcheanceAchat days after today.
// It goes to the front, then one "achat" movement per line (+quantite, the purchase's store, the
// line's landed cost over max(0, frais), reference = numero, the purchase's date). A refused write
// of the purchase raises ErreurStockage and writes nothing; a refused write of the movements leaves
// the purchase stored without stock entries and raises ErreurStockage.
Achat enregistrerAchat(Store& store, const Horloge& horloge, SaisieAchat saisie);

// Cancels a purchase: nothing happens (nullopt) when no purchase has that id or it is already
// cancelled; kMessageMotifAnnulation when the trimmed motif is empty, and a refusal when it is
// longer than a note; else the purchase is
// replaced in place with annule true and motifAnnulation = the trimmed motif, then one
// "annulation-achat" movement per line (−quantite, the purchase's store, the line's prixUnitaire,
// reference = numero, note = the motif, dated now) is written. Returns the cancelled purchase.
// ErreurStockage when a write is refused (a refused movement write leaves it cancelled).
std::optional<Achat> annulerAchat(Store& store, const Horloge& horloge, std::string_view achatId,
                                  std::string_view motif);

// Stores a supplier payment at the front with a new id and its "PAF" number (year of its date;
// the current year when the date is unreadable); the date is now when empty. Refuses
// kMessageMontantPaiement when montant <= 0 (or not a number), then a montant above
// kMontantMaximum and a note longer than a note. The supplier and the mode are the caller's to
// check (kModesPaiementFournisseur): a restored file may hold a payment to a supplier since
// lost. ErreurStockage when refused.
PaiementFournisseur enregistrerPaiementFournisseur(Store& store, const Horloge& horloge,
                                                   PaiementFournisseur paiement);

// The debts of every supplier found in the purchases or the payments: the sum of its payments
// settles its open purchases (not cancelled, total > paye) by date ascending; du is what still
// lacks and echeance that of the first purchase still lacking something. An excess is not
// carried anywhere.
DettesFournisseurs dettesFournisseurs(const std::vector<Achat>& achats,
                                      const std::vector<PaiementFournisseur>& paiements);

// Sum of total of the purchases not cancelled whose date is in the UTC calendar month of
// maintenantMs.
std::int64_t achatsDuMois(const std::vector<Achat>& achats, std::int64_t maintenantMs);

}  // namespace kelvo
