/*
 * Exercises the register's routes end to end: each test fills a fresh store through the domain
 * functions, sends JSON bodies shaped like the screen's to the route handlers, then compares the
 * answers with what the store holds. The fixture owns the store, a fixed clock and the route
 * tables, and its helpers call a handler directly, without a server. The central helper runs a
 * cart through the check and then through the real sale, so a cart it accepts is stored and its
 * debt counts for the next call of the same test. Amounts are whole francs, and refusals are
 * compared by their exact sentence.
 */
#include "vente/caisse.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "stock/articles.hpp"
#include "stock/magasins.hpp"
#include "stock/mouvements.hpp"
#include "vente/clients.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// The expected texts follow from this instant: the sale date in UTC, and the due date 2025-03-21,
// seven days after the 14th. Changing it means changing those literals too.
constexpr std::int64_t kInstant = 1741944413589;  // 2025-03-14T09:26:53.589Z

// The French money text: narrow no-break space between groups.
std::string f(const char* chiffres) {
  // Tests write an ordinary space between groups and it is replaced here: f("2 500") gives "2",
  // U+202F, "500", then the currency. A plain space left in the expected text would not match.
  std::string texte;
  for (const char* c = chiffres; *c; ++c) texte += *c == ' ' ? "\u202F" : std::string(1, *c);
  return texte + " FCFA";
}

// A null articleId is what makes the line free: its price is then taken from the body, where an
// article line gets the catalogue's. Prices are passed unrounded on purpose, so that tests can
// check the rounding.
json ligneLibre(double prix, double quantite = 1) {
  return {{"articleId", nullptr},
          {"libelle", "Vente du jour"},
          {"quantite", quantite},
          {"prixUnitaire", prix},
          {"remise", 0}};
}

// The route tables, the store and the clock are rebuilt for each test, so no sale, debt or article
// number carries over from one to the next.
class CaisseTest : public testing::Test {
 protected:
  // The body runs once all members below are built, so the tables exist although they are declared
  // last.
  CaisseTest() { enregistrerRoutesCaisse(routes); }

  // Runs a handler the way a request would reach it, but without looking at the route's module or
  // permission; the first test checks those fields. An unknown name makes at() throw, which fails
  // the test.
  json appeler(std::map<std::string, Route, std::less<>>& table, const char* nom,
               const json& arguments, const std::string& utilisateur = "") {
    // The context is built at each call from the current store, so a test may replace the store
    // and go on using the same routes.
    Contexte contexte{*store, horloge, utilisateur};
    return table.at(nom).traiter(contexte, arguments);
  }

  // Wraps the cart under "vente", as the sale action expects, and unwraps the stored sale from the
  // answer. A refusal leaves as an exception; go through refus to get its sentence.
  json vendre(json vente, const std::string& utilisateur = "") {
    return appeler(routes.actions, "enregistrerVente", {{"vente", std::move(vente)}},
                   utilisateur)["vente"];
  }

  // An empty string stands for "nothing was refused". Only business refusals are turned into text:
  // an exception that is not an ErreurMetier goes through and fails the test instead of passing
  // for a sentence.
  static std::string messageDe(const std::function<void()>& faire) {
    try {
      faire();
    } catch (const ErreurMetier& e) {
      return e.what();
    }
    return "";
  }

  // The refusal sentence of a sale, or "" when it was stored; the check the screen asks before
  // its confirmation gives the same answer (or the cart's figures) and stores nothing.
  std::string refus(const json& vente) {
    // Counted before the check, so that the comparison below shows the check stored nothing. That
    // comparison has to come before the sale, which may add one.
    const auto avant = lireVentes(*store)->size();
    // For an accepted cart, the check must answer exactly the figures of the "panier" computation.
    // For a refused one, the exception leaves the lambda before the comparison and its sentence
    // becomes the result.
    const std::string verifie = messageDe([&] {
      EXPECT_EQ(appeler(routes.calculs, "verifierVente", {{"vente", vente}}),
                appeler(routes.calculs, "panier", vente));
    });
    EXPECT_EQ(lireVentes(*store)->size(), avant);
    // This is a real sale: when the cart is accepted it stays in the store, with its debt and its
    // stock movements. The order of the calls to refus in a test therefore matters.
    const std::string message = messageDe([&] { vendre(vente); });
    EXPECT_EQ(verifie, message);
    return message;
  }

  // A null recu is the emptied received field, not a payment of 0: it counts as the full total,
  // except in "Crédit" mode where it counts as 0. A null clientId is a walk-in client.
  static json panier(json lignes, const char* mode, json recu, json clientId = nullptr,
                     double remise = 0) {
    return {{"lignes", std::move(lignes)}, {"remise", remise},     {"mode", mode},
            {"recu", std::move(recu)},     {"clientId", clientId}, {"magasinId", "principal"}};
  }

  // A plafond of 0 means no ceiling at all, not a client without any right to credit.
  Client client(const std::string& nom, double plafond) {
    return enregistrerClient(
        *store, horloge,
        {{"nom", nom}, {"telephone", ""}, {"adresse", ""}, {"plafond", plafond}, {"note", ""}});
  }

  // The price is fixed at 1000, which the expected totals rely on. No stock is entered, so the
  // article has no movement until a test adds one or sells it.
  Article article(const std::string& nom, std::string_view type,
                  const std::string& codeBarres = "") {
    return enregistrerArticle(*store, horloge,
                              {{"nom", nom},
                               {"type", type},
                               {"prixVente", 1000},
                               {"codeBarres", codeBarres},
                               {"actif", true}});
  }

  // The order of these members counts: the time zone is set before the store opens, and the folder
  // exists before the store's path is built from it. Destruction goes the other way, so the store
  // is gone before its folder. In Niamey, one hour ahead of UTC, the fixed instant falls on the
  // same calendar day.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  Horloge horloge = horlogeFixe(kInstant);
  Routes routes;
};

// A route added to any of the four tables with another module, or with a permission, fails here,
// even if its name is not listed below.
TEST_F(CaisseTest, ChaqueRouteAppartientALaCaisse) {
  for (const auto* table : {&routes.ecrans, &routes.actions, &routes.calculs, &routes.documents}) {
    for (const auto& [nom, route] : *table) {
      EXPECT_EQ(route.module, "caisse") << nom;
      EXPECT_EQ(route.permission, "") << nom;
    }
  }
  for (const char* nom : {"enregistrerVente", "creerArticleCaisse", "creerClientCaisse"}) {
    EXPECT_EQ(routes.actions.count(nom), 1u) << nom;
  }
  for (const char* nom : {"panier", "scanner", "verifierVente"}) {
    EXPECT_EQ(routes.calculs.count(nom), 1u) << nom;
  }
  // A map's count is 0 or 1, so a sum of 2 requires both documents.
  EXPECT_EQ(routes.documents.count("recu") + routes.documents.count("facture"), 2u);
}

// Whole answers are compared, so a member added to the figures or missing from them fails too,
// including "credit", which must be present and null without a client.
TEST_F(CaisseTest, LePanierCalculeParLeServeur) {
  struct Cas {
    const char* nom;
    json corps;
    json attendu;
  };
  // The price 1249.8 is rounded to 1250, so two pieces make 2500, and with 1500 the total is 4000.
  // The discount of 0.4 sent with this cart in the first case is too small to change that
  // whole-franc total.
  const json deux = json::array({ligneLibre(1249.8, 2), ligneLibre(1500)});
  const std::vector<Cas> cas = {
      {"arrondis",
       panier(deux, "Espèces", nullptr, nullptr, 0.4),
       {{"montants", {2500, 1500}},
        {"total", 4000},
        {"recu", 4000},
        {"paye", 4000},
        {"rendu", 0},
        {"reste", 0},
        {"credit", nullptr}}},
      {"monnaie à rendre",
       panier(json::array({ligneLibre(7500)}), "Espèces", 10000),
       {{"montants", {7500}},
        {"total", 7500},
        {"recu", 10000},
        {"paye", 7500},
        {"rendu", 2500},
        {"reste", 0},
        {"credit", nullptr}}},
      {"crédit, champ vide = 0",
       panier(json::array({ligneLibre(7500)}), "Crédit", nullptr),
       {{"montants", {7500}},
        {"total", 7500},
        {"recu", 0},
        {"paye", 0},
        {"rendu", 0},
        {"reste", 7500},
        {"credit", nullptr}}},
      {"quantité vide ou nulle = 1, remise absente = 0",
       [] {
         // Built by hand because ligneLibre would fill in the fields under test: one quantity is
         // 0, the other is absent, and both count as 1, giving 300 + 200. With 100 received, 400
         // remains; the figures show it without refusing, although no client is chosen.
         json corps =
             panier(json::array({{{"libelle", "x"}, {"quantite", 0}, {"prixUnitaire", 300}},
                                 {{"libelle", "y"}, {"prixUnitaire", 200}}}),
                    "Mobile money", 100);
         corps.erase("remise");
         return corps;
       }(),
       {{"montants", {300, 200}},
        {"total", 500},
        {"recu", 100},
        {"paye", 100},
        {"rendu", 0},
        {"reste", 400},
        {"credit", nullptr}}},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(appeler(routes.calculs, "panier", c.corps), c.attendu) << c.nom;
  }
}

TEST_F(CaisseTest, RefusDeLaValidationDansLOrdre) {
  const Client awa = client("Awa", 0);
  const json libre = json::array({ligneLibre(7500)});
  EXPECT_EQ(refus(panier(json::array(), "Espèces", nullptr)), "Ajoutez au moins un article.");
  // The discount exceeds the line of 1000, and the total stops at 0 instead of going to -500; a
  // total of 0 is refused with the same sentence as an empty cart.
  EXPECT_EQ(refus(panier(json::array({ligneLibre(1000)}), "Espèces", nullptr, nullptr, 1500)),
            "Ajoutez au moins un article.");
  EXPECT_EQ(refus(panier(libre, "Chèque", nullptr)), "Mode de paiement inconnu.");
  // 7500 less the 5000 received leaves 2500, which nobody owes as long as no client is chosen.
  EXPECT_EQ(refus(panier(libre, "Espèces", 5000)),
            "Il reste " + f("2 500") + " à payer : choisissez le client qui doit cette somme.");
  // An empty client id counts as no client, so the answer is the request to choose one and not
  // "Client introuvable.". The empty field in "Crédit" mode counts as 0, so the whole 7500
  // remains.
  EXPECT_EQ(refus(panier(libre, "Crédit", nullptr, "")),
            "Il reste " + f("7 500") + " à payer : choisissez le client qui doit cette somme.");
  EXPECT_TRUE(lireVentes(*store)->empty());
}

// Bodies no register screen can send: each refused with its sentence by the check before the
// confirmation and by the validation alike, and nothing is written (the sales, the movements,
// the activity log and the clients as they were).
TEST_F(CaisseTest, LesCorpsQueLEcranNeProduitPasSontRefusesSansRienEcrire) {
  const Article riz = article("Riz", "article");
  // Priced at exactly the bound of 1 000 000 000 000, which is still accepted. The cases can then
  // exceed the bound on the total while each price stays valid.
  const Article lingot = enregistrerArticle(
      *store, horloge, {{"nom", "Lingot"}, {"prixVente", 1'000'000'000'000}, {"actif", true}});
  const Client awa = client("Awa", 0);
  const auto ligneArticle = [](const Article& a, double quantite) {
    return json{{"articleId", a.id},
                {"libelle", a.nom},
                {"quantite", quantite},
                {"prixUnitaire", a.prixVente},
                {"remise", 0}};
  };
  // One character above the limit of 200.
  json libelleLong = ligneLibre(1000);
  libelleLong["libelle"] = std::string(201, 'x');
  struct Cas {
    const char* nom;
    json corps;
    std::string message;
  };
  // Three cases need a calculation. Two lines of 1e9 lingots at 1e12 make 2e21, beyond a 64-bit
  // integer (about 9.2e18), though each price and quantity is within bounds. One lingot plus 1
  // franc is the bound plus one. A free line at 0 is refused as an empty cart when alone, because
  // the total is checked first, and as a bad line beside a line of 1000.
  const std::vector<Cas> cas = {
      {"article inconnu",
       panier(json::array({{{"articleId", "inconnu"}, {"libelle", "Riz"}, {"prixUnitaire", 5}}}),
              "Espèces", nullptr),
       "Article introuvable."},
      {"ligne libre à zéro à côté d'une autre",
       panier(json::array({ligneLibre(1000), ligneLibre(0)}), "Espèces", nullptr),
       "Le montant d'une ligne sans article doit être supérieur à zéro."},
      {"ligne libre négative",
       panier(json::array({ligneLibre(1000), ligneLibre(-500)}), "Espèces", nullptr),
       "Le montant d'une ligne sans article doit être supérieur à zéro."},
      {"ligne libre arrondie à zéro",
       panier(json::array({ligneLibre(1000), ligneLibre(0.4)}), "Espèces", nullptr),
       "Le montant d'une ligne sans article doit être supérieur à zéro."},
      {"ligne libre seule à zéro", panier(json::array({ligneLibre(0)}), "Espèces", nullptr),
       "Ajoutez au moins un article."},
      {"prix libre au-delà de la borne",
       panier(json::array({ligneLibre(2e12)}), "Espèces", nullptr),
       "Le prix unitaire ne peut dépasser 1 000 000 000 000."},
      {"quantité au-delà de la borne",
       panier(json::array({ligneArticle(riz, 2e9)}), "Espèces", nullptr),
       "La quantité ne peut dépasser 1 000 000 000."},
      {"total au-delà de 64 bits",
       panier(json::array({ligneArticle(lingot, 1e9), ligneArticle(lingot, 1e9)}), "Espèces",
              nullptr),
       "Le total ne peut dépasser 1 000 000 000 000."},
      {"total au-delà de la borne",
       panier(json::array({ligneArticle(lingot, 1), ligneLibre(1)}), "Espèces", nullptr),
       "Le total ne peut dépasser 1 000 000 000 000."},
      {"libellé trop long", panier(json::array({libelleLong}), "Espèces", nullptr),
       "Le libellé ne peut dépasser 200 caractères."},
      {"remise au-delà des lignes",
       panier(json::array({ligneLibre(1000)}), "Espèces", nullptr, nullptr, 5000),
       "Ajoutez au moins un article."},
      {"remise au-delà de la borne",
       panier(json::array({ligneLibre(1000)}), "Espèces", nullptr, nullptr, 2e12),
       "La remise ne peut dépasser 1 000 000 000 000."},
      {"montant reçu au-delà de la borne", panier(json::array({ligneLibre(1000)}), "Espèces", 2e12),
       "Le montant reçu ne peut dépasser 1 000 000 000 000."},
      {"client inconnu au comptant",
       panier(json::array({ligneLibre(1000)}), "Espèces", nullptr, "inconnu"),
       "Client introuvable."},
      // Without the client's record no ceiling could be checked.
      {"crédit à un client inconnu",
       panier(json::array({ligneLibre(1000)}), "Crédit", nullptr, "inconnu"),
       "Client introuvable."},
      {"magasin inconnu",
       [] {
         // The helper always names "principal", so the store id is replaced afterwards.
         json corps = panier(json::array({ligneLibre(1000)}), "Espèces", nullptr);
         corps["magasinId"] = "nulle-part";
         return corps;
       }(),
       "Magasin introuvable."},
  };
  // The raw stored texts are taken after the articles and the client are created, so any later
  // difference comes from a refused cart. Comparing text also catches a rewrite that keeps the
  // same number of records.
  const auto ventes = store->texte(cles::ventes);
  const auto mouvements = store->texte(cles::mouvements);
  const auto journal = store->texte(cles::journal);
  const auto clients = store->texte(cles::clients);
  for (const Cas& c : cas) {
    EXPECT_EQ(refus(c.corps), c.message) << c.nom;
    EXPECT_EQ(store->texte(cles::ventes), ventes) << c.nom;
    EXPECT_EQ(store->texte(cles::mouvements), mouvements) << c.nom;
    EXPECT_EQ(store->texte(cles::journal), journal) << c.nom;
    EXPECT_EQ(store->texte(cles::clients), clients) << c.nom;
  }
  // The counterpart of the unknown client: the same cart on credit is accepted once the client
  // exists, so the refusal above came from the id and not from the credit.
  EXPECT_EQ(refus(panier(json::array({ligneLibre(1000)}), "Crédit", nullptr, awa.id)), "");
}

// An article line is sold at the catalogue's price of the moment of the sale, whatever price
// the page sends, and the figures the screen shows are the same.
TEST_F(CaisseTest, LePrixDUnArticleVientDuCatalogue) {
  const Article riz = article("Riz", "article");
  // The page claims a price of 1 for the rice. The free line beside it shows that a price typed by
  // the seller is kept.
  const json corps = panier(json::array({{{"articleId", riz.id},
                                          {"libelle", "Riz"},
                                          {"quantite", 2},
                                          {"prixUnitaire", 1},
                                          {"remise", 0}},
                                         ligneLibre(500)}),
                            "Espèces", nullptr);
  // 2 × 1000 from the catalogue, not 2 × 1.
  EXPECT_EQ(appeler(routes.calculs, "panier", corps)["montants"], json({2000, 500}));
  EXPECT_EQ(appeler(routes.calculs, "verifierVente", {{"vente", corps}})["total"], 2500);
  // The id makes this a change of the existing article. The cart sent next is the same body as
  // before, so only the catalogue can account for the new total: 2 × 1250 + 500 = 3000. The
  // received field is empty, so the amount paid follows it.
  enregistrerArticle(*store, horloge, {{"id", riz.id}, {"prixVente", 1250}});
  const json v = vendre(corps);
  EXPECT_EQ(v["lignes"][0]["prixUnitaire"], 1250);
  EXPECT_EQ(v["lignes"][1]["prixUnitaire"], 500);
  EXPECT_EQ(v["total"], 3000);
  EXPECT_EQ(v["paye"], 3000);
}

TEST_F(CaisseTest, LaVenteStockeeSelonLeModeChoisi) {
  const Client awa = client("Awa", 0);
  const json libre = json::array({ligneLibre(7500)});
  struct Cas {
    const char* nom;
    json corps;
    std::int64_t paye;
    const char* mode;
    json echeance;
  };
  // The stored mode tells how money came in, not which button was pressed: "Crédit" with 2000 paid
  // is stored as "Espèces", and "Mobile money" with 0 paid as "Crédit". The amount paid stops at
  // the total, so 10000 received for 7500 stores 7500. A due date exists only when something
  // remains.
  const std::vector<Cas> cas = {
      {"espèces avec monnaie", panier(libre, "Espèces", 10000), 7500, "Espèces", nullptr},
      {"champ vide = tout payé", panier(libre, "Banque", nullptr), 7500, "Banque", nullptr},
      {"espèces en partie, à crédit", panier(libre, "Espèces", 5000, awa.id), 5000, "Espèces",
       "2025-03-21"},
      {"crédit sans rien payer", panier(libre, "Crédit", nullptr, awa.id), 0, "Crédit",
       "2025-03-21"},
      {"crédit avec un acompte", panier(libre, "Crédit", 2000, awa.id), 2000, "Espèces",
       "2025-03-21"},
      {"mobile money à zéro", panier(libre, "Mobile money", 0, awa.id), 0, "Crédit", "2025-03-21"},
  };
  for (const Cas& c : cas) {
    const json v = vendre(c.corps);
    EXPECT_EQ(v["total"], 7500) << c.nom;
    EXPECT_EQ(v["paye"], c.paye) << c.nom;
    EXPECT_EQ(v["mode"], c.mode) << c.nom;
    EXPECT_EQ(v["echeance"], c.echeance) << c.nom;
    EXPECT_EQ(v["origine"], "caisse") << c.nom;
    EXPECT_EQ(v["note"], "") << c.nom;
    EXPECT_EQ(v["date"], "2025-03-14T09:26:53.589Z") << c.nom;
    EXPECT_EQ(v["magasinId"], "principal") << c.nom;
  }
  // One stored sale for each case, so none was lost or recorded twice.
  EXPECT_EQ(lireVentes(*store)->size(), cas.size());
}

TEST_F(CaisseTest, LePlafondCompteLaDetteDuMomentDeLaValidation) {
  const Client awa = client("Awa", 50000);
  const Client ali = client("Ali", 0);
  // The debt comes from a sale stored after the screen was read.
  const json ecran = appeler(routes.ecrans, "caisse", json::object());
  vendre(panier(json::array({ligneLibre(45000)}), "Crédit", nullptr, awa.id));
  // Clients are listed by name, so index 1 is Awa, after Ali. The screen was read before the sale
  // and still shows no debt, while the checks below must count the 45000.
  EXPECT_EQ(ecran["clients"][1]["du"], 0);

  // 50 000 less 45 000 already owed leaves 5 000, and 6 000 is asked for.
  EXPECT_EQ(refus(panier(json::array({ligneLibre(6000)}), "Crédit", nullptr, awa.id)),
            "Ce crédit dépasse le plafond accordé à ce client (" + f("50 000") +
                ") : il peut encore prendre " + f("5 000") + " à crédit.");
  // Exactly the remaining credit is accepted. This call stores the sale, which brings the debt to
  // 50 000, so a single franc more is refused on the next line.
  EXPECT_EQ(refus(panier(json::array({ligneLibre(5000)}), "Crédit", nullptr, awa.id)), "");
  EXPECT_NE(refus(panier(json::array({ligneLibre(1)}), "Crédit", nullptr, awa.id)), "");
  // Paying the remainder in cash needs no credit.
  EXPECT_EQ(refus(panier(json::array({ligneLibre(6000)}), "Espèces", nullptr, awa.id)), "");
  // Ali has a ceiling of 0, so even a million on credit goes through.
  EXPECT_EQ(refus(panier(json::array({ligneLibre(1000000)}), "Crédit", nullptr, ali.id)), "");
}

// What a chosen client may still take on credit travels with the cart's figures, so that the
// seller sees it before "Valider": the ceiling less the debt of this very moment, in whole
// francs and never below 0, and whether the cart's remainder goes beyond it.
TEST_F(CaisseTest, LeCreditEncorePossibleAccompagneLesChiffresDuPanier) {
  const Client awa = client("Awa", 50000);
  const Client ali = client("Ali", 0);
  vendre(panier(json::array({ligneLibre(45000)}), "Crédit", nullptr, awa.id));
  // Reads the figures only and stores nothing, so these calls can follow one another without
  // changing the debt.
  const auto credit = [&](const json& corps) {
    return appeler(routes.calculs, "panier", corps)["credit"];
  };
  const json six = json::array({ligneLibre(6000)});
  EXPECT_TRUE(credit(panier(six, "Crédit", nullptr)).is_null());
  // The figures simply carry no credit for an unknown client, whereas the validation refuses the
  // sale.
  EXPECT_TRUE(credit(panier(six, "Crédit", nullptr, "inconnu")).is_null());
  // A remainder of 6000 against 50000 - 45000 = 5000 still possible.
  EXPECT_EQ(credit(panier(six, "Crédit", nullptr, awa.id)),
            (json{{"plafond", 50000}, {"du", 45000}, {"possible", 5000}, {"depasse", true}}));
  // 1 000 paid now leaves exactly what is possible on credit; all paid leaves nothing.
  EXPECT_FALSE(credit(panier(six, "Crédit", 1000, awa.id))["depasse"]);
  // 999 paid leaves 5001, one franc above what is possible.
  EXPECT_TRUE(credit(panier(six, "Crédit", 999, awa.id))["depasse"]);
  EXPECT_FALSE(credit(panier(six, "Espèces", nullptr, awa.id))["depasse"]);
  // No ceiling: nothing to count down.
  EXPECT_EQ(credit(panier(six, "Crédit", nullptr, ali.id)),
            (json{{"plafond", 0}, {"du", 0}, {"possible", nullptr}, {"depasse", false}}));

  // A payment taken since on the clients screen gives room at once.
  encaisserClient(*store, horloge, awa.id, 10000, "Espèces");
  // The payment lowers the debt from 45000 to 35000, so 50000 - 35000 = 15000 is possible again.
  // The refusal below is triggered with one franc more than that.
  EXPECT_EQ(credit(panier(six, "Crédit", nullptr, awa.id))["possible"], 15000);
  EXPECT_EQ(refus(panier(json::array({ligneLibre(15001)}), "Crédit", nullptr, awa.id)),
            "Ce crédit dépasse le plafond accordé à ce client (" + f("50 000") +
                ") : il peut encore prendre " + f("15 000") + " à crédit.");

  // A ceiling lowered below the debt leaves nothing, never a negative amount, and the refusal
  // says so instead of offering 0 FCFA.
  enregistrerClient(*store, horloge,
                    {{"id", awa.id},
                     {"nom", "Awa"},
                     {"telephone", ""},
                     {"adresse", ""},
                     {"plafond", 30000},
                     {"note", ""}});
  // 30000 - 35000 would be -5000; the amount is held at 0, and the cart's remainder still counts
  // as going beyond it.
  EXPECT_EQ(credit(panier(six, "Crédit", nullptr, awa.id)),
            (json{{"plafond", 30000}, {"du", 35000}, {"possible", 0}, {"depasse", true}}));
  EXPECT_EQ(refus(panier(json::array({ligneLibre(1)}), "Crédit", nullptr, awa.id)),
            "Ce crédit dépasse le plafond accordé à ce client (" + f("30 000") +
                ") : il n'a plus de crédit possible.");
  // Being over the ceiling does not block a sale paid in full: it leaves no remainder, so it asks
  // for no credit.
  EXPECT_EQ(refus(panier(json::array({ligneLibre(1)}), "Espèces", nullptr, awa.id)), "");
}

// Members the register screen never sends in that kind: each is refused with its sentence by
// the cart's figures, the check before the confirmation and the validation alike, instead of
// being read as no client, a free line, the default store or mode, one piece, a credit or no
// discount; nothing is written. An empty field (null) is still read as the screen means it.
TEST_F(CaisseTest, LesMembresDUneAutreSorteSontRefusesSansRienEcrire) {
  const Article riz = article("Riz", "article");
  const Client awa = client("Awa", 0);
  // A valid cart: 2 × 1000 + 500 = 2500, exactly the amount received. Each case replaces one
  // member of it, so a refusal can only come from that member.
  const json base = {{"lignes",
                      {{{"articleId", riz.id},
                        {"libelle", "Riz"},
                        {"quantite", 2},
                        {"prixUnitaire", 1000},
                        {"remise", 0}},
                       ligneLibre(500)}},
                     {"remise", 0},
                     {"mode", "Espèces"},
                     {"recu", 2500},
                     {"clientId", awa.id},
                     {"magasinId", "principal"}};
  struct Cas {
    // A JSON pointer into the cart, such as "/lignes/0/articleId" for the first line's article.
    std::string membre;
    json valeur;
    std::string message;
  };
  std::vector<Cas> cas = {
      {"/clientId", 42, "Client introuvable."},
      {"/clientId", json::array({awa.id}), "Client introuvable."},
      {"/lignes/0/articleId", 42, "Article introuvable."},
      {"/lignes/1/articleId", true, "Article introuvable."},
      {"/magasinId", 42, "Magasin introuvable."},
      {"/mode", 42, "Mode de paiement inconnu."},
      {"/mode", json::object(), "Mode de paiement inconnu."},
  };
  const std::vector<std::pair<std::string, std::string>> nombres = {
      {"/lignes/0/quantite", "La quantité"},
      {"/lignes/1/quantite", "La quantité"},
      {"/recu", "Le montant reçu"},
      {"/remise", "La remise"}};
  for (const auto& [membre, quoi] : nombres) {
    // Quantities have a lower bound than amounts, 1e9 against 1e12, so the expected sentence
    // differs.
    const bool quantite = membre.ends_with("quantite");
    const std::string borne = quantite ? "1 000 000 000." : "1 000 000 000 000.";
    cas.push_back({membre, -1, quoi + " doit être un nombre positif ou nul."});
    // Still within the range of a 64-bit integer, unlike 1e300 below, which no integer conversion
    // could hold; both must end in a sentence, not in a wrapped amount.
    cas.push_back({membre, -9.2e18, quoi + " doit être un nombre positif ou nul."});
    cas.push_back({membre, "abc", quoi + " n'est pas un nombre."});
    // A text made of digits is refused as well: no conversion is attempted.
    cas.push_back({membre, "2500", quoi + " n'est pas un nombre."});
    cas.push_back({membre, 1e300, quoi + " ne peut dépasser " + borne});
  }
  const auto ventes = store->texte(cles::ventes);
  const auto mouvements = store->texte(cles::mouvements);
  const auto journal = store->texte(cles::journal);
  for (const Cas& c : cas) {
    json corps = base;
    // Works on a copy, so the cases do not add up.
    corps[json::json_pointer(c.membre)] = c.valeur;
    EXPECT_EQ(refus(corps), c.message) << c.membre << " = " << c.valeur.dump();
    EXPECT_EQ(store->texte(cles::ventes), ventes) << c.membre;
    EXPECT_EQ(store->texte(cles::mouvements), mouvements) << c.membre;
    EXPECT_EQ(store->texte(cles::journal), journal) << c.membre;
  }

  // Empty fields as the screen sends them: no client, the default store and mode, one piece,
  // everything paid, no discount.
  json vide = base;
  for (const char* membre : {"/clientId", "/magasinId", "/mode", "/recu", "/remise"}) {
    vide[json::json_pointer(membre)] = nullptr;
  }
  // The line without a quantity counts as one piece at 500. With the 2000 of rice the total is
  // 2500, and the null received field pays all of it.
  vide["lignes"][1]["quantite"] = nullptr;
  const json v = vendre(vide);
  EXPECT_TRUE(v["clientId"].is_null());
  EXPECT_EQ(v["magasinId"], "principal");
  EXPECT_EQ(v["mode"], "Espèces");
  EXPECT_EQ(v["lignes"][1]["quantite"], 1);
  EXPECT_EQ(v["remise"], 0);
  EXPECT_EQ(v["paye"], 2500);
}

// The quick creation's price is typed in a field that asks for at least 1: another kind, a
// missing or negative price, or one that rounds to 0 creates no article sold for nothing.
TEST_F(CaisseTest, LArticleCreeALaCaisseAUnPrixDAuMoinsUn) {
  struct Cas {
    json prix;
    const char* message;
  };
  // The price is rounded before it is compared with zero: 0.4 becomes 0 and is refused like 0,
  // while the 0.5 tried at the end becomes 1 and is accepted. The text "1500" is refused even
  // though it reads as a number.
  const std::vector<Cas> cas = {
      {"abc", "Le prix de vente n'est pas un nombre."},
      {"1500", "Le prix de vente n'est pas un nombre."},
      {nullptr, "Le prix de vente n'est pas un nombre."},
      {-1, "Le prix de vente doit être un nombre positif ou nul."},
      {-9.2e18, "Le prix de vente doit être un nombre positif ou nul."},
      {1e300, "Le prix de vente ne peut dépasser 1 000 000 000 000."},
      {0, "Le prix de vente doit être supérieur à zéro."},
      {0.4, "Le prix de vente doit être supérieur à zéro."},
  };
  for (const Cas& c : cas) {
    json corps = {{"nom", "Savon"}, {"prixVente", c.prix}, {"codeBarres", ""}};
    EXPECT_EQ(messageDe([&] { appeler(routes.actions, "creerArticleCaisse", corps); }), c.message)
        << c.prix.dump();
  }
  // A missing price gets the same sentence as a null one, rather than counting as 0.
  EXPECT_EQ(messageDe([&] {
              appeler(routes.actions, "creerArticleCaisse", {{"nom", "Savon"}, {"codeBarres", ""}});
            }),
            "Le prix de vente n'est pas un nombre.");
  // Must come before the accepted creation below, since it shows that the refusals left the
  // catalogue empty.
  EXPECT_TRUE(lireArticles(*store)->empty());
  appeler(routes.actions, "creerArticleCaisse",
          {{"nom", "Savon"}, {"prixVente", 0.5}, {"codeBarres", ""}});
  EXPECT_EQ(lireArticles(*store)->front().prixVente, 1);
}

TEST_F(CaisseTest, LeVendeurVientDeLaSessionJamaisDeLaPage) {
  // The person in charge named here is the seller when the session has no user.
  ASSERT_TRUE(ecrireValeur(*store, cles::structure, {{"nom", "Boutique"}, {"responsable", "Ali"}}));
  ASSERT_TRUE(ecrireValeur(*store, cles::utilisateurs,
                           json::array({{{"id", "u1"},
                                         {"prenom", "Musa"},
                                         {"nom", "Sani"},
                                         {"statut", "Actif"},
                                         {"role", "Vendeur"}}})));
  json corps = panier(json::array({ligneLibre(100)}), "Espèces", nullptr);
  // A name sent by the page has no effect: the sale carries the session's user, or the person in
  // charge without one.
  corps["vendeur"] = "Quelqu'un d'autre";
  EXPECT_EQ(vendre(corps, "u1")["vendeur"], "Musa Sani");
  EXPECT_EQ(vendre(corps)["vendeur"], "Ali");
  EXPECT_EQ(appeler(routes.ecrans, "caisse", json::object(), "u1")["vendeur"], "Musa Sani");
}

TEST_F(CaisseTest, LesLignesDuPanierGardentArticlePrixEtQuantite) {
  const Article riz = article("Riz", "article");
  const json v = vendre(panier(json::array({{{"articleId", riz.id},
                                             {"libelle", "Riz"},
                                             {"quantite", 2.5},
                                             {"prixUnitaire", 1000},
                                             {"remise", 300}}}),
                               "Espèces", nullptr));
  // The line discount of 300 sent by the page is dropped, so the total is 2.5 × 1000 = 2500 and
  // not 2200.
  EXPECT_EQ(v["lignes"][0], (json{{"articleId", riz.id},
                                  {"libelle", "Riz"},
                                  {"quantite", 2.5},
                                  {"prixUnitaire", 1000},
                                  {"remise", 0}}));
  EXPECT_EQ(v["total"], 2500);
  // The rice had no movement before, so this one comes from the sale; goods going out are counted
  // as negative.
  EXPECT_EQ(lireMouvements(*store)->front().quantite, -2.5);
  // The price 999.5 rounds to 1000 and the quantity 0.0004 is raised to the minimum of 0.001,
  // which makes a total of 1.
  const json libre = vendre(panier(json::array({ligneLibre(999.5, 0.0004)}), "Espèces", nullptr));
  EXPECT_EQ(libre["lignes"][0]["prixUnitaire"], 1000);
  EXPECT_EQ(libre["lignes"][0]["quantite"], 0.001);
  EXPECT_EQ(libre["total"], 1);
}

TEST_F(CaisseTest, LEcranDonneMagasinsTuilesClientsEtProfil) {
  ASSERT_TRUE(ecrireValeur(*store, cles::structure, {{"nom", "Boutique"}, {"responsable", "Ali"}}));
  const Article riz = article("Riz blanc", "article");
  const Article coupe = article("Coupe", "service");
  const Article sel = article("Sel", "article");
  // The same article gets 4 pieces here and 9 in the second store, so a tile showing 13 would
  // reveal stocks added together across stores.
  mouvementManuel(*store, horloge, riz.id, "principal", 4, "initial", 100, "");
  const Magasin depot = creerMagasin(*store, "Dépôt");
  mouvementManuel(*store, horloge, riz.id, depot.id, 9, "initial", 100, "");
  const Client zoe = client("Zoé", 0);
  const Client eli = client("Élodie", 0);
  client("awa", 0);
  // 1000 paid out of 3000 leaves Zoé owing 2000, the debt expected on her entry below.
  vendre(panier(json::array({ligneLibre(3000)}), "Crédit", 1000, zoe.id));

  json ecran = appeler(routes.ecrans, "caisse", json::object());
  ASSERT_EQ(ecran["magasins"].size(), 2u);
  EXPECT_EQ(ecran["magasinId"], "principal");
  EXPECT_FALSE(ecran["aucunArticle"]);
  ASSERT_EQ(ecran["articles"].size(), 3u);
  // Catalogue order, newest first; the stock only for a stocked article that has moved.
  EXPECT_EQ(ecran["articles"][0]["nom"], "Sel");
  // Null rather than 0: "Sel" has never moved, and "Coupe", next in the list, is a service.
  EXPECT_TRUE(ecran["articles"][0]["stock"].is_null());
  EXPECT_TRUE(ecran["articles"][1]["stock"].is_null());
  EXPECT_EQ(ecran["articles"][2]["stock"], 4);
  std::vector<std::string> noms;
  for (const json& c : ecran["clients"]) noms.push_back(c["nom"]);
  // The order ignores case and accents. Sorting by bytes would put "Zoé" before "awa" and "Élodie"
  // last.
  EXPECT_EQ(noms, (std::vector<std::string>{"awa", "Élodie", "Zoé"}));
  EXPECT_EQ(ecran["clients"][2]["du"], 2000);
  EXPECT_EQ(ecran["clients"][1]["id"], eli.id);
  EXPECT_EQ(ecran["vendeur"], "Ali");
  EXPECT_EQ(ecran["entreprise"]["nom"], "Boutique");
  EXPECT_EQ(ecran["modes"], (json{"Espèces", "Mobile money", "Banque", "Crédit"}));

  // The spaces around the searched code are ignored. The first article created is the rice, hence
  // ART-0001.
  ecran = appeler(routes.ecrans, "caisse", {{"magasinId", depot.id}, {"recherche", "  ART-0001 "}});
  EXPECT_EQ(ecran["magasinId"], depot.id);
  ASSERT_EQ(ecran["articles"].size(), 1u);
  EXPECT_EQ(ecran["articles"][0]["stock"], 9);
  EXPECT_EQ(appeler(routes.ecrans, "caisse", {{"recherche", "BLANC"}})["articles"].size(), 1u);
  // To display the screen, an unknown store falls back to the default one; a sale naming it is
  // refused instead.
  EXPECT_EQ(appeler(routes.ecrans, "caisse", {{"magasinId", "inconnu"}})["magasinId"], "principal");
}

TEST_F(CaisseTest, AuPlus48TuilesEtLeMessageSansArticle) {
  EXPECT_TRUE(appeler(routes.ecrans, "caisse", json::object())["aucunArticle"]);
  json fiches = json::array();
  // Article 0 is inactive, which leaves 59 that could be shown, more than the 48 tiles allowed.
  for (int i = 0; i < 60; ++i) {
    fiches.push_back({{"id", "a" + std::to_string(i)},
                      {"code", "ART-" + std::to_string(1000 + i)},
                      {"nom", "Article " + std::to_string(i)},
                      {"prixVente", 10},
                      {"actif", i != 0}});
  }
  // Writes the list directly, so the ids, codes and order are those chosen above. The tiles keep
  // this order, and the first is a1 because a0 is inactive.
  enregistrer(*store, cles::articles, fiches);
  const json ecran = appeler(routes.ecrans, "caisse", json::object());
  ASSERT_EQ(ecran["articles"].size(), 48u);
  EXPECT_EQ(ecran["articles"][0]["id"], "a1");
  // Matches "Article 5" and "Article 50" to "Article 59": 1 + 10 = 11, whatever the case of the
  // letters.
  EXPECT_EQ(appeler(routes.ecrans, "caisse", {{"recherche", "article 5"}})["articles"].size(), 11u);
  // A search without result is not an empty catalogue, so the message for a shop without articles
  // must stay off.
  EXPECT_FALSE(appeler(routes.ecrans, "caisse", {{"recherche", "rien"}})["aucunArticle"]);
}

TEST_F(CaisseTest, LeScannerTrouveParCodeBarresOuCode) {
  const Article huile = article("Huile", "article", "6001234");
  // Tried with spaces around the barcode, then with the article's code in lower case; both must
  // lead to the same article.
  EXPECT_EQ(appeler(routes.calculs, "scanner", {{"code", " 6001234 "}})["article"]["id"], huile.id);
  const json trouve = appeler(routes.calculs, "scanner", {{"code", "art-0001"}})["article"];
  EXPECT_EQ(trouve["id"], huile.id);
  EXPECT_EQ(trouve["prixVente"], 1000);
  // A seller may not see costs.
  EXPECT_FALSE(trouve.contains("prixAchat"));
  EXPECT_TRUE(appeler(routes.calculs, "scanner", {{"code", "999"}})["article"].is_null());
  EXPECT_TRUE(appeler(routes.calculs, "scanner", {{"code", ""}})["article"].is_null());
}

TEST_F(CaisseTest, CreationsRapidesDArticleEtDeClient) {
  // The body carries two members this creation does not take, a cost and a type. The stored
  // article must ignore them: cost 0 and type "article". The name and barcode lose their outer
  // spaces, and 249.5 is rounded to 250.
  const json a = appeler(routes.actions, "creerArticleCaisse",
                         {{"nom", "  Savon "},
                          {"prixVente", 249.5},
                          {"codeBarres", " 123 "},
                          {"prixAchat", 999},
                          {"type", "service"}})["article"];
  EXPECT_FALSE(a.contains("prixAchat"));
  const Article stocke = lireArticles(*store)->front();
  EXPECT_EQ(a["id"], stocke.id);
  EXPECT_EQ(stocke.nom, "Savon");
  EXPECT_EQ(stocke.prixVente, 250);
  EXPECT_EQ(stocke.prixAchat, 0);
  EXPECT_EQ(stocke.unite, "pièce");
  EXPECT_EQ(stocke.codeBarres, "123");
  EXPECT_EQ(stocke.type, "article");
  EXPECT_TRUE(stocke.actif);
  // The barcode was stored as "123" without its spaces, so this one is a duplicate and is refused.
  EXPECT_THROW(appeler(routes.actions, "creerArticleCaisse",
                       {{"nom", "Autre"}, {"prixVente", 10}, {"codeBarres", "123"}}),
               ErreurMetier);

  const json c =
      appeler(routes.actions, "creerClientCaisse",
              {{"nom", "Moussa"}, {"telephone", "90 11 22 33"}, {"plafond", 5}})["client"];
  EXPECT_EQ(c["nom"], "Moussa");
  EXPECT_EQ(c["telephone"], "90 11 22 33");
  // The ceiling of 5 sent with the client is not kept: a client created at the register starts
  // without one.
  EXPECT_EQ(c["plafond"], 0);
  EXPECT_EQ(c["adresse"], "");
  EXPECT_EQ(lireClients(*store)->size(), 1u);
}

TEST_F(CaisseTest, RecuEtFactureParNumero) {
  const Client awa = client("Awa", 0);
  const json v = vendre(panier(json::array({ligneLibre(7500)}), "Espèces", 5000, awa.id));
  // The document is requested by the sale's id but carries its number as reference.
  const json recu = appeler(routes.documents, "recu", {{"venteId", v["id"]}});
  EXPECT_EQ(recu["reference"], v["numero"]);
  EXPECT_EQ(recu["kind"], "Reçu");
  EXPECT_NE(recu["html"].get<std::string>().find("Client : Awa"), std::string::npos);
  const json facture = appeler(routes.documents, "facture", {{"venteId", v["id"]}});
  EXPECT_EQ(facture["reference"], v["numero"]);
  EXPECT_EQ(facture["kind"], "Facture");
  EXPECT_NE(facture["html"].get<std::string>().find("<h1>FACTURE</h1>"), std::string::npos);
  try {
    appeler(routes.documents, "recu", {{"venteId", "inconnue"}});
    // Reached only when nothing was thrown; without it, a document printed for an unknown sale
    // would pass unnoticed.
    ADD_FAILURE() << "unknown sale printed";
  } catch (const ErreurMetier& e) {
    EXPECT_STREQ(e.what(), "Vente introuvable.");
  }
}

// A refused stock write after the sale: the answer is the storage error, the sale stays.
TEST_F(CaisseTest, UneSortieRefuseeRendLErreurDeStockage) {
  // The page limit is small enough for the article and the sale to fit, but not the 3000 movements
  // that follow. Raising it, or selling fewer lines, could let everything through and the test
  // would no longer reach the failure.
  store = Store::ouvrir(dossier / "petit.sqlite", OptionsStore{.pagesMax = 50});
  const Article riz = article("Riz", "article");
  const json ligne = {
      {"articleId", riz.id}, {"libelle", "Riz"}, {"quantite", 1}, {"prixUnitaire", 1}};
  try {
    // One cart of 3000 identical lines, each of which takes stock, so the movements outgrow the
    // store after the sale is written.
    vendre(panier(json(std::vector<json>(3000, ligne)), "Espèces", nullptr));
    ADD_FAILURE() << "the refused movements went unreported";
  } catch (const ErreurStockage& e) {
    EXPECT_STREQ(e.what(), "L'enregistrement a échoué : espace de stockage indisponible.");
    // The error names the stored sale, so that the screen does not offer to record it again.
    EXPECT_EQ(e.details["vente"]["numero"], lireVentes(*store)->front().numero);
  }
  EXPECT_EQ(lireVentes(*store)->size(), 1u);
  // None of the 3000 movements is kept, not even a first part of them.
  EXPECT_TRUE(lireMouvements(*store)->empty());
}

}  // namespace
}  // namespace kelvo
