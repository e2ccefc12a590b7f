// Round trips of the client and document records through their readers and writers, on odd
// inputs. The expected texts are what the readers gave when each member was still spelled out
// by hand, so moving a record to its table of members cannot change what is stored.
#include <gtest/gtest.h>

#include <string>

#include "vente/clients.hpp"
#include "vente/documents.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// One round trip, compared byte for byte: entree is parsed, read and written again, and attendu
// has its keys in alphabetical order because nlohmann::json sorts them.
struct CasRelu {
  const char* entree;
  const char* attendu;  // versJson(lire(entree)).dump()
};

// plafond is neither rounded nor bounded: 2500.75 and -10 come back as they were, while a text
// gives 0. Unknown members (zone, couleur) are carried through whatever their type.
TEST(LectureFichesClients, UnClientReluPuisReecritDonneLeMemeTexte) {
  const CasRelu cas[] = {
      {R"({})",
       R"({"adresse":"","code":"","creeLe":"","id":"","nom":"","note":"","plafond":0,"telephone":""})"},
      {R"(null)",
       R"({"adresse":"","code":"","creeLe":"","id":"","nom":"","note":"","plafond":0,"telephone":""})"},
      {R"({"id":"c1","code":"CLI-0001","nom":"Awa Diallo","telephone":"+227 90 00 00 00","adresse":"Niamey","plafond":50000,"note":"n","creeLe":"2025-03-01T08:00:00.000Z"})",
       R"({"adresse":"Niamey","code":"CLI-0001","creeLe":"2025-03-01T08:00:00.000Z","id":"c1","nom":"Awa Diallo","note":"n","plafond":50000,"telephone":"+227 90 00 00 00"})"},
      {R"({"id":1,"code":[],"nom":null,"telephone":90,"adresse":{},"plafond":"beaucoup","note":true,"creeLe":2.5,"zone":"Nord"})",
       R"({"adresse":"","code":"","creeLe":"","id":"","nom":"","note":"","plafond":0,"telephone":"","zone":"Nord"})"},
      {R"({"id":"c2","plafond":2500.75,"couleur":["bleu"]})",
       R"({"adresse":"","code":"","couleur":["bleu"],"creeLe":"","id":"c2","nom":"","note":"","plafond":2500.75,"telephone":""})"},
      {R"({"id":"c3","plafond":-10})",
       R"({"adresse":"","code":"","creeLe":"","id":"c3","nom":"","note":"","plafond":-10,"telephone":""})"},
  };
  // A mismatch does not stop the loop, and the trace tells which input caused it.
  for (const CasRelu& c : cas) {
    SCOPED_TRACE(c.entree);
    EXPECT_EQ(versJson(lireClient(json::parse(c.entree))).dump(), c.attendu);
  }
}

// The defaults are not all empty: statut falls back to "ouvert" when absent or not a text, and the
// quantite of a line to 1, even for the text "2". A line that is not an object is dropped here, so
// the three entries of d2 give two lines. The total is rounded (1999.5 gives 2000), but
// prixUnitaire keeps 99.5. venteNumero is written just for a text that is not empty: "" and 7 both
// vanish instead of passing through like the unknown couleur.
TEST(LectureFichesClients, UnDocumentReluPuisReecritDonneLeMemeTexte) {
  const CasRelu cas[] = {
      {R"({})",
       R"({"clientId":null,"date":"","id":"","lignes":[],"note":"","numero":"","remise":0,"statut":"ouvert","total":0,"type":"","validite":null})"},
      {R"([])",
       R"({"clientId":null,"date":"","id":"","lignes":[],"note":"","numero":"","remise":0,"statut":"ouvert","total":0,"type":"","validite":null})"},
      {R"({"id":"d1","type":"devis","numero":"DEV-2026-000001","date":"2026-01-10T08:00:00.000Z","clientId":"c1","lignes":[{"articleId":"a","libelle":"Riz","quantite":2,"prixUnitaire":25000,"remise":0}],"remise":0,"total":50000,"validite":"2026-02-09","note":"","statut":"converti","venteNumero":"FAC-2026-000001"})",
       R"({"clientId":"c1","date":"2026-01-10T08:00:00.000Z","id":"d1","lignes":[{"articleId":"a","libelle":"Riz","prixUnitaire":25000,"quantite":2,"remise":0}],"note":"","numero":"DEV-2026-000001","remise":0,"statut":"converti","total":50000,"type":"devis","validite":"2026-02-09","venteNumero":"FAC-2026-000001"})"},
      {R"({"id":"d2","type":"commande","numero":12,"clientId":5,"lignes":[1,{"libelle":"Riz"},{"articleId":null,"quantite":"2","prixUnitaire":99.5}],"remise":"beaucoup","total":1999.5,"validite":false,"statut":3,"venteNumero":"","couleur":"bleu"})",
       R"({"clientId":null,"couleur":"bleu","date":"","id":"d2","lignes":[{"articleId":null,"libelle":"Riz","prixUnitaire":0,"quantite":1,"remise":0},{"articleId":null,"libelle":"","prixUnitaire":99.5,"quantite":1,"remise":0}],"note":"","numero":"","remise":0,"statut":"ouvert","total":2000,"type":"commande","validite":null})"},
      {R"({"id":"d3","clientId":null,"lignes":"non","validite":null,"statut":"annulé","venteNumero":7,"note":["x"]})",
       R"({"clientId":null,"date":"","id":"d3","lignes":[],"note":"","numero":"","remise":0,"statut":"annulé","total":0,"type":"","validite":null})"},
  };
  // clientId and validite come back as null, not "", when they hold another type, such as 5 or
  // false: the writer keeps "no client" distinct from an empty id.
  for (const CasRelu& c : cas) {
    SCOPED_TRACE(c.entree);
    // The input must be valid JSON, as json::parse would throw before the reader is reached.
    EXPECT_EQ(versJson(lireDocument(json::parse(c.entree))).dump(), c.attendu);
  }
}

}  // namespace
}  // namespace kelvo
