// The program's own backup, streamed from the Store into the backup folder, on a disk that
// fills up while it is written: the call refuses with the system's words, no cut-short file is
// left under the final name or as a temporary one, and an earlier backup of that name is kept
// byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "core/cles.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "host/bac_a_sable_test.hpp"
#include "host/commandes_sauvegardes.hpp"
#include "protection/sauvegarde_flux.hpp"

namespace kelvo {
namespace {

constexpr std::int64_t kInstant = 1717165501123;  // 2024-05-31T14:25:01.123Z

// Streams the Store's backup into the descriptor the folder gives, as the program does; when
// `plein`, the descriptor is first turned into one of /dev/full, whose writes all fail ENOSPC.
std::function<void(int)> ecrireLaSauvegarde(const Store& store, bool plein) {
  return [&store, plein](int fichier) {
    if (plein) {
      const int disque = ::open("/dev/full", O_WRONLY);
      ASSERT_GE(disque, 0);
      ASSERT_EQ(::dup2(disque, fichier), fichier);
      ::close(disque);
    }
    SortieFichierSauvegarde sortie(fichier);
    ecrireSauvegardeEnFlux(store, horlogeFixe(kInstant), sortie);
    sortie.terminer();
  };
}

TEST(SauvegardeSurDisquePlein, RefuseeSansFichierTronqueEtLaPrecedenteIntacte) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full absent";
  DossierTemporaire donnees;
  auto store = Store::ouvrir(donnees.chemin / "kelvo.sqlite");
  ASSERT_TRUE(store->ecrireTexte(cles::structure, R"({"nom":"Boutique"})"));
  const struct {
    const char* cas;
    bool precedente;  // a backup of the same name is there before
  } cas[] = {{"nouveau nom", false}, {"même nom qu'une sauvegarde gardée", true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    BacASable bac;
    const auto reglages = bac.reglages();
    std::string avant;
    std::vector<std::string> noms;
    if (c.precedente) {
      const auto ecrite =
          ecrireFichierSauvegarde(reglages, "5", "manuelle", ecrireLaSauvegarde(*store, false));
      avant = lireFichier(ecrite.path);
      ASSERT_FALSE(avant.empty());
      noms = {"sauvegarde-5.json"};
    }
    // The backup grows past the first buffer, so that writes fail before the end too.
    ASSERT_TRUE(store->ecrireTexte(
        cles::clients, std::string(R"([{"id":"c1","nom":")") + std::string(200000, 'x') + "\"}]"));
    const std::string refus = refusDe([&] {
      ecrireFichierSauvegarde(reglages, "5", "manuelle", ecrireLaSauvegarde(*store, true));
    });
    EXPECT_NE(refus.find(std::strerror(ENOSPC)), std::string::npos) << refus;
    const auto dossier = bac.documents / "KELVO Sauvegardes" / "KELVO DUBRI";
    EXPECT_EQ(entrees(dossier), noms) << "neither a cut-short file nor a temporary one";
    if (c.precedente) {
      EXPECT_EQ(lireFichier(dossier / "sauvegarde-5.json"), avant);
    }
    ASSERT_TRUE(store->supprimer(cles::clients));
  }
}

}  // namespace
}  // namespace kelvo
