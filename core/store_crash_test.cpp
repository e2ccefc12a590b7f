// A process killed in the middle of a write must leave the database whole: each value as it was
// before that write or as it is after it, every write that returned still there, and the derived
// tables in step with their records.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>

#include "core/cles.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

constexpr std::uint64_t kGraine = 20250314;
constexpr int kTours = 300;
constexpr std::size_t kJournalMax = 20;

enum class Sorte { enTete, enTeteLimite, remplacer, retirer, collection, texte, supprimer };

struct Operation {
  Sorte genre;
  std::string_view cle;
  std::vector<Fiche> fiches;
  std::string id;     // remplacer, retirer
  std::string texte;  // texte
};

// The values the operations are drawn from: the ids of a key's records.
using IdsDe = std::function<std::vector<std::string>(std::string_view)>;

Fiche nouvelleFiche(std::uint64_t index, int n, std::mt19937_64& alea) {
  std::string id = "v" + std::to_string(index) + "-" + std::to_string(n);
  std::string remplissage(alea() % 3000, static_cast<char>('a' + alea() % 26));
  return Fiche{id, R"({"id":")" + id + R"(","n":)" + std::to_string(index) + R"(,"p":")" +
                       remplissage + "\"}"};
}

// The index-th operation of the series; it depends only on the index and the ids present.
Operation operation(std::uint64_t index, const IdsDe& idsDe) {
  std::mt19937_64 alea(kGraine * 1'000'003 + index);
  auto ventes = idsDe(cles::ventes);
  int choix = static_cast<int>(alea() % 100);
  if (ventes.size() > 60 && choix < 40) choix += 40;  // keep the collection small
  Operation op{Sorte::enTete, cles::ventes, {}, {}, {}};
  if (choix < 30) {
    for (int n = 0, k = 1 + static_cast<int>(alea() % 3); n < k; ++n) {
      op.fiches.push_back(nouvelleFiche(index, n, alea));
    }
  } else if (choix < 45) {
    op.genre = Sorte::enTeteLimite;
    op.cle = cles::journal;
    op.fiches.push_back(nouvelleFiche(index, 0, alea));
  } else if (choix < 65 && !ventes.empty()) {
    op.genre = Sorte::remplacer;
    op.id = ventes[alea() % ventes.size()];
    op.fiches.push_back(
        Fiche{op.id, R"({"id":")" + op.id + R"(","maj":)" + std::to_string(index) + "}"});
  } else if (choix < 80 && !ventes.empty()) {
    op.genre = Sorte::retirer;
    op.id = ventes[alea() % ventes.size()];
  } else if (choix < 88) {
    op.genre = Sorte::collection;
    op.cle = cles::clients;
    for (int n = 0, k = static_cast<int>(alea() % 40); n < k; ++n) {
      op.fiches.push_back(nouvelleFiche(index, n, alea));
    }
  } else if (choix < 96) {
    op.genre = Sorte::texte;
    op.cle = alea() % 2 ? cles::structure : cles::pays;
    op.texte = R"({"nom":"Boutique )" + std::to_string(index) + R"(","p":")" +
               std::string(alea() % 5000, 'z') + "\"}";
  } else {
    op.genre = Sorte::supprimer;
    op.cle = cles::pays;
  }
  return op;
}

bool appliquer(Store& store, const Operation& op) {
  switch (op.genre) {
    case Sorte::enTete:
      return store.insererEnTete(op.cle, op.fiches);
    case Sorte::enTeteLimite:
      return store.insererEnTeteLimite(op.cle, op.fiches, kJournalMax);
    case Sorte::remplacer:
      return store.remplacerFiche(op.cle, op.fiches[0]);
    case Sorte::retirer:
      return store.retirerFiche(op.cle, op.id);
    case Sorte::collection:
      return store.remplacerCollection(op.cle, op.fiches);
    case Sorte::texte:
      return store.ecrireTexte(op.cle, op.texte);
    case Sorte::supprimer:
      return store.supprimer(op.cle);
  }
  return false;
}

// What the database should hold: the records of each collection key, the text of the others.
struct Modele {
  std::map<std::string, std::vector<Fiche>, std::less<>> collections;
  std::map<std::string, std::string, std::less<>> textes;

  std::vector<std::string> ids(std::string_view cle) const {
    std::vector<std::string> liste;
    if (auto it = collections.find(cle); it != collections.end()) {
      for (const auto& f : it->second) liste.push_back(f.id);
    }
    return liste;
  }

  void appliquer(const Operation& op) {
    auto& liste = collections[std::string(op.cle)];
    switch (op.genre) {
      case Sorte::enTete:
      case Sorte::enTeteLimite:
        liste.insert(liste.begin(), op.fiches.begin(), op.fiches.end());
        if (op.genre == Sorte::enTeteLimite && liste.size() > kJournalMax)
          liste.resize(kJournalMax);
        break;
      case Sorte::remplacer:
        for (auto& f : liste) {
          if (f.id == op.id) f = op.fiches[0];
        }
        break;
      case Sorte::retirer:
        std::erase_if(liste, [&](const Fiche& f) { return f.id == op.id; });
        break;
      case Sorte::collection:
        liste = op.fiches;
        break;
      case Sorte::texte:
        textes[std::string(op.cle)] = op.texte;
        break;
      case Sorte::supprimer:
        textes.erase(std::string(op.cle));
        break;
    }
    if (op.genre == Sorte::texte || op.genre == Sorte::supprimer) {
      collections.erase(std::string(op.cle));
    }
  }

  std::map<std::string, std::string> valeurs() const {
    std::map<std::string, std::string> tout(textes.begin(), textes.end());
    for (const auto& [cle, liste] : collections) {
      std::string texte = "[";
      for (std::size_t i = 0; i < liste.size(); ++i) texte += (i ? "," : "") + liste[i].json;
      tout[cle] = texte + "]";
    }
    return tout;
  }
};

std::map<std::string, std::string> valeursDu(const Store& store) {
  std::map<std::string, std::string> tout;
  for (const auto& cle : store.cles()) tout[cle] = *store.texte(cle);
  return tout;
}

std::string integrite(const std::filesystem::path& fichier) {
  sqlite3* base = nullptr;
  sqlite3_open(fichier.c_str(), &base);
  std::string resultat = "échec";
  sqlite3_exec(
      base, "PRAGMA integrity_check",
      [](void* sortie, int, char** valeurs, char**) {
        *static_cast<std::string*>(sortie) = valeurs[0] ? valeurs[0] : "NULL";
        return 0;
      },
      &resultat, nullptr);
  sqlite3_close(base);
  return resultat;
}

// Rows of the sales with their number, and a count and sum per size class kept by triggers.
TableDerivee tableSuivie() {
  TableDerivee t;
  t.nom = "crash_ventes";
  t.cle = std::string(cles::ventes);
  t.colonnes = {"n INTEGER", "classe INTEGER"};
  t.resumes = {"crash_classes"};
  t.schema = R"(
CREATE TABLE IF NOT EXISTS crash_classes(classe INTEGER PRIMARY KEY, nombre INTEGER, somme INTEGER);
CREATE TRIGGER IF NOT EXISTS crash_ajout AFTER INSERT ON crash_ventes BEGIN
  INSERT INTO crash_classes VALUES(NEW.classe, 1, NEW.n)
  ON CONFLICT(classe) DO UPDATE SET nombre = nombre + 1, somme = somme + excluded.somme;
END;
CREATE TRIGGER IF NOT EXISTS crash_retrait AFTER DELETE ON crash_ventes BEGIN
  UPDATE crash_classes SET nombre = nombre - 1, somme = somme - OLD.n WHERE classe = OLD.classe;
  DELETE FROM crash_classes WHERE classe = OLD.classe AND nombre = 0;
END;
)";
  t.deriver = [](const Fiche& f, LignesDerivees& lignes) {
    const auto j = nlohmann::json::parse(f.json, nullptr, false);
    const auto n = j.is_object() ? j.value("n", j.value("maj", std::int64_t{-1})) : -1;
    lignes.ajouter({n, static_cast<std::int64_t>(f.json.size() / 1000)});
  };
  return t;
}

// The child: writes from `premier` on, reporting the index of each write that returned.
[[noreturn]] void ecrire(const std::filesystem::path& fichier, std::uint64_t premier, int sortie) {
  auto store = Store::ouvrir(fichier);
  store->deriver(tableSuivie());
  IdsDe idsDe = [&](std::string_view cle) {
    std::vector<std::string> liste;
    for (const auto& f : store->fiches(cle)) liste.push_back(f.id);
    return liste;
  };
  for (std::uint64_t i = premier; i < premier + 100'000; ++i) {
    if (!appliquer(*store, operation(i, idsDe))) _exit(3);
    if (write(sortie, &i, sizeof i) != sizeof i) _exit(4);
  }
  _exit(0);
}

// Waits (at most 10 s) until the writer reported its first write, so that on a slow or busy
// machine the kill still falls in the middle of writes rather than while the file opens.
void attendrePremiereEcriture(int tube) {
  pollfd attente{tube, POLLIN, 0};
  poll(&attente, 1, 10'000);
}

// Forks a writer, kills it after `attenteUs` (counted from its first reported write when
// `apresPremiere`), and returns the indexes it reported.
std::vector<std::uint64_t> tourInterrompu(const std::filesystem::path& fichier,
                                          std::uint64_t premier, int attenteUs,
                                          bool apresPremiere) {
  int tube[2];
  EXPECT_EQ(pipe(tube), 0);
  pid_t enfant = fork();
  if (enfant == 0) {
    close(tube[0]);
    ecrire(fichier, premier, tube[1]);
  }
  close(tube[1]);
  if (apresPremiere) attendrePremiereEcriture(tube[0]);
  usleep(static_cast<useconds_t>(attenteUs));
  kill(enfant, SIGKILL);
  int statut = 0;
  waitpid(enfant, &statut, 0);
  EXPECT_TRUE(WIFSIGNALED(statut)) << "the writer stopped by itself, status " << statut;
  std::vector<std::uint64_t> recus;
  std::uint64_t index;
  while (read(tube[0], &index, sizeof index) == sizeof index) recus.push_back(index);
  close(tube[0]);
  return recus;
}

TEST(StoreCrash, KilledWritersLoseNothingAndLeaveNoHalfWrite) {
  DossierTemporaire dossier;
  const auto fichier = dossier / "kelvo-dubri.sqlite";
  Modele modele;
  IdsDe idsDuModele = [&](std::string_view cle) { return modele.ids(cle); };
  std::mt19937 alea(kGraine);
  std::uint64_t prochain = 0, ecritures = 0;
  int interrompuesAppliquees = 0;
  std::map<std::string, std::string> verifiees;  // texts already known to be valid JSON
  for (int tour = 0; tour < kTours; ++tour) {
    int attenteUs =
        tour % 10 == 0 ? static_cast<int>(alea() % 2000) : 2000 + static_cast<int>(alea() % 20000);
    // One round in ten kills the writer early, while it may still be opening the file.
    const bool apresPremiere = tour % 10 != 0;
    for (std::uint64_t index : tourInterrompu(fichier, prochain, attenteUs, apresPremiere)) {
      ASSERT_EQ(index, prochain) << "reports out of order";
      modele.appliquer(operation(index, idsDuModele));
      ++prochain;
      ++ecritures;
    }
    ASSERT_EQ(integrite(fichier), "ok") << "round " << tour;
    auto store = Store::ouvrir(fichier);
    // Every write the writer made kept the table, in its own transaction: no rebuild is due.
    const auto suivies = store->lireEntier(
        "SELECT ecritures FROM derivees WHERE nom = 'crash_ventes'", {}, -1);
    ASSERT_TRUE(suivies >= 0 || ecritures == 0) << "round " << tour << ": the table was lost";
    if (suivies >= 0) {
      ASSERT_EQ(suivies, store->lireEntier("SELECT ecritures FROM compteurs WHERE cle = ?1",
                                           {std::string(cles::ventes)}, 0))
          << "round " << tour;
      store->deriver(tableSuivie());
      ASSERT_TRUE(store->ecartsDerivee("crash_ventes").empty()) << "round " << tour;
    }
    auto lues = valeursDu(*store);
    for (const auto& [cle, texte] : lues) {
      // Parsing only what changed since the last round keeps the sanitizer build quick.
      if (verifiees[cle] == texte) continue;
      EXPECT_FALSE(nlohmann::json::parse(texte, nullptr, false).is_discarded()) << cle;
      verifiees[cle] = texte;
    }
    if (lues == modele.valeurs()) continue;
    // The write under way when the writer died may have completed.
    Modele apres = modele;
    apres.appliquer(operation(prochain, idsDuModele));
    ASSERT_EQ(lues, apres.valeurs())
        << "round " << tour << ": neither before nor after write " << prochain;
    modele = std::move(apres);
    ++prochain;
    ++interrompuesAppliquees;
  }
  // Nine rounds in ten wait for a reported write before killing.
  EXPECT_GE(ecritures, static_cast<std::uint64_t>(kTours) * 9 / 10)
      << "too few writes to test anything";
  RecordProperty("ecritures", std::to_string(ecritures));
  RecordProperty("interrompuesAppliquees", interrompuesAppliquees);
}

}  // namespace
}  // namespace kelvo
