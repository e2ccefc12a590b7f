/*
 * Checks the management reports by reading the CSV text back into cells, so the expectations bear
 * on values and not on quoting. The fixture sets Niamey time, one hour ahead of UTC, and offers
 * small builders for articles, stock movements and money flows. Several dates sit close to
 * midnight on purpose, because the shop's local day or month then differs from the UTC one. Other
 * tests cover names: unknown ones, default ones to translate and those the user typed.
 */
#include "analyse/exports_gestion.hpp"

#include <gtest/gtest.h>

#include "analyse/test_csv.hpp"
#include "core/pays.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "core/traduction.hpp"

namespace kelvo {
namespace {

using Ligne = std::vector<std::string>;

class ExportsGestionTest : public ::testing::Test {
 protected:
  FuseauTemporaire fuseau{"Africa/Niamey"};  // UTC+1
  const Traducteur t{"fr", *trouverPays("NE"), nullptr};

  // The code derives from the id, so article "a" is expected as "ART-a" in the report.
  static Article article(const char* id, const char* nom, std::string_view type = kTypeArticle) {
    Article a;
    a.id = id;
    a.code = std::string("ART-") + id;
    a.nom = nom;
    a.type = std::string(type);
    return a;
  }
  static Mouvement mouvement(const char* articleId, const char* magasin, double quantite,
                             const char* type, double cout, const char* date) {
    Mouvement m;
    // Article, date and warehouse together keep the ids of the movements below distinct.
    m.id = std::string(articleId) + date + magasin;
    m.date = date;
    m.articleId = articleId;
    m.magasinId = magasin;
    m.quantite = quantite;
    m.type = type;
    m.coutUnitaire = cout;
    return m;
  }
  // The shared date, 23:30 UTC on the 14th, is 00:30 on the 15th in Niamey. A report that printed
  // the UTC day would show the wrong date.
  static Flux flux(const char* id, const char* compteId, std::int64_t montant, const char* nature,
                   const char* libelle) {
    return {id, "2026-01-14T23:30:00.000Z", compteId, montant, nature, libelle, "REF-1"};
  }
};

TEST_F(ExportsGestionTest, EtatDuStockDesArticlesStockes) {
  Article archive = article("b", "Huile");
  archive.actif = false;
  const std::vector<Article> articles = {article("a", "Riz"),
                                         article("s", "Livraison", kTypeService), archive};
  // Two warehouses; the average cost of Riz is (2 × 100 + 1 × 101) / 3 = 100.33.
  const std::vector<Mouvement> mouvements = {
      mouvement("a", "depot", -0.5, "vente", 100.33, "2026-01-03T10:00:00.000Z"),
      mouvement("a", "depot", 1, "achat", 101, "2026-01-02T10:00:00.000Z"),
      mouvement("a", "principal", 2, "achat", 100, "2026-01-01T10:00:00.000Z"),
  };
  // The movements are given newest first. The id "x" matches no article and must not add a row.
  const LignesLues lignes =
      lireCsv(csvStocks(articles, etatsStock(mouvements, {"a", "b", "s", "x"}), t));
  ASSERT_EQ(lignes.size(), 3u) << "the service is not listed, the archived article is";
  EXPECT_EQ(lignes[0], (Ligne{"Code", "Article", "Quantité", "Coût moyen", "Valeur"}));
  // 2 + 1 − 0.5 = 2.5 over both warehouses. The sale does not change the average cost, and 2.5 ×
  // 100.33 is rounded to 251.
  EXPECT_EQ(lignes[1], (Ligne{"ART-a", "Riz", "2.5", "100.33", "251"}));
  // An article without any movement shows zeros rather than empty cells.
  EXPECT_EQ(lignes[2], (Ligne{"ART-b", "Huile", "0", "0", "0"}));
}

TEST_F(ExportsGestionTest, AchatsAvecLeurEtat) {
  Achat valide;
  valide.numero = "ACH-2026-000001";
  valide.date = "2026-01-14T09:00:00.000Z";
  valide.fournisseurId = "sahel";
  valide.total = 161000;
  valide.paye = 50000;
  // A copy of the valid purchase, so the two expected rows differ just by number, supplier and
  // state.
  Achat annule = valide;
  annule.numero = "ACH-2026-000002";
  // No supplier has this id, so its cell must be empty.
  annule.fournisseurId = "disparu";
  annule.annule = true;
  Fournisseur sahel;
  sahel.id = "sahel";
  sahel.nom = "Sahel Distribution";
  const LignesLues lignes = lireCsv(csvAchats({annule, valide}, {sahel}, t));
  ASSERT_EQ(lignes.size(), 3u);
  EXPECT_EQ(lignes[0],
            (Ligne{"Numéro", "Date", "Fournisseur", "Total", "Payé", "Reste dû", "État"}));
  // The cancelled purchase comes first because the report keeps the given order. It still shows
  // 161,000 − 50,000 = 111,000 as due, and 09:00 UTC reads as 10:00.
  EXPECT_EQ(lignes[1], (Ligne{"ACH-2026-000002", "14/01/2026 10:00:00", "", "161000", "50000",
                              "111000", "Annulé"}));
  EXPECT_EQ(lignes[2], (Ligne{"ACH-2026-000001", "14/01/2026 10:00:00", "Sahel Distribution",
                              "161000", "50000", "111000", "Valide"}));
}

TEST_F(ExportsGestionTest, MouvementsDArgentEntreesEtSorties) {
  // The translator receives the address of this dictionary, which is therefore declared first and
  // outlives it. It has no entry for the column headers, so they are expected in French below.
  const Dictionnaire dictionnaire = {
      {"Vente", "Sale"}, {"Dépense", "Expense"}, {"Caisse", "Cash box"}, {"Banque", "Bank"}};
  const Traducteur anglais("en", *trouverPays("NE"), &dictionnaire);
  Compte caisse;
  caisse.id = "caisse";
  caisse.nom = "Caisse";
  // The default bank account, renamed: its name is the user's now.
  Compte banque;
  // "Banque" alone has a translation, but the renamed account must not be touched by it.
  banque.id = "banque";
  banque.nom = "Banque du marché";
  // The prefix of the id decides the fate of the label: "vente:1" has its label translated,
  // whereas the "op:" flows keep theirs as typed.
  const std::vector<Flux> liste = {flux("vente:1", "caisse", 3000, "vente", "Vente"),
                                   flux("op:2", "caisse", -5000, "depense", "Vente de pagnes"),
                                   flux("op:3", "ferme", -10, "depense", ""),
                                   flux("op:4", "banque", -20, "depense", "")};
  const LignesLues lignes = lireCsv(csvTresorerie(liste, {caisse, banque}, anglais));
  ASSERT_EQ(lignes.size(), 5u);
  EXPECT_EQ(lignes[0],
            (Ligne{"Date", "Compte", "Nature", "Libellé", "Référence", "Entrée", "Sortie"}));
  // 23:30 UTC is already the next day in Niamey; the default name is shown in English.
  EXPECT_EQ(lignes[1], (Ligne{"15/01/2026", "Cash box", "Sale", "Sale", "REF-1", "3000", ""}));
  // What the person typed stays as typed, even when it matches a dictionary entry's start.
  EXPECT_EQ(lignes[2],
            (Ligne{"15/01/2026", "Cash box", "Expense", "Vente de pagnes", "REF-1", "", "5000"}));
  // No account "ferme" is passed to the report, so the name is empty while the row itself remains.
  EXPECT_EQ(lignes[3][1], "") << "an account that no longer exists";
  EXPECT_EQ(lignes[4][1], "Banque du marché");
}

// The translator's list of default names must hold every name the program itself gives: the
// accounts of a new shop and the unit of a new article; otherwise one of them would stay French.
TEST(NomsParDefaut, CeuxQueLeProgrammeDonneSontAffichesDansLaLangue) {
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  const Traducteur haoussa("ha", *trouverPays("NE"));
  const std::vector<Compte> comptes = lireComptes(*store);
  // Opening a new store is enough to find its three accounts; nothing is written first. The exact
  // count also keeps the loop below from passing on an empty list.
  ASSERT_EQ(comptes.size(), 3u);
  // A name the translator does not know comes back unchanged, which is what makes this comparison
  // fail.
  for (const Compte& c : comptes) EXPECT_NE(haoussa.nomAffiche(c.nom), c.nom) << c.nom;
  EXPECT_NE(haoussa.nomAffiche(Article().unite), Article().unite);
}

// Gathers the given sales and operations into the structure the profit is computed from. The other
// lists are set to empty vectors rather than left as null pointers, so reading them finds nothing
// instead of failing.
DonneesFinancieres donneesAvec(ListeVentes ventes, std::vector<Operation> operations) {
  DonneesFinancieres d;
  d.operations = std::make_shared<const std::vector<Operation>>(std::move(operations));
  d.ventes = std::make_shared<const ListeVentes>(std::move(ventes));
  d.encaissements = std::make_shared<const std::vector<Encaissement>>();
  d.achats = std::make_shared<const std::vector<Achat>>();
  d.paiementsFournisseurs = std::make_shared<const std::vector<PaiementFournisseur>>();
  d.mouvements = std::make_shared<const std::vector<Mouvement>>();
  d.creancesPerdues = std::make_shared<const std::vector<CreancePerdue>>();
  return d;
}

TEST_F(ExportsGestionTest, BeneficeDouzeMoisMemeSansActivite) {
  const Ligne zeros = {"0", "0", "0", "0", "0", "0", "0"};
  const LignesLues vides = lireCsv(csvBenefice(donneesAvec({}, {}), 2026, {}, t));
  // Twelve months and the header line, so the index of a row is also the number of its month.
  ASSERT_EQ(vides.size(), 13u);
  EXPECT_EQ(vides[0], (Ligne{"Mois", "Ventes", "Coût des ventes", "Dépenses", "Pertes de stock",
                             "Créances perdues", "Intérêts", "Bénéfice"}));
  EXPECT_EQ(vides[1][0], "janvier 2026");
  EXPECT_EQ(vides[12][0], "décembre 2026");
  // In Hausa the months take the program's Hausa names, not the French ones of the locale.
  const Traducteur haoussa("ha", *trouverPays("NE"));
  const LignesLues enHaoussa = lireCsv(csvBenefice(donneesAvec({}, {}), 2026, {}, haoussa));
  ASSERT_EQ(enHaoussa.size(), 13u);
  EXPECT_EQ(enHaoussa[2][0], "Fabrairu 2026");
  EXPECT_EQ(enHaoussa[8][0], "Agusta 2026");
  for (std::size_t m = 1; m <= 12; ++m) {
    // Skips the month name and compares the seven amounts that follow it.
    EXPECT_EQ(Ligne(vides[m].begin() + 1, vides[m].end()), zeros) << m;
  }
}

TEST_F(ExportsGestionTest, BeneficeChaqueMoisSurSaPeriode) {
  Vente mars;
  // 23:00 on 31 March in Niamey, the last hour of the shop's March.
  mars.date = "2026-03-31T22:00:00.000Z";
  mars.total = 9000;
  Vente decembre = mars;
  decembre.date = "2026-12-31T20:00:00.000Z";
  decembre.total = 4000;
  // 00:30 on 1 April in Niamey, still 31 March in UTC: the shop's April.
  Vente avril = mars;
  avril.date = "2026-03-31T23:30:00.000Z";
  avril.total = 500;
  Vente anneeSuivante = mars;
  // 00:30 on 1 January 2027 in Niamey. The copied total of 9,000 would stand out if this sale
  // slipped into December or into January 2026.
  anneeSuivante.date = "2026-12-31T23:30:00.000Z";
  Operation loyer;
  loyer.date = "2026-03-05T11:00:00.000Z";
  loyer.type = "depense";
  loyer.montant = 12000;
  const LignesLues lignes = lireCsv(
      csvBenefice(donneesAvec({anneeSuivante, decembre, avril, mars}, {loyer}), 2026, {}, t));
  ASSERT_EQ(lignes.size(), 13u);
  // 9,000 − 12,000 of rent = −3,000: a loss is written with its sign.
  EXPECT_EQ(lignes[3], (Ligne{"mars 2026", "9000", "0", "12000", "0", "0", "0", "-3000"}));
  EXPECT_EQ(lignes[4], (Ligne{"avril 2026", "500", "0", "0", "0", "0", "0", "500"}));
  // January stays at 0, so the sale of the following year has not wrapped round to the first row.
  EXPECT_EQ(lignes[1][1], "0");
  EXPECT_EQ(lignes[12], (Ligne{"décembre 2026", "4000", "0", "0", "0", "0", "0", "4000"}));
}

}  // namespace
}  // namespace kelvo
