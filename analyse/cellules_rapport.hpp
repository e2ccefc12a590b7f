#pragma once
// The cells every report shares: date and time with seconds, and translated header rows; and
// the CSV text of a report written row by row, so that a report over years of records holds only
// its text, never every record at once.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/csv.hpp"
#include "core/store.hpp"

namespace kelvo {

class Traducteur;

// The text construireCsv(entetes, lignes) gives, with the rows added one at a time.
class CsvParLignes {
 public:
  explicit CsvParLignes(const std::vector<std::string>& entetes);
  void ajouter(const LigneCsv& ligne);
  std::string texte() && { return std::move(texte_); }

 private:
  std::string texte_;
};

// Gives `fiche` each record of the collection `table.cle` that has a row in `table` (one row per
// record its reader keeps), in stored order, read from the file one at a time; the caller reads
// each with that reader and skips what it drops. A value kept as one raw text has no rows to
// join: its records are then given from Store::fiches.
void pourChaqueFiche(const Store& store, const TableDerivee& table,
                     const std::function<void(const Fiche&)>& fiche);

// The locale's default date and time of a stored date, seconds included, in local time:
// "14/03/2025 10:26:53" in French, "14/03/2025, 10:26:53" in English; empty when unreadable.
std::string dateHeureSecondes(std::string_view date, const Traducteur& traducteur);

// Each French header translated, in order.
std::vector<std::string> entetesTraduits(std::initializer_list<const char*> entetes,
                                         const Traducteur& traducteur);

}  // namespace kelvo
