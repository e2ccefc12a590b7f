/*
 * Checks the merged list of a client's operations and the statement printed from it. A shared
 * fixture holds sales and payments for one client, with a cancelled one of each kind and another
 * client's sale as intruders. One test compares the order of the numbers in both directions; the
 * other prints the page, cuts it back into cells with rangees and follows the balance row by row.
 */
#include "vente/releve.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/pays.hpp"
#include "core/test_fuseau.hpp"
#include "core/traduction.hpp"

namespace kelvo {
namespace {

// Noon stays on the same calendar day once isoUtc converts it from the fixture's time zone to UTC.
std::int64_t midi(int mois, int jour) { return instantLocal(2025, mois, jour, 12, 0, 0); }

Vente vente(std::string numero, std::string clientId, int jour, std::int64_t total,
            std::int64_t paye, bool annulee = false) {
  Vente v;
  // The id is copied before the next line moves numero away; swapping the two would leave the id
  // unspecified.
  v.id = numero;
  v.numero = std::move(numero);
  v.clientId = std::move(clientId);
  v.date = isoUtc(midi(3, jour));
  v.total = total;
  v.paye = paye;
  v.annulee = annulee;
  return v;
}

Encaissement paiement(std::string numero, std::string clientId, int jour, std::int64_t montant,
                      bool annule = false) {
  Encaissement e;
  e.id = numero;
  e.numero = std::move(numero);
  e.clientId = std::move(clientId);
  e.date = isoUtc(midi(3, jour));
  e.montant = montant;
  e.annule = annule;
  return e;
}

// The cells of each table row of the page, as text, in order.
std::vector<std::vector<std::string>> rangees(const std::string& html) {
  std::vector<std::vector<std::string>> resultat;
  const std::regex rangee("<tr[^>]*>(.*?)</tr>");
  // This pattern would also match a thead tag, so it is applied only to the inside of a row.
  // Captured text keeps its HTML escapes.
  const std::regex cellule("<t[dh][^>]*>(.*?)</t[dh]>");
  for (auto r = std::sregex_iterator(html.begin(), html.end(), rangee); r != std::sregex_iterator();
       ++r) {
    // A named copy is needed because the inner iterators point into this string while they
    // advance.
    const std::string contenu = (*r)[1];
    std::vector<std::string> cellules;
    for (auto c = std::sregex_iterator(contenu.begin(), contenu.end(), cellule);
         c != std::sregex_iterator(); ++c) {
      cellules.push_back((*c)[1]);
    }
    resultat.push_back(cellules);
  }
  return resultat;
}

class ReleveTest : public ::testing::Test {
 protected:
  // Must stay the first member: members are built in declaration order, and the dates below are
  // computed in local time.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  Traducteur fr{"fr", *trouverPays("NE"), nullptr};
  // By day, client a has REC-1, ENC-1, REC-2 (cancelled), ENC-2, ENC-X (cancelled) and REC-3, so
  // sales and payments have to be interleaved.
  const ListeVentes ventes{vente("REC-3", "a", 9, 4000, 0), vente("REC-2", "a", 5, 2000, 0, true),
                           vente("REC-9", "b", 4, 9000, 0), vente("REC-1", "a", 1, 10000, 2000)};
  const std::vector<Encaissement> paiements{paiement("ENC-2", "a", 6, 3000),
                                            paiement("ENC-X", "a", 7, 500, true),
                                            paiement("ENC-1", "a", 3, 1000)};
};

TEST_F(ReleveTest, OperationsDuClientDansLesDeuxOrdres) {
  auto numeros = [](const std::vector<OperationClient>& ops) {
    std::vector<std::string> n;
    for (const OperationClient& op : ops) n.push_back(op.numero);
    return n;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(numeros(operationsClient(ventes, paiements, "a", false, false)),
            (V{"REC-1", "ENC-1", "ENC-2", "REC-3"}));
  // avecAnnulees brings back the cancelled sale REC-2 but not the cancelled payment ENC-X.
  EXPECT_EQ(numeros(operationsClient(ventes, paiements, "a", true, true)),
            (V{"REC-3", "ENC-2", "REC-2", "ENC-1", "REC-1"}));
  const auto ops = operationsClient(ventes, paiements, "a", true, true);
  EXPECT_TRUE(ops[2].annulee);
  EXPECT_FALSE(ops[1].vente);
  EXPECT_EQ(ops[1].montant, 0);
  EXPECT_EQ(ops[1].paye, 3000);
  EXPECT_TRUE(operationsClient(ventes, paiements, "z", true, true).empty());
}

TEST_F(ReleveTest, LignesSoldeCumuleEtResteAPayer) {
  Client c;
  c.id = "a";
  c.code = "CLI-0004";
  c.nom = "Awa <b>Diallo</b>";
  // Once the rest is written off the client owes nothing, while the running balance says 8 000.
  const std::string html =
      imprimerReleve(c, ventes, paiements, 0, {{"nom", "Boutique & Fils"}}, midi(3, 10), fr);
  const auto r = rangees(html);
  const std::string nnbsp = "\u202f";
  using V = std::vector<std::string>;
  // One heading row, four operations and the closing row; the assertion stops the test before a
  // missing row is indexed.
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0], (V{"Date", "Opération", "Acheté", "Payé", "Reste dû"}));
  EXPECT_EQ(r[1], (V{"01/03/2025", "Vente REC-1", "10" + nnbsp + "000 FCFA",
                     "2" + nnbsp + "000 FCFA", "8" + nnbsp + "000 FCFA"}));
  EXPECT_EQ(r[2], (V{"03/03/2025", "Paiement ENC-1", "", "1" + nnbsp + "000 FCFA",
                     "7" + nnbsp + "000 FCFA"}));
  // ENC-2 takes 3000 off the 7000 left by the row above.
  EXPECT_EQ(r[3][4], "4" + nnbsp + "000 FCFA");
  // 4000 bought and nothing paid raises 4000 to 8000, with the paid cell blank; the cancelled 2000
  // of REC-2 never enters the balance.
  EXPECT_EQ(r[4], (V{"09/03/2025", "Vente REC-3", "4" + nnbsp + "000 FCFA", "",
                     "8" + nnbsp + "000 FCFA"}));
  // Only two cells, as the label spans four columns; the 0 is the du argument, not the balance of
  // 8000.
  EXPECT_EQ(r[5], (V{"Reste à payer", "0 FCFA"}));
  // Looked up in the raw page because rangees drops the tags' attributes.
  EXPECT_NE(html.find("<tr class=\"tot\"><td colspan=\"4\">"), std::string::npos);

  EXPECT_NE(html.find("<title>Relevé CLI-0004</title>"), std::string::npos);
  EXPECT_NE(html.find("RELEVÉ DE COMPTE"), std::string::npos);
  EXPECT_NE(html.find("CLI-0004 · Awa &lt;b&gt;Diallo&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<b>Diallo"), std::string::npos) << "names are text, never markup";
  EXPECT_NE(html.find("Boutique &amp; Fils"), std::string::npos);
  EXPECT_NE(html.find("10/03/2025"), std::string::npos) << "today's date";
}

}  // namespace
}  // namespace kelvo
