/*
 * Runs stock counts from start to validation. commencerInventaire records the expected quantities,
 * the typed and scanned counts fill the lines, and validerInventaire turns the differences into
 * stock movements and closes the count. Each inventory is stored whole as JSON, while a derived
 * table keeps one row per inventory, so that finding the open count, the next number or the
 * validated list needs no lines. Only a count in the state kEnCours may change, and enCours
 * enforces this for typing, scanning and validating. The screen and action functions at the end of
 * the chain are reached through the registered routes.
 */
#include "stock/inventaire.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "acces/connexion.hpp"
#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/lecture_json.hpp"
#include "core/pagination.hpp"
#include "core/store.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"
#include "stock/stock_tenu.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// One message serves an unknown id, a count already validated and an article without a line in the
// count.
constexpr const char* kIntrouvable = "Inventaire introuvable ou déjà validé.";
// A count of a large shop holds thousands of lines: the screen shows them 200 at a time.
constexpr std::int64_t kLignesParPage = 200;

// Full Unicode upper case, so accented letters in codes compare too. The root locale keeps the
// result the same whatever the language of the machine.
std::string majuscules(std::string_view s) {
  icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())));
  std::string resultat;
  unicode.toUpper(icu::Locale::getRoot()).toUTF8String(resultat);
  return resultat;
}

// The inventory with that id when it is still being counted, read alone. Every write of a count
// starts here, so that the kept rows follow it.
Inventaire enCours(const Store& store, std::string_view id) {
  store.deriver(tableInventaires());
  if (const auto fiche = store.ficheParId(cles::inventaires, id)) {
    Inventaire inv = lireInventaire(json::parse(fiche->json, nullptr, false));
    if (inv.id == id && inv.statut == kEnCours) return inv;
  }
  throw ErreurMetier(kIntrouvable);
}

// The differences counted so far with their value, over every line; the page's lines with the
// article's name, code, unit and average cost, the difference and its value. Without `couts`
// (a role that may not see costs) the average costs and every value at cost are left out.
json pourEcran(const Store& store, const Inventaire& inv, const std::vector<Article>& articles,
               std::int64_t pageDemandee, bool couts) {
  // Every line is asked for, not only those of the page, because the total needs the cost of each
  // counted article.
  std::vector<std::string> ids;
  ids.reserve(inv.lignes.size());
  for (const LigneInventaire& l : inv.lignes) ids.push_back(l.articleId);
  // No store is passed here, unlike at the start and at validation: only the average cost is read
  // from this result.
  const EtatsStock etats = etatsStock(store, ids);
  const Fenetre page(pageDemandee, static_cast<std::int64_t>(inv.lignes.size()), kLignesParPage);
  // The keys are views of the ids inside `articles`, which must outlive the map. When an id
  // appears twice, try_emplace keeps the first article.
  std::unordered_map<std::string_view, const Article*> parId;
  for (const Article& a : articles) parId.try_emplace(a.id, &a);
  json lignes = json::array();
  double total = 0;
  int comptes = 0;
  for (std::size_t i = 0; i < inv.lignes.size(); ++i) {
    const LigneInventaire& l = inv.lignes[i];
    const double cout = coutMoyen(etats, l.articleId);
    std::optional<double> ecart;
    // No count and a count of 0 differ: the first leaves the line out of the totals, the second
    // means that all the expected stock is missing. With 5 expected, 3 counted and a cost of 200,
    // the difference is -2 and adds -400.
    if (l.compte) {
      ++comptes;
      ecart = arrondirQuantite(*l.compte - l.attendu);
      total += *ecart * cout;
    }
    // The page filter comes after the sums, so `comptes` and `total` cover the whole inventory
    // whichever page is shown.
    if (!page.contient(static_cast<std::int64_t>(i))) continue;
    const auto a = parId.find(l.articleId);
    const Article* article = a != parId.end() ? a->second : nullptr;
    json ligne = ecrireMembres(l);
    // A line whose article is not in the list still shows, with its id in place of the name and an
    // empty code and unit.
    ligne["nom"] = article ? article->nom : l.articleId;
    ligne["code"] = article ? article->code : std::string();
    ligne["unite"] = article ? article->unite : std::string();
    ligne["ecart"] = ecart ? json(*ecart) : json(nullptr);
    if (couts) {
      ligne["coutMoyen"] = cout;
      ligne["valeurEcart"] = ecart ? json(*ecart * cout) : json(nullptr);
    }
    lignes.push_back(std::move(ligne));
  }
  json objet = versJson(inv);
  // Replaces the full set of lines written by versJson with those of the page.
  objet["lignes"] = lignes;
  objet["pageLignes"] = page.enJson();
  objet["comptes"] = comptes;
  if (couts) objet["ecartTotal"] = total;
  return objet;
}

// ---- the inventories kept by the Store: one row each, without their lines

constexpr const char* kSchemaInventaires = R"(
CREATE INDEX IF NOT EXISTS stock_inventaires_par_magasin
  ON stock_inventaires(magasinId, statut, rang);
CREATE INDEX IF NOT EXISTS stock_inventaires_par_statut ON stock_inventaires(statut, rang);
)";

void deriverInventaire(const Fiche& fiche, LignesDerivees& lignes) {
  const json objet = json::parse(fiche.json, nullptr, false);
  // Parsing without exceptions gives a discarded value for broken JSON, which is not an object, so
  // such a record gets no row.
  if (!objet.is_object()) return;
  const Inventaire inv = lireInventaire(objet);
  std::int64_t ecarts = 0;
  for (const LigneInventaire& l : inv.lignes) {
    if (l.compte && *l.compte != l.attendu) ++ecarts;
  }
  // The values go in the order of the columns declared in construireTableInventaires, so a change
  // to one list must be made in the other.
  lignes.ajouter({inv.numero, inv.date, inv.magasinId, inv.statut, inv.valideLe, ecarts});
}

TableDerivee construireTableInventaires() {
  TableDerivee t;
  t.nom = "stock_inventaires";
  t.cle = std::string(cles::inventaires);
  t.version = 1;
  t.colonnes = {"numero TEXT", "date TEXT",     "magasinId TEXT",
                "statut TEXT", "valideLe TEXT", "ecarts INTEGER"};
  t.schema = kSchemaInventaires;
  t.deriver = deriverInventaire;
  return t;
}

// The count of the store still in progress (the first in stored order), read alone.
std::optional<Inventaire> inventaireEnCours(const Store& store, std::string_view magasinId) {
  store.deriver(tableInventaires());
  // Stays empty when the query returns no row, which callers take as "no count in progress".
  std::optional<Inventaire> inv;
  store.lire(
      "SELECT f.json FROM stock_inventaires t JOIN fiches f ON f.rang = t.rang "
      "WHERE t.magasinId = ?1 AND t.statut = ?2 ORDER BY t.rang LIMIT 1",
      {std::string(magasinId), std::string(kEnCours)},
      [&](const LigneSql& l) { inv = lireInventaire(json::parse(l.texte(0), nullptr, false)); });
  return inv;
}

// The open count of one store, the validated counts of every store and the store list for the
// screen. An unknown or missing store id falls back to the first store instead of failing, so the
// id sent back may differ from the one asked for.
json ecranInventaire(Contexte& ctx, const json& arguments) {
  const std::vector<Magasin> magasins = listeMagasins(ctx.store);
  std::string magasinId = texteDe(arguments, "magasinId");
  if (std::none_of(magasins.begin(), magasins.end(),
                   [&](const Magasin& m) { return m.id == magasinId; })) {
    magasinId = magasins.front().id;
  }
  // The server decides: a role that may not see costs never receives them.
  const DroitsDeSession droits = droitsDeLaSession(ctx.store, ctx.utilisateurId);
  // Remains null when the store has no count in progress.
  json courant = nullptr;
  if (const auto inv = inventaireEnCours(ctx.store, magasinId)) {
    courant = pourEcran(ctx.store, *inv, *lireArticles(ctx.store), pageDemandee(arguments),
                        droits.peut("voirMarges"));
  }
  // The validated counts from their kept rows: their lines are never read here.
  json valides = json::array();
  ctx.store.lire(
      "SELECT f.id, t.numero, t.date, t.valideLe, t.magasinId, t.ecarts FROM stock_inventaires t "
      "JOIN fiches f ON f.rang = t.rang WHERE t.statut = ?1 ORDER BY t.rang",
      {std::string(kValide)}, [&](const LigneSql& l) {
        const std::string magasinDe(l.texte(4));
        const auto magasin = std::find_if(magasins.begin(), magasins.end(),
                                          [&](const Magasin& m) { return m.id == magasinDe; });
        // The date shown is that of validation, or the starting date when the row has none. A
        // store that is no longer in the list is shown by its id.
        valides.push_back({{"id", l.texte(0)},
                           {"numero", l.texte(1)},
                           {"date", l.texte(3).empty() ? l.texte(2) : l.texte(3)},
                           {"magasin", magasin != magasins.end() ? magasin->nom : magasinDe},
                           {"ecarts", l.entier(5)}});
      });
  json listeMagasinsJson = json::array();
  for (const Magasin& m : magasins) {
    listeMagasinsJson.push_back({{"id", m.id}, {"code", m.code}, {"nom", m.nom}});
  }
  // `peutValider` only informs the screen. The validation action carries its own "superviser"
  // requirement in its route.
  return {{"magasins", listeMagasinsJson},
          {"magasinId", magasinId},
          {"inventaire", courant},
          {"valides", valides},
          {"peutValider", droits.peut("superviser")}};
}

// Unlike the screen, an unknown store is refused here rather than replaced by the first one,
// because a count would otherwise be opened for a store nobody chose.
json actionCommencer(Contexte& ctx, const json& arguments) {
  const std::string magasinId = texteDe(arguments, "magasinId");
  const std::vector<Magasin> magasins = listeMagasins(ctx.store);
  if (std::none_of(magasins.begin(), magasins.end(),
                   [&](const Magasin& m) { return m.id == magasinId; })) {
    throw ErreurMetier("Magasin introuvable.");
  }
  return versJson(commencerInventaire(ctx.store, ctx.horloge, magasinId, *lireArticles(ctx.store)));
}

// Typed counting: the number typed, or null when the field was emptied. Anything but a number
// is refused, and a number the field could not hold (below its minimum of 0, beyond the bounds)
// too, by enregistrerComptage.
json actionCompter(Contexte& ctx, const json& arguments) {
  // `inv` is a copy of the stored count. The changes below touch that copy alone until
  // enregistrerComptage writes it, so a refusal on the way leaves the stored count as it was.
  Inventaire inv = enCours(ctx.store, texteDe(arguments, "inventaireId"));
  const std::string articleId = texteDe(arguments, "articleId");
  auto ligne = std::find_if(inv.lignes.begin(), inv.lignes.end(),
                            [&](const LigneInventaire& l) { return l.articleId == articleId; });
  if (ligne == inv.lignes.end()) throw ErreurMetier(kIntrouvable);
  const auto compte = arguments.find("compte");
  if (compte == arguments.end() || compte->is_null()) {
    // Emptying the field makes the line uncounted again, which is not the same as counting 0:
    // validation will leave this article alone.
    ligne->compte.reset();
  } else if (compte->is_number()) {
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
  // Returned before any write, so an unknown code leaves the count unchanged.
  if (ligne == nullptr) return {{"inconnu", majuscules(rogner(code))}};
  // `ligne` points into `inv`, so this changes the inventory saved next. A line not yet counted
  // starts from 0: the first scan gives 1, and a line at 4 goes to 5.
  ligne->compte = ligne->compte.value_or(0) + 1;
  enregistrerComptage(ctx.store, inv);
  return versJson(inv);
}

json actionValider(Contexte& ctx, const json& arguments) {
  return versJson(validerInventaire(ctx.store, ctx.horloge, texteDe(arguments, "inventaireId")));
}

}  // namespace

// Built on the first call and kept for the life of the program, so every caller refers to the same
// description.
const TableDerivee& tableInventaires() {
  static const TableDerivee table = construireTableInventaires();
  return table;
}

Inventaire lireInventaire(const json& fiche) { return lireMembres<Inventaire>(fiche); }

json versJson(const Inventaire& inv) { return ecrireMembres(inv); }

std::vector<Inventaire> lireInventaires(const Store& store) {
  std::vector<Inventaire> liste;
  for (const json& fiche : lireCollection(store, cles::inventaires)) {
    // Entries that are not JSON objects are skipped, so the list can be shorter than the
    // collection.
    if (fiche.is_object()) liste.push_back(lireInventaire(fiche));
  }
  return liste;
}

// Opens a count for a store: refuses a second open one, picks the next number, then takes a
// snapshot of the expected stock for each active stocked article. The new inventory is saved
// before it is returned.
Inventaire commencerInventaire(Store& store, const Horloge& horloge, std::string_view magasinId,
                               const std::vector<Article>& articles) {
  // This check must stay ahead of the query below: it also calls store.deriver for the table that
  // the query reads.
  if (inventaireEnCours(store, magasinId)) {
    throw ErreurMetier("Un inventaire est déjà en cours pour ce magasin.");
  }
  // The numbers alone decide the next one: they are read from the kept rows.
  std::vector<std::string> numeros;
  // No filter on store or state, so the numbering is shared by every store and takes validated
  // counts into account.
  store.lire("SELECT numero FROM stock_inventaires", {},
             [&](const LigneSql& l) { numeros.emplace_back(l.texte(0)); });
  // One reading of the clock gives both the year in the number and the date, so they describe the
  // same instant.
  const std::int64_t maintenant = horloge.maintenantMs();
  std::vector<std::string> ids;
  for (const Article& a : articles) {
    // The same condition must stand in the loop that builds the lines, otherwise a line would look
    // up an article whose stock was not requested.
    if (a.actif && a.estStocke()) ids.push_back(a.id);
  }
  const EtatsStock etats = etatsStock(store, ids, magasinId);
  Inventaire inv;
  inv.id = nouvelId();
  inv.numero = prochainNumero(numeros, "INV", anneeLocale(maintenant));
  inv.date = isoUtc(maintenant);
  inv.magasinId = std::string(magasinId);
  inv.statut = std::string(kEnCours);
  for (const Article& a : articles) {
    if (!a.actif || !a.estStocke()) continue;
    LigneInventaire l;
    l.articleId = a.id;
    // `compte` is left empty, so the line starts uncounted. The expected quantity is a snapshot
    // that validerInventaire refreshes for the counted lines.
    l.attendu = stockDisponible(etats, a.id);
    inv.lignes.push_back(std::move(l));
  }
  enregistrerEnTete(store, cles::inventaires, {versJson(inv)});
  return inv;
}

void enregistrerComptage(Store& store, const Inventaire& inventaire) {
  // Every counted line is checked before anything is written, so one quantity out of bounds
  // refuses the whole save.
  for (const LigneInventaire& l : inventaire.lignes) {
    if (l.compte) verifierQuantite(*l.compte, "La quantité comptée");
  }
  // A validated count never changes again.
  enCours(store, inventaire.id);
  // The inventory is written whole, so the caller must pass all its lines and not just the one
  // that changed.
  enregistrerFiche(store, cles::inventaires, versJson(inventaire));
}

std::vector<EcartInventaire> ecartsInventaire(const Inventaire& inventaire) {
  std::vector<EcartInventaire> ecarts;
  for (const LigneInventaire& l : inventaire.lignes) {
    if (!l.compte) continue;
    // The rounded difference is what gets compared with 0, so a gap that rounds away produces no
    // adjustment.
    const double ecart = arrondirQuantite(*l.compte - l.attendu);
    if (ecart != 0) ecarts.push_back({l.articleId, ecart});
  }
  return ecarts;
}

// Closes a count: refreshes the expected quantities, writes one adjustment per difference, then
// marks the inventory as validated. Uncounted lines bring no adjustment and keep the quantity
// expected at the start.
Inventaire validerInventaire(Store& store, const Horloge& horloge, std::string_view inventaireId) {
  Inventaire inv = enCours(store, inventaireId);
  // The quantities and costs of the counted articles, read once before any adjustment is written.
  std::vector<std::string> comptes;
  for (const LigneInventaire& l : inv.lignes) {
    if (l.compte) comptes.push_back(l.articleId);
  }
  const EtatsStock etats = etatsStock(store, comptes, inv.magasinId);
  for (LigneInventaire& l : inv.lignes) {
    // The difference is taken against the stock of this moment, not of the start. If 10 were
    // expected, 2 have left since and 8 are counted, the difference is 0; the old figure would
    // have given -2 and removed those two a second time.
    if (l.compte) l.attendu = stockDisponible(etats, l.articleId);
  }
  std::vector<Mouvement> ajustements;
  for (const EcartInventaire& e : ecartsInventaire(inv)) {
    Mouvement m;
    m.articleId = e.articleId;
    m.magasinId = inv.magasinId;
    // Signed: a surplus adds stock and a shortage removes it.
    m.quantite = e.ecart;
    m.type = "ajustement";
    m.coutUnitaire = coutMoyen(etats, e.articleId);
    m.reference = inv.numero;
    ajustements.push_back(std::move(m));
  }
  // The adjustments go in before the state changes. If this call throws, the lines below do not
  // run and the inventory is not marked as validated.
  enregistrerMouvements(store, horloge, std::move(ajustements));
  inv.statut = std::string(kValide);
  inv.valideLe = isoUtc(horloge.maintenantMs());
  enregistrerFiche(store, cles::inventaires, versJson(inv));
  return inv;
}

// Finds the line for a scanned code, trimmed and compared without regard to case. The pointer
// returned leads into inventaire.lignes, so it holds only while that vector is neither resized nor
// destroyed.
LigneInventaire* ligneDuCode(Inventaire& inventaire, const std::vector<Article>& articles,
                             std::string_view code) {
  const std::string cherche = majuscules(rogner(code));
  // Without this test an empty scan would match the first article that has no barcode.
  if (cherche.empty()) return nullptr;
  for (const Article& a : articles) {
    // Articles are tried in list order, by barcode, then by article code. The internal code counts
    // only for an article without a barcode of its own.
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
  // The screen, starting and both ways of counting leave the last field empty; validation alone
  // asks for "superviser", because it changes the stock.
  routes.ecrans["inventaire"] = Route{ecranInventaire, "inventaire", ""};
  routes.actions["commencerInventaire"] = Route{actionCommencer, "inventaire", ""};
  routes.actions["compterInventaire"] = Route{actionCompter, "inventaire", ""};
  routes.actions["scannerInventaire"] = Route{actionScanner, "inventaire", ""};
  routes.actions["validerInventaire"] = Route{actionValider, "inventaire", "superviser"};
}

}  // namespace kelvo
