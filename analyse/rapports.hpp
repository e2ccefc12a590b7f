#pragma once
// The reports: seven CSV files built from the Store at the moment of the export.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"

namespace kelvo {

class Store;
struct Horloge;

// One report of the catalogue: its id, its title and text (French, translated on screen) and the
// name of its file.
struct Rapport {
  std::string id;
  std::string titre;
  std::string texte;
  std::string nomFichier;
};

// The seven reports in display order; the profit report's file carries the year given
// ("benefice-2026.csv").
std::vector<Rapport> catalogueRapports(int annee);

// The CSV of the report of that id, built from the stored records now, in the stored language:
// {nomFichier, contenu}. Raises ErreurMetier "Rapport inconnu." for another id.
nlohmann::json rapportCsv(Store& store, const Horloge& horloge, std::string_view id);

// GET ecrans/rapports (the catalogue) and document rapportCsv {id} (module "rapports").
void enregistrerRoutesRapports(Routes& routes);

}  // namespace kelvo
