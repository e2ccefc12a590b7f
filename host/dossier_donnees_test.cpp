/*
 * Checks how the data folder is chosen, using made-up variables, then how it is created, using
 * real temporary folders. The variables come from a map wrapped as a reader function, so the cases
 * don't depend on the environment of the test process. Without a usable HOME, the expected path
 * comes from the system's account entry.
 */
#include "host/dossier_donnees.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "core/erreurs.hpp"
#include "host/dossier_temporaire_test.hpp"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
constexpr const char* kId = "com.peltovusk.kelvodubri";

// The map is captured by value because the reader can outlive a temporary argument. A missing name
// gives nullopt and an empty value gives an empty string, which lets the table test both.
LireEnvironnement environnement(const std::map<std::string, std::string>& variables) {
  return [variables](const std::string& nom) -> std::optional<std::string> {
    const auto trouve = variables.find(nom);
    if (trouve == variables.end()) return std::nullopt;
    return trouve->second;
  };
}

fs::path dossierDuCompte() { return getpwuid(getuid())->pw_dir; }

struct Cas {
  const char* nom;
  std::map<std::string, std::string> variables;
  fs::path attendu;
};

TEST(DossierDeDonnees, SuitXdgPuisLeDossierPersonnel) {
  const Cas cas[] = {
      {"XDG absolu",
       {{"XDG_DATA_HOME", "/x/donnees"}, {"HOME", "/h"}},
       fs::path("/x/donnees") / kId},
      {"XDG avec barre finale",
       {{"XDG_DATA_HOME", "/x/d/"}, {"HOME", "/h"}},
       fs::path("/x/d") / kId},
      {"XDG relatif ignoré",
       {{"XDG_DATA_HOME", "rel/d"}, {"HOME", "/h"}},
       fs::path("/h/.local/share") / kId},
      {"XDG vide", {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, fs::path("/h/.local/share") / kId},
      {"XDG absent", {{"HOME", "/h"}}, fs::path("/h/.local/share") / kId},
      {"HOME absent", {}, dossierDuCompte() / ".local/share" / kId},
      {"HOME vide", {{"HOME", ""}}, dossierDuCompte() / ".local/share" / kId},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(dossierDeDonnees(std::nullopt, environnement(c.variables)), c.attendu);
  }
}

TEST(DossierDeDonnees, LeDossierChoisiPasseAvantToutEtDevientAbsolu) {
  const auto env = environnement({{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}});
  EXPECT_EQ(dossierDeDonnees(fs::path("/choisi/ici"), env), fs::path("/choisi/ici"));
  // The relative path first gets the current folder in front, then loses its "." step.
  EXPECT_EQ(dossierDeDonnees(fs::path("rel/./d"), env), fs::current_path() / "rel/d");
}

// The mask drops the file type and keeps the permission bits along with setuid, setgid and sticky,
// so a stray special bit would also fail a comparison.
mode_t droits(const fs::path& chemin) {
  struct stat etat {};
  EXPECT_EQ(stat(chemin.c_str(), &etat), 0) << chemin;
  return etat.st_mode & 07777;
}

TEST(CreerDossierPrive, CreeLesNiveauxManquantsEnMode0700) {
  DossierTemporaire tmp;
  const auto dossier = tmp.chemin / "a" / "b" / "c";
  creerDossierPrive(dossier);
  // The parents made on the way must be as private as the last folder, so each level is checked.
  for (const auto& niveau : {tmp.chemin / "a", tmp.chemin / "a/b", dossier}) {
    EXPECT_EQ(droits(niveau), 0700u) << niveau;
  }
  creerDossierPrive(dossier);  // already there: nothing to do, no error
  EXPECT_TRUE(fs::is_directory(dossier));
}

TEST(CreerDossierPrive, LaisseUnDossierExistantTelQuel) {
  DossierTemporaire tmp;
  const auto dossier = tmp.chemin / "partage";
  fs::create_directory(dossier);
  // Set explicitly because the mode left by create_directory depends on the process mask. 0755
  // differs from 0700, so any tightening of an existing folder would show.
  chmod(dossier.c_str(), 0755);
  creerDossierPrive(dossier);
  EXPECT_EQ(droits(dossier), 0755u);
}

TEST(CreerDossierPrive, RefuseUnFichierALaPlaceDuDossier) {
  DossierTemporaire tmp;
  const auto fichier = tmp.chemin / "fichier";
  std::ofstream(fichier) << "x";
  // For the file itself, mkdir fails with EEXIST and the type check refuses it. For the path below
  // it, the walk stops at the same file, yet the message must name the full path asked for.
  for (const auto& cible : {fichier, fichier / "dessous"}) {
    try {
      creerDossierPrive(cible);
      ADD_FAILURE() << "accepté : " << cible;
    } catch (const ErreurMetier& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("Impossible de créer le dossier de données " +
                                                    cible.string() + " : "))
          << e.what();
    }
  }
}

}  // namespace
}  // namespace kelvo
