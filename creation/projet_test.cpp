/*
 * Reads and writes the project through a real store in a temporary folder. The tests store raw
 * text under the project's key, read it with lireProjet, and check how damaged or partial content
 * falls back to defaults. They also cover what a rewrite preserves and what happens when the file
 * can't be written.
 */
#include "creation/projet.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// The folder is declared before the store because members are destroyed in reverse order: the
// store goes first, while its folder still exists.
class ProjetTest : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
};

TEST_F(ProjetTest, SansProjetLisibleLesValeursDeDepart) {
  // The empty entry stores nothing and so tests a missing project; it must come first, as later
  // texts stay in the same store. The others are broken JSON or valid JSON that isn't an object.
  for (const char* stocke : {"", "{pas du json", "[1,2]", "\"texte\"", "null"}) {
    if (*stocke) {
      ASSERT_TRUE(store->ecrireTexte(cles::projet, stocke));
    }
    const Projet p = lireProjet(*store);
    EXPECT_FALSE(p.reponses.has_value()) << stocke;
    EXPECT_EQ(p.ideeChoisie, "") << stocke;
    ASSERT_EQ(p.demarrage.investissements.size(), 4u) << stocke;
    EXPECT_EQ(p.demarrage.investissements[2].libelle, "Stock de départ");
    EXPECT_EQ(p.demarrage.chargesMensuelles.size(), 4u);
    EXPECT_EQ(p.demarrage.ressources.size(), 3u);
    EXPECT_EQ(p.demarrage.moisDeReserve, 3);
    EXPECT_EQ(p.demarrage.tauxMarge, 30);
    EXPECT_EQ(p.choixForme.personnes, 1);
    EXPECT_TRUE(p.choixForme.petiteActivite);
    EXPECT_FALSE(p.choixForme.protegerBiens);
    EXPECT_EQ(p.formeChoisie, "");
  }
}

TEST_F(ProjetTest, LesMembresLisiblesRemplacentLesValeursDeDepartEtLesInconnusRestent) {
  // Each unreadable member falls back on its own: the place 7 becomes "ville", the skill 4 is
  // dropped, 1500.5 rounds to 1501, "cher" counts as 0, and an entry that isn't an object
  // disappears from the list.
  ASSERT_TRUE(store->ecrireTexte(
      cles::projet,
      json{
          {"reponses", {{"budget", "plus-2m"}, {"savoirFaire", {"cuisine", 4}}, {"lieu", 7}}},
          {"ideeChoisie", "couture"},
          {"demarrage",
           {{"investissements",
             {{{"libelle", "Four"}, {"montant", 1500.5}},
              {{"libelle", "Sacs"}, {"montant", "cher"}},
              "pas une ligne"}},
            {"tauxMarge", "beaucoup"}}},
          {"choixForme", {{"personnes", 4}}},
          {"formeChoisie", 12},
          {"plus", "gardé"},
      }
          .dump()));
  Projet p = lireProjet(*store);
  ASSERT_TRUE(p.reponses.has_value());
  EXPECT_EQ(p.reponses->budget, "plus-2m");
  EXPECT_EQ(p.reponses->lieu, "ville");
  EXPECT_EQ(p.reponses->savoirFaire, std::vector<std::string>{"cuisine"});
  EXPECT_EQ(p.reponses->envie, "vendre");
  EXPECT_EQ(p.ideeChoisie, "couture");
  ASSERT_EQ(p.demarrage.investissements.size(), 2u);
  EXPECT_EQ(p.demarrage.investissements[0].montant, 1501);
  EXPECT_EQ(p.demarrage.investissements[1].montant, 0);
  EXPECT_EQ(p.demarrage.tauxMarge, 30);
  EXPECT_EQ(p.demarrage.ressources.size(), 3u);
  EXPECT_EQ(p.choixForme.personnes, 4);
  EXPECT_TRUE(p.choixForme.petiteActivite);
  EXPECT_EQ(p.formeChoisie, "");

  // A rewrite keeps what another version of the program stored beside the known members.
  p.formeChoisie = "sarl";
  enregistrerProjet(*store, p);
  const json relu = json::parse(*store->texte(cles::projet));
  EXPECT_EQ(relu["plus"], "gardé");
  EXPECT_EQ(relu["formeChoisie"], "sarl");
  EXPECT_EQ(relu["reponses"]["lieu"], "ville");
}

TEST_F(ProjetTest, DesReponsesIllisiblesRedeviennentAbsentesEtUnEnregistrementRefuseLeDit) {
  ASSERT_TRUE(store->ecrireTexte(cles::projet, R"({"reponses":"oui","ideeChoisie":"kiosque"})"));
  Projet p = lireProjet(*store);
  EXPECT_FALSE(p.reponses.has_value());
  // Absent answers are written as null, not left out.
  EXPECT_TRUE(ecrireMembres(p)["reponses"].is_null());

  // The store is closed before the permissions change and reopened after, so that it opens the
  // file as read only.
  store.reset();
  std::filesystem::permissions(dossier / "kelvo.sqlite", std::filesystem::perms::owner_read);
  store = Store::ouvrir(dossier / "kelvo.sqlite");
  ASSERT_TRUE(store->lectureSeule());
  p.ideeChoisie = "couture";
  EXPECT_THROW(enregistrerProjet(*store, p), ErreurStockage);
  // Read back from the store, not from p: the refused write left the earlier choice in place.
  EXPECT_EQ(lireProjet(*store).ideeChoisie, "kiosque");
}

}  // namespace
}  // namespace kelvo
