#pragma once
// The CSV text of every table export, as spreadsheets in French settings read it: UTF-8 with a
// byte order mark, ";" between cells, CRLF between rows, every cell in double quotes.
//
//   construireCsv({"Date", "Client", "Montant"},
//                 {{"14/03/2025", "Awa", 1500}, {"15/03/2025", "=SUM(A1)", -5}});
//   // "\uFEFF\"Date\";\"Client\";\"Montant\"\r\n\"14/03/2025\";\"Awa\";\"1500\"\r\n"
//   // "\"15/03/2025\";\"'=SUM(A1)\";\"-5\""
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelvo {

// One data row: texts (dates and labels already formatted), numbers (amounts as whole units),
// or null for an empty cell.
using LigneCsv = std::vector<nlohmann::json>;

// The header row, then the rows in their order. Each cell is its value as text (texteDeValeur of
// core/impression.hpp); a text (never a number) that starts with a tab or a carriage return, or
// with "=", "+", "-" or "@" after optional white space, gets a "'" in front so that a spreadsheet
// does not run it as a formula. Double quotes are doubled and the cell quoted; no line break
// after the last row. Rows may have any number of cells.
std::string construireCsv(const std::vector<std::string>& entetes,
                          const std::vector<LigneCsv>& lignes);

}  // namespace kelvo
