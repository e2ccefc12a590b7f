/*
 * Checks both ways of starting the opener of BacASable: files written beside it choose how it
 * ends, and its recorded calls show the arguments it received.
 */
#include "host/lancement_ouvreur.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "host/bac_a_sable_test.hpp"

namespace kelvo {
namespace {

TEST(ExecuterOuvreur, IssueSelonLaFinDuProgramme) {
  const struct {
    const char* cas;
    std::function<void(BacASable&)> preparer;
    bool reussie;
    std::string statut;
  } cas[] = {
      {"statut 0", [](BacASable&) {}, true, "0"},
      {"statut 7", [](BacASable& b) { ecrireFichier(b.ouvreur.string() + ".statut", "7"); }, false,
       "7"},
      {"tué", [](BacASable& b) { ecrireFichier(b.ouvreur.string() + ".signal", ""); }, false,
       "signal 9"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    c.preparer(bac);
    // In a shell the space and the semicolon would split this target; it must arrive as one
    // argument.
    const IssueOuvreur issue = executerOuvreur(bac.ouvreur.string(), "/a b/c;d");
    EXPECT_EQ(issue.erreurLancement, 0);
    EXPECT_EQ(issue.reussie(), c.reussie);
    EXPECT_EQ(issue.texteStatut(), c.statut);
    EXPECT_EQ(bac.appelsOuvreur(), std::vector<AppelOuvreur>{{"/a b/c;d"}});
  }
}

TEST(ExecuterOuvreur, UnProgrammeIntrouvableOuNonExecutableNeDemarrePas) {
  BacASable bac;
  EXPECT_EQ(executerOuvreur("/nulle-part/ouvreur", "x").erreurLancement, ENOENT);
  // This file exists but has no execute permission, hence EACCES where the missing path gives
  // ENOENT.
  ecrireFichier(bac.tmp.chemin / "non-executable", "#!/bin/sh\n");
  const IssueOuvreur issue = executerOuvreur((bac.tmp.chemin / "non-executable").string(), "x");
  EXPECT_EQ(issue.erreurLancement, EACCES);
  EXPECT_FALSE(issue.reussie());
}

TEST(DemarrerOuvreur, RendLaMainEtConfieLeProcessus) {
  BacASable bac;
  std::vector<pid_t> confies;
  // A target that starts with a dash must also reach the program unchanged.
  EXPECT_EQ(demarrerOuvreur(bac.ouvreur.string(), "-R", [&](pid_t pid) { confies.push_back(pid); }),
            0);
  ASSERT_EQ(confies.size(), 1u);
  int etat = 0;
  // Reaps the child and guarantees it has ended before its recorded call is read.
  ASSERT_EQ(waitpid(confies[0], &etat, 0), confies[0]);
  EXPECT_EQ(bac.appelsOuvreur(), std::vector<AppelOuvreur>{{"-R"}});
  EXPECT_EQ(demarrerOuvreur("/nulle-part/ouvreur", "x", [&](pid_t pid) { confies.push_back(pid); }),
            ENOENT);
  // A failed start must not call the callback, so the count stays at 1.
  EXPECT_EQ(confies.size(), 1u);
}

}  // namespace
}  // namespace kelvo
