#pragma once
// The catalogue: articles (stocked goods) and services (never stocked) under the key `articles`,
// newest first; the article codes, the uniqueness of barcodes, the lookup of a scanned code, and
// the catalogue screen with its form and label printing.
//
//   {"id":"…","code":"ART-0007","nom":"Riz 25 kg","type":"article","categorie":"céréales",
//    "unite":"sac","prixVente":18500,"prixAchat":16000,"codeBarres":"","stockMin":5,
//    "stockMax":0,"actif":true,"creeLe":"2025-03-14T09:26:53.589Z"}
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"
#include "core/membres.hpp"

namespace kelvo {

class Store;
struct Horloge;

inline constexpr std::string_view kTypeArticle = "article";
inline constexpr std::string_view kTypeService = "service";
inline constexpr const char* kMessageCodeBarresPris =
    "Ce code-barres est déjà utilisé par un autre article.";

struct Article {
  std::string id;
  std::string code;  // "ART-" and at least 4 digits, never changed after creation
  std::string nom;
  std::string type = std::string(kTypeArticle);  // "article" or "service"
  std::string categorie;                         // "" when none (or absent)
  std::string unite = "pièce";
  std::int64_t prixVente = 0;  // FCFA
  std::int64_t prixAchat = 0;  // FCFA, 0 when unknown
  std::string codeBarres;      // "" when none
  double stockMin = 0;         // 0 = no alert threshold
  double stockMax = 0;         // 0 = no maximum
  bool actif = true;           // false = archived
  std::string creeLe;
  nlohmann::json autres;  // members this program does not know; null when none

  bool estStocke() const { return type == kTypeArticle; }

  // The members, once: the reader, the writer and the known names come from this table.
  static constexpr auto membres() {
    return std::tuple{membre("id", &Article::id),
                      membre("code", &Article::code),
                      membre("nom", &Article::nom),
                      membre("type", &Article::type),
                      membre("categorie", &Article::categorie),
                      membre("unite", &Article::unite),
                      membre("prixVente", &Article::prixVente),
                      membre("prixAchat", &Article::prixAchat),
                      membre("codeBarres", &Article::codeBarres),
                      membre("stockMin", &Article::stockMin),
                      membre("stockMax", &Article::stockMax),
                      membre("actif", &Article::actif),
                      membre("creeLe", &Article::creeLe),
                      inconnus(&Article::autres)};
  }
};

// Tolerant reading: a member of the wrong type (or absent) reads as its default above; an absent
// `actif` reads as true; amounts are rounded to whole FCFA.
Article lireArticle(const nlohmann::json& fiche);
// Every known member over the unknown ones kept from reading.
nlohmann::json versJson(const Article& article);
// The whole collection in stored order (malformed entries dropped). Never fails. Read once per
// write of the collection and shared (Store::vueTypee): hold the pointer while the list is used.
std::shared_ptr<const std::vector<Article>> lireArticles(const Store& store);
// Only the active articles (actif true), in collection order.
std::vector<Article> articlesActifs(const Store& store);

// Saves an article from `fiche` (the article's members; `id` only when editing) and returns it.
// First the members fiche carries are checked (core/bornes.hpp), each refusal an ErreurMetier:
// nom, code, categorie, unite and codeBarres of at most a name's length, type "article" or
// "service", prixVente and prixAchat amounts, stockMin and stockMax quantities (a number member
// of another kind is "not a number"), actif true or false when sent. Then a non-empty codeBarres
// held by another article raises ErreurMetier kMessageCodeBarresPris; an edit overlays the stored
// record with every member of fiche, keeping its id and code; a new record (no id, or one not
// found) gets a new id, fiche's code or the next "ART" code, creeLe now, and goes to the front.
// Then "article_cree" / "article_modifie" is logged with "code nom". Raises ErreurStockage when the
// write is refused (nothing logged then).
Article enregistrerArticle(Store& store, const Horloge& horloge, const nlohmann::json& fiche);

// "KD" + the code without its characters other than ASCII letters and digits, letters upper-cased:
// "ART-0001" gives "KDART0001".
std::string codeInterne(std::string_view code);
// What a label of the article encodes: its codeBarres, or codeInterne(code) when that is empty.
std::string codeEtiquette(const Article& article);

// The first active article, in collection order, whose codeBarres or code upper-cased equals the
// trimmed, upper-cased saisie; nullptr when the saisie is empty or nothing matches.
const Article* rechercherParCode(const std::vector<Article>& articles, std::string_view saisie);

// The catalogue search: articles that are active (or all with archives) and whose
// "nom code codeBarres categorie" lower-cased contains the trimmed, lower-cased recherche,
// in collection order.
std::vector<Article> filtrerCatalogue(const std::vector<Article>& articles,
                                      std::string_view recherche, bool archives);

// What the catalogue form sends: the article's fields and the two form-only fields.
struct SaisieCatalogue {
  nlohmann::json fiche = nlohmann::json::object();
  double stockDepart = 0;
  std::string magasinId;  // empty: the first store
};

// Saves from the catalogue form: the form-only fields apart, the name trimmed and both prices
// rounded (an empty one as 0), enregistrerArticle. The form sends an id only to edit an article
// it shows, so an id that is not a text or that no article has is refused ("Article
// introuvable.") instead of making a new article; then, for a new "article" with a start stock
// above 0 (checked as a quantity, its store as an existing one, before anything is written: "Le
// stock de départ …", "Magasin introuvable."; one below 0 is none), one "initial"
// movement of that quantity at the saved prixAchat in the chosen store, noted "Stock de départ"
// in the interface language. When that movement fails the article stays saved and the error is
// raised as ErreurMetierAvecDetails carrying {"article": the stored record}.
Article enregistrerDepuisCatalogue(Store& store, const Horloge& horloge,
                                   const SaisieCatalogue& saisie);

// GET ecrans/catalogue, the form's save and the label sheet (module "catalogue").
void enregistrerRoutesCatalogue(Routes& routes);

}  // namespace kelvo
