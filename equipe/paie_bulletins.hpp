#pragma once
// Paying the month's salary of one employee from the staff register, the attendance, the task
// work and the advances, and cancelling a payslip.
#include <string>
#include <string_view>
#include <vector>

#include "equipe/paie.hpp"
#include "equipe/personnel.hpp"

namespace kelvo {

class Store;
struct Horloge;

// The pay of employee `e` for month `mois` (YYYY-MM): the month's attendance marks and task
// quantities of e, then calculerPaie with the bonus, the flag, the proposed deduction of an
// advance and the scale.
CalculPaie calculerBulletin(const Employe& e, std::string_view mois, const Presences& presences,
                            const std::vector<Tache>& taches, double primes, bool retenirAbsences,
                            double avanceProposee, const Bareme& bareme);

// calculerBulletin over the stored records: the attendance, the tasks and the deduction
// avanceProposee proposes for e now.
CalculPaie calculDuMois(const Store& store, const Employe& e, std::string_view mois, double primes,
                        bool retenirAbsences, const Bareme& bareme);

// Whether the text is a month YYYY-MM.
bool estMois(std::string_view mois);

// Pays the computation from an account and stores its payslip at the head: "Le salaire de ce
// mois est déjà payé pour cet employé." when e has a paid payslip of that month, "Choisissez le
// compte." without an account, "Compte introuvable." for an account that is not an active one,
// "Rien à payer pour ce mois." for a gross of 0 or less. A net above 0 is paid by a `salaire`
// operation (enregistrerOperation's refusals); a net of 0, everything having gone to the
// advance, leaves operationId empty and moves no money, but the payslip still counts and still
// recovers its advance. Numbered BUL in the year of the month. When the operation was written
// and the payslip was refused, the operation stays and ErreurStockage is raised.
Bulletin payerSalaire(Store& store, const Horloge& horloge, const Employe& e, std::string_view mois,
                      const CalculPaie& calcul, bool retenirAbsences, std::string_view compteId);

// Cancels a paid payslip: "Bulletin introuvable ou déjà annulé." unless one of that id is
// paid, "Indiquez le motif de l'annulation." for an empty reason, a reason longer than a note;
// then its operation, when it still exists and is not cancelled, is cancelled with the reason
// and the payslip becomes "annule". Its month can be paid again, its advance counts again.
Bulletin annulerBulletin(Store& store, std::string_view bulletinId, std::string_view motif);

}  // namespace kelvo
