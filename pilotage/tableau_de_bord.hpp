#pragma once
// The dashboard's figures: the day's and the week's sales, the money received, what clients
// owe, the best sellers of the week and, for roles that see margins, the money available and
// the month's profit. Nothing is stored.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

class Store;
struct Horloge;

// Items the dashboard shows among the best sellers.
inline constexpr std::size_t kMeilleursArticlesTableau = 5;
// The shortest bar of the best sellers, in percent, so that a small seller stays visible.
inline constexpr double kLargeurMinimaleBarre = 4;

// One best-selling item: the label of its first line, the sums of montantLigne and quantite.
struct MeilleurArticle {
  std::string libelle;
  std::int64_t montant = 0;
  double quantite = 0;
};

// The n best-selling items of the sales not cancelled: lines grouped by articleId, or by libelle
// for a line without article, largest amount first, equal amounts in the order first met.
std::vector<MeilleurArticle> meilleursArticles(const std::vector<const Vente*>& ventes,
                                               std::size_t n);
std::vector<MeilleurArticle> meilleursArticles(const ListeVentes& ventes, std::size_t n);

// The width of a best seller's bar: its amount over the first item's amount, in percent, never
// below kLargeurMinimaleBarre (which is also the width when the first amount is not positive).
double largeurBarre(std::int64_t montant, std::int64_t premier);

// One of the first things a new business does, and whether it is done.
struct PremierPas {
  std::string_view id;
  bool fait = false;
};

// The first steps in the order the dashboard lists them: "entreprise" (the profile has a name),
// "pin" (an active owner has a PIN, so sign-in is on), "article" (the catalogue holds an item),
// "vente" (a sale was recorded, even one cancelled since) and "sauvegarde" (a backup was made).
// Read from counts and single values only, whatever the length of the history.
std::vector<PremierPas> premiersPas(const Store& store);

// What the dashboard draws at this moment for that user: "jour" (today, YYYY-MM-DD), the sales
// figures ("ventesJour", "nombreJour", "encaisseJour", "ventesSemaine", "credits",
// "clientsEnRetard"), "meilleurs" (libelle, montant, quantite, largeur), only when the user's
// role holds "voirMarges", "argent" (disponible, comptes [{id, nom, solde}], benefice, ventes,
// depenses) and, only for the owner while a step is left, "premiersPas" [{id, fait}].
nlohmann::json ecranTableauDeBord(Store& store, const Horloge& horloge,
                                  std::string_view utilisateurId);

// GET ecrans/tableauDeBord (module "dashboard").
void enregistrerRoutesTableauDeBord(Routes& routes);

}  // namespace kelvo
