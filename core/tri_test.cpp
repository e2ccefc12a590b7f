/*
 * Checks the sort from the request to the sorted rows: how the arguments are read, which clause is
 * chosen, and the French order both in std::sort and in a query run by the Store. The tests of
 * keys and clauses share kCles, whose positions are the column indexes they expect.
 */
#include "core/tri.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/erreurs.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

constexpr std::string_view kCles[] = {"nom", "total"};

TEST(Tri, LaCleEtLeSensDemandes) {
  struct Cas {
    json arguments;
    std::optional<std::size_t> colonne;
    bool descendant;
  };
  // A missing object, a null key and an empty key all mean no sort, and a direction sent without a
  // key is then ignored.
  const Cas cas[] = {{json(), std::nullopt, false},
                     {json::object(), std::nullopt, false},
                     {{{"tri", ""}, {"sens", "desc"}}, std::nullopt, false},
                     {{{"tri", nullptr}}, std::nullopt, false},
                     {{{"tri", "total"}}, 1, false},
                     {{{"tri", "nom"}, {"sens", "asc"}}, 0, false},
                     {{{"tri", "total"}, {"sens", "desc"}}, 1, true}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.arguments.dump());
    const auto tri = triDemande(c.arguments, kCles);
    // Stops the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(tri.has_value(), c.colonne.has_value());
    if (!tri) continue;
    EXPECT_EQ(tri->colonne, *c.colonne);
    EXPECT_EQ(tri->descendant, c.descendant);
  }
}

TEST(Tri, UneCleOuUnSensInconnuEstRefuse) {
  // Keys match whole and by exact case, and the number 1 is not taken as an index. The last two
  // cases send a valid key, so their error can come from the direction alone.
  const std::pair<json, const char*> cas[] = {
      {{{"tri", "prix"}}, "Cette colonne ne peut pas être triée."},
      {{{"tri", "total desc"}}, "Cette colonne ne peut pas être triée."},
      {{{"tri", "Nom"}}, "Cette colonne ne peut pas être triée."},
      {{{"tri", 1}}, "Cette colonne ne peut pas être triée."},
      {{{"tri", "nom"}, {"sens", "DESC"}}, "Le sens du tri doit être croissant ou décroissant."},
      {{{"tri", "nom"}, {"sens", "desc; --"}},
       "Le sens du tri doit être croissant ou décroissant."}};
  for (const auto& [arguments, message] : cas) {
    SCOPED_TRACE(arguments.dump());
    try {
      triDemande(arguments, kCles);
      // Reached when nothing was thrown; without it an accepted value would pass unnoticed.
      ADD_FAILURE() << "accepté";
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

TEST(Tri, LaClauseFixeDeLaCle) {
  // Same order as kCles: "total" has index 1 and so picks the second pair.
  constexpr OrdreSql ordres[] = {{"ORDER BY nom", "ORDER BY nom DESC"},
                                 {"ORDER BY total", "ORDER BY total DESC"}};
  const auto clause = [&](const json& arguments) {
    return ordreSql(triDemande(arguments, kCles), ordres, "ORDER BY rang");
  };
  EXPECT_EQ(clause(json::object()), "ORDER BY rang");
  EXPECT_EQ(clause({{"tri", "total"}}), "ORDER BY total");
  EXPECT_EQ(clause({{"tri", "nom"}, {"sens", "desc"}}), "ORDER BY nom DESC");
}

// The dictionary order: case and accents weigh less than letters, so é sits among the e.
TEST(Tri, OrdreFrancaisDesTextes) {
  std::vector<std::string> noms = {"Zoé",     "élodie", "Emma",  "eric", "Éric",   "Abdou",
                                   "Ibrahim", "ça",     "Cabri", "Œuf",  "Oumarou"};
  // Œ counts as o then e, which puts "Œuf" before "Oumarou"; "ça" precedes "Cabri" as the shorter
  // of two texts that start alike.
  const std::vector<std::string> attendus = {"Abdou", "ça",      "Cabri", "élodie",  "Emma", "eric",
                                             "Éric",  "Ibrahim", "Œuf",   "Oumarou", "Zoé"};
  std::sort(noms.begin(), noms.end(),
            [](const std::string& a, const std::string& b) { return comparerFr(a, b) < 0; });
  EXPECT_EQ(noms, attendus);
  EXPECT_EQ(comparerFr("Awa", "Awa"), 0);
}

// The Store's connection orders by the same collation.
TEST(Tri, LaBaseTrieEnFrancais) {
  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier / "kelvo.sqlite");
  std::vector<std::string> lus;
  // The test installs no collation itself, so the query would fail if the Store had not. In byte
  // order "élodie" would come last, after "Zoé".
  store->lire(
      "SELECT value FROM json_each('[\"Zoé\",\"élodie\",\"Emma\",\"Abdou\"]') "
      "ORDER BY value COLLATE fr",
      {}, [&](const LigneSql& l) { lus.emplace_back(l.texte(0)); });
  EXPECT_EQ(lus, (std::vector<std::string>{"Abdou", "élodie", "Emma", "Zoé"}));
}

}  // namespace
}  // namespace kelvo
