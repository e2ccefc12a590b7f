#include "stock/magasins.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/identifiants.hpp"
#include "core/lecture_json.hpp"
#include "core/store.hpp"
#include "core/utilisateurs.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr std::size_t kDerniersMouvements = 80;

// A number argument from the interface; anything else is not a number (NaN).
double nombreArgument(const json& arguments, const char* cle) {
  auto it = arguments.find(cle);
  if (it == arguments.end() || !it->is_number()) return std::nan("");
  return it->get<double>();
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
    if (a.id == articleId && a.estStocke()) return a;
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

json ecranStocks(Contexte& ctx, const json& arguments) {
  const std::vector<Magasin> magasins = listeMagasins(ctx.store);
  std::string magasinId = texteDe(arguments, "magasinId");
  // An unknown store (removed from the address bar, say) falls back to all stores.
  if (!magasinId.empty() && trouverMagasin(magasins, magasinId) == nullptr) magasinId.clear();
  const auto mouvements = lireMouvements(ctx.store);
  const auto parArticle = lireIndexMouvements(ctx.store);
  const IndexMouvements& index = *parArticle;
  const auto articles = lireArticles(ctx.store);

  json lignes = json::array();
  std::vector<std::string> ids;
  std::unordered_map<std::string, std::string> noms;
  int aRacheter = 0;
  for (const Article& a : *articles) {
    if (!a.actif || !a.estStocke()) continue;
    ids.push_back(a.id);
    noms[a.id] = a.nom;
    const double quantite = stockDisponible(index, a.id, magasinId);
    const double cout = coutMoyen(index, a.id);
    const std::string_view etat = etatStock(quantite, a.stockMin, a.stockMax);
    if (etat == "rupture" || etat == "a-racheter") ++aRacheter;
    lignes.push_back({{"id", a.id},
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
                      {"valeur", std::max(0.0, quantite) * cout}});
  }

  json derniers = json::array();
  for (const Mouvement& m : *mouvements) {
    if (derniers.size() >= kDerniersMouvements) break;
    if (!magasinId.empty() && m.magasinId != magasinId) continue;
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

  json listeMagasinsJson = json::array();
  for (const Magasin& m : magasins) listeMagasinsJson.push_back(enJson(m));
  json motifs = json::array();
  for (const TypeMouvement& t : motifsSortie()) {
    motifs.push_back({{"type", t.type}, {"libelle", t.libelle}});
  }
  return {{"magasins", listeMagasinsJson},
          {"magasinId", magasinId},
          {"statistiques",
           {{"valeur", valeurStock(index, ids, magasinId)},
            {"aRacheter", aRacheter},
            {"stockes", ids.size()}}},
          {"articles", lignes},
          {"mouvements", derniers},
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
  const double quantite = std::fabs(nombreArgument(arguments, "quantite"));
  const std::string note = texteDe(arguments, "note");
  if (sens != "entree" && sens != "sortie") throw ErreurMetier("Mouvement inconnu.");
  const Article article = articleStocke(ctx.store, articleId);
  verifierMagasin(ctx.store, magasinId);
  if (sens == "entree") {
    double cout = nombreArgument(arguments, "cout");
    if (!std::isfinite(cout)) cout = static_cast<double>(article.prixAchat);
    if (cout < 0) throw ErreurMetier("Le coût ne peut pas être négatif.");
    return versJson(mouvementManuel(ctx.store, ctx.horloge, articleId, magasinId, quantite,
                                    "initial", cout, note.empty() ? "Entrée de stock" : note));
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
  json liste = json::array();
  for (const Mouvement& m : transfererStock(ctx.store, ctx.horloge, articleId, de, vers,
                                            std::fabs(nombreArgument(arguments, "quantite")),
                                            texteDe(arguments, "note"))) {
    liste.push_back(versJson(m));
  }
  return liste;
}

}  // namespace

Magasin lireMagasin(const json& fiche) {
  Magasin m;
  if (!fiche.is_object()) return m;
  m.id = texteDe(fiche, "id");
  m.code = texteDe(fiche, "code");
  m.nom = texteDe(fiche, "nom");
  const auto actif = fiche.find("actif");
  m.actif = actif == fiche.end() || !actif->is_boolean() || actif->get<bool>();
  for (auto it = fiche.begin(); it != fiche.end(); ++it) {
    if (it.key() != "id" && it.key() != "code" && it.key() != "nom" && it.key() != "actif") {
      m.autres[it.key()] = it.value();
    }
  }
  return m;
}

json versJson(const Magasin& m) {
  json objet = m.autres.is_object() ? m.autres : json::object();
  objet["id"] = m.id;
  objet["code"] = m.code;
  objet["nom"] = m.nom;
  objet["actif"] = m.actif;
  return objet;
}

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
