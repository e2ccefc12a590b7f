// Backups under a failing disk: a restore whose writes are refused one after the other, and a
// backup whose output refuses its bytes. A refused restore leaves the data of before, whole;
// a backup that could not be written is never reported written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "analyse/multi_entreprises.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/vfs_pannes_test.hpp"
#include "protection/import_entite.hpp"
#include "protection/sauvegarde.hpp"
#include "protection/sauvegarde_flux.hpp"
#include "protection/sortie_texte_test.hpp"

namespace kelvo {
namespace {

constexpr std::int64_t kInstant = 1717165501123;  // 2024-05-31T14:25:01.123Z

// An output whose medium fills up at byte `limite`: what fits is kept, then every write raises
// as the file output does.
struct SortiePleine final : SortieSauvegarde {
  explicit SortiePleine(std::size_t l) : limite(l) {}
  std::size_t limite;
  std::string texte;
  void ajouter(std::string_view octets) override {
    const std::size_t place = limite - std::min(limite, texte.size());
    texte.append(octets.substr(0, place));
    if (octets.size() > place) throw ErreurMetier("No space left on device");
  }
  void reecrire(std::uint64_t position, std::string_view octets) override {
    if (position + octets.size() > limite) throw ErreurMetier("No space left on device");
    texte.replace(position, octets.size(), octets);
  }
};

// Sales kept as rows, a few raw values, and the bookkeeping keys a backup leaves out.
void remplir(Store& store, const std::string& prefixe, int ventes) {
  std::vector<Fiche> fiches;
  for (int i = 0; i < ventes; ++i) {
    const std::string id = prefixe + std::to_string(i);
    fiches.push_back({id, R"({"id":")" + id + R"(","total":)" + std::to_string(i * 7) +
                              R"(,"note":")" + std::string(900, 'n') + "\"}"});
  }
  ASSERT_TRUE(store.insererEnTete(cles::ventes, fiches));
  ASSERT_TRUE(store.ecrireTexte(cles::structure, R"({"nom":"Boutique )" + prefixe + "\"}"));
  ASSERT_TRUE(store.ecrireTexte(cles::sauvegardeAutoActive, R"("oui")"));
}

std::map<std::string, std::string> sansSuivi(std::map<std::string, std::string> valeurs) {
  std::erase_if(valeurs, [](const auto& v) { return estCleDeSuivi(v.first); });
  return valeurs;
}

TEST(SauvegardeSousPannes, UneRestaurationEstEntiereOuAbsente) {
  DossierTemporaire dossier;
  const Horloge horloge = horlogeFixe(kInstant);
  SortieTexte fichier;
  std::map<std::string, std::string> restauree;
  {
    auto source = Store::ouvrir(dossier / "source.sqlite");
    remplir(*source, "r", 40);
    ASSERT_TRUE(source->ecrireTexte(cles::clients, R"([{"id":"c1","nom":"Zara"}])"));
    ecrireSauvegardeEnFlux(*source, horloge, fichier);
    restauree = sansSuivi(pannes::photo(*source));
  }
  const LectureSauvegarde lecture = lireSauvegarde(fichier.texte, std::nullopt);
  pannes::Scenario s;
  s.preparer = [](Store& store) { remplir(store, "a", 25); };
  // The daily backup's date is written on opening: the WAL holds a transaction already.
  s.ouverture = [](Store& store) {
    ASSERT_TRUE(store.ecrireTexte(cles::sauvegardeDerniere, R"("2024-05-01T08:00:00.000Z")"));
  };
  s.operation = [&](Store& store) { restaurerSauvegarde(store, lecture); };
  s.complete = [&](const Store& store) { return sansSuivi(pannes::photo(store)) == restauree; };
  pannes::balayer(dossier.chemin(), s);
}

// Bringing another business in from its backup file: stored, or refused with nothing stored.
TEST(SauvegardeSousPannes, UnImportDEntrepriseEstEnregistreOuRefuse) {
  DossierTemporaire dossier;
  const Horloge horloge = horlogeFixe(kInstant);
  SortieTexte fichier;
  {
    auto autre = Store::ouvrir(dossier / "autre.sqlite");
    remplir(*autre, "b", 10);
    ecrireSauvegardeEnFlux(*autre, horloge, fichier);
  }
  const EntreesDeSauvegarde lue = lireEntreesDeSauvegarde(fichier.texte, std::nullopt);
  pannes::Scenario s;
  s.preparer = [](Store& store) { remplir(store, "a", 5); };
  s.ouverture = [](Store& store) {
    ASSERT_TRUE(store.ecrireTexte(cles::sauvegardeDerniere, R"("2024-05-01T08:00:00.000Z")"));
  };
  s.operation = [&](Store& store) { importerEntite(store, horloge, lue.donnees, lue.creeLe); };
  s.complete = [](const Store& store) {
    const std::vector<Entite> entites = lireEntites(store);
    return entites.size() == 1 && entites.front().nom == "Boutique b";
  };
  pannes::balayer(dossier.chemin(), s);
}

// A backup cut short at any byte raises the output's error: never a backup reported written.
TEST(SauvegardeSousPannes, UneSortiePleineFaitEchouerLaSauvegarde) {
  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier / "donnees.sqlite");
  remplir(*store, "v", 30);
  const Horloge horloge = horlogeFixe(kInstant);
  SortieTexte entiere;
  ecrireSauvegardeEnFlux(*store, horloge, entiere);
  const std::size_t taille = entiere.texte.size();
  const auto avant = pannes::photo(*store);
  // The first bytes, a spread over the records, and the last ones (the digest is written into
  // its place at the end, by reecrire).
  std::vector<std::size_t> limites{0, 1, 2, 63, 64, 65, taille - 2, taille - 1};
  for (std::size_t l = 101; l < taille; l += 997) limites.push_back(l);
  for (const std::size_t limite : limites) {
    SCOPED_TRACE("plein à l'octet " + std::to_string(limite) + " sur " + std::to_string(taille));
    SortiePleine sortie(limite);
    EXPECT_THROW(ecrireSauvegardeEnFlux(*store, horloge, sortie), ErreurMetier);
  }
  EXPECT_EQ(pannes::photo(*store), avant) << "a failed backup changes nothing in the Store";
}

// The file output on a full device (/dev/full answers every write with ENOSPC).
TEST(SauvegardeSousPannes, UnFichierSurUnDisquePleinLeveLErreurDuSysteme) {
  const int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "/dev/full absent";
  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier / "donnees.sqlite");
  remplir(*store, "v", 5);
  {
    SortieFichierSauvegarde sortie(fd);
    try {
      ecrireSauvegardeEnFlux(*store, horlogeFixe(kInstant), sortie);
      sortie.terminer();
      ADD_FAILURE() << "a backup to a full disk was reported written";
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), std::strerror(ENOSPC));
    }
  }
  ::close(fd);
}

}  // namespace
}  // namespace kelvo
