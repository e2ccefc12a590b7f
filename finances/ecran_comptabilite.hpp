#pragma once
// The "Comptabilité simplifiée" screen: the journal and the balance of a year or a month, and
// their CSV exports for the accountant, and the routes of that screen.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/api.hpp"
#include "finances/journal.hpp"

namespace kelvo {

// A year and a month (1–12), or the whole year when mois is 0.
struct PeriodeComptable {
  int annee = 0;
  int mois = 0;
};

// The period as days [Y-MM-01, first day of the next month), or [Y-01-01, (Y+1)-01-01).
std::pair<std::string, std::string> bornesComptables(PeriodeComptable periode);
// The lines of the journal (sorted by date) whose date lies in the period: [Y-MM-01, first day
// of the next month), or [Y-01-01, (Y+1)-01-01) for the whole year; text comparison.
std::span<const LigneJournal> lignesDeLaPeriode(const std::vector<LigneJournal>& journal,
                                                PeriodeComptable periode);

struct TotauxJournal {
  std::int64_t debit = 0;
  std::int64_t credit = 0;
};
TotauxJournal totauxDe(std::span<const LigneJournal> lignes);

// The years offered: the current one and every year a line of the journal falls in, newest first.
std::vector<int> anneesDuJournal(const std::vector<LigneJournal>& journal, int anneeCourante);

// "journal-Y.csv", or "journal-Y-MM.csv" for a month.
std::string nomFichierJournal(PeriodeComptable periode);
// "balance-Y.csv", the year alone even for a month.
std::string nomFichierBalance(PeriodeComptable periode);

// The accounting screen (journal and balance tabs) and its two CSV exports
// (module "comptabilite").
void enregistrerRoutesComptabilite(Routes& routes);

}  // namespace kelvo
