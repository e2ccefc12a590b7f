/*
 * Checks the module catalogue, then the shell's screen and profile save against a real store in a
 * temporary folder. The two Modules tests need only the constant tables. The CoquilleTest ones
 * call the handlers straight from the route table, so the other fields of a Route play no part
 * here.
 */
#include "acces/coquille.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "acces/modules.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// GoogleTest builds a new fixture for each TEST_F, so no test sees a profile saved by another. The
// order of the members matters: the store needs the folder, the context needs the store and the
// clock, and destruction in reverse drops the store before its folder.
class CoquilleTest : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "donnees.sqlite");
  Horloge horloge = horlogeFixe(0);
  Contexte contexte{*store, horloge, ""};
  Routes routes;
  void SetUp() override { enregistrerRoutesCoquille(routes); }
  json ecran() { return routes.ecrans.at("coquille").traiter(contexte, json::object()); }
  json enregistrer(const json& structure) {
    return routes.actions.at("enregistrerStructure").traiter(contexte, {{"structure", structure}});
  }
};

TEST(Modules, CatalogueCompletEtCoherent) {
  ASSERT_EQ(modules().size(), 29u);
  std::set<std::string_view> ids, noms;
  for (const Espace& e : espaces()) noms.insert(e.nom);
  for (const Module& m : modules()) {
    // insert() reports false for an id already present, so a duplicate is named in the failure
    // message.
    EXPECT_TRUE(ids.insert(m.id).second) << "id en double : " << m.id;
    // A misspelt space would otherwise go unnoticed, since espaceDe falls back to the first space
    // instead of failing.
    EXPECT_TRUE(noms.contains(m.espace)) << m.id;
    EXPECT_GE(m.etape, 1);
    EXPECT_LE(m.etape, 7);
    EXPECT_FALSE(m.label.empty());
  }
  EXPECT_EQ(modules().front().id, "dashboard");
  EXPECT_EQ(modules().back().id, "apprendre");
  EXPECT_EQ(trouverModule("parametres")->route, "/parametres");
  EXPECT_EQ(trouverModule("inconnu"), nullptr);
}

TEST(Modules, CouleursDesEspaces) {
  struct Cas {
    std::string_view espace, couleur, vif, texte;
  };
  // AILLEURS is deliberately absent from the table: it must come back with the colours of
  // PILOTAGE, the first row.
  for (const Cas& c : {Cas{"PILOTAGE", "bleu", "#0180cb", "#016aa8"},
                       Cas{"CRÉER", "orange", "#fb8d1a", "#b85c00"},
                       Cas{"ANALYSER", "vert", "#047036", "#047036"},
                       Cas{"ADMINISTRATION", "brun", "#8e4711", "#8e4711"},
                       Cas{"AILLEURS", "bleu", "#0180cb", "#016aa8"}}) {
    const Espace& e = espaceDe(c.espace);
    EXPECT_EQ(e.couleur, c.couleur) << c.espace;
    EXPECT_EQ(e.vif, c.vif) << c.espace;
    EXPECT_EQ(e.texte, c.texte) << c.espace;
  }
}

TEST_F(CoquilleTest, EcranSansUtilisateurOuvreTout) {
  json e = ecran();
  EXPECT_EQ(e["produit"], "PELTO VUSK");
  EXPECT_EQ(e["version"], "1.1.0");
  EXPECT_EQ(e["structure"]["nom"], "");
  EXPECT_EQ(e["structure"]["type"], "Entreprise individuelle");
  EXPECT_EQ(e["formesJuridiques"].size(), 9u);
  // Asserted before index 7 is read: on a non-const json array, operator[] past the end adds nulls
  // instead of failing.
  ASSERT_EQ(e["espaces"].size(), 8u);
  EXPECT_EQ(e["espaces"][0]["nom"], "PILOTAGE");
  EXPECT_EQ(e["espaces"][7]["nom"], "ADMINISTRATION");
  ASSERT_EQ(e["modules"].size(), 29u);
  for (const json& m : e["modules"]) EXPECT_TRUE(m["ouvrable"].get<bool>()) << m["id"];
  EXPECT_TRUE(e["utilisateur"].is_null());
  EXPECT_FALSE(e["connexionRequise"].get<bool>());
}

TEST_F(CoquilleTest, StructureEnregistreeEstRelue) {
  // The spaces around the name and the unknown field are there on purpose: the first must be
  // trimmed, the second dropped.
  json saisie = {{"nom", "  Boutique Awa "}, {"type", "SARL"}, {"region", "Niamey"},
                 {"commune", "Niamey II"}, {"responsable", "Awa Issa"}, {"intrus", 1}};
  json reponse = enregistrer(saisie);
  EXPECT_EQ(reponse["structure"]["nom"], "Boutique Awa");
  EXPECT_FALSE(reponse["structure"].contains("intrus"));
  // Reading the screen again shows that the profile reached the store and was not merely echoed in
  // the answer.
  EXPECT_EQ(ecran()["structure"], reponse["structure"]);
}

TEST_F(CoquilleTest, StructureRefuseeNeChangeRien) {
  // A valid name is saved first, so that the refused save has something it could have damaged.
  enregistrer({{"nom", "Boutique Awa"}});
  EXPECT_THROW(enregistrer({{"nom", "   "}}), ErreurMetier);
  EXPECT_EQ(ecran()["structure"]["nom"], "Boutique Awa");
}

}  // namespace
}  // namespace kelvo
