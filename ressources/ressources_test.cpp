/*
 * Checks the embedded files and the CMake script that embeds them. The first tests question the
 * program's own table about media types and exact paths. The Embarquer tests run the script as a
 * separate process on a temporary folder and read back the list, the assembler source and the C++
 * table; they run LISTE before GENERER.
 */
#include "ressources/ressources.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// The last four cases reach the default type in different ways: no dot at all, a dot only in a
// folder name, an extension not listed, and an empty extension after the final dot.
// "/assets/index-3f2a.js.map" shows that only the last dot counts.
TEST(TypeDeMedia, SelonLExtension) {
  const std::pair<std::string_view, std::string_view> cas[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-3f2a.js", "text/javascript; charset=utf-8"},
      {"/assets/INDEX.JS", "text/javascript; charset=utf-8"},
      {"/assets/index-9c1b.css", "text/css; charset=utf-8"},
      {"/logo-kelvo.png", "image/png"},
      {"/icone.svg", "image/svg+xml"},
      {"/i18n/en.json", "application/json; charset=utf-8"},
      {"/assets/index-3f2a.js.map", "application/json; charset=utf-8"},
      {"/polices/inter.woff2", "font/woff2"},
      {"/favicon.ico", "image/x-icon"},
      {"/robots.txt", "text/plain; charset=utf-8"},
      {"/LICENCE", "application/octet-stream"},
      {"/dossier.js/fichier", "application/octet-stream"},
      {"/archive.zip", "application/octet-stream"},
      {"/point.", "application/octet-stream"},
  };
  for (const auto& [chemin, type] : cas) EXPECT_EQ(typeDeMedia(chemin), type) << chemin;
}

TEST(Ressources, LaPageDAccueilEstToujoursEmbarquee) {
  const Ressource* accueil = trouverRessource("/index.html");
  ASSERT_NE(accueil, nullptr);
  EXPECT_EQ(accueil->type, "text/html; charset=utf-8");
  // 15 is the length of "<!doctype html>". The text is lowered first because a doctype may be
  // written in any case.
  std::string debut(accueil->contenu.substr(0, 15));
  std::ranges::transform(debut, debut.begin(), [](unsigned char c) { return std::tolower(c); });
  EXPECT_EQ(debut, "<!doctype html>");
}

TEST(Ressources, SeulUnCheminExactEstTrouve) {
  // Near misses: "/" is not turned into "/index.html" by the lookup, and letter case counts in a
  // path although it does not in an extension.
  for (const char* chemin : {"/", "", "index.html", "/index.htm", "/index.html/", "/INDEX.HTML"}) {
    EXPECT_EQ(trouverRessource(chemin), nullptr) << chemin;
  }
}

TEST(Ressources, ChaqueFichierListeEstTrouveParSonChemin) {
  for (const Ressource& r : ressources()) {
    ASSERT_TRUE(r.chemin.starts_with('/')) << r.chemin;
    // Addresses are compared, not contents: the lookup must return the very entry of the list. A
    // path listed twice would fail here, since the search stops at the first of the two.
    EXPECT_EQ(trouverRessource(r.chemin), &r) << r.chemin;
    EXPECT_EQ(r.type, typeDeMedia(r.chemin));
  }
}

// The generator script itself, run as the build runs it, on a folder of its own.
class Embarquer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock's tick count in the name keeps the folders of different tests and runs apart.
    dossier_ = fs::temp_directory_path() /
               ("kelvo-embarquer-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dossier_ / "dist" / "assets");
  }
  void TearDown() override { fs::remove_all(dossier_); }

  // Opening a stream creates no folder, so the parent must exist already; SetUp makes dist and
  // dist/assets. The stream is a temporary, closed at the end of the statement, so the bytes are
  // on file before lancer starts the script.
  void ecrire(const fs::path& relatif, const std::string& contenu) {
    std::ofstream(dossier_ / "dist" / relatif, std::ios::binary) << contenu;
  }
  void lancer(const std::string& mode) {
    const std::string commande =
        std::string("\"") + KELVO_CMAKE + "\" -DMODE=" + mode + " -DDIST=\"" +
        (dossier_ / "dist").string() + "\" -DSECOURS=\"" + KELVO_SECOURS + "\" -DLISTE=\"" +
        liste().string() + "\" -DASM=\"" + (dossier_ / "r.S").string() + "\" -DTABLE=\"" +
        (dossier_ / "r.cpp").string() + "\" -P \"" + KELVO_EMBARQUER + "\"";
    ASSERT_EQ(std::system(commande.c_str()), 0) << commande;
  }
  std::string lire(const fs::path& fichier) {
    std::ifstream entree(fichier, std::ios::binary);
    std::stringstream texte;
    texte << entree.rdbuf();
    return texte.str();
  }
  fs::path liste() const { return dossier_ / "liste.txt"; }

  fs::path dossier_;
};

TEST_F(Embarquer, SansConstructionWebLaPageDeSecoursEstEmbarquee) {
  // Without dist the script must list the fallback page and still serve it as "/index.html", the
  // first entry of the table (number 0).
  fs::remove_all(dossier_ / "dist");
  lancer("LISTE");
  lancer("GENERER");
  EXPECT_NE(lire(liste()).find(KELVO_SECOURS), std::string::npos);
  EXPECT_NE(lire(dossier_ / "r.cpp").find("{\"/index.html\", kelvo_ressource_0_debut"),
            std::string::npos);
}

TEST_F(Embarquer, ChaqueFichierDuDossierDevientUneEntree) {
  ecrire("index.html", "<!doctype html>");
  ecrire("assets/index-1.js", "1");
  ecrire("assets/nom \"cite\".css", "a{}");
  lancer("LISTE");
  lancer("GENERER");
  const std::string table = lire(dossier_ / "r.cpp");
  const std::string assembleur = lire(dossier_ / "r.S");
  // These are the paths as C++ literals in r.cpp: the quotes in the third file name must come out
  // escaped, or the generated table would not compile.
  for (const char* chemin :
       {"\"/index.html\"", "\"/assets/index-1.js\"", "\"/assets/nom \\\"cite\\\".css\""}) {
    EXPECT_NE(table.find(chemin), std::string::npos) << chemin;
  }
  EXPECT_NE(assembleur.find(".incbin \"" + (dossier_ / "dist" / "index.html").string() + "\""),
            std::string::npos);
  EXPECT_EQ(lire(liste()).find(KELVO_SECOURS), std::string::npos);
}

TEST_F(Embarquer, LaListeNeChangeQueSiLeDossierChange) {
  ecrire("index.html", "<!doctype html>");
  ecrire("assets/index-1.js", "1");
  lancer("LISTE");
  const auto date = fs::last_write_time(liste());
  // Without this pause a rewritten list could carry the same date as the first, within the file
  // system's time resolution, and the check would pass wrongly.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  lancer("LISTE");
  EXPECT_EQ(fs::last_write_time(liste()), date) << "une liste inchangée ne doit rien reconstruire";

  // A rename leaves the number of files and their contents as they were, so only a list that
  // records names can notice it.
  fs::rename(dossier_ / "dist" / "assets" / "index-1.js",
             dossier_ / "dist" / "assets" / "index-2.js");
  lancer("LISTE");
  const std::string nouvelle = lire(liste());
  EXPECT_EQ(nouvelle.find("/assets/index-1.js"), std::string::npos);
  EXPECT_NE(nouvelle.find("/assets/index-2.js"), std::string::npos);
}

}  // namespace
}  // namespace kelvo
