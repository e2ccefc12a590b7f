/*
 * Exercises the finances routes on a temporary store and checks entries, cancellations, cash
 * counts, the screen's figures and the CSV export. The fixture fixes the time zone and the clock
 * and registers the routes; most tests then write through saisir and read the result back through
 * ecran. appeler runs a handler directly, so the module and permission of each route are checked
 * as data in a test of their own. stockerOperation writes the operations that the entry form
 * refuses. Refusals are compared by their exact message.
 */
#include "finances/ecran_finances.hpp"

#include <gtest/gtest.h>

#include "acces/roles.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Catches ErreurMetier alone: another exception escapes and fails the test. The fixed text
// returned otherwise makes a missing refusal show up in the comparison.
template <class F>
std::string refus(F&& f) {
  try {
    f();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  return "(accepté)";
}

class EcranFinancesTest : public ::testing::Test {
 protected:
  // The order of these members matters. The time zone must be in place before horloge computes a
  // local instant, and the folder must outlive the store opened inside it, since members are
  // destroyed in reverse order.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Friday 28 March 2025, 09:00 in Niamey: next week is already April.
  Horloge horloge = horlogeFixe(instantLocal(2025, 3, 28, 9, 0, 0));
  Routes routes;

  // Goes through the registration of the whole module, so the tests also cover that the screen's
  // routes are reached from there.
  void SetUp() override { enregistrerRoutesFinances(routes); }

  // at() throws on an unknown name, so a misspelled route fails instead of being created empty.
  // Each call gets a new Contexte over the same store and clock.
  json appeler(const std::map<std::string, Route, std::less<>>& table, const std::string& nom,
               const json& arguments) {
    Contexte ctx{*store, horloge, "u1"};
    return table.at(nom).traiter(ctx, arguments);
  }
  json ecran(const json& arguments = {{"periode", "mois"}}) {
    return appeler(routes.ecrans, "finances", arguments);
  }
  // Returns the operation as the route answers it; a refusal leaves as an exception, to be caught
  // with refus.
  json saisir(const json& saisie) {
    return appeler(routes.actions, "enregistrerOperationManuelle", saisie)["operation"];
  }
  // Relies on the accounts caisse and banque, which a new store already has. A transfer gets a
  // second account because it would be refused without one.
  json operationDeBase(const std::string& type, double montant, const std::string& jour) {
    json s = {{"type", type}, {"compteId", "caisse"}, {"montant", montant}, {"date", jour}};
    if (type == "transfert") s["versCompteId"] = "banque";
    return s;
  }
  std::int64_t soldeDe(const json& e, const std::string& id) {
    for (const json& c : e["comptes"]) {
      if (c["id"] == id) return c["solde"].get<std::int64_t>();
    }
    // A balance no test expects, so a missing account cannot pass for one at 0.
    return -999999;
  }
  // An operation stored as another module writes it.
  void stockerOperation(const json& champs) {
    // Default values first, then champs replaces or completes them, so a test names only what
    // matters to it.
    json fiche = {
        {"compteId", "caisse"}, {"montant", 1000}, {"date", isoUtc(horloge.maintenantMs())}};
    fiche.update(champs);
    // Skips saisieManuelle, which would refuse types such as impot or salaire.
    enregistrerOperation(*store, horloge, lireOperation(fiche));
  }
};

TEST_F(EcranFinancesTest, RoutesDuModuleEtPermissionDAnnuler) {
  // Holds pointers to the tables because the routes are spread over four of them: screens,
  // actions, calculations and documents.
  const std::vector<
      std::tuple<const std::map<std::string, Route, std::less<>>*, const char*, const char*>>
      attendues{{&routes.ecrans, "finances", ""},
                {&routes.actions, "enregistrerOperationManuelle", ""},
                {&routes.actions, "enregistrerCompte", ""},
                {&routes.actions, "annulerOperation", "annuler"},
                {&routes.actions, "compterCaisse", ""},
                {&routes.calculs, "ecartCaisse", ""},
                {&routes.documents, "tresorerieCsv", ""}};
  for (const auto& [table, nom, permission] : attendues) {
    // ASSERT rather than EXPECT: the at() calls below would throw on a missing route.
    ASSERT_TRUE(table->contains(nom)) << nom;
    EXPECT_EQ(table->at(nom).module, "finances") << nom;
    EXPECT_EQ(table->at(nom).permission, permission) << nom;
    EXPECT_FALSE(table->at(nom).horsConnexion) << nom;
  }
}

// The profit and the stock cost shown here reveal margins: every role that opens the screen must
// be one allowed to see them.
TEST(DroitsFinances, SeulsLesRolesQuiVoientLesMargesOuvrentLEcran) {
  for (const Role& role : roles()) {
    for (const bool gerantVoitSalaires : {false, true}) {
      // Checks one direction only: a role that cannot open the screen is skipped, whatever it may
      // see elsewhere.
      if (peutOuvrir("finances", role.nom, gerantVoitSalaires)) {
        EXPECT_TRUE(peut("voirMarges", role.nom, gerantVoitSalaires)) << role.nom;
      }
    }
  }
  // These two fixed cases keep the loop above from passing for nothing, as it would if no role
  // could open the screen.
  EXPECT_FALSE(peutOuvrir("finances", kVendeur, true));
  EXPECT_TRUE(peutOuvrir("finances", kComptable, false));
}

// ---- hand-entered operations -------------------------------------------------------------------

TEST_F(EcranFinancesTest, LibelleParDefautEtDateAMidi) {
  struct Cas {
    json saisie;
    const char* libelle;
  };
  // A label of spaces counts as none, a missing category gives the first of the table, Transport,
  // and a typed label loses only its outer spaces.
  const std::vector<Cas> cas{
      {{{"type", "depense"}, {"categorie", "loyer"}, {"libelle", "  "}}, "Loyer"},
      {{{"type", "depense"}}, "Transport"},
      {{{"type", "retrait"}}, "Retrait personnel"},
      {{{"type", "apport"}, {"libelle", " Héritage "}}, "Héritage"},
      {{{"type", "transfert"}, {"versCompteId", "banque"}}, "Transfert"},
      {{{"type", "autre-recette"}}, "Autre recette"},
  };
  const auto comptes = lireComptes(*store);
  for (const Cas& c : cas) {
    // Copied because update() changes the object and the table of cases is const.
    json saisie = c.saisie;
    saisie.update({{"compteId", "caisse"}, {"montant", 10}, {"date", "2025-03-14"}});
    const Operation op = saisieManuelle(comptes, saisie, horloge);
    EXPECT_EQ(op.libelle, c.libelle) << saisie.dump();
    EXPECT_EQ(op.date, midiLocal("2025-03-14"));
    // Compares two booleans: the category is filled for an expense and empty for the other types.
    // The next line does the same for the second account of a transfer.
    EXPECT_EQ(op.categorie.empty(), op.type != "depense");
    EXPECT_EQ(op.versCompteId.empty(), op.type != "transfert");
  }
  // A versCompteId sent with another type is not kept; an empty date is today's noon.
  const Operation apport = saisieManuelle(comptes,
                                          {{"type", "apport"},
                                           {"compteId", "caisse"},
                                           {"versCompteId", "banque"},
                                           {"categorie", "loyer"},
                                           {"montant", 5},
                                           {"date", ""}},
                                          horloge);
  EXPECT_EQ(apport.versCompteId, "");
  EXPECT_EQ(apport.categorie, "");
  EXPECT_EQ(apport.date, midiLocal("2025-03-28"));
}

TEST_F(EcranFinancesTest, DepenseSansLibelleStockeeAvecLaCategorie) {
  // The amount 1234.6 is there to show the rounding, to 1235.
  const json op = saisir({{"type", "depense"},
                          {"compteId", "caisse"},
                          {"montant", 1234.6},
                          {"categorie", "loyer"},
                          {"libelle", ""},
                          {"date", "2025-03-14"}});
  EXPECT_EQ(op["libelle"], "Loyer");
  EXPECT_EQ(op["montant"], 1235);
  // Read again from the store, to check what was kept and not just what the route answered.
  EXPECT_EQ(lireOperations(*store)->front().categorie, "loyer");
}

TEST_F(EcranFinancesTest, SaisieRefuseeSansRienEcrire) {
  // Saves the existing mobile account again as inactive, which gives the cases below an account
  // that is known but not usable.
  enregistrerCompte(
      *store, {{"id", "mobile"}, {"nom", "Mobile money"}, {"type", "mobile"}, {"actif", false}});
  struct Cas {
    json saisie;
    const char* message;
  };
  // An inactive or unknown account is turned into an empty id before the books check it. That is
  // why a transfer to mobile is refused for lack of two different accounts, not for its account.
  const std::vector<Cas> cas{
      {{{"type", "salaire"}, {"compteId", "caisse"}, {"montant", 10}},
       "Choisissez le type d'opération."},
      {{{"type", "depense"}, {"compteId", "caisse"}, {"montant", 0}}, "Indiquez un montant."},
      {{{"type", "depense"}, {"compteId", "mobile"}, {"montant", 10}}, "Choisissez le compte."},
      {{{"type", "depense"}, {"compteId", "absent"}, {"montant", 10}}, "Choisissez le compte."},
      {{{"type", "transfert"}, {"compteId", "caisse"}, {"versCompteId", "caisse"}, {"montant", 10}},
       "Choisissez deux comptes différents."},
      {{{"type", "transfert"}, {"compteId", "caisse"}, {"versCompteId", "mobile"}, {"montant", 10}},
       "Choisissez deux comptes différents."},
      // The category list and the date field send only what they offer: anything else would be
      // booked to the first category, or to today.
      {{{"type", "depense"}, {"compteId", "caisse"}, {"montant", 10}, {"categorie", "inconnue"}},
       "Catégorie de dépense inconnue."},
      {{{"type", "depense"}, {"compteId", "caisse"}, {"montant", 10}, {"categorie", 42}},
       "Catégorie de dépense inconnue."},
      {{{"type", "depense"}, {"compteId", "caisse"}, {"montant", 10}, {"date", 42}},
       "Choisissez une date valide."},
      {{{"type", "transfert"},
        {"compteId", "caisse"},
        {"versCompteId", "banque"},
        {"montant", 10},
        {"date", "hier"}},
       "Choisissez une date valide."},
      {{{"type", "apport"}, {"compteId", "caisse"}, {"montant", 10}, {"date", "2025-02-30"}},
       "Choisissez une date valide."},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(refus([&] { saisir(c.saisie); }), c.message) << c.saisie.dump();
  // Checked once after the loop: a single case that wrote before throwing would leave a record
  // here.
  EXPECT_TRUE(store->fiches(cles::operations).empty());
}

// ---- the screen --------------------------------------------------------------------------------

TEST_F(EcranFinancesTest, TransfertNeChangeNiLArgentDisponibleNiLesEntreesSorties) {
  saisir(operationDeBase("apport", 10000, "2025-03-20"));
  const json avant = ecran();
  saisir(operationDeBase("transfert", 4000, "2025-03-21"));
  const json apres = ecran();
  for (const char* figure : {"tresorerie", "entrees", "sorties"}) {
    EXPECT_EQ(apres[figure], avant[figure]) << figure;
  }
  // 4000 moves out of the 10000 in caisse, leaving 6000 + 4000, so the total does not change.
  EXPECT_EQ(apres["tresorerie"], 10000);
  EXPECT_EQ(soldeDe(apres, "caisse"), 6000);
  EXPECT_EQ(soldeDe(apres, "banque"), 4000);
}

TEST_F(EcranFinancesTest, OperationDeLaSemaineProchaineHorsDuMoisMaisDansLesSoldes) {
  // 4 April lies a week after the fixed clock but outside March, so the month and the balances
  // must treat it differently.
  saisir(operationDeBase("depense", 700, "2025-04-04"));
  const json mois = ecran();
  EXPECT_EQ(mois["sorties"], 0);
  EXPECT_EQ(mois["benefice"]["depenses"], 0);
  EXPECT_TRUE(mois["flux"].empty());
  // Balances are not limited to the period: the expense already lowers the cash from 0 to -700.
  EXPECT_EQ(soldeDe(mois, "caisse"), -700);
  EXPECT_EQ(mois["tresorerie"], -700);
  const json tout = ecran({{"periode", "tout"}});
  EXPECT_EQ(tout["sorties"], 700);
  EXPECT_EQ(tout["flux"].size(), 1u);
}

TEST_F(EcranFinancesTest, InactifsHorsDeLArgentDisponibleEtPeriodeParDefaut) {
  // Rewrites the existing banque account with an opening balance and makes it inactive. Its 5000
  // must show on its own card but not in the treasury, which holds the 300 of the apport alone.
  enregistrerCompte(*store, {{"id", "banque"},
                             {"nom", "Banque"},
                             {"type", "banque"},
                             {"soldeOuverture", 5000},
                             {"actif", false}});
  saisir(operationDeBase("apport", 300, "2025-03-20"));
  const json e = ecran({{"periode", "n'importe"}});
  EXPECT_EQ(e["periode"], "mois");
  EXPECT_EQ(e["tresorerie"], 300);
  EXPECT_EQ(soldeDe(e, "banque"), 5000);
  EXPECT_EQ(e["compteParDefaut"], "caisse");
  // The lines below read the cards by position, so the size has to be right before they run.
  ASSERT_EQ(e["comptes"].size(), 3u);
  EXPECT_TRUE(e["comptes"][0]["peutCompter"]);
  EXPECT_FALSE(e["comptes"][1]["peutCompter"]);
  EXPECT_EQ(e["comptes"][2]["libelleType"], "Banque");
  // Pins the size of the category table; adding a category means changing this number.
  EXPECT_EQ(e["categories"].size(), 15u);
}

TEST_F(EcranFinancesTest, TableauPlafonneFiltreParCompteLePlusRecentDabord) {
  // 302 apports, one expense and one flow on mobile make 304, enough to exceed the 300 rows sent.
  for (int i = 0; i < 302; ++i) saisir(operationDeBase("apport", 1 + i, "2025-03-02"));
  saisir(operationDeBase("depense", 5000, "2025-03-03"));
  // Has the earliest date, so the cap cuts it from the unfiltered table. Finding it below shows
  // that the account filter is applied before the cap.
  saisir({{"type", "apport"}, {"compteId", "mobile"}, {"montant", 9}, {"date", "2025-03-01"}});
  const json tous = ecran();
  EXPECT_EQ(tous["nombreFlux"], 304);
  ASSERT_EQ(tous["flux"].size(), 300u);
  // The expense has the latest date and therefore comes first, with a negative amount because
  // money leaves the account.
  EXPECT_EQ(tous["flux"][0]["montant"], -5000);
  const json mobile = ecran({{"periode", "mois"}, {"compteId", "mobile"}});
  ASSERT_EQ(mobile["flux"].size(), 1u);
  EXPECT_EQ(mobile["flux"][0]["nomCompte"], "Mobile money");
  EXPECT_EQ(mobile["tresorerie"], tous["tresorerie"]);  // the figures cover every account
}

TEST_F(EcranFinancesTest, MemeJourLaDerniereSaisieDAbord) {
  saisir(operationDeBase("apport", 1, "2025-03-20"));
  saisir(operationDeBase("transfert", 2, "2025-03-20"));
  saisir(operationDeBase("depense", 3, "2025-03-19"));
  const json e = ecran();
  std::vector<std::int64_t> montants;
  for (const json& f : e["flux"]) montants.push_back(f["montant"]);
  // On 20 March the transfer was entered after the apport and comes before it, its outgoing half
  // first. The expense was entered last but is dated a day earlier, so the date decides and it
  // ends the list.
  EXPECT_EQ(montants, (std::vector<std::int64_t>{-2, 2, 1, -3}));
}

TEST_F(EcranFinancesTest, AnnulationProposeeSeulementOuLEcranLePermet) {
  saisir(operationDeBase("transfert", 400, "2025-03-20"));
  stockerOperation({{"type", "impot"}, {"obligationId", "is"}});
  stockerOperation({{"type", "salaire"}, {"brut", 1000}});
  stockerOperation({{"type", "avance"}, {"employeId", "e"}});
  // An expense is normally cancellable here; the loan link alone must rule this one out.
  stockerOperation({{"type", "depense"}, {"pretId", "p1"}, {"libelle", "Frais de dossier"}});
  stockerOperation({{"type", "autre-recette"}, {"libelle", "Subvention"}});
  std::map<std::string, bool> annulables;
  const json lu = ecran();
  // Keyed by flow id, not by operation, because the two halves of the transfer have different
  // answers.
  for (const json& f : lu["flux"]) annulables[f["id"]] = f["annulable"];
  // Operations are listed newest first, so back() is the transfer, the first one entered.
  const auto transfert = lireOperations(*store)->back();
  EXPECT_TRUE(annulables.at("op:" + transfert.id + ":de"));
  EXPECT_FALSE(annulables.at("op:" + transfert.id + ":vers"));
  int nonAnnulables = 0;
  for (const Operation& op : *lireOperations(*store)) {
    // Its flows carry the suffixes ":de" and ":vers", so at("op:" + op.id) would throw; both were
    // checked above.
    if (op.type == "transfert") continue;
    const bool attendu = op.type == "autre-recette";
    EXPECT_EQ(annulables.at("op:" + op.id), attendu) << op.type;
    if (attendu) continue;
    ++nonAnnulables;
    // The route must refuse by itself, and not merely leave the action out of the table.
    EXPECT_EQ(refus([&] {
                appeler(routes.actions, "annulerOperation", {{"id", op.id}, {"motif", "x"}});
              }),
              "Cette opération ne peut pas être annulée ici.")
        << op.type;
  }
  // Makes sure the loop met the four refused operations: the tax, the salary, the advance and the
  // expense tied to a loan.
  EXPECT_EQ(nonAnnulables, 4);
}

TEST_F(EcranFinancesTest, AnnulerUnTransfertRetireSesDeuxMoities) {
  saisir(operationDeBase("transfert", 400, "2025-03-20"));
  const std::string id = lireOperations(*store)->front().id;
  EXPECT_EQ(ecran()["flux"].size(), 2u);
  // Without a reason the cancellation is refused and must leave the operation in place, since the
  // next call cancels it with one.
  EXPECT_EQ(refus([&] {
              appeler(routes.actions, "annulerOperation", {{"id", id}, {"motif", ""}});
            }),
            "Indiquez le motif de l'annulation.");
  appeler(routes.actions, "annulerOperation", {{"id", id}, {"motif", "Erreur de compte"}});
  const json e = ecran();
  // One cancellation has to remove both flows and bring both balances back to 0.
  EXPECT_TRUE(e["flux"].empty());
  EXPECT_EQ(soldeDe(e, "caisse"), 0);
  EXPECT_EQ(soldeDe(e, "banque"), 0);
  // A second cancellation of the same operation is refused, even with a reason.
  EXPECT_EQ(refus([&] {
              appeler(routes.actions, "annulerOperation", {{"id", id}, {"motif", "x"}});
            }),
            "Opération introuvable ou déjà annulée.");
}

TEST(LignesBenefice, FacultativesSeulementQuandNonNulles) {
  DetailBenefice d;
  d.ventes = 1000;
  d.ecartsCaisse = -500;
  d.impotsBenefice = 20;
  // Set by hand to 1000 - 500 - 20, because lignesBenefice copies the total and does not compute
  // it.
  d.benefice = 480;
  std::vector<std::string> cles;
  for (const LigneBenefice& l : lignesBenefice(d)) cles.emplace_back(l.cle);
  EXPECT_EQ(cles, (std::vector<std::string>{"ventes", "coutVentes", "depenses", "ecartsCaisse",
                                            "impotsBenefice", "benefice"}));
  // Index 3 is the first optional row, after the three that are there even at 0. Its amount stays
  // negative behind the "±" mark.
  EXPECT_EQ(lignesBenefice(d)[3].signe, "±");
  EXPECT_EQ(lignesBenefice(d)[3].montant, -500);
  EXPECT_EQ(lignesBenefice(d).back().montant, 480);
}

// ---- cash count --------------------------------------------------------------------------------

TEST_F(EcranFinancesTest, ComptageJusteNeCreeRien) {
  saisir(operationDeBase("apport", 12000, "2025-03-20"));
  const json calcul =
      appeler(routes.calculs, "ecartCaisse", {{"compteId", "caisse"}, {"compte", 12000}});
  EXPECT_EQ(calcul["ecart"], 0);
  EXPECT_EQ(calcul["texte"], "La caisse est juste.");
  const json r =
      appeler(routes.actions, "compterCaisse", {{"compteId", "caisse"}, {"compte", 12000}});
  EXPECT_EQ(r["ecart"], 0);
  EXPECT_TRUE(r["operation"].is_null());
  // The apport is the only operation: an exact count adds none.
  EXPECT_EQ(lireOperations(*store)->size(), 1u);
}

TEST_F(EcranFinancesTest, ManquantDe500RamenerLeSoldeAuCompteEtBaisseLeBenefice) {
  saisir(operationDeBase("apport", 12000, "2025-03-20"));
  // Read before the count, so that the check below measures the effect of the shortage alone.
  const std::int64_t beneficeAvant = ecran()["benefice"]["benefice"];
  const json calcul =
      appeler(routes.calculs, "ecartCaisse", {{"compteId", "caisse"}, {"compte", 11500}});
  EXPECT_EQ(calcul["texte"], "Il manque {1}.");
  EXPECT_EQ(calcul["montant"], 500);
  const json r =
      appeler(routes.actions, "compterCaisse", {{"compteId", "caisse"}, {"compte", 11500}});
  EXPECT_EQ(r["ecart"], -500);
  EXPECT_EQ(r["operation"]["type"], "ecart-caisse");
  EXPECT_EQ(r["operation"]["sens"], -1);
  EXPECT_EQ(r["operation"]["montant"], 500);
  EXPECT_EQ(r["operation"]["libelle"], "Manquant de caisse");
  // The exact instant of the clock, 09:00 local, where a hand entry would be at noon.
  EXPECT_EQ(r["operation"]["date"], isoUtc(horloge.maintenantMs()));
  const json apres = ecran();
  // The recorded shortage brings the balance to the amount counted, 12000 - 500 = 11500.
  EXPECT_EQ(soldeDe(apres, "caisse"), 11500);
  EXPECT_EQ(apres["benefice"]["benefice"], beneficeAvant - 500);
  EXPECT_EQ(apres["benefice"]["ecartsCaisse"], -500);
}

TEST_F(EcranFinancesTest, ExcedentEtComptagesRefuses) {
  // Nothing has been entered yet, so the balance is 0 and the whole amount counted is a surplus.
  const json r =
      appeler(routes.actions, "compterCaisse", {{"compteId", "caisse"}, {"compte", 250.4}});
  EXPECT_EQ(r["operation"]["sens"], 1);
  EXPECT_EQ(r["operation"]["libelle"], "Excédent de caisse");
  // The balance now follows the first count, so 300 still leaves a surplus.
  EXPECT_EQ(
      appeler(routes.calculs, "ecartCaisse", {{"compteId", "caisse"}, {"compte", 300}})["texte"],
      "Il y a {1} de trop.");
  struct Cas {
    json arguments;
    const char* message;
  };
  // banque exists and is active, but it is not a cash account, so it gets the same refusal as an
  // unknown id.
  const std::vector<Cas> cas{{{{"compteId", "banque"}, {"compte", 10}}, "Choisissez le compte."},
                             {{{"compteId", "absent"}, {"compte", 10}}, "Choisissez le compte."},
                             {{{"compteId", "caisse"}, {"compte", -1}}, "Indiquez un montant."},
                             {{{"compteId", "caisse"}, {"compte", "dix"}}, "Indiquez un montant."},
                             // Beyond the bounds its difference with the balance would overflow.
                             {{{"compteId", "caisse"}, {"compte", 1e300}},
                              "Le montant compté ne peut dépasser 1 000 000 000 000."}};
  for (const Cas& c : cas) {
    EXPECT_EQ(refus([&] { appeler(routes.actions, "compterCaisse", c.arguments); }), c.message)
        << c.arguments.dump();
  }
  // Only the surplus recorded at the start remains; none of the refused counts was written.
  EXPECT_EQ(lireOperations(*store)->size(), 1u);
}

// ---- accounts and export -----------------------------------------------------------------------

TEST_F(EcranFinancesTest, CompteEnregistreParLEcran) {
  const json r = appeler(routes.actions, "enregistrerCompte",
                         {{"compte",
                           {{"nom", "Tontine du marché"},
                            {"type", "tontine"},
                            {"soldeOuverture", 2500},
                            {"actif", true}}}});
  // A new store already holds three accounts, so the first one added takes the fourth number.
  EXPECT_EQ(r["compte"]["code"], "CPT-0004");
  EXPECT_EQ(soldeDe(ecran(), r["compte"]["id"]), 2500);
  // "caisse " differs from the existing "Caisse" by its case and a trailing space, and must still
  // count as the same name.
  EXPECT_EQ(refus([&] {
              appeler(routes.actions, "enregistrerCompte", {{"compte", {{"nom", "caisse "}}}});
            }),
            "Un compte porte déjà ce nom.");
}

TEST_F(EcranFinancesTest, ExportCsvDeTousLesFluxDuFiltre) {
  saisir(operationDeBase("apport", 800, "2025-03-20"));
  // The label starts with "=", which a spreadsheet would read as a formula. The expected export
  // puts an apostrophe before it so that it stays a text.
  saisir({{"type", "depense"},
          {"compteId", "caisse"},
          {"montant", 300},
          {"categorie", "eau"},
          {"libelle", "=SOMME(A1)"},
          {"date", "2025-03-21"}});
  // Dated in February, so it must be missing from the export of March.
  saisir(operationDeBase("depense", 50, "2025-02-21"));
  const json csv = appeler(routes.documents, "tresorerieCsv", {{"periode", "mois"}});
  EXPECT_EQ(csv["nomFichier"], "tresorerie-mois.csv");
  // The text begins with the UTF-8 byte order mark. Rows are separated by CRLF with none after the
  // last, and a missing amount is an empty quoted field.
  const std::string attendu =
      "\xEF\xBB\xBF\"Date\";\"Compte\";\"Nature\";\"Libellé\";\"Référence\";\"Entrée\";\"Sortie\""
      "\r\n\"21/03/2025\";\"Caisse\";\"Dépense\";\"'=SOMME(A1)\";\"OPE-2025-000002\";\"\";\"300\""
      "\r\n\"20/03/2025\";\"Caisse\";\"Apport personnel\";\"Apport personnel\";\"OPE-2025-000001\";"
      "\"800\";\"\"";
  EXPECT_EQ(csv["contenu"], attendu);
  const json banque =
      appeler(routes.documents, "tresorerieCsv", {{"periode", "tout"}, {"compteId", "banque"}});
  EXPECT_EQ(banque["nomFichier"], "tresorerie-tout.csv");
  // No flow touches banque, so only the header row remains and, with nothing after it, there is no
  // CRLF.
  EXPECT_EQ(banque["contenu"].get<std::string>().find("\r\n"), std::string::npos);
  // In English the default account shows its English name, as on the screens.
  enregistrer(*store, cles::langue, "en");
  const std::string anglais =
      appeler(routes.documents, "tresorerieCsv", {{"periode", "mois"}})["contenu"];
  EXPECT_NE(anglais.find("\"21/03/2025\";\"Cash box\""), std::string::npos) << anglais;
  EXPECT_EQ(anglais.find("\"Caisse\""), std::string::npos) << anglais;
}

}  // namespace
}  // namespace kelvo
