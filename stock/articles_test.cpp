/*
 * Exercises the article catalogue against a real SQLite store in a temporary folder, with a clock
 * stopped at one instant. The first part saves through enregistrerArticle and reads back the
 * collection and the activity log; the plain functions for codes, lookup and search then run on
 * lists held in memory. The last part goes in by the form and by the registered routes, where a
 * start stock also becomes a stock movement. Refusal tests read the stored data before and after,
 * so they show that nothing was written as well as which message was raised.
 */
#include "stock/articles.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "stock/magasins.hpp"
#include "stock/mouvements.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// The clock never advances during a test, so creeLe can be compared as an exact text. It also
// means that order in a list cannot be told from dates, only from position.
constexpr std::int64_t kInstant = 1741944413589;  // 2025-03-14T09:26:53.589Z

// Base of the store tests. Member order matters: dossier is built before store, whose path comes
// from it, and destroyed after it, so the store is gone before its folder object. GoogleTest
// builds a new fixture for each test, so codes start again at ART-0001 every time.
class ArticlesTest : public testing::Test {
 protected:
  ArticlesTest() : store(Store::ouvrir(dossier / "donnees.sqlite")) {}

  // Stores the records as they are (older data, other Parts' records).
  void semer(const json& fiches) { enregistrer(*store, cles::articles, fiches); }

  // Goes straight to enregistrerArticle, without the form's trimming, price rounding and refusal
  // of unknown ids. An id that no article has therefore makes a new article here, which several
  // tests below rely on.
  Article creer(json fiche) { return enregistrerArticle(*store, horloge, fiche); }

  // The log reads newest first: after one creation and one edit, entry 0 is the edit.
  json journal() const { return lireCollection(*store, cles::journal); }

  DossierTemporaire dossier;
  std::unique_ptr<Store> store;
  Horloge horloge = horlogeFixe(kInstant);
};

struct CasCode {
  const char* nom;
  json existants;  // codes already stored
  std::string attendu;
};

class ProchainCodeArticle : public ArticlesTest, public testing::WithParamInterface<CasCode> {};

// Seeds the given codes as stored records, saves an article without a code and looks at the code
// it receives. The number is the highest one found plus 1, so the order of the stored codes plays
// no part.
TEST_P(ProchainCodeArticle, DonneLeCodeSuivantLePlusGrand) {
  json fiches = json::array();
  int i = 0;
  for (const json& code : GetParam().existants) {
    // The index is incremented by the id before actif reads it, since braced lists evaluate left
    // to right. Records alternate from there: a1 is archived, a2 active. In the case with ART-0009
    // alone, the archived record is thus the one that gives ART-0010.
    fiches.push_back(
        {{"id", "a" + std::to_string(++i)}, {"code", code}, {"nom", "x"}, {"actif", i % 2 == 0}});
  }
  semer(fiches);
  EXPECT_EQ(creer({{"nom", "Nouveau"}}).code, GetParam().attendu);
}

// The digits at the end of a code count whatever stands before them: XYZ-12 beats ART-0003 and
// gives ART-0013, while LIBRE has none and is passed over. Four digits are a minimum width, not a
// limit, so 9999 is followed by 10000.
INSTANTIATE_TEST_SUITE_P(
    Cas, ProchainCodeArticle,
    testing::Values(CasCode{"vide", json::array(), "ART-0001"},
                    CasCode{"apres9", {"ART-0009"}, "ART-0010"},
                    CasCode{"apres9999", {"ART-9999", "ART-0002"}, "ART-10000"},
                    CasCode{"finEn12", {"ART-0003", "XYZ-12"}, "ART-0013"},
                    CasCode{"sansChiffres", {"LIBRE", "ART-0004"}, "ART-0005"},
                    // The maximum counts, archived or not, so a code is never given twice.
                    CasCode{"archiveCompte", {"ART-0002", "ART-0020"}, "ART-0021"}),
    [](const auto& info) { return std::string(info.param.nom); });

// No counter is involved: a typed ART-0500 becomes the highest stored code, so the next article
// gets ART-0501 and the numbers between are skipped.
TEST_F(ArticlesTest, UnCodeSaisiEstGardeEtLaNumerotationContinueApres) {
  EXPECT_EQ(creer({{"nom", "A"}, {"code", "ART-0500"}}).code, "ART-0500");
  EXPECT_EQ(creer({{"nom", "B"}}).code, "ART-0501");
}

// The id sent here belongs to no article, so the save is a creation and a fresh id of 36
// characters replaces the one sent.
TEST_F(ArticlesTest, UnNouvelArticleVaEnTeteAvecUnIdEtSaDateDeCreation) {
  const Article a = creer({{"nom", "Riz"}, {"id", "inconnu"}});
  const Article b = creer({{"nom", "Mil"}});
  EXPECT_EQ(a.id.size(), 36u);
  EXPECT_NE(a.id, "inconnu");
  EXPECT_NE(a.id, b.id);
  EXPECT_EQ(a.creeLe, "2025-03-14T09:26:53.589Z");
  // Dereferencing into auto copies the vector, so the list stays valid after the temporary shared
  // pointer is gone. A reference here would hang on a list that nothing holds any more.
  const auto liste = *lireArticles(*store);
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(liste[0].nom, "Mil");
  EXPECT_EQ(liste[1].nom, "Riz");
}

// Checks the sharing of the parsed list: reads between two writes return the same object, and a
// write makes the next read return another.
TEST_F(ArticlesTest, LaListeLueSuitChaqueEnregistrementEtSeulementEux) {
  const Article a = creer({{"nom", "Riz"}});
  const auto premiere = lireArticles(*store);
  // Equality of shared pointers compares addresses, so this asks for the very same list and not
  // merely equal contents.
  EXPECT_EQ(lireArticles(*store), premiere);
  creer({{"id", a.id}, {"nom", "Riz 25 kg"}});
  const auto apres = lireArticles(*store);
  // The first pointer is still held, so its memory cannot be reused for the new list and the
  // inequality is meaningful.
  EXPECT_NE(apres, premiere);
  ASSERT_EQ(apres->size(), 1u);
  EXPECT_EQ((*apres)[0].nom, "Riz 25 kg");
  // A list already handed out is a snapshot: the edit shows in the new list and leaves the old one
  // as it was, so a caller can finish its loop over it.
  EXPECT_EQ((*premiere)[0].nom, "Riz");
  // A refused save (barcode taken) writes nothing, so the list is the same one.
  creer({{"nom", "Lait"}, {"codeBarres", "123"}});
  const auto avecLait = lireArticles(*store);
  EXPECT_THROW(creer({{"nom", "Autre"}, {"codeBarres", "123"}}), ErreurMetier);
  EXPECT_EQ(lireArticles(*store), avecLait);
}

// Tries the taken barcode without an id and with an id no article has. Both are creations, so
// neither can pass for the article that owns the barcode.
TEST_F(ArticlesTest, UnCodeBarresDejaPrisEstRefuseEtRienNEstEcrit) {
  const Article a = creer({{"nom", "Lait"}, {"codeBarres", "3017620422003"}});
  const json avant = lireCollection(*store, cles::articles);
  const auto journalAvant = journal().size();
  for (const json& fiche :
       {json{{"nom", "Autre"}, {"codeBarres", "3017620422003"}},
        json{{"nom", "Autre"}, {"codeBarres", "3017620422003"}, {"id", "inconnu"}}}) {
    try {
      creer(fiche);
      // FAIL returns from the test at once. It throws nothing here, so the catch below sees only
      // what the save raised.
      FAIL() << "accepté";
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), "Ce code-barres est déjà utilisé par un autre article.");
    }
  }
  // Compares the whole stored collection, so a changed field, an added record or a new order would
  // all show.
  EXPECT_EQ(lireCollection(*store, cles::articles), avant);
  EXPECT_EQ(journal().size(), journalAvant);
  // Its own unchanged barcode is no conflict.
  EXPECT_NO_THROW(creer({{"id", a.id}, {"nom", "Lait 1 L"}, {"codeBarres", "3017620422003"}}));
}

// Saving compares barcodes exactly, byte case and spaces included, and an empty one never
// conflicts. The counter lookup ignores case, so abc and ABC can both be stored and then match the
// same scan; collection order decides between them.
TEST_F(ArticlesTest, CodesBarresVidesPartagesEtCasseDifferenteAcceptes) {
  EXPECT_NO_THROW(creer({{"nom", "A"}, {"codeBarres", ""}}));
  EXPECT_NO_THROW(creer({{"nom", "A"}, {"codeBarres", ""}}));
  EXPECT_NO_THROW(creer({{"nom", "B"}, {"codeBarres", "abc"}}));
  EXPECT_NO_THROW(creer({{"nom", "C"}, {"codeBarres", "ABC"}}));
  // Compared as typed: no trimming here.
  EXPECT_NO_THROW(creer({{"nom", "D"}, {"codeBarres", " ABC"}}));
  EXPECT_EQ(lireArticles(*store)->size(), 5u);
}

TEST_F(ArticlesTest, ModifierGardeIdCodePlaceEtMembresInconnus) {
  // The record to edit is placed second and carries an unknown member, so the test can see that an
  // edit neither moves a record to the front nor drops what the program does not know.
  semer(json::array({{{"id", "b"}, {"code", "ART-0002"}, {"nom", "Mil"}},
                     {{"id", "a"},
                      {"code", "ART-0001"},
                      {"nom", "Riz"},
                      {"creeLe", "2024-01-01T00:00:00.000Z"},
                      {"origine", "import"}}}));
  // Only nom and prixVente can take effect: the id selects the record, and the code sent is
  // overridden by the stored ART-0001.
  const Article a =
      creer({{"id", "a"}, {"code", "ART-9999"}, {"nom", "Riz parfumé"}, {"prixVente", 900}});
  EXPECT_EQ(a.code, "ART-0001");
  EXPECT_EQ(a.creeLe, "2024-01-01T00:00:00.000Z");
  const json liste = lireCollection(*store, cles::articles);
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(liste[1]["id"], "a");
  EXPECT_EQ(liste[1]["code"], "ART-0001");
  EXPECT_EQ(liste[1]["nom"], "Riz parfumé");
  EXPECT_EQ(liste[1]["prixVente"], 900);
  EXPECT_EQ(liste[1]["origine"], "import");
  // Absent members of older records are written with the values they read as.
  EXPECT_EQ(liste[1]["categorie"], "");
  // The seeded record had no stockMin. The edit rewrites it from the parsed article, so the
  // default is now written out.
  EXPECT_EQ(liste[1]["stockMin"], 0);
  // The code given on an edit is not a code at all: the next one is still ART-0003.
  EXPECT_EQ(creer({{"nom", "Sorgho"}}).code, "ART-0003");
}

// The detail takes the name as saved at that moment. The older line keeps the old name after the
// edit, while the code is the same in both because it never changes.
TEST_F(ArticlesTest, LeJournalNoteCreationEtModification) {
  const Article a = creer({{"nom", "Savon"}});
  creer({{"id", a.id}, {"nom", "Savon de Marseille"}});
  const json entrees = journal();
  ASSERT_EQ(entrees.size(), 2u);
  EXPECT_EQ(entrees[0]["action"], "article_modifie");
  EXPECT_EQ(entrees[0]["detail"], "ART-0001 Savon de Marseille");
  EXPECT_EQ(entrees[1]["action"], "article_cree");
  EXPECT_EQ(entrees[1]["detail"], "ART-0001 Savon");
}

// Makes the database file read-only to force a refused write, then checks that the error is raised
// and that neither the article nor a log line was added.
TEST_F(ArticlesTest, UneEcritureRefuseeLeveLErreurDeStockageSansJournal) {
  creer({{"nom", "Savon"}});
  // The store must be closed before the permissions change: a file already open keeps the access
  // it was opened with, so the save would still go through.
  store.reset();
  std::filesystem::permissions(dossier / "donnees.sqlite", std::filesystem::perms::owner_read);
  store = Store::ouvrir(dossier / "donnees.sqlite");
  // If the store could still write, the save below would succeed and the test would say nothing
  // about refusals, so it stops here.
  ASSERT_TRUE(store->lectureSeule());
  try {
    creer({{"nom", "Sel"}});
    FAIL() << "accepté";
  } catch (const ErreurStockage& e) {
    EXPECT_STREQ(e.what(), "L'enregistrement a échoué : espace de stockage indisponible.");
  }
  // Reading still works on the read-only store: one article and one log line, both from the save
  // made before the permissions changed.
  EXPECT_EQ(lireArticles(*store)->size(), 1u);
  EXPECT_EQ(journal().size(), 1u);
}

// Shows that reading never fails on bad data: entries that cannot be articles are dropped, and bad
// members of a usable entry fall back one by one to their defaults.
TEST_F(ArticlesTest, LectureTolerante) {
  // Written as raw text because no save would accept such data. Null and 4 are not objects and the
  // id 3 is not a text, so three of the four entries go and only "a" is left.
  store->ecrireTexte(cles::articles,
                     R"([null, 4, {"id": 3}, {"id":"a","nom":7,"prixVente":"12","prixAchat":99.5,
                         "stockMin":"x","actif":"non","codeBarres":null,"inconnu":[1]}])");
  const auto liste = *lireArticles(*store);
  ASSERT_EQ(liste.size(), 1u);
  const Article& a = liste[0];
  EXPECT_EQ(a.id, "a");
  EXPECT_EQ(a.nom, "");
  EXPECT_EQ(a.type, "article");
  EXPECT_EQ(a.unite, "pièce");
  EXPECT_EQ(a.prixVente, 0);
  // A price stored as 99.5 rounds to 100, whereas the text "12" above is the wrong type and reads
  // as 0 instead of being converted.
  EXPECT_EQ(a.prixAchat, 100);
  EXPECT_EQ(a.stockMin, 0);
  // The text "non" is not a boolean, so the default true applies. A damaged flag leaves an article
  // visible instead of archiving it.
  EXPECT_TRUE(a.actif);
  EXPECT_EQ(versJson(a)["inconnu"], json::array({1}));
}

TEST(CodeInterne, GardeLettresEtChiffresEnMajuscules) {
  // Take care when editing the accented case: a hex escape swallows any hex digits that follow it.
  // It works here because the characters after the escapes are t, a hyphen and a backslash.
  const std::pair<const char*, const char*> cas[] = {
      {"ART-0001", "KDART0001"},
      {"art-12 b", "KDART12B"},
      {"ART-10000", "KDART10000"},
      {"\xC3\xA9t\xC3\xA9-7", "KDT7"},  // été-7: accented letters are not ASCII
      {"", "KD"},
  };
  for (const auto& [code, attendu] : cas) EXPECT_EQ(codeInterne(code), attendu) << code;
}

// The barcode goes on the label unchanged, without the KD prefix; the prefix appears only when the
// code has to stand in for a missing barcode.
TEST(CodeEtiquette, LeCodeBarresSinonLeCodeInterne) {
  Article a;
  a.code = "ART-0042";
  EXPECT_EQ(codeEtiquette(a), "KDART0042");
  a.codeBarres = "6111234567890";
  EXPECT_EQ(codeEtiquette(a), "6111234567890");
}

// The order of this list is part of the test. The archived article comes first, so a lookup that
// forgot to skip it would return it, and abc12 stands before ABC12, so the first of the two must
// win.
std::vector<Article> articlesDeRecherche() {
  const auto article = [](std::string id, std::string code, std::string codeBarres, bool actif) {
    Article a;
    a.id = std::move(id);
    a.code = std::move(code);
    a.codeBarres = std::move(codeBarres);
    a.actif = actif;
    return a;
  };
  return {article("archive", "ART-0005", "999", false), article("min", "ART-0004", "abc12", true),
          article("maj", "ART-0003", "ABC12", true), article("riz", "ART-0002", "", true),
          article("sel", "art-0001", "", true)};
}

// Both sides are upper-cased: the scan art-0002 finds ART-0002, and the scan ART-0001 finds the
// article stored as art-0001.
TEST(RechercherParCode, CompareEnMajusculesApresRognage) {
  const auto articles = articlesDeRecherche();
  const std::pair<const char*, const char*> cas[] = {
      {"ABC12", "min"},       // case-different twins: the first in collection order
      {"  abc12\t", "min"},   // trimmed
      {"art-0002", "riz"},    // the article code
      {"ART-0001", "sel"},    // a code stored in lower case
      {"999", nullptr},       // archived, even typed exactly
      {"ART-0005", nullptr},  // archived, by its code too
      {"", nullptr},          {"   ", nullptr},
      {"KDART0002", nullptr},  // the internal code is not a scan code at the counter
      {"ABC1", nullptr},       // equality, not prefix
  };
  for (const auto& [saisie, attendu] : cas) {
    const Article* trouve = rechercherParCode(articles, saisie);
    // The expected null needs its own branch, since comparing a std::string with a null character
    // pointer is undefined.
    if (attendu == nullptr) {
      EXPECT_EQ(trouve, nullptr) << saisie;
    } else {
      // ASSERT rather than EXPECT, because the next line dereferences the result.
      ASSERT_NE(trouve, nullptr) << saisie;
      EXPECT_EQ(trouve->id, attendu) << saisie;
    }
  }
}

TEST(FiltrerCatalogue, NomCodeCodeBarresCategorieEtArchives) {
  std::vector<Article> articles(3);
  articles[0].id = "a";
  articles[0].nom = "Riz Parfumé";
  articles[0].code = "ART-0003";
  articles[0].categorie = "Céréales";
  articles[1].id = "b";
  articles[1].nom = "Huile";
  articles[1].code = "ART-0002";
  articles[1].codeBarres = "6001";
  articles[1].actif = false;
  articles[2].id = "c";
  articles[2].nom = "Savon";
  articles[2].code = "ART-0001";
  // Joins the one-letter ids, so a single text comparison checks which articles were kept and in
  // what order.
  const auto ids = [](const std::vector<Article>& liste) {
    std::string texte;
    for (const auto& a : liste) texte += a.id;
    return texte;
  };
  EXPECT_EQ(ids(filtrerCatalogue(articles, "", false)), "ac");
  EXPECT_EQ(ids(filtrerCatalogue(articles, "", true)), "abc");
  // Both the trimming and the lower-casing of accented letters are needed here: the search becomes
  // céré, which is found in céréales.
  EXPECT_EQ(ids(filtrerCatalogue(articles, "  CÉRÉ ", false)), "a");
  // The barcode belongs to the archived article, so the same search gives nothing without archives
  // and b with them.
  EXPECT_EQ(ids(filtrerCatalogue(articles, "6001", false)), "");
  EXPECT_EQ(ids(filtrerCatalogue(articles, "6001", true)), "b");
  EXPECT_EQ(ids(filtrerCatalogue(articles, "art-000", true)), "abc");
  // The fields are joined by single spaces, so a search may run across two of them.
  EXPECT_EQ(ids(filtrerCatalogue(articles, "parfumé art", false)), "a");
  EXPECT_EQ(ids(filtrerCatalogue(articles, "savonart", false)), "");
}

class CatalogueTest : public ArticlesTest {
 protected:
  // Passes the start stock and the store beside the article, as the form does. Without a store the
  // text is empty, which selects the first store.
  Article depuisFormulaire(json fiche, double stockDepart, std::string magasin = {}) {
    return enregistrerDepuisCatalogue(*store, horloge, {std::move(fiche), stockDepart, magasin});
  }
};

// The article also carries its own stockDepart of 99 and a store x. Both must be set aside: the
// movement takes the 2.5 and the empty store given beside the article, and neither member may end
// up in the stored record.
TEST_F(CatalogueTest, LeStockDeDepartEcritUnMouvementInitialAuPrixDAchat) {
  const Article a = depuisFormulaire({{"nom", "  Riz 25 kg "},
                                      {"type", "article"},
                                      {"prixVente", 1499.5},
                                      {"prixAchat", 1200.4},
                                      {"stockDepart", 99},
                                      {"magasinId", "x"}},
                                     2.5);
  EXPECT_EQ(a.nom, "Riz 25 kg");
  EXPECT_EQ(a.prixVente, 1500);
  EXPECT_EQ(a.prixAchat, 1200);
  EXPECT_TRUE(a.actif);
  EXPECT_FALSE(versJson(a).contains("stockDepart"));
  const auto mouvements = *lireMouvements(*store);
  ASSERT_EQ(mouvements.size(), 1u);
  EXPECT_EQ(mouvements[0].articleId, a.id);
  EXPECT_EQ(mouvements[0].magasinId, "principal");
  EXPECT_EQ(mouvements[0].type, "initial");
  EXPECT_DOUBLE_EQ(mouvements[0].quantite, 2.5);
  // The movement is costed at the saved, rounded price: 1200.4 was typed, 1200 is used. With this
  // single movement the average cost below is the same 1200.
  EXPECT_DOUBLE_EQ(mouvements[0].coutUnitaire, 1200);
  EXPECT_EQ(mouvements[0].note, "Stock de départ");
  EXPECT_DOUBLE_EQ(coutMoyen(mouvements, a.id), 1200);
}

// Looks at the other store too, so a quantity written to both or to the wrong one would be
// noticed.
TEST_F(CatalogueTest, LeMagasinChoisiRecoitLeStockDeDepart) {
  const Magasin depot = creerMagasin(*store, "Dépôt");
  const Article a = depuisFormulaire({{"nom", "Mil"}, {"prixAchat", 10}}, 4, depot.id);
  const auto mouvements = *lireMouvements(*store);
  EXPECT_DOUBLE_EQ(stockDisponible(mouvements, a.id, depot.id), 4);
  EXPECT_DOUBLE_EQ(stockDisponible(mouvements, a.id, "principal"), 0);
}

struct CasSansMouvement {
  const char* nom;
  const char* type;
  double stockDepart;
};

// The purchase price is set in each of these cases, so the absence of a movement can only come
// from the type or the quantity. The article itself must still be saved.
class SansMouvement : public CatalogueTest, public testing::WithParamInterface<CasSansMouvement> {};

TEST_P(SansMouvement, NEcritAucunMouvement) {
  depuisFormulaire({{"nom", "X"}, {"type", GetParam().type}, {"prixAchat", 10}},
                   GetParam().stockDepart);
  EXPECT_TRUE(lireMouvements(*store)->empty());
  EXPECT_EQ(lireArticles(*store)->size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cas, SansMouvement,
                         testing::Values(CasSansMouvement{"service", "service", 2.5},
                                         CasSansMouvement{"zero", "article", 0},
                                         CasSansMouvement{"negatif", "article", -3}),
                         [](const auto& info) { return std::string(info.param.nom); });

// The quantity 5 would be recorded on a creation, but this save carries the id of a stored
// article. Stock of an existing article is not touched by its form.
TEST_F(CatalogueTest, ModifierNeDonneJamaisDeStockDeDepart) {
  const Article a = depuisFormulaire({{"nom", "Sucre"}}, 0);
  const Article b = depuisFormulaire({{"id", a.id}, {"nom", "Sucre"}, {"actif", false}}, 5);
  EXPECT_FALSE(b.actif);
  EXPECT_TRUE(lireMouvements(*store)->empty());
}

// Calls the catalogue's routes as plain functions, without a server. The base fixture is built
// first, so the store exists before a route runs.
class RoutesCatalogueTest : public ArticlesTest {
 protected:
  RoutesCatalogueTest() { enregistrerRoutesCatalogue(routes); }

  // Looks the route up with at, which throws on an unknown name; the map's own brackets would
  // quietly add an empty route and then call it.
  json appeler(std::map<std::string, Route, std::less<>>& table, const char* nom,
               const json& arguments) {
    Contexte contexte{*store, horloge, ""};
    return table.at(nom).traiter(contexte, arguments);
  }

  Routes routes;
};

TEST_F(RoutesCatalogueTest, ChaqueRouteAppartientAuCatalogue) {
  // Covers the three tables by looping over them, so a route added later without the catalogue
  // module fails here too.
  for (const auto* table : {&routes.ecrans, &routes.actions, &routes.documents}) {
    for (const auto& [nom, route] : *table) EXPECT_EQ(route.module, "catalogue") << nom;
  }
  EXPECT_EQ(routes.ecrans.count("catalogue"), 1u);
  EXPECT_EQ(routes.actions.count("enregistrerArticle"), 1u);
  EXPECT_EQ(routes.documents.count("etiquettes"), 1u);
}

TEST_F(RoutesCatalogueTest, LEcranMontreCoutMoyenPerteStockEtCodeInterne) {
  // The result must be copied, as it is here: the brackets return a reference into the temporary
  // answer, which is destroyed at the end of the statement.
  const json riz = appeler(
      routes.actions, "enregistrerArticle",
      {{"article", {{"nom", "Riz"}, {"prixVente", 90}, {"prixAchat", 100}, {"unite", "sac"}}},
       {"stockDepart", 2.5}})["article"];
  appeler(routes.actions, "enregistrerArticle",
          {{"article",
            {{"nom", "Coupe"}, {"type", "service"}, {"prixVente", 500}, {"codeBarres", "SRV1"}}}});
  // Created active, then archived by a second save with its id. It is the newest article, so it
  // would head the list if archives were not left out by default.
  const json archive = appeler(routes.actions, "enregistrerArticle",
                               {{"article", {{"nom", "Ancien"}, {"prixVente", 5}}}})["article"];
  appeler(routes.actions, "enregistrerArticle",
          {{"article", {{"id", archive["id"]}, {"nom", "Ancien"}, {"actif", false}}}});

  const json ecran = appeler(routes.ecrans, "catalogue", json::object());
  ASSERT_EQ(ecran["articles"].size(), 2u);
  const json& service = ecran["articles"][0];
  EXPECT_EQ(service["nom"], "Coupe");
  // A service has no quantity at all, which is null and not 0; a stocked article that has run out
  // can thus be told apart from it.
  EXPECT_TRUE(service["enStock"].is_null());
  EXPECT_EQ(service["coutMoyen"], 0);
  EXPECT_EQ(service["aPerte"], false);
  EXPECT_EQ(service["codeEtiquette"], "SRV1");
  const json& ligne = ecran["articles"][1];
  EXPECT_EQ(ligne["id"], riz["id"]);
  EXPECT_EQ(ligne["enStock"], 2.5);
  EXPECT_EQ(ligne["coutMoyen"], 100);
  EXPECT_EQ(ligne["aPerte"], true);  // sold at 90, bought at 100
  EXPECT_EQ(ligne["codeInterne"], "KDART0001");
  EXPECT_EQ(ligne["codeEtiquette"], "KDART0001");
  ASSERT_EQ(ecran["magasins"].size(), 1u);
  EXPECT_EQ(ecran["magasins"][0]["id"], "principal");

  EXPECT_EQ(appeler(routes.ecrans, "catalogue", {{"archives", "1"}})["articles"].size(), 3u);
  const json trouve = appeler(routes.ecrans, "catalogue", {{"recherche", "art-0001"}});
  ASSERT_EQ(trouve["articles"].size(), 1u);
  EXPECT_EQ(trouve["articles"][0]["nom"], "Riz");
}

// Walks through the limits of paging: a partly filled last page, a page too far, a page that is
// not a number, and a search that leaves one page or no row.
TEST_F(RoutesCatalogueTest, LeCatalogueVientParPagesDeCentAvecLeNombreTrouve) {
  std::vector<Fiche> fiches;
  for (int i = 0; i < 150; ++i) {
    Article a;
    a.id = "a" + std::to_string(i);
    a.code = "ART-" + std::to_string(1000 + i);
    // Odd numbers are Riz and even ones Mil, so a search for riz keeps 75 of the 150 and its first
    // row is a1.
    a.nom = i % 2 ? "Riz " + std::to_string(i) : "Mil " + std::to_string(i);
    fiches.push_back(versFiche(versJson(a)));
  }
  // Writes the collection directly, in the order built. Saving one by one would put each new
  // article in front and make a149 the first row.
  ASSERT_TRUE(store->remplacerCollection(cles::articles, fiches));
  struct Cas {
    json arguments;
    std::size_t lignes;
    const char* premier;
    int page, pages, nombre;
  };
  // Pages count from 0, so page 1 starts at a100 and holds the last 50. Page 7 falls back to the
  // last page, which is page 0 when the search leaves only 75 rows, and an empty result still
  // counts as one page.
  for (const Cas& c : std::vector<Cas>{
           {json::object(), 100, "a0", 0, 2, 150},
           {{{"page", "1"}}, 50, "a100", 1, 2, 150},
           {{{"page", "7"}}, 50, "a100", 1, 2, 150},
           {{{"page", "x"}}, 100, "a0", 0, 2, 150},
           {{{"recherche", "riz"}}, 75, "a1", 0, 1, 75},
           {{{"recherche", "riz"}, {"page", "1"}}, 75, "a1", 0, 1, 75},
           {{{"recherche", "introuvable"}}, 0, "", 0, 1, 0},
       }) {
    const json ecran = appeler(routes.ecrans, "catalogue", c.arguments);
    ASSERT_EQ(ecran["articles"].size(), c.lignes) << c.arguments;
    if (c.lignes > 0) EXPECT_EQ(ecran["articles"][0]["id"], c.premier) << c.arguments;
    EXPECT_EQ(ecran["page"], c.page) << c.arguments;
    EXPECT_EQ(ecran["pages"], c.pages) << c.arguments;
    EXPECT_EQ(ecran["nombreLignes"], c.nombre) << c.arguments;
    EXPECT_EQ(ecran["parPage"], 100) << c.arguments;
  }
}

// A sort asked for orders every kept article before paging: prices as numbers over both pages
// (900 before 1 000 before 12 000), names in French order, equal rows in catalogue order;
// without one the catalogue order stays; an unknown column is refused.
TEST_F(RoutesCatalogueTest, LeTriOrdonneToutLeCatalogueAvantLesPages) {
  // The numbers have different lengths on purpose: compared as text, 12000 would come before 900.
  const std::int64_t prix[] = {12'000, 900, 1'000, 95, 250'000};
  const char* noms[] = {"Zébu", "éponge", "Epi", "abricot", "Ail"};
  std::vector<Fiche> fiches;
  for (int i = 0; i < 150; ++i) {
    Article a;
    a.id = "a" + std::to_string(i);
    a.code = "ART-" + std::to_string(1000 + i);
    a.nom = std::string(noms[i % 5]) + " " + std::to_string(i % 3);
    // The added i / 10 makes pairs of equal prices: a0 and a5 both cost 12000, a10 and a15 both
    // cost 12001. These ties are what the order check below needs.
    a.prixVente = prix[i % 5] + i / 10;
    fiches.push_back(versFiche(versJson(a)));
  }
  ASSERT_TRUE(store->remplacerCollection(cles::articles, fiches));
  // Takes the arguments by value because it sets the page in them, then joins both pages, so the
  // order is also checked across the page break.
  const auto lignes = [&](json arguments) {
    std::vector<json> toutes;
    for (int page = 0; page < 2; ++page) {
      arguments["page"] = page;
      const json ecran = appeler(routes.ecrans, "catalogue", arguments);
      for (const json& a : ecran["articles"]) toutes.push_back(a);
    }
    return toutes;
  };
  for (const char* sens : {"asc", "desc"}) {
    SCOPED_TRACE(sens);
    const std::vector<json> triees = lignes({{"tri", "prixVente"}, {"sens", sens}});
    ASSERT_EQ(triees.size(), 150u);
    for (std::size_t i = 1; i < triees.size(); ++i) {
      const std::int64_t avant = triees[i - 1]["prixVente"], apres = triees[i]["prixVente"];
      EXPECT_TRUE(sens[0] == 'a' ? avant <= apres : avant >= apres) << i;
      if (avant == apres) {
        // Equal prices keep catalogue order in both directions: a0 stays before a5 even when
        // descending, so reversing a sorted list would not do. Ids are compared as numbers, since
        // a10 would come before a9 as text.
        EXPECT_LT(std::stoi(triees[i - 1]["id"].get<std::string>().substr(1)),
                  std::stoi(triees[i]["id"].get<std::string>().substr(1)));
      }
    }
  }
  std::vector<std::string> premiers;
  for (const json& a : lignes({{"tri", "nom"}})) {
    // Keeps a name only when it differs from the one before. Each name belongs to ten rows, so a
    // group that was split would appear twice and break the comparison.
    if (premiers.empty() || premiers.back() != a["nom"]) premiers.push_back(a["nom"]);
  }
  // Neither case nor accents separate the letters: abricot precedes Ail, and éponge falls between
  // Epi and Zébu. Plain byte order would put the capitals first and éponge last.
  EXPECT_EQ(premiers,
            (std::vector<std::string>{"abricot 0", "abricot 1", "abricot 2", "Ail 0", "Ail 1",
                                      "Ail 2", "Epi 0", "Epi 1", "Epi 2", "éponge 0", "éponge 1",
                                      "éponge 2", "Zébu 0", "Zébu 1", "Zébu 2"}));
  const std::vector<json> parDefaut = lignes(json::object());
  for (std::size_t i = 0; i < parDefaut.size(); ++i) {
    EXPECT_EQ(parDefaut[i]["id"], "a" + std::to_string(i));
  }
  // The purchase price is a real member of an article, but the sort does not accept it as a
  // column.
  EXPECT_THROW(appeler(routes.ecrans, "catalogue", {{"tri", "prixAchat"}}), ErreurMetier);
}

// Quantities and average costs are those of every article, and the services without stock
// come after the stocked articles.
TEST_F(RoutesCatalogueTest, LeTriParStockLitLEtatDeTousLesArticles) {
  // Saves through the route, so each positive start stock becomes a movement; the sorted
  // quantities and costs come from those movements, not from the article records.
  const auto article = [&](const char* nom, const char* type, double stock, double achat) {
    appeler(routes.actions, "enregistrerArticle",
            {{"article", {{"nom", nom}, {"type", type}, {"prixVente", 5000}, {"prixAchat", achat}}},
             {"stockDepart", stock}});
  };
  article("Riz", "article", 12, 900);
  article("Coupe", "service", 0, 0);
  article("Mil", "article", 900, 12000);
  article("Sel", "article", 1000, 1000);
  const auto noms = [&](const json& arguments) {
    std::vector<std::string> liste;
    const json ecran = appeler(routes.ecrans, "catalogue", arguments);
    for (const json& a : ecran["articles"]) liste.push_back(a["nom"]);
    return liste;
  };
  using Noms = std::vector<std::string>;
  // As text, 1000 would come before 12 and 900; as numbers the order is 12, 900, 1000. The
  // service, which has no quantity, follows them.
  EXPECT_EQ(noms({{"tri", "enStock"}}), (Noms{"Riz", "Mil", "Sel", "Coupe"}));
  // Descending turns the whole order round, the service without stock included, so Coupe moves to
  // the front.
  EXPECT_EQ(noms({{"tri", "enStock"}, {"sens", "desc"}}), (Noms{"Coupe", "Sel", "Mil", "Riz"}));
  // By cost the service does take part as a number: its 0 comes first, then 900, 1000 and 12000.
  EXPECT_EQ(noms({{"tri", "coutMoyen"}}), (Noms{"Coupe", "Riz", "Sel", "Mil"}));
}

TEST_F(RoutesCatalogueTest, LesEtiquettesFormentUnePageDeReference) {
  const json a =
      appeler(routes.actions, "enregistrerArticle", {{"article", {{"nom", "Sel"}}}})["article"];
  // Asks for two labels of one article by id. The article has no barcode, so the page must contain
  // its internal code.
  const json page = appeler(routes.documents, "etiquettes",
                            {{"etiquettes", json::array({{{"id", a["id"]}, {"nombre", 2}}})}});
  EXPECT_EQ(page["reference"], "REC-ETIQUETTES");
  EXPECT_EQ(page["kind"], "Reçu");
  EXPECT_NE(page["html"].get<std::string>().find("KDART0001"), std::string::npos);
  EXPECT_THROW(appeler(routes.documents, "etiquettes",
                       {{"etiquettes", json::array({{{"id", a["id"]}, {"nombre", 0}}})}}),
               ErreurMetier);
}

// The rows of the collections an article's save may write, to show that a refusal wrote none.
std::vector<std::vector<Fiche>> rangs(const Store& store) {
  // The article, its start stock and the log line go to three different collections, so a save
  // that stopped halfway would show in one of them.
  return {store.fiches(cles::articles), store.fiches(cles::mouvements),
          store.fiches(cles::journal)};
}

// What no form could send is refused with its sentence, and nothing is written: neither the
// article, nor its start stock, nor a line of the activity log.
TEST_F(RoutesCatalogueTest, UneSaisieHorsBornesEstRefuseeSansRienEcrire) {
  // An article is saved first so that the edit cases have a real id to aim at; its own rows are
  // part of the state compared later.
  const json riz = appeler(routes.actions, "enregistrerArticle",
                           {{"article", {{"nom", "Riz"}, {"prixVente", 500}}}})["article"];
  const std::string long201(201, 'x');
  struct Cas {
    json article;
    json autres;  // the form-only members beside "article"
    const char* message;
  };
  // The large values lie just 1 above their limit, and the long texts one character above theirs.
  // Cases about the start stock or the store have a valid article, so they show that these are
  // checked before the article is written.
  const Cas cas[] = {
      {{{"nom", "A"}, {"prixVente", -1}},
       {},
       "Le prix de vente doit être un nombre positif ou nul."},
      {{{"nom", "A"}, {"prixVente", 1e12 + 1}},
       {},
       "Le prix de vente ne peut dépasser 1 000 000 000 000."},
      {{{"nom", "A"}, {"prixVente", "500"}}, {}, "Le prix de vente n'est pas un nombre."},
      {{{"nom", "A"}, {"prixAchat", -0.6}},
       {},
       "Le prix d'achat doit être un nombre positif ou nul."},
      {{{"nom", "A"}, {"prixAchat", json::array({1})}}, {}, "Le prix d'achat n'est pas un nombre."},
      {{{"nom", "A"}, {"stockMin", -1}},
       {},
       "Le stock minimum doit être un nombre positif ou nul."},
      {{{"nom", "A"}, {"stockMax", 1e9 + 1}},
       {},
       "Le stock maximum ne peut dépasser 1 000 000 000."},
      {{{"nom", "A"}, {"stockMax", true}}, {}, "Le stock maximum n'est pas un nombre."},
      {{{"nom", long201}}, {}, "Le nom ne peut dépasser 200 caractères."},
      {{{"nom", "A"}, {"code", long201}}, {}, "La référence ne peut dépasser 200 caractères."},
      {{{"nom", "A"}, {"categorie", long201}}, {}, "La catégorie ne peut dépasser 200 caractères."},
      {{{"nom", "A"}, {"unite", long201}}, {}, "L'unité ne peut dépasser 200 caractères."},
      {{{"nom", "A"}, {"codeBarres", long201}},
       {},
       "Le code-barres ne peut dépasser 200 caractères."},
      {{{"nom", "A"}, {"type", "produit"}}, {}, "Type d'article inconnu."},
      {{{"nom", "A"}, {"type", 1}}, {}, "Type d'article inconnu."},
      {{{"nom", "A"}},
       {{"stockDepart", 1e9 + 1}},
       "Le stock de départ ne peut dépasser 1 000 000 000."},
      {{{"nom", "A"}}, {{"stockDepart", "3"}}, "Le stock de départ n'est pas un nombre."},
      {{{"nom", "A"}}, {{"stockDepart", 2}, {"magasinId", "inconnu"}}, "Magasin introuvable."},
      // A store that is not a text is not the first store, with or without a start stock.
      {{{"nom", "A"}}, {{"stockDepart", 2}, {"magasinId", 42}}, "Magasin introuvable."},
      {{{"nom", "A"}}, {{"stockDepart", 0}, {"magasinId", 42}}, "Magasin introuvable."},
      // The form sends an id only for an article it shows: an id no article has, or one that is
      // not a text, is no new article.
      {{{"id", "inconnu-999"}, {"nom", "Riz"}}, {}, "Article introuvable."},
      {{{"id", 42}, {"nom", "Riz"}}, {}, "Article introuvable."},
      {{{"id", riz["id"]}, {"nom", "Riz"}, {"actif", "abc"}},
       {},
       "Le choix d'archiver l'article doit être oui ou non."},
      {{{"id", riz["id"]}, {"nom", "Riz"}, {"actif", 0}},
       {},
       "Le choix d'archiver l'article doit être oui ou non."},
      // An edit is checked the same way, and the stored article stays as it was.
      {{{"id", riz["id"]}, {"nom", "Riz"}, {"prixVente", -500}},
       {},
       "Le prix de vente doit être un nombre positif ou nul."},
  };
  const auto avant = rangs(*store);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.article.dump() + " " + c.autres.dump());
    // An empty pair of braces gives a null JSON value, not an object, so cases without form-only
    // members start from an empty object here.
    json corps = c.autres.is_object() ? c.autres : json::object();
    corps["article"] = c.article;
    try {
      appeler(routes.actions, "enregistrerArticle", corps);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "accepté";
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // Compared inside the loop, so the trace names the case that wrote something.
    EXPECT_EQ(rangs(*store), avant);
  }
  // The register's quick creation goes through the same save.
  EXPECT_THROW(creer({{"nom", "B"}, {"prixVente", -1}}), ErreurMetier);
  EXPECT_EQ(rangs(*store), avant);
}

// The bounds themselves are accepted: 200 characters, a thousand billion, a billion units.
TEST_F(RoutesCatalogueTest, LesBornesMemesSontAcceptees) {
  // The last character takes two bytes in UTF-8: the name has 200 characters but 201 bytes. It is
  // accepted only if the length is counted in characters.
  const std::string nom = std::string(199, 'e') + "é";
  const json a = appeler(routes.actions, "enregistrerArticle",
                         {{"article",
                           {{"nom", nom},
                            {"categorie", std::string(200, 'c')},
                            {"prixVente", 1e12},
                            {"prixAchat", 1e12},
                            {"stockMin", 1e9},
                            {"stockMax", 1e9}}},
                          {"stockDepart", 1e9}})["article"];
  EXPECT_EQ(a["nom"], nom);
  // The price was sent as a floating-point number and comes back equal to the whole amount, so
  // nothing is lost at the upper limit.
  EXPECT_EQ(a["prixVente"], 1'000'000'000'000);
  // Stops the test if there is no movement, because front on an empty list is undefined.
  ASSERT_EQ(lireMouvements(*store)->size(), 1u);
  EXPECT_DOUBLE_EQ(lireMouvements(*store)->front().quantite, 1e9);
}

}  // namespace
}  // namespace kelvo
