/*
 * Checks the journal by writing records to a fresh store, generating the lines and comparing them
 * in a compact text form. The fixture supplies one service and one ordinary article, a fixed time
 * zone and clock, and helpers that write each kind of record. Table tests empty the list they use
 * before each case, so a case sees only its own record. Account titles and the balance are tested
 * without a store.
 */
#include "finances/journal.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// The discount is an amount taken off this line, not a percentage: 4000 with 500 off counts for
// 3500. A line given no article id is a free line.
LigneVente ligneVente(std::optional<std::string> articleId, double quantite, double prix,
                      double remise = 0) {
  return {std::move(articleId), "Ligne", quantite, prix, remise};
}

// "VT 411 10000/0": journal, account, debit/credit; enough to read a whole journal at a glance.
std::vector<std::string> resume(const std::vector<LigneJournal>& lignes) {
  std::vector<std::string> textes;
  for (const LigneJournal& l : lignes) {
    textes.push_back(l.journal + " " + l.compte + " " + std::to_string(l.debit) + "/" +
                     std::to_string(l.credit));
  }
  return textes;
}

// Each test gets its own instance, and so an empty store. The order of the fields matters: the
// time zone is set before instantLocal reads it, and the folder exists before the store opens its
// file there and is destroyed after the store.
class JournalTest : public ::testing::Test {
 protected:
  FuseauTemporaire fuseau{"Africa/Niamey"};  // UTC+1, no summer time
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  std::int64_t maintenant = instantLocal(2026, 3, 14, 10, 0, 0);
  // The clock reads the field at each call instead of keeping a copy, so a test could move time by
  // changing maintenant.
  Horloge horloge{[this] { return maintenant; }};

  void SetUp() override {
    // The two articles differ in type: lines of "retouche" belong on 706 and lines of "riz" on
    // 701. The sales below refer to them by id.
    enregistrerEnTete(*store, cles::articles,
                      {{{"id", "retouche"},
                        {"code", "ART-0001"},
                        {"nom", "Retouche"},
                        {"type", "service"},
                        {"prixVente", 4000},
                        {"actif", true}},
                       {{"id", "riz"},
                        {"code", "ART-0002"},
                        {"nom", "Riz"},
                        {"type", "article"},
                        {"prixVente", 3000},
                        {"actif", true}}});
  }

  std::vector<LigneJournal> journal() {
    // Generated anew from the store at each call, not taken from journalEnregistre, so the result
    // depends only on the records present at that moment.
    return ecrituresComptables(lireDonneesFinancieres(*store), articlesServices(*store));
  }

  void vente(const std::string& numero, const std::string& date, std::vector<LigneVente> lignes,
             double remise, std::int64_t paye, const std::string& mode, bool annulee = false) {
    Vente v;
    v.id = "v-" + numero;
    v.numero = numero;
    v.date = date;
    v.lignes = std::move(lignes);
    v.remise = remise;
    // The lines were moved into v above, so the total is computed from v.lignes and not from the
    // emptied parameter. Using totalVente keeps the total in agreement with the lines and the
    // discount.
    v.total = totalVente(v.lignes, remise);
    v.paye = paye;
    v.mode = mode;
    v.annulee = annulee;
    // Written straight into the store, with the total and the paid amount as prepared here. The
    // record goes to the head of the list, so the last sale written is the first one read.
    enregistrerEnTete(*store, cles::ventes, {versJson(v)});
  }

  void achat(const std::string& numero, std::int64_t prix, std::int64_t frais, std::int64_t paye,
             const std::string& mode, bool annule = false) {
    Achat a;
    a.id = "a-" + numero;
    a.numero = numero;
    a.date = "2026-03-10T09:00:00.000Z";
    a.fournisseurId = "f1";
    // One line with a quantity of 1, so prix is the whole amount of the goods.
    a.lignes = {{"riz", "Riz", 1, prix}};
    a.frais = frais;
    // The total comes from the program's own function, so a case with negative costs also shows
    // that the journal and the total treat them alike.
    a.total = totalAchat(a.lignes, static_cast<double>(frais));
    a.paye = paye;
    a.mode = mode;
    a.annule = annule;
    enregistrerEnTete(*store, cles::achats, {versJson(a)});
  }

  // A client payment of 2 000 on 14 March, a write-off of 1 500 on 15 March and a supplier
  // payment on 16 March, in the program's record formats.
  void encaissement(const std::string& mode, bool annule) {
    enregistrerEnTete(*store, cles::encaissements,
                      {{{"id", "e1"},
                        {"numero", "ENC-2026-000001"},
                        {"date", "2026-03-14T10:00:00Z"},
                        {"clientId", "c1"},
                        {"montant", 2000},
                        {"mode", mode},
                        {"annule", annule}}});
  }
  void creancePerdue() {
    enregistrerEnTete(*store, cles::creancesPerdues,
                      {{{"id", "p1"},
                        {"numero", "CPE-2026-000001"},
                        {"date", "2026-03-15T10:00:00Z"},
                        {"clientId", "c1"},
                        {"montant", 1500},
                        {"motif", "Client parti"}}});
  }
  // The amount is a double so that a fractional payment can be stored and its rounding seen in the
  // journal.
  void paiementFournisseur(double montant, const std::string& mode) {
    enregistrerEnTete(*store, cles::paiementsFournisseurs,
                      {{{"id", "f1"},
                        {"numero", "PAF-2026-000001"},
                        {"date", "2026-03-16T10:00:00Z"},
                        {"fournisseurId", "s1"},
                        {"montant", montant},
                        {"mode", mode}}});
  }

  Operation operation(const std::string& type, std::int64_t montant,
                      const std::string& compteId = "caisse") {
    // The label, category, direction and salary or loan details keep their defaults, so a test
    // sets only what its rule reads. The cash box is the account unless another is given.
    Operation op;
    op.type = type;
    op.montant = montant;
    op.compteId = compteId;
    op.date = "2026-03-12T11:00:00.000Z";
    return op;
  }
  // Goes through the program's own recording function. The returned copy carries the number and id
  // that later steps need.
  Operation ajouterOperation(Operation op) { return enregistrerOperation(*store, horloge, op); }

  // A bank created beside the first one is numbered separately, which the transfer test sees as
  // 5212. The id is returned because operations name accounts by id.
  std::string deuxiemeBanque() {
    return enregistrerCompte(*store, {{"nom", "Banque 2"}, {"type", "banque"}}).id;
  }
};

// A sale of 10 000 with 4 000 of services, 6 000 paid by mobile money: the services go to 706,
// the goods to 701, the payment from the wallet settles part of the client's debt.
TEST_F(JournalTest, VenteAvecServicesPayeeParMobileMoney) {
  // 2 × 3000 of rice and 4000 of alterations make 10000. With 6000 paid, 4000 stays on 411 once
  // both pieces are counted.
  vente("REC-2026-000001", "2026-03-14T09:26:53.589Z",
        {ligneVente("riz", 2, 3000), ligneVente("retouche", 1, 4000)}, 0, 6000, "Mobile money");
  const auto lignes = journal();
  EXPECT_EQ(resume(lignes),
            (std::vector<std::string>{"VT 411 10000/0", "VT 701 0/6000", "VT 706 0/4000",
                                      "TR 552 6000/0", "TR 411 0/6000"}));
  // The comparison above does not stop the test when it fails, so the size is asserted before
  // lines are read by index.
  ASSERT_EQ(lignes.size(), 5u);
  for (const LigneJournal& l : lignes) {
    // The stored date has a time and a zone mark; only its first ten characters reach the line.
    EXPECT_EQ(l.date, "2026-03-14");
    EXPECT_EQ(l.piece, "REC-2026-000001");
  }
  EXPECT_EQ(lignes[0].libelle, "Vente");
  EXPECT_EQ(lignes[2].libelle, "Vente");
  EXPECT_EQ(lignes[3].libelle, "Paiement de la vente");
  EXPECT_EQ(lignes[4].libelle, "Paiement de la vente");
}

// The services share is the services lines net of their own discount, capped by the total: a
// discount on the whole sale lowers only the goods, and never makes 701 negative.
TEST_F(JournalTest, PartDesServicesEtRemiseGlobale) {
  struct Cas {
    const char* nom;
    std::vector<LigneVente> lignes;
    double remise;
    std::vector<std::string> attendu;
  };
  // In the first case 6000 + 4000 - 1000 = 9000, and taking away 4000 of services leaves 5000 on
  // 701. In the third, 5000 of services exceeds the total of 3000, so 706 gets 3000 and the 701
  // line, at 0, disappears.
  const Cas cas[] = {
      {"remise globale sur 701 seulement",
       {ligneVente("riz", 2, 3000), ligneVente("retouche", 1, 4000)},
       1000,
       {"VT 411 9000/0", "VT 701 0/5000", "VT 706 0/4000"}},
      {"remise de ligne sur le service",
       {ligneVente("riz", 1, 3000), ligneVente("retouche", 1, 4000, 500)},
       0,
       {"VT 411 6500/0", "VT 701 0/3000", "VT 706 0/3500"}},
      {"services au-delà du total",
       {ligneVente("retouche", 1, 5000)},
       2000,
       {"VT 411 3000/0", "VT 706 0/3000"}},
      {"ligne libre et article non service en 701",
       {ligneVente(std::nullopt, 1, 1500), ligneVente("riz", 1, 3000)},
       0,
       {"VT 411 4500/0", "VT 701 0/4500"}},
  };
  int n = 0;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // Emptying the sales keeps the lines of the previous case out of this one.
    enregistrer(*store, cles::ventes, json::array());
    // Nothing is paid, so only the VT lines appear and the split between 701 and 706 can be read
    // alone.
    vente("REC-2026-00000" + std::to_string(++n), "2026-03-14T09:00:00.000Z", c.lignes, c.remise, 0,
          "Crédit");
    EXPECT_EQ(resume(journal()), c.attendu);
  }
}

// The costs get a line of their own on 6015 only when positive, and 401 is always credited with
// the full total. A payment adds a TR pair that brings the supplier's debt down.
TEST_F(JournalTest, AchatsFraisEtPaiement) {
  struct Cas {
    const char* nom;
    std::int64_t prix, frais, paye;
    const char* mode;
    std::vector<std::string> attendu;
  };
  // In the first case 48000 + 2000 = 50000 is owed. In the third, costs of -500 count as 0 both in
  // the total and on 601, so the goods stay at 50000. In the last, 20000 paid leaves 30000 owed on
  // 401.
  const Cas cas[] = {
      {"frais, non payé: pas de ligne TR",
       48000,
       2000,
       0,
       "Crédit",
       {"AC 601 48000/0", "AC 6015 2000/0", "AC 401 0/50000"}},
      {"sans frais: pas de ligne 6015",
       50000,
       0,
       0,
       "Crédit",
       {"AC 601 50000/0", "AC 401 0/50000"}},
      {"frais négatifs comptés 0, comme dans le total",
       50000,
       -500,
       0,
       "Crédit",
       {"AC 601 50000/0", "AC 401 0/50000"}},
      {"payé en partie par mobile money",
       50000,
       0,
       20000,
       "Mobile money",
       {"AC 601 50000/0", "AC 401 0/50000", "TR 401 20000/0", "TR 552 0/20000"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // The list is emptied first, so the same purchase number can serve for each case without its
    // lines piling up.
    enregistrer(*store, cles::achats, json::array());
    achat("ACH-2026-000001", c.prix, c.frais, c.paye, c.mode);
    const auto lignes = journal();
    EXPECT_EQ(resume(lignes), c.attendu);
    for (const LigneJournal& l : lignes) {
      // The label depends on the line: the payment pair has its own, the costs line on 6015 too,
      // and 601 and 401 share that of the invoice.
      const char* attendu = l.journal == "TR"    ? "Paiement de l'achat"
                            : l.compte == "6015" ? "Frais sur achat"
                                                 : "Achat";
      EXPECT_EQ(l.libelle, attendu) << l.compte;
    }
  }
}

// A surplus is a miscellaneous income, a shortage a miscellaneous charge; an absent direction
// counts as a surplus.
TEST_F(JournalTest, EcartsDeCaisse) {
  struct Cas {
    std::optional<int> sens;
    std::vector<std::string> attendu;
  };
  // The cash box is debited when there is too much money and credited when some is missing; the
  // other side changes from 758 to 658 with the direction. Both are OD entries.
  const Cas cas[] = {
      {1, {"OD 571 300/0", "OD 758 0/300"}},
      {std::nullopt, {"OD 571 300/0", "OD 758 0/300"}},
      {-1, {"OD 658 300/0", "OD 571 0/300"}},
  };
  for (const Cas& c : cas) {
    // An absent direction is shown as 0 in the failure message only; the operation itself is
    // recorded without one.
    SCOPED_TRACE(c.sens ? *c.sens : 0);
    enregistrer(*store, cles::operations, json::array());
    Operation op = operation("ecart-caisse", 300);
    op.sens = c.sens;
    ajouterOperation(op);
    EXPECT_EQ(resume(journal()), c.attendu);
  }
}

// Salary lines come in the order 661, 664, 421, 43, then the money account; an amount of 0
// (no advance, no employer charges) gives no line; without a gross the net stands for it.
TEST_F(JournalTest, Salaires) {
  struct Cas {
    const char* nom;
    std::optional<double> brut, avance, retenues, charges;
    std::int64_t net;
    std::vector<std::string> attendu;
  };
  // In the first case 43 receives 6000 of deductions and 16400 of charges, hence 22400. In the
  // second, 100000 gross is matched by 6000 + 94000. In the last, the net of 50000 is debited to
  // 661 in place of the gross.
  const Cas cas[] = {
      {"avance et charges",
       100000,
       10000,
       6000,
       16400,
       84000,
       {"OD 661 100000/0", "OD 664 16400/0", "OD 421 0/10000", "OD 43 0/22400", "OD 571 0/84000"}},
      {"ni avance ni charges",
       100000,
       std::nullopt,
       6000,
       0,
       94000,
       {"OD 661 100000/0", "OD 43 0/6000", "OD 571 0/94000"}},
      {"sans brut",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       50000,
       {"OD 661 50000/0", "OD 571 0/50000"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    enregistrer(*store, cles::operations, json::array());
    // The amount of a salary operation is the net, which is what leaves the money account.
    Operation op = operation("salaire", c.net);
    op.brut = c.brut, op.avanceDeduite = c.avance, op.retenuesSociales = c.retenues;
    op.chargesPatronales = c.charges;
    ajouterOperation(op);
    EXPECT_EQ(resume(journal()), c.attendu);
  }
}

// Shows that each side of a transfer is resolved from its own account id, and that a second bank
// keeps a number of its own, 5212, instead of being merged with 521. The label typed by the user
// is kept instead of the type.
TEST_F(JournalTest, TransfertDeLaDeuxiemeBanqueVersLaCaisse) {
  Operation op = operation("transfert", 25000, deuxiemeBanque());
  op.versCompteId = "caisse";
  op.libelle = "Retrait guichet";
  ajouterOperation(op);
  const auto lignes = journal();
  EXPECT_EQ(resume(lignes), (std::vector<std::string>{"TR 571 25000/0", "TR 5212 0/25000"}));
  EXPECT_EQ(lignes.at(0).libelle, "Retrait guichet");
}

// Each operation type against its accounts, with the fallbacks: an unknown expense category
// charges 658, a tax without account 64, an instalment without split is all capital, an
// account that no longer exists is the cash box; an empty label is the type.
TEST_F(JournalTest, ComptesDesOperations) {
  struct Cas {
    const char* nom;
    Operation op;
    std::vector<std::string> attendu;
    // An account that is no longer in the file cannot be given to a new operation: such a
    // record comes as another program stored it.
    bool commeStockee = false;
  };
  // Builds an operation and lets the given function set the few fields that matter to the case, so
  // the table stays readable. The parameter is auto so that each lambda can be passed as it is.
  auto avec = [this](const char* type, std::int64_t montant, auto modifier) {
    Operation op = operation(type, montant);
    modifier(op);
    return op;
  };
  const auto rien = [](Operation&) {};
  // The account in the category is used as given for a tax, while an expense category is
  // translated: "loyer" becomes 622 and "eau" 6051. In the instalment case 10000 of capital and
  // 1000 of interest make the 11000 paid.
  const Cas cas[] = {
      {"dépense loyer",
       avec("depense", 1000, [](Operation& o) { o.categorie = "loyer"; }),
       {"TR 622 1000/0", "TR 571 0/1000"}},
      {"dépense d'eau",
       avec("depense", 1000, [](Operation& o) { o.categorie = "eau"; }),
       {"TR 6051 1000/0", "TR 571 0/1000"}},
      {"catégorie inconnue",
       avec("depense", 1000, [](Operation& o) { o.categorie = "x"; }),
       {"TR 658 1000/0", "TR 571 0/1000"}},
      {"sans catégorie", avec("depense", 1000, rien), {"TR 658 1000/0", "TR 571 0/1000"}},
      {"impôt sur le bénéfice",
       avec("impot", 700, [](Operation& o) { o.categorie = "891"; }),
       {"TR 891 700/0", "TR 571 0/700"}},
      {"impôt sans compte", avec("impot", 700, rien), {"TR 64 700/0", "TR 571 0/700"}},
      {"retrait", avec("retrait", 500, rien), {"TR 104 500/0", "TR 571 0/500"}},
      {"apport", avec("apport", 500, rien), {"TR 571 500/0", "TR 104 0/500"}},
      {"autre recette", avec("autre-recette", 500, rien), {"TR 571 500/0", "TR 758 0/500"}},
      {"prêt reçu", avec("pret-recu", 90000, rien), {"TR 571 90000/0", "TR 162 0/90000"}},
      {"avance", avec("avance", 5000, rien), {"TR 421 5000/0", "TR 571 0/5000"}},
      {"échéance",
       avec("echeance-pret", 11000, [](Operation& o) { o.capital = 10000, o.interets = 1000; }),
       {"TR 162 10000/0", "TR 671 1000/0", "TR 571 0/11000"}},
      {"échéance sans détail",
       avec("echeance-pret", 11000, rien),
       {"TR 162 11000/0", "TR 571 0/11000"}},
      {"compte disparu",
       avec("depense", 800, [](Operation& o) { o.compteId = "disparu"; }),
       {"TR 658 800/0", "TR 571 0/800"},
       true},
      {"transfert vers un compte disparu",
       avec("transfert", 800,
            [](Operation& o) {
              // The source is the wallet and not the cash box, because the missing destination
              // falls back to 571. With the cash box as source both lines would carry the same
              // account and the fallback could not be told apart.
              o.versCompteId = "disparu";
              o.compteId = "mobile";
            }),
       {"TR 571 800/0", "TR 552 0/800"},
       true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    enregistrer(*store, cles::operations, json::array());
    if (c.commeStockee) {
      Operation stockee = c.op;
      // The record is written without enregistrerOperation, so the id and the number must be set
      // by hand.
      stockee.id = "op-stockee";
      stockee.numero = "OPE-2026-000001";
      enregistrer(*store, cles::operations, json::array({versJson(stockee)}));
    } else {
      ajouterOperation(c.op);
    }
    const auto lignes = journal();
    EXPECT_EQ(resume(lignes), c.attendu);
    // No case sets a label, so the type is expected on each line.
    for (const LigneJournal& l : lignes) EXPECT_EQ(l.libelle, c.op.type);
  }
}

// Cancelled records of every source that can be cancelled leave no trace in the journal.
TEST_F(JournalTest, EnregistrementsAnnulesIgnores) {
  // The operation is recorded and then cancelled through the program, while the other records are
  // stored already marked as cancelled.
  const Operation op = ajouterOperation(operation("depense", 1000));
  annulerOperation(*store, op.id, "Erreur de saisie");
  // The cancelled sale and purchase are both fully paid, so a missed check would show their
  // payment lines as well as their invoice lines.
  vente("REC-2026-000001", "2026-03-14T09:00:00.000Z", {ligneVente("riz", 1, 3000)}, 0, 3000,
        "Espèces", true);
  achat("ACH-2026-000001", 5000, 0, 5000, "Espèces", true);
  encaissement("Espèces", true);
  EXPECT_TRUE(journal().empty());
}

// Covers the three sources that settle or write off debts. Their dates are 14, 15 and 16 March, so
// the sorted journal lists them in the order they are recorded here.
TEST_F(JournalTest, PaiementsEtCreancesPerdues) {
  encaissement("Banque", false);
  creancePerdue();
  // A payment of 999.6 must appear as 1000 on both sides; rounding only one of them would leave
  // the piece unbalanced.
  paiementFournisseur(999.6, "Espèces");
  const auto lignes = journal();
  EXPECT_EQ(resume(lignes),
            (std::vector<std::string>{"TR 521 2000/0", "TR 411 0/2000", "OD 651 1500/0",
                                      "OD 411 0/1500", "TR 401 1000/0", "TR 571 0/1000"}));
  // Each source writes two lines, and both carry the same label, which is why the labels come in
  // pairs.
  std::vector<std::string> libelles;
  for (const LigneJournal& l : lignes) libelles.push_back(l.libelle);
  EXPECT_EQ(libelles,
            (std::vector<std::string>{"Paiement d'un client", "Paiement d'un client",
                                      "Créance perdue", "Créance perdue",
                                      "Paiement à un fournisseur", "Paiement à un fournisseur"}));
}

// One record of each source and of each operation type: every piece balances on its own.
TEST_F(JournalTest, ChaquePieceEstEquilibree) {
  // The fractional quantity gives 1.5 × 3333 = 4999.5 and there are discounts at both levels, so
  // rounding comes into play. The sale must still balance, because 701 is taken as the difference
  // between the total and the services.
  vente("REC-2026-000001", "2026-03-14T09:00:00.000Z",
        {ligneVente("riz", 3, 3000, 250), ligneVente("retouche", 1.5, 3333)}, 777, 4000,
        "Mobile money");
  achat("ACH-2026-000001", 48000, 2000, 10000, "Banque");
  encaissement("Espèces", false);
  creancePerdue();
  paiementFournisseur(3000, "Banque");
  // The numbers of the records written so far; the loop adds the number given to each operation.
  std::set<std::string> pieces{"REC-2026-000001", "ACH-2026-000001", "ENC-2026-000001",
                               "CPE-2026-000001", "PAF-2026-000001"};
  // The same fields are set for all types, and each rule reads only its own. They are chosen to
  // balance with the amount of 90000: the instalment is 80000 + 10000, and the salary has 120000 +
  // 19000 = 139000 debited against 10000 + 39000 + 90000 credited.
  for (const TypeOperation& type : typesOperation()) {
    Operation op = operation(std::string(type.type), 90000);
    // Differs from the source account, the cash box, so a transfer moves money between two
    // accounts.
    op.versCompteId = "mobile";
    op.sens = -1;
    op.capital = 80000, op.interets = 10000;
    op.brut = 120000, op.avanceDeduite = 10000, op.retenuesSociales = 20000;
    op.chargesPatronales = 19000;
    pieces.insert(ajouterOperation(op).numero);
  }
  // Debits are summed in first and credits in second, for each piece.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> parPiece;
  for (const LigneJournal& l : journal()) {
    parPiece[l.piece].first += l.debit;
    parPiece[l.piece].second += l.credit;
  }
  std::set<std::string> vues;
  for (const auto& [piece, sommes] : parPiece) {
    vues.insert(piece);
    EXPECT_EQ(sommes.first, sommes.second) << piece;
  }
  // A record that wrote no lines would never enter the sums and so could not fail the balance
  // test. Comparing the sets of pieces catches an operation type that has no rule.
  EXPECT_EQ(vues, pieces);
}

// Sorted by date then piece; the lines of one piece keep their order (the invoice before its
// payment), whatever the order the records are stored in.
TEST_F(JournalTest, TriParDatePuisPieceStable) {
  vente("REC-2026-000003", "2026-03-02T08:00:00.000Z", {ligneVente("riz", 1, 3000)}, 0, 3000,
        "Espèces");
  vente("REC-2026-000002", "2026-03-01T18:00:00.000Z", {ligneVente("riz", 1, 3000)}, 0, 0,
        "Crédit");
  vente("REC-2026-000001", "2026-03-01T09:00:00.000Z", {ligneVente("riz", 1, 3000)}, 0, 0,
        "Crédit");
  // Operations are the last source read, yet this one must come first on 1 March: its number sorts
  // before those starting with "REC". Its hour, the latest of that day, plays no part, because
  // only the date and the piece are compared.
  Operation op = operation("apport", 500);
  op.date = "2026-03-01T20:00:00.000Z";
  // The number is assigned when the operation is recorded, so the expected lines are built from
  // the returned value.
  const std::string ope = ajouterOperation(op).numero;
  std::vector<std::string> ordre;
  for (const LigneJournal& l : journal()) {
    // Neither the amounts nor the labels are included: the date, piece, account and journal are
    // enough to show the order, including the VT lines ahead of the TR lines in the paid sale.
    ordre.push_back(l.date + " " + l.piece + " " + l.compte + " " + l.journal);
  }
  EXPECT_EQ(ordre, (std::vector<std::string>{
                       "2026-03-01 " + ope + " 571 TR", "2026-03-01 " + ope + " 104 TR",
                       "2026-03-01 REC-2026-000001 411 VT", "2026-03-01 REC-2026-000001 701 VT",
                       "2026-03-01 REC-2026-000002 411 VT", "2026-03-01 REC-2026-000002 701 VT",
                       "2026-03-02 REC-2026-000003 411 VT", "2026-03-02 REC-2026-000003 701 VT",
                       "2026-03-02 REC-2026-000003 571 TR", "2026-03-02 REC-2026-000003 411 TR"}));
}

// Compares the lookup that falls back to three characters with the exact one, on the same numbers.
TEST(IntituleCompte, NumeroExactPuisTroisPremiersChiffres) {
  struct Cas {
    const char* compte;
    const char* intitule;
    const char* exact;
  };
  // "57182" gives the title of "571" and not that of "5718", because the fallback goes straight to
  // three characters. "6059" falls back to "605", which the chart does not have, so its title is
  // empty. "4" and the empty text are too short to fall back.
  const Cas cas[] = {
      {"571", "Caisse", "Caisse"},
      {"5212", "Banque", ""},
      {"57182", "Caisse", ""},
      {"5718", "Tontine", "Tontine"},
      {"5522", "Monnaie électronique (mobile money)", ""},
      {"6015", "Frais sur achats", "Frais sur achats"},
      {"43", "Organismes sociaux et État (cotisations et impôt sur salaires à reverser)",
       "Organismes sociaux et État (cotisations et impôt sur salaires à reverser)"},
      {"421", "Personnel – avances et acomptes", "Personnel – avances et acomptes"},
      {"6051", "Fournitures non stockables – eau", "Fournitures non stockables – eau"},
      {"6052", "Fournitures non stockables – électricité",
       "Fournitures non stockables – électricité"},
      {"6059", "", ""},
      {"4", "", ""},
      {"", "", ""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.compte);
    EXPECT_EQ(intituleCompte(c.compte), c.intitule);
    EXPECT_EQ(intituleExact(c.compte), c.exact);
  }
}

// Every account of the chart is found by its own number (the chart must stay sorted for that),
// and every expense category charges an account of the chart.
TEST(PlanDeComptes, ChaqueCompteEstTrouve) {
  // The count changes with each account added to the chart or removed from it.
  EXPECT_EQ(planDeComptes().size(), 34u);
  for (const IntituleDeCompte& e : planDeComptes()) EXPECT_EQ(intituleExact(e.compte), e.intitule);
  for (const CategorieDepense& c : categoriesDepense()) {
    // The exact lookup is used on purpose: with the fallback, a category pointing at a number
    // absent from the chart could still find the title of its first three characters.
    EXPECT_FALSE(intituleExact(c.compte).empty()) << c.id;
  }
}

// The lines are written by hand, so the balance is checked apart from the rules that generate a
// journal. The accounts are given out of order, and 411 appears in two pieces.
TEST(BalanceDesComptes, SommesParCompteTrieesCommeDuTexte) {
  const std::vector<LigneJournal> lignes{
      {"2026-03-01", "VT", "A", "521", "x", 700, 0},
      {"2026-03-01", "VT", "A", "43", "x", 0, 200},
      {"2026-03-01", "VT", "A", "411", "x", 1000, 0},
      {"2026-03-01", "VT", "A", "401", "x", 0, 400},
      {"2026-03-02", "TR", "B", "411", "x", 0, 600},
      {"2026-03-02", "TR", "B", "5212", "x", 0, 500},
  };
  std::vector<std::string> rangs;
  // 411 adds up to 1000 debit and 600 credit, so its balance is 400. 5212 keeps its own row beside
  // 521 although both show the title "Banque", since rows are grouped by number. "43" comes after
  // "411" because the order is that of text.
  for (const LigneBalance& b : balanceDesComptes(lignes)) {
    rangs.push_back(b.compte + " " + b.libelle + " " + std::to_string(b.debit) + " " +
                    std::to_string(b.credit) + " " + std::to_string(b.solde));
  }
  EXPECT_EQ(rangs, (std::vector<std::string>{
                       "401 Fournisseurs 0 400 -400", "411 Clients 1000 600 400",
                       "43 Organismes sociaux et État (cotisations et impôt sur salaires à "
                       "reverser) 0 200 -200",
                       "521 Banque 700 0 700", "5212 Banque 0 500 -500"}));
  // A journal with no lines gives no rows, not rows of zeros for the chart.
  EXPECT_TRUE(balanceDesComptes(std::vector<LigneJournal>{}).empty());
}

}  // namespace
}  // namespace kelvo
