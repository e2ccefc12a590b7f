/*
 * Turns a business's tax obligations into dated periods, estimates what each period owes and
 * records its payment. Settings are layered: country defaults, then what the store holds, then
 * what the page sends, and nothing is saved until the whole list has been accepted. The calendar
 * and the reminders both build on periodesObligation, then match payments to periods by label, so
 * the label format links stored payments to their periods. Days are ten-character year-month-day
 * texts compared as strings, and a period's `fin` is the first day after it. Salary amounts come
 * from a function plugged in through brancherSalairesAReverser and count as 0 until then.
 */
#include "finances/impots.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/montants.hpp"
#include "core/pays.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"
#include "finances/livres.hpp"

namespace kelvo {

namespace {

using nlohmann::json;

// Each row holds the country code, the VAT rate and the profit tax rate, both in percent; a code
// absent from the table gets the two fallback rates below.
constexpr std::array<TauxPays, 10> kTauxParPays{{
    {"NE", 19, 30},
    {"ML", 18, 30},
    {"BF", 18, 27.5},
    {"SN", 18, 30},
    {"CI", 18, 25},
    {"BJ", 18, 30},
    {"TG", 18, 27},
    {"CM", 19.25, 33},
    {"NG", 7.5, 30},
    {"GH", 15, 25},
}};
constexpr double kTvaAilleurs = 18;
constexpr double kBeneficeAilleurs = 30;

constexpr std::array<std::string_view, 3> kFrequences{kFrequenceMensuelle, kFrequenceTrimestrielle,
                                                      kFrequenceAnnuelle};
constexpr std::array<std::string_view, 3> kBases{kBaseChiffreAffaires, kBaseBenefice, kBaseFixe};
// Accounts an obligation may carry. "891" has a role of its own: obligationsSurBenefice uses it to
// pick out the taxes on profit.
constexpr std::array<std::string_view, 3> kComptes{"64", "891", "43"};
constexpr double kTauxMaximum = 100;

constexpr const char* kListeInvalide = "La liste des impôts est invalide.";
constexpr const char* kImpotInconnu = "Impôt inconnu.";

template <std::size_t N>
bool parmi(const std::array<std::string_view, N>& liste, std::string_view valeur) {
  return std::find(liste.begin(), liste.end(), valeur) != liste.end();
}

// Leaves `montantFixe`, `depuis` and `actif` at the defaults of Obligation; only the page or the
// store sets them.
Obligation obligation(std::string_view id, std::string_view nom, std::string_view frequence,
                      int jour, int moisAnnuel, std::string_view base, double taux,
                      std::string_view compte, std::string_view note) {
  Obligation o;
  o.id = std::string(id);
  o.nom = std::string(nom);
  o.frequence = std::string(frequence);
  o.jour = jour;
  o.moisAnnuel = moisAnnuel;
  o.base = std::string(base);
  o.taux = taux;
  o.compte = std::string(compte);
  o.note = std::string(note);
  return o;
}

// Counts the days between the first of this month and the first of the next, so leap years follow
// from numeroDeJour: February 2024 gives 29. December has to roll over to January of the next
// year.
int joursDuMois(int annee, int mois) {
  const int suivantAnnee = mois == 12 ? annee + 1 : annee;
  const int suivantMois = mois == 12 ? 1 : mois + 1;
  return static_cast<int>(numeroDeJour(suivantAnnee, suivantMois, 1) -
                          numeroDeJour(annee, mois, 1));
}

// Day `jour` of that month, clamped between 1 and the month's last day.
std::string jourBorne(int annee, int mois, std::int64_t jour) {
  const std::int64_t j = std::clamp<std::int64_t>(jour, 1, joursDuMois(annee, mois));
  return texteDuJour(annee, mois, static_cast<int>(j));
}

std::string deuxChiffres(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The length test matters as much as the parsing: `depuis` is later compared as text with
// ten-character days, so a longer text must not get through.
bool estJour(std::string_view texte) {
  int a, m, j;
  return texte.size() == 10 && lireJour(texte, a, m, j);
}

// A whole number between `min` and `max` as typed, or the refusal; nullopt when not sent.
std::optional<std::int64_t> entierSaisi(const json& objet, const char* membre, double min,
                                        double max, const char* refus) {
  const std::optional<double> n = nombreSaisi(objet, membre);
  if (!n) return std::nullopt;
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
  // range is tested before the cast, which keeps the conversion to an integer defined. 12.5 passes
  // the range but is refused by the floor test.
  if (!(*n >= min && *n <= max) || std::floor(*n) != *n) throw ErreurMetier(refus);
  return static_cast<std::int64_t>(*n);
}

// A text chosen from a fixed list, or the refusal; nullopt when not sent.
template <std::size_t N>
std::optional<std::string> choixDansListe(const json& objet, const char* membre,
                                          const std::array<std::string_view, N>& liste,
                                          const char* refus) {
  if (!objet.contains(membre) || objet.at(membre).is_null()) return std::nullopt;
  const std::string valeur = referenceSaisie(objet, membre, refus);
  if (!parmi(liste, valeur)) throw ErreurMetier(refus);
  return valeur;
}

// One obligation of the page's list applied over `o` (its stored or default self).
void appliquerSaisie(Obligation& o, const json& saisie, std::string_view aujourdhui) {
  if (auto f = choixDansListe(saisie, "frequence", kFrequences, "Fréquence inconnue.")) {
    o.frequence = *f;
  }
  if (auto b = choixDansListe(saisie, "base", kBases, "Mode de calcul inconnu.")) o.base = *b;
  // The account is not the page's to change; a forged one is still refused rather than ignored.
  choixDansListe(saisie, "compte", kComptes, "Compte comptable inconnu.");
  if (auto j = entierSaisi(saisie, "jour", 1, 31,
                           "Le jour limite doit être un nombre entier de 1 à 31.")) {
    o.jour = *j;
  }
  if (auto m = entierSaisi(saisie, "moisAnnuel", 1, 12,
                           "Le mois doit être un nombre entier de 1 à 12.")) {
    o.moisAnnuel = *m;
  }
  if (const std::optional<double> taux = nombreSaisi(saisie, "taux")) {
    // The negated form also refuses NaN. 0 is accepted, and is the default rate of the
    // fixed-amount obligations.
    if (!(*taux >= 0 && *taux <= kTauxMaximum)) {
      throw ErreurMetier("Le taux doit être compris entre 0 et 100 %.");
    }
    o.taux = *taux;
  }
  if (const std::optional<double> montant = nombreSaisi(saisie, "montantFixe")) {
    verifierMontant(*montant, "Le montant fixe");
    o.montantFixe = arrondirMontant(*montant);
  }
  if (saisie.contains("depuis") && !saisie.at("depuis").is_null()) {
    const char* refus = "La date de début n'est pas valide.";
    const std::string depuis = referenceSaisie(saisie, "depuis", refus);
    if (!depuis.empty() && !estJour(depuis)) throw ErreurMetier(refus);
    // An empty text is accepted and clears the start date, unlike a missing or null member, which
    // keeps the stored one.
    o.depuis = depuis;
  }
  if (const std::optional<bool> actif = choixSaisi(saisie, "actif", "Le choix « Concerné »")) {
    o.actif = *actif;
  }
  // Has to come after both `depuis` and `actif` have been applied. Without a start date sAppliqueA
  // would accept every past period, and a newly ticked tax would show up with old arrears.
  if (o.actif && o.depuis.empty()) o.depuis = depuisAuCochage(aujourdhui);
}

// Gives local midnight of that day as a UTC timestamp, the form passed to beneficeEnregistre. A
// text that is not a day is returned unchanged.
std::string timestampDuJour(std::string_view jour) {
  int a, m, j;
  if (!lireJour(jour, a, m, j)) return std::string(jour);
  return isoUtc(instantLocal(a, m, j, 0, 0, 0));
}

}  // namespace

std::span<const TauxPays> tauxParPays() { return kTauxParPays; }

TauxPays tauxDuPays(std::string_view code) {
  for (const TauxPays& t : kTauxParPays) {
    if (t.code == code) return t;
  }
  // The returned `code` still points at the caller's characters, so the result must not outlive
  // them when the country is not in the table.
  return TauxPays{code, kTvaAilleurs, kBeneficeAilleurs};
}

// Only "tva" and "is" depend on the country: for "NE" they get 19 and 30. The month argument
// counts only for a yearly frequency, so the 4 given to monthly taxes is what applies if the user
// switches them to yearly. These ids are also the only ones obligationsSaisies accepts.
std::vector<Obligation> obligationsParDefaut(std::string_view codePays) {
  const TauxPays taux = tauxDuPays(codePays);
  return {
      obligation("tva", "TVA (régime du réel)", kFrequenceMensuelle, 15, 4, kBaseChiffreAffaires,
                 taux.tva, "64",
                 "Estimation sur les ventes ; la TVA payée sur vos achats se déduit. Votre "
                 "comptable calcule le montant exact."),
      obligation("synthetique", "Impôt synthétique ou forfaitaire (petites entreprises)",
                 kFrequenceTrimestrielle, 15, 4, kBaseFixe, 0, "64",
                 "Montant fixé par le centre des impôts : saisissez-le."),
      obligation("patente", "Patente / contribution des patentes", kFrequenceAnnuelle, 31, 3,
                 kBaseFixe, 0, "64", "Montant inscrit sur votre avis d'imposition."),
      obligation("is", "Impôt sur les bénéfices (IS / BIC)", kFrequenceAnnuelle, 30, 4,
                 kBaseBenefice, taux.benefice, "891",
                 "Calculé sur le bénéfice de l'année ; un minimum forfaitaire peut s'appliquer."),
      obligation(kObligationSalaires, "Retenues sur salaires et cotisations sociales",
                 kFrequenceMensuelle, 15, 4, kBaseFixe, 0, "43",
                 "Montants détaillés avec le module Paie : cotisations CNSS et impôt sur salaires "
                 "à reverser."),
  };
}

// Elements that are not objects are skipped. If nothing usable remains, the country defaults are
// returned, so saving an empty list amounts to going back to the defaults.
std::vector<Obligation> lireObligations(const Store& store) {
  std::vector<Obligation> liste;
  for (const json& o : lireCollection(store, cles::obligations)) {
    if (o.is_object()) liste.push_back(lireMembres<Obligation>(o));
  }
  if (liste.empty()) return obligationsParDefaut(paysCourant(store).code);
  return liste;
}

// Selects by account and not by calculation mode: a tax booked to 891 counts here even if its
// amount is fixed.
std::set<std::string> obligationsSurBenefice(const std::vector<Obligation>& obligations) {
  std::set<std::string> ids;
  for (const Obligation& o : obligations) {
    if (o.compte == "891") ids.insert(o.id);
  }
  return ids;
}

// First day of the previous month, so that the month whose payment is now due is still included:
// ticking on 2025-03-20 gives 2025-02-01. Returns an empty text if ajouterMois yields less than a
// full day.
std::string depuisAuCochage(std::string_view aujourdhui) {
  std::string mois = ajouterMois(aujourdhui, -1);
  if (mois.size() < 10) return {};
  return mois.substr(0, 8) + "01";
}

// Builds the full list to save from what the page sent, in the page's order. An obligation missing
// from `liste` is missing from the result too. The first invalid entry throws and no list is
// returned.
std::vector<Obligation> obligationsSaisies(const Store& store, const json& liste,
                                           std::string_view aujourdhui) {
  if (!liste.is_array()) throw ErreurMetier(kListeInvalide);
  const std::vector<Obligation> enregistrees = lireObligations(store);
  const std::vector<Obligation> defauts = obligationsParDefaut(paysCourant(store).code);
  const auto trouver = [](const std::vector<Obligation>& dans,
                          const std::string& id) -> const Obligation* {
    for (const Obligation& o : dans) {
      if (o.id == id) return &o;
    }
    return nullptr;
  };
  std::vector<Obligation> saisies;
  std::set<std::string> vues;
  for (const json& saisie : liste) {
    if (!saisie.is_object()) throw ErreurMetier(kListeInvalide);
    const std::string id = referenceSaisie(saisie, "id", kImpotInconnu);
    // The id is checked against the defaults, not the stored list, so a stored obligation with an
    // id unknown to the defaults cannot be sent back.
    const Obligation* defaut = trouver(defauts, id);
    if (defaut == nullptr) throw ErreurMetier(kImpotInconnu);
    if (!vues.insert(id).second) throw ErreurMetier("Cet impôt figure deux fois dans la liste.");
    const Obligation* enregistree = trouver(enregistrees, id);
    Obligation o = enregistree != nullptr ? *enregistree : *defaut;
    // What the page shows but never edits.
    o.nom = defaut->nom;
    o.note = defaut->note;
    // A stored account outside the permitted list falls back to the default one, since payerImpot
    // copies it into the operation as its category.
    if (!parmi(kComptes, o.compte)) o.compte = defaut->compte;
    appliquerSaisie(o, saisie, aujourdhui);
    saisies.push_back(std::move(o));
  }
  return saisies;
}

std::vector<Obligation> enregistrerObligations(Store& store, const Horloge& horloge,
                                               const json& liste) {
  // Validation runs to the end before the store is written, so a refused entry leaves the saved
  // list as it was. The new list replaces the whole collection.
  std::vector<Obligation> obligations = obligationsSaisies(store, liste, aujourdhui(horloge));
  json fiches = json::array();
  for (const Obligation& o : obligations) fiches.push_back(ecrireMembres(o));
  enregistrer(store, cles::obligations, fiches);
  return obligations;
}

// Lists the periods from the one containing `de` to the one containing `a`, both included, and an
// empty list if either day is unreadable. The payment is due in the month that follows a monthly
// or quarterly period: 2025-T1 runs from 2025-01-01 to 2025-04-01 and, with `jour` 15, is due on
// 2025-04-15.
std::vector<PeriodeFiscale> periodesObligation(const Obligation& o, std::string_view de,
                                               std::string_view a) {
  std::vector<PeriodeFiscale> periodes;
  int anDe, moisDe, jourDe, anA, moisA, jourA;
  if (!lireJour(de, anDe, moisDe, jourDe) || !lireJour(a, anA, moisA, jourA)) return periodes;
  if (o.frequence == kFrequenceAnnuelle) {
    // A stored month outside 1 to 12 is read as April, because texteDuJour and joursDuMois need a
    // real month.
    const int mois = o.moisAnnuel >= 1 && o.moisAnnuel <= 12 ? static_cast<int>(o.moisAnnuel) : 4;
    // The due date falls in the year after the period: 2024 with month 4 and day 30 is due on
    // 2025-04-30. Stopping before 9999 keeps `an + 1` at four digits, which text comparison of
    // days relies on.
    for (int an = anDe; an <= anA && an < 9999; ++an) {
      periodes.push_back({o.id, std::to_string(an), texteDuJour(an, 1, 1),
                          texteDuJour(an + 1, 1, 1), jourBorne(an + 1, mois, o.jour)});
    }
    return periodes;
  }
  const bool trimestriel = o.frequence == kFrequenceTrimestrielle;
  const int pas = trimestriel ? 3 : 1;
  int an = anDe;
  // Steps back to the first month of the quarter using integer division: August gives (8 - 1) / 3
  // * 3 + 1 = 7.
  int mois = trimestriel ? (moisDe - 1) / 3 * 3 + 1 : moisDe;
  while (an < anA || (an == anA && mois <= moisA)) {
    const std::string debut = texteDuJour(an, mois, 1);
    const std::string fin = ajouterMois(debut, pas);
    int anFin, moisFin, jourFin;
    // Ends the list when the next period's start is not a readable day, since the due date is
    // computed from it.
    if (!lireJour(fin, anFin, moisFin, jourFin)) break;
    // This label is the key under which a payment is stored and found again: "2025-03" for a
    // month, "2025-T3" for the quarter starting in July, as (7 + 2) / 3 = 3.
    const std::string libelle =
        std::to_string(an) +
        (trimestriel ? "-T" + std::to_string((mois + 2) / 3) : "-" + deuxChiffres(mois));
    periodes.push_back({o.id, libelle, debut, fin, jourBorne(anFin, moisFin, o.jour)});
    mois += pas;
    if (mois > 12) {
      mois -= 12;
      ++an;
    }
  }
  return periodes;
}

// A period counts as soon as it ends after the start date, so the one already running on that date
// is kept. With `depuis` 2025-02-01, January is left out because its `fin` equals that day.
bool sAppliqueA(const Obligation& o, const PeriodeFiscale& p) {
  return o.depuis.empty() || p.fin > o.depuis;
}

// Keeps recent periods that have already begun, including the current one. On 2025-05-10 a monthly
// obligation gives 2025-01 to 2025-05 and a yearly one gives 2024 and 2025, before the start date
// filter.
std::vector<PeriodeFiscale> periodesDuCalendrier(const Obligation& o, std::string_view aujourdhui) {
  std::vector<PeriodeFiscale> gardees;
  if (!o.actif) return gardees;
  const bool annuelle = o.frequence == kFrequenceAnnuelle;
  const std::string de = ajouterMois(aujourdhui, annuelle ? -12 : -4);
  const std::string a = annuelle ? std::string(aujourdhui) : ajouterMois(aujourdhui, 2);
  for (PeriodeFiscale& p : periodesObligation(o, de, a)) {
    if (p.debut <= aujourdhui && sAppliqueA(o, p)) gardees.push_back(std::move(p));
  }
  return gardees;
}

// Rates are percentages: sales of 1,000,000 at 18 give 180,000. A loss counts as a profit of 0, so
// the estimate never becomes a credit. A rate that is not finite counts as 0, and so does an
// unknown calculation mode.
std::int64_t estimerImpot(const Obligation& o, std::int64_t ventes, std::int64_t benefice) {
  if (o.base == kBaseFixe) return o.montantFixe;
  const double taux = std::isfinite(o.taux) ? o.taux : 0;
  if (o.base == kBaseChiffreAffaires) {
    return arrondirMontant(static_cast<double>(ventes) * taux / 100);
  }
  if (o.base == kBaseBenefice) {
    return arrondirMontant(static_cast<double>(std::max<std::int64_t>(0, benefice)) * taux / 100);
  }
  return 0;
}

namespace {
// Atomic so that plugging in the source and reading it from different threads is not a data race.
std::atomic<SourceSalairesAReverser> sourceSalaires{nullptr};
}  // namespace

void brancherSalairesAReverser(SourceSalairesAReverser source) { sourceSalaires.store(source); }

std::int64_t salairesAReverser(const Store& store, std::string_view mois) {
  // Loaded once into a local, so the pointer tested is the pointer called even if another one is
  // plugged in meanwhile.
  const SourceSalairesAReverser source = sourceSalaires.load();
  return source ? source(store, mois) : 0;
}

std::int64_t estimationDeLaPeriode(const Store& store, const Obligation& o, const PeriodeFiscale& p,
                                   const std::set<std::string>& surBenefice) {
  // The salary id is tested before the calculation mode: its default is a fixed amount of 0, which
  // would otherwise hide the real figure. The first seven characters of `debut` give the month,
  // such as "2025-03".
  if (o.id == kObligationSalaires) return salairesAReverser(store, p.debut.substr(0, 7));
  // A fixed amount reads no figure.
  if (o.base != kBaseChiffreAffaires && o.base != kBaseBenefice) return estimerImpot(o, 0, 0);
  const DetailBenefice d =
      beneficeEnregistre(store, timestampDuJour(p.debut), timestampDuJour(p.fin), surBenefice);
  // Taxes on profit are added back to the profit, so that paying such a tax does not lower the
  // base it is calculated on.
  return estimerImpot(o, d.ventes, d.benefice + d.impotsBenefice);
}

// Maps each period label to its payment. Cancelled operations are skipped, which makes the period
// unpaid again and lets payerImpot accept a new payment for it.
std::map<std::string, Operation> paiementsDeLObligation(const Store& store,
                                                        std::string_view obligationId) {
  std::map<std::string, Operation> paiements;
  // Newest first: the first one met for a period is kept.
  for (Operation& op : operationsDeLObligation(store, obligationId)) {
    if (op.type != "impot" || op.annulee || op.periode.empty()) continue;
    paiements.try_emplace(op.periode, std::move(op));
  }
  return paiements;
}

Operation payerImpot(Store& store, const Horloge& horloge, const Obligation& o,
                     std::string_view periode, std::int64_t montant, std::string_view compteId) {
  // Refuses a second live payment for the same label. Neither the label's format nor the amount is
  // checked here.
  if (paiementsDeLObligation(store, o.id).contains(std::string(periode))) {
    throw ErreurMetier("Cette période est déjà payée.");
  }
  Operation op;
  op.type = "impot";
  op.compteId = std::string(compteId);
  op.montant = montant;
  // Salary payments are booked to 43 whatever account the stored obligation carries.
  op.categorie = o.id == kObligationSalaires ? "43" : o.compte;
  op.obligationId = o.id;
  op.periode = std::string(periode);
  op.libelle = o.nom + " – " + std::string(periode);
  return enregistrerOperation(store, horloge, std::move(op));
}

// The order of the tests decides: a payment wins over any date, then a period still running is to
// come. A period is closed on the day equal to `fin`, and it is late only from the day after its
// due date.
EtatPeriode etatDeLaPeriode(const PeriodeFiscale& p, std::string_view aujourdhui, bool paye) {
  if (paye) return EtatPeriode::paye;
  if (p.fin > aujourdhui) return EtatPeriode::aVenir;
  if (p.echeance < aujourdhui) return EtatPeriode::enRetard;
  return EtatPeriode::aPayer;
}

std::string_view libelleEtat(EtatPeriode etat) {
  switch (etat) {
    case EtatPeriode::paye:
      return "Payé";
    case EtatPeriode::aVenir:
      return "À venir";
    case EtatPeriode::enRetard:
      return "En retard";
    // `aPayer` leaves the switch and takes the final return, which also covers a value outside the
    // enumeration.
    case EtatPeriode::aPayer:
      break;
  }
  return "À payer";
}

std::string_view cleEtat(EtatPeriode etat) {
  switch (etat) {
    case EtatPeriode::paye:
      return "paye";
    case EtatPeriode::aVenir:
      return "a-venir";
    case EtatPeriode::enRetard:
      return "en-retard";
    case EtatPeriode::aPayer:
      break;
  }
  return "a-payer";
}

std::vector<LigneCalendrier> calendrierFiscal(const Store& store,
                                              const std::vector<Obligation>& obligations,
                                              std::string_view aujourdhui) {
  // Computed from the whole list, inactive obligations included, so a profit tax no longer
  // followed is still added back to the profit.
  const std::set<std::string> surBenefice = obligationsSurBenefice(obligations);
  std::vector<LigneCalendrier> lignes;
  for (const Obligation& o : obligations) {
    const std::vector<PeriodeFiscale> periodes = periodesDuCalendrier(o, aujourdhui);
    if (periodes.empty()) continue;
    const std::map<std::string, Operation> paiements = paiementsDeLObligation(store, o.id);
    for (const PeriodeFiscale& p : periodes) {
      LigneCalendrier l;
      l.periode = p;
      l.nom = o.nom;
      l.enCours = p.fin > aujourdhui;
      const auto paiement = paiements.find(p.periode);
      const bool paye = paiement != paiements.end();
      l.etat = etatDeLaPeriode(p, aujourdhui, paye);
      l.montantPaye = paye ? paiement->second.montant : 0;
      // Late periods remain payable; only a paid period or one still running is not.
      l.payable = !paye && !l.enCours;
      l.estimation = estimationDeLaPeriode(store, o, p, surBenefice);
      lignes.push_back(std::move(l));
    }
  }
  // Sorted by due date across obligations. Being stable, the sort keeps the order of `obligations`
  // for lines due on the same day.
  std::stable_sort(lignes.begin(), lignes.end(),
                   [](const LigneCalendrier& a, const LigneCalendrier& b) {
                     return a.periode.echeance < b.periode.echeance;
                   });
  return lignes;
}

// Lists unpaid closed periods that are late or due within seven days, looking further back than
// the calendar so that older arrears still appear. The result follows the obligations' order and
// is not sorted by date.
std::vector<RappelFiscal> rappelsFiscaux(const Store& store, std::string_view aujourdhui) {
  constexpr std::int64_t kJoursAvantLEcheance = 7;
  const std::vector<Obligation> obligations = lireObligations(store);
  const std::set<std::string> surBenefice = obligationsSurBenefice(obligations);
  std::vector<RappelFiscal> rappels;
  for (const Obligation& o : obligations) {
    if (!o.actif) continue;
    const int mois = o.frequence == kFrequenceAnnuelle ? -24 : -6;
    const std::map<std::string, Operation> paiements = paiementsDeLObligation(store, o.id);
    for (PeriodeFiscale& p : periodesObligation(o, ajouterMois(aujourdhui, mois), aujourdhui)) {
      if (p.fin > aujourdhui || !sAppliqueA(o, p) || paiements.contains(p.periode)) continue;
      const bool passee = p.echeance < aujourdhui;
      // A payment due on 2025-05-15 is announced from 2025-05-08, when the gap is exactly 7 days.
      // Late periods skip this test.
      if (!passee && ecartJours(p.echeance, aujourdhui) > kJoursAvantLEcheance) continue;
      // Must be computed before the next line moves `p` into the reminder, as it reads the
      // period's dates.
      const std::int64_t estimation = estimationDeLaPeriode(store, o, p, surBenefice);
      rappels.push_back({std::move(p), o.nom, passee ? "urgent" : "attention", estimation});
    }
  }
  return rappels;
}

}  // namespace kelvo
