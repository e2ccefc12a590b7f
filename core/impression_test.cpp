#include "core/impression.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/test_impression.hpp"
#include "ressources/ressources.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

const Pays& niger() { return *trouverPays("NE"); }

// The part of the page between two markers, or "" when either is missing.
std::string entre(const std::string& page, std::string_view debut, std::string_view fin) {
  const auto a = page.find(debut);
  if (a == std::string::npos) return "";
  const auto b = page.find(fin, a + debut.size());
  if (b == std::string::npos) return "";
  return page.substr(a + debut.size(), b - a - debut.size());
}

// Standard Base64 with padding back to bytes; a character outside the alphabet fails the test.
std::string decoderBase64(std::string_view texte) {
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string octets;
  unsigned tampon = 0;
  int bits = 0;
  for (const char c : texte) {
    if (c == '=') break;
    const auto valeur = alphabet.find(c);
    EXPECT_NE(valeur, std::string_view::npos) << "caractère hors Base64 : " << c;
    tampon = (tampon << 6) | static_cast<unsigned>(valeur);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      octets += static_cast<char>((tampon >> bits) & 0xFF);
    }
  }
  return octets;
}

TEST(EchapperHtml, RemplaceLesCinqCaracteresEtRienDAutre) {
  const struct {
    std::string_view texte;
    std::string_view attendu;
  } cas[] = {
      {"", ""},
      {"Awa Diallo", "Awa Diallo"},
      {"<b>Awa</b>", "&lt;b&gt;Awa&lt;/b&gt;"},
      {"Tom & Jerry", "Tom &amp; Jerry"},
      {"&amp;", "&amp;amp;"},  // already escaped text is escaped again, shown as typed
      {"Boutique \"Chez Ali\"", "Boutique &quot;Chez Ali&quot;"},
      {"Pays d'activité", "Pays d&#39;activité"},
      {"<img src=x onerror='alert(1)'>", "&lt;img src=x onerror=&#39;alert(1)&#39;&gt;"},
      {"Reçu № 12 — 1 500 FCFA", "Reçu № 12 — 1 500 FCFA"},
      {"a\nb\tc", "a\nb\tc"},
  };
  for (const auto& c : cas) EXPECT_EQ(echapperHtml(c.texte), c.attendu) << c.texte;
}

TEST(EchapperHtml, UneValeurEstDAbordMiseEnTexte) {
  const struct {
    json valeur;
    std::string_view attendu;
  } cas[] = {
      {nullptr, ""},  {"<i>x</i>", "&lt;i&gt;x&lt;/i&gt;"},
      {1500, "1500"}, {-5, "-5"},
      {2.5, "2.5"},   {true, "true"},
  };
  for (const auto& c : cas) EXPECT_EQ(echapperHtml(c.valeur), c.attendu) << c.valeur.dump();
  EXPECT_EQ(echapperHtml(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(echapperHtml(std::string("'")), "&#39;");
}

TEST(TexteDeValeur, NombresEcritsCommeUnTableurLesRelit) {
  const struct {
    json valeur;
    std::string_view attendu;
  } cas[] = {
      {0, "0"},
      {-0.0, "0"},
      {3.0, "3"},  // a whole double is written without ".0"
      {-1500.0, "-1500"},
      {0.1, "0.1"},
      {2.125, "2.125"},
      {-0.5, "-0.5"},
      {0.000001, "0.000001"},
      {1e-7, "1e-7"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {9007199254740993LL, "9007199254740993"},  // beyond a double's exact range, still exact
      {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
      {"", ""},
      {false, "false"},
      {json::array({1, "a"}), "[1,\"a\"]"},
  };
  for (const auto& c : cas) EXPECT_EQ(texteDeValeur(c.valeur), c.attendu) << c.valeur.dump();
}

TEST(AdresseDeDonnees, Base64StandardAvecRemplissage) {
  // The test vectors of RFC 4648, section 10.
  const struct {
    std::string_view octets;
    std::string_view base64;
  } cas[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string_view("\xFB\xFF\x00", 3), "+/8A"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(adresseDeDonnees("image/png", c.octets),
              "data:image/png;base64," + std::string(c.base64))
        << c.octets;
  }
}

TEST(LogoImprimable, LeLogoCompactDuProgrammeEnAdresseDeDonnees) {
  const Ressource* fichier = trouverRessource("/logo-compact.png");
  const std::string& logo = logoImprimable();
  EXPECT_EQ(&logoImprimable(), &logo) << "lu une seule fois";
  if (fichier == nullptr) {
    // The interface was not built into this program: documents go without a picture.
    EXPECT_EQ(logo, "");
    return;
  }
  constexpr std::string_view prefixe = "data:image/png;base64,";
  ASSERT_TRUE(logo.starts_with(prefixe)) << logo.substr(0, 40);
  const std::string octets = decoderBase64(std::string_view(logo).substr(prefixe.size()));
  EXPECT_EQ(octets, fichier->contenu);
  EXPECT_TRUE(octets.starts_with("\x89PNG\r\n\x1A\n")) << "pas une image PNG";
}

TEST(PageImprimable, CoquilleCommuneAuxDeuxStyles) {
  const Traducteur francais("fr", niger(), nullptr);
  const std::string corps = "<h1>FACTURE</h1><p>" + echapperHtml("<b>Awa</b>") + "</p>";
  for (const StylePage style : {StylePage::ticket, StylePage::a4}) {
    const std::string page = pageImprimable("Facture <VTE-1> & \"Awa\"", corps, style, francais);
    // The host refuses a page that does not begin exactly so.
    EXPECT_TRUE(page.starts_with("<!doctype html>")) << page.substr(0, 30);
    EXPECT_NE(page.find("<html lang=\"fr\">"), std::string::npos);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_EQ(entre(page, "<title>", "</title>"), "Facture &lt;VTE-1&gt; &amp; &quot;Awa&quot;");
    // The body is the caller's markup as given, then the button paragraph closes the page.
    constexpr std::string_view bouton =
        "<p class=\"imprimer\" style=\"text-align:center\"><button type=\"button\" "
        "onclick=\"window.print()\">Imprimer</button></p></body></html>";
    EXPECT_EQ(entre(page, "<body>", bouton), corps);
    EXPECT_TRUE(page.ends_with(bouton)) << page.substr(page.size() - 120);
    // The name with a tag reads as text: no <b> element reaches the page.
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    // Every style block is in the head, and one of them hides the button and its paragraph on
    // paper.
    const std::string tete = entre(page, "<head>", "</head>");
    EXPECT_NE(tete.find("<style>@media print{button,.imprimer{display:none}}</style>"),
              std::string::npos);
    EXPECT_EQ(entre(page, "<body>", "</body>").find("<style"), std::string::npos);
    EXPECT_EQ(entre(page, "<body>", "</body>").find("<script"), std::string::npos);
  }
}

TEST(PageImprimable, ChaqueStyleASaFeuille) {
  const Traducteur francais("fr", niger(), nullptr);
  const struct {
    StylePage style;
    std::vector<std::string_view> present;
    std::vector<std::string_view> absent;
  } cas[] = {
      {StylePage::ticket,
       {"font-family:ui-monospace,Menlo,Consolas,monospace;", "color:#111;",
        "box-sizing:border-box;width:76mm;", "margin:0 auto;", "padding:4mm;", "font-size:12px",
        "h1{font-size:15px;text-align:center}", ".c{text-align:center}",
        ".m{text-align:right;white-space:nowrap}", ".t{border-top:1px dashed", "width:28mm",
        ".pied{font-size:10px;color:#111}"},
       {"max-width", "190mm", "sans-serif", "#016aa8", "header{", "border-image", "feuille"}},
      {StylePage::a4,
       {"font-family:-apple-system,\"Segoe UI\",Roboto,Arial,sans-serif;", "max-width:190mm;",
        "padding:12mm;", "color:#1b2129;", "font-size:13px", "header{display:flex;",
        "border-bottom:4px solid", ".logo{width:34mm}", "h1{color:#016aa8}",
        "th{background:#eef1f5}", "td{border-bottom:1px solid #e3e1d8}",
        ".m{text-align:right;white-space:nowrap}",
        "tr.tot td,tr.tot th{font-weight:bold;border:none}", "border:2px solid #8b0000",
        "footer{color:#5f6773;font-size:11px}", "section,tr,thead,tfoot{break-inside:avoid}",
        "tfoot{display:table-row-group}", "h2{break-after:avoid}",
        ".feuille+.feuille{break-before:page}"},
       {"76mm", "monospace", "dashed", ".pied", "<script"}},
  };
  for (const auto& c : cas) {
    const std::string tete = entre(pageImprimable("T", "", c.style, francais), "<head>", "</head>");
    for (const auto morceau : c.present)
      EXPECT_NE(tete.find(morceau), std::string::npos) << morceau;
    for (const auto morceau : c.absent) EXPECT_EQ(tete.find(morceau), std::string::npos) << morceau;
  }
}

// Each style declares the paper it prints on, so that a printer whose own paper is another does
// not place the document somewhere on it: the receipt on an 80 mm roll from its left edge, the
// rest on A4 within its margins. On paper the body drops its screen margins: the ticket keeps to
// the left edge, the A4 body to the page's margins.
TEST(PageImprimable, ChaqueStyleDeclareSonPapier) {
  const Traducteur francais("fr", niger(), nullptr);
  const struct {
    StylePage style;
    std::string_view papier;
    std::string_view corpsSurPapier;
  } cas[] = {
      {StylePage::ticket, "@page{size:80mm 297mm;margin:0}", "@media print{body{margin:0}}"},
      {StylePage::a4, "@page{size:A4;margin:12mm 10mm}",
       "@media print{body{max-width:none;margin:0;padding:0}}"},
  };
  for (const auto& c : cas) {
    const std::string tete = entre(pageImprimable("T", "", c.style, francais), "<head>", "</head>");
    EXPECT_NE(tete.find(c.papier), std::string::npos) << c.papier;
    EXPECT_NE(tete.find(c.corpsSurPapier), std::string::npos) << c.corpsSurPapier;
    // One paper per style sheet (the ticket's script writes the other): a second rule would
    // leave the size to the cascade's order.
    std::string feuilles = tete;
    if (const auto debut = feuilles.find("<script>"); debut != std::string::npos)
      feuilles.erase(debut, feuilles.find("</script>") - debut);
    std::size_t regles = 0;
    for (auto i = feuilles.find("@page"); i != std::string::npos; i = feuilles.find("@page", i + 1))
      ++regles;
    EXPECT_EQ(regles, 1u) << tete;
  }
}

// A roll printer feeds the whole page: the receipt's page is given the receipt's own length once
// it is laid out (the print paragraph hidden while it is measured), in the one style element that
// follows the ticket sheet, so that it overrides the A4 length. An A4 page carries no script.
TEST(PageImprimable, LaLongueurDuTicketEstCelleDuRecu) {
  const Traducteur francais("fr", niger(), nullptr);
  const std::string ticket =
      entre(pageImprimable("T", "<p>x</p>", StylePage::ticket, francais), "<head>", "</head>");
  const std::string script = entre(ticket, "<script>", "</script>");
  ASSERT_FALSE(script.empty());
  EXPECT_LT(ticket.find("@page{size:80mm 297mm"), ticket.find("<style id=\"papier\"></style>"));
  for (const std::string_view morceau :
       {"addEventListener('load',", "document.querySelector('.imprimer')", "display='none'",
        "getBoundingClientRect().height", "getElementById('papier').textContent=",
        "'@page{size:80mm '+Math.ceil(h*25.4/96+2)+'mm;margin:0}'"}) {
    EXPECT_NE(script.find(morceau), std::string::npos) << morceau;
  }
  const std::string a4 = pageImprimable("T", "<p>x</p>", StylePage::a4, francais);
  EXPECT_EQ(a4.find("<script"), std::string::npos);
  EXPECT_EQ(a4.find("id=\"papier\""), std::string::npos);
}

// A thermal head prints a dot or nothing: every colour of the ticket sheet is near black.
TEST(PageImprimable, LeTicketNEcritAucuneCouleurClaire) {
  const Traducteur francais("fr", niger(), nullptr);
  const std::string ticket = pageImprimable("T", "", StylePage::ticket, francais);
  EXPECT_EQ(couleursTropClaires(ticket), std::vector<std::string>{});
  // The check itself sees a light grey, in three or six digits, and leaves characters alone.
  EXPECT_EQ(couleursTropClaires("a{color:#888}b{color:#111}c{color:#e3e1d8}&#999;"),
            (std::vector<std::string>{"#888", "#e3e1d8"}));
}

TEST(PageImprimable, LaBandeDesQuatreCouleursEnQuartsEgaux) {
  const Traducteur francais("fr", niger(), nullptr);
  const std::string tete =
      entre(pageImprimable("T", "", StylePage::a4, francais), "<head>", "</head>");
  const std::string bande = entre(tete, "linear-gradient(90deg,", ")");
  EXPECT_EQ(bande, "#0180cb 0 25%,#fb8d1a 25% 50%,#047036 50% 75%,#8e4711 75% 100%");
  // Without this, browsers leave the band and the header cells' shade off the paper.
  EXPECT_NE(tete.find("print-color-adjust:exact"), std::string::npos);
}

TEST(PageImprimable, LeBoutonEstTraduitEtEchappe) {
  const Dictionnaire bizarre{{"Imprimer", "<Print> & go"}};
  const struct {
    Traducteur traducteur;
    std::string_view bouton;
  } cas[] = {
      {Traducteur("fr", niger()), "Imprimer"},
      {Traducteur("en", niger()), "Print"},
      {Traducteur("ha", niger()), "Buga"},
      {Traducteur("en", niger(), &bizarre), "&lt;Print&gt; &amp; go"},
  };
  for (const auto& c : cas) {
    const std::string page = pageImprimable("T", "<p>x</p>", StylePage::a4, c.traducteur);
    EXPECT_EQ(entre(page, "onclick=\"window.print()\">", "</button>"), c.bouton);
    EXPECT_NE(page.find("<html lang=\"fr\">"), std::string::npos) << c.traducteur.langue();
  }
}

}  // namespace
}  // namespace kelvo
