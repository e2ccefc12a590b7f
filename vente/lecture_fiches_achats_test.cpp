// Round trips of the purchase records through their readers and writers, on odd inputs. The
// expected texts are what the readers gave when each member was still spelled out by hand, so
// moving a record to its table of members cannot change a byte of what is stored.
#include <gtest/gtest.h>

#include <string>

#include "vente/achats.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// One round trip: a stored text and the exact text the writer must give back. The comparison is on
// bytes, and nlohmann::json sorts object keys, so attendu lists its members alphabetically
// whatever their order in entree.
struct CasRelu {
  const char* entree;
  const char* attendu;  // versJson(lire(entree)).dump()
};

// A text member that is absent, null or of another type reads as "", with no conversion: the
// number 770 for telephone becomes "", not "770". A member the record does not know, such as
// ville, must come out unchanged, or saving a supplier would lose it.
TEST(LectureFichesAchats, UnFournisseurReluPuisReecritDonneLeMemeTexte) {
  const CasRelu cas[] = {
      {R"({})",
       R"({"adresse":"","code":"","creeLe":"","id":"","nom":"","note":"","telephone":""})"},
      {R"(null)",
       R"({"adresse":"","code":"","creeLe":"","id":"","nom":"","note":"","telephone":""})"},
      {R"({"id":"f1","code":"FOU-0001","nom":"Sow","telephone":"77","adresse":"Dakar","note":"n","creeLe":"2026-01-01T00:00:00.000Z"})",
       R"({"adresse":"Dakar","code":"FOU-0001","creeLe":"2026-01-01T00:00:00.000Z","id":"f1","nom":"Sow","note":"n","telephone":"77"})"},
      {R"({"id":1,"code":[],"nom":null,"telephone":770,"adresse":{},"note":true,"creeLe":2.5,"ville":"Thiès"})",
       R"({"adresse":"","code":"","creeLe":"","id":"","nom":"","note":"","telephone":"","ville":"Thiès"})"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every broken case.
  for (const CasRelu& c : cas) {
    // Names the input in the failure message, since all the cases share one assertion.
    SCOPED_TRACE(c.entree);
    // json::parse throws on bad syntax, so each entree has to be valid JSON; the oddness lies in
    // the types and the missing members.
    EXPECT_EQ(versJson(lireFournisseur(json::parse(c.entree))).dump(), c.attendu);
  }
}

TEST(LectureFichesAchats, UnAchatReluPuisReecritDonneLeMemeTexte) {
  const CasRelu cas[] = {
      {R"({})",
       R"({"annule":false,"date":"","echeance":null,"fournisseurId":"","frais":0,"id":"","lignes":[],"magasinId":"","mode":"","note":"","numero":"","paye":0,"total":0})"},
      {R"([])",
       R"({"annule":false,"date":"","echeance":null,"fournisseurId":"","frais":0,"id":"","lignes":[],"magasinId":"","mode":"","note":"","numero":"","paye":0,"total":0})"},
      // A line that is not an object still gives a line (all defaults), as it always did.
      {R"({"id":"a1","numero":"ACH-2026-000001","date":"2026-02-01T10:00:00.000Z","fournisseurId":"f1","magasinId":"p","lignes":[{"articleId":"x","libelle":"Riz","quantite":2.5,"prixUnitaire":1000.5,"lot":"L1"},7,{"quantite":"2","prixUnitaire":-0.5}],"frais":100.4,"total":2600.5,"paye":0,"mode":"Crédit","echeance":"2026-03-01","note":"n","annule":false,"motifAnnulation":"oublié","bon":12})",
       R"({"annule":false,"bon":12,"date":"2026-02-01T10:00:00.000Z","echeance":"2026-03-01","fournisseurId":"f1","frais":100,"id":"a1","lignes":[{"articleId":"x","libelle":"Riz","prixUnitaire":1001,"quantite":2.5},{"articleId":"","libelle":"","prixUnitaire":0,"quantite":0},{"articleId":"","libelle":"","prixUnitaire":0,"quantite":0}],"magasinId":"p","mode":"Crédit","note":"n","numero":"ACH-2026-000001","paye":0,"total":2601})"},
      {R"({"id":"a2","lignes":"non","frais":"5","total":null,"paye":true,"echeance":5,"annule":true})",
       R"({"annule":true,"date":"","echeance":null,"fournisseurId":"","frais":0,"id":"a2","lignes":[],"magasinId":"","mode":"","motifAnnulation":"","note":"","numero":"","paye":0,"total":0})"},
      {R"({"id":"a3","annule":true,"motifAnnulation":"erreur","echeance":null,"lignes":[]})",
       R"({"annule":true,"date":"","echeance":null,"fournisseurId":"","frais":0,"id":"a3","lignes":[],"magasinId":"","mode":"","motifAnnulation":"erreur","note":"","numero":"","paye":0,"total":0})"},
      {R"({"id":"a4","annule":"oui","motifAnnulation":"gardé?","total":1e3,"paye":-2.5})",
       R"({"annule":false,"date":"","echeance":null,"fournisseurId":"","frais":0,"id":"a4","lignes":[],"magasinId":"","mode":"","note":"","numero":"","paye":-2,"total":1000})"},
  };
  // The null echeance in the expected texts covers three inputs: absent, null and the number 5.
  for (const CasRelu& c : cas) {
    SCOPED_TRACE(c.entree);
    // Numbers are compared as printed, so 1e3 has to come back as 1000 and not as 1000.0.
    EXPECT_EQ(versJson(lireAchat(json::parse(c.entree))).dump(), c.attendu);
  }
}

// Unlike the amounts of a purchase, montant is not rounded: 1500.75 comes back whole, and 2000
// stays an integer in the text. An amount sent as text ("1500") counts as 0. An unknown member is
// kept even when it is an object, as recu shows.
TEST(LectureFichesAchats, UnPaiementFournisseurReluPuisReecritDonneLeMemeTexte) {
  const CasRelu cas[] = {
      {R"({})",
       R"({"date":"","fournisseurId":"","id":"","mode":"","montant":0,"note":"","numero":""})"},
      {R"("x")",
       R"({"date":"","fournisseurId":"","id":"","mode":"","montant":0,"note":"","numero":""})"},
      {R"({"id":"p1","numero":"PAF-2026-000001","date":"2026-02-02T00:00:00.000Z","fournisseurId":"f1","montant":1500.75,"mode":"Banque","note":"n"})",
       R"({"date":"2026-02-02T00:00:00.000Z","fournisseurId":"f1","id":"p1","mode":"Banque","montant":1500.75,"note":"n","numero":"PAF-2026-000001"})"},
      {R"({"id":"p2","montant":"1500","mode":3,"note":null,"recu":{"n":1}})",
       R"({"date":"","fournisseurId":"","id":"p2","mode":"","montant":0,"note":"","numero":"","recu":{"n":1}})"},
      {R"({"id":"p3","montant":2000,"fournisseurId":["f"]})",
       R"({"date":"","fournisseurId":"","id":"p3","mode":"","montant":2000,"note":"","numero":""})"},
  };
  // The bare string "x" is in the table because a record that is not an object must read as an
  // empty one, not throw.
  for (const CasRelu& c : cas) {
    SCOPED_TRACE(c.entree);
    EXPECT_EQ(versJson(lirePaiementFournisseur(json::parse(c.entree))).dump(), c.attendu);
  }
}

}  // namespace
}  // namespace kelvo
