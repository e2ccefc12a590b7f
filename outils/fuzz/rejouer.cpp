// The driver of a fuzz target built without libFuzzer: runs the target's function once over each
// file named, or over each file of a folder named, and says how many it ran. A fault stops the
// program through the sanitizers, as under libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille);

namespace {

void rejouer(const std::filesystem::path& fichier) {
  std::ifstream flux(fichier, std::ios::binary);
  const std::string contenu((std::istreambuf_iterator<char>(flux)),
                            std::istreambuf_iterator<char>());
  // A copy of its own, so that reading past the end is seen as under libFuzzer.
  std::vector<std::uint8_t> octets(contenu.begin(), contenu.end());
  LLVMFuzzerTestOneInput(octets.data(), octets.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t rejoues = 0;
  for (int k = 1; k < argc; ++k) {
    const std::string argument = argv[k];
    if (argument.starts_with("-")) continue;  // libFuzzer's options mean nothing here
    if (std::filesystem::is_directory(argument)) {
      for (const auto& entree : std::filesystem::directory_iterator(argument)) {
        if (entree.is_regular_file()) {
          rejouer(entree.path());
          ++rejoues;
        }
      }
    } else {
      rejouer(argument);
      ++rejoues;
    }
  }
  std::printf("%zu files replayed without a fault.\n", rejoues);
  return 0;
}
