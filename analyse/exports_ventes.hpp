#pragma once
// The CSV texts of the selling reports: every sale, the clients with what they owe, the client
// payments. Dates in local time, amounts as plain whole numbers, headers and fixed texts in the
// translator's language.
#include <string>
#include <vector>

#include "core/store.hpp"
#include "vente/clients.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

class Traducteur;

// Every sale in the given order, cancelled ones included: Numéro, Date (date and time with
// seconds), Client (empty when none or unknown), Articles ("2.5 × Riz + 1 × Sel"), Total, Payé,
// Reste dû, État ("Annulée" or "Valide").
std::string csvVentes(const ListeVentes& ventes, const std::vector<Client>& clients,
                      const Traducteur& traducteur);
// The same text over the stored sales (as lireVentes reads them), read one at a time so that
// only the text grows with the history.
std::string csvVentesDuStore(const Store& store, const std::vector<Client>& clients,
                             const Traducteur& traducteur);

// Every client in the given order: Code, Client, Téléphone, Reste dû (0 when nothing is owed),
// Échéance (local short date, empty when nothing is owed), Jours de retard (0 when none).
std::string csvClients(const std::vector<Client>& clients, const SoldesClients& soldes,
                       const Traducteur& traducteur);

// Every client payment in the given order: Numéro, Date (date and time with seconds), Client
// (name, empty when unknown), Montant, Mode (translated).
std::string csvPaiements(const std::vector<Encaissement>& paiements,
                         const std::vector<Client>& clients, const Traducteur& traducteur);
// The same text over the stored payments (as lireEncaissements reads them), read one at a time.
std::string csvPaiementsDuStore(const Store& store, const std::vector<Client>& clients,
                                const Traducteur& traducteur);

}  // namespace kelvo
