/*
 * Checks that a restart request is both recorded and delivered to the running loop as a stop, and
 * that the updater starts inactive.
 */
#include "host/facilites.hpp"

#include <gtest/gtest.h>

#include <csignal>

#include "host/boucle_sans_fenetre.hpp"

namespace kelvo {
namespace {

TEST(Relance, DemanderMarqueLaRelanceEtArreteLaBoucle) {
  // Must come before demander: by default the SIGTERM it sends would kill the test process.
  intercepterSignauxDArret();
  Relance relance;
  EXPECT_FALSE(relance.demandee());
  relance.demander();
  EXPECT_TRUE(relance.demandee());
  attendreArret(nullptr, nullptr);  // returns: the loop got the stop
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

TEST(MiseAJour, GardeLesReglagesIntegresSansEtreActive) {
  const MiseAJour miseAJour = miseAJourParDefaut();
  EXPECT_FALSE(miseAJour.active);
  EXPECT_EQ(miseAJour.parametres.mode, "passive");
}

}  // namespace
}  // namespace kelvo
