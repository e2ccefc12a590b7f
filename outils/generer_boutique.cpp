// generer-boutique: writes a realistic busy shop into a new data folder, to open with
// kelvo-dubri --donnees DIR.
//
//   generer-boutique --donnees /tmp/boutique --annees 3 --ventes-par-jour 900 --graine 7
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "outils/generateur_boutique.hpp"
#if KELVO_PREPARER_TABLES
#include "serveur/preparation.hpp"
#endif

namespace {

// main prints this on the error stream after the message of an ErreurMetier, whether the error
// comes from reading the options or from the generation itself.
constexpr const char* kUsage =
    "Usage : generer-boutique --donnees DOSSIER [--annees N] [--ventes-par-jour M]\n"
    "        [--graine S] [--clients N] [--articles N] [--magasins N] [--fin INSTANT_ISO]\n";

// parametres starts with the defaults of ParametresBoutique, so an option left out keeps its
// default. donnees has none: lireOptions refuses to return without it.
struct Options {
  std::optional<std::string> donnees;
  kelvo::ParametresBoutique parametres;
};

// Takes the text only if it is a whole number in base 10: strtoll must read at least one digit and
// stop on the final zero. "12" gives 12 and "0" gives 0, while "", "12x" and "-1" throw, naming
// the option.
long long entier(std::string_view nom, const char* texte) {
  char* fin = nullptr;
  const long long valeur = std::strtoll(texte, &fin, 10);
  if (fin == texte || *fin != '\0' || valeur < 0) {
    throw kelvo::ErreurMetier("Valeur invalide pour " + std::string(nom) + " : " + texte);
  }
  return valeur;
}

// Writes one option into o. An option given twice keeps the last value, since each branch simply
// assigns.
void lireOption(Options& o, std::string_view nom, const char* valeur) {
  kelvo::ParametresBoutique& p = o.parametres;
  if (nom == "--donnees")
    o.donnees = valeur;
  else if (nom == "--annees")
    p.annees = static_cast<int>(entier(nom, valeur));
  else if (nom == "--ventes-par-jour")
    p.ventesParJour = static_cast<double>(entier(nom, valeur));
  else if (nom == "--graine")
    p.graine = static_cast<std::uint64_t>(entier(nom, valeur));
  else if (nom == "--clients")
    p.nombreClients = static_cast<int>(entier(nom, valeur));
  else if (nom == "--articles")
    p.nombreArticles = static_cast<int>(entier(nom, valeur));
  else if (nom == "--magasins")
    p.nombreMagasins = static_cast<int>(entier(nom, valeur));
  else if (nom == "--fin") {
    // lireInstant fills a local first, and finMs is set only once the text has been read, so a bad
    // date leaves the parameters as they were.
    std::int64_t ms = 0;
    if (!kelvo::lireInstant(valeur, ms)) {
      throw kelvo::ErreurMetier(std::string("Date de fin illisible : ") + valeur);
    }
    p.finMs = ms;
  } else {
    throw kelvo::ErreurMetier("Option inconnue : " + std::string(nom));
  }
}

Options lireOptions(int argc, char** argv) {
  Options o;
  // Names and values go in pairs: the ++i inside the body takes the value, the one in the loop
  // header moves on to the next name.
  for (int i = 1; i < argc; ++i) {
    const std::string_view nom = argv[i];
    // Tested before argv[++i] is read, so a last name without its value gives a message instead of
    // reaching past the arguments.
    if (i + 1 >= argc) throw kelvo::ErreurMetier("Valeur manquante après " + std::string(nom));
    lireOption(o, nom, argv[++i]);
  }
  // This guarantees that main can dereference donnees.
  if (!o.donnees) throw kelvo::ErreurMetier("Indiquez le dossier de données (--donnees).");
  return o;
}

void afficher(const kelvo::BilanBoutique& b, double secondes) {
  std::cout << "Boutique générée en " << secondes << " s :\n"
            << "  magasins               " << b.magasins << "\n"
            << "  articles et services   " << b.articles << "\n"
            << "  clients                " << b.clients << "\n"
            << "  fournisseurs           " << b.fournisseurs << "\n"
            << "  ventes                 " << b.ventes << " (dont " << b.ventesAnnulees
            << " annulées, " << b.factures << " factures de devis ou de commandes)\n"
            << "  encaissements clients  " << b.encaissements << "\n"
            << "  créances perdues       " << b.creancesPerdues << "\n"
            << "  devis et commandes     " << b.documents << "\n"
            << "  achats                 " << b.achats << "\n"
            << "  paiements fournisseurs " << b.paiementsFournisseurs << "\n"
            << "  mouvements de stock    " << b.mouvements << "\n"
            << "  journal d'activité     " << b.journal << "\n"
            << "  chiffre d'affaires     " << b.chiffreAffaires << " F\n"
            << "  crédit clients restant " << b.creditClients << " F\n"
            << "  dette fournisseurs     " << b.detteFournisseurs << " F\n";
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options o = lireOptions(argc, argv);
    // The clock starts after the options are read and covers the generation plus, when it is
    // compiled in, the preparation of the tables.
    const auto debut = std::chrono::steady_clock::now();
    const kelvo::BilanBoutique bilan = kelvo::genererBoutiqueAvecBilan(*o.donnees, o.parametres);
#if KELVO_PREPARER_TABLES
    // The store opened here is a temporary: it lives until the end of this statement and is
    // released before the time is taken.
    kelvo::preparerTablesDeriveesAvecSuivi(
        *kelvo::Store::ouvrir(std::filesystem::path(*o.donnees) / "kelvo-dubri.sqlite"));
#endif
    const std::chrono::duration<double> duree = std::chrono::steady_clock::now() - debut;
    afficher(bilan, duree.count());
    std::cout << "Ouvrez-la avec : kelvo-dubri --donnees " << *o.donnees << "\n";
    return 0;
  } catch (const kelvo::ErreurMetier& e) {
    // The exit code is 2 for a refused option or a business error, 0 for a shop written to the
    // end.
    std::cerr << e.what() << "\n" << kUsage;
    return 2;
  }
}
