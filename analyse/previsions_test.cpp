/*
 * Checks the forecast at two levels. The pure functions (months, averages, projection) are run on
 * hand-built flows and tables of cases with amounts worked out by hand, while the fixture opens a
 * real store in a temporary folder for loans, accounts and events. Between the two, random shops
 * check that the averages read from the summaries equal those computed from the flows. Refusals
 * are compared by their exact message, so changing a message in the code means changing it here
 * too.
 */
#include "analyse/previsions.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "finances/prets.hpp"
#include "finances/test_boutique.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Turns a refusal into its message, so one comparison covers both whether the call was refused and
// why. Only ErreurMetier is caught: an exception of an unrelated type escapes and fails the test.
template <class F>
std::string refus(F&& f) {
  try {
    f();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  return "(accepté)";
}

// The account is fixed because the averages look only at the date, the nature and the amount.
Flux flux(std::string date, std::string nature, std::int64_t montant) {
  Flux f;
  f.date = std::move(date);
  f.nature = std::move(nature);
  f.montant = montant;
  f.compteId = "caisse";
  return f;
}

// Keeps only the end balances, so a case can state its expected result as a short list.
std::vector<std::int64_t> soldes(const std::vector<MoisPrevu>& mois) {
  std::vector<std::int64_t> s;
  for (const MoisPrevu& m : mois) s.push_back(m.solde);
  return s;
}

TEST(MoisApres, CrossesYearsBothWaysAndRefusesWhatIsNoMonth) {
  EXPECT_EQ(moisApres("2026-11", 3), "2027-02");
  EXPECT_EQ(moisApres("2026-01", -3), "2025-10");
  EXPECT_EQ(moisApres("2026-05", 0), "2026-05");
  // Each text breaks a different rule: month above 12, month 00, too short, too long, right shape
  // without digits, and empty.
  for (const char* faux : {"2026-13", "2026-00", "2026-5", "26-05-01", "abcd-ef", ""}) {
    EXPECT_FALSE(estUnMois(faux)) << faux;
    EXPECT_EQ(moisApres(faux, 1), "") << faux;
  }
}

// Flows sit right at both ends of the window, and the natures to ignore carry large amounts, so a
// slip in either rule shifts an average visibly. Counting the December sale, for example, would
// raise the money in from 111 000 to 411 000.
TEST(MoyennesMensuelles, EachNatureGoesToItsTotalInsideTheThreeMonthsOnly) {
  // Window for April 2026: from 2026-01-01 included to 2026-04-01 excluded.
  const std::vector<Flux> liste{
      flux("2025-12-31T23:59:59.999Z", "vente", 900'000),  // before the window
      flux("2026-01-01T00:00:00.000Z", "vente", 300'000),
      flux("2026-02-10T10:00:00.000Z", "vente", -30'000),  // a refund lowers the money in
      flux("2026-02-11T10:00:00.000Z", "encaissement", 60'000),
      flux("2026-02-12T10:00:00.000Z", "achat", -90'000),
      flux("2026-02-13T10:00:00.000Z", "paiement-fournisseur", -30'000),
      flux("2026-02-14T10:00:00.000Z", "depense", -45'000),
      flux("2026-02-15T10:00:00.000Z", "ecart-caisse", -3'000),
      flux("2026-02-16T10:00:00.000Z", "ecart-caisse", 1'000),
      flux("2026-02-17T10:00:00.000Z", "autre-recette", 2'000),
      flux("2026-02-18T10:00:00.000Z", "transfert", -500'000),
      flux("2026-02-18T10:00:00.000Z", "transfert", 500'000),
      flux("2026-02-19T10:00:00.000Z", "pret-recu", 1'000'000),
      flux("2026-02-20T10:00:00.000Z", "apport", 400'000),
      flux("2026-03-05T10:00:00.000Z", "echeance-pret", -150'000),
      flux("2026-03-31T23:59:59.999Z", "salaire", -12'000),
      flux("2026-04-01T00:00:00.000Z", "vente", 700'000),  // the month itself is left out
  };
  const MoyennesMensuelles m = moyennesMensuelles(liste, "2026-04");
  // (300 000 − 30 000 + 60 000 + 1 000 + 2 000) / 3 = 111 000.
  EXPECT_EQ(m.encaissementsMoyens, 111'000);
  // (90 000 + 30 000) / 3: amounts paid out are negative in the flows but positive in the
  // averages.
  EXPECT_EQ(m.achatsMoyens, 40'000);
  // (45 000 + 3 000 + 12 000) / 3.
  EXPECT_EQ(m.autresSortiesMoyennes, 20'000);
}

TEST(MoyennesMensuelles, RoundsEachThirdAndGivesNoOutflowForMoneyInOnly) {
  struct Cas {
    std::vector<Flux> flux;
    MoyennesMensuelles attendu;
  };
  // The second case gives 100 001 / 3 = 33 333.67, rounded up to 33 334. In the third, 2 / 3
  // becomes 1 for sales and for purchases, while 1 / 3 becomes 0 for the expense: the totals are
  // rounded separately.
  const std::vector<Cas> cas{
      {{}, {0, 0, 0}},
      {{flux("2026-03-01T08:00:00.000Z", "vente", 100'000),
        flux("2026-02-01T08:00:00.000Z", "encaissement", 1)},
       {33'334, 0, 0}},
      {{flux("2026-03-01T08:00:00.000Z", "vente", 2), flux("2026-01-09T08:00:00.000Z", "achat", -2),
        flux("2026-01-09T08:00:00.000Z", "depense", -1)},
       {1, 1, 0}},
  };
  for (std::size_t i = 0; i < cas.size(); ++i) {
    EXPECT_EQ(moyennesMensuelles(cas[i].flux, "2026-04"), cas[i].attendu) << i;
  }
}

TEST(Projeter, AppliesTheScenarioAndTheKnownItemsMonthByMonth) {
  // Without a scenario a month gains 100 000 - 40 000 - 30 000 = 30 000.
  const MoyennesMensuelles moyennes{100'000, 40'000, 30'000};
  struct Cas {
    const char* nom;
    std::int64_t solde;
    MoyennesMensuelles moyennes;
    std::vector<ElementConnu> connus;
    Scenario scenario;
    std::vector<std::int64_t> attendus;
  };
  // The monthly gains follow from these averages. Sales at -100 remove both money in and
  // purchases, leaving -30 000; charges at +50 turn 30 000 into 45 000 and leave 15 000; sales at
  // +15 give 115 000 - 46 000 - 30 000 = 39 000.
  const std::vector<Cas> cas{
      {"no history stays flat", 250'000, {}, {}, {}, {250'000, 250'000, 250'000}},
      {"no history moves only with known items",
       250'000,
       {},
       {{"2026-02", -100'000}, {"2026-03", 40'000}},
       {},
       {250'000, 150'000, 190'000}},
      {"plain averages", 0, moyennes, {}, {}, {30'000, 60'000, 90'000}},
      {"sales at -100 leave only the other outflows",
       0,
       moyennes,
       {},
       {-100, 0},
       {-30'000, -60'000, -90'000}},
      {"charges follow the charges scenario only",
       0,
       moyennes,
       {},
       {0, 50},
       {15'000, 30'000, 45'000}},
      {"sales + 15 moves money in and purchases",
       0,
       moyennes,
       {},
       {15, 0},
       {39'000, 78'000, 117'000}},
      {"an instalment in the third month lowers it from then on",
       100'000,
       {},
       {{"2026-03", -150'000}},
       {},
       {100'000, 100'000, -50'000}},
      {"an event beyond the horizon changes nothing",
       100'000,
       {},
       {{"2026-04", 500'000}, {"2025-12", 500'000}},
       {},
       {100'000, 100'000, 100'000}},
      {"two items of one month add up", 0, {}, {{"2026-02", 7}, {"2026-02", -2}}, {}, {0, 5, 5}},
  };
  // Three months from January 2026, so items dated 2025-12 or 2026-04 fall just outside on either
  // side.
  for (const Cas& c : cas) {
    const auto mois = projeter(c.solde, "2026-01", c.moyennes, c.connus, c.scenario, 3);
    EXPECT_EQ(soldes(mois), c.attendus) << c.nom;
    // Must stop the test on a wrong size, since mois[2] is read just below.
    ASSERT_EQ(mois.size(), 3u) << c.nom;
    EXPECT_EQ(mois[0].mois, "2026-01");
    EXPECT_EQ(mois[2].mois, "2026-03");
  }
  // The balance alone cannot tell which side moved, so the two amounts are checked separately
  // here.
  const auto apres = projeter(0, "2026-01", moyennes, {}, {-100, 0}, 1);
  EXPECT_EQ(apres[0].encaissements, 0);
  EXPECT_EQ(apres[0].decaissements, 30'000);
  // Index 2 is March, the third month: the instalment must appear there and not in the month
  // before.
  const auto echeance = projeter(100'000, "2026-01", {}, {{"2026-03", -150'000}}, {}, 12);
  EXPECT_EQ(echeance[2].connus, -150'000);
  EXPECT_EQ(echeance[1].connus, 0);
  EXPECT_EQ(echeance[11].mois, "2026-12");
  // A horizon of 0 gives an empty list, not a first month holding the opening balance.
  EXPECT_TRUE(projeter(5, "2026-01", moyennes, {}, {}, 0).empty());
}

// The balances run 100 000, -50 000, -60 000, then 440 000 to the end. The result must be
// December, the first month below zero, neither the lowest one (January) nor nothing because the
// last balance is positive.
TEST(Projeter, TheFirstNegativeMonthIsKeptWhenTheBalanceComesBack) {
  const auto mois =
      projeter(100'000, "2026-11", {},
               {{"2026-12", -150'000}, {"2027-01", -10'000}, {"2027-02", 500'000}}, {}, 6);
  const MoisPrevu* negatif = premierMoisNegatif(mois);
  ASSERT_NE(negatif, nullptr);
  EXPECT_EQ(negatif->mois, "2026-12");
  EXPECT_GT(mois.back().solde, 0);
  // Every balance is exactly 0 here, which must not count as negative. The temporary list lasts
  // until the end of the statement, long enough for the comparison.
  EXPECT_EQ(premierMoisNegatif(projeter(0, "2026-11", {}, {}, {}, 12)), nullptr);
}

// The averages read from the books' month summaries are those of the flows themselves, over
// shops of every kind of record, cancellations and account edits included.
TEST(MoyennesEnregistrees, EqualTheAveragesOfTheFlowsOverRandomShops) {
  // The seed and the month are printed on failure, so a failing shop can be replayed alone.
  for (std::uint64_t graine = 1; graine <= 12; ++graine) {
    Boutique boutique(graine);
    for (const Evenement& e : tirerEvenements(graine)) boutique.appliquer(e);
    const auto tous = fluxEnregistres(boutique.store());
    // Several of these windows cross a year: 2025-02 covers November 2024 to January 2025, and
    // 2027-01 covers October to December 2026.
    for (const char* mois : {"2025-01", "2025-02", "2025-04", "2025-09", "2026-01", "2026-06",
                             "2026-12", "2027-01", "2027-03"}) {
      EXPECT_EQ(moyennesEnregistrees(boutique.store(), mois), moyennesMensuelles(*tous, mois))
          << "graine " << graine << " mois " << mois;
    }
  }
}

// The order of the members matters: the time zone is set before horloge is computed from a local
// time, and the folder is declared before the store so that the store is destroyed first, while
// its folder still exists.
class PrevisionsStoreTest : public ::testing::Test {
 protected:
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  Horloge horloge = horlogeFixe(instantLocal(2026, 1, 5, 10, 0, 0));

  // With no interest and no fees, an instalment is simply the amount divided by the duration: 300
  // 000 over 3 months gives 100 000 each, which keeps the expected values easy to work out.
  Pret pret(std::int64_t montant, int duree, const char* premiere) {
    return enregistrerPret(*store, horloge,
                           {{"preteur", "BOA"},
                            {"compteId", "banque"},
                            {"montant", montant},
                            {"tauxAnnuel", 0},
                            {"dureeMois", duree},
                            {"methode", "annuites"},
                            {"premiereEcheance", premiere},
                            {"frais", 0},
                            {"note", ""}},
                           false);
  }
  // The stored text as it stands, or "(rien)" when there is none. Comparing it before and after a
  // call reveals a change to the list without going through the reading code under test.
  std::string empreinte() const {
    return store->texte(cles::evenementsPrevision).value_or("(rien)");
  }
};

// The first loan has instalments in February, March and April, and the single payment settles
// February. The second loan, cancelled, would add -90 000 in February if it were not skipped. The
// comparison of whole vectors also fixes the order, instalments before events.
TEST_F(PrevisionsStoreTest, KnownItemsAreTheUnpaidInstalmentsOfLiveLoansThenTheEvents) {
  const Pret paye = pret(300'000, 3, "2026-02-10");
  payerEcheance(*store, horloge, paye.id, "caisse");
  const Pret annule = pret(90'000, 1, "2026-02-10");
  json fiche = versJson(annule);
  // The loan is cancelled by rewriting its record with the flag set, which is the member
  // echeancesAPayer looks at.
  fiche["annule"] = true;
  enregistrerFiche(*store, cles::prets, fiche);
  enregistrerEvenementsPrevision(
      *store,
      json::array(
          {{{"id", "e1"}, {"mois", "2026-06"}, {"libelle", "Fête"}, {"montant", -250'000}}}));
  const std::vector<ElementConnu> attendus{
      {"2026-03", -100'000}, {"2026-04", -100'000}, {"2026-06", -250'000}};
  EXPECT_EQ(elementsConnus(*store), attendus);
}

// 70 000 of opening balance in the new account plus 5 000 received in "caisse" make 75 000. The
// 900 000 of the inactive account would stand out at once if it were counted.
TEST_F(PrevisionsStoreTest, MoneyAvailableCountsTheActiveAccountsOnly) {
  enregistrerCompte(*store, {{"nom", "Coffre"}, {"type", "caisse"}, {"soldeOuverture", 70'000}});
  enregistrerCompte(
      *store,
      {{"nom", "Ancien"}, {"type", "banque"}, {"soldeOuverture", 900'000}, {"actif", false}});
  Operation recette;
  recette.date = isoUtc(horloge.maintenantMs());
  recette.type = "autre-recette";
  recette.compteId = "caisse";
  recette.montant = 5'000;
  enregistrerOperation(*store, horloge, recette);
  EXPECT_EQ(argentDisponible(*store), 75'000);
}

TEST_F(PrevisionsStoreTest, EventsAreStoredInOrderWithAnIdAndAnAmountOfZeroWhenEmpty) {
  // March is given before February, so a list sorted by month on the way would be noticed. The
  // second event has no id, an empty label and a null amount, and all three must be accepted.
  const auto liste = enregistrerEvenementsPrevision(
      *store,
      json::array(
          {{{"id", "a"}, {"mois", "2026-03"}, {"libelle", "Subvention"}, {"montant", 500'000.4}},
           {{"mois", "2026-02"}, {"libelle", ""}, {"montant", nullptr}}}));
  const auto lus = lireEvenementsPrevision(*store);
  ASSERT_EQ(lus.size(), 2u);
  EXPECT_EQ(lus[0].id, "a");
  // 500 000.4 is rounded to a whole amount before it is stored.
  EXPECT_EQ(lus[0].montant, 500'000);
  EXPECT_EQ(lus[1].mois, "2026-02");
  EXPECT_EQ(lus[1].montant, 0);
  EXPECT_FALSE(lus[1].id.empty());
  // The id drawn during the save must be the one returned, otherwise the caller would hold an id
  // the store does not know.
  EXPECT_EQ(liste[1].id, lus[1].id);
  // An empty list clears them.
  enregistrerEvenementsPrevision(*store, json::array());
  EXPECT_TRUE(lireEvenementsPrevision(*store).empty());
}

TEST_F(PrevisionsStoreTest, AnyBadEventRefusesTheWholeListAndWritesNothing) {
  // Something is stored first, so that both an erased list and a replaced one would differ from
  // the text kept in avant.
  enregistrerEvenementsPrevision(*store, json::array({{{"id", "x"}, {"mois", "2026-01"}}}));
  const std::string avant = empreinte();
  const json bon{{"id", "b"}, {"mois", "2026-02"}, {"libelle", "ok"}, {"montant", 1}};
  // Puts a valid event first, then a copy with one member changed. Except when the id itself is
  // changed, both share the id "b"; the expected message still appears because duplicates are
  // checked after the members.
  const auto avec = [&](const char* membre, json valeur) {
    json e = bon;
    e[membre] = std::move(valeur);
    return json::array({bon, e});
  };
  json tropLongue = json::array();
  // One more than the maximum, each event being valid in itself, so only the count can cause the
  // refusal.
  for (int i = 0; i < 201; ++i) tropLongue.push_back({{"mois", "2026-01"}});
  struct Cas {
    json liste;
    std::string message;
  };
  // The texts of 201 characters and the amounts 1 beyond 1e12 sit just past the limits, and the
  // last block of the test covers the limits themselves.
  const std::vector<Cas> cas{
      {json::object(), "La liste des événements est invalide."},
      {nullptr, "La liste des événements est invalide."},
      {tropLongue, "Vous ne pouvez pas prévoir plus de 200 événements."},
      {json::array({bon, 3}), "Un événement est invalide."},
      {avec("id", 7), "Un événement est invalide."},
      {avec("id", std::string(201, 'i')), "Un événement est invalide."},
      {json::array({bon, bon}), "Deux événements portent le même identifiant."},
      {avec("mois", "2026-13"), "Indiquez le mois de l'événement (AAAA-MM)."},
      {avec("mois", "2026-02-01"), "Indiquez le mois de l'événement (AAAA-MM)."},
      {avec("mois", nullptr), "Indiquez le mois de l'événement (AAAA-MM)."},
      {avec("libelle", std::string(201, 'l')), "Le libellé ne peut dépasser 200 caractères."},
      {avec("libelle", json::array()), "Un événement est invalide."},
      {avec("montant", "12"), "Le montant n'est pas un nombre."},
      {avec("montant", 1e12 + 1), "Le montant ne peut dépasser 1 000 000 000 000."},
      {avec("montant", -1e12 - 1), "Le montant ne peut dépasser 1 000 000 000 000."},
  };
  for (const Cas& c : cas) {
    // Most cases keep a valid event ahead of the bad one: nothing of the list may be kept.
    EXPECT_EQ(refus([&] { enregistrerEvenementsPrevision(*store, c.liste); }), c.message)
        << c.liste.dump().substr(0, 80);
    // Checked after each case, so a partial write is reported at the case that caused it.
    EXPECT_EQ(empreinte(), avant);
  }
  // The bounds themselves are accepted.
  json limites =
      json::array({{{"mois", "2026-02"}, {"montant", -1e12}},
                   {{"mois", "2026-02"}, {"montant", 1e12}, {"libelle", std::string(200, 'l')}}});
  // The two events share a month and have no id: the month may repeat, and the ids drawn must
  // differ for the list to pass.
  EXPECT_EQ(refus([&] { enregistrerEvenementsPrevision(*store, limites); }), "(accepté)");
}

}  // namespace
}  // namespace kelvo
