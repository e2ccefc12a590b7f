#pragma once
// For tests: a fresh folder under the system's temporary folder, removed with its content.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace kelvo {

struct DossierTemporaire {
  std::filesystem::path chemin;
  DossierTemporaire() {
    std::string modele = (std::filesystem::temp_directory_path() / "kelvo-host-XXXXXX").string();
    chemin = mkdtemp(modele.data());
  }
  ~DossierTemporaire() {
    std::error_code ignoree;
    std::filesystem::remove_all(chemin, ignoree);
  }
  DossierTemporaire(const DossierTemporaire&) = delete;
  DossierTemporaire& operator=(const DossierTemporaire&) = delete;
};

}  // namespace kelvo
