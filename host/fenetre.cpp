/*
 * Runs the GTK side: a small progress window during preparation, then the main window with its
 * menu and web view. executerFenetre builds the window, enters gtk_main and leaves it when the
 * window is destroyed, on SIGTERM or on SIGINT. Signal handlers receive plain pointers to the
 * parameters and to locals of executerFenetre, so those have to outlive the widgets and sources
 * using them. Navigation rules are attached to each view, including those the page opens, and the
 * window size is worked out twice: before showing, then on the real monitor.
 */
#include "host/fenetre.hpp"

#include <glib-unix.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/canal_instance.hpp"
#include "host/configuration.hpp"
#include "host/navigation.hpp"
#include "host/ouvreur.hpp"
#include "host/taille_fenetre.hpp"

namespace kelvo {
namespace {

constexpr auto kFenetre = kConfiguration.fenetre;

// A variable set to nothing counts as not set.
bool variableDefinie(const char* nom) {
  const char* valeur = std::getenv(nom);
  return valeur != nullptr && valeur[0] != '\0';
}

// Keeps the source installed, because executerFenetre removes it by its identifier after the loop
// and would otherwise name a source that no longer exists.
gboolean quitterBoucle(gpointer) {
  gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

// The flag tells executerFenetre that the window is already gone, so that it does not destroy it a
// second time.
void surDestruction(GtkWidget*, gpointer detruite) {
  *static_cast<bool*>(detruite) = true;
  gtk_main_quit();
}

// --- Navigation -----------------------------------------------------------------------------

gboolean deciderPolitique(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer donnees) {
  // Other decisions, such as those about responses, are left to WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  const auto& origine = *static_cast<const std::string*>(donnees);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A missing address becomes an empty string, since building a std::string from a null pointer is
  // undefined.
  const std::string adresse = uri != nullptr ? uri : "";
  const auto choix =
      deciderNavigation(adresse, origine, webkit_navigation_action_is_user_gesture(action));
  // FALSE lets WebKit carry on; for a new window it then emits "create", which leads to
  // creerVueSecondaire.
  if (choix == DecisionNavigation::Accepter) return FALSE;
  if (choix == DecisionNavigation::OuvrirAilleurs) {
    // This handler is called from C code, through which an exception must not travel.
    try {
      ouvrirAvecLOuvreur(adresse);
    } catch (const std::exception&) {
      // The link simply does not open; the page stays as it was.
    }
  }
  // Also reached after opening the address elsewhere: the view itself must not load it as well.
  // TRUE tells WebKit that the decision has been taken here.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Declared ahead because it and creerVueSecondaire refer to each other: a watched view can open
// another, which is watched in turn.
void surveillerNavigation(GtkWidget* vue, const std::string* origine);

// --- Windows the page opens (window.open, target="_blank") ----------------------------------

void montrerFenetreSecondaire(WebKitWebView* vue, gpointer) {
  // The window is only built once WebKit says the view is ready, so a view that never gets that
  // far shows no empty window.
  GtkWidget* fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(fenetre), std::string(kFenetre.titre).c_str());
  gtk_window_set_default_size(GTK_WINDOW(fenetre), 1000, 800);
  gtk_container_add(GTK_CONTAINER(fenetre), GTK_WIDGET(vue));
  gtk_widget_show_all(fenetre);
}

void fermerFenetreSecondaire(WebKitWebView* vue, gpointer) {
  GtkWidget* fenetre = gtk_widget_get_toplevel(GTK_WIDGET(vue));
  // A view closed before being shown has no window: gtk_widget_get_toplevel then returns the view
  // itself, which is not a toplevel, and only the view is destroyed.
  gtk_widget_destroy(gtk_widget_is_toplevel(fenetre) ? fenetre : GTK_WIDGET(vue));
}

GtkWidget* creerVueSecondaire(WebKitWebView* vue, WebKitNavigationAction*, gpointer donnees) {
  // A related view shares the web process, the session cookie and the settings.
  GtkWidget* nouvelle = webkit_web_view_new_with_related_view(vue);
  // The new view gets the same origin and the same rules, otherwise a page could escape them by
  // opening a window.
  surveillerNavigation(nouvelle, static_cast<const std::string*>(donnees));
  g_signal_connect(nouvelle, "ready-to-show", G_CALLBACK(montrerFenetreSecondaire), nullptr);
  g_signal_connect(nouvelle, "close", G_CALLBACK(fermerFenetreSecondaire), nullptr);
  return nouvelle;
}

// Only the address of the origin is handed to the handlers, so the string must outlive the view.
// The const_cast merely fits GLib's untyped pointer; both handlers read it back as const.
void surveillerNavigation(GtkWidget* vue, const std::string* origine) {
  g_signal_connect(vue, "decide-policy", G_CALLBACK(deciderPolitique),
                   const_cast<std::string*>(origine));
  g_signal_connect(vue, "create", G_CALLBACK(creerVueSecondaire),
                   const_cast<std::string*>(origine));
}

// --- The main view --------------------------------------------------------------------------

WebKitUserContentManager* contenuAvecPont(const std::string& script) {
  WebKitUserContentManager* contenu = webkit_user_content_manager_new();
  // Only the local server's pages get the token, whatever a frame might navigate to.
  const gchar* const autorises[] = {"http://127.0.0.1/*", nullptr};
  // Injected at document start, so the script is in place before the page's own scripts run, and
  // only in the top frame, so embedded frames do not receive it.
  WebKitUserScript* pont =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, autorises, nullptr);
  webkit_user_content_manager_add_script(contenu, pont);
  // The manager holds its own reference to the script. The manager itself is returned with one
  // reference, which creerVue releases.
  webkit_user_script_unref(pont);
  return contenu;
}

// Developer tools and console output follow the build: on in debug builds, off when NDEBUG is
// defined.
WebKitSettings* reglagesDeLaVue() {
  WebKitSettings* reglages = webkit_settings_new();
#ifdef NDEBUG
  const gboolean outilsDeDeveloppement = FALSE;
#else
  const gboolean outilsDeDeveloppement = TRUE;
#endif
  webkit_settings_set_enable_developer_extras(reglages, outilsDeDeveloppement);
  webkit_settings_set_enable_write_console_messages_to_stdout(reglages, outilsDeDeveloppement);
  return reglages;
}

GtkWidget* creerVue(const ParametresFenetre& parametres) {
  // Ephemeral: the data lives in the Store behind the server; the view keeps nothing on disk.
  WebKitWebContext* contexte = webkit_web_context_new_ephemeral();
  WebKitUserContentManager* contenu = contenuAvecPont(parametres.scriptPont);
  WebKitSettings* reglages = reglagesDeLaVue();
  GtkWidget* vue =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexte, "user-content-manager",
                              contenu, "settings", reglages, nullptr));
  // The view keeps its own references to these three objects, so only the local ones are dropped
  // here.
  g_object_unref(reglages);
  g_object_unref(contenu);
  g_object_unref(contexte);
  if (vue == nullptr) throw std::runtime_error("Impossible de créer la vue web.");
  surveillerNavigation(vue, &parametres.origine);
  return vue;
}

// --- Size on the screen ---------------------------------------------------------------------

// The size and minimum the window gets on `moniteur` (null: the configured ones) inside a
// frame of `cadre`.
TailleFenetre tailleSur(GdkMonitor* moniteur, Dimensions cadre = {0, 0}) {
  // Without a monitor the space stays 0 by 0, the value passed on for an unknown size. The work
  // area leaves out panels and docks, unlike the full monitor size.
  Dimensions espace{0, 0};
  if (moniteur != nullptr) {
    GdkRectangle zone{};
    gdk_monitor_get_workarea(moniteur, &zone);
    espace = {zone.width, zone.height};
  }
  return tailleDansLEspace({kFenetre.largeur, kFenetre.hauteur},
                           {kFenetre.largeurMinimale, kFenetre.hauteurMinimale}, espace, cadre);
}

// The width and height the window manager's frame (title bar, borders) adds to the window.
Dimensions cadreDe(GdkWindow* fenetre) {
  GdkRectangle exterieur{};
  gdk_window_get_frame_extents(fenetre, &exterieur);
  // The extents include the frame: 1210 by 840 around a window of 1200 by 800 gives 10 by 40.
  // Without a frame the result is 0 by 0.
  return {exterieur.width - gdk_window_get_width(fenetre),
          exterieur.height - gdk_window_get_height(fenetre)};
}

// Where a new window is most likely placed before it is shown: window managers put it on the
// monitor under the pointer; otherwise the primary one, otherwise the first.
GdkMonitor* moniteurPressenti(GtkWindow* fenetre) {
  GdkDisplay* affichage = gtk_widget_get_display(GTK_WIDGET(fenetre));
  GdkSeat* siege = gdk_display_get_default_seat(affichage);
  GdkDevice* pointeur = siege != nullptr ? gdk_seat_get_pointer(siege) : nullptr;
  if (pointeur != nullptr) {
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointeur, nullptr, &x, &y);
    return gdk_display_get_monitor_at_point(affichage, x, y);
  }
  GdkMonitor* principal = gdk_display_get_primary_monitor(affichage);
  // Some displays have no primary monitor. A null result here is still accepted by tailleSur,
  // which then uses the configured size.
  return principal != nullptr ? principal : gdk_display_get_monitor(affichage, 0);
}

void appliquerMinimum(GtkWindow* fenetre, Dimensions minimum) {
  GdkGeometry limites{};
  limites.min_width = minimum.largeur;
  limites.min_height = minimum.hauteur;
  // The mask makes GTK use only the two minimum fields; the other zeroed limits are ignored.
  gtk_window_set_geometry_hints(fenetre, nullptr, &limites, GDK_HINT_MIN_SIZE);
}

bool memeTaille(const TailleFenetre& a, const TailleFenetre& b) {
  return a.depart.largeur == b.depart.largeur && a.depart.hauteur == b.depart.hauteur &&
         a.minimum.largeur == b.minimum.largeur && a.minimum.hauteur == b.minimum.hauteur;
}

// Once shown, the window has its frame and may have landed on another monitor than the one
// guessed: it is then fitted, frame included, to that monitor, once, before the user has had a
// chance to resize it.
gboolean ajusterAuMoniteurReel(GtkWidget* widget, GdkEvent*, gpointer donnees) {
  auto* appliquee = static_cast<TailleFenetre*>(donnees);
  // Disconnects itself first: the event comes again whenever the window is mapped anew, and a
  // second fitting would undo a size the user has chosen.
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(ajusterAuMoniteurReel),
                                       donnees);
  GdkWindow* fenetreGdk = gtk_widget_get_window(widget);
  GdkMonitor* moniteur =
      gdk_display_get_monitor_at_window(gtk_widget_get_display(widget), fenetreGdk);
  // The first computation assumed no frame, so the result can differ even when the monitor was
  // guessed right.
  const auto taille = tailleSur(moniteur, cadreDe(fenetreGdk));
  if (moniteur == nullptr || memeTaille(taille, *appliquee)) return FALSE;
  auto* fenetre = GTK_WINDOW(widget);
  // The minimum changes along with the size: on a smaller monitor, the old larger minimum would
  // keep the window from shrinking to fit.
  appliquerMinimum(fenetre, taille.minimum);
  gtk_window_resize(fenetre, taille.depart.largeur, taille.depart.hauteur);
  *appliquee = taille;
  return FALSE;
}

// Gives the window its size before it is shown; `appliquee` keeps what was given, for the
// check once it is shown, and must outlive the window.
void dimensionnerFenetre(GtkWindow* fenetre, TailleFenetre& appliquee) {
  appliquee = tailleSur(moniteurPressenti(fenetre));
  gtk_window_set_default_size(fenetre, appliquee.depart.largeur, appliquee.depart.hauteur);
  appliquerMinimum(fenetre, appliquee.minimum);
  g_signal_connect(fenetre, "map-event", G_CALLBACK(ajusterAuMoniteurReel), &appliquee);
}

GtkWindow* creerFenetre() {
  auto* fenetre = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  if (fenetre == nullptr) throw std::runtime_error("Impossible de créer la fenêtre.");
  const std::string etiquette(kFenetre.etiquette);
  gtk_widget_set_name(GTK_WIDGET(fenetre), etiquette.c_str());
  gtk_window_set_role(fenetre, etiquette.c_str());
  // The temporary string lives until the call returns, and GTK keeps its own copy of the title.
  gtk_window_set_title(fenetre, std::string(kFenetre.titre).c_str());
  gtk_window_set_resizable(fenetre, kFenetre.redimensionnable);
  return fenetre;
}

gboolean lireCanal(gint, GIOCondition, gpointer donnees) {
  auto* parametres = static_cast<std::pair<CanalInstance*, GtkWindow*>*>(donnees);
  // The window is brought forward when lireDemandes answers true. The source stays installed
  // either way, so later requests are heard too.
  if (parametres->first->lireDemandes()) gtk_window_present(parametres->second);
  return G_SOURCE_CONTINUE;
}

}  // namespace

FenetrePreparation::~FenetrePreparation() {
  // The window only exists if montrer was called. Pending events are handled afterwards so that
  // its disappearance takes effect without waiting for a main loop.
  if (fenetre_ != nullptr) gtk_widget_destroy(fenetre_);
  while (gtk_events_pending()) gtk_main_iteration();
}

void FenetrePreparation::montrer(const std::string& ligne, double part) {
  // The first call builds the window and later ones only change the line and the bar. Pending
  // events are drained at each call, so the display follows progress even though the caller does
  // not run gtk_main. GTK expects the fraction between 0 and 1.
  if (fenetre_ == nullptr) {
    fenetre_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(fenetre_), std::string(kFenetre.titre).c_str());
    // A height of -1 leaves GTK to take the natural height of the contents.
    gtk_window_set_default_size(GTK_WINDOW(fenetre_), 480, -1);
    gtk_window_set_position(GTK_WINDOW(fenetre_), GTK_WIN_POS_CENTER);
    gtk_window_set_deletable(GTK_WINDOW(fenetre_), FALSE);
    GtkWidget* boite = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(boite), 24);
    etiquette_ = gtk_label_new(nullptr);
    gtk_label_set_xalign(GTK_LABEL(etiquette_), 0);
    barre_ = gtk_progress_bar_new();
    gtk_box_pack_start(GTK_BOX(boite), etiquette_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(boite), barre_, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(fenetre_), boite);
    gtk_widget_show_all(fenetre_);
  }
  gtk_label_set_text(GTK_LABEL(etiquette_), ligne.c_str());
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(barre_), part);
  while (gtk_events_pending()) gtk_main_iteration();
}

bool initialiserFenetrage(int& argc, char**& argv) {
  if (!variableDefinie("DISPLAY") && !variableDefinie("WAYLAND_DISPLAY")) return false;
  // Unlike gtk_init, this returns false instead of ending the program when the display cannot be
  // opened. It may also remove the options GTK recognises from argc and argv.
  return gtk_init_check(&argc, &argv);
}

void executerFenetre(const ParametresFenetre& parametres) {
  g_set_application_name(std::string(kConfiguration.nomAffiche).c_str());
  GtkWindow* fenetre = creerFenetre();
  TailleFenetre taille{};
  // Has to come before the window is shown: it sets the default size and connects the check for
  // the first mapping. The handler keeps the address of taille, which lives until this function
  // returns.
  dimensionnerFenetre(fenetre, taille);
  GtkWidget* vue = creerVue(parametres);
  ApplicationHote application{fenetre, WEBKIT_WEB_VIEW(vue), gtk_accel_group_new()};
  gtk_window_add_accel_group(fenetre, application.raccourcis);
  GtkWidget* colonne = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(fenetre), colonne);
  GtkWidget* menu = nullptr;
  try {
    menu = parametres.menu(application);
    gtk_box_pack_start(GTK_BOX(colonne), menu, FALSE, FALSE, 0);
  } catch (...) {
    // The view has not been packed yet, so destroying the window would not free it. Sinking its
    // floating reference and then dropping it does.
    g_object_ref_sink(vue);
    g_object_unref(vue);
    gtk_widget_destroy(GTK_WIDGET(fenetre));
    g_object_unref(application.raccourcis);
    throw;
  }
  gtk_box_pack_start(GTK_BOX(colonne), vue, TRUE, TRUE, 0);
  bool detruite = false;
  g_signal_connect(fenetre, "destroy", G_CALLBACK(surDestruction), &detruite);
  // GLib runs these handlers from the main loop and not in signal context, where calling GTK would
  // not be allowed. A restart asked through Relance::demander arrives here as SIGTERM.
  const guint arret = g_unix_signal_add(SIGTERM, quitterBoucle, nullptr);
  const guint interruption = g_unix_signal_add(SIGINT, quitterBoucle, nullptr);
  std::pair<CanalInstance*, GtkWindow*> montrer{parametres.canal, fenetre};
  // The channel is optional; 0 is never a valid source identifier, so it marks that there is
  // nothing to remove later.
  const guint canal = parametres.canal ? g_unix_fd_add(parametres.canal->descripteur(), G_IO_IN,
                                                       lireCanal, &montrer)
                                       : 0;
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(vue), parametres.adresse.c_str());
  gtk_widget_show_all(GTK_WIDGET(fenetre));
  gtk_widget_grab_focus(vue);
  gtk_main();
  // Removed before returning, because the source points at montrer on this stack and at a window
  // that may already be destroyed.
  if (canal != 0) g_source_remove(canal);
  g_source_remove(interruption);
  g_source_remove(arret);
  // Closing the window ends the loop through "destroy"; the other ends destroy it here.
  if (!detruite) {
    // A menu left open would look for its window while the window goes away.
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    // Disconnected first, otherwise the destruction below would call gtk_main_quit after the loop
    // has already ended.
    g_signal_handlers_disconnect_by_func(fenetre, reinterpret_cast<gpointer>(surDestruction),
                                         &detruite);
    gtk_widget_destroy(GTK_WIDGET(fenetre));
  }
  // Releases the reference held since the group was created; the window had taken its own.
  g_object_unref(application.raccourcis);
}

}  // namespace kelvo
