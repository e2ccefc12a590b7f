/*
 * Exchanges data with a phone application through JSON text: it writes a catalogue of articles and
 * client balances, and imports the file of operations the phone sends back. An import goes through
 * three stages: the text is checked and read into a FichierTelephone, planifierImport sorts its
 * operations into intentions without writing anything, and importer carries the intentions out
 * through the sales, stock and cash modules. The preview route stops after the second stage. A
 * register kept in the store under cles::importsTelephone links operation ids to the records made
 * for them. It lets a file be imported again without doubling its records, and lets a later
 * cancellation find its target.
 */
#include "pilotage/echange_telephone.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <unordered_map>

#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "finances/tresorerie.hpp"
#include "stock/articles.hpp"
#include "stock/magasins.hpp"
#include "stock/mouvements.hpp"
#include "stock/stock_tenu.hpp"
#include "vente/achats.hpp"
#include "vente/caisse.hpp"
#include "vente/clients.hpp"
#include "vente/registre.hpp"
#include "vente/ventes.hpp"

namespace kelvo {
namespace {

using json = nlohmann::json;

constexpr const char* kPasUnFichierEchange =
    "Ce fichier n'est pas un fichier d'échange PELTO VUSK.";
constexpr const char* kFichierPourLeTelephone =
    "Ce fichier a été préparé pour le téléphone : importez-le dans l'application Android.";
constexpr const char* kFichierIncomplet = "Fichier d'échange incomplet.";
constexpr const char* kFichierTropGros =
    "Ce fichier du téléphone est trop volumineux : 20 Mo au plus sont acceptés.";
constexpr const char* kTropDOperations =
    "Ce fichier du téléphone contient trop d'opérations : 50 000 au plus sont acceptées.";
constexpr const char* kOperationSansIdentifiant =
    "Une opération du fichier du téléphone n'a pas d'identifiant lisible.";
constexpr const char* kTexteTropLong = "Un texte du fichier du téléphone est trop long.";
constexpr const char* kDateIllisible = "La date de l'opération est illisible.";
constexpr const char* kNoteClientCree = "Créé depuis le téléphone";
constexpr const char* kFournisseurTelephone = "Achats faits avec le téléphone";
constexpr const char* kMotifAnnulee = "Annulée sur le téléphone";
constexpr const char* kMotifAnnule = "Annulé sur le téléphone";
constexpr const char* kVendeurTelephone = "Téléphone";
// Mark written to the register before an operation is carried out. Planning only looks at whether
// an id is present, so a marked operation already counts as imported.
constexpr const char* kGenreEnCours = "encours";
// Registered for operations that produced nothing to cancel automatically, including start stocks,
// whose movement id is still kept as the reference.
constexpr const char* kGenreIgnore = "ignore";

// ---- reading the file

std::optional<double> nombreOptionnel(const json& objet, const char* membre) {
  // Absent, non-numeric and non-finite values give nullopt, so a number sent as text such as "12"
  // counts as absent. Callers then choose between a default and keeping the absence.
  const auto it = objet.find(membre);
  if (it == objet.end() || !it->is_number()) return std::nullopt;
  const double x = it->get<double>();
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

// One text over the limit throws, which rejects the whole file before anything has been planned or
// written.
std::string texteBorne(const json& objet, const char* membre) {
  std::string texte = texteDe(objet, membre);
  if (longueurTexte(texte) > kLongueurNoteMaximum) throw ErreurMetier(kTexteTropLong);
  return texte;
}

// Unlike the other texts, the id must be present, because it becomes the operation's key in the
// register. An operation that can't be keyed rejects the file instead of being skipped.
OperationTelephone lireOperationTelephone(const json& o) {
  if (!o.is_object()) throw ErreurMetier(kOperationSansIdentifiant);
  OperationTelephone op;
  op.id = texteDe(o, "id");
  if (op.id.empty() || longueurTexte(op.id) > kLongueurNomMaximum) {
    throw ErreurMetier(kOperationSansIdentifiant);
  }
  op.genre = texteBorne(o, "t");
  op.date = texteBorne(o, "d");
  op.montant = nombreOptionnel(o, "a").value_or(0);
  // Stays optional because absent and 0 differ: for a sale, absent means paid in full, while 0
  // makes it a credit sale.
  op.paye = nombreOptionnel(o, "p");
  op.quantite = nombreOptionnel(o, "q");
  op.produit = texteBorne(o, "pr");
  op.client = texteBorne(o, "c");
  op.moyen = texteBorne(o, "pm");
  op.categorie = texteBorne(o, "cat");
  op.nature = texteBorne(o, "n");
  op.coutUnitaire = nombreOptionnel(o, "uc");
  op.annulee = texteBorne(o, "co");
  return op;
}

// ---- planning

std::string categorieDuTelephone(std::string_view code) {
  // Codes outside this table, the empty one included, fall back to "autre", so an unknown category
  // does not block an expense.
  static const std::map<std::string_view, std::string_view> kCategories{
      {"goods", "matieres"},    {"transport", "transport"}, {"rent", "loyer"},
      {"power", "electricite"}, {"phone", "telephone"},     {"tax", "taxes"},
      {"salary", "salaires"},   {"other", "autre"}};
  const auto it = kCategories.find(code);
  return std::string(it == kCategories.end() ? "autre" : it->second);
}

// Without an articleId the line carries only a label. The id may also be a temporary "new article"
// reference that importer must replace before use.
struct ArticleResolu {
  std::optional<std::string> articleId;
  std::string libelle;
};

// Resolves the phone's products into articles, creating the plan's new articles on first use.
class Resolveur {
 public:
  Resolveur(const FichierTelephone& fichier, const std::vector<Article>& articles,
            std::vector<NouvelArticle>& nouveaux)
      : nouveaux_(nouveaux) {
    // Stores pointers into fichier.produits, so the file must outlive the Resolveur and its
    // product list must not change meanwhile. When two products share an id, the first one wins.
    for (const ProduitTelephone& p : fichier.produits) produits_.try_emplace(p.id, &p);
    for (const Article& a : articles) {
      ids_.insert(a.id);
      // When several articles have the same normalised name, the first in the list is the one
      // found by name.
      parNom_.try_emplace(normaliserNom(a.nom), a.id);
    }
  }

  // Tries the most reliable link first: the article id carried by the phone product, if that
  // article still exists, then the normalised name among the articles, then the name among those
  // already planned. Only then does it plan a new article. An empty or unknown product id yields a
  // generic label and plans nothing.
  ArticleResolu resoudre(const std::string& produitId) {
    if (produitId.empty()) return {std::nullopt, std::string(kLibelleSansDetail)};
    const auto it = produits_.find(produitId);
    if (it == produits_.end()) return {std::nullopt, std::string(kLibelleArticleTelephone)};
    const ProduitTelephone& p = *it->second;
    if (!p.articleId.empty() && ids_.contains(p.articleId)) return {p.articleId, p.nom};
    const std::string nom = normaliserNom(p.nom);
    if (auto trouve = parNom_.find(nom); trouve != parNom_.end()) return {trouve->second, p.nom};
    // A second phone product of the same name shares the article the first one creates.
    if (auto cree = nouveauxParNom_.find(nom); cree != nouveauxParNom_.end()) {
      return {cree->second, p.nom};
    }
    // The reference is a placeholder built from the phone product's id, since the real id exists
    // only once importer has saved the article. The price is bounded before rounding: -5 becomes 0
    // and 12.6 becomes 13.
    NouvelArticle nouvel{std::string(kPrefixeNouvelArticle) + p.id, rogner(p.nom),
                         std::llround(std::clamp(p.prix, 0.0, 1e15))};
    nouveauxParNom_.emplace(nom, nouvel.reference);
    nouveaux_.push_back(nouvel);
    return {nouvel.reference, p.nom};
  }

 private:
  // Refers to the plan's own list, so resolving a product has the side effect of extending the
  // plan.
  std::vector<NouvelArticle>& nouveaux_;
  std::unordered_map<std::string, const ProduitTelephone*> produits_;
  std::set<std::string, std::less<>> ids_;
  std::unordered_map<std::string, std::string> parNom_;
  std::unordered_map<std::string, std::string> nouveauxParNom_;
};

// ---- importing

// The order of the operations by their date as text, the file's order among equal dates.
std::vector<std::size_t> ordreDesOperations(const FichierTelephone& fichier) {
  std::vector<std::size_t> ordre(fichier.ops.size());
  std::iota(ordre.begin(), ordre.end(), std::size_t{0});
  // Comparing as text follows time as long as the dates share one ISO layout and offset. Running
  // in this order lets a delivery be recorded before a later sale of the same goods, and the
  // stable sort keeps the file's order for ties.
  std::stable_sort(ordre.begin(), ordre.end(), [&](std::size_t a, std::size_t b) {
    return fichier.ops[a].date < fichier.ops[b].date;
  });
  return ordre;
}

// Callers divide the amount by this result, so an absent, zero or negative quantity becomes 1 and
// the whole amount becomes the unit price.
double quantiteOuUn(const OperationTelephone& op) {
  return op.quantite && *op.quantite > 0 ? *op.quantite : 1.0;
}

// Only "momo" selects mobile money. Other values, an absent one included, count as cash.
std::string modeDuMoyen(std::string_view moyen) {
  return std::string(moyen == "momo" ? kModeMobileMoney : kModeEspeces);
}

// Writes the shape that lireRegistreTelephone reads back: one object member per operation id,
// holding "genre" and "ref". The two must change together.
json versJson(const RegistreTelephone& registre) {
  json objet = json::object();
  for (const auto& [id, entree] : registre) {
    objet[id] = {{"genre", entree.genre}, {"ref", entree.ref}};
  }
  return objet;
}

// What the import writes beyond the rules' records, found or created once per import.
class Ecritures {
 public:
  Ecritures(Store& store, const Horloge& horloge, const FichierTelephone& fichier)
      : store_(store),
        horloge_(horloge),
        note_(std::string(kVendeurTelephone) + " " + fichier.appareil) {}

  const std::string& note() const { return note_; }

  // Finds a client by lowercased name or creates one, and caches the result so that several
  // operations for a new name share one record. The name must arrive already trimmed, as
  // planifierImport provides it, because only the stored names are trimmed here. If two stored
  // clients share a key, the first is used.
  std::string client(const std::string& nom) {
    const std::string cle = minusculesFr(nom);
    if (clients_.empty()) {
      for (const Client& c : *lireClients(store_))
        clients_.try_emplace(minusculesFr(rogner(c.nom)), c.id);
    }
    if (auto it = clients_.find(cle); it != clients_.end()) return it->second;
    const Client cree = enregistrerClient(store_, horloge_,
                                          {{"nom", nom},
                                           {"telephone", ""},
                                           {"adresse", ""},
                                           {"plafond", 0},
                                           {"note", kNoteClientCree}});
    clients_.emplace(cle, cree.id);
    return cree.id;
  }

  // Expenses, withdrawals and contributions go to this cash account whatever payment means the
  // phone recorded.
  std::string compteCaisse() {
    if (compte_.empty()) compte_ = compteDuMode(lireComptes(store_), kModeEspeces);
    return compte_;
  }

  // Purchases and start stocks go to the first shop listed, or to the id "principal" when the list
  // is empty.
  std::string magasin() {
    if (magasin_.empty()) {
      const std::vector<Magasin> magasins = listeMagasins(store_);
      magasin_ = magasins.empty() ? std::string("principal") : magasins.front().id;
    }
    return magasin_;
  }

  // One catch-all supplier serves the phone's purchases. It is matched by its exact name, so if it
  // is renamed in the application, the next import with a purchase creates another.
  std::string fournisseur() {
    if (!fournisseur_.empty()) return fournisseur_;
    for (const Fournisseur& f : *lireFournisseurs(store_)) {
      if (f.nom == kFournisseurTelephone) return fournisseur_ = f.id;
    }
    return fournisseur_ = enregistrerFournisseur(store_, horloge_,
                                                 {{"nom", kFournisseurTelephone},
                                                  {"telephone", ""},
                                                  {"adresse", ""},
                                                  {"note", ""}})
                              .id;
  }

  std::string operation(const std::string& date, const std::string& type,
                        const std::string& categorie, double montant) {
    // Checks the raw double before llround turns it into an integer.
    verifierMontant(montant, "Le montant");
    Operation o;
    o.date = date;
    o.type = type;
    o.categorie = categorie;
    o.compteId = compteCaisse();
    o.montant = std::llround(montant);
    o.libelle = note_;
    return enregistrerOperation(store_, horloge_, std::move(o)).id;
  }

 private:
  Store& store_;
  const Horloge& horloge_;
  std::string note_;
  std::unordered_map<std::string, std::string> clients_;
  std::string compte_, magasin_, fournisseur_;
};

// The genre and ref are what the register keeps. The genre decides which cancelling function a
// later cancellation calls, so it must name the kind of record really written.
struct Issue {
  std::string genre;
  std::string ref;
  std::optional<std::string> erreur;  // an error line that is not a failure
};

// Carries out one intention and returns what to register for it. Refusals leave as ErreurMetier,
// which importer catches for that operation alone. The articleId parameter is the real id:
// intention.articleId may still hold a placeholder and must not be used here.
Issue executer(Store& store, const Horloge& horloge, Ecritures& ecritures,
               const FichierTelephone& fichier, const Intention& intention,
               const std::optional<std::string>& articleId, const RegistreTelephone& registre) {
  const OperationTelephone& op = fichier.ops[intention.op];
  std::int64_t ms = 0;
  // A cancellation needs no date of its own, so an unreadable one does not stop it. The date
  // computed below from ms = 0 is then unused.
  if (intention.genre != GenreIntention::annulation && !lireInstant(op.date, ms)) {
    throw ErreurMetier(kDateIllisible);
  }
  const std::string date = isoUtc(ms);
  // An absent payment means the full amount, and a payment above the amount is cut down to it:
  // 1500 paid on 1000 counts as 1000. Negative values pass through and are handled in the
  // branches.
  const double paye = std::min(op.montant, op.paye.value_or(op.montant));
  switch (intention.genre) {
    case GenreIntention::vente: {
      verifierMontant(op.montant, "Le montant");
      const double quantite = quantiteOuUn(op);
      verifierQuantite(quantite);
      SaisieVente v;
      v.date = date;
      // A line bearing one of the two generic labels is sold without an article, so it is not tied
      // to any stocked item.
      const bool generique =
          intention.libelle == kLibelleSansDetail || intention.libelle == kLibelleArticleTelephone;
      // The phone sends a line total, so the unit price is derived and kept fractional: 1000 for 3
      // units gives 333.33…. The sale total is then recomputed from the line by totalVente.
      v.lignes = {LigneVente{generique ? std::nullopt : articleId, intention.libelle, quantite,
                             op.montant / quantite, 0}};
      v.total = totalVente(v.lignes, 0);
      // The outer clamp stops rounding from pushing the payment above the total. A clearly
      // negative payment such as -500 becomes -1, not 0, which keeps it distinct from a credit
      // sale. The inner max bounds the value before llround.
      v.paye = std::clamp<std::int64_t>(std::llround(std::max(paye, -1.0)), -1, v.total);
      v.mode = v.paye == 0 ? std::string(kModeCredit) : modeDuMoyen(op.moyen);
      // A partly or wholly unpaid sale gets a due date counted from the day of the sale, not from
      // the day of the import.
      if (v.paye < v.total) v.echeance = dateEcheance(jourLocal(ms), kJoursEcheanceVente);
      v.vendeur = kVendeurTelephone;
      v.origine = kOrigineCaisse;
      v.note = ecritures.note();
      v.magasinId = magasinDeCaisse(store, "");
      if (!intention.client.empty()) {
        v.clientId = ecritures.client(intention.client);
      }
      return {"vente", enregistrerVente(store, horloge, std::move(v)).id, std::nullopt};
    }
    case GenreIntention::paiement: {
      verifierMontant(op.montant, "Le montant");
      Encaissement e;
      e.date = date;
      e.montant = std::llround(op.montant);
      e.mode = modeDuMoyen(op.moyen);
      e.note = ecritures.note();
      // The name can't be empty here, because planning ignores a repayment without a client.
      e.clientId = ecritures.client(intention.client);
      return {"encaissement", enregistrerEncaissement(store, horloge, std::move(e)).id,
              std::nullopt};
    }
    case GenreIntention::operation:
      return {"operation",
              ecritures.operation(date, intention.typeOperation, intention.categorie, op.montant),
              std::nullopt};
    case GenreIntention::achat: {
      // A purchase tied to no article can't enter stock, so it is kept as a "matieres" expense.
      // Returning "operation" instead of "achat" makes a later cancellation call annulerOperation.
      if (!articleId) {
        return {"operation", ecritures.operation(date, "depense", "matieres", op.montant),
                std::nullopt};
      }
      verifierMontant(op.montant, "Le montant");
      const double quantite = quantiteOuUn(op);
      verifierQuantite(quantite);
      SaisieAchat a;
      a.fournisseurId = ecritures.fournisseur();
      a.magasinId = ecritures.magasin();
      // The unit cost is rounded to a whole number, unlike the sale price above: 1000 for 3 units
      // gives 333.
      a.lignes = {
          LigneAchat{*articleId, intention.libelle, quantite, std::llround(op.montant / quantite)}};
      a.frais = 0;
      a.paye = std::llround(std::max(paye, 0.0));
      a.mode = kModeEspeces;
      a.note = ecritures.note();
      return {"achat", enregistrerAchat(store, horloge, std::move(a)).id, std::nullopt};
    }
    case GenreIntention::stockDepart: {
      const double quantite = op.quantite.value_or(0);
      verifierQuantite(quantite);
      const double cout = op.coutUnitaire.value_or(0);
      verifierMontant(cout, "Le coût unitaire");
      // The dereference relies on importer having skipped start stocks that have no article.
      const Mouvement m = mouvementManuel(store, horloge, *articleId, ecritures.magasin(), quantite,
                                          "initial", cout, ecritures.note());
      // Registered as ignored although a movement was written, so cancelling it later ends in the
      // message asking for a manual cancellation.
      return {kGenreIgnore, m.id, std::nullopt};
    }
    case GenreIntention::annulation: {
      // Planning accepts a cancellation only if its target was in the register when the import
      // began, and importer only adds to or updates that register, so the lookup finds it.
      const EntreeImport& cible = registre.at(op.annulee);
      if (cible.genre == "vente") {
        annulerVente(store, horloge, cible.ref, kMotifAnnulee);
      } else if (cible.genre == "operation") {
        annulerOperation(store, cible.ref, kMotifAnnulee);
      } else if (cible.genre == "achat") {
        annulerAchat(store, horloge, cible.ref, kMotifAnnule);
      } else {
        // Returned rather than thrown, so the cancellation is registered and the request for
        // manual work is reported once instead of at each import. Targets registered as "encours"
        // or "ignore" end up here.
        return {"annulation", op.annulee,
                "Annulation non reprise (" + op.annulee + ") : à faire à la main."};
      }
      return {"annulation", op.annulee, std::nullopt};
    }
  }
  return {kGenreIgnore, "", std::nullopt};
}

}  // namespace

// Builds the key used to match phone products with articles: lowercase, without accents, with runs
// of white space reduced to one space and none at either end. "  Café   Moulu " becomes "cafe
// moulu". Both sides of a comparison must go through it.
std::string normaliserNom(std::string_view nom) {
  UErrorCode erreur = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(erreur);
  icu::UnicodeString texte =
      icu::UnicodeString::fromUTF8(icu::StringPiece(nom.data(), static_cast<int32_t>(nom.size())));
  texte.toLower(icu::Locale("fr"));
  // If ICU can't supply or apply the decomposition, the lowercased text is used as it is. Names
  // then still match, but accents count.
  icu::UnicodeString decompose = U_SUCCESS(erreur) ? nfd->normalize(texte, erreur) : texte;
  if (U_FAILURE(erreur)) decompose = texte;
  icu::UnicodeString resultat;
  bool espace = false;
  for (int32_t i = 0; i < decompose.length();) {
    // Reads a whole code point and advances by its UTF-16 length, so surrogate pairs are not
    // split.
    const UChar32 c = decompose.char32At(i);
    i += U16_LENGTH(c);
    // After decomposition "é" is "e" followed by U+0301. Dropping this range of combining marks
    // leaves the bare letter.
    if (c >= 0x300 && c <= 0x36F) continue;
    if (u_isUWhiteSpace(c)) {
      espace = true;
      continue;
    }
    // A space is written only once a further character follows it, which trims the end, and only
    // after some output, which trims the start.
    if (espace && !resultat.isEmpty()) resultat.append(UChar32{' '});
    espace = false;
    resultat.append(c);
  }
  std::string sortie;
  resultat.toUTF8String(sortie);
  return sortie;
}

CatalogueTelephone preparerCatalogue(const Store& store, const Horloge& horloge) {
  const std::int64_t maintenant = horloge.maintenantMs();
  const std::vector<Article> articles = articlesActifs(store);
  std::vector<std::string> ids;
  ids.reserve(articles.size());
  for (const Article& a : articles) ids.push_back(a.id);
  const EtatsStock etats = etatsStock(store, ids);
  json produits = json::array();
  for (const Article& a : articles) {
    // The "pc" member carries the article id. When the phone's file returns it with a product, the
    // Resolveur can link the two even if the product was renamed on the phone.
    produits.push_back({{"id", "pc:" + a.id},
                        {"pc", a.id},
                        {"n", a.nom},
                        {"sp", a.prixVente},
                        {"cb", a.codeBarres},
                        {"stock", nombreJson(a.estStocke() ? stockDisponible(etats, a.id) : 0.0)},
                        {"cu", std::llround(coutMoyen(etats, a.id))},
                        {"min", nombreJson(a.stockMin)}});
  }
  const auto dus = dusDesClients(store);
  const auto clients = lireClients(store);
  json listeClients = json::array();
  for (const Client& c : *clients) {
    const auto du = dus.find(c.id);
    // A client with no entry, or with a negative balance, is shown as owing 0.
    listeClients.push_back(
        {{"n", c.nom},
         {"tel", c.telephone},
         {"du", du == dus.end() ? std::int64_t{0} : std::max<std::int64_t>(0, du->second)}});
  }
  const std::string cree = isoUtc(maintenant);
  const json fichier{{"format", kFormatEchange},
                     {"v", 1},
                     {"sens", "ordinateur"},
                     {"cree", cree},
                     {"entreprise", lireStructure(store).value("nom", "")},
                     {"produits", produits},
                     {"clients", listeClients}};
  CatalogueTelephone catalogue;
  // The first ten characters of the ISO text are its day, so the file name carries the UTC date.
  catalogue.nom = "KelvoDubri-Telephone-catalogue-" + cree.substr(0, 10) + ".json";
  // Invalid UTF-8 in a stored name is replaced instead of making dump throw, so one bad name does
  // not block the whole catalogue.
  catalogue.contenu = fichier.dump(-1, ' ', false, json::error_handler_t::replace);
  catalogue.articles = articles.size();
  catalogue.clients = clients->size();
  return catalogue;
}

FichierTelephone lireFichierEchange(std::string_view texte) {
  // The size is checked before parsing, so an oversized text costs no parsing work.
  if (texte.size() > kTailleFichierTelephone) throw ErreurMetier(kFichierTropGros);
  const json lu = lireJsonBorne(texte);
  // The type checks come before the conversion, since get would throw a JSON exception on a
  // non-number. The version is compared as a double, so both 1 and 1.0 are accepted.
  if (lu.is_discarded() || !lu.is_object() || texteDe(lu, "format") != kFormatEchange ||
      !lu.contains("v") || !lu["v"].is_number() || lu["v"].get<double>() != 1) {
    throw ErreurMetier(kPasUnFichierEchange);
  }
  // Catches in particular a catalogue from preparerCatalogue, whose "sens" is "ordinateur", given
  // back to the computer by mistake.
  if (texteDe(lu, "sens") != "telephone") throw ErreurMetier(kFichierPourLeTelephone);
  if (!lu.contains("ops") || !lu["ops"].is_array() || !lu.contains("produits") ||
      !lu["produits"].is_array()) {
    throw ErreurMetier(kFichierIncomplet);
  }
  if (lu["ops"].size() > kOperationsTelephoneMaximum) throw ErreurMetier(kTropDOperations);
  FichierTelephone fichier;
  fichier.cree = texteBorne(lu, "cree");
  fichier.appareil = texteBorne(lu, "appareil");
  fichier.boutique = texteBorne(lu, "boutique");
  for (const json& p : lu["produits"]) {
    if (!p.is_object()) continue;
    ProduitTelephone produit;
    produit.id = texteBorne(p, "id");
    produit.nom = texteBorne(p, "n");
    produit.prix = nombreOptionnel(p, "sp").value_or(0);
    produit.articleId = texteBorne(p, "pc");
    // A product without an id can't be referenced by an operation, so it is dropped, whereas an
    // operation without an id rejects the file.
    if (!produit.id.empty()) fichier.produits.push_back(std::move(produit));
  }
  fichier.ops.reserve(lu["ops"].size());
  for (const json& o : lu["ops"]) fichier.ops.push_back(lireOperationTelephone(o));
  return fichier;
}

// No stored text gives an empty register, the state before the first import.
RegistreTelephone lireRegistreTelephone(const Store& store) {
  RegistreTelephone registre;
  const auto texte = store.texte(cles::importsTelephone);
  if (!texte) return registre;
  const json lu = lireJsonBorne(*texte);
  if (!lu.is_object()) return registre;
  for (const auto& [id, entree] : lu.items()) {
    registre.emplace(id, EntreeImport{texteDe(entree, "genre"), texteDe(entree, "ref")});
  }
  return registre;
}

// Decides what an import would do without touching the store, which is why the preview can share
// it with importer. Ids already registered or repeated in the file are set aside first, then
// operations cancelled within the file, and the rest become intentions in date order. The summary
// counts are made before any business check, so executer may still refuse operations counted here.
PlanImport planifierImport(const FichierTelephone& fichier, const std::vector<Article>& articles,
                           const RegistreTelephone& dejaImportes) {
  PlanImport plan;
  Resolveur resolveur(fichier, articles, plan.nouveauxArticles);
  std::set<std::string, std::less<>> annulees;
  // Cancellations are gathered before the main pass so that an operation is dropped wherever its
  // cancellation stands in the file. For a new sale s1 and its cancellation, s1 is ignored here,
  // then the cancellation is too, as s1 is not in the register: ignorees grows by 2.
  for (const OperationTelephone& op : fichier.ops) {
    if (op.genre == "cancel" && !op.annulee.empty()) annulees.insert(op.annulee);
  }
  std::set<std::string, std::less<>> vues;  // ids met earlier in this file
  std::set<std::string, std::less<>> clients;
  ResumeImport& r = plan.resume;
  const auto ajouterClient = [&](const std::string& nom) {
    if (clients.insert(nom).second) plan.clients.push_back(nom);
  };
  for (std::size_t index : ordreDesOperations(fichier)) {
    const OperationTelephone& op = fichier.ops[index];
    // The id is added to vues only when the register doesn't hold it. When an id is repeated in
    // the file, the earliest by date is kept.
    if (dejaImportes.contains(op.id) || !vues.insert(op.id).second) {
      ++r.dejaImportees;
      continue;
    }
    if (op.genre != "cancel" && annulees.contains(op.id)) {
      ++r.ignorees;
      continue;
    }
    Intention intention;
    intention.op = index;
    const std::string client = rogner(op.client);
    if (op.genre == "sale") {
      const ArticleResolu article = resolveur.resoudre(op.produit);
      intention.genre = GenreIntention::vente;
      intention.articleId = article.articleId;
      intention.libelle = article.libelle;
      intention.client = client;
      if (!client.empty()) ajouterClient(client);
      ++r.ventes;
      r.totalVentes += std::llround(std::clamp(op.montant, -1e15, 1e15));
    } else if (op.genre == "repayment" && !client.empty()) {
      intention.genre = GenreIntention::paiement;
      intention.client = client;
      ajouterClient(client);
      ++r.paiements;
    } else if (op.genre == "expense" || op.genre == "withdrawal" || op.genre == "contribution") {
      intention.genre = GenreIntention::operation;
      intention.typeOperation = op.genre == "expense"      ? "depense"
                                : op.genre == "withdrawal" ? "retrait"
                                                           : "apport";
      if (op.genre == "expense") intention.categorie = categorieDuTelephone(op.categorie);
      ++r.operations;
    } else if (op.genre == "stockIn") {
      const ArticleResolu article = resolveur.resoudre(op.produit);
      intention.articleId = article.articleId;
      intention.libelle = article.libelle;
      // Goods for which nothing was paid are taken as start stock. An amount of 5000 with no
      // payment given is a purchase, while the same amount with a payment of 0 is start stock.
      if (op.nature == "initial" || op.paye.value_or(op.montant) == 0) {
        intention.genre = GenreIntention::stockDepart;
        ++r.stocksDepart;
      } else {
        intention.genre = GenreIntention::achat;
        ++r.achats;
      }
    } else if (op.genre == "cancel" && dejaImportes.contains(op.annulee)) {
      intention.genre = GenreIntention::annulation;
      ++r.annulations;
    } else {
      ++r.ignorees;
      continue;
    }
    plan.intentions.push_back(std::move(intention));
  }
  return plan;
}

// The order of the writes matters: the marks first, then the new articles, then the operations
// that use them, and last the final register. An operation that is refused is reported without
// stopping the others.
ResultatImport importer(Store& store, const Horloge& horloge, const FichierTelephone& fichier) {
  RegistreTelephone registre = lireRegistreTelephone(store);
  const PlanImport plan = planifierImport(fichier, *lireArticles(store), registre);
  ResultatImport resultat;
  // First the register says which operations this import is about to carry out: should the
  // last write be refused, they stay marked and no later import writes their records again.
  RegistreTelephone enCours = registre;
  for (const Intention& i : plan.intentions) {
    enCours.emplace(fichier.ops[i.op].id, EntreeImport{kGenreEnCours, ""});
  }
  // With no intentions enCours equals the stored register, so this write would change nothing.
  if (!plan.intentions.empty()) enregistrer(store, cles::importsTelephone, versJson(enCours));

  std::map<std::string, std::string, std::less<>> crees;  // "nouveau:…" → the created article
  std::map<std::string, std::string, std::less<>> refus;  // "nouveau:…" → why it was not created
  for (const NouvelArticle& n : plan.nouveauxArticles) {
    // A refused article does not end the import. Its reason is kept and reported again for the
    // operations that needed it.
    try {
      const Article a = enregistrerArticle(store, horloge,
                                           {{"nom", n.nom},
                                            {"prixVente", n.prix},
                                            {"prixAchat", 0},
                                            {"unite", "pièce"},
                                            {"codeBarres", ""},
                                            {"type", kTypeArticle},
                                            {"actif", true}});
      crees.emplace(n.reference, a.id);
    } catch (const ErreurMetier& e) {
      refus.emplace(n.reference, e.what());
    }
  }

  Ecritures ecritures(store, horloge, fichier);
  std::set<std::string, std::less<>> planifiees;
  for (const Intention& intention : plan.intentions) {
    const std::string& id = fichier.ops[intention.op].id;
    // Added before the attempt, so an operation that fails or is skipped is not registered as
    // ignored by the loop further down.
    planifiees.insert(id);
    try {
      std::optional<std::string> articleId = intention.articleId;
      if (articleId && articleId->starts_with(kPrefixeNouvelArticle)) {
        // Thrown inside the try so that it becomes this operation's error line. Past this check
        // the reference must be in crees, since each new article ended up in one map or the other.
        if (auto it = refus.find(*articleId); it != refus.end()) throw ErreurMetier(it->second);
        articleId = crees.at(*articleId);
      }
      // A start stock of no article has nothing to write: it stays unregistered.
      if (intention.genre == GenreIntention::stockDepart && !articleId) continue;
      const Issue issue =
          executer(store, horloge, ecritures, fichier, intention, articleId, registre);
      // Reached only on success. A refused operation stays out of registre, so the final write
      // removes its "encours" mark and a later import can try it again.
      registre[id] = EntreeImport{issue.genre, issue.ref};
      ++resultat.importees;
      if (issue.erreur) resultat.erreurs.push_back(*issue.erreur);
    } catch (const ErreurMetier& e) {
      resultat.erreurs.push_back(id + " : " + e.what());
    }
  }
  for (const OperationTelephone& op : fichier.ops) {
    // Ignored operations are registered too, so the next import of the file counts them as already
    // imported. try_emplace leaves entries from earlier imports untouched.
    if (!planifiees.contains(op.id)) registre.try_emplace(op.id, EntreeImport{kGenreIgnore, ""});
  }
  // The records already exist at this point, so a failed write is reported as an error line and
  // the result is still returned. The marks from the first write remain, and a later cancellation
  // of such an operation will ask for manual work.
  if (!ecrireValeur(store, cles::importsTelephone, versJson(registre))) {
    resultat.erreurs.push_back(
        "Le registre des imports du téléphone n'a pas pu être enregistré : les opérations de ce "
        "fichier ne seront pas importées une seconde fois.");
  }
  return resultat;
}

namespace {

FichierTelephone fichierDesArguments(const json& arguments) {
  const auto it = arguments.find("texte");
  if (it == arguments.end() || !it->is_string()) throw ErreurMetier(kPasUnFichierEchange);
  return lireFichierEchange(it->get_ref<const std::string&>());
}

json actionPreparerCatalogue(Contexte& contexte, const json&) {
  const CatalogueTelephone c = preparerCatalogue(contexte.store, contexte.horloge);
  return {{"nom", c.nom}, {"contenu", c.contenu}, {"articles", c.articles}, {"clients", c.clients}};
}

// Counts what an import would do, using the same plan, and writes nothing.
json calculApercuImport(Contexte& contexte, const json& arguments) {
  const FichierTelephone fichier = fichierDesArguments(arguments);
  const PlanImport plan = planifierImport(fichier, *lireArticles(contexte.store),
                                          lireRegistreTelephone(contexte.store));
  const ResumeImport& r = plan.resume;
  json nouveaux = json::array();
  for (const NouvelArticle& n : plan.nouveauxArticles) nouveaux.push_back(n.nom);
  // Shows the device name when the file gives no shop name.
  return {{"source", fichier.boutique.empty() ? fichier.appareil : fichier.boutique},
          {"cree", fichier.cree},
          {"ventes", r.ventes},
          {"totalVentes", r.totalVentes},
          {"paiements", r.paiements},
          {"operations", r.operations},
          {"achats", r.achats},
          {"stocksDepart", r.stocksDepart},
          {"annulations", r.annulations},
          {"ignorees", r.ignorees},
          {"dejaImportees", r.dejaImportees},
          {"intentions", plan.intentions.size()},
          {"nouveauxArticles", nouveaux},
          {"clients", plan.clients}};
}

// Takes the file's text again and plans afresh, keeping nothing from the preview, so the result
// follows the store's state at the time of the import.
json actionImporterTelephone(Contexte& contexte, const json& arguments) {
  const FichierTelephone fichier = fichierDesArguments(arguments);
  const ResultatImport r = importer(contexte.store, contexte.horloge, fichier);
  return {{"importees", r.importees}, {"erreurs", r.erreurs}};
}

}  // namespace

void enregistrerRoutesTelephone(Routes& routes) {
  routes.actions["preparerCatalogue"] = Route{actionPreparerCatalogue, "parametres", ""};
  routes.calculs["apercuImportTelephone"] = Route{calculApercuImport, "parametres", ""};
  routes.actions["importerTelephone"] = Route{actionImporterTelephone, "parametres", ""};
}

}  // namespace kelvo
