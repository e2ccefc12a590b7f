// The statements of a period read from the books' derived tables: the journal's balances from the
// per-account monthly summaries, the cash flows from the per-nature ones, and the stock value at
// a day from a running average kept in memory.
//
// The stock value at a day is, for each article, what is on hand times its weighted average cost,
// the average moved by every purchase in date order: a chain over the whole history that no sum
// of summaries gives and that a trigger could only keep by walking an article's history again at
// each write of a movement dated in the past (every write of a rebuild). So it is kept here: one
// walk over the movements' narrow rows (article, date, quantity, cost, type) in date order keeps
// the state of every article at the first of each month, then each movement written after all
// others moves it on; a movement written in the past walks them again. A day is answered from the
// state at the first of its month and the movements of that month before it.
#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <unordered_map>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/montants.hpp"
#include "finances/etats.hpp"
#include "finances/livres.hpp"
#include "stock/mouvements.hpp"

namespace kelvo {

namespace {

struct EtatStock {
  std::vector<double> quantites, couts;  // by article, in order of first movement by date
};

class ValeursDeStock {
 public:
  // The walk over every stored movement.
  static ValeursDeStock lues(const Store& store);
  // Moves on with a front insert of movements dated after every movement already walked.
  bool suivre(const Changement& changement);
  std::int64_t valeurAu(const Store& store, std::string_view jour) const;

 private:
  std::size_t indice(std::string_view article) {
    const auto [it, nouveau] = indices_.try_emplace(std::string(article), indices_.size());
    return it->second;
  }
  void appliquer(EtatStock& e, std::size_t article, double quantite, double cout,
                 bool entree) const;
  void pas(std::string_view date, std::string_view article, double quantite, double cout,
           std::string_view type);
  static std::int64_t valeur(const EtatStock& e);

  std::unordered_map<std::string, std::size_t> indices_;
  EtatStock etat_;
  std::string derniereDate_;
  bool vide_ = true;
  std::map<std::string, EtatStock, std::less<>> photos_;  // state before the first of a month
  std::string prochainPremier_;
};

bool estEntree(double quantite, std::string_view type) {
  return quantite > 0 && (type == "achat" || type == "initial");
}

// The first of the month after the day's month, or "" when the day does not read as a date.
std::string premierDuMoisSuivant(std::string_view jour) {
  int a = 0, m = 0, j = 0;
  if (!lireJour(jour, a, m, j)) return {};
  return m == 12 ? texteDuJour(a + 1, 1, 1) : texteDuJour(a, m + 1, 1);
}

void ValeursDeStock::appliquer(EtatStock& e, std::size_t article, double quantite, double cout,
                               bool entree) const {
  if (e.quantites.size() <= article) {
    e.quantites.resize(article + 1, 0.0);
    e.couts.resize(article + 1, 0.0);
  }
  double& q = e.quantites[article];
  double& c = e.couts[article];
  // The same steps as the whole-history chronology of the statements, in the same order.
  if (entree) c = q <= 0 ? cout : (q * c + quantite * cout) / (q + quantite);
  q += quantite;
}

void ValeursDeStock::pas(std::string_view date, std::string_view article, double quantite,
                         double cout, std::string_view type) {
  const std::string_view jour = date.substr(0, 10);
  int a = 0, m = 0, j = 0;
  if (lireJour(jour, a, m, j)) {
    if (prochainPremier_.empty()) prochainPremier_ = premierDuMoisSuivant(jour);
    while (!prochainPremier_.empty() && prochainPremier_ <= jour) {
      photos_[prochainPremier_] = etat_;
      prochainPremier_ = premierDuMoisSuivant(prochainPremier_);
    }
  }
  appliquer(etat_, indice(article), quantite, cout, estEntree(quantite, type));
  derniereDate_ = std::string(date);
  vide_ = false;
}

ValeursDeStock ValeursDeStock::lues(const Store& store) {
  // Read in table order and sorted here: by whole date, equal dates in stored order (rang).
  struct Ligne {
    std::uint32_t debutDate = 0, tailleDate = 0;
    std::int64_t rang = 0;
    std::uint32_t article = 0;
    double quantite = 0, cout = 0;
    bool entree = false;
  };
  std::string dates;
  std::vector<Ligne> lignes;
  std::vector<std::string> articles;
  std::unordered_map<std::string, std::uint32_t> numeros;
  store.lire("SELECT date, rang, compte, quantite, cout, nature FROM livres_mouvements "
             "WHERE genre = 0",
             {}, [&](const LigneSql& l) {
               Ligne ligne;
               const std::string_view date = l.texte(0);
               ligne.debutDate = static_cast<std::uint32_t>(dates.size());
               ligne.tailleDate = static_cast<std::uint32_t>(date.size());
               dates.append(date);
               ligne.rang = l.entier(1);
               const auto [it, nouveau] =
                   numeros.try_emplace(std::string(l.texte(2)),
                                       static_cast<std::uint32_t>(articles.size()));
               if (nouveau) articles.emplace_back(l.texte(2));
               ligne.article = it->second;
               ligne.quantite = l.reel(3);
               ligne.cout = l.reel(4);
               ligne.entree = estEntree(ligne.quantite, l.texte(5));
               lignes.push_back(ligne);
             });
  const auto dateDe = [&](const Ligne& l) {
    return std::string_view(dates).substr(l.debutDate, l.tailleDate);
  };
  std::vector<std::uint32_t> ordre(lignes.size());
  std::iota(ordre.begin(), ordre.end(), 0u);
  std::sort(ordre.begin(), ordre.end(), [&](std::uint32_t a, std::uint32_t b) {
    const std::string_view da = dateDe(lignes[a]), db = dateDe(lignes[b]);
    return da != db ? da < db : lignes[a].rang < lignes[b].rang;
  });
  ValeursDeStock v;
  for (std::uint32_t i : ordre) {
    const Ligne& l = lignes[i];
    v.pas(dateDe(l), articles[l.article], l.quantite, l.cout, l.entree ? "achat" : "");
  }
  return v;
}

bool ValeursDeStock::suivre(const Changement& changement) {
  if (changement.nature != Changement::Nature::enTete) return false;
  std::vector<Mouvement> nouveaux = mouvementsDuChangement(changement);
  std::stable_sort(nouveaux.begin(), nouveaux.end(),
                   [](const Mouvement& a, const Mouvement& b) { return a.date < b.date; });
  if (nouveaux.empty()) return true;
  // Equal to the last date is not after it: the newest stored comes first then.
  if (!vide_ && !(nouveaux.front().date > derniereDate_)) return false;
  for (const Mouvement& m : nouveaux) pas(m.date, m.articleId, m.quantite, m.coutUnitaire, m.type);
  return true;
}

std::int64_t ValeursDeStock::valeur(const EtatStock& e) {
  double total = 0;
  for (std::size_t i = 0; i < e.quantites.size(); ++i) {
    total += std::max(0.0, arrondirQuantite(e.quantites[i])) * arrondirCout(e.couts[i]);
  }
  return arrondirMontant(total);
}

std::int64_t ValeursDeStock::valeurAu(const Store& store, std::string_view jour) const {
  if (vide_) return 0;
  if (std::string_view(derniereDate_).substr(0, 10) < jour) return valeur(etat_);
  const auto photo = photos_.find(jour);
  if (photo != photos_.end()) return valeur(photo->second);
  // From the state at the nearest first of a month before that day, the movements since.
  auto avant = photos_.lower_bound(jour);
  EtatStock e;
  std::string depuis;
  if (avant != photos_.begin()) {
    --avant;
    e = avant->second;
    depuis = avant->first;
  }
  struct Pas {
    std::string date;
    std::int64_t rang;
    std::size_t article;
    double quantite, cout;
    bool entree;
  };
  std::vector<Pas> pas;
  store.lire("SELECT date, rang, compte, quantite, cout, nature FROM livres_mouvements "
             "WHERE genre = 0 AND jour >= ?1 AND jour < ?2",
             {depuis, std::string(jour)}, [&](const LigneSql& l) {
               const auto it = indices_.find(std::string(l.texte(2)));
               if (it == indices_.end()) return;
               pas.push_back({std::string(l.texte(0)), l.entier(1), it->second, l.reel(3),
                              l.reel(4), estEntree(l.reel(3), l.texte(5))});
             });
  std::sort(pas.begin(), pas.end(), [](const Pas& a, const Pas& b) {
    return a.date != b.date ? a.date < b.date : a.rang < b.rang;
  });
  for (const Pas& p : pas) appliquer(e, p.article, p.quantite, p.cout, p.entree);
  return valeur(e);
}

std::shared_ptr<const ValeursDeStock> valeursEnregistrees(const Store& store) {
  deriverLivres(store);
  return store.vueSuivie<ValeursDeStock>(
      cles::mouvements, [](const Store& s) { return ValeursDeStock::lues(s); },
      [](ValeursDeStock& v, const Changement& c) { return v.suivre(c); });
}

// The lines' balances added up as the statements need them.
struct SoldesDesEtats {
  SoldesParCompte avantDebut, periode, aFin;
};

void ajouterSoldes(SoldesParCompte& vers, const SoldesJournal& soldes) {
  for (const auto& [compte, b] : soldes.comptes) vers[compte] += b.debit - b.credit;
}

}  // namespace

std::int64_t valeurStockEnregistree(const Store& store, std::string_view jour) {
  return valeursEnregistrees(store)->valeurAu(store, jour);
}

EtatsFinanciers etatsFinanciers(const Store& store, std::string_view debut, std::string_view fin) {
  deriverLivres(store);
  const std::vector<Compte> comptes = lireComptes(store);
  SoldesDesEtats s;
  // The journal's lines: the split of sales between goods and services only matters to the
  // income statement of the period, the balance sheet sums them into the result.
  const SoldesJournal avant = soldesJournalEnregistres(store, "", debut, false);
  const SoldesJournal periode = soldesJournalEnregistres(store, debut, fin, true);
  ajouterSoldes(s.avantDebut, avant);
  ajouterSoldes(s.periode, periode);
  ajouterSoldes(s.aFin, avant);
  ajouterSoldes(s.aFin, periode);
  const auto valeurs = valeursEnregistrees(store);
  const auto valeurAu = [&](std::string_view jour) { return valeurs->valeurAu(store, jour); };
  for (const LigneJournal& l :
       lignesPropresDesEtats(comptes, apportsStockEnregistres(store, fin), valeurAu, debut, fin)) {
    if (l.date >= fin) continue;
    s.aFin[l.compte] += l.debit - l.credit;
    if (l.date < debut) {
      s.avantDebut[l.compte] += l.debit - l.credit;
    } else if (l.date != "0000-01-01") {
      s.periode[l.compte] += l.debit - l.credit;
    }
  }
  std::int64_t ouvertures = 0;
  for (const Compte& c : comptes) ouvertures += c.soldeOuverture;
  return {resultatDesSoldes(s.periode), bilanDesSoldes(s.aFin, s.avantDebut),
          tableauParNature(fluxParNatureEnregistres(store, debut, fin), ouvertures)};
}

}  // namespace kelvo
