#pragma once
// A realistic busy shop written into a data folder, for trying the program and measuring it at
// the size of years of trade: company profile, stores, catalogue, clients, suppliers, then day
// after day the sales (every payment mode, credit, discounts, cancellations), client payments,
// write-offs, quotes and orders (some invoiced), purchases and supplier payments, with every
// stock movement they make, and the money side: accounts and the day's money operations. Records
// are the program's own, numbered as it numbers them.
//
//   genererBoutique("/tmp/boutique", {.graine = 7, .annees = 3, .ventesParJour = 900});
#include <cstdint>
#include <filesystem>
#include <optional>

namespace kelvo {

struct ParametresBoutique {
  std::uint64_t graine = 1;
  int annees = 1;              // length of the history, 365 days each
  double ventesParJour = 100;  // average register sales per day
  int nombreClients = 1000;
  int nombreArticles = 300;           // stocked articles and services together
  int nombreMagasins = 2;             // the main store included
  double operationsParVente = 0.1;    // money operations per register sale, about
  std::optional<std::int64_t> finMs;  // end of the history (ms since 1970); now when absent
};

// How many records of each collection were written.
struct BilanBoutique {
  std::size_t magasins = 0;
  std::size_t articles = 0;
  std::size_t clients = 0;
  std::size_t fournisseurs = 0;
  std::size_t ventes = 0;
  std::size_t ventesAnnulees = 0;
  std::size_t factures = 0;  // sales invoiced from a quote or an order
  std::size_t encaissements = 0;
  std::size_t creancesPerdues = 0;
  std::size_t documents = 0;
  std::size_t achats = 0;
  std::size_t paiementsFournisseurs = 0;
  std::size_t mouvements = 0;
  std::size_t journal = 0;
  std::size_t comptes = 0;
  std::size_t operations = 0;
  std::size_t operationsAnnulees = 0;
  std::int64_t chiffreAffaires = 0;    // sum of the totals of the sales not cancelled
  std::int64_t creditClients = 0;      // what the clients still owe at the end
  std::int64_t detteFournisseurs = 0;  // what the shop still owes its suppliers at the end
};

// The Store file the program opens in a data folder (kelvo-dubri --donnees DIR).
std::filesystem::path fichierStore(const std::filesystem::path& dossier);

// Creates the folder when missing (mode 0700) and writes the shop into its Store, each
// collection in one write. The same parameters (end date given) always give the same Store.
// Raises ErreurMetier when the folder already holds a Store, ErreurStockage when a write is
// refused.
void genererBoutique(const std::filesystem::path& dossier, const ParametresBoutique& p);
// The same, returning what was written.
BilanBoutique genererBoutiqueAvecBilan(const std::filesystem::path& dossier,
                                       const ParametresBoutique& p);

}  // namespace kelvo
