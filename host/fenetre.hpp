#pragma once
// The native window "main": a GTK 3 window holding a WebKitGTK web view on the local server,
// with the French menu and the host bridge injected into the page.
#include <string>

#include "host/menu_gtk.hpp"

namespace kelvo {

class CanalInstance;

struct ParametresFenetre {
  std::string adresse;     // the connection address the view opens first
  std::string origine;     // http://127.0.0.1:<port>: the only origin the view shows
  std::string scriptPont;  // the host-bridge script, token included
  CanalInstance* canal;    // may be null; a "montrer" brings the window forward
  ConstructeurMenu menu;   // builds the menu bar
};

// True when a display is named (DISPLAY or WAYLAND_DISPLAY) and GTK could open it. GTK
// removes its own options from argc/argv.
bool initialiserFenetrage(int& argc, char**& argv);

// A small window that shows the preparation of the data when a long history is opened for the
// first time (before the main window can answer): made at the first line, closed when
// destroyed. Each line is drawn at once, the event loop being run until the screen is up to date.
class FenetrePreparation {
 public:
  FenetrePreparation() = default;
  ~FenetrePreparation();
  FenetrePreparation(const FenetrePreparation&) = delete;
  FenetrePreparation& operator=(const FenetrePreparation&) = delete;
  void montrer(const std::string& ligne, double part);

 private:
  GtkWidget* fenetre_ = nullptr;
  GtkWidget* etiquette_ = nullptr;
  GtkWidget* barre_ = nullptr;
};

// Shows the window and runs the event loop until the window is closed, the menu's quit is
// chosen, or SIGTERM/SIGINT arrives; then destroys the window. Requires initialiserFenetrage.
// Raises std::runtime_error when the window or its menu cannot be made.
void executerFenetre(const ParametresFenetre& parametres);

}  // namespace kelvo
