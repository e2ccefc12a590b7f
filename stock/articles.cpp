#include "stock/articles.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/journal_activite.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/pagination.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "core/traduction.hpp"
#include "core/tri.hpp"
#include "stock/etiquettes.hpp"
#include "stock/magasins.hpp"
#include "stock/mouvements.hpp"
#include "stock/stock_tenu.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

// A hundred rows a page: the catalogue of a large shop holds thousands of articles.
constexpr std::int64_t kArticlesParPage = 100;

std::string majuscules(std::string_view texte) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(texte.data(), static_cast<std::int32_t>(texte.size())));
  std::string resultat;
  unicode.toUpper(icu::Locale::getRoot()).toUTF8String(resultat);
  return resultat;
}

bool vrai(const json& arguments, const char* membre) {
  if (!arguments.is_object()) return false;
  const auto it = arguments.find(membre);
  if (it == arguments.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_string()) {
    const auto v = it->get<std::string>();
    return v == "1" || v == "oui" || v == "true";
  }
  return false;
}

json ligneCatalogue(const Article& a, const EtatsStock& etats) {
  json ligne = versJson(a);
  ligne["codeInterne"] = codeInterne(a.code);
  ligne["codeEtiquette"] = codeEtiquette(a);
  const double cout = coutMoyen(etats, a.id);
  ligne["coutMoyen"] = cout;
  ligne["aPerte"] = cout > 0 && static_cast<double>(a.prixVente) < cout;
  ligne["enStock"] = a.estStocke() ? json(stockDisponible(etats, a.id)) : json(nullptr);
  return ligne;
}

// The columns the catalogue sorts by, as the screen's "tri" argument names them.
constexpr std::string_view kClesTriCatalogue[] = {"nom", "codeBarres", "prixVente", "coutMoyen",
                                                  "enStock"};

int comparerNombres(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

// Orders every kept article by a column before paging, equal ones keeping catalogue order.
// The average costs and quantities of all of them are read only for a sort by those; articles
// that hold no stock come after the stocked ones.
void trierCatalogue(const Store& store, std::vector<Article>& articles, const TriDemande& tri) {
  EtatsStock etats;
  if (tri.colonne >= 3) {
    std::vector<std::string> ids;
    for (const Article& a : articles) ids.push_back(a.id);
    etats = etatsStock(store, ids);
  }
  const auto comparer = [&](const Article& a, const Article& b) -> int {
    switch (tri.colonne) {
      case 0:
        return comparerFr(a.nom, b.nom);
      case 1:
        return comparerFr(a.codeBarres, b.codeBarres);
      case 2:
        return comparerNombres(static_cast<double>(a.prixVente), static_cast<double>(b.prixVente));
      case 3:
        return comparerNombres(coutMoyen(etats, a.id), coutMoyen(etats, b.id));
      default:
        if (a.estStocke() != b.estStocke()) return a.estStocke() ? -1 : 1;
        if (!a.estStocke()) return 0;
        return comparerNombres(stockDisponible(etats, a.id), stockDisponible(etats, b.id));
    }
  };
  std::stable_sort(articles.begin(), articles.end(), [&](const Article& a, const Article& b) {
    const int c = comparer(a, b);
    return tri.descendant ? c > 0 : c < 0;
  });
}

// The search keeps its matches in catalogue order, or the order of the column asked for; only
// the asked page is sent, with the average costs and quantities of its articles alone.
json ecranCatalogue(Contexte& contexte, const json& arguments) {
  const std::optional<TriDemande> tri = triDemande(arguments, kClesTriCatalogue);
  const auto articles = lireArticles(contexte.store);
  auto retenus = filtrerCatalogue(
      *articles, arguments.is_object() ? texteDe(arguments, "recherche") : std::string(),
      vrai(arguments, "archives"));
  if (tri) trierCatalogue(contexte.store, retenus, *tri);
  const Fenetre page(pageDemandee(arguments), static_cast<std::int64_t>(retenus.size()),
                     kArticlesParPage);
  const auto debut = retenus.begin() + static_cast<std::ptrdiff_t>(page.premiere());
  const auto fin = retenus.begin() + static_cast<std::ptrdiff_t>(page.fin());
  std::vector<std::string> ids;
  for (auto a = debut; a != fin; ++a) ids.push_back(a->id);
  const EtatsStock etats = etatsStock(contexte.store, ids);
  json lignes = json::array();
  for (auto a = debut; a != fin; ++a) lignes.push_back(ligneCatalogue(*a, etats));
  json magasins = json::array();
  for (const Magasin& m : listeMagasins(contexte.store))
    magasins.push_back({{"id", m.id}, {"code", m.code}, {"nom", m.nom}});
  json ecran = page.enJson();
  ecran["articles"] = std::move(lignes);
  ecran["magasins"] = std::move(magasins);
  return ecran;
}

SaisieCatalogue saisieDuCorps(const json& arguments) {
  SaisieCatalogue s;
  if (!arguments.is_object()) return s;
  const auto fiche = arguments.find("article");
  if (fiche != arguments.end() && fiche->is_object()) s.fiche = *fiche;
  s.stockDepart = nombreSaisi(arguments, "stockDepart").value_or(0);
  // The form sends the store it offers, or "" for the first one; one that is not a text would
  // be read as that first store.
  s.magasinId = referenceSaisie(arguments, "magasinId", "Magasin introuvable.");
  return s;
}

json actionEnregistrerArticle(Contexte& contexte, const json& arguments) {
  return {{"article", versJson(enregistrerDepuisCatalogue(contexte.store, contexte.horloge,
                                                          saisieDuCorps(arguments)))}};
}

json documentEtiquettes(Contexte& contexte, const json& arguments) {
  std::vector<CompteEtiquettes> comptes;
  const json liste = arguments.is_object() ? arguments.value("etiquettes", json()) : json();
  if (liste.is_array()) {
    for (const json& e : liste) {
      if (e.is_object()) comptes.push_back({texteDe(e, "id"), nombreDe(e, "nombre")});
    }
  }
  const auto demandes = demandesEtiquettes(*lireArticles(contexte.store), comptes);
  return {{"html", imprimerEtiquettes(demandes, traducteurDe(contexte.store))},
          {"reference", kReferenceEtiquettes},
          {"kind", kGenreEtiquettes}};
}

// What a save carries, checked before anything is written: the texts within a name's length,
// the type one of the two, the prices and the stock thresholds numbers within the bounds. The
// members it does not carry keep the stored values (an edit) or their defaults (a new article).
void verifierFicheArticle(const json& fiche) {
  struct Texte {
    const char* membre;
    const char* quoi;
  };
  for (const Texte& t :
       {Texte{"nom", "Le nom"}, Texte{"code", "La référence"}, Texte{"categorie", "La catégorie"},
        Texte{"unite", "L'unité"}, Texte{"codeBarres", "Le code-barres"}}) {
    verifierNom(texteDe(fiche, t.membre), t.quoi);
  }
  const auto type = fiche.find("type");
  if (type != fiche.end() && !type->is_null() &&
      (!type->is_string() ||
       (*type != std::string(kTypeArticle) && *type != std::string(kTypeService)))) {
    throw ErreurMetier("Type d'article inconnu.");
  }
  if (const auto prix = nombreSaisi(fiche, "prixVente")) verifierMontant(*prix, "Le prix de vente");
  if (const auto prix = nombreSaisi(fiche, "prixAchat")) verifierMontant(*prix, "Le prix d'achat");
  if (const auto seuil = nombreSaisi(fiche, "stockMin")) {
    verifierQuantite(*seuil, "Le stock minimum");
  }
  if (const auto seuil = nombreSaisi(fiche, "stockMax")) {
    verifierQuantite(*seuil, "Le stock maximum");
  }
  // The archive box sends true or false; anything else would keep the stored value unseen.
  choixSaisi(fiche, "actif", "Le choix d'archiver l'article");
}

// The form's price as stored: rounded, 0 when the field was left empty; anything else stays as
// sent, for verifierFicheArticle to refuse.
json prixArrondi(const json& fiche, const char* membre) {
  const auto prix = nombreSaisi(fiche, membre);
  if (!prix) return 0;
  return std::isnan(*prix) ? fiche.at(membre) : json(arrondirMontant(*prix));
}

}  // namespace

Article lireArticle(const json& fiche) { return lireMembres<Article>(fiche); }

json versJson(const Article& a) { return ecrireMembres(a); }

std::shared_ptr<const std::vector<Article>> lireArticles(const Store& store) {
  return store.vueTypee<std::vector<Article>>(cles::articles, [](const Store& s) {
    std::vector<Article> liste;
    const auto& fiches = s.fiches(cles::articles);
    liste.reserve(fiches.size());
    for (const Fiche& f : fiches) {
      const json objet = json::parse(f.json, nullptr, false);
      if (objet.is_object()) liste.push_back(lireArticle(objet));
    }
    return liste;
  });
}

std::vector<Article> articlesActifs(const Store& store) {
  const auto tous = lireArticles(store);
  std::vector<Article> liste;
  std::copy_if(tous->begin(), tous->end(), std::back_inserter(liste),
               [](const Article& a) { return a.actif; });
  return liste;
}

Article enregistrerArticle(Store& store, const Horloge& horloge, const json& fiche) {
  const json entree = fiche.is_object() ? fiche : json::object();
  verifierFicheArticle(entree);
  const std::string id = texteDe(entree, "id");
  const std::string codeBarres = texteDe(entree, "codeBarres");
  const json collection = lireCollection(store, cles::articles);
  const json* ancien = nullptr;
  for (const json& autre : collection) {
    const std::string autreId = autre.value("id", std::string());
    if (!id.empty() && autreId == id) ancien = &autre;
    if (!codeBarres.empty() && autreId != id && texteDe(autre, "codeBarres") == codeBarres) {
      throw ErreurMetier(kMessageCodeBarresPris);
    }
  }

  Article article;
  if (ancien != nullptr) {
    json fusion = *ancien;
    for (const auto& [cle, valeur] : entree.items()) fusion[cle] = valeur;
    fusion["id"] = (*ancien)["id"];
    // The code is the article's reference on every past document: an edit never moves it.
    fusion["code"] = ancien->contains("code") ? (*ancien)["code"] : json("");
    article = lireArticle(fusion);
    enregistrerFiche(store, cles::articles, versJson(article));
  } else {
    json nouveau = entree;
    nouveau["id"] = nouvelId();
    const std::string code = texteDe(entree, "code");
    nouveau["code"] = code.empty() ? prochainCode(collection, "ART") : code;
    nouveau["creeLe"] = isoUtc(horloge.maintenantMs());
    article = lireArticle(nouveau);
    enregistrerEnTete(store, cles::articles, {versJson(article)});
  }
  journaliser(store, horloge, ancien != nullptr ? "article_modifie" : "article_cree",
              article.code + " " + article.nom);
  return article;
}

std::string codeInterne(std::string_view code) {
  std::string resultat = "KD";
  for (char c : code) {
    if (c >= 'a' && c <= 'z') {
      resultat += static_cast<char>(c - 'a' + 'A');
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      resultat += c;
    }
  }
  return resultat;
}

std::string codeEtiquette(const Article& article) {
  return article.codeBarres.empty() ? codeInterne(article.code) : article.codeBarres;
}

const Article* rechercherParCode(const std::vector<Article>& articles, std::string_view saisie) {
  const std::string cherche = majuscules(rogner(saisie));
  if (cherche.empty()) return nullptr;
  for (const Article& a : articles) {
    if (!a.actif) continue;
    if (majuscules(a.codeBarres) == cherche || majuscules(a.code) == cherche) return &a;
  }
  return nullptr;
}

std::vector<Article> filtrerCatalogue(const std::vector<Article>& articles,
                                      std::string_view recherche, bool archives) {
  const std::string cherche = minusculesFr(rogner(recherche));
  std::vector<Article> retenus;
  for (const Article& a : articles) {
    if (!archives && !a.actif) continue;
    if (!cherche.empty()) {
      const std::string texte =
          minusculesFr(a.nom + " " + a.code + " " + a.codeBarres + " " + a.categorie);
      if (texte.find(cherche) == std::string::npos) continue;
    }
    retenus.push_back(a);
  }
  return retenus;
}

Article enregistrerDepuisCatalogue(Store& store, const Horloge& horloge,
                                   const SaisieCatalogue& saisie) {
  json fiche = saisie.fiche.is_object() ? saisie.fiche : json::object();
  fiche.erase("stockDepart");
  fiche.erase("magasinId");
  fiche["nom"] = rogner(texteDe(fiche, "nom"));
  fiche["prixVente"] = prixArrondi(fiche, "prixVente");
  fiche["prixAchat"] = prixArrondi(fiche, "prixAchat");
  // The form sends an id only to edit an article it shows: one that is not a text, or that no
  // article has, is refused rather than saved as a new article.
  const std::string id = referenceSaisie(fiche, "id", "Article introuvable.");
  const bool nouveau = id.empty();
  if (!nouveau &&
      std::none_of(store.fiches(cles::articles).begin(), store.fiches(cles::articles).end(),
                   [&](const Fiche& f) { return f.id == id; })) {
    throw ErreurMetier("Article introuvable.");
  }
  if (nouveau) fiche["actif"] = true;
  // The start stock and its store are checked before the article is written, so that a refusal
  // leaves nothing behind. A start stock below 0 means none, as 0 does; one that is not a number
  // is refused.
  const bool stockDeDepart = nouveau &&
                             texteDe(fiche, "type", std::string(kTypeArticle)) == kTypeArticle &&
                             (saisie.stockDepart > 0 || std::isnan(saisie.stockDepart));
  std::string magasin = saisie.magasinId;
  if (stockDeDepart) {
    verifierQuantite(saisie.stockDepart, "Le stock de départ");
    const std::vector<Magasin> magasins = listeMagasins(store);
    if (magasin.empty()) magasin = magasins.front().id;
    if (std::none_of(magasins.begin(), magasins.end(),
                     [&](const Magasin& m) { return m.id == magasin; })) {
      throw ErreurMetier("Magasin introuvable.");
    }
  }
  const Article article = enregistrerArticle(store, horloge, fiche);
  if (!stockDeDepart || !article.estStocke()) return article;
  try {
    mouvementManuel(store, horloge, article.id, magasin, saisie.stockDepart, "initial",
                    static_cast<double>(article.prixAchat),
                    traducteurDe(store).traduire("Stock de départ"));
  } catch (const ErreurMetier& erreur) {
    // The article is saved: the form must continue as its edit, not create it a second time.
    throw ErreurMetierAvecDetails(erreur.what(), {{"article", versJson(article)}});
  }
  return article;
}

void enregistrerRoutesCatalogue(Routes& routes) {
  routes.ecrans["catalogue"] = Route{ecranCatalogue, "catalogue", ""};
  routes.actions["enregistrerArticle"] = Route{actionEnregistrerArticle, "catalogue", ""};
  routes.documents["etiquettes"] = Route{documentEtiquettes, "catalogue", ""};
}

}  // namespace kelvo
