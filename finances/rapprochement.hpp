#pragma once
// Bank reconciliation: a statement downloaded from a bank or a mobile money operator, read from
// its CSV text, is compared line by line with the treasury flows of one money account; the
// person validates the links the program proposes, which are kept (`rapprochements`, newest
// first) and can be undone. A statement line with no counterpart can be recorded as a bank fee
// or another receipt.
//
//   {"id":"…","compteId":"banque","fluxId":"op:…:de","date":"2026-03-05","libelle":"Frais tenue",
//    "montant":-2500,"valideLe":"2026-03-31T09:12:00.000Z"}
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/membres.hpp"
#include "core/store.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {

struct Horloge;

// A statement line, held only while its file is on screen.
struct LigneReleve {
  std::string date;          // YYYY-MM-DD
  std::string libelle;       // at most kLongueurNomMaximum characters
  std::int64_t montant = 0;  // signed: negative is money out of the account
  friend bool operator==(const LigneReleve&, const LigneReleve&) = default;
};

// A statement file no person downloads from a bank: beyond these it is refused, so that a wrong
// file cannot hold the program.
inline constexpr std::size_t kTailleReleveMaximum = std::size_t{5} * 1024 * 1024;
inline constexpr std::size_t kLignesReleveMaximum = 20'000;
// How many days a statement date may lie from the flow it is matched with.
inline constexpr std::int64_t kToleranceJours = 5;

namespace releve {
// The fields of one CSV line: a double quote toggles quoting and is dropped, the separator
// outside quotes ends a field, and every field is trimmed.
std::vector<std::string> decouperLigneCsv(std::string_view ligne, char separateur);
// A statement date as YYYY-MM-DD: ISO (its first ten characters) or day, month and year
// separated by "/", "." or "-" (a two-digit year in the 2000s); nullopt otherwise, and for a
// day that does not exist (2026-02-30).
std::optional<std::string> lireDate(std::string_view texte);
// A statement amount, rounded to the franc: white space, letters and the signs €, ₦ and ₵ are
// dropped; a comma followed by one or two final digits is the decimal mark (dots then group
// digits), else commas group digits. Anything unreadable, and anything beyond the bound of an
// amount, reads 0.
std::int64_t lireMontant(std::string_view texte);
// A header name as the columns are looked for: lower case, without accents.
std::string nomDeColonne(std::string_view texte);
}  // namespace releve

// The lines of a statement file, in file order: lines without a readable date and lines of no
// amount are skipped. Refuses "Le fichier ne contient aucune opération." without a header and a
// data line, and "Colonnes introuvables : …" without a date column and an amount (or debit or
// credit) column; and a file beyond the bounds above.
std::vector<LigneReleve> lireReleve(std::string_view texte);

// The flow proposed for one statement line (`index`, its position); none when fluxId is empty.
struct Proposition {
  std::size_t index = 0;
  std::string fluxId;
  std::int64_t ecart = 0;  // days between the two dates, 0 without a proposal
  friend bool operator==(const Proposition&, const Proposition&) = default;
};

// One proposal per line, in statement order: the flows not in `dejaLies` whose signed amount
// equals the line's and whose date is at most `tolerance` days away, the closest pairs first
// (then the earlier line, then the older flow, as `flux` come oldest first), each flow given to
// one line only.
std::vector<Proposition> proposerRapprochements(const std::vector<LigneReleve>& lignes,
                                                const std::vector<Flux>& flux,
                                                const std::unordered_set<std::string>& dejaLies,
                                                std::int64_t tolerance = kToleranceJours);

// A validated link between a statement line and a treasury flow of that account.
struct Rapprochement {
  std::string id;
  std::string compteId;
  std::string fluxId;
  std::string date;  // the statement line's, YYYY-MM-DD
  std::string libelle;
  std::int64_t montant = 0;
  std::string valideLe;  // ISO timestamp, shared by the links validated together
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("id", &Rapprochement::id),
                      membre("compteId", &Rapprochement::compteId),
                      membre("fluxId", &Rapprochement::fluxId),
                      membre("date", &Rapprochement::date),
                      membre("libelle", &Rapprochement::libelle),
                      membre("montant", &Rapprochement::montant),
                      membre("valideLe", &Rapprochement::valideLe),
                      inconnus(&Rapprochement::autres)};
  }
};

Rapprochement lireRapprochement(const nlohmann::json& fiche);
nlohmann::json versJson(const Rapprochement& lien);

// The derived table of the links: one row per link (account, flow id, the statement line, and
// where the flow's record is kept: its collection, its id and its place among its flows),
// indexed by account, so that a screen reads the links of one account, and which of them still
// have their flow, in SQL.
inline constexpr const char* kTableRapprochements = "rapprochements_index";
const TableDerivee& tableRapprochements();

// Where a flow id points: the collection of its record, the record's id, the place of the flow
// among the record's flows and whether it is one of a transfer's two; nullopt for an id no flow
// can have.
struct SourceDuFlux {
  std::string_view cle;
  std::string ficheId;
  int sous = 0;
  bool transfert = false;
};
std::optional<SourceDuFlux> sourceDuFlux(std::string_view fluxId);
// The flow of that id as it stands in the stored records (its record read alone); nullopt when
// the record is gone, cancelled, or no longer gives that flow.
std::optional<Flux> fluxParId(const Store& store, const std::vector<Compte>& comptes,
                              std::string_view fluxId);

// The links of one account, newest first, at most `limite` (0: all).
std::vector<Rapprochement> liensDuCompte(const Store& store, std::string_view compteId,
                                         std::size_t limite = 0);
// How many links the account has.
std::size_t nombreDeLiens(const Store& store, std::string_view compteId);
// Of the given flow ids, those a link of that account holds.
std::unordered_set<std::string> fluxDejaLies(const Store& store, std::string_view compteId,
                                             const std::vector<std::string>& fluxIds);
// For each line, whether a link of that account has its date, amount and label.
std::vector<bool> lignesDejaRapprochees(const Store& store, std::string_view compteId,
                                        const std::vector<LigneReleve>& lignes);
// The account's flows (counted by the books' tables) that no link holds: links whose flow has
// gone, or has moved to another account, do not count.
std::size_t fluxNonRapproches(const Store& store, const std::vector<Compte>& comptes,
                              std::string_view compteId);

// What the screen shows of a statement: its lines, a proposal for each, which lines are already
// reconciled and the proposed flows.
struct CalculRapprochement {
  std::vector<LigneReleve> lignes;
  std::vector<Proposition> propositions;
  std::vector<bool> dejaRapprochees;
  std::vector<Flux> fluxProposes;
};
// Reads the file (lireReleve) and proposes among the account's flows of the statement's dates
// widened by the tolerance (never the whole history). "Compte introuvable." for an account that
// cannot be reconciled (missing, inactive or a cash box).
CalculRapprochement calculerRapprochement(const Store& store, std::string_view compteId,
                                          std::string_view fichier);

// The accounts a statement can be compared with: the active ones that are not a cash box.
std::vector<Compte> comptesRapprochables(const std::vector<Compte>& comptes);

// Stores links sent as {compteId, liens: [{fluxId, date, libelle, montant}, …]}, in that order in
// front of the others, with one valideLe. Refuses, writing nothing: an account that cannot be
// reconciled, an empty list or one beyond a statement's lines, a member out of its bounds, a
// flow that is not on that account, whose amount differs or whose date is beyond the tolerance,
// a flow already linked (or twice in the list), a line already reconciled.
std::vector<Rapprochement> validerRapprochements(Store& store, const Horloge& horloge,
                                                 const nlohmann::json& saisie);
// Removes one link: "Lien introuvable." when none has that id.
void defaireRapprochement(Store& store, std::string_view id);
// Records a statement line sent as {compteId, date, libelle, montant} that matches nothing: a
// bank fee (`depense` "frais-bancaires") for money out, an `autre-recette` for money in, of the
// line's absolute amount on that account, dated at local noon of the line's day, labelled by
// the line or by default.
Operation enregistrerLigneReleve(Store& store, const Horloge& horloge,
                                 const nlohmann::json& saisie);

}  // namespace kelvo
