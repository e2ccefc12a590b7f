#include "stock/mouvements.hpp"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <iterator>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"
#include "stock/articles.hpp"
#include "stock/stock_tenu.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr std::array<TypeMouvement, 13> kTypes{{
    {"initial", "Entrée de stock"},
    {"achat", "Achat"},
    {"vente", "Vente"},
    {"annulation-vente", "Annulation de vente"},
    {"annulation-achat", "Annulation d'achat"},
    {"perte", "Perte"},
    {"casse", "Casse"},
    {"peremption", "Péremption"},
    {"consommation", "Consommation"},
    {"ajustement", "Ajustement d'inventaire"},
    {"transfert-sortie", "Transfert (départ)"},
    {"transfert-entree", "Transfert (arrivée)"},
    {"retour-client", "Retour client"},
}};

// The exit reasons are entries 5 to 8 of the type table, in the order the dialog offers them.
constexpr std::size_t kPremierMotif = 5;
constexpr std::size_t kNombreMotifs = 4;

struct Etat {
  std::string_view etat, libelle, classe;
};
constexpr std::array<Etat, 4> kEtats{{
    {"rupture", "Rupture", "etatRouge"},
    {"a-racheter", "À racheter", "etatOrange"},
    {"trop", "Trop de stock", "etatBleu"},
    {"ok", "Normal", "etatVert"},
}};

// Halves go upward, as the interface's rounding has always done (−0.0005 gives −0).
double arrondirA(double x, double facteur) {
  if (!std::isfinite(x)) return 0;
  const double v = x * facteur;
  double entier = std::floor(v);
  if (v - entier >= 0.5) entier += 1;
  return entier / facteur + 0.0;
}

// The fast reader of one parsed record; false when it is not an object with a string id.
// `texte` is the record's own text, read again only for members this program does not know.
bool lireObjet(simdjson::dom::element racine, std::string_view texte, Mouvement& m) {
  simdjson::dom::object objet;
  if (racine.get_object().get(objet) != simdjson::SUCCESS) return false;
  bool autre = false;
  bool avecId = false;
  for (const simdjson::dom::key_value_pair membre : objet) {
    const std::string_view cle = membre.key;
    const simdjson::dom::element valeur = membre.value;
    std::string_view s;
    double x = 0;
    auto lireTexte = [&](std::string& cible) {
      if (valeur.get_string().get(s) == simdjson::SUCCESS) cible.assign(s);
    };
    auto lireNombre = [&](double& cible) {
      if (valeur.get_double().get(x) == simdjson::SUCCESS && std::isfinite(x)) cible = x;
    };
    if (cle == "id") {
      if (valeur.get_string().get(s) == simdjson::SUCCESS) {
        m.id.assign(s);
        avecId = true;
      }
    } else if (cle == "date") {
      lireTexte(m.date);
    } else if (cle == "articleId") {
      lireTexte(m.articleId);
    } else if (cle == "magasinId") {
      lireTexte(m.magasinId);
    } else if (cle == "quantite") {
      lireNombre(m.quantite);
    } else if (cle == "type") {
      lireTexte(m.type);
    } else if (cle == "coutUnitaire") {
      lireNombre(m.coutUnitaire);
    } else if (cle == "reference") {
      lireTexte(m.reference);
    } else if (cle == "note") {
      lireTexte(m.note);
    } else {
      autre = true;
    }
  }
  if (!avecId) return false;
  if (autre) {
    // Rare: a member this fast path does not read, whether unknown (records written by other
    // versions) or one the table of members gained since. The table's own reader takes the
    // whole record then, so the fast path can never drop a member the table keeps.
    json complet = json::parse(texte, nullptr, false);
    if (complet.is_object()) m = lireMembres<Mouvement>(complet);
  }
  return true;
}

const IndexMouvements::ParArticle* trouver(const IndexMouvements& index,
                                           std::string_view articleId) {
  auto it = index.articles.find(std::string(articleId));
  return it == index.articles.end() ? nullptr : &it->second;
}

double somme(const std::vector<const Mouvement*>& liste, std::string_view magasinId) {
  double total = 0;
  for (const Mouvement* m : liste) {
    if (magasinId.empty() || m->magasinId == magasinId) total += m->quantite;
  }
  return arrondirQuantite(total);
}

double moyenneParDate(const std::vector<const Mouvement*>& parDate) {
  CoutCourant etat;
  for (const Mouvement* m : parDate) etat = apresMouvement(etat, m->quantite, m->type, m->coutUnitaire);
  return arrondirCout(etat.moyenne);
}

bool avantParDate(const Mouvement* a, const Mouvement* b) { return a->date < b->date; }

void trierParDate(std::vector<const Mouvement*>& liste) {
  std::stable_sort(liste.begin(), liste.end(), avantParDate);
}

// Any list of movements in stored order (vector, deque) grouped by article.
template <class Liste>
IndexMouvements indexer(const Liste& mouvements) {
  IndexMouvements index;
  for (const Mouvement& m : mouvements) index.articles[m.articleId].stockes.push_back(&m);
  for (auto& [id, parArticle] : index.articles) {
    parArticle.parDate = parArticle.stockes;
    trierParDate(parArticle.parDate);
  }
  return index;
}

// A movement that comes before every movement of the index in stored order: first of its
// article's stored list, and first among equal dates of its date list.
void ajouterEnTete(IndexMouvements& index, const Mouvement& m) {
  IndexMouvements::ParArticle& parArticle = index.articles[m.articleId];
  parArticle.stockes.insert(parArticle.stockes.begin(), &m);
  auto place =
      std::lower_bound(parArticle.parDate.begin(), parArticle.parDate.end(), &m, avantParDate);
  parArticle.parDate.insert(place, &m);
}

}  // namespace

CoutCourant apresMouvement(CoutCourant avant, double quantite, std::string_view type,
                           double coutUnitaire) {
  CoutCourant apres = avant;
  if (quantite > 0 && (type == "achat" || type == "initial")) {
    apres.moyenne = avant.quantite <= 0 ? coutUnitaire
                                        : (avant.quantite * avant.moyenne + quantite * coutUnitaire) /
                                              (avant.quantite + quantite);
  }
  apres.quantite = avant.quantite + quantite;
  return apres;
}

std::span<const TypeMouvement> typesMouvement() { return kTypes; }

std::span<const TypeMouvement> motifsSortie() {
  return std::span<const TypeMouvement>(kTypes).subspan(kPremierMotif, kNombreMotifs);
}

std::string_view libelleMouvement(std::string_view type) {
  for (const TypeMouvement& t : kTypes) {
    if (t.type == type) return t.libelle;
  }
  return type;
}

std::string_view libelleEtat(std::string_view etat) {
  for (const Etat& e : kEtats) {
    if (e.etat == etat) return e.libelle;
  }
  return etat;
}

std::string_view classeEtat(std::string_view etat) {
  for (const Etat& e : kEtats) {
    if (e.etat == etat) return e.classe;
  }
  return {};
}

Mouvement lireMouvement(const json& fiche) { return lireMembres<Mouvement>(fiche); }

json versJson(const Mouvement& m) { return ecrireMembres(m); }

namespace {

// The movements of the records, in their order, into any list; the records that are not
// movement objects are skipped. One parser for all: its buffers are reused.
template <class Liste>
void convertirFiches(const std::vector<Fiche>& fiches, Liste& liste) {
  simdjson::dom::parser parseur;
  for (const Fiche& fiche : fiches) {
    simdjson::dom::element racine;
    Mouvement m;
    if (parseur.parse(fiche.json).get(racine) == simdjson::SUCCESS &&
        lireObjet(racine, fiche.json, m)) {
      liste.push_back(std::move(m));
    }
  }
}

}  // namespace

struct LecteurMouvements::Parseur {
  simdjson::dom::parser parseur;
};

LecteurMouvements::LecteurMouvements() : parseur_(std::make_unique<Parseur>()) {}
LecteurMouvements::~LecteurMouvements() = default;

bool LecteurMouvements::lire(std::string_view texte, Mouvement& m) {
  simdjson::dom::element racine;
  return parseur_->parseur.parse(texte.data(), texte.size()).get(racine) == simdjson::SUCCESS &&
         lireObjet(racine, texte, m);
}

std::vector<Mouvement> mouvementsDuChangement(const Changement& changement) {
  std::vector<Mouvement> mouvements;
  convertirFiches(changement.fiches, mouvements);
  return mouvements;
}

namespace {

std::vector<Mouvement> convertirMouvements(const Store& store) {
  const std::vector<Fiche>& fiches = store.fiches(cles::mouvements);
  std::vector<Mouvement> liste;
  liste.reserve(fiches.size());
  convertirFiches(fiches, liste);
  return liste;
}

// Movements are only ever added at the front; anything else is rare enough to read again.
bool suivreListe(std::vector<Mouvement>& liste, const Changement& changement) {
  if (changement.nature != Changement::Nature::enTete) return false;
  std::vector<Mouvement> nouveaux = mouvementsDuChangement(changement);
  liste.insert(liste.begin(), std::make_move_iterator(nouveaux.begin()),
               std::make_move_iterator(nouveaux.end()));
  return true;
}

}  // namespace

std::shared_ptr<const std::vector<Mouvement>> lireMouvements(const Store& store) {
  // Turning every record into a struct is most of the cost of a stock screen: done once, then
  // only the movements written since are read.
  return store.vueSuivie<std::vector<Mouvement>>(cles::mouvements, convertirMouvements,
                                                 suivreListe);
}

double arrondirQuantite(double x) { return arrondirA(x, 1000); }
double arrondirCout(double x) { return arrondirA(x, 100); }

IndexMouvements indexerMouvements(const std::vector<Mouvement>& mouvements) {
  return indexer(mouvements);
}

namespace {

// The index with the movements it points into, owned together. A deque keeps each movement at
// its address when new ones go to the front, so a write adds pointers and moves none.
struct IndexSuivi {
  std::deque<Mouvement> mouvements;
  IndexMouvements index;

  IndexSuivi() = default;
  IndexSuivi(IndexSuivi&&) = default;
  // A copy points into its own movements.
  IndexSuivi(const IndexSuivi& autre) : mouvements(autre.mouvements), index(indexer(mouvements)) {}
  IndexSuivi& operator=(const IndexSuivi&) = delete;
  IndexSuivi& operator=(IndexSuivi&&) = delete;
};

// From the shared list rather than from the records: screens read both, and copying is several
// times faster than reading the records a second time.
IndexSuivi construireIndex(const Store& store) {
  const auto liste = lireMouvements(store);
  IndexSuivi vue;
  vue.mouvements.assign(liste->begin(), liste->end());
  vue.index = indexer(vue.mouvements);
  return vue;
}

bool suivreIndex(IndexSuivi& vue, const Changement& changement) {
  if (changement.nature != Changement::Nature::enTete) return false;
  std::vector<Mouvement> nouveaux;
  convertirFiches(changement.fiches, nouveaux);
  // The last of the new ones first, so that each goes before every movement already there.
  for (auto it = nouveaux.rbegin(); it != nouveaux.rend(); ++it) {
    vue.mouvements.push_front(std::move(*it));
    ajouterEnTete(vue.index, vue.mouvements.front());
  }
  return true;
}

}  // namespace

std::shared_ptr<const IndexMouvements> lireIndexMouvements(const Store& store) {
  // Grouping 300 000 movements is the next largest cost of a stock screen after reading them:
  // done once, then a sale adds its few movements to the lists of their articles.
  auto vue = store.vueSuivie<IndexSuivi>(cles::mouvements, construireIndex, suivreIndex);
  return std::shared_ptr<const IndexMouvements>(vue, &vue->index);
}

double stockDisponible(const IndexMouvements& index, std::string_view articleId,
                       std::string_view magasinId) {
  const auto* parArticle = trouver(index, articleId);
  return parArticle ? somme(parArticle->stockes, magasinId) : 0.0;
}

double coutMoyen(const IndexMouvements& index, std::string_view articleId) {
  const auto* parArticle = trouver(index, articleId);
  return parArticle ? moyenneParDate(parArticle->parDate) : 0.0;
}

std::int64_t valeurStock(const IndexMouvements& index, const std::vector<std::string>& articleIds,
                         std::string_view magasinId) {
  double total = 0;
  for (const std::string& id : articleIds) {
    total += std::max(0.0, stockDisponible(index, id, magasinId)) * coutMoyen(index, id);
  }
  return arrondirMontant(total);
}

EtatsStock etatsStock(const std::vector<Mouvement>& mouvements,
                      const std::vector<std::string>& articleIds, std::string_view magasinId) {
  const IndexMouvements index = indexerMouvements(mouvements);
  EtatsStock etats;
  for (const std::string& id : articleIds) {
    if (index.articles.contains(id)) {
      etats[id] = EtatArticle{stockDisponible(index, id, magasinId), coutMoyen(index, id)};
    }
  }
  return etats;
}

double stockDisponible(const EtatsStock& etats, std::string_view articleId) {
  const auto it = etats.find(std::string(articleId));
  return it == etats.end() ? 0.0 : it->second.quantite;
}

double coutMoyen(const EtatsStock& etats, std::string_view articleId) {
  const auto it = etats.find(std::string(articleId));
  return it == etats.end() ? 0.0 : it->second.coutMoyen;
}

std::int64_t valeurStock(const EtatsStock& etats, const std::vector<std::string>& articleIds) {
  double total = 0;
  for (const std::string& id : articleIds) {
    total += std::max(0.0, stockDisponible(etats, id)) * coutMoyen(etats, id);
  }
  return arrondirMontant(total);
}

double stockDisponible(const std::vector<Mouvement>& mouvements, std::string_view articleId,
                       std::string_view magasinId) {
  double total = 0;
  for (const Mouvement& m : mouvements) {
    if (m.articleId == articleId && (magasinId.empty() || m.magasinId == magasinId)) {
      total += m.quantite;
    }
  }
  return arrondirQuantite(total);
}

double coutMoyen(const std::vector<Mouvement>& mouvements, std::string_view articleId) {
  std::vector<const Mouvement*> siens;
  for (const Mouvement& m : mouvements) {
    if (m.articleId == articleId) siens.push_back(&m);
  }
  trierParDate(siens);
  return moyenneParDate(siens);
}

std::int64_t valeurStock(const std::vector<Mouvement>& mouvements,
                         const std::vector<std::string>& articleIds, std::string_view magasinId) {
  return valeurStock(indexerMouvements(mouvements), articleIds, magasinId);
}

std::string_view etatStock(double quantite, double stockMin, double stockMax) {
  if (quantite <= 0) return "rupture";
  if (stockMin > 0 && quantite <= stockMin) return "a-racheter";
  if (stockMax > 0 && quantite > stockMax) return "trop";
  return "ok";
}

double quantiteACommander(double quantite, double stockMin, double stockMax) {
  if (stockMin <= 0 || quantite > stockMin) return 0;
  const double cible = stockMax > 0 ? stockMax : 2 * stockMin;
  // The difference is rounded to 3 decimals first so that 19.999999 left by floating sums
  // does not ask for one unit more.
  return std::max(0.0, std::ceil(arrondirQuantite(cible - quantite)));
}

std::vector<Mouvement> enregistrerMouvements(Store& store, const Horloge& horloge,
                                             std::vector<Mouvement> liste) {
  if (liste.empty()) return liste;
  // Followed from before the write, the kept figures take this write in its own transaction
  // instead of being built again from the whole history at the next read.
  deriverMouvements(store);
  const std::string maintenant = isoUtc(horloge.maintenantMs());
  std::vector<json> fiches;
  fiches.reserve(liste.size());
  for (Mouvement& m : liste) {
    m.id = nouvelId();
    if (m.date.empty()) m.date = maintenant;
    fiches.push_back(versJson(m));
  }
  enregistrerEnTete(store, cles::mouvements, fiches);
  return liste;
}

Mouvement mouvementManuel(Store& store, const Horloge& horloge, std::string_view articleId,
                          std::string_view magasinId, double quantite, std::string_view type,
                          double cout, std::string_view note) {
  if (!std::isfinite(quantite) || quantite == 0) throw ErreurMetier("Indiquez une quantité.");
  Mouvement m;
  m.articleId = std::string(articleId);
  m.magasinId = std::string(magasinId);
  m.quantite = quantite;
  m.type = std::string(type);
  m.coutUnitaire = quantite > 0 ? (std::isfinite(cout) ? cout : 0) : coutMoyen(store, articleId);
  m.note = std::string(note);
  return enregistrerMouvements(store, horloge, {m}).front();
}

std::string referenceTransfert(std::int64_t maintenantMs) {
  constexpr const char* kChiffres = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const bool negatif = maintenantMs < 0;
  std::uint64_t reste = negatif ? 0 - static_cast<std::uint64_t>(maintenantMs)
                                : static_cast<std::uint64_t>(maintenantMs);
  std::string chiffres;
  do {
    chiffres.insert(chiffres.begin(), kChiffres[reste % 36]);
    reste /= 36;
  } while (reste > 0);
  return std::string("TRF-") + (negatif ? "-" : "") + chiffres;
}

std::vector<Mouvement> transfererStock(Store& store, const Horloge& horloge,
                                       std::string_view articleId, std::string_view deMagasinId,
                                       std::string_view versMagasinId, double quantite,
                                       std::string_view note) {
  if (deMagasinId == versMagasinId) throw ErreurMetier("Choisissez deux magasins différents.");
  if (!std::isfinite(quantite) || quantite <= 0) throw ErreurMetier("Indiquez une quantité.");
  if (quantite > stockDisponible(store, articleId, deMagasinId)) {
    throw ErreurMetier("Stock insuffisant dans le magasin de départ.");
  }
  const double cout = coutMoyen(store, articleId);
  Mouvement depart;
  depart.articleId = std::string(articleId);
  depart.magasinId = std::string(deMagasinId);
  depart.quantite = -quantite;
  depart.type = "transfert-sortie";
  depart.coutUnitaire = cout;
  depart.reference = referenceTransfert(horloge.maintenantMs());
  depart.note = std::string(note);
  Mouvement arrivee = depart;
  arrivee.magasinId = std::string(versMagasinId);
  arrivee.quantite = quantite;
  arrivee.type = "transfert-entree";
  return enregistrerMouvements(store, horloge, {depart, arrivee});
}

std::vector<Mouvement> mouvementsDeVente(const json& vente, const std::vector<Article>& articles,
                                         const std::vector<Mouvement>& mouvements, int sens) {
  return mouvementsDeVente(vente, articles, indexerMouvements(mouvements), sens);
}

namespace {

// The movements of a sale, each line's cost given by `cout(articleId)`.
template <class Cout>
std::vector<Mouvement> mouvementsDeVenteAvec(const json& vente,
                                             const std::vector<Article>& articles, int sens,
                                             Cout&& cout) {
  std::vector<Mouvement> liste;
  if (!vente.is_object()) return liste;
  const auto lignes = vente.find("lignes");
  if (lignes == vente.end() || !lignes->is_array()) return liste;
  std::string magasinId = texteDe(vente, "magasinId");
  if (magasinId.empty()) magasinId = std::string(kMagasinPrincipal);
  const std::string numero = texteDe(vente, "numero");
  for (const json& ligne : *lignes) {
    if (!ligne.is_object()) continue;
    const std::string articleId = texteDe(ligne, "articleId");
    if (articleId.empty()) continue;
    const auto article = std::find_if(articles.begin(), articles.end(),
                                      [&](const Article& a) { return a.id == articleId; });
    if (article == articles.end() || article->type != "article") continue;
    Mouvement m;
    m.articleId = articleId;
    m.magasinId = magasinId;
    m.quantite = -sens * nombreDe(ligne, "quantite");
    m.type = sens > 0 ? "vente" : "annulation-vente";
    m.coutUnitaire = cout(articleId);
    m.reference = numero;
    liste.push_back(std::move(m));
  }
  return liste;
}

}  // namespace

std::vector<Mouvement> mouvementsDeVente(const json& vente, const std::vector<Article>& articles,
                                         const IndexMouvements& index, int sens) {
  return mouvementsDeVenteAvec(vente, articles, sens,
                               [&](const std::string& id) { return coutMoyen(index, id); });
}

std::vector<Mouvement> mouvementsDeVente(const Store& store, const json& vente,
                                         const std::vector<Article>& articles, int sens) {
  return mouvementsDeVenteAvec(vente, articles, sens,
                               [&](const std::string& id) { return coutMoyen(store, id); });
}

}  // namespace kelvo
