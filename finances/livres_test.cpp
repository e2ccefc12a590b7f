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

namespace kelvo {
namespace {

using nlohmann::json;

constexpr std::uint64_t kBoutiques = 200;
constexpr std::int64_t kJourMs = 86'400'000;
constexpr int kJoursHistoire = 730;

// Seeded draws; every event carries its own seed, so an event means the same records whichever
// other events are dropped while a failing shop is cut down.
class Des {
 public:
  explicit Des(std::uint64_t graine) : moteur_(graine) {}
  std::uint64_t sous(std::uint64_t n) { return n == 0 ? 0 : moteur_() % n; }
  std::int64_t entre(std::int64_t a, std::int64_t b) {
    return a + static_cast<std::int64_t>(sous(static_cast<std::uint64_t>(b - a + 1)));
  }
  bool chance(double p) { return static_cast<double>(moteur_() >> 11) * 0x1.0p-53 < p; }
  template <class T>
  const T& parmi(const std::vector<T>& valeurs) {
    return valeurs[sous(valeurs.size())];
  }

 private:
  std::mt19937_64 moteur_;
};

enum class Genre {
  vente,
  encaissement,
  creance,
  achat,
  paiementFournisseur,
  annulationVente,
  annulationAchat,
  operation,
  annulationOperation,
  mouvement,
  compte,
};

struct Evenement {
  Genre genre;
  std::int64_t pasMs;  // how far the clock moves before it
  std::uint64_t graine;
};

// Between 20 and 79 events spread over the two years, sales and operations the most frequent.
std::vector<Evenement> tirerEvenements(std::uint64_t graine) {
  static const std::vector<std::pair<Genre, int>> kPoids{{Genre::vente, 30},
                                                         {Genre::encaissement, 8},
                                                         {Genre::creance, 3},
                                                         {Genre::achat, 8},
                                                         {Genre::paiementFournisseur, 5},
                                                         {Genre::annulationVente, 4},
                                                         {Genre::annulationAchat, 3},
                                                         {Genre::operation, 28},
                                                         {Genre::annulationOperation, 4},
                                                         {Genre::mouvement, 8},
                                                         {Genre::compte, 3}};
  int somme = 0;
  for (const auto& [genre, poids] : kPoids) somme += poids;
  Des des(graine * 7919 + 17);
  const int nombre = static_cast<int>(des.entre(20, 79));
  const std::int64_t pasMax = 2 * kJoursHistoire * kJourMs / nombre;
  std::vector<Evenement> evenements;
  for (int i = 0; i < nombre; ++i) {
    int tirage = static_cast<int>(des.sous(static_cast<std::uint64_t>(somme)));
    Genre genre = kPoids.front().first;
    for (const auto& [g, poids] : kPoids) {
      if (tirage < poids) {
        genre = g;
        break;
      }
      tirage -= poids;
    }
    evenements.push_back({genre, des.entre(0, pasMax), des.sous(UINT64_MAX)});
  }
  return evenements;
}

const std::vector<std::string> kModesComptant{
    std::string(kModeEspeces), std::string(kModeMobileMoney), std::string(kModeBanque), "Chèque"};

// A shop in a fresh Store: accounts (some with negative or inactive openings), stocked articles
// with their start stock, services, clients, suppliers and tax obligations; then each event is
// written through the rule that the screens call, and told in `recit`.
class Boutique {
 public:
  explicit Boutique(std::uint64_t graine) {
    Des des(graine);
    ouvrirComptes(des);
    creerCatalogue(des);
    creerTiers();
  }

  Store& store() { return *store_; }
  std::int64_t maintenant() const { return maintenant_; }
  std::int64_t debut() const { return debut_; }
  const std::vector<std::string>& recit() const { return recit_; }

  void appliquer(const Evenement& e) {
    maintenant_ += e.pasMs;
    Des des(e.graine);
    try {
      ecrire(e.genre, des);
    } catch (const ErreurMetier& erreur) {
      noter(std::string("refusé : ") + erreur.what());
    }
  }

  std::vector<std::string> idsDesComptes() {
    std::vector<std::string> ids;
    for (const Compte& c : lireComptes(*store_)) ids.push_back(c.id);
    return ids;
  }
  // A hand-entered day of the history, at noon local time.
  std::string jourAuHasard(Des& des) const {
    return midiLocal(
        jourLocal(debut_ + static_cast<std::int64_t>(des.sous(kJoursHistoire)) * kJourMs));
  }

 private:
  void ecrire(Genre genre, Des& des) {
    switch (genre) {
      case Genre::vente:
        return vendre(des);
      case Genre::encaissement:
        return encaisser(des);
      case Genre::creance:
        return radier(des);
      case Genre::achat:
        return acheter(des);
      case Genre::paiementFournisseur:
        return payerFournisseur(des);
      case Genre::annulationVente:
        return annulerUneVente(des);
      case Genre::annulationAchat:
        return annulerUnAchat(des);
      case Genre::operation:
        return saisirOperation(des);
      case Genre::annulationOperation:
        return annulerUneOperation(des);
      case Genre::mouvement:
        return bougerStock(des);
      case Genre::compte:
        return modifierCompte(des);
    }
  }

  void noter(const std::string& texte) { recit_.push_back(isoUtc(maintenant_) + " " + texte); }

  void ouvrirComptes(Des& des) {
    lireComptes(*store_);
    if (des.chance(0.6)) {
      enregistrerCompte(*store_, {{"id", "caisse"},
                                  {"nom", "Caisse"},
                                  {"type", "caisse"},
                                  {"soldeOuverture", des.entre(-20'000, 300'000)},
                                  {"actif", true}});
    }
    const std::vector<std::pair<const char*, const char*>> autres{{"Banque 2", "banque"},
                                                                  {"Tontine du marché", "tontine"},
                                                                  {"Wave", "mobile"},
                                                                  {"Ancienne caisse", "caisse"},
                                                                  {"Tontine 2", "tontine"}};
    for (const auto& [nom, type] : autres) {
      if (!des.chance(0.6)) continue;
      const json fiche{{"nom", nom},
                       {"type", type},
                       {"soldeOuverture", des.entre(-100'000, 400'000)},
                       {"actif", des.chance(0.7)}};
      enregistrerCompte(*store_, fiche);
    }
    for (const Compte& c : lireComptes(*store_)) noter("compte " + versJson(c).dump());
  }

  void creerCatalogue(Des& des) {
    for (int i = 1; i <= 4; ++i) {
      const std::int64_t achat = des.entre(100, 5'000);
      const Article a = enregistrerArticle(*store_, horloge_,
                                           {{"nom", "Article " + std::to_string(i)},
                                            {"type", "article"},
                                            {"prixAchat", achat},
                                            {"prixVente", achat + des.entre(0, 2'000)}});
      stockes_.push_back(a);
      // Whole quantities at whole costs: the opening stock is booked without rounding.
      if (des.chance(0.7)) {
        const Mouvement m = mouvementManuel(*store_, horloge_, a.id, kMagasinPrincipal,
                                            static_cast<double>(des.entre(1, 50)), "initial",
                                            static_cast<double>(achat), "Stock de départ");
        noter("mouvement " + versJson(m).dump());
      }
    }
    for (int i = 1; i <= 2; ++i) {
      services_.push_back(enregistrerArticle(*store_, horloge_,
                                             {{"nom", "Service " + std::to_string(i)},
                                              {"type", "service"},
                                              {"prixVente", des.entre(500, 10'000)}}));
    }
  }

  void creerTiers() {
    for (const char* nom : {"Awa Diallo", "Moussa Traoré", "Fatou Sow"}) {
      clients_.push_back(enregistrerClient(*store_, horloge_, {{"nom", nom}}).id);
    }
    for (const char* nom : {"Sahel Distribution", "Grossiste du port"}) {
      fournisseurs_.push_back(enregistrerFournisseur(*store_, horloge_, {{"nom", nom}}).id);
    }
    enregistrer(*store_, cles::obligations,
                json::array({{{"id", "ob-is"}, {"nom", "Impôt sur le bénéfice"}, {"compte", "891"}},
                             {{"id", "ob-paie"}, {"nom", "Cotisations"}, {"compte", "43"}},
                             {{"id", "ob-tva"}, {"nom", "TVA"}, {"compte", "4441"}},
                             {{"id", "ob-patente"}, {"nom", "Patente"}, {"compte", "64"}}}));
  }

  // --- sales and clients ---

  LigneVente ligneAuHasard(Des& des) {
    LigneVente l;
    const auto genre = des.sous(10);
    if (genre < 6) {
      const Article& a = stockes_[des.sous(stockes_.size())];
      l.articleId = a.id;
      l.libelle = a.nom;
      l.quantite = des.chance(0.2) ? 0.5 * static_cast<double>(des.entre(1, 9))
                                   : static_cast<double>(des.entre(1, 6));
      l.prixUnitaire = static_cast<double>(a.prixVente);
    } else if (genre < 8) {
      const Article& s = services_[des.sous(services_.size())];
      l.articleId = s.id;
      l.libelle = s.nom;
      l.prixUnitaire = static_cast<double>(s.prixVente);
    } else {
      l.libelle = "Divers";
      l.quantite = static_cast<double>(des.entre(1, 3));
      l.prixUnitaire = genre == 9 ? 0 : static_cast<double>(des.entre(50, 3'000));  // a gift
    }
    if (des.chance(0.2)) l.remise = static_cast<double>(des.entre(0, 800));
    return l;
  }

  void vendre(Des& des) {
    SaisieVente v;
    v.date = isoUtc(maintenant_);
    for (auto n = des.entre(1, 4); n > 0; --n) v.lignes.push_back(ligneAuHasard(des));
    if (des.chance(0.2)) v.remise = static_cast<double>(des.entre(0, 1'500));
    v.total = totalVente(v.lignes, v.remise);
    v.magasinId = std::string(kMagasinPrincipal);
    v.vendeur = "Test";
    const auto reglement = des.sous(6);
    if (reglement < 3) {  // paid in full
      v.mode = kModesComptant[reglement];
      v.paye = v.total;
    } else {
      v.clientId = des.parmi(clients_);
      v.mode = reglement == 3 ? std::string(kModeCredit) : des.parmi(kModesComptant);
      v.paye = reglement == 3 || v.total < 2 ? 0 : des.entre(1, v.total - 1);
      v.echeance = dateEcheance(jourLocal(maintenant_), kJoursEcheanceVente);
    }
    const Vente stockee = enregistrerVente(*store_, horloge_, v);
    ventes_.push_back(stockee.id);
    noter("vente " + versJson(stockee).dump());
  }

  void encaisser(Des& des) {
    Encaissement p;
    p.clientId = des.parmi(clients_);
    p.montant = des.entre(0, 40'000);
    p.mode = des.parmi(kModesComptant);
    if (des.chance(0.3)) p.date = jourAuHasard(des);
    noter("encaissement " + versJson(enregistrerEncaissement(*store_, horloge_, p)).dump());
  }

  void radier(Des& des) {
    const CreancePerdue perte =
        enregistrerCreancePerdue(*store_, horloge_, des.parmi(clients_),
                                 static_cast<double>(des.entre(0, 30'000)), "Client parti");
    noter("créance perdue " + versJson(perte).dump());
  }

  void annulerUneVente(Des& des) {
    if (ventes_.empty()) return noter("aucune vente à annuler");
    const std::string id = des.parmi(ventes_);
    const Vente v = annulerVente(*store_, horloge_, id, des.chance(0.9) ? "Erreur" : " ");
    noter("annulation de la vente " + v.numero);
  }

  // --- purchases and suppliers ---

  void acheter(Des& des) {
    SaisieAchat a;
    a.fournisseurId = des.parmi(fournisseurs_);
    a.magasinId = std::string(kMagasinPrincipal);
    for (auto n = des.entre(1, 3); n > 0; --n) {
      const Article& article = stockes_[des.sous(stockes_.size())];
      a.lignes.push_back({article.id, article.nom, static_cast<double>(des.entre(1, 20)),
                          article.prixAchat + des.entre(-50, 50)});
    }
    a.frais = des.chance(0.5) ? des.entre(0, 5'000) : 0;
    const std::int64_t total = totalAchat(a.lignes, static_cast<double>(a.frais));
    const auto reglement = des.sous(5);
    a.mode = reglement < 3 ? kModesComptant[reglement] : std::string(kModeCredit);
    a.paye = reglement < 3 ? total : reglement == 3 ? 0 : des.entre(0, total);
    const Achat stocke = enregistrerAchat(*store_, horloge_, a);
    achats_.push_back(stocke.id);
    noter("achat " + versJson(stocke).dump());
  }

  void payerFournisseur(Des& des) {
    PaiementFournisseur p;
    p.fournisseurId = des.parmi(fournisseurs_);
    p.montant = static_cast<double>(des.entre(0, 60'000));
    p.mode = des.parmi(kModesComptant);
    noter("paiement fournisseur " +
          versJson(enregistrerPaiementFournisseur(*store_, horloge_, p)).dump());
  }

  void annulerUnAchat(Des& des) {
    if (achats_.empty()) return noter("aucun achat à annuler");
    const auto achat = annulerAchat(*store_, horloge_, des.parmi(achats_), "Retour");
    noter("annulation de l'achat " + (achat ? achat->numero : std::string("déjà annulé")));
  }

  // --- money ---

  void saisirOperation(Des& des) {
    const Operation o = operationAuHasard(des);
    noter("opération " + versJson(enregistrerOperation(*store_, horloge_, o)).dump());
    operations_.push_back(lireOperations(*store_)->front().id);
  }

  Operation operationAuHasard(Des& des) {
    static const std::vector<std::string> kTypes{
        "depense",   "retrait",       "apport", "transfert", "autre-recette", "ecart-caisse",
        "pret-recu", "echeance-pret", "impot",  "avance",    "salaire",       "depense"};
    const std::vector<std::string> comptes = idsDesComptes();
    Operation o;
    o.type = des.parmi(kTypes);
    o.date = des.chance(0.7) ? jourAuHasard(des) : isoUtc(maintenant_);
    o.compteId = des.parmi(comptes);
    o.libelle = des.chance(0.5) ? "Saisie " + o.type : "";
    // Now and then a cent that the rule rounds, or nothing at all, which it refuses.
    o.montant = des.entre(1, 200'000);
    if (des.chance(0.03)) o.montant = 0;
    completerOperation(o, des, comptes);
    return o;
  }

  void completerOperation(Operation& o, Des& des, const std::vector<std::string>& comptes) {
    if (o.type == "depense") {
      const auto categories = categoriesDepense();
      o.categorie = des.chance(0.9)   ? std::string(categories[des.sous(categories.size())].id)
                    : des.chance(0.5) ? "inconnue"
                                      : "";
      if (des.chance(0.1)) o.pretId = "pret-1";
    } else if (o.type == "transfert") {
      o.versCompteId = des.chance(0.05) ? o.compteId : des.parmi(comptes);
    } else if (o.type == "ecart-caisse") {
      if (!des.chance(0.2)) o.sens = des.chance(0.5) ? 1 : -1;
    } else if (o.type == "pret-recu") {
      o.pretId = "pret-1";
    } else if (o.type == "echeance-pret") {
      completerEcheance(o, des);
    } else if (o.type == "impot") {
      completerImpot(o, des);
    } else if (o.type == "avance") {
      o.employeId = "emp-1";
    } else if (o.type == "salaire") {
      completerSalaire(o, des);
    }
  }

  static void completerEcheance(Operation& o, Des& des) {
    o.pretId = "pret-1";
    o.numeroEcheance = static_cast<double>(des.entre(1, 12));
    if (des.chance(0.15)) return;  // the amount alone: all of it is capital
    const std::int64_t interets = des.chance(0.8) ? des.entre(0, o.montant) : 0;
    o.capital = static_cast<double>(o.montant - interets);
    if (interets > 0 || des.chance(0.5)) o.interets = static_cast<double>(interets);
  }

  static void completerImpot(Operation& o, Des& des) {
    static const std::vector<std::pair<std::string, std::string>> kObligations{
        {"ob-is", "891"}, {"ob-paie", "43"}, {"ob-tva", "4441"}, {"ob-patente", "64"}, {"", ""}};
    const auto& [obligation, compte] = des.parmi(kObligations);
    o.obligationId = obligation;
    o.categorie = compte;
    o.periode = o.date.substr(0, 7);
  }

  // Net paid = gross − employee deductions − advance deducted, as the payroll makes it.
  static void completerSalaire(Operation& o, Des& des) {
    const std::int64_t brut = des.entre(40'000, 300'000);
    const std::int64_t retenues = brut * des.entre(0, 12) / 100;
    const std::int64_t avance = des.chance(0.4) ? brut * des.entre(1, 20) / 100 : 0;
    const std::int64_t charges = des.chance(0.7) ? brut * 164 / 1000 : 0;
    o.brut = static_cast<double>(brut);
    o.retenuesSociales = static_cast<double>(retenues);
    if (avance > 0 || des.chance(0.5)) o.avanceDeduite = static_cast<double>(avance);
    if (charges > 0 || des.chance(0.5)) o.chargesPatronales = static_cast<double>(charges);
    o.montant = brut - retenues - avance;
    o.employeId = "emp-1";
    o.periode = o.date.substr(0, 7);
  }

  void annulerUneOperation(Des& des) {
    const std::string id =
        operations_.empty() || des.chance(0.05) ? "inconnue" : des.parmi(operations_);
    noter("annulation de l'opération " +
          annulerOperation(*store_, id, des.chance(0.95) ? "Erreur de saisie" : "").numero);
  }

  // --- stock and accounts ---

  void bougerStock(Des& des) {
    static const std::vector<std::string> kTypes{
        "initial", "perte", "casse", "peremption", "consommation", "ajustement", "retour-client"};
    const Article& a = stockes_[des.sous(stockes_.size())];
    const std::string type = des.parmi(kTypes);
    const bool entree =
        type == "initial" || type == "retour-client" || (type == "ajustement" && des.chance(0.5));
    const double quantite = static_cast<double>(des.entre(1, 10)) * (entree ? 1 : -1);
    const Mouvement m = mouvementManuel(*store_, horloge_, a.id, kMagasinPrincipal, quantite, type,
                                        static_cast<double>(a.prixAchat + des.entre(-20, 20)), "");
    noter("mouvement " + versJson(m).dump());
  }

  // Edits the opening balance and the use of an account, or opens a new one.
  void modifierCompte(Des& des) {
    const std::vector<Compte> comptes = lireComptes(*store_);
    static const std::vector<std::string> kTypes{"caisse", "mobile", "banque", "tontine"};
    json fiche{{"soldeOuverture", des.entre(-50'000, 200'000)}, {"actif", des.chance(0.7)}};
    if (des.chance(0.7)) {
      const Compte& c = comptes[des.sous(comptes.size())];
      fiche.update({{"id", c.id}, {"nom", c.nom}, {"type", c.type}});
    } else {
      fiche.update(
          {{"nom", "Compte " + std::to_string(comptes.size() + 1)}, {"type", des.parmi(kTypes)}});
    }
    noter("compte " + versJson(enregistrerCompte(*store_, fiche)).dump());
  }

  DossierTemporaire dossier_;
  std::unique_ptr<Store> store_ = Store::ouvrir(dossier_ / "kelvo.sqlite");
  std::int64_t debut_ = instantLocal(2025, 1, 1, 8, 0, 0);
  std::int64_t maintenant_ = debut_;
  Horloge horloge_{[this] { return maintenant_; }};
  std::vector<Article> stockes_, services_;
  std::vector<std::string> clients_, fournisseurs_, ventes_, achats_, operations_;
  std::vector<std::string> recit_;
};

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
