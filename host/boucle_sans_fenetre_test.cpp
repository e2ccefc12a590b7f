#include "host/boucle_sans_fenetre.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <future>
#include <thread>

#include "host/canal_instance.hpp"
#include "host/dossier_temporaire_test.hpp"

namespace kelvo {
namespace {

// Puts the default handlers back, so that the other tests run as usual.
struct SignauxIntercepte {
  SignauxIntercepte() { intercepterSignauxDArret(); }
  ~SignauxIntercepte() {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
  }
};

void arreterAvec(int signal) {
  SignauxIntercepte intercepte;
  DossierTemporaire tmp;
  auto canal = CanalInstance::ouvrir(tmp.chemin);
  ASSERT_NE(canal, nullptr);
  std::promise<void> montre;
  int montrer = 0;
  std::thread boucle([&] {
    attendreArret(canal.get(), [&] {
      if (++montrer == 1) montre.set_value();
    });
  });
  envoyerAuCanal(tmp.chemin, "autre chose");
  envoyerAuCanal(tmp.chemin, kMotMontrer);
  montre.get_future().wait();
  kill(getpid(), signal);
  boucle.join();
  EXPECT_EQ(montrer, 1);
}

TEST(AttendreArret, MontreAChaqueDemandeEtSArreteSurSigterm) { arreterAvec(SIGTERM); }
TEST(AttendreArret, SArreteAussiSurSigint) { arreterAvec(SIGINT); }

TEST(AttendreArret, UnSignalRecuAvantLAttenteNEstPasPerdu) {
  SignauxIntercepte intercepte;
  kill(getpid(), SIGTERM);
  attendreArret(nullptr, nullptr);
  // Each stop consumes its signal; the next wait needs a new one.
  kill(getpid(), SIGINT);
  attendreArret(nullptr, nullptr);
}

}  // namespace
}  // namespace kelvo
