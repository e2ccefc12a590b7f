/*
 * Tests the label sheet in two parts: the HTML page, by searching it for exact fragments, and the
 * choice of requests from the articles and typed counts. The page tests build their requests
 * directly through demande, so they also reach counts that demandesEtiquettes would filter out.
 * The request tests share one small list of articles, in which each article stands for a different
 * case.
 */
#include "stock/etiquettes.hpp"

#include <gtest/gtest.h>

#include "core/erreurs.hpp"
#include "core/pays.hpp"
#include "stock/codes_barres.hpp"

namespace kelvo {
namespace {

// The search resumes one character after each match, so the loop moves forward and ends at npos.
std::size_t compter(const std::string& texte, const std::string& motif) {
  std::size_t n = 0;
  for (auto i = texte.find(motif); i != std::string::npos; i = texte.find(motif, i + 1)) ++n;
  return n;
}

Traducteur francais() { return Traducteur("fr", *trouverPays("NE"), nullptr); }

// The code serves twice, as clear text and as the source of the drawing, so it is not moved as the
// name is.
DemandeEtiquette demande(std::string nom, std::string code, int nombre) {
  return {std::move(nom), 1500, code, svgCode128(code), nombre};
}

TEST(ImprimerEtiquettes, LeNombreEstBorneDeUnADeuxCents) {
  const std::pair<int, std::size_t> cas[] = {{1, 1},     {3, 3}, {200, 200},
                                             {500, 200}, {0, 1}, {-4, 1}};
  for (const auto& [nombre, attendu] : cas) {
    // The search includes class= and the quotes, so the .etiquette rules of the style sheet are
    // not counted as labels.
    const std::string page = imprimerEtiquettes({demande("Riz", "KDART0001", nombre)}, francais());
    EXPECT_EQ(compter(page, "class=\"etiquette\""), attendu) << nombre;
  }
}

TEST(ImprimerEtiquettes, LesValeursSontEchappeesEtLeDessinInsere) {
  const DemandeEtiquette d = demande("<b>Thé & \"vert\"</b>", "A<1>'", 1);
  const std::string page = imprimerEtiquettes({d}, francais());
  // The raw opening tag must be gone altogether, while the next check looks for its escaped form.
  EXPECT_EQ(page.find("<b>Th"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;Thé &amp; &quot;vert&quot;&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(page.find("A&lt;1&gt;&#39;"), std::string::npos);
  EXPECT_NE(page.find(d.svg), std::string::npos);
  EXPECT_NE(page.find("<title>Étiquettes</title>"), std::string::npos);
  EXPECT_NE(page.find("window.print()"), std::string::npos);
  EXPECT_NE(page.find("repeat(3,"), std::string::npos);
  EXPECT_NE(page.find("@media print"), std::string::npos);
}

TEST(ImprimerEtiquettes, LePrixEstEnMonnaie) {
  const std::string page = imprimerEtiquettes({demande("Riz", "X", 1)}, francais());
  EXPECT_NE(page.find("FCFA"), std::string::npos);
  EXPECT_NE(page.find("1"), std::string::npos);
}

// "a" has no barcode of its own, "b" has one but is archived, and "c" has a barcode with an accent
// that code set B cannot hold.
std::vector<Article> articles() {
  std::vector<Article> liste(3);
  liste[0].id = "a";
  liste[0].nom = "Riz";
  liste[0].code = "ART-0003";
  liste[0].prixVente = 18500;
  liste[1].id = "b";
  liste[1].nom = "Huile";
  liste[1].code = "ART-0002";
  liste[1].codeBarres = "6001";
  liste[1].actif = false;
  liste[2].id = "c";
  liste[2].nom = "Savon";
  liste[2].code = "ART-0001";
  liste[2].codeBarres = "Caf\xC3\xA9";
  return liste;
}

TEST(DemandesEtiquettes, SeulementLesComptesPositifsArchivesCompris) {
  const auto demandes =
      demandesEtiquettes(articles(), {{"b", 2}, {"a", 500}, {"c", 0}, {"inconnu", 3}});
  // The counts name "b" before "a", yet the result follows the order of the articles. "c" has a
  // count of 0 and "inconnu" matches no article, so both are left out.
  ASSERT_EQ(demandes.size(), 2u);
  EXPECT_EQ(demandes[0].nom, "Riz");
  EXPECT_EQ(demandes[0].code, "KDART0003");
  EXPECT_EQ(demandes[0].prix, 18500);
  EXPECT_EQ(demandes[0].nombre, 200);
  EXPECT_EQ(demandes[0].svg, svgCode128("KDART0003"));
  EXPECT_EQ(demandes[1].code, "6001");
  EXPECT_EQ(demandes[1].nombre, 2);
}

TEST(DemandesEtiquettes, AucunCompteDonneLAlerte) {
  for (const std::vector<CompteEtiquettes>& comptes :
       {std::vector<CompteEtiquettes>{}, std::vector<CompteEtiquettes>{{"a", 0}, {"b", -1}}}) {
    try {
      demandesEtiquettes(articles(), comptes);
      FAIL() << "accepté";
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(),
                   "Indiquez le nombre d'étiquettes à imprimer pour au moins un article.");
    }
  }
}

TEST(DemandesEtiquettes, UnCodeBarresAccentueEstRefuse) {
  try {
    // With "c" alone requested, the refusal raised while drawing must come out of
    // demandesEtiquettes unchanged.
    demandesEtiquettes(articles(), {{"c", 1}});
    FAIL() << "accepté";
  } catch (const ErreurMetier& e) {
    EXPECT_STREQ(e.what(), "Caractère non accepté dans un code-barres : \xC3\xA9");
  }
}

}  // namespace
}  // namespace kelvo
