#pragma once
// The table written at build time by embarquer.cmake: one entry per file of the built interface,
// its bytes placed in the program by the assembler (.incbin). Only ressources.cpp reads it.
#include <span>
#include <string_view>

namespace kelvo::embarque {

struct Fichier {
  std::string_view chemin;  // URL path, "/" followed by the path inside the build folder
  const char* debut;        // first byte
  const char* fin;          // one past the last byte
};

// Every embedded file, in the order of the generated table.
std::span<const Fichier> fichiers();

}  // namespace kelvo::embarque
