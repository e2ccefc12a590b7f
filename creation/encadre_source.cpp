/*
 * Prepares the source box and the list of people to consult as JSON for the screens, working out
 * from today's date whether a sheet is out of date.
 */
#include "creation/encadre_source.hpp"

#include <cstdio>
#include <string>

#include "core/dates.hpp"

namespace kelvo {

using nlohmann::json;

bool fichePerimee(std::string_view date, std::string_view aujourdhui) {
  int annee = 0, mois = 0, jour = 0;
  if (!lireJour(date, annee, mois, jour)) return false;
  // Text order is enough: both are YYYY-MM-DD. A 29 February gives "…-02-29" the next year,
  // which still sorts between the 28th and 1 March.
  char anniversaire[16];
  // For 2026-11-29 this gives 2027-11-29: the sheet is still current on that day and out of date
  // from 2027-11-30. The zero padding is what keeps text order equal to date order, so aujourdhui
  // must be padded too.
  std::snprintf(anniversaire, sizeof anniversaire, "%04d-%02d-%02d", annee + 1, mois, jour);
  return std::string_view(anniversaire) < aujourdhui;
}

json vueSourceFiche(const SourceFiche& s, std::string_view aujourdhui) {
  return {{"pays", s.pays},
          {"date", s.date},
          {"source", s.source},
          {"relecteur", s.relecteur},
          {"perimee", fichePerimee(s.date, aujourdhui)}};
}

const std::vector<Professionnel>& professionnelsAConsulter() {
  // Built once, on the first call. The returned reference stays valid until the program ends, and
  // the views point at string literals.
  static const std::vector<Professionnel> liste{
      {"Guichet unique (Maison de l'Entreprise)",
       "Création, modification ou fermeture d'entreprise, liste des pièces et des frais."},
      {"Chambre de commerce et d'industrie",
       "Conseils aux entreprises, formations, informations sur les marchés."},
      {"Expert-comptable ou centre de gestion agréé",
       "Comptabilité, déclarations fiscales, états financiers."},
      {"Notaire", "Statuts de société, dépôt du capital, achat de terrain ou de local."},
      {"Avocat", "Contrats, litiges avec un client, un fournisseur ou un salarié."},
      {"Centre des impôts", "Régime fiscal, impôts à payer et dates limites."},
  };
  return liste;
}

json vueProfessionnels() {
  json liste = json::array();
  for (const Professionnel& p : professionnelsAConsulter()) {
    liste.push_back({{"nom", p.nom}, {"raison", p.raison}});
  }
  return liste;
}

}  // namespace kelvo
