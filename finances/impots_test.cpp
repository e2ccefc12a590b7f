/*
 * Checks the tax obligations from their defaults to their reminders. The first half calls
 * functions that need no store: country rates, the default list, period boundaries and deadlines,
 * states, estimates. The second half opens a SQLite store in a temporary folder with the clock
 * held at 20 May 2026, saves a list through enregistrerObligations, then reads it back, pays
 * periods with payerImpot and looks at the calendar, the reminders and the books that result.
 * Expected dates there follow from that clock: an obligation ticked without a start begins on
 * 2026-04-01, so a test needing earlier periods must send its own `depuis`. Many tests loop over a
 * table of cases and print the case on failure.
 */
#include "finances/impots.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "finances/ecran_impots.hpp"
#include "finances/etats.hpp"
#include "finances/livres.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Turns an outcome into text, so that a refusal and an acceptance are both checked with one
// EXPECT_EQ: the message of the ErreurMetier thrown, or "(accepté)" when the call returns. An
// exception of an unrelated type is not caught here and fails the test.
template <class F>
std::string refus(F&& f) {
  try {
    f();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  return "(accepté)";
}

// Looks the obligation up by id in a freshly built default list and returns a copy, which the
// caller may alter freely.
Obligation parDefaut(std::string_view id, std::string_view pays = "NE") {
  for (const Obligation& o : obligationsParDefaut(pays)) {
    if (o.id == id) return o;
  }
  // ADD_FAILURE marks the test failed without stopping it, so a value must still be returned; the
  // empty obligation lets the remaining checks run.
  ADD_FAILURE() << "pas d'obligation " << id;
  return {};
}

// A default obligation made ready for the calendar, which gives nothing for one not ticked. With
// `depuis` left empty no period is dropped for being too old, so the calendar's own window alone
// sets the first one.
Obligation active(std::string_view id, std::string depuis = "") {
  Obligation o = parDefaut(id);
  o.actif = true;
  o.depuis = std::move(depuis);
  return o;
}

// Keeps the labels in their order, enough to tell which periods were chosen; their dates are
// checked in PeriodesEtDatesLimites.
std::vector<std::string> libelles(const std::vector<PeriodeFiscale>& periodes) {
  std::vector<std::string> l;
  for (const PeriodeFiscale& p : periodes) l.push_back(p.periode);
  return l;
}

// ---- defaults and countries ---------------------------------------------------------------------

TEST(Impots, LesTauxDuPaysRemplissentLaTvaEtLImpotSurLesBenefices) {
  struct Cas {
    std::string_view pays;
    double tva, benefice;
  };
  // Every country of the table, and two that have none of their own.
  std::vector<Cas> cas;
  // The cases are taken from the table itself, so a country added to it is covered without
  // touching this test.
  for (const TauxPays& t : tauxParPays()) cas.push_back({t.code, t.tva, t.benefice});
  // These two must fall back to the common 18 and 30.
  cas.push_back({"GW", 18, 30});
  cas.push_back({"CF", 18, 30});
  // Literal rates are pinned here because the loop below compares the defaults with the table they
  // come from and would not notice a wrong figure in it. Exact equality on doubles is sound:
  // 19.25, 27.5 and 7.5 have exact binary forms.
  EXPECT_EQ(tauxDuPays("CM").tva, 19.25);
  EXPECT_EQ(tauxDuPays("BF").benefice, 27.5);
  EXPECT_EQ(tauxDuPays("NG").tva, 7.5);
  for (const Cas& c : cas) {
    EXPECT_EQ(parDefaut("tva", c.pays).taux, c.tva) << c.pays;
    EXPECT_EQ(parDefaut("is", c.pays).taux, c.benefice) << c.pays;
  }
}

TEST(Impots, LaListeParDefautNeCocheRienEtPorteSesComptes) {
  // No country changes what is checked here, since the rates are left out of the comparison.
  const std::vector<Obligation> liste = obligationsParDefaut("NE");
  std::vector<std::string> ids;
  for (const Obligation& o : liste) {
    // Joins id, frequency, day, month, base and account into one string per obligation, so a
    // single comparison below covers the values and the order of the list.
    ids.push_back(o.id + "/" + o.frequence + "/" + std::to_string(o.jour) + "/" +
                  std::to_string(o.moisAnnuel) + "/" + o.base + "/" + o.compte);
    EXPECT_FALSE(o.actif) << o.id;
    EXPECT_EQ(o.montantFixe, 0) << o.id;
    EXPECT_TRUE(o.depuis.empty()) << o.id;
    EXPECT_FALSE(o.nom.empty()) << o.id;
    EXPECT_FALSE(o.note.empty()) << o.id;
  }
  // The order matters beyond display: other tests read the defaults by index, such as liste[3] for
  // the profit tax. The month shows 4 even for monthly and quarterly obligations, whose deadline
  // does not use it.
  EXPECT_EQ(ids, (std::vector<std::string>{
                     "tva/mensuelle/15/4/chiffre-affaires/64",
                     "synthetique/trimestrielle/15/4/fixe/64",
                     "patente/annuelle/31/3/fixe/64",
                     "is/annuelle/30/4/benefice/891",
                     "salaires/mensuelle/15/4/fixe/43",
                 }));
  // The set is derived from account 891, which the profit tax alone carries among the defaults.
  EXPECT_EQ(obligationsSurBenefice(liste), (std::set<std::string>{"is"}));
}

// ---- periods ------------------------------------------------------------------------------------

TEST(Impots, PeriodesEtDatesLimites) {
  // Day 31 exists in some months only, so the deadline has to be clamped: January 2024 is due on
  // 2024-02-29, January 2026 on 2026-02-28.
  Obligation mensuelle31 = parDefaut("tva");
  mensuelle31.jour = 31;
  // Month 0 and day 40 are set directly on the struct because obligationsSaisies refuses them;
  // periodesObligation must still cope. Month 0 is read as April and day 40 is clamped to its 30
  // days, hence 2025-04-30 for the year 2024.
  Obligation annuelleSansMois = parDefaut("patente");
  annuelleSansMois.moisAnnuel = 0;
  annuelleSansMois.jour = 40;
  struct Cas {
    const char* nom;
    Obligation o;
    const char* de;
    const char* a;
    std::vector<PeriodeFiscale> attendues;
  };
  // Each expected period lists id, label, first day, exclusive end and deadline. A start inside a
  // period brings in the whole of it: 2025-11-20 falls in the quarter opened on 2025-10-01, which
  // ends on 2026-01-01 and is due that month, on 2026-01-15. Reversed bounds and the unreadable
  // month 13 give an empty list rather than an error.
  const std::vector<Cas> cas = {
      {"impôt sur les bénéfices 2025 dû le 30 avril",
       parDefaut("is"),
       "2025-06-10",
       "2025-12-31",
       {{"is", "2025", "2025-01-01", "2026-01-01", "2026-04-30"}}},
      {"patente 2025 due le 31 mars",
       parDefaut("patente"),
       "2025-01-01",
       "2025-01-01",
       {{"patente", "2025", "2025-01-01", "2026-01-01", "2026-03-31"}}},
      {"mois annuel 0 lu comme avril, jour borné à la fin du mois",
       annuelleSansMois,
       "2024-03-01",
       "2025-02-01",
       {{"patente", "2024", "2024-01-01", "2025-01-01", "2025-04-30"},
        {"patente", "2025", "2025-01-01", "2026-01-01", "2026-04-30"}}},
      {"trimestre commencé au mois de son début, jusqu'à l'année suivante",
       parDefaut("synthetique"),
       "2025-11-20",
       "2026-02-03",
       {{"synthetique", "2025-T4", "2025-10-01", "2026-01-01", "2026-01-15"},
        {"synthetique", "2026-T1", "2026-01-01", "2026-04-01", "2026-04-15"}}},
      {"jour 31 en février bissextile ou non et en avril",
       mensuelle31,
       "2024-01-05",
       "2024-03-31",
       {{"tva", "2024-01", "2024-01-01", "2024-02-01", "2024-02-29"},
        {"tva", "2024-02", "2024-02-01", "2024-03-01", "2024-03-31"},
        {"tva", "2024-03", "2024-03-01", "2024-04-01", "2024-04-30"}}},
      {"janvier 2026 dû fin février de 28 jours, décembre passe à l'année suivante",
       mensuelle31,
       "2025-12-01",
       "2026-01-01",
       {{"tva", "2025-12", "2025-12-01", "2026-01-01", "2026-01-31"},
        {"tva", "2026-01", "2026-01-01", "2026-02-01", "2026-02-28"}}},
      {"fin avant le début : aucune", parDefaut("tva"), "2026-05-01", "2026-04-30", {}},
      {"date illisible : aucune", parDefaut("tva"), "2026-13-01", "2026-05-01", {}},
  };
  for (const Cas& c : cas) {
    // PeriodeFiscale has a defaulted operator==, so a difference in any of the five strings fails
    // the case.
    EXPECT_EQ(periodesObligation(c.o, c.de, c.a), c.attendues) << c.nom;
  }
}

TEST(Impots, LeCalendrierGardeLesPeriodesCommenceesEtDues) {
  struct Cas {
    const char* nom;
    Obligation o;
    const char* jour;
    std::vector<std::string> attendues;
  };
  // Starts from an active obligation and removes the tick, so the tick alone explains the empty
  // result.
  Obligation inactive = active("tva");
  inactive.actif = false;
  // On 20 May the monthly window runs from January to July, but June and July have not started and
  // drop out; so does the third quarter. A start keeps the periods ending after it: with
  // 2026-04-01, March ends on that very day and is dropped, while with 2026-03-15 March ends later
  // and stays whole. The same rule drops the year 2025, which ends on 2026-01-01, for a start on
  // that date.
  const std::vector<Cas> cas = {
      {"TVA mensuelle sans début, le 20 mai",
       active("tva"),
       "2026-05-20",
       {"2026-01", "2026-02", "2026-03", "2026-04", "2026-05"}},
      {"cochée le 20 mai : dès avril",
       active("tva", depuisAuCochage("2026-05-20")),
       "2026-05-20",
       {"2026-04", "2026-05"}},
      {"un début au milieu d'un mois garde ce mois",
       active("tva", "2026-03-15"),
       "2026-05-20",
       {"2026-03", "2026-04", "2026-05"}},
      {"annuelle : l'année passée et la courante",
       active("patente"),
       "2026-05-20",
       {"2025", "2026"}},
      {"annuelle commencée cette année", active("patente", "2026-01-01"), "2026-05-20", {"2026"}},
      {"trimestrielle", active("synthetique"), "2026-05-20", {"2026-T1", "2026-T2"}},
      {"non cochée : rien", inactive, "2026-05-20", {}},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(libelles(periodesDuCalendrier(c.o, c.jour)), c.attendues) << c.nom;
  }
  // The day within the month is ignored and January steps back into the previous year. A date that
  // cannot be read gives an empty string.
  EXPECT_EQ(depuisAuCochage("2026-05-20"), "2026-04-01");
  EXPECT_EQ(depuisAuCochage("2026-01-31"), "2025-12-01");
  EXPECT_EQ(depuisAuCochage("n'importe quoi"), "");
}

TEST(Impots, EtatDUnePeriode) {
  // `fin` is exclusive: April ends on 2026-05-01, so on that day it is already over. On 20 May its
  // deadline has passed while the next period is still running, which gives both situations with
  // one date.
  const PeriodeFiscale avril{"tva", "2026-04", "2026-04-01", "2026-05-01", "2026-05-15"};
  const PeriodeFiscale mai{"tva", "2026-05", "2026-05-01", "2026-06-01", "2026-06-15"};
  struct Cas {
    PeriodeFiscale p;
    const char* jour;
    bool paye;
    EtatPeriode attendu;
  };
  // The cases fix the order of the tests in etatDeLaPeriode. Payment comes first, so a running
  // month paid early reads as paid; running comes before the deadline; and a deadline counts as
  // missed from the day after it.
  const std::vector<Cas> cas = {
      {avril, "2026-05-20", false, EtatPeriode::enRetard},
      {avril, "2026-05-20", true, EtatPeriode::paye},
      {avril, "2026-05-15", false, EtatPeriode::aPayer},  // due today: not late yet
      {avril, "2026-05-01", false, EtatPeriode::aPayer},  // ended this morning
      {avril, "2026-04-30", false, EtatPeriode::aVenir},
      {mai, "2026-05-20", false, EtatPeriode::aVenir},
      {mai, "2026-05-20", true, EtatPeriode::paye},
  };
  for (const Cas& c : cas) {
    // Compares labels rather than enum values so that a failure prints readable text. This tells
    // the states apart because the four labels differ.
    EXPECT_EQ(libelleEtat(etatDeLaPeriode(c.p, c.jour, c.paye)), libelleEtat(c.attendu))
        << c.p.periode << " le " << c.jour;
  }
}

TEST(Impots, Estimations) {
  Obligation tva = parDefaut("tva");
  Obligation is = parDefaut("is");
  // The patente has a fixed base, so its amount must ignore the sales and the profit given.
  Obligation fixe = parDefaut("patente");
  fixe.montantFixe = 75'000;
  Obligation tauxDecimal = tva;
  tauxDecimal.taux = 19.25;
  struct Cas {
    const char* nom;
    // A reference, not a copy: the obligations named in the table are the locals above, which must
    // outlive it.
    const Obligation& o;
    std::int64_t ventes, benefice, attendu;
  };
  // Rounding is to the nearest franc: 19.25 % of 1,001 is 192.69, hence 193. The first case passes
  // a loss of 5 to show that a tax on sales disregards the profit, and the fourth passes large
  // sales to show that a loss brings a profit tax to 0.
  const std::vector<Cas> cas = {
      {"19 % d'un million de ventes", tva, 1'000'000, -5, 190'000},
      {"19,25 % arrondi au franc", tauxDecimal, 1'001, 0, 193},
      {"bénéfice", is, 0, 400'000, 120'000},
      {"perte : rien", is, 9'000'000, -400'000, 0},
      {"montant fixe", fixe, 1'000'000, 1'000'000, 75'000},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(estimerImpot(c.o, c.ventes, c.benefice), c.attendu) << c.nom;
  }
}

// ---- the stored list, payments and the calendar -------------------------------------------------

class ImpotsStoreTest : public ::testing::Test {
 protected:
  // The order of these members matters, since they are built in declaration order. The time zone
  // is in place before the clock's local instant is computed, and the folder exists before the
  // store opens a file in it. Destruction runs in reverse, so the store goes before the folder.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  Horloge horloge = horlogeFixe(instantLocal(2026, 5, 20, 10, 0, 0));

  // A valid list of two ticked obligations, the VAT at index 0, which the tests alter. Neither has
  // a start, so saving gives both 2026-04-01.
  static json tvaCochee() {
    return json::array({{{"id", "tva"}, {"actif", true}},
                        {{"id", "patente"}, {"actif", true}, {"montantFixe", 60'000}}});
  }
  // The raw stored text, so that a before and after comparison catches any write, even one that
  // would read back as the same list. "(rien)" stands for nothing stored.
  std::string enregistre() const { return store->texte(cles::obligations).value_or("(rien)"); }
  // Records an operation through enregistrerOperation, with an explicit date that puts it in the
  // month a test needs instead of at the fixture's clock.
  Operation operationDatee(std::string type, std::int64_t montant, std::string date) {
    Operation o;
    o.type = std::move(type);
    o.montant = montant;
    o.compteId = "caisse";
    o.date = std::move(date);
    return enregistrerOperation(*store, horloge, std::move(o));
  }
};

TEST_F(ImpotsStoreTest, SansListeEnregistreeLesDefautsDuPaysNeSontPasEcrits) {
  ASSERT_TRUE(store->ecrireTexte(cles::pays, R"("GW")"));
  // No list is stored, so this is the default list of the stored country. GW has no rates of its
  // own, hence 18 for the VAT at index 0 and 30 for the profit tax at index 3.
  const std::vector<Obligation> liste = lireObligations(*store);
  ASSERT_EQ(liste.size(), 5u);
  EXPECT_EQ(liste[0].taux, 18);
  EXPECT_EQ(liste[3].taux, 30);
  // Reading the defaults must not save them, otherwise the list would be frozen with the rates of
  // the country in force at that moment.
  EXPECT_FALSE(store->texte(cles::obligations).has_value());
  // The profit tax of the defaults already counts as such in the profit.
  EXPECT_EQ(obligationsImpotBenefice(*store), (std::set<std::string>{"is"}));
}

TEST_F(ImpotsStoreTest, EnregistrerGardeNomsNotesEtComptesEtDonneUnDebutAuxCochees) {
  // Name, note and account are sent with other values that must be ignored. "891" is an accepted
  // account, so it passes the check and is still replaced by the stored one; the rate is the
  // change that must be kept.
  json liste = tvaCochee();
  liste[0]["nom"] = "TVA maison";
  liste[0]["note"] = "rien";
  liste[0]["compte"] = "891";
  liste[0]["taux"] = 19.5;
  const std::vector<Obligation> gardees = enregistrerObligations(*store, horloge, liste);
  const std::vector<Obligation> relues = lireObligations(*store);
  ASSERT_EQ(relues.size(), 2u);
  // Obligation has no operator==, so the two are compared through their written members. Equality
  // shows that the list returned is the list stored.
  EXPECT_EQ(ecrireMembres(relues[0]), ecrireMembres(gardees[0]));
  EXPECT_EQ(relues[0].nom, parDefaut("tva").nom);
  EXPECT_EQ(relues[0].note, parDefaut("tva").note);
  EXPECT_EQ(relues[0].compte, "64");
  EXPECT_EQ(relues[0].taux, 19.5);
  // No start was sent: it comes from the clock, 20 May 2026, as the first day of the month before.
  EXPECT_EQ(relues[0].depuis, "2026-04-01");
  EXPECT_EQ(relues[1].montantFixe, 60'000);

  // Unticked: the start is kept; a member left out keeps the stored value.
  const std::vector<Obligation> decochees = enregistrerObligations(
      *store, horloge, json::array({{{"id", "tva"}, {"actif", false}}, {{"id", "patente"}}}));
  EXPECT_FALSE(decochees[0].actif);
  EXPECT_EQ(decochees[0].depuis, "2026-04-01");
  EXPECT_EQ(decochees[0].taux, 19.5);
  EXPECT_EQ(decochees[1].montantFixe, 60'000);
  // The patente was sent with its id alone, so its tick is kept as well as its amount.
  EXPECT_TRUE(decochees[1].actif);
}

TEST_F(ImpotsStoreTest, ChaqueMembreFauxEstRefuseSansRienEcrire) {
  // Saves a valid list first, so the comparison would reveal a refused list that had replaced or
  // erased it.
  enregistrerObligations(*store, horloge, tvaCochee());
  const std::string avant = enregistre();
  // Changes one member of an otherwise valid list, so the expected message can come from that
  // member alone. tvaCochee is static, which is why the lambda captures nothing.
  const auto avec = [](const char* membre, json valeur) {
    json liste = tvaCochee();
    liste[0][membre] = std::move(valeur);
    return liste;
  };
  struct Cas {
    json liste;
    std::string message;
  };
  // The cases cover wrong types as well as wrong values: a number as id, the text "15" as day, 2.5
  // where a whole number is needed, a date that has the right form but does not exist. Month 0,
  // which periodesObligation reads as April, is refused when it is sent.
  const std::vector<Cas> cas = {
      {json::object(), "La liste des impôts est invalide."},
      {json::array({"tva"}), "La liste des impôts est invalide."},
      {avec("id", "bic"), "Impôt inconnu."},
      {avec("id", 42), "Impôt inconnu."},
      {json::array({{{"id", "tva"}}, {{"id", "tva"}}}),
       "Cet impôt figure deux fois dans la liste."},
      {avec("frequence", "hebdomadaire"), "Fréquence inconnue."},
      {avec("frequence", 1), "Fréquence inconnue."},
      {avec("base", "stock"), "Mode de calcul inconnu."},
      {avec("compte", "4441"), "Compte comptable inconnu."},
      {avec("jour", 0), "Le jour limite doit être un nombre entier de 1 à 31."},
      {avec("jour", 32), "Le jour limite doit être un nombre entier de 1 à 31."},
      {avec("jour", 2.5), "Le jour limite doit être un nombre entier de 1 à 31."},
      {avec("jour", "15"), "Le jour limite doit être un nombre entier de 1 à 31."},
      {avec("moisAnnuel", 13), "Le mois doit être un nombre entier de 1 à 12."},
      {avec("moisAnnuel", 0), "Le mois doit être un nombre entier de 1 à 12."},
      {avec("taux", -0.01), "Le taux doit être compris entre 0 et 100 %."},
      {avec("taux", 100.5), "Le taux doit être compris entre 0 et 100 %."},
      {avec("taux", "abc"), "Le taux doit être compris entre 0 et 100 %."},
      {avec("montantFixe", -1), "Le montant fixe doit être un nombre positif ou nul."},
      {avec("montantFixe", 1e13), "Le montant fixe ne peut dépasser 1 000 000 000 000."},
      {avec("depuis", "2026-02-30"), "La date de début n'est pas valide."},
      {avec("depuis", "hier"), "La date de début n'est pas valide."},
      {avec("depuis", 42), "La date de début n'est pas valide."},
      {avec("actif", "oui"), "Le choix « Concerné » doit être oui ou non."},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(refus([&] { enregistrerObligations(*store, horloge, c.liste); }), c.message)
        << c.liste.dump();
    // A list is taken whole or not at all: after each refusal the stored text is the same, byte
    // for byte.
    EXPECT_EQ(enregistre(), avant) << c.liste.dump();
  }
  // The bounds themselves are accepted.
  json bornes = avec("jour", 31);
  // 1e12 is a floating-point JSON number; a whole amount in that form is accepted, up to and
  // including the limit.
  bornes[0]["taux"] = 100;
  bornes[0]["moisAnnuel"] = 12;
  bornes[0]["montantFixe"] = 1e12;
  bornes[0]["depuis"] = "";
  EXPECT_EQ(refus([&] { enregistrerObligations(*store, horloge, bornes); }), "(accepté)");
}

TEST_F(ImpotsStoreTest, LeCalendrierDuVingtMaiEtLePaiementDAvril) {
  // Ticked since January.
  enregistrerObligations(*store, horloge,
                         json::array({{{"id", "tva"}, {"actif", true}, {"depuis", "2026-01-01"}}}));
  // Read once and reused: the payments are not part of this list, so the calendar below still
  // reflects each new or cancelled payment.
  const std::vector<Obligation> liste = lireObligations(*store);
  // A lambda, because the rows are computed again after the payment and after the cancellation.
  const auto etats = [&] {
    std::vector<std::string> e;
    for (const LigneCalendrier& l : calendrierFiscal(*store, liste, "2026-05-20")) {
      e.push_back(l.periode.periode + " " + std::string(libelleEtat(l.etat)) +
                  (l.payable ? " payable" : "") + (l.enCours ? " en cours" : ""));
    }
    return e;
  };
  // April was due on 15 May, so on the 20th the four finished months are all late and can be paid.
  // May ends on 1 June, so it is running and cannot.
  EXPECT_EQ(etats(), (std::vector<std::string>{
                         "2026-01 En retard payable",
                         "2026-02 En retard payable",
                         "2026-03 En retard payable",
                         "2026-04 En retard payable",
                         "2026-05 À venir en cours",
                     }));

  // The clock sets the date of the operation, not the period: a payment for April is recorded on
  // 20 May.
  const Operation op = payerImpot(*store, horloge, liste[0], "2026-04", 190'000, "caisse");
  EXPECT_EQ(op.type, "impot");
  EXPECT_EQ(op.categorie, "64");
  EXPECT_EQ(op.obligationId, "tva");
  EXPECT_EQ(op.periode, "2026-04");
  EXPECT_EQ(op.libelle, "TVA (régime du réel) – 2026-04");
  EXPECT_EQ(op.date, isoUtc(horloge.maintenantMs()));
  // Index 3 is April, as the monthly rows are sorted by deadline from January.
  EXPECT_EQ(etats()[3], "2026-04 Payé");
  EXPECT_EQ(calendrierFiscal(*store, liste, "2026-05-20")[3].montantPaye, 190'000);
  // The second payment is refused for the period before its amount or account comes into question.
  // The two refusals after it use March, still unpaid, to get past that check.
  EXPECT_EQ(refus([&] { payerImpot(*store, horloge, liste[0], "2026-04", 5, "caisse"); }),
            "Cette période est déjà payée.");
  // The builder's own refusals.
  EXPECT_EQ(refus([&] { payerImpot(*store, horloge, liste[0], "2026-03", 0, "caisse"); }),
            "Indiquez un montant.");
  EXPECT_EQ(refus([&] { payerImpot(*store, horloge, liste[0], "2026-03", 10, ""); }),
            "Choisissez le compte.");
  // One operation in all: none of the three refused payments left anything behind.
  EXPECT_EQ(lireOperations(*store)->size(), 1u);

  // A cancelled payment leaves the period to pay again.
  annulerOperation(*store, op.id, "Erreur de montant");
  // A cancelled operation remains stored but no longer counts as a payment, so the row returns to
  // its earlier state and the next call is accepted.
  EXPECT_EQ(etats()[3], "2026-04 En retard payable");
  EXPECT_EQ(refus([&] { payerImpot(*store, horloge, liste[0], "2026-04", 180'000, "caisse"); }),
            "(accepté)");
  // Checked after a payment, a cancellation and a second payment, the sequence that would leave
  // the derived table out of step with the operations if one of them failed to update it.
  EXPECT_TRUE(store->ecartsDerivee(kTableOperations).empty());
}

TEST_F(ImpotsStoreTest, LesPaiementsSontLusParLIndexMemeEcritsSansLui) {
  // Stored by an older version, before the index knew the obligations.
  ASSERT_TRUE(store->ecrireTexte(
      cles::operations,
      R"([{"id":"a","numero":"OPE-2026-000002","type":"impot","compteId":"caisse","montant":5,)"
      R"("obligationId":"tva","periode":"2026-03","annulee":false,"date":"2026-04-10T10:00:00Z"},)"
      R"({"id":"b","numero":"OPE-2026-000001","type":"impot","compteId":"caisse","montant":7,)"
      R"("obligationId":"tva","periode":"2026-02","annulee":true,"date":"2026-03-10T10:00:00Z"},)"
      R"({"id":"c","numero":"OPE-2025-000001","type":"depense","compteId":"caisse","montant":9,)"
      R"("obligationId":"tva","periode":"2026-01","annulee":false,)"
      R"("date":"2026-02-10T10:00:00Z"}])"));
  // Of the three operations only "a" qualifies: "b" is cancelled, and "c" is an expense, which
  // does not count as a tax payment even though it carries the obligation and a period.
  const std::map<std::string, Operation> paiements = paiementsDeLObligation(*store, "tva");
  ASSERT_EQ(paiements.size(), 1u);
  EXPECT_EQ(paiements.begin()->first, "2026-03");
  EXPECT_EQ(paiements.begin()->second.id, "a");
  EXPECT_TRUE(paiementsDeLObligation(*store, "is").empty());
  // An empty id matches no payment instead of selecting operations tied to no obligation.
  EXPECT_TRUE(paiementsDeLObligation(*store, "").empty());
}

TEST_F(ImpotsStoreTest, LEstimationLitLesVentesEtLeBeneficeAvantImpotDeLaPeriode) {
  // Profit figures of April: 800 000 of other income, 50 000 of expenses, a profit tax of
  // 100 000 paid in April (which the estimate adds back) and a remittance of payroll that changes
  // nothing; May has another income that must stay out.
  operationDatee("autre-recette", 800'000, "2026-04-10T10:00:00.000Z");
  operationDatee("depense", 50'000, "2026-04-11T10:00:00.000Z");
  // Built by hand because operationDatee sets neither the obligation nor the account. Category 891
  // and obligation "is" mark it as profit tax.
  Operation impotBenefice;
  impotBenefice.type = "impot";
  impotBenefice.obligationId = "is";
  impotBenefice.categorie = "891";
  impotBenefice.periode = "2025";
  impotBenefice.montant = 100'000;
  impotBenefice.compteId = "caisse";
  impotBenefice.date = "2026-04-12T10:00:00.000Z";
  enregistrerOperation(*store, horloge, impotBenefice);
  operationDatee("autre-recette", 1'000'000, "2026-05-02T10:00:00.000Z");
  Obligation is = active("is");
  is.frequence = std::string(kFrequenceMensuelle);  // a month's profit, to read April alone
  const PeriodeFiscale avril{"is", "2026-04", "2026-04-01", "2026-05-01", "2026-05-30"};
  // April's profit before profit tax is 800,000 less 50,000. If the 100,000 paid were not added
  // back, the result would be 30 % of 650,000, or 195,000. The income of 2 May lies past the
  // exclusive end of the period.
  EXPECT_EQ(estimationDeLaPeriode(*store, is, avril, {"is"}), 225'000);  // 30 % of 750 000
  Obligation tva = active("tva");
  // Other income raises the profit but is not counted as sales, so the VAT estimate stays at 0.
  EXPECT_EQ(estimationDeLaPeriode(*store, tva, avril, {"is"}), 0);  // no sales in April
  Obligation fixe = active("patente");
  fixe.montantFixe = 42'000;
  EXPECT_EQ(estimationDeLaPeriode(*store, fixe, avril, {}), 42'000);
  // Compared with the function rather than a figure: what matters is that the estimate takes the
  // month of `debut` and leaves the obligation's own base and fixed amount aside.
  EXPECT_EQ(estimationDeLaPeriode(*store, active("salaires"), avril, {}),
            salairesAReverser(*store, "2026-04"));
}

TEST_F(ImpotsStoreTest, LaRemiseDeLaPaieNEstPasUneChargeEtSoldeLaDetteSociale) {
  // The net pay of 94,400 is the gross of 100,000 less 5,600 withheld. The withholding and the
  // employer's 16,000 remain owed, 21,600 in all, while the profit bears gross plus employer
  // charges, 116,000.
  Operation salaire;
  salaire.type = "salaire";
  salaire.compteId = "caisse";
  salaire.montant = 94'400;
  salaire.brut = 100'000;
  salaire.retenuesSociales = 5'600;
  salaire.chargesPatronales = 16'000;
  salaire.periode = "2026-04";
  salaire.date = "2026-04-30T10:00:00.000Z";
  enregistrerOperation(*store, horloge, salaire);
  // Both figures are lambdas because they are read before and after the remittance. The range ends
  // on 1 June so that it includes the payment, dated 20 May by the clock.
  const auto dette = [&] {
    return etatsFinanciers(*store, "2026-01-01", "2026-06-01").bilan.passif.dettesFiscalesSociales;
  };
  const auto benefice = [&] {
    return beneficeEnregistre(*store, "2026-01-01", "2026-06-01", obligationsImpotBenefice(*store))
        .benefice;
  };
  ASSERT_EQ(dette(), 21'600);
  const std::int64_t avant = benefice();
  EXPECT_EQ(avant, -116'000);

  enregistrerObligations(*store, horloge,
                         json::array({{{"id", "salaires"}, {"actif", true}, {"depuis", ""}}}));
  const Obligation paie = lireObligations(*store)[0];
  // Pays exactly the debt. Category 43 makes it settle that debt; under a charge account the same
  // 21,600 would be deducted from the profit a second time.
  const Operation op = payerImpot(*store, horloge, paie, "2026-04", 21'600, "caisse");
  EXPECT_EQ(op.categorie, "43");
  EXPECT_EQ(dette(), 0);
  EXPECT_EQ(benefice(), avant);
  const DetailBenefice d =
      beneficeEnregistre(*store, "2026-01-01", "2026-06-01", obligationsImpotBenefice(*store));
  // The remittance must appear neither among the expenses nor as profit tax, which rules out two
  // errors that an unchanged total could hide.
  EXPECT_EQ(d.depenses, 0);
  EXPECT_EQ(d.impotsBenefice, 0);
}

TEST_F(ImpotsStoreTest, LeCalendrierJsonSuitLaListeEnCoursDeSaisie) {
  // Ticked on the page, not saved: the calendar is that of the edited list.
  const std::vector<Obligation> saisies = obligationsSaisies(
      *store, json::array({{{"id", "tva"}, {"actif", true}}}), aujourdhui(horloge));
  // obligationsSaisies checks and completes the list without saving it, so the store still has
  // none.
  EXPECT_FALSE(store->texte(cles::obligations).has_value());
  ASSERT_EQ(saisies.size(), 1u);
  EXPECT_EQ(saisies[0].depuis, "2026-04-01");
  const json calendrier = calendrierJson(*store, saisies, aujourdhui(horloge));
  // The start filled in, 2026-04-01, leaves April and the running month of May.
  ASSERT_EQ(calendrier.size(), 2u);
  EXPECT_EQ(calendrier[0]["periode"], "2026-04");
  EXPECT_EQ(calendrier[0]["etat"], "en-retard");
  EXPECT_EQ(calendrier[0]["echeance"], "2026-05-15");
  EXPECT_EQ(calendrier[0]["payable"], true);
  EXPECT_EQ(calendrier[1]["etat"], "a-venir");
  EXPECT_EQ(calendrier[1]["enCours"], true);
  EXPECT_EQ(calendrier[1]["payable"], false);
}

TEST_F(ImpotsStoreTest, LeCalendrierEstTrieParDateLimite) {
  enregistrerObligations(
      *store, horloge,
      json::array({{{"id", "is"}, {"actif", true}, {"depuis", "2025-01-01"}},
                   {{"id", "patente"}, {"actif", true}, {"depuis", "2025-01-01"}},
                   {{"id", "tva"}, {"actif", true}, {"depuis", "2026-03-01"}}}));
  // The list was saved with the profit tax first, so the order below can only come from the sort
  // by deadline. The 2026 yearly rows are present although running, and come last because they are
  // due in 2027.
  std::vector<std::string> ordre;
  for (const LigneCalendrier& l : calendrierFiscal(*store, lireObligations(*store), "2026-05-20")) {
    ordre.push_back(l.periode.obligationId + " " + l.periode.periode + " " + l.periode.echeance);
  }
  EXPECT_EQ(ordre, (std::vector<std::string>{
                       "patente 2025 2026-03-31",
                       "tva 2026-03 2026-04-15",
                       "is 2025 2026-04-30",
                       "tva 2026-04 2026-05-15",
                       "tva 2026-05 2026-06-15",
                       "patente 2026 2027-03-31",
                       "is 2026 2027-04-30",
                   }));
}

TEST_F(ImpotsStoreTest, LesRappelsDisentLesEcheancesPasseesEtProchesDesPeriodesNonPayees) {
  enregistrerObligations(
      *store, horloge,
      json::array({{{"id", "tva"}, {"actif", true}, {"depuis", "2025-10-01"}},
                   {{"id", "patente"}, {"actif", true}, {"depuis", ""}, {"montantFixe", 9'000}},
                   {{"id", "is"}, {"actif", false}, {"depuis", "2020-01-01"}}}));
  // The patente ticked on 20 May starts in April: nothing of it is owed yet; the profit tax is
  // not ticked.
  payerImpot(*store, horloge, lireObligations(*store)[0], "2026-02", 100, "caisse");
  // The day is passed in directly, so the cases move through May and June while the saved list and
  // the payment stay as they are.
  const auto rappels = [&](const char* jour) {
    std::vector<std::string> r;
    for (const RappelFiscal& x : rappelsFiscaux(*store, jour)) {
      r.push_back(x.periode.obligationId + " " + x.periode.periode + " " + x.niveau);
    }
    return r;
  };
  struct Cas {
    const char* jour;
    std::vector<std::string> attendus;
  };
  // February is missing from each case because it is paid. On 1 June the month of May has ended,
  // but its deadline of the 15th is fourteen days away, beyond the seven-day notice, so it is not
  // listed yet.
  const std::vector<Cas> cas = {
      // Six months back: October is out, February paid, April due in 7 days, May running.
      {"2026-05-08",
       {"tva 2025-11 urgent", "tva 2025-12 urgent", "tva 2026-01 urgent", "tva 2026-03 urgent",
        "tva 2026-04 attention"}},
      // The 15th itself is not passed yet.
      {"2026-05-15",
       {"tva 2025-11 urgent", "tva 2025-12 urgent", "tva 2026-01 urgent", "tva 2026-03 urgent",
        "tva 2026-04 attention"}},
      {"2026-05-16",
       {"tva 2025-11 urgent", "tva 2025-12 urgent", "tva 2026-01 urgent", "tva 2026-03 urgent",
        "tva 2026-04 urgent"}},
      // From June on, November is more than six months back.
      {"2026-06-01",
       {"tva 2025-12 urgent", "tva 2026-01 urgent", "tva 2026-03 urgent", "tva 2026-04 urgent"}},
      // Eight days before the deadline of April: not yet.
      {"2026-05-07",
       {"tva 2025-11 urgent", "tva 2025-12 urgent", "tva 2026-01 urgent", "tva 2026-03 urgent"}},
  };
  for (const Cas& c : cas) EXPECT_EQ(rappels(c.jour), c.attendus) << c.jour;
  const std::vector<RappelFiscal> r = rappelsFiscaux(*store, "2026-05-08");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0].nom, parDefaut("tva").nom);
  // The store holds no sales, so the reminder appears with an estimate of 0: it depends on the
  // unpaid period and its deadline, not on an amount.
  EXPECT_EQ(r[0].estimation, 0);
}

}  // namespace
}  // namespace kelvo
