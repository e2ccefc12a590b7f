#include "outils/generateur_finances.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/store.hpp"
#include "outils/generateur_impots.hpp"
#include "outils/generateur_simulation.hpp"

namespace kelvo {

namespace {

using generation::arrondirA;
using generation::kHeureMs;
using generation::kMinuteMs;

// The accounts by rank, in stored order.
enum Rang : std::size_t { caisse, mobile, banque, epargne, wave, tontine, kNombreComptes };
using Soldes = std::array<std::int64_t, kNombreComptes>;

struct PetiteDepense {
  std::string_view categorie;
  double poids;
  Rang compte;
  std::string_view libelle;
};
// The small expenses of the days, by frequency, with the account they are usually paid from.
const std::vector<PetiteDepense>& petitesDepenses() {
  static const std::vector<PetiteDepense> liste{
      {"transport", 20, caisse, "Taxi-moto pour une livraison"},
      {"carburant", 14, caisse, "Carburant du tricycle"},
      {"emballages", 14, caisse, "Sachets et cartons"},
      {"autre", 12, caisse, "Divers"},
      {"telephone", 8, mobile, "Crédit de téléphone"},
      {"fournitures", 6, caisse, "Cahiers et stylos"},
      {"reparations", 5, caisse, "Réparation de l'étagère"},
      {"matieres", 5, caisse, "Matières pour l'atelier"},
      {"publicite", 3, mobile, "Annonce à la radio"},
      {"eau", 3, caisse, "Bidons d'eau"},
      {"frais-bancaires", 2, banque, "Frais de tenue de compte"},
      {"taxes", 2, caisse, "Taxe de marché"},
      {"salaires", 2, caisse, "Journalier pour le déchargement"},
      {"electricite", 2, mobile, "Recharge du compteur"},
      {"loyer", 2, wave, "Loyer du magasin annexe"}};
  return liste;
}

struct Employe {
  std::string id;
  std::int64_t brut = 0;
  Rang compte = banque;
  std::int64_t avance = 0;  // advanced and not yet deducted from pay
};

// A loan early in the history, then one every two years, each over two years at 12 % a year.
inline constexpr int kJourDuPret = 20;  // day of the history the bank first lends
inline constexpr int kJoursEntrePrets = 730;
inline constexpr double kDureePret = 24;
inline constexpr double kTauxPret = 12;
inline constexpr std::array<std::string_view, 3> kPreteurs{"Banque Atlantique", "BOA Niger",
                                                           "Ecobank"};

// A loan being repaid: its record, its schedule and how many rows are paid.
struct PretEnCours {
  Pret pret;
  std::vector<Echeance> lignes;
  std::size_t payees = 0;
};

// Runs the days: the trade's flows first, then the day's operations, then money is moved so
// that no account ends the day below zero.
class Tresorier {
 public:
  Tresorier(const Referentiel& r, const Activite& a, const ParametresBoutique& p,
            std::int64_t premierJour, int jours, Hasard& hasard);
  Finances executer();

 private:
  void lireCommerce(const Activite& a);
  void ouvrirComptes();
  void embaucher(std::size_t nombre);
  void journee(int j);
  void chargesDuMois(int j, int mois, int jour);
  void emprunter(int j, int annee, int mois, int jour);
  void rembourserPrets(int j, int annee, int mois, int jour);
  void payerLeMois(int j, int annee, int mois);
  void avancer(int j);
  void depensesDuJour(int j);
  void mouvementsDuJour(int j, int semaine);
  void equilibrer(int j);

  // Adds an operation of the day (hand-entered at noon, else made by the program in the evening)
  // and follows its flow unless it is cancelled.
  Operation& ajouter(int j, std::string_view type, Rang compte, std::int64_t montant,
                     std::string_view libelle, bool systeme = false);
  void transferer(int j, Rang de, Rang vers, std::int64_t montant, std::string_view libelle);
  std::int64_t part(double facteur, double pas) const { return arrondirA(recette_ * facteur, pas); }

  const ParametresBoutique& p_;
  Hasard& h_;
  std::int64_t premierJour_;
  int jours_;
  std::vector<std::int64_t> minuits_;  // local midnight of every day, and of the day after
  std::vector<Soldes> commerce_;       // per day: what the trade moved on each account
  double recette_ = 0;                 // average takings of a day
  Finances f_;
  Soldes soldes_{};
  std::vector<Employe> employes_;
  std::int64_t cotisations_ = 0;  // withheld and owed on pay, remitted the next month
  std::vector<PretEnCours> prets_;
  std::optional<ImpotsGeneres> impots_;
  std::map<int, std::vector<std::string>> numerosDesPrets_;  // by local year
  int samedis_ = 0;
  int sequence_ = 0;  // minutes between the program's operations of one evening
};

Rang rangDuMode(Mode mode) {
  return mode == Mode::mobile ? mobile : mode == Mode::banque ? banque : caisse;
}

Tresorier::Tresorier(const Referentiel& r, const Activite& a, const ParametresBoutique& p,
                     std::int64_t premierJour, int jours, Hasard& hasard)
    : p_(p), h_(hasard), premierJour_(premierJour), jours_(jours) {
  for (int j = 0; j <= jours; ++j) {
    int annee, mois, jour;
    jourDuNumero(premierJour + j, annee, mois, jour);
    minuits_.push_back(instantLocal(annee, mois, jour, 0, 0, 0));
  }
  lireCommerce(a);
  ouvrirComptes();
  embaucher(2 + 2 * r.magasins.size());
}

// The flows the treasury will read from the trade, by day and account; cancelled records move
// nothing.
void Tresorier::lireCommerce(const Activite& a) {
  commerce_.assign(static_cast<std::size_t>(jours_), Soldes{});
  auto jourDe = [&](std::int64_t ms) {
    const auto j = std::upper_bound(minuits_.begin(), minuits_.end(), ms) - minuits_.begin() - 1;
    return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(j, 0, jours_ - 1));
  };
  std::int64_t ventes = 0;
  std::vector<std::int64_t> ventesDuJour(static_cast<std::size_t>(jours_));
  for (const VenteGeneree& v : a.ventes) {
    if (v.annulee) continue;
    commerce_[jourDe(v.ms)][rangDuMode(v.mode)] += v.paye;
    ventes += v.total;
    ventesDuJour[jourDe(v.ms)] += v.total;
  }
  for (const PaiementGenere& e : a.encaissements)
    commerce_[jourDe(e.ms)][rangDuMode(e.mode)] += e.montant;
  for (const AchatGenere& x : a.achats) {
    if (!x.annule) commerce_[jourDe(x.ms)][rangDuMode(x.mode)] -= x.paye;
  }
  for (const PaiementGenere& f : a.paiementsFournisseurs) {
    commerce_[jourDe(f.ms)][rangDuMode(f.mode)] -= f.montant;
  }
  recette_ = std::max(10'000.0, static_cast<double>(ventes) / jours_);
  int annee, mois, jour;
  jourDuNumero(premierJour_, annee, mois, jour);
  impots_.emplace(texteDuJour(annee, mois, jour), part(1.5, 1'000));
  for (int j = 0; j < jours_; ++j) {
    jourDuNumero(premierJour_ + j, annee, mois, jour);
    impots_->vendre(texteDuJour(annee, mois, jour), ventesDuJour[static_cast<std::size_t>(j)]);
  }
}

void Tresorier::ouvrirComptes() {
  struct Ouverture {
    const char* id;
    const char* nom;
    const char* type;
    double jours;  // opening balance in days of takings
  };
  static constexpr Ouverture kComptes[kNombreComptes]{
      {"caisse", "Caisse", "caisse", 0.5}, {"mobile", "Mobile money", "mobile", 0.3},
      {"banque", "Banque", "banque", 12},  {nullptr, "Banque Atlantique (épargne)", "banque", 5},
      {nullptr, "Wave", "mobile", 0},      {nullptr, "Tontine du marché", "tontine", 0}};
  for (std::size_t k = 0; k < kNombreComptes; ++k) {
    Compte c;
    c.id = kComptes[k].id ? kComptes[k].id : identifiantGenere(p_.graine, GenreId::compte, k);
    char code[16];
    std::snprintf(code, sizeof code, "CPT-%04zu", k + 1);
    c.code = code;
    c.nom = kComptes[k].nom;
    c.type = kComptes[k].type;
    c.soldeOuverture = part(kComptes[k].jours, 5'000);
    soldes_[k] = c.soldeOuverture;
    f_.comptes.push_back(c);
  }
}

// Gross monthly pay of a shop employee, a twentieth to a sixth of a day's takings (50 000 to
// 150 000 for a shop taking a million a day), the first ones paid in cash.
void Tresorier::embaucher(std::size_t nombre) {
  for (std::size_t i = 0; i < nombre; ++i) {
    employes_.push_back({identifiantGenere(p_.graine, GenreId::employe, i),
                         std::max<std::int64_t>(40'000, part(h_.reel(0.05, 0.17), 1'000)),
                         i < 2 ? caisse : banque, 0});
  }
}

Finances Tresorier::executer() {
  for (int j = 0; j < jours_; ++j) journee(j);
  f_.obligations = impots_->obligations();
  return std::move(f_);
}

void Tresorier::journee(int j) {
  int annee, mois, jour;
  jourDuNumero(premierJour_ + j, annee, mois, jour);
  sequence_ = 0;
  for (std::size_t k = 0; k < kNombreComptes; ++k) soldes_[k] += commerce_[j][k];
  chargesDuMois(j, mois, jour);
  for (const ImpotDu& du : impots_->duJour(texteDuJour(annee, mois, jour))) {
    ImpotsGeneres::remplir(ajouter(j, "impot", banque, du.montant, ""), du);
  }
  if (j >= kJourDuPret && (j - kJourDuPret) % kJoursEntrePrets == 0) {
    emprunter(j, annee, mois, jour);
  }
  rembourserPrets(j, annee, mois, jour);
  avancer(j);
  depensesDuJour(j);
  mouvementsDuJour(j, static_cast<int>((premierJour_ + j + 4) % 7));  // 0 = Sunday
  int demainAnnee, demainMois, demain;
  jourDuNumero(premierJour_ + j + 1, demainAnnee, demainMois, demain);
  if (demain == 1) payerLeMois(j, annee, mois);
  equilibrer(j);
}

void Tresorier::chargesDuMois(int j, int mois, int jour) {
  if (jour == 1)
    ajouter(j, "depense", banque, part(0.9, 5'000), "Loyer du magasin").categorie = "loyer";
  if (jour == 5) {
    ajouter(j, "depense", banque, part(0.25, 500), "Facture d'électricité").categorie =
        "electricite";
  }
  if (jour == 8) ajouter(j, "depense", caisse, part(0.06, 100), "Facture d'eau").categorie = "eau";
  if (jour == 10) {
    ajouter(j, "depense", mobile, part(0.05, 100), "Forfait internet").categorie = "telephone";
  }
  if (jour == 15 && cotisations_ > 0) {
    Operation& o = ajouter(j, "impot", banque, cotisations_, "Cotisations et impôt sur salaires");
    o.categorie = "43";
    o.obligationId = "obligation-paie";
    o.periode = o.date.substr(0, 7);
    cotisations_ = 0;
  }
  if (mois == 4 && jour == 28) {
    Operation& o = ajouter(j, "impot", banque, part(2, 1'000), "Impôt minimum forfaitaire");
    o.categorie = "891";
    o.obligationId = "obligation-benefice";
    o.periode = o.date.substr(0, 4);
  }
}

// Fifteen days of takings lent to the bank account, the money received and the file fees paid
// that day, as the loans screen records them; equal instalments and equal capital in turn.
void Tresorier::emprunter(int j, int annee, int mois, int jour) {
  const std::size_t k = prets_.size();
  PretEnCours en;
  Pret& p = en.pret;
  p.id = identifiantGenere(p_.graine, GenreId::pret, k);
  std::vector<std::string>& numeros = numerosDesPrets_[annee];
  p.numero = prochainNumero(numeros, "PRT", annee);
  numeros.push_back(p.numero);
  p.preteur = std::string(kPreteurs[k % kPreteurs.size()]);
  p.compteId = f_.comptes[banque].id;
  p.montant = part(15, 100'000);
  p.tauxAnnuel = kTauxPret;
  p.dureeMois = kDureePret;
  p.premiereEcheance = ajouterMois(texteDuJour(annee, mois, jour), 1);
  p.methode = std::string(k % 2 == 0 ? kMethodeAnnuites : kMethodeCapitalConstant);
  p.frais = part(0.1, 500);
  Operation& recu =
      ajouter(j, "pret-recu", banque, p.montant, "Prêt " + p.numero + " – " + p.preteur);
  recu.pretId = p.id;
  p.date = recu.date;
  if (p.frais > 0) {
    Operation& frais = ajouter(j, "depense", banque, p.frais, "Frais de dossier " + p.numero);
    frais.categorie = "frais-bancaires";
    frais.pretId = p.id;
    // The program's own, never typed twice: a copy marked cancelled is made the live one.
    if (frais.annulee) {
      frais.annulee = false;
      frais.motifAnnulation.clear();
      soldes_[banque] -= frais.montant;
    }
  }
  en.lignes = echeancier(p);
  f_.prets.push_back(p);
  prets_.push_back(std::move(en));
}

// Each instalment is paid in the evening of its day, in rank order, from the loan's account.
void Tresorier::rembourserPrets(int j, int annee, int mois, int jour) {
  const std::string aujourdhui = texteDuJour(annee, mois, jour);
  for (PretEnCours& en : prets_) {
    while (en.payees < en.lignes.size() && en.lignes[en.payees].date <= aujourdhui) {
      const Echeance& e = en.lignes[en.payees++];
      Operation& o = ajouter(
          j, "echeance-pret", banque, e.total,
          "Échéance " + std::to_string(e.n) + " – " + en.pret.numero + " (" + en.pret.preteur + ")",
          true);
      o.pretId = en.pret.id;
      o.capital = static_cast<double>(e.capital);
      o.interets = static_cast<double>(e.interets);
      o.numeroEcheance = e.n;
    }
  }
}

// Net pay = gross − contributions and income tax withheld − the advance deducted (at most half
// of what remains); the employer's contributions are owed with the withholdings.
void Tresorier::payerLeMois(int j, int annee, int mois) {
  char periode[8];
  std::snprintf(periode, sizeof periode, "%04d-%02d", annee, mois);
  for (Employe& e : employes_) {
    const std::int64_t retenues = arrondirMontant(static_cast<double>(e.brut) * 0.0525) +
                                  arrondirMontant(std::max<double>(0, e.brut - 60'000) * 0.1);
    const std::int64_t deduite = std::min(e.avance, (e.brut - retenues) / 2);
    const std::int64_t charges = arrondirMontant(static_cast<double>(e.brut) * 0.164);
    e.avance -= deduite;
    Operation& o = ajouter(j, "salaire", e.compte, e.brut - retenues - deduite,
                           std::string("Salaire ") + periode, true);
    o.periode = periode;
    o.employeId = e.id;
    o.brut = static_cast<double>(e.brut);
    if (deduite > 0) o.avanceDeduite = static_cast<double>(deduite);
    o.retenuesSociales = static_cast<double>(retenues);
    o.chargesPatronales = static_cast<double>(charges);
    cotisations_ += retenues + charges;
  }
}

void Tresorier::avancer(int j) {
  for (Employe& e : employes_) {
    if (!h_.chance(0.01)) continue;
    const std::int64_t montant = arrondirA(static_cast<double>(e.brut) * 0.2, 1'000);
    ajouter(j, "avance", caisse, montant, "Avance sur salaire", true).employeId = e.id;
    e.avance += montant;
  }
}

// The small expenses that make most of the operations: about operationsParVente per sale in
// all, two a day being the other kinds; three per cent of the takings together.
void Tresorier::depensesDuJour(int j) {
  static const std::vector<double> cumul = [] {
    std::vector<double> c;
    double s = 0;
    for (const PetiteDepense& d : petitesDepenses()) c.push_back(s += d.poids);
    return c;
  }();
  const double attendu = std::max(0.5, p_.operationsParVente * p_.ventesParJour - 2.0);
  const auto nombre = static_cast<int>(attendu * h_.reel(0.8, 1.2) + h_.reel());
  const double budget = recette_ * 0.03 / std::max(1.0, attendu);
  for (int i = 0; i < nombre; ++i) {
    const PetiteDepense& d = petitesDepenses()[h_.selonCumul(cumul)];
    const std::int64_t montant =
        std::max<std::int64_t>(100, arrondirA(budget * h_.reel(0.3, 1.7), 25));
    ajouter(j, "depense", d.compte, montant, d.libelle).categorie = std::string(d.categorie);
  }
}

void Tresorier::mouvementsDuJour(int j, int semaine) {
  if (h_.chance(0.6)) {
    Operation& o = ajouter(j, "ecart-caisse", caisse, arrondirA(h_.reel(25, 2'000), 25),
                           "Comptage de la caisse", true);
    o.sens = h_.chance(0.6) ? -1 : 1;
    if (*o.sens > 0) soldes_[caisse] += 2 * o.montant;  // followed as a shortage when added
  }
  if (h_.chance(0.25))
    ajouter(j, "retrait", caisse, part(h_.reel(0.02, 0.05), 1'000), "Dépense de la famille");
  if (h_.chance(0.08))
    ajouter(j, "autre-recette", caisse, part(h_.reel(0.01, 0.05), 500), "Vente de cartons vides");
  if (h_.chance(0.01))
    ajouter(j, "apport", banque, part(h_.reel(1, 3), 10'000), "Apport de l'exploitant");
  if (semaine == 6) {
    transferer(j, caisse, tontine, part(0.4, 1'000), "Cotisation de la tontine");
    if (++samedis_ % 13 == 0)
      transferer(j, tontine, banque, soldes_[tontine], "Main de la tontine");
  }
  if (semaine == 1) transferer(j, mobile, wave, part(0.05, 500), "Rechargement Wave");
  if (soldes_[caisse] > 3 * recette_) {
    transferer(j, caisse, banque, arrondirA(soldes_[caisse] - recette_, 5'000),
               "Versement à la banque");
  }
  if (soldes_[mobile] > 4 * recette_) {
    transferer(j, mobile, banque, arrondirA(soldes_[mobile] - recette_, 5'000),
               "Retrait mobile vers la banque");
  }
  if (soldes_[banque] > 25 * recette_ && h_.chance(0.05)) {
    transferer(j, banque, epargne, part(2, 10'000), "Épargne");
  }
}

// An account below zero at the end of the day is refilled from the best-provided one, or by the
// owner when none can.
void Tresorier::equilibrer(int j) {
  for (std::size_t k = 0; k < kNombreComptes; ++k) {
    if (soldes_[k] >= 0) continue;
    const std::int64_t besoin =
        (-soldes_[k] + 9'999) / 10'000 * 10'000 + (k == caisse ? part(0.5, 5'000) : 0);
    const auto riche = static_cast<std::size_t>(std::max_element(soldes_.begin(), soldes_.end()) -
                                                soldes_.begin());
    if (riche != k && soldes_[riche] >= besoin) {
      transferer(j, static_cast<Rang>(riche), static_cast<Rang>(k), besoin, "Renflouement");
    } else {
      ajouter(j, "apport", static_cast<Rang>(k), besoin, "Apport de l'exploitant");
    }
  }
}

Operation& Tresorier::ajouter(int j, std::string_view type, Rang compte, std::int64_t montant,
                              std::string_view libelle, bool systeme) {
  const auto jour = static_cast<std::size_t>(j);
  int annee, mois, numero;
  jourDuNumero(premierJour_ + j, annee, mois, numero);
  OperationGeneree g;
  g.annee = annee;
  Operation& o = g.fiche;
  o.date = systeme ? isoUtc(minuits_[jour] + 19 * kHeureMs + (sequence_++) * kMinuteMs)
                   : midiLocal(texteDuJour(annee, mois, numero));
  o.type = std::string(type);
  o.compteId = f_.comptes[compte].id;
  o.montant = std::max<std::int64_t>(1, montant);
  o.libelle = std::string(libelle);
  // Now and then a hand-entered entry is typed twice and the copy cancelled.
  if (!systeme && (type == "depense" || type == "retrait" || type == "autre-recette") &&
      h_.chance(0.02)) {
    o.annulee = true;
    o.motifAnnulation = "Saisie en double";
  }
  if (!o.annulee)
    soldes_[compte] +=
        (type == "apport" || type == "autre-recette" || type == "pret-recu" ? 1 : -1) * o.montant;
  f_.operations.push_back(std::move(g));
  return f_.operations.back().fiche;
}

void Tresorier::transferer(int j, Rang de, Rang vers, std::int64_t montant,
                           std::string_view libelle) {
  if (montant <= 0 || soldes_[de] < montant) return;
  Operation& o = ajouter(j, "transfert", de, montant, libelle);
  o.versCompteId = f_.comptes[vers].id;
  soldes_[vers] += montant;
}

}  // namespace

Finances genererFinances(const Referentiel& r, const Activite& a, const ParametresBoutique& p,
                         std::int64_t premierJour, int jours, Hasard& hasard) {
  return Tresorier(r, a, p, premierJour, jours, hasard).executer();
}

void ecrireFinances(Store& store, Finances& f, std::uint64_t graine, BilanBoutique& bilan) {
  std::vector<Fiche> fiches;
  for (const Compte& c : f.comptes) fiches.push_back(versFiche(versJson(c)));
  if (!store.remplacerCollection(cles::comptes, fiches)) throw ErreurStockage();
  bilan.comptes = fiches.size();
  std::stable_sort(f.operations.begin(), f.operations.end(),
                   [](const auto& x, const auto& y) { return x.fiche.date < y.fiche.date; });
  std::map<int, int> compteurs;
  for (std::size_t rang = 0; rang < f.operations.size(); ++rang) {
    OperationGeneree& g = f.operations[rang];
    char numero[32];
    std::snprintf(numero, sizeof numero, "OPE-%04d-%06d", g.annee, ++compteurs[g.annee]);
    g.fiche.id = identifiantGenere(graine, GenreId::operation, rang);
    g.fiche.numero = numero;
    bilan.operationsAnnulees += g.fiche.annulee;
  }
  fiches.clear();
  fiches.reserve(f.operations.size());
  // Newest first; equal dates: the later made first, as a front insert leaves them.
  for (auto g = f.operations.rbegin(); g != f.operations.rend(); ++g) {
    fiches.push_back(versFiche(versJson(g->fiche)));
  }
  if (!store.remplacerCollection(cles::operations, fiches)) throw ErreurStockage();
  bilan.operations = fiches.size();
  // The loans, newest first, as the program keeps them.
  fiches.clear();
  for (auto p = f.prets.rbegin(); p != f.prets.rend(); ++p)
    fiches.push_back(versFiche(versJson(*p)));
  if (!fiches.empty() && !store.remplacerCollection(cles::prets, fiches)) throw ErreurStockage();
  if (!f.obligations.empty()) ecrireObligations(store, f.obligations);
}

}  // namespace kelvo
