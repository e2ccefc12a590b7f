/*
 * Turns the menu description into GTK widgets and carries out the chosen actions. menu_francais
 * builds the bar, one submenu at a time, and each ordinary item gets its own LienAction, which
 * ties it to the shared ApplicationHote. A click or a shortcut raises "activate", which goes
 * through activer to executer; editing actions are sent to the web view, the others act on the
 * window or the event loop. The links keep the address of the ApplicationHote, not a copy, so it
 * must stay in place as long as the menu exists.
 */
#include "host/menu_gtk.hpp"

#include <stdexcept>
#include <string>

#include "host/configuration.hpp"
#include "host/menu.hpp"

namespace kelvo {
namespace {

// The data of one item's "activate" handler. It is allocated in creerArticle and owned by the
// signal connection; application is only borrowed.
struct LienAction {
  ApplicationHote* application;
  ActionMenu action;
};

void afficherAPropos(GtkWindow* parent) {
  const std::string nom(kConfiguration.nomAffiche);
  const std::string version(kConfiguration.version);
  GtkWidget* panneau = gtk_about_dialog_new();
  GtkAboutDialog* apropos = GTK_ABOUT_DIALOG(panneau);
  gtk_about_dialog_set_program_name(apropos, nom.c_str());
  gtk_about_dialog_set_version(apropos, version.c_str());
  gtk_about_dialog_set_copyright(apropos, "© PELTO VUSK");
  // No icon of its own: without this the panel shows GTK's "missing image" logo.
  gtk_about_dialog_set_logo_icon_name(apropos, nullptr);
  // Last: the name and the version each reset GTK's own title, in the desktop's language.
  gtk_window_set_title(GTK_WINDOW(panneau), ("À propos de " + nom).c_str());
  gtk_window_set_transient_for(GTK_WINDOW(panneau), parent);
  gtk_window_set_modal(GTK_WINDOW(panneau), TRUE);
  // Showing the panel does not block, so it destroys itself on its first response, whether from a
  // button or from closing the window.
  g_signal_connect(panneau, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(panneau);
}

void toutAfficher() {
  GList* fenetres = gtk_window_list_toplevels();
  for (GList* f = fenetres; f != nullptr; f = f->next) {
    GtkWindow* fenetre = GTK_WINDOW(f->data);
    // The list also holds popup windows such as menus, which must not be presented. A minimised
    // window still counts as visible in GTK and so comes back, while a hidden one is left alone.
    if (gtk_window_get_window_type(fenetre) == GTK_WINDOW_TOPLEVEL &&
        gtk_widget_get_visible(GTK_WIDGET(fenetre))) {
      gtk_window_present(fenetre);
    }
  }
  // Frees the list cells only; the windows belong to GTK.
  g_list_free(fenetres);
}

bool enPleinEcran(GtkWindow* fenetre) {
  // The GdkWindow is null until the widget is realised, which counts as not full screen.
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(fenetre));
  return gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

// Answers nullptr for an action that is not an editing command; executer relies on this to go on
// to its own switch.
const char* commandeDEdition(ActionMenu action) {
  switch (action) {
    case ActionMenu::Annuler:
      return WEBKIT_EDITING_COMMAND_UNDO;
    case ActionMenu::Retablir:
      return WEBKIT_EDITING_COMMAND_REDO;
    case ActionMenu::Couper:
      return WEBKIT_EDITING_COMMAND_CUT;
    case ActionMenu::Copier:
      return WEBKIT_EDITING_COMMAND_COPY;
    case ActionMenu::Coller:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case ActionMenu::ToutSelectionner:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    default:
      return nullptr;
  }
}

void executer(ApplicationHote& application, ActionMenu action) {
  GtkWindow* fenetre = application.fenetre;
  if (const char* commande = commandeDEdition(action)) {
    webkit_web_view_execute_editing_command(application.vue, commande);
    return;
  }
  switch (action) {
    case ActionMenu::APropos:
      afficherAPropos(fenetre);
      break;
    case ActionMenu::Masquer:
    case ActionMenu::Reduire:
      gtk_window_iconify(fenetre);
      break;
    case ActionMenu::ToutAfficher:
      toutAfficher();
      break;
    case ActionMenu::Quitter:
      // Ends the event loop without closing the window here; what follows is up to the code that
      // started the loop.
      gtk_main_quit();
      break;
    case ActionMenu::FermerLaFenetre:
      // Takes the same path as the window manager's close button, so a "delete-event" handler
      // still has its say.
      gtk_window_close(fenetre);
      break;
    case ActionMenu::PleinEcran:
      enPleinEcran(fenetre) ? gtk_window_unfullscreen(fenetre) : gtk_window_fullscreen(fenetre);
      break;
    case ActionMenu::Agrandir:
      gtk_window_is_maximized(fenetre) ? gtk_window_unmaximize(fenetre)
                                       : gtk_window_maximize(fenetre);
      break;
    default:
      break;  // Services, Masquer les autres: greyed out, never activated
  }
}

void activer(GtkMenuItem*, gpointer donnees) {
  auto* lien = static_cast<LienAction*>(donnees);
  executer(*lien->application, lien->action);
}

// Called by GLib when the connection goes away, normally with the item, so each link is freed
// exactly once.
void libererLien(gpointer donnees, GClosure*) { delete static_cast<LienAction*>(donnees); }

void ajouterRaccourci(GtkWidget* article, GtkAccelGroup* groupe, const std::string& raccourci) {
  guint touche = 0;
  GdkModifierType modificateurs{};
  gtk_accelerator_parse(raccourci.c_str(), &touche, &modificateurs);
  // GTK reports unreadable accelerator text by a zero key rather than an error. "<Primary>q" gives
  // the key q with the Control modifier.
  if (touche == 0) throw std::runtime_error("Raccourci de menu invalide : " + raccourci);
  // The key triggers the item's own "activate" signal, so a shortcut and a click share one path;
  // the visible flag prints the key beside the label.
  gtk_widget_add_accelerator(article, "activate", groupe, touche, modificateurs, GTK_ACCEL_VISIBLE);
}

GtkWidget* creerArticle(ApplicationHote& application, const ElementMenu& element) {
  if (element.separateur) return gtk_separator_menu_item_new();
  GtkWidget* article = gtk_menu_item_new_with_label(element.libelle.c_str());
  if (article == nullptr) throw std::runtime_error("Impossible de créer " + element.libelle);
  gtk_widget_set_sensitive(article, element.actif);
  g_signal_connect_data(article, "activate", G_CALLBACK(activer),
                        new LienAction{&application, element.action}, libererLien, GConnectFlags{});
  if (!element.raccourci.empty()) {
    ajouterRaccourci(article, application.raccourcis, element.raccourci);
  }
  return article;
}

GtkWidget* creerSousMenu(ApplicationHote& application, const SousMenu& description) {
  GtkWidget* titre = gtk_menu_item_new_with_label(description.titre.c_str());
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_set_accel_group(GTK_MENU(menu), application.raccourcis);
  for (const auto& element : description.elements) {
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), creerArticle(application, element));
  }
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(titre), menu);
  return titre;
}

}  // namespace

GtkWidget* menu_francais(ApplicationHote& application) {
  GtkWidget* barre = gtk_menu_bar_new();
  try {
    for (const auto& sousMenu : descriptionMenuFrancais(kConfiguration.nomAffiche)) {
      gtk_menu_shell_append(GTK_MENU_SHELL(barre), creerSousMenu(application, sousMenu));
    }
  } catch (...) {
    // A new widget has only a floating reference. Sinking it gives this function a real one, so
    // that destroying the bar, with the submenus already attached, and then dropping the reference
    // frees it.
    g_object_ref_sink(barre);
    gtk_widget_destroy(barre);
    g_object_unref(barre);
    throw;
  }
  // The reference is still floating here: the container that receives the bar takes ownership.
  return barre;
}

}  // namespace kelvo
