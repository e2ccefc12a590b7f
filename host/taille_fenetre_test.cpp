/*
 * Runs the sizing rule over a table of work areas and frames and compares both returned sizes with
 * literals. The sizes passed in come from kConfiguration while the expected ones are written out,
 * so the rows hold only while the configuration gives 1440 x 900 and 1000 x 700. No display is
 * needed, since the function under test is plain arithmetic.
 */
#include "host/taille_fenetre.hpp"

#include <gtest/gtest.h>

#include "host/configuration.hpp"

namespace kelvo {
namespace {

constexpr Dimensions kDepart{kConfiguration.fenetre.largeur, kConfiguration.fenetre.hauteur};
constexpr Dimensions kMinimum{kConfiguration.fenetre.largeurMinimale,
                              kConfiguration.fenetre.hauteurMinimale};

// With a work area of 1024 x 573 and a frame of 2 x 21, 1022 x 552 is left: the start becomes 1022
// x 552 and the minimum 1000 x 552, its width already fitting. Where the frame exceeds the area,
// 600 - 700 gives -100, which is raised to 1.
TEST(TailleDansLEspace, LaFenetreEtSonMinimumTiennentDansLEspaceDeTravailCadreCompris) {
  const struct {
    const char* ecran;
    Dimensions espace;
    Dimensions cadre;  // the window manager's title bar and borders
    Dimensions depart;
    Dimensions minimum;
  } cas[] = {
      {"grand écran", {1920, 1080}, {0, 0}, {1440, 900}, {1000, 700}},
      {"juste la taille de départ", {1440, 900}, {0, 0}, {1440, 900}, {1000, 700}},
      {"un pixel de moins de chaque côté", {1439, 899}, {0, 0}, {1439, 899}, {1000, 700}},
      {"portable 1366 x 768", {1366, 768}, {0, 0}, {1366, 768}, {1000, 700}},
      {"1366 x 768 moins un panneau", {1366, 741}, {0, 0}, {1366, 741}, {1000, 700}},
      {"juste le minimum", {1000, 700}, {0, 0}, {1000, 700}, {1000, 700}},
      {"netbook 1024 x 600", {1024, 600}, {0, 0}, {1024, 600}, {1000, 600}},
      {"plus petit que le minimum des deux côtés", {800, 480}, {0, 0}, {800, 480}, {800, 480}},
      {"étroit mais haut", {900, 1200}, {0, 0}, {900, 900}, {900, 700}},
      {"large mais bas", {2560, 650}, {0, 0}, {1440, 650}, {1000, 650}},
      {"espace inconnu", {0, 0}, {0, 0}, {1440, 900}, {1000, 700}},
      {"hauteur seule inconnue", {1024, 0}, {0, 0}, {1024, 900}, {1000, 700}},
      {"largeur négative", {-1, 600}, {0, 0}, {1440, 600}, {1000, 600}},
      {"grand écran, cadre ordinaire", {1920, 1053}, {2, 21}, {1440, 900}, {1000, 700}},
      {"1366 x 768, panneau et titre", {1366, 741}, {2, 21}, {1364, 720}, {1000, 700}},
      {"netbook, panneau et titre", {1024, 573}, {2, 21}, {1022, 552}, {1000, 552}},
      {"tient tout juste avec le cadre", {1442, 921}, {2, 21}, {1440, 900}, {1000, 700}},
      {"cadre négatif", {1024, 600}, {-5, -5}, {1024, 600}, {1000, 600}},
      {"cadre plus grand que l'espace", {1024, 600}, {2000, 700}, {1, 1}, {1, 1}},
      {"espace inconnu, cadre connu", {0, 0}, {2, 21}, {1440, 900}, {1000, 700}},
  };
  for (const auto& c : cas) {
    // Names the row in a failure message, as a failed EXPECT lets the loop go on.
    SCOPED_TRACE(c.ecran);
    const auto taille = tailleDansLEspace(kDepart, kMinimum, c.espace, c.cadre);
    EXPECT_EQ(taille.depart.largeur, c.depart.largeur);
    EXPECT_EQ(taille.depart.hauteur, c.depart.hauteur);
    EXPECT_EQ(taille.minimum.largeur, c.minimum.largeur);
    EXPECT_EQ(taille.minimum.hauteur, c.minimum.hauteur);
  }
}

}  // namespace
}  // namespace kelvo
