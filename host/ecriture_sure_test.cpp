/*
 * Exercises the opening, exclusive creation and rename paths on real temporary folders, comparing
 * the exact error text because the prefix tells which step failed.
 */
#include "host/ecriture_sure.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/bac_a_sable_test.hpp"

namespace kelvo {
namespace {

TEST(DossierOuvert, UnDossierAbsentEstUneErreurPrefixee) {
  DossierTemporaire tmp;
  EXPECT_EQ(refusDe([&] { DossierOuvert::ouvrir(tmp.chemin / "absent", "Essai"); }),
            "Essai : No such file or directory");
  // Both ways of opening report a missing folder alike; the ownership check is never reached.
  EXPECT_EQ(refusDe([&] { DossierOuvert::ouvrirAMoi(tmp.chemin / "absent", "Essai"); }),
            "Essai : No such file or directory");
}

TEST(CreerEtEcrire, ModeDuMasqueEtAucunEcrasement) {
  DossierTemporaire tmp;
  const auto dossier = DossierOuvert::ouvrir(tmp.chemin, "Essai");
  // 0666 without 022 leaves 0644. The mask is put back at once because it applies to the whole
  // process.
  const mode_t ancien = umask(022);
  creerEtEcrire(dossier, "a.csv", "contenu", {"Creation", "Ecriture"});
  umask(ancien);
  struct stat etat {};
  ASSERT_EQ(stat((tmp.chemin / "a.csv").c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 0777, 0644u);
  EXPECT_EQ(lireFichier(tmp.chemin / "a.csv"), "contenu");
  EXPECT_EQ(refusDe([&] {
              creerEtEcrire(dossier, "a.csv", "autre", {"Creation", "Ecriture"});
            }),
            "Creation : File exists");
  // The refusal must come before any write, so the first content is still whole.
  EXPECT_EQ(lireFichier(tmp.chemin / "a.csv"), "contenu");
}

TEST(EcrireParRenommage, UnTemporaireRestéDUnEchecPrecedentEstRemplace) {
  DossierTemporaire tmp;
  // Longer than the new content on purpose: reusing this file without emptying it would leave its
  // tail after "neuve".
  ecrireFichier(tmp.chemin / "s.json.tmp", "reste d'une coupure de courant, plus long");
  ecrireFichier(tmp.chemin / "s.json", "ancienne");
  const auto dossier = DossierOuvert::ouvrir(tmp.chemin, "Essai");
  ecrireParRenommage(dossier, "s.json.tmp", "s.json", "neuve", {"Ecriture", "Enregistrement"});
  EXPECT_EQ(lireFichier(tmp.chemin / "s.json"), "neuve");
  // The temporary name is gone too, since the rename moved it.
  EXPECT_EQ(entrees(tmp.chemin), std::vector<std::string>{"s.json"});
}

TEST(EcrireParRenommage, UnDossierSousLeNomTemporaireEstUneErreurDEcriture) {
  DossierTemporaire tmp;
  // A folder cannot be unlinked as a file, so the very first step fails, before anything is
  // created or the final name is touched.
  fs::create_directories(tmp.chemin / "s.json.tmp" / "x");
  const auto dossier = DossierOuvert::ouvrir(tmp.chemin, "Essai");
  EXPECT_EQ(
      refusDe([&] {
        ecrireParRenommage(dossier, "s.json.tmp", "s.json", "x", {"Ecriture", "Enregistrement"});
      }),
      "Ecriture : Is a directory");
  EXPECT_FALSE(fs::exists(tmp.chemin / "s.json"));
}

}  // namespace
}  // namespace kelvo
