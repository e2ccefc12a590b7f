// The Store under a disk that fails: each write, sync or truncation of a write refused in turn,
// once or for good, must leave a refused call, a whole file and the values of before, or the
// whole write.
#include "core/vfs_pannes_test.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/cles.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

// Sales by client, with a summary kept by triggers: the derived rows must follow each write.
TableDerivee tableParClient() {
  TableDerivee t;
  t.nom = "pannes_ventes";
  t.cle = std::string(cles::ventes);
  t.colonnes = {"client TEXT", "montant INTEGER"};
  t.resumes = {"pannes_totaux"};
  t.schema = R"(
CREATE TABLE IF NOT EXISTS pannes_totaux(client TEXT PRIMARY KEY, total INTEGER NOT NULL);
CREATE TRIGGER IF NOT EXISTS pannes_ajout AFTER INSERT ON pannes_ventes BEGIN
  INSERT INTO pannes_totaux(client, total) VALUES(NEW.client, NEW.montant)
  ON CONFLICT(client) DO UPDATE SET total = total + excluded.total;
END;
CREATE TRIGGER IF NOT EXISTS pannes_retrait AFTER DELETE ON pannes_ventes BEGIN
  UPDATE pannes_totaux SET total = total - OLD.montant WHERE client = OLD.client;
  DELETE FROM pannes_totaux WHERE client = OLD.client AND total = 0;
END;
)";
  t.deriver = [](const Fiche& f, LignesDerivees& lignes) {
    const auto j = nlohmann::json::parse(f.json, nullptr, false);
    if (!j.is_object() || !j.contains("client")) return;
    lignes.ajouter({j.value("client", std::string()), j.value("montant", std::int64_t{0})});
  };
  return t;
}

Fiche vente(const std::string& id, const std::string& client, std::int64_t montant) {
  // A long note spreads a record over several pages, so that a write is many page writes.
  return Fiche{
      id,
      nlohmann::json{
          {"id", id}, {"client", client}, {"montant", montant}, {"note", std::string(6000, 'n')}}
          .dump()};
}

std::int64_t totalDe(const Store& store, const std::string& client) {
  return store.lireEntier("SELECT total FROM pannes_totaux WHERE client = ?1", {client}, -1);
}

std::vector<std::string> ecartsParClient(const Store& store) {
  store.deriver(tableParClient());
  return store.ecartsDerivee("pannes_ventes");
}

void preparerVentes(Store& store) {
  store.deriver(tableParClient());
  ASSERT_TRUE(store.insererEnTete(cles::ventes, {vente("v1", "awa", 100), vente("v2", "ali", 50)}));
  ASSERT_TRUE(store.ecrireTexte(cles::structure, R"({"nom":"Boutique"})"));
}

// A committed write first, so that the WAL holds a transaction when the write under test starts.
void premiereEcriture(Store& store) {
  ASSERT_TRUE(store.ecrireTexte(cles::pays, R"({"code":"NE"})"));
}

// One write of the sales under test, from the same two sales each time; `ecriture` answers
// whether the Store took it.
pannes::Scenario surLesVentes(std::function<bool(Store&)> ecriture,
                              std::function<bool(const Store&)> complete) {
  pannes::Scenario s;
  s.preparer = preparerVentes;
  s.ouverture = premiereEcriture;
  s.operation = [ecriture](Store& store) {
    store.deriver(tableParClient());
    if (!ecriture(store)) throw ErreurStockage();
  };
  s.complete = std::move(complete);
  s.ecarts = ecartsParClient;
  return s;
}

pannes::Scenario ajoutDeFiches() {
  return surLesVentes(
      [](Store& store) {
        return store.insererEnTete(cles::ventes, {vente("v3", "awa", 7), vente("v4", "musa", 9)});
      },
      [](const Store& store) {
        return store.compter(cles::ventes) == 4 && store.ficheParId(cles::ventes, "v4") &&
               totalDe(store, "awa") == 107 && totalDe(store, "musa") == 9;
      });
}

TEST(StoreSousPannes, UnAjoutDeFichesEstEntierOuAbsent) {
  DossierTemporaire dossier;
  pannes::balayer(dossier.chemin(), ajoutDeFiches());
}

// Not yet kept: when the sync of a commit fails, SQLite reports the write refused and the Store
// forgets it, but the commit's frames stay in the WAL. If the program then ends while the disk
// still refuses (the checkpoint at closing fails too), the next opening replays them: the
// refused write is there after a restart. Run with --gtest_also_run_disabled_tests.
TEST(StoreSousPannes, DISABLED_UneEcritureRefuseeNeRevientPasApresUnRedemarrage) {
  DossierTemporaire dossier;
  pannes::balayer(dossier.chemin(), ajoutDeFiches(), {{"jusqu'à la fermeture", true, true}});
}

TEST(StoreSousPannes, UnRemplacementEnPlaceEstEntierOuAbsent) {
  DossierTemporaire dossier;
  pannes::balayer(
      dossier.chemin(),
      surLesVentes(
          [](Store& store) { return store.remplacerFiche(cles::ventes, vente("v1", "ali", 30)); },
          [](const Store& store) {
            return totalDe(store, "ali") == 80 && totalDe(store, "awa") == -1;
          }));
}

// A restore rewrites every key in one transaction: nothing of the new values without all.
TEST(StoreSousPannes, UnRemplacementDeToutesLesValeursEstEntierOuAbsent) {
  DossierTemporaire dossier;
  pannes::balayer(dossier.chemin(),
                  surLesVentes(
                      [](Store& store) {
                        const std::string ventes = "[" + vente("n1", "zara", 5).json + "]";
                        return store.remplacerValeurs(
                            {std::string(cles::structure)},
                            {{std::string(cles::ventes), ventes},
                             {std::string(cles::clients), R"([{"id":"c1","nom":"Zara"}])"}});
                      },
                      [](const Store& store) {
                        return store.compter(cles::ventes) == 1 &&
                               store.ficheParId(cles::ventes, "n1") &&
                               !store.texte(cles::structure) && store.compter(cles::clients) == 1 &&
                               totalDe(store, "zara") == 5 && totalDe(store, "awa") <= 0;
                      }));
}

}  // namespace
}  // namespace kelvo
