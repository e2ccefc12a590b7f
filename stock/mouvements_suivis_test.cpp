// The shared list and index of the movements follow the writes of the collection: after any
// sequence of writes they hold what a fresh reading of the records gives.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/cles.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Dates and articles from small sets, so that equal dates and shared articles are common.
Fiche mouvementAuHasard(std::mt19937& hasard, int numero) {
  // Draws run from 0 to n - 1, so tirage(3) gives the days 1 to 3 and the articles a, b and c.
  auto tirage = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(hasard); };
  const bool entree = tirage(2) == 0;
  // An entry brings 1 to 9 units and an exit takes 1 to 4, so a running quantity can fall to 0 or
  // below and make the next entry reset the average.
  json m = {{"id", "m" + std::to_string(numero)},
            {"date", "2025-01-0" + std::to_string(1 + tirage(3)) + "T00:00:00.000Z"},
            {"articleId", std::string(1, static_cast<char>('a' + tirage(3)))},
            {"magasinId", tirage(2) ? "principal" : "depot"},
            {"quantite", entree ? 1 + tirage(9) : -1 - tirage(4)},
            {"type", entree ? (tirage(2) ? "achat" : "initial") : "vente"},
            {"coutUnitaire", 100 + tirage(50)}};
  // About one record in eight carries a member unknown to Mouvement, which has to come through
  // autres for the texts compared below to match.
  if (tirage(8) == 0) m["lot"] = "L-" + std::to_string(numero);
  return versFiche(m);
}

// Movements are compared by their written JSON, since two Stores hold equal records at different
// addresses.
std::vector<std::string> textes(const std::vector<const Mouvement*>& liste) {
  std::vector<std::string> sortie;
  for (const Mouvement* m : liste) sortie.push_back(versJson(*m).dump());
  return sortie;
}

// The index as comparable text: per article, its stored list then its date list.
std::map<std::string, std::vector<std::string>> enTextes(const IndexMouvements& index) {
  std::map<std::string, std::vector<std::string>> sortie;
  for (const auto& [article, parArticle] : index.articles) {
    auto& lignes = sortie[article];
    lignes = textes(parArticle.stockes);
    // The marker keeps the two lists apart: without it, x then y, z would read the same as x, y
    // then z.
    lignes.push_back("--");
    for (std::string& t : textes(parArticle.parDate)) lignes.push_back(std::move(t));
  }
  return sortie;
}

std::vector<std::string> enTextes(const std::vector<Mouvement>& liste) {
  std::vector<std::string> sortie;
  for (const Mouvement& m : liste) sortie.push_back(versJson(m).dump());
  return sortie;
}

class MouvementsSuivisTest : public ::testing::Test {
 protected:
  std::filesystem::path fichier() const { return dossier / "kelvo.sqlite"; }
  // Declared before the store because fichier() needs it to open the file; the reverse order of
  // destruction closes the Store before the folder goes.
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(fichier());
};

TEST_F(MouvementsSuivisTest, UnAjoutEnTeteGardeLesMouvementsDejaLusALeurPlace) {
  std::mt19937 hasard(7);
  ASSERT_TRUE(store->insererEnTete(cles::mouvements,
                                   {mouvementAuHasard(hasard, 1), mouvementAuHasard(hasard, 2)}));
  auto index = lireIndexMouvements(*store);
  // Once the index is released, this pointer is compared by address and not followed, so the
  // article id is copied first.
  const Mouvement* ancien = index->articles.begin()->second.stockes.front();
  const std::string article = ancien->articleId;
  index.reset();
  json nouveau = json::parse(mouvementAuHasard(hasard, 3).json);
  // Forcing the article puts m3 in the same list as the earlier movement, ahead of it.
  nouveau["articleId"] = article;
  ASSERT_TRUE(store->insererEnTete(cles::mouvements, {versFiche(nouveau)}));
  index = lireIndexMouvements(*store);
  const auto& stockes = index->articles.at(article).stockes;
  ASSERT_GE(stockes.size(), 2u);
  EXPECT_EQ(stockes[0]->id, "m3");
  // Equal addresses, not just equal contents, show that the update kept the existing Mouvement
  // instead of reading it again.
  EXPECT_EQ(stockes[1], ancien);
}

// Equal dates: the movement stored first comes first among them, wherever it was written from.
TEST_F(MouvementsSuivisTest, LesDatesEgalesRestentDansLOrdreStocke) {
  // One call is one front insert, so the first movement given becomes the first stored.
  auto ecrire = [&](std::vector<json> liste) {
    std::vector<Fiche> fiches;
    for (const json& m : liste) fiches.push_back(versFiche(m));
    ASSERT_TRUE(store->insererEnTete(cles::mouvements, fiches));
  };
  auto m = [](const char* id, const char* date, double q, const char* type, double cout) {
    return json{{"id", id},      {"date", date}, {"articleId", "a"},
                {"quantite", q}, {"type", type}, {"coutUnitaire", cout}};
  };
  ecrire({m("m1", "2025-01-01T00:00:00.000Z", 10, "initial", 100)});
  // Reading here builds the index from m1 alone, so the next write has to be merged into it;
  // otherwise the three would be indexed together from scratch.
  lireIndexMouvements(*store);
  // Stored order: achat, vente, initial. By date: initial, then achat before vente.
  ecrire({m("m3", "2025-01-02T00:00:00.000Z", 10, "achat", 300),
          m("m2", "2025-01-02T00:00:00.000Z", -10, "vente", 100)});
  const auto index = lireIndexMouvements(*store);
  std::vector<std::string> ordre;
  for (const Mouvement* p : index->articles.at("a").parDate) ordre.push_back(p->id);
  EXPECT_EQ(ordre, (std::vector<std::string>{"m1", "m3", "m2"}));
  EXPECT_DOUBLE_EQ(coutMoyen(*index, "a"), coutMoyen(*lireMouvements(*store), "a"));
  // m1 leaves 10 at 100, then m3 gives (1000 + 3000) / 20 = 200. With the sale m2 first the
  // quantity would be 0 and the purchase would set 300.
  EXPECT_DOUBLE_EQ(coutMoyen(*index, "a"), 200);
}

TEST_F(MouvementsSuivisTest, EcrituresAuHasardCommeUneLectureNeuve) {
  std::mt19937 hasard(2025);
  auto tirage = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(hasard); };
  int numero = 0;
  // An index kept across later writes, with the text it gave when it was read.
  struct Tenu {
    std::shared_ptr<const IndexMouvements> index;
    std::map<std::string, std::vector<std::string>> lu;
  };
  std::vector<Tenu> tenus;
  for (int pas = 0; pas < 150; ++pas) {
    SCOPED_TRACE("pas " + std::to_string(pas));
    // Seven draws in ten are front inserts; replacing, removing and inserting under a limit get
    // one in ten apiece.
    const int genre = tirage(10);
    if (genre < 7) {
      std::vector<Fiche> fiches;
      // From 0 to 3 records, so an empty insert is also tried and must succeed.
      for (int n = tirage(4); n > 0; --n) fiches.push_back(mouvementAuHasard(hasard, ++numero));
      ASSERT_TRUE(store->insererEnTete(cles::mouvements, fiches));
    } else if (genre == 7) {
      // The number goes up to numero + 1, so the record may be absent; the call must still return
      // true.
      Fiche maj = mouvementAuHasard(hasard, 1 + tirage(numero + 1));
      ASSERT_TRUE(store->remplacerFiche(cles::mouvements, maj));
    } else if (genre == 8) {
      // Numbering starts at 1, so m0 names no record and its removal must succeed too.
      ASSERT_TRUE(store->retirerFiche(cles::mouvements, "m" + std::to_string(tirage(numero + 1))));
    } else {
      ASSERT_TRUE(store->insererEnTeteLimite(cles::mouvements,
                                             {mouvementAuHasard(hasard, ++numero)},
                                             static_cast<std::size_t>(5 + tirage(60))));
    }
    // About half the steps go unread, so the next reading has several writes of different kinds to
    // catch up with.
    if (tirage(2) == 0) continue;
    // A second Store on the same file reads everything afresh.
    auto neuf = Store::ouvrir(fichier());
    const auto index = lireIndexMouvements(*store);
    ASSERT_EQ(enTextes(*index), enTextes(*lireIndexMouvements(*neuf)));
    ASSERT_EQ(enTextes(*lireMouvements(*store)), enTextes(*lireMouvements(*neuf)));
    // A sale costed from the followed index as from a fresh list.
    std::vector<Article> articles(3);
    json vente = {{"numero", "REC-1"}, {"lignes", json::array()}};
    for (int n = 0; n < 3; ++n) {
      articles[n].id = std::string(1, static_cast<char>('a' + n));
      vente["lignes"].push_back({{"articleId", articles[n].id}, {"quantite", 1}});
    }
    std::vector<double> couts;
    // The costs are compared for exact equality: following the writes must not add even a rounding
    // difference.
    for (const Mouvement& m : mouvementsDeVente(vente, articles, *index, 1)) {
      couts.push_back(m.coutUnitaire);
    }
    std::vector<double> attendus;
    for (const Mouvement& m : mouvementsDeVente(vente, articles, *lireMouvements(*neuf), 1)) {
      attendus.push_back(m.coutUnitaire);
    }
    ASSERT_EQ(couts, attendus);
    if (tirage(4) == 0) tenus.push_back({index, enTextes(*index)});
  }
  // Checked after the last write, so an update that altered a shared index in place would show
  // here.
  for (const Tenu& t : tenus) EXPECT_EQ(enTextes(*t.index), t.lu);
}

}  // namespace
}  // namespace kelvo
