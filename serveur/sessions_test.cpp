/*
 * Exercises Sessions through its public methods, each test on its own fresh object: ouvrir
 * supplies the cookies, mettreAJour sets a state and trouver reads it back.
 */
#include "serveur/sessions.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

TEST(Sessions, UneSessionOuverteEstRetrouveeParSonCookieSeulement) {
  Sessions sessions;
  const std::string cookie = sessions.ouvrir();
  // Stops the test here on failure, since the next line dereferences the optional.
  ASSERT_TRUE(sessions.trouver(cookie));
  EXPECT_EQ(sessions.trouver(cookie)->utilisateurId, "");
  // Near misses of a real cookie: empty, one character too long, and one too short for lack of its
  // first.
  for (const std::string& autre : {std::string(), cookie + "0", cookie.substr(1)}) {
    EXPECT_FALSE(sessions.trouver(autre)) << autre;
  }
}

TEST(Sessions, LEtatDUneSessionNeTouchePasLesAutres) {
  Sessions sessions;
  const std::string premiere = sessions.ouvrir();
  const std::string seconde = sessions.ouvrir();
  // With equal cookies, both names would reach one entry and the checks below could not tell them
  // apart.
  ASSERT_NE(premiere, seconde);
  sessions.mettreAJour(premiere, EtatSession{"u-1"});
  EXPECT_EQ(sessions.trouver(premiere)->utilisateurId, "u-1");
  EXPECT_EQ(sessions.trouver(seconde)->utilisateurId, "");
}

TEST(Sessions, MettreAJourUneSessionInconnueNeLaCreePas) {
  Sessions sessions;
  sessions.mettreAJour("inventee", EtatSession{"u-1"});
  EXPECT_FALSE(sessions.trouver("inventee"));
}

TEST(Sessions, OublierUnUtilisateurLeDeconnecteDeToutesSesSessions) {
  Sessions sessions;
  const std::string a = sessions.ouvrir();
  const std::string b = sessions.ouvrir();
  const std::string c = sessions.ouvrir();
  sessions.mettreAJour(a, EtatSession{"u-1"});
  sessions.mettreAJour(b, EtatSession{"u-1"});
  sessions.mettreAJour(c, EtatSession{"u-2"});
  sessions.oublierUtilisateur("u-1");
  EXPECT_EQ(sessions.trouver(a)->utilisateurId, "");
  EXPECT_EQ(sessions.trouver(b)->utilisateurId, "");
  EXPECT_EQ(sessions.trouver(c)->utilisateurId, "u-2");
  // An empty id returns early, so u-2 keeps its session.
  sessions.oublierUtilisateur("");
  EXPECT_EQ(sessions.trouver(c)->utilisateurId, "u-2");
}

}  // namespace
}  // namespace kelvo
