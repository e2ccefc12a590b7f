/*
 * Checks the register against a real store opened in a temporary folder: the period figures, the
 * paged and sorted screen, the search, the CSV export and the cancellation with its stock return.
 * Sales are written straight into the store as JSON, then read back through the route handlers or
 * the functions themselves. The tests share one adjustable instant behind the clock, so a test
 * chooses "today" by assigning it before the call. Each write goes to the head of the collection,
 * hence the last sale added is the first row expected. Calendar periods are computed in a time
 * zone that the fixture fixes before anything else.
 */
#include "vente/registre.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/csv.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Builds one sale line; a null articleId becomes JSON null and stands for a free line tied to no
// article, which a cancellation has no stock to return for.
json ligne(const char* articleId, const char* libelle, double quantite, double prix) {
  return {{"articleId", articleId ? json(articleId) : json(nullptr)},
          {"libelle", libelle},
          {"quantite", quantite},
          {"prixUnitaire", prix},
          {"remise", 0}};
}

// Builds a complete stored sale dated at the UTC instant `ms`. The total and the paid amount are
// taken as given, not computed from the lines, so a test that passes its own lines must keep them
// consistent.
json vente(const std::string& id, std::int64_t ms, std::int64_t total, std::int64_t paye,
           json lignes = json::array()) {
  // Without lines, a single free line worth the whole total is added, so the amounts still agree.
  if (lignes.empty()) lignes.push_back(ligne(nullptr, "Divers", 1, static_cast<double>(total)));
  return {{"id", id},           {"numero", "REC-2026-" + id},
          {"date", isoUtc(ms)}, {"clientId", nullptr},
          {"lignes", lignes},   {"remise", 0},
          {"total", total},     {"paye", paye},
          {"mode", "Espèces"},  {"echeance", nullptr},
          {"vendeur", ""},      {"origine", "caisse"},
          {"note", ""},         {"annulee", false}};
}

class RegistreTest : public ::testing::Test {
 protected:
  // Declared first because members are initialised in order: `maintenant` below calls
  // instantLocal, which must already see this zone.
  FuseauTemporaire fuseau{"Africa/Niamey"};  // UTC+1, no summer time
  DossierTemporaire dossier;
  // Comes after the folder it lives in; destruction runs in reverse order, so the store is gone
  // before the folder object is destroyed.
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  std::int64_t maintenant = instantLocal(2026, 1, 14, 10, 0, 0);
  // The lambda reads the member at each call, so assigning `maintenant` moves the clock without
  // rebuilding anything.
  Horloge horloge{[this] { return maintenant; }};
  Routes routes;

  void SetUp() override { enregistrerRoutesRegistre(routes); }

  // Puts the sale at the head of the stored list: adding a then b gives the rows b, a.
  void ajouter(const json& fiche) { enregistrerEnTete(*store, cles::ventes, {fiche}); }

  json appeler(std::map<std::string, Route, std::less<>>& table, const std::string& nom,
               const json& arguments) {
    Contexte ctx{*store, horloge, ""};
    // at() throws for a name that was never registered, so a missing route fails the test instead
    // of inserting an empty one. The route's permission is not looked at here.
    return table.at(nom).traiter(ctx, arguments);
  }
  json ecran(const std::string& periode, const std::string& recherche = "") {
    return appeler(routes.ecrans, "ventes", {{"periode", periode}, {"recherche", recherche}});
  }
  static std::vector<std::string> numeros(const json& ecran) {
    std::vector<std::string> liste;
    for (const json& v : ecran["ventes"]) liste.push_back(v["numero"]);
    return liste;
  }
};

// Weeks start on Monday at local midnight, whether today is the Sunday that ends the week or the
// Monday that starts a new one.
TEST_F(RegistreTest, CetteSemaineCommenceLeLundi) {
  ajouter(vente("dimanche-avant", instantLocal(2026, 1, 4, 23, 59, 0), 100, 100));
  // Midnight on Monday in Niamey is 23:00 UTC on Sunday the 4th, so weeks cut on UTC dates would
  // lose this sale.
  ajouter(vente("lundi", instantLocal(2026, 1, 5, 0, 0, 0), 200, 200));
  ajouter(vente("dimanche", instantLocal(2026, 1, 11, 23, 0, 0), 300, 300));
  ajouter(vente("lundi-suivant", instantLocal(2026, 1, 12, 0, 30, 0), 400, 400));
  struct Cas {
    const char* nom;
    std::int64_t maintenant;
    std::vector<std::string> attendus;
  };
  // On Sunday at 23:30 the sale of the next Monday is already stored but must stay out, which
  // tests the end of the week; on Monday it is the only one left, which tests the start.
  const Cas cas[] = {
      {"un dimanche",
       instantLocal(2026, 1, 11, 23, 30, 0),
       {"REC-2026-dimanche", "REC-2026-lundi"}},
      {"un lundi", instantLocal(2026, 1, 12, 10, 0, 0), {"REC-2026-lundi-suivant"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    maintenant = c.maintenant;
    EXPECT_EQ(numeros(ecran("semaine")), c.attendus);
  }
}

// 23:30 on the last day of the month is already the next month in UTC west of Greenwich, yet
// the sale belongs to the month of its local date.
TEST_F(RegistreTest, VenteDuDernierSoirDansSonMoisLocal) {
  // Replaces the fixture's zone for this test. `maintenant` was computed with the former zone,
  // which is why it is set again below before each screen.
  FuseauTemporaire capVert("Atlantic/Cape_Verde");  // UTC−1
  const std::int64_t soir = instantLocal(2026, 1, 31, 23, 30, 0);
  // Makes sure the new zone is in force: 23:30 at UTC−1 is 00:30 UTC the next day. Under the
  // fixture's UTC+1 it would be 22:30 the same day and the test would prove nothing.
  ASSERT_EQ(isoUtc(soir).substr(0, 10), "2026-02-01");
  ajouter(vente("soir", soir, 1000, 1000));
  maintenant = instantLocal(2026, 1, 31, 23, 45, 0);
  EXPECT_EQ(ecran("mois")["resume"]["nombre"], 1);
  maintenant = instantLocal(2026, 2, 1, 10, 0, 0);
  EXPECT_EQ(ecran("mois")["resume"]["nombre"], 0);
}

// The summary counts sales of the period that stand, payments of the period, and leaves out
// cancelled sales, cancelled payments and everything outside the period.
TEST(ResumeVentes, CompteCeQuiResteValable) {
  // Only the first two sales count: 7000 + 3000 = 10000 sold, with 5000 + 0 left unpaid. The third
  // is cancelled and the fourth is dated the day before.
  ListeVentes ventes(4);
  ventes[0].date = "2026-01-14T09:00:00.000Z", ventes[0].total = 7000, ventes[0].paye = 2000;
  ventes[1].date = "2026-01-14T10:00:00.000Z", ventes[1].total = 3000, ventes[1].paye = 3000;
  ventes[2].date = "2026-01-14T11:00:00.000Z", ventes[2].total = 9000, ventes[2].annulee = true;
  ventes[3].date = "2026-01-13T11:00:00.000Z", ventes[3].total = 500, ventes[3].paye = 500;
  std::vector<Encaissement> paiements(3);
  paiements[0].date = "2026-01-14T12:00:00.000Z", paiements[0].montant = 1500;
  paiements[1].date = "2026-01-14T12:00:00.000Z", paiements[1].montant = 800;
  paiements[1].annule = true;
  // Falls after the excluded upper bound, so of the three payments only the 1500 is added to the
  // 2000 and 3000 paid at the sales.
  paiements[2].date = "2026-01-15T12:00:00.000Z", paiements[2].montant = 900;
  const ResumeVentes r =
      resumeVentes(ventes, paiements, "2026-01-14T00:00:00.000Z", "2026-01-15T00:00:00.000Z");
  EXPECT_EQ(r.ventes, 10000);
  EXPECT_EQ(r.nombre, 2);
  EXPECT_EQ(r.encaisse, 2000 + 3000 + 1500);
  EXPECT_EQ(r.credits, 5000);
  EXPECT_EQ(r.panierMoyen, 5000);
  // No sale falls between these bounds, so the average must be 0 rather than a division by zero.
  EXPECT_EQ(resumeVentes(ventes, paiements, "2027", "2028").panierMoyen, 0);
}

TEST_F(RegistreTest, AnnulerUneVentePayeeEnEspecesBaisseLEncaisse) {
  ajouter(vente("a", maintenant - 3600000, 5000, 5000));
  ajouter(vente("b", maintenant - 1800000, 2000, 2000));
  EXPECT_EQ(ecran("jour")["resume"]["encaisse"], 7000);
  // The spaces around the reason are there to be trimmed; the stored reason is compared without
  // them below.
  appeler(routes.actions, "annulerVente", {{"venteId", "a"}, {"motif", "  erreur de saisie "}});
  const json apres = ecran("jour");
  EXPECT_EQ(apres["resume"]["encaisse"], 2000);
  EXPECT_EQ(apres["resume"]["nombre"], 1);
  // Still listed, with its reason.
  ASSERT_EQ(apres["ventes"].size(), 2u);
  // The cancelled sale was added first, so it sits behind the other one; the cancellation replaces
  // it in place and leaves it at index 1.
  EXPECT_EQ(apres["ventes"][1]["annulee"], true);
  EXPECT_EQ(apres["ventes"][1]["motifAnnulation"], "erreur de saisie");
}

TEST_F(RegistreTest, AnnulerRefuseUneVenteInconnueOuSansMotif) {
  ajouter(vente("a", maintenant, 5000, 5000));
  struct Cas {
    const char* id;
    std::string motif;
    const char* message;
  };
  // The blank reason mixes spaces and a tab and counts as empty once trimmed. The last one still
  // has 2001 letters after trimming, one above the limit.
  const Cas cas[] = {
      {"zz", "erreur", "Vente introuvable."},
      {"a", "  \t ", "Indiquez le motif de l'annulation."},
      {"a", " " + std::string(2001, 'm') + " ", "Le motif ne peut dépasser 2000 caractères."}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.message);
    try {
      annulerVente(*store, horloge, c.id, c.motif);
      // Reached only when the call did not throw. It records a failure without stopping, so the
      // remaining cases still run.
      ADD_FAILURE() << "accepté";
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // After the three refusals the sale still stands and no stock has moved.
  EXPECT_FALSE(lireVentes(*store)->front().annulee);
  EXPECT_TRUE(lireMouvements(*store)->empty());
}

// Adds one sale mixing the three kinds of line: a stocked article, a service and a free line. It
// is written directly to the store, so it takes nothing out of stock, and a cancellation adds its
// 3 units to the 10 received.
class AnnulationStockTest : public RegistreTest {
 protected:
  Article riz, livraison;
  void SetUp() override {
    // The override hides the base version, so without this call the routes would not be
    // registered.
    RegistreTest::SetUp();
    riz = enregistrerArticle(*store, horloge, {{"nom", "Riz"}, {"prixVente", 500}});
    livraison = enregistrerArticle(
        *store, horloge, {{"nom", "Livraison"}, {"type", "service"}, {"prixVente", 1000}});
    // This single entry of 10 units at 300 sets the average cost, the value at which the return is
    // expected.
    mouvementManuel(*store, horloge, riz.id, "depot", 10, "initial", 300, "");
    // 3 × 500 + 1000 + 2000 makes the 4500 given as the total.
    json lignes = {ligne(riz.id.c_str(), "Riz", 3, 500),
                   ligne(livraison.id.c_str(), "Livraison", 1, 1000),
                   ligne(nullptr, "Réparation", 1, 2000)};
    json fiche = vente("v", maintenant, 4500, 4500, lignes);
    // The sale builder sets no store, and the return is expected in the one named by the sale.
    fiche["magasinId"] = "depot";
    ajouter(fiche);
  }
};

// Only the stocked line comes back, into the sale's own store, at the current average cost.
TEST_F(AnnulationStockTest, RemetLesArticlesStockesDansLeMagasinDeLaVente) {
  annulerVente(*store, horloge, "v", "article rendu");
  const auto mouvements = lireMouvements(*store);
  // The initial entry and one return: the service and the free line produce no movement.
  ASSERT_EQ(mouvements->size(), 2u);
  const Mouvement& retour = mouvements->front();
  EXPECT_EQ(retour.type, "annulation-vente");
  EXPECT_EQ(retour.articleId, riz.id);
  EXPECT_EQ(retour.magasinId, "depot");
  EXPECT_DOUBLE_EQ(retour.quantite, 3);
  EXPECT_DOUBLE_EQ(retour.coutUnitaire, 300);
  EXPECT_EQ(retour.reference, "REC-2026-v");
  // 10 received plus 3 returned.
  EXPECT_DOUBLE_EQ(stockDisponible(*mouvements, riz.id, "depot"), 13);
}

// A second cancellation changes nothing: same date, no second stock return, one log entry.
TEST_F(AnnulationStockTest, AnnulerDeuxFoisNEcritQuUneFois) {
  const Vente premiere = annulerVente(*store, horloge, "v", "erreur");
  // Moves the clock one minute so that a second write of the cancellation date would show; the
  // different reason below serves the same purpose for the text.
  maintenant += 60000;
  const Vente seconde = annulerVente(*store, horloge, "v", "autre motif");
  EXPECT_EQ(seconde.annuleeLe, premiere.annuleeLe);
  EXPECT_EQ(seconde.motifAnnulation, "erreur");
  EXPECT_EQ(lireVentes(*store)->front().annuleeLe, isoUtc(maintenant - 60000));
  EXPECT_EQ(lireMouvements(*store)->size(), 2u);
  const json journal = lireCollection(*store, cles::journal);
  int annulations = 0;
  // Filters on the action, so entries logged for anything else do not disturb the count.
  for (const json& e : journal) {
    if (texteDe(e, "action") == "vente_annulee") {
      ++annulations;
      EXPECT_EQ(texteDe(e, "detail"), "REC-2026-v : erreur");
    }
  }
  EXPECT_EQ(annulations, 1);
}

// The search looks inside line labels in any case; the figures still cover the whole period.
TEST_F(RegistreTest, RechercheDansUnLibelleSansTenirCompteDeLaCasse) {
  ajouter(vente("a", maintenant, 1000, 1000, {ligne(nullptr, "Huile d'ARACHIDE 1 L", 1, 1000)}));
  ajouter(vente("b", maintenant, 2000, 2000, {ligne(nullptr, "Sucre", 2, 1000)}));
  const json trouve = ecran("jour", "  arachide ");
  EXPECT_EQ(numeros(trouve), std::vector<std::string>{"REC-2026-a"});
  // The summary ignores the search: it still has both sales, 1000 + 2000, while the list shows
  // one.
  EXPECT_EQ(trouve["resume"]["nombre"], 2);
  EXPECT_EQ(trouve["resume"]["ventes"], 3000);
  EXPECT_EQ(numeros(ecran("jour", "rec-2026-B")), std::vector<std::string>{"REC-2026-b"});
  EXPECT_TRUE(ecran("jour", "riz")["ventes"].empty());
  EXPECT_EQ(ecran("jour", "sucre")["ventes"][0]["articles"], "2 × Sucre");
}

// The screen sends one page of the period's sales, whatever the page asked for (a number or the
// digits of the query string), with the figures of the whole period; the export has them all.
TEST_F(RegistreTest, UnePageALaFoisAvecLesChiffresDeToutLaPeriode) {
  std::vector<json> fiches;
  for (int i = 0; i < 230; ++i) {
    char id[8];
    std::snprintf(id, sizeof id, "%03d", i);
    // Each sale is one minute older than the previous. The oldest, 229 minutes before 10:00, is at
    // 06:11, so all of them stay within the day.
    fiches.push_back(vente(id, maintenant - i * 60'000, 100, 100));
  }
  enregistrerEnTete(*store, cles::ventes, fiches);
  struct Cas {
    json page;
    std::int64_t attendue;
  };
  // 230 rows make pages 0 to 2. Anything beyond, even digits too long for an integer, gives the
  // last page; negative or unreadable values give 0, and 1.9 is cut to 1. A null means that the
  // argument is left out.
  const Cas cas[] = {{json(), 0}, {"1", 1}, {2, 2},   {"7", 2},
                     {-3, 0},     {"x", 0}, {1.9, 1}, {"99999999999999999999", 2}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.page.dump());
    json arguments = {{"periode", "jour"}, {"recherche", ""}};
    if (!c.page.is_null()) arguments["page"] = c.page;
    const json e = appeler(routes.ecrans, "ventes", arguments);
    EXPECT_EQ(e["page"], c.attendue);
    EXPECT_EQ(e["pages"], 3);
    EXPECT_EQ(e["parPage"], kVentesParPage);
    EXPECT_EQ(e["nombreLignes"], 230);
    EXPECT_EQ(e["resume"]["nombre"], 230);
    EXPECT_EQ(e["resume"]["ventes"], 23000);
    const auto liste = numeros(e);
    ASSERT_EQ(liste.size(), c.attendue == 2 ? 30u : 100u);
    // Stored order: the newest first, so the first row of page p is the sale 100 × p.
    char premier[20];
    std::snprintf(premier, sizeof premier, "REC-2026-%03lld",
                  static_cast<long long>(c.attendue * 100));
    EXPECT_EQ(liste.front(), premier);
  }
  // A search counts and pages only the sales it keeps.
  const json cherche =
      appeler(routes.ecrans, "ventes", {{"periode", "jour"}, {"recherche", "-22"}});
  EXPECT_EQ(cherche["nombreLignes"], 10);
  EXPECT_EQ(cherche["pages"], 1);
  EXPECT_EQ(cherche["resume"]["nombre"], 230);
  const auto lignesCsv = [&](const char* recherche) {
    const std::string csv = appeler(routes.documents, "ventesCsv",
                                    {{"periode", "jour"}, {"recherche", recherche}})["contenu"];
    std::vector<std::string> numerosCsv;
    // Collects the numbers in file order, each being 12 characters long: "REC-2026-" and three
    // digits. Restarting at i + 1 moves past the match just taken.
    for (std::size_t i = csv.find("REC-"); i != std::string::npos; i = csv.find("REC-", i + 1)) {
      numerosCsv.push_back(csv.substr(i, 12));
    }
    return numerosCsv;
  };
  const auto tout = lignesCsv("");
  ASSERT_EQ(tout.size(), 230u);
  EXPECT_EQ(tout.front(), "REC-2026-000");
  EXPECT_EQ(tout.back(), "REC-2026-229");
  EXPECT_EQ(lignesCsv("-22"),
            (std::vector<std::string>{
                "REC-2026-220", "REC-2026-221", "REC-2026-222", "REC-2026-223", "REC-2026-224",
                "REC-2026-225", "REC-2026-226", "REC-2026-227", "REC-2026-228", "REC-2026-229"}));
}

// A sort asked for orders the rows over all pages before paging: amounts as numbers (900 before
// 1 000 before 12 000), dates as instants, either way, with a search or over the whole history;
// without one the stored order stays; a column the register does not sort by is refused.
TEST_F(RegistreTest, TriSurToutesLesPagesAvantLaPagination) {
  // Adding the index to these amounts keeps every total distinct, so ties come from "reste"
  // instead: the 172 sales whose index is not a multiple of 4 are fully paid and all owe 0.
  const std::int64_t totaux[] = {12'000, 900, 1'000, 25, 300'000, 7'500};
  std::vector<json> fiches;
  for (int i = 0; i < 230; ++i) {
    char id[8];
    std::snprintf(id, sizeof id, "%03d", i);
    // Dates out of the stored order: every third sale was made later in the day.
    const std::int64_t ms = maintenant - ((i * 7) % 230) * 60'000;
    const std::int64_t total = totaux[i % 6] + i;
    fiches.push_back(vente(id, ms, total, i % 4 == 0 ? 0 : total));
  }
  enregistrerEnTete(*store, cles::ventes, fiches);
  // Takes its arguments by value so that it can set the page in its own copy.
  const auto toutesLesPages = [&](json arguments) {
    std::vector<json> lignes;
    for (int page = 0; page < 5; ++page) {
      arguments["page"] = page;
      const json e = appeler(routes.ecrans, "ventes", arguments);
      // A page beyond the end comes back as the last one, under its own number. Asking for 3
      // returns page 2, which ends the walk before those rows are collected twice.
      if (e["page"] != page) break;
      for (const json& v : e["ventes"]) lignes.push_back(v);
    }
    return lignes;
  };
  struct Cas {
    const char *tri, *sens, *champ, *periode, *recherche;
  };
  // A null direction is left out of the request and must then sort upwards. The last search keeps
  // the numbers 100 to 199, hence the 100 rows expected below.
  const Cas cas[] = {{"total", "asc", "total", "jour", ""},
                     {"total", "desc", "total", "jour", ""},
                     {"total", nullptr, "total", "tout", ""},
                     {"date", "asc", "date", "jour", ""},
                     {"date", "desc", "date", "tout", ""},
                     {"reste", "desc", "reste", "jour", ""},
                     {"total", "desc", "total", "jour", "rec-2026-1"}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.tri) + " " + (c.sens ? c.sens : "-") + " " + c.periode + " '" +
                 c.recherche + "'");
    json arguments = {{"periode", c.periode}, {"recherche", c.recherche}, {"tri", c.tri}};
    if (c.sens) arguments["sens"] = c.sens;
    const std::vector<json> lignes = toutesLesPages(arguments);
    ASSERT_EQ(lignes.size(), c.recherche[0] ? 100u : 230u);
    const bool descendant = c.sens && std::string(c.sens) == "desc";
    // Comparing neighbours is enough to prove the whole order. For equal values the numbers are
    // compared as text, which matches the stored order because their digits are zero-padded, and
    // this holds for a descending sort too.
    for (std::size_t i = 1; i < lignes.size(); ++i) {
      const json &avant = lignes[i - 1][c.champ], &apres = lignes[i][c.champ];
      EXPECT_TRUE(descendant ? avant >= apres : avant <= apres)
          << i << ": " << avant << ", " << apres;
      // Ties keep the stored order.
      if (avant == apres) EXPECT_LT(lignes[i - 1]["numero"], lignes[i]["numero"]) << i;
    }
  }
  const std::vector<json> parDefaut = toutesLesPages({{"periode", "jour"}});
  ASSERT_EQ(parDefaut.size(), 230u);
  for (std::size_t i = 0; i < parDefaut.size(); ++i) {
    char numero[20];
    std::snprintf(numero, sizeof numero, "REC-2026-%03zu", i);
    EXPECT_EQ(parDefaut[i]["numero"], numero);
  }
  // An empty sort key counts as no sort at all.
  EXPECT_EQ(toutesLesPages({{"periode", "jour"}, {"tri", ""}}), parDefaut);

  // An unknown key, a displayed column that has no sort, a key that is not text, and a valid key
  // with an unknown direction.
  for (const json& arguments :
       {json{{"tri", "client; DROP TABLE fiches"}}, json{{"tri", "articles"}}, json{{"tri", 3}},
        json{{"tri", "total"}, {"sens", "de haut en bas"}}}) {
    SCOPED_TRACE(arguments.dump());
    try {
      appeler(routes.ecrans, "ventes", arguments);
      ADD_FAILURE() << "accepté";
    } catch (const ErreurMetier& e) {
      EXPECT_TRUE(std::string(e.what()) == "Cette colonne ne peut pas être triée." ||
                  std::string(e.what()) == "Le sens du tri doit être croissant ou décroissant.")
          << e.what();
    }
  }
  // The refused requests left the stored sales and their default order untouched.
  EXPECT_EQ(toutesLesPages({{"periode", "jour"}}), parDefaut);
}

TEST_F(RegistreTest, CsvDUnePeriodeSansVenteNaQueLEntete) {
  ajouter(vente("ancienne", instantLocal(2025, 6, 1, 10, 0, 0), 1000, 1000));
  const json csv = appeler(routes.documents, "ventesCsv", {{"periode", "semaine"}});
  EXPECT_EQ(csv["nomFichier"], "ventes-semaine.csv");
  // Expects exactly what the CSV builder gives for these headings and no rows, so an empty period
  // still yields a valid file.
  EXPECT_EQ(csv["contenu"], construireCsv({"Numéro", "Date", "Client", "Articles", "Total", "Payé",
                                           "Reste dû", "Mode", "État"},
                                          {}));
}

TEST_F(RegistreTest, CsvUneLigneParVenteAvecSonEtat) {
  json fiche = vente("a", instantLocal(2026, 1, 14, 9, 5, 0), 3500, 1000,
                     {ligne(nullptr, "Riz", 2.5, 1000), ligne(nullptr, "Sel", 1, 1000)});
  fiche["annulee"] = true;
  ajouter(fiche);
  // An unknown period name is not refused, and this sale of the current day is still exported. The
  // date is written in local time, and the cancelled sale keeps its amounts: 3500 − 1000 = 2500
  // due.
  const std::string contenu =
      appeler(routes.documents, "ventesCsv", {{"periode", "n'importe"}})["contenu"];
  EXPECT_NE(contenu.find("\"REC-2026-a\";\"14/01/2026 09:05\";\"\";\"2.5 × Riz + 1 × Sel\";"
                         "\"3500\";\"1000\";\"2500\";\"Espèces\";\"Annulée\""),
            std::string::npos)
      << contenu;
}

// Cancelling needs the "annuler" permission; every route belongs to the module.
TEST_F(RegistreTest, RoutesDuModuleEtPermissionDAnnuler) {
  EXPECT_EQ(routes.actions.at("annulerVente").permission, "annuler");
  for (const auto* table : {&routes.ecrans, &routes.actions, &routes.documents}) {
    for (const auto& [nom, route] : *table) {
      SCOPED_TRACE(nom);
      EXPECT_EQ(route.module, "ventes-achats");
    }
  }
  // Each name counts for 1 when registered, so 2 means that both the receipt and the invoice are
  // there.
  EXPECT_EQ(routes.documents.count("recuVente") + routes.documents.count("factureVente"), 2u);
}

}  // namespace
}  // namespace kelvo
