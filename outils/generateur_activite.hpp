#pragma once
// The trade of a generated shop, day after day, kept in compact records (indexes into the
// master records instead of texts) so that a million sales fit in memory; the writing turns
// each into the program's own record. Every figure the program derives (stock, average cost,
// client and supplier debts) is followed here as the program computes it, so that credit
// respects the ceilings, payments never exceed what is owed and purchases restock what sells.
#include <cstdint>
#include <string>
#include <vector>

#include "outils/generateur_hasard.hpp"
#include "outils/generateur_referentiel.hpp"

namespace kelvo {

inline constexpr std::int32_t kAucun = -1;

// A yearly number: prefix-YYYY-NNNNNN once written.
struct NumeroGenere {
  std::uint16_t annee = 0;
  std::uint32_t rang = 0;
};

// A line of a sale or a document; article kAucun with a free label for a line without detail.
struct LigneGeneree {
  std::int32_t article = kAucun;
  std::uint8_t libelleLibre = 0;
  double quantite = 1;
  std::int64_t prix = 0;
};

enum class Mode : std::uint8_t { especes, mobile, banque, credit };

struct VenteGeneree {
  std::int64_t ms = 0;
  NumeroGenere numero;
  bool facture = false;  // made from a document: FAC, no store, no seller
  std::int32_t client = kAucun;
  std::int32_t magasin = 0;
  std::int32_t document = kAucun;
  std::uint32_t premiereLigne = 0;  // into Activite::lignesVentes
  std::uint8_t nombreLignes = 0;
  std::int64_t remise = 0;
  std::int64_t total = 0;
  std::int64_t paye = 0;
  Mode mode = Mode::especes;
  bool annulee = false;
  std::uint8_t motif = 0;
  std::int64_t annuleeMs = 0;
};

struct PaiementGenere {  // a client payment or a supplier payment
  std::int64_t ms = 0;
  NumeroGenere numero;
  std::int32_t tiers = 0;  // client or supplier
  std::int64_t montant = 0;
  Mode mode = Mode::especes;
};

struct CreanceGeneree {
  std::int64_t ms = 0;
  NumeroGenere numero;
  std::int32_t client = 0;
  std::int64_t montant = 0;
  std::uint8_t motif = 0;
};

enum class StatutDocument : std::uint8_t { ouvert, converti, annule };

struct DocumentGenere {
  std::int64_t ms = 0;
  bool devis = true;
  NumeroGenere numero;
  std::int32_t client = kAucun;
  std::uint32_t premiereLigne = 0;  // into Activite::lignesDocuments
  std::uint8_t nombreLignes = 0;
  std::int64_t remise = 0;
  std::int64_t total = 0;
  StatutDocument statut = StatutDocument::ouvert;
  std::int32_t vente = kAucun;  // the invoice, once converted
};

struct LigneAchatGeneree {
  std::int32_t article = 0;
  double quantite = 0;
  std::int64_t prix = 0;
};

struct AchatGenere {
  std::int64_t ms = 0;
  NumeroGenere numero;
  std::int32_t fournisseur = 0;
  std::int32_t magasin = 0;
  std::uint32_t premiereLigne = 0;  // into Activite::lignesAchats
  std::uint8_t nombreLignes = 0;
  std::int64_t frais = 0;
  std::int64_t total = 0;
  std::int64_t paye = 0;
  Mode mode = Mode::especes;
  bool annule = false;
  std::uint8_t motif = 0;
};

enum class TypeGenere : std::uint8_t {
  initial,
  achat,
  vente,
  annulationVente,
  annulationAchat,
};
enum class Origine : std::uint8_t { aucune, vente, achat };

struct MouvementGenere {
  std::int64_t ms = 0;
  std::int32_t article = 0;
  std::int32_t magasin = 0;
  TypeGenere type = TypeGenere::initial;
  double quantite = 0;
  double cout = 0;
  Origine origine = Origine::aucune;
  std::int32_t source = 0;  // the sale or purchase behind it
};

struct Activite {
  std::vector<VenteGeneree> ventes;  // in time order, as each collection below
  std::vector<LigneGeneree> lignesVentes;
  std::vector<PaiementGenere> encaissements;
  std::vector<CreanceGeneree> creances;
  std::vector<DocumentGenere> documents;
  std::vector<LigneGeneree> lignesDocuments;
  std::vector<AchatGenere> achats;
  std::vector<LigneAchatGeneree> lignesAchats;
  std::vector<PaiementGenere> paiementsFournisseurs;
  std::vector<MouvementGenere> mouvements;
  // What the program will compute from these records at the end, followed as they were made.
  std::vector<std::int64_t> detteClients;       // per client
  std::vector<std::int64_t> detteFournisseurs;  // per supplier
  std::vector<std::vector<double>> stock;       // per article, per store
  std::vector<double> coutMoyen;                // per article, not rounded
};

// The motifs and free labels the records name by index.
const std::vector<std::string>& motifsAnnulationVente();
const std::vector<std::string>& motifsCreance();
const std::vector<std::string>& motifsAnnulationAchat();
const std::vector<std::string>& libellesLibres();

// The trade of `jours` whole local days from the day number premierJour (days since 1970-01-01):
// the start stock on the first morning, then each day's purchases, sales, payments and documents.
Activite genererActivite(const Referentiel& r, const ParametresBoutique& p,
                         std::int64_t premierJour, int jours, Hasard& hasard);

}  // namespace kelvo
