/*
 * Checks which opener program is chosen and how it is started. The launch tests write a small
 * shell script that stands in for the opener, start it through lancerOuvreur, wait for it to exit,
 * then read what it recorded beside itself. That record shows both the arguments received and the
 * signal state inherited, two things the parent process cannot see directly.
 */
#include "host/ouvreur.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <map>
#include <sstream>

#include "core/erreurs.hpp"
#include "host/dossier_temporaire_test.hpp"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

TEST(ProgrammeOuvreur, KelvoOuvreurSinonXdgOpen) {
  const struct {
    std::optional<std::string> variable;
    const char* attendu;
  } cas[] = {
      {"/opt/enregistreur", "/opt/enregistreur"},
      {"", "xdg-open"},
      {std::nullopt, "xdg-open"},
  };
  for (const auto& c : cas) {
    // Answers for KELVO_OUVREUR alone, so a lookup under another name would get nothing and the
    // first row would fail.
    const LireEnvironnement env = [&](const std::string& nom) -> std::optional<std::string> {
      return nom == "KELVO_OUVREUR" ? c.variable : std::nullopt;
    };
    EXPECT_EQ(programmeOuvreur(env), c.attendu);
  }
}

// A stand-in opener that writes its argument count, its arguments and its signal state.
// The state is read with shell builtins only: the shell blocks every signal for a moment
// while it forks a command, and a forked reader could catch it in that moment.
fs::path enregistreur(const fs::path& dossier) {
  const auto script = dossier / "ouvreur.sh";
  std::ofstream(script) << "#!/bin/sh\n"
                           "{ echo \"$#\"; printf '%s\\n' \"$@\";\n"
                           "  while IFS= read -r ligne; do\n"
                           "    case \"$ligne\" in SigBlk:*|SigIgn:*) printf '%s\\n' \"$ligne\";; esac\n"
                           "  done < /proc/$$/status; } > \"$0.sortie\"\n";
  // Needed because the script is executed as a program. The temporary stream above is already
  // closed by the end of its statement, so the whole script is on disk before it is started.
  chmod(script.c_str(), 0700);
  return script;
}

std::string attendreEtLire(pid_t pid, const fs::path& script) {
  int etat = 0;
  // lancerOuvreur leaves the reaping to its caller. Waiting here also guarantees that the record
  // is complete before it is read.
  EXPECT_EQ(waitpid(pid, &etat, 0), pid);
  EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
  std::ifstream sortie(script.string() + ".sortie");
  std::stringstream texte;
  texte << sortie.rdbuf();
  return texte.str();
}

TEST(LancerOuvreur, LaCibleEstUnSeulArgumentQuAucunShellNInterprete) {
  DossierTemporaire tmp;
  const auto script = enregistreur(tmp.chemin);
  const auto temoin = tmp.chemin / "temoin";
  const std::string cibles[] = {
      "http://127.0.0.1:8080/?jeton=a&b=c",
      "/home/u/Documents/facture n°1 ; rm -rf x.html",
      "$(touch " + temoin.string() + ")",
      "`touch " + temoin.string() + "` 'q' \"d\" \\",
      "-h",
  };
  for (const auto& cible : cibles) {
    SCOPED_TRACE(cible);
    const std::string sortie = attendreEtLire(lancerOuvreur(script.string(), cible), script);
    // The script prints its argument count first, so "-h" must give "1\n-h\n"; a target split at
    // its spaces would give a larger count.
    EXPECT_TRUE(sortie.starts_with("1\n" + cible + "\n")) << sortie;
  }
  EXPECT_FALSE(fs::exists(temoin));
}

TEST(LancerOuvreur, LOuvreurNHeritePasDesSignauxBloquesOuIgnores) {
  DossierTemporaire tmp;
  const auto script = enregistreur(tmp.chemin);
  sigset_t arret, avant;
  sigemptyset(&arret);
  sigaddset(&arret, SIGTERM);
  // SIGTERM is blocked and SIGPIPE ignored just around the launch, then both are restored before
  // the checks, so a failed assertion cannot leave the test process with altered signals.
  pthread_sigmask(SIG_BLOCK, &arret, &avant);
  const auto ancien = std::signal(SIGPIPE, SIG_IGN);
  const pid_t pid = lancerOuvreur(script.string(), "x");
  std::signal(SIGPIPE, ancien);
  pthread_sigmask(SIG_SETMASK, &avant, nullptr);
  const std::string sortie = attendreEtLire(pid, script);
  EXPECT_NE(sortie.find("SigBlk:\t0000000000000000"), std::string::npos) << sortie;
  const auto ignores = sortie.find("SigIgn:\t");
  ASSERT_NE(ignores, std::string::npos) << sortie;
  // "SigIgn:\t" is 8 characters long and 16 hexadecimal digits follow. Signal n is bit n - 1, so
  // SIGPIPE, 13 on Linux, is bit 12, or 0x1000.
  const auto masque = std::stoull(sortie.substr(ignores + 8, 16), nullptr, 16);
  EXPECT_EQ(masque & (1ull << (SIGPIPE - 1)), 0u) << sortie;
}

TEST(LancerOuvreur, UnProgrammeIntrouvableEstUneErreurFrancaise) {
  try {
    lancerOuvreur("/nulle-part/ouvreur-absent", "x");
    ADD_FAILURE() << "lancé";
  } catch (const ErreurMetier& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with(
        "Impossible de lancer le programme d'ouverture /nulle-part/ouvreur-absent : "))
        << e.what();
  }
}

}  // namespace
}  // namespace kelvo
