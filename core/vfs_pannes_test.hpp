#pragma once
// For tests: a SQLite file layer ("pannes") over the default one that makes the Nth write, sync
// or truncation fail, once or from then on, as a failing disk or a full one would. Every other
// call goes to the default layer unchanged. A Store opened with OptionsStore{.vfs = kVfsPannes}
// goes through it; the database file, its WAL and its journals all count.
//
//   pannes::installer();
//   pannes::armer({.rang = 3, .code = SQLITE_FULL, .persistante = true});
//   ... the third write and every one after it is refused ...
//   pannes::desarmer();
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/erreurs.hpp"
#include "core/store.hpp"

namespace kelvo::pannes {

inline constexpr const char* kVfsPannes = "pannes";

struct Panne {
  std::int64_t rang = 0;  // the write that fails, from 1; 0 counts without failing
  int code = SQLITE_IOERR_WRITE;
  bool persistante = false;  // every write from `rang` on fails, not only that one
};

struct Etat {
  Panne panne;
  bool armee = false;
  std::int64_t ecritures = 0;  // writes, syncs and truncations since armer()
  std::int64_t refusees = 0;   // how many of them were refused
  sqlite3_vfs* reel = nullptr;
  sqlite3_vfs vfs{};
};

inline Etat& etat() {
  static Etat e;
  return e;
}

// The code the next write gets: SQLITE_OK, or the failure it is chosen for.
inline int compter() {
  Etat& e = etat();
  if (!e.armee) return SQLITE_OK;
  const std::int64_t n = ++e.ecritures;
  const bool echoue =
      e.panne.rang > 0 && (n == e.panne.rang || (e.panne.persistante && n > e.panne.rang));
  if (!echoue) return SQLITE_OK;
  ++e.refusees;
  return e.panne.code;
}

struct Fichier {
  sqlite3_file base;
  sqlite3_file* reel;  // the default layer's file, allocated right after this one
};

inline sqlite3_file* reel(sqlite3_file* f) { return reinterpret_cast<Fichier*>(f)->reel; }

inline int fermer(sqlite3_file* f) { return reel(f)->pMethods->xClose(reel(f)); }
inline int lire(sqlite3_file* f, void* tampon, int n, sqlite3_int64 position) {
  return reel(f)->pMethods->xRead(reel(f), tampon, n, position);
}
inline int ecrire(sqlite3_file* f, const void* tampon, int n, sqlite3_int64 position) {
  if (int code = compter(); code != SQLITE_OK) return code;
  return reel(f)->pMethods->xWrite(reel(f), tampon, n, position);
}
inline int tronquer(sqlite3_file* f, sqlite3_int64 taille) {
  if (int code = compter(); code != SQLITE_OK) return code;
  return reel(f)->pMethods->xTruncate(reel(f), taille);
}
inline int synchroniser(sqlite3_file* f, int drapeaux) {
  if (int code = compter(); code != SQLITE_OK) return code;
  return reel(f)->pMethods->xSync(reel(f), drapeaux);
}
inline int taille(sqlite3_file* f, sqlite3_int64* t) {
  return reel(f)->pMethods->xFileSize(reel(f), t);
}
inline int verrouiller(sqlite3_file* f, int n) { return reel(f)->pMethods->xLock(reel(f), n); }
inline int deverrouiller(sqlite3_file* f, int n) { return reel(f)->pMethods->xUnlock(reel(f), n); }
inline int verrouReserve(sqlite3_file* f, int* r) {
  return reel(f)->pMethods->xCheckReservedLock(reel(f), r);
}
inline int controle(sqlite3_file* f, int op, void* arg) {
  return reel(f)->pMethods->xFileControl(reel(f), op, arg);
}
inline int tailleSecteur(sqlite3_file* f) { return reel(f)->pMethods->xSectorSize(reel(f)); }
inline int caracteristiques(sqlite3_file* f) {
  return reel(f)->pMethods->xDeviceCharacteristics(reel(f));
}
inline int shmMap(sqlite3_file* f, int region, int taille, int etendre, void volatile** p) {
  return reel(f)->pMethods->xShmMap(reel(f), region, taille, etendre, p);
}
inline int shmLock(sqlite3_file* f, int debut, int n, int drapeaux) {
  return reel(f)->pMethods->xShmLock(reel(f), debut, n, drapeaux);
}
inline void shmBarrier(sqlite3_file* f) { reel(f)->pMethods->xShmBarrier(reel(f)); }
inline int shmUnmap(sqlite3_file* f, int effacer) {
  return reel(f)->pMethods->xShmUnmap(reel(f), effacer);
}
inline int fetch(sqlite3_file* f, sqlite3_int64 position, int n, void** p) {
  return reel(f)->pMethods->xFetch(reel(f), position, n, p);
}
inline int unfetch(sqlite3_file* f, sqlite3_int64 position, void* p) {
  return reel(f)->pMethods->xUnfetch(reel(f), position, p);
}

inline const sqlite3_io_methods kMethodes{
    3,           fermer,        lire,          ecrire,   tronquer,      synchroniser,     taille,
    verrouiller, deverrouiller, verrouReserve, controle, tailleSecteur, caracteristiques, shmMap,
    shmLock,     shmBarrier,    shmUnmap,      fetch,    unfetch};

inline int ouvrir(sqlite3_vfs* vfs, sqlite3_filename nom, sqlite3_file* f, int drapeaux,
                  int* sortie) {
  auto* fichier = reinterpret_cast<Fichier*>(f);
  fichier->reel = reinterpret_cast<sqlite3_file*>(fichier + 1);
  sqlite3_vfs* dessous = static_cast<sqlite3_vfs*>(vfs->pAppData);
  const int code = dessous->xOpen(dessous, nom, fichier->reel, drapeaux, sortie);
  // The default layer's methods are all of version 3; anything else is not forwarded here.
  const bool suivi = fichier->reel->pMethods && fichier->reel->pMethods->iVersion >= 3;
  if (fichier->reel->pMethods && !suivi) {
    fichier->reel->pMethods->xClose(fichier->reel);
    fichier->base.pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  fichier->base.pMethods = suivi ? &kMethodes : nullptr;
  return code;
}

// Registers the layer once (not as the default); the counting starts disarmed.
inline void installer() {
  Etat& e = etat();
  if (e.reel) return;
  e.reel = sqlite3_vfs_find(nullptr);
  if (!e.reel) throw std::runtime_error("aucun VFS par défaut");
  e.vfs = *e.reel;
  e.vfs.pNext = nullptr;
  e.vfs.zName = kVfsPannes;
  e.vfs.szOsFile = static_cast<int>(sizeof(Fichier)) + e.reel->szOsFile;
  e.vfs.pAppData = e.reel;
  e.vfs.xOpen = ouvrir;
  if (sqlite3_vfs_register(&e.vfs, 0) != SQLITE_OK)
    throw std::runtime_error("sqlite3_vfs_register");
}

// Starts counting from zero with that failure to come.
inline void armer(const Panne& panne) {
  Etat& e = etat();
  e.panne = panne;
  e.ecritures = 0;
  e.refusees = 0;
  e.armee = true;
}

// Every write goes through again; the counts stay readable.
inline void desarmer() { etat().armee = false; }

inline std::int64_t ecritures() { return etat().ecritures; }
inline std::int64_t refusees() { return etat().refusees; }

// Counts the writes as long as it lives, without failing any: the length of a clean run.
class Comptage {
 public:
  Comptage() { armer({}); }
  ~Comptage() { desarmer(); }
  Comptage(const Comptage&) = delete;
  Comptage& operator=(const Comptage&) = delete;
  std::int64_t ecritures() const { return etat().ecritures; }
};

// The failure armed as long as it lives.
class PanneArmee {
 public:
  explicit PanneArmee(const Panne& panne) { armer(panne); }
  ~PanneArmee() { desarmer(); }
  PanneArmee(const PanneArmee&) = delete;
  PanneArmee& operator=(const PanneArmee&) = delete;
};

// ---- sweeping a failure over every write of an operation

// Every value of the Store, by key.
inline std::map<std::string, std::string> photo(const Store& store) {
  std::map<std::string, std::string> valeurs;
  for (const std::string& cle : store.cles()) valeurs.emplace(cle, store.texte(cle).value_or(""));
  return valeurs;
}

// The keys whose values differ, for a readable failure.
inline std::string differences(const std::map<std::string, std::string>& a,
                               const std::map<std::string, std::string>& b) {
  std::string liste;
  for (const auto& [cle, texte] : a) {
    auto it = b.find(cle);
    if (it == b.end() || it->second != texte) liste += cle + " ";
  }
  for (const auto& [cle, texte] : b) {
    if (!a.count(cle)) liste += cle + " ";
  }
  return liste;
}

// What SQLite's own check of the file says, through the default layer: "ok" when whole.
inline std::string integrite(const std::filesystem::path& fichier) {
  sqlite3* base = nullptr;
  std::string resultat = "ouverture impossible";
  if (sqlite3_open_v2(fichier.c_str(), &base, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    resultat.clear();
    sqlite3_stmt* requete = nullptr;
    sqlite3_prepare_v2(base, "PRAGMA integrity_check", -1, &requete, nullptr);
    while (requete && sqlite3_step(requete) == SQLITE_ROW) {
      resultat += reinterpret_cast<const char*>(sqlite3_column_text(requete, 0));
    }
    sqlite3_finalize(requete);
  }
  sqlite3_close(base);
  return resultat;
}

// One operation under failing writes. Each run starts from the same file, built once by
// `preparer`; `operation` throws ErreurMetier (ErreurStockage included) when it refuses.
struct Scenario {
  std::function<void(Store&)> preparer;
  std::function<void(Store&)> operation;
  // Whether the whole operation is in the Store (after a success, or a refusal that still
  // kept it). The run checks the other outcome itself: the Store exactly as before.
  std::function<bool(const Store&)> complete;
  // Whether a refusal that kept part of the operation is one the operation announces (the
  // error's words name what stayed); empty when no part may stay.
  std::function<bool(const Store&, const ErreurMetier&)> partielleAnnoncee;
  // Optional: runs unarmed after each opening, before the operation (a first write, so that
  // the WAL already holds a committed transaction when the operation starts).
  std::function<void(Store&)> ouverture;
  // The discrepancies of the derived tables of a reopened Store against a fresh rebuild.
  std::function<std::vector<std::string>(const Store&)> ecarts;
};

struct Reglage {
  const char* nom;
  bool persistante;
  bool jusquALaFin = false;  // the Store is closed while the disk still refuses
};

// A persistent failure here ends before the program closes the Store (space freed, disk back).
// The code alternates with the rank of the write: a write error on odd ones, a full disk on
// even ones, so that both reach every kind of write without doubling the sweep.
inline const std::vector<Reglage>& reglages() {
  static const std::vector<Reglage> table{
      {"une fois", false},
      {"persistante", true},
  };
  return table;
}

inline void copierBase(const std::filesystem::path& source, const std::filesystem::path& cible) {
  for (const char* suffixe : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::remove(cible.string() + suffixe);
  }
  std::filesystem::copy_file(source, cible);
}

// Counts the writes of a clean run, then fails each of them in turn with every setting, and
// checks after each: the call refused (or, when SQLite could do without the refused write, the
// whole operation is there), the memory of the Store agrees with its file, the file passes
// SQLite's check and reopens, the operation is there whole or not at all, the derived tables
// agree with a rebuild, and after a failure that happened once the same call succeeds.
inline void balayer(const std::filesystem::path& dossier, const Scenario& s,
                    const std::vector<Reglage>& choisis = reglages()) {
  installer();
  const std::filesystem::path base = dossier / "depart.sqlite";
  const std::filesystem::path essai = dossier / "essai.sqlite";
  {
    auto store = Store::ouvrir(base);
    s.preparer(*store);
  }
  OptionsStore parPannes;
  parPannes.vfs = kVfsPannes;
  std::int64_t total = 0;
  std::map<std::string, std::string> depart;
  {
    copierBase(base, essai);
    auto store = Store::ouvrir(essai, parPannes);
    if (s.ouverture) s.ouverture(*store);
    depart = photo(*store);
    Comptage comptage;
    s.operation(*store);
    total = comptage.ecritures();
    ASSERT_TRUE(s.complete(*store)) << "a clean run leaves the operation whole";
  }
  ASSERT_GT(total, 0) << "the operation writes through the failing layer";
  for (const Reglage& r : choisis) {
    for (std::int64_t rang = 1; rang <= total; ++rang) {
      const int code = rang % 2 ? SQLITE_IOERR_WRITE : SQLITE_FULL;
      SCOPED_TRACE(std::string(r.nom) + (code == SQLITE_FULL ? ", disque plein" : ", erreur") +
                   ", écriture " + std::to_string(rang) + " sur " + std::to_string(total));
      copierBase(base, essai);
      auto store = Store::ouvrir(essai, parPannes);
      if (s.ouverture) s.ouverture(*store);
      armer({rang, code, r.persistante});
      bool reussi = false;
      bool partielle = false;
      try {
        s.operation(*store);
        reussi = true;
      } catch (const ErreurMetier& e) {
        const auto apres = photo(*store);
        if (apres != depart && !s.complete(*store)) {
          partielle = true;
          EXPECT_TRUE(s.partielleAnnoncee && s.partielleAnnoncee(*store, e))
              << "a refusal kept part of the operation: " << differences(depart, apres);
        }
      }
      EXPECT_GT(refusees(), 0) << "the failure was reached";
      if (reussi) EXPECT_TRUE(s.complete(*store)) << "a success left the operation whole";
      bool entier = reussi || s.complete(*store);
      if (!r.persistante && !entier && !partielle) {
        EXPECT_EQ(photo(*store), depart) << "a refusal left the Store as it was";
        // The program stops here (a crash, a power cut): the files as they are now must not
        // hold the refused write either.
        {
          const std::filesystem::path arret = dossier / "arret.sqlite";
          copierBase(essai, arret);
          const std::string wal = essai.string() + "-wal";
          if (std::filesystem::exists(wal))
            std::filesystem::copy_file(wal, arret.string() + "-wal");
          const auto apresArret = photo(*Store::ouvrir(arret));
          EXPECT_EQ(apresArret, depart) << "after a stop: " << differences(depart, apresArret);
        }
        // The failure has passed: the same call goes through.
        try {
          s.operation(*store);
        } catch (const ErreurMetier& e) {
          ADD_FAILURE() << "the retry was refused: " << e.what();
        }
        EXPECT_TRUE(s.complete(*store)) << "the retry left the operation whole";
      }
      const auto vive = photo(*store);
      if (!r.jusquALaFin) desarmer();
      store.reset();
      desarmer();
      EXPECT_EQ(integrite(essai), "ok");
      std::unique_ptr<Store> rouvert;
      try {
        rouvert = Store::ouvrir(essai);
      } catch (const ErreurMetier& e) {
        ADD_FAILURE() << "reopening failed: " << e.what();
        continue;
      }
      const auto relue = photo(*rouvert);
      EXPECT_EQ(relue, vive) << "the file holds what the Store said: " << differences(relue, vive);
      if (!partielle) {
        EXPECT_TRUE(relue == depart || s.complete(*rouvert))
            << "whole or nothing: " << differences(depart, relue);
      }
      if (s.ecarts) {
        const std::vector<std::string> ecarts = s.ecarts(*rouvert);
        EXPECT_TRUE(ecarts.empty()) << (ecarts.empty() ? "" : ecarts.front());
      }
    }
  }
}

}  // namespace kelvo::pannes
