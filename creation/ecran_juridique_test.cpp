/*
 * Checks the printed letter models by searching the generated HTML for exact fragments: blanks,
 * escaped values, company details and dates. The page helper finds a model by id and prints it for
 * a fixed day, with a translator taken from a new store. The shortened print reference is tested
 * apart, without the fixture.
 */
#include "creation/ecran_juridique.hpp"

#include <gtest/gtest.h>

#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/traduction.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

class ModelesTest : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // The angle brackets in the name make each printed page a test of escaping. The region differs
  // from the commune so that the letterhead and the body can be told apart.
  const json entreprise = {{"nom", "Boutique <Awa>"},
                           {"responsable", "Awa Issa"},
                           {"commune", "Niamey I"},
                           {"region", "Niamey"},
                           {"type", "SARL"}};

  std::string page(const char* id, const json& valeurs, const json& societe) const {
    const ModeleDocument* modele = modeleDocument(id);
    EXPECT_NE(modele, nullptr);
    return imprimerModele(*modele, valeurs, societe, "2026-12-05", traducteurDe(*store));
  }
};

bool contient(const std::string& html, const std::string& morceau) {
  return html.find(morceau) != std::string::npos;
}

TEST_F(ModelesTest, LesChampsVidesSontDesBlancsEnGras) {
  const std::string html =
      page("reconnaissance-dette", {{"debiteur", ""}, {"montant", nullptr}}, entreprise);
  EXPECT_TRUE(contient(html,
                       "Je soussigné(e) <strong>……………</strong>, pièce d&#39;identité n° "
                       "<strong>……………</strong>, reconnais devoir à <strong>Boutique "
                       "&lt;Awa&gt;</strong> la somme de <strong>……………</strong> FCFA."));
  EXPECT_TRUE(contient(html, "Fait à <strong>Niamey I</strong>, le <strong>05/12/2026</strong>"));
  EXPECT_TRUE(contient(html, "<h1>RECONNAISSANCE DE DETTE</h1>"));
  // Only the letterhead joins commune and region; the "Fait à" line has the commune alone.
  EXPECT_TRUE(contient(html, "Niamey I, Niamey"));
  EXPECT_TRUE(contient(html, "Modèle à faire relire par un professionnel avant usage."));
}

TEST_F(ModelesTest, LesValeursSaisiesSontEchappeesEtLesDatesGardees) {
  // "depuis" comes out as typed, 2025-02-01, whereas the day of printing is formatted as
  // 05/12/2026.
  const json valeurs = {{"salarie", "Ali <b>"}, {"poste", "Vendeur"}, {"depuis", "2025-02-01"}};
  const std::string html = page("attestation-travail", valeurs, entreprise);
  EXPECT_TRUE(contient(html,
                       "Je soussigné(e) <strong>Awa Issa</strong>, responsable de "
                       "<strong>Boutique &lt;Awa&gt;</strong>, atteste que <strong>Ali "
                       "&lt;b&gt;</strong> travaille dans notre entreprise depuis le "
                       "<strong>2025-02-01</strong> en qualité de <strong>Vendeur</strong>."));
  // The page's own bold uses the strong tag, so this fragment could only come from a typed value
  // left unescaped.
  EXPECT_FALSE(contient(html, "<b>"));
  // A company with nothing filled in: each of its values is "…".
  const std::string vide = page("attestation-travail", valeurs, json::object());
  EXPECT_TRUE(contient(vide,
                       "Je soussigné(e) <strong>…</strong>, responsable de "
                       "<strong>…</strong>"));
  // A JSON number is printed without thousands separators.
  EXPECT_TRUE(contient(page("reconnaissance-dette", {{"montant", 150000}}, entreprise),
                       "la somme de <strong>150000</strong> FCFA"));
}

TEST(ReferenceModele, SansSeparateursEtCoupeeA20) {
  // 19 letters remain once the hyphen is gone, so nothing is cut; the next id goes past 20.
  EXPECT_EQ(referenceModele("reconnaissance-dette"), "MOD-reconnaissancedette");
  EXPECT_EQ(referenceModele("attestation-travail-tres-longue"), "MOD-attestationtravailtr");
}

}  // namespace
}  // namespace kelvo
