#pragma once
// How a second launch on the same data folder asks the running program to come forward:
// a datagram unix socket <folder>/kelvo-dubri.sock (mode 0600) that accepts one fixed word,
// "montrer", and only from a process of the same user. Anything else is ignored.
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>

namespace kelvo {

class CanalInstance {
 public:
  // Binds the socket, first removing a leftover socket file (the caller holds the instance
  // lock, so a leftover is stale). nullptr when the socket cannot be made (path too long for
  // a socket address, a non-socket file in the way, …): the program then runs without it.
  static std::unique_ptr<CanalInstance> ouvrir(const std::filesystem::path& dossier);
  ~CanalInstance();  // closes the socket and removes its file
  CanalInstance(const CanalInstance&) = delete;
  CanalInstance& operator=(const CanalInstance&) = delete;

  // Non-blocking descriptor to watch for readability.
  int descripteur() const { return descripteur_; }
  // Reads every waiting message; true when at least one was "montrer" from this user.
  bool lireDemandes();

 private:
  CanalInstance(int descripteur, std::filesystem::path chemin)
      : descripteur_(descripteur), chemin_(std::move(chemin)) {}
  int descripteur_;
  std::filesystem::path chemin_;
};

// The word a second launch sends.
inline constexpr char kMotMontrer[] = "montrer";

// Sends a message to the program that holds the folder; false when nobody listens.
bool envoyerAuCanal(const std::filesystem::path& dossier, std::string_view message);

}  // namespace kelvo
