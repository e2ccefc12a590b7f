/*
 * Sorts the calculator's lines into the plan's headings by the words in their labels, since a line
 * has no type of its own. repriseDansPlan works on its own copy of the plan and returns it, so the
 * caller's plan stays as it was.
 */
#include "creation/projet_plan.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/traduction.hpp"

namespace kelvo {

namespace {

// Whether the label holds the word in any letter case ("STOCK", "Prêt", "PRÊT").
bool libelleContient(std::string_view libelle, std::string_view mot) {
  // ICU lowers accented letters too, which a byte by byte tolower would leave alone in UTF-8. The
  // word searched for must already be in lower case.
  std::string minuscules;
  icu::UnicodeString::fromUTF8(
      icu::StringPiece(libelle.data(), static_cast<int32_t>(libelle.size())))
      .toLower(icu::Locale::getFrench())
      .toUTF8String(minuscules);
  return minuscules.find(mot) != std::string::npos;
}

bool estUnPret(std::string_view libelle) {
  return libelleContient(libelle, "prêt") || libelleContient(libelle, "pret");
}

}  // namespace

PlanAffaires repriseDansPlan(PlanAffaires plan, const Projet& projet,
                             const Traducteur& traducteur) {
  // Null when no known activity is chosen; name and description then stay as they are.
  const ActiviteProjet* activite = activiteProjet(projet.ideeChoisie);
  if (plan.nom.empty() && activite) plan.nom = traducteur.traduire(activite->nom);
  if (plan.description.empty() && activite) {
    plan.description = traducteur.traduire(activite->description);
  }

  const Demarrage& d = projet.demarrage;
  std::vector<InvestissementPlan> investissements;
  std::int64_t stock = 0;
  for (const LigneDemarrage& l : d.investissements) {
    if (libelleContient(l.libelle, "stock")) {
      stock += l.montant;
    } else if (l.montant > 0) {
      investissements.push_back({l.libelle, l.montant, 5, {}});
    }
  }
  if (!investissements.empty()) plan.investissements = std::move(investissements);
  // Replaces the plan's stock even when the total is 0.
  plan.stockDepart = stock;

  std::int64_t apport = 0, pret = 0;
  for (const LigneDemarrage& l : d.ressources) (estUnPret(l.libelle) ? pret : apport) += l.montant;
  plan.apport = apport;
  plan.pret.montant = pret;

  plan.chargesFixes.clear();
  for (const LigneDemarrage& l : d.chargesMensuelles) {
    if (l.montant > 0) plan.chargesFixes.push_back({l.libelle, l.montant, {}});
  }
  plan.tauxAchat = 100 - d.tauxMarge;
  return plan;
}

}  // namespace kelvo
