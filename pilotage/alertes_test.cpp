/*
 * Checks the alert rules on a real store in a temporary folder, with records written around a
 * fixed day. The fixture's helpers write one record each, then ids, liste and trouver compute the
 * whole list again, so a check sees everything written before it. Most tests take one rule through
 * a table of cases at its limits; the last ones check the order of the rules, refused modules, the
 * rights of each role, and the screens that show the list or its count. Records are added at the
 * head of their collection, which explains the newest-first orders expected here.
 */
#include "pilotage/alertes.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "acces/connexion.hpp"
#include "acces/coquille.hpp"
#include "acces/roles.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "core/traduction.hpp"
#include "pilotage/ecran_alertes.hpp"
#include "vente/ventes.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// A business whose records are written straight into the store, dated around `jour`.
class AlertesTest : public ::testing::Test {
 protected:
  // Members are built in this order: the time zone is set before any date is computed, and the
  // folder exists before the store is opened in it. They go in reverse, so the store is destroyed
  // before its folder.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Today for the helpers and for liste. A test may change it, and records written afterwards are
  // dated from the new value.
  std::string jour = "2026-03-10";
  // Shared by all the helpers, so a number is not given twice within a test, even to records of
  // different kinds.
  int compteur = 0;

  std::string suivant() { return std::to_string(++compteur); }

  std::vector<Alerte> liste(const ModuleVoulu& voulu = {}) {
    return listeAlertes(*store, jour, traducteurDe(*store), voulu);
  }
  std::vector<std::string> ids(const ModuleVoulu& voulu = {}) {
    std::vector<std::string> resultat;
    for (const Alerte& a : liste(voulu)) resultat.push_back(a.id);
    return resultat;
  }
  // Computes the list again and returns the alert with this id, or nullptr. The pointer leads into
  // a static vector that the next call replaces, so it must be used before then.
  const Alerte* trouver(const std::string& id) {
    static std::vector<Alerte> derniere;
    derniere = liste();
    for (const Alerte& a : derniere) {
      if (a.id == id) return &a;
    }
    return nullptr;
  }

  // The default ceiling of 0 means no ceiling, which keeps the second client rule silent.
  void client(const std::string& id, const std::string& nom, double plafond = 0) {
    enregistrerEnTete(
        *store, cles::clients,
        {{{"id", id}, {"code", "CLI-000" + suivant()}, {"nom", nom}, {"plafond", plafond}}});
  }
  // A credit sale of `reste` left to pay, due `retard` days before today.
  void credit(const std::string& clientId, std::int64_t reste, std::int64_t retard) {
    Vente v;
    v.id = "v" + suivant();
    // compteur was just advanced by suivant, so the number ends like the id: "v3" goes with a
    // number ending in 3.
    v.numero = "REC-2026-00000" + std::to_string(compteur);
    // The sale is dated a week before its due date. A retard of 5 gives a sale 12 days ago, due 5
    // days ago; a retard of -3 gives a sale 4 days ago, due in 3 days.
    v.date = isoUtc(*lireDate(dateEcheance(jour, -retard - 7)));
    v.clientId = clientId;
    // A single free line without an article: the sale creates a debt and names nothing from the
    // catalogue.
    v.lignes = {{std::nullopt, "Divers", 1, static_cast<double>(reste), 0}};
    v.total = reste;
    v.paye = 0;
    v.mode = "Crédit";
    v.echeance = dateEcheance(jour, -retard);
    enregistrerEnTete(*store, cles::ventes, {versJson(v)});
  }
  void article(const std::string& id, double stockMin, double stock, std::string type = "article",
               bool actif = true, double stockMax = 0) {
    enregistrerEnTete(*store, cles::articles,
                      {{{"id", id},
                        {"code", "ART-000" + suivant()},
                        {"nom", "Article " + id},
                        {"type", type},
                        {"stockMin", stockMin},
                        {"stockMax", stockMax},
                        {"actif", actif}}});
    // Stock comes from movements, not from the article's own record. With a stock of 0 no movement
    // is written, so that case also covers an article that has not moved yet.
    if (stock != 0) {
      enregistrerEnTete(*store, cles::mouvements,
                        {{{"id", "m" + suivant()},
                          {"date", isoUtc(*lireDate(jour))},
                          {"articleId", id},
                          {"magasinId", "principal"},
                          {"quantite", stock},
                          {"type", "initial"},
                          {"coutUnitaire", 100}}});
    }
  }
  // 120000 over 12 months at a rate of 0 makes instalments of 10000, the amount the messages are
  // expected to show. dansJours places the first one, and a negative value puts it in the past.
  void pret(const std::string& id, std::int64_t dansJours, bool annule = false) {
    enregistrerEnTete(*store, cles::prets,
                      {{{"id", id},
                        {"numero", "PRT-2026-00000" + suivant()},
                        {"preteur", "BOA"},
                        {"compteId", "banque"},
                        {"montant", 120000},
                        {"tauxAnnuel", 0},
                        {"dureeMois", 12},
                        {"premiereEcheance", dateEcheance(jour, dansJours)},
                        {"annule", annule}}});
  }
  // The record is taken by value and completed here, so a test can pass the same one twice and get
  // two operations. These four fields replace whatever the caller gave.
  void operation(json o) {
    o["id"] = "op" + suivant();
    o["numero"] = "OPE-2026-00000" + std::to_string(compteur);
    o["date"] = isoUtc(*lireDate(jour));
    o["annulee"] = false;
    enregistrerEnTete(*store, cles::operations, {o});
  }
  // Owed since `depuis`: the periods that end on or before it are not.
  void obligationMensuelle(const std::string& id, int jourLimite,
                           const std::string& depuis = "2026-02-01") {
    // Unlike the helpers that add at the head, this replaces the whole collection: there is one
    // obligation at a time, and a loop over cases starts afresh at each call.
    ecrireValeur(*store, cles::obligations,
                 json::array({{{"id", id},
                               {"nom", "TVA (régime du réel)"},
                               {"frequence", "mensuelle"},
                               {"jour", jourLimite},
                               {"base", "fixe"},
                               {"montantFixe", 5000},
                               {"actif", true},
                               {"depuis", depuis}}}));
  }
  void employe(const std::string& id, const std::string& nom, const std::string& entree,
               bool actif = true) {
    enregistrerEnTete(*store, cles::employes,
                      {{{"id", id},
                        {"code", "EMP-000" + suivant()},
                        {"nom", nom},
                        {"montantBase", 50000},
                        {"dateEntree", entree},
                        {"actif", actif}}});
  }
  // periode is a month such as "2026-02", the form in which the salary rule asks for payslips.
  void bulletin(const std::string& employeId, const std::string& periode,
                const std::string& statut) {
    enregistrerEnTete(*store, cles::bulletins,
                      {{{"id", "b" + suivant()},
                        {"employeId", employeId},
                        {"periode", periode},
                        {"statut", statut},
                        {"net", 50000}}});
  }
  // expireLe is stored as given, so tests can also write texts that are not dates.
  void document(const std::string& id, const std::string& titre, const std::string& expireLe) {
    enregistrerEnTete(*store, cles::coffre,
                      {{{"id", id},
                        {"type", "rccm"},
                        {"titre", titre},
                        {"expireLe", expireLe},
                        {"fichier", nullptr}}});
  }
};

TEST_F(AlertesTest, UnClientEnRetardDevientUrgentAuTrenteEtUniemeJour) {
  struct Cas {
    // Days past the due date; negative when the sale is not due yet.
    std::int64_t retard;
    double plafond;
    std::vector<std::string> niveaux;  // of the client's alerts, in order
  };
  const Cas cas[] = {
      {31, 0, {"urgent"}},
      {30, 0, {"attention"}},
      {1, 0, {"attention"}},
      {0, 0, {}},                           // due today: not late
      {-3, 100000, {}},                     // owes, not late, under the ceiling
      {5, 40000, {"attention", "urgent"}},  // late and over the ceiling: the late one first
      {-3, 40000, {"urgent"}},              // over the ceiling only
      {-3, 50000, {}},                      // exactly at the ceiling is not over it
  };
  // Each case has its own client, and its alerts are recognised by the end of their id. The dash
  // is part of the comparison, so "-c1" does not match "retard-c11".
  for (const Cas& c : cas) {
    const std::string id = "c" + suivant();
    client(id, "Awa " + id, c.plafond);
    credit(id, 50000, c.retard);
    std::vector<std::string> niveaux, regles;
    for (const Alerte& a : liste()) {
      if (a.id.ends_with("-" + id)) {
        niveaux.push_back(a.niveau);
        // The rule is what stands before the first dash: "retard-c1" gives "retard".
        regles.push_back(a.id.substr(0, a.id.find('-')));
        EXPECT_EQ(a.module, "clients");
      }
    }
    EXPECT_EQ(niveaux, c.niveaux) << c.retard << " " << c.plafond;
    // The levels alone would not tell which of the two alerts came first, so the rules are
    // compared as well.
    if (regles.size() == 2) EXPECT_EQ(regles, (std::vector<std::string>{"retard", "plafond"}));
    // Empties the sales, so that the clients of earlier cases owe nothing in the next one.
    ecrireValeur(*store, cles::ventes, json::array());
  }
}

TEST_F(AlertesTest, LesClientsLesPlusEnRetardViennentDAbordEtLeMessageEstRempli) {
  // Written in the order a, b, c, the clients are stored as c, b, a. With delays of 2, 40 and 2
  // days, b comes first and c stays ahead of a. The client "fantome" owes nothing and must not
  // appear.
  client("a", "Awa");
  client("b", "Bala", 10000);
  client("c", "Chaibou");
  client("fantome", "Parti");
  credit("a", 3000, 2);
  credit("b", 12000, 40);
  credit("c", 1000, 2);
  credit("inconnu", 9000, 90);  // no such client in the file
  // Equal delays keep the clients' stored order, newest first.
  EXPECT_EQ(ids(), (std::vector<std::string>{"retard-b", "plafond-b", "retard-c", "retard-a"}));
  // Thousands are separated by U+202F, the narrow no-break space; an ordinary space would make the
  // comparison fail.
  EXPECT_EQ(trouver("retard-b")->texte, "Bala doit 12\u202f000 FCFA, en retard de 40 jours");
  EXPECT_EQ(trouver("plafond-b")->texte, "Bala dépasse son plafond de crédit (10\u202f000 FCFA)");
}

TEST_F(AlertesTest, SeulsLesArticlesSuivisDonnentUneAlerteDeStock) {
  struct Cas {
    const char* pourquoi;
    double stockMin, stock, stockMax;
    std::string type;
    bool actif;
    std::string attendu;  // "" for none
  };
  // The threshold itself counts as low: 5 left for a stockMin of 5 is to buy again, 6 is not. A
  // stock of 0 and one of -2 are both out of stock.
  const Cas cas[] = {
      {"seuil 0, stock vide", 0, 0, 0, "article", true, ""},
      {"un service", 5, 0, 0, "service", true, ""},
      {"archivé", 5, 0, 0, "article", false, ""},
      {"vide", 5, 0, 0, "article", true, "rupture-"},
      {"en dessous de zéro", 5, -2, 0, "article", true, "rupture-"},
      {"au seuil", 5, 5, 0, "article", true, "racheter-"},
      {"au-dessus du seuil", 5, 6, 0, "article", true, ""},
  };
  for (const Cas& c : cas) {
    const std::string id = "art" + suivant();
    article(id, c.stockMin, c.stock, c.type, c.actif, c.stockMax);
    const std::vector<std::string> trouves = ids();
    const bool attendue = !c.attendu.empty();
    // Counting rather than searching also catches an alert given twice.
    EXPECT_EQ(std::count(trouves.begin(), trouves.end(), c.attendu + id), attendue ? 1 : 0)
        << c.pourquoi;
    // When nothing is expected, the count above looked for the bare id, which no rule produces;
    // both kinds of stock alert are therefore ruled out by name.
    if (!attendue) {
      EXPECT_EQ(std::count(trouves.begin(), trouves.end(), "rupture-" + id) +
                    std::count(trouves.begin(), trouves.end(), "racheter-" + id),
                0)
          << c.pourquoi;
    }
  }
}

TEST_F(AlertesTest, UnArticleARacheterDitCeQuIlFautCommander) {
  // With a stockMax of 20 and 3 left, the order is 20 - 3 = 17. Without a maximum, 5 is expected,
  // which brings the stock to 8, twice the stockMin of 4.
  article("riz", 4, 3, "article", true, 20);
  article("sel", 4, 3);
  EXPECT_EQ(trouver("racheter-riz")->texte, "Article riz : plus que 3 en stock, commander 17");
  EXPECT_EQ(trouver("racheter-sel")->texte, "Article sel : plus que 3 en stock, commander 5");
  EXPECT_EQ(trouver("racheter-sel")->niveau, "attention");
}

TEST_F(AlertesTest, UneDetteFournisseurNApparaitQuApresSonEcheance) {
  struct Cas {
    // Days from today to the due date: only -1 is past, and 0 is due today, not late.
    std::int64_t decalage;  // due date from today
    bool attendue;
  };
  for (const Cas& c : {Cas{-1, true}, Cas{0, false}, Cas{3, false}}) {
    const std::string id = "f" + suivant();
    enregistrerEnTete(*store, cles::fournisseurs,
                      {{{"id", id}, {"code", "FOU-000" + suivant()}, {"nom", "Grossiste " + id}}});
    // The debt is the total less what is paid, 7000 - 2000 = 5000. The lines are left empty, as
    // the amount does not come from them.
    enregistrerEnTete(*store, cles::achats,
                      {{{"id", "ach" + id},
                        {"numero", "ACH-2026-00000" + suivant()},
                        {"date", isoUtc(*lireDate(dateEcheance(jour, -20)))},
                        {"fournisseurId", id},
                        {"lignes", json::array()},
                        {"total", 7000},
                        {"paye", 2000},
                        {"echeance", dateEcheance(jour, c.decalage)},
                        {"annule", false}}});
    const Alerte* a = trouver("fournisseur-" + id);
    EXPECT_EQ(a != nullptr, c.attendue) << c.decalage;
    // The message is read only when there is an alert; for the other cases the pointer is null.
    if (a) {
      EXPECT_EQ(a->texte, "Échéance dépassée : je dois 5\u202f000 FCFA à Grossiste " + id);
    }
  }
}

TEST_F(AlertesTest, UnCompteActifDansLeRougeEstSignale) {
  // The spending brings the till to -2500 and the receipt brings the bank to 2500. The whole list
  // is compared, so an alert on the bank account would fail the test.
  operation({{"type", "depense"}, {"compteId", "caisse"}, {"montant", 2500}, {"libelle", "x"}});
  operation({{"type", "recette"}, {"compteId", "banque"}, {"montant", 2500}, {"libelle", "y"}});
  EXPECT_EQ(ids(), std::vector<std::string>{"negatif-caisse"});
  // The sign is U+2212, the typographic minus, and not the hyphen of the keyboard.
  EXPECT_EQ(trouver("negatif-caisse")->texte,
            "Caisse : solde négatif (\u22122\u202f500 FCFA). Vérifiez votre caisse.");
}

TEST_F(AlertesTest, UneEcheanceDePretEstAnnonceeTroisJoursAvantPuisEnRetard) {
  struct Cas {
    std::int64_t dansJours;
    const char* niveau;  // nullptr: no alert
  };
  // Both ends of the notice period are included, today and three days ahead; four days ahead is
  // too early and yesterday is late.
  const Cas cas[] = {{0, "attention"}, {3, "attention"}, {4, nullptr}, {-1, "urgent"}};
  for (const Cas& c : cas) {
    const std::string id = "p" + suivant();
    pret(id, c.dansJours);
    const Alerte* a = trouver("pret-" + id);
    // ASSERT stops the test on a mismatch, so the lines below do not read a null pointer when an
    // expected alert is absent. The next line skips the cases that expect none.
    ASSERT_EQ(a != nullptr, c.niveau != nullptr) << c.dansJours;
    if (!a) continue;
    EXPECT_EQ(a->niveau, c.niveau);
    EXPECT_EQ(a->module, "banque");
    if (c.dansJours == 0) {
      EXPECT_EQ(a->texte, "Échéance de prêt dans 0 jour(s) : 10\u202f000 FCFA à BOA");
    }
    if (c.dansJours == -1) {
      EXPECT_EQ(a->texte,
                "Échéance de prêt en retard : 10\u202f000 FCFA à BOA depuis le 09/03/2026");
    }
  }
}

TEST_F(AlertesTest, UnPretAnnuleOuRembourseNeDonneRien) {
  // Ten days past, this loan would be urgent if it were not cancelled. The other one is due on 5
  // March; once that is paid, its next instalment falls on 5 April, 26 days away.
  pret("annule", -10, true);
  pret("paye", -5);
  // The first instalment paid: the next one is a month later, far enough.
  operation({{"type", "echeance-pret"},
             {"compteId", "banque"},
             {"montant", 10000},
             {"libelle", "Échéance 1"},
             {"pretId", "paye"},
             {"capital", 10000},
             {"interets", 0},
             {"numeroEcheance", 1}});
  // Only loan alerts are looked for, because the repayment takes money out of an account and
  // another rule may have something to say about it.
  for (const std::string& id : ids()) EXPECT_FALSE(id.starts_with("pret-")) << id;
}

TEST_F(AlertesTest, UnImpotEnRetardDisparaitUneFoisPaye) {
  // February's VAT was due on 2 March: eight days ago.
  obligationMensuelle("tva", 2);
  const Alerte* a = trouver("impot-tva-2026-02");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->niveau, "urgent");
  EXPECT_EQ(a->module, "impots");
  EXPECT_EQ(a->texte, "TVA (régime du réel) (2026-02) : date limite dépassée depuis le 02/03/2026");
  // Kept apart because it is recorded twice: the first copy is cancelled below, the second one
  // stands.
  const json paiement = {{"type", "impot"},  {"compteId", "caisse"},  {"montant", 5000},
                         {"libelle", "TVA"}, {"obligationId", "tva"}, {"periode", "2026-02"},
                         {"categorie", "64"}};
  // A cancelled payment pays nothing.
  operation(paiement);
  // The collection is read, changed and written back whole. Index 0 is the right one since it
  // holds a single operation at this point.
  json operations = lireCollection(*store, cles::operations);
  operations[0]["annulee"] = true;
  ecrireValeur(*store, cles::operations, operations);
  // From here on, trouver has replaced the list that a points into, so a is not used again.
  EXPECT_NE(trouver("impot-tva-2026-02"), nullptr);
  // The new copy is recorded as not cancelled and covers February, the only period owed, so the
  // alert goes.
  operation(paiement);
  EXPECT_EQ(trouver("impot-tva-2026-02"), nullptr);
}

TEST_F(AlertesTest, UnImpotNEstDuQuePourLesPeriodesFiniesApresSonDebut) {
  struct Cas {
    std::string depuis;
    std::vector<std::string> ids;
  };
  // The limit is the 2nd, so on 10 March each month listed is already due. A start in the middle
  // of January still owes January in full, because that month ends after it.
  const Cas cas[] = {
      // Without a start, the last six months.
      {"",
       {"impot-tva-2025-09", "impot-tva-2025-10", "impot-tva-2025-11", "impot-tva-2025-12",
        "impot-tva-2026-01", "impot-tva-2026-02"}},
      {"2026-01-15", {"impot-tva-2026-01", "impot-tva-2026-02"}},
      {"2026-02-01", {"impot-tva-2026-02"}},
      // February ends on 1 March: on or before the start, it is not owed; March is running.
      {"2026-03-01", {}},
  };
  // The obligation is replaced at each turn, so a list holds the periods of one start date only,
  // oldest first.
  for (const Cas& c : cas) {
    obligationMensuelle("tva", 2, c.depuis);
    EXPECT_EQ(ids(), c.ids) << c.depuis;
  }
}

TEST_F(AlertesTest, UnImpotProcheEstAnnonceSeptJoursAvant) {
  struct Cas {
    int jourLimite;
    const char* niveau;
  };
  // On 10 March, the 17th is 7 days ahead and announced, the 18th is 8 days ahead and not. The
  // 10th is today: still to pay, not late.
  for (const Cas& c : {Cas{17, "attention"}, Cas{18, nullptr}, Cas{10, "attention"}}) {
    obligationMensuelle("tva", c.jourLimite);
    const Alerte* a = trouver("impot-tva-2026-02");
    ASSERT_EQ(a != nullptr, c.niveau != nullptr) << c.jourLimite;
    if (!a) continue;
    EXPECT_EQ(a->niveau, c.niveau);
    EXPECT_EQ(a->texte, "TVA (régime du réel) (2026-02) à payer avant le " +
                            std::to_string(c.jourLimite) + "/03/2026");
  }
}

TEST_F(AlertesTest, LesSalairesDuMoisPasseSontReclamesApresLeCinq) {
  // Of the seven, four are owed February: e3 came too late, e4 is no longer active and e6 is paid.
  // The cancelled payslip of e7 counts for nothing.
  employe("e1", "Issa", "2025-06-01");
  employe("e2", "Mariama", "2026-02-20");  // hired last month: owed too
  employe("e3", "Nouveau", "2026-03-01");  // hired this month
  employe("e4", "Parti", "2025-01-01", false);
  employe("e5", "Sans date", "");
  employe("e6", "Payé", "2025-01-01");
  employe("e7", "Annulé", "2025-01-01");
  bulletin("e6", "2026-02", "paye");
  bulletin("e7", "2026-02", "annule");
  bulletin("e1", "2026-01", "paye");  // another month pays nothing of February
  struct Cas {
    std::string jour;
    bool attendue;
  };
  // The 5th is the last day without a reminder. Moving jour is enough, since the staff and
  // payslips carry dates of their own.
  for (const Cas& c : {Cas{"2026-03-05", false}, Cas{"2026-03-06", true}}) {
    jour = c.jour;
    const Alerte* a = trouver("paie-2026-02");
    ASSERT_EQ(a != nullptr, c.attendue) << c.jour;
    if (!a) continue;
    EXPECT_EQ(a->niveau, "attention");
    EXPECT_EQ(a->module, "paie");
    // The staff's stored order, newest first.
    EXPECT_EQ(a->texte, "Salaires de février 2026 non payés : Annulé, Sans date, Mariama, Issa");
  }
}

TEST_F(AlertesTest, UnDocumentEstSignaleTrenteJoursAvantSaFin) {
  struct Cas {
    std::string expireLe;
    const char* niveau;
  };
  // Notice starts 30 days ahead, and a paper that ends today is still "attention"; it becomes
  // urgent the day after. The last four cases are not plain dates: nothing, a word, a 30 February
  // and a full instant. They give no alert and no error.
  const Cas cas[] = {
      {dateEcheance(jour, 30), "attention"},
      {dateEcheance(jour, 31), nullptr},
      {jour, "attention"},
      {dateEcheance(jour, -1), "urgent"},
      {"", nullptr},
      {"bientôt", nullptr},
      {"2026-02-30", nullptr},
      {isoUtc(*lireDate(jour)), nullptr},
  };
  for (const Cas& c : cas) {
    const std::string id = "d" + suivant();
    document(id, "Bail", c.expireLe);
    const Alerte* a = trouver("doc-" + id);
    ASSERT_EQ(a != nullptr, c.niveau != nullptr) << c.expireLe;
    if (!a) continue;
    EXPECT_EQ(a->niveau, c.niveau);
    EXPECT_EQ(a->module, "juridique");
  }
  // The two wordings: 1 March is nine days past, 1 April is 22 days ahead and so within the notice
  // period.
  document("rccm", "Registre du commerce", "2026-03-01");
  EXPECT_EQ(trouver("doc-rccm")->texte, "Registre du commerce : expiré depuis le 01/03/2026");
  document("nif", "NIF", "2026-04-01");
  EXPECT_EQ(trouver("doc-nif")->texte, "NIF : expire le 01/04/2026, pensez à le renouveler");
}

TEST_F(AlertesTest, LesReglesSeSuiventDansLeurOrdre) {
  // Written in the reverse order of the rules.
  employe("e1", "Issa", "2025-06-01");
  // One cause is set up for each rule, so the expected list shows the complete order.
  document("bail", "Bail", dateEcheance(jour, -2));
  obligationMensuelle("tva", 2);
  pret("pret", -1);
  operation({{"type", "depense"}, {"compteId", "caisse"}, {"montant", 100}, {"libelle", "x"}});
  enregistrerEnTete(*store, cles::fournisseurs,
                    {{{"id", "f"}, {"code", "FOU-0001"}, {"nom", "Grossiste"}}});
  enregistrerEnTete(*store, cles::achats,
                    {{{"id", "ach"},
                      {"numero", "ACH-2026-000001"},
                      {"date", isoUtc(*lireDate(dateEcheance(jour, -20)))},
                      {"fournisseurId", "f"},
                      {"lignes", json::array()},
                      {"total", 7000},
                      {"paye", 0},
                      {"echeance", dateEcheance(jour, -1)},
                      {"annule", false}}});
  // 2 left out of a minimum of 5 is to buy again, 0 is out of stock. riz comes first because it
  // was written last, not because it is more urgent.
  article("sel", 5, 2);
  article("riz", 5, 0);
  // A debt of 5000 is three days late and over the ceiling of 1000, so this client alone gives the
  // first two alerts.
  client("a", "Awa", 1000);
  credit("a", 5000, 3);
  // The articles keep the catalogue's stored order: the newest (riz) first.
  const std::vector<std::string> attendus{
      "retard-a",       "plafond-a", "rupture-riz",       "racheter-sel", "fournisseur-f",
      "negatif-caisse", "pret-pret", "impot-tva-2026-02", "doc-bail",     "paie-2026-02"};
  EXPECT_EQ(ids(), attendus);
}

TEST_F(AlertesTest, UneRegleRefuseeNEstPasCalculee) {
  employe("e1", "Issa", "2025-06-01");
  article("riz", 5, 0);
  // Refuses one module and lets the others through. The second check, without a filter, proves
  // that the salary alert was there to be refused.
  const auto sansPaie = [](std::string_view module) { return module != "paie"; };
  EXPECT_EQ(ids(sansPaie), std::vector<std::string>{"rupture-riz"});
  EXPECT_EQ(ids(), (std::vector<std::string>{"rupture-riz", "paie-2026-02"}));
}

TEST_F(AlertesTest, LaSessionNeVoitQueLesModulesQueSonRolePeutOuvrir) {
  employe("e1", "Issa", "2025-06-01");
  article("riz", 5, 0);
  client("a", "Awa");
  credit("a", 5000, 3);
  // The session functions take a clock and not a day, so it is fixed at the date the records are
  // built around.
  const Horloge horloge = horlogeFixe(*lireDate(jour));
  struct Cas {
    std::string_view role;
    bool gerantVoitSalaires;
    std::vector<std::string> ids;
  };
  // The same three causes seen by each role. The salary flag is varied for the manager alone: it
  // adds the salary alert to what that role sees. The accountant sees salaries without it, but not
  // the stock.
  const Cas cas[] = {
      {kProprietaire, false, {"retard-a", "rupture-riz", "paie-2026-02"}},
      {kGerant, false, {"retard-a", "rupture-riz"}},
      {kGerant, true, {"retard-a", "rupture-riz", "paie-2026-02"}},
      {kVendeur, false, {"retard-a"}},
      {kComptable, false, {"retard-a", "paie-2026-02"}},
      {kConsultant, false, {}},
  };
  for (const Cas& c : cas) {
    DroitsDeSession droits;
    droits.role = std::string(c.role);
    droits.gerantVoitSalaires = c.gerantVoitSalaires;
    std::vector<std::string> vus;
    for (const Alerte& a : alertesDeLaSession(*store, horloge, droits)) vus.push_back(a.id);
    EXPECT_EQ(vus, c.ids) << c.role << " " << c.gerantVoitSalaires;
    // The count is a separate function and must agree with the list for each role.
    EXPECT_EQ(nombreAlertesDeLaSession(*store, horloge, droits),
              static_cast<std::int64_t>(c.ids.size()));
  }
}

TEST_F(AlertesTest, LEcranLeBadgeEtLaCoquilleDonnentLaMemeListe) {
  article("riz", 5, 0);
  client("a", "Awa");
  credit("a", 5000, 3);
  // The screens are called through the route table, directly and without a server.
  Routes routes;
  enregistrerRoutesCoquille(routes);
  enregistrerRoutesAlertes(routes);
  const Horloge horloge = horlogeFixe(*lireDate(jour));
  Contexte ctx{*store, horloge, ""};
  const json ecran = routes.ecrans.at("alertes").traiter(ctx, json::object());
  ASSERT_EQ(ecran["alertes"].size(), 2u);
  // The whole object is compared, so a field added, renamed or lost would show.
  EXPECT_EQ(ecran["alertes"][0],
            (json{{"id", "retard-a"},
                  {"niveau", "attention"},
                  {"module", "clients"},
                  {"texte", "Awa doit 5\u202f000 FCFA, en retard de 3 jours"}}));
  EXPECT_EQ(ecran["alertes"][1]["id"], "rupture-riz");
  EXPECT_EQ(routes.ecrans.at("alertes").module, "alertes");
  // The badge and the shell each give a count of their own, and both must match the two alerts of
  // the screen.
  EXPECT_EQ(routes.ecrans.at("badgeAlertes").traiter(ctx, json::object())["alertes"], 2);
  EXPECT_EQ(routes.ecrans.at("coquille").traiter(ctx, json::object())["alertes"], 2);
  // Settled, the cause leaves the list and the badge.
  enregistrerEnTete(*store, cles::encaissements,
                    {{{"id", "enc"},
                      {"numero", "ENC-2026-000001"},
                      {"date", isoUtc(*lireDate(jour))},
                      {"clientId", "a"},
                      {"montant", 5000},
                      {"mode", "Espèces"},
                      {"annule", false}}});
  // The receipt of 5000 covers the client's debt although the sale itself is unchanged. The
  // article is still out of stock, so the count goes from 2 to 1.
  EXPECT_EQ(routes.ecrans.at("badgeAlertes").traiter(ctx, json::object())["alertes"], 1);
  EXPECT_EQ(routes.ecrans.at("coquille").traiter(ctx, json::object())["alertes"], 1);
}

}  // namespace
}  // namespace kelvo
