#include "serveur/serveur.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "acces/connexion.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "ressources/ressources.hpp"
#include "serveur/connexions.hpp"
#include "serveur/lecture_requete.hpp"
#include "serveur/securite.hpp"
#include "serveur/sessions.hpp"

namespace kelvo {
namespace {

using json = nlohmann::json;
using httplib::Request;
using httplib::Response;

// Backups travel through the API as JSON, and a company's backup can reach tens of megabytes:
// only the routes that carry one accept that much. A vault file's Base64 text stays under
// 28 000 000 characters; every other request is a form's worth of JSON.
constexpr std::size_t kTailleMaximale = std::size_t{256} * 1024 * 1024;
constexpr std::size_t kTailleFichier = std::size_t{32} * 1024 * 1024;
constexpr std::size_t kTailleOrdinaire = std::size_t{2} * 1024 * 1024;
constexpr const char* kNomCookie = "kelvo_session";

constexpr const char* kAdresseRefusee = "Adresse refusée.";
constexpr const char* kOrigineRefusee = "Requête refusée : origine non autorisée.";
constexpr const char* kSessionInconnue =
    "Session inconnue : ouvrez PELTO VUSK depuis l'adresse donnée au démarrage.";
constexpr const char* kRequeteIllisible = "La requête est illisible.";
constexpr const char* kReserveeFenetre = "Commande réservée à la fenêtre PELTO VUSK.";
constexpr const char* kTropVolumineuse =
    "La requête est trop volumineuse : 256 Mio au plus sont acceptés.";
constexpr const char* kLongueurRequise =
    "La requête est refusée : sa longueur doit être annoncée (Content-Length).";
constexpr const char* kErreurInterne =
    "Erreur interne de PELTO VUSK. L'opération n'a pas été faite.";
constexpr const char* kPageJetonRefuse =
    "<!doctype html><html lang=\"fr\"><head><meta charset=\"UTF-8\"><title>PELTO VUSK</title>"
    "</head><body><p>Adresse de connexion invalide : ouvrez PELTO VUSK depuis l'adresse donnée "
    "au démarrage.</p></body></html>";

enum class Niveau { debug, info, erreur };

// One line on stderr. Callers pass paths without their query string: the launch secret
// travels there and must never reach a log.
void journaliser(Niveau niveau, const std::string& ligne) {
  static const bool debug = [] {
    const char* valeur = std::getenv("KELVO_JOURNAL");
    return valeur != nullptr && std::string_view(valeur) == "debug";
  }();
  if (niveau == Niveau::debug && !debug) return;
  std::fprintf(stderr, "%s\n", ligne.c_str());
}

// A path as it may appear in a log line: control characters could forge extra lines.
std::string pourLeJournal(std::string texte) {
  for (char& c : texte) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return texte;
}

std::string decrire(const Request& requete) {
  return requete.method + " " + pourLeJournal(requete.path);
}

void repondreJson(Response& reponse, int statut, const json& corps) {
  reponse.status = statut;
  reponse.set_header("Cache-Control", "no-store");
  // A name echoed from the path may hold bytes that are not UTF-8; they must not throw here.
  reponse.set_content(corps.dump(-1, ' ', false, json::error_handler_t::replace),
                      "application/json; charset=utf-8");
}

void refuser(Response& reponse, int statut, const std::string& message) {
  repondreJson(reponse, statut, {{"erreur", message}});
}

Refus inconnue(std::string_view nom) {
  return Refus{404, "Fonction inconnue : " + std::string(nom) + "."};
}

void refuserInconnue(Response& reponse, std::string_view nom) {
  const Refus refus = inconnue(nom);
  refuser(reponse, refus.statut, refus.message);
}

// Raised under the application lock when the permission check refuses a route.
struct AccesRefuse {
  Refus refus;
};

// The one place where what a handler did becomes an answer.
void repondreAuCalcul(const Request& requete, Response& reponse,
                      const std::function<json()>& calcul) {
  try {
    repondreJson(reponse, 200, calcul());
  } catch (const AccesRefuse& acces) {
    refuser(reponse, acces.refus.statut, acces.refus.message);
  } catch (const ErreurMetierAvecDetails& erreur) {
    json corps = erreur.details.is_object() ? erreur.details : json::object();
    corps["erreur"] = erreur.what();
    repondreJson(reponse, 400, corps);
  } catch (const ErreurStockage& erreur) {
    json corps = erreur.details.is_object() ? erreur.details : json::object();
    corps["erreur"] = erreur.what();
    repondreJson(reponse, 400, corps);
  } catch (const ErreurMetier& erreur) {
    refuser(reponse, 400, erreur.what());
  } catch (const std::exception& erreur) {
    journaliser(Niveau::erreur,
                "Erreur interne pendant " + decrire(requete) + " : " + erreur.what());
    refuser(reponse, 500, kErreurInterne);
  } catch (...) {
    journaliser(Niveau::erreur, "Erreur interne pendant " + decrire(requete));
    refuser(reponse, 500, kErreurInterne);
  }
}

// The named arguments of a write: its body, which must be a JSON object nested at most
// kImbricationMaximale deep. Refuses the request (and gives nullopt) otherwise.
std::optional<json> argumentsDuCorps(const Request& requete, Response& reponse) {
  CorpsLu lu = lireCorpsDeRequete(requete.body);
  if (lu.refus != nullptr) refuser(reponse, 400, lu.refus);
  return std::move(lu.arguments);
}

// The largest body a request may carry, known from its path alone: backups go through two
// routes and one host command, vault files through the host or, without it, one route.
std::size_t tailleAdmise(std::string_view chemin) {
  if (chemin == "/api/actions/restaurerSauvegarde" || chemin == "/api/calculs/lireSauvegarde" ||
      chemin == "/hote/save_backup") {
    return kTailleMaximale;
  }
  // Vault files, host commands, a bank statement with the links validated from it, and the
  // operations file of the phone (up to 20 MB, a little more once sent as a JSON text).
  if (chemin.starts_with("/hote/") || chemin == "/api/actions/enregistrerFichierCoffre" ||
      chemin == "/api/calculs/rapprochement" || chemin == "/api/actions/validerRapprochements" ||
      chemin == "/api/calculs/apercuImportTelephone" ||
      chemin == "/api/actions/importerTelephone") {
    return kTailleFichier;
  }
  return kTailleOrdinaire;
}

std::string megaOctets(std::size_t taille) { return std::to_string(taille / (1024 * 1024)); }

// The server's clock: the given one, moved forward by what the tests asked.
Horloge horlogeDecalee(const Horloge& base, std::shared_ptr<std::atomic<std::int64_t>> decalage) {
  return Horloge{[&base, decalage] { return base.maintenantMs() + decalage->load(); }};
}

}  // namespace

bool horlogeReglableDemandee() {
  const char* valeur = std::getenv("KELVO_HORLOGE_REGLABLE");
  return valeur != nullptr && std::string_view(valeur) == "1";
}

struct ServeurLocal::Etat {
  Etat(Store& s, const Horloge& h, Routes r, CommandesHote c, OptionsServeur o)
      : store(s),
        horloge(horlogeDecalee(h, decalage)),
        routes(std::move(r)),
        commandes(std::move(c)),
        options(std::move(o)),
        http(options.limites) {
    if (options.horlogeReglable) ajouterAvancerHorloge();
  }

  void ajouterAvancerHorloge();

  void configurer();
  // True (with the answer set) when the request is refused on its headers alone.
  bool refusAvantLeCorps(const Request& requete, Response& reponse);
  void traiter(const Request& requete, Response& reponse);
  void servirStatique(const Request& requete, Response& reponse);
  void ouvrirSession(const Request& requete, Response& reponse);
  void traiterApi(const Request& requete, Response& reponse, const std::string& cookie);
  void traiterHote(const Request& requete, Response& reponse, const std::string& cookie);
  // Why the host command the request names is refused, from its headers alone: the window's
  // origin and token, the command's name, then the caller's sign-in and role; nullopt allows.
  std::optional<Refus> refusHote(const Request& requete, const std::string& cookie);
  const Route* trouverRoute(const Request& requete, std::string& nom) const;
  // The caller, under the application lock: the session's user, whose session ends for good
  // when the user is suspended, even if reactivated later.
  Contexte contexteDeLaSession(const std::string& cookie);

  Store& store;
  std::shared_ptr<std::atomic<std::int64_t>> decalage =
      std::make_shared<std::atomic<std::int64_t>>(0);
  Horloge horloge;
  Routes routes;
  CommandesHote commandes;
  OptionsServeur options;
  Autorisation autorisation = autorisationParLesRoles;
  std::string jeton = secretAleatoire();
  std::string jetonHote = options.jetonHote.empty() ? secretAleatoire() : options.jetonHote;
  Sessions sessions;
  // Held around every handler, so that two requests never interleave a read-modify-write.
  std::mutex application;
  std::atomic<bool> premiereRequeteVue{false};
  std::atomic<bool> ecouteTerminee{false};
  int port = 0;
  ServeurHttp http;
  std::thread fil;
};

void ServeurLocal::Etat::configurer() {
  http.set_payload_max_length(kTailleMaximale);
  const auto traiterTout = [this](const Request& requete, Response& reponse) {
    traiter(requete, reponse);
  };
  // Runs once the headers are read and before the body is: a request without the server's
  // name, without a session or announcing more than its route accepts is answered at once,
  // and its body is never read into memory.
  http.set_pre_routing_handler([this](const Request& requete, Response& reponse) {
    if (!refusAvantLeCorps(requete, reponse)) return httplib::Server::HandlerResponse::Unhandled;
    // The unread body must not be taken for the next request.
    reponse.set_header("Connection", "close");
    ServeurHttp::fermerApresLaReponse();
    return httplib::Server::HandlerResponse::Handled;
  });
  // Only one program may listen on a port: with SO_REUSEPORT a second one would share the
  // connections, and a launch link could reach the other program and its data.
  http.set_socket_options([](socket_t socket) {
    int oui = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
  });
  http.Get(".*", traiterTout);
  http.Post(".*", traiterTout);
  // The answers httplib makes itself (body too large, method not served) are French JSON too.
  httplib::Server::HandlerWithResponse erreurs = [](const Request& requete, Response& reponse) {
    if (!reponse.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    const int statut = reponse.status;
    if (statut == 413) {
      refuser(reponse, statut, kTropVolumineuse);
    } else if (statut == 404) {
      refuserInconnue(reponse, requete.path);
    } else {
      refuser(reponse, statut, kRequeteIllisible);
    }
    return httplib::Server::HandlerResponse::Handled;
  };
  http.set_error_handler(erreurs);
  http.set_exception_handler(
      [](const Request& requete, Response& reponse, const std::exception_ptr&) {
        journaliser(Niveau::erreur, "Erreur interne pendant " + decrire(requete));
        refuser(reponse, 500, kErreurInterne);
      });
}

void ServeurLocal::Etat::ajouterAvancerHorloge() {
  const auto traiter = [this](Contexte&, const json& arguments) -> json {
    const json ms = arguments.value("ms", json());
    if (!ms.is_number() || !(ms.get<double>() >= 0) || ms.get<double>() > 1e15) {
      throw ErreurMetier("Le décalage doit être un nombre de millisecondes positif ou nul.");
    }
    decalage->fetch_add(static_cast<std::int64_t>(ms.get<double>()));
    return {{"maintenant", isoUtc(horloge.maintenantMs())}};
  };
  // Tests move the clock while nobody is signed in, during a wait on wrong PINs.
  routes.actions["avancerHorloge"] = Route{traiter, "", "", true};
}

bool ServeurLocal::Etat::refusAvantLeCorps(const Request& requete, Response& reponse) {
  if (!hoteAccepte(requete.get_header_value("Host"), port)) {
    refuser(reponse, 403, kAdresseRefusee);
    return true;
  }
  const bool versHote = requete.path.starts_with("/hote/");
  const auto cookie = valeurDuCookie(requete.get_header_value("Cookie"), kNomCookie);
  if (requete.path.starts_with("/api/") || versHote) {
    if (!cookie || !sessions.trouver(*cookie)) {
      refuser(reponse, 401, kSessionInconnue);
      return true;
    }
  }
  // A host command the caller may not use is refused before its file is even received.
  if (versHote) {
    if (auto refus = refusHote(requete, *cookie)) {
      refuser(reponse, refus->statut, refus->message);
      return true;
    }
  }
  if (requete.method != "POST") return false;
  if (!requete.has_header("Content-Length")) {
    refuser(reponse, 411, kLongueurRequise);
    return true;
  }
  const std::string annoncee = requete.get_header_value("Content-Length");
  const std::size_t admise = tailleAdmise(requete.path);
  if (admise == kTailleMaximale) {
    // Past this size the HTTP layer reads and drops the body, so that the page sees the
    // sentence rather than a broken connection; only those allowed to restore get that far.
    std::string nom;
    const Route* route = requete.path.starts_with("/api/") ? trouverRoute(requete, nom) : nullptr;
    if (route == nullptr) return false;
    std::lock_guard verrou(application);
    const Contexte contexte = contexteDeLaSession(*cookie);
    if (auto refus = autorisation(contexte, *route)) {
      refuser(reponse, refus->statut, refus->message);
      return true;
    }
    return false;
  }
  char* fin = nullptr;
  errno = 0;
  const unsigned long long longueur = std::strtoull(annoncee.c_str(), &fin, 10);
  if (annoncee.empty() || *fin != '\0' || errno == ERANGE || longueur > admise) {
    refuser(
        reponse, 413,
        "La requête est trop volumineuse : " + megaOctets(admise) + " Mio au plus sont acceptés.");
    return true;
  }
  return false;
}

void ServeurLocal::Etat::traiter(const Request& requete, Response& reponse) {
  // Checked first on every request: a page of another site whose name was rebound to
  // 127.0.0.1 sends its own name here.
  if (!hoteAccepte(requete.get_header_value("Host"), port)) {
    return refuser(reponse, 403, kAdresseRefusee);
  }
  const bool versApi = requete.path.starts_with("/api/");
  const bool versHote = requete.path.starts_with("/hote/");
  if (!versApi && !versHote) {
    if (requete.method == "POST") return refuserInconnue(reponse, requete.path);
    return servirStatique(requete, reponse);
  }
  if (versApi && !premiereRequeteVue.exchange(true)) {
    journaliser(Niveau::info, "Première requête de l'interface : " + decrire(requete));
  }
  const auto cookie = valeurDuCookie(requete.get_header_value("Cookie"), kNomCookie);
  if (!cookie || !sessions.trouver(*cookie)) return refuser(reponse, 401, kSessionInconnue);
  if (requete.method == "POST" && !(origineAcceptee(requete.get_header_value("Origin"), port) &&
                                    typeJson(requete.get_header_value("Content-Type")))) {
    return refuser(reponse, 403, kOrigineRefusee);
  }
  if (versHote) return traiterHote(requete, reponse, *cookie);
  traiterApi(requete, reponse, *cookie);
}

void ServeurLocal::Etat::servirStatique(const Request& requete, Response& reponse) {
  if (requete.path == "/" && requete.has_param("jeton")) return ouvrirSession(requete, reponse);
  const Ressource* fichier = trouverRessource(requete.path);
  if (fichier == nullptr) {
    // The interface does not navigate by path, so this is only a mistyped address.
    if (requete.path != "/") {
      journaliser(Niveau::debug,
                  "Aucun fichier pour " + pourLeJournal(requete.path) + " : index.html est servi.");
    }
    fichier = trouverRessource("/index.html");
  }
  reponse.status = 200;
  reponse.set_content(fichier->contenu.data(), fichier->contenu.size(), std::string(fichier->type));
}

void ServeurLocal::Etat::ouvrirSession(const Request& requete, Response& reponse) {
  reponse.set_header("Cache-Control", "no-store");
  if (!egalEnTempsConstant(requete.get_param_value("jeton"), jeton)) {
    reponse.status = 401;
    reponse.set_content(kPageJetonRefuse, "text/html; charset=utf-8");
    return;
  }
  reponse.set_header("Set-Cookie", std::string(kNomCookie) + "=" + sessions.ouvrir() +
                                       "; HttpOnly; SameSite=Strict; Path=/");
  // Leaves the secret out of the address bar and the history.
  reponse.set_redirect("/", 303);
}

const Route* ServeurLocal::Etat::trouverRoute(const Request& requete, std::string& nom) const {
  const std::string_view chemin = std::string_view(requete.path).substr(5);  // after "/api/"
  const auto barre = chemin.find('/');
  nom = barre == std::string_view::npos ? chemin : chemin.substr(barre + 1);
  if (barre == std::string_view::npos) return nullptr;
  const std::string_view famille = chemin.substr(0, barre);
  const std::map<std::string, Route, std::less<>>* table = nullptr;
  if (requete.method == "POST") {
    if (famille == "actions") table = &routes.actions;
    if (famille == "calculs") table = &routes.calculs;
    if (famille == "documents") table = &routes.documents;
  } else if (famille == "ecrans") {
    table = &routes.ecrans;
  }
  if (table == nullptr) return nullptr;
  const auto route = table->find(nom);
  return route == table->end() ? nullptr : &route->second;
}

void ServeurLocal::Etat::traiterApi(const Request& requete, Response& reponse,
                                    const std::string& cookie) {
  std::string nom;
  const Route* route = trouverRoute(requete, nom);
  if (route == nullptr) return refuserInconnue(reponse, nom);
  const auto arguments = requete.method == "POST" ? argumentsDuCorps(requete, reponse)
                                                  : std::optional(lireParametresDeRequete(requete.params));
  if (!arguments) return;
  const auto garder = [&](Contexte& contexte) {
    sessions.mettreAJour(cookie, EtatSession{contexte.utilisateurId});
    for (const std::string& id : contexte.deconnecterPartout) sessions.oublierUtilisateur(id);
  };
  repondreAuCalcul(requete, reponse, [&] {
    TravailHorsVerrou travail;
    {
      std::lock_guard verrou(application);
      Contexte contexte = contexteDeLaSession(cookie);
      if (auto refus = autorisation(contexte, *route)) throw AccesRefuse{std::move(*refus)};
      if (!route->commencer) {
        json resultat = route->traiter(contexte, *arguments);
        garder(contexte);
        return resultat;
      }
      travail = route->commencer(contexte, *arguments);
    }
    // Other requests are answered meanwhile.
    travail.calculer();
    std::lock_guard verrou(application);
    Contexte contexte = contexteDeLaSession(cookie);
    json resultat = travail.terminer(contexte);
    garder(contexte);
    return resultat;
  });
}

Contexte ServeurLocal::Etat::contexteDeLaSession(const std::string& cookie) {
  const std::string avant = sessions.trouver(cookie).value_or(EtatSession{}).utilisateurId;
  Contexte contexte{store, horloge, avant};
  lireSession(contexte);
  if (contexte.utilisateurId != avant) {
    sessions.mettreAJour(cookie, EtatSession{contexte.utilisateurId});
  }
  return contexte;
}

std::optional<Refus> ServeurLocal::Etat::refusHote(const Request& requete,
                                                   const std::string& cookie) {
  const std::string nom = requete.path.substr(6);  // after "/hote/"
  if (requete.method != "POST") return inconnue(nom);
  if (!(origineAcceptee(requete.get_header_value("Origin"), port) &&
        typeJson(requete.get_header_value("Content-Type")))) {
    return Refus{403, kOrigineRefusee};
  }
  if (!egalEnTempsConstant(requete.get_header_value("X-Kelvo-Hote"), jetonHote)) {
    return Refus{403, kReserveeFenetre};
  }
  const auto commande = commandes.find(nom);
  if (commande == commandes.end()) return inconnue(nom);
  // Files, backups and the vault are the business's data: a command is used with the rights
  // of the screens that use it, and nobody signed out reaches one.
  std::lock_guard verrou(application);
  const Contexte contexte = contexteDeLaSession(cookie);
  return autorisation(contexte,
                      Route{nullptr, commande->second.module, commande->second.permission});
}

void ServeurLocal::Etat::traiterHote(const Request& requete, Response& reponse,
                                     const std::string& cookie) {
  // Checked again once the body is in: the caller may have been locked out meanwhile.
  if (auto refus = refusHote(requete, cookie)) {
    return refuser(reponse, refus->statut, refus->message);
  }
  const auto arguments = argumentsDuCorps(requete, reponse);
  if (!arguments) return;
  const CommandeHote& commande = commandes.find(requete.path.substr(6))->second;
  // Host commands touch only files and keep no state, and some wait for the desktop's
  // opener: running them outside the lock keeps the rest of the interface responsive.
  repondreAuCalcul(requete, reponse, [&] {
    return json{{"resultat", commande.traiter(*arguments)}};
  });
}

ServeurLocal::ServeurLocal(Store& store, const Horloge& horloge, Routes routes,
                           CommandesHote commandes, OptionsServeur options)
    : etat_(std::make_unique<Etat>(store, horloge, std::move(routes), std::move(commandes),
                                   std::move(options))) {
  etat_->configurer();
}

ServeurLocal::~ServeurLocal() { arreter(); }

void ServeurLocal::definirAutorisation(Autorisation autorisation) {
  etat_->autorisation = std::move(autorisation);
}

void ServeurLocal::demarrer() {
  Etat& etat = *etat_;
  if (etat.fil.joinable()) return;
  const int voulu = etat.options.port;
  etat.port = etat.http.lier(voulu);
  if (etat.port <= 0) {
    throw ErreurMetier("Le serveur local de PELTO VUSK n'a pas pu ouvrir le port " +
                       std::to_string(voulu) +
                       " sur 127.0.0.1 : il est peut-être déjà utilisé par un autre programme.");
  }
  etat.fil = std::thread([&etat] {
    etat.http.listen_after_bind();
    etat.ecouteTerminee = true;
  });
  // stop() does nothing until the loop runs, so arreter() must not be able to come earlier.
  while (!etat.http.is_running() && !etat.ecouteTerminee) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void ServeurLocal::arreter() {
  if (!etat_->fil.joinable()) return;
  etat_->http.stop();
  etat_->fil.join();
}

int ServeurLocal::port() const { return etat_->port; }

std::string ServeurLocal::origine() const {
  return "http://127.0.0.1:" + std::to_string(etat_->port);
}

std::string ServeurLocal::adresseDeConnexion() const {
  return origine() + "/?jeton=" + etat_->jeton;
}

const std::string& ServeurLocal::jetonHote() const { return etat_->jetonHote; }

}  // namespace kelvo
