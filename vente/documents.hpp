#pragma once
// Commercial documents: quotes ("devis") and purchase orders ("commande") under the key
// `documents` (newest first), which move no stock and no money until they are invoiced into a
// sale of origine "facture"; and the generic A4 printout shared by quotes, orders and purchase
// vouchers.
//
//   {"id":"…","type":"devis","numero":"DEV-2025-000001","date":"…","clientId":"…",
//    "lignes":[…],"remise":0,"total":50000,"validite":"2025-02-09","note":"",
//    "statut":"ouvert"}
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/api.hpp"
#include "core/membres.hpp"
#include "core/store.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

class Store;
struct Horloge;
class Traducteur;

inline constexpr std::string_view kTypeDevis = "devis";
inline constexpr std::string_view kTypeCommande = "commande";
inline constexpr std::string_view kStatutOuvert = "ouvert";
inline constexpr std::string_view kStatutConverti = "converti";
inline constexpr std::string_view kStatutAnnule = "annulé";

// The record lists its members once (core/membres.hpp): its reader, writer and known members
// come from that table.
struct Document {
  std::string id;
  std::string type;  // "devis" or "commande"
  std::string numero;
  std::string date;
  std::optional<std::string> clientId;
  std::vector<LigneVente> lignes;
  std::int64_t remise = 0;
  std::int64_t total = 0;
  std::optional<std::string> validite;  // YYYY-MM-DD for a quote, nullopt for an order
  std::string note;
  std::string statut = std::string(kStatutOuvert);
  std::string venteNumero;  // only once invoiced (then written)
  nlohmann::json autres;    // members this program does not know; null when none

  static constexpr auto membres() {
    return std::tuple{membre("id", &Document::id),
                      membre("type", &Document::type),
                      membre("numero", &Document::numero),
                      membre("date", &Document::date),
                      membre("clientId", &Document::clientId),
                      membre("lignes", &Document::lignes),
                      membre("remise", &Document::remise),
                      membre("total", &Document::total),
                      membre("validite", &Document::validite),
                      membre("note", &Document::note),
                      membre("statut", &Document::statut),
                      membre("venteNumero", &Document::venteNumero).siEcrit([](const Document& d) {
                        return !d.venteNumero.empty();
                      }),
                      inconnus(&Document::autres)};
  }
};

// Tolerant reading (a member of the wrong type reads as its default, lines that are not objects
// are skipped, amounts rounded to whole FCFA) and the stored form (venteNumero only when set;
// unknown members kept).
Document lireDocument(const nlohmann::json& fiche);
nlohmann::json versJson(const Document& document);
std::shared_ptr<const std::vector<Document>> lireDocuments(const Store& store);

// ---- the stored documents as the screen and the rules select them
//
// The derived table kTableDocuments holds one row per stored document (read as lireDocument
// reads it): id, type, date, numero, serie and numeroEntier (serieDuNumero), clientId (NULL for
// "Client comptant"), total and statut; indexed by type and series. Its summary
// kDocumentsParEtat(type, statut, nombre, total) counts and sums the documents of each type and
// state.
inline constexpr const char* kTableDocuments = "documents_index";
inline constexpr const char* kDocumentsParEtat = "documents_par_etat";
const TableDerivee& tableDocuments();
// Makes the store keep the table (built from the records the first time, reporting progress;
// cheap once done).
void deriverDocuments(const Store& store, const Progression& progression = {});

// The number a new document of that type takes in that year: prochainNumero over the stored
// documents of the same type, with the prefix prefixeDocument(type), read in one row.
std::string prochainNumeroDocument(const Store& store, std::string_view type, int annee);
// The first stored document with that id, read alone.
std::optional<Document> documentParId(const Store& store, std::string_view id);
// At most `nombre` documents from position `debut` of the stored order (newest first).
std::vector<Document> pageDocuments(const Store& store, std::size_t debut, std::size_t nombre);
// What the list holds over all its rows: how many documents, and how many are still open
// ("ouvert") with the sum of their totals.
struct TotauxDocuments {
  std::int64_t nombre = 0;
  std::int64_t ouverts = 0;
  std::int64_t totalOuverts = 0;
  friend bool operator==(const TotauxDocuments&, const TotauxDocuments&) = default;
};
TotauxDocuments totauxDocuments(const Store& store);
// The same totals over a list of documents.
TotauxDocuments totauxDocuments(const std::vector<Document>& documents);

// What the generic A4 printout shows.
struct FicheDocument {
  std::string titre;
  std::string numero;
  std::string date;
  std::string tiers;
  std::string tiersDetail;  // empty: no second line
  std::vector<LigneVente> lignes;
  std::int64_t remise = 0;  // 0: no discount row
  std::int64_t total = 0;
  std::vector<std::string> mentions;
  std::string kind;
};
// The whole A4 page (pageImprimable, window title "titre numero"), every value escaped. `titre`
// is the French title, translated here; `tiers`, `tiersDetail` and `mentions` come translated.
std::string imprimerDocument(const FicheDocument& fiche, const nlohmann::json& entreprise,
                             const Traducteur& traducteur);

// Where a paged list of these screens stands: the page asked for under `membre` (from 0, a
// number or the digits of a text; anything else is 0), brought within the pages `nombreLignes`
// rows fill at `parPage` a page (at least one page, even empty).
struct PageListe {
  std::int64_t page = 0;
  std::int64_t pages = 1;
  std::int64_t parPage = 1;
  std::int64_t nombreLignes = 0;
  std::size_t debut() const;  // the position of the page's first row
};
PageListe pageListe(const nlohmann::json& arguments, const char* membre, std::int64_t nombreLignes,
                    std::int64_t parPage);
// {"page", "pages", "parPage", "nombreLignes"}.
nlohmann::json versJson(const PageListe& page);

// How many documents a page of the documents tab shows.
inline constexpr std::int64_t kDocumentsParPage = 25;

// The number prefix of a document type: "BC" for an order, "DEV" otherwise.
std::string prefixeDocument(std::string_view type);
// Stores a new document (type, clientId, lignes, remise, total, validite, note): "Ajoutez au
// moins une ligne." when it has no line or total <= 0; else a new id, its number ("DEV" or "BC",
// current year, per type), date now and statut "ouvert", at the front.
Document enregistrerDocument(Store& store, const Horloge& horloge, Document document);
// Sets the statut (and venteNumero when given, else keeps the old one) and returns the document.
Document changerStatutDocument(Store& store, std::string_view id, std::string_view statut,
                               std::optional<std::string> venteNumero = std::nullopt);

// The documents tab of "ventes-achats": its screen, actions and printouts. A save refuses, before
// anything is written, a client or an article that does not exist ("Client introuvable.",
// "Article introuvable."), quantities, prices, the discount and the sum of the lines beyond the
// bounds of core/bornes.hpp, a label beyond a name's length and a validity beyond ten years; an
// article line takes the article's name, its typed price kept. An invoice refuses a paid amount
// beyond the bounds. The screen sends the articles' prixAchat only to a role that may
// "voirMarges".
void enregistrerRoutesDocuments(Routes& routes);

}  // namespace kelvo
