/*
 * Drives the quote and order routes end to end against a real SQLite store in a temporary folder,
 * with the clock held at 10 January 2026, 09:00 in Niamey. The fixture registers the routes and
 * stores two articles and one client, and most tests then create a document through its action,
 * invoice or cancel it, and read the documents, sales and stock movements back. Refusals are
 * checked by their exact French sentence and, where it matters, by comparing the stored rows
 * before and after. Reading a record and the A4 printout are tested on their own, without the
 * store.
 */
#include "vente/documents.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "acces/roles.hpp"
#include "acces/test_sessions.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/pays.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "core/traduction.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"
#include "vente/clients.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Builds one line as the editor sends it. An empty articleId becomes JSON null, which makes a free
// line, and quantity and price stay doubles so that tests can send fractions or values beyond the
// bounds. The label is copied into the JSON value, so the c_str() of a temporary string may be
// passed.
json ligne(const std::string& articleId, const char* libelle, double quantite, double prix) {
  return {{"articleId", articleId.empty() ? json(nullptr) : json(articleId)},
          {"libelle", libelle},
          {"quantite", quantite},
          {"prixUnitaire", prix},
          {"remise", 0}};
}

// Members are built in the order they are declared and destroyed in reverse, and the initialisers
// depend on it: a member moved above one it uses would read something not yet built.
class DocumentsTest : public ::testing::Test {
 protected:
  // Comes first so that the zone is set before instantLocal turns 09:00 local time into an
  // instant. Niamey is at UTC+1, so that instant is 08:00 UTC, and a different zone would move the
  // stored dates and possibly the days computed from them.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  // Declared after the folder, so the store is destroyed before the folder that holds its database
  // file.
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  std::int64_t maintenant = instantLocal(2026, 1, 10, 9, 0, 0);
  // The lambda reads maintenant at each call instead of copying it, so a test that assigned
  // maintenant would move the time seen by the routes. It captures this, which ties the clock to
  // the fixture's lifetime.
  Horloge horloge{[this] { return maintenant; }};
  Routes routes;
  Article riz, livraison;
  std::string clientId;

  void SetUp() override {
    enregistrerRoutesDocuments(routes);
    // Rice is given no type and leaves the stock when invoiced, whereas the delivery below is a
    // service and does not. Tests that count stock movements or listed articles rely on this pair.
    riz = enregistrerArticle(*store, horloge, {{"nom", "Riz"}, {"prixVente", 25000}});
    livraison = enregistrerArticle(
        *store, horloge, {{"nom", "Livraison"}, {"type", "service"}, {"prixVente", 5000}});
    clientId = enregistrerClient(*store, horloge,
                                 {{"nom", "Awa"}, {"telephone", "90 00 00 00"}, {"adresse", ""}})
                   .id;
  }

  // Calls the handler directly as the user "", without consulting the route's module or
  // permission; those fields are checked separately in PermissionsDesRoutes. An unknown route name
  // throws std::out_of_range from at(), which erreurDe does not turn into a sentence.
  json appeler(std::map<std::string, Route, std::less<>>& table, const std::string& nom,
               const json& arguments) {
    Contexte ctx{*store, horloge, ""};
    return table.at(nom).traiter(ctx, arguments);
  }
  // Sends the number of days, not a date: the server works out validite itself. The days are sent
  // for orders too, which end up with a null validity.
  json creer(const char* type, json lignes, json client, double jours = 30, double remise = 0) {
    return appeler(routes.actions, "enregistrerDocument",
                   {{"type", type},
                    {"clientId", client},
                    {"lignes", lignes},
                    {"remise", remise},
                    {"jours", jours}});
  }
  // Two bags at 25 000 make the total of 50 000 that the invoicing tests split into paid and owed
  // amounts.
  json devis50000(json client) { return creer("devis", {ligne(riz.id, "Riz", 2, 25000)}, client); }
  // A null montant stands for the field left empty and means the whole total is paid, unlike 0,
  // which leaves everything on credit.
  json facturer(const json& document, json montant) {
    return appeler(routes.actions, "facturerDocument",
                   {{"documentId", document["id"]}, {"montant", montant}});
  }
  // Returns the refusal's sentence, or "accepté" when nothing was thrown, so that a missing
  // refusal shows up as a readable mismatch. Only ErreurMetier is caught; an exception of an
  // unrelated type goes through and fails the test.
  std::string erreurDe(const std::function<void()>& f) {
    try {
      f();
    } catch (const ErreurMetier& e) {
      return e.what();
    }
    return "accepté";
  }
};

// The validity is today plus the days typed, and the printout states it in the locale date.
TEST_F(DocumentsTest, DevisDuDixJanvierValableTrenteJours) {
  const json doc = devis50000(clientId);
  // Thirty days from 10 January: 21 days reach 31 January and the 9 left give 9 February.
  EXPECT_EQ(doc["validite"], "2026-02-09");
  EXPECT_EQ(doc["total"], 50000);
  EXPECT_EQ(doc["statut"], "ouvert");
  EXPECT_EQ(doc["date"], isoUtc(maintenant));
  const json page = appeler(routes.documents, "imprimerDocument", {{"documentId", doc["id"]}});
  EXPECT_EQ(page["reference"], doc["numero"]);
  EXPECT_EQ(page["kind"], "Devis");
  const std::string html = page["html"];
  // The apostrophe is expected as &#39; because the printout escapes its sentences as well as the
  // values typed by users.
  EXPECT_NE(html.find("Devis valable jusqu&#39;au 09/02/2026."), std::string::npos) << html;
  EXPECT_NE(html.find("<h1>DEVIS</h1>"), std::string::npos);
  EXPECT_NE(html.find("90 00 00 00"), std::string::npos);
}

// The order is created with the default 30 days, yet its validity stays null and the word
// "valable" must be absent from the page. Its null client is printed as "Client comptant".
TEST_F(DocumentsTest, UneCommandeNAPasDeValiditeNiDeMention) {
  const json doc = creer("commande", {ligne(riz.id, "Riz", 1, 25000)}, nullptr);
  EXPECT_TRUE(doc["validite"].is_null());
  const std::string html =
      appeler(routes.documents, "imprimerDocument", {{"documentId", doc["id"]}})["html"];
  EXPECT_NE(html.find("BON DE COMMANDE"), std::string::npos);
  EXPECT_NE(html.find("Client comptant"), std::string::npos);
  EXPECT_EQ(html.find("valable"), std::string::npos);
}

// Quotes and orders each have their own yearly sequence.
TEST_F(DocumentsTest, SequencesSepareesParType) {
  const json l = {ligne(riz.id, "Riz", 1, 25000)};
  // The order created between the two quotes must not use up a quote number: the second quote is
  // 000002, not 000003.
  EXPECT_EQ(creer("devis", l, nullptr)["numero"], "DEV-2026-000001");
  EXPECT_EQ(creer("commande", l, nullptr)["numero"], "BC-2026-000001");
  EXPECT_EQ(creer("devis", l, nullptr)["numero"], "DEV-2026-000002");
  // The newest document sits at the front of the stored order, and other tests rely on this when
  // they read front() right after creating one.
  EXPECT_EQ(lireDocuments(*store)->front().numero, "DEV-2026-000002");
}

// The server keeps only lines with a label and a quantity, and rounds prices and discount.
TEST_F(DocumentsTest, LignesRetenuesEtArrondies) {
  const json doc = creer("commande",
                         {ligne("", "", 1, 9000), ligne(riz.id, "Riz", 0, 25000),
                          ligne(riz.id, "Riz", 1.5, 999.6), ligne("", "Transport", 1, 100)},
                         nullptr, 0, 100.4);
  // The first line is dropped for its empty label and the second for its zero quantity, which
  // leaves the rice at index 0 and the transport at index 1.
  ASSERT_EQ(doc["lignes"].size(), 2u);
  EXPECT_EQ(doc["lignes"][0]["prixUnitaire"], 1000);
  EXPECT_TRUE(doc["lignes"][1]["articleId"].is_null());
  EXPECT_EQ(doc["remise"], 100);
  // The price is rounded before it is multiplied: 999.6 becomes 1 000, and 1.5 of them make 1 500,
  // where rounding only at the end would give 1 499. The transport adds 100 and the discount,
  // rounded from 100.4, takes 100 off.
  EXPECT_EQ(doc["total"], 1500 + 100 - 100);
}

// A discount equal to the sum of the lines leaves a total of 0, which is refused with the same
// sentence as a document without lines: 1 000 - 1 000 = 0. A quote also needs at least one day of
// validity.
TEST_F(DocumentsTest, RefusDesDocumentsSansLigneValable) {
  struct Cas {
    const char* nom;
    json lignes;
    double remise;
    double jours;
    const char* message;
  };
  const Cas cas[] = {
      {"seule ligne sans article", {ligne("", "", 2, 5000)}, 0, 30, "Ajoutez au moins une ligne."},
      {"remise plus grande que les lignes",
       {ligne(riz.id, "Riz", 1, 1000)},
       1000,
       30,
       "Ajoutez au moins une ligne."},
      {"validité nulle",
       {ligne(riz.id, "Riz", 1, 1000)},
       0,
       0,
       "Indiquez une validité d'au moins un jour."},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(erreurDe([&] { creer("devis", c.lignes, nullptr, c.jours, c.remise); }), c.message);
  }
  // "facture" is the origin of a sale and not a document type, so it is refused even with a valid
  // line.
  EXPECT_EQ(erreurDe([&] { creer("facture", {ligne(riz.id, "Riz", 1, 1)}, nullptr); }),
            "Type de document inconnu.");
  EXPECT_TRUE(lireDocuments(*store)->empty());
}

// 50 000 with 20 000 paid now: an FAC sale in cash with 30 000 on credit due in 7 days, and the
// quote shows the invoice number.
TEST_F(DocumentsTest, FacturerAvecUnAcompte) {
  const json doc = devis50000(clientId);
  const json r = facturer(doc, 20000);
  const json& v = r["vente"];
  // rfind with position 0 tests the prefix only, leaving the sequence number free.
  EXPECT_EQ(std::string(v["numero"]).rfind("FAC-2026-", 0), 0u);
  EXPECT_EQ(v["paye"], 20000);
  EXPECT_EQ(v["total"], 50000);
  EXPECT_EQ(v["mode"], "Espèces");
  // The due date counts from the day of invoicing, 10 January plus 7 days, and not from the
  // quote's validity, which ends on 9 February.
  EXPECT_EQ(v["echeance"], "2026-01-17");
  EXPECT_EQ(v["origine"], "facture");
  EXPECT_EQ(v["vendeur"], "");
  EXPECT_EQ(v["note"], "D'après " + std::string(doc["numero"]));
  EXPECT_FALSE(v.contains("magasinId"));
  // Read back from the store, since the document held in doc is the copy returned at creation and
  // still says "ouvert".
  const Document apres = lireDocuments(*store)->front();
  EXPECT_EQ(apres.statut, "converti");
  EXPECT_EQ(apres.venteNumero, v["numero"]);
}

// The invoice is stored but its stock exits are refused: the error names the sale and the
// document records it, so that the same quote cannot be invoiced twice.
TEST_F(DocumentsTest, UneFactureSansSortieDeStockMarqueQuandMemeLeDocument) {
  const json doc = devis50000(clientId);
  // A second connection to the same file as the fixture's store. The trigger becomes part of the
  // database schema, so it also applies to the inserts the store makes after this connection is
  // closed.
  sqlite3* base = nullptr;
  ASSERT_EQ(sqlite3_open((dossier / "kelvo.sqlite").c_str(), &base), SQLITE_OK);
  // The pattern matches rows whose JSON holds "type":"vente", which the stock exits carry and the
  // sale's own record does not. The sale is therefore written and the failure falls between the
  // two writes, the moment this test needs.
  ASSERT_EQ(sqlite3_exec(base,
                         "CREATE TRIGGER refus BEFORE INSERT ON fiches WHEN NEW.json LIKE "
                         "'%\"type\":\"vente\"%' BEGIN SELECT RAISE(ABORT, 'plein'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(base);
  try {
    facturer(doc, 20000);
    ADD_FAILURE() << "the refused stock exits went unreported";
  } catch (const ErreurStockage& e) {
    // The error carries the number of the sale that was stored, so the caller can name it although
    // the operation failed.
    EXPECT_EQ(e.details["vente"]["numero"], lireVentes(*store)->front().numero);
  }
  ASSERT_EQ(lireVentes(*store)->size(), 1u);
  const Document apres = lireDocuments(*store)->front();
  EXPECT_EQ(apres.statut, "converti");
  EXPECT_EQ(apres.venteNumero, lireVentes(*store)->front().numero);
}

// A paid amount above the total is cut to the total: 60 000 on 50 000 records 50 000 and no due
// date. With nothing paid the mode is "Crédit" and the due date is 7 days on, while an empty field
// counts as paid in full.
TEST_F(DocumentsTest, ModeEtEcheanceSelonLeMontantPaye) {
  struct Cas {
    const char* nom;
    json montant;
    std::int64_t paye;
    const char* mode;
    json echeance;
  };
  const Cas cas[] = {
      {"rien payé", 0, 0, "Crédit", "2026-01-17"},
      {"champ vide", nullptr, 50000, "Espèces", nullptr},
      {"plus que le total", 60000, 50000, "Espèces", nullptr},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // Each case needs its own quote, because an invoiced one cannot be invoiced again.
    const json v = facturer(devis50000(clientId), c.montant)["vente"];
    EXPECT_EQ(v["paye"], c.paye);
    EXPECT_EQ(v["mode"], c.mode);
    EXPECT_EQ(v["echeance"], c.echeance);
  }
}

// A walk-in client must pay in full: the refusal leaves no sale and the document open.
TEST_F(DocumentsTest, ClientComptantNonSoldeRefuse) {
  const json doc = devis50000(nullptr);
  // 10 000 paid out of 50 000 would leave 40 000 owed by nobody in particular, hence the refusal.
  EXPECT_EQ(erreurDe([&] { facturer(doc, 10000); }),
            "Une vente à crédit doit être rattachée à un client.");
  EXPECT_TRUE(lireVentes(*store)->empty());
  EXPECT_EQ(lireDocuments(*store)->front().statut, "ouvert");
}

// Of the two lines invoiced only the rice yields a stock movement, a negative quantity of 2 taken
// from the store "principal".
TEST_F(DocumentsTest, UneLigneDeServiceNeSortPasDuStock) {
  const json doc =
      creer("devis", {ligne(riz.id, "Riz", 2, 25000), ligne(livraison.id, "Livraison", 1, 5000)},
            clientId);
  facturer(doc, nullptr);
  const auto mouvements = lireMouvements(*store);
  ASSERT_EQ(mouvements->size(), 1u);
  EXPECT_EQ(mouvements->front().articleId, riz.id);
  EXPECT_EQ(mouvements->front().magasinId, "principal");
  EXPECT_DOUBLE_EQ(mouvements->front().quantite, -2);
}

// Invoiced and cancelled documents are final.
TEST_F(DocumentsTest, SeulUnDocumentOuvertChangeDEtat) {
  const json facture = devis50000(clientId);
  facturer(facture, nullptr);
  const json annule = devis50000(clientId);
  EXPECT_EQ(appeler(routes.actions, "annulerDocument", {{"documentId", annule["id"]}})["statut"],
            "annulé");
  struct Cas {
    const char* action;
    const json* document;
    const char* message;
  };
  const Cas cas[] = {{"facturerDocument", &facture, "Ce document est déjà facturé."},
                     {"annulerDocument", &facture, "Ce document est déjà facturé."},
                     {"facturerDocument", &annule, "Ce document est annulé."},
                     {"annulerDocument", &annule, "Ce document est annulé."}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.action) + " " + c.message);
    EXPECT_EQ(erreurDe([&] {
                appeler(routes.actions, c.action, {{"documentId", (*c.document)["id"]}});
              }),
              c.message);
  }
  // Still the single sale of the first invoice: the refused attempts on the converted and
  // cancelled documents added none.
  EXPECT_EQ(lireVentes(*store)->size(), 1u);
  EXPECT_EQ(erreurDe([&] {
              appeler(routes.actions, "annulerDocument", {{"documentId", "x"}});
            }),
            "Document introuvable.");
}

// The second call passes no number and must keep the one already recorded. It also shows that this
// function accepts a document already converted; the refusals for final states come from the
// routes' actions.
TEST_F(DocumentsTest, ChangerStatutGardeLeNumeroDeVenteQuandIlNEstPasDonne) {
  const json doc = devis50000(clientId);
  changerStatutDocument(*store, std::string(doc["id"]), kStatutConverti, "FAC-2026-000009");
  const Document d = changerStatutDocument(*store, std::string(doc["id"]), kStatutConverti);
  EXPECT_EQ(d.venteNumero, "FAC-2026-000009");
}

// Members of the wrong type read as defaults; unknown members survive a rewrite.
TEST(LireDocument, TolerantEtGardeLesMembresInconnus) {
  const json fiche = {{"id", "d"},
                      {"type", "devis"},
                      {"numero", 12},
                      {"clientId", 5},
                      {"lignes", {1, {{"libelle", "Riz"}}}},
                      {"remise", "beaucoup"},
                      {"total", 1999.5},
                      {"validite", false},
                      {"couleur", "bleu"}};
  const Document d = lireDocument(fiche);
  EXPECT_EQ(d.numero, "");
  EXPECT_FALSE(d.clientId.has_value());
  // The bare 1 in lignes is not an object and is skipped, while the line with only a label is kept
  // with defaults for the rest.
  ASSERT_EQ(d.lignes.size(), 1u);
  EXPECT_EQ(d.remise, 0);
  // The half is rounded up: 1 999.5 reads as 2 000.
  EXPECT_EQ(d.total, 2000);
  EXPECT_EQ(d.statut, "ouvert");
  const json ecrit = versJson(d);
  EXPECT_EQ(ecrit["couleur"], "bleu");
  // An empty venteNumero is left out when writing, whereas a missing validity is written as an
  // explicit null.
  EXPECT_FALSE(ecrit.contains("venteNumero"));
  EXPECT_TRUE(ecrit["validite"].is_null());
}

// The generic printout: every item in order, values escaped, the discount row only with a
// discount, a line discount never taking the amount below 0.
TEST(ImprimerDocument, ElementsDansLOrdreEtEchappes) {
  FicheDocument fiche;
  fiche.titre = "BON D'ACHAT";
  fiche.numero = "BA-2026-000001";
  fiche.date = "2026-01-10T08:00:00.000Z";
  fiche.tiers = "<Fournisseur & fils>";
  fiche.tiersDetail = "Niamey";
  LigneVente l1{std::nullopt, "Riz <25 kg>", 2, 1000, 0};
  // The discount of 500 exceeds the line's 100, so the amount stops at 0 instead of becoming -400.
  LigneVente l2{std::nullopt, "Sac", 1, 100, 500};
  fiche.lignes = {l1, l2};
  // The total is supplied by the caller: 2 000 for the rice plus 0 for the bag.
  fiche.total = 2000;
  fiche.mentions = {"Payé \"comptant\"."};
  const json entreprise = {{"nom", "Boutique Awa"}, {"commune", "Niamey I"}, {"region", "Niamey"}};
  const Traducteur t("fr", *trouverPays("NE"));
  const std::string html = imprimerDocument(fiche, entreprise, t);
  const std::vector<std::string> ordre = {
      "<title>BON D&#39;ACHAT BA-2026-000001</title>",
      "Boutique Awa",
      "Niamey I, Niamey",
      "BON D&#39;ACHAT",
      "BA-2026-000001",
      "10/01/2026",
      "&lt;Fournisseur &amp; fils&gt;",
      "Niamey",
      "Désignation",
      "Riz &lt;25 kg&gt;",
      "2\u202f000 FCFA",
      "Sac",
      "0 FCFA",
      "TOTAL",
      "Payé &quot;comptant&quot;.",
      "Document établi avec PELTO VUSK. Les montants s&#39;entendent sans taxe, sauf mention "
      "contraire."};
  // Each search starts after the previous match, which is what checks the order. It also separates
  // repeated texts: the second "Niamey" has to come after the supplier's name, so the shop's
  // address cannot satisfy it.
  std::size_t position = 0;
  for (const std::string& morceau : ordre) {
    const std::size_t trouve = html.find(morceau, position);
    ASSERT_NE(trouve, std::string::npos) << morceau << "\n" << html;
    position = trouve + morceau.size();
  }
  EXPECT_EQ(html.find("Remise sur le total"), std::string::npos);
  fiche.remise = 300;
  EXPECT_NE(imprimerDocument(fiche, entreprise, t).find("Remise sur le total"), std::string::npos);
}

// The two calculations treat a line without a label differently. montantsLignes gives an amount
// for each line sent, so that the results match the editor's rows, while totalDocument applies the
// rule used when saving and ignores it: only 500 - 100 = 400 remains.
TEST_F(DocumentsTest, MontantsDesLignesPourLEditeur) {
  const json r = appeler(routes.calculs, "montantsLignes",
                         {{"lignes", {ligne("", "", 2, 1249.8), ligne("", "", 1, 1500)}}});
  EXPECT_EQ(r["montants"], json({2500, 1500}));
  EXPECT_EQ(r["somme"], 4000);
  EXPECT_EQ(appeler(routes.calculs, "totalDocument",
                    {{"lignes", {ligne("", "", 2, 1000), ligne(riz.id, "Riz", 1, 500)}},
                     {"remise", 100}})["total"],
            400);
}

// The list is paged on the server, newest first, with its totals over every document; the
// form still gets every client and article.
TEST_F(DocumentsTest, LaListeEstPagineeAvecSesTotaux) {
  const json l = {ligne(riz.id, "Riz", 1, 1000)};
  std::vector<json> crees;
  // Odd turns create quotes and even turns orders, 15 of each, so the last one created, at index
  // 29, is the fifteenth quote.
  for (int i = 0; i < 30; ++i) crees.push_back(creer(i % 2 ? "devis" : "commande", l, clientId));
  // The cancelled document stays in the list and in nombre, but leaves the open count and sum: 29
  // documents at 1 000 make 29 000.
  appeler(routes.actions, "annulerDocument", {{"documentId", crees[29]["id"]}});
  struct Cas {
    json arguments;
    std::int64_t page;
    std::size_t lignes;
    json premier;
  };
  // Pages count from 0 and hold 25 rows, so page 1 starts at position 25 of the newest-first
  // order, which is creation index 29 - 25 = 4, and holds the last 5. Page "7" is brought back to
  // the last page, and "un", not being digits, reads as 0.
  const std::vector<Cas> cas = {
      {json::object(), 0, 25, crees[29]["numero"]},
      {{{"page", "1"}}, 1, 5, crees[4]["numero"]},
      {{{"page", "7"}}, 1, 5, crees[4]["numero"]},
      {{{"page", "un"}}, 0, 25, crees[29]["numero"]},
  };
  for (const Cas& c : cas) {
    const json ecran = appeler(routes.ecrans, "documents", c.arguments);
    EXPECT_EQ(ecran["page"], c.page) << c.arguments;
    EXPECT_EQ(ecran["pages"], 2) << c.arguments;
    EXPECT_EQ(ecran["parPage"], kDocumentsParPage);
    EXPECT_EQ(ecran["nombreLignes"], 30);
    ASSERT_EQ(ecran["documents"].size(), c.lignes) << c.arguments;
    EXPECT_EQ(ecran["documents"][0]["numero"], c.premier) << c.arguments;
    EXPECT_EQ(ecran["documents"][0]["nomClient"], "Awa");
    EXPECT_EQ(ecran["totaux"], json({{"nombre", 30}, {"ouverts", 29}, {"totalOuverts", 29000}}));
    EXPECT_EQ(ecran["clients"], json::array({{{"id", clientId}, {"nom", "Awa"}}}));
    EXPECT_EQ(ecran["articles"].size(), 2u);
  }
  EXPECT_EQ(crees[29]["numero"], "DEV-2026-000015");
  // Only the 15 orders count towards this number, although 30 documents are stored.
  EXPECT_EQ(prochainNumeroDocument(*store, "commande", 2026), "BC-2026-000016");
}

// Cancelling needs "annuler"; line amounts serve purchases too, so any signed-in user.
TEST_F(DocumentsTest, PermissionsDesRoutes) {
  // The fields are read from the route tables because the appeler helper runs handlers without
  // looking at them.
  EXPECT_EQ(routes.actions.at("annulerDocument").permission, "annuler");
  EXPECT_EQ(routes.actions.at("facturerDocument").permission, "");
  EXPECT_EQ(routes.calculs.at("montantsLignes").module, "");
  for (const char* nom : {"enregistrerDocument", "facturerDocument", "annulerDocument"}) {
    EXPECT_EQ(routes.actions.at(nom).module, "ventes-achats") << nom;
  }
  EXPECT_EQ(routes.ecrans.at("documents").module, "ventes-achats");
  EXPECT_EQ(routes.documents.at("imprimerDocument").module, "ventes-achats");
}

// The rows of the collections a document's save or invoice may write.
std::vector<std::vector<Fiche>> rangs(const Store& store) {
  return {store.fiches(cles::documents), store.fiches(cles::ventes),
          store.fiches(cles::mouvements)};
}

// What no document form could send is refused with its sentence, and nothing is written.
TEST_F(DocumentsTest, UnDocumentHorsBornesEstRefuseSansRienEcrire) {
  // Leaves one quote in place, so the row comparison below would reveal a change to an existing
  // document as well as an added one.
  devis50000(clientId);
  json ligneRiz = ligne(riz.id, "Riz", 1, 25000);
  // Copies a valid line and replaces a single member, so the refusal can only come from that
  // member.
  const auto avec = [&](const char* membre, json valeur) {
    json l = ligneRiz;
    l[membre] = std::move(valeur);
    return json::array({l});
  };
  struct Cas {
    const char* nom;
    json corps;  // over a quote of one line of rice for the client, valid 30 days
    const char* message;
  };
  const Cas cas[] = {
      {"client inconnu", {{"clientId", "inconnu"}}, "Client introuvable."},
      {"article inconnu", {{"lignes", avec("articleId", "inconnu")}}, "Article introuvable."},
      // A reference sent as another kind names nothing: not the cash client, not a free line.
      {"client qui n'est pas un texte", {{"clientId", 42}}, "Client introuvable."},
      {"article qui n'est pas un texte",
       {{"lignes", avec("articleId", 42)}},
       "Article introuvable."},
      {"quantité négative",
       {{"lignes", avec("quantite", -1)}},
       "La quantité doit être un nombre positif ou nul."},
      {"quantité trop grande",
       {{"lignes", avec("quantite", 1e9 + 1)}},
       "La quantité ne peut dépasser 1 000 000 000."},
      {"quantité en texte",
       {{"lignes", avec("quantite", "2")}},
       "La quantité n'est pas un nombre."},
      {"prix négatif",
       {{"lignes", avec("prixUnitaire", -5)}},
       "Le prix unitaire doit être un nombre positif ou nul."},
      {"prix trop grand",
       {{"lignes", avec("prixUnitaire", 1e12 + 1)}},
       "Le prix unitaire ne peut dépasser 1 000 000 000 000."},
      {"libellé trop long",
       {{"lignes", json::array({ligne("", std::string(201, 'l').c_str(), 1, 100)})}},
       "Le libellé ne peut dépasser 200 caractères."},
      // Each line within the bounds, their sum beyond them.
      {"total trop grand",
       {{"lignes", json::array({ligne(riz.id, "Riz", 2, 1e12)})}},
       "Le total ne peut dépasser 1 000 000 000 000."},
      {"remise négative", {{"remise", -1}}, "La remise doit être un nombre positif ou nul."},
      {"remise en texte", {{"remise", "tout"}}, "La remise n'est pas un nombre."},
      {"validité trop longue", {{"jours", 3651}}, "La validité ne peut dépasser 3 650 jours."},
  };
  // Taken once before the loop: every case is compared with the same starting rows, so a write by
  // one case would also fail the cases after it.
  const auto avant = rangs(*store);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    json corps = {{"type", "devis"},
                  {"clientId", clientId},
                  {"lignes", json::array({ligneRiz})},
                  {"remise", 0},
                  {"jours", 30}};
    // Replaces top-level members only, so a case that gives lignes replaces the whole array and
    // not one line of it.
    corps.update(c.corps);
    EXPECT_EQ(erreurDe([&] { appeler(routes.actions, "enregistrerDocument", corps); }), c.message);
    EXPECT_EQ(rangs(*store), avant);
  }
  // At the bounds the document is accepted: a thousand billion, valid ten years.
  const json grand = creer("devis", {ligne(riz.id, "Riz", 1, 1e12)}, clientId, 3650);
  EXPECT_EQ(grand["total"], 1'000'000'000'000);
  // 3 650 days fall two short of ten calendar years here, because 29 February 2028 and 2032 lie in
  // between: 8 January 2036, not 10 January.
  EXPECT_EQ(grand["validite"], "2036-01-08");
}

// An article line is the catalogue's article: its label is the article's name whatever the
// page sends, while its price stays the one typed, which the form lets the user change; the
// invoice keeps it, the catalogue's price is not read again.
TEST_F(DocumentsTest, UneLigneDArticlePrendLeNomDuCatalogueEtGardeLePrixSaisi) {
  const json doc = creer("commande", {ligne(riz.id, "Ciment", 2, 24000)}, clientId);
  ASSERT_EQ(doc["lignes"].size(), 1u);
  EXPECT_EQ(doc["lignes"][0]["libelle"], "Riz");
  EXPECT_EQ(doc["lignes"][0]["prixUnitaire"], 24000);
  // 2 at the typed 24 000 make 48 000; the catalogue's 25 000 would give 50 000, so the totals
  // here and on the invoice show which price was used.
  EXPECT_EQ(doc["total"], 48000);
  const json vente = facturer(doc, nullptr)["vente"];
  EXPECT_EQ(vente["total"], 48000);
  EXPECT_EQ(vente["paye"], 48000);
  EXPECT_EQ(vente["lignes"][0]["prixUnitaire"], 24000);
}

// The amount paid when invoicing is an amount the dialog's field could hold; a refusal leaves
// the document open and writes no sale.
TEST_F(DocumentsTest, UnMontantPayeHorsBornesEstRefuseSansRienEcrire) {
  const json doc = devis50000(clientId);
  struct Cas {
    json montant;
    const char* message;
  };
  const Cas cas[] = {
      {-1, "Le montant payé doit être un nombre positif ou nul."},
      {1e12 + 1, "Le montant payé ne peut dépasser 1 000 000 000 000."},
      {"20000", "Le montant payé n'est pas un nombre."},
  };
  const auto avant = rangs(*store);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.montant.dump());
    // The same quote serves every case, which works because a refusal leaves it open and
    // unchanged.
    EXPECT_EQ(erreurDe([&] { facturer(doc, c.montant); }), c.message);
    EXPECT_EQ(rangs(*store), avant);
  }
}

// The line editor asks for amounts while the user types, before any check: beyond the bounds
// the sum stops at the largest whole amount and the document's total is not given.
TEST_F(DocumentsTest, LesCalculsDeLEditeurNeDebordentPas) {
  // Each line asks for 1e10 times 1e10, that is 1e20, far beyond the largest 64-bit integer, about
  // 9.22e18.
  const json lignes = {ligne("", "", 1e10, 1e10), ligne("", "", 1e10, 1e10)};
  const json r = appeler(routes.calculs, "montantsLignes", {{"lignes", lignes}});
  ASSERT_EQ(r["montants"].size(), 2u);
  // The expected sum is built from the amounts the route returned, added in 128 bits so that the
  // test's own arithmetic cannot overflow, then cut at INT64_MAX. The value of each line's amount
  // is not fixed here.
  const __int128 somme =
      __int128{r["montants"][0].get<std::int64_t>()} + r["montants"][1].get<std::int64_t>();
  EXPECT_EQ(r["somme"], somme > INT64_MAX ? INT64_MAX : static_cast<std::int64_t>(somme));
  EXPECT_EQ(
      erreurDe([&] {
        // These lines carry a label, unlike those above, because totalDocument ignores lines
        // without one and would never reach the bound.
        appeler(routes.calculs, "totalDocument",
                {{"lignes", {ligne(riz.id, "Riz", 1e10, 1e10), ligne(riz.id, "Riz", 1e10, 1e10)}}});
      }),
      "Le total ne peut dépasser 1 000 000 000 000.");
}

// The form prices at sale prices: the purchase price, a cost, goes only to a role that may see
// costs.
TEST_F(DocumentsTest, LePrixDAchatNeVaQuAuxRolesQuiVoientLesMarges) {
  // Gives the two users different roles, the owner who sees margins and the seller who does not.
  // The context is then built by hand, since appeler always runs as the user "".
  ecrireSessions(*store, {{"p", kProprietaire}, {"v", kVendeur}});
  for (const auto& [utilisateur, couts] : {std::pair{"p", true}, std::pair{"v", false}}) {
    SCOPED_TRACE(utilisateur);
    Contexte ctx{*store, horloge, utilisateur};
    const json ecran = routes.ecrans.at("documents").traiter(ctx, json::object());
    ASSERT_EQ(ecran["articles"].size(), 2u);
    for (const json& a : ecran["articles"]) {
      // The purchase price must be absent from the seller's data altogether, not merely null or
      // zero, while the sale price reaches both roles.
      EXPECT_EQ(a.contains("prixAchat"), couts) << a;
      EXPECT_TRUE(a.contains("prixVente")) << a;
    }
  }
}

}  // namespace
}  // namespace kelvo
