/*
 * Serves the sales counter: the data its screen shows, live figures for a cart, recording a sale,
 * quick creation of an article or a client, and the printed receipt or invoice. A cart arrives as
 * JSON, lirePanierCaisse turns it into a PanierCaisse, panierAuCatalogue puts stored prices on its
 * article lines, and calculerPanier derives the amounts. Checking and recording both go through
 * verifierPanier, so the two refuse a cart for the same reasons, and recording runs the checks
 * again on the store as it then stands. The handlers keep no state between calls: what they need
 * comes from the arguments and the Store. Refusals are thrown as ErreurMetier.
 */
#include "vente/caisse.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/formats.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "core/traduction.hpp"
#include "stock/articles.hpp"
#include "stock/magasins.hpp"
#include "stock/mouvements.hpp"
#include "stock/stock_tenu.hpp"
#include "vente/clients.hpp"
#include "vente/recus.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// Limits the tiles sent, not the articles searched: the loop in tuilesCaisse keeps going through
// the catalogue until this many have matched.
constexpr std::size_t kTuilesMax = 48;

// The id a member names: nullopt when absent, null or empty (none chosen); one of another kind
// is refused with `introuvable` (referenceSaisie).
std::optional<std::string> idSaisi(const json& objet, const char* membre, const char* introuvable) {
  std::string id = referenceSaisie(objet, membre, introuvable);
  if (id.empty()) return std::nullopt;
  return id;
}

// The bounds are checked on the number as typed, before rounding. The floor of 0.001 comes last,
// so a tiny quantity that rounds to nothing still leaves a line with a positive quantity.
double quantiteSaisie(const json& ligne) {
  const std::optional<double> q = nombreSaisi(ligne, "quantite");
  // An emptied or zero field counts as one piece, as the cart shows it.
  if (!q || *q == 0) return 1;
  verifierQuantite(*q);
  return std::max(0.001, arrondirQuantite(*q));
}

LigneVente ligneDuPanier(const json& ligne) {
  LigneVente l;
  l.articleId = idSaisi(ligne, "articleId", "Article introuvable.");
  l.libelle = texteDe(ligne, "libelle");
  l.quantite = quantiteSaisie(ligne);
  // For an article line this price is provisional, as sent by the screen. Amounts must not be
  // computed from it until panierAuCatalogue has replaced it.
  const double prix = nombreDe(ligne, "prixUnitaire");
  // A free line is sold at the rounded amount typed; an article line at the catalogue's price
  // (panierAuCatalogue).
  l.prixUnitaire = l.articleId ? prix : static_cast<double>(arrondirMontant(prix));
  return l;
}

// An amount field: nullopt when empty; otherwise within the bounds, whatever its kind.
std::optional<double> montantSaisi(const json& corps, const char* membre, std::string_view quoi) {
  const std::optional<double> x = nombreSaisi(corps, membre);
  if (x) verifierMontant(*x, quoi);
  return x;
}

// The mode button chosen: "Espèces" when none is sent, as the screen starts; a mode that is not
// a text is no mode at all.
std::string modeSaisi(const json& corps) {
  const auto it = corps.find("mode");
  if (it == corps.end() || it->is_null()) return std::string(kModeEspeces);
  if (!it->is_string()) throw ErreurMetier("Mode de paiement inconnu.");
  return it->get<std::string>();
}

// Kept apart from modeSaisi, which lets an unknown text through: the live computation of a cart
// accepts it, and verifierPanier is where it is refused.
bool modeConnu(std::string_view mode) {
  return std::find(kModesPaiement.begin(), kModesPaiement.end(), mode) != kModesPaiement.end();
}

// Refuses a remainder that nobody can owe or that goes over the client's ceiling. It relies on
// calcul.credit having been filled by creditDuClient for the same remainder: an empty credit with
// a client chosen passes without a word.
void verifierCredit(const Store& store, const PanierCaisse& panier, const CalculPanier& calcul) {
  const std::int64_t reste = calcul.repartition.reste;
  if (reste <= 0) return;
  const Traducteur traducteur = traducteurDe(store);
  if (!panier.clientId) {
    throw ErreurMetier(
        traducteur.traduire("Il reste {1} à payer : choisissez le client qui doit cette somme.",
                            {{"1", formaterMontant(static_cast<double>(reste), traducteur)}}));
  }
  // The debt of this very moment: sales and payments recorded since the screen opened count.
  // verifierSaisieVente has made sure the client exists.
  if (!calcul.credit || !calcul.credit->depasse) return;
  const CreditDuClient& credit = *calcul.credit;
  const std::string plafond = formaterMontant(credit.plafond, traducteur);
  // Two messages for one refusal. With a ceiling of 10000 and 10000 already owed, possible is 0
  // and the client is told no credit is left; with 7500 owed, possible is 2500 and the second
  // message names that amount. Reaching the second one means possible holds a value, since an
  // empty one counts as 0 here.
  if (credit.possible.value_or(0) <= 0) {
    throw ErreurMetier(traducteur.traduire(
        "Ce crédit dépasse le plafond accordé à ce client ({1}) : il n'a plus de crédit possible.",
        {{"1", plafond}}));
  }
  throw ErreurMetier(traducteur.traduire(
      "Ce crédit dépasse le plafond accordé à ce client ({1}) : il peut encore prendre {2} à "
      "crédit.",
      {{"1", plafond}, {"2", formaterMontant(static_cast<double>(*credit.possible), traducteur)}}));
}

// ---- screen

bool contientTexte(const Article& a, const std::string& cherche) {
  // The search text must already have gone through minusculesFr, as tuilesCaisse does once for the
  // whole list; only the article's side is lowered here.
  if (cherche.empty()) return true;
  return minusculesFr(a.nom).find(cherche) != std::string::npos ||
         minusculesFr(a.code).find(cherche) != std::string::npos;
}

// What the register shows of an article: never its cost, which a seller may not see.
json articleCaisse(const Article& a) {
  return {{"id", a.id},     {"code", a.code},           {"nom", a.nom},
          {"type", a.type}, {"prixVente", a.prixVente}, {"codeBarres", a.codeBarres}};
}

json tuile(const Article& a, const Store& store, const std::string& magasinId) {
  json t = articleCaisse(a);
  // A null stock means there is no figure to show, either because the article is not stocked or
  // because no state was found for it. That differs from a stock of 0, so the key is set in both
  // cases.
  t["stock"] = nullptr;
  if (a.estStocke()) {
    const EtatsStock etat = etatsStock(store, {a.id}, magasinId);
    if (etat.contains(a.id)) t["stock"] = stockDisponible(etat, a.id);
  }
  return t;
}

json tuilesCaisse(const Store& store, const std::string& recherche, const std::string& magasinId,
                  bool& aucunArticle) {
  const auto articles = lireArticles(store);
  const std::string cherche = minusculesFr(rogner(recherche));
  json tuiles = json::array();
  // aucunArticle tells an empty catalogue from a search without result: it turns false at the
  // first active article, whether or not that one matches.
  aucunArticle = true;
  for (const Article& a : *articles) {
    if (!a.actif) continue;
    aucunArticle = false;
    // Stopping comes after the flag is cleared, so the flag is right even when the list is cut
    // short. Stock is looked up only for articles that become tiles, which bounds the lookups per
    // screen as well.
    if (tuiles.size() >= kTuilesMax) break;
    if (contientTexte(a, cherche)) tuiles.push_back(tuile(a, store, magasinId));
  }
  return tuiles;
}

json clientsCaisse(const Store& store) {
  const auto clients = lireClients(store);
  const auto dus = dusDesClients(store);
  // Sorting pointers leaves the list read from the store untouched. They point into what `clients`
  // holds, so that variable must live until the JSON is built.
  std::vector<const Client*> tries;
  for (const Client& c : *clients) tries.push_back(&c);
  UErrorCode statut = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> ordre(
      icu::Collator::createInstance(icu::Locale::getFrench(), statut));
  // French collation files É beside E, where a comparison of bytes would put it after Z. If ICU
  // cannot supply a collator the pointer is null and the byte order is used, so the screen still
  // opens. Clients with equal names keep their stored order.
  std::stable_sort(tries.begin(), tries.end(), [&](const Client* a, const Client* b) {
    if (!ordre) return a->nom < b->nom;
    UErrorCode s = U_ZERO_ERROR;
    return ordre->compareUTF8(a->nom, b->nom, s) == UCOL_LESS;
  });
  json liste = json::array();
  for (const Client* c : tries) {
    const auto du = dus.find(c->id);
    liste.push_back({{"id", c->id},
                     {"nom", c->nom},
                     {"telephone", c->telephone},
                     {"plafond", nombreJson(c->plafond)},
                     {"du", du == dus.end() ? 0 : du->second}});
  }
  return liste;
}

json ecranCaisse(Contexte& ctx, const json& arguments) {
  json magasins = json::array();
  for (const Magasin& m : listeMagasins(ctx.store)) {
    if (m.actif) magasins.push_back({{"id", m.id}, {"code", m.code}, {"nom", m.nom}});
  }
  // The store kept may not be the one asked for. The reply carries the id that was resolved, and
  // the stock on the tiles is read for that same store.
  const std::string magasinId = magasinDeCaisse(ctx.store, texteDe(arguments, "magasinId"));
  bool aucunArticle = true;
  // Must run before the reply is built, because it fills aucunArticle through its last parameter.
  json tuiles = tuilesCaisse(ctx.store, texteDe(arguments, "recherche"), magasinId, aucunArticle);
  json modes = json::array();
  for (std::string_view m : kModesPaiement) modes.push_back(m);
  return {{"magasins", std::move(magasins)},
          {"magasinId", magasinId},
          {"articles", std::move(tuiles)},
          {"aucunArticle", aucunArticle},
          {"clients", clientsCaisse(ctx.store)},
          {"vendeur", vendeurCourant(ctx.store, ctx.utilisateurId)},
          {"entreprise", lireStructure(ctx.store)},
          {"modes", std::move(modes)}};
}

// ---- computations, actions and documents

json enJson(const CalculPanier& calcul) {
  // Two different nulls leave here: credit is null when no known client is chosen, while possible
  // is null inside a credit when the client has no ceiling above 0. A possible of 0 means the
  // ceiling is used up.
  json credit = nullptr;
  if (calcul.credit) {
    const CreditDuClient& c = *calcul.credit;
    credit = {{"plafond", nombreJson(c.plafond)},
              {"du", c.du},
              {"possible", c.possible ? json(*c.possible) : json(nullptr)},
              {"depasse", c.depasse}};
  }
  return {{"montants", calcul.montants},
          {"total", calcul.total},
          {"recu", calcul.recu},
          {"paye", calcul.repartition.paye},
          {"rendu", calcul.repartition.rendu},
          {"reste", calcul.repartition.reste},
          {"credit", std::move(credit)}};
}

// Figures for a cart still being filled. An empty cart or an exceeded ceiling is reported in the
// result, not refused; an article that cannot be found, or an amount out of bounds, still throws.
json calculPanier(Contexte& ctx, const json& arguments) {
  const PanierCaisse panier = panierAuCatalogue(ctx.store, lirePanierCaisse(arguments));
  CalculPanier calcul = calculerPanier(panier);
  calcul.credit = creditDuClient(ctx.store, panier.clientId, calcul.repartition.reste);
  return enJson(calcul);
}

json calculScanner(Contexte& ctx, const json& arguments) {
  const auto articles = lireArticles(ctx.store);
  // A code that matches nothing gives a null article rather than an error, so the caller has to
  // test for it.
  const Article* a = rechercherParCode(*articles, texteDe(arguments, "code"));
  return {{"article", a ? articleCaisse(*a) : json(nullptr)}};
}

// A dry run of the sale: the same checks as recording, with nothing written. An absent `vente`
// member is read as an empty object, hence an empty cart, which is then refused.
json calculVerifierVente(Contexte& ctx, const json& arguments) {
  const json corps = arguments.is_object() ? arguments.value("vente", json::object()) : json();
  return enJson(verifierVenteCaisse(ctx.store, lirePanierCaisse(corps)));
}

// Reads and checks the cart afresh instead of relying on an earlier verifierVente: stock, prices,
// debts or stores may have changed in between.
json actionEnregistrerVente(Contexte& ctx, const json& arguments) {
  const json corps = arguments.is_object() ? arguments.value("vente", json::object()) : json();
  const PanierCaisse panier = lirePanierCaisse(corps);
  return {
      {"vente", versJson(validerVenteCaisse(ctx.store, ctx.horloge, ctx.utilisateurId, panier))}};
}

json actionCreerArticle(Contexte& ctx, const json& arguments) {
  // The dialog asks for a price of at least 1 and sends a number: anything else is refused
  // rather than creating an article sold for nothing.
  const double prix = nombreSaisi(arguments, "prixVente").value_or(std::nan(""));
  verifierMontant(prix, "Le prix de vente");
  // The test is on the rounded price, the one stored below, so a fraction that rounds to 0 is
  // refused too.
  if (arrondirMontant(prix) < 1) {
    throw ErreurMetier("Le prix de vente doit être supérieur à zéro.");
  }
  // The counter supplies only a name, a price and a barcode; the other fields are fixed here.
  // Whatever else the caller sends is ignored, so a purchase price cannot be set through this
  // route.
  const json fiche = {{"nom", rogner(texteDe(arguments, "nom"))},
                      {"prixVente", arrondirMontant(prix)},
                      {"prixAchat", 0},
                      {"unite", "pièce"},
                      {"codeBarres", rogner(texteDe(arguments, "codeBarres"))},
                      {"type", kTypeArticle},
                      {"actif", true}};
  return {{"article", articleCaisse(enregistrerArticle(ctx.store, ctx.horloge, fiche))}};
}

// The ceiling is fixed at 0, which creditDuClient takes as no ceiling to compute from: possible
// stays empty for such a client.
json actionCreerClient(Contexte& ctx, const json& arguments) {
  const json fiche = {{"nom", texteDe(arguments, "nom")},
                      {"telephone", texteDe(arguments, "telephone")},
                      {"adresse", ""},
                      {"plafond", 0},
                      {"note", ""}};
  return {{"client", versJson(enregistrerClient(ctx.store, ctx.horloge, fiche))}};
}

using Imprimeur = std::string (*)(const Vente&, const Client*, const json&, const Traducteur&);

// Shared by the receipt and the invoice, which differ only in the printing function and the kind
// returned. That function must accept a null client: the sale may have none, or name one that is
// no longer found. The client pointer refers to a local and is valid only during the call.
json documentDeVente(Contexte& ctx, const json& arguments, Imprimeur imprimer,
                     std::string_view genre) {
  const std::optional<Vente> vente = venteParId(ctx.store, texteDe(arguments, "venteId"));
  if (!vente) throw ErreurMetier("Vente introuvable.");
  const std::optional<Client> client =
      vente->clientId ? clientParId(ctx.store, *vente->clientId) : std::nullopt;
  return {{"html", imprimer(*vente, client ? &*client : nullptr, lireStructure(ctx.store),
                            traducteurDe(ctx.store))},
          {"reference", vente->numero},
          {"kind", genre}};
}

json documentRecu(Contexte& ctx, const json& arguments) {
  return documentDeVente(ctx, arguments, imprimerRecu, kGenreRecu);
}

json documentFacture(Contexte& ctx, const json& arguments) {
  return documentDeVente(ctx, arguments, imprimerFacture, kGenreFacture);
}

}  // namespace

// Reads the shape of a cart without judging it as a sale. A body that is not an object gives a
// default cart and entries of `lignes` that are not objects are skipped, while amounts out of
// bounds throw. Article prices are still those sent, so callers pass the result through
// panierAuCatalogue before computing.
PanierCaisse lirePanierCaisse(const json& corps) {
  PanierCaisse p;
  if (!corps.is_object()) return p;
  const auto lignes = corps.find("lignes");
  if (lignes != corps.end() && lignes->is_array()) {
    for (const json& l : *lignes) {
      if (l.is_object()) p.lignes.push_back(ligneDuPanier(l));
    }
  }
  p.remise = montantSaisi(corps, "remise", "La remise").value_or(0);
  p.mode = modeSaisi(corps);
  // Stays empty when nothing was typed, which is not the same as 0: calculerPanier reads an empty
  // field as the exact total outside credit, and 0 as nothing handed over.
  p.recu = montantSaisi(corps, "recu", "Le montant reçu");
  p.clientId = idSaisi(corps, "clientId", "Client introuvable.");
  p.magasinId = idSaisi(corps, "magasinId", "Magasin introuvable.").value_or("");
  return p;
}

// Works only from the cart given and leaves credit empty; the callers add it afterwards, since it
// needs the store and the remainder found here.
CalculPanier calculerPanier(const PanierCaisse& panier) {
  CalculPanier c;
  for (const LigneVente& l : panier.lignes) c.montants.push_back(montantLigne(l));
  c.total = totalVente(panier.lignes, panier.remise);
  // With a total of 5000 and no amount typed, 5000 is taken as received in cash mode and 0 in
  // credit mode. A typed amount is used as it is in either mode, which allows a down payment on
  // credit.
  const double recu = panier.recu
                          ? *panier.recu
                          : (panier.mode == kModeCredit ? 0.0 : static_cast<double>(c.total));
  // This figure is for display, rounded and not below 0; the split below works from the amount
  // before that rounding.
  c.recu = std::max<std::int64_t>(0, arrondirMontant(recu));
  c.repartition = repartirPaiement(c.total, recu);
  return c;
}

// Gives nothing both when no client is chosen and when the id matches none, so a caller that must
// tell them apart has to check existence first, as verifierPanier does.
std::optional<CreditDuClient> creditDuClient(const Store& store,
                                             const std::optional<std::string>& clientId,
                                             std::int64_t reste) {
  if (!clientId) return std::nullopt;
  const std::optional<Client> client = clientParId(store, *clientId);
  if (!client) return std::nullopt;
  CreditDuClient credit;
  credit.plafond = client->plafond;
  credit.du = duDuClient(store, *clientId);
  const double du = static_cast<double>(credit.du);
  // With a ceiling of 10000.5 and 4000 owed, 6000.5 is floored to 6000; with 12000 owed the
  // difference is negative and 0 is given. A ceiling of 0 or less leaves possible empty.
  if (client->plafond > 0) {
    // Whole francs only: the largest remainder depassePlafond lets through.
    credit.possible =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(client->plafond - du)));
  }
  // A sale paid in full is not held against the ceiling, even for a client whose debt is already
  // above it.
  credit.depasse = reste > 0 && depassePlafond(&*client, du, static_cast<double>(reste));
  return credit;
}

// Takes the cart by value and returns the repriced copy, so the caller's own cart keeps the prices
// it was sent. Lines without an article keep their typed amount.
PanierCaisse panierAuCatalogue(const Store& store, PanierCaisse panier) {
  // Only the lines are filled in: this sale exists just to ask articlesDeLaVente for the articles
  // concerned, fetched once for the whole cart.
  SaisieVente lues;
  lues.lignes = panier.lignes;
  const std::vector<Article> articles = articlesDeLaVente(store, lues);
  for (LigneVente& l : panier.lignes) {
    if (!l.articleId) continue;
    const auto article = std::find_if(articles.begin(), articles.end(),
                                      [&](const Article& a) { return a.id == *l.articleId; });
    if (article == articles.end()) throw ErreurMetier("Article introuvable.");
    l.prixUnitaire = static_cast<double>(article->prixVente);
  }
  return panier;
}

namespace {

// The store a register sale asks for, when it asks for one: an active store, or the main store
// while none is stored. The screen offers no other.
void verifierMagasinDemande(const Store& store, std::string_view demande) {
  // Needed because magasinDeCaisse does not refuse: it falls back to another store. Without this
  // check, a sale asked for an inactive store would be recorded against a different one.
  if (demande.empty()) return;
  const std::vector<Magasin> magasins = lireMagasins(store);
  const bool offert =
      magasins.empty() ? demande == kMagasinPrincipal
                       : std::any_of(magasins.begin(), magasins.end(),
                                     [&](const Magasin& m) { return m.actif && m.id == demande; });
  if (!offert) throw ErreurMetier("Magasin introuvable.");
}

// The sale a register cart makes, but for what only the write knows (date, due date, seller,
// the default store).
SaisieVente venteDuPanier(const PanierCaisse& panier, const CalculPanier& calcul) {
  SaisieVente v;
  v.clientId = panier.clientId;
  v.lignes = panier.lignes;
  v.remise = panier.remise;
  v.total = calcul.total;
  v.paye = calcul.repartition.paye;
  // The mode recorded follows what was paid, not the button alone. Cash chosen with 0 received
  // becomes a credit sale; credit chosen with 2000 counted as paid becomes a cash one.
  if (v.paye == 0) {
    v.mode = kModeCredit;
  } else {
    // Something paid on a credit sale was paid in cash at the counter.
    v.mode = panier.mode == kModeCredit ? kModeEspeces : panier.mode;
  }
  v.origine = kOrigineCaisse;
  if (!panier.magasinId.empty()) v.magasinId = panier.magasinId;
  return v;
}

// What verifierVenteCaisse checks, with the cart as priced from the catalogue and its sale.
struct VenteVerifiee {
  PanierCaisse panier;
  CalculPanier calcul;
  SaisieVente vente;
};

// The order matters: prices come before amounts, amounts before the sale built from them, and the
// credit is attached to calcul just before verifierCredit reads it. The result is handed back
// whole so that recording uses exactly the figures that were checked.
VenteVerifiee verifierPanier(const Store& store, const PanierCaisse& saisi) {
  if (!modeConnu(saisi.mode)) throw ErreurMetier("Mode de paiement inconnu.");
  VenteVerifiee v;
  v.panier = panierAuCatalogue(store, saisi);
  v.calcul = calculerPanier(v.panier);
  // Lines that add up to 0 are refused like an empty cart.
  if (v.panier.lignes.empty() || v.calcul.total == 0) {
    throw ErreurMetier("Ajoutez au moins un article.");
  }
  for (const LigneVente& l : v.panier.lignes) {
    // Checked line by line because the total may be positive thanks to other lines while one free
    // line is worth nothing. Article lines are exempt, their price being the catalogue's.
    if (!l.articleId && arrondirMontant(l.prixUnitaire) <= 0) {
      throw ErreurMetier("Le montant d'une ligne sans article doit être supérieur à zéro.");
    }
  }
  verifierMagasinDemande(store, v.panier.magasinId);
  v.vente = venteDuPanier(v.panier, v.calcul);
  // The bounds, the client's existence and the rest of what the write refuses, before the
  // credit: a remainder is named only once its figures are sound, and a client that does not
  // exist can never pass the ceiling by having none.
  verifierSaisieVente(store, v.vente);
  v.calcul.credit = creditDuClient(store, v.panier.clientId, v.calcul.repartition.reste);
  verifierCredit(store, v.panier, v.calcul);
  return v;
}

}  // namespace

CalculPanier verifierVenteCaisse(const Store& store, const PanierCaisse& panier) {
  return verifierPanier(store, panier).calcul;
}

// Completes the checked sale with what depends on the moment and the user, then writes it. The
// clock is read once here, so the sale's date and its due date start from the same instant.
Vente validerVenteCaisse(Store& store, const Horloge& horloge, std::string_view utilisateurId,
                         const PanierCaisse& panier) {
  const std::int64_t maintenant = horloge.maintenantMs();
  VenteVerifiee verifiee = verifierPanier(store, panier);
  // A reference into verifiee, not a copy: the fields set below land in the sale that is moved
  // into enregistrerVente at the end.
  SaisieVente& v = verifiee.vente;
  v.date = isoUtc(maintenant);
  // Only a sale with something left to pay gets a due date. It is counted from the local day,
  // while the sale's date is written in UTC; near midnight the two may fall on different days.
  if (verifiee.calcul.repartition.reste > 0) {
    v.echeance = dateEcheance(jourLocal(maintenant), kJoursEcheanceVente);
  }
  v.vendeur = vendeurCourant(store, utilisateurId);
  // Replaces the store left unset by venteDuPanier when the cart named none. A store that was
  // named has already been accepted by verifierPanier.
  v.magasinId = magasinDeCaisse(store, panier.magasinId);
  return enregistrerVente(store, horloge, std::move(v));
}

// Settles on a store without ever refusing: the one asked for if it is active, else the first
// active one, else the main store's id.
std::string magasinDeCaisse(Store& store, std::string_view demande) {
  std::string premier;
  for (const Magasin& m : listeMagasins(store)) {
    if (!m.actif) continue;
    if (m.id == demande) return m.id;
    // The loop goes on after noting the first active store, since the one asked for may come later
    // in the list.
    if (premier.empty()) premier = m.id;
  }
  return premier.empty() ? std::string(kMagasinPrincipal) : premier;
}

// The handlers that record a sale, an article or a client are under actions; those under calculs
// only answer with figures or an article. The keys are the names callers use, so renaming one
// breaks the screen that calls it.
void enregistrerRoutesCaisse(Routes& routes) {
  routes.ecrans["caisse"] = Route{ecranCaisse, "caisse", ""};
  routes.calculs["panier"] = Route{calculPanier, "caisse", ""};
  routes.calculs["scanner"] = Route{calculScanner, "caisse", ""};
  routes.calculs["verifierVente"] = Route{calculVerifierVente, "caisse", ""};
  routes.actions["enregistrerVente"] = Route{actionEnregistrerVente, "caisse", ""};
  routes.actions["creerArticleCaisse"] = Route{actionCreerArticle, "caisse", ""};
  routes.actions["creerClientCaisse"] = Route{actionCreerClient, "caisse", ""};
  routes.documents["recu"] = Route{documentRecu, "caisse", ""};
  routes.documents["facture"] = Route{documentFacture, "caisse", ""};
}

}  // namespace kelvo
