// The indicators over small hand-made records (each read both over the lists and from the
// Store's summaries), and random shops written through the program's rules, with deletions,
// where the summaries must agree with the direct computation after every step.
#include "analyse/analyses.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "finances/test_boutique.hpp"
#include "stock/stock_tenu.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// The defaults give an active stocked article, the kind stockDormant keeps, so a test names the
// type or the flag only to have the article left out. The name is built from the id, which lets
// the label test expect "Nom a".
json article(const std::string& id, const std::string& type = "article", bool actif = true) {
  return {{"id", id},     {"code", "ART-" + id}, {"nom", "Nom " + id},
          {"type", type}, {"actif", actif},      {"unite", "pièce"}};
}

// remise is an amount taken off the whole line, not a rate or a unit discount: 2 × 1 000 with 500
// off is worth 1 500. Without an article the key is still written, as an explicit null.
json ligne(std::optional<std::string> articleId, double quantite, double prix, double remise = 0) {
  json l{{"libelle", "x"}, {"quantite", quantite}, {"prixUnitaire", prix}, {"remise", remise}};
  l["articleId"] = articleId ? json(*articleId) : json(nullptr);
  return l;
}

// A negative paye stands for "paid in full" and stores the total, so the sale adds no credit. Zero
// is a real value: nothing was paid and the whole total is owed.
json vente(const std::string& numero, const std::string& date, json lignes, std::int64_t total,
           bool annulee = false, std::optional<std::string> client = {}, std::int64_t paye = -1) {
  json v{{"id", "v-" + numero}, {"numero", numero}, {"date", date},
         {"lignes", lignes},    {"total", total},   {"paye", paye < 0 ? total : paye},
         {"annulee", annulee},  {"mode", "Espèces"}};
  // Without a client the key is left out altogether, unlike a line's articleId, which is written
  // as null.
  if (client) v["clientId"] = *client;
  return v;
}

// quantite is signed: goods sold leave with a negative quantity, and the cost −quantite ×
// coutUnitaire is then positive. reference must hold the sale's number, the only link between a
// sale and its cost.
json mouvement(const std::string& id, const std::string& date, const std::string& articleId,
               double quantite, const std::string& type, double cout,
               const std::string& reference = "") {
  return {{"id", id},
          {"date", date},
          {"articleId", articleId},
          {"magasinId", "principal"},
          {"quantite", quantite},
          {"type", type},
          {"coutUnitaire", cout},
          {"reference", reference},
          {"note", ""}};
}

// The members start as empty arrays because a default json is null; a collection that a test
// leaves unset is thus still written as a list.
struct Donnees {
  json articles = json::array(), ventes = json::array(), mouvements = json::array();
};

// Writes the three collections into a real store in a temporary folder, so the list form and the
// Store form of a figure can be read from the same records.
class MagasinDeTest {
 public:
  explicit MagasinDeTest(const Donnees& d) {
    enregistrer(*store_, cles::articles, d.articles);
    enregistrer(*store_, cles::ventes, d.ventes);
    enregistrer(*store_, cles::mouvements, d.mouvements);
  }
  Store& store() { return *store_; }
  // The reference form. Its lists are read back from the store, not taken from the Donnees, so a
  // difference between the two forms can't come from how the records were written.
  std::vector<MargeArticle> margesDirectes(std::string_view debut, std::string_view fin) {
    return margesParArticle(*lireVentes(*store_), *lireMouvements(*store_), *lireArticles(*store_),
                            debut, fin);
  }

 private:
  // Must stay declared before store_: the store's initializer uses this folder, and members are
  // destroyed in reverse order, so the store goes before its folder does.
  DossierTemporaire dossier_;
  std::unique_ptr<Store> store_ = Store::ouvrir(dossier_ / "kelvo.sqlite");
};

// marge and taux are not listed here, since the test works them out from ventes and cout.
struct MargeAttendue {
  std::string cle;
  double quantite;
  std::int64_t ventes, cout;
};

TEST(MargesParArticle, PartageLaRemiseEtCompteLeCoutUneFoisParVente) {
  struct Cas {
    const char* nom;
    Donnees donnees;
    std::vector<MargeAttendue> attendu;  // largest margin first
  };
  const std::string jour = "2026-03-10T10:00:00.000Z";
  std::vector<Cas> cas;
  {
    // Gross 12 000, overall discount 2 000: each line gets 5 000.
    Donnees d;
    d.articles = {article("a"), article("b")};
    d.ventes = {vente("R1", jour, {ligne("a", 1, 6000), ligne("b", 2, 3000)}, 10000)};
    d.mouvements = {mouvement("m1", jour, "a", -1, "vente", 4000, "R1"),
                    mouvement("m2", jour, "b", -2, "vente", 1000, "R1")};
    // b costs 2 × 1 000 = 2 000 and leaves 3 000, while a leaves 5 000 − 4 000 = 1 000. So b comes
    // first although a is first in the catalogue and in the sale.
    cas.push_back({"remise globale", d, {{"b", 2, 5000, 2000}, {"a", 1, 5000, 4000}}});
  }
  {
    // Two lines of one article (one with its own discount): one cost entry of 3 × 700.
    Donnees d;
    d.articles = {article("a")};
    // Gross is 1 000 + (2 × 1 000 − 500) = 2 500, equal to the total, so no overall discount blurs
    // the case. The cost is 700 + 1 400 = 2 100; adding the article's cost once per line would
    // give 4 200.
    d.ventes = {vente("R1", jour, {ligne("a", 1, 1000), ligne("a", 2, 1000, 500)}, 2500)};
    d.mouvements = {mouvement("m1", jour, "a", -1, "vente", 700, "R1"),
                    mouvement("m2", jour, "a", -2, "vente", 700, "R1")};
    cas.push_back({"deux lignes du même article", d, {{"a", 3, 2500, 2100}}});
  }
  {
    // A service has no movement: its margin is its sales. A free line and a line of an article
    // no longer in the catalogue go to "sans-detail", the removed article's cost with them.
    Donnees d;
    d.articles = {article("s", "service"), article("a")};
    d.ventes = {vente("R1", jour,
                      {ligne("s", 1, 5000), ligne(std::nullopt, 2, 300), ligne("parti", 1, 900)},
                      6500)};
    // Gross is 5 000 + 600 + 900 = 6 500, so the factor is 1. "sans-detail" gathers quantity 2 + 1
    // = 3 and sales 600 + 900 = 1 500; with this cost of 400 its margin is 1 100, behind the
    // service's 5 000.
    d.mouvements = {mouvement("m1", jour, "parti", -1, "vente", 400, "R1")};
    cas.push_back(
        {"service et sans détail", d, {{"s", 1, 5000, 0}, {"sans-detail", 3, 1500, 400}}});
  }
  {
    // Cancelled sales, sales outside the period and the "annulation-vente" movements count
    // nothing; a cost with half a franc is rounded up.
    Donnees d;
    d.articles = {article("a")};
    // R3 falls on the first instant of fin, which is excluded, and R4 one millisecond before
    // debut. The quantities 1, 5, 7 and 9 all differ, so a wrong result shows which sale slipped
    // in.
    d.ventes = {vente("R1", jour, {ligne("a", 1, 1000)}, 1000),
                vente("R2", jour, {ligne("a", 5, 1000)}, 5000, true),
                vente("R3", "2026-04-01T00:00:00.000Z", {ligne("a", 7, 1000)}, 7000),
                vente("R4", "2026-02-28T23:59:59.999Z", {ligne("a", 9, 1000)}, 9000)};
    // Only m1 counts: 1 × 300.5 becomes 301. m2 is a "vente" movement too, but its sale R2 is
    // cancelled; counting it would add 1 500.
    d.mouvements = {mouvement("m1", jour, "a", -1, "vente", 300.5, "R1"),
                    mouvement("m2", jour, "a", -5, "vente", 300, "R2"),
                    mouvement("m3", jour, "a", 5, "annulation-vente", 300, "R2")};
    cas.push_back({"annulées et hors période", d, {{"a", 1, 1000, 301}}});
  }
  {
    // Without gross (a gift) the factor is 1.
    Donnees d;
    d.articles = {article("a")};
    // The share of a line is total / gross, here 0 / 0, hence the fixed factor. The cost still
    // counts: the margin is −250, and the rate stays 0 because there are no sales.
    d.ventes = {vente("R1", jour, {ligne("a", 1, 0)}, 0)};
    d.mouvements = {mouvement("m1", jour, "a", -1, "vente", 250, "R1")};
    cas.push_back({"cadeau", d, {{"a", 1, 0, 250}}});
  }
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    MagasinDeTest m(c.donnees);
    const auto directes = m.margesDirectes("2026-03-01", "2026-04-01");
    const auto gardees = margesParArticle(m.store(), "2026-03-01", "2026-04-01");
    // The defaulted == also compares libelle, and quantite and taux to the last bit, which these
    // few small quantities allow. Once both forms are equal, checking the direct one in detail
    // covers both.
    EXPECT_EQ(gardees, directes);
    // Ends the test on a mismatch, because the loop below indexes attendu with the positions of
    // directes.
    ASSERT_EQ(directes.size(), c.attendu.size());
    for (std::size_t i = 0; i < directes.size(); ++i) {
      const MargeArticle& r = directes[i];
      EXPECT_EQ(r.cle, c.attendu[i].cle);
      EXPECT_DOUBLE_EQ(r.quantite, c.attendu[i].quantite);
      EXPECT_EQ(r.ventes, c.attendu[i].ventes);
      EXPECT_EQ(r.cout, c.attendu[i].cout);
      EXPECT_EQ(r.marge, r.ventes - r.cout);
      EXPECT_DOUBLE_EQ(r.taux, r.ventes ? double(r.marge) / double(r.ventes) : 0.0);
    }
  }
}

TEST(MargesParArticle, LibelleDeLArticleEtDesVentesSansDetail) {
  Donnees d;
  d.articles = {article("a")};
  // Both entries have sales of 100 and no cost. With equal margins the key decides, so "a" comes
  // before "sans-detail" and the positions below are fixed.
  d.ventes = {vente("R1", "2026-03-10T10:00:00.000Z",
                    {ligne("a", 1, 100), ligne(std::nullopt, 1, 100)}, 200)};
  MagasinDeTest m(d);
  const auto marges = margesParArticle(m.store(), "2026-03-01", "2026-04-01");
  ASSERT_EQ(marges.size(), 2u);
  EXPECT_EQ(marges[0].libelle, "Nom a");
  EXPECT_EQ(marges[1].libelle, "Ventes sans détail");
}

TEST(RotationStock, SansCoutLaRotationEstNulleEtSansJoursDeStock) {
  struct Cas {
    std::int64_t cout, debut, fin, jours;
    double rotation;
    std::optional<std::int64_t> joursDeStock;
  };
  // rotation is the cost over the average of the two stocks: 30 000 / ((50 000 + 70 000) / 2) =
  // 0.5. The days of stock use the final stock alone, so they exist even where the average gives
  // no rotation: in the last row it is −1 000, yet 2 000 / 10 000 × 5 = 1 day.
  const std::vector<Cas> cas{
      {0, 50'000, 70'000, 31, 0.0, std::nullopt},
      {0, 0, 0, 31, 0.0, std::nullopt},
      {30'000, 50'000, 70'000, 31, 0.5, 72},  // 70 000 / 30 000 × 31 = 72.3
      {30'000, 0, 0, 10, 0.0, 0},             // no average stock: no rotation
      {10'000, -4'000, 2'000, 5, 0.0, 1},
  };
  for (const Cas& c : cas) {
    const RotationStock r = rotationStock(c.cout, c.debut, c.fin, c.jours);
    EXPECT_DOUBLE_EQ(r.rotation, c.rotation) << c.cout << " " << c.debut << " " << c.fin;
    EXPECT_EQ(r.joursDeStock, c.joursDeStock) << c.cout << " " << c.debut << " " << c.fin;
  }
}

TEST(IndicateursDeLaPeriode, JoursEcoulesEtDelaiDePaiement) {
  FuseauTemporaire fuseau("Africa/Lagos");
  struct Cas {
    const char* debut;
    const char* fin;
    std::int64_t maintenant;
    std::int64_t jours;
  };
  // A day that has begun counts as a whole one: five past midnight on the 1st gives 1, and 13:00
  // on the 11th gives 11. Once the period is over the count stops at its length, 31 or 365.
  const std::vector<Cas> cas{
      {"2026-03-01", "2026-04-01", instantLocal(2026, 3, 1, 0, 5, 0), 1},
      {"2026-03-01", "2026-04-01", instantLocal(2026, 3, 1, 23, 0, 0), 1},
      {"2026-03-01", "2026-04-01", instantLocal(2026, 3, 11, 13, 0, 0), 11},
      {"2026-03-01", "2026-04-01", instantLocal(2026, 6, 1, 9, 0, 0), 31},
      {"2025-01-01", "2026-01-01", instantLocal(2026, 3, 1, 9, 0, 0), 365},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(joursEcoules(c.debut, c.fin, c.maintenant), c.jours) << c.debut << " " << c.jours;
  }
  // Without sales the division has no meaning and the delay is 0. Otherwise it is du / ventes ×
  // jours: 50 000 / 300 000 × 30 = 5.
  EXPECT_EQ(delaiPaiementClients(50'000, 0, 30), 0);
  EXPECT_EQ(delaiPaiementClients(50'000, 300'000, 30), 5);
  EXPECT_EQ(delaiPaiementClients(0, 300'000, 30), 0);
}

TEST(StockDormant, SoixanteJoursSansVenteOuDepuisLeDebut) {
  FuseauTemporaire fuseau("Africa/Lagos");
  const std::int64_t maintenant = instantLocal(2026, 6, 15, 9, 0, 0);
  // Steps back in whole days of 24 hours, so each timestamp falls at 09:00 in Lagos. The limit is
  // noon sixty days ago: 61 days back lies before it and 59 after. The LL suffix matters, as 61
  // days in milliseconds overflow a 32-bit int.
  const auto ilYa = [&](int jours) { return isoUtc(maintenant - jours * 86'400'000LL); };
  Donnees d;
  // Only jamais61 and vendu61 may come out. vendu59 sold too recently, jamais59 arrived too
  // recently, vide has 2 − 2 = 0 on hand, archive is inactive and service is not stocked.
  d.articles = {
      article("jamais61"),          article("vendu59"), article("vendu61"),
      article("jamais59"),          article("vide"),    article("archive", "article", false),
      article("service", "service")};
  d.mouvements = {
      mouvement("1", ilYa(61), "jamais61", 5, "initial", 100),
      mouvement("2", ilYa(90), "vendu59", 5, "initial", 100),
      mouvement("3", ilYa(59), "vendu59", -1, "vente", 100, "R1"),
      mouvement("4", ilYa(90), "vendu61", 5, "initial", 100),
      mouvement("5", ilYa(61), "vendu61", -1, "vente", 100, "R2"),
      mouvement("6", ilYa(59), "jamais59", 5, "initial", 100),
      mouvement("7", ilYa(90), "vide", 2, "initial", 100),
      mouvement("8", ilYa(80), "vide", -2, "vente", 100, "R3"),
      mouvement("9", ilYa(90), "archive", 2, "initial", 100),
      mouvement("10", ilYa(90), "service", 2, "initial", 100),
  };
  MagasinDeTest m(d);
  const auto directs =
      stockDormant(*lireArticles(m.store()), *lireMouvements(m.store()), maintenant);
  const auto gardes = stockDormant(m.store(), maintenant);
  for (const auto* liste : {&directs, &gardes}) {
    ASSERT_EQ(liste->size(), 2u);
    EXPECT_EQ((*liste)[0].article.id, "jamais61");
    EXPECT_FALSE((*liste)[0].derniereVente.has_value());
    EXPECT_EQ((*liste)[0].depuis, ilYa(61));
    EXPECT_DOUBLE_EQ((*liste)[0].quantite, 5);
    EXPECT_EQ((*liste)[1].article.id, "vendu61");
    EXPECT_EQ((*liste)[1].derniereVente, ilYa(61));
    EXPECT_DOUBLE_EQ((*liste)[1].quantite, 4);
  }
}

TEST(ClientsEtJours, ClassementEtJoursDeLaSemaine) {
  FuseauTemporaire fuseau("Africa/Lagos");
  Donnees d;
  // 2026-03-09 is a Monday; 23:30 UTC on Sunday the 15th is already Monday the 16th in Lagos.
  d.ventes = {vente("R1", "2026-03-09T10:00:00.000Z", json::array(), 1000, false, "c1", 400),
              vente("R2", "2026-03-10T10:00:00.000Z", json::array(), 5000, false, "c2"),
              vente("R3", "2026-03-15T23:30:00.000Z", json::array(), 700, false, "c1", 0),
              vente("R4", "2026-03-15T10:00:00.000Z", json::array(), 300),
              vente("R5", "2026-03-12T10:00:00.000Z", json::array(), 9000, true, "c3")};
  MagasinDeTest m(d);
  const ListeVentes ventes = *lireVentes(m.store());
  // c1 adds 1 000 + 700 in sales and (1 000 − 400) + 700 = 1 300 in credit. R4 has no client and
  // R5 is cancelled, so neither appears.
  const std::vector<ClientClasse> attendu{{"c2", 5000, 1, 0}, {"c1", 1700, 2, 1300}};
  EXPECT_EQ(meilleursClients(ventes, "2026-03-01", "2026-04-01"), attendu);
  EXPECT_EQ(meilleursClients(m.store(), "2026-03-01", "2026-04-01"), attendu);
  // Monday holds R1 and R3, 1 000 + 700. R4 counts here on Sunday, and in the number of sales
  // below, though it has no client.
  const VentesParJour jours{1700, 5000, 0, 0, 0, 0, 300};
  EXPECT_EQ(ventesParJourSemaine(ventes, "2026-03-01", "2026-04-01"), jours);
  EXPECT_EQ(ventesParJourSemaine(m.store(), "2026-03-01", "2026-04-01"), jours);
  EXPECT_EQ(nombreDeVentes(m.store(), "2026-03-01", "2026-04-01"), 4);
  const std::int64_t maintenant = instantLocal(2026, 4, 2, 9, 0, 0);
  const auto mois = douzeDerniersMois(m.store(), maintenant);
  EXPECT_EQ(mois, douzeDerniersMois(ventes, maintenant));
  ASSERT_EQ(mois.size(), 12u);
  // April 2026 is the last of the twelve, so the first is May 2025. Months without sales keep
  // their place with 0, which is why March sits at index 10.
  EXPECT_EQ(mois.front().mois, "2025-05");
  EXPECT_EQ(mois[10], (MoisDeVentes{"2026-03", 7000}));
  EXPECT_EQ(mois.back(), (MoisDeVentes{"2026-04", 0}));
}

// ---- random shops ---------------------------------------------------------------------------

std::string decrire(const std::vector<MargeArticle>& marges) {
  std::string texte;
  for (const MargeArticle& m : marges) {
    // Six decimals hide the tiny differences that appear when the same fractional quantities are
    // summed in another order. The amounts are integers and are compared exactly.
    char quantite[32];
    std::snprintf(quantite, sizeof quantite, "%.6f", m.quantite);
    texte += m.cle + ":" + quantite + "/" + std::to_string(m.ventes) + "/" +
             std::to_string(m.cout) + " ";
  }
  return texte;
}

// Deletes a random record of that collection by writing the collection without it.
void supprimerAuHasard(Store& store, std::string_view cle, Des& des) {
  json liste = json::parse(store.texte(cle).value_or("[]"));
  // An empty list has no index to draw, and erasing from it would be invalid.
  if (liste.empty()) return;
  liste.erase(liste.begin() + static_cast<std::ptrdiff_t>(des.sous(liste.size())));
  enregistrer(store, cle, liste);
}

TEST(AnalysesDerivees, EgalesAuCalculDirectApresChaqueEcriture) {
  FuseauTemporaire fuseau("Africa/Lagos");
  for (std::uint64_t graine = 1; graine <= 6; ++graine) {
    SCOPED_TRACE("graine " + std::to_string(graine));
    Boutique boutique(graine);
    Store& store = boutique.store();
    deriverAnalyses(store);
    // Seeded from graine but apart from the events' own seed, so a failing run can be replayed
    // from the number in its trace.
    Des des(graine * 31 + 7);
    for (const Evenement& e : tirerEvenements(graine)) {
      // The deletion bypasses the sale rules: a sale can vanish while its movements stay, or a
      // movement while its sale stays. It comes before the event, so the next write builds on
      // summaries that have just been corrected.
      if (des.chance(0.04)) {
        supprimerAuHasard(store, des.chance(0.5) ? cles::ventes : cles::mouvements, des);
      }
      boutique.appliquer(e);
      const std::int64_t ms =
          boutique.debut() + static_cast<std::int64_t>(des.sous(kJoursHistoire)) * kJourMs;
      std::string debut = jourLocal(ms), fin = jourLocal(ms + des.entre(1, 200) * kJourMs);
      // The drawn days usually cut months, which makes the Store form add single rows to its
      // summaries. The other half of the time the bounds come from periodeAnalyse, as for a month
      // or a year.
      if (des.chance(0.5)) {
        std::tie(debut, fin) = periodeAnalyse(des.chance(0.5) ? "mois" : "annee", ms);
      }
      SCOPED_TRACE(debut + " " + fin);
      const auto ventes = lireVentes(store);
      const auto mouvements = lireMouvements(store);
      // Compared as text rather than with ==, because quantite may differ in its last bits between
      // the two forms.
      EXPECT_EQ(decrire(margesParArticle(store, debut, fin)),
                decrire(margesParArticle(*ventes, *mouvements, *lireArticles(store), debut, fin)));
      EXPECT_EQ(meilleursClients(store, debut, fin), meilleursClients(*ventes, debut, fin));
      EXPECT_EQ(ventesParJourSemaine(store, debut, fin), ventesParJourSemaine(*ventes, debut, fin));
      EXPECT_EQ(douzeDerniersMois(store, boutique.maintenant()),
                douzeDerniersMois(*ventes, boutique.maintenant()));
      const auto dormants = stockDormant(store, boutique.maintenant());
      const auto attendus = stockDormant(*lireArticles(store), *mouvements, boutique.maintenant());
      // Stops before the loop indexes attendus past its end.
      ASSERT_EQ(dormants.size(), attendus.size());
      for (std::size_t i = 0; i < dormants.size(); ++i) {
        EXPECT_EQ(dormants[i].article.id, attendus[i].article.id);
        EXPECT_EQ(dormants[i].derniereVente, attendus[i].derniereVente);
        EXPECT_EQ(dormants[i].depuis, attendus[i].depuis);
        EXPECT_NEAR(dormants[i].quantite, attendus[i].quantite, 1e-9);
      }
      // Checked after every event, whatever period was drawn, so these two checks do not depend on
      // which months the figures above happened to read.
      EXPECT_EQ(store.ecartsDerivee("analyses_ventes"), std::vector<std::string>{});
      EXPECT_EQ(store.ecartsDerivee("analyses_couts"), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace kelvo
