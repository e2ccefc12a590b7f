#pragma once
// One running program per data folder: an exclusive flock on <folder>/kelvo-dubri.verrou,
// held as long as the object lives. The kernel drops it when the process dies, however it
// dies, so a killed program never blocks the next start.
#include <filesystem>
#include <memory>

namespace kelvo {

class VerrouInstance {
 public:
  // Takes the lock of the folder; nullptr when another holder has it. Raises ErreurMetier
  // (French sentence + " : " + system error) when the lock file cannot be opened or locked.
  static std::unique_ptr<VerrouInstance> prendre(const std::filesystem::path& dossier);
  ~VerrouInstance();  // releases the lock
  VerrouInstance(const VerrouInstance&) = delete;
  VerrouInstance& operator=(const VerrouInstance&) = delete;

 private:
  explicit VerrouInstance(int descripteur) : descripteur_(descripteur) {}
  int descripteur_;
};

}  // namespace kelvo
