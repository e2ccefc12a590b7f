/*
 * Tests route permissions at two levels: a table of cases calls autorisationParLesRoles directly,
 * then HTTP clients talk to a running local server. The server's fixture adds guarded routes whose
 * handlers share one counter, so a refusal is proved by the counter standing still as well as by
 * the status. In the HTTP tests a session is just a cookie string, and creating an owner with a
 * PIN is what turns sign-in on; before that every session is let through. The tests then compare
 * what several sessions may do side by side.
 */
#include "serveur/autorisation.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include "acces/connexion.hpp"
#include "core/cles.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "serveur/routes.hpp"
#include "serveur/serveur.hpp"

namespace kelvo {
namespace {

using json = nlohmann::json;

// A record that counts for sign-in: only the presence of the digest matters to the check.
json fiche(std::string id, std::string role, std::string statut = "Actif", bool pin = true) {
  json f = {{"id", id},          {"nom", "Issa"}, {"prenom", id},
            {"identifiant", id}, {"role", role},  {"statut", statut}};
  // Without these fields the record has no PIN. An owner in that state is what leaves sign-in off
  // in the `inactive` list below.
  if (pin) {
    f["pinSel"] = std::string(32, 'a');
    f["pinEmpreinte"] = std::string(64, 'b');
    f["pinAlgo"] = "pbkdf2-sha256-600000";
  }
  return f;
}

// A Route needs a handler, but the table test calls only the check, so this one never runs.
Gestionnaire rien() {
  return [](Contexte&, const json&) -> json { return json::object(); };
}

TEST(Autorisation, TableDesRefus) {
  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier / "donnees.sqlite");
  const Horloge horloge = horlogeFixe(0);
  const json active =
      json::array({fiche("p", "Propriétaire"), fiche("g", "Gérant"), fiche("v", "Vendeur"),
                   fiche("c", "Comptable"), fiche("x", "Vendeur", "Suspendu")});
  const json inactive =
      json::array({fiche("p", "Propriétaire", "Actif", false), fiche("v", "Vendeur")});
  // The fields are the handler, the module, the permission and horsConnexion. Only `libre` sets
  // the last one, so it alone can be used by a signed-out caller while sign-in is active.
  const Route libre{rien(), "", "", true};
  const Route simple{rien(), "", ""};
  const Route finances{rien(), "finances", ""};
  const Route personnel{rien(), "personnel", ""};
  const Route utilisateurs{rien(), "utilisateurs", ""};
  const Route annuler{rien(), "ventes-achats", "annuler"};
  // `liste` and `route` are references to the locals declared above, which must outlive the table
  // of cases.
  struct Cas {
    const char* nom;
    const json& liste;
    std::string session;
    const Route& route;
    bool gerantVoitSalaires;
    int statut;  // 0: allowed
    std::string message;
  };
  const std::string connexion = kConnexionRequise, module = kModuleInterdit,
                    action = kActionInterdite;
  // The expected message tells which check refused. For the seller and `annuler`, the module
  // ventes-achats opens but the permission does not, giving 403 with the action's sentence; for
  // `finances` the module itself is closed, giving 403 with the module's sentence.
  const std::vector<Cas> cas = {
      {"personne, route hors connexion", active, "", libre, false, 0, ""},
      {"personne, route ordinaire", active, "", simple, false, 401, connexion},
      {"personne, module", active, "", finances, false, 401, connexion},
      {"session d'un suspendu", active, "x", simple, false, 401, connexion},
      {"session inconnue", active, "zz", simple, false, 401, connexion},
      {"propriétaire partout", active, "p", utilisateurs, false, 0, ""},
      {"propriétaire annule", active, "p", annuler, false, 0, ""},
      {"vendeur hors de sa liste", active, "v", finances, false, 403, module},
      {"vendeur et utilisateurs", active, "v", utilisateurs, false, 403, module},
      {"vendeur ouvre les ventes mais n'annule pas", active, "v", annuler, false, 403, action},
      {"vendeur, route sans module", active, "v", simple, false, 0, ""},
      {"gérant sans la case", active, "g", personnel, false, 403, module},
      {"gérant avec la case", active, "g", personnel, true, 0, ""},
      {"gérant et utilisateurs", active, "g", utilisateurs, true, 403, module},
      {"gérant annule", active, "g", annuler, false, 0, ""},
      {"comptable et la paie", active, "c", personnel, false, 0, ""},
      {"comptable n'annule pas", active, "c", annuler, false, 403, action},
      // Without an owner PIN everything is open, whoever the session names.
      {"connexion pas active", inactive, "", utilisateurs, false, 0, ""},
      {"connexion pas active, vendeur nommé", inactive, "v", finances, false, 0, ""},
  };
  for (const Cas& c : cas) {
    // Both keys are written again for each case, so no case inherits the users or the setting of
    // the one before and their order does not matter.
    ASSERT_TRUE(store->ecrireTexte(cles::utilisateurs, c.liste.dump()));
    ASSERT_TRUE(store->ecrireTexte(cles::gerantVoitSalaires,
                                   c.gerantVoitSalaires ? R"("oui")" : R"("non")"));
    Contexte contexte{*store, horloge, c.session};
    // The check expects the session's user to have been verified first. After this call the
    // suspended "x" and the unknown "zz" must count as nobody and get 401, not 403.
    lireSession(contexte);
    const auto refus = autorisationParLesRoles(contexte, c.route);
    EXPECT_EQ(refus ? refus->statut : 0, c.statut) << c.nom;
    EXPECT_EQ(refus ? refus->message : "", c.message) << c.nom;
  }
}

// The real program's routes, plus a few guarded ones that only count their calls.
class AutorisationHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Routes routes = routesDeLApplication();
    // Each run of a handler adds one to the shared counter, so a request refused before its
    // handler leaves appels_ unchanged. The lambda holds `this`, which is why the server must not
    // outlive the fixture.
    const auto compter = [this](Contexte&, const json&) -> json { return {{"appels", ++appels_}}; };
    routes.ecrans["finances"] = Route{compter, "finances", ""};
    routes.ecrans["personnel"] = Route{compter, "personnel", ""};
    routes.ecrans["caisse"] = Route{compter, "caisse", ""};
    routes.actions["annulerVente"] = Route{compter, "ventes-achats", "annuler"};
    serveur_ = std::make_unique<ServeurLocal>(*store_, horloge_, std::move(routes), CommandesHote{},
                                              OptionsServeur{0, "", true});
    serveur_->demarrer();
  }

  // Follows the sign-in address from "/?" on, with a client that sends no cookie, so each call
  // gives a separate session. Only the part before the first ';' is kept: "a=b; Path=/" becomes
  // "a=b", the form a Cookie header takes.
  std::string ouvrirSession() {
    httplib::Client client("127.0.0.1", serveur_->port());
    const std::string adresse = serveur_->adresseDeConnexion();
    auto reponse = client.Get(adresse.substr(adresse.find("/?")));
    const std::string cookie = reponse->get_header_value("Set-Cookie");
    return cookie.substr(0, cookie.find(';'));
  }
  // {status, body} of a GET of an /api/ecrans screen.
  std::pair<int, json> lire(const std::string& session, const std::string& ecran) {
    httplib::Client client("127.0.0.1", serveur_->port());
    auto reponse = client.Get("/api/ecrans/" + ecran, {{"Cookie", session}});
    return {reponse->status, json::parse(reponse->body)};
  }
  // The request carries the server's own origin, as a page of the program would send. A new client
  // is made for each call, so the cookie alone ties requests to a session, not the connection.
  std::pair<int, json> agir(const std::string& session, const std::string& action,
                            const json& corps) {
    httplib::Client client("127.0.0.1", serveur_->port());
    auto reponse = client.Post("/api/actions/" + action,
                               {{"Cookie", session}, {"Origin", serveur_->origine()}}, corps.dump(),
                               "application/json");
    return {reponse->status, json::parse(reponse->body)};
  }
  // Creates a user through the API with the given session, and returns its id.
  std::string creer(const std::string& session, const std::string& identifiant,
                    const std::string& role, const std::string& pin) {
    const auto [statut, corps] = agir(
        session, "enregistrerUtilisateur",
        {{"utilisateur",
          {{"nom", "Issa"}, {"prenom", identifiant}, {"identifiant", identifiant}, {"role", role}}},
         {"pin", pin},
         {"confirmation", pin}});
    EXPECT_EQ(statut, 200) << corps.dump();
    return corps["utilisateur"].value("id", "");
  }
  std::pair<int, json> seConnecter(const std::string& session, const std::string& id,
                                   const std::string& pin) {
    return agir(session, "connexion", {{"utilisateurId", id}, {"pin", pin}});
  }

  // The order of the members matters. The store opens a file inside dossier_, so the folder comes
  // first; the server comes last and is destroyed first, while the store and the counter its
  // handlers use still exist.
  DossierTemporaire dossier_;
  std::unique_ptr<Store> store_ = Store::ouvrir(dossier_ / "donnees.sqlite");
  Horloge horloge_ = horlogeFixe(1'700'000'000'000);
  int appels_ = 0;
  std::unique_ptr<ServeurLocal> serveur_;
};

// Session a creates the owner and stays in; session b, opened just as early, is shut out by the
// same act until it signs in.
TEST_F(AutorisationHttpTest, LePremierPinGardeCetteSessionEtFermeLesAutres) {
  const std::string a = ouvrirSession();
  const std::string b = ouvrirSession();
  EXPECT_EQ(lire(b, "finances").first, 200) << "tout est ouvert avant le PIN du propriétaire";
  const std::string proprietaire = creer(a, "awa", "Propriétaire", "2468");

  const auto [statutA, coquilleA] = lire(a, "coquille");
  EXPECT_EQ(statutA, 200);
  // Session a never typed the PIN in a sign-in request: creating the first owner ties the session
  // to that account, so the creator is not locked out.
  EXPECT_EQ(coquilleA["utilisateur"]["id"], proprietaire);
  EXPECT_EQ(coquilleA["connexionRequise"], false);
  EXPECT_EQ(lire(a, "utilisateurs").first, 200);

  // The coquille and connexion screens still answer 200 to a signed-out session, while the guarded
  // screens further down answer 401.
  const auto [statutB, coquilleB] = lire(b, "coquille");
  EXPECT_EQ(statutB, 200);
  EXPECT_EQ(coquilleB["connexionRequise"], true);
  EXPECT_TRUE(coquilleB["utilisateur"].is_null());
  EXPECT_EQ(lire(b, "connexion").first, 200);

  // Taken before the refused requests. The counter is 1 here, from the finances screen b opened
  // earlier, and both values must be the same afterwards.
  const int avant = appels_;
  const std::string listeAvant = store_->texte(cles::utilisateurs).value();
  const std::vector<std::pair<std::string, json>> ecritures = {
      {"enregistrerStructure", {{"structure", {{"nom", "Pirate"}}}}},
      {"enregistrerUtilisateur",
       {{"utilisateur",
         {{"nom", "X"}, {"prenom", "Y"}, {"identifiant", "z"}, {"role", "Propriétaire"}}},
        {"pin", "0000"},
        {"confirmation", "0000"}}},
      {"changerStatutUtilisateur", {{"id", proprietaire}}},
      {"reglerGerantVoitSalaires", {{"valeur", true}}},
      {"annulerVente", json::object()},
  };
  for (const auto& [action, corps] : ecritures) {
    const auto [statut, reponse] = agir(b, action, corps);
    EXPECT_EQ(statut, 401) << action;
    EXPECT_EQ(reponse, json({{"erreur", kConnexionRequise}})) << action;
  }
  for (const char* ecran : {"utilisateurs", "finances", "caisse"}) {
    EXPECT_EQ(lire(b, ecran).first, 401) << ecran;
  }
  EXPECT_EQ(appels_, avant);
  // Equal only if the key is still there with the same text. The two keys after it must never have
  // been written, which shows that the refused actions left no trace in the store.
  EXPECT_EQ(store_->texte(cles::utilisateurs), listeAvant);
  EXPECT_FALSE(store_->texte(cles::structure));
  EXPECT_FALSE(store_->texte(cles::gerantVoitSalaires));

  EXPECT_EQ(seConnecter(b, proprietaire, "2468").first, 200);
  EXPECT_EQ(lire(b, "utilisateurs").first, 200);
  EXPECT_EQ(agir(b, "verrouiller", json::object()), (std::pair<int, json>{200, {{"ok", true}}}));
  EXPECT_EQ(lire(b, "utilisateurs").first, 401);
  EXPECT_EQ(lire(a, "utilisateurs").first, 200) << "verrouiller ne touche que sa session";
}

// Three sessions with three roles run side by side; a stays the owner throughout and is the one
// that changes the setting.
TEST_F(AutorisationHttpTest, LeVendeurEtLeGerantSontArretesParLeServeur) {
  const std::string a = ouvrirSession();
  creer(a, "awa", "Propriétaire", "2468");
  const std::string vendeur = creer(a, "ali", "Vendeur", "1357");
  const std::string gerant = creer(a, "sani", "Gérant", "9753");

  const std::string v = ouvrirSession();
  ASSERT_EQ(seConnecter(v, vendeur, "1357").first, 200);
  EXPECT_EQ(lire(v, "caisse").first, 200);
  // The counter is 1 at this point, from the caisse screen just opened. It is read after that call
  // so that only the refused requests are measured.
  const int avant = appels_;
  EXPECT_EQ(lire(v, "finances"), (std::pair<int, json>{403, {{"erreur", kModuleInterdit}}}));
  EXPECT_EQ(lire(v, "utilisateurs").first, 403);
  // The seller may open ventes-achats, so the refusal comes from the action. enregistrerStructure
  // below is stopped earlier, at the module, and answers with the other sentence.
  EXPECT_EQ(agir(v, "annulerVente", json::object()),
            (std::pair<int, json>{403, {{"erreur", kActionInterdite}}}));
  EXPECT_EQ(agir(v, "reglerVerrouillage", {{"minutes", 1}}).first, 403);
  EXPECT_EQ(agir(v, "enregistrerStructure", {{"structure", {{"nom", "Pirate"}}}}),
            (std::pair<int, json>{403, {{"erreur", kModuleInterdit}}}));
  EXPECT_EQ(appels_, avant);
  EXPECT_FALSE(store_->texte(cles::verrouillageMinutes));
  EXPECT_FALSE(store_->texte(cles::structure));

  const std::string g = ouvrirSession();
  ASSERT_EQ(seConnecter(g, gerant, "9753").first, 200);
  EXPECT_EQ(lire(g, "personnel"), (std::pair<int, json>{403, {{"erreur", kModuleInterdit}}}));
  EXPECT_EQ(agir(g, "reglerGerantVoitSalaires", {{"valeur", true}}).first, 403)
      << "le gérant ne coche pas la case lui-même";
  EXPECT_EQ(agir(a, "reglerGerantVoitSalaires", {{"valeur", true}}).first, 200);
  // The manager's session was open before the box was ticked and does not sign in again: rights
  // are worked out from the store at each check, so the change counts from the next request.
  EXPECT_EQ(lire(g, "personnel").first, 200);
  EXPECT_EQ(lire(g, "coquille").second["peut"]["voirSalaires"], true);
  EXPECT_EQ(lire(v, "personnel").first, 403) << "le vendeur jamais";
}

TEST_F(AutorisationHttpTest, UnCompteSuspenduPerdSaSessionPourDeBon) {
  const std::string a = ouvrirSession();
  creer(a, "awa", "Propriétaire", "2468");
  const std::string vendeur = creer(a, "ali", "Vendeur", "1357");
  const std::string v = ouvrirSession();
  ASSERT_EQ(seConnecter(v, vendeur, "1357").first, 200);
  // The same action switches the status both ways: this call suspends the account and the next one
  // makes it "Actif" again.
  EXPECT_EQ(agir(a, "changerStatutUtilisateur", {{"id", vendeur}}).first, 200);
  EXPECT_EQ(lire(v, "caisse").first, 401);
  EXPECT_EQ(agir(a, "changerStatutUtilisateur", {{"id", vendeur}}).second["utilisateur"]["statut"],
            "Actif");
  // Still 401 although the account is active again: the session has lost its user, and was not
  // merely blocked while the status lasted. Only a new sign-in restores it.
  EXPECT_EQ(lire(v, "caisse").first, 401) << "réactivé, il doit se reconnecter";
  EXPECT_TRUE(lire(v, "coquille").second["utilisateur"].is_null());
  EXPECT_EQ(seConnecter(v, vendeur, "1357").first, 200);
  EXPECT_EQ(lire(v, "caisse").first, 200);
}

TEST_F(AutorisationHttpTest, LesEssaisSontComptesPourTousLesNavigateurs) {
  const std::string a = ouvrirSession();
  const std::string proprietaire = creer(a, "awa", "Propriétaire", "2468");
  const std::string b = ouvrirSession();
  const std::string c = ouvrirSession();
  // The wrong tries alternate c, b, c, b, two from each session. The fifth, sent from b below,
  // starts the wait, which a count kept per session would not have reached.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(seConnecter(i % 2 ? b : c, proprietaire, "1111").second,
              json({{"erreur", "Code PIN incorrect."}}));
  }
  const json bloque = {{"erreur", "Trop d'essais : attendez 30 secondes."}, {"attente", 30}};
  EXPECT_EQ(seConnecter(b, proprietaire, "1111"), (std::pair<int, json>{400, bloque}));
  // Even the right PIN is refused, and from the other session: the wait follows the account, not
  // the browser. It still says 30 seconds because the fixture's clock is fixed.
  EXPECT_EQ(seConnecter(c, proprietaire, "2468"), (std::pair<int, json>{400, bloque}));
  EXPECT_EQ(lire(c, "utilisateurs").first, 401);
  // Moves the server's clock instead of sleeping. Exactly 30,000 ms are enough, so the wait is
  // over at its last instant and not one tick later.
  ASSERT_EQ(agir(c, "avancerHorloge", {{"ms", 30'000}}).first, 200);
  // After the wait one more wrong try gets the ordinary message, not a new wait, and the right PIN
  // is accepted straight after it.
  EXPECT_EQ(seConnecter(c, proprietaire, "1111").second, json({{"erreur", "Code PIN incorrect."}}));
  EXPECT_EQ(seConnecter(c, proprietaire, "2468").first, 200);
  EXPECT_EQ(lire(c, "utilisateurs").first, 200);
}

TEST_F(AutorisationHttpTest, LeCodeDeSecoursConnecteLeProprietaire) {
  const std::string a = ouvrirSession();
  // Calls agir rather than creer, which returns only the id, because the recovery code is in this
  // answer.
  const auto [statut, corps] = agir(
      a, "enregistrerUtilisateur",
      {{"utilisateur",
        {{"nom", "Issa"}, {"prenom", "Awa"}, {"identifiant", "awa"}, {"role", "Propriétaire"}}},
       {"pin", "2468"},
       {"confirmation", "2468"}});
  ASSERT_EQ(statut, 200);
  std::string code = corps["codeSecours"];
  const std::string b = ouvrirSession();
  EXPECT_EQ(agir(b, "connexionSecours", {{"code", "AAAA-AAAA-AAAA"}}),
            (std::pair<int, json>{400, {{"erreur", "Code de secours incorrect."}}}));
  std::string minuscules;
  // Drops the dashes and lowers the letters, so "ABCD-EFGH" would be sent as "abcdefgh": the
  // server must accept the code typed that way. The cast to unsigned char is needed because
  // tolower is undefined for negative values.
  for (char ch : code) {
    if (ch != '-') minuscules += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  const auto [ok, reponse] = agir(b, "connexionSecours", {{"code", minuscules}});
  EXPECT_EQ(ok, 200);
  EXPECT_EQ(reponse["utilisateur"]["id"], corps["utilisateur"]["id"]);
  EXPECT_EQ(lire(b, "utilisateurs").first, 200);
}

}  // namespace
}  // namespace kelvo
