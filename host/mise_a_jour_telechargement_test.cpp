/*
 * Exercises the address filter, the text fetch and the package download against a real HTTP server
 * running on a thread of the test process. ServeurDeTest supplies the addresses, kLocal opens
 * plain http towards it, and paire() provides the matching key and signatures. The download tests
 * give each case its own temporary folder, so that the files left behind can be counted. Successes
 * are checked down to the bytes and the order of events; refusals by a word of the French message
 * and, for packages, by an empty folder.
 */
#include "host/mise_a_jour_telechargement.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "host/dossier_temporaire_test.hpp"
#include "host/mise_a_jour_test.hpp"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using namespace essai_mise_a_jour;
using Nature = EvenementTelechargement::Nature;

// A plain http server on 127.0.0.1 serving a package, once with its size announced and once
// in chunks without it, a manifest that points at it, and nothing else (404).
class ServeurDeTest {
 public:
  explicit ServeurDeTest(std::string paquet) : paquet_(std::move(paquet)) {
    serveur_.Get("/paquet", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(paquet_, "application/octet-stream");
    });
    // The package leaves in pieces of at most 1000 bytes: 200 calls for its 200,000 bytes, then
    // one more at offset 200,000 that ends the response. No total size is announced, which is the
    // case the download must report as unknown.
    serveur_.Get("/paquet-en-morceaux", [this](const httplib::Request&, httplib::Response& r) {
      r.set_chunked_content_provider(
          "application/octet-stream", [this](std::size_t debut, httplib::DataSink& sortie) {
            if (debut < paquet_.size()) {
              const std::size_t n = std::min<std::size_t>(1000, paquet_.size() - debut);
              sortie.write(paquet_.data() + debut, n);
            } else {
              sortie.done();
            }
            return true;
          });
    });
    serveur_.Get("/mises-a-jour/dubri.json", [this](const httplib::Request&, httplib::Response& r) {
      r.set_content(manifeste, "application/json");
    });
    // The port is bound before the thread starts, so adresse() is right as soon as the constructor
    // returns. Letting the system choose the port avoids clashes between test runs.
    port_ = serveur_.bind_to_any_port("127.0.0.1");
    fil_ = std::thread([this] { serveur_.listen_after_bind(); });
  }
  ~ServeurDeTest() {
    // stop makes the listening call return; without it the join would wait forever, and a thread
    // destroyed without being joined would end the program.
    serveur_.stop();
    fil_.join();
  }
  std::string adresse(std::string_view chemin) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(chemin);
  }
  // Read by the server's thread when a request comes, so a test sets it before fetching.
  std::string manifeste;

 private:
  std::string paquet_;
  httplib::Server serveur_;
  int port_ = 0;
  std::thread fil_;
};

std::string paquetDeTest() {
  std::string p;
  // The bytes run 0, 131, 11 and so on, repeating every 251 positions. They include zeros and
  // values above 127, which would expose any handling as text, and since 1000 is not a multiple of
  // 251, swapping two neighbouring pieces of 1000 bytes would change the content.
  for (int i = 0; i < 200'000; ++i) p.push_back(static_cast<char>(i * 131 % 251));
  return p;
}

// Keeps the default size ceiling; the tests that need a lower one copy this and change it.
const OptionsReseau kLocal{.httpBoucleLocalePermis = true};

// directory_iterator also lists names that begin with a dot, as the temporary packages do, so a
// forgotten one is seen.
std::vector<fs::path> fichiersDe(const fs::path& dossier) {
  std::vector<fs::path> f;
  for (const auto& e : fs::directory_iterator(dossier)) f.push_back(e.path());
  return f;
}

TEST(AdressesDeMiseAJour, SeulHttpsEstPermisHorsDuServeurLocalDesTests) {
  struct Cas {
    std::string_view adresse;
    bool production;
    bool essais;
  };
  const std::vector<Cas> cas = {
      {"https://exemple.org/p.deb", true, true},
      {"https://", false, false},
      {"https:///p", false, false},
      {"http://exemple.org/p.deb", false, false},
      {"http://127.0.0.1:8080/p", false, true},
      {"http://127.0.0.1.exemple.org/p", false, false},
      {"http://localhost:8080/p", false, false},
      {"ftp://exemple.org/p", false, false},
      {"file:///etc/passwd", false, false},
      {"HTTPS://exemple.org/p", false, false},
      {"https://exemple.org/p q", false, false},
      {"https://exemple.org/p\r\nX: y", false, false},
      {"", false, false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(adresseTelechargeable(c.adresse, OptionsReseau{}), c.production) << c.adresse;
    EXPECT_EQ(adresseTelechargeable(c.adresse, kLocal), c.essais) << c.adresse;
  }
}

TEST(RecuperationDuManifeste, LeManifesteServiEstLuEtLesFautesSontDites) {
  ServeurDeTest serveur(paquetDeTest());
  serveur.manifeste = R"({"version":"9.0","plateformes":{}})";
  const auto lu = recupererTexte(serveur.adresse("/mises-a-jour/dubri.json"), kLocal);
  ASSERT_TRUE(lu.texte) << lu.erreur;
  EXPECT_EQ(*lu.texte, serveur.manifeste);

  // No route matches this path, so the server answers 404 and the status must appear in the
  // message.
  const auto absent = recupererTexte(serveur.adresse("/absent.json"), kLocal);
  EXPECT_FALSE(absent.texte);
  EXPECT_NE(absent.erreur.find("404"), std::string::npos) << absent.erreur;

  // The address that worked above is refused under the default options, before any connection is
  // made.
  const auto clair = recupererTexte(serveur.adresse("/mises-a-jour/dubri.json"), OptionsReseau{});
  EXPECT_FALSE(clair.texte);
  EXPECT_NE(clair.erreur.find("https"), std::string::npos) << clair.erreur;

  OptionsReseau petit = kLocal;
  // One byte less than the body, the closest limit that must still refuse it.
  petit.tailleMaximum = serveur.manifeste.size() - 1;
  const auto long_ = recupererTexte(serveur.adresse("/mises-a-jour/dubri.json"), petit);
  EXPECT_FALSE(long_.texte);
  EXPECT_NE(long_.erreur.find("taille"), std::string::npos) << long_.erreur;

  // Nothing listens on port 1.
  const auto injoignable = recupererTexte("http://127.0.0.1:1/x", kLocal);
  EXPECT_FALSE(injoignable.texte);
  EXPECT_FALSE(injoignable.erreur.empty());
}

TEST(TelechargementDuPaquet, UnPaquetAuthentiqueArriveVerifieAvecSesEvenements) {
  const std::string paquet = paquetDeTest();
  ServeurDeTest serveur(paquet);
  const std::string signature = paire().signer(paquet);
  struct Cas {
    std::string chemin;
    std::optional<std::uint64_t> totalAnnonce;
  };
  // The same bytes are served both ways, so the announced total is the only expected difference:
  // 200,000 for the first, none for the second.
  for (const Cas& c : {Cas{"/paquet", paquet.size()}, Cas{"/paquet-en-morceaux", std::nullopt}}) {
    DossierTemporaire dossier;
    std::vector<EvenementTelechargement> evenements;
    const auto t = telechargerPaquet(
        {serveur.adresse(c.chemin), signature}, paire().cle, dossier.chemin,
        [&](const EvenementTelechargement& e) { evenements.push_back(e); }, kLocal);
    ASSERT_TRUE(t.fichier) << c.chemin << " : " << t.erreur;
    EXPECT_EQ(t.fichier->parent_path(), dossier.chemin);
    EXPECT_EQ(lireTout(*t.fichier), paquet);
    // The verified package is alone in the folder: no second temporary file stays beside it.
    EXPECT_EQ(fichiersDe(dossier.chemin).size(), 1u);

    // One start, at least one piece and one end. This is an assertion that stops the test, since
    // front and back need a list that isn't empty.
    ASSERT_GE(evenements.size(), 3u);
    EXPECT_EQ(evenements.front().nature, Nature::Debut);
    EXPECT_EQ(evenements.front().longueurTotale, c.totalAnnonce) << c.chemin;
    EXPECT_EQ(evenements.back().nature, Nature::Fin);
    std::uint64_t recus = 0;
    // Skips the first and last events, checked above; the sizes of the pieces in between must add
    // up to the whole package.
    for (std::size_t i = 1; i + 1 < evenements.size(); ++i) {
      EXPECT_EQ(evenements[i].nature, Nature::Progres);
      recus += evenements[i].longueurMorceau;
    }
    EXPECT_EQ(recus, paquet.size());
  }
  EXPECT_EQ(nomEvenement(Nature::Debut), "Started");
  EXPECT_EQ(nomEvenement(Nature::Progres), "Progress");
  EXPECT_EQ(nomEvenement(Nature::Fin), "Finished");
}

TEST(TelechargementDuPaquet, UnPaquetRefuseNeLaisseAucunFichierNiFin) {
  const std::string paquet = paquetDeTest();
  ServeurDeTest serveur(paquet);
  const std::string bonne = paire().signer(paquet);
  // A well-formed signature by the right key, but over one byte more than what is served, so only
  // the comparison with the content can refuse it.
  const std::string autre = paire().signer(paquet + "x");
  OptionsReseau petit = kLocal;
  // At 199,999 bytes the refusal falls on the last piece, after earlier ones may have been
  // written, so there can be a partly filled file to remove.
  petit.tailleMaximum = paquet.size() - 1;
  struct Cas {
    std::string nom;
    PaquetPublie publie;
    OptionsReseau options;
    std::string motAttendu;
  };
  // The cases stop at different stages: the last before the temporary file is created, the 404 and
  // the size limit during the transfer, and the two signatures after a complete download.
  const std::vector<Cas> cas = {
      {"signature d'un autre fichier",
       {serveur.adresse("/paquet"), autre},
       kLocal,
       "ne correspond pas"},
      {"signature illisible",
       {serveur.adresse("/paquet"), "untrusted comment: x\n"},
       kLocal,
       "illisible"},
      {"paquet absent", {serveur.adresse("/absent"), bonne}, kLocal, "404"},
      {"paquet trop grand", {serveur.adresse("/paquet"), bonne}, petit, "taille"},
      {"http hors des essais", {serveur.adresse("/paquet"), bonne}, OptionsReseau{}, "https"},
  };
  for (const auto& c : cas) {
    DossierTemporaire dossier;
    bool fini = false;
    const auto t = telechargerPaquet(
        c.publie, paire().cle, dossier.chemin,
        [&](const EvenementTelechargement& e) { fini = fini || e.nature == Nature::Fin; },
        c.options);
    EXPECT_FALSE(t.fichier) << c.nom;
    EXPECT_NE(t.erreur.find(c.motAttendu), std::string::npos) << c.nom << " : " << t.erreur;
    EXPECT_FALSE(fini) << c.nom;
    // The temporary file is removed as telechargerPaquet returns, so the folder can be inspected
    // at once.
    EXPECT_TRUE(fichiersDe(dossier.chemin).empty()) << c.nom;
  }
}

}  // namespace
}  // namespace kelvo
