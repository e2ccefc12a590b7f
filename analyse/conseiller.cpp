/*
 * Turns stored sales, stock, cash and client figures into a sorted list of advice. The entry point
 * computes the month bounds, three monthly profits and one margin list, then hands them to the
 * rule functions, which append to a shared collector or stay silent. No rule reads what another
 * has added, so their call order matters only for the order of advice within a level. Rules that
 * query derived tables with their own SQL first call the matching derive function. Messages keep
 * their placeholders, and the figures travel beside them as raw values.
 */
#include "analyse/conseiller.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "analyse/analyses.hpp"
#include "analyse/previsions.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/montants.hpp"
#include "core/store.hpp"
#include "finances/livres.hpp"
#include "finances/livres_sources.hpp"
#include "finances/tresorerie.hpp"
#include "stock/articles.hpp"
#include "stock/stock_tenu.hpp"
#include "vente/clients.hpp"
#include "vente/ventes.hpp"

namespace kelvo {

using nlohmann::json;

namespace {

// More sales than this and the cash should have been counted at least once a month.
constexpr std::int64_t kVentesAvantComptage = 20;

// Lower ranks come first in the list. Bravo has no test of its own: it shares rank 3 with unknown
// levels, so both end up last.
int rangDuNiveau(std::string_view niveau) {
  if (niveau == kNiveauUrgent) return 0;
  if (niveau == kNiveauAttention) return 1;
  if (niveau == kNiveauInfo) return 2;
  return 3;
}

// A share or a change as a rounded percentage.
std::int64_t pourcent(double x) { return arrondirMontant(x * 100.0); }

// The figures several rules share, read once.
struct Chiffres {
  BornesMois bornes;
  // p0 covers a month still in progress, so the trend, loss and expense rules compare p1 with p2,
  // two complete months.
  DetailBenefice p0, p1, p2;  // this month, last month, the month before
};

// Collects advice in the order the rules run, then gives the list away once through trier.
class Conseils {
 public:
  // The default is an empty object, so advice without placeholders still serialises its values as
  // an object and not as null.
  void ajouter(std::string id, std::string_view niveau, std::string_view module,
               std::string_view titre, std::string_view texte, json valeurs = json::object()) {
    liste_.push_back({std::move(id), std::string(niveau), std::string(module), std::string(titre),
                      std::string(texte), std::move(valeurs)});
  }
  // Callable on an rvalue because it empties the collector. The fallback goes in before the sort,
  // so the returned list holds at least one entry.
  std::vector<Conseil> trier() && {
    if (liste_.empty()) {
      ajouter("rien", kNiveauBravo, "dashboard", "Tout va bien",
              "Aucun point d'attention dans vos chiffres pour le moment. Continuez à tout noter : "
              "les conseils seront plus précis.");
    }
    // The sort has to be stable to keep the rules' order within a level. For instance "pertes" is
    // added after "retraits" but moves ahead of it as urgent, while two attention entries keep
    // their order.
    std::stable_sort(liste_.begin(), liste_.end(), [](const Conseil& a, const Conseil& b) {
      return rangDuNiveau(a.niveau) < rangDuNiveau(b.niveau);
    });
    // A member is not moved implicitly on return; without std::move the whole list would be
    // copied.
    return std::move(liste_);
  }

 private:
  std::vector<Conseil> liste_;
};

// Gives the books' source whose table prefix the SQL of rules 8 and 12 needs. If no key matches,
// the first source is returned.
const SourceLivres& sourceDesOperations() {
  for (const SourceLivres& s : sourcesLivres()) {
    if (s.cle == cles::operations) return s;
  }
  return sourcesLivres().front();
}

// 1. Every active stocked article sold below its average cost.
void articlesAPerte(const Store& store, Conseils& sortie) {
  const auto articles = lireArticles(store);
  std::vector<std::string> ids;
  for (const Article& a : *articles) {
    // This filter must stay the same as the one in the second loop: the stock states are requested
    // for these ids alone, and the second loop looks its articles up in them.
    if (a.actif && a.type == kTypeArticle && a.prixVente > 0) ids.push_back(a.id);
  }
  if (ids.empty()) return;
  const EtatsStock etats = etatsStock(store, ids);
  for (const Article& a : *articles) {
    if (!a.actif || a.type != kTypeArticle || a.prixVente <= 0) continue;
    const double cout = coutMoyen(etats, a.id);
    // A cost of zero or less means there is nothing to compare with. The test uses the unrounded
    // cost, so a price of 999 against a cost of 999.6 counts as a loss.
    if (cout <= 0 || !(static_cast<double>(a.prixVente) < cout)) continue;
    // The loss is taken from the rounded cost so that the three amounts shown add up: 999.6
    // becomes 1000, and 1000 - 999 gives a loss of 1.
    const std::int64_t arrondi = arrondirMontant(cout);
    sortie.ajouter("perte-" + a.id, kNiveauUrgent, "catalogue", "Article vendu à perte",
                   "{article} : vendu {prix}, il vous coûte {cout}. Vous perdez {perte} sur chaque "
                   "unité.",
                   {{"article", a.nom},
                    {"prix", a.prixVente},
                    {"cout", arrondi},
                    {"perte", arrondi - a.prixVente}});
  }
}

// The margins of the last three months and this one, per article of the catalogue that sold and
// cost something: the list rules 2 and 13 read, largest margin first.
std::vector<MargeArticle> margesRetenues(const Store& store, const Chiffres& c) {
  std::vector<MargeArticle> retenues;
  for (MargeArticle& m : margesParArticle(store, c.bornes.m3, c.bornes.suivant)) {
    // The key must be an article id, because rule 2 builds its advice id from it and rule 13 looks
    // it up in the catalogue. Sales without a detailed article are therefore dropped here.
    if (m.cle != kCleSansDetail && m.ventes > 0 && m.cout > 0) retenues.push_back(std::move(m));
  }
  return retenues;
}

// 2. The first three of them whose margin is under 10 %.
void margesFaibles(const std::vector<MargeArticle>& marges, Conseils& sortie) {
  // Counts the advice given, not the entries looked at, so healthy margins met on the way do not
  // use up the three places.
  int vus = 0;
  for (const MargeArticle& m : marges) {
    if (vus == 3) break;
    // A negative rate is skipped, and so is exactly 10 %. A sale at 1100 for a cost of 1000 gives
    // 100 / 1100, about 9 %, and is reported.
    if (!(m.taux >= 0 && m.taux < 0.1)) continue;
    ++vus;
    sortie.ajouter("marge-" + m.cle, kNiveauAttention, "catalogue", "Marge faible",
                   "{article} : marge de {taux} % sur les 3 derniers mois. Vérifiez le prix de "
                   "vente ou cherchez un fournisseur moins cher.",
                   {{"article", m.libelle}, {"taux", pourcent(m.taux)}});
  }
}

// 3. Much of this month's sales still owed by the clients.
void creditsClients(const Store& store, std::int64_t maintenantMs, const Chiffres& c,
                    Conseils& sortie) {
  // This also protects the division by the month's sales further down.
  if (c.p0.ventes <= 0) return;
  const SoldesClients soldes = soldesDuStore(store, maintenantMs);
  // The debt is summed over the balances as returned, not limited to this month's sales, so the
  // share can pass 100 %: 15,000 owed against 10,000 sold shows 150.
  std::int64_t du = 0, retard = 0;
  for (const auto& [id, solde] : soldes) {
    du += solde.du;
    if (solde.du > 0 && solde.joursRetard > 0) ++retard;
  }
  // Strictly above 30 %: with sales of 10,000, a debt of 3,000 is silent and 3,001 speaks.
  if (!(static_cast<double>(du) > 0.3 * static_cast<double>(c.p0.ventes))) return;
  sortie.ajouter("credits", kNiveauAttention, "clients", "Beaucoup d'argent chez les clients",
                 "Vos clients vous doivent {du}, soit {part} % des ventes du mois. {retard} "
                 "client(s) sont en retard : relancez-les avec Messages aux clients.",
                 {{"du", du},
                  {"part", pourcent(static_cast<double>(du) / static_cast<double>(c.p0.ventes))},
                  {"retard", retard}});
}

// 4. One client holding more than 40 % of the sales since M-3, read grouped by client from the
// sales' derived table.
void clientsQuiPesent(const Store& store, const Chiffres& c, Conseils& sortie) {
  // The query below reads the derived sales table, so this call has to come first.
  deriverVentes(store);
  struct Part {
    std::string clientId;
    std::int64_t ventes = 0;
    std::int64_t premier = 0;
  };
  std::vector<Part> parts;
  std::int64_t total = 0;
  // The date bound is compared as text, which works because ISO dates sort in time order:
  // "2025-12-01T10:00" comes after "2025-12-01". There is no upper bound, so sales dated ahead
  // count too.
  store.lire(std::string("SELECT clientId, sum(total), min(rang) FROM ") + kTableVentes +
                 " WHERE date >= ?1 AND annulee = 0 GROUP BY clientId",
             {c.bornes.m3}, [&](const LigneSql& l) {
               // Sales without a client weigh in the total but form no part. With 41,000 for one
               // client and 59,000 anonymous, that client holds 41 %.
               total += l.entier(1);
               if (!l.nulle(0))
                 parts.push_back({std::string(l.texte(0)), l.entier(1), l.entier(2)});
             });
  if (total <= 0) return;
  // GROUP BY promises no row order. Sorting by the lowest rank among a client's counted sales
  // makes the advice come out in the same order on each run.
  std::sort(parts.begin(), parts.end(),
            [](const Part& a, const Part& b) { return a.premier < b.premier; });
  for (const Part& p : parts) {
    const double part = static_cast<double>(p.ventes) / static_cast<double>(total);
    if (!(part > 0.4)) continue;
    // When the client record cannot be found, its id stands in for the name, so the advice is
    // still given.
    const std::optional<Client> client = clientParId(store, p.clientId);
    sortie.ajouter("client-" + p.clientId, kNiveauInfo, "clients", "Un client pèse beaucoup",
                   "{client} représente {part} % de vos ventes des 3 derniers mois. Si ce client "
                   "s'arrête, l'activité en souffrira : cherchez d'autres clients.",
                   {{"client", client ? client->nom : p.clientId}, {"part", pourcent(part)}});
  }
}

// 5. Stocked articles that have not sold for 60 days, and the money they hold at average cost.
void stockQuiDort(const Store& store, std::int64_t maintenantMs, Conseils& sortie) {
  const std::vector<ArticleDormant> dormants = stockDormant(store, maintenantMs);
  if (dormants.empty()) return;
  std::vector<std::string> ids;
  for (const ArticleDormant& d : dormants) ids.push_back(d.article.id);
  const EtatsStock etats = etatsStock(store, ids);
  double valeur = 0;
  // Values are summed unrounded and rounded once at the end, so rounding errors do not build up
  // over many articles.
  for (const ArticleDormant& d : dormants) valeur += d.quantite * coutMoyen(etats, d.article.id);
  sortie.ajouter("dormants", kNiveauAttention, "stocks", "Stock qui ne se vend pas",
                 "{nombre} article(s) ne se sont pas vendus depuis 60 jours : {valeur} d'argent "
                 "immobilisé. Pensez à une promotion ou arrêtez de les racheter.",
                 {{"nombre", static_cast<std::int64_t>(dormants.size())},
                  {"valeur", arrondirMontant(valeur)}});
}

// 6 and 7. Last month's sales against the month before.
void tendanceDesVentes(const Chiffres& c, Conseils& sortie) {
  // The older month is the divisor. A last month without sales is left out as well, so a complete
  // stop is not reported as a fall.
  if (c.p2.ventes <= 0 || c.p1.ventes <= 0) return;
  // From 10,000 to 8,000 gives -0.2 and triggers the fall, since both limits are inclusive; 8,100
  // gives -0.19 and stays silent.
  const double evolution =
      static_cast<double>(c.p1.ventes - c.p2.ventes) / static_cast<double>(c.p2.ventes);
  // The message already says the sales fell, so the rate is passed with its sign reversed.
  if (evolution <= -0.2) {
    sortie.ajouter("ventes-baisse", kNiveauAttention, "analyses", "Ventes en baisse",
                   "Les ventes du mois dernier ont baissé de {taux} % par rapport au mois d'avant. "
                   "Regardez quels articles se vendent moins dans Analyses.",
                   {{"taux", pourcent(-evolution)}});
  }
  if (evolution >= 0.2) {
    sortie.ajouter("ventes-hausse", kNiveauBravo, "analyses", "Ventes en hausse",
                   "Les ventes du mois dernier ont augmenté de {taux} % par rapport au mois "
                   "d'avant. Vérifiez que le stock suit.",
                   {{"taux", pourcent(evolution)}});
  }
}

// 8. The withdrawals since the start of last month, read from the month summaries of the
// operations' flows (a withdrawal not cancelled is one outflow of its amount).
void retraits(const Store& store, const Chiffres& c, Conseils& sortie) {
  deriverLivres(store);
  // Outflows are stored as negative amounts, hence the minus sign. Months are compared as YYYY-MM
  // with the upper one excluded: on 15 March 2026 the range runs from "2026-02" to before
  // "2026-04".
  const std::int64_t w =
      store.lireEntier("SELECT sum(-montant) FROM " + std::string(sourceDesOperations().table) +
                           "_flux_mois WHERE nature = 'retrait' AND mois >= ?1 AND mois < ?2",
                       {c.bornes.m1.substr(0, 7), c.bornes.suivant.substr(0, 7)});
  const std::int64_t benefice = c.p0.benefice + c.p1.benefice;
  // A loss counts as a profit of zero, so after one, withdrawals of any amount trigger the advice.
  // Withdrawals equal to the profit do not.
  if (w <= 0 || w <= std::max<std::int64_t>(0, benefice)) return;
  sortie.ajouter("retraits", kNiveauAttention, "finances", "Plus de retraits que de bénéfice",
                 "Depuis le début du mois dernier, vous avez retiré {retraits} pour la famille, "
                 "pour un bénéfice de {benefice}. L'entreprise s'appauvrit : fixez un montant de "
                 "retrait plus bas.",
                 {{"retraits", w}, {"benefice", benefice}});
}

// 9 and 10. Two losing months; expenses rising.
void pertesEtDepenses(const Chiffres& c, Conseils& sortie) {
  if (c.p1.benefice < 0 && c.p2.benefice < 0) {
    // The placeholders follow the calendar, not the field names: {p1} is the older month, held in
    // c.p2, and {p2} is last month, held in c.p1. Swapping them would show the two losses in
    // reverse.
    sortie.ajouter("pertes", kNiveauUrgent, "finances", "Deux mois de pertes",
                   "Les deux derniers mois se terminent en perte ({p1} et {p2}). Regardez le "
                   "détail du bénéfice dans Finances : prix, dépenses, pertes de stock.",
                   {{"p1", c.p2.benefice}, {"p2", c.p1.benefice}});
  }
}
// Rule 10. Without expenses in the older month there is no ratio, so nothing is said. The limit is
// strict: from 10,000 to 13,000 is silent, while 13,001 speaks and shows 30 %.
void depensesEnHausse(const Chiffres& c, Conseils& sortie) {
  if (c.p2.depenses <= 0) return;
  if (!(static_cast<double>(c.p1.depenses) > 1.3 * static_cast<double>(c.p2.depenses))) return;
  sortie.ajouter(
      "depenses", kNiveauInfo, "finances", "Dépenses en hausse",
      "Les dépenses du mois dernier ({mois}) sont {taux} % plus élevées que le mois d'avant "
      "({avant}).",
      {{"mois", c.p1.depenses},
       {"taux",
        pourcent(static_cast<double>(c.p1.depenses) / static_cast<double>(c.p2.depenses) - 1.0)},
       {"avant", c.p2.depenses}});
}

// 11. The three months ahead at the pace of the last three, with the loan instalments.
void tresorerie(const Store& store, const Chiffres& c, Conseils& sortie) {
  const std::string mois = c.bornes.m0.substr(0, 7);
  // The default scenario is used and no planned events are passed, so the warning rests on the
  // cash available, the recorded averages and the instalments due.
  const std::vector<MoisPrevu> prevus =
      projeter(argentDisponible(store), mois, moyennesEnregistrees(store, mois),
               echeancesAPayer(store), Scenario{}, 3);
  // Points into prevus, which must stay alive until the values are copied into the advice.
  const MoisPrevu* negatif = premierMoisNegatif(prevus);
  if (!negatif) return;
  sortie.ajouter("tresorerie", kNiveauUrgent, "previsions", "Risque de manquer d'argent",
                 "Au rythme des 3 derniers mois, l'argent disponible deviendrait négatif en {mois} "
                 "({solde}). Voyez les Prévisions pour préparer une solution.",
                 {{"mois", negatif->mois}, {"solde", negatif->solde}});
}

// 12. Many sales and no cash count since the start of last month. The latest month holding a
// cash difference is one read of the operations' month summaries (a cancelled count has none).
void comptageCaisse(const Store& store, const Chiffres& c, Conseils& sortie) {
  // Strictly more than the constant: 20 sales are silent, 21 are not. Testing this first avoids
  // deriving the books for a small business.
  if (static_cast<std::int64_t>(store.compter(cles::ventes)) <= kVentesAvantComptage) return;
  deriverLivres(store);
  std::optional<std::string> dernier;
  // max over no rows still returns one row, holding NULL. The null test then leaves dernier empty,
  // which means no count was found.
  store.lire("SELECT max(mois) FROM " + std::string(sourceDesOperations().table) +
                 "_flux_mois WHERE nature = 'ecart-caisse'",
             {}, [&](const LigneSql& l) {
               if (!l.nulle(0)) dernier = std::string(l.texte(0));
             });
  // YYYY-MM texts compare in time order. In March 2026 a count dated 1 February is recent enough,
  // while one dated 31 January is not.
  if (dernier && *dernier >= c.bornes.m1.substr(0, 7)) return;
  sortie.ajouter("comptage", kNiveauInfo, "finances", "Comptez votre caisse",
                 "La caisse n'a pas été comptée depuis plus d'un mois. Un comptage régulier permet "
                 "de repérer vite les erreurs et les pertes.");
}

// 13. Among the five best margins, the articles still in the catalogue with nothing on hand.
void bonsArticlesEnRupture(const Store& store, const std::vector<MargeArticle>& marges,
                           Conseils& sortie) {
  const std::size_t n = std::min<std::size_t>(5, marges.size());
  if (n == 0) return;
  const auto articles = lireArticles(store);
  // Holds pointers into the catalogue list, so articles must outlive the loop below. A null entry
  // marks an article that sold but is no longer in the catalogue.
  std::vector<const Article*> trouves;
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = std::find_if(articles->begin(), articles->end(),
                                [&](const Article& x) { return x.id == marges[i].cle; });
    trouves.push_back(a == articles->end() ? nullptr : &*a);
    if (a != articles->end()) ids.push_back(a->id);
  }
  const EtatsStock etats = etatsStock(store, ids);
  for (const Article* a : trouves) {
    // Negative stock counts as a shortage, just like zero.
    if (!a || stockDisponible(etats, a->id) > 0) continue;
    sortie.ajouter("rupture-" + a->id, kNiveauAttention, "fournisseurs",
                   "Un bon article est en rupture",
                   "{article} fait partie de vos articles les plus rentables mais il n'y en a plus "
                   "en stock.",
                   {{"article", a->nom}});
  }
}

}  // namespace

BornesMois bornesMois(std::int64_t maintenantMs) {
  // The month is cut from the local day, so shortly after local midnight on the first, the new
  // month already applies even if UTC is still in the old one.
  const std::string m0 = jourLocal(maintenantMs).substr(0, 7) + "-01";
  return {ajouterMois(m0, -3), ajouterMois(m0, -2), ajouterMois(m0, -1), m0, ajouterMois(m0, 1)};
}

std::vector<Conseil> conseils(const Store& store, std::int64_t maintenantMs) {
  Chiffres c;
  c.bornes = bornesMois(maintenantMs);
  // Read once and shared by the three profit calculations, whose periods follow one another, each
  // ending on the bound where the next month starts.
  const std::set<std::string> impots = obligationsImpotBenefice(store);
  c.p0 = beneficeEnregistre(store, c.bornes.m0, c.bornes.suivant, impots);
  c.p1 = beneficeEnregistre(store, c.bornes.m1, c.bornes.m0, impots);
  c.p2 = beneficeEnregistre(store, c.bornes.m2, c.bornes.m1, impots);
  const std::vector<MargeArticle> marges = margesRetenues(store, c);
  Conseils sortie;
  // Keep the calls in rule order: it decides how advice of the same level is listed.
  articlesAPerte(store, sortie);
  margesFaibles(marges, sortie);
  creditsClients(store, maintenantMs, c, sortie);
  clientsQuiPesent(store, c, sortie);
  stockQuiDort(store, maintenantMs, sortie);
  tendanceDesVentes(c, sortie);
  retraits(store, c, sortie);
  pertesEtDepenses(c, sortie);
  depensesEnHausse(c, sortie);
  tresorerie(store, c, sortie);
  comptageCaisse(store, c, sortie);
  bonsArticlesEnRupture(store, marges, sortie);
  // trier takes the list out of the collector, which must not be used afterwards.
  return std::move(sortie).trier();
}

// Title and text leave here in French with their placeholders unfilled; the receiver translates
// them and inserts the values.
json versJson(const Conseil& conseil) {
  return {{"id", conseil.id},       {"niveau", conseil.niveau}, {"module", conseil.module},
          {"titre", conseil.titre}, {"texte", conseil.texte},   {"valeurs", conseil.valeurs}};
}

}  // namespace kelvo
