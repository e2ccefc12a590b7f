/*
 * Plays a shop's trade day by day and returns it as an Activite. The constructor sizes the running
 * totals; executer then lays in the opening stock and runs each day: purchases, write-offs on the
 * first of the month, then the drawn events in time order. Cancellations and invoicings to come
 * wait in a queue, caught up before each of these steps. Stock, costs, debts and counters are
 * shared by all steps, so calls must follow date order.
 */
#include "outils/generateur_activite.hpp"

#include <algorithm>
#include <cmath>

#include "core/dates.hpp"
#include "core/montants.hpp"
#include "outils/generateur_simulation.hpp"
#include "stock/mouvements.hpp"

namespace kelvo {

namespace generation {

Simulation::Simulation(const Referentiel& r, const ParametresBoutique& p, Hasard& hasard)
    : r_(r), p_(p), hasard_(hasard) {
  const std::size_t articles = r.articles.size();
  const std::size_t magasins = r.magasins.size();
  a_.stock.assign(articles, std::vector<double>(magasins, 0.0));
  a_.coutMoyen.assign(articles, 0.0);
  quantite_.assign(articles, 0.0);
  a_.detteClients.assign(r.clients.size(), 0);
  debutDette_.assign(r.clients.size(), 0);
  dernierPaiement_.assign(r.clients.size(), 0);
  radie_.assign(r.clients.size(), false);
  mauvaisPayeur_.resize(r.clients.size());
  for (std::size_t c = 0; c < r.clients.size(); ++c) mauvaisPayeur_[c] = hasard_.chance(0.06);
  a_.detteFournisseurs.assign(r.fournisseurs.size(), 0);
  parFournisseur_.resize(r.fournisseurs.size());
  for (std::size_t i = 0; i < articles; ++i) {
    if (r.articles[i].fiche.estStocke()) {
      parFournisseur_[r.articles[i].fournisseur].push_back(static_cast<std::int32_t>(i));
    }
  }
  for (std::size_t s = 0; s < magasins; ++s) {
    // Turns the cumulated shares back into one share per store: 0.6 then 1.0 gives 0.6 and 0.4.
    part_.push_back(r.cumulMagasins[s] - (s == 0 ? 0.0 : r.cumulMagasins[s - 1]));
  }
}

Activite Simulation::executer(std::int64_t premierJour, int jours) {
  stockDeDepart(premierJour);
  for (int j = 0; j < jours; ++j) journee(premierJour + j);
  int annee, mois, jour;
  jourDuNumero(premierJour + jours, annee, mois, jour);
  // Carries out what falls due before the midnight closing the last day; anything later stays in
  // the queue, undone.
  traiterAttentes(instantLocal(annee, mois, jour, 0, 0, 0));
  // Moves the result out, so a Simulation can be executed only once.
  return std::move(a_);
}

void Simulation::bouger(std::int64_t ms, std::int32_t article, std::int32_t magasin,
                        TypeGenere type, double quantite, double cout, Origine origine,
                        std::int32_t source) {
  const auto a = static_cast<std::size_t>(article);
  // The weighted average cost, movement by movement in date order, as the stock rules do.
  if (quantite > 0 && (type == TypeGenere::achat || type == TypeGenere::initial)) {
    double& c = a_.coutMoyen[a];
    const double q = quantite_[a];
    // With 10 in stock at 100, receiving 5 at 130 gives (1000 + 650) / 15 = 110. At zero or below
    // the new cost replaces the old. Must come before quantite_, the total over all stores, is
    // updated.
    c = q <= 0 ? cout : (q * c + quantite * cout) / (q + quantite);
  }
  quantite_[a] += quantite;
  a_.stock[a][static_cast<std::size_t>(magasin)] += quantite;
  a_.mouvements.push_back({ms, article, magasin, type, quantite, cout, origine, source});
}

double Simulation::coutCourant(std::int32_t article) const {
  // Rounded only when read, so that rounding errors do not build up in the stored average.
  return arrondirCout(a_.coutMoyen[static_cast<std::size_t>(article)]);
}

void Simulation::devoir(std::int32_t client, std::int64_t montant, std::int64_t ms) {
  auto c = static_cast<std::size_t>(client);
  // The date moves only when a debt opens from zero: +500 then +200 keeps the first date. Tested
  // before the amount is added, or the balance would no longer be zero.
  if (a_.detteClients[c] == 0 && montant > 0) debutDette_[c] = ms;
  a_.detteClients[c] += montant;
}

NumeroGenere Simulation::numeroter(Serie serie, std::int64_t ms) {
  const std::string jour = jourLocal(ms);
  const auto annee = static_cast<std::uint16_t>(std::stoi(jour.substr(0, 4)));
  // One counter per series and local year. Each call uses up a number, so one taken without a
  // record leaves a hole.
  return {annee, ++compteurs_[{serie, annee}]};
}

bool Simulation::estStocke(std::int32_t article) const {
  // kAucun is -1: without the first test the cast would make it a huge index.
  return article != kAucun && r_.articles[static_cast<std::size_t>(article)].fiche.estStocke();
}

double Simulation::seuil(const ArticleGenere& a, std::size_t magasin) const {
  // Five days of the store's share of daily sales, at least 1: 3 a day at a share of 0.5 gives
  // 7.5, so 8.
  return std::max(1.0, std::ceil(a.parJour * part_[magasin] * 5));
}

double Simulation::cible(const ArticleGenere& a, std::size_t magasin) const {
  return std::max(4.0, std::ceil(a.parJour * part_[magasin] * 19));
}

void Simulation::stockDeDepart(std::int64_t premierJour) {
  int annee, mois, jour;
  jourDuNumero(premierJour, annee, mois, jour);
  std::int64_t ms = instantLocal(annee, mois, jour, 6, 0, 0);
  for (std::size_t i = 0; i < r_.articles.size(); ++i) {
    const ArticleGenere& a = r_.articles[i];
    if (!a.fiche.estStocke()) continue;
    for (std::size_t s = 0; s < r_.magasins.size(); ++s) {
      // Shelves start at 60 to 100 % of their target, rounded up.
      const double quantite = std::ceil(cible(a, s) * hasard_.reel(0.6, 1.0));
      bouger(ms++, static_cast<std::int32_t>(i), static_cast<std::int32_t>(s), TypeGenere::initial,
             quantite, static_cast<double>(a.fiche.prixAchat), Origine::aucune, 0);
    }
  }
}

void Simulation::journee(std::int64_t numero) {
  int annee, mois, jour;
  jourDuNumero(numero, annee, mois, jour);
  auto a = [&](int heure, int minute) { return instantLocal(annee, mois, jour, heure, minute, 0); };
  traiterAttentes(a(6, 30));
  approvisionner(a(6, 30));
  if (jour == 1) {
    traiterAttentes(a(7, 45));
    radier(a(7, 45));
  }
  // Payments are drawn from the debts as they stand before opening: a client whose first credit is
  // today cannot be drawn before tomorrow.
  std::vector<EvenementDuJour> evenements = evenementsDuJour(numero, a(8, 0), a(20, 0), a(16, 0));
  for (const EvenementDuJour& e : evenements) {
    traiterAttentes(e.ms);
    switch (e.nature) {
      case Evenement::vente:
        vendre(e.ms);
        break;
      case Evenement::encaissement:
        encaisser(e.ms, e.tiers);
        break;
      case Evenement::document:
        etablirDocument(e.ms, numero);
        break;
      case Evenement::paiementFournisseur:
        payerFournisseur(e.ms, e.tiers);
        break;
    }
  }
}

std::vector<EvenementDuJour> Simulation::evenementsDuJour(std::int64_t numero,
                                                          std::int64_t ouverture,
                                                          std::int64_t fermeture,
                                                          std::int64_t apresMidi) {
  static constexpr double kSemaine[7]{0.7, 0.95, 1.0, 1.0, 1.0, 1.1, 1.25};  // Sunday first
  // Day 0 was a Thursday, and (0 + 11) % 7 = 4 is its place in the table; 11 rather than 4 keeps
  // the index positive before 1970. The factors average 1 over a week.
  const double attendu =
      p_.ventesParJour * kSemaine[((numero % 7) + 11) % 7] * hasard_.reel(0.9, 1.1);
  // The random fraction settles the rounding: 25.3 gives 26 about three times in ten, otherwise
  // 25.
  const auto ventes = static_cast<std::int64_t>(std::floor(attendu + hasard_.reel()));
  std::vector<EvenementDuJour> liste;
  liste.reserve(static_cast<std::size_t>(ventes) + 64);
  auto ajouter = [&](Evenement nature, std::int32_t tiers, std::int64_t debut, std::int64_t fin) {
    liste.push_back(
        {debut + static_cast<std::int64_t>(hasard_.sous(static_cast<std::uint64_t>(fin - debut))),
         nature, tiers});
  };
  for (std::int64_t i = 0; i < ventes; ++i) ajouter(Evenement::vente, 0, ouverture, fermeture);
  for (std::size_t c = 0; c < a_.detteClients.size(); ++c) {
    // A 20 % daily chance means about 5 days' wait on average, 0.4 % about 250. Clients without
    // debt use no draw.
    if (a_.detteClients[c] > 0 && hasard_.chance(mauvaisPayeur_[c] ? 0.004 : 0.2)) {
      ajouter(Evenement::encaissement, static_cast<std::int32_t>(c), ouverture, fermeture);
    }
  }
  const double documents = std::max(0.3, p_.ventesParJour * 0.005);
  for (double reste = documents; reste > 0; reste -= 1) {
    // At 900 sales a day documents is 4.5: four sure ones, then a fifth half the time. Below 60
    // sales the 0.3 minimum applies.
    if (hasard_.chance(std::min(1.0, reste))) ajouter(Evenement::document, 0, ouverture, fermeture);
  }
  for (std::size_t f = 0; f < a_.detteFournisseurs.size(); ++f) {
    if (a_.detteFournisseurs[f] > 0 && hasard_.chance(0.3)) {
      ajouter(Evenement::paiementFournisseur, static_cast<std::int32_t>(f), apresMidi,
              apresMidi + 2 * kHeureMs);
    }
  }
  std::sort(liste.begin(), liste.end(),
            [](const EvenementDuJour& x, const EvenementDuJour& y) { return x.ms < y.ms; });
  // One instant per event, so that the dates alone give the order of everything.
  for (std::size_t i = 1; i < liste.size(); ++i) {
    // Three events at 100 become 100, 101 and 102.
    liste[i].ms = std::max(liste[i].ms, liste[i - 1].ms + 1);
  }
  return liste;
}

void Simulation::traiterAttentes(std::int64_t avant) {
  while (!attentes_.empty() && attentes_.top().ms < avant) {
    // Copied because the pop destroys the entry. The top is read afresh each turn, so an entry
    // added by a handler and due before avant is also handled in this call; one due exactly at
    // avant waits.
    const EnAttente e = attentes_.top();
    attentes_.pop();
    switch (e.nature) {
      case Attente::annulationVente:
        annulerVente(e.ms, e.index);
        break;
      case Attente::facturation:
        facturer(e.ms, e.index);
        break;
      case Attente::annulationAchat:
        annulerAchat(e.ms, e.index);
        break;
    }
  }
}

}  // namespace generation

const std::vector<std::string>& motifsAnnulationVente() {
  // Records keep only an index, so reordering this list changes what they say. Sales never
  // cancelled also hold 0: check annulee first.
  static const std::vector<std::string> motifs{"Erreur de saisie", "Article rendu",
                                               "Le client a changé d'avis", "Vente en double",
                                               "Erreur de prix"};
  return motifs;
}

const std::vector<std::string>& motifsCreance() {
  static const std::vector<std::string> motifs{"Client injoignable depuis des mois",
                                               "Client parti sans laisser d'adresse",
                                               "Litige abandonné", "Client décédé"};
  return motifs;
}

const std::vector<std::string>& motifsAnnulationAchat() {
  static const std::vector<std::string> motifs{"Marchandise refusée à la livraison",
                                               "Erreur de saisie", "Commande en double"};
  return motifs;
}

const std::vector<std::string>& libellesLibres() {
  static const std::vector<std::string> libelles{"Vente du jour", "Réparation", "Divers",
                                                 "Emballages", "Consigne bouteilles"};
  return libelles;
}

Activite genererActivite(const Referentiel& r, const ParametresBoutique& p,
                         std::int64_t premierJour, int jours, Hasard& hasard) {
  generation::Simulation simulation(r, p, hasard);
  return simulation.executer(premierJour, jours);
}

}  // namespace kelvo
