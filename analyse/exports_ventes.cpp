/*
 * Builds the CSV texts of sales, clients and received payments. Sales and payments can come from a
 * list or straight from the store; both ways go through the same header and row functions, which
 * keeps the texts alike. Client names are looked up in a table of views built at the start of a
 * report, while the client report takes its amounts from balances computed beforehand. The cells
 * of a row must follow the order of the headers.
 */
#include "analyse/exports_ventes.hpp"

#include <optional>
#include <string_view>
#include <unordered_map>

#include "analyse/cellules_rapport.hpp"
#include "core/csv.hpp"
#include "core/formats.hpp"
#include "core/impression.hpp"
#include "core/lecture_json.hpp"
#include "core/traduction.hpp"

namespace kelvo {

namespace {

using NomsClients = std::unordered_map<std::string_view, std::string_view>;

// The views point into `clients`, which must stay alive and unchanged as long as the table is
// used. With a repeated id, the first client's name is kept.
NomsClients nomsClients(const std::vector<Client>& clients) {
  NomsClients noms;
  noms.reserve(clients.size());
  for (const Client& c : clients) noms.try_emplace(c.id, c.nom);
  return noms;
}

// A client who is no longer in the list gives an empty name, and the row is still written.
std::string nomDe(const NomsClients& noms, std::string_view clientId) {
  const auto nom = noms.find(clientId);
  return nom == noms.end() ? std::string() : std::string(nom->second);
}

// The quantity as the number-to-text conversion writes it, never localised.
std::string texteArticles(const Vente& v) {
  std::string texte;
  for (const LigneVente& l : v.lignes) {
    // A line adds at least its quantity and the sign, so the text is empty before the first line
    // alone. Two lines read "2 × Riz + 1 × Sel", and a sale without lines gives an empty cell.
    if (!texte.empty()) texte += " + ";
    texte += texteDeValeur(nombreJson(l.quantite)) + " × " + l.libelle;
  }
  return texte;
}

// A sale may have no client at all, so the optional id is tested before the lookup; both that case
// and an unknown id give an empty cell. A cancelled sale keeps its amounts and is marked by its
// last cell.
LigneCsv ligneVente(const Vente& v, const NomsClients& noms, const Traducteur& t) {
  return {v.numero,
          dateHeureSecondes(v.date, t),
          v.clientId ? nomDe(noms, *v.clientId) : std::string(),
          texteArticles(v),
          v.total,
          v.paye,
          v.reste(),
          t.traduire(v.annulee ? "Annulée" : "Valide")};
}

LigneCsv lignePaiement(const Encaissement& p, const NomsClients& noms, const Traducteur& t) {
  return {p.numero, dateHeureSecondes(p.date, t), nomDe(noms, p.clientId), p.montant,
          t.traduire(p.mode)};
}

std::vector<std::string> entetesVentes(const Traducteur& t) {
  return entetesTraduits(
      {"Numéro", "Date", "Client", "Articles", "Total", "Payé", "Reste dû", "État"}, t);
}

std::vector<std::string> entetesPaiements(const Traducteur& t) {
  return entetesTraduits({"Numéro", "Date", "Client", "Montant", "Mode"}, t);
}

LigneCsv ligneClient(const Client& c, const SoldesClients& soldes, const Traducteur& t) {
  const auto solde = soldes.find(c.id);
  // The missing balance is tested first, since the second condition reads through the iterator. A
  // balance of zero or less is treated like no balance: nothing due, no date and no days late.
  if (solde == soldes.end() || solde->second.du <= 0) {
    return {c.code, c.nom, c.telephone, 0, nullptr, 0};
  }
  const SoldeClient& s = solde->second;
  // A debt may have no due date, in which case the text is empty.
  return {c.code,       c.nom, c.telephone, s.du, s.echeance ? formaterDate(*s.echeance, t) : "",
          s.joursRetard};
}

}  // namespace

std::string csvVentes(const ListeVentes& ventes, const std::vector<Client>& clients,
                      const Traducteur& traducteur) {
  const NomsClients noms = nomsClients(clients);
  CsvParLignes csv(entetesVentes(traducteur));
  for (const Vente& v : ventes) csv.ajouter(ligneVente(v, noms, traducteur));
  // The builder gives up its text here and must not be used again.
  return std::move(csv).texte();
}

std::string csvVentesDuStore(const Store& store, const std::vector<Client>& clients,
                             const Traducteur& traducteur) {
  const NomsClients noms = nomsClients(clients);
  CsvParLignes csv(entetesVentes(traducteur));
  pourChaqueFiche(store, tableVentes(), [&](const Fiche& fiche) {
    // lireVente yields no value for a record it cannot take as a sale, and that record then adds
    // no row.
    if (const std::optional<Vente> v = lireVente(fiche)) {
      csv.ajouter(ligneVente(*v, noms, traducteur));
    }
  });
  return std::move(csv).texte();
}

std::string csvClients(const std::vector<Client>& clients, const SoldesClients& soldes,
                       const Traducteur& traducteur) {
  std::vector<LigneCsv> lignes;
  lignes.reserve(clients.size());
  // Clients who owe nothing are listed too, so the report has one row per client, in the given
  // order.
  for (const Client& c : clients) lignes.push_back(ligneClient(c, soldes, traducteur));
  return construireCsv(
      entetesTraduits({"Code", "Client", "Téléphone", "Reste dû", "Échéance", "Jours de retard"},
                      traducteur),
      lignes);
}

std::string csvPaiements(const std::vector<Encaissement>& paiements,
                         const std::vector<Client>& clients, const Traducteur& traducteur) {
  const NomsClients noms = nomsClients(clients);
  CsvParLignes csv(entetesPaiements(traducteur));
  for (const Encaissement& p : paiements) csv.ajouter(lignePaiement(p, noms, traducteur));
  return std::move(csv).texte();
}

std::string csvPaiementsDuStore(const Store& store, const std::vector<Client>& clients,
                                const Traducteur& traducteur) {
  const NomsClients noms = nomsClients(clients);
  CsvParLignes csv(entetesPaiements(traducteur));
  pourChaqueFiche(store, tableEncaissements(), [&](const Fiche& fiche) {
    // Read as lireEncaissements reads the collection: what is not an object is skipped.
    const nlohmann::json objet = nlohmann::json::parse(fiche.json, nullptr, false);
    // Parsing without exceptions turns unreadable text into a discarded value, which fails this
    // test like an array or a number would. One bad record therefore does not stop the report.
    if (objet.is_object()) csv.ajouter(lignePaiement(lireEncaissement(objet), noms, traducteur));
  });
  return std::move(csv).texte();
}

}  // namespace kelvo
