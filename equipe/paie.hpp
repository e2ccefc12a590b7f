#pragma once
// Payroll: the pay scale (`bareme`, one object), the computation of one month's pay of one
// employee, the payslips (`bulletins`, newest first) and the month's totals. Paying creates a
// `salaire` money operation; cancelling a payslip cancels it and frees the month again.
//
//   {"id":"…","numero":"BUL-2026-000001","employeId":"…","periode":"2026-11","base":100000,
//    "detailBase":"mensuel","primes":0,"brut":100000,"cnssSalarie":5250,"imposable":94750,
//    "impot":8021,"avanceDeduite":0,"net":86729,"cnssEmployeur":16400,"coutEmployeur":116400,
//    "jours":{"presents":22,"absents":0,"demis":0},"retenirAbsences":false,"statut":"paye",
//    "payeLe":"2026-11-30T10:00:00.000Z","compteId":"caisse","operationId":"…"}
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/membres.hpp"

namespace kelvo {

class Store;
struct Horloge;

inline constexpr std::string_view kStatutPaye = "paye";
inline constexpr std::string_view kBulletinAnnule = "annule";

// One band of the income tax, on the yearly taxable income: up to `jusqua` (none for the last,
// open band) at `taux` percent.
struct TrancheImpot {
  std::optional<std::int64_t> jusqua;
  double taux = 0;
  static constexpr auto membres() {
    return std::tuple{membre("jusqua", &TrancheImpot::jusqua), membre("taux", &TrancheImpot::taux)};
  }
  friend bool operator==(const TrancheImpot&, const TrancheImpot&) = default;
};

// The bands proposed by default, from 1 % up to 300 000 a year to 35 % above 3 000 000.
std::vector<TrancheImpot> tranchesParDefaut();

inline constexpr std::string_view kSourceNiger =
    "Valeurs indicatives d'après la CNSS du Niger et le Code général des impôts (impôt sur les "
    "traitements et salaires) : à vérifier";
inline constexpr std::string_view kSourceAutrePays =
    "Barème à compléter avec votre comptable (valeurs du Niger proposées par défaut)";
inline constexpr std::string_view kRelectureEnAttente =
    "En attente de relecture par un professionnel";

// The pay scale; the struct's values are those proposed for Niger.
struct Bareme {
  std::string pays = "Niger";
  std::string date = "2026-11-30";  // YYYY-MM-DD of its last update
  std::string source = std::string(kSourceNiger);
  std::string relecteur = std::string(kRelectureEnAttente);
  double cnssSalarie = 5.25;           // percent of the contribution base
  double cnssEmployeur = 16.4;         // percent of the contribution base
  std::int64_t plafondCnss = 500'000;  // monthly ceiling of the contribution base, 0 = none
  std::vector<TrancheImpot> tranchesImpot = tranchesParDefaut();
  std::int64_t joursOuvres = 26;  // working days of a month
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("pays", &Bareme::pays),
                      membre("date", &Bareme::date),
                      membre("source", &Bareme::source),
                      membre("relecteur", &Bareme::relecteur),
                      membre("cnssSalarie", &Bareme::cnssSalarie),
                      membre("cnssEmployeur", &Bareme::cnssEmployeur),
                      membre("plafondCnss", &Bareme::plafondCnss),
                      membre("tranchesImpot", &Bareme::tranchesImpot),
                      membre("joursOuvres", &Bareme::joursOuvres),
                      inconnus(&Bareme::autres)};
  }
};

// Attendance of the month as the payslip keeps it.
struct JoursPaie {
  std::int64_t presents = 0, absents = 0, demis = 0;
  static constexpr auto membres() {
    return std::tuple{membre("presents", &JoursPaie::presents),
                      membre("absents", &JoursPaie::absents), membre("demis", &JoursPaie::demis)};
  }
  friend bool operator==(const JoursPaie&, const JoursPaie&) = default;
};

// One month's pay of one employee, as calculerBulletin gives it.
struct CalculPaie {
  std::int64_t base = 0;
  std::string detailBase;  // how the base was found: "mensuel", "21.5 j × 2500", …
  std::int64_t primes = 0, brut = 0, cnssSalarie = 0, imposable = 0, impot = 0, avanceDeduite = 0,
               net = 0, cnssEmployeur = 0, coutEmployeur = 0;
  JoursPaie jours;
  friend bool operator==(const CalculPaie&, const CalculPaie&) = default;
};

// A payslip: the computation it paid, then who, when and from where. The rates used are not
// copied into it.
struct Bulletin {
  std::string id;
  std::string numero;  // "BUL-YYYY-NNNNNN", the year of the pay month
  std::string employeId;
  std::string periode;  // YYYY-MM
  std::int64_t base = 0;
  std::string detailBase;
  std::int64_t primes = 0, brut = 0, cnssSalarie = 0, imposable = 0, impot = 0, avanceDeduite = 0,
               net = 0, cnssEmployeur = 0, coutEmployeur = 0;
  JoursPaie jours;
  bool retenirAbsences = false;
  std::string statut = std::string(kStatutPaye);  // "paye", or "annule" once cancelled
  std::string payeLe;                             // ISO 8601 UTC
  std::string compteId;
  std::string operationId;  // the `salaire` operation; empty for a pay of nothing net
  nlohmann::json autres;

  static constexpr auto membres() {
    return std::tuple{membre("id", &Bulletin::id).indexe(),
                      membre("numero", &Bulletin::numero),
                      membre("employeId", &Bulletin::employeId).indexe(),
                      membre("periode", &Bulletin::periode).indexe(),
                      membre("base", &Bulletin::base),
                      membre("detailBase", &Bulletin::detailBase),
                      membre("primes", &Bulletin::primes),
                      membre("brut", &Bulletin::brut),
                      membre("cnssSalarie", &Bulletin::cnssSalarie),
                      membre("imposable", &Bulletin::imposable),
                      membre("impot", &Bulletin::impot),
                      membre("avanceDeduite", &Bulletin::avanceDeduite),
                      membre("net", &Bulletin::net),
                      membre("cnssEmployeur", &Bulletin::cnssEmployeur),
                      membre("coutEmployeur", &Bulletin::coutEmployeur),
                      membre("jours", &Bulletin::jours),
                      membre("retenirAbsences", &Bulletin::retenirAbsences),
                      membre("statut", &Bulletin::statut).indexe(),
                      membre("payeLe", &Bulletin::payeLe),
                      membre("compteId", &Bulletin::compteId),
                      membre("operationId", &Bulletin::operationId),
                      inconnus(&Bulletin::autres)};
  }
};

// The computation a payslip holds, and a payslip holding a computation (other members empty).
CalculPaie calculDu(const Bulletin& bulletin);
void copierCalcul(Bulletin& bulletin, const CalculPaie& calcul);

Bulletin lireBulletin(const nlohmann::json& fiche);
nlohmann::json versJson(const Bulletin& bulletin);
// The stored payslips, newest first; never fails; shared until the key is next written.
std::shared_ptr<const std::vector<Bulletin>> lireBulletins(const Store& store);
// The stored payslips of one month (YYYY-MM), in stored order, read through the index.
std::vector<Bulletin> bulletinsDuMois(const Store& store, std::string_view periode);

// The scale proposed for a country: the struct's values, except that for a country other than
// Niger (code "NE") `pays` is the country's name and `source` says the values are to be
// completed with an accountant.
Bareme baremeParDefaut(std::string_view codePays, std::string_view nomPays);
// The stored object laid over the scale proposed for the chosen country: stored members win, a
// missing one or one of another kind comes from the default, and so do the bands when none is
// readable. Never fails.
Bareme lireBareme(const Store& store);
// The scale the form describes (cnssSalarie, cnssEmployeur, plafondCnss, joursOuvres,
// tranchesImpot), every member checked, over `actuel` whose texts it keeps: rates 0 to 100,
// a ceiling 0 to kMontantMaximum, working days up to 31 (below 1 raised to 1), as many bands
// as `actuel`, their bounds increasing, the last one open. Raises ErreurMetier when refused.
Bareme baremeSaisi(const Bareme& actuel, const nlohmann::json& saisie);
// Stores baremeSaisi over the scale in force with `date` today; raises its refusals or
// ErreurStockage, and writes nothing then.
Bareme enregistrerBareme(Store& store, const Horloge& horloge, const nlohmann::json& saisie);

// The yearly tax on a yearly income over the bands in order (not rounded); 0 for an income of
// 0 or less.
double impotParTranches(double revenuAnnuel, const std::vector<TrancheImpot>& tranches);

// The attendance counts and task quantity the base of a pay comes from.
struct ElementsPaie {
  std::string typePaie;  // mensuel, journalier or tache
  std::int64_t montantBase = 0;
  std::string uniteTache;
  JoursPaie jours;
  double quantite = 0;  // units of work of the month (tache)
};

// The pay of a month from its elements, in the twelve steps of the rule: the base by pay type
// (absences deducted from a monthly salary when retenirAbsences), the bonus, the gross, the
// contribution base under the ceiling, the contributions, the tax on twelve times the taxable
// pay, the advance to recover cut to what is left, the net and the employer's cost.
CalculPaie calculerPaie(const ElementsPaie& elements, double primes, bool retenirAbsences,
                        double avanceProposee, const Bareme& bareme);

// A number as detailBase writes it: plainly, a point for decimals, no thousands separator.
std::string nombreSimple(double x);

struct TotauxPaie {
  std::int64_t nombre = 0, brut = 0, net = 0, chargesPatronales = 0, coutTotal = 0, aReverser = 0,
               avances = 0;
  friend bool operator==(const TotauxPaie&, const TotauxPaie&) = default;
};
// Over the payslips of that month whose statut is "paye".
TotauxPaie totauxPaie(const std::vector<Bulletin>& bulletins, std::string_view periode);

}  // namespace kelvo
