#include "protection/import_entite.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "protection/sauvegarde.hpp"
#include "protection/sauvegarde_json.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

constexpr const char* kMotDePasse = "sable-du-tenere";

std::int64_t instant(const char* iso) {
  std::int64_t ms = 0;
  EXPECT_TRUE(lireInstant(iso, ms)) << iso;
  return ms;
}

// Another shop with its own data folder, and this computer's, which imports its backups.
class ImportEntiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    autre_ = Store::ouvrir(dossierAutre_ / "kelvo.sqlite");
    ici_ = Store::ouvrir(dossierIci_ / "kelvo.sqlite");
    enregistrer(*autre_, cles::structure, {{"nom", "Boutique Zinder"}});
    enregistrer(*autre_, cles::ventes,
                json::array({{{"id", "v1"},
                              {"date", "2026-04-02T10:00:00.000Z"},
                              {"total", 12000},
                              {"paye", 12000},
                              {"mode", "Espèces"},
                              {"lignes", json::array()}}}));
    enregistrerRoutesImportEntite(routes_);
  }

  ValeurJson sauvegarde() const { return construireSauvegarde(*autre_, horlogeFixe(creee_)); }
  std::string fichier() const { return texteJson(sauvegarde()); }
  std::string fichierChiffre() const {
    return texteJson(chiffrerSauvegarde(sauvegarde(), kMotDePasse));
  }

  json importer(const json& corps) {
    const Horloge horloge = horlogeFixe(maintenant_);
    Contexte contexte{*ici_, horloge, ""};
    return routes_.actions.at("importerEntite").traiter(contexte, corps);
  }

  DossierTemporaire dossierAutre_, dossierIci_;
  std::unique_ptr<Store> autre_, ici_;
  Routes routes_;
  std::int64_t creee_ = instant("2026-04-14T18:00:00.000Z");
  std::int64_t maintenant_ = instant("2026-04-15T09:00:00.000Z");
};

TEST_F(ImportEntiteTest, UneSauvegardeEnClairDevientUneEntite) {
  const json reponse = importer({{"contenu", fichier()}});
  EXPECT_EQ(reponse["entite"]["nom"], "Boutique Zinder");
  const std::vector<Entite> entites = lireEntites(*ici_);
  ASSERT_EQ(entites.size(), 1u);
  EXPECT_EQ(entites[0].id, reponse["entite"]["id"]);
  EXPECT_EQ(entites[0].sauvegardeDu, "2026-04-14T18:00:00.000Z");
  EXPECT_EQ(entites[0].importeLe, "2026-04-15T09:00:00.000Z");
  EXPECT_EQ(entites[0].resume.ventesMois, 12000);
  EXPECT_EQ(entites[0].resume.tresorerie, 12000);
  // The answer carries the screen with its new row.
  ASSERT_EQ(reponse["ecran"]["lignes"].size(), 2u);
  EXPECT_EQ(reponse["ecran"]["lignes"][1]["nom"], "Boutique Zinder");
}

// A protected file asks for its password; a wrong one gives the reader's sentence; neither
// stores anything, and the right one brings the business in.
TEST_F(ImportEntiteTest, SauvegardeProtegeeParMotDePasse) {
  const std::string chiffre = fichierChiffre();
  try {
    importer({{"contenu", chiffre}});
    ADD_FAILURE() << "un mot de passe était requis";
  } catch (const ErreurMotDePasseRequis& e) {
    EXPECT_STREQ(e.what(), kMotDePasseRequis);
    EXPECT_EQ(e.details["motDePasseRequis"], true);
  }
  EXPECT_TRUE(lireEntites(*ici_).empty());

  // A password that is not a text is no password at all, as for a restore.
  const std::vector<std::pair<json, const char*>> faux{{"mauvais-mot", kMotDePasseIncorrect},
                                                       {"", kMotDePasseIncorrect},
                                                       {12345678, kMotDePasseRequis}};
  for (const auto& [motDePasse, message] : faux) {
    try {
      importer({{"contenu", chiffre}, {"motDePasse", motDePasse}});
      ADD_FAILURE() << motDePasse;
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), message) << motDePasse;
    }
    EXPECT_TRUE(lireEntites(*ici_).empty()) << motDePasse;
  }

  importer({{"contenu", chiffre}, {"motDePasse", kMotDePasse}});
  const std::vector<Entite> entites = lireEntites(*ici_);
  ASSERT_EQ(entites.size(), 1u);
  EXPECT_EQ(entites[0].nom, "Boutique Zinder");
  EXPECT_EQ(entites[0].resume.ventesAnnee, 12000);
}

// Every file the restore would refuse is refused here with its sentence, and stores nothing.
TEST_F(ImportEntiteTest, FichiersRefuses) {
  std::string altere = fichier();
  altere.replace(altere.find("12000"), 5, "99000");
  std::string autreProduit = fichier();
  autreProduit.replace(autreProduit.find("\"dubri\""), 7, "\"autre\"");
  const std::vector<json> corps{
      json::object(),
      json::array(),
      {{"contenu", 42}},
      {{"contenu", ""}},
      {{"contenu", "pas du json"}},
      {{"contenu", R"({"format":"autre-chose"})"}},
      {{"contenu", altere}},
      {{"contenu", autreProduit}},
      {{"contenu", std::string(kTailleMaxFichierSauvegarde + 1, ' ')}},
  };
  for (const json& c : corps) {
    EXPECT_THROW(importer(c), ErreurMetier) << c.dump().substr(0, 80);
    EXPECT_TRUE(lireEntites(*ici_).empty()) << c.dump().substr(0, 80);
  }
}

// The server runs the route in two steps, reading the file without the lock: the same entity,
// and a refusal found while reading raised at the end with nothing stored.
TEST_F(ImportEntiteTest, EnDeuxTempsHorsDuVerrou) {
  const Route& route = routes_.actions.at("importerEntite");
  ASSERT_TRUE(route.commencer);
  const Horloge horloge = horlogeFixe(maintenant_);
  Contexte contexte{*ici_, horloge, ""};

  TravailHorsVerrou refuse = route.commencer(contexte, {{"contenu", fichierChiffre()}});
  refuse.calculer();
  EXPECT_THROW(refuse.terminer(contexte), ErreurMotDePasseRequis);
  EXPECT_TRUE(lireEntites(*ici_).empty());
  EXPECT_THROW(route.commencer(contexte, {{"contenu", 42}}), ErreurMetier);

  TravailHorsVerrou travail =
      route.commencer(contexte, {{"contenu", fichierChiffre()}, {"motDePasse", kMotDePasse}});
  // Nothing is stored before the last step.
  travail.calculer();
  EXPECT_TRUE(lireEntites(*ici_).empty());
  const json reponse = travail.terminer(contexte);
  const std::vector<Entite> entites = lireEntites(*ici_);
  ASSERT_EQ(entites.size(), 1u);
  EXPECT_EQ(reponse["entite"]["id"], entites[0].id);
  EXPECT_EQ(
      entites[0].resume,
      entiteDeSauvegarde(lireEntreesDeSauvegarde(fichier(), std::nullopt).donnees, maintenant_, "")
          .resume);
}

// The entries of a backup are its donnees, each key with its text.
TEST_F(ImportEntiteTest, EntreesDeLaSauvegarde) {
  const EntreesDeSauvegarde lues = lireEntreesDeSauvegarde(fichier(), std::nullopt);
  EXPECT_EQ(lues.creeLe, "2026-04-14T18:00:00.000Z");
  ASSERT_TRUE(lues.donnees.contains(std::string(cles::ventes)));
  EXPECT_EQ(json::parse(lues.donnees.at(std::string(cles::ventes))),
            json::parse(*autre_->texte(cles::ventes)));
  EXPECT_EQ(resumeEntreprise(lues.donnees, maintenant_),
            resumeEntreprise({{std::string(cles::structure), *autre_->texte(cles::structure)},
                              {std::string(cles::ventes), *autre_->texte(cles::ventes)}},
                             maintenant_));
}

}  // namespace
}  // namespace kelvo
