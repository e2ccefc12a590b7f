/*
 * Checks the whole path of a phone file: text built as JSON, read into a FichierTelephone, planned
 * into intentions, then carried out against a store. The plain tests cover name matching, reading
 * and planning with no database; the fixture tests run full imports on a temporary SQLite store
 * with a fixed clock and read the records back. The rule under test throughout is that a phone
 * operation leaves its record at most once, which rests on the register kept in the store between
 * two imports. The last test goes the other way and checks the catalogue made for the phone.
 */
#include "pilotage/echange_telephone.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "finances/tresorerie.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"
#include "stock/stock_tenu.hpp"
#include "vente/achats.hpp"
#include "vente/clients.hpp"
#include "vente/ventes.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// A phone file: its operations and products over the common members.
std::string fichierTexte(const json& ops, const json& produits = json::array()) {
  // `ops` and `produits` are taken as they come, even malformed, so the same envelope serves the
  // refusal tests. The "appareil" given here, Tecno, comes back later in the notes "Téléphone
  // Tecno".
  return json{{"format", "kelvo-dubri-echange"},
              {"v", 1},
              {"sens", "telephone"},
              {"cree", "2026-03-19T18:00:00Z"},
              {"appareil", "Tecno"},
              {"produits", produits},
              {"ops", ops}}
      .dump();
}

// Goes through the text and the real reader instead of filling the structure by hand, so the
// planning tests work on what a file would really give, with mistyped members already read as
// absent.
FichierTelephone fichier(const json& ops, const json& produits = json::array()) {
  return lireFichierEchange(fichierTexte(ops, produits));
}

// `plus` is merged last, so a member given there replaces the common one of the same name. Without
// a "p" the sale is taken as fully paid: the fixture tests import such sales without a client,
// which a credit sale would not allow.
json vente(std::string id, std::string date, double a, json plus = json::object()) {
  json op{{"id", std::move(id)}, {"t", "sale"}, {"d", std::move(date)}, {"a", a}};
  op.update(plus);
  return op;
}

// `cible` is the phone's id of the operation to cancel, not the id of a record on this computer;
// the register makes the link between the two.
json annulation(std::string id, std::string date, std::string cible) {
  return {{"id", std::move(id)}, {"t", "cancel"}, {"d", std::move(date)}, {"co", std::move(cible)}};
}

// Only the id and the name are set, since the planning tests match a phone product by one or the
// other; the remaining members keep their defaults.
Article article(std::string id, std::string nom) {
  Article a;
  a.id = std::move(id);
  a.nom = std::move(nom);
  return a;
}

TEST(NormaliserNom, EnleveAccentsCasseEtEspaces) {
  struct Cas {
    const char* entree;
    const char* attendu;
  };
  // The composed "é" and the "e" followed by U+0301 must both end as "cafe", otherwise the same
  // name typed on two devices would give two articles. The first case shows the rules together:
  // ends trimmed, the double space made one, the accent and capitals gone.
  const Cas cas[] = {
      {"  Café  Noir ", "cafe noir"},
      {"ÉLÈVE", "eleve"},
      {"Riz\t\n 25 kg", "riz 25 kg"},
      {"Maïs\u00a0jaune", "mais jaune"},  // a no-break space counts as a space
      {"Œuf", "œuf"},                     // a ligature is no accent
      {"Cafe\u0301", "cafe"},             // an accent already decomposed
      {"", ""},
  };
  for (const Cas& c : cas) EXPECT_EQ(normaliserNom(c.entree), c.attendu) << c.entree;
}

// Each case spoils one thing in an otherwise good file, so the message tells which check answered.
// The wording is compared in full because it is what the user gets to read.
TEST(LireFichierEchange, RefuseCeQuiNEstPasUnFichierDuTelephone) {
  const std::string pasEchange = "Ce fichier n'est pas un fichier d'échange PELTO VUSK.";
  const std::string pourTelephone =
      "Ce fichier a été préparé pour le téléphone : importez-le dans l'application Android.";
  const std::string incomplet = "Fichier d'échange incomplet.";
  json bon = json::parse(fichierTexte(json::array()));
  // Copies the good file, then replaces one member, or removes it when the value is the discarded
  // one. A JSON null could not stand for "remove", since null is itself a value a file may hold.
  const auto avec = [&](const char* membre, json valeur) {
    json f = bon;
    if (valeur.is_discarded()) {
      f.erase(membre);
    } else {
      f[membre] = std::move(valeur);
    }
    return f.dump();
  };
  const json absent(json::value_t::discarded);
  json tropDOperations = json::array();
  // The loop includes 50 000, which gives 50 001 operations, one above the limit. Each has a
  // readable id, so that only the count can cause the refusal.
  for (int i = 0; i <= 50'000; ++i) tropDOperations.push_back({{"id", std::to_string(i)}});
  struct Cas {
    const char* nom;
    std::string texte;
    std::string message;
  };
  // Some cases also fix the order of the checks. The oversized text is all spaces, hence not JSON
  // either: it gets the size message only if the length is tested before parsing. In the same way
  // a text of 2001 characters is refused after its operation's id has been accepted.
  const Cas cas[] = {
      {"pas du JSON", "{\"format\":", pasEchange},
      {"un tableau", "[]", pasEchange},
      {"un autre format", avec("format", "autre"), pasEchange},
      {"une autre version", avec("v", 2), pasEchange},
      {"une version en texte", avec("v", "1"), pasEchange},
      {"sans version", avec("v", absent), pasEchange},
      {"le catalogue", avec("sens", "ordinateur"), pourTelephone},
      {"sans sens", avec("sens", absent), pourTelephone},
      {"ops n'est pas une liste", avec("ops", json::object()), incomplet},
      {"sans produits", avec("produits", absent), incomplet},
      {"trop d'opérations", avec("ops", tropDOperations),
       "Ce fichier du téléphone contient trop d'opérations : 50 000 au plus sont acceptées."},
      {"une opération sans id", avec("ops", json::array({{{"t", "sale"}}})),
       "Une opération du fichier du téléphone n'a pas d'identifiant lisible."},
      {"un id qui n'est pas un texte", avec("ops", json::array({{{"id", 7}}})),
       "Une opération du fichier du téléphone n'a pas d'identifiant lisible."},
      {"une opération qui n'est pas un objet", avec("ops", json::array({"x"})),
       "Une opération du fichier du téléphone n'a pas d'identifiant lisible."},
      {"un texte trop long",
       avec("ops", json::array({{{"id", "o"}, {"c", std::string(2001, 'a')}}})),
       "Un texte du fichier du téléphone est trop long."},
      {"plus de 20 Mo", std::string(kTailleFichierTelephone + 1, ' '),
       "Ce fichier du téléphone est trop volumineux : 20 Mo au plus sont acceptés."},
  };
  for (const Cas& c : cas) {
    try {
      lireFichierEchange(c.texte);
      // Reached only when the reader returns without throwing. An exception of another type is not
      // caught here and fails the test as well.
      ADD_FAILURE() << c.nom << " : accepté";
    } catch (const ErreurMetier& e) {
      EXPECT_EQ(e.what(), c.message) << c.nom;
    }
  }
}

// The "p" holding a text must read as absent, not as 0: a paid amount of 0 means a sale wholly on
// credit, while an absent one does not.
TEST(LireFichierEchange, LitLesMembresEtTientLesAutresTypesPourAbsents) {
  const FichierTelephone f = fichier(
      json::array({{{"id", "o1"},
                    {"t", "sale"},
                    {"d", "2026-03-19T09:00:00Z"},
                    {"a", 1500},
                    {"p", "beaucoup"},
                    {"q", 3},
                    {"pr", "p1"},
                    {"c", " Awa "},
                    {"pm", "momo"}}}),
      json::array({{{"id", "p1"}, {"n", "Riz"}, {"sp", 500}, {"pc", "a1"}}, {{"n", "sans id"}}}));
  EXPECT_EQ(f.appareil, "Tecno");
  // The product without an id is dropped and the file still accepted, whereas an operation without
  // an id refuses the whole file.
  ASSERT_EQ(f.produits.size(), 1u);
  EXPECT_EQ(f.produits[0].articleId, "a1");
  ASSERT_EQ(f.ops.size(), 1u);
  const OperationTelephone& op = f.ops[0];
  EXPECT_EQ(op.montant, 1500);
  EXPECT_FALSE(op.paye.has_value());
  EXPECT_EQ(op.quantite, 3);
  // The reader keeps the spaces around the name; it is the planning that trims it.
  EXPECT_EQ(op.client, " Awa ");
  EXPECT_EQ(op.moyen, "momo");
}

// Follows the order in which a phone product finds its article: first its "pc" if that article
// still exists, then its normalised name, and failing both a new article. The label stays the
// phone's own text, untrimmed, even when the article found bears another name.
TEST(PlanifierImport, ResoutLesProduitsDuTelephone) {
  const std::vector<Article> articles = {article("a1", "Café Noir"), article("a2", "Savon")};
  const json produits = json::array({
      {{"id", "p-pc"}, {"n", "Nom changé"}, {"pc", "a2"}},
      {{"id", "p-nom"}, {"n", "  CAFE   noir"}},
      {{"id", "p-neuf"}, {"n", " Huile "}, {"sp", 1249.6}},
      {{"id", "p-neuf2"}, {"n", "huile"}, {"sp", 900}},
      {{"id", "p-pc-perdu"}, {"n", "Sucre"}, {"pc", "disparu"}},
  });
  struct Cas {
    const char* produit;  // nullptr: no product id
    std::optional<std::string> article;
    std::string libelle;
  };
  // "p-neuf" comes twice and "p-neuf2" has the same normalised name, "huile", so all three sales
  // must share the one reference "nouveau:p-neuf". "p-pc-perdu" points to an article that is not
  // in the list; its name matches nothing either, so it becomes a new article and does not fail.
  const std::vector<Cas> cas = {
      {nullptr, std::nullopt, "Vente sans détail (téléphone)"},
      {"inconnu", std::nullopt, "Article du téléphone"},
      {"p-pc", "a2", "Nom changé"},
      {"p-nom", "a1", "  CAFE   noir"},
      {"p-neuf", "nouveau:p-neuf", " Huile "},
      {"p-neuf", "nouveau:p-neuf", " Huile "},
      {"p-neuf2", "nouveau:p-neuf", "huile"},
      {"p-pc-perdu", "nouveau:p-pc-perdu", "Sucre"},
  };
  json ops = json::array();
  for (std::size_t i = 0; i < cas.size(); ++i) {
    json plus = cas[i].produit ? json{{"pr", cas[i].produit}} : json::object();
    std::string date = "2026-03-19T09:00";
    // Replaces the last digit of the minutes by the index, giving 09:00, 09:01 and so on. The plan
    // is sorted by date, so increasing dates are what lets the checks below compare intention i
    // with case i.
    date.back() = static_cast<char>('0' + i);
    ops.push_back(vente("o" + std::to_string(i), date, 100, plus));
  }
  const PlanImport plan = planifierImport(fichier(ops, produits), articles, {});
  ASSERT_EQ(plan.intentions.size(), cas.size());
  for (std::size_t i = 0; i < cas.size(); ++i) {
    EXPECT_EQ(plan.intentions[i].articleId, cas[i].article) << i;
    EXPECT_EQ(plan.intentions[i].libelle, cas[i].libelle) << i;
  }
  // Five sales need a new article but only two are created. The first product met gives the name,
  // trimmed to "Huile", and the price, 1249.6 rounded to 1250; the 900 of "p-neuf2" is not used.
  ASSERT_EQ(plan.nouveauxArticles.size(), 2u);
  EXPECT_EQ(plan.nouveauxArticles[0].nom, "Huile");
  EXPECT_EQ(plan.nouveauxArticles[0].prix, 1250);
  EXPECT_EQ(plan.nouveauxArticles[1].reference, "nouveau:p-pc-perdu");
}

// The file is out of order on purpose: "v2" comes before "v1", and an operation already imported
// comes last. Several share a date, and those must keep the order of the file. The dates have
// different lengths, which is harmless as they are compared as text.
TEST(PlanifierImport, IntentionsEtResumeDansLOrdreDesDates) {
  const json ops = json::array({
      vente("v2", "2026-03-19T11:00", 3000, {{"c", " Awa "}}),
      vente("v1", "2026-03-19T10:00", 2000),
      {{"id", "r1"}, {"t", "repayment"}, {"d", "2026-03-19T12"}, {"a", 500}, {"c", "Moussa"}},
      {{"id", "r-sans-nom"}, {"t", "repayment"}, {"d", "2026-03-19T12"}, {"a", 500}, {"c", " "}},
      {{"id", "e1"}, {"t", "expense"}, {"d", "2026-03-19T13"}, {"a", 100}, {"cat", "rent"}},
      {{"id", "e2"}, {"t", "expense"}, {"d", "2026-03-19T13"}, {"a", 100}, {"cat", "inconnu"}},
      {{"id", "w1"}, {"t", "withdrawal"}, {"d", "2026-03-19T14"}, {"a", 100}},
      {{"id", "c1"}, {"t", "contribution"}, {"d", "2026-03-19T14"}, {"a", 100}},
      {{"id", "s1"}, {"t", "stockIn"}, {"d", "2026-03-19T15"}, {"a", 900}, {"p", 400}},
      {{"id", "s2"}, {"t", "stockIn"}, {"d", "2026-03-19T15"}, {"a", 900}, {"p", 0}},
      {{"id", "s3"}, {"t", "stockIn"}, {"d", "2026-03-19T15"}, {"a", 900}, {"n", "initial"}},
      {{"id", "x1"}, {"t", "teleportation"}, {"d", "2026-03-19T16"}},
      annulation("k-ancien", "2026-03-19T17", "deja"),
      annulation("k-inconnu", "2026-03-19T17", "jamais-vu"),
      vente("deja", "2026-03-18T10:00", 9999),
  });
  // One operation of an earlier import, which does two jobs: it makes the sale "deja" count as
  // imported, and it gives "k-ancien" something to cancel.
  RegistreTelephone registre{{"deja", EntreeImport{"vente", "V1"}}};
  const PlanImport plan = planifierImport(fichier(ops), {}, registre);
  std::vector<std::string> ids;
  // Intention::op is an index in the file's own order, not in the sorted one, so the ids are
  // looked up in a second reading of the same operations.
  const FichierTelephone f = fichier(ops);
  for (const Intention& i : plan.intentions) ids.push_back(f.ops[i.op].id);
  EXPECT_EQ(ids, (std::vector<std::string>{"v1", "v2", "r1", "e1", "e2", "w1", "c1", "s1", "s2",
                                           "s3", "k-ancien"}));
  // The id asked for must be among the planned ones: the result of the search is read without
  // testing it against the end.
  const auto intention = [&](const char* id) {
    return *std::find_if(plan.intentions.begin(), plan.intentions.end(),
                         [&](const Intention& i) { return f.ops[i.op].id == id; });
  };
  EXPECT_EQ(intention("v2").client, "Awa");
  EXPECT_EQ(intention("e1").categorie, "loyer");
  EXPECT_EQ(intention("e2").categorie, "autre");
  EXPECT_EQ(intention("w1").typeOperation, "retrait");
  EXPECT_EQ(intention("c1").typeOperation, "apport");
  // The three stock entries show how the kind is chosen: a paid amount of 400 makes a purchase,
  // while a paid amount of 0 or the nature "initial" makes a starting stock.
  EXPECT_EQ(intention("s1").genre, GenreIntention::achat);
  EXPECT_EQ(intention("s2").genre, GenreIntention::stockDepart);
  EXPECT_EQ(intention("s3").genre, GenreIntention::stockDepart);
  const ResumeImport& r = plan.resume;
  // The total is 3000 + 2000 = 5000; the 9999 of the sale already imported stays out. The three
  // ignored are the payment without a name, the unknown kind and the cancellation of an operation
  // never seen. The four money operations are two expenses, a withdrawal and a contribution.
  EXPECT_EQ(
      (std::vector<std::int64_t>{r.ventes, r.paiements, r.operations, r.achats, r.stocksDepart,
                                 r.annulations, r.totalVentes, r.ignorees, r.dejaImportees}),
      (std::vector<std::int64_t>{2, 1, 4, 1, 2, 1, 5000, 3, 1}));
  EXPECT_EQ(plan.clients, (std::vector<std::string>{"Awa", "Moussa"}));
}

// The two cancel out before anything is written, and both count as ignored, which gives 2.
TEST(PlanifierImport, UneVenteEtSonAnnulationDansLeMemeFichierNeDonnentRien) {
  const json ops = json::array(
      {vente("v1", "2026-03-19T10:00", 2000), annulation("k1", "2026-03-19T10:05", "v1")});
  const PlanImport plan = planifierImport(fichier(ops), {}, {});
  EXPECT_TRUE(plan.intentions.empty());
  EXPECT_EQ(plan.resume.ignorees, 2);
}

// Each test gets a new empty database and the same instant, so the register starts empty and dates
// are predictable. A test calls the import several times on the same store to see what the
// register retains.
class ImportTelephone : public ::testing::Test {
 protected:
  ResultatImport importerTexte(const std::string& texte) {
    return importer(*store, horloge, lireFichierEchange(texte));
  }
  // Plans over the stored articles and register as the import does, but writes nothing, so it
  // shows what a next import would do.
  PlanImport apercu(const std::string& texte) {
    return planifierImport(lireFichierEchange(texte), *lireArticles(*store),
                           lireRegistreTelephone(*store));
  }
  // Copies the list as it stands at the call, so it must be called again after an import to see
  // the change. The latest sale comes first.
  std::vector<Vente> ventes() const {
    const auto liste = lireVentes(*store);
    return {liste->begin(), liste->end()};
  }
  // From now on the database refuses the writes of the register whose text matches `condition`
  // (SQL over NEW.texte).
  void refuserLeRegistre(const std::string& condition) {
    // The triggers are laid through a second connection, but they belong to the database file, so
    // they also bind the store's own connection and outlive this one. Both INSERT and UPDATE are
    // covered because the register's row may or may not exist yet. The abort makes the write fail
    // as a storage error would.
    sqlite3* base = nullptr;
    ASSERT_EQ(sqlite3_open((dossier / "kelvo.sqlite").c_str(), &base), SQLITE_OK);
    for (const char* quand : {"INSERT", "UPDATE"}) {
      const std::string sql = std::string("CREATE TRIGGER refus_") + quand + " BEFORE " + quand +
                              " ON valeurs WHEN NEW.cle = '" + std::string(cles::importsTelephone) +
                              "' AND " + condition + " BEGIN SELECT RAISE(ABORT, 'plein'); END;";
      ASSERT_EQ(sqlite3_exec(base, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(base);
  }

  // The order of these members matters: the folder must exist before the store opens its file in
  // it, and, as members are destroyed in reverse, the store closes before the folder goes.
  FuseauTemporaire fuseau{"UTC"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // 2026-03-20T10:00:00Z
  Horloge horloge = horlogeFixe(1774000800000);
};

const json kProduits = json::array({{{"id", "p1"}, {"n", "Savon de Marseille"}, {"sp", 750}}});

// The file mixes sales on a product unknown to the computer, an expense, and a payment without a
// client name that must be ignored.
TEST_F(ImportTelephone, UnSecondImportDuMemeFichierNImporteRien) {
  const std::string texte = fichierTexte(
      json::array({vente("v1", "2026-03-19T10:00:00Z", 1500, {{"pr", "p1"}, {"q", 2}}),
                   vente("v2", "2026-03-19T11:00:00Z", 750, {{"pr", "p1"}}),
                   {{"id", "e1"}, {"t", "expense"}, {"d", "2026-03-19T12:00:00Z"}, {"a", 300}},
                   {{"id", "r0"}, {"t", "repayment"}, {"d", "2026-03-19T12:00:00Z"}, {"a", 1}}}),
      kProduits);
  const ResultatImport premier = importerTexte(texte);
  // Four operations were given, but the ignored payment "r0" does not count as imported.
  EXPECT_EQ(premier.importees, 3);
  EXPECT_TRUE(premier.erreurs.empty());
  ASSERT_EQ(ventes().size(), 2u);
  const auto articles = lireArticles(*store);
  ASSERT_EQ(articles->size(), 1u);  // one new article for both sales
  EXPECT_EQ(articles->front().nom, "Savon de Marseille");
  EXPECT_EQ(articles->front().prixVente, 750);
  // The first sale is the last of the list. Its unit price comes from the amount over the
  // quantity, 1500 / 2 = 750.
  EXPECT_EQ(ventes().back().lignes[0].articleId, articles->front().id);
  EXPECT_EQ(ventes().back().lignes[0].prixUnitaire, 750);

  const PlanImport plan = apercu(texte);
  EXPECT_TRUE(plan.intentions.empty());
  EXPECT_TRUE(plan.nouveauxArticles.empty());
  // All four, because the ignored payment was entered in the register too. Otherwise each new
  // import would examine it again.
  EXPECT_EQ(plan.resume.dejaImportees, 4);
  const ResultatImport second = importerTexte(texte);
  EXPECT_EQ(second.importees, 0);
  EXPECT_EQ(ventes().size(), 2u);
  EXPECT_EQ(lireOperations(*store)->size(), 1u);
  EXPECT_EQ(lireArticles(*store)->size(), 1u);
}

// The sale is already a record when its cancellation arrives, so the register has to lead from the
// phone's "v1" to the stored sale, which is then marked cancelled and not deleted.
TEST_F(ImportTelephone, UneAnnulationVenueApresAnnuleLaVenteImportee) {
  importerTexte(fichierTexte(json::array({vente("v1", "2026-03-19T10:00:00Z", 1500)})));
  ASSERT_EQ(ventes().size(), 1u);
  ASSERT_FALSE(ventes()[0].annulee);
  const ResultatImport r =
      importerTexte(fichierTexte(json::array({annulation("k1", "2026-03-19T15:00:00Z", "v1")})));
  EXPECT_EQ(r.importees, 1);
  EXPECT_TRUE(r.erreurs.empty());
  EXPECT_TRUE(ventes()[0].annulee);
  EXPECT_EQ(ventes()[0].motifAnnulation, "Annulée sur le téléphone");
  // For a cancellation the register keeps the phone's id of the cancelled operation.
  EXPECT_EQ(lireRegistreTelephone(*store).at("k1").ref, "v1");
}

// No sale is written, but both ids enter the register as "ignore", so a later file repeating the
// sale alone would not bring it in.
TEST_F(ImportTelephone, UneVenteAnnuleeDansLeMemeFichierNeLaissePasDeTrace) {
  const ResultatImport r =
      importerTexte(fichierTexte(json::array({vente("v1", "2026-03-19T10:00:00Z", 1500),
                                              annulation("k1", "2026-03-19T10:01:00Z", "v1")})));
  EXPECT_EQ(r.importees, 0);
  EXPECT_TRUE(ventes().empty());
  const RegistreTelephone registre = lireRegistreTelephone(*store);
  EXPECT_EQ(registre.at("v1").genre, "ignore");
  EXPECT_EQ(registre.at("k1").genre, "ignore");
}

// The client's name is written three ways, with spaces, in lower case and in capitals, and must
// lead to one client, created by the first sale under its trimmed name.
TEST_F(ImportTelephone, VenteACreditAvecClientEtEcheance) {
  const ResultatImport r = importerTexte(fichierTexte(
      json::array({vente("v1", "2026-03-19T10:00:00Z", 10000,
                         {{"p", 4000}, {"c", " Awa Diallo "}, {"pm", "momo"}}),
                   vente("v2", "2026-03-19T11:00:00Z", 2000, {{"p", 0}, {"c", "awa diallo"}}),
                   {{"id", "r1"},
                    {"t", "repayment"},
                    {"d", "2026-03-19T12:00:00Z"},
                    {"a", 1000},
                    {"c", "AWA DIALLO"},
                    {"pm", "cash"}}})));
  ASSERT_TRUE(r.erreurs.empty()) << r.erreurs[0];
  const auto clients = lireClients(*store);
  ASSERT_EQ(clients->size(), 1u);  // found again by its name in lower case
  EXPECT_EQ(clients->front().nom, "Awa Diallo");
  EXPECT_EQ(clients->front().note, "Créé depuis le téléphone");
  const std::vector<Vente> v = ventes();
  ASSERT_EQ(v.size(), 2u);
  const Vente& credit = v[1];
  EXPECT_EQ(credit.total, 10000);
  EXPECT_EQ(credit.paye, 4000);
  EXPECT_EQ(credit.mode, "Mobile money");
  // Seven days after the sale's own date, 19 March, not after the import's, which is the 20th.
  EXPECT_EQ(credit.echeance, "2026-03-26");
  EXPECT_EQ(credit.date, "2026-03-19T10:00:00.000Z");
  EXPECT_EQ(credit.vendeur, "Téléphone");
  EXPECT_EQ(credit.note, "Téléphone Tecno");
  EXPECT_EQ(credit.clientId, clients->front().id);
  EXPECT_EQ(credit.lignes[0].libelle, "Vente sans détail (téléphone)");
  // Nothing was paid on this sale, so its mode is "Crédit"; the first, partly paid, keeps the mode
  // of its payment, "momo" read as "Mobile money".
  EXPECT_EQ(v[0].mode, "Crédit");
  const auto paiements = lireEncaissements(*store);
  ASSERT_EQ(paiements->size(), 1u);
  EXPECT_EQ(paiements->front().montant, 1000);
  EXPECT_EQ(paiements->front().mode, "Espèces");
  EXPECT_EQ(paiements->front().clientId, clients->front().id);
  // What remains is (10000 - 4000) + 2000 - 1000 = 7000.
  EXPECT_EQ(duDuClient(*store, clients->front().id), 7000);
}

// A refused operation gives one line, its id then the rule's message, and leaves the register,
// where it had been marked "encours" before the attempt. Staying there would stop it from being
// imported once its cause is gone.
TEST_F(ImportTelephone, UneErreurDonneUneLigneEtEstRepriseAuProchainImport) {
  struct Cas {
    const char* nom;
    json op;
    std::string message;
  };
  const std::vector<Cas> cas = {
      {"vente à crédit sans client", vente("v1", "2026-03-19T10:00:00Z", 5000, {{"p", 1000}}),
       "Une vente à crédit doit être rattachée à un client."},
      {"stock de départ de 0",
       {{"id", "s1"},
        {"t", "stockIn"},
        {"d", "2026-03-19T10:00:00Z"},
        {"a", 0},
        {"q", 0},
        {"pr", "p1"}},
       "Indiquez une quantité."},
      {"date illisible", vente("v2", "hier", 5000), "La date de l'opération est illisible."},
      {"montant négatif",
       {{"id", "e1"}, {"t", "expense"}, {"d", "2026-03-19T10:00:00Z"}, {"a", -5}},
       "Le montant doit être un nombre positif ou nul."},
  };
  // The cases share one store, so their ids must differ. Each is tried twice: the same message the
  // second time proves that the operation was attempted again and not skipped as already imported.
  for (const Cas& c : cas) {
    const std::string texte = fichierTexte(json::array({c.op}), kProduits);
    const std::string id = c.op["id"];
    for (int essai = 0; essai < 2; ++essai) {
      const ResultatImport r = importerTexte(texte);
      EXPECT_EQ(r.importees, 0) << c.nom;
      EXPECT_EQ(r.erreurs, std::vector<std::string>{id + " : " + c.message}) << c.nom;
      EXPECT_FALSE(lireRegistreTelephone(*store).contains(id)) << c.nom;
    }
  }
  EXPECT_TRUE(ventes().empty());
  EXPECT_TRUE(lireOperations(*store)->empty());
}

TEST_F(ImportTelephone, UnRemboursementSansNomEstIgnore) {
  const ResultatImport r = importerTexte(fichierTexte(json::array(
      {{{"id", "r1"}, {"t", "repayment"}, {"d", "2026-03-19T10:00:00Z"}, {"a", 500}}})));
  EXPECT_EQ(r.importees, 0);
  EXPECT_TRUE(lireEncaissements(*store)->empty());
  EXPECT_EQ(lireRegistreTelephone(*store).at("r1").genre, "ignore");
}

// The starting stock comes third in the file but has the earliest date. The entry "s2" has no
// product, so it cannot be a purchase of an article and becomes a "matieres" expense.
TEST_F(ImportTelephone, ArgentAchatsStockEtLeursAnnulations) {
  const ResultatImport r = importerTexte(fichierTexte(
      json::array({
          {{"id", "e1"},
           {"t", "expense"},
           {"d", "2026-03-19T10:00:00Z"},
           {"a", 300},
           {"cat", "power"}},
          {{"id", "w1"}, {"t", "withdrawal"}, {"d", "2026-03-19T10:01:00Z"}, {"a", 200}},
          {{"id", "s0"},
           {"t", "stockIn"},
           {"d", "2026-03-19T09:00:00Z"},
           {"a", 0},
           {"q", 10},
           {"uc", 120},
           {"n", "initial"},
           {"pr", "p1"}},
          {{"id", "s1"},
           {"t", "stockIn"},
           {"d", "2026-03-19T10:02:00Z"},
           {"a", 1000},
           {"p", 600},
           {"q", 4},
           {"pr", "p1"}},
          {{"id", "s2"}, {"t", "stockIn"}, {"d", "2026-03-19T10:03:00Z"}, {"a", 400}},
      }),
      kProduits));
  ASSERT_TRUE(r.erreurs.empty()) << r.erreurs[0];
  EXPECT_EQ(r.importees, 5);
  const auto operations = lireOperations(*store);
  ASSERT_EQ(operations->size(), 3u);  // newest first: the purchase without article, w1, e1
  EXPECT_EQ((*operations)[0].type, "depense");
  EXPECT_EQ((*operations)[0].categorie, "matieres");
  EXPECT_EQ((*operations)[1].type, "retrait");
  EXPECT_EQ((*operations)[2].categorie, "electricite");
  EXPECT_EQ((*operations)[2].compteId, "caisse");
  EXPECT_EQ((*operations)[2].libelle, "Téléphone Tecno");
  const auto achats = lireAchats(*store);
  ASSERT_EQ(achats->size(), 1u);
  EXPECT_EQ(achats->front().total, 1000);
  EXPECT_EQ(achats->front().paye, 600);
  // The unit price is the amount over the quantity, 1000 / 4 = 250.
  EXPECT_EQ(achats->front().lignes[0].prixUnitaire, 250);
  EXPECT_EQ(lireFournisseurs(*store)->front().nom, "Achats faits avec le téléphone");
  const std::string articleId = lireArticles(*store)->front().id;
  // 10 of starting stock and 4 bought.
  EXPECT_EQ(stockDisponible(*store, articleId), 14);
  // The starting stock is entered as "ignore" although it was carried out; its reference, which is
  // not empty, is what tells it apart here. The cancellation below depends on this: it is not
  // undone, only reported as to be done by hand.
  EXPECT_EQ(lireRegistreTelephone(*store).at("s0").genre, "ignore");
  EXPECT_FALSE(lireRegistreTelephone(*store).at("s0").ref.empty());

  const ResultatImport annulations =
      importerTexte(fichierTexte(json::array({annulation("k1", "2026-03-20T08:00:00Z", "e1"),
                                              annulation("k2", "2026-03-20T08:00:00Z", "s1"),
                                              annulation("k3", "2026-03-20T08:00:00Z", "s0")})));
  // The cancellation of "s0" counts among the three although it also gives an error line: it has
  // been dealt with and will not come back.
  EXPECT_EQ(annulations.importees, 3);
  EXPECT_EQ(annulations.erreurs,
            std::vector<std::string>{"Annulation non reprise (s0) : à faire à la main."});
  EXPECT_TRUE((*lireOperations(*store))[2].annulee);
  EXPECT_EQ((*lireOperations(*store))[2].motifAnnulation, "Annulée sur le téléphone");
  EXPECT_TRUE(lireAchats(*store)->front().annule);
  EXPECT_EQ(lireAchats(*store)->front().motifAnnulation, "Annulé sur le téléphone");
  // Only the purchase is taken back, 14 - 4 = 10; the starting stock remains.
  EXPECT_EQ(stockDisponible(*store, articleId), 10);
}

// The second sale is a credit without a client, so it fails by its own rule and gives the first
// error line; the refused register gives the second.
TEST_F(ImportTelephone, UnRegistreRefuseNeLaissePasImporterDeuxFois) {
  const std::string texte =
      fichierTexte(json::array({vente("v1", "2026-03-19T10:00:00Z", 1500),
                                vente("v2", "2026-03-19T11:00:00Z", 5000, {{"p", 1000}})}));
  // The first write only marks the operations under way; the one with their outcome is refused.
  refuserLeRegistre("NEW.texte NOT LIKE '%encours%'");
  const ResultatImport r = importerTexte(texte);
  EXPECT_EQ(r.importees, 1);
  ASSERT_EQ(r.erreurs.size(), 2u);
  EXPECT_EQ(r.erreurs[1],
            "Le registre des imports du téléphone n'a pas pu être enregistré : les opérations de "
            "ce fichier ne seront pas importées une seconde fois.");
  ASSERT_EQ(ventes().size(), 1u);
  const PlanImport plan = apercu(texte);
  EXPECT_TRUE(plan.intentions.empty());
  // Both count, even "v2", which left no record: with its outcome unwritten it stays "encours". An
  // operation may thus be lost in this case, but never doubled.
  EXPECT_EQ(plan.resume.dejaImportees, 2);
  EXPECT_EQ(importerTexte(texte).importees, 0);
  EXPECT_EQ(ventes().size(), 1u);
}

// The condition "1" is true for any text, so even the first marking fails. The import then throws
// and returns no result, since without the marks it could not prevent a second import.
TEST_F(ImportTelephone, UnRegistreQuiNePeutCommencerNEcritRien) {
  refuserLeRegistre("1");
  EXPECT_THROW(importerTexte(fichierTexte(json::array({vente("v1", "2026-03-19T10:00:00Z", 1500)}),
                                          kProduits)),
               ErreurStockage);
  EXPECT_TRUE(ventes().empty());
  EXPECT_TRUE(lireArticles(*store)->empty());
}

// Prepares an active article, an inactive one and a service, then a credit sale that creates the
// client. The sale names no product, so the stock stays at 8.
TEST_F(ImportTelephone, LeCatalogueDonneArticlesActifsStockEtDettes) {
  enregistrerStructure(*store, {{"nom", "Boutique Awa"}});
  const Article riz =
      enregistrerArticle(*store, horloge, {{"nom", "Riz"}, {"prixVente", 500}, {"stockMin", 3}});
  enregistrerArticle(*store, horloge, {{"nom", "Vieux"}, {"actif", false}});
  const Article service =
      enregistrerArticle(*store, horloge, {{"nom", "Livraison"}, {"type", "service"}});
  mouvementManuel(*store, horloge, riz.id, "principal", 8, "initial", 101.6, "");
  importerTexte(fichierTexte(
      json::array({vente("v1", "2026-03-19T10:00:00Z", 5000, {{"p", 1000}, {"c", "Awa"}})})));
  const CatalogueTelephone c = preparerCatalogue(*store, horloge);
  EXPECT_EQ(c.nom, "KelvoDubri-Telephone-catalogue-2026-03-20.json");
  EXPECT_EQ(c.articles, 2u);
  EXPECT_EQ(c.clients, 1u);
  const json f = json::parse(c.contenu);
  EXPECT_EQ(f["format"], "kelvo-dubri-echange");
  EXPECT_EQ(f["v"], 1);
  EXPECT_EQ(f["sens"], "ordinateur");
  EXPECT_EQ(f["cree"], "2026-03-20T10:00:00.000Z");
  EXPECT_EQ(f["entreprise"], "Boutique Awa");
  ASSERT_EQ(f["produits"].size(), 2u);
  // The cost of 101.6 is given rounded to 102, and the debt checked further down is 5000 - 1000 =
  // 4000. The inactive article is left out, hence two products.
  const json& p = f["produits"][1];  // stored order: newest first
  EXPECT_EQ(p, (json{{"id", "pc:" + riz.id},
                     {"pc", riz.id},
                     {"n", "Riz"},
                     {"sp", 500},
                     {"cb", ""},
                     {"stock", 8},
                     {"cu", 102},
                     {"min", 3}}));
  EXPECT_EQ(f["produits"][0]["pc"], service.id);
  EXPECT_EQ(f["produits"][0]["stock"], 0);
  EXPECT_EQ(f["clients"], (json::array({{{"n", "Awa"}, {"tel", ""}, {"du", 4000}}})));
  // The catalogue has the same format and version as the phone's file; only its "sens" tells them
  // apart and keeps it from being imported here.
  EXPECT_THROW(lireFichierEchange(c.contenu), ErreurMetier);
}

}  // namespace
}  // namespace kelvo
