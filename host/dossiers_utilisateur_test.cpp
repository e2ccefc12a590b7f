/*
 * Checks how the folders the commands work in are chosen and made: the temporary folder, the
 * coffre-fort, the downloads and the backups. The parsing tests give text straight to
 * dossierDeLaListe with an invented home. The later ones go through HomeAvecListe, which writes
 * such text as user-dirs.dirs in a sandbox home, so that finding the list, falling back and
 * creating folders are exercised together on real files. The umask and the current directory
 * belong to the whole process, so the tests that change them put them back.
 */
#include "host/dossiers_utilisateur.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "host/bac_a_sable_test.hpp"

namespace kelvo {
namespace {

// The map is captured by value, so the returned function stays usable after the argument is gone,
// for example once stored in ReglagesCommandes. A name missing from the map gives nullopt, as a
// variable that is not set does.
LireEnvironnement environnement(std::map<std::string, std::string> variables) {
  return [variables](const std::string& nom) -> std::optional<std::string> {
    const auto trouve = variables.find(nom);
    if (trouve == variables.end()) return std::nullopt;
    return trouve->second;
  };
}

TEST(DossierTemporaireDuSysteme, TmpdirSinonTmp) {
  EXPECT_EQ(dossierTemporaireDuSysteme(environnement({{"TMPDIR", "/var/tmp/x"}})), "/var/tmp/x");
  EXPECT_EQ(dossierTemporaireDuSysteme(environnement({{"TMPDIR", ""}})), "/tmp");
  EXPECT_EQ(dossierTemporaireDuSysteme(environnement({})), "/tmp");
}

// A data folder already in use wins over the environment. Once it is reset, the path is worked out
// from HOME: /home/ana gives /home/ana/.local/share, then the application's folder, then
// coffre-fort.
TEST(DossierDuCoffre, LeDossierDeDonneesEnUsageSinonCeluiDeLEnvironnement) {
  ReglagesCommandes reglages;
  reglages.dossierDonnees = "/srv/kelvo";
  EXPECT_EQ(dossierDuCoffre(reglages), "/srv/kelvo/coffre-fort");
  reglages.dossierDonnees.reset();
  reglages.environnement = environnement({{"HOME", "/home/ana"}});
  EXPECT_EQ(dossierDuCoffre(reglages),
            "/home/ana/.local/share/com.peltovusk.kelvodubri/coffre-fort");
}

// What the desktop writes for a French session.
constexpr const char* kListeFrancaise =
    "# This file is written by xdg-user-dirs-update\n"
    "# If you want to change or add directories, just edit the line you're\n"
    "# interested in. All local changes will be retained on the next run.\n"
    "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
    "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n"
    "XDG_TEMPLATES_DIR=\"$HOME/Modèles\"\n"
    "XDG_PUBLICSHARE_DIR=\"$HOME/Public\"\n"
    "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
    "XDG_MUSIC_DIR=\"$HOME/Musique\"\n"
    "XDG_PICTURES_DIR=\"$HOME/Images\"\n"
    "XDG_VIDEOS_DIR=\"$HOME/Vidéos\"\n";

TEST(DossierDeLaListe, LaListeFrancaiseDonneTelechargementsEtDocuments) {
  EXPECT_EQ(dossierDeLaListe(kListeFrancaise, "XDG_DOWNLOAD_DIR", "/home/ana"),
            fs::path("/home/ana/Téléchargements"));
  EXPECT_EQ(dossierDeLaListe(kListeFrancaise, "XDG_DOCUMENTS_DIR", "/home/ana"),
            fs::path("/home/ana/Documents"));
  // XDG_DOCUMENTS is only the beginning of a name in the list, so this fails if names are matched
  // by prefix instead of whole.
  EXPECT_EQ(dossierDeLaListe(kListeFrancaise, "XDG_DOCUMENTS", "/home/ana"), std::nullopt);
  EXPECT_EQ(dossierDeLaListe("", "XDG_DOWNLOAD_DIR", "/home/ana"), std::nullopt);
}

// Each row is a whole list of one line, read for the home /home/ana. Accepted rows show what is
// normalised: repeated slashes, "." steps and trailing slashes go, so $HOME//a/./b/// becomes
// /home/ana/a/b. Rejected rows give nullopt and not a shortened or repaired path. /home/anabelle/x
// is there because it begins with the text /home/ana without being inside that folder, so the
// comparison has to go step by step.
TEST(DossierDeLaListe, SeulUnDossierDansLeHomeEcritCommeLeBureauLEcritEstPris) {
  const struct {
    const char* ligne;
    const char* dossier;  // nullptr: the line is ignored
  } cas[] = {
      {"XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"", "/home/ana/Téléchargements"},
      {"  \tXDG_DOWNLOAD_DIR=\"$HOME/Mes fichiers/reçus\"", "/home/ana/Mes fichiers/reçus"},
      {"XDG_DOWNLOAD_DIR=\"$HOME//a/./b///\"", "/home/ana/a/b"},
      {"XDG_DOWNLOAD_DIR=\"/home/ana/Téléchargements\"", "/home/ana/Téléchargements"},
      {"XDG_DOWNLOAD_DIR=\"//home/./ana/x/\"", "/home/ana/x"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/x\" # mon dossier", "/home/ana/x"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/x\"  \r", "/home/ana/x"},
      // Escaped as the desktop escapes them, these are plain characters of the name.
      {"XDG_DOWNLOAD_DIR=\"$HOME/prix \\$ \\\"dits\\\" \\` \\\\ fin\"",
       "/home/ana/prix $ \"dits\" ` \\ fin"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/a\\b\"", "/home/ana/a\\b"},
      // Leaving the home, or the home itself.
      {"XDG_DOWNLOAD_DIR=\"$HOME/../..\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOME/a/../../etc\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOME/a/..\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"/home/ana/../bob/x\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"/tmp/x\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"/home/anabelle/x\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"/home\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"/\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOME\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOME/\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOME/./\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"/home/ana\"", nullptr},
      // Commands and other variables: never run, and not taken as names either.
      {"XDG_DOWNLOAD_DIR=\"$(rm -rf ~)\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOME/$(id -u)\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOME/`id -u`\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOME/$USER\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOME/x\"; rm -rf ~", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOME/x\"$(id)", nullptr},
      {"XDG_DOWNLOAD_DIR=\"${HOME}/x\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOMEX/x\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"~/x\"", nullptr},
      // Not written the way the desktop writes it.
      {"XDG_DOWNLOAD_DIR=\"Downloads\"", nullptr},
      {"XDG_DOWNLOAD_DIR=$HOME/x", nullptr},
      {"XDG_DOWNLOAD_DIR='$HOME/x'", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOME/x", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOME/x\\\"", nullptr},
      {"XDG_DOWNLOAD_DIR = \"$HOME/x\"", nullptr},
      {"export XDG_DOWNLOAD_DIR=\"$HOME/x\"", nullptr},
      {"# XDG_DOWNLOAD_DIR=\"$HOME/x\"", nullptr},
      {"XDG_DOWNLOAD_DIRS=\"$HOME/x\"", nullptr},
      {"MY_XDG_DOWNLOAD_DIR=\"$HOME/x\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOME/a\tb\"", nullptr},
      {"XDG_DOWNLOAD_DIR=\"$HOME/a\rb\"", nullptr},
  };
  for (const auto& c : cas) {
    // The rows share the same assertions, so the trace is what tells which line failed.
    SCOPED_TRACE(c.ligne);
    const auto dossier = dossierDeLaListe(c.ligne, "XDG_DOWNLOAD_DIR", "/home/ana");
    if (c.dossier == nullptr) {
      EXPECT_EQ(dossier, std::nullopt);
    } else {
      // Paths compare component by component: a doubled slash would go unnoticed here, but a
      // leftover "." or a trailing slash would make them differ.
      EXPECT_EQ(dossier, fs::path(c.dossier));
    }
  }
  // A NUL byte would cut the name short when handed to the system.
  const std::string avecNul("XDG_DOWNLOAD_DIR=\"$HOME/a\0/b\"", 29);
  // The explicit length keeps the bytes after the NUL: 16 for the name, 2 for the equals sign and
  // quote, 5 for $HOME, then /a, the NUL, /b and the closing quote make 29. Without it the string
  // would stop at the NUL and the test would only see an unclosed quote, so this makes sure the
  // NUL is really there.
  ASSERT_NE(std::memchr(avecNul.data(), '\0', avecNul.size()), nullptr);
  EXPECT_EQ(dossierDeLaListe(avecNul, "XDG_DOWNLOAD_DIR", "/home/ana"), std::nullopt);
}

// The later valid line replaces the earlier one, so second beats premier. The two lines after it
// are refused, and a refused line must leave the value already found in place instead of clearing
// it.
TEST(DossierDeLaListe, LaDerniereLigneValableLEmporte) {
  const char* liste =
      "XDG_DOWNLOAD_DIR=\"$HOME/premier\"\n"
      "XDG_DOWNLOAD_DIR=\"$HOME/second\"\n"
      "XDG_DOWNLOAD_DIR=\"$HOME/../../etc\"\n"
      "XDG_DOWNLOAD_DIR=\"$(reboot)\"";
  EXPECT_EQ(dossierDeLaListe(liste, "XDG_DOWNLOAD_DIR", "/home/ana"), fs::path("/home/ana/second"));
}

// With the relative home "ana", $HOME/x can still be expanded to ana/x. The absolute /ana/x cannot
// lie inside a relative home, even though its steps look alike.
TEST(DossierDeLaListe, UnHomeRelatifNAccepteQueDesValeursDepuisHome) {
  EXPECT_EQ(dossierDeLaListe("XDG_DOWNLOAD_DIR=\"$HOME/x\"", "XDG_DOWNLOAD_DIR", "ana"),
            fs::path("ana/x"));
  EXPECT_EQ(dossierDeLaListe("XDG_DOWNLOAD_DIR=\"/ana/x\"", "XDG_DOWNLOAD_DIR", "ana"),
            std::nullopt);
  // The home's own spelling does not matter, only its steps.
  EXPECT_EQ(dossierDeLaListe("XDG_DOWNLOAD_DIR=\"/home/ana/x\"", "XDG_DOWNLOAD_DIR", "/home//ana/"),
            fs::path("/home//ana/x"));
}

// A home with a desktop list, as seen by the commands.
struct HomeAvecListe {
  BacASable bac;
  // Initialised from bac, so it has to stay declared after it: members are built in declaration
  // order.
  fs::path configuration = bac.home / ".config";

  void ecrireListe(const std::string& texte) {
    fs::create_directories(configuration);
    ecrireFichier(configuration / "user-dirs.dirs", texte);
  }
  // The settings are asked from the sandbox again at each call, so a test can change bac.variables
  // between two calls and see the effect. "Absent" is the message expected when the folder cannot
  // be had.
  fs::path telechargements() {
    return dossierTelechargements(bac.reglages().environnement, "Absent");
  }
  fs::path sauvegardes() { return dossierDesSauvegardes(bac.reglages().environnement); }
};

TEST(DossierTelechargements, UnBureauFrancaisEcritDansTelechargementsCreeSIlManque) {
  HomeAvecListe h;
  // The default folder goes first, so that the check further down can prove it was not made again
  // beside the one the list names.
  fs::remove(h.bac.telechargements);
  h.ecrireListe(kListeFrancaise);
  // A fixed mask makes the expected mode exact whatever the runner's own mask: 0777 without 022
  // leaves 0755.
  const mode_t ancien = umask(022);
  EXPECT_EQ(h.telechargements(), h.bac.home / "Téléchargements");
  umask(ancien);
  struct stat etat {};
  ASSERT_EQ(stat((h.bac.home / "Téléchargements").c_str(), &etat), 0);
  EXPECT_TRUE(S_ISDIR(etat.st_mode));
  EXPECT_EQ(etat.st_mode & 0777, 0755u);
  EXPECT_FALSE(fs::exists(h.bac.telechargements));
  // Once made, it is simply used.
  ecrireFichier(h.bac.home / "Téléchargements" / "ventes.csv", "x");
  EXPECT_EQ(h.telechargements(), h.bac.home / "Téléchargements");
  // The file put there is still the only entry, so the second call neither emptied nor replaced
  // the folder.
  EXPECT_EQ(entrees(h.bac.home / "Téléchargements"), std::vector<std::string>{"ventes.csv"});
  EXPECT_EQ(h.sauvegardes(), h.bac.documents / "KELVO Sauvegardes" / "KELVO DUBRI");
}

TEST(DossierTelechargements, SansListeLeDossierDownloadsEstPrisOuCree) {
  HomeAvecListe h;
  EXPECT_EQ(h.telechargements(), h.bac.telechargements);
  // The second step removes the default folder, so the next call has to create it and not merely
  // name it.
  fs::remove(h.bac.telechargements);
  EXPECT_EQ(h.telechargements(), h.bac.telechargements);
  EXPECT_TRUE(fs::is_directory(h.bac.telechargements));
  // A list that names no downloads folder, or one that is no plain file, changes nothing.
  h.ecrireListe("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  EXPECT_EQ(h.telechargements(), h.bac.telechargements);
  // mkfifo fails when the name is taken, so the ordinary list has to go first.
  fs::remove(h.configuration / "user-dirs.dirs");
  ASSERT_EQ(mkfifo((h.configuration / "user-dirs.dirs").c_str(), 0600), 0);
  // In a child given a few seconds: waiting for a writer that never comes must fail, not hang.
  const pid_t enfant = fork();
  if (enfant == 0) {
    // Opening a FIFO for reading normally blocks until a writer comes. If that happens, SIGALRM
    // ends the child after five seconds.
    alarm(5);
    // _exit skips the destructors and exit handlers the child inherited, so it cannot delete the
    // sandbox the parent still uses.
    _exit(h.telechargements() == h.bac.telechargements ? 0 : 1);
  }
  int etat = 0;
  ASSERT_EQ(waitpid(enfant, &etat, 0), enfant);
  // A child killed by the alarm has not exited, so WIFEXITED is false; a wrong folder gives exit
  // code 1. The raw status in the message tells the two apart.
  EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << "état " << etat;
}

TEST(DossierTelechargements, LaListeEstCelleDeXdgConfigHomeQuandIlEstAbsolu) {
  HomeAvecListe h;
  // Both places hold a list naming a different folder, so the answer shows which of the two was
  // read.
  h.ecrireListe("XDG_DOWNLOAD_DIR=\"$HOME/depuis-config\"\n");
  const auto ailleurs = h.bac.tmp.chemin / "config";
  fs::create_directories(ailleurs);
  ecrireFichier(ailleurs / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/depuis-xdg\"\n");
  h.bac.variables["XDG_CONFIG_HOME"] = ailleurs.string();
  EXPECT_EQ(h.telechargements(), h.bac.home / "depuis-xdg");
  // A relative value is not a place the desktop could mean: ~/.config is read instead.
  const auto courant = fs::current_path();
  // From here the relative value "config" really leads to the second list. Reading it by mistake
  // would answer depuis-xdg, so the test cannot pass just because nothing was found.
  fs::current_path(h.bac.tmp.chemin);
  h.bac.variables["XDG_CONFIG_HOME"] = "config";
  EXPECT_EQ(h.telechargements(), h.bac.home / "depuis-config");
  fs::current_path(courant);
  h.bac.variables["XDG_CONFIG_HOME"] = "";
  EXPECT_EQ(h.telechargements(), h.bac.home / "depuis-config");
  // Another place without a list: the default, not ~/.config's list.
  h.bac.variables["XDG_CONFIG_HOME"] = (h.bac.tmp.chemin / "vide").string();
  EXPECT_EQ(h.telechargements(), h.bac.telechargements);
}

TEST(DossierTelechargements, UneListeHostileLaisseLeDossierParDefautEtNeCreeRienAilleurs) {
  // A sibling of the sandbox home, which is what $HOME/../dehors leads to.
  const auto dehors = [](const BacASable& b) { return b.tmp.chemin / "dehors"; };
  const struct {
    const char* cas;
    std::string valeur;
    bool valeurDehors;  // the value is the absolute path of a folder outside the home
  } cas[] = {
      {"remonte", "$HOME/../dehors", false},
      {"remonte après être descendu", "$HOME/a/../../dehors", false},
      {"hors du home", "", true},
      {"substitution de commande", "$HOME/$(mkdir $HOME/../dehors)", false},
      {"guillemets inverses", "`mkdir $HOME/../dehors`", false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    // A new sandbox for each case, so that a folder made by one cannot hide or cause a failure in
    // the next.
    HomeAvecListe h;
    // With the default folder gone, the call has to create something, which shows where a refused
    // value makes it write.
    fs::remove(h.bac.telechargements);
    // The outside path depends on the sandbox's own location, so it can only be filled in here and
    // not in the table.
    const auto valeur = c.valeurDehors ? dehors(h.bac).string() : c.valeur;
    h.ecrireListe("XDG_DOWNLOAD_DIR=\"" + valeur + "\"\nXDG_DOCUMENTS_DIR=\"" + valeur + "\"\n");
    EXPECT_EQ(h.telechargements(), h.bac.telechargements);
    EXPECT_EQ(h.sauvegardes(), h.bac.documents / "KELVO Sauvegardes" / "KELVO DUBRI");
    EXPECT_FALSE(fs::exists(dehors(h.bac)));
    // Looks at the whole sandbox root and not just at dehors: any other entry created outside the
    // home would show up as an extra name.
    EXPECT_EQ(entrees(h.bac.tmp.chemin), (std::vector<std::string>{"home", "ouvreur.sh", "tmp"}));
  }
}

TEST(DossierTelechargements, UnDossierImpossibleACreerEstAbsent) {
  HomeAvecListe h;
  ecrireFichier(h.bac.home / "fichier", "x");
  // A plain file stands first as a parent of the wanted folder, then as the folder itself. Both
  // raise the caller's message, without falling back to the default folder, and the file keeps its
  // content.
  h.ecrireListe("XDG_DOWNLOAD_DIR=\"$HOME/fichier/Téléchargements\"\n");
  EXPECT_EQ(refusDe([&] { h.telechargements(); }), "Absent");
  h.ecrireListe("XDG_DOWNLOAD_DIR=\"$HOME/fichier\"\n");
  EXPECT_EQ(refusDe([&] { h.telechargements(); }), "Absent");
  EXPECT_EQ(lireFichier(h.bac.home / "fichier"), "x");
  // Without HOME there is no base to work from, and the error is the shared
  // kMessageDossierUtilisateur, not the text given by the caller.
  h.bac.variables.erase("HOME");
  EXPECT_EQ(refusDe([&] { h.telechargements(); }), kMessageDossierUtilisateur);
}

TEST(DossierDesSauvegardes, DansLesDocumentsDuBureauSinonLeHome) {
  HomeAvecListe h;
  h.ecrireListe("XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n");
  // The listed folder does not exist yet. Unlike the downloads folder it is not created: the home
  // itself takes its place until the folder is there.
  EXPECT_EQ(h.sauvegardes(), h.bac.home / "KELVO Sauvegardes" / "KELVO DUBRI");
  fs::create_directory(h.bac.home / "Mes documents");
  EXPECT_EQ(h.sauvegardes(), h.bac.home / "Mes documents" / "KELVO Sauvegardes" / "KELVO DUBRI");
  // Working it out makes nothing: the backup command makes the folder when it writes.
  EXPECT_TRUE(entrees(h.bac.home / "Mes documents").empty());
}

TEST(CreerDossiers, CreeChaqueParentManquantEnRespectantLeMasque) {
  DossierTemporaire tmp;
  const auto dossier = tmp.chemin / "a" / "b c" / "d";
  // 0777 without 027 leaves 0750, a mode that a usual mask of 022 would not give, so the mask must
  // have been applied.
  const mode_t ancien = umask(027);
  creerDossiers(dossier, "Essai");
  creerDossiers(dossier, "Essai");  // already there: nothing to do, no error
  umask(ancien);
  // The parents are checked as well as the last folder, since each is created separately and could
  // end up with another mode.
  for (const auto& chemin : {tmp.chemin / "a", tmp.chemin / "a" / "b c", dossier}) {
    struct stat etat {};
    ASSERT_EQ(stat(chemin.c_str(), &etat), 0) << chemin;
    EXPECT_EQ(etat.st_mode & 0777, 0750u) << chemin;
  }
}

TEST(CreerDossiers, UnFichierSurLeCheminEstUneErreurPrefixee) {
  DossierTemporaire tmp;
  ecrireFichier(tmp.chemin / "f", "");
  // The same error is expected whether the file is the wanted folder itself or one of its parents.
  EXPECT_EQ(refusDe([&] { creerDossiers(tmp.chemin / "f", "Essai"); }), "Essai : Not a directory");
  EXPECT_EQ(refusDe([&] { creerDossiers(tmp.chemin / "f" / "g", "Essai"); }),
            "Essai : Not a directory");
  // A link to a folder is a folder.
  fs::create_directory(tmp.chemin / "vrai");
  fs::create_directory_symlink(tmp.chemin / "vrai", tmp.chemin / "lien");
  EXPECT_EQ(refusDe([&] { creerDossiers(tmp.chemin / "lien" / "x", "Essai"); }), "");
  // The new folder is looked for under the real name, which shows that creation went through the
  // link.
  EXPECT_TRUE(fs::is_directory(tmp.chemin / "vrai" / "x"));
}

}  // namespace
}  // namespace kelvo
