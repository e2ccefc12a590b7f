/*
 * Computes a month's pay and keeps the two kinds of record around it, the pay scale and the
 * payslips. A scale read from the store is laid over the country's default; a typed one is checked
 * against the scale in force before being written back. calculerPaie takes such a scale with the
 * month's elements, finds the base by pay type, then derives contributions, tax, advance and net
 * in that order, since later amounts are built from earlier ones. Amounts are rounded to whole
 * numbers at each of these stages, so the printed lines of a payslip add up exactly.
 */
#include "equipe/paie.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/lecture_json.hpp"
#include "core/montants.hpp"
#include "core/pays.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

using nlohmann::json;

// Order matters here: impotParTranches walks the bands once from the lowest and stops at the first
// one that holds the income, so the band without a bound has to stay last.
std::vector<TrancheImpot> tranchesParDefaut() {
  return {{300'000, 1},    {400'000, 2},    {700'000, 6},    {1'000'000, 13},
          {1'500'000, 25}, {2'000'000, 30}, {3'000'000, 32}, {std::nullopt, 35}};
}

// The values are given by position, so they must follow the declaration order of CalculPaie.
// Nearly all are 64-bit integers, and two swapped ones would compile without a word.
CalculPaie calculDu(const Bulletin& b) {
  return CalculPaie{b.base,        b.detailBase,    b.primes,        b.brut,
                    b.cnssSalarie, b.imposable,     b.impot,         b.avanceDeduite,
                    b.net,         b.cnssEmployeur, b.coutEmployeur, b.jours};
}

// Touches nothing but the computation, so identity, status and account survive in the payslip. A
// member added to CalculPaie has to be added both here and in calculDu.
void copierCalcul(Bulletin& b, const CalculPaie& c) {
  b.base = c.base;
  b.detailBase = c.detailBase;
  b.primes = c.primes;
  b.brut = c.brut;
  b.cnssSalarie = c.cnssSalarie;
  b.imposable = c.imposable;
  b.impot = c.impot;
  b.avanceDeduite = c.avanceDeduite;
  b.net = c.net;
  b.cnssEmployeur = c.cnssEmployeur;
  b.coutEmployeur = c.coutEmployeur;
  b.jours = c.jours;
}

Bulletin lireBulletin(const json& fiche) { return lireMembres<Bulletin>(fiche); }

json versJson(const Bulletin& bulletin) { return ecrireMembres(bulletin); }

namespace {

std::optional<Bulletin> lireFicheBulletin(const Fiche& f) {
  // With exceptions turned off, a malformed text parses to a discarded value, which is not an
  // object: the record is skipped by the callers instead of failing the whole list.
  const json objet = json::parse(f.json, nullptr, false);
  if (!objet.is_object()) return std::nullopt;
  return lireBulletin(objet);
}

const TableDerivee& tableBulletins() {
  static const TableDerivee table = tableIndex<Bulletin>("bulletins_index", cles::bulletins);
  return table;
}

}  // namespace

std::shared_ptr<const std::vector<Bulletin>> lireBulletins(const Store& store) {
  return store.vueTypee<std::vector<Bulletin>>(cles::bulletins, [](const Store& s) {
    std::vector<Bulletin> liste;
    for (const Fiche& f : s.fiches(cles::bulletins)) {
      if (auto b = lireFicheBulletin(f)) liste.push_back(std::move(*b));
    }
    return liste;
  });
}

std::vector<Bulletin> bulletinsDuMois(const Store& store, std::string_view periode) {
  // Has to precede the query below, which selects from this derived table.
  store.deriver(tableBulletins());
  std::vector<Bulletin> bulletins;
  // A collection kept as one raw text (a restored backup) has no rows to join: its records
  // are then read by id.
  for (const Fiche& f : fichesSelectionnees(store, cles::bulletins,
                                            "SELECT t.id, f.json FROM bulletins_index t "
                                            "LEFT JOIN fiches f ON f.rang = t.rang AND f.id = t.id "
                                            "WHERE t.periode = ?1 ORDER BY t.rang, t.rowid",
                                            {std::string(periode)})) {
    if (auto b = lireFicheBulletin(f)) bulletins.push_back(std::move(*b));
  }
  return bulletins;
}

// --- The scale ---------------------------------------------------------------------------

Bareme baremeParDefaut(std::string_view codePays, std::string_view nomPays) {
  Bareme b;
  if (codePays != "NE") {
    b.pays = std::string(nomPays);
    b.source = std::string(kSourceAutrePays);
  }
  return b;
}

Bareme lireBareme(const Store& store) {
  const Pays& pays = paysCourant(store);
  const Bareme defaut = baremeParDefaut(pays.code, pays.nom);
  const auto texte = store.texte(cles::bareme);
  const json stocke = texte ? json::parse(*texte, nullptr, false) : json();
  if (!stocke.is_object()) return defaut;
  // update replaces whole top-level members: a stored tranchesImpot takes the place of the
  // complete default list, and bands are not merged one by one. A stored null replaces the default
  // too, which is why the texts and the bands are checked again afterwards.
  json fusion = ecrireMembres(defaut);
  fusion.update(stocke);
  Bareme b = lireMembres<Bareme>(fusion);
  // The reader falls back on the struct's values, which are Niger's: the texts the country
  // changes come from the country's default instead when the stored ones are unreadable.
  if (!(stocke.contains("pays") && stocke["pays"].is_string())) b.pays = defaut.pays;
  if (!(stocke.contains("source") && stocke["source"].is_string())) b.source = defaut.source;
  // Without a single readable band no tax could be computed, nor the bands edited again.
  if (b.tranchesImpot.empty()) b.tranchesImpot = defaut.tranchesImpot;
  return b;
}

namespace {

// Keeps the current rate when the form gives no number. The range test is written as a negation so
// that NaN, for which both comparisons are false, is refused as well.
double tauxSaisi(const json& saisie, const char* membre, double actuel, const char* refus) {
  const std::optional<double> lu = nombreSaisi(saisie, membre);
  if (!lu) return actuel;
  if (!(*lu >= 0 && *lu <= 100)) throw ErreurMetier(refus);
  return *lu;
}

std::vector<TrancheImpot> tranchesSaisies(const json& saisie,
                                          const std::vector<TrancheImpot>& actuelles) {
  // A form that leaves the bands out, or sends null, keeps the current ones; an empty list is
  // refused below instead.
  if (!saisie.is_object() || !saisie.contains("tranchesImpot") ||
      saisie["tranchesImpot"].is_null()) {
    return actuelles;
  }
  const json& liste = saisie["tranchesImpot"];
  if (!liste.is_array() || liste.size() != actuelles.size() || liste.empty()) {
    throw ErreurMetier("Les tranches de l'impôt ne peuvent être ni ajoutées ni retirées.");
  }
  std::vector<TrancheImpot> tranches;
  // Starting from 0 forces the first bound to be at least 1 once rounded.
  std::int64_t precedente = 0;
  for (std::size_t i = 0; i < liste.size(); ++i) {
    const json& t = liste[i];
    if (!t.is_object()) throw ErreurMetier("Indiquez la limite et le taux de chaque tranche.");
    TrancheImpot tranche;
    const std::optional<double> taux = nombreSaisi(t, "taux");
    if (!taux || !(*taux >= 0 && *taux <= 100)) {
      throw ErreurMetier("Le taux de chaque tranche doit être compris entre 0 et 100 %.");
    }
    tranche.taux = *taux;
    const std::optional<double> jusqua = nombreSaisi(t, "jusqua");
    const bool derniere = i + 1 == liste.size();
    if (derniere) {
      if (jusqua) throw ErreurMetier("La dernière tranche n'a pas de limite.");
    } else {
      if (!jusqua) throw ErreurMetier("Indiquez la limite et le taux de chaque tranche.");
      verifierMontant(*jusqua, "La limite d'une tranche");
      tranche.jusqua = arrondirMontant(*jusqua);
      // Compared after rounding, so two bounds that differ only by a fraction, such as 300000.2
      // and 300000.4, count as equal and are refused. This keeps out bands of zero width.
      if (*tranche.jusqua <= precedente) {
        throw ErreurMetier("Les limites des tranches doivent aller en croissant.");
      }
      precedente = *tranche.jusqua;
    }
    tranches.push_back(tranche);
  }
  return tranches;
}

}  // namespace

// Works on a copy, so a refusal halfway leaves the scale in force as it was. The date is not
// changed here but when the scale is saved.
Bareme baremeSaisi(const Bareme& actuel, const json& saisie) {
  Bareme b = actuel;
  b.cnssSalarie = tauxSaisi(saisie, "cnssSalarie", actuel.cnssSalarie,
                            "La cotisation sociale salarié doit être comprise entre 0 et 100 %.");
  b.cnssEmployeur =
      tauxSaisi(saisie, "cnssEmployeur", actuel.cnssEmployeur,
                "La cotisation sociale employeur doit être comprise entre 0 et 100 %.");
  if (const auto plafond = nombreSaisi(saisie, "plafondCnss")) {
    verifierMontant(*plafond, "Le plafond des cotisations");
    b.plafondCnss = arrondirMontant(*plafond);
  }
  if (const auto jours = nombreSaisi(saisie, "joursOuvres")) {
    // A field emptied to 0 counts as one day; a negative number is no typing.
    if (!(*jours >= 0 && *jours <= 31)) {
      throw ErreurMetier("Le nombre de jours de travail par mois doit être compris entre 1 et 31.");
    }
    // Raised after rounding, because 0.4 passes the range test and would otherwise become 0 days,
    // the divisor of the absence deduction.
    b.joursOuvres = std::max<std::int64_t>(1, arrondirMontant(*jours));
  }
  // Also covers a form without this member: the value then comes from the stored scale, which
  // lireBareme does not check for range.
  b.joursOuvres = std::clamp<std::int64_t>(b.joursOuvres, 1, 31);
  b.tranchesImpot = tranchesSaisies(saisie, actuel.tranchesImpot);
  return b;
}

Bareme enregistrerBareme(Store& store, const Horloge& horloge, const json& saisie) {
  // The form is laid over the scale as read, defaults included, so the first save also stores the
  // members the user did not touch.
  Bareme b = baremeSaisi(lireBareme(store), saisie);
  b.date = aujourdhui(horloge);
  enregistrer(store, cles::bareme, ecrireMembres(b));
  return b;
}

// Each band taxes only its own slice of the income. With the default bands, 1 137 000 a year gives
// 3 000 + 2 000 + 18 000 + 39 000 for the four full bands, then 25 % of the remaining 137 000, or
// 34 250: 96 250 in total.
double impotParTranches(double revenu, const std::vector<TrancheImpot>& tranches) {
  double impot = 0;
  double bas = 0;
  for (const TrancheImpot& t : tranches) {
    // An infinite upper bound lets the open band go through the same arithmetic, and the loop
    // stops there since no income exceeds it.
    const double haut =
        t.jusqua ? static_cast<double>(*t.jusqua) : std::numeric_limits<double>::infinity();
    if (revenu > bas) impot += (std::min(revenu, haut) - bas) * t.taux / 100;
    if (revenu <= haut) break;
    bas = haut;
  }
  return impot;
}

// --- The computation ---------------------------------------------------------------------

std::string nombreSimple(double x) {
  if (!std::isfinite(x)) return "0";
  // Quantities keep three decimals: a sum such as 0.1 + 0.2 reads 0.3, not its binary tail.
  const double arrondi = std::round(x * 1000) / 1000;
  char tampon[64];
  // to_chars ignores the locale, hence the point for decimals. The test on 0 removes the sign of a
  // negative zero: −0.0001 rounds to −0 and would be written "-0".
  const auto [fin, erreur] =
      std::to_chars(tampon, tampon + sizeof tampon, arrondi == 0 ? 0.0 : arrondi);
  return erreur == std::errc() ? std::string(tampon, fin) : "0";
}

namespace {

struct Base {
  std::int64_t montant = 0;
  std::string detail;
};

// The base by pay type. Like the rates, days and quantities are worked as whole numbers (half
// days, thousandths of a unit) until the one division, so that an exact half rounds up.
Base baseDuMois(const ElementsPaie& e, bool retenirAbsences, const Bareme& bareme) {
  const double taux = static_cast<double>(e.montantBase);
  const double demis = static_cast<double>(e.jours.demis);
  // With 21 days present and one half day at 2 500, there are 43 half days: 2 500 × 43 / 2 = 53
  // 750, detailed as "21.5 j × 2500".
  if (e.typePaie == "journalier") {
    const double demiJournees = 2 * static_cast<double>(e.jours.presents) + demis;
    return {arrondirMontant(taux * demiJournees / 2),
            nombreSimple(demiJournees / 2) + " j × " + std::to_string(e.montantBase)};
  }
  if (e.typePaie == "tache") {
    const std::string unite = e.uniteTache.empty() ? "unités" : e.uniteTache;
    // A quantity that is not finite counts as no work. The others are cut to thousandths, the
    // precision nombreSimple prints, so the detail shows the very quantity that was paid.
    const double milliemes = std::isfinite(e.quantite) ? std::round(e.quantite * 1000) : 0;
    return {arrondirMontant(taux * milliemes / 1000),
            nombreSimple(milliemes / 1000) + " " + unite + " × " + std::to_string(e.montantBase)};
  }
  // A pay type other than the two above is treated as monthly. A half day worked counts here as
  // half a day of absence: at 130 000 for 26 days, one absence and one half day make 3 half days,
  // and 130 000 × 3 / 52 = 7 500 is withheld.
  const double demiAbsences = 2 * static_cast<double>(e.jours.absents) + demis;
  const double jours = static_cast<double>(std::max<std::int64_t>(1, bareme.joursOuvres));
  const double absences = demiAbsences / 2;
  const std::int64_t retenue =
      retenirAbsences ? arrondirMontant(taux * demiAbsences / (2 * jours)) : 0;
  // The floor at 0 matters when the absences outnumber the working days of the scale, for instance
  // 30 absences against 26 days.
  Base b{std::max<std::int64_t>(0, e.montantBase - retenue), "mensuel"};
  if (retenue != 0) b.detail = "mensuel − " + nombreSimple(absences) + " j d'absence";
  return b;
}

// assiette × taux %, rounded. Rates are typed with at most two decimals (16.4 %), which binary
// numbers hold only approximately: 1 875 × 16.4 / 100 gives 307.49999…, not the half 307.5 that
// rounds up. Such a rate is worked in hundredths of a percent, whole numbers, so that the one
// division lands on the exact half when there is one.
std::int64_t pourcentage(std::int64_t assiette, double taux) {
  // Rates read from the store have not been through the form's range check, so they are bounded
  // here.
  taux = std::clamp(taux, 0.0, 100.0);
  const double centiemes = std::round(taux * 100);
  const double montant = static_cast<double>(assiette);
  // The tolerance absorbs the binary error of taux * 100. At 16.4 the rate becomes 1640, and 1 875
  // × 1640 / 10 000 is exactly 307.5, rounded to 308. A finer rate such as 5.255 gives 525.5, not
  // a whole number, and takes the ordinary division below.
  if (std::fabs(centiemes - taux * 100) < 1e-6)
    return arrondirMontant(montant * centiemes / 10'000);
  return arrondirMontant(montant * taux / 100);
}

}  // namespace

CalculPaie calculerPaie(const ElementsPaie& elements, double primes, bool retenirAbsences,
                        double avanceProposee, const Bareme& bareme) {
  CalculPaie c;
  const Base base = baseDuMois(elements, retenirAbsences, bareme);
  // Beyond the bound of an amount nothing can be paid anyway; held there, the sums below stay
  // far inside 64 bits whatever the rates.
  c.base = std::min(base.montant, kMontantMaximum);
  c.detailBase = base.detail;
  // A negative bonus becomes 0: it cannot serve as a deduction.
  c.primes = std::clamp<std::int64_t>(arrondirMontant(primes), 0, kMontantMaximum);
  c.brut = c.base + c.primes;
  // The ceiling limits both contributions but not the taxable pay: with a gross of 600 000, a
  // ceiling of 500 000 and 5.25 %, 26 250 is withheld and 573 750 remains taxable.
  const std::int64_t assiette =
      bareme.plafondCnss > 0 ? std::min(c.brut, bareme.plafondCnss) : c.brut;
  c.cnssSalarie = pourcentage(assiette, bareme.cnssSalarie);
  c.imposable = c.brut - c.cnssSalarie;
  // The bands are yearly, so the month is taxed as one twelfth of a year at the same pay. A
  // taxable 94 750 gives 1 137 000 a year, a tax of 96 250, and 8 020.83 a month, rounded to 8
  // 021.
  c.impot = arrondirMontant(
      impotParTranches(static_cast<double>(c.imposable) * 12, bareme.tranchesImpot) / 12);
  // The advance comes last because it can take only what contributions and tax leave: out of 86
  // 729, a proposed 90 000 is cut to 86 729 and the net is 0. A negative proposal counts as 0.
  c.avanceDeduite = std::max<std::int64_t>(
      0, std::min(arrondirMontant(avanceProposee), c.brut - c.cnssSalarie - c.impot));
  c.net = c.brut - c.cnssSalarie - c.impot - c.avanceDeduite;
  c.cnssEmployeur = pourcentage(assiette, bareme.cnssEmployeur);
  c.coutEmployeur = c.brut + c.cnssEmployeur;
  c.jours = elements.jours;
  return c;
}

TotauxPaie totauxPaie(const std::vector<Bulletin>& bulletins, std::string_view periode) {
  TotauxPaie t;
  for (const Bulletin& b : bulletins) {
    if (b.periode != periode || b.statut != kStatutPaye) continue;
    ++t.nombre;
    t.brut += b.brut;
    t.net += b.net;
    t.chargesPatronales += b.cnssEmployeur;
    t.coutTotal += b.coutEmployeur;
    // Sums what is withheld from the employee and what the employer adds, such as 5 250 + 8 021 +
    // 16 400 = 29 671. It therefore overlaps chargesPatronales and must not be added to it.
    t.aReverser += b.cnssSalarie + b.impot + b.cnssEmployeur;
    t.avances += b.avanceDeduite;
  }
  return t;
}

}  // namespace kelvo
