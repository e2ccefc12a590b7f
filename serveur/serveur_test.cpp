#include "serveur/serveur.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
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

constexpr const char* kCle = "test-compteur";
constexpr const char* kJetonHote = "jeton-hote-de-test";

int lireCompteur(const Store& store) {
  const auto texte = store.texte(kCle);
  return texte ? std::stoi(*texte) : 0;
}

// A read-modify-write spread over two steps, as real rules do: without the application lock,
// parallel calls would lose increments.
json incrementer(Contexte& contexte, const json&) {
  const int valeur = lireCompteur(contexte.store);
  std::this_thread::yield();
  if (!contexte.store.ecrireTexte(kCle, std::to_string(valeur + 1))) throw ErreurStockage();
  return {{"valeur", valeur + 1}};
}

Routes routesDeTest() {
  Routes routes;
  routes.ecrans["lire"] = {[](Contexte& c, const json& arguments) -> json {
                             return {{"compteur", lireCompteur(c.store)},
                                     {"arguments", arguments},
                                     {"utilisateur", c.utilisateurId}};
                           },
                           "", ""};
  routes.actions["incrementer"] = {incrementer, "", ""};
  routes.actions["restaurerSauvegarde"] = {incrementer, "", ""};
  routes.actions["enregistrerFichierCoffre"] = {incrementer, "", ""};
  routes.actions["seConnecter"] = {[](Contexte& c, const json& arguments) -> json {
                                     c.utilisateurId = arguments.value("id", "");
                                     return json::object();
                                   },
                                   "", "", true};
  routes.actions["refuser"] = {
      [](Contexte&, const json&) -> json { throw ErreurMetier("Le montant doit être positif."); },
      "", ""};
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
  routes.actions["planter"] = {
      [](Contexte&, const json&) -> json { throw std::logic_error("indice hors limites"); }, "",
      ""};
  routes.actions["reserve"] = {incrementer, "finances", "ecrire"};
  routes.calculs["doubler"] = {[](Contexte&, const json& arguments) -> json {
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

CommandesHote commandesDeTest() {
  CommandesHote commandes;
  commandes["platform_name"] = [](const json&) -> json { return "linux / test"; };
  commandes["echo"] = [](const json& arguments) -> json { return arguments; };
  commandes["refuser"] = [](const json&) -> json {
    throw ErreurMetier("Le fichier n'a pas pu être écrit.");
  };
  return commandes;
}

class ServeurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dossier_ = fs::temp_directory_path() /
               ("kelvo-serveur-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dossier_);
    store_ = Store::ouvrir(dossier_ / "kelvo-dubri.sqlite");
  }
  void TearDown() override {
    serveur_.reset();
    store_.reset();
    fs::remove_all(dossier_);
  }

  void demarrer(Autorisation autorisation = nullptr, bool horlogeReglable = false) {
    serveur_ = std::make_unique<ServeurLocal>(*store_, horloge_, routesDeTest(), commandesDeTest(),
                                              OptionsServeur{0, kJetonHote, horlogeReglable});
    if (autorisation) serveur_->definirAutorisation(std::move(autorisation));
    serveur_->demarrer();
  }

  httplib::Client client() const { return httplib::Client("127.0.0.1", serveur_->port()); }
  std::string port() const { return std::to_string(serveur_->port()); }
  std::string jeton() const {
    const std::string adresse = serveur_->adresseDeConnexion();
    return adresse.substr(adresse.find("jeton=") + 6);
  }

  // The cookie value a visit with the launch secret gives.
  std::string ouvrirSession() {
    auto reponse = client().Get("/?jeton=" + jeton());
    if (!reponse || reponse->status != 303) return {};
    const std::string cookie = reponse->get_header_value("Set-Cookie");
    return cookie.substr(cookie.find('=') + 1, cookie.find(';') - cookie.find('=') - 1);
  }

  httplib::Headers enTetes(const std::string& cookie) const {
    return {{"Cookie", "kelvo_session=" + cookie}, {"Origin", serveur_->origine()}};
  }

  httplib::Result poster(const std::string& chemin, const std::string& corps,
                         const httplib::Headers& entetes,
                         const std::string& type = "application/json") {
    return client().Post(chemin, entetes, corps, type);
  }

  static json corps(const httplib::Result& reponse) { return json::parse(reponse->body); }
  static std::string erreur(const httplib::Result& reponse) {
    return corps(reponse).value("erreur", "");
  }

  fs::path dossier_;
  Horloge horloge_ = horlogeFixe(1'700'000'000'000);
  std::unique_ptr<Store> store_;
  std::unique_ptr<ServeurLocal> serveur_;
};

TEST_F(ServeurTest, LeJetonOuvreUneSessionParUnCookieProtege) {
  demarrer();
  auto reponse = client().Get("/?jeton=" + jeton());
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->status, 303);
  EXPECT_EQ(reponse->get_header_value("Location"), "/");
  const std::string cookie = reponse->get_header_value("Set-Cookie");
  EXPECT_TRUE(cookie.starts_with("kelvo_session=")) << cookie;
  EXPECT_TRUE(cookie.ends_with("; HttpOnly; SameSite=Strict; Path=/")) << cookie;
  EXPECT_EQ(cookie.find(jeton()), std::string::npos) << "le cookie n'est pas le secret";

  const std::string premiere = ouvrirSession();
  EXPECT_EQ(premiere.size(), 64u);
  EXPECT_NE(premiere, ouvrirSession()) << "chaque visite ouvre sa propre session";
}

TEST_F(ServeurTest, UnMauvaisJetonEstRefuseSansCookie) {
  demarrer();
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
    auto hote = poster("/hote/platform_name", "{}", entetes);
    EXPECT_EQ(hote->status, 401);
  }
  EXPECT_EQ(lireCompteur(*store_), 0);
}

TEST_F(ServeurTest, UnHoteEtrangerEstRefusePartout) {
  demarrer();
  const std::string session = ouvrirSession();
  const std::vector<std::string> hotes = {
      "evil.example:" + port(),           "127.0.0.1",           "127.0.0.1:1",
      "localhost.evil.example:" + port(), "127.0.0.2:" + port(), ""};
  for (const std::string& hote : hotes) {
    httplib::Headers entetes = enTetes(session);
    entetes.emplace("Host", hote);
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
      if (std::string_view(chemin).starts_with("/hote"))
        entetes.emplace("X-Kelvo-Hote", kJetonHote);
      auto reponse = poster(chemin, "{}", entetes, cas.type);
      ASSERT_TRUE(reponse);
      EXPECT_EQ(reponse->status, 403) << cas.origine << " " << cas.type << " " << chemin;
      EXPECT_EQ(erreur(reponse), "Requête refusée : origine non autorisée.");
    }
  }
  EXPECT_EQ(lireCompteur(*store_), 0);

  for (const std::string& origine : {serveur_->origine(), "http://localhost:" + port()}) {
    httplib::Headers entetes = cookie;
    entetes.emplace("Origin", origine);
    auto reponse =
        poster("/api/actions/incrementer", "{}", entetes, "application/json; charset=utf-8");
    EXPECT_EQ(reponse->status, 200) << origine;
  }
  EXPECT_EQ(lireCompteur(*store_), 2);
}

TEST_F(ServeurTest, UnCorpsQuiNEstPasUnObjetJsonEstIllisible) {
  demarrer();
  const auto entetes = enTetes(ouvrirSession());
  for (const char* corpsEnvoye :
       {"", "{", "[]", "42", "\"texte\"", "null", "{\"a\":1} x", "{\"a\":\"\xff\"}"}) {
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
  EXPECT_EQ(client().Get("/api/actions/incrementer", entetes)->status, 404);
  EXPECT_EQ(lireCompteur(*store_), 0);
}

TEST_F(ServeurTest, ChaqueFamilleDeRoutesRepondAvecSonResultat) {
  demarrer();
  const auto entetes = enTetes(ouvrirSession());
  auto ecran = client().Get("/api/ecrans/lire?mois=2025-03&n=5&n=6&vide=", entetes);
  ASSERT_TRUE(ecran);
  EXPECT_EQ(ecran->status, 200);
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
  const auto premiere = enTetes(ouvrirSession());
  const auto seconde = enTetes(ouvrirSession());
  ASSERT_EQ(poster("/api/actions/seConnecter", R"({"id":"u-1"})", premiere)->status, 200);
  EXPECT_EQ(corps(client().Get("/api/ecrans/lire", premiere))["utilisateur"], "u-1");
  EXPECT_EQ(corps(client().Get("/api/ecrans/lire", seconde))["utilisateur"], "");
}

TEST_F(ServeurTest, LaVerificationDesDroitsPeutRefuserUneRoute) {
  std::vector<std::string> vues;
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
  EXPECT_EQ(vues, (std::vector<std::string>{"finances/ecrire", "/"}));
}

TEST_F(ServeurTest, UnRefusDetailleGardeSesMembresSupplementaires) {
  demarrer();
  auto reponse = poster("/api/actions/attendre", "{}", enTetes(ouvrirSession()));
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->status, 400);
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
  EXPECT_EQ(reponse->status, 401);
  EXPECT_EQ(erreur(reponse), "Connectez-vous avec votre code PIN pour continuer.");
  EXPECT_EQ(lireCompteur(*store_), 0);
}

TEST_F(ServeurTest, LesCommandesHoteExigentUnUtilisateurConnecteQuandLaConnexionEstActive) {
  ASSERT_TRUE(store_->ecrireTexte(
      cles::utilisateurs,
      R"([{"id":"p","role":"Propriétaire","statut":"Actif","pinSel":"a","pinEmpreinte":"b"},
          {"id":"v","role":"Vendeur","statut":"Actif"}])"));
  demarrer();
  httplib::Headers fenetre = enTetes(ouvrirSession());
  fenetre.emplace("X-Kelvo-Hote", kJetonHote);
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
  poster("/api/actions/avancerHorloge", R"({"ms": 5})", entetes);
  EXPECT_EQ(corps(client().Get("/api/ecrans/heure", entetes))["ms"], 1'700'000'030'005);
  for (const char* mauvais : {R"({"ms": -1})", R"({"ms": "10"})", "{}"}) {
    EXPECT_EQ(poster("/api/actions/avancerHorloge", mauvais, entetes)->status, 400) << mauvais;
  }
  EXPECT_EQ(corps(client().Get("/api/ecrans/heure", entetes))["ms"], 1'700'000'030'005);
}

TEST_F(ServeurTest, LesFichiersDeLInterfaceSontServisSansCookie) {
  demarrer();
  const Ressource* accueil = trouverRessource("/index.html");
  ASSERT_NE(accueil, nullptr);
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
    EXPECT_TRUE(reponse->body == fichier.contenu) << fichier.chemin;
  }
}

TEST_F(ServeurTest, LesCommandesHoteExigentLeJetonDeLaFenetre) {
  demarrer();
  const auto entetes = enTetes(ouvrirSession());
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
  EXPECT_EQ(poster("/hote/echo", "[", fenetre)->status, 400);
}

TEST_F(ServeurTest, UnJetonHoteVideEnOptionDonneUnJetonAleatoire) {
  ServeurLocal serveur(*store_, horloge_, routesDeTest(), commandesDeTest(), OptionsServeur{});
  EXPECT_EQ(serveur.jetonHote().size(), 64u);
}

TEST_F(ServeurTest, UnCorpsTropGrosEstRefuse) {
  demarrer();
  const auto entetes = enTetes(ouvrirSession());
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

// Sends raw bytes on a new connection and gives what the server answers before it closes the
// connection or 10 s pass.
std::string echanger(int port, const std::string& envoi) {
  const int prise = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_port = htons(static_cast<std::uint16_t>(port));
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval attente{10, 0};
  setsockopt(prise, SOL_SOCKET, SO_RCVTIMEO, &attente, sizeof attente);
  std::string recu;
  if (connect(prise, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0 &&
      send(prise, envoi.data(), envoi.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(envoi.size())) {
    char tampon[4096];
    ssize_t n;
    while ((n = recv(prise, tampon, sizeof tampon, 0)) > 0) recu.append(tampon, static_cast<std::size_t>(n));
  }
  close(prise);
  return recu;
}

TEST_F(ServeurTest, UnCorpsAnnonceTropGrosOuSansSessionEstRefuseSansEtreLu) {
  demarrer();
  const std::string cookie = ouvrirSession();
  const std::string debut = "POST /api/actions/incrementer HTTP/1.1\r\nHost: 127.0.0.1:" + port() +
                            "\r\nOrigin: " + serveur_->origine() +
                            "\r\nContent-Type: application/json\r\n";
  struct Cas {
    std::string entetes;
    const char* statut;
    const char* message;
  };
  const std::string coffre = "POST /api/actions/enregistrerFichierCoffre HTTP/1.1\r\nHost: 127.0.0.1:" +
                             port() + "\r\nCookie: kelvo_session=" + cookie + "\r\n";
  EXPECT_NE(echanger(serveur_->port(), coffre + "Content-Length: 40000000\r\n\r\n{")
                .find("32 Mio au plus"),
            std::string::npos);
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
  for (std::size_t profondeur : {65u, 10'000u, 100'000u}) {
    const std::string corps = "{\"client\":" + std::string(profondeur, '[') +
                              std::string(profondeur, ']') + "}";
    auto reponse = poster("/api/actions/incrementer", corps, entetes);
    ASSERT_TRUE(reponse) << profondeur;
    EXPECT_EQ(reponse->status, 400) << profondeur;
    EXPECT_EQ(erreur(reponse),
              "La requête est illisible : elle imbrique plus de 64 niveaux de listes ou d'objets.");
  }
  // Brackets inside a text are not nesting.
  auto reponse = poster("/api/actions/incrementer",
                        "{\"note\":\"" + std::string(1000, '[') + "\\\"{\"}", entetes);
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->status, 200);
  EXPECT_EQ(lireCompteur(*store_), 1);
}

TEST_F(ServeurTest, UnPortDejaEcouteEstRefuse) {
  demarrer();
  ServeurLocal second(*store_, horloge_, routesDeTest(), commandesDeTest(),
                      OptionsServeur{serveur_->port(), kJetonHote, false});
  try {
    second.demarrer();
    FAIL() << "a second server listens on the same port";
  } catch (const ErreurMetier& e) {
    EXPECT_NE(std::string(e.what()).find("déjà utilisé"), std::string::npos) << e.what();
  }
  EXPECT_EQ(poster("/api/actions/incrementer", "{}", enTetes(ouvrirSession()))->status, 200);
}

TEST_F(ServeurTest, DesEcrituresSimultaneesSontToutesComptees) {
  demarrer();
  const auto entetes = enTetes(ouvrirSession());
  constexpr int kFils = 12;
  constexpr int kParFil = 25;
  std::vector<std::thread> fils;
  fils.reserve(kFils);
  std::vector<std::vector<int>> valeurs(kFils);
  std::atomic<int> echecs{0};
  for (int f = 0; f < kFils; ++f) {
    fils.emplace_back([&, f] {
      httplib::Client c("127.0.0.1", serveur_->port());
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
  EXPECT_EQ(distinctes.size(), static_cast<std::size_t>(kFils * kParFil));
}

TEST_F(ServeurTest, LAdresseDeConnexionNommeLeServeurSurLaBoucleLocale) {
  demarrer();
  EXPECT_EQ(serveur_->origine(), "http://127.0.0.1:" + port());
  EXPECT_EQ(serveur_->adresseDeConnexion(), serveur_->origine() + "/?jeton=" + jeton());
  EXPECT_EQ(jeton().size(), 64u);
  serveur_->arreter();
  serveur_->arreter();
  EXPECT_FALSE(client().Get("/"));
}

}  // namespace
}  // namespace kelvo
