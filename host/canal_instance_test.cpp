/*
 * Tests the single-instance channel end to end on real sockets in temporary folders. Messages go
 * in through envoyerAuCanal, from the test process or a forked child, and lireDemandes then says
 * whether the word was among them. No wait is needed between the two: a unix datagram is already
 * queued at the receiver when the send returns. The remaining tests look at the socket file
 * itself, its mode, its removal and what may stand in its place.
 */
#include "host/canal_instance.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "host/dossier_temporaire_test.hpp"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

TEST(CanalInstance, ReconnaitLeMotMontrerEtRienDAutre) {
  DossierTemporaire tmp;
  auto canal = CanalInstance::ouvrir(tmp.chemin);
  ASSERT_NE(canal, nullptr);
  // With nothing queued the call has to come back at once with false instead of waiting for a
  // datagram.
  EXPECT_FALSE(canal->lireDemandes()) << "rien d'envoyé";
  // The match is exact in bytes and length: the explicit size 8 keeps the trailing zero, so 8
  // bytes are sent against the 7 of the word. The empty message is still a real datagram, which
  // has to be sent successfully.
  const struct {
    std::string message;
    bool montrer;
  } cas[] = {
      {"montrer", true},   {"montrer\n", false},
      {"MONTRER", false},  {"montre", false},
      {"montrerx", false}, {std::string("montrer\0", 8), false},
      {"", false},         {std::string(200, 'm'), false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.message);
    ASSERT_TRUE(envoyerAuCanal(tmp.chemin, c.message));
    EXPECT_EQ(canal->lireDemandes(), c.montrer);
  }
  // Several waiting messages are all read at once, and one "montrer" among them counts.
  envoyerAuCanal(tmp.chemin, "autre");
  // The word sits between two others, so neither the first nor the last message alone decides the
  // answer.
  envoyerAuCanal(tmp.chemin, kMotMontrer);
  envoyerAuCanal(tmp.chemin, "autre");
  EXPECT_TRUE(canal->lireDemandes());
  // The word was consumed by the read above and is not reported twice.
  EXPECT_FALSE(canal->lireDemandes());
}

TEST(CanalInstance, LeFichierDuCanalEstPriveEtDisparaitALaFermeture) {
  DossierTemporaire tmp;
  const auto chemin = tmp.chemin / "kelvo-dubri.sock";
  {
    // The inner block ends the life of the channel, so the checks after it see the folder once the
    // destructor has run.
    auto canal = CanalInstance::ouvrir(tmp.chemin);
    ASSERT_NE(canal, nullptr);
    struct stat etat {};
    ASSERT_EQ(lstat(chemin.c_str(), &etat), 0);
    EXPECT_TRUE(S_ISSOCK(etat.st_mode));
    EXPECT_EQ(etat.st_mode & 0777, 0600u);
  }
  // symlink_status does not follow links, so even a dangling link left at this path would count as
  // present.
  EXPECT_FALSE(fs::exists(fs::symlink_status(chemin)));
  EXPECT_FALSE(envoyerAuCanal(tmp.chemin, kMotMontrer)) << "personne n'écoute";
}

TEST(CanalInstance, RemplaceUnCanalPerimeMaisPasUnFichierOrdinaire) {
  DossierTemporaire tmp;
  const auto chemin = tmp.chemin / "kelvo-dubri.sock";
  // A socket file left by a program that died without cleaning up.
  const int perime = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  // Strictly less, because the copy below takes the terminating zero as well.
  ASSERT_LT(chemin.native().size(), sizeof(adresse.sun_path));
  std::memcpy(adresse.sun_path, chemin.c_str(), chemin.native().size() + 1);
  ASSERT_EQ(bind(perime, reinterpret_cast<sockaddr*>(&adresse), sizeof(adresse)), 0);
  // Closing a bound unix socket leaves its file in place, which is just the leftover wanted here.
  close(perime);
  auto canal = CanalInstance::ouvrir(tmp.chemin);
  ASSERT_NE(canal, nullptr);
  ASSERT_TRUE(envoyerAuCanal(tmp.chemin, kMotMontrer));
  EXPECT_TRUE(canal->lireDemandes());
  // Removes the socket file, so that the next line can create an ordinary file under the same
  // name.
  canal.reset();

  std::ofstream(chemin) << "à l'utilisateur";
  EXPECT_EQ(CanalInstance::ouvrir(tmp.chemin), nullptr);
  EXPECT_TRUE(fs::is_regular_file(chemin)) << "le fichier de l'utilisateur reste";
}

TEST(CanalInstance, UnCheminTropLongPourUneSocketDonneUnProgrammeSansCanal) {
  DossierTemporaire tmp;
  // 120 characters fit in a file name but exceed the 108 bytes of a Linux socket address: the
  // folder can be made, the socket cannot.
  const auto profond = tmp.chemin / std::string(120, 'd');
  fs::create_directory(profond);
  EXPECT_EQ(CanalInstance::ouvrir(profond), nullptr);
  EXPECT_FALSE(envoyerAuCanal(profond, kMotMontrer));
}

TEST(CanalInstance, IgnoreLesDemandesDUnAutreUtilisateur) {
  if (getuid() != 0) GTEST_SKIP() << "changer d'utilisateur demande root";
  DossierTemporaire tmp;
  auto canal = CanalInstance::ouvrir(tmp.chemin);
  ASSERT_NE(canal, nullptr);
  // Open the file to everyone, so that only the sender's identity can refuse the message.
  chmod(tmp.chemin.c_str(), 0755);
  // Sending to a unix socket needs write permission on its file; with 0600 the kernel would stop
  // the child before lireDemandes had anything to judge.
  chmod((tmp.chemin / "kelvo-dubri.sock").c_str(), 0666);
  const pid_t enfant = fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    // The group changes first: once setuid has given up root, setgid would be refused.
    const bool envoye =
        setgid(65534) == 0 && setuid(65534) == 0 && envoyerAuCanal(tmp.chemin, kMotMontrer);
    // _exit leaves without unwinding, so the child's copy of the channel does not remove the
    // socket file the parent still uses.
    _exit(envoye ? 0 : 1);
  }
  int etat = 0;
  ASSERT_EQ(waitpid(enfant, &etat, 0), enfant);
  // A successful send proves that the datagram was queued, so the false below can only come from
  // the check on the sender.
  ASSERT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0)
      << "l'autre utilisateur n'a pas pu envoyer";
  EXPECT_FALSE(canal->lireDemandes());
}

}  // namespace
}  // namespace kelvo
