#pragma once
// For tests: sets the process time zone (TZ) for a scope and puts the previous one back.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace kelvo {

class FuseauTemporaire {
 public:
  explicit FuseauTemporaire(const char* fuseau) {
    if (const char* actuel = std::getenv("TZ")) precedent_ = actuel;
    setenv("TZ", fuseau, 1);
    tzset();
  }
  ~FuseauTemporaire() {
    if (precedent_) {
      setenv("TZ", precedent_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  FuseauTemporaire(const FuseauTemporaire&) = delete;
  FuseauTemporaire& operator=(const FuseauTemporaire&) = delete;

 private:
  std::optional<std::string> precedent_;
};

}  // namespace kelvo
