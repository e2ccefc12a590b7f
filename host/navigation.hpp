#pragma once
// What the web view does with a navigation: the window shows the local server's pages only;
// a link the user follows to the web or to mail goes to the desktop's opener instead.
#include <string_view>

namespace kelvo {

enum class DecisionNavigation {
  Accepter,        // stays in the web view
  OuvrirAilleurs,  // handed to the opener, refused in the web view
  Refuser,
};

// True when `adresse` belongs to `origine` ("http://127.0.0.1:<port>", no trailing slash).
bool memeOrigine(std::string_view adresse, std::string_view origine);

// The server's own pages, blank pages and the server's blob: addresses stay; http, https and
// mailto addresses elsewhere go to the opener when the user clicked them; anything else
// (file:, data:, unknown schemes, navigations the page started by itself) is refused.
DecisionNavigation deciderNavigation(std::string_view adresse, std::string_view origine,
                                     bool parLUtilisateur);

}  // namespace kelvo
