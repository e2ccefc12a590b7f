#pragma once
// The taxes of a generated shop: VAT every month on the sales of the month before and the
// patente once a year for the year before, both ticked from the first month of the history and
// paid from the bank on their day, as the taxes screen records a payment. What they come to is
// left to the treasury that runs the days (outils/generateur_finances.cpp).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "finances/impots.hpp"

namespace kelvo {

class Store;

// A tax the day owes: the obligation, the period it settles and the amount.
struct ImpotDu {
  const Obligation* obligation = nullptr;
  std::string periode;
  std::int64_t montant = 0;
};

class ImpotsGeneres {
 public:
  // The shop's list: the defaults of Niger with VAT and the patente ticked from the month of
  // `premierJour` (YYYY-MM-DD); the patente's fixed amount is `patente`.
  ImpotsGeneres(const std::string& premierJour, std::int64_t patente);
  // The sales of the day's local month, to tax them the month after.
  void vendre(const std::string& jour, std::int64_t total);
  // What falls due on that day (YYYY-MM-DD): on the 15th, the VAT of the month before when the
  // history covers it (three tenths of the estimate, the VAT of the purchases deducted); on 30
  // March, the patente of the year before when it is owed.
  std::vector<ImpotDu> duJour(const std::string& jour) const;
  // Fills an `impot` operation as payerImpot fills it.
  static void remplir(Operation& o, const ImpotDu& du);
  const std::vector<Obligation>& obligations() const { return obligations_; }

 private:
  std::vector<Obligation> obligations_;
  std::string premierMois_;                           // YYYY-MM
  std::map<std::string, std::int64_t> ventesDuMois_;  // YYYY-MM → sales
};

// Stores the list as the taxes screen saves it. Raises ErreurStockage when refused.
void ecrireObligations(Store& store, const std::vector<Obligation>& obligations);

}  // namespace kelvo
