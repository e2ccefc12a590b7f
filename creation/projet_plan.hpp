#pragma once
// The start-up calculator's figures carried over into the business plan.
#include "creation/plan_affaires.hpp"
#include "creation/projet.hpp"

namespace kelvo {

class Traducteur;

// The plan with the project's figures in it: the name and description kept when written, else
// the chosen activity's (translated); the purchases above 0 as investments over 5 years, except
// those labelled as stock, which make the start-up stock; the money at hand as own money, except
// the lines labelled as a loan, which make the loan (its rate and duration kept); the monthly
// charges above 0 as fixed charges; the purchases' share of sales from the margin. Without a
// purchase other than stock above 0 the plan keeps its investments.
PlanAffaires repriseDansPlan(PlanAffaires plan, const Projet& projet, const Traducteur& traducteur);

}  // namespace kelvo
