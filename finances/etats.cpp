#include "finances/etats.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <unordered_map>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/montants.hpp"
#include "core/ordre_par_jour.hpp"
#include "core/store.hpp"

namespace kelvo {

namespace {

constexpr std::string_view kDateOuverture = "0000-01-01";

const std::vector<LigneJournal>& journalDuModele(const ModeleComptable& modele) {
  static const std::vector<LigneJournal> kAucune;
  return modele.ecritures ? *modele.ecritures : kAucune;
}

// ---- Stock value at any day -----------------------------------------------------------------

// One movement reduced to what the running stock of its article needs.
struct PasStock {
  std::array<char, 10> jour{};  // the first ten characters of its date
  std::uint8_t tailleJour = 0;  // fewer only when the date is shorter
  std::size_t article = 0;      // index of the article, in order of first appearance by date
  double quantite = 0;
  double cout = 0;
  bool entree = false;  // a positive purchase or opening stock: it moves the average cost

  std::string_view jourDuPas() const { return {jour.data(), tailleJour}; }
};

// All movements sorted by date once, so that each day asked only walks the ones before it.
struct ChronologieStock {
  std::vector<PasStock> pas;
  std::size_t articles = 0;
  // What following new movements needs: each article's index and the last whole date.
  std::unordered_map<std::string, std::size_t> indices;
  std::string derniereDate;

  // Adds the movements that come after every step already there, in their order.
  void ajouter(const Mouvement& m) {
    const auto [it, nouveau] = indices.try_emplace(m.articleId, indices.size());
    PasStock p;
    const std::string_view jour = std::string_view(m.date).substr(0, 10);
    std::copy(jour.begin(), jour.end(), p.jour.begin());
    p.tailleJour = static_cast<std::uint8_t>(jour.size());
    p.article = it->second;
    p.quantite = m.quantite;
    p.cout = m.coutUnitaire;
    p.entree = m.quantite > 0 && (m.type == "achat" || m.type == "initial");
    pas.push_back(p);
    articles = indices.size();
    derniereDate = m.date;
  }
};

ChronologieStock chronologieStock(const std::vector<Mouvement>& mouvements) {
  // By whole date, stable, as the average cost orders them: equal dates keep their stored order.
  // Text order by day then by whole date is the text order of the whole date.
  const std::vector<std::uint32_t> ordre = ordreParJour(
      mouvements.size(),
      [&](std::size_t i) { return std::string_view(mouvements[i].date).substr(0, 10); },
      [&](std::uint32_t a, std::uint32_t b) { return mouvements[a].date < mouvements[b].date; });
  ChronologieStock chronologie;
  chronologie.pas.reserve(ordre.size());
  for (std::uint32_t i : ordre) chronologie.ajouter(mouvements[i]);
  return chronologie;
}

// The movements of the chronology are sorted by whole date, so those whose day is before
// `jour` are a prefix of it.
std::int64_t valeurAvant(const ChronologieStock& chronologie, std::string_view jour) {
  const auto fin = std::partition_point(
      chronologie.pas.begin(), chronologie.pas.end(),
      [jour](const PasStock& p) { return p.jourDuPas() < jour; });
  std::vector<double> quantites(chronologie.articles, 0.0);
  std::vector<double> couts(chronologie.articles, 0.0);
  std::size_t rencontres = 0;
  for (auto it = chronologie.pas.begin(); it != fin; ++it) {
    double& q = quantites[it->article];
    double& c = couts[it->article];
    if (it->entree) c = q <= 0 ? it->cout : (q * c + it->quantite * it->cout) / (q + it->quantite);
    q += it->quantite;
    rencontres = std::max(rencontres, it->article + 1);
  }
  double total = 0;
  for (std::size_t i = 0; i < rencontres; ++i) {
    total += std::max(0.0, arrondirQuantite(quantites[i])) * arrondirCout(couts[i]);
  }
  return arrondirMontant(total);
}

// ---- Lines of the statements ----------------------------------------------------------------

// The two lines of one entry: `debite` debited and `credite` credited with the amount, the other
// way about when it is negative, nothing when it is zero.
void ajouterPaire(std::vector<LigneJournal>& lignes, std::string_view date, std::string_view piece,
                  std::string_view libelle, std::string_view debite, std::string_view credite,
                  std::int64_t montant) {
  if (montant == 0) return;
  const std::int64_t debit = montant > 0 ? montant : 0;
  const std::int64_t credit = montant > 0 ? 0 : -montant;
  const std::string jour(date);
  lignes.push_back(
      {jour, "OD", std::string(piece), std::string(debite), std::string(libelle), debit, credit});
  lignes.push_back(
      {jour, "OD", std::string(piece), std::string(credite), std::string(libelle), credit, debit});
}

std::string jourDe(std::string_view date) { return std::string(date.substr(0, 10)); }

// The opening stock dated before that day, in millionths of a franc (exact in any order).
std::int64_t apportsAvant(const std::vector<ApportStock>& apports, std::string_view jour) {
  std::int64_t total = 0;
  for (const ApportStock& a : apports) {
    if (jourDe(a.date) < jour) total += enMillioniemes(a.valeur);
  }
  return total;
}

// The opening stock and the two inventory lines that bring account 31 to the stock value at
// fin, in date order.
std::vector<LigneJournal> ecrituresDeStock(const ModeleComptable& modele, std::string_view debut,
                                           std::string_view fin) {
  std::vector<LigneJournal> lignes;
  for (const ApportStock& a : modele.apportsStock) {
    const std::string jour = jourDe(a.date);
    if (jour < fin) {
      ajouterPaire(lignes, jour, "STOCK-DEPART", "Stock de départ", "31", "101",
                   arrondirMillioniemes(enMillioniemes(a.valeur)));
    }
  }
  // P and G of the accounting rule: the stock value at the start and at the end.
  const std::int64_t p = modele.valeurStockAu ? modele.valeurStockAu(debut) : 0;
  const std::int64_t g = modele.valeurStockAu ? modele.valeurStockAu(fin) : 0;
  const std::int64_t hDebut = apportsAvant(modele.apportsStock, debut);
  const std::int64_t hFin = apportsAvant(modele.apportsStock, fin);
  constexpr std::int64_t kUn = 1'000'000;
  ajouterPaire(lignes, dateEcheance(debut, -1), "INVENTAIRE", "Stock au début de la période", "31",
               "6031", arrondirMillioniemes(p * kUn - hDebut));
  ajouterPaire(lignes, dateEcheance(fin, -1), "INVENTAIRE", "Variation du stock de la période",
               "31", "6031", arrondirMillioniemes((g - p) * kUn - (hFin - hDebut)));
  std::stable_sort(lignes.begin(), lignes.end(),
                   [](const LigneJournal& a, const LigneJournal& b) { return a.date < b.date; });
  return lignes;
}

// ---- Balances by account prefix -------------------------------------------------------------

using Soldes = SoldesParCompte;

bool commencePar(std::string_view compte, std::string_view prefixe) {
  return compte.substr(0, prefixe.size()) == prefixe;
}

// debit − credit per account over the lines with debut <= date < fin.
Soldes soldesParCompte(const std::vector<LigneJournal>& lignes, std::string_view debut,
                       std::string_view fin, bool sansOuverture) {
  Soldes soldes;
  for (const LigneJournal& l : lignes) {
    if (l.date < debut || l.date >= fin) continue;
    if (sansOuverture && l.date == kDateOuverture) continue;
    auto it = soldes.find(l.compte);
    if (it == soldes.end()) it = soldes.emplace(l.compte, 0).first;
    it->second += l.debit - l.credit;
  }
  return soldes;
}

std::int64_t soldeDe(const Soldes& soldes, std::initializer_list<std::string_view> prefixes) {
  std::int64_t total = 0;
  for (const auto& [compte, solde] : soldes) {
    for (std::string_view p : prefixes) {
      if (commencePar(compte, p)) {
        total += solde;
        break;
      }
    }
  }
  return total;
}

std::int64_t soldeAutresAchats(const Soldes& soldes) {
  std::int64_t total = 0;
  for (const auto& [compte, solde] : soldes) {
    if (commencePar(compte, "60") && !commencePar(compte, "601") && !commencePar(compte, "603")) {
      total += solde;
    }
  }
  return total;
}

void calculerSousTotaux(CompteDeResultat& r) {
  r.chiffreAffaires = r.ventesMarchandises + r.services;
  r.margeCommerciale = r.ventesMarchandises - r.achatsMarchandises - r.variationStock;
  r.valeurAjoutee = r.chiffreAffaires + r.produitsDivers - r.achatsMarchandises - r.variationStock -
                    r.autresAchats - r.servicesExterieurs - r.impotsTaxes - r.autresCharges;
  r.excedentBrut = r.valeurAjoutee - r.chargesPersonnel;
  r.resultatExploitation = r.excedentBrut;
  r.resultatFinancier = -r.fraisFinanciers;
  r.resultatActivitesOrdinaires = r.resultatExploitation + r.resultatFinancier;
  r.resultatNet = r.resultatActivitesOrdinaires - r.impotResultat;
}

// Places one account's balance at the end of the period on its balance-sheet row.
void classer(Bilan& b, std::string_view compte, std::int64_t solde) {
  if (commencePar(compte, "3")) {
    b.actif.stocks += solde;
  } else if (commencePar(compte, "5")) {
    (solde > 0 ? b.actif.tresorerie : b.passif.tresorerie) += solde > 0 ? solde : -solde;
  } else if (commencePar(compte, "101")) {
    b.passif.capital -= solde;
  } else if (commencePar(compte, "104")) {
    b.passif.compteExploitant -= solde;
  } else if (commencePar(compte, "16")) {
    b.passif.dettesFinancieres -= solde;
  } else if (commencePar(compte, "4") && solde > 0) {
    (commencePar(compte, "411") ? b.actif.creancesClients : b.actif.autresCreances) += solde;
  } else if (commencePar(compte, "4") && solde < 0) {
    if (commencePar(compte, "401")) {
      b.passif.fournisseurs -= solde;
    } else if (commencePar(compte, "43") || commencePar(compte, "44")) {
      b.passif.dettesFiscalesSociales -= solde;
    } else {
      b.passif.autresDettes -= solde;
    }
  }
}

void calculerTotaux(Bilan& b) {
  Bilan::Passif& p = b.passif;
  p.capitauxPropres = p.capital + p.compteExploitant + p.reportANouveau + p.resultat;
  b.actif.total =
      b.actif.stocks + b.actif.creancesClients + b.actif.autresCreances + b.actif.tresorerie;
  p.total = p.capitauxPropres + p.dettesFinancieres + p.fournisseurs + p.dettesFiscalesSociales +
            p.autresDettes + p.tresorerie;
  b.fondsRoulement = p.capitauxPropres + p.dettesFinancieres;
  b.besoinFondsRoulement = b.actif.stocks + b.actif.creancesClients + b.actif.autresCreances -
                           (p.fournisseurs + p.dettesFiscalesSociales + p.autresDettes);
  b.tresorerieNette = b.actif.tresorerie - p.tresorerie;
}

// ---- Cash flows -----------------------------------------------------------------------------

std::unordered_map<std::string_view, std::int64_t> interetsParOperation(
    const std::vector<Operation>& operations) {
  std::unordered_map<std::string_view, std::int64_t> interets;
  for (const Operation& o : operations) {
    if (o.type == "echeance-pret") interets[o.id] = arrondirMontant(o.interets.value_or(0));
  }
  return interets;
}

void ajouterExploitation(TableauFlux& t, std::string_view n, std::int64_t montant) {
  t.exploitation += montant;
  if (n == "vente" || n == "encaissement") {
    t.detail.encaissementsClients += montant;
  } else if (n == "achat" || n == "paiement-fournisseur") {
    t.detail.paiementsFournisseurs += montant;
  } else if (n == "salaire" || n == "avance") {
    t.detail.salaires += montant;
  } else {
    t.detail.autresExploitation += montant;
  }
}

}  // namespace

namespace {

// Each money account's opening balance on its accounting account.
std::vector<OuvertureCompte> ouverturesDes(const std::vector<Compte>& comptes) {
  std::vector<OuvertureCompte> ouvertures;
  const auto syscohada = comptesSyscohada(comptes);
  for (const Compte& c : comptes) {
    ouvertures.push_back({compteSyscohadaDe(syscohada, c.id), c.soldeOuverture});
  }
  return ouvertures;
}

// The model around a journal already generated.
ModeleComptable modeleAutourDe(const DonneesFinancieres& donnees,
                               std::shared_ptr<const std::vector<LigneJournal>> ecritures,
                               std::shared_ptr<const ChronologieStock> chronologie) {
  ModeleComptable modele;
  modele.ecritures = std::move(ecritures);
  modele.ouvertures = ouverturesDes(donnees.comptes);
  static const std::vector<Mouvement> kAucun;
  const std::vector<Mouvement>& mouvements = donnees.mouvements ? *donnees.mouvements : kAucun;
  for (const Mouvement& m : mouvements) {
    if (m.type == "initial") modele.apportsStock.push_back({m.date, m.quantite * m.coutUnitaire});
  }
  modele.valeurStockAu = [chronologie](std::string_view jour) {
    return valeurAvant(*chronologie, jour);
  };
  return modele;
}

}  // namespace

ModeleComptable modeleComptable(const DonneesFinancieres& donnees,
                                const std::unordered_set<std::string>& services) {
  static const std::vector<Mouvement> kAucun;
  return modeleAutourDe(
      donnees,
      std::make_shared<const std::vector<LigneJournal>>(ecrituresComptables(donnees, services)),
      std::make_shared<const ChronologieStock>(
          chronologieStock(donnees.mouvements ? *donnees.mouvements : kAucun)));
}

std::vector<LigneJournal> lignesPropresDesEtats(
    const std::vector<Compte>& comptes, const std::vector<ApportStock>& apports,
    const std::function<std::int64_t(std::string_view)>& valeurStockAu, std::string_view debut,
    std::string_view fin) {
  ModeleComptable propres;
  propres.ouvertures = ouverturesDes(comptes);
  propres.apportsStock = apports;
  propres.valeurStockAu = valeurStockAu;
  return ecrituresEtats(propres, debut, fin);
}

std::vector<LigneJournal> ecrituresEtats(const ModeleComptable& modele, std::string_view debut,
                                         std::string_view fin) {
  std::vector<LigneJournal> lignes;
  for (const OuvertureCompte& o : modele.ouvertures) {
    ajouterPaire(lignes, kDateOuverture, "OUVERTURE", "Solde de départ", o.compte, "101",
                 o.montant);
  }
  // Both lists are in date order: merging them keeps the result a journal in date order.
  const std::vector<LigneJournal> stock = ecrituresDeStock(modele, debut, fin);
  auto suivante = stock.begin();
  for (const LigneJournal& l : journalDuModele(modele)) {
    if (l.date >= fin) continue;
    for (; suivante != stock.end() && suivante->date < l.date; ++suivante) {
      lignes.push_back(*suivante);
    }
    lignes.push_back(l);
  }
  lignes.insert(lignes.end(), suivante, stock.end());
  return lignes;
}

CompteDeResultat resultatDesSoldes(const Soldes& s) {
  CompteDeResultat r;
  r.ventesMarchandises = -soldeDe(s, {"701"});
  r.services = -soldeDe(s, {"706"});
  r.produitsDivers = -soldeDe(s, {"75"});
  r.achatsMarchandises = soldeDe(s, {"601"});
  r.variationStock = soldeDe(s, {"6031"});
  r.autresAchats = soldeAutresAchats(s);
  r.servicesExterieurs = soldeDe(s, {"61", "62", "63"});
  r.impotsTaxes = soldeDe(s, {"64"});
  r.autresCharges = soldeDe(s, {"65"});
  r.chargesPersonnel = soldeDe(s, {"66"});
  r.fraisFinanciers = soldeDe(s, {"67"});
  r.impotResultat = soldeDe(s, {"89"});
  calculerSousTotaux(r);
  return r;
}

// The balance sheet from the balances of every line before the end and before the start.
Bilan bilanDesSoldes(const Soldes& aFin, const Soldes& avantDebut) {
  Bilan b;
  for (const auto& [compte, solde] : aFin) classer(b, compte, solde);
  const std::int64_t cumul = -soldeDe(aFin, {"6", "7", "8"});
  b.passif.reportANouveau = -soldeDe(avantDebut, {"6", "7", "8"});
  b.passif.resultat = cumul - b.passif.reportANouveau;
  calculerTotaux(b);
  return b;
}

CompteDeResultat compteDeResultat(const std::vector<LigneJournal>& lignes, std::string_view debut,
                                  std::string_view fin) {
  return resultatDesSoldes(soldesParCompte(lignes, debut, fin, true));
}

Bilan bilan(const std::vector<LigneJournal>& lignes, std::string_view debut, std::string_view fin) {
  return bilanDesSoldes(soldesParCompte(lignes, "", fin, false),
                        soldesParCompte(lignes, "", debut, false));
}

TableauFlux tableauParNature(const FluxParNature& flux, std::int64_t ouvertures) {
  TableauFlux t;
  t.tresorerieDebut = ouvertures + flux.avantDebut;
  for (const auto& [nature, montant] : flux.montants) {
    if (nature == "transfert") continue;
    if (nature == "echeance-pret") {
      // The interest of the instalments is spent on operations, the rest repays the capital.
      const std::int64_t i = flux.interetsEcheances;
      const std::int64_t k = -montant - i;
      t.exploitation -= i;
      t.detail.autresExploitation -= i;
      t.financement -= k;
      t.detail.remboursements -= k;
    } else if (nature == "apport" || nature == "retrait" || nature == "pret-recu") {
      t.financement += montant;
      (nature == "pret-recu" ? t.detail.emprunts : t.detail.apportsRetraits) += montant;
    } else {
      ajouterExploitation(t, nature, montant);
    }
  }
  t.investissement = 0;
  t.variation = t.exploitation + t.financement;
  t.tresorerieFin = t.tresorerieDebut + t.variation;
  return t;
}

TableauFlux tableauDeFlux(const std::vector<Flux>& flux, const std::vector<Operation>& operations,
                          std::int64_t ouvertures, std::string_view debut, std::string_view fin) {
  const auto interets = interetsParOperation(operations);
  FluxParNature parNature;
  for (const Flux& f : flux) {
    if (f.nature == "transfert" || f.date >= fin) continue;
    if (f.date < debut) {
      parNature.avantDebut += f.montant;
      continue;
    }
    parNature.montants[f.nature] += f.montant;
    if (f.nature == "echeance-pret") {
      const std::string_view id = std::string_view(f.id).substr(f.id.starts_with("op:") ? 3 : 0);
      const auto it = interets.find(id);
      parNature.interetsEcheances += it == interets.end() ? 0 : it->second;
    }
  }
  return tableauParNature(parNature, ouvertures);
}

std::pair<std::string, std::string> periodeAnalyse(std::string_view cle,
                                                   std::int64_t maintenantMs) {
  int annee = 1970, mois = 1, jour = 1;
  lireJour(jourLocal(maintenantMs), annee, mois, jour);
  // Month numbers past 12 carry into the next year.
  const auto premier = [](int a, int m) {
    return texteDuJour(a + (m - 1) / 12, (m - 1) % 12 + 1, 1);
  };
  if (cle == "mois") return {premier(annee, mois), premier(annee, mois + 1)};
  if (cle == "trimestre") {
    const int debut = (mois - 1) / 3 * 3 + 1;
    return {premier(annee, debut), premier(annee, debut + 3)};
  }
  if (cle == "annee-prec") return {premier(annee - 1, 1), premier(annee, 1)};
  return {premier(annee, 1), premier(annee + 1, 1)};
}

}  // namespace kelvo
