/*
 * Runs a real ServeurLocal on the loopback and checks what it answers, from the session cookie and
 * the Host and Origin checks to body limits, roles, host commands and connection limits. The
 * fixture gives each test a temporary store, a fixed clock and small tables of routes and host
 * commands; a test then calls demarrer(), takes a cookie from ouvrirSession() and sends requests
 * through httplib or, for slow or partial clients, through the raw socket of Prise. Several routes
 * share one handler that increments a counter in the store, so a refusal is proved harmless by
 * reading that counter straight from the store. client(), port() and jeton() use the running
 * server, so demarrer() has to come first.
 */
#include "serveur/serveur.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "ressources/ressources.hpp"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The single store key behind the counter: incrementer writes it and lireCompteur reads it, which
// is how a test learns whether a handler ran.
constexpr const char* kCle = "test-compteur";
// Given to the server as an option, so that a test knows the token in advance and can also send
// values that almost match it.
constexpr const char* kJetonHote = "jeton-hote-de-test";

// A missing key counts as 0, so a new store needs no preparation. std::stoi throws on text that is
// not a number; incrementer stores the result of std::to_string, which it accepts.
int lireCompteur(const Store& store) {
  const auto texte = store.texte(kCle);
  return texte ? std::stoi(*texte) : 0;
}

// A read-modify-write spread over two steps, as real rules do: without the application lock,
// parallel calls would lose increments.
json incrementer(Contexte& contexte, const json&) {
  // Without a lock around the whole handler, two calls could both read 4 and both write 5. The
  // yield between the read and the write makes that overlap more likely, which is what
  // DesEcrituresSimultaneesSontToutesComptees relies on.
  const int valeur = lireCompteur(contexte.store);
  std::this_thread::yield();
  // A failed write must not return a value: the caller would take an increment as stored when it
  // is not.
  if (!contexte.store.ecrireTexte(kCle, std::to_string(valeur + 1))) throw ErreurStockage();
  return {{"valeur", valeur + 1}};
}

// Holds the slow part of the route "enDeuxTemps" until a test opens it.
struct Barriere {
  // Guards both flags; each is changed and tested with this mutex held.
  std::mutex garde;
  // Used in both directions: the route announces enCalcul and the test announces ouverte. Each
  // side therefore waits with a predicate on its own flag.
  std::condition_variable signal;
  // Set by the route once its slow part has begun, so the test knows the request is really in
  // progress.
  bool enCalcul = false;
  // Set by the test to let the slow part finish.
  bool ouverte = false;
};
// The route's lambdas capture nothing, so they and the test meet through this one static object.
// Its flags are not put back to false: once opened, it stays open for the rest of the process, and
// a second test in the same run would no longer be held by it.
Barriere& barriere() {
  static Barriere b;
  return b;
}

// Builds a new table for each server. In the short form the two texts after the handler are the
// module and the permission, as LaVerificationDesDroitsPeutRefuserUneRoute shows with "finances"
// and "ecrire"; two empty texts ask for neither.
Routes routesDeTest() {
  Routes routes;
  Route deuxTemps;
  deuxTemps.horsConnexion = true;
  // The work comes in two parts. The first receives no Contexte and so works without the store;
  // the second receives one and builds the answer.
  deuxTemps.commencer = [](Contexte&, const json&) {
    return TravailHorsVerrou{[] {
                               Barriere& b = barriere();
                               std::unique_lock verrou(b.garde);
                               // Set under the mutex before the notification, so the test sees it
                               // whether it is already waiting or arrives later.
                               b.enCalcul = true;
                               b.signal.notify_all();
                               // The wait releases the mutex while it sleeps, which lets the test
                               // take it to set ouverte. The predicate also covers a barrier that
                               // was opened before this line was reached.
                               b.signal.wait(verrou, [&] { return b.ouverte; });
                             },
                             [](Contexte& c) -> json {
                               // Read in the second part, so the answer includes a write made by
                               // another request during the wait.
                               return {{"compteur", lireCompteur(c.store)}};
                             }};
  };
  routes.actions["enDeuxTemps"] = deuxTemps;
  // Returns the counter, the arguments as the server decoded them and the user of the session, so
  // that tests can check query decoding and sign-in through one route.
  routes.ecrans["lire"] = {[](Contexte& c, const json& arguments) -> json {
                             return {{"compteur", lireCompteur(c.store)},
                                     {"arguments", arguments},
                                     {"utilisateur", c.utilisateurId}};
                           },
                           "", ""};
  // The same handler serves three names because the accepted body size depends on the route: the
  // tests expect 2 MiB here, 256 MiB for restaurerSauvegarde and 32 MiB for
  // enregistrerFichierCoffre.
  routes.actions["incrementer"] = {incrementer, "", ""};
  routes.actions["restaurerSauvegarde"] = {incrementer, "", ""};
  routes.actions["enregistrerFichierCoffre"] = {incrementer, "", ""};
  // Signs in whatever id it is given, without a PIN, by setting the user in the context; the
  // server has to keep it for the session. The final true lets the route run while nobody is
  // signed in, which the tests with an active sign-in depend on.
  routes.actions["seConnecter"] = {[](Contexte& c, const json& arguments) -> json {
                                     c.utilisateurId = arguments.value("id", "");
                                     return json::object();
                                   },
                                   "", "", true};
  routes.actions["refuser"] = {
      [](Contexte&, const json&) -> json { throw ErreurMetier("Le montant doit être positif."); },
      "", ""};
  // The details contain their own "erreur" member, which collides with the message. The answer
  // must keep the message and still carry "attente".
  routes.actions["attendre"] = {[](Contexte&, const json&) -> json {
                                  throw ErreurMetierAvecDetails(
                                      "Trop d'essais : attendez 30 secondes.",
                                      {{"attente", 12}, {"erreur", "jamais montré"}});
                                },
                                "", ""};
  routes.ecrans["heure"] = {[](Contexte& c, const json&) -> json {
                              return {{"ms", c.horloge.maintenantMs()}};
                            },
                            "", ""};
  // A plain std::logic_error is not a business refusal: the client must get the general 500
  // message, not this internal text.
  routes.actions["planter"] = {
      [](Contexte&, const json&) -> json { throw std::logic_error("indice hors limites"); }, "",
      ""};
  // The one route here that asks for a module and a permission, so that an authorisation function
  // has something to refuse.
  routes.actions["reserve"] = {incrementer, "finances", "ecrire"};
  routes.calculs["doubler"] = {[](Contexte&, const json& arguments) -> json {
                                 // at("n") throws when "n" is missing.
                                 // LesErreursDevienentDesReponsesJson posts "{}" to get that
                                 // exception and expects a 500.
                                 return {{"double", arguments.at("n").get<int>() * 2}};
                               },
                               "", ""};
  routes.documents["page"] = {
      [](Contexte&, const json&) -> json {
        return {{"html", "<p>ok</p>"}, {"reference", "R-1"}, {"kind", "recu"}};
      },
      "", ""};
  return routes;
}

// Host handlers receive their arguments and no Contexte. The server wraps what they return, so
// "fait" reaches the client as {"resultat": "fait"}.
CommandesHote commandesDeTest() {
  CommandesHote commandes;
  commandes["platform_name"] = {[](const json&) -> json { return "linux / test"; }, "", ""};
  commandes["echo"] = {[](const json& arguments) -> json { return arguments; }, "", ""};
  commandes["refuser"] = {
      [](const json&) -> json { throw ErreurMetier("Le fichier n'a pas pu être écrit."); }, "", ""};
  // Asks for a module but no particular permission, so the role's access to "finances" alone
  // decides.
  commandes["reserve"] = {[](const json&) -> json { return "fait"; }, "finances", ""};
  return commandes;
}

// Each test gets its own directory and store. SetUp does not start the server, which leaves a test
// free to write users into the store or choose limits before it calls demarrer().
class ServeurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The steady clock's tick count makes the directory name differ from one test to the next, so
    // no test finds a counter or users left by another.
    dossier_ = fs::temp_directory_path() /
               ("kelvo-serveur-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dossier_);
    store_ = Store::ouvrir(dossier_ / "kelvo-dubri.sqlite");
  }
  void TearDown() override {
    // The server was built on a reference to the store, so it has to stop serving before the store
    // goes, and the store is released before its directory is deleted.
    serveur_.reset();
    store_.reset();
    fs::remove_all(dossier_);
  }

  // The defaults give an ordinary server: the role check, no adjustable clock and the standard
  // limits. A test passes only what it wants to change.
  void demarrer(Autorisation autorisation = nullptr, bool horlogeReglable = false,
                LimitesConnexions limites = {}) {
    // Port 0 lets the system choose a free port, so tests do not depend on a fixed one; port()
    // gives the real number afterwards.
    serveur_ =
        std::make_unique<ServeurLocal>(*store_, horloge_, routesDeTest(), commandesDeTest(),
                                       OptionsServeur{0, kJetonHote, horlogeReglable, limites});
    // An empty function leaves the default role check in place. The replacement must be made
    // before demarrer().
    if (autorisation) serveur_->definirAutorisation(std::move(autorisation));
    serveur_->demarrer();
  }

  // Each call gives a new client and so a new connection: what carries over between two requests
  // is the cookie the test sends, not the connection.
  httplib::Client client() const { return httplib::Client("127.0.0.1", serveur_->port()); }
  std::string port() const { return std::to_string(serveur_->port()); }
  // The secret is everything after "jeton=", whose length is the 6 added here. This holds because
  // it is the last thing in the address.
  std::string jeton() const {
    const std::string adresse = serveur_->adresseDeConnexion();
    return adresse.substr(adresse.find("jeton=") + 6);
  }

  // The cookie value a visit with the launch secret gives.
  std::string ouvrirSession() {
    auto reponse = client().Get("/?jeton=" + jeton());
    // Gives an empty text when the visit fails, since a gtest ASSERT cannot be used in a function
    // that returns a value. The test's next request then has no valid session.
    if (!reponse || reponse->status != 303) return {};
    const std::string cookie = reponse->get_header_value("Set-Cookie");
    // Takes what lies between the first '=' and the first ';'. In "kelvo_session=<64 characters>;
    // HttpOnly..." these are at 13 and 78, so the value starts at 14 and has 78 - 13 - 1 = 64
    // characters.
    return cookie.substr(cookie.find('=') + 1, cookie.find(';') - cookie.find('=') - 1);
  }

  // The two headers a write to /api needs besides its JSON type. Host commands also need
  // X-Kelvo-Hote, which each test adds itself. Headers is a multimap: emplace adds a value and
  // does not replace one already there.
  httplib::Headers enTetes(const std::string& cookie) const {
    return {{"Cookie", "kelvo_session=" + cookie}, {"Origin", serveur_->origine()}};
  }

  // The result is empty when no answer came back, so a test should check it before reading the
  // status or the body.
  httplib::Result poster(const std::string& chemin, const std::string& corps,
                         const httplib::Headers& entetes,
                         const std::string& type = "application/json") {
    return client().Post(chemin, entetes, corps, type);
  }

  // Needs an answer to be present. A body that is not JSON makes parse throw, which gtest reports
  // as a failure of the test.
  static json corps(const httplib::Result& reponse) { return json::parse(reponse->body); }
  static std::string erreur(const httplib::Result& reponse) {
    return corps(reponse).value("erreur", "");
  }

  fs::path dossier_;
  // A clock that stands still lets the tests of the adjustable clock compare exact milliseconds.
  Horloge horloge_ = horlogeFixe(1'700'000'000'000);
  std::unique_ptr<Store> store_;
  // Declared after the clock and the store it refers to, so that member destruction would also end
  // it first.
  std::unique_ptr<ServeurLocal> serveur_;
};

TEST_F(ServeurTest, LeJetonOuvreUneSessionParUnCookieProtege) {
  demarrer();
  auto reponse = client().Get("/?jeton=" + jeton());
  ASSERT_TRUE(reponse);
  // A 303 makes the browser load "/" with a GET, so the page it ends on no longer has the secret
  // in its address.
  EXPECT_EQ(reponse->status, 303);
  EXPECT_EQ(reponse->get_header_value("Location"), "/");
  const std::string cookie = reponse->get_header_value("Set-Cookie");
  EXPECT_TRUE(cookie.starts_with("kelvo_session=")) << cookie;
  EXPECT_TRUE(cookie.ends_with("; HttpOnly; SameSite=Strict; Path=/")) << cookie;
  EXPECT_EQ(cookie.find(jeton()), std::string::npos) << "le cookie n'est pas le secret";

  const std::string premiere = ouvrirSession();
  EXPECT_EQ(premiere.size(), 64u);
  // The launch secret is not used up by a visit: this test visits three times with it, and each
  // visit compared here gets its own cookie value.
  EXPECT_NE(premiere, ouvrirSession()) << "chaque visite ouvre sa propre session";
}

TEST_F(ServeurTest, UnMauvaisJetonEstRefuseSansCookie) {
  demarrer();
  // Right in length and in every character but the last. With jeton() + "0", which is one
  // character too long, it shows that the whole value is compared and not just its beginning.
  std::string presque = jeton();
  presque.back() = presque.back() == '0' ? '1' : '0';
  for (const std::string& faux : {std::string(), std::string("faux"), jeton() + "0", presque}) {
    auto reponse = client().Get("/?jeton=" + faux);
    ASSERT_TRUE(reponse);
    EXPECT_EQ(reponse->status, 401) << faux;
    EXPECT_FALSE(reponse->has_header("Set-Cookie")) << faux;
    EXPECT_NE(reponse->body.find("ouvrez PELTO VUSK depuis l'adresse donnée au démarrage"),
              std::string::npos);
  }
}

TEST_F(ServeurTest, SansSessionValideRienNEstLuNiEcrit) {
  demarrer();
  const std::string session = ouvrirSession();
  const httplib::Headers origine{{"Origin", serveur_->origine()}};
  // In turn: no cookie, a well-formed value the server never issued, an empty value, and a real
  // value under another cookie name. The origin is right in all four, so the 401 comes from the
  // session alone.
  const std::vector<httplib::Headers> sansSession = {
      origine,
      {{"Origin", serveur_->origine()}, {"Cookie", "kelvo_session=" + std::string(64, 'a')}},
      {{"Origin", serveur_->origine()}, {"Cookie", "kelvo_session="}},
      {{"Origin", serveur_->origine()}, {"Cookie", "autre=" + session}},
  };
  const std::string attendu =
      "Session inconnue : ouvrez PELTO VUSK depuis l'adresse donnée au démarrage.";
  for (const auto& entetes : sansSession) {
    auto ecriture = poster("/api/actions/incrementer", "{}", entetes);
    ASSERT_TRUE(ecriture);
    EXPECT_EQ(ecriture->status, 401);
    EXPECT_EQ(erreur(ecriture), attendu);
    auto lecture = client().Get("/api/ecrans/lire", entetes);
    EXPECT_EQ(lecture->status, 401);
    // The host token is missing too, which would give 403. The 401 shows that the session is
    // checked first.
    auto hote = poster("/hote/platform_name", "{}", entetes);
    EXPECT_EQ(hote->status, 401);
  }
  EXPECT_EQ(lireCompteur(*store_), 0);
}

TEST_F(ServeurTest, UnHoteEtrangerEstRefusePartout) {
  demarrer();
  const std::string session = ouvrirSession();
  // In turn: a foreign name with the right port, the right address without a port, the right
  // address with a wrong port, a name that merely starts with "localhost", another loopback
  // address, and an empty value.
  const std::vector<std::string> hotes = {
      "evil.example:" + port(),           "127.0.0.1",           "127.0.0.1:1",
      "localhost.evil.example:" + port(), "127.0.0.2:" + port(), ""};
  for (const std::string& hote : hotes) {
    httplib::Headers entetes = enTetes(session);
    entetes.emplace("Host", hote);
    // The interface files need no cookie, yet the Host check covers them as well as the API.
    for (const char* chemin : {"/", "/index.html", "/api/ecrans/lire"}) {
      auto reponse = client().Get(chemin, entetes);
      ASSERT_TRUE(reponse);
      EXPECT_EQ(reponse->status, 403) << hote << " " << chemin;
      EXPECT_EQ(erreur(reponse), "Adresse refusée.");
    }
    EXPECT_EQ(poster("/api/actions/incrementer", "{}", entetes)->status, 403) << hote;
  }
  EXPECT_EQ(lireCompteur(*store_), 0);

  httplib::Headers local = enTetes(session);
  local.emplace("Host", "LocalHost:" + port());
  EXPECT_EQ(client().Get("/api/ecrans/lire", local)->status, 200);
}

TEST_F(ServeurTest, UneEcritureDOrigineEtrangereOuNonJsonEstRefusee) {
  demarrer();
  const std::string session = ouvrirSession();
  const httplib::Headers cookie{{"Cookie", "kelvo_session=" + session}};
  struct Cas {
    std::string origine;  // empty: no Origin header
    std::string type;
  };
  // The first six have the right type and a wrong origin: none, another site, another port, https,
  // the real origin with a suffix, and the literal "null". The last three have the right origin
  // and a type that is not JSON, an empty one included.
  const std::vector<Cas> refuses = {
      {"", "application/json"},
      {"http://evil.example", "application/json"},
      {"http://127.0.0.1:1", "application/json"},
      {"https://127.0.0.1:" + port(), "application/json"},
      {"http://127.0.0.1:" + port() + ".evil.example", "application/json"},
      {"null", "application/json"},
      {serveur_->origine(), "text/plain"},
      {serveur_->origine(), "application/x-www-form-urlencoded"},
      {serveur_->origine(), ""},
  };
  for (const Cas& cas : refuses) {
    httplib::Headers entetes = cookie;
    if (!cas.origine.empty()) entetes.emplace("Origin", cas.origine);
    for (const char* chemin : {"/api/actions/incrementer", "/hote/echo"}) {
      // The token is there so that /hote cannot refuse for lack of it. That refusal is a 403 as
      // well, hence the check of the message below.
      if (std::string_view(chemin).starts_with("/hote"))
        entetes.emplace("X-Kelvo-Hote", kJetonHote);
      auto reponse = poster(chemin, "{}", entetes, cas.type);
      ASSERT_TRUE(reponse);
      EXPECT_EQ(reponse->status, 403) << cas.origine << " " << cas.type << " " << chemin;
      EXPECT_EQ(erreur(reponse), "Requête refusée : origine non autorisée.");
    }
  }
  EXPECT_EQ(lireCompteur(*store_), 0);

  // Both names of the server are valid origins, and a charset after the JSON type is accepted.
  for (const std::string& origine : {serveur_->origine(), "http://localhost:" + port()}) {
    httplib::Headers entetes = cookie;
    entetes.emplace("Origin", origine);
    auto reponse =
        poster("/api/actions/incrementer", "{}", entetes, "application/json; charset=utf-8");
    EXPECT_EQ(reponse->status, 200) << origine;
  }
  // One increment for each of the two accepted origins, and none from the refused requests.
  EXPECT_EQ(lireCompteur(*store_), 2);
}

// A sign-in hashes for a good part of a second: its slow part must let other requests through.
TEST_F(ServeurTest, LaPartieLenteDUneRouteEnDeuxTempsNeBloquePasLesAutres) {
  demarrer();
  const auto entetes = enTetes(ouvrirSession());
  // The thread writes these two and the test reads them after join(), so they need no lock.
  int statutLent = 0;
  std::string corpsLent;
  // This request gets no answer until the barrier opens, so it needs its own thread.
  std::thread attente([&] {
    if (auto r = poster("/api/actions/enDeuxTemps", "{}", entetes)) {
      statutLent = r->status;
      corpsLent = r->body;
    }
  });
  Barriere& b = barriere();
  {
    std::unique_lock verrou(b.garde);
    // Not a measure of time: only a bound for a server that never starts the slow part.
    EXPECT_TRUE(b.signal.wait_for(verrou, std::chrono::seconds(30), [&] { return b.enCalcul; }));
  }
  // While the slow part waits, a write that needs the application lock goes through.
  auto ecriture = poster("/api/actions/incrementer", "{}", entetes);
  {
    // Nothing between the start of the thread and its join may leave the test early: destroying a
    // std::thread that was not joined ends the program. That is why the checks before this use
    // EXPECT, and the ASSERT comes after the join.
    std::lock_guard verrou(b.garde);
    b.ouverte = true;
  }
  b.signal.notify_all();
  attente.join();
  ASSERT_TRUE(ecriture);
  EXPECT_EQ(ecriture->status, 200);
  EXPECT_EQ(statutLent, 200);
  // The end runs under the lock again and sees what was written meanwhile.
  EXPECT_EQ(json::parse(corpsLent, nullptr, false), (json{{"compteur", 1}}));
}

// An empty body is refused like any other text that is not an object, so a call without arguments
// has to send "{}". The cases also cover valid JSON of other kinds, text after the object, a byte
// that is not UTF-8 and NUL bytes; the s suffix keeps what follows a NUL, where a plain C string
// would stop.
TEST_F(ServeurTest, UnCorpsQuiNEstPasUnObjetJsonEstIllisible) {
  demarrer();
  const auto entetes = enTetes(ouvrirSession());
  using namespace std::string_literals;
  // A NUL byte ends the text for the JSON library, which would take what comes before it.
  for (const std::string& corpsEnvoye :
       {""s, "{"s, "[]"s, "42"s, "\"texte\""s, "null"s, "{\"a\":1} x"s, "{\"a\":\"\xff\"}"s,
        "{\"a\":1}\0{\"b\":2}"s, "{\"a\":1}\0"s}) {
    for (const char* chemin : {"/api/actions/incrementer", "/api/calculs/doubler"}) {
      auto reponse = poster(chemin, corpsEnvoye, entetes);
      ASSERT_TRUE(reponse);
      EXPECT_EQ(reponse->status, 400) << corpsEnvoye;
      EXPECT_EQ(erreur(reponse),
                "La requête est illisible : le corps n'est pas un objet JSON valide.");
    }
  }
  EXPECT_EQ(lireCompteur(*store_), 0);
}

TEST_F(ServeurTest, LesErreursDevienentDesReponsesJson) {
  demarrer();
  const auto entetes = enTetes(ouvrirSession());
  struct Cas {
    std::string chemin;
    int statut;
    std::string erreur;
  };
  // A name is looked up within its family and method: "lire" is a screen, so a POST to it is
  // unknown, and "incrementer" is not a calculation. When the path has no name, as in
  // /api/actions, the message quotes its last part. "{}" makes doubler throw on the missing "n",
  // which is an internal error and not a refusal.
  const std::vector<Cas> cas = {
      {"/api/actions/refuser", 400, "Le montant doit être positif."},
      {"/api/actions/planter", 500, "Erreur interne de PELTO VUSK. L'opération n'a pas été faite."},
      {"/api/calculs/doubler", 500, "Erreur interne de PELTO VUSK. L'opération n'a pas été faite."},
      {"/api/actions/inconnue", 404, "Fonction inconnue : inconnue."},
      {"/api/ecrans/lire", 404, "Fonction inconnue : lire."},
      {"/api/calculs/incrementer", 404, "Fonction inconnue : incrementer."},
      {"/api/autre/incrementer", 404, "Fonction inconnue : incrementer."},
      {"/api/actions", 404, "Fonction inconnue : actions."},
      {"/hote/inconnue", 404, "Fonction inconnue : inconnue."},
  };
  for (const Cas& c : cas) {
    // Only /hote/inconnue needs the token: without it the answer would be a 403 before the name is
    // looked up.
    httplib::Headers avecJeton = entetes;
    avecJeton.emplace("X-Kelvo-Hote", kJetonHote);
    auto reponse = poster(c.chemin, "{}", avecJeton);
    ASSERT_TRUE(reponse);
    EXPECT_EQ(reponse->status, c.statut) << c.chemin;
    EXPECT_EQ(erreur(reponse), c.erreur) << c.chemin;
    EXPECT_EQ(reponse->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(reponse->get_header_value("Cache-Control"), "no-store");
  }
  auto inconnu = client().Get("/api/ecrans/inconnu", entetes);
  EXPECT_EQ(inconnu->status, 404);
  EXPECT_EQ(erreur(inconnu), "Fonction inconnue : inconnu.");
  // An action cannot be reached by GET, so following a link cannot write anything.
  EXPECT_EQ(client().Get("/api/actions/incrementer", entetes)->status, 404);
  EXPECT_EQ(lireCompteur(*store_), 0);
}

TEST_F(ServeurTest, ChaqueFamilleDeRoutesRepondAvecSonResultat) {
  demarrer();
  const auto entetes = enTetes(ouvrirSession());
  auto ecran = client().Get("/api/ecrans/lire?mois=2025-03&n=5&n=6&vide=", entetes);
  ASSERT_TRUE(ecran);
  EXPECT_EQ(ecran->status, 200);
  // Query values stay text, so n is "5" and not 5. Of the two values of n the first is kept, and a
  // parameter without a value becomes an empty text.
  EXPECT_EQ(corps(ecran)["arguments"], json({{"mois", "2025-03"}, {"n", "5"}, {"vide", ""}}));
  EXPECT_EQ(ecran->get_header_value("Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(ecran->get_header_value("Cache-Control"), "no-store");

  auto calcul = poster("/api/calculs/doubler", R"({"n": 21})", entetes);
  EXPECT_EQ(corps(calcul), json({{"double", 42}}));
  auto document = poster("/api/documents/page", "{}", entetes);
  EXPECT_EQ(corps(document)["reference"], "R-1");
  auto action = poster("/api/actions/incrementer", "{}", entetes);
  EXPECT_EQ(corps(action), json({{"valeur", 1}}));
  EXPECT_EQ(lireCompteur(*store_), 1);
}

TEST_F(ServeurTest, LUtilisateurConnecteVitDansSaSessionSeulement) {
  ASSERT_TRUE(store_->ecrireTexte(cles::utilisateurs,
                                  R"([{"id":"u-1","role":"Vendeur","statut":"Actif"}])"));
  demarrer();
  // Two sessions on the same server: signing in through the first must leave the second without a
  // user.
  const auto premiere = enTetes(ouvrirSession());
  const auto seconde = enTetes(ouvrirSession());
  ASSERT_EQ(poster("/api/actions/seConnecter", R"({"id":"u-1"})", premiere)->status, 200);
  EXPECT_EQ(corps(client().Get("/api/ecrans/lire", premiere))["utilisateur"], "u-1");
  EXPECT_EQ(corps(client().Get("/api/ecrans/lire", seconde))["utilisateur"], "");
}

TEST_F(ServeurTest, LaVerificationDesDroitsPeutRefuserUneRoute) {
  std::vector<std::string> vues;
  // Takes the place of the role check and notes what it is asked, so the test can also see which
  // requests reach it.
  demarrer([&vues](const Contexte&, const Route& route) -> std::optional<Refus> {
    vues.push_back(route.module + "/" + route.permission);
    if (route.permission == "ecrire") return Refus{403, "Votre rôle ne permet pas cette action."};
    return std::nullopt;
  });
  const auto entetes = enTetes(ouvrirSession());
  auto refusee = poster("/api/actions/reserve", "{}", entetes);
  EXPECT_EQ(refusee->status, 403);
  EXPECT_EQ(erreur(refusee), "Votre rôle ne permet pas cette action.");
  EXPECT_EQ(lireCompteur(*store_), 0);
  EXPECT_EQ(poster("/api/actions/incrementer", "{}", entetes)->status, 200);
  // One check for each request, in order. The "/" is an empty module and an empty permission
  // around the separator: a route that asks for nothing is still submitted to the check.
  EXPECT_EQ(vues, (std::vector<std::string>{"finances/ecrire", "/"}));
}

TEST_F(ServeurTest, UnRefusDetailleGardeSesMembresSupplementaires) {
  demarrer();
  auto reponse = poster("/api/actions/attendre", "{}", enTetes(ouvrirSession()));
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->status, 400);
  // The 12 comes from the details, as the message speaks of 30 seconds. The colliding "erreur"
  // member has given way to the message.
  EXPECT_EQ(corps(reponse),
            json({{"erreur", "Trop d'essais : attendez 30 secondes."}, {"attente", 12}}));
}

TEST_F(ServeurTest, LaVerificationParDefautEstCelleDesRoles) {
  // An owner with a PIN makes sign-in active: a session nobody signed in gets 401.
  ASSERT_TRUE(store_->ecrireTexte(
      cles::utilisateurs,
      R"([{"id":"p","role":"Propriétaire","statut":"Actif","pinSel":"a","pinEmpreinte":"b"}])"));
  demarrer();
  auto reponse = poster("/api/actions/incrementer", "{}", enTetes(ouvrirSession()));
  ASSERT_TRUE(reponse);
  // 401 means that nobody is signed in; 403 is kept for a signed-in user whose role is not enough.
  EXPECT_EQ(reponse->status, 401);
  EXPECT_EQ(erreur(reponse), "Connectez-vous avec votre code PIN pour continuer.");
  EXPECT_EQ(lireCompteur(*store_), 0);
}

TEST_F(ServeurTest, LesCommandesHoteExigentUnUtilisateurConnecteQuandLaConnexionEstActive) {
  // The owner's PIN is what turns sign-in on. The second user is the one the test signs in,
  // through a test route that asks for no PIN.
  ASSERT_TRUE(store_->ecrireTexte(
      cles::utilisateurs,
      R"([{"id":"p","role":"Propriétaire","statut":"Actif","pinSel":"a","pinEmpreinte":"b"},
          {"id":"v","role":"Vendeur","statut":"Actif"}])"));
  demarrer();
  httplib::Headers fenetre = enTetes(ouvrirSession());
  fenetre.emplace("X-Kelvo-Hote", kJetonHote);
  // The session and the host token are both valid here, so the missing user is the only reason
  // left for a refusal.
  auto refusee = poster("/hote/platform_name", "{}", fenetre);
  ASSERT_TRUE(refusee);
  EXPECT_EQ(refusee->status, 401);
  EXPECT_EQ(erreur(refusee), "Connectez-vous avec votre code PIN pour continuer.");
  ASSERT_EQ(poster("/api/actions/seConnecter", R"({"id":"v"})", fenetre)->status, 200);
  EXPECT_EQ(corps(poster("/hote/platform_name", "{}", fenetre)),
            json({{"resultat", "linux / test"}}));
}

TEST_F(ServeurTest, LHorlogeNAvanceQueSiLOptionEstDonnee) {
  demarrer();
  const auto entetes = enTetes(ouvrirSession());
  auto absente = poster("/api/actions/avancerHorloge", R"({"ms": 1000})", entetes);
  ASSERT_TRUE(absente);
  // Without the option the route does not exist at all, so the answer is that of any unknown name.
  EXPECT_EQ(absente->status, 404);
  EXPECT_EQ(erreur(absente), "Fonction inconnue : avancerHorloge.");
  EXPECT_EQ(corps(client().Get("/api/ecrans/heure", entetes))["ms"], 1'700'000'000'000);
}

TEST_F(ServeurTest, LHorlogeReglableAvanceDuDecalageDemande) {
  demarrer(nullptr, true);
  const auto entetes = enTetes(ouvrirSession());
  auto avance = poster("/api/actions/avancerHorloge", R"({"ms": 30000})", entetes);
  ASSERT_TRUE(avance);
  EXPECT_EQ(avance->status, 200);
  EXPECT_EQ(corps(avance)["maintenant"], isoUtc(1'700'000'030'000));
  // Advances add up: 30'000 ms and then 5 ms put the clock 30'005 ms after its start.
  poster("/api/actions/avancerHorloge", R"({"ms": 5})", entetes);
  EXPECT_EQ(corps(client().Get("/api/ecrans/heure", entetes))["ms"], 1'700'000'030'005);
  // A negative step, a number given as text and a missing value are all refused, and the reading
  // below shows that none of them moved the clock.
  for (const char* mauvais : {R"({"ms": -1})", R"({"ms": "10"})", "{}"}) {
    EXPECT_EQ(poster("/api/actions/avancerHorloge", mauvais, entetes)->status, 400) << mauvais;
  }
  EXPECT_EQ(corps(client().Get("/api/ecrans/heure", entetes))["ms"], 1'700'000'030'005);
}

TEST_F(ServeurTest, LesFichiersDeLInterfaceSontServisSansCookie) {
  demarrer();
  const Ressource* accueil = trouverRessource("/index.html");
  ASSERT_NE(accueil, nullptr);
  // A path that matches no file gets the start page with a 200, even a missing asset. "/api" and
  // "/hote" with nothing after them are treated the same way and ask for no session.
  for (const char* chemin : {"/", "/clients", "/assets/absent.js", "/api", "/hote"}) {
    auto reponse = client().Get(chemin);
    ASSERT_TRUE(reponse);
    EXPECT_EQ(reponse->status, 200) << chemin;
    EXPECT_EQ(reponse->body, accueil->contenu) << chemin;
    EXPECT_EQ(reponse->get_header_value("Content-Type"), "text/html; charset=utf-8") << chemin;
  }
  for (const Ressource& fichier : ressources()) {
    auto reponse = client().Get(std::string(fichier.chemin));
    ASSERT_TRUE(reponse);
    EXPECT_EQ(reponse->status, 200) << fichier.chemin;
    EXPECT_EQ(reponse->get_header_value("Content-Type"), fichier.type) << fichier.chemin;
    // Compared inside EXPECT_TRUE so that a difference prints the path and not two whole files.
    EXPECT_TRUE(reponse->body == fichier.contenu) << fichier.chemin;
  }
}

TEST_F(ServeurTest, LesCommandesHoteExigentLeJetonDeLaFenetre) {
  demarrer();
  const auto entetes = enTetes(ouvrirSession());
  // In turn: no header at all, the token without its last character, the token with one more, and
  // an unrelated text.
  for (const char* jeton : {"", "jeton-hote-de-tes", "jeton-hote-de-test0", "x"}) {
    httplib::Headers avecJeton = entetes;
    if (*jeton != 0) avecJeton.emplace("X-Kelvo-Hote", jeton);
    auto reponse = poster("/hote/platform_name", "{}", avecJeton);
    ASSERT_TRUE(reponse);
    EXPECT_EQ(reponse->status, 403) << jeton;
    EXPECT_EQ(erreur(reponse), "Commande réservée à la fenêtre PELTO VUSK.");
  }
  httplib::Headers fenetre = entetes;
  fenetre.emplace("X-Kelvo-Hote", serveur_->jetonHote());
  EXPECT_EQ(corps(poster("/hote/platform_name", "{}", fenetre)),
            json({{"resultat", "linux / test"}}));
  EXPECT_EQ(corps(poster("/hote/echo", R"({"a":[1]})", fenetre)),
            json({{"resultat", {{"a", {1}}}}}));
  auto refusee = poster("/hote/refuser", "{}", fenetre);
  EXPECT_EQ(refusee->status, 400);
  EXPECT_EQ(erreur(refusee), "Le fichier n'a pas pu être écrit.");
  // With a valid token the body still has to be a JSON object, as for /api.
  EXPECT_EQ(poster("/hote/echo", "[", fenetre)->status, 400);
}

TEST_F(ServeurTest, UnJetonHoteVideEnOptionDonneUnJetonAleatoire) {
  // Built but not started: the random token already exists when the constructor returns.
  ServeurLocal serveur(*store_, horloge_, routesDeTest(), commandesDeTest(), OptionsServeur{});
  EXPECT_EQ(serveur.jetonHote().size(), 64u);
}

TEST_F(ServeurTest, UnCorpsTropGrosEstRefuse) {
  demarrer();
  const auto entetes = enTetes(ouvrirSession());
  // The wrapping adds 6 characters before and 2 after the 256 MiB of text, so the body is 8 bytes
  // over the limit.
  const std::string enorme = "{\"x\":\"" + std::string(std::size_t{256} * 1024 * 1024, 'a') + "\"}";
  auto reponse = poster("/api/actions/restaurerSauvegarde", enorme, entetes);
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->status, 413);
  EXPECT_EQ(erreur(reponse), "La requête est trop volumineuse : 256 Mio au plus sont acceptés.");
  // The restore route takes a backup bigger than an ordinary route accepts (the next test sends
  // that much to an ordinary route: it is refused before its body is sent).
  const std::string moyen = "{\"x\":\"" + std::string(std::size_t{3} * 1024 * 1024, 'a') + "\"}";
  EXPECT_EQ(lireCompteur(*store_), 0);
  reponse = poster("/api/actions/restaurerSauvegarde", moyen, entetes);
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->status, 200);
  EXPECT_EQ(lireCompteur(*store_), 1);
  // A vault file travels in Base64 without the host.
  reponse = poster("/api/actions/enregistrerFichierCoffre", moyen, entetes);
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->status, 200);
  EXPECT_EQ(lireCompteur(*store_), 2);
}

// One raw connection to the server, for the clients no library plays: slow ones, many ones.
class Prise {
 public:
  // A failed connection is only noted here; it shows later as envoyer() returning false.
  explicit Prise(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(static_cast<std::uint16_t>(port));
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connectee_ = connect(fd_, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
  }
  // Each object owns its descriptor, which is why copying is disabled: a copy would close it a
  // second time.
  ~Prise() { close(fd_); }
  Prise(const Prise&) = delete;
  Prise& operator=(const Prise&) = delete;

  // A partial send counts as a failure. MSG_NOSIGNAL matters because the server may already have
  // closed the connection: writing would otherwise raise SIGPIPE and end the test program.
  bool envoyer(std::string_view texte) {
    return connectee_ && send(fd_, texte.data(), texte.size(), MSG_NOSIGNAL) ==
                             static_cast<ssize_t>(texte.size());
  }

  // Waits at most `attente` for the server to end the connection: true once it has. What the
  // server sent meanwhile is added to recu().
  bool fermeeDans(std::chrono::milliseconds attente) {
    // The end is fixed once, so data that keeps arriving cannot prolong the wait.
    const auto fin = std::chrono::steady_clock::now() + attente;
    for (;;) {
      // Rounded up: with 0.4 ms left, poll waits 1 ms, where rounding down would give 0 and end
      // the wait too early.
      const auto reste =
          std::chrono::ceil<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now());
      pollfd lecture{fd_, POLLIN, 0};
      if (reste.count() <= 0 || poll(&lecture, 1, static_cast<int>(reste.count())) <= 0) {
        return false;
      }
      char tampon[4096];
      const ssize_t n = recv(fd_, tampon, sizeof tampon, 0);
      // Zero is an orderly close and a negative result is an error such as a reset. Either way the
      // connection is over.
      if (n <= 0) return true;
      recu_.append(tampon, static_cast<std::size_t>(n));
    }
  }

  // From another thread: ends a wait in fermeeDans.
  void interrompre() { shutdown(fd_, SHUT_RDWR); }

  const std::string& recu() const { return recu_; }

 private:
  int fd_;
  bool connectee_ = false;
  std::string recu_;
};

// Sends raw bytes on a new connection and gives what the server answers before it closes the
// connection or 10 s pass.
std::string echanger(int port, const std::string& envoi) {
  Prise prise(port);
  // An empty text also gets here when send() returns 0 for it, so a test can read an answer the
  // server gives without any request.
  if (prise.envoyer(envoi)) prise.fermeeDans(std::chrono::seconds(10));
  return prise.recu();
}

TEST_F(ServeurTest, UnCorpsAnnonceTropGrosOuSansSessionEstRefuseSansEtreLu) {
  demarrer();
  const std::string cookie = ouvrirSession();
  // Stops before the blank line, so that each case can add its own headers.
  const std::string debut = "POST /api/actions/incrementer HTTP/1.1\r\nHost: 127.0.0.1:" + port() +
                            "\r\nOrigin: " + serveur_->origine() +
                            "\r\nContent-Type: application/json\r\n";
  struct Cas {
    std::string entetes;
    const char* statut;
    const char* message;
  };
  const std::string coffre =
      "POST /api/actions/enregistrerFichierCoffre HTTP/1.1\r\nHost: 127.0.0.1:" + port() +
      "\r\nCookie: kelvo_session=" + cookie + "\r\n";
  // 40,000,000 bytes is over 32 MiB, which is 33,554,432. The request has neither Origin nor
  // Content-Type, and the answer is still about its size: the size is judged before the origin.
  EXPECT_NE(echanger(serveur_->port(), coffre + "Content-Length: 40000000\r\n\r\n{")
                .find("32 Mio au plus"),
            std::string::npos);
  // The first case is too big as well but gets 401, so the session is checked before the size. The
  // third announces a number beyond 64 bits, which must count as too big and not wrap to a small
  // one. A chunked body announces no length, so it gets 411.
  const Cas cas[] = {
      // 200 MB announced, a few bytes sent: the answer comes without waiting for the rest.
      {"Content-Length: 200000000\r\n", "HTTP/1.1 401", "Session inconnue"},
      {"Cookie: kelvo_session=" + cookie + "\r\nContent-Length: 200000000\r\n", "HTTP/1.1 413",
       "2 Mio au plus"},
      {"Cookie: kelvo_session=" + cookie + "\r\nContent-Length: 99999999999999999999999\r\n",
       "HTTP/1.1 413", "trop volumineuse"},
      {"Cookie: kelvo_session=" + cookie + "\r\nTransfer-Encoding: chunked\r\n", "HTTP/1.1 411",
       "longueur doit être annoncée"},
  };
  for (const Cas& c : cas) {
    // The blank line ends the headers and five bytes of body follow. The rest is never sent, so an
    // answer can only come from a server that does not wait for it.
    const std::string reponse = echanger(serveur_->port(), debut + c.entetes + "\r\n{\"x\":");
    EXPECT_TRUE(reponse.starts_with(c.statut)) << c.entetes << " → " << reponse.substr(0, 80);
    EXPECT_NE(reponse.find(c.message), std::string::npos) << c.entetes;
  }
  EXPECT_EQ(lireCompteur(*store_), 0);
  // The server still answers.
  EXPECT_EQ(poster("/api/actions/incrementer", "{}", enTetes(cookie))->status, 200);
}

TEST_F(ServeurTest, UnCorpsTropImbriqueEstRefuseSansFaireTomberLeProgramme) {
  demarrer();
  const auto entetes = enTetes(ouvrirSession());
  // The object around the list is a level too, so 65 brackets make 66 levels against a limit of
  // 64. The largest body is about 200 KB, far below 2 MiB, so its size is not what gets it
  // refused.
  for (std::size_t profondeur : {65u, 10'000u, 100'000u}) {
    const std::string corps =
        "{\"client\":" + std::string(profondeur, '[') + std::string(profondeur, ']') + "}";
    auto reponse = poster("/api/actions/incrementer", corps, entetes);
    ASSERT_TRUE(reponse) << profondeur;
    EXPECT_EQ(reponse->status, 400) << profondeur;
    EXPECT_EQ(erreur(reponse),
              "La requête est illisible : elle imbrique plus de 64 niveaux de listes ou d'objets.");
  }
  // Brackets inside a text are not nesting.
  auto reponse = poster("/api/actions/incrementer",
                        "{\"note\":\"" + std::string(1000, '[') + "\\\"{\"}", entetes);
  // The text contains an escaped quote followed by '{'. Taking that quote for the end of the text
  // would make the brace look like real nesting.
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->status, 200);
  EXPECT_EQ(lireCompteur(*store_), 1);
}

TEST_F(ServeurTest, UnPortDejaEcouteEstRefuse) {
  demarrer();
  // Building the second server does not touch the port; demarrer() is what tries to bind it and
  // raises the error.
  ServeurLocal second(*store_, horloge_, routesDeTest(), commandesDeTest(),
                      OptionsServeur{serveur_->port(), kJetonHote, false});
  try {
    second.demarrer();
    FAIL() << "a second server listens on the same port";
  } catch (const ErreurMetier& e) {
    EXPECT_NE(std::string(e.what()).find("déjà utilisé"), std::string::npos) << e.what();
  }
  // The failed start must not have disturbed the server that already holds the port.
  EXPECT_EQ(poster("/api/actions/incrementer", "{}", enTetes(ouvrirSession()))->status, 200);
}

TEST_F(ServeurTest, DesEcrituresSimultaneesSontToutesComptees) {
  demarrer();
  const auto entetes = enTetes(ouvrirSession());
  constexpr int kFils = 12;
  constexpr int kParFil = 25;
  std::vector<std::thread> fils;
  fils.reserve(kFils);
  // One list per thread, created before the threads start, so each thread writes to its own
  // without a lock. Failures go through an atomic counter and are checked after the joins.
  std::vector<std::vector<int>> valeurs(kFils);
  std::atomic<int> echecs{0};
  for (int f = 0; f < kFils; ++f) {
    fils.emplace_back([&, f] {
      httplib::Client c("127.0.0.1", serveur_->port());
      // Each thread sends its 25 requests on a kept connection, below the 100 allowed on one
      // connection; the 12 connections stay below the limit of 64.
      c.set_keep_alive(true);
      for (int i = 0; i < kParFil; ++i) {
        auto reponse = c.Post("/api/actions/incrementer", entetes, "{}", "application/json");
        if (!reponse || reponse->status != 200) {
          ++echecs;
          continue;
        }
        valeurs[f].push_back(json::parse(reponse->body)["valeur"].get<int>());
      }
    });
  }
  for (auto& fil : fils) fil.join();
  EXPECT_EQ(echecs, 0);
  EXPECT_EQ(lireCompteur(*store_), kFils * kParFil);
  std::set<int> distinctes;
  for (const auto& liste : valeurs) distinctes.insert(liste.begin(), liste.end());
  // 12 x 25 = 300 calls must return 300 different values. A lost increment would give the same
  // value to two calls, which the final count alone would not locate.
  EXPECT_EQ(distinctes.size(), static_cast<std::size_t>(kFils * kParFil));
}

TEST_F(ServeurTest, LAdresseDeConnexionNommeLeServeurSurLaBoucleLocale) {
  demarrer();
  EXPECT_EQ(serveur_->origine(), "http://127.0.0.1:" + port());
  EXPECT_EQ(serveur_->adresseDeConnexion(), serveur_->origine() + "/?jeton=" + jeton());
  EXPECT_EQ(jeton().size(), 64u);
  serveur_->arreter();
  // The second call checks that stopping twice is harmless. The request that follows must get no
  // answer at all.
  serveur_->arreter();
  EXPECT_FALSE(client().Get("/"));
}

TEST_F(ServeurTest, UneCommandeHoteReserveeAUnModuleEstRefuseeAvantSonCorps) {
  // Three roles: the owner, whose PIN makes sign-in active, a Vendeur without access to "finances"
  // and a Comptable who has it.
  ASSERT_TRUE(store_->ecrireTexte(
      cles::utilisateurs,
      R"([{"id":"p","role":"Propriétaire","statut":"Actif","pinSel":"a","pinEmpreinte":"b"},
          {"id":"v","role":"Vendeur","statut":"Actif"},
          {"id":"c","role":"Comptable","statut":"Actif"}])"));
  demarrer();
  const std::string vendeur = ouvrirSession();
  httplib::Headers fenetre = enTetes(vendeur);
  fenetre.emplace("X-Kelvo-Hote", kJetonHote);
  ASSERT_EQ(poster("/api/actions/seConnecter", R"({"id":"v"})", fenetre)->status, 200);
  auto refusee = poster("/hote/reserve", "{}", fenetre);
  ASSERT_TRUE(refusee);
  EXPECT_EQ(refusee->status, 403);
  EXPECT_EQ(erreur(refusee), kModuleInterdit);
  // 30 MB announced, a few bytes sent: the refusal comes without waiting for the rest.
  const std::string reponse =
      echanger(serveur_->port(), "POST /hote/reserve HTTP/1.1\r\nHost: 127.0.0.1:" + port() +
                                     "\r\nCookie: kelvo_session=" + vendeur + "\r\nOrigin: " +
                                     serveur_->origine() + "\r\nX-Kelvo-Hote: " + kJetonHote +
                                     "\r\nContent-Type: application/json"
                                     "\r\nContent-Length: 30000000\r\n\r\n{\"x\":");
  // Same refusal as above, but with most of the body missing: module access is decided from the
  // headers, before the body is read.
  EXPECT_TRUE(reponse.starts_with("HTTP/1.1 403")) << reponse.substr(0, 80);
  EXPECT_NE(reponse.find("ne donne pas accès à ce module"), std::string::npos);

  httplib::Headers comptable = enTetes(ouvrirSession());
  comptable.emplace("X-Kelvo-Hote", kJetonHote);
  ASSERT_EQ(poster("/api/actions/seConnecter", R"({"id":"c"})", comptable)->status, 200);
  // The same command with the same token now runs, so the role made the difference.
  EXPECT_EQ(corps(poster("/hote/reserve", "{}", comptable)), json({{"resultat", "fait"}}));
}

TEST_F(ServeurTest, DesClientsLentsNeRetiennentPasLesRequetesDesAutres) {
  LimitesConnexions limites;
  // The slow clients stay connected for the whole test, whatever the machine's speed.
  limites.delaiEntetes = std::chrono::minutes(10);
  demarrer(nullptr, false, limites);
  const auto entetes = enTetes(ouvrirSession());
  // More than there are threads to answer, each holding a request it never finishes.
  constexpr int kLents = 20;
  std::vector<std::unique_ptr<Prise>> prises;
  for (int i = 0; i < kLents; ++i) {
    prises.push_back(std::make_unique<Prise>(serveur_->port()));
    // There is no blank line after the headers, so this request stays incomplete. With the default
    // limits, 20 such clients outnumber the 16 threads but stay below the 64 connections.
    ASSERT_TRUE(prises.back()->envoyer("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + port() + "\r\n"));
  }
  std::atomic<bool> fini{false};
  std::atomic<int> termines{0};
  std::vector<std::thread> lents;
  for (auto& prise : prises) {
    lents.emplace_back([&fini, &termines, p = prise.get()] {
      // One header line every 3 s, a hundred of them, unless the server or the test ends it.
      for (int ligne = 0; ligne < 100 && !fini; ++ligne) {
        // Doubles as the 3 s pause between two lines and as the check that the server has not
        // closed the connection. fini is read again because the test may have caused the end of
        // the wait.
        if (p->fermeeDans(std::chrono::seconds(3)) || fini) break;
        if (!p->envoyer("X-Lent-" + std::to_string(ligne) + ": 1\r\n")) break;
      }
      ++termines;
    });
  }
  const auto lecture = client().Get("/api/ecrans/lire", entetes);
  const auto ecriture = poster("/api/actions/incrementer", "{}", entetes);
  // Read before fini is set, so it counts only the slow clients that ended on their own. Zero
  // means that all were still connected when the two answers came.
  const int terminesAvant = termines;
  fini = true;
  // Wakes each thread from its wait at once instead of after up to 3 s.
  for (auto& prise : prises) prise->interrompre();
  for (auto& fil : lents) fil.join();
  // Checked after the joins: an ASSERT that left the test earlier would destroy running threads
  // and end the program.
  ASSERT_TRUE(lecture);
  EXPECT_EQ(lecture->status, 200);
  ASSERT_TRUE(ecriture);
  EXPECT_EQ(corps(ecriture), json({{"valeur", 1}}));
  EXPECT_EQ(terminesAvant, 0) << "the answers came only once slow clients had gone";
}

TEST_F(ServeurTest, UnClientQuiTraineEstCoupeAuBoutDuDelai) {
  LimitesConnexions limites;
  limites.delaiInactivite = std::chrono::seconds(1);
  limites.delaiEntetes = std::chrono::seconds(1);
  limites.delaiRequete = std::chrono::seconds(2);
  demarrer(nullptr, false, limites);
  const std::string cookie = ouvrirSession();
  struct Cas {
    const char* nom;
    std::string debut;
    std::string suite;  // sent every 200 ms
  };
  // Each case runs into a different limit: inactivity, headers, then the whole request. The body
  // case announces 1000 bytes and sends at most 106, so it cannot finish by itself.
  const Cas cas[] = {
      {"silencieux", "", ""},
      {"en-têtes au compte-gouttes", "GET / HTTP/1.1\r\n", "X-Lent: 1\r\n"},
      {"corps au compte-gouttes",
       "POST /api/actions/incrementer HTTP/1.1\r\nHost: 127.0.0.1:" + port() +
           "\r\nCookie: kelvo_session=" + cookie + "\r\nOrigin: " + serveur_->origine() +
           "\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{\"x\":\"",
       "a"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Prise lente(serveur_->port());
    ASSERT_TRUE(lente.envoyer(c.debut));
    // A hundred steps would last twenty seconds: the server ends the connection first.
    bool coupee = false;
    // Each step adds a few bytes, so the connection is never idle for long. It is still cut
    // because the limits run from the first byte of the request and are not renewed by later ones.
    for (int pas = 0; pas < 100 && !coupee; ++pas) {
      coupee = lente.fermeeDans(std::chrono::milliseconds(200));
      if (!coupee && !c.suite.empty()) lente.envoyer(c.suite);
    }
    EXPECT_TRUE(coupee);
    EXPECT_FALSE(lente.recu().starts_with("HTTP/1.1 200")) << lente.recu().substr(0, 80);
  }
  EXPECT_EQ(lireCompteur(*store_), 0);
  EXPECT_EQ(corps(poster("/api/actions/incrementer", "{}", enTetes(cookie))),
            json({{"valeur", 1}}));
}

TEST_F(ServeurTest, AuDelaDuPlafondUneConnexionEstRefuseeAussitot) {
  LimitesConnexions limites;
  limites.connexionsMaximales = 4;
  // Long enough for the silent connections to keep their places until the end of the test.
  limites.delaiInactivite = std::chrono::minutes(10);
  demarrer(nullptr, false, limites);
  std::vector<std::unique_ptr<Prise>> ouvertes;
  for (std::size_t i = 0; i < limites.connexionsMaximales; ++i) {
    ouvertes.push_back(std::make_unique<Prise>(serveur_->port()));
  }
  // The fifth connection sends nothing and still gets its 503: the refusal does not wait for a
  // request.
  const std::string refus = echanger(serveur_->port(), "");
  EXPECT_TRUE(refus.starts_with("HTTP/1.1 503")) << refus.substr(0, 80);
  EXPECT_NE(refus.find("Trop de connexions sont ouvertes avec PELTO VUSK"), std::string::npos);
  // The connections already open are served, and a place they leave is taken again.
  const std::string requete =
      "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + port() + "\r\nConnection: close\r\n\r\n";
  ASSERT_TRUE(ouvertes.front()->envoyer(requete));
  // The place is free again once the server has closed this connection, so the wait has to come
  // before the next one is opened.
  EXPECT_TRUE(ouvertes.front()->fermeeDans(std::chrono::seconds(10)));
  EXPECT_TRUE(ouvertes.front()->recu().starts_with("HTTP/1.1 200"));
  EXPECT_TRUE(echanger(serveur_->port(), requete).starts_with("HTTP/1.1 200"));
}

TEST_F(ServeurTest, LArretNAttendPasLesClientsLents) {
  LimitesConnexions limites;
  // No time limit can expire during the test, so only arreter() can end these connections.
  limites.delaiInactivite = limites.delaiEntetes = limites.delaiRequete = std::chrono::minutes(10);
  demarrer(nullptr, false, limites);
  const std::string cookie = ouvrirSession();
  // Three clients at different stages: nothing sent, headers unfinished, and one byte sent of a
  // body of 100.
  Prise silencieuse(serveur_->port());
  Prise entetes(serveur_->port());
  ASSERT_TRUE(entetes.envoyer("GET / HTTP/1.1\r\n"));
  Prise corps(serveur_->port());
  ASSERT_TRUE(corps.envoyer("POST /api/actions/incrementer HTTP/1.1\r\nHost: 127.0.0.1:" + port() +
                            "\r\nCookie: kelvo_session=" + cookie +
                            "\r\nOrigin: " + serveur_->origine() +
                            "\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{"));
  serveur_->arreter();
  for (Prise* prise : {&silencieuse, &entetes, &corps}) {
    EXPECT_TRUE(prise->fermeeDans(std::chrono::seconds(10)));
  }
  // The unfinished write was dropped: stopping must not run a handler on part of a body.
  EXPECT_EQ(lireCompteur(*store_), 0);
}

}  // namespace
}  // namespace kelvo
