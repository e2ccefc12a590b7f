/*
 * Averages come from three calendar months of flows, either from a list in memory or from the
 * stored per-month summaries, and both ways feed the same Totaux so that they classify natures
 * alike. projeter then carries a balance forward from those averages, a scenario and the known
 * items, which elementsConnus gathers from unpaid loan instalments and stored events. Projecting
 * reads no store: the caller supplies the opening balance, for instance from argentDisponible.
 * Months travel as YYYY-MM text, whose alphabetical order is also their order in time. Saving
 * events checks the whole list before the single write.
 */
#include "analyse/previsions.hpp"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/identifiants.hpp"
#include "core/montants.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "finances/livres.hpp"
#include "finances/livres_sources.hpp"
#include "finances/prets.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// The three running totals of the averages, fed with what a flow (or a sum of flows of one
// nature) brought in and took out.
struct Totaux {
  std::int64_t entrees = 0, achats = 0, autres = 0;

  // Both amounts are expected as 0 or more, money in and money out kept apart. Each branch only
  // adds and subtracts, so one call with the sums of a nature gives the same totals as one call
  // per flow.
  void ajouter(std::string_view nature, std::int64_t entre, std::int64_t sort) {
    // Money moved between accounts, borrowed or put in by the owner is no activity; the loan
    // instalments come in as known items of their own month.
    if (nature == "transfert" || nature == "pret-recu" || nature == "apport" ||
        nature == "echeance-pret") {
      return;
    }
    // Netting lets a refund lower the money in: a "vente" of -30 000 arrives as entre 0, sort 30
    // 000 and takes 30 000 off entrees.
    if (nature == "vente" || nature == "encaissement") {
      entrees += entre - sort;
    } else if (nature == "achat" || nature == "paiement-fournisseur") {
      achats += sort - entre;
    } else {
      // No netting here: a nature such as "ecart-caisse" can go both ways, so -3 000 and +1 000
      // give 3 000 of outflows and 1 000 of money in.
      autres += sort;
      entrees += entre;
    }
  }

  // The divisor is 3 even when some of the months had no flow. Each total is rounded by itself, so
  // 100 001 gives 33 334.
  MoyennesMensuelles moyennes() const {
    const auto tiers = [](std::int64_t total) {
      return arrondirMontant(static_cast<double>(total) / 3.0);
    };
    return {tiers(entrees), tiers(achats), tiers(autres)};
  }
};

// An empty text passes, so callers must check the length themselves, as estUnMois does first.
bool chiffres(std::string_view texte) {
  for (const char c : texte) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool estUnMois(std::string_view mois) {
  // The length test must stay first: it is what makes mois[4] and the two substr calls valid on a
  // short text.
  if (mois.size() != 7 || mois[4] != '-' || !chiffres(mois.substr(0, 4)) ||
      !chiffres(mois.substr(5, 2))) {
    return false;
  }
  const int m = (mois[5] - '0') * 10 + (mois[6] - '0');
  return m >= 1 && m <= 12;
}

std::string moisApres(std::string_view mois, int k) {
  if (!estUnMois(mois)) return {};
  // Going through the first of the month leaves no day that a shorter month lacks: "2026-01" and
  // -3 give "2025-10-01", cut to "2025-10".
  const std::string jour = ajouterMois(std::string(mois) + "-01", k);
  return jour.size() >= 7 ? jour.substr(0, 7) : std::string();
}

MoyennesMensuelles moyennesMensuelles(const std::vector<Flux>& flux, std::string_view mois) {
  const std::string debut = moisApres(mois, -3) + "-01";
  const std::string fin = std::string(mois) + "-01";
  Totaux totaux;
  for (const Flux& f : flux) {
    // Plain text comparison: for "2026-04" the bounds are "2026-01-01" and "2026-04-01". A
    // timestamp at midnight on 1 April is longer than fin and starts with it, so it compares as
    // greater and is left out.
    if (f.date < debut || f.date >= fin) continue;
    totaux.ajouter(f.nature, std::max<std::int64_t>(f.montant, 0),
                   std::max<std::int64_t>(-f.montant, 0));
  }
  return totaux.moyennes();
}

MoyennesMensuelles moyennesEnregistrees(const Store& store, std::string_view mois) {
  deriverLivres(store);
  // The summaries hold, per month (the first 7 characters of the date), nature and account,
  // what the flows brought in and took out: whole months are a few rows each.
  const std::string debut = moisApres(mois, -3);
  const std::string fin(mois);
  Totaux totaux;
  for (const SourceLivres& s : sourcesLivres()) {
    // No _flux_mois table is queried for a source whose ordreFlux is negative.
    if (s.ordreFlux < 0) continue;
    // A table name cannot be a bound parameter, so it is joined into the text while the months are
    // bound. With GROUP BY, a period without rows calls the lambda zero times instead of once with
    // null sums.
    const std::string sql = "SELECT nature, sum(entrees), sum(sorties) FROM " +
                            std::string(s.table) +
                            "_flux_mois WHERE mois >= ?1 AND mois < ?2 GROUP BY nature";
    store.lire(sql, {debut, fin},
               [&](const LigneSql& l) { totaux.ajouter(l.texte(0), l.entier(1), l.entier(2)); });
  }
  return totaux.moyennes();
}

std::vector<MoisPrevu> projeter(std::int64_t solde, std::string_view debut,
                                const MoyennesMensuelles& moyennes,
                                const std::vector<ElementConnu>& connus, const Scenario& scenario,
                                int horizon) {
  std::map<std::string, std::int64_t, std::less<>> parMois;
  // Items of one month add up whatever their order, and those outside the projected months are
  // never looked up.
  for (const ElementConnu& e : connus) parMois[e.mois] += e.montant;
  const double ventes = 1.0 + scenario.ventes / 100.0;
  const double charges = 1.0 + scenario.charges / 100.0;
  const std::int64_t encaissements =
      arrondirMontant(static_cast<double>(moyennes.encaissementsMoyens) * ventes);
  // Rounded once, after adding both parts. With averages of 100 000, 40 000 and 30 000 and sales
  // at +15, money in is 115 000 and money out 46 000 + 30 000 = 76 000, so each month gains 39
  // 000.
  const std::int64_t decaissements =
      arrondirMontant(static_cast<double>(moyennes.achatsMoyens) * ventes +
                      static_cast<double>(moyennes.autresSortiesMoyennes) * charges);
  std::vector<MoisPrevu> liste;
  for (int h = 0; h < horizon; ++h) {
    MoisPrevu m;
    m.mois = moisApres(debut, h);
    m.encaissements = encaissements;
    m.decaissements = decaissements;
    const auto connu = parMois.find(m.mois);
    m.connus = connu == parMois.end() ? 0 : connu->second;
    // connus is already signed, so it is added; decaissements is a positive outflow, so it is
    // subtracted.
    solde += m.encaissements - m.decaissements + m.connus;
    m.solde = solde;
    liste.push_back(std::move(m));
  }
  return liste;
}

// The pointer refers into the vector passed in and is valid only as long as that vector lives
// unchanged. A balance of exactly 0 does not count as negative.
const MoisPrevu* premierMoisNegatif(const std::vector<MoisPrevu>& mois) {
  for (const MoisPrevu& m : mois) {
    if (m.solde < 0) return &m;
  }
  return nullptr;
}

std::vector<EvenementPrevision> lireEvenementsPrevision(const Store& store) {
  std::vector<EvenementPrevision> liste;
  for (const Fiche& f : store.fiches(cles::evenementsPrevision)) {
    // With exceptions turned off, unreadable text gives a discarded value, which is not an object
    // and is skipped like the rest.
    const json objet = json::parse(f.json, nullptr, false);
    if (objet.is_object()) liste.push_back(lireMembres<EvenementPrevision>(objet));
  }
  return liste;
}

std::vector<ElementConnu> echeancesAPayer(const Store& store) {
  std::vector<ElementConnu> liste;
  for (const Pret& p : lirePrets(store)) {
    if (p.annule) continue;
    const EtatPret etat = etatEnregistre(store, p);
    for (const Echeance& e : etat.echeances) {
      if (etat.payees.contains(e.n)) continue;
      liste.push_back({e.date.substr(0, 7), -e.total});
    }
  }
  return liste;
}

std::vector<ElementConnu> elementsConnus(const Store& store) {
  std::vector<ElementConnu> liste = echeancesAPayer(store);
  for (const EvenementPrevision& e : lireEvenementsPrevision(store)) {
    liste.push_back({e.mois, e.montant});
  }
  return liste;
}

std::int64_t argentDisponible(const Store& store) {
  const std::vector<Compte> comptes = lireComptes(store);
  const std::map<std::string, std::int64_t> soldes = soldesEnregistres(store, comptes);
  std::int64_t total = 0;
  for (const Compte& c : comptes) {
    if (!c.actif) continue;
    const auto solde = soldes.find(c.id);
    // An active account without a recorded balance adds nothing.
    if (solde != soldes.end()) total += solde->second;
  }
  return total;
}

std::vector<EvenementPrevision> enregistrerEvenementsPrevision(Store& store, const json& liste) {
  if (!liste.is_array()) throw ErreurMetier("La liste des événements est invalide.");
  if (liste.size() > kEvenementsPrevisionMaximum) {
    throw ErreurMetier("Vous ne pouvez pas prévoir plus de 200 événements.");
  }
  std::vector<EvenementPrevision> evenements;
  std::set<std::string, std::less<>> ids;
  for (const json& e : liste) {
    if (!e.is_object()) throw ErreurMetier("Un événement est invalide.");
    EvenementPrevision ev;
    const auto id = e.find("id");
    // An absent, null or empty id all leave ev.id empty, and a new one is drawn further down.
    if (id != e.end() && !id->is_null()) {
      if (!id->is_string() || longueurTexte(id->get<std::string>()) > kLongueurNomMaximum) {
        throw ErreurMetier("Un événement est invalide.");
      }
      ev.id = id->get<std::string>();
    }
    const auto mois = e.find("mois");
    if (mois == e.end() || !mois->is_string() || !estUnMois(mois->get<std::string>())) {
      throw ErreurMetier("Indiquez le mois de l'événement (AAAA-MM).");
    }
    ev.mois = mois->get<std::string>();
    const auto libelle = e.find("libelle");
    if (libelle != e.end() && !libelle->is_null()) {
      if (!libelle->is_string()) throw ErreurMetier("Un événement est invalide.");
      ev.libelle = libelle->get<std::string>();
      verifierNom(ev.libelle, "Le libellé");
    }
    const std::optional<double> montant = nombreSaisi(e, "montant");
    if (montant) {
      // The limit is checked on the absolute value, so it holds alike for money in and out, and
      // before the conversion to an integer.
      verifierMontant(std::abs(*montant), "Le montant");
      ev.montant = arrondirMontant(*montant);
    }
    if (ev.id.empty()) ev.id = nouvelId();
    // Comes after the other checks, so an event that is wrong in itself gets its own message even
    // when its id is also a duplicate.
    if (!ids.insert(ev.id).second) {
      throw ErreurMetier("Deux événements portent le même identifiant.");
    }
    evenements.push_back(std::move(ev));
  }
  std::vector<Fiche> fiches;
  fiches.reserve(evenements.size());
  for (const EvenementPrevision& ev : evenements) fiches.push_back(versFiche(versJson(ev)));
  // First and only write: an exception raised above leaves the stored list as it was.
  if (!store.remplacerCollection(cles::evenementsPrevision, fiches)) throw ErreurStockage();
  return evenements;
}

json versJson(const EvenementPrevision& evenement) { return ecrireMembres(evenement); }

// The keys are written out by hand, so a new field of MoisPrevu reaches the JSON only once it is
// added here.
json versJson(const MoisPrevu& mois) {
  return {{"mois", mois.mois},
          {"encaissements", mois.encaissements},
          {"decaissements", mois.decaissements},
          {"connus", mois.connus},
          {"solde", mois.solde}};
}

json versJson(const MoyennesMensuelles& moyennes) {
  return {{"encaissementsMoyens", moyennes.encaissementsMoyens},
          {"achatsMoyens", moyennes.achatsMoyens},
          {"autresSortiesMoyennes", moyennes.autresSortiesMoyennes}};
}

}  // namespace kelvo
