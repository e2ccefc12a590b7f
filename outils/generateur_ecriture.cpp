/*
 * Converts generated shop data, held as compact rows that point at each other by index, into full
 * records with text numbers, ISO dates and ids, and stores them one collection at a time. The
 * master records go through one entry point and the trade through the other; both fill in the
 * tallies of a shared summary as they write. Trade ids are derived from the seed, the kind of
 * record and a rank, so the same input gives the same ids. References between records are rebuilt
 * from indexes while writing, so a list must stay in memory until the last collection that reads
 * it is done. This fixes the order of the calls and of the releases in the trade writer.
 */
#include "outils/generateur_ecriture.hpp"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/journal_activite.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "stock/mouvements.hpp"
#include "vente/achats.hpp"
#include "vente/clients.hpp"
#include "vente/documents.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

namespace {

// Year and rank are padded to at least 4 and 6 digits: "FAC", 2024 and 37 give FAC-2024-000037. A
// rank above 999999 is printed in full, so text order then stops matching rank order.
std::string texteNumero(const char* prefixe, NumeroGenere n) {
  char texte[32];
  std::snprintf(texte, sizeof texte, "%s-%04u-%06u", prefixe, static_cast<unsigned>(n.annee),
                static_cast<unsigned>(n.rang));
  return texte;
}

// The return after the switch covers a value outside the enumeration, which is written as cash.
std::string texteMode(Mode mode) {
  switch (mode) {
    case Mode::especes:
      return std::string(kModeEspeces);
    case Mode::mobile:
      return std::string(kModeMobileMoney);
    case Mode::banque:
      return std::string(kModeBanque);
    case Mode::credit:
      return std::string(kModeCredit);
  }
  return std::string(kModeEspeces);
}

// Replaces the whole collection under the key and turns a refusal into an exception. Nothing here
// undoes the collections written before the failure.
void ecrire(Store& store, std::string_view cle, const std::vector<Fiche>& fiches) {
  if (!store.remplacerCollection(cle, fiches)) throw ErreurStockage();
}

// The ranks of the records, newest first (equal instants: the later made first, as a front
// insert would have left them).
template <class T>
std::vector<std::size_t> recentsDAbord(const std::vector<T>& liste) {
  std::vector<std::size_t> ordre(liste.size());
  // Filling from the back gives descending ranks, which the stable sort keeps for equal instants.
  // With instants 10, 20, 20 the start is 2, 1, 0 and the result stays 2, 1, 0; starting from 0,
  // 1, 2 would give 1, 2, 0.
  std::iota(ordre.rbegin(), ordre.rend(), std::size_t{0});
  std::stable_sort(ordre.begin(), ordre.end(),
                   [&](std::size_t x, std::size_t y) { return liste[x].ms > liste[y].ms; });
  return ordre;
}

// Precondition: a real index, since kAucun is not tested here. The reference points into `r`, so
// it lasts only as long as the client list is left unchanged.
const std::string& idClient(const Referentiel& r, std::int32_t client) {
  return r.clients[static_cast<std::size_t>(client)].id;
}

// For sales and documents, where the client is optional. Receipts and write-offs call idClient
// directly because they need one.
std::optional<std::string> clientOuRien(const Referentiel& r, std::int32_t client) {
  if (client == kAucun) return std::nullopt;
  return idClient(r, client);
}

// The lines of all records of a kind sit in one flat pool, and a record owns a contiguous run of
// it: first 10 and count 3 mean entries 10, 11 and 12. The pool must match the record,
// lignesVentes for sales and lignesDocuments for documents.
std::vector<LigneVente> lignesDeVente(const Referentiel& r, const std::vector<LigneGeneree>& pool,
                                      std::uint32_t premiere, std::uint8_t nombre) {
  std::vector<LigneVente> lignes;
  lignes.reserve(nombre);
  for (std::uint32_t i = 0; i < nombre; ++i) {
    const LigneGeneree& g = pool[premiere + i];
    LigneVente l;
    // A line without an article takes its label from the free-text list and leaves articleId at
    // its default.
    if (g.article != kAucun) {
      const Article& article = r.articles[static_cast<std::size_t>(g.article)].fiche;
      l.articleId = article.id;
      l.libelle = article.nom;
    } else {
      l.libelle = libellesLibres()[g.libelleLibre];
    }
    l.quantite = g.quantite;
    l.prixUnitaire = static_cast<double>(g.prix);
    lignes.push_back(std::move(l));
  }
  return lignes;
}

// The number is recomputed from the row wherever it is needed, so the sale, the document converted
// into it, its stock movements and its log entries all show the same text.
std::string numeroDeVenteGeneree(const VenteGeneree& v) {
  return texteNumero(v.facture ? "FAC" : "REC", v.numero);
}

std::string numeroDeDocument(const DocumentGenere& d) {
  return texteNumero(d.devis ? "DEV" : "BC", d.numero);
}

// `rang` is the index in a.ventes, not the position in the stored collection. The id depends on
// it, so sorting the output does not change which id a sale gets.
Vente venteDe(const Referentiel& r, const Activite& a, std::size_t rang, std::uint64_t graine) {
  const VenteGeneree& g = a.ventes[rang];
  Vente v;
  v.id = identifiantGenere(graine, GenreId::vente, rang);
  v.numero = numeroDeVenteGeneree(g);
  v.date = isoUtc(g.ms);
  v.clientId = clientOuRien(r, g.client);
  v.lignes = lignesDeVente(r, a.lignesVentes, g.premiereLigne, g.nombreLignes);
  v.remise = static_cast<double>(g.remise);
  v.total = g.total;
  v.paye = g.paye;
  v.mode = texteMode(g.mode);
  // Only a sale not fully paid gets a due date: total 10000 with 4000 paid has one, 10000 with
  // 10000 has none. It is counted from the local day, while the sale's own date is written in UTC.
  if (g.paye < g.total) v.echeance = dateEcheance(jourLocal(g.ms), kJoursEcheanceVente);
  // An invoice comes from a document and names it in its note, so g.document must be a valid index
  // there. Any other sale carries a seller and a store instead, and its g.document is not read.
  if (g.facture) {
    v.origine = std::string(kOrigineFacture);
    v.note = "D'après " + numeroDeDocument(a.documents[static_cast<std::size_t>(g.document)]);
  } else {
    v.vendeur = r.structure.value("responsable", "");
    v.magasinId = r.magasins[static_cast<std::size_t>(g.magasin)].id;
  }
  // Cancelling adds fields but leaves total, paid amount and due date as they were.
  if (g.annulee) {
    v.annulee = true;
    v.annuleeLe = isoUtc(g.annuleeMs);
    v.motifAnnulation = motifsAnnulationVente()[g.motif];
  }
  return v;
}

void ecrireVentes(Store& store, const Referentiel& r, const Activite& a, std::uint64_t graine,
                  BilanBoutique& bilan) {
  std::vector<Fiche> fiches;
  fiches.reserve(a.ventes.size());
  for (std::size_t rang : recentsDAbord(a.ventes)) {
    const VenteGeneree& g = a.ventes[rang];
    // A cancelled sale is still stored and counted in bilan.ventes, but adds nothing to turnover:
    // sales of 1000 and 2000, the second cancelled, give 2 sales and 1000. These tallies are
    // incremented, so they must start at zero.
    if (g.annulee)
      ++bilan.ventesAnnulees;
    else
      bilan.chiffreAffaires += g.total;
    if (g.facture) ++bilan.factures;
    fiches.push_back(versFiche(versJson(venteDe(r, a, rang, graine))));
  }
  ecrire(store, cles::ventes, fiches);
  bilan.ventes = fiches.size();
}

void ecrireEncaissementsEtPertes(Store& store, const Referentiel& r, const Activite& a,
                                 std::uint64_t graine, BilanBoutique& bilan) {
  std::vector<Fiche> fiches;
  for (std::size_t rang : recentsDAbord(a.encaissements)) {
    const PaiementGenere& g = a.encaissements[rang];
    Encaissement e;
    e.id = identifiantGenere(graine, GenreId::encaissement, rang);
    e.numero = texteNumero("ENC", g.numero);
    e.date = isoUtc(g.ms);
    // `tiers` is a client index in this list; in paiementsFournisseurs the same field indexes the
    // suppliers.
    e.clientId = idClient(r, g.tiers);
    e.montant = g.montant;
    e.mode = texteMode(g.mode);
    fiches.push_back(versFiche(versJson(e)));
  }
  ecrire(store, cles::encaissements, fiches);
  bilan.encaissements = fiches.size();
  // The vector is reused, so without this the receipts would be stored again among the write-offs.
  fiches.clear();
  for (std::size_t rang : recentsDAbord(a.creances)) {
    const CreanceGeneree& g = a.creances[rang];
    CreancePerdue c;
    c.id = identifiantGenere(graine, GenreId::creance, rang);
    c.numero = texteNumero("CPE", g.numero);
    c.date = isoUtc(g.ms);
    c.clientId = idClient(r, g.client);
    c.montant = g.montant;
    c.motif = motifsCreance()[g.motif];
    fiches.push_back(versFiche(versJson(c)));
  }
  ecrire(store, cles::creancesPerdues, fiches);
  bilan.creancesPerdues = fiches.size();
}

void ecrireDocuments(Store& store, const Referentiel& r, const Activite& a, std::uint64_t graine,
                     BilanBoutique& bilan) {
  std::vector<Fiche> fiches;
  for (std::size_t rang : recentsDAbord(a.documents)) {
    const DocumentGenere& g = a.documents[rang];
    Document d;
    d.id = identifiantGenere(graine, GenreId::document, rang);
    d.type = g.devis ? "devis" : "commande";
    d.numero = numeroDeDocument(g);
    d.date = isoUtc(g.ms);
    d.clientId = clientOuRien(r, g.client);
    d.lignes = lignesDeVente(r, a.lignesDocuments, g.premiereLigne, g.nombreLignes);
    d.remise = g.remise;
    d.total = g.total;
    // Only a quote has an end of validity, 30 days after its local day.
    if (g.devis) d.validite = dateEcheance(jourLocal(g.ms), 30);
    switch (g.statut) {
      case StatutDocument::ouvert:
        d.statut = std::string(kStatutOuvert);
        break;
      case StatutDocument::converti:
        d.statut = std::string(kStatutConverti);
        // Reads the sale row, as venteDe reads the document row in return. Both lists must
        // therefore be intact while either collection is written.
        d.venteNumero = numeroDeVenteGeneree(a.ventes[static_cast<std::size_t>(g.vente)]);
        break;
      case StatutDocument::annule:
        d.statut = std::string(kStatutAnnule);
        break;
    }
    fiches.push_back(versFiche(versJson(d)));
  }
  ecrire(store, cles::documents, fiches);
  bilan.documents = fiches.size();
}

void ecrireAchats(Store& store, const Referentiel& r, const Activite& a, std::uint64_t graine,
                  BilanBoutique& bilan) {
  std::vector<Fiche> fiches;
  for (std::size_t rang : recentsDAbord(a.achats)) {
    const AchatGenere& g = a.achats[rang];
    Achat achat;
    achat.id = identifiantGenere(graine, GenreId::achat, rang);
    achat.numero = texteNumero("ACH", g.numero);
    achat.date = isoUtc(g.ms);
    achat.fournisseurId = r.fournisseurs[static_cast<std::size_t>(g.fournisseur)].id;
    achat.magasinId = r.magasins[static_cast<std::size_t>(g.magasin)].id;
    for (std::uint32_t i = 0; i < g.nombreLignes; ++i) {
      const LigneAchatGeneree& l = a.lignesAchats[g.premiereLigne + i];
      // Unlike sale lines, purchase lines have no free-text form: an article index is required.
      const Article& article = r.articles[static_cast<std::size_t>(l.article)].fiche;
      achat.lignes.push_back({article.id, article.nom, l.quantite, l.prix});
    }
    achat.frais = g.frais;
    achat.total = g.total;
    achat.paye = g.paye;
    achat.mode = texteMode(g.mode);
    if (g.paye < g.total) achat.echeance = dateEcheance(jourLocal(g.ms), kJoursEcheanceAchat);
    achat.annule = g.annule;
    if (g.annule) achat.motifAnnulation = motifsAnnulationAchat()[g.motif];
    fiches.push_back(versFiche(versJson(achat)));
  }
  ecrire(store, cles::achats, fiches);
  bilan.achats = fiches.size();
  fiches.clear();
  for (std::size_t rang : recentsDAbord(a.paiementsFournisseurs)) {
    const PaiementGenere& g = a.paiementsFournisseurs[rang];
    PaiementFournisseur p;
    p.id = identifiantGenere(graine, GenreId::paiementFournisseur, rang);
    p.numero = texteNumero("PAF", g.numero);
    p.date = isoUtc(g.ms);
    p.fournisseurId = r.fournisseurs[static_cast<std::size_t>(g.tiers)].id;
    p.montant = static_cast<double>(g.montant);
    p.mode = texteMode(g.mode);
    fiches.push_back(versFiche(versJson(p)));
  }
  ecrire(store, cles::paiementsFournisseurs, fiches);
  bilan.paiementsFournisseurs = fiches.size();
}

// These texts are stored in the movement records, so changing one changes the stored data.
const char* texteType(TypeGenere type) {
  switch (type) {
    case TypeGenere::initial:
      return "initial";
    case TypeGenere::achat:
      return "achat";
    case TypeGenere::vente:
      return "vente";
    case TypeGenere::annulationVente:
      return "annulation-vente";
    case TypeGenere::annulationAchat:
      return "annulation-achat";
  }
  return "initial";
}

// The reference follows the origin, not the type, so a sale and its cancellation both carry the
// sale's number. `source` is an index into a.ventes or a.achats depending on that origin, and is
// not read for other movements.
Mouvement mouvementDe(const Referentiel& r, const Activite& a, std::size_t rang,
                      std::uint64_t graine) {
  const MouvementGenere& g = a.mouvements[rang];
  Mouvement m;
  m.id = identifiantGenere(graine, GenreId::mouvement, rang);
  m.date = isoUtc(g.ms);
  m.articleId = r.articles[static_cast<std::size_t>(g.article)].fiche.id;
  m.magasinId = r.magasins[static_cast<std::size_t>(g.magasin)].id;
  m.quantite = g.quantite;
  m.type = texteType(g.type);
  m.coutUnitaire = g.cout;
  if (g.origine == Origine::vente) {
    m.reference = numeroDeVenteGeneree(a.ventes[static_cast<std::size_t>(g.source)]);
  } else if (g.origine == Origine::achat) {
    const AchatGenere& achat = a.achats[static_cast<std::size_t>(g.source)];
    m.reference = texteNumero("ACH", achat.numero);
    // Only the cancelling movement gets the reason; the purchase's original entry keeps an empty
    // note.
    if (g.type == TypeGenere::annulationAchat) m.note = motifsAnnulationAchat()[achat.motif];
  } else {
    m.note = g.magasin == 0 ? "Stock de départ" : "Entrée de stock";
  }
  return m;
}

void ecrireMouvements(Store& store, const Referentiel& r, const Activite& a, std::uint64_t graine,
                      BilanBoutique& bilan) {
  std::vector<Fiche> fiches;
  fiches.reserve(a.mouvements.size());
  for (std::size_t rang : recentsDAbord(a.mouvements)) {
    fiches.push_back(versFiche(versJson(mouvementDe(r, a, rang, graine))));
  }
  ecrire(store, cles::mouvements, fiches);
  bilan.mouvements = fiches.size();
}

// The activity log as the program leaves it: the latest entries only.
struct Entree {
  std::int64_t ms;
  // Not owned: the entries built below point it at string literals.
  const char* action;
  std::string detail;
};

// Sorting must come before the cut, or recent entries could be dropped for old ones. At equal
// instants the order of insertion is kept.
void garderDernieres(std::vector<Entree>& entrees) {
  std::stable_sort(entrees.begin(), entrees.end(),
                   [](const Entree& x, const Entree& y) { return x.ms > y.ms; });
  if (entrees.size() > kJournalMaximum) entrees.resize(kJournalMaximum);
}

std::string detailVente(const VenteGeneree& v) {
  std::string detail = numeroDeVenteGeneree(v) + " " + std::to_string(v.total) + " F";
  if (v.paye < v.total) detail += " (crédit " + std::to_string(v.total - v.paye) + " F)";
  return detail;
}

// Gathers candidates from each source, then lets garderDernieres choose. Sales, receipts and
// clients are read from the end of their lists, which counts on those lists being in time order.
// At most n entries of one kind can survive the cut, so older ones need not be built.
std::vector<Entree> entreesRecentes(const Referentiel& r, const Activite& a) {
  std::vector<Entree> entrees;
  const std::size_t n = kJournalMaximum;
  // A cancellation comes within the hour of its sale: a few more sales cover them all.
  for (std::size_t i = a.ventes.size(), vus = 0; i > 0 && vus < n + 1000; --i, ++vus) {
    const VenteGeneree& v = a.ventes[i - 1];
    // The extra sales past the first n are scanned for their cancellations alone.
    if (vus < n) entrees.push_back({v.ms, "vente", detailVente(v)});
    if (v.annulee) {
      entrees.push_back({v.annuleeMs, "vente_annulee",
                         numeroDeVenteGeneree(v) + " : " + motifsAnnulationVente()[v.motif]});
    }
  }
  for (std::size_t i = a.encaissements.size(), vus = 0; i > 0 && vus < n; --i, ++vus) {
    const PaiementGenere& e = a.encaissements[i - 1];
    entrees.push_back({e.ms, "encaissement",
                       texteNumero("ENC", e.numero) + " " + std::to_string(e.montant) + " F"});
  }
  for (std::size_t i = r.clients.size(), vus = 0; i > 0 && vus < n; --i, ++vus) {
    const Client& c = r.clients[i - 1];
    // arriveeClients runs parallel to clients: the same index gives the arrival instant of the
    // same client.
    entrees.push_back({r.arriveeClients[i - 1], "client_cree", c.code + " " + c.nom});
  }
  // Articles are all added, without relying on their order; the final cut removes the excess.
  for (const ArticleGenere& article : r.articles) {
    std::int64_t ms = 0;
    lireInstant(article.fiche.creeLe, ms);
    entrees.push_back({ms, "article_cree", article.fiche.code + " " + article.fiche.nom});
  }
  garderDernieres(entrees);
  return entrees;
}

void ecrireJournal(Store& store, const Referentiel& r, const Activite& a, std::uint64_t graine,
                   BilanBoutique& bilan) {
  std::vector<Fiche> fiches;
  const std::vector<Entree> entrees = entreesRecentes(r, a);
  for (std::size_t i = 0; i < entrees.size(); ++i) {
    nlohmann::ordered_json entree;
    // Here the rank is the position after sorting, 0 being the latest entry, unlike the other
    // collections, where it is the generation index.
    entree["id"] = identifiantGenere(graine, GenreId::journal, i);
    entree["date"] = isoUtc(entrees[i].ms);
    entree["action"] = entrees[i].action;
    entree["detail"] = entrees[i].detail;
    // Compact output with accents left unescaped. Invalid UTF-8 is replaced rather than raising an
    // exception that would stop the writing.
    fiches.push_back({entree["id"].get<std::string>(),
                      entree.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
  }
  ecrire(store, cles::journal, fiches);
  bilan.journal = fiches.size();
}

template <class T>
void liberer(std::vector<T>& liste) {
  // Swapping with an empty temporary gives the memory back at once; clear() would keep the
  // capacity.
  std::vector<T>().swap(liste);
}

}  // namespace

void ecrireReferentiel(Store& store, const Referentiel& r, BilanBoutique& bilan) {
  enregistrerStructure(store, r.structure);
  std::vector<Fiche> fiches;
  for (const Magasin& m : r.magasins) fiches.push_back(versFiche(versJson(m)));
  ecrire(store, cles::magasins, fiches);
  bilan.magasins = fiches.size();
  fiches.clear();
  // Articles, clients and suppliers are stored in reverse, the last generated first, while the
  // stores keep their order.
  for (auto a = r.articles.rbegin(); a != r.articles.rend(); ++a) {
    fiches.push_back(versFiche(versJson(a->fiche)));
  }
  ecrire(store, cles::articles, fiches);
  bilan.articles = fiches.size();
  fiches.clear();
  for (auto c = r.clients.rbegin(); c != r.clients.rend(); ++c) {
    fiches.push_back(versFiche(versJson(*c)));
  }
  ecrire(store, cles::clients, fiches);
  bilan.clients = fiches.size();
  fiches.clear();
  for (auto f = r.fournisseurs.rbegin(); f != r.fournisseurs.rend(); ++f) {
    fiches.push_back(versFiche(versJson(*f)));
  }
  ecrire(store, cles::fournisseurs, fiches);
  bilan.fournisseurs = fiches.size();
}

// The log goes first because it reads receipts that are released next. Purchases outlive the
// movements, which take numbers and reasons from them. Sales and documents refer to each other, so
// neither is released here. genererFinances reads the receipts, purchases and supplier payments,
// so it has to run before this call empties them.
void ecrireActivite(Store& store, const Referentiel& r, Activite& a, std::uint64_t graine,
                    BilanBoutique& bilan) {
  ecrireJournal(store, r, a, graine, bilan);
  ecrireEncaissementsEtPertes(store, r, a, graine, bilan);
  liberer(a.encaissements);
  liberer(a.creances);
  ecrireAchats(store, r, a, graine, bilan);
  ecrireMouvements(store, r, a, graine, bilan);
  liberer(a.mouvements);
  liberer(a.achats);
  liberer(a.lignesAchats);
  liberer(a.paiementsFournisseurs);
  ecrireDocuments(store, r, a, graine, bilan);
  ecrireVentes(store, r, a, graine, bilan);
  // Added to what the summary already holds, so both totals must start at zero.
  for (std::int64_t du : a.detteClients) bilan.creditClients += du;
  for (std::int64_t du : a.detteFournisseurs) bilan.detteFournisseurs += du;
}

}  // namespace kelvo
