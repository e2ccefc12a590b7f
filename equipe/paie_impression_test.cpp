/*
 * These tests print a payslip with fixed figures and look for the expected lines in the result.
 * sansBalises first reduces the HTML to running text, so that a label and its amount, which sit in
 * two cells, can be searched for as one phrase. Checks on escaping, colour and title use the raw
 * HTML instead, since that reduction would erase what they look for. The last tests take
 * detailBaseAffiche and the payslip numbers on their own, without a page.
 */
#include "equipe/paie_impression.hpp"

#include <gtest/gtest.h>

#include "core/formats.hpp"
#include "core/pays.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

const Pays& niger() { return *trouverPays("NE"); }

// The page's text with each tag turned into one space and runs of spaces into one, so that a
// line of the payslip reads as one text whatever its cells; entities read as their characters.
std::string sansBalises(const std::string& html) {
  // Works only because a "<" that belongs to the text arrives as an entity; a bare one would blank
  // everything up to the next ">".
  std::string texte;
  bool dansBalise = false;
  for (char c : html) {
    // The flag is raised before the character is copied and lowered after it, so both angle
    // brackets become spaces as well.
    if (c == '<') dansBalise = true;
    const char ajoute = dansBalise ? ' ' : c;
    if (ajoute != ' ' || texte.empty() || texte.back() != ' ') texte += ajoute;
    if (c == '>') dansBalise = false;
  }
  // The ampersand must come last. Decoded first, "&amp;lt;" would become "&lt;" and then "<", and
  // a text escaped twice would pass for a correct one.
  for (const auto& [entite, caractere] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
    // The search resumes one place after the character just put in, so a replacement is not read
    // again as the start of an entity.
    for (std::size_t i = texte.find(entite); i != std::string::npos;
         i = texte.find(entite, i + 1)) {
      texte.replace(i, entite.size(), caractere);
    }
  }
  return texte;
}

// The figures are set by hand and add up: 100,000 − 5,250 − 8,021 = 86,729, and 100,000 + 16,400 =
// 116,400. The base does not reflect the 2.5 days of its own detail, which does not matter, since
// printing copies both without comparing them.
Bulletin bulletinType() {
  Bulletin b;
  b.numero = "BUL-2026-000004";
  b.periode = "2026-11";
  b.base = 100'000;
  b.detailBase = "mensuel − 2.5 j d'absence";
  b.primes = 0;
  b.brut = 100'000;
  b.cnssSalarie = 5'250;
  b.imposable = 94'750;
  b.impot = 8'021;
  b.avanceDeduite = 0;
  b.net = 86'729;
  b.cnssEmployeur = 16'400;
  b.coutEmployeur = 116'400;
  // Present, absent, half: 20, 2 and 1.
  b.jours = {20, 2, 1};
  return b;
}

class BulletinImprime : public ::testing::Test {
 protected:
  // French without a dictionary, so the texts written in the code are the ones expected on the
  // page.
  Traducteur fr{"fr", niger(), nullptr};
  // The angle brackets in the name are there to show that what users type is escaped.
  SalarieImprime salarie{"Awa <Issa>", "Vendeuse", "2025-03-01", "CN-778"};
  json entreprise{{"nom", "Boutique Sahel"}, {"commune", "Niamey II"}, {"region", "Niamey"}};
  Bareme bareme;

  // Uses the fixture's members as they are when it is called, so a test changes the employee, the
  // company or the scale first and prints afterwards.
  std::string page(const Bulletin& b) {
    return sansBalises(imprimerBulletin(salarie, b, bareme, entreprise, fr));
  }
  std::string m(std::int64_t x) { return formaterMontant(static_cast<double>(x), fr); }
};

TEST_F(BulletinImprime, PorteChaqueLigneDuBulletin) {
  const std::string html = imprimerBulletin(salarie, bulletinType(), bareme, entreprise, fr);
  const std::string texte = sansBalises(html);
  for (const std::string& attendu : std::vector<std::string>{
           "Boutique Sahel",
           "Niamey II, Niamey",
           "BULLETIN DE PAIE",
           "BUL-2026-000004",
           formaterMois("2026-11", fr),
           "Bulletin simplifié, indicatif : barème non validé par un professionnel.",
           "Awa <Issa> · Vendeuse · Entré(e) le " + formaterDate("2025-03-01", fr) +
               " · CNSS CN-778",
           "Salaire de base (mensuel − 2.5 j d'absence) " + m(100'000),
           "Salaire brut " + m(100'000),
           "Cotisation sociale salarié (5,25 %) " + m(-5'250),
           "Impôt sur salaire " + m(-8'021),
           "Net à payer " + m(86'729),
           "Part employeur",
           "Cotisations sociales employeur (16,4 %) " + m(16'400),
           "Coût total pour l'entreprise " + m(116'400),
           "Jours présents : 20 · demi-journées : 1 · absences : 2",
           "Barème : Niger, " + formaterDate("2026-11-30", fr) +
               ". Source : " + std::string(kSourceNiger) +
               ". Relecture : " + std::string(kRelectureEnAttente) + ".",
           "Signature de l'employeur",
           "Signature de l'employé(e)",
       }) {
    // A failure prints the missing phrase, then the whole reduced page.
    EXPECT_NE(texte.find(attendu), std::string::npos) << attendu << "\n" << texte;
  }
  EXPECT_NE(html.find("#8e4711"), std::string::npos);
  // Checked in the raw HTML: after sansBalises an escaped name and a decoded one look alike.
  EXPECT_NE(html.find("<strong>Awa &lt;Issa&gt;</strong>"), std::string::npos);
  EXPECT_NE(html.find("<title>Bulletin de paie</title>"), std::string::npos);
  // Lines of nothing are left out.
  EXPECT_EQ(texte.find("Primes"), std::string::npos);
  EXPECT_EQ(texte.find("Remboursement d'avance"), std::string::npos);
}

TEST_F(BulletinImprime, MontreLesPrimesEtLAvanceQuandIlyEnA) {
  Bulletin b = bulletinType();
  b.primes = 5'000;
  b.avanceDeduite = 12'000;
  const std::string texte = page(b);
  EXPECT_NE(texte.find("Primes " + m(5'000)), std::string::npos) << texte;
  EXPECT_NE(texte.find("Remboursement d'avance " + m(-12'000)), std::string::npos) << texte;
}

TEST_F(BulletinImprime, SansPosteNiCnssNiDateDEntree) {
  salarie = {"Moussa", "", "", ""};
  entreprise = {{"nom", "Atelier"}};
  const std::string texte = page(bulletinType());
  // The name followed directly by the date shows that no separator is left for the missing job.
  // The space after the dash comes from the closing tag, so nothing follows it in the paragraph.
  EXPECT_NE(texte.find("Moussa · Entré(e) le — "), std::string::npos) << texte;
  EXPECT_EQ(texte.find(" · CNSS"), std::string::npos);
  EXPECT_EQ(texte.find("Atelier,"), std::string::npos);
}

// Only the percentages follow the scale: 17.5 prints as "17,5" and 6 without decimals. The amounts
// stay those of the payslip, which is not computed again.
TEST_F(BulletinImprime, LesTauxImprimesSontCeuxDuBareme) {
  bareme.cnssSalarie = 6;
  bareme.cnssEmployeur = 17.5;
  const std::string texte = page(bulletinType());
  EXPECT_NE(texte.find("Cotisation sociale salarié (6 %)"), std::string::npos);
  EXPECT_NE(texte.find("Cotisations sociales employeur (17,5 %)"), std::string::npos);
}

TEST_F(BulletinImprime, LePiedDePageSuitLaPonctuationDeLaLangue) {
  // "Source" has no entry on purpose. It stays in French but still takes the translated pattern,
  // hence "Source: " without a space before the colon.
  const Dictionnaire dico{{"{1} : {2}", "{1}: {2}"}, {"Barème", "Scale"}, {"Relecture", "Review"}};
  const Traducteur en("en", niger(), &dico);
  const std::string texte =
      sansBalises(imprimerBulletin(salarie, bulletinType(), bareme, entreprise, en));
  EXPECT_NE(texte.find("Scale: Niger, " + formaterDate("2026-11-30", en) + ". Source: "),
            std::string::npos)
      << texte;
  // The last space comes from the closing tag of the paragraph, as piedDePage removes its own
  // after the final full stop.
  EXPECT_NE(texte.find(". Review: " + std::string(kRelectureEnAttente) + ". "), std::string::npos)
      << texte;
}

TEST(DetailBaseAffiche, TraduitCeQueLeCalculEcrit) {
  const Dictionnaire dico{{"mensuel", "monthly"},
                          {"mensuel − {1} j d'absence", "monthly − {1} d absent"},
                          {"{1} j × {2}", "{1} d × {2}"},
                          {"{1} unités × {2}", "{1} units × {2}"}};
  const Traducteur en("en", niger(), &dico);
  struct Cas {
    const char* detail;
    const char* affiche;
  };
  // Going through the days, "21.5 j × 2500" splits into 21.5 and 2500, which fill the translated
  // pattern unchanged. The empty text is there to show that no search fails on it.
  for (const Cas& c : std::vector<Cas>{{"mensuel", "monthly"},
                                       {"mensuel − 2.5 j d'absence", "monthly − 2.5 d absent"},
                                       {"21.5 j × 2500", "21.5 d × 2500"},
                                       {"12 unités × 150", "12 units × 150"},
                                       // A unit somebody named stays as they wrote it.
                                       {"40 sacs portés × 300", "40 sacs portés × 300"},
                                       {"", ""}}) {
    EXPECT_EQ(detailBaseAffiche(c.detail, en), c.affiche) << c.detail;
  }
}

TEST(ReferenceBulletin, GardeLettresChiffresEtTraits) {
  EXPECT_EQ(referenceBulletin("BUL-2026-000004"), "BUL-2026-000004");
  EXPECT_EQ(referenceBulletin("BUL-2026-11-PROJET"), "BUL-2026-11-PROJET");
  // The slash, the space, the colon and both bytes of "é" disappear, and nothing is put in their
  // place.
  EXPECT_EQ(referenceBulletin("BUL/2026 é:01"), "BUL202601");
  EXPECT_EQ(numeroProjet("2026-11"), "BUL-2026-11-PROJET");
}

}  // namespace
}  // namespace kelvo
