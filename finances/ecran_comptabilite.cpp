/*
 * Answers the accounting screen with a window of journal lines, the balance and the totals, and
 * builds the journal and balance CSV files. Each request follows the same path: its arguments
 * become a year and month, these become two date texts, and the store is read between them. Dates
 * are compared as text, which works because they run year, month, day at fixed widths. The
 * handlers share no state, so the screen and the files each read the journal anew.
 */
#include "finances/ecran_comptabilite.hpp"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>

#include "core/csv.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/traduction.hpp"
#include "core/tri.hpp"
#include "finances/livres.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

constexpr std::string_view kModule = "comptabilite";
// Only the first lines of a period are drawn; the totals still cover all of them.
constexpr std::size_t kLignesAffichees = 500;

// "Y-MM", the month on two digits.
std::string anneeMois(int annee, int mois) {
  std::string texte = std::to_string(annee);
  // The padding keeps text order equal to date order: without it "2026-9" would sort after
  // "2026-10".
  texte += mois < 10 ? "-0" : "-";
  texte += std::to_string(mois);
  return texte;
}

std::string debutDuMois(int annee, int mois) { return anneeMois(annee, mois) + "-01"; }

// Makes sure the year can be converted: std::stoi throws on a text that does not start with a
// number.
bool quatreChiffres(std::string_view date) {
  return date.size() >= 4 &&
         std::all_of(date.begin(), date.begin() + 4, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The end is the first day after the period and is not part of it. March 2026 gives "2026-03-01"
// and "2026-04-01"; December 2026 ends at "2027-01-01", as does the whole year.
std::pair<std::string, std::string> bornesComptables(PeriodeComptable periode) {
  // Any month outside 1 to 12, 0 included, stands for the whole year.
  const bool moisChoisi = periode.mois >= 1 && periode.mois <= 12;
  std::string debut = debutDuMois(periode.annee, moisChoisi ? periode.mois : 1);
  std::string fin = !moisChoisi || periode.mois == 12
                        ? debutDuMois(periode.annee + 1, 1)
                        : debutDuMois(periode.annee, periode.mois + 1);
  return {std::move(debut), std::move(fin)};
}

// The journal must already be sorted by date, since both ends are found by binary search. The span
// points into the caller's vector and is valid only while that vector lives and is not changed.
std::span<const LigneJournal> lignesDeLaPeriode(const std::vector<LigneJournal>& journal,
                                                PeriodeComptable periode) {
  const auto [debut, fin] = bornesComptables(periode);
  const auto avant = [](const LigneJournal& l, const std::string& borne) { return l.date < borne; };
  const auto premiere = std::lower_bound(journal.begin(), journal.end(), debut, avant);
  // Finds the first line dated on or after the end, which leaves that day out. When no line falls
  // in the period both searches stop at the same place and the span is empty.
  const auto derniere = std::lower_bound(premiere, journal.end(), fin, avant);
  return {premiere, derniere};
}

TotauxJournal totauxDe(std::span<const LigneJournal> lignes) {
  TotauxJournal t;
  for (const LigneJournal& l : lignes) {
    t.debit += l.debit;
    t.credit += l.credit;
  }
  return t;
}

std::vector<int> anneesDuJournal(const std::vector<LigneJournal>& journal, int anneeCourante) {
  // The current year goes in first, so it is offered even when the journal is empty.
  std::vector<int> annees{anneeCourante};
  for (const LigneJournal& l : journal) {
    if (!quatreChiffres(l.date)) continue;
    const int annee = std::stoi(l.date.substr(0, 4));
    // The journal is sorted by date, so a year already met is the last one added.
    if (annee != annees.back()) annees.push_back(annee);
  }
  // The current year may come up again in the journal, and std::unique only removes neighbours, so
  // the sort must come first. For 2026 with lines in 2024, 2025 and 2026, the list 2026, 2024,
  // 2025, 2026 becomes 2026, 2025, 2024.
  std::sort(annees.begin(), annees.end(), std::greater<>());
  annees.erase(std::unique(annees.begin(), annees.end()), annees.end());
  return annees;
}

std::string nomFichierJournal(PeriodeComptable periode) {
  // Same rule as the bounds, so name and content agree: "journal-2026-03.csv" for a month,
  // "journal-2026.csv" for a year.
  const bool moisChoisi = periode.mois >= 1 && periode.mois <= 12;
  return "journal-" +
         (moisChoisi ? anneeMois(periode.annee, periode.mois) : std::to_string(periode.annee)) +
         ".csv";
}

std::string nomFichierBalance(PeriodeComptable periode) {
  return "balance-" + std::to_string(periode.annee) + ".csv";
}

namespace {

int anneeCourante(const Horloge& horloge) { return anneeLocale(horloge.maintenantMs()); }

// A whole number sent as a number or as a text (query parameters are texts); nullopt otherwise.
std::optional<int> entierDe(const json& arguments, const char* membre) {
  // A body that is not an object counts as one without the member, so callers need no test of
  // their own.
  if (!arguments.is_object() || !arguments.contains(membre)) return std::nullopt;
  const json& valeur = arguments.at(membre);
  if (valeur.is_number_integer()) return valeur.get<int>();
  if (!valeur.is_string()) return std::nullopt;
  const std::string& texte = valeur.get_ref<const std::string&>();
  int n = 0;
  const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), n);
  // The whole text must be the number: "12a" stops early and is refused, and so are an empty text,
  // a leading space and a value too large for an int.
  if (erreur != std::errc() || fin != texte.data() + texte.size()) return std::nullopt;
  return n;
}

// An unreadable year means the current one, an unreadable month the whole year.
PeriodeComptable periodeDe(const json& arguments, const Horloge& horloge) {
  // The 0 put in for an unreadable value is outside the accepted years, so the next line replaces
  // it, while for the month it already means the whole year.
  PeriodeComptable p{entierDe(arguments, "annee").value_or(0),
                     entierDe(arguments, "mois").value_or(0)};
  // Years are kept to four digits because the dates built from them are compared as text.
  if (p.annee < 1000 || p.annee > 9999) p.annee = anneeCourante(horloge);
  if (p.mois < 0 || p.mois > 12) p.mois = 0;
  return p;
}

json ligneEcran(const LigneJournal& l) {
  return {{"date", l.date},
          {"journal", l.journal},
          {"piece", l.piece},
          {"compte", l.compte},
          {"intitule", intituleCompte(l.compte)},
          {"intituleExact", intituleExact(l.compte)},
          {"libelle", l.libelle},
          {"debit", l.debit},
          {"credit", l.credit}};
}

json ligneEcran(const LigneBalance& b) {
  return {{"compte", b.compte},
          {"libelle", b.libelle},
          {"debit", b.debit},
          {"credit", b.credit},
          {"solde", b.solde}};
}

// A whole number of lines to skip, sent as a number or a text; 0 otherwise.
std::size_t premierDe(const json& arguments) {
  const std::optional<int> n = entierDe(arguments, "premier");
  // The sign is tested before the cast, which would turn a negative number into a huge count.
  return n && *n > 0 ? static_cast<std::size_t>(*n) : 0;
}

// The columns the journal sorts by, as the screen's "tri" argument names them.
constexpr std::string_view kClesTriJournal[] = {"date",   "journal", "piece",
                                                "compte", "debit",   "credit"};

// Every line of the period ordered by a column, equal lines in journal order; the shown window
// is taken from them.
std::vector<LigneJournal> lignesTriees(const Store& store, std::string_view debut,
                                       std::string_view fin, const TriDemande& tri) {
  // A sort needs the whole period in memory: the first lines by amount can be anywhere in it.
  std::vector<LigneJournal> lignes;
  parcourirJournalEnregistre(store, debut, fin,
                             [&](const LigneJournal& l) { lignes.push_back(l); });
  const auto comparer = [&](const LigneJournal& a, const LigneJournal& b) -> int {
    const auto textes = [](const std::string& x, const std::string& y) { return x.compare(y); };
    // Compares instead of subtracting, as the difference of two 64-bit amounts could overflow.
    const auto nombres = [](std::int64_t x, std::int64_t y) { return x < y ? -1 : x > y ? 1 : 0; };
    // The numbers are positions in kClesTriJournal, the last one falling to default; a change in
    // the order of either must be made in both.
    switch (tri.colonne) {
      case 0:
        // Plain text order is date order here.
        return textes(a.date, b.date);
      case 1:
        return comparerFr(a.journal, b.journal);
      case 2:
        return comparerFr(a.piece, b.piece);
      case 3:
        return textes(a.compte, b.compte);
      case 4:
        return nombres(a.debit, b.debit);
      default:
        return nombres(a.credit, b.credit);
    }
  };
  std::stable_sort(lignes.begin(), lignes.end(), [&](const LigneJournal& a, const LigneJournal& b) {
    const int c = comparer(a, b);
    // Turning the test round, rather than reversing the result, keeps equal lines in journal order
    // when descending too. Equal lines must give false both ways, as the sort requires.
    return tri.descendant ? c > 0 : c < 0;
  });
  return lignes;
}

json ecranComptabilite(Contexte& ctx, const json& arguments) {
  // Empty when no sort applies; the lines then come straight from the store, in its own order.
  const std::optional<TriDemande> tri = triDemande(arguments, kClesTriJournal);
  const PeriodeComptable periode = periodeDe(arguments, ctx.horloge);
  const auto [debut, fin] = bornesComptables(periode);
  const std::size_t premier = premierDe(arguments);
  // With a sort, the totals and the balance come from the journal and the lines from all of the
  // period's, sorted.
  JournalDeLaPeriode journal =
      journalEnregistreDeLaPeriode(ctx.store, debut, fin, premier, tri ? 1 : kLignesAffichees);
  // Replaces the line read above, where a limit of 1 was enough. Both ends are held to the number
  // of lines: with 1 200 lines, a start of 1 000 shows the last 200, and a start of 5 000 shows
  // none.
  if (tri) {
    const std::vector<LigneJournal> toutes = lignesTriees(ctx.store, debut, fin, *tri);
    journal.lignes.assign(
        toutes.begin() + static_cast<std::ptrdiff_t>(std::min(premier, toutes.size())),
        toutes.begin() +
            static_cast<std::ptrdiff_t>(std::min(premier + kLignesAffichees, toutes.size())));
  }
  json affichees = json::array();
  for (const LigneJournal& l : journal.lignes) affichees.push_back(ligneEcran(l));
  json balance = json::array();
  for (const LigneBalance& b : journal.balance) balance.push_back(ligneEcran(b));
  // The year and month sent back are the ones actually used, after replacing unreadable values.
  // The total of the balance reuses the journal's debit and credit, and "equilibre" compares those
  // sums for the period, not for the lines shown.
  return {{"annee", periode.annee},
          {"mois", periode.mois},
          {"annees", anneesJournalEnregistrees(ctx.store, anneeCourante(ctx.horloge))},
          {"lignes", std::move(affichees)},
          {"premiereLigne", premier},
          {"nombreLignes", journal.nombreLignes},
          {"totalDebit", journal.debit},
          {"totalCredit", journal.credit},
          {"equilibre", journal.debit == journal.credit},
          {"balance", std::move(balance)},
          {"totalBalance",
           {{"debit", journal.debit},
            {"credit", journal.credit},
            {"solde", journal.debit - journal.credit}}}};
}

// Keeps the order of the texts, which must be that of the cells in each row.
std::vector<std::string> entetes(const Traducteur& t, std::initializer_list<const char*> textes) {
  std::vector<std::string> traduits;
  for (const char* texte : textes) traduits.push_back(t.traduire(texte));
  return traduits;
}

// An amount cell of the journal: empty for 0, as on the screen.
json montantOuVide(std::int64_t montant) { return montant == 0 ? json(nullptr) : json(montant); }

json documentJournalCsv(Contexte& ctx, const json& arguments) {
  const PeriodeComptable periode = periodeDe(arguments, ctx.horloge);
  const auto [debut, fin] = bornesComptables(periode);
  std::vector<LigneCsv> lignes;
  // Takes the lines of the period without the screen's limit of 500, and reads no sort argument.
  parcourirJournalEnregistre(ctx.store, debut, fin, [&](const LigneJournal& l) {
    // Eight cells in the order of the headings below; a zero debit or credit is left empty.
    lignes.push_back({l.date, l.journal, l.piece, l.compte, intituleCompte(l.compte), l.libelle,
                      montantOuVide(l.debit), montantOuVide(l.credit)});
  });
  const Traducteur t = traducteurDe(ctx.store);
  const auto colonnes = entetes(t, {"Date", "Journal", "Pièce", "Compte", "Intitulé du compte",
                                    "Libellé", "Débit", "Crédit"});
  return {{"nomFichier", nomFichierJournal(periode)}, {"contenu", construireCsv(colonnes, lignes)}};
}

json documentBalanceCsv(Contexte& ctx, const json& arguments) {
  const PeriodeComptable periode = periodeDe(arguments, ctx.horloge);
  const auto [debut, fin] = bornesComptables(periode);
  std::vector<LigneCsv> lignes;
  // Only the balance is used, so a single journal line is asked for. The loop holds on to the
  // returned journal through its balance member, which keeps it alive until the last row.
  for (const LigneBalance& b : journalEnregistreDeLaPeriode(ctx.store, debut, fin, 0, 1).balance) {
    // Amounts go in as they are, so a zero is written here, unlike in the journal file.
    lignes.push_back({b.compte, b.libelle, b.debit, b.credit, b.solde});
  }
  const Traducteur t = traducteurDe(ctx.store);
  const auto colonnes = entetes(t, {"Compte", "Intitulé", "Débit", "Crédit", "Solde"});
  return {{"nomFichier", nomFichierBalance(periode)}, {"contenu", construireCsv(colonnes, lignes)}};
}

}  // namespace

// Registers one screen and two documents under the same module, and no action.
void enregistrerRoutesComptabilite(Routes& routes) {
  const std::string module(kModule);
  routes.ecrans["comptabilite"] = Route{ecranComptabilite, module, ""};
  routes.documents["journalCsv"] = Route{documentJournalCsv, module, ""};
  routes.documents["balanceCsv"] = Route{documentBalanceCsv, module, ""};
}

}  // namespace kelvo
