/*
 * Checks the table of host commands twice over: called directly, for names, argument errors and
 * the shape of the answers, then through a running ServeurLocal, for who may use them. The direct
 * tests go through the free function appeler, which returns the refusal and hands back the result.
 * The fixture wraps each command so that it notes its name before running, signs a session in with
 * fenetre and posts to /hote/ followed by the name. A refused role is thus seen in the HTTP
 * status, in the empty list of calls and in the files left untouched.
 */
#include "host/commandes.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/utsname.h>

#include <mutex>
#include <set>
#include <string_view>

#include "acces/roles.hpp"
#include "core/cles.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "host/bac_a_sable_test.hpp"

namespace kelvo {
namespace {

// Only the system is put in lower case: AMD64 and i686-AT386 keep their capitals. Empty parts are
// not refused and leave the bare separator.
TEST(FormaterPlateforme, MetLeSystemeEnMinusculesSansToucherLaMachine) {
  const struct {
    const char* systeme;
    const char* machine;
    const char* attendu;
  } cas[] = {
      {"Linux", "x86_64", "linux / x86_64"},
      {"Linux", "aarch64", "linux / aarch64"},
      {"FreeBSD", "AMD64", "freebsd / AMD64"},
      {"GNU", "i686-AT386", "gnu / i686-AT386"},
      {"", "", " / "},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(formaterPlateforme(c.systeme, c.machine), c.attendu);
  }
}

TEST(PlatformName, RepondLaPlateformeDuProcessusQuelsQueSoientLesArguments) {
  utsname systeme{};
  ASSERT_EQ(uname(&systeme), 0);
  // The expected text goes through formaterPlateforme too, so this test covers the source of the
  // two values and the test above covers their format.
  const std::string attendu = formaterPlateforme(systeme.sysname, systeme.machine);
#ifdef __linux__
  EXPECT_TRUE(attendu.starts_with("linux / ")) << attendu;
#endif
  const auto commandes = commandesDeLHote();
  const auto commande = commandes.find("platform_name");
  ASSERT_NE(commande, commandes.end());
  // An empty object and one with an unknown key give the same answer: the command ignores its
  // arguments.
  for (const auto& arguments : {nlohmann::json::object(), nlohmann::json{{"x", 1}}}) {
    const nlohmann::json resultat = commande->second.traiter(arguments);
    ASSERT_TRUE(resultat.is_string());
    EXPECT_EQ(resultat.get<std::string>(), attendu);
  }
}

TEST(CommandesDeLHote, ChaqueCommandeSousSonNom) {
  std::vector<std::string> noms;
  for (const auto& [nom, commande] : commandesDeLHote()) noms.push_back(nom);
  // The list is in alphabetical order because the comparison follows the iteration order of the
  // table. A new command must be added here at its sorted place, and in rolesAdmis as well.
  EXPECT_EQ(noms, (std::vector<std::string>{
                      "delete_vault_file", "open_backup_folder", "open_commercial_document",
                      "open_report_document", "open_vault_file", "platform_name", "save_backup",
                      "save_relais_lot", "save_report_csv", "save_report_pdf", "save_vault_file"}));
}

// A call as the server makes it: the named arguments, then the result or the refusal.
std::string appeler(const CommandesHote& commandes, const std::string& nom,
                    const nlohmann::json& arguments, nlohmann::json* resultat = nullptr) {
  // The result is written only if the command returns, so after a refusal the caller's variable
  // keeps its former value. at() throws on an unknown name rather than adding an empty command to
  // the table.
  return refusDe([&] {
    const nlohmann::json r = commandes.at(nom).traiter(arguments);
    if (resultat) *resultat = r;
  });
}

// Arguments are found by exact name: content does not stand in for contentB64, nor nom for
// filename. A null counts as present but of the wrong type, so html gets the text about the type,
// not the one about a missing argument. In the save_backup row the content would also be refused
// by the command itself, yet the motif's type is reported, so the types are checked first.
TEST(CommandesDeLHote, UnArgumentManquantOuMalTypeRefuseAvantToutEffet) {
  const struct {
    const char* commande;
    nlohmann::json arguments;
    const char* refus;
  } cas[] = {
      {"save_report_csv",
       {{"filename", "a.csv"}},
       "Commande save_report_csv : l'argument content manque."},
      {"save_report_csv",
       {{"nom", "a.csv"}, {"content", ""}},
       "Commande save_report_csv : l'argument filename manque."},
      {"save_report_pdf",
       {{"filename", "a.pdf"}, {"content", "JVBERi0="}},
       "Commande save_report_pdf : l'argument contentB64 manque."},
      {"save_relais_lot",
       {{"filename", 1}, {"content", ""}},
       "Commande save_relais_lot : l'argument filename doit être un texte."},
      {"open_commercial_document",
       {{"html", "<!doctype html>"}, {"reference", "VTE-1"}},
       "Commande open_commercial_document : l'argument kind manque."},
      {"open_report_document",
       {{"html", nullptr}},
       "Commande open_report_document : l'argument html doit être un texte."},
      {"save_backup",
       {{"contenu", "{}"}, {"horodatage", "1"}, {"motif", false}},
       "Commande save_backup : l'argument motif doit être un texte."},
      {"save_vault_file",
       {{"nom", "a.pdf"}},
       "Commande save_vault_file : l'argument base64 manque."},
      {"open_vault_file", nlohmann::json::object(),
       "Commande open_vault_file : l'argument nom manque."},
      {"delete_vault_file",
       {{"nom", {{"a", 1}}}},
       "Commande delete_vault_file : l'argument nom doit être un texte."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.commande);
    BacASable bac;
    EXPECT_EQ(appeler(commandesDeLHote(bac.reglages()), c.commande, c.arguments), c.refus);
    EXPECT_TRUE(entrees(bac.telechargements).empty());
    EXPECT_TRUE(entrees(bac.documents).empty());
    EXPECT_TRUE(entrees(bac.temporaire).empty());
    // Unlike the three folders above, which exist and stay empty, the data folder must not even be
    // created.
    EXPECT_FALSE(fs::exists(bac.donnees));
    EXPECT_TRUE(bac.appelsOuvreur().empty());
  }
}

TEST(CommandesDeLHote, LesReponsesOntLaFormeAttendue) {
  BacASable bac;
  const auto commandes = commandesDeLHote(bac.reglages());
  const std::string heure = "1717165501123456789";
  nlohmann::json r;
  EXPECT_EQ(
      appeler(commandes, "save_report_csv", {{"filename", "ventes.csv"}, {"content", "a"}}, &r),
      "");
  // The stamp goes between the stem and the extension: ventes.csv becomes
  // ventes-1717165501123456789.csv.
  EXPECT_EQ(r, (bac.telechargements / ("ventes-" + heure + ".csv")).string());

  const std::string pdf = "%PDF-" + std::string(95, 'p');  // 100 bytes, 100 = 3 * 33 + 1
  std::string b64;
  {
    // A small Base64 encoder, so that the command's decoder is checked against separate code. The
    // 100 bytes make 34 groups, 136 characters in all.
    const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < pdf.size(); i += 3) {
      // Past the end it gives 0, so the last group can be computed like the others. The cast to
      // unsigned char keeps a byte above 127 from turning negative and spoiling the shifts.
      const auto o = [&](std::size_t k) {
        return k < pdf.size() ? static_cast<unsigned char>(pdf[k]) : 0u;
      };
      // Three bytes form 24 bits, then cut into four indexes of 6 bits. The last group holds only
      // p, 112: 112 >> 2 = 28 gives c, the 2 bits left give A, and the group reads cA==.
      const unsigned g = (o(i) << 16) | (o(i + 1) << 8) | o(i + 2);
      b64 += a[(g >> 18) & 63];
      b64 += a[(g >> 12) & 63];
      b64 += i + 1 < pdf.size() ? a[(g >> 6) & 63] : '=';
      b64 += i + 2 < pdf.size() ? a[g & 63] : '=';
    }
  }
  EXPECT_EQ(
      appeler(commandes, "save_report_pdf", {{"filename", "bilan.pdf"}, {"contentB64", b64}}, &r),
      "");
  // The number ends in 790 where the CSV's ended in 789: the second stamped export in the same
  // sandbox gets the next number, even with another name and extension.
  EXPECT_EQ(r, (nlohmann::json{
                   {"path", (bac.telechargements / ("bilan-1717165501123456790.pdf")).string()},
                   {"opened", true}}));

  EXPECT_EQ(appeler(commandes, "save_relais_lot",
                    {{"filename", "kelvo-relais-LOT-1.json"}, {"content", "[]"}}, &r),
            "");
  // A relay lot keeps the name it was given, with no stamp added.
  EXPECT_EQ(r, (bac.telechargements / "kelvo-relais-LOT-1.json").string());

  EXPECT_EQ(appeler(commandes, "open_commercial_document",
                    {{"html", "<!doctype html>"}, {"reference", "REC-1"}, {"kind", "Reçu"}}, &r),
            "");
  // r held a path until now, so a null here is the command's own answer.
  EXPECT_TRUE(r.is_null());
  EXPECT_EQ(appeler(commandes, "open_report_document", {{"html", "<!doctype html>"}}, &r), "");
  EXPECT_TRUE(r.is_null());

  const auto dossier = bac.documents / "KELVO Sauvegardes" / "KELVO DUBRI";
  EXPECT_EQ(appeler(commandes, "save_backup",
                    {{"contenu", "{\"format\":\"rondex-sauvegarde\"}"},
                     {"horodatage", "2024-05-31"},
                     {"motif", "auto"}},
                    &r),
            "");
  EXPECT_EQ(r, (nlohmann::json{{"path", (dossier / "sauvegarde-auto-2024-05-31.json").string()},
                               {"dossier", dossier.string()}}));
  EXPECT_EQ(appeler(commandes, "open_backup_folder", nlohmann::json::object(), &r), "");
  EXPECT_EQ(r, dossier.string());

  // eA== decodes to the single byte x. The next two calls need this file: it is opened, then
  // deleted, in that order.
  EXPECT_EQ(appeler(commandes, "save_vault_file", {{"nom", "a.txt"}, {"base64", "eA=="}}, &r), "");
  EXPECT_TRUE(r.is_null());
  EXPECT_EQ(appeler(commandes, "open_vault_file", {{"nom", "a.txt"}}, &r), "");
  EXPECT_TRUE(r.is_null());
  EXPECT_EQ(appeler(commandes, "delete_vault_file", {{"nom", "a.txt"}}, &r), "");
  EXPECT_TRUE(r.is_null());
  EXPECT_FALSE(fs::exists(bac.donnees / "coffre-fort" / "a.txt"));
  // Ten commands ran and seven of them started the opener. save_backup is among the three that do
  // not, as the SaveBackup tests also expect.
  EXPECT_EQ(bac.appelsOuvreur().size(), 7u);
}

// The roles that may use each host command, written out from the roles' modules: the vault
// belongs to the legal documents, backups to the settings, relay lots to the messages, PDF and
// HTML reports to the reports; receipts, invoices, CSV exports and the platform's name serve
// every role. A command missing here fails the tests below.
const std::map<std::string, std::set<std::string_view>, std::less<>>& rolesAdmis() {
  // The sets hold views of the role names, not copies, so the constants must outlive this static
  // table.
  static const std::set<std::string_view> tous{kProprietaire, kGerant, kVendeur, kComptable,
                                               kConsultant};
  static const std::map<std::string, std::set<std::string_view>, std::less<>> table{
      {"delete_vault_file", {kProprietaire, kGerant}},
      {"open_vault_file", {kProprietaire, kGerant}},
      {"save_vault_file", {kProprietaire, kGerant}},
      {"open_backup_folder", {kProprietaire}},
      {"save_backup", {kProprietaire}},
      {"save_relais_lot", {kProprietaire, kGerant, kVendeur}},
      {"open_report_document", {kProprietaire, kGerant, kComptable, kConsultant}},
      {"save_report_pdf", {kProprietaire, kGerant, kComptable, kConsultant}},
      {"open_commercial_document", tous},
      {"save_report_csv", tous},
      {"platform_name", tous},
  };
  return table;
}

// Given to the server in its options and sent by fenetre in the X-Kelvo-Hote header; the two must
// be the same.
constexpr const char* kJetonDeLaFenetre = "jeton-de-la-fenetre";

// The real host commands behind the real server, with one user of each role and an owner
// whose PIN makes sign-in required. Each command notes its name when it runs.
class DroitsDesCommandes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The users are stored and the commands wrapped before the server starts, since both tables
    // must be complete when the first request arrives.
    store_ = Store::ouvrir(bac_.tmp.chemin / "kelvo-dubri.sqlite");
    nlohmann::json utilisateurs = nlohmann::json::array();
    utilisateurs.push_back({{"id", "avec-pin"},
                            {"role", kProprietaire},
                            {"statut", "Actif"},
                            {"pinSel", "a"},
                            {"pinEmpreinte", "b"}});
    for (const Role& role : roles()) {
      utilisateurs.push_back({{"id", idDe(role.nom)}, {"role", role.nom}, {"statut", "Actif"}});
    }
    ASSERT_TRUE(store_->ecrireTexte(cles::utilisateurs, utilisateurs.dump()));
    CommandesHote commandes = commandesDeLHote(bac_.reglages());
    for (auto& [nom, commande] : commandes) {
      // The init-capture copies the original handler before the assignment replaces it; a wrapper
      // that looked it up at call time would find itself and never end. The name is noted before
      // the handler runs, so a command that refuses its arguments still counts as reached.
      commande.traiter = [this, nom, traiter = commande.traiter](const nlohmann::json& a) {
        {
          // Handlers run outside the test's own thread, so the list is guarded. The lock is
          // released before the command itself runs.
          std::lock_guard verrou(mutex_);
          appels_.push_back(nom);
        }
        return traiter(a);
      };
    }
    Routes routes;
    // Signs the session in as the given user, without a PIN: the check under test comes after.
    routes.actions["seConnecter"] = {[](Contexte& contexte, const nlohmann::json& arguments) {
                                       contexte.utilisateurId = arguments.value("id", "");
                                       return nlohmann::json::object();
                                     },
                                     "", "", true};
    serveur_ =
        std::make_unique<ServeurLocal>(*store_, horloge_, std::move(routes), std::move(commandes),
                                       OptionsServeur{0, kJetonDeLaFenetre, false});
    serveur_->demarrer();
  }

  // The wrappers use mutex_ and appels_, which are declared after serveur_ and would be destroyed
  // before it. Destroying the server here ends it while both still exist.
  void TearDown() override { serveur_.reset(); }

  // Builds both the id stored in SetUp and the one used to sign in, so the two always match.
  static std::string idDe(std::string_view role) { return "u-" + std::string(role); }

  // The headers of the window, in a new session signed in as `utilisateur` ("" for nobody).
  httplib::Headers fenetre(const std::string& utilisateur) {
    httplib::Client client("127.0.0.1", serveur_->port());
    const std::string adresse = serveur_->adresseDeConnexion();
    // Keeps only the path and query, since the client already has host and port. This first visit
    // opens the session and returns its cookie.
    const auto ouverture = client.Get(adresse.substr(adresse.find("/?jeton=")));
    // Empty headers mean that the visit or the sign-in failed; callers can test for that before
    // going on.
    if (!ouverture) return {};
    const std::string cookie = ouverture->get_header_value("Set-Cookie");
    // Only the part before the first semicolon goes back to the server: from a=b; Path=/ it keeps
    // a=b.
    httplib::Headers entetes{{"Cookie", cookie.substr(0, cookie.find(';'))},
                             {"Origin", serveur_->origine()},
                             {"X-Kelvo-Hote", kJetonDeLaFenetre}};
    if (!utilisateur.empty()) {
      // The sign-in is posted with the session's own cookie, so the headers returned afterwards
      // stand for the signed-in user.
      const auto connexion =
          client.Post("/api/actions/seConnecter", entetes,
                      nlohmann::json{{"id", utilisateur}}.dump(), "application/json");
      if (!connexion || connexion->status != 200) return {};
    }
    return entetes;
  }

  httplib::Result appeler(const httplib::Headers& entetes, const std::string& commande,
                          const nlohmann::json& arguments) {
    // A new client for each call is enough, because the session travels in the headers and not in
    // the connection.
    httplib::Client client("127.0.0.1", serveur_->port());
    return client.Post("/hote/" + commande, entetes, arguments.dump(), "application/json");
  }

  // The commands that ran since the last call.
  std::vector<std::string> appels() {
    std::lock_guard verrou(mutex_);
    // Reading also empties the list, so each check sees only the calls made since the one before.
    return std::exchange(appels_, {});
  }

  // Declared first and so destroyed last: the store's database file lies inside this sandbox.
  BacASable bac_;
  Horloge horloge_ = horlogeFixe(1'717'165'501'123);
  std::unique_ptr<Store> store_;
  std::unique_ptr<ServeurLocal> serveur_;
  std::mutex mutex_;
  std::vector<std::string> appels_;
};

std::string erreurDe(const httplib::Result& reponse) {
  // Needs a response whose body is a JSON object, since value() throws on any other kind. The text
  // is empty when the object has no erreur key.
  return nlohmann::json::parse(reponse->body, nullptr, false).value("erreur", "");
}

TEST_F(DroitsDesCommandes, ChaqueCommandeNeSertQueLesRolesDeSesEcrans) {
  std::set<std::string> servies;
  // The names are compared both ways, so a new command without a row and a row without a command
  // each fail. Only names are read from this table; the calls go to the fixture's own.
  for (const auto& [nom, commande] : commandesDeLHote()) {
    servies.insert(nom);
    EXPECT_TRUE(rolesAdmis().contains(nom)) << nom << " : qui peut s'en servir ?";
  }
  for (const auto& [nom, admis] : rolesAdmis()) {
    EXPECT_TRUE(servies.contains(nom)) << nom << " n'est plus servie";
  }
  for (const Role& role : roles()) {
    const httplib::Headers entetes = fenetre(idDe(role.nom));
    ASSERT_FALSE(entetes.empty()) << role.nom;
    for (const std::string& nom : servies) {
      SCOPED_TRACE(std::string(role.nom) + " → " + nom);
      // Empty arguments are enough, as the role is checked before the command runs. Most commands
      // then refuse for a missing argument, which still proves that the role got through.
      const auto reponse = appeler(entetes, nom, nlohmann::json::object());
      ASSERT_TRUE(reponse);
      const auto admis = rolesAdmis().find(nom);
      // A command with no row in the table is treated as closed to every role, so it fails here if
      // the server lets someone in.
      if (admis != rolesAdmis().end() && admis->second.contains(role.nom)) {
        // Past the check, the command runs and answers, or refuses its missing arguments.
        EXPECT_NE(reponse->status, 403) << erreurDe(reponse);
        EXPECT_EQ(appels(), std::vector<std::string>{nom});
      } else {
        EXPECT_EQ(reponse->status, 403);
        EXPECT_EQ(erreurDe(reponse), kModuleInterdit);
        EXPECT_TRUE(appels().empty());
      }
    }
  }
}

TEST_F(DroitsDesCommandes, PersonneNAtteintUneCommandeSansSeConnecter) {
  // A real session with its cookie and the window's header, lacking only a user: the answer must
  // therefore be 401, to sign in, and not 403.
  const httplib::Headers entetes = fenetre("");
  ASSERT_FALSE(entetes.empty());
  for (const auto& [nom, commande] : commandesDeLHote()) {
    const auto reponse = appeler(entetes, nom, nlohmann::json::object());
    ASSERT_TRUE(reponse) << nom;
    EXPECT_EQ(reponse->status, 401) << nom;
    EXPECT_EQ(erreurDe(reponse), kConnexionRequise) << nom;
  }
  EXPECT_TRUE(appels().empty());
}

TEST_F(DroitsDesCommandes, UnRoleRefuseNeTouchePasAuxFichiers) {
  const auto coffre = bac_.donnees / "coffre-fort";
  fs::create_directories(coffre);
  ecrireFichier(coffre / "statuts.pdf", "%PDF-1.4");
  // A valid backup, so that the refusal can come only from the role; the owner sends the very same
  // one at the end.
  const nlohmann::json sauvegarde{{"contenu", "{\"format\":\"rondex-sauvegarde\"}"},
                                  {"horodatage", "2024-05-31-142501"},
                                  {"motif", "manuelle"}};
  const auto dossierDesSauvegardes = bac_.documents / "KELVO Sauvegardes";

  const httplib::Headers vendeur = fenetre(idDe(kVendeur));
  // The refused calls come first, because the allowed ones below delete the file and create the
  // folder whose state is checked here.
  auto reponse = appeler(vendeur, "delete_vault_file", {{"nom", "statuts.pdf"}});
  ASSERT_TRUE(reponse);
  EXPECT_EQ(reponse->status, 403);
  EXPECT_EQ(lireFichier(coffre / "statuts.pdf"), "%PDF-1.4");
  reponse = appeler(vendeur, "save_vault_file", {{"nom", "statuts.pdf"}, {"base64", "eA=="}});
  EXPECT_EQ(reponse->status, 403);
  EXPECT_EQ(lireFichier(coffre / "statuts.pdf"), "%PDF-1.4");
  const httplib::Headers gerant = fenetre(idDe(kGerant));
  EXPECT_EQ(appeler(gerant, "save_backup", sauvegarde)->status, 403);
  EXPECT_EQ(appeler(gerant, "open_backup_folder", nlohmann::json::object())->status, 403);
  EXPECT_FALSE(fs::exists(dossierDesSauvegardes));
  EXPECT_TRUE(bac_.appelsOuvreur().empty());

  // The same request as the seller's now succeeds, which shows that the 403 was due to the role
  // and not to the request.
  reponse = appeler(gerant, "delete_vault_file", {{"nom", "statuts.pdf"}});
  EXPECT_EQ(reponse->status, 200) << erreurDe(reponse);
  EXPECT_FALSE(fs::exists(coffre / "statuts.pdf"));
  reponse = appeler(fenetre(idDe(kProprietaire)), "save_backup", sauvegarde);
  EXPECT_EQ(reponse->status, 200) << erreurDe(reponse);
  EXPECT_EQ(entrees(dossierDesSauvegardes / "KELVO DUBRI"),
            std::vector<std::string>{"sauvegarde-2024-05-31-142501.json"});
}

}  // namespace
}  // namespace kelvo
