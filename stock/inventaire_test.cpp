/*
 * Exercises stock counts from start to validation against a real Store in a temporary folder, with
 * a fixed clock so that dates and numbers can be compared exactly. The first tests call the
 * functions directly: starting a count copies the stock into lines, counted quantities are set in
 * memory and saved, then validation turns the differences into movements, which are read back from
 * the store. The later tests go through the registered routes, where scans, typed quantities,
 * refusals and the costs shown to a role are checked. Movements and inventories come back newest
 * first, so index 0 is the latest one written.
 */
#include "stock/inventaire.hpp"

#include <gtest/gtest.h>

#include "acces/roles.hpp"
#include "acces/test_sessions.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// The defaults give an active, stocked article without a barcode, so a test names only what
// differs. The name repeats the id.
Article article(std::string id, std::string code, std::string codeBarres = "",
                std::string type = "article", bool actif = true) {
  Article a;
  a.id = std::move(id);
  a.code = std::move(code);
  // Reads a.id because the parameter id has already been moved from.
  a.nom = a.id;
  a.codeBarres = std::move(codeBarres);
  a.type = std::move(type);
  a.actif = actif;
  return a;
}

// GoogleTest builds a new fixture for each test, so movements and numbering start from nothing:
// the first count is always INV-2025-000001. The store opens its file inside dossier, so dossier
// must be declared first; members are destroyed in reverse, which releases the store before the
// folder.
class InventaireTest : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  Horloge horloge = horlogeFixe(1741944413589);  // 2025-03-14T09:26:53.589Z
  // One article per case: riz without a barcode, huile with one, coupe a service and vieux
  // archived. Only riz and huile get a line when a count starts.
  std::vector<Article> articles = {
      article("riz", "ART-0001"),
      article("huile", "ART-0002", "6001234"),
      article("coupe", "ART-0003", "", "service"),
      article("vieux", "ART-0004", "OLD-1", "article", false),
  };

  // Puts stock in through a real "initial" movement, so the expected quantities and average costs
  // are computed from movements instead of being set by the test.
  void entree(const char* articleId, double quantite, double cout,
              const char* magasin = "principal") {
    mouvementManuel(*store, horloge, articleId, magasin, quantite, "initial", cout, "");
  }
  // Returns a reference into inv.lignes, so assigning compte through it changes the inventory in
  // memory only; enregistrerComptage must follow for validation to see it. A missing line throws,
  // which fails the test instead of giving a dangling reference.
  LigneInventaire& ligne(Inventaire& inv, const std::string& articleId) {
    for (LigneInventaire& l : inv.lignes) {
      if (l.articleId == articleId) return l;
    }
    throw std::logic_error(articleId);
  }
};

// riz has 10 in "principal" and 4 in "depot", and huile has no movement at all but still gets a
// line.
TEST_F(InventaireTest, CommencerPrendLesArticlesActifsStockes) {
  entree("riz", 10, 100);
  entree("riz", 4, 100, "depot");
  const Inventaire inv = commencerInventaire(*store, horloge, "principal", articles);
  EXPECT_EQ(inv.numero, "INV-2025-000001");
  EXPECT_EQ(inv.statut, "en cours");
  EXPECT_EQ(inv.date, "2025-03-14T09:26:53.589Z");
  ASSERT_EQ(inv.lignes.size(), 2u);
  EXPECT_EQ(inv.lignes[0].articleId, "riz");
  EXPECT_EQ(inv.lignes[0].attendu, 10);
  EXPECT_FALSE(inv.lignes[0].compte.has_value());
  EXPECT_EQ(inv.lignes[1].articleId, "huile");
  // Looks at the raw record because lireInventaires would hide the difference: an absent compte
  // and a null one both read as nullopt.
  const json stocke = lireCollection(*store, cles::inventaires)[0];
  EXPECT_TRUE(stocke["lignes"][0]["compte"].is_null());
  EXPECT_FALSE(stocke.contains("valideLe"));

  try {
    commencerInventaire(*store, horloge, "principal", articles);
    ADD_FAILURE();
  } catch (const ErreurMetier& e) {
    EXPECT_STREQ(e.what(), "Un inventaire est déjà en cours pour ce magasin.");
  }
  // Another store may count at the same time; numbers follow each other.
  const Inventaire autre = commencerInventaire(*store, horloge, "depot", articles);
  EXPECT_EQ(autre.numero, "INV-2025-000002");
  // Only the 4 entered in "depot" count here; the 10 of "principal" do not leak into this store's
  // count.
  EXPECT_EQ(autre.lignes[0].attendu, 4);
  EXPECT_EQ(lireInventaires(*store)[0].id, autre.id);
}

// Needs nothing from the store. a gives 8 − 10 = −2 and e gives 2.5 − 0 = 2.5; b is not counted, c
// is equal, and d differs by 0.0000004, which rounds to 0 at 3 decimals.
TEST_F(InventaireTest, EcartsDesLignesComptees) {
  Inventaire inv;
  inv.lignes = {{"a", 10, 8}, {"b", 5, std::nullopt}, {"c", 3, 3}, {"d", 0.1, 0.1000004},
                {"e", 0, 2.5}};
  const auto ecarts = ecartsInventaire(inv);
  ASSERT_EQ(ecarts.size(), 2u);
  EXPECT_EQ(ecarts[0].articleId, "a");
  EXPECT_EQ(ecarts[0].ecart, -2);
  EXPECT_EQ(ecarts[1].articleId, "e");
  EXPECT_EQ(ecarts[1].ecart, 2.5);
}

TEST_F(InventaireTest, ValidationSansMouvementEntreTemps) {
  entree("riz", 10, 100);
  entree("riz", 10, 130);
  entree("huile", 3, 50);
  Inventaire inv = commencerInventaire(*store, horloge, "principal", articles);
  ligne(inv, "riz").compte = 18;
  ligne(inv, "huile").compte = 3;  // equal: writes nothing
  // Validation receives only the id and works from the stored inventory, so the counts set above
  // must be saved first.
  enregistrerComptage(*store, inv);
  const Inventaire valide = validerInventaire(*store, horloge, inv.id);
  EXPECT_EQ(valide.statut, "validé");
  EXPECT_EQ(valide.valideLe, "2025-03-14T09:26:53.589Z");
  const auto mouvements = *lireMouvements(*store);
  // Three entries plus one adjustment for riz; huile adds none.
  ASSERT_EQ(mouvements.size(), 4u);
  EXPECT_EQ(mouvements[0].type, "ajustement");
  EXPECT_EQ(mouvements[0].quantite, -2);
  // The average of both entries: (10 × 100 + 10 × 130) / 20 = 115. The adjustment is 18 − 20 = −2
  // at that cost.
  EXPECT_DOUBLE_EQ(mouvements[0].coutUnitaire, 115);
  EXPECT_EQ(mouvements[0].reference, "INV-2025-000001");
  EXPECT_EQ(mouvements[0].magasinId, "principal");
  EXPECT_EQ(mouvements[0].note, "");
  EXPECT_EQ(stockDisponible(mouvements, "riz"), 18);
  EXPECT_EQ(lireInventaires(*store)[0].statut, "validé");
}

// The count is the quantity present at validation: 8 counted, 3 sold meanwhile → 7 expected, +1.
TEST_F(InventaireTest, ValidationRecalculeLAttendu) {
  entree("riz", 10, 100);
  entree("huile", 6, 50);
  Inventaire inv = commencerInventaire(*store, horloge, "principal", articles);
  ligne(inv, "riz").compte = 8;
  enregistrerComptage(*store, inv);
  // The sale is recorded after the count was saved, so the stored attendu of 10 is out of date
  // when validation runs.
  Mouvement vente;
  vente.articleId = "riz";
  vente.magasinId = "principal";
  vente.quantite = -3;
  vente.type = "vente";
  vente.coutUnitaire = 100;
  enregistrerMouvements(*store, horloge, {vente});
  // An uncounted line keeps its start quantity and writes nothing, even when stock moved.
  entree("huile", 1, 50);
  const Inventaire valide = validerInventaire(*store, horloge, inv.id);
  // The helper takes a non-const reference; the cast is only used to read.
  EXPECT_EQ(ligne(const_cast<Inventaire&>(valide), "riz").attendu, 7);
  // The stock of huile is now 6 + 1 = 7, but its line was not counted and stays at 6.
  EXPECT_EQ(ligne(const_cast<Inventaire&>(valide), "huile").attendu, 6);
  const auto mouvements = *lireMouvements(*store);
  ASSERT_EQ(mouvements[0].type, "ajustement");
  EXPECT_EQ(mouvements[0].articleId, "riz");
  EXPECT_EQ(mouvements[0].quantite, 1);
  // The entry of huile comes right after the adjustment, which shows that validation wrote a
  // single movement.
  EXPECT_EQ(mouvements[1].type, "initial");
  EXPECT_EQ(stockDisponible(mouvements, "riz"), 8);
}

TEST_F(InventaireTest, InventaireValideNeChangePlus) {
  Inventaire inv = commencerInventaire(*store, horloge, "principal", articles);
  // Validating with no counted line is allowed and writes no movement.
  validerInventaire(*store, horloge, inv.id);
  // An inventory already validated and an unknown id get the same message.
  for (const std::string& id : {inv.id, std::string("inconnu")}) {
    try {
      validerInventaire(*store, horloge, id);
      ADD_FAILURE() << id;
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), "Inventaire introuvable ou déjà validé.");
    }
  }
  // This local copy still says "en cours", so the refusal has to come from the state of the stored
  // record, not from the one passed in.
  ligne(inv, "riz").compte = 99;
  EXPECT_THROW(enregistrerComptage(*store, inv), ErreurMetier);
  EXPECT_FALSE(lireInventaires(*store)[0].lignes[0].compte.has_value());
  EXPECT_TRUE(lireMouvements(*store)->empty());
  // Once validated, the store may start a new count.
  EXPECT_EQ(commencerInventaire(*store, horloge, "principal", articles).numero, "INV-2025-000002");
}

TEST_F(InventaireTest, CodeScanne) {
  std::vector<Article> catalogue = articles;
  // Added to the catalogue only, while the count below starts from articles: the code is known but
  // has no line.
  catalogue.push_back(article("nouveau", "ART-0005", "NEW-5"));
  Inventaire inv = commencerInventaire(*store, horloge, "principal", articles);
  struct Cas {
    const char* code;
    const char* article;  // nullptr: no line
  };
  // Codes are matched after trimming and upper-casing, so "  art-0001 " finds ART-0001. The empty
  // code matters because riz has an empty codeBarres, which must not count as a match.
  for (const Cas& c : std::vector<Cas>{
           {"6001234", "huile"},
           {"  art-0001 ", "riz"},
           {"kdart0001", "riz"},
           {"KDART0002", nullptr},  // huile has a barcode, so no internal code
           {"NEW-5", nullptr},      // created after the start
           {"OLD-1", nullptr},      // archived: found, but not counted
           {"", nullptr},
           {"???", nullptr},
       }) {
    LigneInventaire* l = ligneDuCode(inv, catalogue, c.code);
    if (c.article == nullptr) {
      EXPECT_EQ(l, nullptr) << c.code;
    } else {
      ASSERT_NE(l, nullptr) << c.code;
      EXPECT_EQ(l->articleId, c.article) << c.code;
    }
  }
}

TEST_F(InventaireTest, ScansPuisSaisieParLesRoutes) {
  // The routes are given no article list, so the article has to be in the store.
  ASSERT_TRUE(store->ecrireTexte(
      cles::articles,
      R"([{"id":"riz","code":"ART-0001","nom":"Riz","type":"article","codeBarres":"","actif":true}])"));
  entree("riz", 5, 100);
  Routes routes;
  enregistrerRoutesInventaire(routes);
  EXPECT_EQ(routes.actions.at("validerInventaire").permission, "superviser");
  EXPECT_EQ(routes.actions.at("validerInventaire").module, "inventaire");
  EXPECT_EQ(routes.actions.at("compterInventaire").permission, "");
  Contexte ctx{*store, horloge, ""};
  const json inv = routes.actions.at("commencerInventaire").traiter(ctx, {{"magasinId", "principal"}});
  const json id = inv["id"];
  // Each scan adds one to the line, and the first starts from a null compte: null, 1, 2, 3.
  for (int i = 0; i < 3; ++i) {
    routes.actions.at("scannerInventaire").traiter(ctx, {{"inventaireId", id}, {"code", "kdart0001"}});
  }
  EXPECT_EQ(lireInventaires(*store)[0].lignes[0].compte, 3);
  // A code that matches nothing is not an error: the answer returns it, trimmed and upper-cased,
  // under inconnu.
  const json inconnu =
      routes.actions.at("scannerInventaire").traiter(ctx, {{"inventaireId", id}, {"code", " abc "}});
  EXPECT_EQ(inconnu["inconnu"], "ABC");
  // A typed quantity replaces the scanned 3 instead of adding to it.
  routes.actions.at("compterInventaire")
      .traiter(ctx, {{"inventaireId", id}, {"articleId", "riz"}, {"compte", 2}});
  EXPECT_EQ(lireInventaires(*store)[0].lignes[0].compte, 2);
  EXPECT_THROW(routes.actions.at("compterInventaire")
                   .traiter(ctx, {{"inventaireId", id}, {"articleId", "riz"}, {"compte", -1}}),
               ErreurMetier);
  const json ecran = routes.ecrans.at("inventaire").traiter(ctx, json::object());
  EXPECT_EQ(ecran["inventaire"]["comptes"], 1);
  // 2 counted − 5 expected = −3, worth −3 × 100 = −300 at the average cost.
  EXPECT_EQ(ecran["inventaire"]["lignes"][0]["ecart"], -3);
  EXPECT_EQ(ecran["inventaire"]["lignes"][0]["valeurEcart"], -300);
  EXPECT_EQ(ecran["peutValider"], true);  // nobody signed in: the owner
  // A null compte is accepted and puts the line back to not counted, which differs from a count of
  // 0.
  routes.actions.at("compterInventaire")
      .traiter(ctx, {{"inventaireId", id}, {"articleId", "riz"}, {"compte", nullptr}});
  EXPECT_FALSE(lireInventaires(*store)[0].lignes[0].compte.has_value());
}

// Wrong types fall back to defaults: numero 5 reads as "", attendu "x" as 0 and compte "trois" as
// not counted. The string among the lines is dropped, so b becomes index 1.
TEST_F(InventaireTest, LectureTolerante) {
  const json fiche = {{"id", "i"},
                      {"numero", 5},
                      {"statut", "en cours"},
                      {"lignes", {{{"articleId", "a"}, {"attendu", "x"}, {"compte", 2}, {"lot", 1}},
                                  "malformée",
                                  {{"articleId", "b"}, {"compte", "trois"}}}},
                      {"auteur", "awa"}};
  const Inventaire inv = lireInventaire(fiche);
  EXPECT_EQ(inv.numero, "");
  ASSERT_EQ(inv.lignes.size(), 2u);
  EXPECT_EQ(inv.lignes[0].attendu, 0);
  EXPECT_EQ(inv.lignes[0].compte, 2);
  EXPECT_FALSE(inv.lignes[1].compte.has_value());
  // Unknown members survive reading and writing at both levels, auteur on the inventory and lot on
  // its line.
  const json ecrit = versJson(inv);
  EXPECT_EQ(ecrit["auteur"], "awa");
  EXPECT_EQ(ecrit["lignes"][0]["lot"], 1);
}

class RoutesInventaireTest : public InventaireTest {
 protected:
  RoutesInventaireTest() {
    enregistrerRoutesInventaire(routes);
    // EXPECT and not ASSERT, since ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(store->ecrireTexte(
        cles::articles,
        R"([{"id":"riz","code":"ART-0001","nom":"Riz","type":"article","actif":true},
            {"id":"huile","code":"ART-0002","nom":"Huile","type":"article","actif":true}])"));
    entree("riz", 10, 100);
    entree("huile", 4, 50);
  }
  // Runs one route as the given user, with table being routes.actions or routes.ecrans. An empty
  // utilisateurId means nobody is signed in. An unknown route name throws std::out_of_range from
  // at.
  json appeler(const std::map<std::string, Route, std::less<>>& table, const char* nom,
               const json& arguments, std::string utilisateurId = "") {
    Contexte ctx{*store, horloge, std::move(utilisateurId)};
    return table.at(nom).traiter(ctx, arguments);
  }
  Routes routes;
};

// A count the field could not hold is refused with its sentence, and the count stays as stored.
TEST_F(RoutesInventaireTest, UnComptageHorsBornesEstRefuseSansRienEcrire) {
  const json inv = appeler(routes.actions, "commencerInventaire", {{"magasinId", "principal"}});
  // Stores a 7 first, so that a refused call that still wrote something would show.
  appeler(routes.actions, "compterInventaire",
          {{"inventaireId", inv["id"]}, {"articleId", "riz"}, {"compte", 7}});
  struct Cas {
    json corps;
    const char* message;
  };
  // The route is stricter than the reader: "trois" is refused here, while in a stored record it
  // reads as not counted. "sucre" has no line in this count and gets the same message as a missing
  // inventory.
  const Cas cas[] = {
      {{{"articleId", "riz"}, {"compte", -1}},
       "La quantité comptée doit être un nombre positif ou nul."},
      {{{"articleId", "riz"}, {"compte", 1e9 + 1}},
       "La quantité comptée ne peut dépasser 1 000 000 000."},
      {{{"articleId", "riz"}, {"compte", "trois"}}, "Indiquez une quantité."},
      {{{"articleId", "riz"}, {"compte", json::array({3})}}, "Indiquez une quantité."},
      {{{"articleId", "sucre"}, {"compte", 3}}, "Inventaire introuvable ou déjà validé."},
  };
  const std::vector<Fiche> avant = store->fiches(cles::inventaires);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.corps.dump());
    json corps = c.corps;
    corps["inventaireId"] = inv["id"];
    try {
      appeler(routes.actions, "compterInventaire", corps);
      ADD_FAILURE() << "accepté";
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // Compares the complete stored records, so a change to any member would be seen, not only to
    // compte.
    EXPECT_EQ(store->fiches(cles::inventaires), avant);
  }
  EXPECT_EQ(lireInventaires(*store)[0].lignes[0].compte, 7);
  // A count cannot start in a store that does not exist.
  EXPECT_THROW(appeler(routes.actions, "commencerInventaire", {{"magasinId", "inconnu"}}),
               ErreurMetier);
  EXPECT_EQ(store->fiches(cles::inventaires), avant);
}

// The count shows values at cost (average cost, the value of each difference and their total)
// only to a role that may see costs: the seller counts without receiving any of them.
TEST_F(RoutesInventaireTest, LesValeursAuCoutNeVontQuAuxRolesQuiVoientLesMarges) {
  ecrireSessions(*store, {{"p", kProprietaire}, {"v", kVendeur}, {"g", kGerant}});
  // The seller starts and fills the count, so the screens below show the same record to all three
  // users.
  const json inv =
      appeler(routes.actions, "commencerInventaire", {{"magasinId", "principal"}}, "v");
  appeler(routes.actions, "compterInventaire",
          {{"inventaireId", inv["id"]}, {"articleId", "riz"}, {"compte", 8}}, "v");

  struct Cas {
    const char* utilisateur;
    bool couts;
  };
  for (const Cas& c : {Cas{"p", true}, Cas{"v", false}, Cas{"g", true}}) {
    SCOPED_TRACE(c.utilisateur);
    const json ecran = appeler(routes.ecrans, "inventaire", json::object(), c.utilisateur);
    const json& courant = ecran["inventaire"];
    ASSERT_EQ(courant["lignes"].size(), 2u);
    EXPECT_EQ(courant["comptes"], 1);
    // The difference in quantity, 8 − 10 = −2, is shown to every role here; only its value at cost
    // is held back.
    EXPECT_EQ(courant["lignes"][0]["ecart"], -2);
    EXPECT_EQ(courant.contains("ecartTotal"), c.couts);
    if (c.couts) {
      // −2 × 100 = −200 from riz alone, as huile is not counted.
      EXPECT_EQ(courant["ecartTotal"], -200);
      EXPECT_EQ(courant["lignes"][0]["valeurEcart"], -200);
      EXPECT_EQ(courant["lignes"][0]["coutMoyen"], 100);
    }
    // Covers huile too: an uncounted line still has both members for a role that sees costs, and
    // neither for the seller.
    for (const json& ligne : courant["lignes"]) {
      EXPECT_EQ(ligne.contains("coutMoyen"), c.couts) << ligne;
      EXPECT_EQ(ligne.contains("valeurEcart"), c.couts) << ligne;
    }
    // Nor do the answers of the counting actions carry any cost.
    const json compte =
        appeler(routes.actions, "compterInventaire",
                {{"inventaireId", inv["id"]}, {"articleId", "riz"}, {"compte", 8}}, c.utilisateur);
    // Searching the serialized answer finds "cout" at any depth, and it must be absent even for
    // roles that see costs on the screen. Sending 8 again leaves the count unchanged for the next
    // user.
    EXPECT_EQ(compte.dump().find("cout"), std::string::npos) << compte;
  }
}

}  // namespace
}  // namespace kelvo
