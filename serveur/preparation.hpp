#pragma once
// The derived tables of every domain, brought in step with the records before the first screen
// asks for them: opening a file written by an older version, restored, or written by the shop
// generator costs its one rebuild here, with progress, rather than inside a request.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kelvo {

class Store;

// What the preparation reports while it rebuilds: the table being built and the records read
// of its collection. Nothing is reported for a table that was already in step.
using ProgressionPreparation =
    std::function<void(std::string_view table, std::size_t fait, std::size_t total)>;

// Makes the Store keep every derived table of the application, building those that are missing,
// of another version or behind their records. Raises ErreurStockage when one cannot be written.
void preparerTablesDerivees(const Store& store, const ProgressionPreparation& progression = {});

// The same, reporting on stderr one line per tenth of each table rebuilt, in French; each line
// is also handed to `aussi` (the window's progress), with the part of the table done (0 to 1).
using SuiviPreparation = std::function<void(const std::string& ligne, double part)>;
void preparerTablesDeriveesAvecSuivi(const Store& store, const SuiviPreparation& aussi = {});

}  // namespace kelvo
