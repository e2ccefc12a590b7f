#pragma once
// The SYSCOHADA statements of a period: income statement, balance sheet with working capital,
// and cash-flow statement, computed from the generated journal completed with opening entries
// (money accounts, opening stock, stock at the start and its change over the period) and from
// the treasury flows; and their A4 printout.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finances/journal.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {

class Traducteur;

struct OuvertureCompte {
  std::string compte;  // accounting account of a money account
  std::int64_t montant = 0;
};
struct ApportStock {
  std::string date;
  double valeur = 0;  // quantite × coutUnitaire of an "initial" movement
};
struct ModeleComptable {
  // The journal (null: none), shared with the journal screen's copy of the same records.
  std::shared_ptr<const std::vector<LigneJournal>> ecritures;
  std::vector<OuvertureCompte> ouvertures;
  // The stock value of the movements dated (first ten characters) before the day D (YYYY-MM-DD).
  std::function<std::int64_t(std::string_view)> valeurStockAu;
  std::vector<ApportStock> apportsStock;
};
// The model of all the bundle's records: the journal (with the service articles), each money
// account's opening balance on its accounting account ("571" when unmapped), the stock value at
// any day (movements sorted once, each day answered from that order) and the opening stock.
ModeleComptable modeleComptable(const DonneesFinancieres& donnees,
                                const std::unordered_set<std::string>& services);
// The lines of the statements for [debut, fin) (YYYY-MM-DD): the journal before fin, the
// opening entries, the opening stock, and the two inventory lines of the period.
std::vector<LigneJournal> ecrituresEtats(const ModeleComptable& modele, std::string_view debut,
                                         std::string_view fin);

struct CompteDeResultat {
  std::int64_t ventesMarchandises = 0, services = 0, produitsDivers = 0, chiffreAffaires = 0,
               achatsMarchandises = 0, variationStock = 0, margeCommerciale = 0, autresAchats = 0,
               servicesExterieurs = 0, impotsTaxes = 0, autresCharges = 0, valeurAjoutee = 0,
               chargesPersonnel = 0, excedentBrut = 0, resultatExploitation = 0,
               fraisFinanciers = 0, resultatFinancier = 0, resultatActivitesOrdinaires = 0,
               impotResultat = 0, resultatNet = 0;
};
struct Bilan {
  struct Actif {
    std::int64_t stocks = 0, creancesClients = 0, autresCreances = 0, tresorerie = 0, total = 0;
  } actif;
  struct Passif {
    std::int64_t capital = 0, compteExploitant = 0, reportANouveau = 0, resultat = 0,
                 capitauxPropres = 0, dettesFinancieres = 0, fournisseurs = 0,
                 dettesFiscalesSociales = 0, autresDettes = 0, tresorerie = 0, total = 0;
  } passif;
  std::int64_t fondsRoulement = 0, besoinFondsRoulement = 0, tresorerieNette = 0;
};
struct TableauFlux {
  std::int64_t tresorerieDebut = 0, exploitation = 0, investissement = 0, financement = 0,
               variation = 0, tresorerieFin = 0;
  struct Detail {
    std::int64_t encaissementsClients = 0, paiementsFournisseurs = 0, salaires = 0,
                 autresExploitation = 0, apportsRetraits = 0, emprunts = 0, remboursements = 0;
  } detail;
};

CompteDeResultat compteDeResultat(const std::vector<LigneJournal>& lignes, std::string_view debut,
                                  std::string_view fin);
Bilan bilan(const std::vector<LigneJournal>& lignes, std::string_view debut, std::string_view fin);
// `ouvertures` = the sum of soldeOuverture of every money account, active or not.
TableauFlux tableauDeFlux(const std::vector<Flux>& flux, const std::vector<Operation>& operations,
                          std::int64_t ouvertures, std::string_view debut, std::string_view fin);

// Debit − credit per account.
using SoldesParCompte = std::map<std::string, std::int64_t, std::less<>>;
// The income statement of the balances of the period's lines (opening lines excluded).
CompteDeResultat resultatDesSoldes(const SoldesParCompte& periode);
// The balance sheet of the balances of every line before the end and before the start.
Bilan bilanDesSoldes(const SoldesParCompte& aFin, const SoldesParCompte& avantDebut);

// What the cash-flow statement reads of the flows: per nature the total of [debut, fin), the
// interest of the loan instalments in it, and the flows before debut, transfers left out.
struct FluxParNature {
  std::map<std::string, std::int64_t, std::less<>> montants;
  std::int64_t interetsEcheances = 0;
  std::int64_t avantDebut = 0;
};
// The cash-flow statement of those sums and the opening balances of all money accounts.
TableauFlux tableauParNature(const FluxParNature& flux, std::int64_t ouvertures);

struct EtatsFinanciers {
  CompteDeResultat compteDeResultat;
  Bilan bilan;
  TableauFlux flux;
};
// The three results for [debut, fin) from fresh store data, read from the derived tables of the
// books (finances/livres.hpp) and the stock value kept by valeurStockEnregistree.
EtatsFinanciers etatsFinanciers(const Store& store, std::string_view debut, std::string_view fin);
// The statements' own lines of [debut, fin) (openings, opening stock, inventory): ecrituresEtats
// of a model without journal. `valeurStockAu` gives the stock value at a day.
std::vector<LigneJournal> lignesPropresDesEtats(
    const std::vector<Compte>& comptes, const std::vector<ApportStock>& apports,
    const std::function<std::int64_t(std::string_view)>& valeurStockAu, std::string_view debut,
    std::string_view fin);
// The stock value at the day `jour` (YYYY-MM-DD) of the stored movements, as valeurStockAu of
// the model gives it; read from the monthly states the stock's derived table keeps.
std::int64_t valeurStockEnregistree(const Store& store, std::string_view jour);

// The period [start, end) of a key "mois", "trimestre", "annee" (any other) or "annee-prec",
// from the local date of maintenantMs, as YYYY-MM-DD texts.
std::pair<std::string, std::string> periodeAnalyse(std::string_view cle, std::int64_t maintenantMs);

}  // namespace kelvo
