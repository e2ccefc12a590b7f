#pragma once
// The shopkeeper's indicators: gross margin per article, best clients, stock rotation, how long
// clients take to pay, the last twelve months, sales by weekday and stock that no longer sells.
//
// Each figure has two forms. The one over lists (sales, movements, articles) is the reference:
// it reads the records as they are. The one over the Store gives the same figures from the
// per-month summaries the derived tables below keep in the transaction of every write, plus the
// rows of the months a bound cuts, so a year of a ten-year shop is read in a few hundred rows.
//
//   analyses_ventes(rang, genre, numero, date, mois, jourSemaine, clientId, articleId,
//                   quantite, montant, paye, premiere)
//       genre 0: one row per sale not cancelled (montant = total)
//       genre 1: one row per line of such a sale (montant = its share of the total)
//   analyses_marges_mois(mois, articleId, lignes, quantite, ventes, cout)
//   analyses_clients_mois(mois, clientId, nombre, ventes, credit)
//   analyses_jours_mois(mois, jourSemaine, nombre, ventes)
//   analyses_couts(rang, reference, articleId, date, vente, cout)   one row per movement, the
//                                         cost −quantite × coutUnitaire on "vente" movements
//   analyses_couts_vente(reference, articleId, lignes, cout, arrondi)   per sale and article
//   analyses_articles(articleId, lignes, premier, derniereVente)   per article
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

inline constexpr std::string_view kCleSansDetail = "sans-detail";
inline constexpr std::string_view kLibelleSansDetail = "Ventes sans détail";
inline constexpr int kJoursDormant = 60;

struct MargeArticle {
  std::string cle;      // the article's id, or "sans-detail"
  std::string libelle;  // the article's name, or "Ventes sans détail"
  double quantite = 0;
  std::int64_t ventes = 0;  // after the share of the sale's overall discount
  std::int64_t cout = 0;    // cost of the goods sold
  std::int64_t marge = 0;   // ventes − cout
  double taux = 0;          // marge / ventes, 0 when ventes is 0
  friend bool operator==(const MargeArticle&, const MargeArticle&) = default;
};

struct ClientClasse {
  std::string clientId;
  std::int64_t ventes = 0;  // sum of the totals
  std::int64_t nombre = 0;  // number of sales
  std::int64_t credit = 0;  // sum of the totals minus what was paid
  friend bool operator==(const ClientClasse&, const ClientClasse&) = default;
};

struct RotationStock {
  double rotation = 0;
  std::optional<std::int64_t> joursDeStock;  // none without cost of sales
};

struct ArticleDormant {
  Article article;
  double quantite = 0;                       // on hand, over every store
  std::optional<std::string> derniereVente;  // timestamp of the last sale movement
  std::string depuis;                        // timestamp of the first movement
};

struct MoisDeVentes {
  std::string mois;  // YYYY-MM
  std::int64_t ventes = 0;
  friend bool operator==(const MoisDeVentes&, const MoisDeVentes&) = default;
};

// Monday first.
using VentesParJour = std::array<std::int64_t, 7>;

// ---- over the records -----------------------------------------------------------------------

// Per article over the sales not cancelled with debut <= date < fin: the share of each line in
// the sale's total, the cost of the "vente" movements carrying the sale's number counted once
// per article and sale. Largest margin first, equal margins by key.
std::vector<MargeArticle> margesParArticle(const ListeVentes& ventes,
                                           const std::vector<Mouvement>& mouvements,
                                           const std::vector<Article>& articles,
                                           std::string_view debut, std::string_view fin);
// Per client over the sales not cancelled of the period; largest sales first, then by id.
std::vector<ClientClasse> meilleursClients(const ListeVentes& ventes, std::string_view debut,
                                           std::string_view fin);
// The sales not cancelled of [debut, fin) per local weekday.
VentesParJour ventesParJourSemaine(const ListeVentes& ventes, std::string_view debut,
                                   std::string_view fin);
// The twelve calendar months ending with the local month of maintenantMs, oldest first.
std::vector<MoisDeVentes> douzeDerniersMois(const ListeVentes& ventes, std::int64_t maintenantMs);
// The active stocked articles, in their stored order, with stock on hand whose last sale (or,
// never sold, whose first movement) is before 12:00 local time today minus `jours` days.
std::vector<ArticleDormant> stockDormant(const std::vector<Article>& articles,
                                         const std::vector<Mouvement>& mouvements,
                                         std::int64_t maintenantMs, int jours = kJoursDormant);

// ---- figures of a period --------------------------------------------------------------------

// The days of [debut, fin) (calendar dates) elapsed at maintenantMs, at least 1.
std::int64_t joursEcoules(std::string_view debut, std::string_view fin, std::int64_t maintenantMs);
RotationStock rotationStock(std::int64_t cout, std::int64_t stockDebut, std::int64_t stockFin,
                            std::int64_t jours);
// Days of sales the clients' debt stands for; 0 without sales.
std::int64_t delaiPaiementClients(std::int64_t du, std::int64_t ventes, std::int64_t jours);
// The sale's number of the local weekday (Monday 0) of a timestamp; -1 when unreadable.
int jourDeLaSemaine(std::string_view date);

// ---- from the Store -------------------------------------------------------------------------

const TableDerivee& tableAnalysesVentes();
const TableDerivee& tableAnalysesCouts();
// Makes the Store keep both tables (the sales' first: the costs' summaries adjust its rows).
void deriverAnalyses(const Store& store, const Progression& progression = {});

std::vector<MargeArticle> margesParArticle(const Store& store, std::string_view debut,
                                           std::string_view fin);
std::vector<ClientClasse> meilleursClients(const Store& store, std::string_view debut,
                                           std::string_view fin);
VentesParJour ventesParJourSemaine(const Store& store, std::string_view debut,
                                   std::string_view fin);
// The number of sales not cancelled of the period.
std::int64_t nombreDeVentes(const Store& store, std::string_view debut, std::string_view fin);
std::vector<MoisDeVentes> douzeDerniersMois(const Store& store, std::int64_t maintenantMs);
std::vector<ArticleDormant> stockDormant(const Store& store, std::int64_t maintenantMs,
                                         int jours = kJoursDormant);

// Everything the analyses screen shows for one period.
struct Indicateurs {
  std::string debut, fin;
  std::int64_t jours = 1;
  std::vector<MargeArticle> marges;
  std::int64_t ventes = 0, nombre = 0, marge = 0, cout = 0;
  std::int64_t stockDebut = 0, stockFin = 0;
  RotationStock rotation;
  std::int64_t du = 0;  // owed by all clients now
  std::int64_t delaiPaiement = 0;
  std::vector<ClientClasse> clients;
  std::vector<MoisDeVentes> douzeMois;
  VentesParJour parJour{};
  std::vector<ArticleDormant> dormants;
};
Indicateurs indicateurs(const Store& store, std::string_view debut, std::string_view fin,
                        std::int64_t maintenantMs);

}  // namespace kelvo
