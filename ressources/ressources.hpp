#pragma once
// The built interface (every file of the Vite build), compiled into the program so that nothing
// is read from disk or fetched from a network to show it.
#include <span>
#include <string_view>

namespace kelvo {

// One embedded file: its URL path ("/index.html", "/assets/index-3f2a.js"), its media type and
// its bytes, which live as long as the program.
struct Ressource {
  std::string_view chemin;
  std::string_view type;
  std::string_view contenu;
};

// Every embedded file, sorted by path. "/index.html" is always among them: when the interface
// was not built, it is a short page saying so.
std::span<const Ressource> ressources();

// The embedded file at exactly that URL path, or nullptr.
const Ressource* trouverRessource(std::string_view chemin);

// The media type served for a file name, from its extension (letters in any case);
// application/octet-stream for an extension not listed.
std::string_view typeDeMedia(std::string_view chemin);

}  // namespace kelvo
