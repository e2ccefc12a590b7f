// Round trips of the stock records through their readers and writers, on odd inputs. The
// expected texts are what the readers gave when each member was still spelled out by hand, so
// moving a record to its table of members cannot change a byte of what is stored.
#include <gtest/gtest.h>

#include <string>

#include "stock/articles.hpp"
#include "stock/inventaire.hpp"
#include "stock/magasins.hpp"
#include "stock/mouvements.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// One stored text and the exact text it must become after one read and one write. nlohmann::json
// keeps object members sorted by name, so the expected text is in alphabetical order whatever the
// order of the input: a movement sent with its id first comes back with articleId first.
struct CasRelu {
  const char* entree;
  const char* attendu;  // versJson(lire(entree)).dump()
};

// Both readers of movements are held to the same expected text here, so a change made to one of
// them alone shows up as a difference.
TEST(LectureFiches, UnMouvementReluPuisReecritDonneLeMemeTexte) {
  // A member of the wrong type falls back to its default and is not converted: quantite "3" gives
  // 0, not 3. Members outside the table, such as extra, zz or quantite2, are written back with
  // their values. Whole numbers lose their decimals, so -0.0 comes out as 0.
  const CasRelu cas[] = {
      {R"({})",
       R"({"articleId":"","coutUnitaire":0,"date":"","id":"","magasinId":"","note":"","quantite":0,"reference":"","type":""})"},
      {R"([1,2])",
       R"({"articleId":"","coutUnitaire":0,"date":"","id":"","magasinId":"","note":"","quantite":0,"reference":"","type":""})"},
      {R"({"id":"m1","date":"2026-01-01T08:00:00.000Z","articleId":"a","magasinId":"s","quantite":2.5,"type":"achat","coutUnitaire":100,"reference":"r","note":"n"})",
       R"({"articleId":"a","coutUnitaire":100,"date":"2026-01-01T08:00:00.000Z","id":"m1","magasinId":"s","note":"n","quantite":2.5,"reference":"r","type":"achat"})"},
      {R"({"id":5,"date":null,"articleId":["x"],"magasinId":{},"quantite":"3","type":7,"coutUnitaire":true,"reference":false,"note":1.5})",
       R"({"articleId":"","coutUnitaire":0,"date":"","id":"","magasinId":"","note":"","quantite":0,"reference":"","type":""})"},
      {R"({"id":"m2","quantite":-1.25,"extra":{"a":1},"zz":[1,2],"note":"garde"})",
       R"({"articleId":"","coutUnitaire":0,"date":"","extra":{"a":1},"id":"m2","magasinId":"","note":"garde","quantite":-1.25,"reference":"","type":"","zz":[1,2]})"},
      {R"({"id":"m3","quantite":1e308,"coutUnitaire":0.1,"type":"vente"})",
       R"({"articleId":"","coutUnitaire":0.1,"date":"","id":"m3","magasinId":"","note":"","quantite":1e+308,"reference":"","type":"vente"})"},
      {R"({"id":"m4","quantite":3,"quantite2":4,"coutUnitaire":-0.0})",
       R"({"articleId":"","coutUnitaire":0,"date":"","id":"m4","magasinId":"","note":"","quantite":3,"quantite2":4,"reference":"","type":""})"},
  };
  // One reader serves all the cases, refused records included, so anything it kept from an earlier
  // record would spoil a later expectation.
  LecteurMouvements rapide;
  for (const CasRelu& c : cas) {
    SCOPED_TRACE(c.entree);
    const json lu = json::parse(c.entree);
    // The comparison is made on text and not on json values, because json equality would accept 5
    // for 5.0 and miss a change in the stored bytes.
    EXPECT_EQ(versJson(lireMouvement(lu)).dump(), c.attendu);
    // The fast reader keeps the same members: identical text whenever it accepts the record
    // (a record without a string id is refused).
    Mouvement m;
    const bool accepte = rapide.lire(c.entree, m);
    // The order of the three conditions matters: indexing a const json by a missing name, or an
    // array by a name, is not allowed, so the kind and the presence are checked first. Here {},
    // [1,2] and the record with id 5 are refused, and the other four are accepted.
    EXPECT_EQ(accepte, lu.is_object() && lu.contains("id") && lu["id"].is_string());
    // After a refusal nothing is expected of m, so it is compared only when the record was
    // accepted.
    if (accepte) EXPECT_EQ(versJson(m).dump(), c.attendu);
  }
}

// The fast reader of the movement lists reads each member of the table as the table's reader
// does: one record per member, once of the right kind and once of a wrong one.
TEST(LectureFiches, LeLecteurRapideLitChaqueMembreDeLaTable) {
  // One value of each JSON kind, with two numbers: a text member finds its right kind in "texte",
  // a numeric one in 12.75 and -3, and the remaining values are wrong kinds for it.
  const json valeurs[] = {"texte", 12.75, -3, true, nullptr, json::array({1}), json{{"a", 1}}};
  LecteurMouvements rapide;
  // The names come from the table itself, so a member added to it is tried here without touching
  // this test.
  for (const std::string_view nom : nomsDesMembres<Mouvement>()) {
    for (const json& valeur : valeurs) {
      json fiche = {{"id", "m"}};
      // The id keeps its text "m", since the fast reader refuses a record whose id is not a
      // string; the other members are tried beside it one at a time.
      if (nom != "id") fiche[std::string(nom)] = valeur;
      SCOPED_TRACE(fiche.dump());
      Mouvement m;
      ASSERT_TRUE(rapide.lire(fiche.dump(), m));
      // Json values are compared here, so 3 and 3.0 count as equal; the exact text is the concern
      // of the test above.
      EXPECT_EQ(versJson(m), versJson(lireMouvement(fiche)));
      // A known member of the wrong kind must be dropped, not filed among the unknown ones, or the
      // writer would find it again in autres.
      EXPECT_TRUE(m.autres.is_null());
    }
  }
}

TEST(LectureFiches, UnMagasinReluPuisReecritDonneLeMemeTexte) {
  // Only a real false makes a store inactive: "non", null and a missing actif all read as true. A
  // text in place of the record gives the defaults throughout.
  const CasRelu cas[] = {
      {R"({})",
       R"({"actif":true,"code":"","id":"","nom":""})"},
      {R"("texte")",
       R"({"actif":true,"code":"","id":"","nom":""})"},
      {R"({"id":"p","code":"MAG-01","nom":"Magasin principal","actif":true})",
       R"({"actif":true,"code":"MAG-01","id":"p","nom":"Magasin principal"})"},
      {R"({"id":"x","actif":false})",
       R"({"actif":false,"code":"","id":"x","nom":""})"},
      {R"({"id":7,"actif":"non","nom":3,"code":null,"couleur":"bleu","ordre":[2]})",
       R"({"actif":true,"code":"","couleur":"bleu","id":"","nom":"","ordre":[2]})"},
      {R"({"id":"y","actif":null,"nom":"Dépôt"})",
       R"({"actif":true,"code":"","id":"y","nom":"Dépôt"})"},
  };
  for (const CasRelu& c : cas) {
    SCOPED_TRACE(c.entree);
    EXPECT_EQ(versJson(lireMagasin(json::parse(c.entree))).dump(), c.attendu);
  }
}

// The one difference from the hand-written writer: a whole stockMin or stockMax was written "5.0"
// and is now written "5", as every other record writes its numbers; both read as the same value.
TEST(LectureFiches, UnArticleReluPuisReecritDonneLeMemeTexte) {
  // Prices become whole numbers with halves going up: 99.5 gives 100, 0.5 gives 1, 1.4999 gives 1
  // and -2.5 gives -2. A price of 1e30 stops at the largest 64-bit integer instead of overflowing.
  // The stock limits keep their decimals. A missing or mistyped unite becomes "pièce", while an
  // empty one stays empty.
  const CasRelu cas[] = {
      {R"({})",
       R"({"actif":true,"categorie":"","code":"","codeBarres":"","creeLe":"","id":"","nom":"","prixAchat":0,"prixVente":0,"stockMax":0,"stockMin":0,"type":"article","unite":"pièce"})"},
      {R"([1])",
       R"({"actif":true,"categorie":"","code":"","codeBarres":"","creeLe":"","id":"","nom":"","prixAchat":0,"prixVente":0,"stockMax":0,"stockMin":0,"type":"article","unite":"pièce"})"},
      {R"({"id":"a1","code":"ART-0001","nom":"Riz 25 kg","type":"article","categorie":"céréales","unite":"sac","prixVente":18500,"prixAchat":16000,"codeBarres":"6001","stockMin":5,"stockMax":20.5,"actif":true,"creeLe":"2025-03-14T09:26:53.589Z"})",
       R"({"actif":true,"categorie":"céréales","code":"ART-0001","codeBarres":"6001","creeLe":"2025-03-14T09:26:53.589Z","id":"a1","nom":"Riz 25 kg","prixAchat":16000,"prixVente":18500,"stockMax":20.5,"stockMin":5,"type":"article","unite":"sac"})"},
      {R"({"id":5,"code":null,"nom":7,"type":null,"categorie":[],"unite":3,"prixVente":"12","prixAchat":99.5,"codeBarres":null,"stockMin":"x","stockMax":{},"actif":"non","creeLe":1,"inconnu":[1]})",
       R"({"actif":true,"categorie":"","code":"","codeBarres":"","creeLe":"","id":"","inconnu":[1],"nom":"","prixAchat":100,"prixVente":0,"stockMax":0,"stockMin":0,"type":"article","unite":"pièce"})"},
      {R"({"id":"a2","type":"service","prixVente":1e30,"prixAchat":-2.5,"stockMin":-1.25,"actif":false,"origine":"import"})",
       R"({"actif":false,"categorie":"","code":"","codeBarres":"","creeLe":"","id":"a2","nom":"","origine":"import","prixAchat":-2,"prixVente":9223372036854775807,"stockMax":0,"stockMin":-1.25,"type":"service","unite":"pièce"})"},
      {R"({"id":"a3","actif":null,"unite":"","prixVente":0.5,"prixAchat":1.4999})",
       R"({"actif":true,"categorie":"","code":"","codeBarres":"","creeLe":"","id":"a3","nom":"","prixAchat":1,"prixVente":1,"stockMax":0,"stockMin":0,"type":"article","unite":""})"},
  };
  for (const CasRelu& c : cas) {
    SCOPED_TRACE(c.entree);
    EXPECT_EQ(versJson(lireArticle(json::parse(c.entree))).dump(), c.attendu);
  }
}

TEST(LectureFiches, UnInventaireReluPuisReecritDonneLeMemeTexte) {
  // A compte that is missing or not a number is null, which stays distinct from a count of 0.
  // Entries of lignes that are not objects are dropped, while {} is kept with its defaults, so the
  // four entries of i2 give three lines. Unknown members survive inside a line too, and valideLe
  // is written only when it holds a non-empty text.
  const CasRelu cas[] = {
      {R"({})",
       R"({"date":"","id":"","lignes":[],"magasinId":"","numero":"","statut":""})"},
      {R"("texte")",
       R"({"date":"","id":"","lignes":[],"magasinId":"","numero":"","statut":""})"},
      {R"({"id":"i1","numero":"INV-2025-000001","date":"2025-03-14T09:26:53.589Z","magasinId":"principal","statut":"validé","lignes":[{"articleId":"a","attendu":10,"compte":8},{"articleId":"b","attendu":2.5,"compte":null}],"valideLe":"2025-03-15T10:00:00.000Z"})",
       R"({"date":"2025-03-14T09:26:53.589Z","id":"i1","lignes":[{"articleId":"a","attendu":10,"compte":8},{"articleId":"b","attendu":2.5,"compte":null}],"magasinId":"principal","numero":"INV-2025-000001","statut":"validé","valideLe":"2025-03-15T10:00:00.000Z"})"},
      {R"({"id":"i2","numero":5,"statut":"en cours","lignes":[{"articleId":"a","attendu":"x","compte":2,"lot":1},"malformée",{"articleId":7,"compte":"trois"},{}],"valideLe":"","auteur":"awa"})",
       R"({"auteur":"awa","date":"","id":"i2","lignes":[{"articleId":"a","attendu":0,"compte":2,"lot":1},{"articleId":"","attendu":0,"compte":null},{"articleId":"","attendu":0,"compte":null}],"magasinId":"","numero":"","statut":"en cours"})"},
      {R"({"id":"i3","lignes":{"a":1},"valideLe":12,"magasinId":null})",
       R"({"date":"","id":"i3","lignes":[],"magasinId":"","numero":"","statut":""})"},
      {R"({"id":"i4","lignes":[{"attendu":-3,"compte":0.125,"attendu2":1}],"valideLe":"2025-04-01T00:00:00.000Z"})",
       R"({"date":"","id":"i4","lignes":[{"articleId":"","attendu":-3,"attendu2":1,"compte":0.125}],"magasinId":"","numero":"","statut":"","valideLe":"2025-04-01T00:00:00.000Z"})"},
  };
  for (const CasRelu& c : cas) {
    SCOPED_TRACE(c.entree);
    EXPECT_EQ(versJson(lireInventaire(json::parse(c.entree))).dump(), c.attendu);
  }
}

}  // namespace
}  // namespace kelvo
