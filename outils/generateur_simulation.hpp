#pragma once
// The day-by-day trade of a generated shop, in three rooms: the days and the figures followed
// (generateur_activite.cpp), the register, credit and documents (generateur_ventes.cpp), and
// the purchases (generateur_achats.cpp). Only these files use it.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <utility>
#include <vector>

#include "core/montants.hpp"
#include "outils/generateur_activite.hpp"

namespace kelvo::generation {

inline constexpr std::int64_t kMinuteMs = 60'000;
inline constexpr std::int64_t kHeureMs = 60 * kMinuteMs;
inline constexpr std::int64_t kJourMs = 24 * kHeureMs;

enum class Serie { rec, fac, enc, cpe, dev, bc, ach, paf };

enum class Attente : std::uint8_t { annulationVente, facturation, annulationAchat };
struct EnAttente {
  std::int64_t ms;
  Attente nature;
  std::int32_t index;
  bool operator>(const EnAttente& autre) const { return ms > autre.ms; }
};

enum class Evenement : std::uint8_t { vente, encaissement, document, paiementFournisseur };
struct EvenementDuJour {
  std::int64_t ms;
  Evenement nature;
  std::int32_t tiers;
};

inline std::int64_t arrondirA(double x, double pas) {
  return arrondirMontant(std::round(x / pas) * pas);
}

// Runs the days in time order: each event, and each pending one (a cancellation, an invoice)
// once its instant comes, changes the records and the figures followed in Activite.
class Simulation {
 public:
  Simulation(const Referentiel& r, const ParametresBoutique& p, Hasard& hasard);
  Activite executer(std::int64_t premierJour, int jours);

 private:
  // --- figures followed as the program computes them ---

  // Records a movement and follows the stock of its store and the article's average cost, in
  // date order, exactly as the stock rules compute them.
  void bouger(std::int64_t ms, std::int32_t article, std::int32_t magasin, TypeGenere type,
              double quantite, double cout, Origine origine, std::int32_t source);
  // The average cost a movement written now carries (2 decimals).
  double coutCourant(std::int32_t article) const;
  // Adds to (or, negative, takes from) what a client owes.
  void devoir(std::int32_t client, std::int64_t montant, std::int64_t ms);
  // The next number of a series in the local year of the instant.
  NumeroGenere numeroter(Serie serie, std::int64_t ms);
  bool estStocke(std::int32_t article) const;

  // --- thresholds of a store ---

  // A store reorders what would run out within five days, up to about three weeks of trade.
  double seuil(const ArticleGenere& a, std::size_t magasin) const;
  // The quantity a store restocks up to.
  double cible(const ArticleGenere& a, std::size_t magasin) const;

  // --- the days ---

  // The start stock of every stocked article in every store, at its purchase price.
  void stockDeDepart(std::int64_t premierJour);
  void journee(std::int64_t numero);
  // The day's sales, client payments, documents and supplier payments, one instant each.
  std::vector<EvenementDuJour> evenementsDuJour(std::int64_t numero, std::int64_t ouverture,
                                                std::int64_t fermeture, std::int64_t apresMidi);
  // Runs the pending events dated before `avant`, oldest first.
  void traiterAttentes(std::int64_t avant);

  // --- sales ---

  // A client already known at that instant, the older ones more often; kAucun when none.
  std::int32_t clientDuMoment(std::int64_t ms);
  int nombreDeLignes();
  double quantiteAuComptoir(const ArticleGenere& a);

  // Distinct articles drawn by popularity (a free line now and then on the register).
  void tirerLignes(std::vector<LigneGeneree>& lignes, int nombre, bool comptoir);
  static std::int64_t sommeDesLignes(const std::vector<LigneGeneree>& lignes, std::size_t debut);
  Mode modeComptant();
  // Paid in full by a walk-in client; a known client may take credit within the ceiling.
  void reglerAuComptoir(VenteGeneree& v);
  // The exits of a sale (sens 1) or the returns of its cancellation (sens −1).
  void sortirDuStock(const VenteGeneree& v, std::int32_t index, double sens);
  void vendre(std::int64_t ms);
  // Cancels a sale unless it is a credit the client has partly paid since.
  void annulerVente(std::int64_t ms, std::int32_t index);

  // --- client payments and write-offs ---

  void encaisser(std::int64_t ms, std::int32_t client);
  // Writes off the whole debt of clients who have neither paid nor bought on credit for
  // months (about half of them each month); they get no more credit.
  void radier(std::int64_t ms);

  // --- quotes, orders and their invoices ---

  void etablirDocument(std::int64_t ms, std::int64_t numeroJour);
  void facturer(std::int64_t ms, std::int32_t index);

  // --- purchases and supplier payments ---

  // The supplier's articles to restock in the store, when one of them is at its threshold.
  std::vector<LigneAchatGeneree> aRacheter(std::size_t fournisseur, std::size_t magasin) const;
  void approvisionner(std::int64_t ms);
  void acheter(std::int64_t ms, std::size_t fournisseur, std::size_t magasin,
               std::vector<LigneAchatGeneree> lignes);
  void reglerAchat(AchatGenere& achat);
  void annulerAchat(std::int64_t ms, std::int32_t index);
  void payerFournisseur(std::int64_t ms, std::int32_t fournisseur);

  const Referentiel& r_;
  const ParametresBoutique& p_;
  Hasard& hasard_;
  Activite a_;
  std::vector<double> quantite_;  // per article, all stores, in date order
  std::vector<double> part_;      // share of the sales of each store
  std::vector<std::vector<std::int32_t>> parFournisseur_;
  std::vector<std::int64_t> debutDette_;
  std::vector<std::int64_t> dernierPaiement_;
  std::vector<bool> radie_;
  std::vector<bool> mauvaisPayeur_;
  std::map<std::pair<Serie, int>, std::uint32_t> compteurs_;
  std::priority_queue<EnAttente, std::vector<EnAttente>, std::greater<>> attentes_;
};

}  // namespace kelvo::generation
