/*
 * Exercises the advice rules end to end: records are written to a SQLite store in a temporary
 * folder, then the whole rule set runs at a fixed moment in a fixed time zone. The fixture's
 * helpers write sales, operations, stock and clients through the program's own save functions. Its
 * lookups run all the rules again on each call, so they see whatever was written since. Tests that
 * loop over cases replace the store with a fresh one per case, and most of them try a threshold
 * from both sides.
 */
#include "analyse/conseiller.hpp"

#include <gtest/gtest.h>

#include "analyse/previsions.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "finances/prets.hpp"
#include "finances/tresorerie.hpp"
#include "stock/articles.hpp"
#include "stock/magasins.hpp"
#include "stock/mouvements.hpp"
#include "vente/clients.hpp"
#include "vente/ventes.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Member order matters here: the time zone is set before the moment is computed, and the store,
// declared after its folder, is closed before the folder is destroyed.
class ConseillerTest : public ::testing::Test {
 protected:
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Sunday 15 March 2026, 10:00 in Niamey: M0 is March, M-1 February, M-2 January, M-3 December.
  std::int64_t maintenant = instantLocal(2026, 3, 15, 10, 0, 0);
  // Built from maintenant, so records are saved at the same moment the advice is computed for.
  Horloge horloge = horlogeFixe(maintenant);

  // Eleven in the morning in Niamey is 10:00 UTC, so the local and UTC days agree and a date given
  // as the first of a month stays in that month.
  static std::string date(int annee, int mois, int jour = 10) {
    return isoUtc(instantLocal(annee, mois, jour, 11, 0, 0));
  }
  // A sale of one free line, paid in cash unless it is on credit.
  Vente vendre(std::int64_t montant, const std::string& quand,
               std::optional<std::string> clientId = std::nullopt, bool credit = false) {
    // The line names no article, so the sale brings no stock movement or catalogue margin into the
    // other rules.
    SaisieVente v;
    v.date = quand;
    LigneVente ligne;
    ligne.libelle = "Divers";
    ligne.prixUnitaire = static_cast<double>(montant);
    v.lignes.push_back(ligne);
    v.total = montant;
    v.clientId = std::move(clientId);
    v.mode = credit ? std::string(kModeCredit) : std::string(kModeEspeces);
    v.paye = credit ? 0 : montant;
    // Two weeks before the fixture's moment, so a credit sale is already overdue.
    if (credit) v.echeance = "2026-03-01";
    v.magasinId = std::string(kMagasinPrincipal);
    v.vendeur = "Test";
    return enregistrerVente(*store, horloge, v);
  }
  Operation operation(const char* type, std::int64_t montant, const std::string& quand) {
    Operation o;
    o.date = quand;
    o.type = type;
    o.compteId = "caisse";
    o.montant = montant;
    // An expense gets a category and a cash difference a direction; the other types used in these
    // tests are saved without either.
    if (std::string_view(type) == "depense") o.categorie = "loyer";
    if (std::string_view(type) == "ecart-caisse") o.sens = -1;
    return enregistrerOperation(*store, horloge, o);
  }
  // A stocked article with an opening stock at that cost, dated `quand`.
  Article stocke(const char* nom, std::int64_t prix, double cout, double quantite,
                 const std::string& quand) {
    const Article a = enregistrerArticle(*store, horloge, {{"nom", nom}, {"prixVente", prix}});
    Mouvement m;
    // The movement has its own date, separate from the clock, which lets a test place the stock's
    // arrival months before the advice is read.
    m.date = quand;
    m.articleId = a.id;
    m.magasinId = std::string(kMagasinPrincipal);
    m.quantite = quantite;
    m.type = "initial";
    m.coutUnitaire = cout;
    enregistrerMouvements(*store, horloge, {m});
    return a;
  }
  // A cash sale of one unit of a catalogue article at its price.
  void vendreArticle(const Article& a, const std::string& quand) {
    SaisieVente v;
    v.date = quand;
    LigneVente ligne;
    // Linking the line to the article is what lets the sale reach the margins, the stock on hand
    // and the last sale date.
    ligne.articleId = a.id;
    ligne.libelle = a.nom;
    ligne.prixUnitaire = static_cast<double>(a.prixVente);
    v.lignes.push_back(ligne);
    v.total = a.prixVente;
    v.paye = a.prixVente;
    v.mode = std::string(kModeEspeces);
    v.magasinId = std::string(kMagasinPrincipal);
    v.vendeur = "Test";
    enregistrerVente(*store, horloge, v);
  }
  std::string client(const char* nom) {
    return enregistrerClient(*store, horloge, {{"nom", nom}}).id;
  }
  std::vector<Conseil> liste() { return conseils(*store, maintenant); }
  std::vector<std::string> ids() {
    std::vector<std::string> r;
    for (const Conseil& c : liste()) r.push_back(c.id);
    return r;
  }
  std::optional<Conseil> conseil(std::string_view id) {
    // The temporary list lives until the loop ends, and the match is moved out of it, so the
    // result does not refer to a destroyed list.
    for (Conseil& c : liste()) {
      if (c.id == id) return std::move(c);
    }
    return std::nullopt;
  }
};

TEST_F(ConseillerTest, MonthBoundsAreTheFirstDaysOfTheLocalMonths) {
  // 00:30 on 1 January in Niamey is 23:30 on 31 December in UTC. Bounds taken from the UTC month
  // would all be one month too early. The date also makes the earlier months cross into the
  // previous year.
  const BornesMois b = bornesMois(instantLocal(2026, 1, 1, 0, 30, 0));
  EXPECT_EQ(b.m3, "2025-10-01");
  EXPECT_EQ(b.m2, "2025-11-01");
  EXPECT_EQ(b.m1, "2025-12-01");
  EXPECT_EQ(b.m0, "2026-01-01");
  EXPECT_EQ(b.suivant, "2026-02-01");
}

TEST_F(ConseillerTest, AnEmptyBusinessShowsOnlyAllIsWell) {
  // With no records at all, the fallback must be the sole entry.
  const auto l = liste();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].id, "rien");
  EXPECT_EQ(l[0].niveau, "bravo");
  EXPECT_EQ(l[0].module, "dashboard");
  EXPECT_EQ(l[0].titre, "Tout va bien");
}

TEST_F(ConseillerTest, AnArticleSoldBelowItsAverageCostLosesTheDifference) {
  struct Cas {
    const char* nom;
    json article;
    double cout;  // 0: no stock movement at all
    std::optional<std::int64_t> perte;
  };
  // "Arrondi" costs 999.6, shown as 1000, so a price of 999 loses 1. A price equal to the cost
  // loses nothing, and archived, service and unpriced articles stay out even when their listed
  // cost is higher than the price.
  const std::vector<Cas> cas{
      {"Riz", {{"prixVente", 900}}, 1000, 100},
      {"Sans coût", {{"prixVente", 900}}, 0, std::nullopt},
      {"Au prix coûtant", {{"prixVente", 1000}}, 1000, std::nullopt},
      {"Arrondi", {{"prixVente", 999}}, 999.6, 1},
      {"Archivé", {{"prixVente", 900}, {"actif", false}}, 1000, std::nullopt},
      {"Service", {{"prixVente", 900}, {"type", "service"}}, 1000, std::nullopt},
      {"Sans prix", {{"prixVente", 0}}, 1000, std::nullopt},
  };
  std::vector<std::string> ids;
  for (const Cas& c : cas) {
    json fiche = c.article;
    fiche["nom"] = c.nom;
    const Article a = enregistrerArticle(*store, horloge, fiche);
    ids.push_back(a.id);
    // Services and articles without a cost receive no movement, so the 1000 beside "Service" is
    // not recorded.
    if (c.cout > 0 && a.type == kTypeArticle) {
      mouvementManuel(*store, horloge, a.id, kMagasinPrincipal, 10, "initial", c.cout, "");
    }
  }
  // The cases share one store, so each is found by its article id and one article's advice cannot
  // pass for another's.
  for (std::size_t i = 0; i < cas.size(); ++i) {
    const auto trouve = conseil("perte-" + ids[i]);
    ASSERT_EQ(trouve.has_value(), cas[i].perte.has_value()) << cas[i].nom;
    if (!trouve) continue;
    EXPECT_EQ(trouve->niveau, "urgent");
    EXPECT_EQ(trouve->module, "catalogue");
    EXPECT_EQ(trouve->valeurs["article"], cas[i].nom);
    EXPECT_EQ(trouve->valeurs["perte"], *cas[i].perte) << cas[i].nom;
    // The displayed amounts must add up: 900 + 100 gives 1000, and 999 + 1 gives the rounded cost
    // of 1000.
    EXPECT_EQ(trouve->valeurs["cout"],
              cas[i].article["prixVente"].get<std::int64_t>() + *cas[i].perte);
  }
}

TEST_F(ConseillerTest, SalesTrendsNeedAChangeOfTwentyPercent) {
  struct Cas {
    std::int64_t avant, dernier;
    const char* id;  // "" for none
    std::int64_t taux;
  };
  // 8,000 after 10,000 is exactly -20 % and counts, while 8,100 is -19 % and does not; the rise is
  // tested the same way. With no sales in the older month there is no rate to give.
  const std::vector<Cas> cas{{10'000, 8'000, "ventes-baisse", 20},  {10'000, 8'100, "", 0},
                             {10'000, 12'000, "ventes-hausse", 20}, {10'000, 11'900, "", 0},
                             {10'000, 3'000, "ventes-baisse", 70},  {0, 8'000, "", 0}};
  for (const Cas& c : cas) {
    DossierTemporaire d;
    store = Store::ouvrir(d / "kelvo.sqlite");
    if (c.avant > 0) vendre(c.avant, date(2026, 1));
    vendre(c.dernier, date(2026, 2));
    // Both ids are looked up in every case, so a fall must not also be announced as a rise, and an
    // empty expected id means neither may appear.
    for (const char* id : {"ventes-baisse", "ventes-hausse"}) {
      const auto trouve = conseil(id);
      EXPECT_EQ(trouve.has_value(), std::string_view(c.id) == id) << c.avant << " " << c.dernier;
      if (trouve) EXPECT_EQ(trouve->valeurs["taux"], c.taux);
    }
    // Closes the store before the case's folder goes out of scope; otherwise the folder would be
    // destroyed while the database is still open.
    store.reset();
  }
}

TEST_F(ConseillerTest, TwoLosingMonthsAreUrgentAndListedBeforeAnyAttention) {
  operation("depense", 10'000, date(2026, 1));
  operation("depense", 13'001, date(2026, 2));
  // Leaves 436,999 in the till after the other three operations, so the forecast stays positive
  // and adds no urgent advice of its own.
  operation("apport", 500'000, date(2025, 11));
  operation("retrait", 40'000, date(2026, 2, 20));
  const auto l = liste();
  std::vector<std::string> vus;
  for (const Conseil& c : l) vus.push_back(c.id);
  // "retraits" is added before "pertes", so this order proves the sort by level: urgent,
  // attention, info.
  EXPECT_EQ(vus, (std::vector<std::string>{"pertes", "retraits", "depenses"}));
  EXPECT_EQ(l[0].niveau, "urgent");
  // The months in order: the month before, then last month.
  EXPECT_EQ(l[0].valeurs["p1"], -10'000);
  EXPECT_EQ(l[0].valeurs["p2"], -13'001);
  EXPECT_EQ(l[1].niveau, "attention");
  EXPECT_EQ(l[1].valeurs["retraits"], 40'000);
  // February's loss of 13,001 plus a March without any activity. The profit is negative, so the
  // 40,000 withdrawn is above the limit of zero.
  EXPECT_EQ(l[1].valeurs["benefice"], -13'001);
  // 13,001 / 10,000 - 1 is 0.3001, shown as 30.
  EXPECT_EQ(l[2].valeurs["taux"], 30);
  EXPECT_EQ(l[2].valeurs["mois"], 13'001);
  EXPECT_EQ(l[2].valeurs["avant"], 10'000);
}

TEST_F(ConseillerTest, ExpensesRiseAboveThirtyPercentOnly) {
  operation("apport", 500'000, date(2025, 11));
  vendre(100'000, date(2026, 1));
  vendre(100'000, date(2026, 2));
  operation("depense", 10'000, date(2026, 1));
  operation("depense", 13'000, date(2026, 2));
  // Exactly 30 % more is not enough. Equal sales in both months and profits of 90,000 and 87,000
  // keep the trend and loss rules quiet, so the fallback alone remains.
  EXPECT_EQ(ids(), std::vector<std::string>{"rien"});
}

TEST_F(ConseillerTest, WithdrawalsSinceLastMonthAboveTheProfit) {
  struct Cas {
    std::string quand;
    std::int64_t vente;
    bool conseille;
  };
  // The window opens on 1 February, so a withdrawal on 31 January is ignored. Against the 50,000
  // withdrawn, a profit of 49,999 triggers the advice and one of 50,000 does not.
  const std::vector<Cas> cas{{date(2026, 2, 1), 0, true},
                             {date(2026, 3, 14), 49'999, true},
                             {date(2026, 1, 31), 0, false},
                             {date(2026, 3, 14), 50'000, false}};
  for (const Cas& c : cas) {
    DossierTemporaire d;
    store = Store::ouvrir(d / "kelvo.sqlite");
    operation("apport", 500'000, date(2025, 11));
    operation("retrait", 50'000, c.quand);
    if (c.vente > 0) vendre(c.vente, date(2026, 2));
    EXPECT_EQ(conseil("retraits").has_value(), c.conseille) << c.quand << " " << c.vente;
    store.reset();
  }
}

TEST_F(ConseillerTest, ACashCountIsAskedForAfterTwentySales) {
  struct Cas {
    int ventes;
    std::optional<std::string> comptage;
    bool conseille;
  };
  // The limit lies between 20 and 21 sales. A count on 1 February falls in last month and is
  // enough, while one a day earlier belongs to January and is too old.
  const std::vector<Cas> cas{{20, std::nullopt, false},
                             {21, std::nullopt, true},
                             {21, date(2026, 2, 1), false},
                             {21, date(2026, 1, 31), true}};
  for (const Cas& c : cas) {
    DossierTemporaire d;
    store = Store::ouvrir(d / "kelvo.sqlite");
    for (int i = 0; i < c.ventes; ++i) vendre(1'000, date(2026, 3, 2));
    if (c.comptage) operation("ecart-caisse", 100, *c.comptage);
    const auto trouve = conseil("comptage");
    EXPECT_EQ(trouve.has_value(), c.conseille) << c.ventes;
    if (trouve) {
      EXPECT_EQ(trouve->niveau, "info");
      EXPECT_EQ(trouve->module, "finances");
    }
    store.reset();
  }
}

TEST_F(ConseillerTest, AClientAboveFortyPercentOfTheSalesSinceThreeMonths) {
  struct Cas {
    std::int64_t partA;
    bool conseille;
  };
  // Sales in the window total 100,000 in both cases: 41,000 is above 40 %, and 40,000 is exactly
  // at the limit and stays silent.
  for (const Cas& c : std::vector<Cas>{{41, true}, {40, false}}) {
    DossierTemporaire d;
    store = Store::ouvrir(d / "kelvo.sqlite");
    const std::string a = client("Awa");
    const std::string b = client("Bako");
    vendre(c.partA * 1'000, date(2025, 12, 1), a);
    // Sold without a client, so this amount adds to the total without giving anyone a share.
    vendre((100 - c.partA) * 1'000, date(2026, 3, 1));
    // Before December: not counted, neither in the client's part nor in the total.
    vendre(900'000, date(2025, 11, 30), b);
    const auto trouve = conseil("client-" + a);
    EXPECT_EQ(trouve.has_value(), c.conseille) << c.partA;
    // Counted by mistake, the 900,000 of 30 November would give Bako about 90 % of the sales.
    EXPECT_FALSE(conseil("client-" + b).has_value());
    if (trouve) {
      EXPECT_EQ(trouve->valeurs["client"], "Awa");
      EXPECT_EQ(trouve->valeurs["part"], c.partA);
    }
    store.reset();
  }
}

TEST_F(ConseillerTest, CreditAboveThirtyPercentOfThisMonthsSales) {
  struct Cas {
    std::int64_t credit;
    bool conseille;
  };
  // The cash and credit sales always add up to 10,000, which puts the 30 % limit at 3,000.
  for (const Cas& c : std::vector<Cas>{{3'001, true}, {3'000, false}}) {
    DossierTemporaire d;
    store = Store::ouvrir(d / "kelvo.sqlite");
    const std::string a = client("Awa");
    vendre(10'000 - c.credit, date(2026, 3, 2));
    vendre(c.credit, date(2026, 3, 2), a, true);
    const auto trouve = conseil("credits");
    EXPECT_EQ(trouve.has_value(), c.conseille) << c.credit;
    if (trouve) {
      EXPECT_EQ(trouve->valeurs["du"], c.credit);
      // 3,001 / 10,000 is 30.01 %, rounded to 30 for display.
      EXPECT_EQ(trouve->valeurs["part"], 30);
      EXPECT_EQ(trouve->valeurs["retard"], 1);
    }
    store.reset();
  }
}

TEST_F(ConseillerTest, LowMarginsAreTheFirstThreeUnderTenPercentAndGoodArticlesOutOfStock) {
  const std::string jour = date(2026, 3, 1);
  struct Cas {
    const char* nom;
    std::int64_t prix;
    double cout, stock;
    std::optional<std::int64_t> taux;  // the low margin advice, when given
    bool rupture;
  };
  // Margins of one unit each: B 100, C 100, A 50, F 20, G 10, D −100.
  const std::vector<Cas> cas{
      {"A", 1'050, 1'000, 10, 5, false},         {"B", 1'100, 1'000, 10, 9, false},
      {"C", 1'000, 900, 1, std::nullopt, true},  // exactly 10 %: not low; none left
      {"F", 1'020, 1'000, 10, 2, false},         {"G", 1'010, 1'000, 10, std::nullopt, false},
      {"D", 900, 1'000, 1, std::nullopt, false},  // sold at a loss; sixth, so no shortage
  };
  std::vector<std::string> ids;
  for (const Cas& c : cas) {
    // The stock arrives a month before the sale, and each article then sells one unit. An opening
    // stock of 1 therefore ends at zero, which is the case for C and D.
    const Article a = stocke(c.nom, c.prix, c.cout, c.stock, date(2026, 2, 1));
    vendreArticle(a, jour);
    ids.push_back(a.id);
  }
  std::vector<std::string> marges;
  for (const Conseil& c : liste()) {
    if (c.id.starts_with("marge-")) marges.push_back(c.id);
  }
  // Largest margin first: B with 100, A with 50, F with 20. C ties with B but its rate is not low,
  // and G, although under 1 %, comes after the three places are taken.
  EXPECT_EQ(marges,
            (std::vector<std::string>{"marge-" + ids[1], "marge-" + ids[0], "marge-" + ids[3]}));
  for (std::size_t i = 0; i < cas.size(); ++i) {
    const auto marge = conseil("marge-" + ids[i]);
    ASSERT_EQ(marge.has_value(), cas[i].taux.has_value()) << cas[i].nom;
    if (marge) {
      // The rates round from 100 / 1,100 to 9, from 50 / 1,050 to 5 and from 20 / 1,020 to 2.
      EXPECT_EQ(marge->valeurs["taux"], *cas[i].taux) << cas[i].nom;
      EXPECT_EQ(marge->valeurs["article"], cas[i].nom);
      EXPECT_EQ(marge->niveau, "attention");
    }
    const auto rupture = conseil("rupture-" + ids[i]);
    // C and D both have nothing left, but only C is among the five best margins.
    EXPECT_EQ(rupture.has_value(), cas[i].rupture) << cas[i].nom;
    if (rupture) EXPECT_EQ(rupture->module, "fournisseurs");
  }
}

TEST_F(ConseillerTest, StockUnsoldForSixtyDaysWithTheMoneyItHolds) {
  // The one article expected in the advice: 4 units at 250 hold 1,000.
  stocke("Jamais vendu", 500, 250, 4, date(2025, 12, 1));
  const Article vendu = stocke("Vendu récemment", 500, 100, 2, date(2025, 12, 1));
  // Sold 23 days before the fixture's moment, which is within the 60 days.
  vendreArticle(vendu, date(2026, 2, 20));
  const Article vide = stocke("Plus en stock", 500, 100, 1, date(2025, 12, 1));
  // Its last sale is old enough, but the single unit is gone, so it holds no money.
  vendreArticle(vide, date(2025, 12, 5));
  // Never sold, yet it arrived two weeks ago and cannot have been idle for 60 days.
  stocke("Arrivé récemment", 500, 100, 3, date(2026, 3, 1));
  const auto trouve = conseil("dormants");
  ASSERT_TRUE(trouve.has_value());
  EXPECT_EQ(trouve->niveau, "attention");
  EXPECT_EQ(trouve->module, "stocks");
  EXPECT_EQ(trouve->valeurs["nombre"], 1);
  EXPECT_EQ(trouve->valeurs["valeur"], 1'000);
}

TEST_F(ConseillerTest, TheCashWarningFollowsTheInstalmentsButNotTheEvents) {
  operation("apport", 100'000, date(2025, 11));
  // With no interest, no fees and a term of one month, the loan comes down to a single instalment
  // equal to its amount.
  const auto pret = [&](std::int64_t montant, const char* premiere) {
    enregistrerPret(*store, horloge,
                    {{"preteur", "BOA"},
                     {"compteId", "caisse"},
                     {"montant", montant},
                     {"tauxAnnuel", 0},
                     {"dureeMois", 1},
                     {"methode", "annuites"},
                     {"premiereEcheance", premiere},
                     {"frais", 0},
                     {"note", ""}},
                    false);
  };
  pret(150'000, "2026-06-05");  // beyond the three months
  // If the forecast here took planned events into account, this one would push March far below
  // zero.
  enregistrerEvenementsPrevision(
      *store, json::array({{{"mois", "2026-03"}, {"libelle", "Fête"}, {"montant", -1'000'000}}}));
  EXPECT_FALSE(conseil("tresorerie").has_value());
  pret(150'000, "2026-05-05");
  const auto trouve = conseil("tresorerie");
  ASSERT_TRUE(trouve.has_value());
  EXPECT_EQ(trouve->niveau, "urgent");
  EXPECT_EQ(trouve->module, "previsions");
  EXPECT_EQ(trouve->valeurs["mois"], "2026-05");
  // The 100,000 contributed less May's instalment of 150,000. The June loan is still outside the
  // three months and changes nothing.
  EXPECT_EQ(trouve->valeurs["solde"], -50'000);
}

}  // namespace
}  // namespace kelvo
