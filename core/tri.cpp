/*
 * Turns the column key and direction a screen sends into one of a list's fixed ORDER BY clauses,
 * and provides the French text order. triDemande reduces the request to an index and a flag, and
 * ordreSql picks the clause from them, so a list's keys and clauses must stand in the same order.
 * comparerFr serves C++ callers directly and SQLite through comparerSql, once installerCollationFr
 * has run on the connection.
 */
#include "core/tri.hpp"

#include <sqlite3.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <memory>

#include "core/erreurs.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// An absent or null value gives an empty text, which triDemande takes as not sent.
std::string texteArgument(const json& arguments, const char* cle) {
  if (!arguments.is_object()) return {};
  const auto it = arguments.find(cle);
  if (it == arguments.end() || it->is_null()) return {};
  if (!it->is_string()) throw ErreurMetier("Cette colonne ne peut pas être triée.");
  return it->get<std::string>();
}

// One collator for the program: comparing does not change it, so every thread may share it.
const icu::Collator* collateurFr() {
  static const std::unique_ptr<icu::Collator> collateur = [] {
    UErrorCode erreur = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(
        icu::Collator::createInstance(icu::Locale::getFrench(), erreur));
    // A failed creation is kept as null and not tried again, so comparerFr stays on byte order for
    // the whole run.
    return U_SUCCESS(erreur) ? std::move(c) : nullptr;
  }();
  return collateur.get();
}

int comparerSql(void*, int tailleA, const void* a, int tailleB, const void* b) {
  // SQLite gives lengths in bytes and need not end the texts with a zero, hence the views.
  return comparerFr(
      std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(tailleA)),
      std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(tailleB)));
}

}  // namespace

std::optional<TriDemande> triDemande(const json& arguments,
                                     std::span<const std::string_view> cles) {
  const std::string cle = texteArgument(arguments, "tri");
  if (cle.empty()) return std::nullopt;
  TriDemande tri;
  // The size stands for not found: with two keys, an unknown one leaves 2.
  tri.colonne = cles.size();
  for (std::size_t i = 0; i < cles.size(); ++i) {
    if (cles[i] == cle) tri.colonne = i;
  }
  if (tri.colonne == cles.size()) throw ErreurMetier("Cette colonne ne peut pas être triée.");
  const std::string sens = texteArgument(arguments, "sens");
  if (sens != "" && sens != "asc" && sens != "desc") {
    throw ErreurMetier("Le sens du tri doit être croissant ou décroissant.");
  }
  tri.descendant = sens == "desc";
  return tri;
}

std::string_view ordreSql(const std::optional<TriDemande>& tri, std::span<const OrdreSql> ordres,
                          std::string_view parDefaut) {
  if (!tri || tri->colonne >= ordres.size()) return parDefaut;
  const OrdreSql& o = ordres[tri->colonne];
  return tri->descendant ? o.decroissant : o.croissant;
}

int comparerFr(std::string_view a, std::string_view b) {
  const icu::Collator* c = collateurFr();
  // Callers may rely on the sign alone: this fallback can return values other than -1, 0 and 1.
  if (c == nullptr) return a.compare(b);
  UErrorCode erreur = U_ZERO_ERROR;
  const UCollationResult r =
      c->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                     icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), erreur);
  if (U_FAILURE(erreur)) return a.compare(b);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

void installerCollationFr(sqlite3* base) {
  sqlite3_create_collation_v2(base, "fr", SQLITE_UTF8, nullptr, comparerSql, nullptr);
}

}  // namespace kelvo
