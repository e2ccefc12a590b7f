/*
 * Builds one log entry as JSON and hands it to the store, which puts it at the front of the
 * journal under the size cap.
 */
#include "core/journal_activite.hpp"

#include <nlohmann/json.hpp>

#include "core/cles.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/store.hpp"

namespace kelvo {

void journaliser(Store& store, const Horloge& horloge, std::string_view action,
                 std::string_view detail) {
  // ordered_json keeps the members in their documented order.
  nlohmann::ordered_json entree;
  entree["id"] = nouvelId();
  entree["date"] = isoUtc(horloge.maintenantMs());
  entree["action"] = action;
  entree["detail"] = detail;
  // With the replace handler, invalid UTF-8 in the action or detail becomes U+FFFD; the default
  // handler would throw.
  Fiche fiche{entree["id"].get<std::string>(),
              entree.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
  store.insererEnTeteLimite(cles::journal, {fiche}, kJournalMaximum);
}

}  // namespace kelvo
