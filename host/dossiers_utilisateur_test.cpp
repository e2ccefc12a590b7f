#include "host/dossiers_utilisateur.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/bac_a_sable_test.hpp"

namespace kelvo {
namespace {

LireEnvironnement environnement(std::map<std::string, std::string> variables) {
  return [variables](const std::string& nom) -> std::optional<std::string> {
    const auto trouve = variables.find(nom);
    if (trouve == variables.end()) return std::nullopt;
    return trouve->second;
  };
}

TEST(DossierTemporaireDuSysteme, TmpdirSinonTmp) {
  EXPECT_EQ(dossierTemporaireDuSysteme(environnement({{"TMPDIR", "/var/tmp/x"}})), "/var/tmp/x");
  EXPECT_EQ(dossierTemporaireDuSysteme(environnement({{"TMPDIR", ""}})), "/tmp");
  EXPECT_EQ(dossierTemporaireDuSysteme(environnement({})), "/tmp");
}

TEST(DossierDuCoffre, LeDossierDeDonneesEnUsageSinonCeluiDeLEnvironnement) {
  ReglagesCommandes reglages;
  reglages.dossierDonnees = "/srv/kelvo";
  EXPECT_EQ(dossierDuCoffre(reglages), "/srv/kelvo/coffre-fort");
  reglages.dossierDonnees.reset();
  reglages.environnement = environnement({{"HOME", "/home/ana"}});
  EXPECT_EQ(dossierDuCoffre(reglages),
            "/home/ana/.local/share/com.peltovusk.kelvodubri/coffre-fort");
}

TEST(CreerDossiers, CreeChaqueParentManquantEnRespectantLeMasque) {
  DossierTemporaire tmp;
  const auto dossier = tmp.chemin / "a" / "b c" / "d";
  const mode_t ancien = umask(027);
  creerDossiers(dossier, "Essai");
  creerDossiers(dossier, "Essai");  // already there: nothing to do, no error
  umask(ancien);
  for (const auto& chemin : {tmp.chemin / "a", tmp.chemin / "a" / "b c", dossier}) {
    struct stat etat {};
    ASSERT_EQ(stat(chemin.c_str(), &etat), 0) << chemin;
    EXPECT_EQ(etat.st_mode & 0777, 0750u) << chemin;
  }
}

TEST(CreerDossiers, UnFichierSurLeCheminEstUneErreurPrefixee) {
  DossierTemporaire tmp;
  ecrireFichier(tmp.chemin / "f", "");
  EXPECT_EQ(refusDe([&] { creerDossiers(tmp.chemin / "f", "Essai"); }), "Essai : Not a directory");
  EXPECT_EQ(refusDe([&] { creerDossiers(tmp.chemin / "f" / "g", "Essai"); }),
            "Essai : Not a directory");
  // A link to a folder is a folder.
  fs::create_directory(tmp.chemin / "vrai");
  fs::create_directory_symlink(tmp.chemin / "vrai", tmp.chemin / "lien");
  EXPECT_EQ(refusDe([&] { creerDossiers(tmp.chemin / "lien" / "x", "Essai"); }), "");
  EXPECT_TRUE(fs::is_directory(tmp.chemin / "vrai" / "x"));
}

}  // namespace
}  // namespace kelvo
