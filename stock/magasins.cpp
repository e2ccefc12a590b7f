#include "stock/magasins.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/identifiants.hpp"
#include "core/lecture_json.hpp"
#include "core/pagination.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "core/tri.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"
#include "stock/stock_tenu.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// The table shows the stocked articles a hundred at a time, the latest movements 80 at a time.
constexpr std::int64_t kArticlesParPage = 100;
constexpr std::int64_t kDerniersMouvements = 80;

// The quantity of a movement dialog: its absolute value, as the dialog takes what is typed; NaN
// when none is sent, which the writers refuse as no quantity. One that is not a number, or
// beyond the bounds, is refused here.
double quantiteSaisie(const json& arguments) {
  const std::optional<double> quantite = nombreSaisi(arguments, "quantite");
  if (!quantite) return std::nan("");
  verifierQuantite(std::fabs(*quantite));
  return std::fabs(*quantite);
}

Magasin magasinPrincipal() {
  Magasin m;
  m.id = std::string(kMagasinPrincipal);
  m.code = "MAG-01";
  m.nom = "Magasin principal";
  return m;
}

const Magasin* trouverMagasin(const std::vector<Magasin>& magasins, std::string_view id) {
  for (const Magasin& m : magasins) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

// The article a manual movement names: it must exist and be stocked, since services and unknown
// ids would otherwise collect movements that no screen shows.
Article articleStocke(const Store& store, std::string_view articleId) {
  const auto articles = lireArticles(store);
  for (const Article& a : *articles) {
    if (a.id != articleId) continue;
    if (!a.estStocke()) throw ErreurMetier("Un service n'a pas de stock : " + a.nom + ".");
    return a;
  }
  throw ErreurMetier("Article introuvable.");
}

void verifierMagasin(Store& store, std::string_view magasinId) {
  if (trouverMagasin(listeMagasins(store), magasinId) == nullptr) {
    throw ErreurMetier("Magasin introuvable.");
  }
}

json enJson(const Magasin& m) {
  return {{"id", m.id}, {"code", m.code}, {"nom", m.nom}, {"actif", m.actif}};
}

json ligneStock(const Article& a, double quantite, double cout) {
  const std::string_view etat = etatStock(quantite, a.stockMin, a.stockMax);
  return {{"id", a.id},
          {"code", a.code},
          {"nom", a.nom},
          {"unite", a.unite},
          {"prixAchat", a.prixAchat},
          {"stockMin", a.stockMin},
          {"stockMax", a.stockMax},
          {"quantite", quantite},
          {"coutMoyen", cout},
          {"etat", etat},
          {"libelleEtat", libelleEtat(etat)},
          {"classeEtat", classeEtat(etat)},
          {"aCommander", quantiteACommander(quantite, a.stockMin, a.stockMax)},
          {"valeur", std::max(0.0, quantite) * cout}};
}

// The columns the table of stocked articles sorts by, as the screen's "tri" argument names them.
constexpr std::string_view kClesTriStocks[] = {"nom", "quantite", "aCommander", "valeur"};

struct EtatArticle {
  const Article* article;
  double quantite, cout;
  double aCommander() const {
    return quantiteACommander(quantite, article->stockMin, article->stockMax);
  }
  double valeur() const { return std::max(0.0, quantite) * cout; }
};

// Orders every stocked article by a column before paging, equal ones in catalogue order.
void trierStocks(std::vector<EtatArticle>& lignes, const TriDemande& tri) {
  const auto nombres = [](double a, double b) { return a < b ? -1 : a > b ? 1 : 0; };
  const auto comparer = [&](const EtatArticle& a, const EtatArticle& b) -> int {
    switch (tri.colonne) {
      case 0:
        return comparerFr(a.article->nom, b.article->nom);
      case 1:
        return nombres(a.quantite, b.quantite);
      case 2:
        return nombres(a.aCommander(), b.aCommander());
      default:
        return nombres(a.valeur(), b.valeur());
    }
  };
  std::stable_sort(lignes.begin(), lignes.end(), [&](const EtatArticle& a, const EtatArticle& b) {
    const int c = comparer(a, b);
    return tri.descendant ? c > 0 : c < 0;
  });
}

// The figures cover every stocked article; only the asked page of the table (in catalogue order
// or the column's asked for) and of the latest movements is sent, read from the kept states and
// from the page's own records.
json ecranStocks(Contexte& ctx, const json& arguments) {
  const std::optional<TriDemande> tri = triDemande(arguments, kClesTriStocks);
  const std::vector<Magasin> magasins = listeMagasins(ctx.store);
  std::string magasinId = texteDe(arguments, "magasinId");
  // An unknown store (removed from the address bar, say) falls back to all stores.
  if (!magasinId.empty() && trouverMagasin(magasins, magasinId) == nullptr) magasinId.clear();
  const std::string articleFiltre = texteDe(arguments, "articleId");
  const auto articles = lireArticles(ctx.store);

  std::vector<const Article*> stockes;
  std::vector<std::string> ids;
  std::unordered_map<std::string, std::string> noms;
  for (const Article& a : *articles) {
    if (!a.actif || !a.estStocke()) continue;
    stockes.push_back(&a);
    ids.push_back(a.id);
    noms[a.id] = a.nom;
  }
  const EtatsStock etats = etatsStock(ctx.store, ids, magasinId);
  const Fenetre pageArticles(pageDemandee(arguments), static_cast<std::int64_t>(stockes.size()),
                             kArticlesParPage);
  int aRacheter = 0;
  std::vector<EtatArticle> parArticle;
  for (const Article* a : stockes) {
    const double quantite = stockDisponible(etats, a->id);
    const std::string_view etat = etatStock(quantite, a->stockMin, a->stockMax);
    if (etat == "rupture" || etat == "a-racheter") ++aRacheter;
    parArticle.push_back({a, quantite, coutMoyen(etats, a->id)});
  }
  if (tri) trierStocks(parArticle, *tri);
  json lignes = json::array();
  for (auto i = pageArticles.premiere(); i < pageArticles.fin(); ++i) {
    const EtatArticle& e = parArticle[static_cast<std::size_t>(i)];
    lignes.push_back(ligneStock(*e.article, e.quantite, e.cout));
  }

  // The count comes first, so that a page past the end shows the last one.
  const std::int64_t demandee = pageDemandee(arguments, "pageMouvements");
  const std::int64_t nombreMouvements =
      pageMouvements(ctx.store, magasinId, articleFiltre, 0, 0).total;
  const Fenetre fenetreMouvements(demandee, nombreMouvements, kDerniersMouvements);
  const PageMouvements page =
      pageMouvements(ctx.store, magasinId, articleFiltre,
                     static_cast<std::size_t>(fenetreMouvements.premiere()), kDerniersMouvements);
  json derniers = json::array();
  for (const Mouvement& m : page.mouvements) {
    const auto nom = noms.find(m.articleId);
    const Magasin* magasin = trouverMagasin(magasins, m.magasinId);
    derniers.push_back({{"id", m.id},
                        {"date", m.date},
                        {"articleId", m.articleId},
                        {"article", nom != noms.end() ? nom->second : m.articleId},
                        {"type", m.type},
                        {"libelle", libelleMouvement(m.type)},
                        {"magasin", magasin ? magasin->nom : m.magasinId},
                        {"quantite", m.quantite},
                        {"reference", m.reference},
                        {"note", m.note}});
  }
  json filtre = nullptr;
  if (!articleFiltre.empty()) {
    const auto nom = noms.find(articleFiltre);
    filtre = {{"id", articleFiltre}, {"nom", nom != noms.end() ? nom->second : articleFiltre}};
  }

  json listeMagasinsJson = json::array();
  for (const Magasin& m : magasins) listeMagasinsJson.push_back(enJson(m));
  json motifs = json::array();
  for (const TypeMouvement& t : motifsSortie()) {
    motifs.push_back({{"type", t.type}, {"libelle", t.libelle}});
  }
  return {
      {"magasins", listeMagasinsJson},
      {"magasinId", magasinId},
      {"statistiques",
       {{"valeur", valeurStock(etats, ids)}, {"aRacheter", aRacheter}, {"stockes", ids.size()}}},
      {"articles", lignes},
      {"pageArticles", pageArticles.enJson()},
      {"mouvements", derniers},
      {"pageMouvements", fenetreMouvements.enJson()},
      {"articleMouvements", filtre},
      {"motifs", motifs}};
}

json actionCreerMagasin(Contexte& ctx, const json& arguments) {
  return enJson(creerMagasin(ctx.store, texteDe(arguments, "nom")));
}

// The entry and exit of the movement dialog: the sign comes from the kind of movement, never
// from the typed quantity, and only the types the dialog offers are accepted.
json actionMouvementStock(Contexte& ctx, const json& arguments) {
  const std::string sens = texteDe(arguments, "sens");
  const std::string articleId = texteDe(arguments, "articleId");
  const std::string magasinId = texteDe(arguments, "magasinId");
  const std::string note = texteDe(arguments, "note");
  if (sens != "entree" && sens != "sortie") throw ErreurMetier("Mouvement inconnu.");
  const Article article = articleStocke(ctx.store, articleId);
  verifierMagasin(ctx.store, magasinId);
  const double quantite = quantiteSaisie(arguments);
  verifierNote(note);
  if (sens == "entree") {
    // An empty field is the article's usual purchase price, which the dialog shows.
    const double coutUnitaire =
        nombreSaisi(arguments, "cout").value_or(static_cast<double>(article.prixAchat));
    if (coutUnitaire < 0) throw ErreurMetier("Le coût ne peut pas être négatif.");
    verifierMontant(coutUnitaire, "Le coût unitaire");
    return versJson(mouvementManuel(ctx.store, ctx.horloge, articleId, magasinId, quantite,
                                    "initial", coutUnitaire,
                                    note.empty() ? "Entrée de stock" : note));
  }
  const std::string motif = texteDe(arguments, "motif");
  const auto motifs = motifsSortie();
  if (std::none_of(motifs.begin(), motifs.end(),
                   [&](const TypeMouvement& t) { return t.type == motif; })) {
    throw ErreurMetier("Mouvement inconnu.");
  }
  return versJson(
      mouvementManuel(ctx.store, ctx.horloge, articleId, magasinId, -quantite, motif, 0, note));
}

json actionTransfererStock(Contexte& ctx, const json& arguments) {
  const std::string articleId = texteDe(arguments, "articleId");
  const std::string de = texteDe(arguments, "deMagasinId");
  const std::string vers = texteDe(arguments, "versMagasinId");
  articleStocke(ctx.store, articleId);
  if (de != vers) {
    verifierMagasin(ctx.store, de);
    verifierMagasin(ctx.store, vers);
  }
  const double quantite = quantiteSaisie(arguments);
  const std::string note = texteDe(arguments, "note");
  verifierNote(note);
  json liste = json::array();
  for (const Mouvement& m :
       transfererStock(ctx.store, ctx.horloge, articleId, de, vers, quantite, note)) {
    liste.push_back(versJson(m));
  }
  return liste;
}

}  // namespace

Magasin lireMagasin(const json& fiche) { return lireMembres<Magasin>(fiche); }

json versJson(const Magasin& m) { return ecrireMembres(m); }

std::vector<Magasin> lireMagasins(const Store& store) {
  std::vector<Magasin> liste;
  for (const json& fiche : lireCollection(store, cles::magasins)) {
    if (fiche.is_object()) liste.push_back(lireMagasin(fiche));
  }
  return liste;
}

std::vector<Magasin> listeMagasins(Store& store) {
  std::vector<Magasin> liste = lireMagasins(store);
  if (!liste.empty()) return liste;
  const Magasin principal = magasinPrincipal();
  // A read-only or full storage must not keep the stock screens from opening.
  store.insererEnTete(cles::magasins, {versFiche(versJson(principal))});
  return {principal};
}

Magasin creerMagasin(Store& store, std::string_view nom) {
  const std::string propre = rogner(nom);
  if (propre.empty()) throw ErreurMetier("Donnez un nom au magasin.");
  verifierNom(propre);
  std::vector<Magasin> liste = listeMagasins(store);
  const std::string cle = minusculesFr(propre);
  for (const Magasin& m : liste) {
    if (minusculesFr(rogner(m.nom)) == cle) throw ErreurMetier("Un magasin porte déjà ce nom.");
  }
  Magasin nouveau;
  nouveau.id = nouvelId();
  char code[32];
  std::snprintf(code, sizeof code, "MAG-%02zu", liste.size() + 1);
  nouveau.code = code;
  nouveau.nom = propre;
  std::vector<Fiche> fiches;
  fiches.reserve(liste.size() + 1);
  for (const Magasin& m : liste) fiches.push_back(versFiche(versJson(m)));
  fiches.push_back(versFiche(versJson(nouveau)));
  // Appended at the end: the Store offers front inserts, so the whole list is written once.
  if (!store.remplacerCollection(cles::magasins, fiches)) throw ErreurStockage();
  return nouveau;
}

void enregistrerRoutesStock(Routes& routes) {
  routes.ecrans["stocks"] = Route{ecranStocks, "stocks", ""};
  routes.actions["creerMagasin"] = Route{actionCreerMagasin, "stocks", ""};
  routes.actions["mouvementStock"] = Route{actionMouvementStock, "stocks", ""};
  routes.actions["transfererStock"] = Route{actionTransfererStock, "stocks", ""};
}

}  // namespace kelvo
