/*
 * Checks the best-seller ranking, the bar widths, the dashboard's figures, what each role
 * receives, the list of first steps and the route. The ranking tests build sales in memory with
 * ligne and venteDe. The fixture tests write records to a store in a temporary folder, then read
 * the whole screen back through ecran() at a fixed instant. The helpers vendre, encaisser and
 * depenser write their records directly, so the amounts, dates and client ids passed to them are
 * all that ties a sale, a payment and an expense together.
 */
#include "pilotage/tableau_de_bord.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "acces/roles.hpp"
#include "acces/utilisateurs.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

LigneVente ligne(std::optional<std::string> articleId, std::string libelle, double quantite,
                 double prix) {
  return {std::move(articleId), std::move(libelle), quantite, prix, 0};
}

// The total is computed from the lines and the sale counts as fully paid; vendre overwrites paye
// afterwards when it needs a credit sale.
Vente venteDe(std::vector<LigneVente> lignes, bool annulee = false) {
  Vente v;
  v.lignes = std::move(lignes);
  v.total = totalVente(v.lignes, 0);
  v.paye = v.total;
  v.annulee = annulee;
  return v;
}

// Keeps the order of the ranking, so comparing with a list of labels checks the grouping and the
// sorting at once.
std::vector<std::string> libelles(const std::vector<MeilleurArticle>& meilleurs) {
  std::vector<std::string> liste;
  for (const MeilleurArticle& m : meilleurs) liste.push_back(m.libelle);
  return liste;
}

TEST(MeilleursArticles, RegroupeTrieEtGarde) {
  struct Cas {
    const char* nom;
    ListeVentes ventes;
    std::size_t n;
    std::vector<std::string> attendus;
  };
  // The amounts are chosen so that a broken rule changes the labels. The cancelled rice would lead
  // with 10000; the two "Divers" lines pass "Sel" only once added, 300 + 300 against 500; B stays
  // before A at 200 each because the sort is stable. The article whose id is "Sel" and the free
  // line labelled "Sel" get the keys "a:Sel" and "l:Sel", hence two entries.
  const std::vector<Cas> cas = {
      {"une vente annulée ne compte pas",
       {venteDe({ligne("riz", "Riz", 10, 1000)}, true), venteDe({ligne("sel", "Sel", 1, 100)})},
       5,
       {"Sel"}},
      {"les lignes libres se regroupent par libellé",
       {venteDe({ligne(std::nullopt, "Divers", 1, 300), ligne("sel", "Sel", 1, 500)}),
        venteDe({ligne(std::nullopt, "Divers", 1, 300)})},
       5,
       {"Divers", "Sel"}},
      {"à montant égal, l'ordre de première rencontre",
       {venteDe({ligne("b", "B", 1, 200), ligne("a", "A", 1, 200)}),
        venteDe({ligne("c", "C", 1, 300)})},
       5,
       {"C", "B", "A"}},
      {"un article garde le libellé de sa première ligne",
       {venteDe({ligne("riz", "Riz 25 kg", 1, 100)}), venteDe({ligne("riz", "Riz", 1, 100)})},
       5,
       {"Riz 25 kg"}},
      {"une ligne libre ne se mêle pas à un article du même texte",
       {venteDe({ligne("Sel", "Sel fin", 1, 100), ligne(std::nullopt, "Sel", 1, 50)})},
       5,
       {"Sel fin", "Sel"}},
      {"on garde les n premiers",
       {venteDe({ligne("a", "A", 1, 100), ligne("b", "B", 1, 300), ligne("c", "C", 1, 200)})},
       2,
       {"B", "C"}},
      {"aucune vente", {}, 5, {}},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(libelles(meilleursArticles(c.ventes, c.n)), c.attendus) << c.nom;
  }
}

// Lines of one article are added within a sale and across sales: 2500 + 100 + 200 = 2800 for the
// amount, 2.5 + 0.1 + 0.2 = 2.8 for the quantity. The quantities are fractions that binary doubles
// cannot all hold exactly, which is why the quantity is compared with EXPECT_DOUBLE_EQ.
TEST(MeilleursArticles, SommeMontantsEtQuantites) {
  const ListeVentes ventes = {
      venteDe({ligne("riz", "Riz", 2.5, 1000), ligne("riz", "Riz", 0.1, 1000)}),
      venteDe({ligne("riz", "Riz", 0.2, 1000)})};
  const auto meilleurs = meilleursArticles(ventes, 5);
  ASSERT_EQ(meilleurs.size(), 1u);
  EXPECT_EQ(meilleurs[0].montant, 2800);
  EXPECT_DOUBLE_EQ(meilleurs[0].quantite, 2.8);
}

// The values sit on both sides of the 4 percent floor: 39 of 1000 gives 3.9 and is raised to 4,
// while 41 of 1000 gives 4.1 and is kept. With a first amount of 0 the floor is returned before
// any division.
TEST(LargeurBarre, ProportionnelleAuPremierAvecUnMinimum) {
  struct Cas {
    std::int64_t montant, premier;
    double attendue;
  };
  for (const Cas& c : std::vector<Cas>{
           {1000, 1000, 100}, {500, 1000, 50}, {39, 1000, 4}, {41, 1000, 4.1}, {0, 0, 4}}) {
    EXPECT_DOUBLE_EQ(largeurBarre(c.montant, c.premier), c.attendue) << c.montant;
  }
}

class TableauDeBordTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse. The time zone must be set before
  // maintenant is computed from local time, and the store must be closed before the folder that
  // holds its file goes away.
  FuseauTemporaire fuseau{"Africa/Niamey"};  // UTC+1, no summer time
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Wednesday 14 January 2026: the week started on Monday the 12th.
  std::int64_t maintenant = instantLocal(2026, 1, 14, 10, 0, 0);
  // The clock reads maintenant through this at each call, so a test that changed the member would
  // move the time seen by the dashboard.
  Horloge horloge{[this] { return maintenant; }};

  void vendre(const std::string& id, std::int64_t ms, std::int64_t total, std::int64_t paye,
              bool annulee = false, std::optional<std::string> clientId = std::nullopt) {
    // One line of quantity 1 priced at the wanted total makes the sale's total equal to it. The
    // article id is derived from the sale's id, so sales with different ids never merge among the
    // best sellers.
    Vente v =
        venteDe({ligne("art-" + id, "Article " + id, 1, static_cast<double>(total))}, annulee);
    v.id = id;
    v.numero = "REC-2026-" + id;
    v.date = isoUtc(ms);
    v.paye = paye;
    v.mode = paye < total ? "Crédit" : "Espèces";
    v.clientId = std::move(clientId);
    // Only a sale not fully paid gets a due date, counted from the local day of the sale; the
    // late-client tests depend on it.
    if (paye < total) v.echeance = dateEcheance(jourLocal(ms), kJoursEcheanceVente);
    enregistrerEnTete(*store, cles::ventes, {versJson(v)});
  }
  void encaisser(const std::string& clientId, std::int64_t ms, std::int64_t montant) {
    // The payment names a client and no sale: it lowers what that client owes as a whole. The id
    // is made from the instant, so two payments in one test need different instants.
    enregistrerEnTete(*store, cles::encaissements,
                      {{{"id", "enc-" + std::to_string(ms)},
                        {"numero", "ENC-2026-000001"},
                        {"date", isoUtc(ms)},
                        {"clientId", clientId},
                        {"montant", montant},
                        {"mode", "Espèces"},
                        {"note", ""},
                        {"annule", false}}});
  }
  void depenser(std::int64_t ms, std::int64_t montant) {
    // Writes an expense on the account "caisse". As with payments, the id comes from the instant,
    // so two expenses need different ones.
    enregistrerEnTete(*store, cles::operations,
                      {{{"id", "op-" + std::to_string(ms)},
                        {"numero", "OPE-2026-000001"},
                        {"date", isoUtc(ms)},
                        {"type", "depense"},
                        {"compteId", "caisse"},
                        {"montant", montant},
                        {"libelle", "Loyer"},
                        {"annulee", false},
                        {"categorie", "loyer"}}});
  }
  // A signed-in owner and a seller: sign-in is active once an owner has a PIN.
  void creerUtilisateurs() {
    // The seller and the accountant are copies of the owner with another id and role. They are
    // therefore active and have a PIN too, and what they see differs by role alone.
    Utilisateur proprietaire;
    proprietaire.id = "p";
    proprietaire.role = std::string(kProprietaire);
    proprietaire.statut = std::string(kActif);
    proprietaire.pinEmpreinte = "empreinte";
    Utilisateur vendeur = proprietaire;
    vendeur.id = "v";
    vendeur.role = std::string(kVendeur);
    Utilisateur comptable = proprietaire;
    comptable.id = "c";
    comptable.role = std::string(kComptable);
    ecrireUtilisateurs(*store, {proprietaire, vendeur, comptable});
  }
  // Called without an argument while no user is recorded, it gives the owner's view: the tests
  // below find both the money panel and the first steps in it.
  json ecran(std::string_view utilisateurId = "") {
    return ecranTableauDeBord(*store, horloge, utilisateurId);
  }
};

TEST_F(TableauDeBordTest, SansDonneesToutEstAZero) {
  const json e = ecran();
  EXPECT_EQ(e["jour"], "2026-01-14");
  for (const char* figure : {"ventesJour", "nombreJour", "encaisseJour", "ventesSemaine", "credits",
                             "clientsEnRetard"}) {
    EXPECT_EQ(e[figure], 0) << figure;
  }
  EXPECT_TRUE(e["meilleurs"].empty());
  // The screen is held in a const json, where reading a missing key with operator[] is undefined
  // behaviour, so the test stops here if the panel is absent.
  ASSERT_TRUE(e.contains("argent"));
  EXPECT_EQ(e["argent"]["disponible"], 0);
  EXPECT_EQ(e["argent"]["benefice"], 0);
  EXPECT_EQ(e["argent"]["comptes"].size(), 3u);  // the three default accounts
}

// The sale at 00:30 local time falls at 23:30 UTC the day before, so it counts today only if the
// day's bounds are local. The week adds 3000 + 1000 = 4000 and leaves out Sunday's 7000. The money
// received today is the 400 paid, not the 1000 sold.
TEST_F(TableauDeBordTest, LesVentesDuJourEtDeLaSemaine) {
  vendre("lundi", instantLocal(2026, 1, 12, 9, 0, 0), 3000, 3000);
  vendre("avant", instantLocal(2026, 1, 11, 23, 0, 0), 7000, 7000);  // last week
  vendre("matin", instantLocal(2026, 1, 14, 0, 30, 0), 1000, 400, false, "cli");
  vendre("annulee", instantLocal(2026, 1, 14, 9, 0, 0), 50000, 50000, true);
  const json e = ecran();
  EXPECT_EQ(e["ventesJour"], 1000);
  EXPECT_EQ(e["nombreJour"], 1);
  EXPECT_EQ(e["encaisseJour"], 400);
  EXPECT_EQ(e["ventesSemaine"], 4000);
  // The cancelled sale counts in no figure and not among the best sellers.
  std::vector<std::string> meilleurs;
  for (const json& m : e["meilleurs"]) meilleurs.push_back(m["libelle"]);
  EXPECT_EQ(meilleurs, (std::vector<std::string>{"Article lundi", "Article matin"}));
  EXPECT_EQ(e["meilleurs"][0]["largeur"], 100.0);
  // The second bar is measured against the first item: 1000 * 100 / 3000, a third of the full
  // width.
  EXPECT_NEAR(e["meilleurs"][1]["largeur"].get<double>(), 100.0 / 3, 1e-9);
}

TEST_F(TableauDeBordTest, UnPaiementDuJourEncaisseSansEtreUneVente) {
  // A credit sale of December, its due date long past; part of it paid today.
  vendre("ancienne", instantLocal(2025, 12, 1, 10, 0, 0), 10000, 0, false, "awa");
  // The payment reaches the debt through the client id "awa" alone. Of the 10000 owed, 6000
  // remain, still late, and the 4000 enter the day's receipts although the day has no sale.
  encaisser("awa", instantLocal(2026, 1, 14, 8, 0, 0), 4000);
  const json e = ecran();
  EXPECT_EQ(e["ventesJour"], 0);
  EXPECT_EQ(e["nombreJour"], 0);
  EXPECT_EQ(e["encaisseJour"], 4000);
  EXPECT_EQ(e["credits"], 6000);
  EXPECT_EQ(e["clientsEnRetard"], 1);
}

// Of 5000 sold yesterday, 1000 was paid, so 4000 is owed. The debt counts in the credits at once,
// but the client counts as late only when the due date has passed.
TEST_F(TableauDeBordTest, UnCreditPasEncoreEchuNEstPasEnRetard) {
  vendre("hier", instantLocal(2026, 1, 13, 10, 0, 0), 5000, 1000, false, "awa");
  const json e = ecran();
  EXPECT_EQ(e["credits"], 4000);
  EXPECT_EQ(e["clientsEnRetard"], 0);
}

// The money panel must be absent, not merely empty, for the seller, while the sales figures remain
// for all three roles.
TEST_F(TableauDeBordTest, LePanneauArgentSuitLeDroitVoirMarges) {
  creerUtilisateurs();
  struct Cas {
    const char* utilisateur;
    bool argent;
  };
  for (const Cas& c : std::vector<Cas>{{"p", true}, {"c", true}, {"v", false}}) {
    const json e = ecran(c.utilisateur);
    EXPECT_EQ(e.contains("argent"), c.argent) << c.utilisateur;
    EXPECT_TRUE(e.contains("ventesJour")) << c.utilisateur;
  }
}

// A loss is shown as a negative profit and not cut at zero: 2000 sold less 15000 spent this month
// gives -13000. December's 99000 must stay out.
TEST_F(TableauDeBordTest, BeneficeDuMoisNegatif) {
  depenser(instantLocal(2026, 1, 5, 12, 0, 0), 15000);
  depenser(instantLocal(2025, 12, 20, 12, 0, 0), 99000);  // last month
  vendre("jour", instantLocal(2026, 1, 14, 9, 0, 0), 2000, 2000);
  // Copies the panel out of the temporary screen, which is gone at the end of this statement.
  const json argent = ecran()["argent"];
  EXPECT_EQ(argent["ventes"], 2000);
  EXPECT_EQ(argent["depenses"], 15000);
  EXPECT_EQ(argent["benefice"], -13000);
}

// The cash sale goes to the cash account: 1000 + 2000 = 3000, and with the 250 of the mobile
// account 3250 is available. The archived account's 5000 is neither added nor listed, and the
// others keep their order.
TEST_F(TableauDeBordTest, UnCompteArchiveEstLaisseDeCote) {
  enregistrer(*store, cles::comptes,
              json::array({{{"id", "caisse"},
                            {"code", "CPT-0001"},
                            {"nom", "Caisse"},
                            {"type", "caisse"},
                            {"soldeOuverture", 1000},
                            {"actif", true}},
                           {{"id", "vieux"},
                            {"code", "CPT-0002"},
                            {"nom", "Ancienne banque"},
                            {"type", "banque"},
                            {"soldeOuverture", 5000},
                            {"actif", false}},
                           {{"id", "mobile"},
                            {"code", "CPT-0003"},
                            {"nom", "Orange Money"},
                            {"type", "mobile"},
                            {"soldeOuverture", 250},
                            {"actif", true}}}));
  vendre("jour", instantLocal(2026, 1, 14, 9, 0, 0), 2000, 2000);
  const json argent = ecran()["argent"];
  EXPECT_EQ(argent["disponible"], 3250);
  EXPECT_EQ(argent["comptes"], json::parse(R"([{"id":"caisse","nom":"Caisse","solde":3000},
                                               {"id":"mobile","nom":"Orange Money","solde":250}])"));
}

// The ids of the steps that are done, in the order of the list.
std::vector<std::string> faits(const std::vector<PremierPas>& pas) {
  std::vector<std::string> ids;
  for (const PremierPas& p : pas) {
    if (p.fait) ids.emplace_back(p.id);
  }
  return ids;
}

// The order of the ids is checked first, since the screen shows the steps as they come. Each case
// then prepares one situation and names the steps that must be done, the others having to stay
// undone.
TEST_F(TableauDeBordTest, PremiersPasSuiventLesDonnees) {
  std::vector<std::string> ordre;
  for (const PremierPas& p : premiersPas(*store)) ordre.emplace_back(p.id);
  EXPECT_EQ(ordre,
            (std::vector<std::string>{"entreprise", "pin", "article", "vente", "sauvegarde"}));

  // The shared starting point is an active owner without a PIN. The cases copy it and change one
  // thing or two, which shows that the role, the active status and the PIN are all needed together
  // for the "pin" step.
  Utilisateur proprietaire;
  proprietaire.id = "p";
  proprietaire.role = std::string(kProprietaire);
  proprietaire.statut = std::string(kActif);
  struct Cas {
    const char* nom;
    std::function<void(Store&)> preparer;
    std::vector<std::string> attendus;
  };
  const std::vector<Cas> cas = {
      {"rien encore", [](Store&) {}, {}},
      {"l'entreprise a un nom",
       [](Store& s) {
         enregistrerStructure(s, {{"nom", "Boutique Awa"}});
       },
       {"entreprise"}},
      {"un propriétaire sans code PIN ne compte pas",
       [&](Store& s) { ecrireUtilisateurs(s, {proprietaire}); },
       {}},
      {"un vendeur avec un code PIN ne compte pas",
       [&](Store& s) {
         Utilisateur vendeur = proprietaire;
         vendeur.role = std::string(kVendeur);
         vendeur.pinEmpreinte = "empreinte";
         ecrireUtilisateurs(s, {proprietaire, vendeur});
       },
       {}},
      {"un propriétaire suspendu ne compte pas",
       [&](Store& s) {
         Utilisateur suspendu = proprietaire;
         suspendu.pinEmpreinte = "empreinte";
         suspendu.statut = "Suspendu";
         ecrireUtilisateurs(s, {suspendu});
       },
       {}},
      {"un propriétaire actif avec un code PIN",
       [&](Store& s) {
         Utilisateur avecPin = proprietaire;
         avecPin.pinEmpreinte = "empreinte";
         ecrireUtilisateurs(s, {avecPin});
       },
       {"pin"}},
      {"un article au catalogue",
       [](Store& s) {
         enregistrerEnTete(s, cles::articles, {{{"id", "riz"}, {"libelle", "Riz"}}});
       },
       {"article"}},
      {"une vente, même annulée depuis",
       [this](Store&) { vendre("annulee", maintenant, 1000, 1000, true); },
       {"vente"}},
      {"une sauvegarde notée",
       [](Store& s) { s.ecrireTexte(cles::sauvegardeDerniere, R"("2026-01-14T09:00:00.000Z")"); },
       {"sauvegarde"}},
      {"une date de sauvegarde vide n'en est pas une",
       [](Store& s) { s.ecrireTexte(cles::sauvegardeDerniere, R"("")"); },
       {}},
  };
  for (std::size_t i = 0; i < cas.size(); ++i) {
    const Cas& c = cas[i];
    // Each case gets a new store in its own file, so that nothing done by one case counts in the
    // next. The member itself is replaced because vendre writes to it, not to the store passed to
    // preparer.
    store = Store::ouvrir(dossier / ("cas-" + std::to_string(i) + ".sqlite"));
    c.preparer(*store);
    EXPECT_EQ(faits(premiersPas(*store)), c.attendus) << c.nom;
  }
}

TEST_F(TableauDeBordTest, PremiersPasPourLeProprietaireTantQuIlEnReste) {
  const json vide = ecran();
  ASSERT_TRUE(vide.contains("premiersPas"));
  // The steps are read by position here and below, 0 being "entreprise" and 4 "sauvegarde", so a
  // change in their order breaks these lines.
  EXPECT_EQ(vide["premiersPas"][0], json::parse(R"({"id":"entreprise","fait":false})"));
  EXPECT_EQ(vide["premiersPas"].size(), 5u);

  enregistrerStructure(*store, {{"nom", "Boutique Awa"}});
  creerUtilisateurs();
  enregistrerEnTete(*store, cles::articles, {{{"id", "riz"}, {"libelle", "Riz"}}});
  vendre("jour", maintenant, 2000, 2000);
  // Every step but the backup: the owner still sees the list, the others never do.
  EXPECT_EQ(ecran("p")["premiersPas"].size(), 5u);
  EXPECT_EQ(ecran("p")["premiersPas"][4], json::parse(R"({"id":"sauvegarde","fait":false})"));
  for (const char* autre : {"v", "c"}) EXPECT_FALSE(ecran(autre).contains("premiersPas")) << autre;

  // The backup was the last step left. Once it is recorded the key disappears from the owner's
  // screen altogether.
  store->ecrireTexte(cles::sauvegardeDerniere, R"("2026-01-14T09:00:00.000Z")");
  EXPECT_FALSE(ecran("p").contains("premiersPas"));
}

TEST_F(TableauDeBordTest, LaRouteDuModuleDashboard) {
  Routes routes;
  enregistrerRoutesTableauDeBord(routes);
  const Route& route = routes.ecrans.at("tableauDeBord");
  EXPECT_EQ(route.module, "dashboard");
  vendre("jour", instantLocal(2026, 1, 14, 9, 0, 0), 2000, 2000);
  // The handler is called directly, without any dispatcher, so the module name is compared above
  // as plain data and no access right is enforced by this call.
  Contexte ctx{*store, horloge, ""};
  EXPECT_EQ(route.traiter(ctx, nlohmann::json::object())["ventesJour"], 2000);
}

}  // namespace
}  // namespace kelvo
