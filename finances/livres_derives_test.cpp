// The books' derived tables against the whole-history functions. Random shops are written event
// by event through the program's rules, with now and then a restore of a whole collection, an
// article turned into a service or back, or a stock movement dated in the past; after every step
// the tables equal a fresh rebuild, and the balances, the money in and out and the profit of a
// random period, the journal and trial balance of a random year, a page of flows and the
// statements equal what the reference functions give over all the records. A ledger balance of
// the journal's CSV export agrees with the trial balance to the franc.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>

#include "core/api.hpp"
#include "core/csv.hpp"
#include "finances/ecran_comptabilite.hpp"
#include "finances/ecritures.hpp"
#include "finances/livres.hpp"
#include "finances/test_boutique.hpp"

namespace kelvo {
namespace {

using ::testing::IsEmpty;

constexpr std::uint64_t kBoutiquesDerivees = 14;

// The bounds a screen may ask: local midnights (the finances screen, the dashboard), days (the
// journal, the statements, the reports' months), or no bound at all.
std::string borneAuHasard(Des& des, std::int64_t debutMs) {
  const std::int64_t jour = static_cast<std::int64_t>(des.sous(kJoursHistoire + 60)) - 30;
  const std::int64_t ms = debutMs + jour * kJourMs;
  switch (des.sous(5)) {
    case 0:
      return bornesPeriode("jour", ms).first;
    case 1:
      return jourLocal(ms);
    case 2:
      return jourLocal(ms).substr(0, 8) + "01";
    case 3:
      return isoUtc(ms + static_cast<std::int64_t>(des.sous(kJourMs)));
    default:
      return des.chance(0.5) ? "0000" : "9999";
  }
}

std::pair<std::string, std::string> periodeAuHasard(Des& des, std::int64_t debutMs) {
  std::string a = borneAuHasard(des, debutMs), b = borneAuHasard(des, debutMs);
  if (b < a) std::swap(a, b);
  return {a, b};
}

std::string decrire(const DetailBenefice& d) {
  return std::to_string(d.ventes) + "/" + std::to_string(d.coutVentes) + "/" +
         std::to_string(d.depenses) + "/" + std::to_string(d.pertesStock) + "/" +
         std::to_string(d.creancesPerdues) + "/" + std::to_string(d.ecartsCaisse) + "/" +
         std::to_string(d.autresRecettes) + "/" + std::to_string(d.interets) + "/" +
         std::to_string(d.impotsBenefice) + "/" + std::to_string(d.salaires) + "/" +
         std::to_string(d.benefice);
}

std::string decrire(const std::vector<LigneBalance>& balance) {
  std::string texte;
  for (const LigneBalance& b : balance) {
    texte += b.compte + ":" + std::to_string(b.debit) + "/" + std::to_string(b.credit) + " ";
  }
  return texte;
}

std::string decrire(const std::vector<LigneJournal>& lignes) {
  std::string texte;
  for (const LigneJournal& l : lignes) {
    texte += l.date + " " + l.journal + " " + l.piece + " " + l.compte + " " + l.libelle + " " +
             std::to_string(l.debit) + "/" + std::to_string(l.credit) + "\n";
  }
  return texte;
}

std::string decrire(const std::vector<Flux>& flux) {
  std::string texte;
  for (const Flux& f : flux) {
    texte += f.id + " " + f.date + " " + f.compteId + " " + std::to_string(f.montant) + " " +
             f.nature + " " + f.libelle + " " + f.reference + "\n";
  }
  return texte;
}

std::string decrire(const EtatsFinanciers& e) {
  const CompteDeResultat& r = e.compteDeResultat;
  const Bilan& b = e.bilan;
  const TableauFlux& f = e.flux;
  return "CR " + std::to_string(r.ventesMarchandises) + " " + std::to_string(r.services) + " " +
         std::to_string(r.variationStock) + " " + std::to_string(r.valeurAjoutee) + " " +
         std::to_string(r.resultatNet) + " | bilan " + std::to_string(b.actif.stocks) + " " +
         std::to_string(b.actif.creancesClients) + " " + std::to_string(b.actif.autresCreances) +
         " " + std::to_string(b.actif.tresorerie) + " " + std::to_string(b.passif.capital) + " " +
         std::to_string(b.passif.compteExploitant) + " " + std::to_string(b.passif.reportANouveau) +
         " " + std::to_string(b.passif.resultat) + " " + std::to_string(b.passif.dettesFinancieres) +
         " " + std::to_string(b.passif.fournisseurs) + " " +
         std::to_string(b.passif.dettesFiscalesSociales) + " " +
         std::to_string(b.passif.autresDettes) + " " + std::to_string(b.passif.tresorerie) +
         " | flux " + std::to_string(f.tresorerieDebut) + " " + std::to_string(f.exploitation) +
         " " + std::to_string(f.financement) + " " + std::to_string(f.detail.encaissementsClients) +
         " " + std::to_string(f.detail.salaires) + " " + std::to_string(f.detail.autresExploitation) +
         " " + std::to_string(f.detail.remboursements) + " " + std::to_string(f.tresorerieFin);
}

// Writes the other programs do: a restore of a whole collection (some records dropped, the
// order reversed), an article that becomes a service or stops being one, a movement dated in
// the past.
class Perturbations {
 public:
  explicit Perturbations(Boutique& b) : b_(b) {}

  std::string appliquer(Des& des) {
    switch (des.sous(3)) {
      case 0:
        return restaurer(des);
      case 1:
        return changerDeType(des);
      default:
        return mouvementPasse(des);
    }
  }

 private:
  std::string restaurer(Des& des) {
    static const std::vector<std::string_view> kCles{
        cles::ventes,     cles::encaissements, cles::creancesPerdues, cles::achats,
        cles::operations, cles::mouvements,    cles::paiementsFournisseurs, cles::comptes};
    const std::string_view cle = kCles[des.sous(kCles.size())];
    std::vector<Fiche> fiches = b_.store().fiches(cle);
    if (!fiches.empty() && cle != cles::comptes && des.chance(0.5)) {
      fiches.erase(fiches.begin() + static_cast<std::ptrdiff_t>(des.sous(fiches.size())));
    }
    if (des.chance(0.5)) std::reverse(fiches.begin(), fiches.end());
    EXPECT_TRUE(b_.store().remplacerCollection(cle, fiches));
    return "restore of " + std::string(cle);
  }

  std::string changerDeType(Des& des) {
    std::vector<Fiche> articles = b_.store().fiches(cles::articles);
    if (articles.empty()) return "no article";
    Fiche f = articles[des.sous(articles.size())];
    json objet = json::parse(f.json);
    objet["type"] = objet.value("type", "") == "service" ? "article" : "service";
    EXPECT_TRUE(b_.store().remplacerFiche(cles::articles, versFiche(objet)));
    return "article " + f.id + " now " + objet["type"].get<std::string>();
  }

  std::string mouvementPasse(Des& des) {
    const std::vector<Fiche>& mouvements = b_.store().fiches(cles::mouvements);
    if (mouvements.empty()) return "no movement";
    json objet = json::parse(mouvements[des.sous(mouvements.size())].json);
    objet["id"] = "passe-" + std::to_string(des.sous(UINT64_MAX));
    objet["date"] = b_.jourAuHasard(des);
    objet["type"] = des.chance(0.5) ? "achat" : "vente";
    objet["quantite"] = objet["type"] == "achat" ? 3.5 : -1.25;
    EXPECT_TRUE(b_.store().insererEnTete(cles::mouvements, {versFiche(objet)}));
    return "movement dated " + objet["date"].get<std::string>();
  }

  Boutique& b_;
};

// The rows of a CSV text of this program: byte order mark, ";" between quoted cells, CRLF.
std::vector<std::vector<std::string>> lireCsv(std::string texte) {
  if (texte.starts_with("\xEF\xBB\xBF")) texte.erase(0, 3);
  std::vector<std::vector<std::string>> lignes(1);
  std::string cellule;
  bool entreGuillemets = false;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    const char c = texte[i];
    if (entreGuillemets) {
      if (c == '"' && i + 1 < texte.size() && texte[i + 1] == '"') {
        cellule += '"';
        ++i;
      } else if (c == '"') {
        entreGuillemets = false;
      } else {
        cellule += c;
      }
    } else if (c == '"') {
      entreGuillemets = true;
    } else if (c == ';') {
      lignes.back().push_back(std::move(cellule));
      cellule.clear();
    } else if (c == '\n') {
      lignes.back().push_back(std::move(cellule));
      cellule.clear();
      lignes.emplace_back();
    } else if (c != '\r') {
      cellule += c;
    }
  }
  if (!cellule.empty() || !lignes.back().empty()) lignes.back().push_back(std::move(cellule));
  if (lignes.back().empty()) lignes.pop_back();
  return lignes;
}

class LivresDerives : public ::testing::TestWithParam<std::uint64_t> {};

// Every derived table equal to a fresh rebuild.
void verifierTables(const Store& store, const std::string& etape) {
  for (const TableDerivee& t : tablesLivres()) {
    ASSERT_THAT(store.ecartsDerivee(t.nom), IsEmpty()) << t.nom << " after " << etape;
  }
}

void verifierChiffres(Store& store, Des& des, std::int64_t debutMs, const std::string& etape) {
  const DonneesFinancieres donnees = lireDonneesFinancieres(store);
  const std::vector<Flux> flux = fluxDeTresorerie(donnees);
  const std::set<std::string> obligations = obligationsImpotBenefice(store);
  EXPECT_EQ(soldesEnregistres(store, donnees.comptes), soldesDesComptes(donnees.comptes, flux))
      << etape;
  const auto [debut, fin] = periodeAuHasard(des, debutMs);
  const EntreesSorties attendu = entreesSorties(flux, debut, fin);
  const EntreesSorties lu = entreesSortiesEnregistrees(store, debut, fin);
  EXPECT_EQ(lu.entrees, attendu.entrees) << etape << " [" << debut << ", " << fin << ")";
  EXPECT_EQ(lu.sorties, attendu.sorties) << etape << " [" << debut << ", " << fin << ")";
  EXPECT_EQ(decrire(beneficeEnregistre(store, debut, fin, obligations)),
            decrire(calculerBenefice(donnees, debut, fin, obligations)))
      << etape << " [" << debut << ", " << fin << ")";

  // A page of the flows of the period, on all accounts or on one.
  std::string compteId;
  if (des.chance(0.5) && !donnees.comptes.empty()) {
    compteId = donnees.comptes[des.sous(donnees.comptes.size())].id;
  }
  // Newest date first, equal dates in their order: walk back by runs of one date.
  std::vector<Flux> retenus;
  std::size_t fin2 = flux.size();
  while (fin2 > 0) {
    std::size_t debut2 = fin2 - 1;
    while (debut2 > 0 && flux[debut2 - 1].date == flux[fin2 - 1].date) --debut2;
    for (std::size_t i = debut2; i < fin2; ++i) {
      const Flux& f = flux[i];
      if (f.date >= debut && f.date < fin && (compteId.empty() || f.compteId == compteId)) {
        retenus.push_back(f);
      }
    }
    fin2 = debut2;
  }
  const std::size_t premier = des.sous(4);
  const PageFlux page =
      fluxEnregistresDeLaPeriode(store, donnees.comptes, debut, fin, compteId, premier, 5);
  EXPECT_EQ(page.nombre, retenus.size()) << etape;
  std::vector<Flux> attendus;
  for (std::size_t i = premier; i < retenus.size() && attendus.size() < 5; ++i) {
    attendus.push_back(retenus[i]);
  }
  EXPECT_EQ(decrire(page.flux), decrire(attendus)) << etape << " account " << compteId;
}

void verifierJournal(Store& store, Des& des, std::int64_t debutMs, const std::string& etape) {
  const DonneesFinancieres donnees = lireDonneesFinancieres(store);
  const std::vector<LigneJournal> journal = ecrituresComptables(donnees, articlesServices(store));
  const int annee = anneeLocale(debutMs) + static_cast<int>(des.sous(3));
  const PeriodeComptable periode{annee, des.chance(0.4) ? static_cast<int>(des.entre(1, 12)) : 0};
  const auto [debut, fin] = bornesComptables(periode);
  const std::span<const LigneJournal> lignes = lignesDeLaPeriode(journal, periode);
  const JournalDeLaPeriode lu = journalEnregistreDeLaPeriode(store, debut, fin, 0, 0);
  EXPECT_EQ(lu.nombreLignes, lignes.size()) << etape;
  EXPECT_EQ(decrire(lu.lignes), decrire(std::vector<LigneJournal>(lignes.begin(), lignes.end())))
      << etape;
  EXPECT_EQ(decrire(lu.balance), decrire(balanceDesComptes(lignes))) << etape;
  // The trial balance is the sum of the very lines the journal shows.
  EXPECT_EQ(decrire(lu.balance), decrire(balanceDesComptes(lu.lignes))) << etape;
  const std::size_t premier = des.sous(lignes.size() + 1);
  const JournalDeLaPeriode page = journalEnregistreDeLaPeriode(store, debut, fin, premier, 7);
  EXPECT_EQ(decrire(page.lignes),
            decrire(std::vector<LigneJournal>(
                lignes.begin() + static_cast<std::ptrdiff_t>(premier),
                lignes.begin() + static_cast<std::ptrdiff_t>(std::min(lignes.size(), premier + 7)))))
      << etape << " from line " << premier;
}

void verifierEtats(Store& store, Des& des, std::int64_t maintenantMs, const std::string& etape) {
  static const std::vector<std::string> kPeriodes{"mois", "trimestre", "annee", "annee-prec"};
  const std::string cle = kPeriodes[des.sous(kPeriodes.size())];
  const std::int64_t quand = maintenantMs - static_cast<std::int64_t>(des.sous(400)) * kJourMs;
  const auto [debut, fin] = periodeAnalyse(cle, quand);
  const DonneesFinancieres donnees = lireDonneesFinancieres(store);
  const ModeleComptable modele = modeleComptable(donnees, articlesServices(store));
  const std::vector<LigneJournal> lignes = ecrituresEtats(modele, debut, fin);
  std::int64_t ouvertures = 0;
  for (const Compte& c : donnees.comptes) ouvertures += c.soldeOuverture;
  const EtatsFinanciers attendu{
      compteDeResultat(lignes, debut, fin), bilan(lignes, debut, fin),
      tableauDeFlux(fluxDeTresorerie(donnees), *donnees.operations, ouvertures, debut, fin)};
  EXPECT_EQ(decrire(etatsFinanciers(store, debut, fin)), decrire(attendu))
      << etape << " [" << debut << ", " << fin << ")";
  for (const std::string& jour : {debut, fin, dateEcheance(debut, 9)}) {
    EXPECT_EQ(valeurStockEnregistree(store, jour), modele.valeurStockAu(jour)) << etape << jour;
  }
}

TEST_P(LivresDerives, AfterEveryWriteTheTablesAndTheFiguresEqualTheWholeHistory) {
  const std::uint64_t graine = GetParam();
  FuseauTemporaire fuseau{graine % 2 == 0 ? "Africa/Niamey" : "America/Bogota"};
  Boutique boutique(graine);
  deriverLivres(boutique.store());
  Perturbations perturbations(boutique);
  Des des(graine * 104729 + 3);
  const std::vector<Evenement> evenements = tirerEvenements(graine);
  for (std::size_t i = 0; i < evenements.size(); ++i) {
    boutique.appliquer(evenements[i]);
    std::string etape = "event " + std::to_string(i) + " of shop " + std::to_string(graine);
    if (des.chance(0.12)) etape += ", then " + perturbations.appliquer(des);
    verifierTables(boutique.store(), etape);
    if (::testing::Test::HasFatalFailure()) return;
    verifierChiffres(boutique.store(), des, boutique.debut(), etape);
    if (i % 3 == 0) verifierJournal(boutique.store(), des, boutique.debut(), etape);
    if (i % 5 == 0) verifierEtats(boutique.store(), des, boutique.maintenant(), etape);
    if (::testing::Test::HasFailure()) {
      for (const std::string& ligne : boutique.recit()) ADD_FAILURE() << ligne;
      return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Boutiques, LivresDerives,
                         ::testing::Range<std::uint64_t>(1, kBoutiquesDerivees + 1));

// The journal's CSV export of a year, read by ledger, balances every account as the trial
// balance of the same year does.
TEST(LivresDerivesLedger, ALedgerBalanceOfTheJournalExportAgreesWithTheTrialBalance) {
  if (std::system("command -v ledger > /dev/null 2>&1") != 0) GTEST_SKIP() << "ledger absent";
  FuseauTemporaire fuseau{"Africa/Niamey"};
  Boutique boutique(7);
  for (const Evenement& e : tirerEvenements(7)) boutique.appliquer(e);
  for (const Evenement& e : tirerEvenements(8)) boutique.appliquer(e);
  Routes routes;
  enregistrerRoutesComptabilite(routes);
  Contexte ctx{boutique.store(), boutique.horloge(), ""};
  const int annee = anneeLocale(boutique.debut());
  const json csv = routes.documents.at("journalCsv").traiter(ctx, {{"annee", annee}});
  const auto [debut, fin] = bornesComptables({annee, 0});
  const JournalDeLaPeriode balance = journalEnregistreDeLaPeriode(boutique.store(), debut, fin, 0, 0);
  ASSERT_GT(balance.nombreLignes, 0u);

  // Each piece of the export becomes one transaction, a debit positive and a credit negative.
  const std::vector<std::vector<std::string>> lignes = lireCsv(csv["contenu"].get<std::string>());
  DossierTemporaire dossier;
  const std::filesystem::path fichier = dossier / "journal.ledger";
  {
    std::ofstream sortie(fichier);
    std::string piece;
    for (std::size_t i = 1; i < lignes.size(); ++i) {
      const auto& l = lignes[i];
      const std::string cle = l[0] + " " + l[2];
      if (cle != piece) {
        sortie << "\n" << std::string(l[0]).replace(4, 1, "/").replace(7, 1, "/") << " " << l[2]
               << "\n";
        piece = cle;
      }
      const std::string montant = !l[6].empty() ? l[6] : "-" + l[7];
      sortie << "    C" << l[3] << "    " << montant << "\n";
    }
  }
  const std::string commande = "ledger -f " + fichier.string() +
                               " balance --flat --no-total --balance-format "
                               "'%(account) %(quantity(display_total))\\n' > " +
                               (dossier / "balance.txt").string();
  ASSERT_EQ(std::system(commande.c_str()), 0);
  std::map<std::string, std::int64_t> parLedger;
  std::ifstream lu(dossier / "balance.txt");
  std::string compte;
  std::int64_t montant = 0;
  while (lu >> compte >> montant) parLedger[compte.substr(1)] = montant;
  std::map<std::string, std::int64_t> parBalance;
  for (const LigneBalance& b : balance.balance) {
    if (b.solde != 0) parBalance[b.compte] = b.solde;
  }
  EXPECT_EQ(parLedger, parBalance);
}

// A row keeps its record's journal lines as the JSON text nlohmann writes for them, whatever
// the characters of an account: one read from a restored operation may hold quotes, backslashes,
// control characters or letters beyond ASCII.
TEST(LivresDerivesLignes, TheJournalLinesOfARowAreTheJsonTheirLinesGive) {
  const std::vector<std::string> comptes{"caisse", "ca\"isse", "c\\a", "tab\tulation",
                                         std::string("ctl\x01", 4), "dépôt", "~/{}[],:"};
  for (const std::string& compteId : comptes) {
    DossierTemporaire dossier;
    auto store = Store::ouvrir(dossier / "kelvo-dubri.sqlite");
    const json objet{{"id", "o1"},          {"numero", "OPE-2025-000001"},
                     {"date", "2025-03-01T11:00:00.000Z"}, {"type", "apport"},
                     {"compteId", compteId}, {"montant", 2500}};
    ASSERT_TRUE(store->remplacerCollection(cles::operations, {versFiche(objet)}));
    Ecritures e;
    ecrituresDOperation(e, lireOperation(objet));
    json attendues = json::array();
    for (const LigneJournal& l : e.lignes()) attendues.push_back({l.compte, l.debit, l.credit});
    ASSERT_FALSE(attendues.empty());
    deriverLivres(*store);
    std::vector<std::string> lues;
    store->lire("SELECT lignes FROM livres_operations WHERE genre = 0", {},
                [&](const LigneSql& l) { lues.emplace_back(l.texte(0)); });
    EXPECT_THAT(lues, ::testing::ElementsAre(
                          attendues.dump(-1, ' ', false, json::error_handler_t::replace)))
        << compteId;
  }
}

// Every row of a table's summaries, each value with its type and every digit of a real.
std::vector<std::string> resumesExacts(const Store& store, const TableDerivee& table) {
  std::vector<std::string> lignes;
  for (const std::string& resume : table.resumes) {
    std::string colonnes;
    int nombre = 0;
    store.lire("SELECT name FROM pragma_table_info(?1)", {resume}, [&](const LigneSql& l) {
      colonnes += (nombre++ ? ", typeof(" : "typeof(") + std::string(l.texte(0)) + "), " +
                  std::string(l.texte(0));
    });
    store.lire("SELECT " + colonnes + " FROM " + resume, {}, [&](const LigneSql& l) {
      std::string ligne = resume;
      for (int i = 0; i < nombre; ++i) {
        const std::string type(l.texte(2 * i));
        char reel[32];
        std::snprintf(reel, sizeof reel, "%.17g", l.reel(2 * i + 1));
        ligne += " " + type + ":" + (type == "real" ? reel : std::string(l.texte(2 * i + 1)));
      }
      lignes.push_back(std::move(ligne));
    });
  }
  std::sort(lignes.begin(), lignes.end());
  return lignes;
}

// A restored file may hold any amount. A rebuild fills the summaries in one pass over the rows,
// and must leave what the triggers leave when they see the rows inserted one by one, to the last
// digit, even for payments, contributions, expenses and bad debts at the limit of 64 bits, whose
// sums SQLite turns into reals and back into whole numbers; the tables are then kept by the
// triggers and the next payment is stored.
TEST(LivresDerivesLimites, TheOnePassRebuildLeavesWhatTheTriggersLeaveBeyondSixtyFourBits) {
  const std::string kMax = std::to_string(std::numeric_limits<std::int64_t>::max());
  auto encaissement = [&](const std::string& id) {
    return Fiche{id, R"({"id":")" + id + R"(","numero":"ENC-2025-00000)" + id.substr(1) +
                         R"(","date":"2025-03-0)" + id.substr(1) +
                         R"(T10:00:00.000Z","clientId":"c","montant":)" + kMax +
                         R"(,"mode":"Espèces"})"};
  };
  auto operation = [&](const std::string& id, const std::string& type) {
    return Fiche{id, R"({"id":")" + id + R"(","numero":"OPE-2025-00000)" + id.substr(1) +
                         R"(","date":"2025-03-0)" + id.substr(1) + R"(T11:00:00.000Z","type":")" +
                         type + R"(","compteId":"caisse","montant":)" + kMax +
                         R"(,"categorie":"loyer"})"};
  };
  // Bad debts of a month whose total goes beyond 64 bits, comes back to a whole 0 and moves on
  // by amounts a real would round.
  std::vector<Fiche> pertes;
  const std::vector<std::string> montants{kMax,   kMax, "-" + kMax, "-" + kMax, "9007199254740992",
                                          "1"};
  for (std::size_t i = 0; i < montants.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    pertes.push_back(Fiche{"c" + n, R"({"id":"c)" + n + R"(","numero":"CPE-2025-00000)" + n +
                                        R"(","date":"2025-03-1)" + n +
                                        R"(T09:00:00.000Z","clientId":"c","montant":)" +
                                        montants[i] + "}"});
  }
  DossierTemporaire dossier;
  auto enUnPassage = Store::ouvrir(dossier / "un-passage.sqlite");
  auto unParUn = Store::ouvrir(dossier / "un-par-un.sqlite");
  for (Store* store : {enUnPassage.get(), unParUn.get()}) {
    ASSERT_TRUE(store->remplacerCollection(cles::creancesPerdues, pertes));
    ASSERT_TRUE(store->remplacerCollection(cles::encaissements,
                                           {encaissement("e1"), encaissement("e2")}));
    // In, in, then out: the sum leaves 64 bits before it comes back, so that its type and
    // value depend on the order of the additions.
    ASSERT_TRUE(store->remplacerCollection(
        cles::operations,
        {operation("o1", "apport"), operation("o2", "apport"), operation("o3", "depense")}));
  }
  ASSERT_NO_THROW(deriverLivres(*enUnPassage));
  for (const TableDerivee& t : tablesLivres()) {
    TableDerivee parDeclencheurs = t;
    parDeclencheurs.remplirResumes.clear();
    parDeclencheurs.completer = nullptr;
    unParUn->deriver(parDeclencheurs);
    EXPECT_EQ(resumesExacts(*enUnPassage, t), resumesExacts(*unParUn, t)) << t.nom;
  }
  EXPECT_GT(enUnPassage->lireEntier("SELECT count(*) FROM livres_encaissements_soldes "
                                    "WHERE typeof(montant) = 'real'", {}),
            0);
  EXPECT_EQ(enUnPassage->lireEntier("SELECT debit FROM livres_creances_comptes_mois "
                                    "WHERE compte = '#651' AND typeof(debit) = 'integer'", {}),
            9007199254740993);
  ASSERT_NO_FATAL_FAILURE(verifierTables(*enUnPassage, "the first build"));
  ASSERT_TRUE(enUnPassage->insererEnTete(cles::encaissements, {encaissement("e3")}));
  ASSERT_TRUE(enUnPassage->remplacerCollection(cles::operations, {operation("o4", "depense")}));
  ASSERT_NO_FATAL_FAILURE(verifierTables(*enUnPassage, "a payment and a restore"));
}

}  // namespace
}  // namespace kelvo
