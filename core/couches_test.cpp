// The arrows between the folders of the program go one way: a file includes headers of its own
// folder and of the layers below it, never of a layer above. The linker does not always catch a
// wrong arrow (a static library above may happen to be linked in anyway), so the source tree is
// read here and every include that climbs is reported with its file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

struct Couche {
  std::vector<std::string_view> dossiers;
  // The domain folders use one another's headers (vente reads stock, finances reads vente);
  // the folders of any other layer stand alone.
  bool voisinsPermis = false;
};

// The layers, lowest first: a folder may include its own layer (when voisinsPermis) and every
// layer listed before it. The embedded files sit under the kernel because printed pages carry
// the logo; outils, the generator and the benchmarks, comes last and sees everything.
const std::vector<Couche>& couches() {
  static const std::vector<Couche> table{
      {{"ressources"}},
      {{"core"}},
      {{"acces"}},
      {{"stock", "vente", "finances", "pilotage", "analyse", "equipe", "creation"}, true},
      {{"protection"}},
      {{"serveur"}},
      {{"host"}},
      {{"outils"}},
  };
  return table;
}

// The rank of a folder's layer, nothing for a folder the table does not know.
std::optional<std::size_t> rangDe(std::string_view dossier) {
  for (std::size_t rang = 0; rang < couches().size(); ++rang) {
    const auto& dossiers = couches()[rang].dossiers;
    if (std::find(dossiers.begin(), dossiers.end(), dossier) != dossiers.end()) return rang;
  }
  return std::nullopt;
}

// Whether a file of `depuis` may include a header of `vers`. A folder the table does not know
// (nlohmann, gtest…) is outside the program and always allowed.
bool inclusionPermise(std::string_view depuis, std::string_view vers) {
  if (depuis == vers) return true;
  const auto rangVers = rangDe(vers);
  if (!rangVers) return true;
  const auto rangDepuis = rangDe(depuis);
  if (!rangDepuis) return false;
  if (*rangVers < *rangDepuis) return true;
  return *rangVers == *rangDepuis && couches()[*rangDepuis].voisinsPermis;
}

// The first folder of the path an #include line names ("acces" for `#include "acces/roles.hpp"`),
// nothing for any other line or a path without a folder. Lines that only mention an include in a
// comment are not includes.
std::optional<std::string> dossierInclus(const std::string& ligne) {
  static const std::regex inclusion(R"(^\s*#\s*include\s*["<]([^"/<>]+)/[^">]*[">])");
  std::smatch trouve;
  if (!std::regex_search(ligne, trouve, inclusion)) return std::nullopt;
  return trouve[1].str();
}

bool estSourceCpp(const fs::path& chemin) {
  const std::string ext = chemin.extension().string();
  return ext == ".cpp" || ext == ".hpp" || ext == ".h" || ext == ".cc";
}

// Build outputs and installed packages hold generated or foreign C++, not the program's own.
bool dossierIgnore(const std::string& nom) {
  return nom.empty() || nom.front() == '.' || nom == "build" || nom == "node_modules";
}

struct Lecture {
  std::vector<std::string> infractions;
  std::size_t fichiers = 0;
};

// Every offending line of the C++ files under `racine`, as "path:line: text (why)", paths
// relative to racine; a top folder that holds C++ but has no place in the table is reported too,
// so that a new folder cannot escape the check.
Lecture lireArborescence(const fs::path& racine) {
  Lecture lecture;
  std::vector<fs::path> hauts;
  for (const auto& entree : fs::directory_iterator(racine)) {
    if (entree.is_directory() && !dossierIgnore(entree.path().filename().string())) {
      hauts.push_back(entree.path());
    }
  }
  std::sort(hauts.begin(), hauts.end());
  for (const auto& haut : hauts) {
    const std::string dossier = haut.filename().string();
    std::vector<fs::path> fichiers;
    for (const auto& entree : fs::recursive_directory_iterator(haut)) {
      if (entree.is_regular_file() && estSourceCpp(entree.path())) fichiers.push_back(entree.path());
    }
    if (fichiers.empty()) continue;
    if (!rangDe(dossier)) {
      lecture.infractions.push_back(dossier + "/ : dossier absent de la table des couches");
      continue;
    }
    std::sort(fichiers.begin(), fichiers.end());
    for (const auto& fichier : fichiers) {
      ++lecture.fichiers;
      std::ifstream flux(fichier);
      std::string ligne;
      for (int numero = 1; std::getline(flux, ligne); ++numero) {
        const auto vers = dossierInclus(ligne);
        if (!vers || inclusionPermise(dossier, *vers)) continue;
        lecture.infractions.push_back(fs::relative(fichier, racine).string() + ":" +
                                      std::to_string(numero) + ": " + ligne + " (" + dossier +
                                      "/ ne peut pas inclure " + *vers + "/)");
      }
    }
  }
  return lecture;
}

std::string enLignes(const std::vector<std::string>& textes) {
  std::string tout;
  for (const auto& texte : textes) tout += "\n  " + texte;
  return tout;
}

struct CasInclusion {
  std::string_view depuis;
  std::string_view vers;
  bool permise;
};

TEST(Couches, ChaqueFlecheSuitLaTable) {
  const CasInclusion cas[] = {
      {"core", "core", true},           {"core", "ressources", true},
      {"core", "acces", false},         {"core", "stock", false},
      {"core", "protection", false},    {"core", "serveur", false},
      {"acces", "core", true},          {"acces", "stock", false},
      {"acces", "vente", false},        {"acces", "protection", false},
      {"stock", "acces", true},         {"stock", "vente", true},
      {"vente", "stock", true},         {"finances", "vente", true},
      {"analyse", "finances", true},    {"equipe", "finances", true},
      {"creation", "acces", true},      {"pilotage", "protection", false},
      {"vente", "serveur", false},      {"finances", "host", false},
      {"protection", "core", true},     {"protection", "vente", true},
      {"protection", "serveur", false}, {"protection", "host", false},
      {"serveur", "protection", true},  {"serveur", "analyse", true},
      {"serveur", "host", false},       {"host", "serveur", true},
      {"host", "outils", false},        {"outils", "host", true},
      {"outils", "serveur", true},      {"inconnu", "core", false},
      {"core", "nlohmann", true},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(inclusionPermise(c.depuis, c.vers), c.permise) << c.depuis << " → " << c.vers;
  }
}

TEST(Couches, LeDossierVientDeLaLigneDInclusion) {
  EXPECT_EQ(dossierInclus("#include \"acces/roles.hpp\""), "acces");
  EXPECT_EQ(dossierInclus("  #  include \"serveur/routes.hpp\"  // why"), "serveur");
  EXPECT_EQ(dossierInclus("#include <host/commandes.hpp>"), "host");
  EXPECT_EQ(dossierInclus("#include \"vente/sous/dossier.hpp\""), "vente");
  EXPECT_EQ(dossierInclus("#include \"local.hpp\""), std::nullopt);
  EXPECT_EQ(dossierInclus("// #include \"host/commandes.hpp\""), std::nullopt);
  EXPECT_EQ(dossierInclus("const char* k = \"#include \\\"host/x.hpp\\\"\";"), std::nullopt);
}

TEST(Couches, UneArborescenceFauteuseEstSignaleeLigneParLigne) {
  DossierTemporaire racine;
  auto ecrire = [&](const std::string& chemin, const std::string& texte) {
    fs::create_directories((racine / chemin).parent_path());
    std::ofstream(racine / chemin) << texte;
  };
  ecrire("core/a.cpp", "#include \"core/a.hpp\"\n\n#include \"serveur/b.hpp\"\n");
  ecrire("vente/c.cpp", "#include \"stock/d.hpp\"\n#include \"acces/roles.hpp\"\n");
  ecrire("acces/e/f.hpp", "#pragma once\n#include \"vente/c.hpp\"\n");
  ecrire("nouveau/g.cpp", "#include \"core/a.hpp\"\n");
  ecrire("build/gen.cpp", "#include \"host/x.hpp\"\n");
  ecrire("web/index.html", "<p>#include \"host/x.hpp\"</p>\n");

  const Lecture lecture = lireArborescence(racine.chemin());
  EXPECT_EQ(lecture.fichiers, 3u);
  EXPECT_EQ(lecture.infractions,
            (std::vector<std::string>{
                "acces/e/f.hpp:2: #include \"vente/c.hpp\" (acces/ ne peut pas inclure vente/)",
                "core/a.cpp:3: #include \"serveur/b.hpp\" (core/ ne peut pas inclure serveur/)",
                "nouveau/ : dossier absent de la table des couches",
            }));
}

TEST(Couches, AucunFichierDuProgrammeNInclutUneCoucheAuDessus) {
  const char* sources = std::getenv("KELVO_SOURCES");
  ASSERT_NE(sources, nullptr) << "KELVO_SOURCES doit nommer le dossier des sources";
  const Lecture lecture = lireArborescence(sources);
  // The kernel alone has dozens of files: finding none means the wrong folder was read.
  ASSERT_GT(lecture.fichiers, 50u) << sources;
  EXPECT_TRUE(lecture.infractions.empty()) << "Inclusions contraires aux couches :"
                                           << enLignes(lecture.infractions);
}

}  // namespace
}  // namespace kelvo
