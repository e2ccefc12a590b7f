/*
 * Builds, stores, lists, prints and invoices quotes and order forms. A form's input is checked by
 * documentDeLaSaisie, then enregistrerDocument gives it an id, number and date and stores it as
 * JSON. The SQL table documents_index and its summary documents_par_etat are derived from those
 * records, so the queries here on either table call deriverDocuments first. An open document
 * leaves that state once, by being invoiced as a sale or cancelled, and both actions check this
 * before they write. The routes registered at the end expose the screen, the actions, the printing
 * and the live calculations.
 */
#include "vente/documents.hpp"

#include <algorithm>
#include <cmath>

#include "acces/connexion.hpp"
#include "acces/utilisateurs.hpp"
#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/formats.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/impression.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "stock/articles.hpp"
#include "vente/clients.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// Opens the <header> element and leaves it open: blocTitre closes it, so the two results must be
// joined in that order. Commune and region are joined by a comma only when both are present, and
// an empty place or logo leaves no empty tag behind.
std::string ligneEnTete(const nlohmann::json& entreprise) {
  std::string lieu;
  for (const char* membre : {"commune", "region"}) {
    const std::string partie = texteDe(entreprise, membre);
    if (partie.empty()) continue;
    if (!lieu.empty()) lieu += ", ";
    lieu += partie;
  }
  std::string gauche;
  if (!logoImprimable().empty()) {
    gauche += "<img class=\"logo\" alt=\"\" src=\"" + echapperHtml(logoImprimable()) + "\">";
  }
  gauche += "<div><strong>" + echapperHtml(texteDe(entreprise, "nom")) + "</strong></div>";
  if (!lieu.empty()) gauche += "<div>" + echapperHtml(lieu) + "</div>";
  return "<header><div>" + gauche + "</div>";
}

// Second half of the header begun by ligneEnTete. The title arrives as an untranslated key and is
// translated here, whereas the number is printed as stored.
std::string blocTitre(const FicheDocument& fiche, const Traducteur& t) {
  return "<div class=\"m\"><h1>" + echapperHtml(t.traduire(fiche.titre)) + "</h1><div>" +
         echapperHtml(t.traduire("N°")) + " <strong>" + echapperHtml(fiche.numero) +
         "</strong></div><div>" + echapperHtml(t.traduire("Date")) + " : " +
         echapperHtml(formaterDate(fiche.date, t)) + "</div></div></header>";
}

// Line amounts are worked out again with montantLigne, while the discount and total are printed as
// the sheet gives them. Every text passes through echapperHtml because labels are typed by users.
std::string tableLignes(const FicheDocument& fiche, const Traducteur& t) {
  std::string html = "<table><thead><tr><th>" + echapperHtml(t.traduire("Désignation")) +
                     "</th><th class=\"m\">" + echapperHtml(t.traduire("Quantité")) +
                     "</th><th class=\"m\">" + echapperHtml(t.traduire("Prix unitaire")) +
                     "</th><th class=\"m\">" + echapperHtml(t.traduire("Montant")) +
                     "</th></tr></thead><tbody>";
  for (const LigneVente& ligne : fiche.lignes) {
    html += "<tr><td>" + echapperHtml(ligne.libelle) + "</td><td class=\"m\">" +
            echapperHtml(formaterNombre(ligne.quantite, t)) + "</td><td class=\"m\">" +
            echapperHtml(formaterMontant(ligne.prixUnitaire, t)) + "</td><td class=\"m\">" +
            echapperHtml(formaterMontant(static_cast<double>(montantLigne(ligne)), t)) +
            "</td></tr>";
  }
  // The stored discount is a positive amount to take off, so the minus sign is written by hand in
  // front of it. A discount of 0 gets no row.
  if (fiche.remise != 0) {
    html += "<tr class=\"tot\"><td colspan=\"3\">" +
            echapperHtml(t.traduire("Remise sur le total")) + "</td><td class=\"m\">− " +
            echapperHtml(formaterMontant(static_cast<double>(fiche.remise), t)) + "</td></tr>";
  }
  html += "<tr class=\"tot\"><td colspan=\"3\">" + echapperHtml(t.traduire("TOTAL")) +
          "</td><td class=\"m\">" +
          echapperHtml(formaterMontant(static_cast<double>(fiche.total), t)) + "</td></tr>";
  return html + "</tbody></table>";
}

}  // namespace

Document lireDocument(const json& fiche) { return lireMembres<Document>(fiche); }

json versJson(const Document& d) { return ecrireMembres(d); }

// The list is built by the lambda handed to vueTypee and shared as const, so callers must copy a
// document before changing it. Entries without a text id are skipped, since the other functions
// find documents by that id.
std::shared_ptr<const std::vector<Document>> lireDocuments(const Store& store) {
  return store.vueTypee<std::vector<Document>>(cles::documents, [](const Store& s) {
    std::vector<Document> liste;
    for (const json& fiche : lireCollection(s, cles::documents)) {
      if (fiche.is_object() && fiche.contains("id") && fiche["id"].is_string()) {
        liste.push_back(lireDocument(fiche));
      }
    }
    return liste;
  });
}

namespace {

// Parsing runs with exceptions turned off: broken JSON gives a discarded value, which is not an
// object and so ends as nullopt, like a valid array or number would.
std::optional<Document> lireFicheDocument(const Fiche& fiche) {
  const json objet = json::parse(fiche.json, nullptr, false);
  if (!objet.is_object()) return std::nullopt;
  return lireDocument(objet);
}

// Turns one stored record into one row of documents_index. A record that cannot be read adds no
// row, so it is missing from the SQL counts and pages too.
void deriverDocument(const Fiche& fiche, LignesDerivees& lignes) {
  const std::optional<Document> lu = lireFicheDocument(fiche);
  if (!lu) return;
  const Document& d = *lu;
  const auto serie = serieDuNumero(d.numero);
  // The values must stay in the order of the columns in construireTableDocuments. A number that
  // serieDuNumero cannot split gets a null series and 0, so the search for the highest number,
  // which compares the series for equality, passes over it.
  lignes.ajouter({d.id, d.type, d.date, d.numero,
                  serie ? ValeurSql(serie->serie) : ValeurSql(nullptr),
                  serie ? serie->entier : std::int64_t{0},
                  d.clientId ? ValeurSql(*d.clientId) : ValeurSql(nullptr), d.total, d.statut});
}

TableDerivee construireTableDocuments() {
  TableDerivee t;
  t.nom = kTableDocuments;
  t.cle = std::string(cles::documents);
  t.version = 1;
  t.colonnes = {"id TEXT",       "type TEXT",     "date TEXT",
                "numero TEXT",   "serie TEXT",    "numeroEntier INTEGER",
                "clientId TEXT", "total INTEGER", "statut TEXT"};
  t.resumes = {kDocumentsParEtat};
  // The summary holds one row per pair of type and state, kept by triggers on insertion and
  // deletion. No trigger follows an UPDATE, so a change must reach the table as a delete and an
  // insert for the counts to stay right. For example, cancelling an open quote of 500 takes 1 and
  // 500 off the open row and adds them to the cancelled one. A row whose count falls to 0 is
  // removed.
  t.schema = R"(
CREATE INDEX IF NOT EXISTS documents_index_par_serie
  ON documents_index(type, serie, numeroEntier);
CREATE TABLE IF NOT EXISTS documents_par_etat(type TEXT NOT NULL, statut TEXT NOT NULL,
  nombre INTEGER NOT NULL, total INTEGER NOT NULL, PRIMARY KEY(type, statut));
CREATE TRIGGER IF NOT EXISTS documents_index_ajout AFTER INSERT ON documents_index BEGIN
  INSERT INTO documents_par_etat(type, statut, nombre, total)
  VALUES(NEW.type, NEW.statut, 1, NEW.total)
  ON CONFLICT(type, statut) DO UPDATE SET nombre = nombre + 1, total = total + excluded.total;
END;
CREATE TRIGGER IF NOT EXISTS documents_index_retrait AFTER DELETE ON documents_index BEGIN
  UPDATE documents_par_etat SET nombre = nombre - 1, total = total - OLD.total
  WHERE type = OLD.type AND statut = OLD.statut;
  DELETE FROM documents_par_etat WHERE type = OLD.type AND statut = OLD.statut AND nombre = 0;
END;
)";
  // The insert trigger's additions, done once over the rows of a rebuild in their order.
  t.remplirResumes = R"(
INSERT INTO documents_par_etat(type, statut, nombre, total)
  SELECT r.type, r.statut, 1, r.total FROM documents_index AS r WHERE true ORDER BY r.rowid
  ON CONFLICT(type, statut) DO UPDATE SET nombre = nombre + 1, total = total + excluded.total;
)";
  t.deriver = deriverDocument;
  return t;
}

}  // namespace

// The description is built on the first call and kept for the life of the program, so the returned
// reference stays valid.
const TableDerivee& tableDocuments() {
  static const TableDerivee table = construireTableDocuments();
  return table;
}

void deriverDocuments(const Store& store, const Progression& progression) {
  store.deriver(tableDocuments(), progression);
}

// Finds the highest number already used in the series of this type and year, then lets
// prochainNumero work out the one that follows. Nothing is reserved: two calls without a save in
// between give the same number.
std::string prochainNumeroDocument(const Store& store, std::string_view type, int annee) {
  deriverDocuments(store);
  const std::string premier =
      prochainNumero(std::vector<std::string>{}, prefixeDocument(type), annee);
  // The number made for an empty list shows the shape of the series. Its last six characters are
  // taken as the counter, and what comes before them is the stem shared by the type and year.
  const std::string souche = premier.substr(0, premier.size() - 6);
  std::int64_t maximum = 0;
  const auto serie = serieDuNumero(souche);
  // The stem can be looked up in the table only if serieDuNumero returns the whole of it as the
  // series. A shorter result means part of the stem was split off, and the query would then
  // compare against a series that the rows do not hold.
  if (serie && serie->serie.size() == souche.size()) {
    // The index on type, serie and numeroEntier serves this query, so the documents need not be
    // read. The final 0 is the fallback when the series has no row yet.
    maximum = store.lireEntier(
        "SELECT max(numeroEntier) FROM documents_index WHERE type = ?1 AND serie = ?2",
        {std::string(type), souche}, 0);
  } else {
    // A stem of another shape (a year written with a sign) is no series of the table: the
    // numbers of that type are read one by one, as the rule says.
    std::vector<std::string> numeros;
    store.lire("SELECT numero FROM documents_index WHERE type = ?1", {std::string(type)},
               [&](const LigneSql& l) { numeros.emplace_back(l.texte(0)); });
    return prochainNumero(numeros, prefixeDocument(type), annee);
  }
  // One made-up number stands for the whole series: with a maximum of 41, the list holds just the
  // stem followed by 41. The counter is not padded with zeros here.
  return prochainNumero(std::vector<std::string>{souche + std::to_string(maximum)},
                        prefixeDocument(type), annee);
}

// Reads the stored record directly, so no derivation is needed first. A missing id and an
// unreadable record both give nullopt.
std::optional<Document> documentParId(const Store& store, std::string_view id) {
  const std::optional<Fiche> fiche = store.ficheParId(cles::documents, id);
  if (!fiche) return std::nullopt;
  return lireFicheDocument(*fiche);
}

// Returns up to nombre documents, starting after the first debut rows in rank order. The rowid
// settles equal ranks, so that successive pages do not repeat or miss a row.
std::vector<Document> pageDocuments(const Store& store, std::size_t debut, std::size_t nombre) {
  deriverDocuments(store);
  // SQLite integers are signed 64-bit, so a larger size is held at INT64_MAX instead of turning
  // negative in the cast; SQLite reads a negative LIMIT as no limit.
  const auto borne = [](std::size_t n) {
    return static_cast<std::int64_t>(std::min<std::size_t>(n, INT64_MAX));
  };
  std::vector<Document> documents;
  for (const Fiche& f : fichesSelectionnees(store, cles::documents,
                                            "SELECT t.id, f.json FROM documents_index t "
                                            "LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id "
                                            "ORDER BY t.rang, t.rowid LIMIT ?1 OFFSET ?2",
                                            {borne(nombre), borne(debut)})) {
    // An unreadable record is dropped after LIMIT has counted it, so a page may hold fewer
    // documents than asked for.
    if (auto d = lireFicheDocument(f)) documents.push_back(std::move(*d));
  }
  return documents;
}

// Reads the few summary rows instead of every document. The same state appears once per type,
// hence the additions: 3 open quotes and 2 open orders give 5 open documents. The number covers
// all states, the amount open documents only.
TotauxDocuments totauxDocuments(const Store& store) {
  deriverDocuments(store);
  TotauxDocuments totaux;
  store.lire("SELECT statut, nombre, total FROM documents_par_etat", {}, [&](const LigneSql& l) {
    totaux.nombre += l.entier(1);
    if (l.texte(0) == kStatutOuvert) {
      totaux.ouverts += l.entier(1);
      totaux.totalOuverts += l.entier(2);
    }
  });
  return totaux;
}

// Same totals as the overload above, counted from a list already in memory without touching the
// store.
TotauxDocuments totauxDocuments(const std::vector<Document>& documents) {
  TotauxDocuments totaux;
  for (const Document& d : documents) {
    ++totaux.nombre;
    if (d.statut != kStatutOuvert) continue;
    ++totaux.ouverts;
    totaux.totalOuverts += d.total;
  }
  return totaux;
}

// Assembles the page in reading order: header, third party, lines, mentions, footer. The title is
// translated here and in blocTitre, so fiche.titre must hold the untranslated key; the third party
// and the mentions are printed as they come.
std::string imprimerDocument(const FicheDocument& fiche, const json& entreprise,
                             const Traducteur& traducteur) {
  const Traducteur& t = traducteur;
  std::string corps = ligneEnTete(entreprise) + blocTitre(fiche, t);
  corps += "<p><strong>" + echapperHtml(fiche.tiers) + "</strong>";
  if (!fiche.tiersDetail.empty()) corps += "<br>" + echapperHtml(fiche.tiersDetail);
  corps += "</p>" + tableLignes(fiche, t);
  for (const std::string& mention : fiche.mentions) corps += "<p>" + echapperHtml(mention) + "</p>";
  corps += "<footer>" +
           echapperHtml(t.traduire("Document établi avec PELTO VUSK. Les montants s'entendent "
                                   "sans taxe, sauf mention contraire.")) +
           "</footer>";
  return pageImprimable(t.traduire(fiche.titre) + " " + fiche.numero, corps, StylePage::a4, t);
}

// Pages count from 0: page 2 with 50 lines per page starts at offset 100. pageListe keeps the page
// from being negative, which the cast to an unsigned size relies on.
std::size_t PageListe::debut() const { return static_cast<std::size_t>(page * parPage); }

// Turns an untrusted page request into one that exists. An absent, negative or unreadable request
// gives the first page, and one past the end gives the last.
PageListe pageListe(const json& arguments, const char* membre, std::int64_t nombreLignes,
                    std::int64_t parPage) {
  PageListe p;
  p.parPage = std::max<std::int64_t>(1, parPage);
  p.nombreLignes = std::max<std::int64_t>(0, nombreLignes);
  // Division rounded up: 101 lines by 50 give (101 + 49) / 50 = 3 pages. An empty list still has
  // one page, so p.pages - 1 below is never negative.
  p.pages = std::max<std::int64_t>(1, (p.nombreLignes + p.parPage - 1) / p.parPage);
  std::int64_t demandee = 0;
  const auto it = arguments.is_object() ? arguments.find(membre) : arguments.end();
  if (arguments.is_object() && it != arguments.end()) {
    if (it->is_number()) {
      const double x = it->get<double>();
      // Converting a double beyond the range of an integer is undefined in C++, so the value is
      // capped at 1e15 before the cast. NaN, infinities and negative values become 0, and 2.9
      // becomes 2.
      demandee = std::isfinite(x) && x > 0 ? static_cast<std::int64_t>(std::min(x, 1e15)) : 0;
    } else if (it->is_string()) {
      for (char c : it->get_ref<const std::string&>()) {
        // One character that is not a digit voids the whole request, so "12a" and "-3" both mean
        // page 0 rather than a partly read number.
        if (c < '0' || c > '9') {
          demandee = 0;
          break;
        }
        // The cap is applied at each digit, so the next multiplication by 10 stays far below the
        // 64-bit limit however long the text is.
        demandee = std::min<std::int64_t>(1'000'000'000'000'000, demandee * 10 + (c - '0'));
      }
    }
  }
  p.page = std::min(demandee, p.pages - 1);
  return p;
}

json versJson(const PageListe& p) {
  return {{"page", p.page},
          {"pages", p.pages},
          {"parPage", p.parPage},
          {"nombreLignes", p.nombreLignes}};
}

// Any type other than an order gets the quote prefix, so a new type would share the quotes' prefix
// unless it is handled here.
std::string prefixeDocument(std::string_view type) { return type == kTypeCommande ? "BC" : "DEV"; }

// Takes a document whose lines and total are already worked out, and overwrites whatever id,
// number, date, state and sale number it carries. A total of 0 is refused with the same message as
// an empty list, which also covers a discount that eats the whole amount. The returned copy is the
// one that was stored.
Document enregistrerDocument(Store& store, const Horloge& horloge, Document document) {
  if (document.lignes.empty() || document.total <= 0) {
    throw ErreurMetier("Ajoutez au moins une ligne.");
  }
  // One reading of the clock serves both the year in the number and the date. The year is the
  // local one, while the date is written in UTC.
  const std::int64_t maintenant = horloge.maintenantMs();
  document.id = nouvelId();
  document.numero = prochainNumeroDocument(store, document.type, anneeLocale(maintenant));
  document.date = isoUtc(maintenant);
  document.statut = std::string(kStatutOuvert);
  document.venteNumero.clear();
  enregistrerEnTete(store, cles::documents, {versJson(document)});
  return document;
}

// Rewrites the whole record with its new state. It does not check whether the change is allowed:
// callers must run verifierOuvert first.
Document changerStatutDocument(Store& store, std::string_view id, std::string_view statut,
                               std::optional<std::string> venteNumero) {
  std::optional<Document> trouve = documentParId(store, id);
  if (!trouve) throw ErreurMetier("Document introuvable.");
  Document document = std::move(*trouve);
  document.statut = std::string(statut);
  // Without a sale number, the one already stored is left as it is.
  if (venteNumero) document.venteNumero = std::move(*venteNumero);
  if (!store.remplacerFiche(cles::documents, versFiche(versJson(document)))) {
    throw ErreurStockage();
  }
  return document;
}

namespace {

Document trouverDocument(const Store& store, std::string_view id) {
  std::optional<Document> trouve = documentParId(store, id);
  if (!trouve) throw ErreurMetier("Document introuvable.");
  return std::move(*trouve);
}

// Invoiced and cancelled documents are final: only an open one may change state.
void verifierOuvert(const Document& document) {
  if (document.statut == kStatutConverti) throw ErreurMetier("Ce document est déjà facturé.");
  // Any state that is neither open nor invoiced ends here, so an unknown or empty state blocks
  // changes as well.
  if (document.statut != kStatutOuvert) throw ErreurMetier("Ce document est annulé.");
}

// The pointer leads into the given vector, so it is valid only while the caller holds that list
// unchanged. Null means either no client id or an id that is not in the list.
const Client* trouverClient(const std::vector<Client>& clients,
                            const std::optional<std::string>& id) {
  if (!id) return nullptr;
  for (const Client& c : clients) {
    if (c.id == *id) return &c;
  }
  return nullptr;
}

// The longest validity a quote may be given: ten years.
constexpr std::int64_t kValiditeMaximale = 3650;

// Every line the form sends, checked before anything is written: numbers within the bounds
// (a quantity of 0 is an empty line, dropped later), a label within a name's length, and an
// article that the catalogue holds. An article line takes the article's name as its label, as
// the line editor gives it; its price stays the one typed, which the form lets the user change.
std::vector<LigneVente> lignesVerifiees(const Store& store, const json& arguments) {
  std::vector<LigneVente> lignes;
  const auto liste = arguments.is_object() ? arguments.find("lignes") : arguments.end();
  // A missing list is not an error at this point: it gives no lines, and enregistrerDocument then
  // refuses the empty document.
  if (!arguments.is_object() || liste == arguments.end() || !liste->is_array()) return lignes;
  // The catalogue is read at the first line that names an article and reused for the next ones; a
  // document made of free lines never loads it.
  std::shared_ptr<const std::vector<Article>> articles;
  for (const json& saisie : *liste) {
    if (!saisie.is_object()) continue;
    if (const auto quantite = nombreSaisi(saisie, "quantite")) verifierQuantite(*quantite);
    if (const auto prix = nombreSaisi(saisie, "prixUnitaire")) {
      verifierMontant(*prix, "Le prix unitaire");
    }
    verifierNom(texteDe(saisie, "libelle"), "Le libellé");
    // An article that is not a text would make a free line at the price typed.
    referenceSaisie(saisie, "articleId", "Article introuvable.");
    LigneVente ligne = lireLigneVente(saisie);
    if (ligne.articleId && !ligne.articleId->empty()) {
      if (!articles) articles = lireArticles(store);
      const auto article = std::find_if(articles->begin(), articles->end(),
                                        [&](const Article& a) { return a.id == *ligne.articleId; });
      if (article == articles->end()) throw ErreurMetier("Article introuvable.");
      // This replaces the typed label after verifierNom has checked it, so an overlong label is
      // refused even on an article line.
      ligne.libelle = article->nom;
    }
    lignes.push_back(std::move(ligne));
  }
  return lignes;
}

// Reads the lines without any check, for calculations made while the user types. Entries that are
// not objects are skipped; use lignesVerifiees for whatever will be stored.
std::vector<LigneVente> lignesDuCorps(const json& arguments) {
  std::vector<LigneVente> lignes;
  const auto liste = arguments.is_object() ? arguments.find("lignes") : arguments.end();
  if (!arguments.is_object() || liste == arguments.end() || !liste->is_array()) return lignes;
  for (const json& ligne : *liste) {
    if (ligne.is_object()) lignes.push_back(lireLigneVente(ligne));
  }
  return lignes;
}

// The lines a document keeps: a label and a quantity above 0, the price rounded, no discount.
std::vector<LigneVente> lignesRetenues(const std::vector<LigneVente>& saisies) {
  std::vector<LigneVente> retenues;
  for (LigneVente ligne : saisies) {
    // Written as a negated comparison so that a quantity that is not a number is dropped too,
    // along with 0 and negative ones.
    if (rogner(ligne.libelle).empty() || !(ligne.quantite > 0)) continue;
    if (ligne.articleId && ligne.articleId->empty()) ligne.articleId.reset();
    // Prices are rounded before any total is taken, so the total is based on the prices the
    // document shows: 10.4 counts as 10.
    ligne.prixUnitaire = static_cast<double>(arrondirMontant(ligne.prixUnitaire));
    ligne.remise = 0;
    retenues.push_back(std::move(ligne));
  }
  return retenues;
}

// Refuses lines whose amounts, summed as reals, exceed the bounds: below them the whole amounts
// of totalVente cannot overflow.
void verifierTotal(const std::vector<LigneVente>& lignes) {
  double somme = 0;
  // A negative product counts as 0, so it cannot hide a large one: 3 × 10 and 2 × -5 give 30, not
  // 20. The discount is not taken off either, which makes this the gross sum.
  for (const LigneVente& l : lignes) somme += std::max(0.0, l.quantite * l.prixUnitaire);
  verifierMontant(somme, "Le total");
}

// The document the form describes, every member checked: a client and articles that exist,
// amounts and quantities within the bounds, and a total that stays within them.
Document documentDeLaSaisie(const Store& store, const json& arguments, const Horloge& horloge) {
  Document d;
  d.type = texteDe(arguments, "type");
  if (d.type != kTypeDevis && d.type != kTypeCommande) {
    throw ErreurMetier("Type de document inconnu.");
  }
  // A client that is not a text is no client of the file, not the cash client.
  const std::string clientId = referenceSaisie(arguments, "clientId", "Client introuvable.");
  // An empty reference leaves clientId unset, which means the cash client.
  if (!clientId.empty()) {
    if (!clientParId(store, clientId)) throw ErreurMetier("Client introuvable.");
    d.clientId = clientId;
  }
  // Checking comes before filtering: a wrong value is refused even on a line that lignesRetenues
  // would have dropped.
  d.lignes = lignesRetenues(lignesVerifiees(store, arguments));
  const double remise = nombreSaisi(arguments, "remise").value_or(0);
  verifierMontant(remise, "La remise");
  // Must come before totalVente, whose whole-number sums rely on this bound.
  verifierTotal(d.lignes);
  d.remise = arrondirMontant(remise);
  d.total = totalVente(d.lignes, static_cast<double>(d.remise));
  if (d.type == kTypeDevis) {
    // Only quotes have a validity. The days are rounded before the bounds are tested, so 0.4
    // becomes 0 and is refused.
    const std::int64_t jours = arrondirMontant(nombreDe(arguments, "jours"));
    if (jours < 1) throw ErreurMetier("Indiquez une validité d'au moins un jour.");
    if (jours > kValiditeMaximale) {
      throw ErreurMetier("La validité ne peut dépasser 3 650 jours.");
    }
    d.validite = dateEcheance(aujourdhui(horloge), jours);
  }
  return d;
}

std::string libelleEtat(const Document& d) {
  if (d.statut == kStatutConverti) return "Facturé";
  if (d.statut == kStatutAnnule) return "Annulé";
  return "En attente";
}

json ecranDocuments(Contexte& ctx, const json& arguments) {
  // The totals come first because their count sets the number of pages, and pageListe needs it to
  // hold the requested page within the list.
  const TotauxDocuments totaux = totauxDocuments(ctx.store);
  const PageListe page = pageListe(arguments, "page", totaux.nombre, kDocumentsParPage);
  const auto clients = lireClients(ctx.store);
  json liste = json::array();
  for (const Document& d : pageDocuments(ctx.store, page.debut(), kDocumentsParPage)) {
    json ligne = versJson(d);
    const Client* client = trouverClient(*clients, d.clientId);
    // The name is empty when the document has no client, and also when its client is not in the
    // list.
    ligne["nomClient"] = client ? client->nom : std::string();
    ligne["libelleEtat"] = libelleEtat(d);
    json montants = json::array();
    for (const LigneVente& l : d.lignes) montants.push_back(montantLigne(l));
    ligne["montants"] = std::move(montants);
    liste.push_back(std::move(ligne));
  }
  // The form offers every client and article: only what it shows of them is sent, so that a
  // long client file and a large catalogue stay within one answer.
  json listeClients = json::array();
  for (const Client& c : *clients) listeClients.push_back({{"id", c.id}, {"nom", c.nom}});
  // The documents' editor prices at sale prices; the purchase price is a cost, sent only to a
  // role that may see costs.
  const bool couts = droitsDeLaSession(ctx.store, ctx.utilisateurId).peut("voirMarges");
  json articles = json::array();
  for (const Article& a : articlesActifs(ctx.store)) {
    json article = {{"id", a.id},
                    {"code", a.code},
                    {"nom", a.nom},
                    {"type", a.type},
                    {"prixVente", a.prixVente}};
    if (couts) article["prixAchat"] = a.prixAchat;
    articles.push_back(std::move(article));
  }
  json ecran = {{"documents", std::move(liste)},
                {"totaux",
                 {{"nombre", totaux.nombre},
                  {"ouverts", totaux.ouverts},
                  {"totalOuverts", totaux.totalOuverts}}},
                {"clients", std::move(listeClients)},
                {"articles", std::move(articles)}};
  // Puts page, pages, parPage and nombreLignes at the top level of the answer, beside documents
  // and totaux, so no other member may take those names.
  ecran.update(versJson(page));
  return ecran;
}

json actionEnregistrerDocument(Contexte& ctx, const json& arguments) {
  return versJson(enregistrerDocument(ctx.store, ctx.horloge,
                                      documentDeLaSaisie(ctx.store, arguments, ctx.horloge)));
}

// The sale an invoice makes: the document's lines and amounts as stored, paid now as typed (the
// whole total when nothing is typed), from the main store.
SaisieVente venteDuDocument(const Document& d, const json& montant, const Horloge& horloge,
                            const Traducteur& t) {
  // Anything that is not a number, null included, pays the full total. A typed 0 is a number and
  // makes a sale on credit.
  const double recu = montant.is_number() ? montant.get<double>() : static_cast<double>(d.total);
  const Repartition part = repartirPaiement(d.total, recu);
  const std::int64_t maintenant = horloge.maintenantMs();
  SaisieVente v;
  v.date = isoUtc(maintenant);
  v.clientId = d.clientId;
  v.lignes = d.lignes;
  v.remise = static_cast<double>(d.remise);
  v.total = d.total;
  v.paye = part.paye;
  v.mode = std::string(part.paye == 0 ? kModeCredit : kModeEspeces);
  // A due date is set only when something is left to pay, counted from the local day of the same
  // clock reading as the sale's date.
  if (part.reste > 0) v.echeance = dateEcheance(jourLocal(maintenant), kJoursEcheanceVente);
  v.vendeur.clear();
  v.origine = std::string(kOrigineFacture);
  v.note = t.traduire("D'après") + " " + d.numero;
  return v;
}

// The order matters: the state and the amount are checked first, then the sale is saved, and only
// then is the document marked as invoiced. If the sale is refused outright, the document stays
// open and can be invoiced again.
json actionFacturerDocument(Contexte& ctx, const json& arguments) {
  const Document document = trouverDocument(ctx.store, texteDe(arguments, "documentId"));
  verifierOuvert(document);
  const json montant = arguments.is_object() ? arguments.value("montant", json()) : json();
  // An empty field pays the whole total; anything else must be an amount the field could hold.
  if (const auto paye = nombreSaisi(arguments, "montant"))
    verifierMontant(*paye, "Le montant payé");
  const Vente saisie = venteDuDocument(document, montant, ctx.horloge, traducteurDe(ctx.store));
  Vente vente;
  try {
    vente = enregistrerVente(ctx.store, ctx.horloge, saisie);
  } catch (const ErreurStockage& erreur) {
    // The invoice is stored but its stock exits were refused: the document still records it,
    // so that it cannot be invoiced a second time.
    if (!erreur.details.contains("vente")) throw;
    // The test for "vente" above must come first: on a const JSON object, operator[] requires the
    // key to exist. The error is thrown again afterwards, so the user still learns that the stock
    // exits failed.
    changerStatutDocument(ctx.store, document.id, kStatutConverti,
                          texteDe(erreur.details["vente"], "numero"));
    throw;
  }
  const Document converti =
      changerStatutDocument(ctx.store, document.id, kStatutConverti, vente.numero);
  return {{"vente", versJson(vente)}, {"document", versJson(converti)}};
}

json actionAnnulerDocument(Contexte& ctx, const json& arguments) {
  const Document document = trouverDocument(ctx.store, texteDe(arguments, "documentId"));
  verifierOuvert(document);
  return versJson(changerStatutDocument(ctx.store, document.id, kStatutAnnule));
}

// Joins telephone and address with a dot between them, without a stray separator when one is
// empty. No client gives an empty text, and imprimerDocument then leaves the detail line out.
std::string detailClient(const std::optional<Client>& client) {
  std::string detail;
  if (!client) return detail;
  for (const std::string* partie : {&client->telephone, &client->adresse}) {
    if (partie->empty()) continue;
    if (!detail.empty()) detail += " · ";
    detail += *partie;
  }
  return detail;
}

json documentImprimerDocument(Contexte& ctx, const json& arguments) {
  const Document d = trouverDocument(ctx.store, texteDe(arguments, "documentId"));
  const std::optional<Client> client =
      d.clientId ? clientParId(ctx.store, *d.clientId) : std::nullopt;
  const Traducteur t = traducteurDe(ctx.store);
  // As in prefixeDocument, everything that is not an order is treated as a quote.
  const bool devis = d.type != kTypeCommande;
  FicheDocument fiche;
  // Left in French as a translation key: blocTitre and imprimerDocument translate it. The third
  // party and the mentions, by contrast, must be translated here because printing does not do it.
  fiche.titre = devis ? "DEVIS" : "BON DE COMMANDE";
  fiche.numero = d.numero;
  fiche.date = d.date;
  fiche.tiers = client ? client->nom : t.traduire("Client comptant");
  fiche.tiersDetail = detailClient(client);
  fiche.lignes = d.lignes;
  fiche.remise = d.remise;
  fiche.total = d.total;
  fiche.kind = devis ? "Devis" : "Bon de commande";
  if (devis && d.validite) {
    fiche.mentions.push_back(
        t.traduire("Devis valable jusqu'au {1}.", {{"1", formaterDate(*d.validite, t)}}));
  }
  return {{"html", imprimerDocument(fiche, lireStructure(ctx.store), t)},
          {"reference", fiche.numero},
          {"kind", fiche.kind}};
}

// The editor asks while the user types, before any check: the sum stops at the largest whole
// amount instead of overflowing.
json calculMontantsLignes(Contexte&, const json& arguments) {
  json montants = json::array();
  std::int64_t somme = 0;
  // One amount is given for each line object, in order and with no filtering, so that even
  // unfinished lines get theirs.
  for (const LigneVente& ligne : lignesDuCorps(arguments)) {
    const std::int64_t montant = montantLigne(ligne);  // never below 0
    montants.push_back(montant);
    // The comparison is made by subtraction because the addition itself could overflow. With 5
    // left below the maximum, an amount of 10 sets the sum to INT64_MAX, where it then stays.
    somme = montant > INT64_MAX - somme ? INT64_MAX : somme + montant;
  }
  return {{"montants", std::move(montants)}, {"somme", somme}};
}

// A total the save would refuse is not given: the form then shows none.
json calculTotalDocument(Contexte&, const json& arguments) {
  // Follows the save's own steps, filtering and rounding the lines, checking the bound, then
  // taking off the rounded discount, so that the form previews the total to be stored.
  // verifierTotal throws when the bound is passed, and no total is returned.
  const auto lignes = lignesRetenues(lignesDuCorps(arguments));
  verifierTotal(lignes);
  return {{"total", totalVente(lignes, static_cast<double>(
                                           arrondirMontant(nombreDe(arguments, "remise"))))}};
}

}  // namespace

// Binds the names requested by the interface to the functions above. Cancelling is the only entry
// that also names a right, "annuler", in its last member; the others there leave it empty.
void enregistrerRoutesDocuments(Routes& routes) {
  const std::string module = "ventes-achats";
  routes.ecrans["documents"] = Route{ecranDocuments, module, ""};
  routes.actions["enregistrerDocument"] = Route{actionEnregistrerDocument, module, ""};
  routes.actions["facturerDocument"] = Route{actionFacturerDocument, module, ""};
  routes.actions["annulerDocument"] = Route{actionAnnulerDocument, module, "annuler"};
  routes.documents["imprimerDocument"] = Route{documentImprimerDocument, module, ""};
  routes.calculs["totalDocument"] = Route{calculTotalDocument, module, ""};
  // Purchases use the same line editor, so any signed-in user may ask for line amounts.
  routes.calculs["montantsLignes"] = Route{calculMontantsLignes, "", ""};
}

}  // namespace kelvo
