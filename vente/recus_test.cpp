/*
 * Checks the printouts by rendering sample records held in memory and searching the HTML for
 * expected fragments, in order, then for fragments that must be absent. Each test starts from a
 * shared sample sale, client or payment and changes only the fields its case needs. The fixture
 * sets the time zone, on which the expected local hours depend.
 */
#include "vente/recus.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pays.hpp"
#include "core/test_fuseau.hpp"
#include "core/test_impression.hpp"
#include "core/traduction.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Built once and shared by the tests. It has no dictionary, so the expected texts are the French
// source texts themselves.
const Traducteur& francais() {
  static const Traducteur t("fr", *trouverPays("NE"), nullptr);
  return t;
}

// The French money text: narrow no-break space between groups.
std::string f(const char* chiffres) {
  std::string texte;
  // Lets the tests write amounts with ordinary spaces: in f("1 250") the space becomes the group
  // separator and the digits are copied one by one.
  for (const char* c = chiffres; *c; ++c) texte += *c == ' ' ? "\u202F" : std::string(1, *c);
  return texte + " FCFA";
}

// The figures agree with each other and must be changed together: 2 × 1249.8 = 2499.6 rounds to 2
// 500, 1 500 − 100 = 1 400, and 3 900 less the 400 discount gives the total of 3 500. With 1 000
// paid, 2 500 remains. The label and the seller hold characters that need escaping.
Vente venteACredit() {
  Vente v;
  v.id = "v1";
  v.numero = "REC-2025-000012";
  v.date = "2025-03-14T09:26:53.589Z";
  v.clientId = "c1";
  v.lignes = {{"a1", "Riz <25 kg>", 2, 1249.8, 0}, {std::nullopt, "Réparation", 1, 1500, 100}};
  v.remise = 400;
  v.total = 3500;
  v.paye = 1000;
  v.mode = "Espèces";
  v.echeance = "2025-03-21";
  v.vendeur = "Awa & Co";
  v.magasinId = "principal";
  return v;
}

Client client() {
  Client c;
  c.id = "c1";
  // The quotes check the escaping of a client's name. The code is left unset, so a test that
  // prints it sets its own.
  c.nom = "Issa \"le grand\"";
  c.telephone = "+227 90 00 00 00";
  c.adresse = "Quartier Plateau";
  return c;
}

// The empty region checks that the place is printed without a dangling separator.
const json kEntreprise = {{"nom", "Boutique <Awa>"},
                          {"type", "SARL"},
                          {"commune", "Niamey I"},
                          {"region", ""},
                          {"responsable", "Awa Diallo"}};

// Every text of `attendus` appears, each after the previous one.
void dansLOrdre(const std::string& html, const std::vector<std::string>& attendus) {
  // Each search starts where the previous match ended, so a text listed twice must be found twice,
  // as "2 500" is for a line amount and then for the remaining amount.
  std::size_t depuis = 0;
  for (const std::string& texte : attendus) {
    const std::size_t trouve = html.find(texte, depuis);
    // ASSERT_NE returns from this helper only; the calling test goes on with its remaining checks.
    ASSERT_NE(trouve, std::string::npos) << "missing after position " << depuis << ": " << texte;
    depuis = trouve + texte.size();
  }
}

class RecusTest : public testing::Test {
 protected:
  // googletest builds a new fixture for each test, so the zone is set each time. Niamey is one
  // hour ahead of UTC all year: 09:26 UTC prints as 10:26.
  FuseauTemporaire fuseau{"Africa/Niamey"};
};

TEST_F(RecusTest, LeRecuSuitLOrdreDuTicketEtEchappeLesDonnees) {
  // Kept in a named variable because the printout takes a pointer to it.
  const Client c = client();
  const std::string html = imprimerRecu(venteACredit(), &c, kEntreprise, francais());
  dansLOrdre(html, {"<title>Reçu REC-2025-000012</title>",
                    "<img class=\"logo\"",
                    "<h1>Boutique &lt;Awa&gt;</h1>",
                    "<p class=\"c\">Niamey I</p>",
                    "Reçu n° <b>REC-2025-000012</b>",
                    "14/03/2025 10:26",
                    "Client : Issa &quot;le grand&quot;",
                    "Riz &lt;25 kg&gt;<br>2 × " + f("1 250"),
                    f("2 500"),
                    "Réparation<br>1 × " + f("1 500") + " − " + f("100"),
                    f("1 400"),
                    "<table class=\"t\">",
                    "Remise",
                    "− " + f("400"),
                    "<b>TOTAL</b>",
                    f("3 500"),
                    "Payé (Espèces)",
                    f("1 000"),
                    "<b>Reste à payer</b>",
                    f("2 500"),
                    "Échéance",
                    "21/03/2025",
                    "Merci et à bientôt · Awa &amp; Co",
                    "<p class=\"c pied\">PELTO VUSK</p>"});
  EXPECT_EQ(html.find("<Awa>"), std::string::npos);
  // The last line prints on a thermal head like the rest: nothing on the receipt is light grey.
  EXPECT_EQ(couleursTropClaires(html), std::vector<std::string>{});
  // This also rules out "ANNULÉE", which contains the same text.
  EXPECT_EQ(html.find("ANNULÉ"), std::string::npos);
}

// Covers the optional parts at once: no client, an empty company profile, a 0.4 discount that
// rounds to zero, nothing left to pay, no due date and no seller.
TEST_F(RecusTest, RecuComptantAnnuleSansNomNiRemise) {
  Vente v = venteACredit();
  v.clientId.reset();
  v.lignes = {{std::nullopt, "Vente du jour", 1, 2000, 0}};
  v.remise = 0.4;
  v.total = 2000;
  v.paye = 2000;
  v.echeance.reset();
  v.vendeur = "";
  v.annulee = true;
  const std::string html = imprimerRecu(v, nullptr, json::object(), francais());
  dansLOrdre(html, {"<h1>PELTO VUSK</h1>", "Reçu n°", "<b>*** ANNULÉ ***</b>", "Vente du jour",
                    "<b>TOTAL</b>", "Payé (Espèces)"});
  // The separator after the thanks is part of the searched text, since the thanks themselves are
  // still printed. The empty paragraph stands for a place line without a place.
  for (const char* absent : {"Client :", "Remise", "Reste à payer", "Échéance",
                             "Merci et à bientôt ·", "<p class=\"c\"></p>"}) {
    EXPECT_EQ(html.find(absent), std::string::npos) << absent;
  }
}

// The same sale, cancelled, on the invoice. The empty cell expected after the first unit price is
// the discount column of a line without discount, and the apostrophe of the footer is expected in
// its escaped form.
TEST_F(RecusTest, LaFactureA4) {
  const Client c = client();
  Vente v = venteACredit();
  v.annulee = true;
  const std::string html = imprimerFacture(v, &c, kEntreprise, francais());
  dansLOrdre(html,
             {"<title>Facture REC-2025-000012</title>",
              "<header>",
              "<img class=\"logo\"",
              "<b>Boutique &lt;Awa&gt;</b>",
              "SARL · Niamey I",
              "Awa Diallo",
              "<h1>FACTURE</h1>",
              "N° <b>REC-2025-000012</b>",
              "Date : 14/03/2025",
              "<b>ANNULÉE</b>",
              "</header>",
              "<b>Client</b> : Issa &quot;le grand&quot; · +227 90 00 00 00<br>Quartier Plateau",
              "Désignation",
              "Quantité",
              "Prix unitaire",
              "Remise",
              "Montant",
              "Riz &lt;25 kg&gt;",
              ">2<",
              f("1 250"),
              "<td class=\"m\"></td>",
              f("2 500"),
              "Réparation",
              f("1 500"),
              f("100"),
              f("1 400"),
              "Remise sur le total",
              "− " + f("400"),
              "TOTAL",
              f("3 500"),
              "Déjà payé",
              f("1 000"),
              "Reste à payer",
              f("2 500"),
              "À payer avant le 21/03/2025.",
              "<footer>Document établi avec PELTO VUSK. Les montants s&#39;entendent sans "
              "taxe, sauf mention contraire.</footer>"});
}

// Without the 400 discount the two lines add up to 2 500 + 1 400 = 3 900, all of it paid.
TEST_F(RecusTest, FactureComptantPayeeSansEcheanceNiRemise) {
  Vente v = venteACredit();
  v.clientId.reset();
  v.remise = 0;
  v.total = 3900;
  v.paye = 3900;
  v.echeance.reset();
  const std::string html = imprimerFacture(v, nullptr, kEntreprise, francais());
  EXPECT_NE(html.find("<b>Client</b> : Client comptant</p>"), std::string::npos);
  // The full label is searched because the column heading "Remise" is there on every invoice.
  for (const char* absent : {"Remise sur le total", "À payer avant", "ANNULÉE"}) {
    EXPECT_EQ(html.find(absent), std::string::npos) << absent;
  }
  // The invoice keeps the remaining amount's row even at zero, unlike the ticket.
  dansLOrdre(html, {"Reste à payer", "0 FCFA"});
}

// ---- the receipt of a client payment

Encaissement paiementMobile() {
  // The UTC time of 16:05 is expected as 17:05 on the receipt.
  Encaissement e;
  e.id = "e1";
  e.numero = "ENC-2025-000003";
  e.date = "2025-03-14T16:05:00.000Z";
  e.clientId = "c1";
  e.montant = 4000;
  e.mode = "Mobile money";
  return e;
}

TEST_F(RecusTest, LeRecuDePaiementDitCeQuiEstPayeEtCeQuiResteDu) {
  Client c = client();
  // With a code, the client line must end with a separator and that code.
  c.code = "CLI-0007";
  // The 6 500 is passed in and printed unchanged; it does not have to follow from the 4 000 paid.
  const std::string html =
      imprimerRecuEncaissement(paiementMobile(), c, 6500, kEntreprise, francais());
  dansLOrdre(html,
             {"<title>Reçu de paiement ENC-2025-000003</title>",
              "font-family:ui-monospace",  // the 76 mm ticket
              "<img class=\"logo\"", "<h1>Boutique &lt;Awa&gt;</h1>", "<p class=\"c\">Niamey I</p>",
              "<p class=\"c\"><b>Reçu de paiement</b></p>", "Reçu n° <b>ENC-2025-000003</b>",
              "14/03/2025 17:05", "Client : Issa &quot;le grand&quot; · CLI-0007",
              "<table class=\"t\">", "<b>Payé (Mobile money)</b>", "<b>" + f("4 000") + "</b>",
              "<b>Reste dû</b>", "<b>" + f("6 500") + "</b>",
              "<p class=\"c\">Merci et à bientôt</p>", "<p class=\"c pied\">PELTO VUSK</p>"});
  EXPECT_EQ(html.find("\"le grand\""), std::string::npos);
  for (const char* absent : {"ANNULÉ", "TOTAL", "Reste à payer", "Merci et à bientôt ·"}) {
    EXPECT_EQ(html.find(absent), std::string::npos) << absent;
  }
  EXPECT_EQ(couleursTropClaires(html), std::vector<std::string>{});
}

// Covers a zero balance, which must still be printed, along with the cancelled mark, an escaped
// note, a client without a code and a company without a name.
TEST_F(RecusTest, LeRecuDePaiementSoldeAnnuleEtAnnote) {
  Encaissement e = paiementMobile();
  e.mode = "Espèces";
  e.annule = true;
  e.note = "Avance <sur> commande";
  Client c = client();
  c.code = "";
  const std::string html = imprimerRecuEncaissement(e, c, 0, json::object(), francais());
  dansLOrdre(html, {"<h1>PELTO VUSK</h1>", "Client : Issa &quot;le grand&quot;</p>",
                    "<b>*** ANNULÉ ***</b>", "Payé (Espèces)", "<b>Reste dû</b>", "<b>0 FCFA</b>",
                    "<p>Avance &lt;sur&gt; commande</p>"});
  EXPECT_EQ(html.find(" · </p>"), std::string::npos) << "no separator without a code";
}

TEST_F(RecusTest, LeRecuDePaiementDansLaLangueDeLInterface) {
  // Declared before the Traducteur that receives its address, so it is destroyed after it. It
  // holds only the texts this test looks at.
  const Dictionnaire dictionnaire = {{"Reçu de paiement", "Payment receipt"},
                                     {"Reste dû", "Balance due"},
                                     {"Payé", "Paid"},
                                     {"Banque", "Bank"}};
  const Traducteur anglais("en", *trouverPays("NE"), &dictionnaire);
  Encaissement e = paiementMobile();
  // The record keeps the French mode; only the printout shows it as "Bank".
  e.mode = "Banque";
  const std::string html = imprimerRecuEncaissement(e, client(), 1500, kEntreprise, anglais);
  dansLOrdre(html, {"<title>Payment receipt ENC-2025-000003</title>", "<b>Payment receipt</b>",
                    "Paid (Bank)", "Balance due"});
  EXPECT_EQ(html.find("Reste dû"), std::string::npos);
}

}  // namespace
}  // namespace kelvo
