/*
 * Tests the business summaries and the entities kept from backups. The first test plays generated
 * shops and requires the Store's figures to equal those computed from the same Store's entries;
 * the next ones feed small JSON texts to resumeEntreprise to pin its reading rules, limits and
 * defaults. The tests on EntitesTest use a real Store in a temporary folder and look mostly at the
 * multi-business screen, where row 0 is this computer's business and the entities follow. Most of
 * them use the fixed instant kMaintenant, in April 2026, so the expected month and year stay the
 * same.
 */
#include "analyse/multi_entreprises.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "analyse/ecran_multi_entreprises.hpp"
#include "core/cles.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "finances/test_boutique.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// A date that cannot be read marks the test as failed and names the text, but the test goes on.
std::int64_t instant(const char* iso) {
  std::int64_t ms = 0;
  EXPECT_TRUE(lireInstant(iso, ms)) << iso;
  return ms;
}

// Every entry of a Store, as a backup of it would carry them.
EntreesStore entreesDe(const Store& store) {
  // A key without a text becomes an empty entry, which resumeEntreprise reads as an empty
  // collection.
  EntreesStore entrees;
  for (const std::string& cle : store.cles()) entrees[cle] = store.texte(cle).value_or("");
  return entrees;
}

std::string texte(const json& j) { return j.dump(); }

// The payroll records the summary reads, as payroll writes them.
void ajouterPersonnel(Store& store, std::int64_t maintenant) {
  // The month is taken from the shop's last day, so at that day only b1 counts, for 90000: b2 is
  // cancelled and b3 belongs to another month. Two of the three employees are active.
  const std::string mois = isoUtc(maintenant).substr(0, 7);
  enregistrer(store, cles::employes,
              json::array({{{"id", "e1"}, {"nom", "Ali"}, {"actif", true}},
                           {{"id", "e2"}, {"nom", "Binta"}, {"actif", false}},
                           {{"id", "e3"}, {"nom", "Issa"}, {"actif", true}}}));
  enregistrer(store, cles::bulletins,
              json::array({{{"id", "b1"}, {"periode", mois}, {"brut", 90000}, {"statut", "paye"}},
                           {{"id", "b2"}, {"periode", mois}, {"brut", 50000}, {"statut", "annule"}},
                           {{"id", "b3"}, {"periode", "2001-01"}, {"brut", 70000}}}));
}

// The figures read from the Store's summaries are those of its entries read as a backup's:
// random shops over two years, asked at their last day and in the middle of their history.
TEST(MultiEntreprises, LeResumeDuStoreEgaleCeluiDeSesEntrees) {
  // Each indicator must be compared on a figure other than 0 at least once: equal zeros would
  // prove nothing.
  std::set<std::string> nonNuls;
  // The seed both builds the shop and draws its events, so a failure can be played again from the
  // number in its message.
  for (std::uint64_t graine = 1; graine <= 12; ++graine) {
    Boutique boutique(graine);
    for (const Evenement& e : tirerEvenements(graine)) boutique.appliquer(e);
    enregistrer(boutique.store(), cles::structure, {{"nom", "Boutique " + std::to_string(graine)}});
    ajouterPersonnel(boutique.store(), boutique.maintenant());
    // An instant in the middle has sales and movements after it, which checks that both paths
    // bound their periods alike when the history goes on past the instant asked for.
    const std::int64_t milieu = (boutique.debut() + boutique.maintenant()) / 2;
    for (const std::int64_t quand : {boutique.maintenant(), milieu}) {
      const ResumeEntreprise duStore = resumeDuStore(boutique.store(), quand);
      const ResumeEntreprise desEntrees = resumeEntreprise(entreesDe(boutique.store()), quand);
      // Comparing the written members covers the name, the instant and the number of employees as
      // well as the nine indicators.
      EXPECT_EQ(ecrireMembres(duStore), ecrireMembres(desEntrees))
          << "graine " << graine << " à " << isoUtc(quand);
      for (const Indicateur& i : indicateurs()) {
        // The figure is read through the member pointer of the table, so an indicator added there
        // is covered without a change here.
        if (duStore.*(i.champ) != 0) nonNuls.insert(std::string(i.cle));
      }
    }
  }
  // Runs after all the seeds, since one shop alone may well leave some figure at 0.
  for (const Indicateur& i : indicateurs())
    EXPECT_TRUE(nonNuls.contains(std::string(i.cle))) << i.cle;
}

const char* kMaintenant = "2026-04-15T09:00:00.000Z";

// A sale with its payment and mode but no client and no lines. Cases that need a debt add the
// clientId themselves, because what is owed is counted per client.
json vente(const char* id, const char* date, std::int64_t total, std::int64_t paye,
           const char* mode = "Espèces") {
  return {{"id", id},
          {"numero", std::string("REC-") + id},
          {"date", date},
          {"total", total},
          {"paye", paye},
          {"mode", mode},
          {"lignes", json::array()},
          {"annulee", false}};
}

// What each reading rule gives on a small set of entries.
TEST(MultiEntreprises, LectureDesEntrees) {
  // One set of entries with the four figures expected from it; the name identifies the case in a
  // failure message.
  struct Cas {
    const char* nom;
    EntreesStore entrees;
    std::int64_t ventesMois, ventesAnnee, tresorerie, creances;
  };
  // The plain sale many cases build on: whatever is put beside it, the figures should stay at 1000
  // if the addition is rightly ignored.
  const json uneVente = json::array({vente("a", "2026-04-02T10:00:00.000Z", 1000, 1000)});
  // In the case of the bounds each sale is a different power of ten, so the digits tell which ones
  // were counted. The month takes 1000 + 10000 = 11000, the year adds 10, 100 and the 100000 of
  // May for 111110, and the treasury, which has no period, also takes the 1 of 2025 for 111111. In
  // the case of the inactive account, 500 + 1000 gives 1500 and the 9000 of the bank is left out.
  std::vector<Cas> cas{
      {"rien", {}, 0, 0, 0, 0},
      {"texte illisible", {{std::string(cles::ventes), "[{\"id\":"}}, 0, 0, 0, 0},
      {"pas une liste", {{std::string(cles::ventes), texte(uneVente[0])}}, 0, 0, 0, 0},
      {"une vente", {{std::string(cles::ventes), texte(uneVente)}}, 1000, 1000, 1000, 0},
      {"éléments qui ne sont pas des objets",
       {{std::string(cles::ventes),
         texte(json::array({1, "x", nullptr, json::array(), uneVente[0]}))}},
       1000,
       1000,
       1000,
       0},
      {"sans id",
       {{std::string(cles::ventes),
         texte(json::array(
             {{{"date", "2026-04-03T10:00:00.000Z"}, {"total", 700}, {"paye", 700}},
              {{"date", "2026-04-04T10:00:00.000Z"}, {"total", 300}, {"paye", 300}}}))}},
       1000,
       1000,
       1000,
       0},
      // With no account at all, every payment mode lands on the assumed cash account.
      {"mobile money sans compte",
       {{std::string(cles::ventes),
         texte(json::array({vente("m", "2026-04-02T10:00:00.000Z", 2500, 2500, "Mobile money")}))}},
       2500,
       2500,
       2500,
       0},
      {"compte inactif",
       {{std::string(cles::comptes),
         texte(json::array(
             {{{"id", "caisse"}, {"type", "caisse"}, {"soldeOuverture", 500}, {"actif", true}},
              {{"id", "b"}, {"type", "banque"}, {"soldeOuverture", 9000}, {"actif", false}}}))},
        {std::string(cles::ventes), texte(uneVente)}},
       1000,
       1000,
       1500,
       0},
      {"bornes du mois et de l'année",
       {{std::string(cles::ventes),
         texte(json::array({vente("d", "2025-12-31T23:59:59.999Z", 1, 1),
                            vente("j", "2026-01-01T00:00:00.000Z", 10, 10),
                            vente("m", "2026-03-31T23:59:59.999Z", 100, 100),
                            vente("a", "2026-04-01T00:00:00.000Z", 1000, 1000),
                            vente("f", "2026-04-30T23:59:59.999Z", 10000, 10000),
                            vente("s", "2026-05-01T00:00:00.000Z", 100000, 100000)}))}},
       11000,
       111110,
       111111,
       0},
      {"vente annulée",
       {{std::string(cles::ventes), texte(json::array({uneVente[0],
                                                       [] {
                                                         // Built in a lambda called on the spot, because the
                                                         // helper makes only valid sales. Its 4000 must be
                                                         // missing from the sales and from the treasury too,
                                                         // although it is marked as paid.
                                                         json v =
                                                             vente("x", "2026-04-05T10:00:00.000Z",
                                                                   4000, 4000);
                                                         v["annulee"] = true;
                                                         return v;
                                                       }()}))}},
       1000,
       1000,
       1000,
       0},
      // A credit sale of 5000, 1000 paid later and 1500 written off: 2500 still owed.
      {"créances et pertes",
       {{std::string(cles::ventes), texte(json::array({[] {
           // Nothing is paid at the sale, so the treasury of 1000 comes from the later payment
           // alone: a write-off lowers the debt but brings in no money.
           json v = vente("c", "2026-04-02T10:00:00.000Z", 5000, 0);
           v["clientId"] = "k";
           return v;
         }()}))},
        {std::string(cles::encaissements), texte(json::array({{{"id", "p"},
                                                               {"date", "2026-04-03T10:00:00.000Z"},
                                                               {"clientId", "k"},
                                                               {"montant", 1000},
                                                               {"mode", "Espèces"},
                                                               {"annule", false}}}))},
        {std::string(cles::creancesPerdues),
         texte(json::array({{{"id", "w"},
                             {"date", "2026-04-04T10:00:00.000Z"},
                             {"clientId", "k"},
                             {"montant", 1500},
                             {"motif", "parti"}}}))}},
       5000,
       5000,
       1000,
       2500},
  };
  // The checks do not stop at the first failure, so one run shows every case and figure that is
  // wrong.
  for (const Cas& c : cas) {
    const ResumeEntreprise r = resumeEntreprise(c.entrees, instant(kMaintenant));
    EXPECT_EQ(r.ventesMois, c.ventesMois) << c.nom;
    EXPECT_EQ(r.ventesAnnee, c.ventesAnnee) << c.nom;
    EXPECT_EQ(r.tresorerie, c.tresorerie) << c.nom;
    EXPECT_EQ(r.creancesClients, c.creances) << c.nom;
    EXPECT_EQ(r.calculeLe, kMaintenant) << c.nom;
  }
}

// Amounts beyond any bound in a backup from elsewhere are held at the limit instead of wrapping.
TEST(MultiEntreprises, SommesTenuesAuxLimites) {
  // The largest 64-bit value, about 9.22e18, at which the capped sums must stop.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const EntreesStore entrees{{std::string(cles::ventes),
                              texte(json::array({vente("a", "2026-04-02T10:00:00.000Z", 0, 0),
                                                 vente("b", "2026-04-03T10:00:00.000Z", 0, 0)}))}};
  // Two totals of 9e18: their sum does not fit.
  EntreesStore enormes = entrees;
  json ventes = json::parse(enormes.at(std::string(cles::ventes)));
  // Each total fits on its own, since 9e18 is below the limit; only their sum of 1.8e19 goes past
  // it. This tests the addition, not the reading of a single amount.
  for (json& v : ventes) v["total"] = 9e18;
  enormes[std::string(cles::ventes)] = ventes.dump();
  const ResumeEntreprise r = resumeEntreprise(enormes, instant(kMaintenant));
  EXPECT_EQ(r.ventesMois, kMax);
  EXPECT_EQ(r.ventesAnnee, kMax);

  // Covers both ends and the ordinary sums. The smallest value is written -kMax - 1 because its
  // opposite does not fit in the type, and the pair {kMax, -1} shows that a sum starting at the
  // limit can still come down from it.
  const std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> sommes{
      {1, 2, 3}, {kMax, 1, kMax}, {-kMax - 1, -1, -kMax - 1}, {kMax, -1, kMax - 1}, {-5, 5, 0}};
  for (const auto& [a, b, attendu] : sommes) EXPECT_EQ(sommeBornee(a, b), attendu) << a << " " << b;
}

TEST(MultiEntreprises, NomDuProfil) {
  // After the two readable names come the ways of having none: empty, only spaces, a number, a
  // list instead of an object, and a text cut short. All must give the fixed name without raising.
  const std::vector<std::pair<std::string, std::string>> cas{
      {R"({"nom":"Boutique Awa"})", "Boutique Awa"},
      {R"({"nom":"  Boutique Awa "})", "Boutique Awa"},
      {R"({"nom":""})", "Entreprise sans nom"},
      {R"({"nom":"   "})", "Entreprise sans nom"},
      {R"({"nom":42})", "Entreprise sans nom"},
      {R"(["Boutique"])", "Entreprise sans nom"},
      {R"({"nom":)", "Entreprise sans nom"},
  };
  for (const auto& [structure, nom] : cas) {
    EXPECT_EQ(resumeEntreprise({{std::string(cles::structure), structure}}, 0).nom, nom)
        << structure;
  }
  // With no profile entry at all, the result is the same as with one that cannot be read.
  EXPECT_EQ(resumeEntreprise({}, 0).nom, "Entreprise sans nom");
}

// The month's gross pay counts the paid payslips of the month only (one without a status is
// paid, as payroll reads it); the employees those still working (one whose actif is missing or
// not true/false is read as working, as the staff records read it).
TEST(MultiEntreprises, PaieEtEmployes) {
  // The gross pay is 100000 + 40000.4, which gives 140000 as a whole number; a gross that is text
  // adds nothing. Of the five employees only the one with actif set to false is left out, hence 4.
  const EntreesStore entrees{
      {std::string(cles::bulletins),
       texte(json::array({{{"periode", "2026-04"}, {"brut", 100000}, {"statut", "paye"}},
                          {{"periode", "2026-04"}, {"brut", 40000.4}},
                          {{"periode", "2026-04"}, {"brut", 60000}, {"statut", "annule"}},
                          {{"periode", "2026-03"}, {"brut", 80000}, {"statut", "paye"}},
                          {{"periode", "2026-04"}, {"brut", "beaucoup"}}}))},
      {std::string(cles::employes), texte(json::array({{{"actif", true}},
                                                       {{"actif", false}},
                                                       {{"nom", "sans statut"}},
                                                       {{"actif", "oui"}},
                                                       {{"actif", true}}}))}};
  const ResumeEntreprise r = resumeEntreprise(entrees, instant(kMaintenant));
  EXPECT_EQ(r.masseSalarialeMois, 140000);
  EXPECT_EQ(r.employes, 4);
}

// Opens a new Store in a temporary folder for each test, so entities saved by one test are not
// seen by another.
class EntitesTest : public ::testing::Test {
 protected:
  void SetUp() override { store_ = Store::ouvrir(dossier_ / "kelvo.sqlite"); }

  // The id stays empty, as for a fresh import, so enregistrerEntite has to go by the name. The
  // sales figure tells one version of an entity from the next.
  Entite entite(const std::string& nom, std::int64_t ventes) {
    Entite e;
    e.nom = nom;
    e.resume.nom = nom;
    e.resume.ventesMois = ventes;
    return e;
  }
  // Reads the names back from the Store, so that the checks bear on what was stored and on its
  // order.
  std::vector<std::string> noms() {
    std::vector<std::string> liste;
    for (const Entite& e : lireEntites(*store_)) liste.push_back(e.nom);
    return liste;
  }

  // Declared before the Store on purpose: members are destroyed in reverse order, so the Store
  // goes before the folder that holds its file.
  DossierTemporaire dossier_;
  std::unique_ptr<Store> store_;
};

// Follows one collection through each way of saving, every step starting from what the previous
// one left. The names are compared in order, which shows whether an entity was replaced in place
// or put at the end.
TEST_F(EntitesTest, RemplaceParIdPuisParNomSansCasseSinonAjoute) {
  const Entite a = enregistrerEntite(*store_, entite("Boutique Zinder", 1));
  const Entite b = enregistrerEntite(*store_, entite("Épicerie Maradi", 2));
  EXPECT_FALSE(a.id.empty());
  EXPECT_NE(a.id, b.id);
  EXPECT_EQ(noms(), (std::vector<std::string>{"Boutique Zinder", "Épicerie Maradi"}));

  // Same name in another case: replaced in its place, its id kept.
  const Entite a2 = enregistrerEntite(*store_, entite("BOUTIQUE zinder", 10));
  EXPECT_EQ(a2.id, a.id);
  EXPECT_EQ(noms(), (std::vector<std::string>{"BOUTIQUE zinder", "Épicerie Maradi"}));
  // The new figures must be stored too, not just the new spelling of the name.
  EXPECT_EQ(lireEntites(*store_).front().resume.ventesMois, 10);
  // The accented É checks that case is ignored beyond the plain ASCII letters.
  const Entite b2 = enregistrerEntite(*store_, entite("ÉPICERIE MARADI", 20));
  EXPECT_EQ(b2.id, b.id);

  // Same id under a new name: replaced in place.
  Entite renommee = entite("Zinder Centre", 30);
  // Here the name matches nothing in the list, so only the id can lead to the entity.
  renommee.id = a.id;
  EXPECT_EQ(enregistrerEntite(*store_, renommee).id, a.id);
  EXPECT_EQ(noms(), (std::vector<std::string>{"Zinder Centre", "ÉPICERIE MARADI"}));

  // An id the collection does not hold and a new name: appended with an id of its own.
  Entite inconnue = entite("Niamey", 3);
  // The unknown id must be dropped for a generated one, not stored as it came.
  inconnue.id = "pas-ici";
  const Entite c = enregistrerEntite(*store_, inconnue);
  EXPECT_NE(c.id, "pas-ici");
  EXPECT_EQ(noms(), (std::vector<std::string>{"Zinder Centre", "ÉPICERIE MARADI", "Niamey"}));

  retirerEntite(*store_, b.id);
  // Removing an id that is not there must leave the list as it is.
  retirerEntite(*store_, "inconnu");
  EXPECT_EQ(noms(), (std::vector<std::string>{"Zinder Centre", "Niamey"}));
}

// The screen's JSON: its rows under "lignes" and their sum under "total".
json lignesEtTotal(const Store& store, std::int64_t maintenant) {
  return ecranMultiEntreprises(store, maintenant);
}

// A small shop of its own: a profile, a cash sale and a credit sale this month.
void remplirBoutique(Store& store) {
  // Gives known figures in April 2026: sales of 1000 + 3000 = 4000 for the month, 4200 for the
  // year with the 200 of February, and 3000 − 500 = 2500 owed.
  enregistrer(store, cles::structure, {{"nom", "Boutique Awa"}});
  json credit = vente("c", "2026-04-10T10:00:00.000Z", 3000, 500);
  // Client "k" has no record in the Store: the debt is counted from the sale's clientId alone.
  credit["clientId"] = "k";
  enregistrer(store, cles::ventes,
              json::array({vente("a", "2026-04-02T10:00:00.000Z", 1000, 1000), credit,
                           vente("b", "2026-02-02T10:00:00.000Z", 200, 200)}));
}

// With no entity stored, the sum over the rows must equal the single local row, and the nine
// indicators must come in the order of their table.
TEST_F(EntitesTest, SansEntiteLeTotalEstLaLigneLocale) {
  remplirBoutique(*store_);
  const json e = lignesEtTotal(*store_, instant(kMaintenant));
  ASSERT_EQ(e["lignes"].size(), 1u);
  EXPECT_EQ(e["lignes"][0]["source"], "local");
  EXPECT_EQ(e["lignes"][0]["nom"], "Boutique Awa");
  EXPECT_EQ(e["total"]["nombre"], 1);
  EXPECT_EQ(e["total"]["valeurs"], e["lignes"][0]["valeurs"]);
  EXPECT_EQ(e["lignes"][0]["valeurs"]["ventesMois"], 4000);
  EXPECT_EQ(e["lignes"][0]["valeurs"]["ventesAnnee"], 4200);
  EXPECT_EQ(e["lignes"][0]["valeurs"]["creancesClients"], 2500);
  ASSERT_EQ(e["indicateurs"].size(), 9u);
  EXPECT_EQ(e["indicateurs"][0]["cle"], "ventesMois");
  EXPECT_EQ(e["indicateurs"][8]["cle"], "masseSalarialeMois");
}

// A backup of this very business is a second row, and the total counts it twice.
TEST_F(EntitesTest, LaMemeEntrepriseDeuxFoisCompteDeuxFois) {
  remplirBoutique(*store_);
  const std::int64_t maintenant = instant(kMaintenant);
  // The Store's own entries are imported at the instant the screen is asked for, so both rows
  // cover the same month and must show equal figures.
  importerEntite(*store_, horlogeFixe(maintenant), entreesDe(*store_), "2026-04-14T18:00:00.000Z");
  const json e = lignesEtTotal(*store_, maintenant);
  ASSERT_EQ(e["lignes"].size(), 2u);
  EXPECT_EQ(e["lignes"][1]["nom"], "Boutique Awa");
  EXPECT_EQ(e["lignes"][1]["source"], "sauvegarde");
  EXPECT_EQ(e["lignes"][1]["sauvegardeDu"], "2026-04-14T18:00:00.000Z");
  EXPECT_EQ(e["lignes"][1]["valeurs"], e["lignes"][0]["valeurs"]);
  EXPECT_EQ(e["total"]["nombre"], 2);
  // Goes over every figure of the row rather than a chosen few, so each indicator is seen to be
  // summed.
  for (const auto& [cle, valeur] : e["lignes"][0]["valeurs"].items()) {
    EXPECT_EQ(e["total"]["valeurs"][cle], 2 * valeur.get<std::int64_t>()) << cle;
  }
}

// An entity keeps the figures of its import when the month turns; the local row moves on.
TEST_F(EntitesTest, LesChiffresDUneEntiteSontFiges) {
  // The screen is asked twice over the same Store, in April and in May. Only the local row is
  // computed again and falls to 0 sales for the month, while the entity keeps its 4000, so the May
  // total is 0 + 4000.
  remplirBoutique(*store_);
  const std::int64_t avril = instant(kMaintenant);
  const Entite entite =
      importerEntite(*store_, horlogeFixe(avril), entreesDe(*store_), "2026-04-14T18:00:00.000Z");
  // The import date and the summary's date are both the instant of the clock, not the date of the
  // backup.
  EXPECT_EQ(entite.importeLe, kMaintenant);
  EXPECT_EQ(entite.resume.calculeLe, kMaintenant);
  const json enAvril = lignesEtTotal(*store_, avril);
  const json enMai = lignesEtTotal(*store_, instant("2026-05-03T09:00:00.000Z"));
  EXPECT_EQ(enMai["lignes"][1]["valeurs"], enAvril["lignes"][1]["valeurs"]);
  EXPECT_EQ(enMai["lignes"][1]["valeurs"]["ventesMois"], 4000);
  EXPECT_EQ(enMai["lignes"][0]["valeurs"]["ventesMois"], 0);
  EXPECT_EQ(enMai["total"]["valeurs"]["ventesMois"], 4000);
}

// A newer backup of a business already listed, its name in another case, replaces its row.
TEST_F(EntitesTest, UneSauvegardePlusRecenteRemplaceSaLigne) {
  // The local Store is left empty, so the two rows expected at the end are the local one and a
  // single entity. A third row would mean that the second import was added instead of replacing
  // the first.
  const std::int64_t maintenant = instant(kMaintenant);
  EntreesStore ancienne{{std::string(cles::structure), R"({"nom":"Boutique Zinder"})"},
                        {std::string(cles::ventes),
                         texte(json::array({vente("a", "2026-04-02T10:00:00.000Z", 1000, 1000)}))}};
  EntreesStore recente{{std::string(cles::structure), R"({"nom":"boutique ZINDER"})"},
                       {std::string(cles::ventes),
                        texte(json::array({vente("a", "2026-04-02T10:00:00.000Z", 1000, 1000),
                                           vente("b", "2026-04-12T10:00:00.000Z", 500, 500)}))}};
  const Entite premiere = importerEntite(*store_, horlogeFixe(maintenant), ancienne, "2026-04-01");
  const Entite seconde = importerEntite(*store_, horlogeFixe(maintenant), recente, "2026-04-13");
  EXPECT_EQ(seconde.id, premiere.id);
  const json e = lignesEtTotal(*store_, maintenant);
  ASSERT_EQ(e["lignes"].size(), 2u);
  EXPECT_EQ(e["lignes"][1]["nom"], "boutique ZINDER");
  // The date of the backup, the name and the figures must all come from the second import, with
  // 1000 + 500 = 1500 in sales; only the id is kept from the first.
  EXPECT_EQ(e["lignes"][1]["sauvegardeDu"], "2026-04-13");
  EXPECT_EQ(e["lignes"][1]["valeurs"]["ventesMois"], 1500);
}

// An entity stored by an older program, or damaged, reads with its known members only.
TEST_F(EntitesTest, EntiteStockeeLueAvecTolerance) {
  // Written straight into the collection, since enregistrerEntite would store only well-formed
  // summaries. A summary that is text reads as zeros, and one bad member does not spoil its
  // neighbours: 12.5 is still read, rounded to 13, beside an employee count that is a word.
  enregistrer(*store_, cles::entites,
              json::array({{{"id", "x"}, {"nom", "Ancienne"}, {"resume", "illisible"}},
                           {{"id", "y"},
                            {"nom", "Autre"},
                            {"resume", {{"ventesMois", 12.5}, {"employes", "trois"}}}}}));
  const json e = lignesEtTotal(*store_, instant(kMaintenant));
  ASSERT_EQ(e["lignes"].size(), 3u);
  EXPECT_EQ(e["lignes"][1]["valeurs"]["ventesMois"], 0);
  EXPECT_EQ(e["lignes"][2]["valeurs"]["ventesMois"], 13);
  // The empty local business and the first entity add 0, so the total is the 13 of the second one.
  EXPECT_EQ(e["total"]["valeurs"]["ventesMois"], 13);
}

}  // namespace
}  // namespace kelvo
