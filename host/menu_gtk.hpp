#pragma once
// The French menu bar as GTK widgets, acting on the main window and its web view.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace kelvo {

// What the menu acts on. The window and the view outlive the menu.
struct ApplicationHote {
  GtkWindow* fenetre = nullptr;
  WebKitWebView* vue = nullptr;
  GtkAccelGroup* raccourcis = nullptr;  // attached to the window; the menu adds its keys
};

// Builds the menu bar of descriptionMenuFrancais for the display name of the configuration,
// with each item's shortcut in the application's accelerator group. Returns the menu bar;
// raises std::runtime_error for the first item that cannot be made.
GtkWidget* menu_francais(ApplicationHote& application);

// The menu builder the start-up registers.
using ConstructeurMenu = GtkWidget* (*)(ApplicationHote& application);

}  // namespace kelvo
