#include "creation/coffre.hpp"

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/fiches_typees.hpp"
#include "core/formats.hpp"
#include "core/store.hpp"
#include "core/traduction.hpp"

namespace kelvo {

std::shared_ptr<const std::vector<PieceCoffre>> lirePiecesCoffre(const Store& store) {
  return vueCollection<PieceCoffre>(store, cles::coffre, lireMembres<PieceCoffre>);
}

namespace {

// Exactly ten characters of a real calendar day: a longer text (an instant) or a day beyond
// its month's length is no end date.
bool estJourCalendaire(std::string_view texte) {
  int annee = 0, mois = 0, jour = 0;
  if (texte.size() != 10 || texte[4] != '-' || texte[7] != '-') return false;
  return lireJour(texte, annee, mois, jour);
}

}  // namespace

EtatEcheance etatEcheance(std::string_view expireLe, std::string_view aujourdhui,
                          std::int64_t fenetre) {
  if (!estJourCalendaire(expireLe)) return {"sans-date", std::nullopt};
  const std::int64_t jours = ecartJours(expireLe, aujourdhui);
  if (jours < 0) return {"expire", jours};
  if (jours <= fenetre) return {"bientot", jours};
  return {"valide", jours};
}

std::vector<AlerteDocument> alertesDocuments(const std::vector<PieceCoffre>& pieces,
                                             std::string_view aujourdhui,
                                             const Traducteur& traducteur) {
  std::vector<AlerteDocument> alertes;
  for (const PieceCoffre& p : pieces) {
    const std::string_view etat = etatEcheance(p.expireLe, aujourdhui).etat;
    const nlohmann::json valeurs = {{"1", p.titre}, {"2", formaterDate(p.expireLe, traducteur)}};
    if (etat == "expire") {
      alertes.push_back(
          {"doc-" + p.id, "urgent", traducteur.traduire("{1} : expiré depuis le {2}", valeurs)});
    } else if (etat == "bientot") {
      alertes.push_back(
          {"doc-" + p.id, "attention",
           traducteur.traduire("{1} : expire le {2}, pensez à le renouveler", valeurs)});
    }
  }
  return alertes;
}

std::vector<AlerteDocument> alertesDocuments(const Store& store, std::string_view aujourdhui,
                                             const Traducteur& traducteur) {
  return alertesDocuments(*lirePiecesCoffre(store), aujourdhui, traducteur);
}

}  // namespace kelvo
