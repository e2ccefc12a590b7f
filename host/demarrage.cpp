/*
 * Turns the command line into a running program: it locks the data folder, opens the Store,
 * prepares its derived tables, then keeps the local server up until the window loop or the
 * windowless wait ends. The lock comes before the socket and the Store, so a second launch on the
 * same folder only signals the first and leaves. demarrer reports its outcome as an Issue, and run
 * acts on a restart request only after demarrer has returned and its locals are destroyed.
 */
#include "host/demarrage.hpp"

#include <csignal>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/horloge.hpp"
#include "core/store.hpp"
#include "host/boucle_sans_fenetre.hpp"
#include "host/canal_instance.hpp"
#include "host/commandes.hpp"
#include "host/dossier_donnees.hpp"
#include "host/facilites.hpp"
#include "host/options_lancement.hpp"
#include "host/ouvreur.hpp"
#include "host/pont_hote.hpp"
#include "host/sauvegarde_automatique.hpp"
#include "host/verrou_instance.hpp"
#include "serveur/preparation.hpp"
#include "serveur/routes.hpp"
#include "serveur/serveur.hpp"
#if KELVO_FENETRE
#include "host/fenetre.hpp"
#endif

namespace kelvo {
namespace {

// What the start-up registers, in this order: the updater, the restart, the menu builder
// and the command handler.
struct Application {
  MiseAJour miseAJour;
  Relance relance;
#if KELVO_FENETRE
  ConstructeurMenu menu = nullptr;
#endif
  CommandesHote commandes;
};

void enregistrerFacilites(Application& application, const std::filesystem::path& dossier) {
  application.miseAJour = miseAJourParDefaut();
  // The restart needs nothing more at start: Relance is ready as constructed.
#if KELVO_FENETRE
  application.menu = &menu_francais;
#endif
  application.commandes = commandesDeLHote({.dossierDonnees = dossier});
}

// Lets demarrer pass a restart request up to run instead of restarting while its lock, Store and
// server are still alive.
struct Issue {
  int code = kSortieNormale;
  bool relancer = false;
};

// argc and argv come by reference because the windowing set-up may remove its own options from
// them. Either option that excludes the window answers false before that set-up is tried.
bool fenetrePossible(const OptionsLancement& options, int& argc, char**& argv) {
#if KELVO_FENETRE
  if (options.sansFenetre || options.navigateur) return false;
  return initialiserFenetrage(argc, argv);
#else
  (void)options, (void)argc, (void)argv;
  return false;
#endif
}

// A failure is printed, not raised: an exception leaving here would unwind demarrer and end a
// server that is already running.
void ouvrirDansLeNavigateur(const std::string& adresse) {
  try {
    ouvrirAvecLOuvreur(adresse);
  } catch (const std::exception& e) {
    // The address is printed just above: the user can still open it by hand.
    std::cerr << e.what() << std::endl;
  }
}

void servirSansFenetre(const OptionsLancement& options, ServeurLocal& serveur,
                       CanalInstance* canal) {
  const std::string adresse = serveur.adresseDeConnexion();
  std::cout << "PELTO VUSK : " << adresse << std::endl;
  if (options.navigateur) ouvrirDansLeNavigateur(adresse);
  // The callback opens the same address again, and does nothing without the browser option.
  attendreArret(canal, [&] {
    if (options.navigateur) ouvrirDansLeNavigateur(adresse);
  });
}

#if KELVO_FENETRE
void servirAvecFenetre(const Application& application, ServeurLocal& serveur,
                       CanalInstance* canal) {
  executerFenetre(ParametresFenetre{serveur.adresseDeConnexion(), serveur.origine(),
                                    scriptPontHote(serveur.jetonHote()), canal, application.menu});
}
#endif

Issue demarrer(const OptionsLancement& options, int& argc, char**& argv) {
  const auto environnement = environnementDuProcessus();
  const auto dossier = dossierDeDonnees(options.donnees, environnement);
  creerDossierPrive(dossier);
  // Held in a local declared before the socket, the Store and the server, so it is destroyed after
  // them when demarrer returns or throws.
  const auto verrou = VerrouInstance::prendre(dossier);
  if (!verrou) {
    std::cerr << kMessageDejaOuvert << std::endl;
    envoyerAuCanal(dossier, kMotMontrer);
    return Issue{kSortieDejaOuvert};
  }
  // Asked only once the lock is held, so a refused second launch ends without starting the
  // windowing.
  const bool avecFenetre = fenetrePossible(options, argc, argv);
  // With the window, GLib's handlers catch SIGTERM and SIGINT.
  if (!avecFenetre) intercepterSignauxDArret();
  // A browser that closes its connection must not kill the program.
  std::signal(SIGPIPE, SIG_IGN);
  const auto canal = CanalInstance::ouvrir(dossier);
  // The derived tables are prepared before the server exists, so no request it serves can meet
  // them half built.
  const auto store = Store::ouvrir(dossier / "kelvo-dubri.sqlite");
#if KELVO_FENETRE
  if (avecFenetre) {
    FenetrePreparation progression;
    preparerTablesDeriveesAvecSuivi(
        *store, [&](const std::string& ligne, double part) { progression.montrer(ligne, part); });
  } else {
    preparerTablesDeriveesAvecSuivi(*store);
  }
#else
  preparerTablesDeriveesAvecSuivi(*store);
#endif
  const Horloge horloge = horlogeDeLEnvironnement();
  Application application;
  enregistrerFacilites(application, dossier);
  OptionsServeur reglages{options.port, environnement("KELVO_JETON_HOTE").value_or("")};
  Routes routes = routesDeLApplication();
  // Must come before routes is moved into the server below; a route added afterwards would not
  // reach it.
  enregistrerRouteSauvegardeAutomatique(routes, {.dossierDonnees = dossier});
  ServeurLocal serveur(*store, horloge, std::move(routes), application.commandes,
                       std::move(reglages));
  serveur.demarrer();
#if KELVO_FENETRE
  if (avecFenetre) servirAvecFenetre(application, serveur, canal.get());
#endif
  // Stands outside the preprocessor block so that a build without the window still serves: there
  // fenetrePossible answers false.
  if (!avecFenetre) servirSansFenetre(options, serveur, canal.get());
  serveur.arreter();
  return Issue{kSortieNormale, application.relance.demandee()};
}

}  // namespace

int run(int argc, char** argv) {
  // GTK takes its own options out of argv; a restart must see the command line as it came.
  std::vector<char*> ligneDeCommande(argv, argv + argc + 1);
  OptionsLancement options;
  // Parsed apart from the start-up, so a bad option gives the usage and status 2, before the data
  // folder is touched.
  try {
    options = lireOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const ErreurOptions& e) {
    std::cerr << e.what() << "\n" << usage() << std::flush;
    return kSortieUsage;
  }
  try {
    const Issue issue = demarrer(options, argc, argv);
    // The saved list includes the null pointer found at argv[argc], which marks its end.
    if (issue.relancer) Relance::relancer(ligneDeCommande.data());
    return issue.code;
  } catch (const std::exception& e) {
    std::cerr << kMessageDemarrage << " : " << e.what() << std::endl;
    return kSortieEchec;
  }
}

}  // namespace kelvo
