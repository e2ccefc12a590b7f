#pragma once
// The multi-company screen (module "multi-entreprises"):
//   GET  /api/ecrans/multi-entreprises   → {indicateurs [{cle, titre}], lignes [{id, nom,
//        source ("local" or "sauvegarde"), sauvegardeDu, valeurs {cle: amount}}], total {nombre,
//        valeurs}}: this computer's business first, then the entities in stored order
//   POST /api/actions/retirerEntite      {id} → the same screen
// Bringing a business in from its backup needs the backup reader, one layer above: see
// protection/import_entite.hpp.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "core/api.hpp"

namespace kelvo {

class Store;

inline constexpr const char* kModuleMultiEntreprises = "multi-entreprises";

// What the screen shows at that instant: the local row computed now, the entities as imported,
// and the plain sum of every row.
nlohmann::json ecranMultiEntreprises(const Store& store, std::int64_t maintenantMs);

void enregistrerRoutesMultiEntreprises(Routes& routes);

}  // namespace kelvo
