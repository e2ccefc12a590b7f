/*
 * Simulates a shop's purchases: low stock is turned into orders, stock entries, supplier debts,
 * later payments and occasional cancellations. Approvisioning asks, for each shop and supplier,
 * what to rebuy, and a non-empty answer becomes a purchase that is priced, settled, numbered and
 * stored. Purchases, their lines and the debts live in a_; a purchase refers to its lines by first
 * position and count, and stock movements refer to the purchase by index, so stored entries must
 * keep their positions.
 */
#include <algorithm>
#include <cmath>

#include "core/dates.hpp"
#include "core/montants.hpp"
#include "outils/generateur_simulation.hpp"
#include "stock/mouvements.hpp"

namespace kelvo::generation {

// Orders are grouped: one article at or below its threshold triggers the order, which then takes
// the articles under 40 % of their target. With a target of 50 and 15 in stock, 15 < 20 gives a
// line of 35.
std::vector<LigneAchatGeneree> Simulation::aRacheter(std::size_t fournisseur,
                                                     std::size_t magasin) const {
  std::vector<LigneAchatGeneree> lignes;
  bool urgent = false;
  for (std::int32_t article : parFournisseur_[fournisseur]) {
    const ArticleGenere& a = r_.articles[static_cast<std::size_t>(article)];
    const double stock = a_.stock[static_cast<std::size_t>(article)][magasin];
    if (stock <= seuil(a, magasin)) urgent = true;
    if (stock < 0.4 * cible(a, magasin)) {
      lignes.push_back({article, std::ceil(cible(a, magasin) - stock), a.fiche.prixAchat});
    }
  }
  if (!urgent) lignes.clear();
  return lignes;
}

void Simulation::approvisionner(std::int64_t ms) {
  for (std::size_t s = 0; s < r_.magasins.size(); ++s) {
    for (std::size_t f = 0; f < r_.fournisseurs.size(); ++f) {
      std::vector<LigneAchatGeneree> lignes = aRacheter(f, s);
      if (lignes.empty()) continue;
      acheter(ms, f, s, std::move(lignes));
      // Only a purchase advances the clock, so successive purchases of one round are 90 seconds
      // apart.
      ms += 90'000;
    }
  }
}

void Simulation::acheter(std::int64_t ms, std::size_t fournisseur, std::size_t magasin,
                         std::vector<LigneAchatGeneree> lignes) {
  AchatGenere achat;
  achat.ms = ms;
  achat.fournisseur = static_cast<std::int32_t>(fournisseur);
  achat.magasin = static_cast<std::int32_t>(magasin);
  double valeur = 0;
  for (LigneAchatGeneree& l : lignes) {
    // The price is changed in place, so the stored line, the value and the stock cost share the
    // price drawn here.
    l.prix = std::max<std::int64_t>(
        0, arrondirMontant(static_cast<double>(l.prix) * hasard_.reel(0.97, 1.05)));
    valeur += l.quantite * static_cast<double>(l.prix);
  }
  if (valeur > 20'000 && hasard_.chance(0.8)) {
    achat.frais = std::max<std::int64_t>(500, arrondirA(valeur * hasard_.reel(0.015, 0.04), 500));
  }
  achat.total =
      arrondirMontant(valeur + static_cast<double>(std::max<std::int64_t>(0, achat.frais)));
  // Needs the total, and must come before the debt is raised by what stays unpaid.
  reglerAchat(achat);
  achat.numero = numeroter(Serie::ach, ms);
  achat.premiereLigne = static_cast<std::uint32_t>(a_.lignesAchats.size());
  achat.nombreLignes = static_cast<std::uint8_t>(std::min<std::size_t>(lignes.size(), 255));
  lignes.resize(achat.nombreLignes);
  // Taken before the purchase is stored: it is the position push_back gives it below, already used
  // by the movements.
  const auto index = static_cast<std::int32_t>(a_.achats.size());
  for (const LigneAchatGeneree& l : lignes) {
    // The landed cost: the approach costs shared in proportion to each line's value.
    const double part = valeur > 0
                            ? static_cast<double>(achat.frais) *
                                  (l.quantite * static_cast<double>(l.prix)) / valeur / l.quantite
                            : 0.0;
    // With costs of 1 000 on a value of 50 000, ten units at 2 000 bear 40 each and enter at 2
    // 040.
    bouger(ms, l.article, achat.magasin, TypeGenere::achat, l.quantite,
           static_cast<double>(l.prix) + part, Origine::achat, index);
    a_.lignesAchats.push_back(l);
  }
  a_.achats.push_back(achat);
  a_.detteFournisseurs[fournisseur] += achat.total - achat.paye;
  if (hasard_.chance(0.005)) attentes_.push({ms + kHeureMs + 17, Attente::annulationAchat, index});
}

void Simulation::reglerAchat(AchatGenere& achat) {
  const double x = hasard_.reel();
  if (x < 0.55) {
    achat.paye = achat.total;
    const double y = hasard_.reel();
    achat.mode = y < 0.5 ? Mode::especes : y < 0.7 ? Mode::mobile : Mode::banque;
  } else if (x < 0.8) {
    // The cap matters for small totals, which rounding to 1 000 could exceed.
    achat.paye = std::min(
        achat.total, arrondirA(static_cast<double>(achat.total) * hasard_.reel(0.3, 0.7), 1000));
    achat.mode = hasard_.chance(0.6) ? Mode::especes : Mode::banque;
  } else {
    achat.paye = 0;
    achat.mode = Mode::credit;
  }
}

// Call once per purchase: a second call would again lower the debt and take the goods out.
void Simulation::annulerAchat(std::int64_t ms, std::int32_t index) {
  AchatGenere& achat = a_.achats[static_cast<std::size_t>(index)];
  achat.annule = true;
  achat.motif = static_cast<std::uint8_t>(hasard_.sous(motifsAnnulationAchat().size()));
  a_.detteFournisseurs[static_cast<std::size_t>(achat.fournisseur)] -= achat.total - achat.paye;
  for (std::uint32_t i = 0; i < achat.nombreLignes; ++i) {
    const LigneAchatGeneree& l = a_.lignesAchats[achat.premiereLigne + i];
    bouger(ms, l.article, achat.magasin, TypeGenere::annulationAchat, -l.quantite,
           static_cast<double>(l.prix), Origine::achat, index);
  }
}

void Simulation::payerFournisseur(std::int64_t ms, std::int32_t fournisseur) {
  std::int64_t& du = a_.detteFournisseurs[static_cast<std::size_t>(fournisseur)];
  if (du <= 0) return;
  std::int64_t montant = du;
  if (hasard_.chance(0.75)) {
    // At least 5 000 is paid, but never more than is due: a debt of 3 000 is cleared whole.
    montant =
        std::min(du, std::max<std::int64_t>(
                         5000, arrondirA(static_cast<double>(du) * hasard_.reel(0.4, 0.9), 5000)));
  }
  const double x = hasard_.reel();
  const Mode mode = x < 0.4 ? Mode::especes : x < 0.6 ? Mode::mobile : Mode::banque;
  a_.paiementsFournisseurs.push_back({ms, numeroter(Serie::paf, ms), fournisseur, montant, mode});
  du -= montant;
}

}  // namespace kelvo::generation
