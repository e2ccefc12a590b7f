#include "analyse/cellules_rapport.hpp"

#include <cstdio>
#include <ctime>

#include "core/dates.hpp"
#include "core/formats.hpp"
#include "core/traduction.hpp"

namespace kelvo {

namespace {

// The seconds of the local wall-clock time of an instant.
int secondesLocales(std::int64_t ms) {
  const std::int64_t secondes = ms >= 0 || ms % 1000 == 0 ? ms / 1000 : ms / 1000 - 1;
  const std::time_t t = static_cast<std::time_t>(secondes);
  std::tm local{};
  tzset();
  return localtime_r(&t, &local) ? local.tm_sec : 0;
}

}  // namespace

std::string dateHeureSecondes(std::string_view date, const Traducteur& traducteur) {
  const auto instant = lireDate(date);
  if (!instant) return {};
  std::string texte = formaterDateHeure(*instant, traducteur);
  if (texte.empty()) return texte;
  // Both interface locales write their full time as hours:minutes:seconds, so the seconds
  // follow the minutes of the usual date and time text.
  char secondes[4];
  std::snprintf(secondes, sizeof secondes, ":%02d", secondesLocales(*instant));
  return texte + secondes;
}

std::vector<std::string> entetesTraduits(std::initializer_list<const char*> entetes,
                                         const Traducteur& traducteur) {
  std::vector<std::string> textes;
  textes.reserve(entetes.size());
  for (const char* e : entetes) textes.push_back(traducteur.traduire(e));
  return textes;
}

CsvParLignes::CsvParLignes(const std::vector<std::string>& entetes)
    : texte_(construireCsv(entetes, {})) {}

void CsvParLignes::ajouter(const LigneCsv& ligne) {
  // A text without header is the byte order mark, then the row after its line break: the row
  // is what follows the mark.
  const std::string seule = construireCsv({}, {ligne});
  constexpr std::size_t kMarque = 3;
  texte_.append(seule, kMarque, std::string::npos);
}

void pourChaqueFiche(const Store& store, const TableDerivee& table,
                     const std::function<void(const Fiche&)>& fiche) {
  if (!store.enLignes(table.cle)) {
    for (const Fiche& f : store.fiches(table.cle)) fiche(f);
    return;
  }
  store.deriver(table);
  // The table's name is one of this program's, never outside text.
  Fiche lue;
  store.lire("SELECT f.id, f.json FROM " + table.nom + " t JOIN fiches f ON f.rang = t.rang " +
                 "ORDER BY t.rang",
             {}, [&](const LigneSql& l) {
               lue.id.assign(l.texte(0));
               lue.json.assign(l.texte(1));
               fiche(lue);
             });
}

}  // namespace kelvo
