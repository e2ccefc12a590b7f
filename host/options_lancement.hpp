#pragma once
// The command line of kelvo-dubri.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvo {

struct OptionsLancement {
  bool sansFenetre = false;  // serve only, print the connection address
  bool navigateur = false;   // serve only and open the address in the default browser
  std::optional<std::filesystem::path> donnees;  // data folder chosen by --donnees
  int port = 0;                                  // 0: a free port chosen by the system
};

// A command line that cannot be read; what() is the French sentence to show before the usage.
struct ErreurOptions : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the arguments that follow the program name. Accepts "--donnees DIR", "--donnees=DIR",
// "--port N" and "--port=N" (0 to 65535). Raises ErreurOptions for anything else.
OptionsLancement lireOptions(const std::vector<std::string>& arguments);

// The French usage text, ending with a line break.
std::string usage();

}  // namespace kelvo
