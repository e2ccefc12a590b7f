/*
 * Checks that supplier purchases, supplier payments and the resulting debts are computed, stored
 * and shown with matching figures. Some tests call pure functions on records built in memory,
 * others use a temporary SQLite store with a fixed clock, and the last group calls the route
 * handlers on that same fixture. A purchase goes from entry to numbered record and then to stock
 * movements, so a refusal writes nothing while a failure between the two steps leaves the record.
 * Lists come back newest first, which is why front() reads the latest write. Expected numbers
 * depend on earlier writes in the same test.
 */
#include "vente/achats.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "stock/articles.hpp"
#include "stock/magasins.hpp"
#include "stock/mouvements.hpp"
#include "vente/achats_index.hpp"
#include "vente/fournisseurs.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Derives the label from the id, so "a" is labelled "Article a"; neither has to exist in the
// catalogue, which the service functions accept and the routes do not.
LigneAchat ligne(std::string article, double quantite, std::int64_t prix) {
  return {article, "Article " + article, quantite, prix};
}

// Builds a record directly, bypassing the store and its checks, for the tests of debts and monthly
// sums. Number, lines and store keep their defaults, so total and paid amount are taken as given
// and need not agree with any line.
Achat achatDe(std::string id, std::string fournisseur, std::string date, std::int64_t total,
              std::int64_t paye, std::optional<std::string> echeance = std::nullopt) {
  Achat a;
  a.id = id;
  a.fournisseurId = std::move(fournisseur);
  a.date = std::move(date);
  a.total = total;
  a.paye = paye;
  a.echeance = std::move(echeance);
  return a;
}

// Leaves date and mode at their defaults. The debt calculation works from supplier and amount
// alone, and when such a payment is recorded its empty date is filled from the clock.
PaiementFournisseur paiementDe(std::string fournisseur, double montant) {
  PaiementFournisseur p;
  p.fournisseurId = std::move(fournisseur);
  p.montant = montant;
  return p;
}

// Throws the refusal's sentence, or "" when the call succeeded.
template <class F>
std::string refus(F&& appel) {
  // Only ErreurMetier counts as a refusal. Another kind of exception leaves this helper and fails
  // the test, instead of being compared as if it were a sentence meant for the user.
  try {
    appel();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  return "";
}

// GoogleTest builds a new fixture for each test, so folder, database and numbering start afresh.
// The constructor body needs store and horloge, which are ready because members are initialised
// before it runs.
class AchatsTest : public ::testing::Test {
 protected:
  AchatsTest() {
    // This is the first supplier written, so it takes the code FOU-0001 and the next one created
    // in a test gets FOU-0002.
    fournisseur = enregistrerFournisseur(*store, horloge, {{"nom", "Sahel Distribution"}}).id;
  }

  // The fixture's supplier buying 10 × 1 000 of "a" and 5 × 2 000 of "b".
  SaisieAchat saisieType(std::int64_t frais, std::int64_t paye, std::string mode = "Espèces") {
    // The goods are worth 10 × 1 000 + 5 × 2 000 = 20 000, so fees of 1 000 give the total of 21
    // 000 seen in many tests and raise unit costs by 5 %.
    SaisieAchat s;
    s.fournisseurId = fournisseur;
    s.magasinId = "principal";
    s.lignes = {ligne("a", 10, 1000), ligne("b", 5, 2000)};
    s.frais = frais;
    s.paye = paye;
    s.mode = std::move(mode);
    return s;
  }

  // Returns a copy, so a list taken before a later write stays as it was and the test must call
  // again to see new movements.
  std::vector<Mouvement> mouvements() const { return *lireMouvements(*store); }

  // Makes the database refuse every new movement of the given type from now on.
  void refuserMouvements(const char* type) {
    // A second connection to the same file is enough: the trigger is part of the database schema,
    // so it also fires for inserts made through the store. A failing ASSERT here only leaves this
    // helper, not the calling test.
    sqlite3* base = nullptr;
    ASSERT_EQ(sqlite3_open((dossier / "kelvo.sqlite").c_str(), &base), SQLITE_OK);
    // The pattern includes the quotes around the type, so "achat" does not also match
    // "annulation-achat". It relies on the JSON being stored without a space after the colon.
    // RAISE(ABORT) makes the insert fail with an error.
    const std::string sql = std::string(
                                "CREATE TRIGGER refus BEFORE INSERT ON fiches WHEN NEW.json "
                                "LIKE '%\"type\":\"") +
                            type + "\"%' BEGIN SELECT RAISE(ABORT, 'plein'); END;";
    ASSERT_EQ(sqlite3_exec(base, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(base);
  }

  // Declaration order matters: the time zone is set before anything else is built, and the folder
  // exists before the store opens a file in it. Destruction runs in reverse, so the store is
  // released before the folder.
  FuseauTemporaire fuseau{"UTC"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // 2025-03-14T09:26:53.589Z
  Horloge horloge = horlogeFixe(1741944413589);
  // Id of the supplier written by the constructor, not its name or code.
  std::string fournisseur;
};

// The landed cost spreads the fees over the lines in proportion to their value and brings them
// back to one unit. With fees of 1 000 on goods of 20 000, "a" carries 500 over 10 units, hence 1
// 050, and "b" carries 500 over 5 units, hence 2 100.
TEST(CoutsDeRevient, RepartissentLesFraisSelonLaValeurDesLignes) {
  struct Cas {
    const char* nom;
    std::vector<LigneAchat> lignes;
    double frais;
    std::int64_t total;
    std::vector<double> couts;
  };
  // The edge cases fix the following rules. With goods worth 0 there is no share to compute, so
  // the fees count in the total but not in the costs. A line of quantity 0 costs 0 and carries no
  // fees, so "b" takes all 100: (200 + 100) / 2 = 150. Negative fees are left out of the total yet
  // lower the cost: (200 − 50) / 2 = 75.
  const std::vector<Cas> cas = {
      {"frais au prorata", {ligne("a", 10, 1000), ligne("b", 5, 2000)}, 1000, 21000, {1050, 2100}},
      {"prix nuls: frais non répartis", {ligne("a", 10, 0), ligne("b", 5, 0)}, 500, 500, {0, 0}},
      {"sans frais", {ligne("a", 3, 700)}, 0, 2100, {700}},
      {"quantité nulle", {ligne("a", 0, 900), ligne("b", 2, 100)}, 100, 300, {0, 150}},
      {"frais négatifs hors total", {ligne("a", 2, 100)}, -50, 200, {75}},
      {"quantité décimale", {ligne("a", 2.5, 1000)}, 1, 2501, {1000.4}},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(totalAchat(c.lignes, c.frais), c.total) << c.nom;
    const std::vector<double> couts = coutsDeRevient(c.lignes, c.frais);
    // The sizes must agree before the loop indexes both lists, hence ASSERT, which ends the test,
    // rather than EXPECT.
    ASSERT_EQ(couts.size(), c.couts.size()) << c.nom;
    // Costs are fractions held as doubles, such as 2 501 / 2.5 = 1 000.4, so they are compared
    // within a tolerance while totals must match exactly.
    for (std::size_t i = 0; i < couts.size(); ++i) EXPECT_NEAR(couts[i], c.couts[i], 1e-9) << c.nom;
  }
}

// An amount left empty means "nothing paid" on credit and "all paid" in the other modes, so the
// mode decides the debt when the user types nothing.
TEST(MontantsAchat, LeMontantVideDependDuMode) {
  const std::vector<LigneAchat> lignes = {ligne("a", 10, 1000), ligne("b", 5, 2000)};
  struct Cas {
    const char* mode;
    std::optional<double> saisi;
    std::int64_t paye;
  };
  // An entered amount wins over the mode, then is rounded and kept between 0 and the total: 25 000
  // becomes 21 000, 5 000.4 becomes 5 000 and −10 becomes 0. A typed 0 differs from an empty
  // field, so "Mobile money" with 0 stays entirely owed.
  const std::vector<Cas> cas = {
      {"Crédit", std::nullopt, 0}, {"Espèces", std::nullopt, 21000},
      {"Banque", 25000, 21000},    {"Crédit", 5000.4, 5000},
      {"Espèces", -10, 0},         {"Mobile money", 0, 0},
  };
  for (const Cas& c : cas) {
    const MontantsAchat m = montantsAchat(lignes, 1000, c.mode, c.saisi);
    EXPECT_EQ(m.total, 21000) << c.mode;
    // The −1 only labels an empty amount in the failure message and takes no part in the
    // comparison.
    EXPECT_EQ(m.paye, c.paye) << c.mode << " " << c.saisi.value_or(-1);
    EXPECT_EQ(m.dette, 21000 - c.paye) << c.mode;
  }
}

TEST_F(AchatsTest, UnAchatEntreEnStockAuCoutDeRevientALaDateDeLAchat) {
  // 10 already in stock at 900: the purchase's landed cost is averaged in.
  mouvementManuel(*store, horlogeFixe(1741000000000), "a", "principal", 10, "initial", 900, "");
  // The goods are worth 20 000 and the fees 1 000, so the movements must carry unit costs of 1 050
  // and 2 100 rather than the prices paid.
  const Achat achat = enregistrerAchat(*store, horloge, saisieType(1000, 0, "Crédit"));

  EXPECT_EQ(achat.numero, "ACH-2025-000001");
  EXPECT_EQ(achat.date, "2025-03-14T09:26:53.589Z");
  EXPECT_EQ(achat.total, 21000);
  EXPECT_FALSE(achat.annule);
  ASSERT_EQ(lireAchats(*store)->size(), 1u);
  EXPECT_EQ(lireAchats(*store)->front().id, achat.id);

  const std::vector<Mouvement> liste = mouvements();
  // Three movements: the two of the purchase in the order of its lines, then the older manual
  // entry at the end. The loop below checks only the first two.
  ASSERT_EQ(liste.size(), 3u);
  struct Attendu {
    const char* article;
    double quantite;
    double cout;
  };
  const Attendu attendus[] = {{"a", 10, 1050}, {"b", 5, 2100}};
  for (std::size_t i = 0; i < 2; ++i) {
    const Mouvement& m = liste[i];
    EXPECT_EQ(m.articleId, attendus[i].article);
    EXPECT_EQ(m.type, "achat");
    EXPECT_EQ(m.quantite, attendus[i].quantite);
    EXPECT_DOUBLE_EQ(m.coutUnitaire, attendus[i].cout);
    EXPECT_EQ(m.magasinId, "principal");
    EXPECT_EQ(m.reference, "ACH-2025-000001");
    EXPECT_EQ(m.note, "");
    // The movements take the purchase's own date, so stock and purchase fall on the same instant.
    EXPECT_EQ(m.date, achat.date);
  }
  EXPECT_DOUBLE_EQ(coutMoyen(liste, "a"), 975);  // (10 × 900 + 10 × 1 050) / 20
  // "b" had no stock before, so its average is the landed cost itself.
  EXPECT_DOUBLE_EQ(coutMoyen(liste, "b"), 2100);
  EXPECT_DOUBLE_EQ(stockDisponible(liste, "a"), 20);

  // The number continues within the year, which shows that the counter moves by one per purchase
  // and not per movement or line.
  EXPECT_EQ(enregistrerAchat(*store, horloge, saisieType(0, 0)).numero, "ACH-2025-000002");
}

// Covers the link between the amount kept as paid and the due date: a purchase paid in full has
// none, and one with something left to pay gets one when the caller gave none.
TEST_F(AchatsTest, LePayeEstBorneEtLEcheanceSuitCeQuiResteDu) {
  // 25 000 handed over for a total of 21 000 is recorded as 21 000; the difference is not stored
  // as an advance to the supplier.
  const Achat tropPaye = enregistrerAchat(*store, horloge, saisieType(1000, 25000));
  EXPECT_EQ(tropPaye.paye, 21000);
  EXPECT_FALSE(tropPaye.echeance.has_value());

  const Achat credit = enregistrerAchat(*store, horloge, saisieType(1000, 0, "Crédit"));
  EXPECT_EQ(credit.paye, 0);
  // With no date supplied, the due date falls 30 days after the purchase: 14 March plus 30 days is
  // 13 April. It is a plain day without a time.
  EXPECT_EQ(credit.echeance, "2025-04-13");

  // A negative payment is brought up to 0 instead of being refused, so the whole total stays owed.
  SaisieAchat negatif = saisieType(1000, -300);
  negatif.echeance = "2025-05-01";  // a due date chosen by the caller is kept
  EXPECT_EQ(enregistrerAchat(*store, horloge, negatif).paye, 0);
  EXPECT_EQ(lireAchats(*store)->front().echeance, "2025-05-01");

  // The fully paid purchase adds nothing, so two purchases of 21 000 remain and the supplier is
  // owed 42 000. Of their two due dates, 13 April and 1 May, the nearer is reported.
  const DettesFournisseurs dettes = dettesFournisseurs(*lireAchats(*store), {});
  EXPECT_DOUBLE_EQ(dettes.at(fournisseur).du, 42000);
  EXPECT_EQ(dettes.at(fournisseur).echeance, "2025-04-13");
}

// Refusals of the entry itself. The message depends on which part is wrong, and one bad line is
// enough to refuse the whole purchase even when the others are valid.
TEST_F(AchatsTest, UnAchatInvalideEstRefuseSansRienEcrire) {
  struct Cas {
    const char* nom;
    std::string fournisseurId;
    std::vector<LigneAchat> lignes;
    const char* message;
  };
  // The not-a-number case is listed apart from 0 and −2 because each ordering comparison with NaN
  // is false: a test written only as "quantity ≤ 0" would let it pass.
  const std::vector<Cas> cas = {
      {"sans fournisseur", "", {ligne("a", 1, 10)}, kMessageChoisirFournisseur},
      {"fournisseur inconnu", "inconnu", {ligne("a", 1, 10)}, kMessageChoisirFournisseur},
      {"aucune ligne", fournisseur, {}, kMessageLignesAchat},
      {"quantité nulle", fournisseur, {ligne("a", 1, 10), ligne("b", 0, 10)}, kMessageLignesAchat},
      {"quantité négative", fournisseur, {ligne("a", -2, 10)}, kMessageLignesAchat},
      {"quantité non nombre",
       fournisseur,
       {ligne("a", std::numeric_limits<double>::quiet_NaN(), 10)},
       kMessageLignesAchat},
      {"prix négatif", fournisseur, {ligne("a", 1, -1)}, kMessageLignesAchat},
  };
  // Starts from an accepted entry and replaces only supplier and lines, so the refusal cannot come
  // from the store, the mode or the fees.
  for (const Cas& c : cas) {
    SaisieAchat s = saisieType(0, 0);
    s.fournisseurId = c.fournisseurId;
    s.lignes = c.lignes;
    EXPECT_EQ(refus([&] { enregistrerAchat(*store, horloge, s); }), c.message) << c.nom;
  }
  // Checked once after the loop: a write by one of the refused cases would still be there.
  EXPECT_TRUE(lireAchats(*store)->empty());
  EXPECT_TRUE(mouvements().empty());
  // A free purchase is still a purchase: prices of 0 are allowed.
  EXPECT_EQ(refus([&] {
              SaisieAchat s = saisieType(0, 0);
              // One unit at price 0, so the total is 0 as well; the quantity is what has to be
              // above 0.
              s.lignes = {ligne("a", 1, 0)};
              enregistrerAchat(*store, horloge, s);
            }),
            "");
}

// What the purchase form cannot produce is refused before anything is written: the bounds of
// each line and of the whole, the modes, a store or a service. An article the catalogue does
// not hold is let through here, as a restored file may name one.
TEST_F(AchatsTest, HorsBornesModeInconnuEtServiceSontRefusesSansRienEcrire) {
  // The service must exist in the catalogue, as its type and name are read from there: the
  // expected sentence quotes "Livraison" while the line is labelled "Article b".
  const std::string service =
      enregistrerArticle(*store, horloge, {{"nom", "Livraison"}, {"type", "service"}}).id;
  // Each case changes a valid entry in place through a function, which lets it alter one field of
  // one line without rebuilding the rest.
  struct Cas {
    const char* nom;
    std::function<void(SaisieAchat&)> changer;
    std::string message;
  };
  // Most values sit just past a bound, such as 10^9 + 1 units or 201 characters. Fees of 999 999
  // 990 000 are acceptable alone, but with goods of 20 000 the total reaches 1 000 000 010 000 and
  // passes 10^12.
  const std::vector<Cas> cas = {
      {"quantité au-delà", [](SaisieAchat& s) { s.lignes[0].quantite = 1e9 + 1; },
       "La quantité ne peut dépasser 1 000 000 000."},
      {"prix au-delà", [](SaisieAchat& s) { s.lignes[1].prixUnitaire = 1'000'000'000'001; },
       "Le prix unitaire ne peut dépasser 1 000 000 000 000."},
      {"libellé trop long", [](SaisieAchat& s) { s.lignes[0].libelle = std::string(201, 'r'); },
       "Le libellé ne peut dépasser 200 caractères."},
      {"frais négatifs", [](SaisieAchat& s) { s.frais = -1; },
       "Le montant des frais d'approche doit être un nombre positif ou nul."},
      {"frais du plus grand entier",
       [](SaisieAchat& s) { s.frais = std::numeric_limits<std::int64_t>::max(); },
       "Le montant des frais d'approche ne peut dépasser 1 000 000 000 000."},
      // Each line within the bounds, their product beyond 64 bits: summed as reals, refused.
      {"total au-delà",
       [](SaisieAchat& s) {
         // Each product is 10^21, while a signed 64-bit integer stops near 9.2 × 10^18, so
         // multiplying as integers would overflow before the bound could be compared.
         s.lignes = {ligne("a", 1e9, 1'000'000'000'000), ligne("b", 1e9, 1'000'000'000'000)};
       },
       "Le total ne peut dépasser 1 000 000 000 000."},
      {"frais qui passent le total au-delà", [](SaisieAchat& s) { s.frais = 999'999'990'000; },
       "Le total ne peut dépasser 1 000 000 000 000."},
      {"mode inconnu", [](SaisieAchat& s) { s.mode = "Chèque"; }, kMessageModePaiement},
      {"mode vide", [](SaisieAchat& s) { s.mode.clear(); }, kMessageModePaiement},
      {"note trop longue", [](SaisieAchat& s) { s.note = std::string(2001, 'n'); },
       "La note ne peut dépasser 2000 caractères."},
      {"magasin inconnu", [](SaisieAchat& s) { s.magasinId = "ailleurs"; }, "Magasin introuvable."},
      {"service", [&](SaisieAchat& s) { s.lignes[1].articleId = service; },
       "Un service ne s'achète pas en stock : Livraison."},
  };
  for (const Cas& c : cas) {
    // The entry is rebuilt for each case, so one change never carries over to the next.
    SaisieAchat s = saisieType(1000, 0);
    c.changer(s);
    EXPECT_EQ(refus([&] { enregistrerAchat(*store, horloge, s); }), c.message) << c.nom;
  }
  EXPECT_TRUE(lireAchats(*store)->empty());
  EXPECT_TRUE(mouvements().empty());
  // At the bounds themselves, the purchase is written: 10^12 in all, fees included.
  SaisieAchat s = saisieType(0, 0, "Crédit");
  // The first line uses the largest quantity allowed, and 10^9 × 999 gives 999 000 000 000. The
  // second adds 999 000 000.
  s.lignes = {ligne("a", 1e9, 999), ligne("b", 1, 999'000'000)};
  // Leaves fees of 1 000 000, which brings the total to exactly 10^12 and shows that the bound is
  // inclusive.
  s.frais = 1'000'000'000'000 - 999'000'000'000 - 999'000'000;
  EXPECT_EQ(enregistrerAchat(*store, horloge, s).total, 1'000'000'000'000);
}

// The purchase is written before its movements and is not taken back when they fail. The caller
// learns of it through ErreurStockage, a different type from the refusals, because the record
// exists at that point.
TEST_F(AchatsTest, DesMouvementsRefusesLaissentLAchatEtLeSignalent) {
  // Set after the fixture has been built and limited to one type, so the purchase record itself
  // can still be written.
  refuserMouvements("achat");
  EXPECT_THROW(enregistrerAchat(*store, horloge, saisieType(1000, 0)), ErreurStockage);
  ASSERT_EQ(lireAchats(*store)->size(), 1u);
  EXPECT_EQ(lireAchats(*store)->front().total, 21000);
  EXPECT_TRUE(mouvements().empty());
}

TEST_F(AchatsTest, UnAchatRefuseParLeStockageNEcritRien) {
  // The permission is removed while the fixture's store still has the file open, so the store has
  // to be opened again to notice it.
  std::filesystem::permissions(dossier / "kelvo.sqlite", std::filesystem::perms::owner_read);
  store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Opening a file that cannot be written succeeds in read-only mode instead of throwing. ASSERT
  // stops the test where the permission has no effect, as for the root user, because the checks
  // below would then mean nothing.
  ASSERT_TRUE(store->lectureSeule());
  EXPECT_THROW(enregistrerAchat(*store, horloge, saisieType(0, 0)), ErreurStockage);
  EXPECT_TRUE(lireAchats(*store)->empty());
  EXPECT_TRUE(mouvements().empty());
}

// Cancelling keeps the purchase and its number, marks it with a reason and adds opposite
// movements; nothing is deleted from the history.
TEST_F(AchatsTest, AnnulerRetireLesQuantitesAuPrixPayeSansLesFrais) {
  SaisieAchat s = saisieType(300, 0, "Crédit");
  // With a single line the fees of 300 all fall on 10 units, so stock comes in at 1 030 and the
  // two possible exit costs are easy to tell apart.
  s.lignes = {ligne("a", 10, 1000)};
  const Achat achat = enregistrerAchat(*store, horloge, s);
  // A later clock makes the date of the cancellation differ from that of the purchase, so the
  // check on the movement's date can tell which one was used.
  const Horloge plusTard = horlogeFixe(1742000000000);

  // The reason is trimmed before it is judged, so spaces alone count as empty and the purchase
  // stays valid.
  EXPECT_EQ(refus([&] { annulerAchat(*store, plusTard, achat.id, "   "); }),
            kMessageMotifAnnulation);
  EXPECT_FALSE(lireAchats(*store)->front().annule);

  const std::optional<Achat> annule =
      annulerAchat(*store, plusTard, achat.id, "  Erreur de saisie ");
  ASSERT_TRUE(annule.has_value());
  // Read again from the store rather than taken from the returned value, to prove that the mark
  // was saved.
  const Achat stocke = lireAchats(*store)->front();
  EXPECT_TRUE(stocke.annule);
  EXPECT_EQ(stocke.motifAnnulation, "Erreur de saisie");
  EXPECT_EQ(stocke.numero, achat.numero);
  EXPECT_EQ(versJson(stocke)["motifAnnulation"], "Erreur de saisie");

  const std::vector<Mouvement> liste = mouvements();
  ASSERT_EQ(liste.size(), 2u);
  const Mouvement& retour = liste.front();
  EXPECT_EQ(retour.type, "annulation-achat");
  // The sign carries the direction: the purchase brought in +10 and this movement takes out 10,
  // which returns the available stock to 0.
  EXPECT_EQ(retour.quantite, -10);
  EXPECT_EQ(retour.coutUnitaire, 1000);  // not the landed 1 030
  EXPECT_EQ(retour.magasinId, "principal");
  EXPECT_EQ(retour.reference, achat.numero);
  EXPECT_EQ(retour.note, "Erreur de saisie");
  EXPECT_EQ(retour.date, isoUtc(1742000000000));
  EXPECT_DOUBLE_EQ(stockDisponible(liste, "a"), 0);

  // Cancelled or unknown: nothing happens, not even a second movement.
  EXPECT_FALSE(annulerAchat(*store, plusTard, achat.id, "encore").has_value());
  // The empty reason is deliberate: for an unknown purchase the answer is "nothing done" and not a
  // complaint about the reason, so the purchase is looked up first.
  EXPECT_FALSE(annulerAchat(*store, plusTard, "inconnu", "").has_value());
  EXPECT_EQ(mouvements().size(), 2u);
  // The supplier still has an entry, since at() would throw without one, but the cancelled
  // purchase no longer counts in it.
  EXPECT_TRUE(dettesFournisseurs(*lireAchats(*store), {}).at(fournisseur).du == 0);
}

// Mirrors the purchase: the cancelled mark is written first and survives when the movements are
// refused, and the caller is told with ErreurStockage.
TEST_F(AchatsTest, UneAnnulationSansSesMouvementsResteAnnuleeEtLeSignale) {
  const Achat achat = enregistrerAchat(*store, horloge, saisieType(0, 0));
  // The movements of the purchase have the type "achat", so this trigger lets them be and blocks
  // only those of the cancellation.
  refuserMouvements("annulation-achat");
  EXPECT_THROW(annulerAchat(*store, horloge, achat.id, "Doublon"), ErreurStockage);
  EXPECT_TRUE(lireAchats(*store)->front().annule);
  EXPECT_EQ(mouvements().size(), 2u);  // only the two entries of the purchase
}

// Payments are not tied to a purchase. They are pooled per supplier and used up from the oldest
// open purchase to the newest, and the due date reported is that of the first one not covered.
TEST(DettesFournisseurs, LesPaiementsReglentLesAchatsDuPlusAncien) {
  // Listed newest first, as the store returns them, so the function has to go by date and not by
  // position to find the oldest.
  const std::vector<Achat> achats = {
      achatDe("r", "f", "2025-03-10T10:00:00.000Z", 8000, 0, "2025-04-09"),
      achatDe("v", "f", "2025-03-01T10:00:00.000Z", 10000, 0, "2025-03-31"),
  };
  struct Cas {
    const char* nom;
    std::vector<PaiementFournisseur> paiements;
    double du;
    std::optional<std::string> echeance;
  };
  // Of 12 000 paid, 10 000 settle the purchase of 1 March and 2 000 reduce the other to 6 000, so
  // its date is reported. Two payments of 4 000 make 8 000, not enough for the first, which keeps
  // its date. With 30 000 paid the debt stops at 0 and no date is left.
  const std::vector<Cas> cas = {
      {"rien payé", {}, 18000, "2025-03-31"},
      {"le plus ancien couvert", {paiementDe("f", 12000)}, 6000, "2025-04-09"},
      {"deux paiements s'additionnent",
       {paiementDe("f", 4000), paiementDe("f", 4000)},
       10000,
       "2025-03-31"},
      {"excédent perdu", {paiementDe("f", 30000)}, 0, std::nullopt},
      {"paiement d'un autre", {paiementDe("g", 18000)}, 18000, "2025-03-31"},
  };
  for (const Cas& c : cas) {
    const DettesFournisseurs dettes = dettesFournisseurs(achats, c.paiements);
    // Ends the test if the supplier is absent, before at() would throw without naming the case.
    ASSERT_EQ(dettes.count("f"), 1u) << c.nom;
    EXPECT_DOUBLE_EQ(dettes.at("f").du, c.du) << c.nom;
    EXPECT_EQ(dettes.at("f").echeance, c.echeance) << c.nom;
  }
  // A supplier known only by a payment has an entry owing nothing.
  const DettesFournisseurs seul = dettesFournisseurs({}, {paiementDe("g", 500)});
  // The entry exists although no purchase names "g", so callers can look the supplier up; the 500
  // paid does not show as a negative debt.
  EXPECT_DOUBLE_EQ(seul.at("g").du, 0);
}

TEST(DettesFournisseurs, AnnulesEtAchatsPayesSortentEtLExcedentNeSeReportePas) {
  // One open purchase of 5 000, one paid in full, and one of 10 000 partly paid and older than the
  // rest, which would take payments first if it still counted.
  std::vector<Achat> achats = {
      achatDe("n", "f", "2025-03-20T10:00:00.000Z", 5000, 0, "2025-04-19"),
      achatDe("p", "f", "2025-03-05T10:00:00.000Z", 7000, 7000),
      achatDe("a", "f", "2025-03-01T10:00:00.000Z", 10000, 2000, "2025-03-31"),
  };
  // Cancels the purchase of 1 March, the oldest one.
  achats[2].annule = true;
  // The payment covers the remaining open purchase; the cancelled one no longer absorbs it.
  const DettesFournisseurs dettes = dettesFournisseurs(achats, {paiementDe("f", 3000)});
  // 5 000 − 3 000 = 2 000. Had the cancelled purchase taken the payment, the 5 000 would have
  // stayed whole.
  EXPECT_DOUBLE_EQ(dettes.at("f").du, 2000);
  EXPECT_EQ(dettes.at("f").echeance, "2025-04-19");

  // An excess over an earlier debt is not kept for a purchase made afterwards.
  const std::vector<Achat> avant = {achats[0]};
  // 9 000 paid against a debt of 5 000 gives 0 and not −4 000.
  EXPECT_DOUBLE_EQ(dettesFournisseurs(avant, {paiementDe("f", 9000)}).at("f").du, 0);
}

// Names are compared without regard to case or outer spaces, and the code given at creation stays
// with the supplier through later edits.
TEST_F(AchatsTest, LesFournisseursSontUniquesParNomEtGardentLeurCode) {
  EXPECT_EQ(lireFournisseurs(*store)->front().code, "FOU-0001");
  const Fournisseur b = enregistrerFournisseur(
      *store, horloge,
      {{"nom", "  Kano Textiles "}, {"telephone", "+234 80"}, {"adresse", "Kano"}});
  EXPECT_EQ(b.code, "FOU-0002");
  EXPECT_EQ(b.nom, "Kano Textiles");
  EXPECT_EQ(b.creeLe, "2025-03-14T09:26:53.589Z");
  EXPECT_EQ(b.note, "");
  // A new supplier goes to the front of the list, ahead of the fixture's.
  EXPECT_EQ(lireFournisseurs(*store)->front().id, b.id);

  struct Cas {
    json fiche;
    const char* message;
  };
  // The duplicate check applies to an edit too: giving the second supplier the first one's name is
  // refused, although it carries its own id. A name that is a number is treated as missing.
  const std::vector<Cas> cas = {
      {{{"nom", "   "}}, kMessageNomFournisseur},
      {json::object(), kMessageNomFournisseur},
      {{{"nom", "SAHEL distribution"}}, kMessageFournisseurExiste},
      {{{"id", b.id}, {"nom", "sahel DISTRIBUTION "}}, kMessageFournisseurExiste},
      {{{"nom", std::string(201, 'k')}}, "Le nom ne peut dépasser 200 caractères."},
      {{{"nom", 5}}, kMessageNomFournisseur},
      {{{"id", b.id}, {"nom", "Kano"}, {"telephone", std::string(201, '0')}},
       "Le téléphone ne peut dépasser 200 caractères."},
      {{{"nom", "Zinder"}, {"adresse", std::string(2001, 'a')}},
       "L'adresse ne peut dépasser 2000 caractères."},
      {{{"nom", "Zinder"}, {"note", std::string(2001, 'n')}},
       "La note ne peut dépasser 2000 caractères."},
  };
  // Compares the raw stored text instead of parsed records, so even a rewrite with the same
  // content in another form would show.
  const std::optional<std::string> avant = store->texte(cles::fournisseurs);
  for (const Cas& c : cas) {
    EXPECT_EQ(refus([&] { enregistrerFournisseur(*store, horloge, c.fiche); }), c.message)
        << c.fiche.dump().substr(0, 100);
    EXPECT_EQ(store->texte(cles::fournisseurs), avant);
  }

  // Only what the form edits is taken: the code, the creation instant and members the form does
  // not have (a debt copied from the screen's row, anything else) are not stored.
  const Fournisseur modifie = enregistrerFournisseur(*store, horlogeFixe(0),
                                                     {{"id", b.id},
                                                      {"nom", "KANO textiles"},
                                                      {"code", "X"},
                                                      {"creeLe", "1970-01-01T00:00:00.000Z"},
                                                      {"du", 5000},
                                                      {"bloc", std::string(10'000, 'b')}});
  // A supplier is not its own duplicate: the record with the same id is left out of the name
  // check.
  EXPECT_EQ(modifie.nom, "KANO textiles");  // its own name in another case is fine
  EXPECT_EQ(modifie.code, "FOU-0002");
  // The edit did not send a telephone, so the stored one is kept; a member that is absent is not
  // the same as one sent empty.
  EXPECT_EQ(modifie.telephone, "+234 80");
  // The edit ran with a clock at 0 and also sent a 1970 date; neither replaces the creation
  // instant.
  EXPECT_EQ(modifie.creeLe, b.creeLe);
  // Unknown members sent by a form end up nowhere, whereas those already in a stored record are
  // kept when it is read.
  EXPECT_TRUE(modifie.autres.is_null()) << modifie.autres;
  const Fournisseur nouveau =
      enregistrerFournisseur(*store, horloge, {{"nom", "Niamey Import"}, {"du", 1}});
  EXPECT_TRUE(nouveau.autres.is_null()) << nouveau.autres;
  ASSERT_EQ(lireFournisseurs(*store)->size(), 3u);
  // An edited supplier keeps its place: the list is Niamey, Kano, Sahel, and editing Kano did not
  // move it to the front.
  EXPECT_EQ(lireFournisseurs(*store)->at(1).nom, "KANO textiles");
}

TEST_F(AchatsTest, UnPaiementPositifEstNumeroteDansLAnneeDeSaDate) {
  // As for quantities, NaN needs its own case, because it is neither below nor equal to 0.
  for (double montant : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
    PaiementFournisseur p = paiementDe(fournisseur, montant);
    EXPECT_EQ(refus([&] { enregistrerPaiementFournisseur(*store, horloge, p); }),
              kMessageMontantPaiement)
        << montant;
  }
  // 10^12 + 1 is exact in a double, so this is one unit past the bound and not a rounded value.
  PaiementFournisseur tropGrand = paiementDe(fournisseur, 1e12 + 1);
  EXPECT_EQ(refus([&] { enregistrerPaiementFournisseur(*store, horloge, tropGrand); }),
            "Le montant ne peut dépasser 1 000 000 000 000.");
  PaiementFournisseur longueNote = paiementDe(fournisseur, 100);
  longueNote.note = std::string(2001, 'n');
  EXPECT_EQ(refus([&] { enregistrerPaiementFournisseur(*store, horloge, longueNote); }),
            "La note ne peut dépasser 2000 caractères.");
  EXPECT_TRUE(lirePaiementsFournisseurs(*store)->empty());

  // The payment is dated in 2024 while the clock stands in 2025, so its number shows which year is
  // used for the series.
  PaiementFournisseur ancien = paiementDe(fournisseur, 1500.5);
  ancien.date = "2024-12-31T20:00:00.000Z";
  ancien.mode = "Banque";
  EXPECT_EQ(enregistrerPaiementFournisseur(*store, horloge, ancien).numero, "PAF-2024-000001");
  const PaiementFournisseur p =
      enregistrerPaiementFournisseur(*store, horloge, paiementDe(fournisseur, 12000));
  // Starts again at 000001 because each year has its own series, even though a 2024 payment was
  // written just before.
  EXPECT_EQ(p.numero, "PAF-2025-000001");
  // No date was given, so the clock supplies it, and the year of the number with it.
  EXPECT_EQ(p.date, "2025-03-14T09:26:53.589Z");
  const auto liste = lirePaiementsFournisseurs(*store);
  ASSERT_EQ(liste->size(), 2u);
  EXPECT_EQ(liste->front().id, p.id);
  EXPECT_DOUBLE_EQ(liste->back().montant, 1500.5);  // kept as entered
  EXPECT_EQ(liste->back().mode, "Banque");
}

// Reading never rejects a stored record: a member of the wrong kind takes a neutral value, and
// members the code does not know are carried along to be written back.
TEST(LectureAchats, TolerantEtGardeLesMembresInconnus) {
  // Each member has a wrong kind or a fraction. Text becomes 0 for a number, a number becomes ""
  // for text, "oui" is not accepted as true, and amounts are rounded to whole units: 99.6 gives
  // 100 and 10.5 gives 11.
  const json fiche = {
      {"id", "x"},
      {"numero", 12},
      {"lignes", json::array({{{"articleId", "a"}, {"quantite", "deux"}, {"prixUnitaire", 99.6}},
                              "pas une ligne"})},
      {"frais", 10.5},
      {"total", "cher"},
      {"echeance", 5},
      {"annule", "oui"},
      {"lot", "L-7"}};
  const Achat a = lireAchat(fiche);
  EXPECT_EQ(a.numero, "");
  // The entry that is not an object still counts as a line, filled with defaults, so positions in
  // the list are preserved.
  ASSERT_EQ(a.lignes.size(), 2u);
  EXPECT_EQ(a.lignes[0].quantite, 0);
  EXPECT_EQ(a.lignes[0].prixUnitaire, 100);
  EXPECT_EQ(a.frais, 11);
  EXPECT_EQ(a.total, 0);
  EXPECT_FALSE(a.echeance.has_value());
  EXPECT_FALSE(a.annule);
  const json ecrit = versJson(a);
  EXPECT_EQ(ecrit["lot"], "L-7");
  // The two optional members are written differently: an absent due date appears as null, while a
  // missing cancellation reason is left out altogether.
  EXPECT_TRUE(ecrit["echeance"].is_null());
  EXPECT_FALSE(ecrit.contains("motifAnnulation"));
  EXPECT_EQ(lireAchat(ecrit).lignes[0].prixUnitaire, 100);

  const Fournisseur f = lireFournisseur({{"id", "f"}, {"nom", 3}, {"ville", "Zinder"}});
  EXPECT_EQ(f.nom, "");
  EXPECT_EQ(versJson(f)["ville"], "Zinder");
  const PaiementFournisseur p = lirePaiementFournisseur({{"id", "p"}, {"montant", 2500.5}});
  // Supplier payments keep their decimals in both directions, unlike the prices and fees of a
  // purchase.
  EXPECT_DOUBLE_EQ(p.montant, 2500.5);
  EXPECT_EQ(versJson(p)["montant"], 2500.5);
}

TEST(AchatsDuMois, SommeLesAchatsNonAnnulesDuMoisUtc) {
  // 2025-03-31T23:30:00Z: still March in UTC, whatever the local zone says.
  FuseauTemporaire fuseau("Africa/Lagos");
  // Lagos is one hour ahead of UTC, so there it is already 00:30 on 1 April; a month taken from
  // local time would select the wrong purchases.
  const std::int64_t maintenant = 1743463800000;
  // Each amount is twice the one before, so a wrong sum tells exactly which purchases were
  // counted. The first two sit on the first and last millisecond of March, and the next two just
  // outside.
  std::vector<Achat> achats = {
      achatDe("1", "f", "2025-03-01T00:00:00.000Z", 100, 0),
      achatDe("2", "f", "2025-03-31T23:59:59.999Z", 200, 0),
      achatDe("3", "f", "2025-04-01T00:00:00.000Z", 400, 0),
      achatDe("4", "f", "2025-02-28T23:59:59.999Z", 800, 0),
      achatDe("5", "f", "2025-03-15T10:00:00.000Z", 1600, 0),
      achatDe("6", "f", "2025-04-01T00:30:00+01:00", 3200, 0),  // 23:30 UTC on 31 March
  };
  // Takes out the 1 600 of 15 March, which would count by its date alone.
  achats[4].annule = true;
  EXPECT_EQ(achatsDuMois(achats, maintenant), 100 + 200 + 3200);
  // The same records stored: the monthly summary gives the same sum.
  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier / "kelvo.sqlite");
  std::vector<json> fiches;
  for (const Achat& a : achats) fiches.push_back(versJson(a));
  enregistrer(*store, cles::achats, fiches);
  // The overload that takes the store must agree with the one that takes a list, so a change to
  // the month or cancellation rule has to reach both.
  EXPECT_EQ(achatsDuMois(*store, maintenant), 100 + 200 + 3200);
}

// Adds the routes and two articles to the purchase fixture. The base constructor runs first, so
// the store and the supplier are ready. Unlike the invented ids "a" and "b", these articles are in
// the catalogue, as the routes require.
class RoutesFournisseursTest : public AchatsTest {
 protected:
  RoutesFournisseursTest() {
    enregistrerRoutesFournisseurs(routes);
    riz = enregistrerArticle(*store, horloge,
                             {{"nom", "Riz"}, {"prixAchat", 1000}, {"prixVente", 1200}})
              .id;
    coupe = enregistrerArticle(*store, horloge, {{"nom", "Coupe"}, {"type", "service"}}).id;
  }

  // Calls the handler straight from its table, so the module and permission declared on the route
  // are not consulted here; only the first test of this group looks at them.
  json appeler(std::map<std::string, Route, std::less<>>& table, const char* nom,
               const json& arguments) {
    Contexte contexte{*store, horloge, ""};
    return table.at(nom).traiter(contexte, arguments);
  }

  Routes routes;
  std::string riz;
  std::string coupe;
};

// Goes over all four tables, so a route added to any of them is held to the same module and
// permission rules.
TEST_F(RoutesFournisseursTest, ChaqueRouteEstDuModuleEtLAnnulationDemandeLaPermission) {
  std::size_t nombre = 0;
  for (const auto* table : {&routes.ecrans, &routes.actions, &routes.calculs, &routes.documents}) {
    for (const auto& [nom, route] : *table) {
      ++nombre;
      EXPECT_EQ(route.module, "fournisseurs") << nom;
      // Only the cancellation asks for a permission; the empty string stands for the routes that
      // declare none.
      EXPECT_EQ(route.permission, nom == "annulerAchat" ? "annuler" : "") << nom;
      EXPECT_FALSE(route.horsConnexion) << nom;
    }
  }
  // The exact count makes adding or removing a route fail here until this test is updated too.
  EXPECT_EQ(nombre, 7u);
  EXPECT_EQ(routes.actions.count("annulerAchat"), 1u);
  EXPECT_EQ(routes.documents.count("bonAchat"), 1u);
  EXPECT_EQ(routes.calculs.count("totalAchat"), 1u);
}

// The price is rounded before it is multiplied: 1 999.6 becomes 2 000, and 10 000 + 10 000 + 1 000
// of fees make 21 000. The row without an article would add 495 and is skipped.
TEST_F(RoutesFournisseursTest, LeCalculDuTotalNeCompteQueLesLignesAvecArticle) {
  const json lignes =
      json::array({{{"articleId", riz}, {"quantite", 10}, {"prixUnitaire", 1000}},
                   {{"articleId", nullptr}, {"quantite", 5}, {"prixUnitaire", 99}},
                   {{"articleId", riz}, {"quantite", 5}, {"prixUnitaire", 1999.6}}});
  struct Cas {
    json paye;
    const char* mode;
    json attendu;
  };
  // JSON null plays the part of an empty field, so the mode decides the amount paid, as in the
  // direct calculation.
  const std::vector<Cas> cas = {
      {nullptr, "Crédit", {{"total", 21000}, {"paye", 0}, {"dette", 21000}}},
      {nullptr, "Espèces", {{"total", 21000}, {"paye", 21000}, {"dette", 0}}},
      {8000, "Banque", {{"total", 21000}, {"paye", 8000}, {"dette", 13000}}},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(appeler(routes.calculs, "totalAchat",
                      {{"lignes", lignes}, {"frais", 1000}, {"mode", c.mode}, {"paye", c.paye}}),
              c.attendu)
        << c.mode;
  }
}

TEST_F(RoutesFournisseursTest, LEcranMontreDettesAchatsDuMoisEtArticlesStockes) {
  // The body has no store and ends with a blank row, as an unfinished form line would be. The
  // purchase goes to "principal" and the row is dropped rather than refused.
  const json achat = appeler(
      routes.actions, "enregistrerAchat",
      {{"fournisseurId", fournisseur},
       {"lignes",
        json::array(
            {{{"articleId", riz}, {"libelle", "Riz"}, {"quantite", 10}, {"prixUnitaire", 1000}},
             {{"articleId", nullptr}, {"libelle", ""}, {"quantite", 1}, {"prixUnitaire", 0}}})},
       {"frais", 500},
       {"mode", "Crédit"},
       {"paye", nullptr}});
  EXPECT_EQ(achat["lignes"].size(), 1u);
  // 10 × 1 000 + 500 of fees.
  EXPECT_EQ(achat["total"], 10500);
  EXPECT_EQ(achat["paye"], 0);
  EXPECT_EQ(achat["echeance"], "2025-04-13");
  EXPECT_EQ(achat["magasinId"], "principal");
  EXPECT_EQ(achat["note"], "");
  EXPECT_EQ(
      appeler(routes.actions, "enregistrerPaiementFournisseur",
              {{"fournisseurId", fournisseur}, {"montant", 4000}, {"mode", "Espèces"}})["numero"],
      "PAF-2025-000001");
  EXPECT_THROW(appeler(routes.actions, "enregistrerAchat",
                       {{"fournisseurId", fournisseur},
                        {"magasinId", "nulle-part"},
                        {"lignes", achat["lignes"]}}),
               ErreurMetier);

  const json ecran = appeler(routes.ecrans, "fournisseurs", json::object());
  // 10 500 owed less the 4 000 paid. The payment lowers the debt but not the purchases of the
  // month, which stay at 10 500.
  EXPECT_EQ(ecran["statistiques"]["dettes"], 6500);
  EXPECT_EQ(ecran["statistiques"]["achatsMois"], 10500);
  EXPECT_EQ(ecran["statistiques"]["fournisseurs"], 1);
  ASSERT_EQ(ecran["fournisseurs"].size(), 1u);
  EXPECT_EQ(ecran["fournisseurs"][0]["du"], 6500);
  EXPECT_EQ(ecran["fournisseurs"][0]["echeance"], "2025-04-13");
  ASSERT_EQ(ecran["achats"].size(), 1u);
  EXPECT_EQ(ecran["achats"][0]["fournisseur"], "Sahel Distribution");
  EXPECT_EQ(ecran["achats"][0]["articles"], "10 × Riz");
  ASSERT_EQ(ecran["articles"].size(), 1u);  // the service is not offered
  EXPECT_EQ(ecran["articles"][0]["prixAchat"], 1000);
  EXPECT_EQ(ecran["magasins"][0]["id"], "principal");

  const json annule = appeler(routes.actions, "annulerAchat",
                              {{"achatId", achat["id"]}, {"motif", "Livraison refusée"}});
  EXPECT_EQ(annule["achat"]["annule"], true);
  const json apres = appeler(routes.ecrans, "fournisseurs", json::object());
  // The payment of 4 000 still exists, yet the debt shows 0 and not −4 000 once the only purchase
  // is cancelled.
  EXPECT_EQ(apres["statistiques"]["dettes"], 0);
  EXPECT_EQ(apres["statistiques"]["achatsMois"], 0);
}

// Every write of the suppliers screen refuses, with its sentence and before writing a byte,
// what the forms cannot send: members of another kind, numbers beyond the bounds, unknown
// suppliers, stores, articles and purchases, a service, modes the form does not offer (a
// supplier is not paid "on credit") and over-long texts.
TEST_F(RoutesFournisseursTest, LesEcrituresRefusentCeQuAucunFormulaireNEnvoie) {
  // These bodies are valid on purpose: the cases below alter them one at a time, and the end of
  // the test sends them again to show that they are accepted.
  const json ligneRiz = {
      {"articleId", riz}, {"libelle", "Riz"}, {"quantite", 10}, {"prixUnitaire", 1000}};
  const json achat = {{"fournisseurId", fournisseur},
                      {"magasinId", "principal"},
                      {"lignes", json::array({ligneRiz})},
                      {"frais", 500},
                      {"mode", "Espèces"},
                      {"paye", nullptr}};
  const json paiement = {{"fournisseurId", fournisseur}, {"montant", 4000}, {"mode", "Banque"}};
  const json fiche = {{"nom", "Kano"}, {"telephone", ""}, {"adresse", ""}};
  // Written before the collections are copied, so the cancellation cases have a real purchase to
  // name and it belongs to the expected state.
  const std::string annulable = appeler(routes.actions, "enregistrerAchat", achat)["id"];

  // Takes the body by value and returns the altered copy, so the valid originals stay usable for
  // the other cases.
  auto avec = [](json corps, const char* membre, json valeur) {
    if (valeur.is_discarded()) {
      corps.erase(membre);
    } else {
      corps[membre] = std::move(valeur);
    }
    return corps;
  };
  // Marks a member to be removed. Null cannot play that part, because it is itself a value a form
  // sends, as for "paye".
  const json absent = json::value_t::discarded;
  // Replaces the list with one altered line, so that line alone can cause the refusal.
  auto avecLigne = [&](const char* membre, json valeur) {
    return avec(achat, "lignes", json::array({avec(ligneRiz, membre, std::move(valeur))}));
  };
  auto avecLignes = [&](json lignes) { return avec(achat, "lignes", std::move(lignes)); };
  // The supplier form nests its fields under "fournisseur", unlike the bodies of purchases and
  // payments.
  auto fournisseurAvec = [&](const char* membre, json valeur) {
    return json{{"fournisseur", avec(fiche, membre, std::move(valeur))}};
  };
  const std::string lignesRefusees = kMessageLignesAchat;
  const std::string total = "Le total ne peut dépasser 1 000 000 000 000.";
  struct Cas {
    const char* action;
    json corps;
    std::string message;
  };
  // 9.2e18 still fits a signed 64-bit integer and 1e300 does not, so both sides of the conversion
  // are covered. Fees of 1e12 meet their own bound but pass that of the total once 10 000 of goods
  // are added. Modes match exactly, so "espèces" is refused.
  const std::vector<Cas> cas = {
      {"enregistrerAchat", json::array(), kMessageChoisirFournisseur},
      {"enregistrerAchat", avec(achat, "fournisseurId", absent), kMessageChoisirFournisseur},
      {"enregistrerAchat", avec(achat, "fournisseurId", "inconnu"), kMessageChoisirFournisseur},
      {"enregistrerAchat", avec(achat, "fournisseurId", 4), kMessageChoisirFournisseur},
      {"enregistrerAchat", avec(achat, "magasinId", "ailleurs"), "Magasin introuvable."},
      {"enregistrerAchat", avec(achat, "magasinId", json::array()), "Magasin introuvable."},
      {"enregistrerAchat", avec(achat, "lignes", "Riz"), lignesRefusees},
      {"enregistrerAchat", avecLigne("articleId", "inconnu"), "Article introuvable."},
      {"enregistrerAchat", avecLigne("articleId", 12), "Article introuvable."},
      {"enregistrerAchat", avecLigne("articleId", coupe),
       "Un service ne s'achète pas en stock : Coupe."},
      {"enregistrerAchat", avecLigne("quantite", 1e300),
       "La quantité ne peut dépasser 1 000 000 000."},
      {"enregistrerAchat", avecLigne("quantite", "10"), "La quantité n'est pas un nombre."},
      {"enregistrerAchat", avecLigne("quantite", -3), lignesRefusees},
      {"enregistrerAchat", avecLigne("quantite", absent), lignesRefusees},
      {"enregistrerAchat", avecLigne("prixUnitaire", 9.2e18),
       "Le prix unitaire ne peut dépasser 1 000 000 000 000."},
      {"enregistrerAchat", avecLigne("prixUnitaire", "1000"),
       "Le prix unitaire n'est pas un nombre."},
      {"enregistrerAchat", avecLigne("prixUnitaire", -1), lignesRefusees},
      {"enregistrerAchat", avecLigne("libelle", std::string(201, 'r')),
       "Le libellé ne peut dépasser 200 caractères."},
      {"enregistrerAchat",
       avecLignes({avec(avec(ligneRiz, "quantite", 1e9), "prixUnitaire", 1e12)}), total},
      {"enregistrerAchat",
       avecLignes({avec(ligneRiz, "prixUnitaire", 6e11), avec(ligneRiz, "prixUnitaire", 6e11)}),
       total},
      {"enregistrerAchat", avec(achat, "frais", 1e12), total},
      {"enregistrerAchat", avec(achat, "frais", 1e300),
       "Le montant des frais d'approche ne peut dépasser 1 000 000 000 000."},
      {"enregistrerAchat", avec(achat, "frais", -500),
       "Le montant des frais d'approche doit être un nombre positif ou nul."},
      {"enregistrerAchat", avec(achat, "frais", "500"),
       "Le montant des frais d'approche n'est pas un nombre."},
      {"enregistrerAchat", avec(achat, "mode", "Chèque"), kMessageModePaiement},
      {"enregistrerAchat", avec(achat, "mode", "espèces"), kMessageModePaiement},
      {"enregistrerAchat", avec(achat, "mode", 2), kMessageModePaiement},
      {"enregistrerAchat", avec(achat, "paye", 9.2e18),
       "Le montant payé ne peut dépasser 1 000 000 000 000."},
      {"enregistrerAchat", avec(achat, "paye", "tout"), "Le montant payé n'est pas un nombre."},

      {"enregistrerPaiementFournisseur", avec(paiement, "fournisseurId", absent),
       kMessageChoisirFournisseur},
      {"enregistrerPaiementFournisseur", avec(paiement, "fournisseurId", "inconnu"),
       kMessageChoisirFournisseur},
      {"enregistrerPaiementFournisseur", avec(paiement, "fournisseurId", json::object()),
       kMessageChoisirFournisseur},
      {"enregistrerPaiementFournisseur", avec(paiement, "mode", "Crédit"), kMessageModePaiement},
      {"enregistrerPaiementFournisseur", avec(paiement, "mode", "Chèque"), kMessageModePaiement},
      {"enregistrerPaiementFournisseur", avec(paiement, "mode", true), kMessageModePaiement},
      {"enregistrerPaiementFournisseur", avec(paiement, "montant", 1e300),
       "Le montant ne peut dépasser 1 000 000 000 000."},
      {"enregistrerPaiementFournisseur", avec(paiement, "montant", 9.2e18),
       "Le montant ne peut dépasser 1 000 000 000 000."},
      {"enregistrerPaiementFournisseur", avec(paiement, "montant", "4000"),
       kMessageMontantPaiement},
      {"enregistrerPaiementFournisseur", avec(paiement, "montant", -4000), kMessageMontantPaiement},
      {"enregistrerPaiementFournisseur", avec(paiement, "montant", absent),
       kMessageMontantPaiement},

      {"enregistrerFournisseur", fournisseurAvec("nom", std::string(5'000'000, 'K')),
       "Le nom ne peut dépasser 200 caractères."},
      {"enregistrerFournisseur", fournisseurAvec("nom", json::array({"Kano"})),
       kMessageNomFournisseur},
      {"enregistrerFournisseur", fournisseurAvec("telephone", std::string(201, '9')),
       "Le téléphone ne peut dépasser 200 caractères."},
      {"enregistrerFournisseur", fournisseurAvec("adresse", std::string(2001, 'a')),
       "L'adresse ne peut dépasser 2000 caractères."},
      {"enregistrerFournisseur",
       {{"fournisseur", {{"id", fournisseur}, {"nom", "Sahel"}, {"note", std::string(2001, 'n')}}}},
       "La note ne peut dépasser 2000 caractères."},

      {"annulerAchat", {{"achatId", "inconnu"}, {"motif", "Erreur"}}, "Achat introuvable."},
      {"annulerAchat", {{"achatId", 1}, {"motif", "Erreur"}}, "Achat introuvable."},
      {"annulerAchat", {{"motif", "Erreur"}}, "Achat introuvable."},
      {"annulerAchat", {{"achatId", annulable}, {"motif", " "}}, kMessageMotifAnnulation},
      {"annulerAchat",
       {{"achatId", annulable}, {"motif", std::string(2001, 'm')}},
       "Le motif ne peut dépasser 2000 caractères."},
  };
  // Includes collections the refused action should have no reason to touch, such as stores and
  // articles, so a stray write elsewhere shows as well.
  const std::string_view collections[] = {
      cles::achats,       cles::mouvements, cles::paiementsFournisseurs,
      cles::fournisseurs, cles::magasins,   cles::articles};
  std::vector<std::optional<std::string>> avant;
  for (const std::string_view cle : collections) avant.push_back(store->texte(cle));
  for (const Cas& c : cas) {
    // The text is cut because one body holds a name of five million characters.
    SCOPED_TRACE(std::string(c.action) + " " + c.corps.dump().substr(0, 300));
    EXPECT_EQ(refus([&] { appeler(routes.actions, c.action, c.corps); }), c.message);
    for (std::size_t i = 0; i < std::size(collections); ++i) {
      // Compared after each case rather than at the end, so a stray write is reported under the
      // case that made it.
      EXPECT_EQ(store->texte(collections[i]), avant[i]) << collections[i];
    }
  }

  // The bodies the cases were made from are written, so each refusal comes from what was changed;
  // the line takes the article's name, and an amount paid below 0 counts as nothing paid.
  const json ecrit = appeler(routes.actions, "enregistrerAchat",
                             avec(avecLigne("libelle", "autre chose"), "paye", -300));
  // The route ignores the label sent and uses the catalogue name, whereas the service function
  // called directly keeps the label it is given.
  EXPECT_EQ(ecrit["lignes"][0]["libelle"], "Riz");
  EXPECT_EQ(ecrit["paye"], 0);
  EXPECT_EQ(ecrit["total"], 10500);
  for (const char* mode : {"Espèces", "Mobile money", "Banque"}) {
    EXPECT_EQ(refus([&] {
                appeler(routes.actions, "enregistrerPaiementFournisseur",
                        avec(paiement, "mode", mode));
              }),
              "")
        << mode;
  }
  EXPECT_EQ(refus([&] {
              appeler(routes.actions, "enregistrerFournisseur", {{"fournisseur", fiche}});
            }),
            "");
  // 2 000 characters is the longest reason accepted, one fewer than in the refused case.
  EXPECT_EQ(appeler(routes.actions, "annulerAchat",
                    {{"achatId", annulable}, {"motif", std::string(2000, 'm')}})["achat"]["annule"],
            true);
  // Cancelled already: nothing happens, as for a double click.
  EXPECT_EQ(appeler(routes.actions, "annulerAchat", {{"achatId", annulable}, {"motif", "Encore"}}),
            json({{"achat", nullptr}}));
}

TEST_F(RoutesFournisseursTest, LesAchatsEtLesPaiementsSontPaginesAvecLeursTotaux) {
  const std::string autre = enregistrerFournisseur(*store, horloge, {{"nom", "Kano"}}).id;
  std::vector<std::string> numeros;  // newest first, as the lists show them
  // Even turns go to the fixture's supplier and odd ones to the other, 15 each. Turns divisible by
  // 3 pay 1 000, which makes 10 of them, and the price 1 000 + i gives each purchase its own
  // total.
  for (int i = 0; i < 30; ++i) {
    SaisieAchat s = saisieType(0, i % 3 == 0 ? 1000 : 0, "Crédit");
    s.fournisseurId = i % 2 == 0 ? fournisseur : autre;
    s.lignes = {{riz, "Riz", 1, 1000 + i}};
    numeros.insert(numeros.begin(), enregistrerAchat(*store, horloge, s).numero);
  }
  for (int i = 0; i < 27; ++i) {
    PaiementFournisseur p;
    // The first 20 payments go to the fixture's supplier and the last 7 to the other.
    p.fournisseurId = i < 20 ? fournisseur : autre;
    p.montant = 100;
    enregistrerPaiementFournisseur(*store, horloge, p);
  }
  // The page fields hold the page actually served, which can differ from the one requested.
  struct Cas {
    json arguments;
    std::int64_t pageAchats;
    std::size_t achats;
    const char* premierAchat;
    std::int64_t pagePaiements;
    std::size_t paiements;
  };
  // Pages count from 0 and arrive as text. The 30 purchases split into 25 and 5, so the second
  // page opens on number 5; the 27 payments split into 25 and 2. A page past the end becomes the
  // last one, and "-1" or "x" becomes the first.
  const std::vector<Cas> cas = {
      {json::object(), 0, 25, "ACH-2025-000030", 0, 25},
      {{{"pageAchats", "1"}, {"pagePaiements", "1"}}, 1, 5, "ACH-2025-000005", 1, 2},
      {{{"pageAchats", "99"}}, 1, 5, "ACH-2025-000005", 0, 25},
      {{{"pageAchats", "-1"}, {"pagePaiements", "x"}}, 0, 25, "ACH-2025-000030", 0, 25},
  };
  for (const Cas& c : cas) {
    const json ecran = appeler(routes.ecrans, "fournisseurs", c.arguments);
    EXPECT_EQ(ecran["pageAchats"], json({{"page", c.pageAchats},
                                         {"pages", 2},
                                         {"parPage", kAchatsParPage},
                                         {"nombreLignes", 30}}))
        << c.arguments;
    ASSERT_EQ(ecran["achats"].size(), c.achats) << c.arguments;
    EXPECT_EQ(ecran["achats"][0]["numero"], c.premierAchat) << c.arguments;
    EXPECT_EQ(ecran["pagePaiements"]["page"], c.pagePaiements) << c.arguments;
    EXPECT_EQ(ecran["paiements"].size(), c.paiements) << c.arguments;
    EXPECT_EQ(ecran["fournisseurId"], nullptr);
  }
  const json premier = appeler(routes.ecrans, "fournisseurs", json::object());
  // 1 000 + … + 1 029, and 1 000 paid on each of the 10 purchases i % 3 == 0.
  EXPECT_EQ(premier["totauxAchats"],
            json({{"nombre", 30}, {"total", 30 * 1000 + 435}, {"paye", 10 * 1000}}));
  // Covers all 27 payments of 100 and not only the 25 on the page.
  EXPECT_EQ(premier["totauxPaiements"], json({{"nombre", 27}, {"montant", 2700}}));
  // The last payment and the last purchase written both belong to the second supplier, which
  // confirms the newest-first order.
  EXPECT_EQ(premier["paiements"][0]["fournisseur"], "Kano");
  EXPECT_EQ(premier["achats"][0]["fournisseur"], "Kano");

  // One supplier's detail: only its records, and totals over them alone.
  const json detail = appeler(routes.ecrans, "fournisseurs", {{"fournisseurId", fournisseur}});
  EXPECT_EQ(detail["fournisseurId"], fournisseur);
  // The page count follows the filter, so the 15 purchases fit on a single page.
  EXPECT_EQ(detail["pageAchats"]["nombreLignes"], 15);
  EXPECT_EQ(detail["totauxPaiements"], json({{"nombre", 20}, {"montant", 2000}}));
  ASSERT_EQ(detail["achats"].size(), 15u);
  for (const json& a : detail["achats"]) EXPECT_EQ(a["fournisseurId"], fournisseur);
  // The supplier's latest purchase came at turn 28, hence number 29; number 30 belongs to the
  // other.
  EXPECT_EQ(detail["achats"][0]["numero"], "ACH-2025-000029");
  // The filter applies to purchases and payments; the list of suppliers stays complete.
  EXPECT_EQ(detail["fournisseurs"].size(), 2u);
  const json inconnu = appeler(routes.ecrans, "fournisseurs", {{"fournisseurId", "inconnu"}});
  // An unknown supplier is treated as no filter at all, not as an error or an empty page.
  EXPECT_EQ(inconnu["fournisseurId"], nullptr);
  EXPECT_EQ(inconnu["pageAchats"]["nombreLignes"], 30);
}

// A sort asked for orders every purchase, of every supplier or of one, before paging: totals as
// numbers (900 before 1 000 before 12 000) across pages; the totals and the default order stay;
// an unknown column is refused.
TEST_F(RoutesFournisseursTest, LeTriDesAchatsPorteSurToutesLesPages) {
  const std::string autre = enregistrerFournisseur(*store, horloge, {{"nom", "Kano"}}).id;
  // Chosen so that order as text differs from order as numbers: "12000" would come before "901".
  // Adding the turn number keeps the five groups apart and makes all 30 totals distinct.
  const std::int64_t prix[] = {12'000, 900, 1'000, 95, 250'000};
  for (int i = 0; i < 30; ++i) {
    SaisieAchat s = saisieType(0, 0, "Crédit");
    s.fournisseurId = i % 2 == 0 ? fournisseur : autre;
    s.lignes = {{riz, "Riz", 1, static_cast<double>(prix[i % 5] + i)}};
    enregistrerAchat(*store, horloge, s);
  }
  // Gathers up to two pages into one list, so the order can be checked across the page boundary.
  // The arguments are a copy, which lets the page be set without touching the caller's.
  const auto toutes = [&](json arguments) {
    std::vector<json> achats;
    json totaux;
    for (int page = 0; page < 2; ++page) {
      arguments["pageAchats"] = page;
      const json ecran = appeler(routes.ecrans, "fournisseurs", arguments);
      // A page past the end is served as the last one. With 15 purchases, asking for page 1
      // returns page 0 again, and going on would add the same rows twice.
      if (ecran["pageAchats"]["page"] != page) break;
      for (const json& a : ecran["achats"]) achats.push_back(a);
      totaux = ecran["totauxAchats"];
    }
    return std::pair{achats, totaux};
  };
  const auto [parDefaut, totaux] = toutes(json::object());
  for (const json& filtre : {json::object(), json{{"fournisseurId", fournisseur}}}) {
    for (const char* sens : {"asc", "desc"}) {
      SCOPED_TRACE(filtre.dump() + sens);
      json arguments = filtre;
      arguments["tri"] = "total";
      arguments["sens"] = sens;
      const auto [achats, sommes] = toutes(arguments);
      ASSERT_EQ(achats.size(), filtre.empty() ? 30u : 15u);
      // Sorting changes the order and not the set, so the totals equal those of the unsorted list;
      // a filtered list has other totals and is not compared.
      if (filtre.empty()) EXPECT_EQ(sommes, totaux);
      for (std::size_t i = 1; i < achats.size(); ++i) {
        const std::int64_t avant = achats[i - 1]["total"], apres = achats[i]["total"];
        // Strict comparison is possible because no two totals are equal.
        EXPECT_TRUE(sens[0] == 'a' ? avant < apres : avant > apres) << i;
        if (!filtre.empty()) EXPECT_EQ(achats[i]["fournisseurId"], fournisseur);
      }
    }
  }
  // Without a direction, the sort is ascending.
  EXPECT_EQ(toutes({{"tri", "numero"}}).first.front()["numero"], "ACH-2025-000001");
  // The default order is the same as sorting by number from highest to lowest.
  EXPECT_EQ(toutes({{"tri", "numero"}, {"sens", "desc"}}).first, parDefaut);
  // The supplier's name is shown on each row, but it is not a column that can be sorted on.
  EXPECT_THROW(appeler(routes.ecrans, "fournisseurs", {{"tri", "fournisseur"}}), ErreurMetier);
}

// The document prints the label stored with the purchase, here "Riz <long>", and not the catalogue
// name "Riz".
TEST_F(RoutesFournisseursTest, LeBonDAchatMontreFournisseurLignesEtFrais) {
  SaisieAchat s = saisieType(1000, 0, "Crédit");
  s.lignes = {{riz, "Riz <long>", 10, 1000}};
  const Achat achat = enregistrerAchat(*store, horloge, s);
  const json bon = appeler(routes.documents, "bonAchat", {{"achatId", achat.id}});
  EXPECT_EQ(bon["reference"], achat.numero);
  EXPECT_EQ(bon["kind"], "Bon d'achat");
  const std::string html = bon["html"];
  // Expected in escaped form: the apostrophe appears as &#39; and the angle brackets as entities,
  // so a label cannot be read as markup.
  for (const char* attendu : {"BON D&#39;ACHAT", "Sahel Distribution", "Riz &lt;long&gt;",
                              "Dont frais d&#39;approche : ", "ACH-2025-000001"}) {
    EXPECT_NE(html.find(attendu), std::string::npos) << attendu;
  }
  // The same entry recorded again without fees; the row about fees must then be absent rather than
  // show 0.
  s.frais = 0;
  const json sansFrais =
      appeler(routes.documents, "bonAchat", {{"achatId", enregistrerAchat(*store, horloge, s).id}});
  EXPECT_EQ(sansFrais["html"].get<std::string>().find("frais d&#39;approche"), std::string::npos);
  EXPECT_THROW(appeler(routes.documents, "bonAchat", {{"achatId", "inconnu"}}), ErreurMetier);
}

}  // namespace
}  // namespace kelvo
