#pragma once
// The busy year the selling, money and stock benchmarks measure: 100 000 sales, about 300 000
// stock movements and 1 000 clients, ending on 2026-06-30T12:00:00Z, generated once into a
// temporary folder (removed at the end) and opened as the program opens it. The stock benchmarks
// ask for a catalogue of 5 000 articles, the size of a large shop.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/store.hpp"
#include "outils/generateur_boutique.hpp"

namespace kelvo {

class BoutiqueDesBancs {
 public:
  static constexpr std::int64_t kFinMs = 1'782'820'800'000;

  explicit BoutiqueDesBancs(int nombreArticles = ParametresBoutique{}.nombreArticles) {
    std::string modele = (std::filesystem::temp_directory_path() / "kelvo-bancs-XXXXXX").string();
    if (!mkdtemp(modele.data())) std::abort();
    dossier_ = modele;
    ParametresBoutique p;
    p.graine = 2026;
    p.annees = 1;
    p.ventesParJour = 100'000.0 / 365;
    p.nombreClients = 1'000;
    p.nombreArticles = nombreArticles;
    p.finMs = kFinMs;
    bilan_ = genererBoutiqueAvecBilan(dossier_ / "donnees", p);
    store_ = Store::ouvrir(fichierStore(dossier_ / "donnees"));
  }
  ~BoutiqueDesBancs() {
    store_.reset();
    std::filesystem::remove_all(dossier_);
  }
  BoutiqueDesBancs(const BoutiqueDesBancs&) = delete;
  BoutiqueDesBancs& operator=(const BoutiqueDesBancs&) = delete;

  Store& store() { return *store_; }
  // The Store file, for a benchmark that opens it again as a new start of the program would.
  std::filesystem::path fichier() const { return fichierStore(dossier_ / "donnees"); }
  const BilanBoutique& bilan() const { return bilan_; }

 private:
  std::filesystem::path dossier_;
  BilanBoutique bilan_;
  std::unique_ptr<Store> store_;
};

}  // namespace kelvo
