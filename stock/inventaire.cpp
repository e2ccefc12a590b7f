#include "stock/inventaire.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

#include "core/cles.hpp"
#include "core/connexion.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/lecture_json.hpp"
#include "core/store.hpp"
#include "core/utilisateurs.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr const char* kIntrouvable = "Inventaire introuvable ou déjà validé.";

std::string majuscules(std::string_view s) {
  icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())));
  std::string resultat;
  unicode.toUpper(icu::Locale::getRoot()).toUTF8String(resultat);
  return resultat;
}

LigneInventaire lireLigne(const json& fiche) {
  LigneInventaire l;
  l.articleId = texteDe(fiche, "articleId");
  l.attendu = nombreDe(fiche, "attendu");
  const auto compte = fiche.find("compte");
  if (compte != fiche.end() && compte->is_number() && std::isfinite(compte->get<double>())) {
    l.compte = compte->get<double>();
  }
  for (auto it = fiche.begin(); it != fiche.end(); ++it) {
    if (it.key() != "articleId" && it.key() != "attendu" && it.key() != "compte") {
      l.autres[it.key()] = it.value();
    }
  }
  return l;
}

json versJson(const LigneInventaire& l) {
  json objet = l.autres.is_object() ? l.autres : json::object();
  objet["articleId"] = l.articleId;
  objet["attendu"] = nombreJson(l.attendu);
  objet["compte"] = l.compte ? nombreJson(*l.compte) : json(nullptr);
  return objet;
}

Inventaire enCours(const Store& store, std::string_view id) {
  for (Inventaire& inv : lireInventaires(store)) {
    if (inv.id == id && inv.statut == kEnCours) return inv;
  }
  throw ErreurMetier(kIntrouvable);
}

// What the screen shows of one inventory: its record and, per line, the article's name, code,
// unit and average cost, the difference and its value.
json pourEcran(const Inventaire& inv, const std::vector<Article>& articles,
               const IndexMouvements& index) {
  json lignes = json::array();
  double total = 0;
  int comptes = 0;
  for (const LigneInventaire& l : inv.lignes) {
    const auto a = std::find_if(articles.begin(), articles.end(),
                                [&](const Article& x) { return x.id == l.articleId; });
    const double cout = coutMoyen(index, l.articleId);
    json ligne = versJson(l);
    ligne["nom"] = a != articles.end() ? a->nom : l.articleId;
    ligne["code"] = a != articles.end() ? a->code : std::string();
    ligne["unite"] = a != articles.end() ? a->unite : std::string();
    ligne["coutMoyen"] = cout;
    if (l.compte) {
      ++comptes;
      const double ecart = arrondirQuantite(*l.compte - l.attendu);
      ligne["ecart"] = ecart;
      ligne["valeurEcart"] = ecart * cout;
      total += ecart * cout;
    } else {
      ligne["ecart"] = nullptr;
      ligne["valeurEcart"] = nullptr;
    }
    lignes.push_back(std::move(ligne));
  }
  json objet = versJson(inv);
  objet["lignes"] = lignes;
  objet["comptes"] = comptes;
  objet["ecartTotal"] = total;
  return objet;
}

json ecranInventaire(Contexte& ctx, const json& arguments) {
  const std::vector<Magasin> magasins = listeMagasins(ctx.store);
  std::string magasinId = texteDe(arguments, "magasinId");
  if (std::none_of(magasins.begin(), magasins.end(),
                   [&](const Magasin& m) { return m.id == magasinId; })) {
    magasinId = magasins.front().id;
  }
  const auto articles = lireArticles(ctx.store);
  const auto index = lireIndexMouvements(ctx.store);
  json courant = nullptr;
  json valides = json::array();
  for (const Inventaire& inv : lireInventaires(ctx.store)) {
    if (inv.statut == kEnCours && inv.magasinId == magasinId && courant.is_null()) {
      courant = pourEcran(inv, *articles, *index);
    } else if (inv.statut == kValide) {
      const auto magasin = std::find_if(magasins.begin(), magasins.end(),
                                        [&](const Magasin& m) { return m.id == inv.magasinId; });
      int ecarts = 0;
      for (const LigneInventaire& l : inv.lignes) {
        if (l.compte && *l.compte != l.attendu) ++ecarts;
      }
      valides.push_back({{"id", inv.id},
                         {"numero", inv.numero},
                         {"date", inv.valideLe.empty() ? inv.date : inv.valideLe},
                         {"magasin", magasin != magasins.end() ? magasin->nom : inv.magasinId},
                         {"ecarts", ecarts}});
    }
  }
  json listeMagasinsJson = json::array();
  for (const Magasin& m : magasins) {
    listeMagasinsJson.push_back({{"id", m.id}, {"code", m.code}, {"nom", m.nom}});
  }
  return {{"magasins", listeMagasinsJson},
          {"magasinId", magasinId},
          {"inventaire", courant},
          {"valides", valides},
          {"peutValider", droitsDeLaSession(ctx.store, ctx.utilisateurId).peut("superviser")}};
}

json actionCommencer(Contexte& ctx, const json& arguments) {
  const std::string magasinId = texteDe(arguments, "magasinId");
  const std::vector<Magasin> magasins = listeMagasins(ctx.store);
  if (std::none_of(magasins.begin(), magasins.end(),
                   [&](const Magasin& m) { return m.id == magasinId; })) {
    throw ErreurMetier("Magasin introuvable.");
  }
  return versJson(commencerInventaire(ctx.store, ctx.horloge, magasinId, *lireArticles(ctx.store)));
}

// Typed counting: the number typed, or null when the field was emptied. A negative or
// non-finite number is refused: the field's minimum is 0.
json actionCompter(Contexte& ctx, const json& arguments) {
  Inventaire inv = enCours(ctx.store, texteDe(arguments, "inventaireId"));
  const std::string articleId = texteDe(arguments, "articleId");
  auto ligne = std::find_if(inv.lignes.begin(), inv.lignes.end(),
                            [&](const LigneInventaire& l) { return l.articleId == articleId; });
  if (ligne == inv.lignes.end()) throw ErreurMetier(kIntrouvable);
  const auto compte = arguments.find("compte");
  if (compte == arguments.end() || compte->is_null()) {
    ligne->compte.reset();
  } else if (compte->is_number() && std::isfinite(compte->get<double>()) &&
             compte->get<double>() >= 0) {
    ligne->compte = compte->get<double>();
  } else {
    throw ErreurMetier("Indiquez une quantité.");
  }
  enregistrerComptage(ctx.store, inv);
  return versJson(inv);
}

// Scan counting: one more on the line of the scanned code, or {"inconnu": the code} so that the
// screen shows its alert.
json actionScanner(Contexte& ctx, const json& arguments) {
  Inventaire inv = enCours(ctx.store, texteDe(arguments, "inventaireId"));
  const std::string code = texteDe(arguments, "code");
  const auto articles = lireArticles(ctx.store);
  LigneInventaire* ligne = ligneDuCode(inv, *articles, code);
  if (ligne == nullptr) return {{"inconnu", majuscules(rogner(code))}};
  ligne->compte = ligne->compte.value_or(0) + 1;
  enregistrerComptage(ctx.store, inv);
  return versJson(inv);
}

json actionValider(Contexte& ctx, const json& arguments) {
  return versJson(validerInventaire(ctx.store, ctx.horloge, texteDe(arguments, "inventaireId")));
}

}  // namespace

Inventaire lireInventaire(const json& fiche) {
  Inventaire inv;
  if (!fiche.is_object()) return inv;
  inv.id = texteDe(fiche, "id");
  inv.numero = texteDe(fiche, "numero");
  inv.date = texteDe(fiche, "date");
  inv.magasinId = texteDe(fiche, "magasinId");
  inv.statut = texteDe(fiche, "statut");
  inv.valideLe = texteDe(fiche, "valideLe");
  const auto lignes = fiche.find("lignes");
  if (lignes != fiche.end() && lignes->is_array()) {
    for (const json& l : *lignes) {
      if (l.is_object()) inv.lignes.push_back(lireLigne(l));
    }
  }
  for (auto it = fiche.begin(); it != fiche.end(); ++it) {
    static constexpr std::string_view kConnus[] = {"id",     "numero", "date",    "magasinId",
                                                   "statut", "lignes", "valideLe"};
    if (std::find(std::begin(kConnus), std::end(kConnus), it.key()) == std::end(kConnus)) {
      inv.autres[it.key()] = it.value();
    }
  }
  return inv;
}

json versJson(const Inventaire& inv) {
  json objet = inv.autres.is_object() ? inv.autres : json::object();
  objet["id"] = inv.id;
  objet["numero"] = inv.numero;
  objet["date"] = inv.date;
  objet["magasinId"] = inv.magasinId;
  objet["statut"] = inv.statut;
  json lignes = json::array();
  for (const LigneInventaire& l : inv.lignes) lignes.push_back(versJson(l));
  objet["lignes"] = lignes;
  if (!inv.valideLe.empty()) objet["valideLe"] = inv.valideLe;
  return objet;
}

std::vector<Inventaire> lireInventaires(const Store& store) {
  std::vector<Inventaire> liste;
  for (const json& fiche : lireCollection(store, cles::inventaires)) {
    if (fiche.is_object()) liste.push_back(lireInventaire(fiche));
  }
  return liste;
}

Inventaire commencerInventaire(Store& store, const Horloge& horloge, std::string_view magasinId,
                               const std::vector<Article>& articles) {
  const json stockes = lireCollection(store, cles::inventaires);
  for (const Inventaire& inv : lireInventaires(store)) {
    if (inv.magasinId == magasinId && inv.statut == kEnCours) {
      throw ErreurMetier("Un inventaire est déjà en cours pour ce magasin.");
    }
  }
  const std::int64_t maintenant = horloge.maintenantMs();
  const auto parArticle = lireIndexMouvements(store);
  Inventaire inv;
  inv.id = nouvelId();
  inv.numero = prochainNumero(stockes, "INV", anneeLocale(maintenant));
  inv.date = isoUtc(maintenant);
  inv.magasinId = std::string(magasinId);
  inv.statut = std::string(kEnCours);
  for (const Article& a : articles) {
    if (!a.actif || !a.estStocke()) continue;
    LigneInventaire l;
    l.articleId = a.id;
    l.attendu = stockDisponible(*parArticle, a.id, magasinId);
    inv.lignes.push_back(std::move(l));
  }
  enregistrerEnTete(store, cles::inventaires, {versJson(inv)});
  return inv;
}

void enregistrerComptage(Store& store, const Inventaire& inventaire) {
  // A validated count never changes again.
  enCours(store, inventaire.id);
  enregistrerFiche(store, cles::inventaires, versJson(inventaire));
}

std::vector<EcartInventaire> ecartsInventaire(const Inventaire& inventaire) {
  std::vector<EcartInventaire> ecarts;
  for (const LigneInventaire& l : inventaire.lignes) {
    if (!l.compte) continue;
    const double ecart = arrondirQuantite(*l.compte - l.attendu);
    if (ecart != 0) ecarts.push_back({l.articleId, ecart});
  }
  return ecarts;
}

Inventaire validerInventaire(Store& store, const Horloge& horloge, std::string_view inventaireId) {
  Inventaire inv = enCours(store, inventaireId);
  // Held until the end: the adjustments written below replace the shared view, not this one.
  const auto parArticle = lireIndexMouvements(store);
  const IndexMouvements& index = *parArticle;
  for (LigneInventaire& l : inv.lignes) {
    if (l.compte) l.attendu = stockDisponible(index, l.articleId, inv.magasinId);
  }
  std::vector<Mouvement> ajustements;
  for (const EcartInventaire& e : ecartsInventaire(inv)) {
    Mouvement m;
    m.articleId = e.articleId;
    m.magasinId = inv.magasinId;
    m.quantite = e.ecart;
    m.type = "ajustement";
    m.coutUnitaire = coutMoyen(index, e.articleId);
    m.reference = inv.numero;
    ajustements.push_back(std::move(m));
  }
  enregistrerMouvements(store, horloge, std::move(ajustements));
  inv.statut = std::string(kValide);
  inv.valideLe = isoUtc(horloge.maintenantMs());
  enregistrerFiche(store, cles::inventaires, versJson(inv));
  return inv;
}

LigneInventaire* ligneDuCode(Inventaire& inventaire, const std::vector<Article>& articles,
                             std::string_view code) {
  const std::string cherche = majuscules(rogner(code));
  if (cherche.empty()) return nullptr;
  for (const Article& a : articles) {
    if (majuscules(a.codeBarres) == cherche || majuscules(a.code) == cherche ||
        (a.codeBarres.empty() && codeInterne(a.code) == cherche)) {
      for (LigneInventaire& l : inventaire.lignes) {
        if (l.articleId == a.id) return &l;
      }
      // The first matching article decides, as the scan has always done.
      return nullptr;
    }
  }
  return nullptr;
}

void enregistrerRoutesInventaire(Routes& routes) {
  routes.ecrans["inventaire"] = Route{ecranInventaire, "inventaire", ""};
  routes.actions["commencerInventaire"] = Route{actionCommencer, "inventaire", ""};
  routes.actions["compterInventaire"] = Route{actionCompter, "inventaire", ""};
  routes.actions["scannerInventaire"] = Route{actionScanner, "inventaire", ""};
  routes.actions["validerInventaire"] = Route{actionValider, "inventaire", "superviser"};
}

}  // namespace kelvo
