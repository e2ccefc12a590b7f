#pragma once
// The stored purchases and supplier payments as the suppliers screen and the rules read them,
// whatever the length of the history: one derived row per record, kept by the Store in the
// transaction of each write, and per-supplier and per-month summaries kept by triggers. So the
// debts, the next numbers, the month's purchases and the totals of a list are read in a few rows,
// and a list reads only the page it shows.
//
// kTableAchats, one row per stored purchase (read as lireAchat reads it): id, date, mois (the
// UTC month achatsDuMois puts it in, NULL when its date cannot be read), numero, serie and
// numeroEntier (serieDuNumero), fournisseurId, total, paye, annule (0 or 1), manque (total − paye
// for an open purchase, one not cancelled with total > paye; else 0) and echeance. Indexed by
// series, by supplier, and the open purchases of each supplier newest first.
// Summaries kept by its triggers:
//   kAchatsParFournisseur(fournisseurId, nombre, total, paye, du): every purchase (nombre), the
//     sums of total and paye of those not cancelled, and du the sum of manque;
//   kAchatsParMois(mois, nombre, total): the purchases not cancelled of each month.
// kTablePaiementsFournisseurs, one row per stored supplier payment: id, date, numero, serie,
// numeroEntier, fournisseurId, montant; its summary kPaiementsParFournisseur(fournisseurId,
// nombre, montant).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store.hpp"
#include "core/tri.hpp"
#include "vente/achats.hpp"

namespace kelvo {

inline constexpr const char* kTableAchats = "achats_index";
inline constexpr const char* kAchatsParFournisseur = "achats_par_fournisseur";
inline constexpr const char* kAchatsParMois = "achats_par_mois";
inline constexpr const char* kTablePaiementsFournisseurs = "paiements_fournisseurs_index";
inline constexpr const char* kPaiementsParFournisseur = "paiements_par_fournisseur";

const TableDerivee& tableAchats();
const TableDerivee& tablePaiementsFournisseurs();
// The purchase of a stored record as lireAchat reads it, except its lines, which neither these
// tables nor the books (finances/livres_sources.cpp) read: a rebuild reads every purchase, and
// turning their lines into JSON values was most of its cost. nullopt when the text is not a
// JSON object.
std::optional<Achat> achatSansLignes(const Fiche& fiche);

// Makes the store keep both tables (built from the records the first time, reporting progress;
// cheap once done): every reader below calls it before it reads them.
void deriverAchats(const Store& store, const Progression& progression = {});

// The UTC month (YYYY-MM) in which achatsDuMois counts a purchase of that date; nullopt when the
// date is neither a UTC text nor a readable instant.
std::optional<std::string> moisDAchat(std::string_view date);

// The next "ACH" number of that year and the next "PAF" number of that year over every stored
// record, as prochainNumero gives them, read in one row.
std::string prochainNumeroAchat(const Store& store, int annee);
std::string prochainNumeroPaiementFournisseur(const Store& store, int annee);

// The same as dettesFournisseurs(*lireAchats(store), *lirePaiementsFournisseurs(store)), read
// from the summaries, then, for each supplier who owes something, its open purchases newest
// first until what it owes is reached (where the oldest purchase still lacking something is).
DettesFournisseurs dettesFournisseurs(const Store& store);
// The debt of one supplier in those debts; nullopt when it has neither purchase nor payment.
std::optional<DetteFournisseur> detteFournisseur(const Store& store,
                                                 std::string_view fournisseurId);
// The same as achatsDuMois(*lireAchats(store), maintenantMs), read in one row.
std::int64_t achatsDuMois(const Store& store, std::int64_t maintenantMs);

// The first stored purchase with that id, read alone.
std::optional<Achat> achatParId(const Store& store, std::string_view id);
// The stored supplier of that id, read alone.
std::optional<Fournisseur> fournisseurParId(const Store& store, std::string_view id);

// What a list of purchases holds over all its rows: how many (cancelled ones included), and the
// sums of total and paye of those not cancelled.
struct TotauxAchats {
  std::int64_t nombre = 0;
  std::int64_t total = 0;
  std::int64_t paye = 0;
  friend bool operator==(const TotauxAchats&, const TotauxAchats&) = default;
};
// Over every stored purchase, or those of one supplier.
TotauxAchats totauxAchats(const Store& store, const std::optional<std::string>& fournisseurId);
// The columns the purchases list sorts by, as the screen's "tri" argument names them.
inline constexpr std::string_view kClesTriAchats[] = {"numero", "date", "total", "paye"};
// At most `nombre` purchases from position `debut` of the stored order (newest first), or of the
// order of a kClesTriAchats column (equal ones in stored order), of every supplier or of one.
std::vector<Achat> pageAchats(const Store& store, const std::optional<std::string>& fournisseurId,
                              std::size_t debut, std::size_t nombre,
                              const std::optional<TriDemande>& tri = std::nullopt);

// How many supplier payments a list holds and the sum of their montant.
struct TotauxPaiementsFournisseurs {
  std::int64_t nombre = 0;
  double montant = 0;
  friend bool operator==(const TotauxPaiementsFournisseurs&,
                         const TotauxPaiementsFournisseurs&) = default;
};
TotauxPaiementsFournisseurs totauxPaiementsFournisseurs(
    const Store& store, const std::optional<std::string>& fournisseurId);
std::vector<PaiementFournisseur> pagePaiementsFournisseurs(
    const Store& store, const std::optional<std::string>& fournisseurId, std::size_t debut,
    std::size_t nombre);

}  // namespace kelvo
