/*
 * Checks the lock against real files: refusal and release within one process, the kernel's release
 * when a holder is killed, and the error raised when the file cannot be opened.
 */
#include "host/verrou_instance.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "core/erreurs.hpp"
#include "host/dossier_temporaire_test.hpp"

namespace kelvo {
namespace {

TEST(VerrouInstance, UnSecondPreneurEstRefuseJusquALaLiberation) {
  DossierTemporaire tmp;
  auto premier = VerrouInstance::prendre(tmp.chemin);
  ASSERT_NE(premier, nullptr);
  // Each call opens the file anew, and flock conflicts between separate opens even within one
  // process.
  EXPECT_EQ(VerrouInstance::prendre(tmp.chemin), nullptr);
  premier.reset();
  EXPECT_NE(VerrouInstance::prendre(tmp.chemin), nullptr);
}

TEST(VerrouInstance, UnProcessusTueNeBloquePasLeSuivant) {
  DossierTemporaire tmp;
  int tube[2];
  ASSERT_EQ(pipe(tube), 0);
  const pid_t enfant = fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    auto verrou = VerrouInstance::prendre(tmp.chemin);
    const char pris = verrou ? 'o' : 'n';
    (void)!write(tube[1], &pris, 1);
    // Holds the lock until the kill, and keeps the child out of the rest of the test run.
    for (;;) pause();
  }
  // Otherwise the read below would wait forever if the child died before writing.
  close(tube[1]);
  char pris = 0;
  ASSERT_EQ(read(tube[0], &pris, 1), 1);
  close(tube[0]);
  ASSERT_EQ(pris, 'o');
  EXPECT_EQ(VerrouInstance::prendre(tmp.chemin), nullptr);
  kill(enfant, SIGKILL);
  int etat = 0;
  // Once the child is reaped its descriptor is closed, so the lock can be tried again.
  ASSERT_EQ(waitpid(enfant, &etat, 0), enfant);
  ASSERT_TRUE(WIFSIGNALED(etat));
  EXPECT_NE(VerrouInstance::prendre(tmp.chemin), nullptr);
}

TEST(VerrouInstance, UnFichierDeVerrouImpossibleAOuvrirEstUneErreur) {
  DossierTemporaire tmp;
  const auto absent = tmp.chemin / "absent";
  EXPECT_THROW(VerrouInstance::prendre(absent), ErreurMetier);
  // A link planted in the lock's place is not followed.
  std::filesystem::create_symlink(tmp.chemin / "ailleurs", tmp.chemin / "kelvo-dubri.verrou");
  try {
    VerrouInstance::prendre(tmp.chemin);
    ADD_FAILURE() << "lien suivi";
  } catch (const ErreurMetier& e) {
    EXPECT_TRUE(
        std::string(e.what()).starts_with("Impossible de verrouiller le dossier de données"));
  }
  // Following the link with O_CREAT would have created this target.
  EXPECT_FALSE(std::filesystem::exists(tmp.chemin / "ailleurs"));
}

}  // namespace
}  // namespace kelvo
