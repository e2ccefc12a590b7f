#pragma once
// What a client did, sale by sale and payment by payment: the rows of the clients screen's detail
// and of the printed account statement.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vente/clients.hpp"

namespace kelvo {

// One sale or one client payment of a client.
struct OperationClient {
  std::string date;
  bool vente = true;  // false: a client payment
  std::string numero;
  bool annulee = false;      // a cancelled sale
  std::int64_t montant = 0;  // a sale's total; 0 for a payment
  std::int64_t paye = 0;     // what the sale had paid, or the payment's amount
};

// The client's sales (cancelled ones only when avecAnnulees) and its payments that are not
// cancelled, ordered by date (oldest first, or newest first when plusRecentes); equal dates keep
// sales before payments, each in stored order.
std::vector<OperationClient> operationsClient(const ListeVentes& ventes,
                                              const std::vector<Encaissement>& paiements,
                                              std::string_view clientId, bool avecAnnulees,
                                              bool plusRecentes);

}  // namespace kelvo
