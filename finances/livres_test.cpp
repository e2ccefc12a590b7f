// The books balance whatever the records. Each random shop is a seeded sequence of sales, client
// payments, write-offs, purchases, supplier payments, cancellations, money operations of every
// type, stock movements and account edits, written through the program's own rules into a real
// Store over two years of the test clock; then the journal, the balance of the accounts, the
// statements and the treasury are held to the rules that must hold for any records. A failing
// shop is cut down to the fewest events that still fail and printed with its seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "finances/etats.hpp"
#include "finances/journal.hpp"
#include "finances/tresorerie.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"
#include "vente/achats.hpp"
#include "vente/clients.hpp"
#include "vente/registre.hpp"
#include "vente/ventes.hpp"

#include "finances/test_boutique.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

constexpr std::uint64_t kBoutiques = 200;


// --- the rules of the books ---

// Collects the rules broken by a shop, each told in one line.
class Constats {
 public:
  template <class... Parties>
  void exiger(bool tenu, const Parties&... parties) {
    if (tenu || defauts_.size() >= 12) return;
    std::ostringstream texte;
    (texte << ... << parties);
    defauts_.push_back(texte.str());
  }
  const std::vector<std::string>& defauts() const { return defauts_; }

 private:
  std::vector<std::string> defauts_;
};

std::string decrire(const LigneJournal& l) {
  return l.date + " " + l.journal + " " + l.piece + " " + l.compte + " D " +
         std::to_string(l.debit) + " C " + std::to_string(l.credit);
}

struct Totaux {
  std::int64_t debit = 0, credit = 0;
};
Totaux totaux(const std::vector<LigneJournal>& lignes) {
  Totaux t;
  for (const LigneJournal& l : lignes) {
    t.debit += l.debit;
    t.credit += l.credit;
  }
  return t;
}

// Every line a debit or a credit, never both; debit = credit in total, per piece of each
// journal and per month; lines in date then piece order.
void verifierJournal(const std::vector<LigneJournal>& lignes, Constats& c) {
  std::map<std::string, std::int64_t> parPiece, parMois;
  for (const LigneJournal& l : lignes) {
    c.exiger((l.debit > 0 && l.credit == 0) || (l.debit == 0 && l.credit > 0),
             "journal line neither a debit alone nor a credit alone: ", decrire(l));
    parPiece[l.journal + " " + l.piece] += l.debit - l.credit;
    parMois[l.date.substr(0, 7)] += l.debit - l.credit;
  }
  const Totaux t = totaux(lignes);
  c.exiger(t.debit == t.credit, "journal total debit ", t.debit, " != credit ", t.credit);
  for (const auto& [piece, ecart] : parPiece)
    c.exiger(ecart == 0, "piece ", piece, " off by ", ecart);
  for (const auto& [mois, ecart] : parMois) c.exiger(ecart == 0, "month ", mois, " off by ", ecart);
  const bool trie = std::is_sorted(lignes.begin(), lignes.end(), [](const auto& a, const auto& b) {
    return std::tie(a.date, a.piece) < std::tie(b.date, b.piece);
  });
  c.exiger(trie, "journal not sorted by date then piece");
}

// One row per account in number order, each solde debit − credit, the journal's totals.
void verifierBalance(const std::vector<LigneJournal>& lignes, Constats& c) {
  const std::vector<LigneBalance> balance = balanceDesComptes(lignes);
  Totaux t;
  for (std::size_t i = 0; i < balance.size(); ++i) {
    const LigneBalance& b = balance[i];
    t.debit += b.debit;
    t.credit += b.credit;
    c.exiger(b.solde == b.debit - b.credit, "balance row ", b.compte, " solde ", b.solde);
    c.exiger(i == 0 || balance[i - 1].compte < b.compte, "balance rows out of order at ", b.compte);
  }
  const Totaux journal = totaux(lignes);
  c.exiger(t.debit == journal.debit && t.credit == journal.credit, "balance totals ", t.debit, "/",
           t.credit, " differ from the journal's ", journal.debit, "/", journal.credit);
}

std::int64_t somme(const std::map<std::string, std::int64_t>& soldes) {
  std::int64_t total = 0;
  for (const auto& [compte, solde] : soldes) total += solde;
  return total;
}

std::int64_t ouvertures(const std::vector<Compte>& comptes) {
  std::int64_t total = 0;
  for (const Compte& c : comptes) total += c.soldeOuverture;
  return total;
}

std::vector<Flux> fluxAvant(const std::vector<Flux>& flux, const std::string& fin) {
  std::vector<Flux> avant;
  for (const Flux& f : flux) {
    if (f.date < fin) avant.push_back(f);
  }
  return avant;
}

// What the records say moved, summed apart from the flows: paid at sale and at purchase, client
// and supplier payments, operations by the sign of their type (a transfer moves nothing overall).
std::int64_t mouvementsDesFiches(const DonneesFinancieres& d) {
  std::int64_t total = 0;
  for (const Vente& v : *d.ventes) total += v.annulee ? 0 : v.paye;
  for (const Encaissement& e : *d.encaissements) total += e.annule ? 0 : e.montant;
  for (const Achat& a : *d.achats) total -= a.annule ? 0 : a.paye;
  for (const PaiementFournisseur& p : *d.paiementsFournisseurs) total -= arrondirMontant(p.montant);
  for (const Operation& o : *d.operations) {
    if (o.annulee || o.type == "transfert") continue;
    const int signe = o.type == "ecart-caisse" ? o.sens.value_or(1)
                      : o.type == "apport" || o.type == "autre-recette" || o.type == "pret-recu"
                          ? 1
                          : -1;
    total += signe * o.montant;
  }
  return total;
}

// Flows in date order, each on a known account; the balances sum to the openings plus what the
// records moved.
void verifierTresorerie(const DonneesFinancieres& d, const std::vector<Flux>& flux, Constats& c) {
  const bool trie = std::is_sorted(flux.begin(), flux.end(),
                                   [](const Flux& a, const Flux& b) { return a.date < b.date; });
  c.exiger(trie, "treasury flows not in date order");
  const auto soldes = soldesDesComptes(d.comptes, flux);
  std::set<std::string> ids;
  for (const Compte& compte : d.comptes) ids.insert(compte.id);
  for (const auto& [id, solde] : soldes)
    c.exiger(ids.count(id) == 1, "flow on unknown account ", id);
  const std::int64_t attendu = ouvertures(d.comptes) + mouvementsDesFiches(d);
  c.exiger(somme(soldes) == attendu, "sum of balances ", somme(soldes), " != openings + records ",
           attendu);
}

// The statements of [S, E): their lines balance, assets = liabilities, FR − BFR = net treasury =
// "Trésorerie à la fin" = the balances over the flows before E, stock = stock value at E, and the
// income statement's result is the balance sheet's result of the period.
void verifierEtats(const ModeleComptable& modele, const DonneesFinancieres& d,
                   const std::vector<Flux>& flux, const std::string& s, const std::string& e,
                   Constats& c) {
  const std::string periode = "[" + s + ", " + e + ") ";
  const std::vector<LigneJournal> lignes = ecrituresEtats(modele, s, e);
  const Totaux t = totaux(lignes);
  c.exiger(t.debit == t.credit, periode, "statement lines debit ", t.debit, " != credit ",
           t.credit);
  const Bilan b = bilan(lignes, s, e);
  c.exiger(b.actif.total == b.passif.total, periode, "balance sheet assets ", b.actif.total,
           " != liabilities ", b.passif.total);
  c.exiger(b.tresorerieNette == b.fondsRoulement - b.besoinFondsRoulement, periode, "net treasury ",
           b.tresorerieNette, " != FR − BFR ", b.fondsRoulement - b.besoinFondsRoulement);
  c.exiger(b.actif.stocks == modele.valeurStockAu(e), periode, "stocks ", b.actif.stocks,
           " != stock value ", modele.valeurStockAu(e));
  const CompteDeResultat r = compteDeResultat(lignes, s, e);
  c.exiger(r.resultatNet == b.passif.resultat, periode, "net result ", r.resultatNet,
           " != balance sheet result ", b.passif.resultat);

  const TableauFlux tf = tableauDeFlux(flux, *d.operations, ouvertures(d.comptes), s, e);
  const std::int64_t fin = somme(soldesDesComptes(d.comptes, fluxAvant(flux, e)));
  const std::int64_t debut = somme(soldesDesComptes(d.comptes, fluxAvant(flux, s)));
  c.exiger(tf.tresorerieFin == fin, periode, "cash at the end ", tf.tresorerieFin,
           " != balances before the end ", fin);
  c.exiger(tf.tresorerieDebut == debut, periode, "cash at the start ", tf.tresorerieDebut,
           " != balances before the start ", debut);
  c.exiger(tf.investissement == 0 && tf.variation == tf.exploitation + tf.financement, periode,
           "cash-flow variation ", tf.variation, " != operating + financing");
  c.exiger(b.tresorerieNette == tf.tresorerieFin, periode, "balance sheet net treasury ",
           b.tresorerieNette, " != cash at the end ", tf.tresorerieFin);
}

// The analysis periods around the last day, then arbitrary ones (before every record, inside,
// across the years, after everything).
std::vector<std::pair<std::string, std::string>> periodes(Boutique& boutique,
                                                          std::uint64_t graine) {
  std::vector<std::pair<std::string, std::string>> liste;
  for (const char* cle : {"mois", "trimestre", "annee", "annee-prec"}) {
    liste.push_back(periodeAnalyse(cle, boutique.maintenant()));
  }
  liste.emplace_back("2024-06-01", "2024-07-01");
  liste.emplace_back("2024-01-01", "2030-01-01");
  Des des(graine + 101);
  for (int i = 0; i < 3; ++i) {
    const std::int64_t debut = boutique.debut() + des.entre(-40, kJoursHistoire) * kJourMs;
    liste.emplace_back(jourLocal(debut), jourLocal(debut + des.entre(1, 400) * kJourMs));
  }
  return liste;
}

struct Apercu {
  std::map<std::string, std::int64_t> soldes;
  std::vector<EntreesSorties> entreesSorties;
  std::int64_t benefice = 0;
};

Apercu apercevoir(Store& store, const std::vector<std::pair<std::string, std::string>>& ps) {
  const DonneesFinancieres d = lireDonneesFinancieres(store);
  const std::vector<Flux> flux = fluxDeTresorerie(d);
  Apercu a{soldesDesComptes(d.comptes, flux), {}, 0};
  for (const auto& [s, e] : ps) a.entreesSorties.push_back(entreesSorties(flux, s, e));
  a.benefice = calculerBenefice(d, "2024", "2030", obligationsImpotBenefice(store)).benefice;
  return a;
}

// A transfer between two accounts (inactive ones too) leaves money in and out, the total of the
// balances and the profit as they were, and moves exactly its amount between the two.
void verifierTransfert(Boutique& boutique, std::uint64_t graine,
                       const std::vector<std::pair<std::string, std::string>>& ps, Constats& c) {
  Des des(graine + 211);
  const std::vector<std::string> comptes = boutique.idsDesComptes();
  Operation t;
  t.type = "transfert";
  t.date = boutique.jourAuHasard(des);
  t.compteId = des.parmi(comptes);
  do {
    t.versCompteId = des.parmi(comptes);
  } while (t.versCompteId == t.compteId);
  t.montant = des.entre(1, 500'000);
  const Apercu avant = apercevoir(boutique.store(), ps);
  enregistrerOperation(boutique.store(), Horloge{[&] { return boutique.maintenant(); }}, t);
  const Apercu apres = apercevoir(boutique.store(), ps);
  const std::string quoi = "after a transfer of " + std::to_string(t.montant) + " from " +
                           t.compteId + " to " + t.versCompteId + " on " + t.date + ": ";
  for (std::size_t i = 0; i < ps.size(); ++i) {
    const EntreesSorties& a = avant.entreesSorties[i];
    const EntreesSorties& b = apres.entreesSorties[i];
    c.exiger(a.entrees == b.entrees && a.sorties == b.sorties, quoi, "money in/out of [",
             ps[i].first, ", ", ps[i].second, ") ", a.entrees, "/", a.sorties, " became ",
             b.entrees, "/", b.sorties);
  }
  c.exiger(somme(avant.soldes) == somme(apres.soldes), quoi, "sum of balances changed");
  c.exiger(apres.soldes.at(t.compteId) == avant.soldes.at(t.compteId) - t.montant &&
               apres.soldes.at(t.versCompteId) == avant.soldes.at(t.versCompteId) + t.montant,
           quoi, "the two balances did not move by its amount");
  c.exiger(avant.benefice == apres.benefice, quoi, "profit changed");
}

// What the shops held, summed over all of them: shops whose events were all refused, or that
// never reached an account rule, would prove nothing.
struct Couverture {
  std::set<std::string> typesOperation, modesVente, comptesJournal;
  int ventesAnnulees = 0, achatsAnnules = 0, operationsAnnulees = 0;

  void compter(const DonneesFinancieres& d, const std::vector<LigneJournal>& journal) {
    for (const Operation& o : *d.operations) {
      typesOperation.insert(o.type);
      operationsAnnulees += o.annulee;
    }
    for (const Vente& v : *d.ventes) {
      modesVente.insert(v.mode);
      ventesAnnulees += v.annulee;
    }
    for (const Achat& a : *d.achats) achatsAnnules += a.annule;
    for (const LigneJournal& l : journal) comptesJournal.insert(l.compte);
  }
};

// The profit is its breakdown added up, whatever the period.
void verifierBenefice(const DonneesFinancieres& d, const std::set<std::string>& obligations,
                      const std::string& s, const std::string& e, Constats& c) {
  const DetailBenefice b = calculerBenefice(d, s, e, obligations);
  const std::int64_t somme = b.ventes - b.coutVentes - b.depenses - b.pertesStock -
                             b.creancesPerdues + b.ecartsCaisse + b.autresRecettes - b.interets -
                             b.impotsBenefice - b.salaires;
  c.exiger(b.benefice == somme, "[", s, ", ", e, ") profit ", b.benefice, " != its breakdown ",
           somme);
}

void verifierLivres(Boutique& boutique, std::uint64_t graine, Constats& c, Couverture& vu) {
  Store& store = boutique.store();
  const DonneesFinancieres d = lireDonneesFinancieres(store);
  const auto services = articlesServices(store);
  const std::vector<LigneJournal> journal = ecrituresComptables(d, services);
  vu.compter(d, journal);
  verifierJournal(journal, c);
  verifierBalance(journal, c);
  const std::vector<Flux> flux = fluxDeTresorerie(d);
  verifierTresorerie(d, flux, c);
  const ModeleComptable modele = modeleComptable(d, services);
  const auto ps = periodes(boutique, graine);
  const std::set<std::string> obligations = obligationsImpotBenefice(store);
  for (const auto& [s, e] : ps) {
    verifierEtats(modele, d, flux, s, e, c);
    verifierBenefice(d, obligations, s, e, c);
  }
  // The screen's statements, summed in one pass, are those of the statement lines.
  for (const auto& [s, e] : ps) {
    const EtatsFinanciers vus = etatsFinanciers(store, s, e);
    const std::vector<LigneJournal> lignes = ecrituresEtats(modele, s, e);
    const Bilan b = bilan(lignes, s, e);
    const CompteDeResultat r = compteDeResultat(lignes, s, e);
    c.exiger(vus.bilan.actif.total == b.actif.total && vus.bilan.passif.total == b.passif.total &&
                 vus.bilan.passif.resultat == b.passif.resultat &&
                 vus.bilan.passif.reportANouveau == b.passif.reportANouveau &&
                 vus.bilan.actif.stocks == b.actif.stocks &&
                 vus.bilan.besoinFondsRoulement == b.besoinFondsRoulement,
             "[", s, ", ", e, ") etatsFinanciers: balance sheet differs from its lines");
    c.exiger(vus.compteDeResultat.resultatNet == r.resultatNet &&
                 vus.compteDeResultat.valeurAjoutee == r.valeurAjoutee &&
                 vus.compteDeResultat.chiffreAffaires == r.chiffreAffaires &&
                 vus.compteDeResultat.variationStock == r.variationStock,
             "[", s, ", ", e, ") etatsFinanciers: income statement differs from its lines");
  }
  const EtatsFinanciers etats = etatsFinanciers(store, "2025-01-01", "2027-01-01");
  c.exiger(etats.bilan.actif.total == etats.bilan.passif.total,
           "etatsFinanciers: assets != liabilities");
  const std::int64_t tresorerie = somme(soldesDesComptes(d.comptes, fluxAvant(flux, "2027-01-01")));
  c.exiger(etats.flux.tresorerieFin == tresorerie, "etatsFinanciers: cash at the end ",
           etats.flux.tresorerieFin, " != balances of every account ", tresorerie);
  verifierTransfert(boutique, graine, ps, c);
}

struct Resultat {
  std::vector<std::string> defauts;
  std::vector<std::string> recit;
};

Resultat jouer(std::uint64_t graine, const std::vector<Evenement>& evenements, Couverture& vu) {
  Boutique boutique(graine);
  for (const Evenement& e : evenements) boutique.appliquer(e);
  Constats c;
  try {
    verifierLivres(boutique, graine, c, vu);
  } catch (const std::exception& erreur) {
    c.exiger(false, "exception while checking: ", erreur.what());
  }
  return {c.defauts(), boutique.recit()};
}

Resultat jouer(std::uint64_t graine, const std::vector<Evenement>& evenements) {
  Couverture vu;
  return jouer(graine, evenements, vu);
}

// Drops every event whose absence keeps the shop failing, last first, until none can go.
std::vector<Evenement> reduire(std::uint64_t graine, std::vector<Evenement> evenements) {
  for (bool reduit = true; reduit;) {
    reduit = false;
    for (std::size_t i = evenements.size(); i-- > 0;) {
      std::vector<Evenement> essai = evenements;
      essai.erase(essai.begin() + static_cast<std::ptrdiff_t>(i));
      if (!jouer(graine, essai).defauts.empty()) {
        evenements = std::move(essai);
        reduit = true;
      }
    }
  }
  return evenements;
}

std::string rapport(std::uint64_t graine, const Resultat& r) {
  std::ostringstream texte;
  texte << "shop seed " << graine << ", smallest failing sequence (setup, then the events):\n";
  for (const std::string& ligne : r.recit) texte << "  " << ligne << "\n";
  texte << "broken:\n";
  for (const std::string& defaut : r.defauts) texte << "  " << defaut << "\n";
  return texte.str();
}

// The Stores of the test live in memory when the machine offers it: thousands of small writes
// would otherwise each wait for the disk.
class TemporairesEnMemoire {
 public:
  TemporairesEnMemoire() {
    if (const char* actuel = std::getenv("TMPDIR")) precedent_ = actuel;
    std::error_code erreur;
    if (std::filesystem::is_directory("/dev/shm", erreur)) setenv("TMPDIR", "/dev/shm", 1);
  }
  ~TemporairesEnMemoire() {
    if (precedent_) {
      setenv("TMPDIR", precedent_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  TemporairesEnMemoire(const TemporairesEnMemoire&) = delete;
  TemporairesEnMemoire& operator=(const TemporairesEnMemoire&) = delete;

 private:
  std::optional<std::string> precedent_;
};

TEST(LivresTest, LesLivresSEquilibrentQuellesQueSoientLesFiches) {
  FuseauTemporaire fuseau{"Africa/Niamey"};
  TemporairesEnMemoire memoire;
  Couverture vu;
  int echecs = 0;
  for (std::uint64_t graine = 1; graine <= kBoutiques && echecs < 3; ++graine) {
    const std::vector<Evenement> evenements = tirerEvenements(graine);
    if (jouer(graine, evenements, vu).defauts.empty()) continue;
    ++echecs;
    const std::vector<Evenement> plusPetite = reduire(graine, evenements);
    ADD_FAILURE() << rapport(graine, jouer(graine, plusPetite));
  }
  for (const TypeOperation& t : typesOperation()) {
    EXPECT_TRUE(vu.typesOperation.count(std::string(t.type))) << t.type << " never stored";
  }
  for (std::string_view mode : kModesPaiement) {
    EXPECT_TRUE(vu.modesVente.count(std::string(mode))) << mode << " never sold with";
  }
  for (const char* compte : {"104",  "162", "401",  "411",  "421",   "43",  "521",  "5212", "552",
                             "5522", "571", "5712", "5718", "57182", "601", "6015", "651",  "658",
                             "661",  "664", "671",  "701",  "706",   "758", "891",  "4441", "64"}) {
    EXPECT_TRUE(vu.comptesJournal.count(compte)) << "no journal line on " << compte;
  }
  EXPECT_GT(vu.ventesAnnulees, 0);
  EXPECT_GT(vu.achatsAnnules, 0);
  EXPECT_GT(vu.operationsAnnulees, 0);
}

}  // namespace
}  // namespace kelvo
