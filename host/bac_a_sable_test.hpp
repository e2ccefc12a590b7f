#pragma once
// For tests of the host commands: a temporary home with its Downloads and Documents, a
// temporary TMPDIR and data folder, an opener script that records every call, and a way to
// run a command in a child process whose files may not grow past a size.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/erreurs.hpp"
#include "host/dossier_temporaire_test.hpp"
#include "host/reglages_commandes.hpp"

namespace kelvo {

namespace fs = std::filesystem;

inline std::string lireFichier(const fs::path& chemin) {
  std::ifstream entree(chemin, std::ios::binary);
  std::stringstream texte;
  texte << entree.rdbuf();
  return texte.str();
}

inline void ecrireFichier(const fs::path& chemin, const std::string& contenu) {
  std::ofstream(chemin, std::ios::binary) << contenu;
}

// Names of the entries of a folder, sorted; empty when the folder does not exist.
inline std::vector<std::string> entrees(const fs::path& dossier) {
  std::vector<std::string> noms;
  std::error_code erreur;
  for (const auto& e : fs::directory_iterator(dossier, erreur)) noms.push_back(e.path().filename());
  std::sort(noms.begin(), noms.end());
  return noms;
}

// The message of the ErreurMetier `action` raises, "" when it succeeds.
inline std::string refusDe(const std::function<void()>& action) {
  try {
    action();
    return "";
  } catch (const ErreurMetier& e) {
    return e.what();
  }
}

// Runs `action` in a child process whose files cannot grow past `limite` bytes (writes past
// it fail with EFBIG instead of killing the child) and answers refusDe(action) as seen there.
inline std::string refusAvecTailleLimitee(rlim_t limite, const std::function<void()>& action) {
  int tube[2];
  if (pipe(tube) != 0) return "!pipe";
  const pid_t enfant = fork();
  if (enfant == 0) {
    close(tube[0]);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit borne{limite, limite};
    setrlimit(RLIMIT_FSIZE, &borne);
    const std::string message = refusDe(action);
    const ssize_t ecrit = write(tube[1], message.data(), message.size());
    _exit(ecrit == static_cast<ssize_t>(message.size()) ? 0 : 1);
  }
  close(tube[1]);
  std::string message;
  char tampon[512];
  ssize_t lu = 0;
  while ((lu = read(tube[0], tampon, sizeof tampon)) > 0) message.append(tampon, lu);
  close(tube[0]);
  int etat = 0;
  waitpid(enfant, &etat, 0);
  if (!WIFEXITED(etat) || WEXITSTATUS(etat) != 0) return "!l'enfant a échoué";
  return message;
}

// One call of the recording opener: its arguments.
using AppelOuvreur = std::vector<std::string>;

struct BacASable {
  DossierTemporaire tmp;
  fs::path home = tmp.chemin / "home";
  fs::path telechargements = home / "Downloads";
  fs::path documents = home / "Documents";
  fs::path temporaire = tmp.chemin / "tmp";
  fs::path donnees = tmp.chemin / "donnees";
  fs::path ouvreur = tmp.chemin / "ouvreur.sh";
  std::map<std::string, std::string> variables;
  // Openers started without waiting, reaped by attendreOuvreurs.
  std::shared_ptr<std::vector<pid_t>> lances = std::make_shared<std::vector<pid_t>>();
  // The clock of file-name time stamps: each reading is one nanosecond later.
  std::shared_ptr<std::int64_t> maintenant = std::make_shared<std::int64_t>(1717165501123456789);
  bool horlogeFigee = false;

  BacASable() {
    fs::create_directories(telechargements);
    fs::create_directories(documents);
    fs::create_directories(temporaire);
    ecrireFichier(ouvreur,
                  "#!/bin/sh\n"
                  // One printf, one write: openers started side by side cannot interleave.
                  "printf '%s\\n' \"$#\" \"$@\" >> \"$0.journal\"\n"
                  "if [ -f \"$0.signal\" ]; then kill -KILL $$; fi\n"
                  "if [ -f \"$0.statut\" ]; then exit \"$(cat \"$0.statut\")\"; fi\n"
                  "exit 0\n");
    chmod(ouvreur.c_str(), 0700);
    variables = {{"HOME", home.string()},
                 {"TMPDIR", temporaire.string()},
                 {"KELVO_OUVREUR", ouvreur.string()}};
  }

  ~BacASable() { attendreOuvreurs(); }

  ReglagesCommandes reglages() const {
    ReglagesCommandes r;
    const auto copie = variables;
    r.environnement = [copie](const std::string& nom) -> std::optional<std::string> {
      const auto trouve = copie.find(nom);
      if (trouve == copie.end()) return std::nullopt;
      return trouve->second;
    };
    r.dossierDonnees = donnees;
    const auto horloge = maintenant;
    const bool figee = horlogeFigee;
    r.nanosecondes = [horloge, figee] { return figee ? *horloge : (*horloge)++; };
    const auto liste = lances;
    r.laisserFinir = [liste](pid_t pid) { liste->push_back(pid); };
    return r;
  }

  void attendreOuvreurs() {
    for (pid_t pid : *lances) {
      int etat = 0;
      waitpid(pid, &etat, 0);
    }
    lances->clear();
  }

  // Every call of the opener so far, in order, once those not waited for have ended.
  std::vector<AppelOuvreur> appelsOuvreur() {
    attendreOuvreurs();
    std::ifstream journal(ouvreur.string() + ".journal");
    std::vector<AppelOuvreur> appels;
    std::string ligne;
    while (std::getline(journal, ligne)) {
      AppelOuvreur appel(std::stoul(ligne));
      for (auto& argument : appel) std::getline(journal, argument);
      appels.push_back(appel);
    }
    return appels;
  }
};

}  // namespace kelvo
