/*
 * Draws the register sales, client payments, write-offs, quotes and orders of a simulated shop and
 * appends them to the activity records. A sale or document first appends its lines to a shared
 * list and keeps only their start and count, then gets its total, payment and number, and its
 * position in the list serves as its index from then on. Cancellations and invoices are queued
 * with that index and come back later through annulerVente and facturer. Stock goes through bouger
 * and client debt through devoir, and the debt kept in the activity decides later credit,
 * payments, cancellations and write-offs.
 */
#include <algorithm>
#include <cmath>

#include "core/dates.hpp"
#include "core/montants.hpp"
#include "outils/generateur_simulation.hpp"
#include "stock/mouvements.hpp"

namespace kelvo::generation {

std::int32_t Simulation::clientDuMoment(std::int64_t ms) {
  const auto presents = static_cast<std::size_t>(
      std::upper_bound(r_.arriveeClients.begin(), r_.arriveeClients.end(), ms) -
      r_.arriveeClients.begin());
  if (presents == 0) return kAucun;
  // The oldest clients are the regulars.
  const auto rang =
      static_cast<std::size_t>(static_cast<double>(presents) * std::pow(hasard_.reel(), 1.7));
  return static_cast<std::int32_t>(std::min(rang, presents - 1));
}

// These shares average about 2.7 lines (0.33 + 0.48 + 0.51 + 0.44 + 0.98), the value of
// kLignesParVente; change both together, or the units sold drift from those expected per article.
int Simulation::nombreDeLignes() {
  const double x = hasard_.reel();
  if (x < 0.33) return 1;
  if (x < 0.57) return 2;
  if (x < 0.74) return 3;
  if (x < 0.85) return 4;
  return static_cast<int>(hasard_.entre(5, 8));
}

double Simulation::quantiteAuComptoir(const ArticleGenere& a) {
  static const std::vector<double> kPoids{0.5, 1, 1, 1.5, 2, 2.5, 3, 5};
  static const std::vector<double> kGros{10, 12, 20, 24};
  if (a.auPoids) return hasard_.parmi(kPoids);
  const double x = hasard_.reel();
  if (x < 0.65) return 1;
  if (x < 0.85) return 2;
  if (x < 0.92) return 3;
  if (x < 0.97) return static_cast<double>(hasard_.entre(4, 6));
  return hasard_.parmi(kGros);
}

void Simulation::tirerLignes(std::vector<LigneGeneree>& lignes, int nombre, bool comptoir) {
  // The list already holds the lines of earlier sales or documents, so duplicates are looked for
  // only from this position on.
  const std::size_t debut = lignes.size();
  for (int n = 0; n < nombre; ++n) {
    if (comptoir && hasard_.chance(0.004)) {
      lignes.push_back({kAucun, static_cast<std::uint8_t>(hasard_.sous(libellesLibres().size())), 1,
                        arrondirA(hasard_.reel(200, 5000), 50)});
      continue;
    }
    std::int32_t article = kAucun;
    for (int essai = 0; essai < 6 && article == kAucun; ++essai) {
      const auto tire = static_cast<std::int32_t>(hasard_.selonCumul(r_.cumulArticles));
      const bool deja =
          std::any_of(lignes.begin() + static_cast<std::ptrdiff_t>(debut), lignes.end(),
                      [&](const LigneGeneree& l) { return l.article == tire; });
      if (!deja) article = tire;
    }
    // After six draws that all hit articles already taken, the line is dropped. The caller can
    // therefore receive fewer lines than it asked for and must count what was really added.
    if (article == kAucun) continue;
    const ArticleGenere& a = r_.articles[static_cast<std::size_t>(article)];
    const double quantite = comptoir ? quantiteAuComptoir(a)
                                     : static_cast<double>(hasard_.entre(a.auPoids ? 5 : 2, 30));
    lignes.push_back({article, 0, quantite, a.fiche.prixVente});
  }
}

std::int64_t Simulation::sommeDesLignes(const std::vector<LigneGeneree>& lignes,
                                        std::size_t debut) {
  std::int64_t somme = 0;
  for (std::size_t i = debut; i < lignes.size(); ++i) {
    // Each line is rounded before it is added, so the total is exactly the sum of the line
    // amounts.
    somme += arrondirMontant(lignes[i].quantite * static_cast<double>(lignes[i].prix));
  }
  return somme;
}

Mode Simulation::modeComptant() {
  const double x = hasard_.reel();
  return x < 0.72 ? Mode::especes : x < 0.95 ? Mode::mobile : Mode::banque;
}

void Simulation::reglerAuComptoir(VenteGeneree& v) {
  v.paye = v.total;
  v.mode = modeComptant();
  // Walk-in and written-off clients keep the full payment set above, as does every early return
  // below.
  if (v.client == kAucun || radie_[static_cast<std::size_t>(v.client)]) return;
  const double x = hasard_.reel();
  if (x < 0.55) return;
  // Above 0.85 a part is paid at once, to the nearest 500: 40% of 3000 is 1200, rounded to 1000,
  // leaving 2000 owed. On small totals the rounding can exceed the total (70% of 400 gives 500),
  // hence the cap, which leaves nothing owed and so a full payment.
  const std::int64_t paye =
      x < 0.85 ? 0 : arrondirA(static_cast<double>(v.total) * hasard_.reel(0.2, 0.7), 500);
  const std::int64_t reste = v.total - std::min(paye, v.total);
  const double plafond = r_.clients[static_cast<std::size_t>(v.client)].plafond;
  // The register refuses credit beyond the ceiling: the client then pays in full.
  const auto du = static_cast<double>(a_.detteClients[static_cast<std::size_t>(v.client)]);
  // A ceiling of 0 means no limit. The debt read here does not yet include this sale, because
  // vendre calls devoir only afterwards.
  if (reste <= 0 || (plafond > 0 && du + static_cast<double>(reste) > plafond)) return;
  v.paye = v.total - reste;
  v.mode = v.paye == 0 ? Mode::credit : (hasard_.chance(0.7) ? Mode::especes : Mode::mobile);
}

void Simulation::sortirDuStock(const VenteGeneree& v, std::int32_t index, double sens) {
  for (std::uint32_t i = 0; i < v.nombreLignes; ++i) {
    const LigneGeneree& l = a_.lignesVentes[v.premiereLigne + i];
    if (!estStocke(l.article)) continue;
    // A return is dated by annuleeMs, which must be set before the call, and carries the average
    // cost of that moment, not the one of the sale.
    bouger(sens > 0 ? v.ms : v.annuleeMs, l.article, v.magasin,
           sens > 0 ? TypeGenere::vente : TypeGenere::annulationVente, -sens * l.quantite,
           coutCourant(l.article), Origine::vente, index);
  }
}

void Simulation::vendre(std::int64_t ms) {
  VenteGeneree v;
  v.ms = ms;
  v.magasin = static_cast<std::int32_t>(hasard_.selonCumul(r_.cumulMagasins));
  v.premiereLigne = static_cast<std::uint32_t>(a_.lignesVentes.size());
  tirerLignes(a_.lignesVentes, nombreDeLignes(), true);
  v.nombreLignes = static_cast<std::uint8_t>(a_.lignesVentes.size() - v.premiereLigne);
  const std::int64_t somme = sommeDesLignes(a_.lignesVentes, v.premiereLigne);
  // An abandoned sale takes its lines back and leaves before numeroter, so it uses up no receipt
  // number.
  if (v.nombreLignes == 0 || somme <= 0) {
    a_.lignesVentes.resize(v.premiereLigne);
    return;
  }
  if (somme > 1000 && hasard_.chance(0.06)) {
    v.remise = std::max<std::int64_t>(
        50, arrondirA(static_cast<double>(somme) * hasard_.reel(0.02, 0.08), 50));
  }
  v.total = somme - v.remise;
  v.client = hasard_.chance(0.3) ? clientDuMoment(ms) : kAucun;
  reglerAuComptoir(v);
  v.numero = numeroter(Serie::rec, ms);
  const auto index = static_cast<std::int32_t>(a_.ventes.size());
  a_.ventes.push_back(v);
  sortirDuStock(v, index, 1);
  if (v.client != kAucun) devoir(v.client, v.total - v.paye, ms);
  if (hasard_.chance(0.01)) {
    attentes_.push({ms + hasard_.entre(2, 40) * kMinuteMs + 7, Attente::annulationVente, index});
  }
}

void Simulation::annulerVente(std::int64_t ms, std::int32_t index) {
  VenteGeneree& v = a_.ventes[static_cast<std::size_t>(index)];
  const std::int64_t reste = v.total - v.paye;
  // A credit the client has partly paid since is kept: its cancellation would hand the
  // payment over to nothing.
  if (reste > 0 && a_.detteClients[static_cast<std::size_t>(v.client)] < reste) return;
  v.annulee = true;
  v.annuleeMs = ms;
  v.motif = static_cast<std::uint8_t>(hasard_.sous(motifsAnnulationVente().size()));
  if (reste > 0) devoir(v.client, -reste, ms);
  sortirDuStock(v, index, -1);
}

void Simulation::encaisser(std::int64_t ms, std::int32_t client) {
  const auto c = static_cast<std::size_t>(client);
  const std::int64_t du = a_.detteClients[c];
  if (du <= 0) return;
  std::int64_t montant = du;
  // One payment in five clears the debt; the others take 30 to 80% of it, at least 500 but never
  // more than is owed. For a debt of 800, 30% is 240, which rounds to 0 and is raised to 500,
  // leaving 300.
  if (hasard_.chance(0.8)) {
    montant =
        std::min(du, std::max<std::int64_t>(
                         500, arrondirA(static_cast<double>(du) * hasard_.reel(0.3, 0.8), 500)));
  }
  const double x = hasard_.reel();
  const Mode mode = x < 0.65 ? Mode::especes : x < 0.95 ? Mode::mobile : Mode::banque;
  a_.encaissements.push_back({ms, numeroter(Serie::enc, ms), client, montant, mode});
  devoir(client, -montant, ms);
  dernierPaiement_[c] = ms;
}

void Simulation::radier(std::int64_t ms) {
  for (std::size_t c = 0; c < a_.detteClients.size(); ++c) {
    const std::int64_t du = a_.detteClients[c];
    const std::int64_t depuis = std::max(debutDette_[c], dernierPaiement_[c]);
    // The 150 days run from the later of the start of the debt and the last payment.
    if (du <= 0 || ms - depuis < 150 * kJourMs || !hasard_.chance(0.5)) continue;
    // The increment gives each write-off of the same run its own millisecond.
    a_.creances.push_back({ms++, numeroter(Serie::cpe, ms), static_cast<std::int32_t>(c), du,
                           static_cast<std::uint8_t>(hasard_.sous(motifsCreance().size()))});
    devoir(static_cast<std::int32_t>(c), -du, ms);
    radie_[c] = true;
  }
}

void Simulation::etablirDocument(std::int64_t ms, std::int64_t numeroJour) {
  DocumentGenere d;
  d.ms = ms;
  d.devis = hasard_.chance(0.6);
  d.client = hasard_.chance(0.85) ? clientDuMoment(ms) : kAucun;
  d.premiereLigne = static_cast<std::uint32_t>(a_.lignesDocuments.size());
  tirerLignes(a_.lignesDocuments, static_cast<int>(hasard_.entre(2, 8)), false);
  d.nombreLignes = static_cast<std::uint8_t>(a_.lignesDocuments.size() - d.premiereLigne);
  const std::int64_t somme = sommeDesLignes(a_.lignesDocuments, d.premiereLigne);
  // As in vendre, an empty document is withdrawn before it takes a number.
  if (d.nombreLignes == 0 || somme <= 0) {
    a_.lignesDocuments.resize(d.premiereLigne);
    return;
  }
  if (hasard_.chance(0.3)) {
    d.remise = arrondirA(static_cast<double>(somme) * hasard_.reel(0.02, 0.05), 500);
  }
  d.total = somme - d.remise;
  d.numero = numeroter(d.devis ? Serie::dev : Serie::bc, ms);
  const auto index = static_cast<std::int32_t>(a_.documents.size());
  const double x = hasard_.reel();
  // 45% are queued for invoicing 1 to 12 days later, between 9:00 and 18:00 local time, 15% are
  // cancelled at once, and the rest keep their initial status.
  if (x < 0.45) {
    int annee, mois, jour;
    jourDuNumero(numeroJour + hasard_.entre(1, 12), annee, mois, jour);
    const std::int64_t quand = instantLocal(annee, mois, jour, 9, 0, 0) +
                               static_cast<std::int64_t>(hasard_.sous(9 * kHeureMs)) + 3;
    attentes_.push({quand, Attente::facturation, index});
  } else if (x < 0.6) {
    d.statut = StatutDocument::annule;
  }
  a_.documents.push_back(d);
}

void Simulation::facturer(std::int64_t ms, std::int32_t index) {
  DocumentGenere& d = a_.documents[static_cast<std::size_t>(index)];
  VenteGeneree v;
  v.ms = ms;
  v.facture = true;
  v.client = d.client;
  v.document = index;
  v.premiereLigne = static_cast<std::uint32_t>(a_.lignesVentes.size());
  // The lines are copied because a sale reads its own from lignesVentes; the total and discount
  // are taken over unchanged from the document.
  for (std::uint32_t i = 0; i < d.nombreLignes; ++i) {
    a_.lignesVentes.push_back(a_.lignesDocuments[d.premiereLigne + i]);
  }
  v.nombreLignes = d.nombreLignes;
  v.remise = d.remise;
  v.total = d.total;
  v.paye = v.total;
  if (v.client != kAucun) {
    const double x = hasard_.reel();
    // 40% pay in full, 30% pay about half and 30% pay nothing. Half of 1300 is 650, rounded to
    // 500, so 800 goes to the debt; below a total of 500 the half rounds to 0 and the invoice is
    // all credit.
    v.paye = x < 0.4 ? v.total : x < 0.7 ? arrondirA(static_cast<double>(v.total) * 0.5, 500) : 0;
  }
  v.mode = v.paye == 0 ? Mode::credit : Mode::especes;
  v.numero = numeroter(Serie::fac, ms);
  const auto vente = static_cast<std::int32_t>(a_.ventes.size());
  a_.ventes.push_back(v);
  sortirDuStock(v, vente, 1);
  if (v.client != kAucun) devoir(v.client, v.total - v.paye, ms);
  d.statut = StatutDocument::converti;
  d.vente = vente;
}

}  // namespace kelvo::generation
