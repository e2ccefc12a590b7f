/*
 * One table per record type, membres(), drives reading from JSON, writing back, the indexed
 * columns and the store's derived table. The first test sends JSON text through a record and
 * compares what is written. The second checks names, columns and values without a store, and the
 * third queries a table derived from records in a temporary SQLite file.
 */
#include "core/membres.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using ::testing::ElementsAre;
using nlohmann::json;

struct Ligne {
  std::optional<std::string> articleId;
  // An element whose quantite is not a number keeps this 1: {"quantite":"2"} in the second case
  // below comes back as 1, not 2.
  double quantite = 1;
  static constexpr auto membres() {
    return std::tuple{membre("articleId", &Ligne::articleId), membre("quantite", &Ligne::quantite)};
  }
};

struct Piece {
  std::string id;
  std::string date;
  std::string origine = "caisse";
  std::int64_t total = 0;
  bool annulee = false;
  std::string motif;
  std::optional<std::string> clientId;
  std::vector<Ligne> lignes;
  std::vector<std::string> etiquettes;
  json autres;
  // Decides from the whole record whether motif is written: in the cases below it comes back only
  // where annulee was read as true.
  static bool estAnnulee(const Piece& p) { return p.annulee; }
  // The order here is also the order of the indexed columns, which the second test addresses by
  // position.
  static constexpr auto membres() {
    return std::tuple{membre("id", &Piece::id),
                      membre("date", &Piece::date).indexe(),
                      membre("origine", &Piece::origine),
                      membre("total", &Piece::total).indexe(),
                      membre("annulee", &Piece::annulee).indexe(),
                      membre("motif", &Piece::motif).siEcrit(&Piece::estAnnulee),
                      membre("clientId", &Piece::clientId).indexe(),
                      membre("lignes", &Piece::lignes),
                      membre("etiquettes", &Piece::etiquettes),
                      inconnus(&Piece::autres)};
  }
};

struct CasLecture {
  const char* json;
  const char* relu;  // what writing the read record gives
};

TEST(Membres, ReadingIsTolerantAndWritingGivesBackEveryMemberItRead) {
  const CasLecture cas[] = {
      // Every member of the wrong kind keeps its default; unknown members come back first.
      {R"({"id":1,"date":null,"origine":5,"total":"x","annulee":"oui","clientId":7,"lignes":{},"x":[1]})",
       R"({"x":[1],"id":"","date":"","origine":"caisse","total":0,"annulee":false,"clientId":null,"lignes":[],"etiquettes":[]})"},
      // Amounts are rounded halves upward; list elements of another kind are skipped.
      {R"({"id":"a","total":2.5,"lignes":[{"articleId":"p","quantite":0.25},3,{"quantite":"2"}],"etiquettes":["t",1]})",
       R"({"id":"a","date":"","origine":"caisse","total":3,"annulee":false,"clientId":null,"lignes":[{"articleId":"p","quantite":0.25},{"articleId":null,"quantite":1}],"etiquettes":["t"]})"},
      // A member written only when set appears once the record is cancelled.
      {R"({"id":"b","total":-2.5,"annulee":true,"motif":"erreur","clientId":"c"})",
       R"({"id":"b","date":"","origine":"caisse","total":-2,"annulee":true,"motif":"erreur","clientId":"c","lignes":[],"etiquettes":[]})"},
      {"[1,2]", R"({"id":"","date":"","origine":"caisse","total":0,"annulee":false,"clientId":null,"lignes":[],"etiquettes":[]})"},
  };
  for (const CasLecture& c : cas) {
    const Piece p = lireMembres<Piece>(json::parse(c.json));
    // The expected text is parsed and dumped again, so neither its spacing nor its key order
    // counts. Comparing texts is stricter than comparing json values, for which 1 and 1.0 are
    // equal: a default quantite must come back as 1 although it is held in a double.
    EXPECT_EQ(ecrireMembres(p).dump(), json::parse(c.relu).dump()) << c.json;
  }
}

TEST(Membres, KnownNamesAndIndexedColumnsComeFromTheSameTable) {
  EXPECT_TRUE(membreConnu<Piece>("motif"));
  // autres is the field that collects unknown members, not a name found in the JSON.
  EXPECT_FALSE(membreConnu<Piece>("autres"));
  EXPECT_THAT(colonnesIndexees<Piece>(),
              ElementsAre("date TEXT", "total INTEGER", "annulee INTEGER", "clientId TEXT"));
  Piece p;
  p.date = "2025-01-02";
  p.total = 12;
  p.annulee = true;
  // One value per column: the bool at 2 becomes the integer 1, and clientId at 3, never set,
  // becomes null.
  const auto valeurs = valeursIndexees(p);
  ASSERT_EQ(valeurs.size(), 4u);
  EXPECT_EQ(std::get<std::string>(valeurs[0]), "2025-01-02");
  EXPECT_EQ(std::get<std::int64_t>(valeurs[2]), 1);
  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(valeurs[3]));
}

TEST(Membres, TheIndexTableOfACollectionSelectsRecordsWithoutReadingThemAll) {
  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier / "k.sqlite");
  std::vector<Fiche> fiches;
  for (int i = 0; i < 5; ++i) {
    Piece p;
    p.id = "p" + std::to_string(i);
    p.date = "2025-01-0" + std::to_string(i + 1);
    p.total = i * 10;
    p.clientId = i % 2 ? std::optional<std::string>("c") : std::nullopt;
    fiches.push_back(Fiche{p.id, ecrireMembres(p).dump()});
  }
  ASSERT_TRUE(store->remplacerCollection(cles::ventes, fiches));
  // The collection is already written, so deriving builds the table from its five records. Each
  // derived row carries the rang of its record, which the join below relies on.
  store->deriver(tableIndex<Piece>("essai_pieces", cles::ventes));
  std::vector<std::string> ids;
  store->lire(
      "SELECT f.id FROM essai_pieces t JOIN fiches f ON f.rang = t.rang "
      "WHERE t.clientId = ?1 AND t.date >= ?2 ORDER BY t.rang",
      {std::string("c"), std::string("2025-01-03")},
      [&](const LigneSql& l) { ids.emplace_back(l.texte(0)); });
  // The client keeps p1 and p3 (odd i), the date keeps p2, p3 and p4: only p3 meets both.
  EXPECT_THAT(ids, ElementsAre("p3"));
  EXPECT_EQ(store->lireEntier("SELECT sum(total) FROM essai_pieces", {}), 100);
  // ecartsDerivee rebuilds the table inside a savepoint that it undoes, and returns the rows that
  // differ from those kept.
  EXPECT_TRUE(store->ecartsDerivee("essai_pieces").empty());
}

}  // namespace
}  // namespace kelvo
