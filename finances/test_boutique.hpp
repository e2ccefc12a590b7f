/*
 * Builds a repeatable pseudo-random shop for tests. tirerEvenements turns one seed into a list of
 * events, and a Boutique built from a seed takes them one by one through appliquer, which moves
 * the test clock, seeds a fresh Des from the event and hands it to the matching private method.
 * Those methods call the program's own save functions on the Store and remember the ids they get
 * back, so that later events can cancel earlier records. Refusals by the business rules are caught
 * and written to the same account of events as the successes.
 */
#pragma once
// A random shop for the books' tests: a seeded sequence of sales, client payments, write-offs,
// purchases, supplier payments, cancellations, money operations of every type, stock movements
// and account edits, written through the program's own rules into a real Store over two years of
// the test clock. Each event carries its own seed, so a failing shop can be cut down.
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

constexpr std::int64_t kJourMs = 86'400'000;
// Used both to space the events and to bound hand-entered dates, so the two stay on the same
// two-year span.
constexpr int kJoursHistoire = 730;

// Seeded draws; every event carries its own seed, so an event means the same records whichever
// other events are dropped while a failing shop is cut down.
class Des {
 public:
  explicit Des(std::uint64_t graine) : moteur_(graine) {}
  // Gives a number from 0 to n - 1. With n at 0 it returns 0 without drawing, which avoids a
  // division by zero but leaves the engine where it was.
  std::uint64_t sous(std::uint64_t n) { return n == 0 ? 0 : moteur_() % n; }
  // Both ends are included: entre(20, 79) draws sous(60), 0 to 59, and adds 20. The caller must
  // keep a <= b, since b - a + 1 is cast to an unsigned number.
  std::int64_t entre(std::int64_t a, std::int64_t b) {
    return a + static_cast<std::int64_t>(sous(static_cast<std::uint64_t>(b - a + 1)));
  }
  // The top 53 bits of the draw, scaled by 2^-53, give a double from 0 up to but not including 1.
  // So chance(0) is false on every draw and chance(1) is true on every draw.
  bool chance(double p) { return static_cast<double>(moteur_() >> 11) * 0x1.0p-53 < p; }
  template <class T>
  const T& parmi(const std::vector<T>& valeurs) {
    // The list must hold at least one value: for an empty one sous returns 0 and the index would
    // read past the end.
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

// The step is relative to the event before, so an event's date is the start of the shop plus all
// the steps applied up to it.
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
  // The multiplier and offset keep this generator from starting at the raw seed, which Boutique's
  // constructor uses for its own draws if given the same number.
  Des des(graine * 7919 + 17);
  const int nombre = static_cast<int>(des.entre(20, 79));
  // Steps are drawn from 0 to this maximum, so they average half of it and the whole list covers
  // about 730 days. With 40 events the maximum is 36.5 days, the mean 18.25, and 40 times that is
  // 730. A given list may end earlier or later.
  const std::int64_t pasMax = 2 * kJoursHistoire * kJourMs / nombre;
  std::vector<Evenement> evenements;
  for (int i = 0; i < nombre; ++i) {
    int tirage = static_cast<int>(des.sous(static_cast<std::uint64_t>(somme)));
    Genre genre = kPoids.front().first;
    // Weighted choice: the draw is reduced by each weight until it falls inside one. The weights
    // add up to 104; a draw of 35 passes vente (35 - 30 = 5) and stops at encaissement, since 5 <
    // 8.
    for (const auto& [g, poids] : kPoids) {
      if (tirage < poids) {
        genre = g;
        break;
      }
      tirage -= poids;
    }
    // The braces evaluate their items from left to right, so the step is drawn before the event's
    // seed. Swapping the two would change every shop a given seed produces.
    evenements.push_back({genre, des.entre(0, pasMax), des.sous(UINT64_MAX)});
  }
  return evenements;
}

// The order matters: vendre and acheter index the first three entries with a draw of 0 to 2. The
// fourth comes out through parmi alone.
const std::vector<std::string> kModesComptant{
    std::string(kModeEspeces), std::string(kModeMobileMoney), std::string(kModeBanque), "Chèque"};

// A shop in a fresh Store: accounts (some with negative or inactive openings), stocked articles
// with their start stock, services, clients, suppliers and tax obligations; then each event is
// written through the rule that the screens call, and told in `recit`.
class Boutique {
 public:
  // The accounts and the catalogue share one generator, so the order of these calls is part of
  // what a seed means. creerTiers draws nothing and gives every shop the same people.
  explicit Boutique(std::uint64_t graine) {
    Des des(graine);
    ouvrirComptes(des);
    creerCatalogue(des);
    creerTiers();
  }

  Store& store() { return *store_; }
  const Horloge& horloge() const { return horloge_; }
  std::int64_t maintenant() const { return maintenant_; }
  std::int64_t debut() const { return debut_; }
  const std::vector<std::string>& recit() const { return recit_; }

  // The clock moves even when the event is then refused, so later events keep their dates. Only
  // ErreurMetier is caught, as an expected answer of the rules; any other exception reaches the
  // test and fails it.
  void appliquer(const Evenement& e) {
    maintenant_ += e.pasMs;
    Des des(e.graine);
    try {
      ecrire(e.genre, des);
    } catch (const ErreurMetier& erreur) {
      noter(std::string("refusé : ") + erreur.what());
    }
  }

  // Read from the Store at each call, so accounts opened by modifierCompte can be drawn too. A
  // store with no saved account still gives the three default ids.
  std::vector<std::string> idsDesComptes() {
    std::vector<std::string> ids;
    for (const Compte& c : lireComptes(*store_)) ids.push_back(c.id);
    return ids;
  }
  // A hand-entered day of the history, at noon local time.
  std::string jourAuHasard(Des& des) const {
    // The day is drawn over the whole history whatever the clock says, so an entry may be dated
    // before or after the moment it is written.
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
      // "caisse" is the fixed id of a default account, so this edits that account instead of
      // adding one. Saving it also stores the other defaults, because enregistrerCompte writes the
      // whole list.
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
      // No id is sent, so each of these is a new account. They give some types a second account,
      // and the inactive ones make the choice of an account for a payment mode less obvious.
      const json fiche{{"nom", nom},
                       {"type", type},
                       {"soldeOuverture", des.entre(-100'000, 400'000)},
                       {"actif", des.chance(0.7)}};
      enregistrerCompte(*store_, fiche);
    }
    // Read back from the Store rather than noted at each save, so that the defaults appear in the
    // account of events as well.
    for (const Compte& c : lireComptes(*store_)) noter("compte " + versJson(c).dump());
  }

  void creerCatalogue(Des& des) {
    for (int i = 1; i <= 4; ++i) {
      const std::int64_t achat = des.entre(100, 5'000);
      // The sale price is the purchase price plus 0 to 2,000, so an article sells at cost at
      // worst, before discounts.
      const Article a = enregistrerArticle(*store_, horloge_,
                                           {{"nom", "Article " + std::to_string(i)},
                                            {"type", "article"},
                                            {"prixAchat", achat},
                                            {"prixVente", achat + des.entre(0, 2'000)}});
      // These are copies taken at creation. Later events draw their prices from them, not from
      // whatever the Store holds by then.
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
    // Written straight to the Store as a whole list. The ids and accounts must match kObligations
    // in completerImpot, or the tax payments would point to obligations that do not exist.
    enregistrer(*store_, cles::obligations,
                json::array({{{"id", "ob-is"}, {"nom", "Impôt sur le bénéfice"}, {"compte", "891"}},
                             {{"id", "ob-paie"}, {"nom", "Cotisations"}, {"compte", "43"}},
                             {{"id", "ob-tva"}, {"nom", "TVA"}, {"compte", "4441"}},
                             {{"id", "ob-patente"}, {"nom", "Patente"}, {"compte", "64"}}}));
  }

  // --- sales and clients ---

  LigneVente ligneAuHasard(Des& des) {
    LigneVente l;
    // Ten equal cases: 0 to 5 a stocked article, 6 and 7 a service, 8 a free-text line with a
    // price, 9 the same line for nothing.
    const auto genre = des.sous(10);
    if (genre < 6) {
      const Article& a = stockes_[des.sous(stockes_.size())];
      l.articleId = a.id;
      l.libelle = a.nom;
      // One time in five the quantity is a multiple of a half, from 0.5 to 4.5, so that stock
      // costs with fractions reach the profit calculation.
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
    // Drawn without looking at the line's price, so the discount can be larger than the line
    // itself.
    if (des.chance(0.2)) l.remise = static_cast<double>(des.entre(0, 800));
    return l;
  }

  void vendre(Des& des) {
    SaisieVente v;
    v.date = isoUtc(maintenant_);
    for (auto n = des.entre(1, 4); n > 0; --n) v.lignes.push_back(ligneAuHasard(des));
    if (des.chance(0.2)) v.remise = static_cast<double>(des.entre(0, 1'500));
    // Computed with the program's own totalVente from the same lines and discount that are sent,
    // so that the payment drawn below can be set against it.
    v.total = totalVente(v.lignes, v.remise);
    v.magasinId = std::string(kMagasinPrincipal);
    v.vendeur = "Test";
    // 0 to 2 is paid in full with that mode, 3 is on credit with nothing paid, 4 and 5 are paid in
    // part. The last two cases name a client, who owes the rest.
    const auto reglement = des.sous(6);
    if (reglement < 3) {  // paid in full
      v.mode = kModesComptant[reglement];
      v.paye = v.total;
    } else {
      v.clientId = des.parmi(clients_);
      v.mode = reglement == 3 ? std::string(kModeCredit) : des.parmi(kModesComptant);
      // A part payment lies strictly between 0 and the total, which needs a total of at least 2.
      // Below that entre(1, total - 1) would have no valid range, so nothing is paid.
      v.paye = reglement == 3 || v.total < 2 ? 0 : des.entre(1, v.total - 1);
      v.echeance = dateEcheance(jourLocal(maintenant_), kJoursEcheanceVente);
    }
    const Vente stockee = enregistrerVente(*store_, horloge_, v);
    // Reached only if the sale was accepted: a refusal leaves by exception above, so ventes_ holds
    // the ids of stored sales and nothing else.
    ventes_.push_back(stockee.id);
    noter("vente " + versJson(stockee).dump());
  }

  void encaisser(Des& des) {
    Encaissement p;
    p.clientId = des.parmi(clients_);
    // The amount, 0 included, ignores what the client owes. Whether it fits is left to the rule,
    // and a refusal ends up in the account of events.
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
    // Ids stay in the list after a cancellation, so the same sale can be drawn again.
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
      // The price varies by up to 50 around the article's own, which is at least 100, so it stays
      // at 50 or more.
      a.lignes.push_back({article.id, article.nom, static_cast<double>(des.entre(1, 20)),
                          article.prixAchat + des.entre(-50, 50)});
    }
    a.frais = des.chance(0.5) ? des.entre(0, 5'000) : 0;
    const std::int64_t total = totalAchat(a.lignes, static_cast<double>(a.frais));
    // 0 to 2 is paid in full with that mode. 3 and 4 are on credit, the first with nothing paid,
    // the second with a down payment of anything from 0 to the total, which includes the extra
    // costs.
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
    // The newest operation is stored at the head of the list, so front() is the one just saved. A
    // refused operation does not get this far.
    operations_.push_back(lireOperations(*store_)->front().id);
  }

  Operation operationAuHasard(Des& des) {
    // "depense" is listed twice, which gives it two chances in twelve.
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
    // Comes last because it builds on what is set above: a loan instalment splits montant, and
    // taxes and salaries cut their period from the date.
    completerOperation(o, des, comptes);
    return o;
  }

  void completerOperation(Operation& o, Des& des, const std::vector<std::string>& comptes) {
    if (o.type == "depense") {
      const auto categories = categoriesDepense();
      // Nine in ten name a real category; the rest are shared evenly between an unknown id and
      // none.
      o.categorie = des.chance(0.9)   ? std::string(categories[des.sous(categories.size())].id)
                    : des.chance(0.5) ? "inconnue"
                                      : "";
      if (des.chance(0.1)) o.pretId = "pret-1";
    } else if (o.type == "transfert") {
      // Sending the money back to its own account is refused by enregistrerOperation. parmi can
      // draw the same account as well, on top of these 5%.
      o.versCompteId = des.chance(0.05) ? o.compteId : des.parmi(comptes);
    } else if (o.type == "ecart-caisse") {
      // One time in five the direction is left unset, which the flows and the profit read as a
      // surplus.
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
    // Capital and interest add up to the amount: 100,000 with 30,000 of interest leaves 70,000 of
    // capital.
    const std::int64_t interets = des.chance(0.8) ? des.entre(0, o.montant) : 0;
    o.capital = static_cast<double>(o.montant - interets);
    // With no interest, the field is sometimes an explicit 0 and sometimes absent, two forms that
    // must count the same.
    if (interets > 0 || des.chance(0.5)) o.interets = static_cast<double>(interets);
  }

  static void completerImpot(Operation& o, Des& des) {
    // The last pair is a tax tied to no obligation. Account "43" is the one that partBenefice
    // leaves out of the profit.
    static const std::vector<std::pair<std::string, std::string>> kObligations{
        {"ob-is", "891"}, {"ob-paie", "43"}, {"ob-tva", "4441"}, {"ob-patente", "64"}, {"", ""}};
    const auto& [obligation, compte] = des.parmi(kObligations);
    o.obligationId = obligation;
    o.categorie = compte;
    o.periode = o.date.substr(0, 7);
  }

  // Net paid = gross − employee deductions − advance deducted, as the payroll makes it.
  static void completerSalaire(Operation& o, Des& des) {
    // Replaces the amount drawn earlier. For a gross of 100,000, 10% of deductions and a 5%
    // advance, 85,000 is paid; employer charges of 16,400 come on top and do not lower it. At most
    // 32% is withheld, so the net stays above 0.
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
    // An unknown id, used when there is nothing to cancel and one time in twenty otherwise, takes
    // the rule's refusal path. An operation cancelled twice takes it too.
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
    // The sign follows the type: opening stock and client returns come in, losses go out, and an
    // adjustment goes either way. The extra draw is made for adjustments alone.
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
      // Name and type are sent back unchanged, so only the opening balance and the use of the
      // account move.
      fiche.update({{"id", c.id}, {"nom", c.nom}, {"type", c.type}});
    } else {
      // Numbered from the length of the list. Accounts are added here and not removed, so the name
      // is new each time.
      fiche.update(
          {{"nom", "Compte " + std::to_string(comptes.size() + 1)}, {"type", des.parmi(kTypes)}});
    }
    noter("compte " + versJson(enregistrerCompte(*store_, fiche)).dump());
  }

  // Declared before store_ because members are destroyed in reverse order: the database closes
  // before its folder goes away.
  DossierTemporaire dossier_;
  std::unique_ptr<Store> store_ = Store::ouvrir(dossier_ / "kelvo.sqlite");
  std::int64_t debut_ = instantLocal(2025, 1, 1, 8, 0, 0);
  std::int64_t maintenant_ = debut_;
  // The clock reads maintenant_ through this object at each call, so the rules see the time that
  // appliquer has just set. The shop must therefore stay where it was built: a moved copy would
  // read the old object.
  Horloge horloge_{[this] { return maintenant_; }};
  std::vector<Article> stockes_, services_;
  std::vector<std::string> clients_, fournisseurs_, ventes_, achats_, operations_;
  std::vector<std::string> recit_;
};

}  // namespace
}  // namespace kelvo
