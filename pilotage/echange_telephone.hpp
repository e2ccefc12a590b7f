#pragma once
// The exchange with the light Android version, which sells without Internet: the catalogue
// file this computer prepares for the phone, and the import of the operations file the phone
// gives back. Every operation is carried out by the rule that owns its record (sales, client
// payments, money operations, purchases, stock entries); nothing is written here by hand but
// the register of the phone operations already imported (`importsTelephone`), which keeps an
// operation from ever being imported twice.
//
//   {"format":"kelvo-dubri-echange","v":1,"sens":"telephone","cree":"2026-03-14T18:00:00Z",
//    "appareil":"Tecno","produits":[{"id":"p1","n":"Riz","sp":500}],
//    "ops":[{"id":"o1","t":"sale","d":"2026-03-14T09:00:00Z","a":1000,"q":2,"pr":"p1"}]}
#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"

namespace kelvo {

class Store;
struct Horloge;
struct Article;

inline constexpr std::string_view kFormatEchange = "kelvo-dubri-echange";
// The largest operations file read, and the most operations it may hold.
inline constexpr std::size_t kTailleFichierTelephone = std::size_t{20} * 1024 * 1024;
inline constexpr std::size_t kOperationsTelephoneMaximum = 50'000;

// A name as the matching compares it: trimmed, in French lower case, accents decomposed and
// their combining marks (U+0300–U+036F) removed, runs of white space made one space.
std::string normaliserNom(std::string_view nom);

// ---- the catalogue for the phone

struct CatalogueTelephone {
  std::string nom;      // "KelvoDubri-Telephone-catalogue-YYYY-MM-DD.json", today in UTC
  std::string contenu;  // the file's JSON text
  std::size_t articles = 0;
  std::size_t clients = 0;
};
// The active articles in stored order, each {id "pc:"+id, pc, n, sp, cb, stock (on hand over
// every store for an "article", 0 for a service), cu (average cost, rounded), min}, and every
// client in stored order {n, tel, du (what it owes now, 0 when nothing)}.
CatalogueTelephone preparerCatalogue(const Store& store, const Horloge& horloge);

// ---- the operations file of the phone

struct ProduitTelephone {
  std::string id;
  std::string nom;
  double prix = 0;
  std::string articleId;  // `pc`: the computer's article it came from, empty when none
};

struct OperationTelephone {
  std::string id;
  std::string genre;  // `t`: sale, repayment, expense, withdrawal, contribution, stockIn, cancel
  std::string date;   // `d`, compared as text to order the operations
  double montant = 0;
  std::optional<double> paye;          // `p`
  std::optional<double> quantite;      // `q`
  std::string produit;                 // `pr`
  std::string client;                  // `c`
  std::string moyen;                   // `pm`
  std::string categorie;               // `cat`
  std::string nature;                  // `n`
  std::optional<double> coutUnitaire;  // `uc`
  std::string annulee;                 // `co`
};

struct FichierTelephone {
  std::string cree;
  std::string appareil;
  std::string boutique;
  std::vector<ProduitTelephone> produits;
  std::vector<OperationTelephone> ops;
};

// Reads an operations file. Refusals (ErreurMetier), in order: a text beyond
// kTailleFichierTelephone; not JSON, `format` or `v` other than the exchange's ("Ce fichier
// n'est pas un fichier d'échange PELTO VUSK."); `sens` other than "telephone"; `ops` or
// `produits` not lists ("Fichier d'échange incomplet."); more than kOperationsTelephoneMaximum
// operations; an operation without a text id, or an id or a text beyond a note's length.
// A member of another type reads as absent; numbers that are not finite as absent.
FichierTelephone lireFichierEchange(std::string_view texte);

// ---- the register and the planning

struct EntreeImport {
  std::string genre;  // vente, encaissement, operation, achat, annulation, ignore, encours
  std::string ref;
};
// Keyed by the phone's operation id. "encours" marks an operation whose import started but
// whose outcome could not be written: it counts as imported, since its record may exist.
using RegistreTelephone = std::map<std::string, EntreeImport, std::less<>>;
RegistreTelephone lireRegistreTelephone(const Store& store);

enum class GenreIntention { vente, paiement, operation, achat, stockDepart, annulation };

struct Intention {
  GenreIntention genre = GenreIntention::vente;
  std::size_t op = 0;  // index in the file's ops
  // The article: an existing id, "nouveau:" + the phone product id, or none.
  std::optional<std::string> articleId;
  std::string libelle;
  std::string client;         // trimmed; empty for none
  std::string typeOperation;  // depense, retrait, apport
  std::string categorie;      // of a depense
};

struct NouvelArticle {
  std::string reference;  // "nouveau:" + the phone product id
  std::string nom;
  std::int64_t prix = 0;
};

struct ResumeImport {
  std::int64_t ventes = 0, paiements = 0, operations = 0, achats = 0, stocksDepart = 0,
               annulations = 0;
  std::int64_t totalVentes = 0;  // the sum of the sales' amounts, rounded
  std::int64_t ignorees = 0;
  std::int64_t dejaImportees = 0;
};

struct PlanImport {
  std::vector<Intention> intentions;  // in the order of the operations' dates
  std::vector<NouvelArticle> nouveauxArticles;
  std::vector<std::string> clients;  // distinct names of the sales and payments, in order
  ResumeImport resume;
};

inline constexpr std::string_view kPrefixeNouvelArticle = "nouveau:";
inline constexpr std::string_view kLibelleSansDetail = "Vente sans détail (téléphone)";
inline constexpr std::string_view kLibelleArticleTelephone = "Article du téléphone";

// What an import would do, without writing anything.
PlanImport planifierImport(const FichierTelephone& fichier, const std::vector<Article>& articles,
                           const RegistreTelephone& dejaImportes);

struct ResultatImport {
  std::int64_t importees = 0;
  std::vector<std::string> erreurs;
};
// Plans again over the stored articles and register, then carries out each intention through
// its rule. The register is written twice: first with every intention marked "encours" (a
// refusal stops the import before anything is written), then with the outcome of each, so
// that a refusal of that last write still never lets an operation be imported again.
ResultatImport importer(Store& store, const Horloge& horloge, const FichierTelephone& fichier);

// The settings' phone section: preparerCatalogue, apercuImportTelephone and
// importerTelephone (module "parametres").
void enregistrerRoutesTelephone(Routes& routes);

}  // namespace kelvo
