/*
 * Calls run in the test's own process, on temporary data folders, and checks three early endings:
 * a wrong command line, a folder already held and a folder that cannot be made. Each returns
 * before the server starts, so no window or signal is needed to finish.
 */
#include "host/demarrage.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/canal_instance.hpp"
#include "host/dossier_temporaire_test.hpp"
#include "host/verrou_instance.hpp"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// argv points into the strings of arguments, so that vector must stay unchanged while run works.
// The closing null pointer is not counted in argc, but run copies it too.
int lancer(std::vector<std::string> arguments, std::string& erreurs) {
  arguments.insert(arguments.begin(), "kelvo-dubri");
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ::testing::internal::CaptureStderr();
  const int code = run(static_cast<int>(arguments.size()), argv.data());
  erreurs = ::testing::internal::GetCapturedStderr();
  return code;
}

TEST(Run, UneLigneDeCommandeFausseDonneLUsageEtLeCode2) {
  DossierTemporaire tmp;
  std::string erreurs;
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"--fenetre"}, {"--port", "x", "--donnees", tmp.chemin.string()}, {"--donnees"}}) {
    EXPECT_EQ(lancer(arguments, erreurs), kSortieUsage);
    EXPECT_NE(erreurs.find("Usage : kelvo-dubri"), std::string::npos) << erreurs;
  }
  EXPECT_TRUE(fs::is_empty(tmp.chemin)) << "rien n'est écrit";
}

TEST(Run, UnSecondLancementSurLeMemeDossierPrevientEtSortAvec3) {
  DossierTemporaire tmp;
  // Taken in the same process as run, so the lock has to refuse a second holder even there.
  const auto verrou = VerrouInstance::prendre(tmp.chemin);
  ASSERT_NE(verrou, nullptr);
  auto canal = CanalInstance::ouvrir(tmp.chemin);  // the first program's socket
  ASSERT_NE(canal, nullptr);
  std::string erreurs;
  EXPECT_EQ(lancer({"--sans-fenetre", "--donnees", tmp.chemin.string()}, erreurs),
            kSortieDejaOuvert);
  EXPECT_EQ(erreurs, std::string(kMessageDejaOuvert) + "\n");
  EXPECT_TRUE(canal->lireDemandes()) << "le premier est prié de se montrer";
  EXPECT_FALSE(fs::exists(tmp.chemin / "kelvo-dubri.sqlite")) << "le Store n'est pas ouvert";
}

TEST(Run, UnDossierDeDonneesImpossibleEstUnEchecDeDemarrage) {
  DossierTemporaire tmp;
  const auto fichier = tmp.chemin / "fichier";
  std::ofstream(fichier) << "x";
  std::string erreurs;
  // The path exists as a plain file, so creerDossierPrive raises and run turns that into status 1.
  EXPECT_EQ(lancer({"--sans-fenetre", "--donnees", fichier.string()}, erreurs), kSortieEchec);
  EXPECT_TRUE(erreurs.starts_with("Erreur pendant le démarrage de PELTO VUSK : ")) << erreurs;
  EXPECT_EQ(erreurs.find('\n'), erreurs.size() - 1) << "une seule ligne";
}

}  // namespace
}  // namespace kelvo
