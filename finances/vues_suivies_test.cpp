// The journal, the treasury flows and the stock chronology the screens keep are brought up to
// date by each new sale instead of being built again: whatever the writes, they must stay what a
// fresh build gives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/cles.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "finances/etats.hpp"
#include "finances/journal.hpp"
#include "finances/tresorerie.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"
#include "vente/clients.hpp"
#include "vente/ventes.hpp"

namespace kelvo {
namespace {

// std::tie holds references to the fields, so the tuple must be compared while the line still
// exists. Two lines are equal when these seven fields are; a field left out of the list would go
// unchecked.
auto champs(const LigneJournal& l) {
  return std::tie(l.date, l.journal, l.piece, l.compte, l.libelle, l.debit, l.credit);
}
auto champs(const Flux& f) {
  return std::tie(f.id, f.date, f.compteId, f.montant, f.nature, f.libelle, f.reference);
}
// T picks the champs overload, for journal lines or flows. Order counts, and the four-iterator
// std::equal answers false when the lengths differ instead of reading past the shorter list.
template <class T>
bool pareils(const std::vector<T>& a, const std::vector<T>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const T& x, const T& y) { return champs(x) == champs(y); });
}

// Computed from what the store holds now, without going through journalEnregistre: this is the
// reference the kept journal is measured against.
std::vector<LigneJournal> journalNeuf(const Store& store) {
  return ecrituresComptables(lireDonneesFinancieres(store), articlesServices(store));
}
std::vector<Flux> fluxNeufs(const Store& store) {
  return fluxDeTresorerie(lireDonneesFinancieres(store));
}

// Draws writes from a seeded generator, so a failing seed can be replayed with the same sequence.
// Every draw moves the generator on: adding or reordering one changes all that follow for that
// seed.
class Ecrivain {
 public:
  // One service and one article without that type, so that the sale lines drawn later can cite
  // either kind.
  Ecrivain(Store& store, unsigned graine) : store_(store), hasard_(graine) {
    Article service;
    service.id = "srv";
    service.nom = "Réparation";
    service.type = std::string(kTypeService);
    Article bien;
    bien.id = "art";
    bien.nom = "Savon";
    EXPECT_TRUE(store_.insererEnTete(cles::articles, {fiche(service), fiche(bien)}));
  }

  // Gives 0 to n - 1, both included; n must be at least 1, or the distribution's bounds are
  // reversed.
  int tirage(int n) { return std::uniform_int_distribution<int>(0, n - 1)(hasard_); }

  // A few dates and numbers only, so that sales share a date, a piece, or both, with each other
  // and with client payments; dates out of order, so new sales also land between old ones.
  std::string date() {
    // The first date is listed twice to be drawn two times in six. The empty one covers records
    // without a date.
    static const char* const kDates[] = {"2026-03-01T08:00:00.000Z", "2026-03-01T08:00:00.000Z",
                                         "2026-03-01T17:30:00.000Z", "2026-02-10T12:00:00.000Z",
                                         "2026-04-02T09:15:00.000Z", ""};
    return kDates[tirage(6)];
  }
  std::string numero() { return "P" + std::to_string(tirage(4)); }

  // Movements mostly later than all before them, as a sale's are; sometimes on the date of the
  // last one, or back in time.
  Mouvement mouvement() {
    Mouvement m;
    m.id = "m" + std::to_string(++compteur_);
    // One draw in five goes back to any minute from 0 to minute_, the + 1 keeping the range valid
    // at the start. Of the others, one in four repeats minute_ and the rest advance it, so about
    // three in five are new latest minutes.
    const int minute = tirage(5) == 0 ? tirage(minute_ + 1) : (tirage(4) == 0 ? minute_ : ++minute_);
    // Hours and minutes are padded to two digits so that the texts sort as the times do: minute 75
    // gives 2026-03-01T01:15:00.000Z.
    m.date = "2026-03-" + std::string(minute < 600 ? "01" : "02") + "T" +
             (minute % 600 / 60 < 10 ? "0" : "") + std::to_string(minute % 600 / 60) + ":" +
             (minute % 60 < 10 ? "0" : "") + std::to_string(minute % 60) + ":00.000Z";
    m.articleId = "art" + std::to_string(tirage(3));
    m.magasinId = "principal";
    const bool entree = tirage(3) == 0;
    m.type = entree ? (tirage(2) ? "achat" : "initial") : "vente";
    // The sign carries the direction: entries add 1 to 5, sales take away 1 to 3.
    m.quantite = entree ? 1 + tirage(5) : -(1 + tirage(3));
    m.coutUnitaire = 100 + 10 * tirage(20);
    return m;
  }

  Vente vente() {
    Vente v;
    v.id = "v" + std::to_string(++compteur_);
    v.numero = numero();
    v.date = date();
    for (int n = 1 + tirage(3); n > 0; --n) {
      LigneVente l;
      // One line in four keeps an empty articleId, a sale line tied to no article.
      if (tirage(4) != 0) l.articleId = tirage(2) ? "srv" : "art";
      l.libelle = "ligne";
      l.quantite = 1 + tirage(3);
      l.prixUnitaire = 500 * (1 + tirage(5));
      v.lignes.push_back(l);
    }
    // Needs the finished lines, and must come before paye, which is derived from it.
    v.total = totalVente(v.lignes, 0);
    v.mode = std::string(kModesPaiement[static_cast<std::size_t>(tirage(4))]);
    // A credit sale is paid either nothing or half, so 1500 gives 0 or 750; the other modes are
    // paid in full.
    v.paye = v.mode == kModeCredit ? tirage(2) * v.total / 2 : v.total;
    v.annulee = tirage(8) == 0;
    return v;
  }

  // One write of the kinds a shop makes; the most frequent, a new sale, the most often.
  void ecrire() {
    // Draws 6 to 9 reach the default case, so four writes in ten are sales and two are movements;
    // the other kinds get one each.
    switch (tirage(10)) {
      case 0: {
        Encaissement e;
        e.id = "e" + std::to_string(++compteur_);
        e.numero = numero();
        e.date = date();
        e.clientId = "c";
        e.montant = 1000;
        EXPECT_TRUE(store_.insererEnTete(cles::encaissements, {fiche(e)}));
        return;
      }
      case 1: {
        // Before the first sale there is nothing to cancel, and tirage could not take a size of 0.
        const auto& ventes = store_.fiches(cles::ventes);
        if (ventes.empty()) return;
        Vente annulee = lireVente(nlohmann::json::parse(
            ventes[static_cast<std::size_t>(tirage(static_cast<int>(ventes.size())))].json));
        annulee.annulee = true;
        EXPECT_TRUE(store_.remplacerFiche(cles::ventes, fiche(annulee)));
        return;
      }
      case 2: {
        Compte banque;
        banque.id = "bq" + std::to_string(++compteur_);
        banque.code = "CPT-" + std::to_string(1000 + compteur_);
        banque.nom = "Banque";
        banque.type = std::string(kCompteBanque);
        std::vector<Compte> comptes = lireComptes(store_);
        // Accounts are stored as one text, so adding one means reading the list, putting the new
        // account first and writing it all back.
        comptes.insert(comptes.begin(), banque);
        nlohmann::json liste = nlohmann::json::array();
        for (const Compte& c : comptes) liste.push_back(versJson(c));
        EXPECT_TRUE(store_.ecrireTexte(cles::comptes, liste.dump()));
        return;
      }
      case 4:
      case 5: {
        std::vector<Fiche> nouveaux;
        // The integer division gives one movement for draws 0 and 1, two for draw 2, so a single
        // write sometimes brings several records.
        for (int n = 1 + tirage(3) / 2; n > 0; --n) nouveaux.push_back(fiche(mouvement()));
        EXPECT_TRUE(store_.insererEnTete(cles::mouvements, nouveaux));
        return;
      }
      case 3:
        // A record the sales reader drops: nothing can follow it.
        EXPECT_TRUE(store_.insererEnTete(cles::ventes, {Fiche{"bad", R"({"id":"bad","lignes":5})"}}));
        return;
      default: {
        std::vector<Fiche> nouvelles;
        for (int n = 1 + tirage(3) / 2; n > 0; --n) nouvelles.push_back(fiche(vente()));
        EXPECT_TRUE(store_.insererEnTete(cles::ventes, nouvelles));
      }
    }
  }

 private:
  // Works for any record with an id and a versJson overload; the same id goes in the record and in
  // its JSON.
  template <class T>
  static Fiche fiche(const T& t) {
    return Fiche{t.id, versJson(t).dump()};
  }
  // Held by reference: the store must outlive the writer.
  Store& store_;
  std::mt19937 hasard_;
  // Shared by all kinds of records, so no two generated ids are alike, whatever their prefix.
  int compteur_ = 0;
  // The latest minute reached; movements sent back in time leave it unchanged.
  int minute_ = 0;
};

// The statements of a period through the screen's kept views, and from a fresh model.
void attendreMemesEtats(Store& store, std::string_view debut, std::string_view fin) {
  const EtatsFinanciers vus = etatsFinanciers(store, debut, fin);
  const ModeleComptable modele = modeleComptable(lireDonneesFinancieres(store), articlesServices(store));
  // Both statements below are built from these same lines, as the fresh counterpart of what
  // etatsFinanciers answered.
  const std::vector<LigneJournal> lignes = ecrituresEtats(modele, debut, fin);
  const Bilan b = bilan(lignes, debut, fin);
  const CompteDeResultat r = compteDeResultat(lignes, debut, fin);
  EXPECT_EQ(vus.bilan.actif.stocks, b.actif.stocks) << debut;
  EXPECT_EQ(vus.bilan.actif.total, b.actif.total) << debut;
  EXPECT_EQ(vus.compteDeResultat.variationStock, r.variationStock) << debut;
  EXPECT_EQ(vus.compteDeResultat.resultatNet, r.resultatNet) << debut;
}

TEST(VuesSuiviesFinances, UneVenteEstSuivieSurPlaceSansReconstruire) {
  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier.chemin() / "kelvo-dubri.sqlite");
  Ecrivain ecrivain(*store, 7);
  const Vente premiere = ecrivain.vente();
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {{premiere.id, versJson(premiere).dump()}}));
  // Only the addresses are kept, to be compared and never dereferenced. Holding the shared
  // pointers instead would make the test a second owner of the views.
  const void* journal = journalEnregistre(*store).get();
  const void* flux = fluxEnregistres(*store).get();
  Vente v = ecrivain.vente();
  // vente() cancels one sale in eight; the test needs an ordinary one whatever the seed draws.
  v.annulee = false;
  ASSERT_TRUE(store->insererEnTete(cles::ventes, {{v.id, versJson(v).dump()}}));
  // The same address shows that the view was extended and not replaced; the contents are checked
  // after.
  EXPECT_EQ(journalEnregistre(*store).get(), journal);
  EXPECT_EQ(fluxEnregistres(*store).get(), flux);
  EXPECT_TRUE(pareils(*journalEnregistre(*store), journalNeuf(*store)));
  EXPECT_TRUE(pareils(*fluxEnregistres(*store), fluxNeufs(*store)));
}

TEST(VuesSuiviesFinances, QuellesQueSoientLesEcrituresLesVuesEgalentUneConstructionNeuve) {
  for (unsigned graine = 1; graine <= 25; ++graine) {
    SCOPED_TRACE("graine " + std::to_string(graine));
    DossierTemporaire dossier;
    auto store = Store::ouvrir(dossier.chemin() / "kelvo-dubri.sqlite");
    Ecrivain ecrivain(*store, graine);
    // Views a screen still holds while the shop goes on selling, with what they held.
    std::vector<std::pair<std::shared_ptr<const std::vector<LigneJournal>>,
                          std::vector<LigneJournal>>>
        tenus;
    for (int pas = 0; pas < 120; ++pas) {
      SCOPED_TRACE("pas " + std::to_string(pas));
      ecrivain.ecrire();
      // One step in three reads nothing, so several writes can pile up before the views are next
      // brought up to date.
      if (ecrivain.tirage(3) == 0) continue;
      const auto journal = journalEnregistre(*store);
      ASSERT_TRUE(pareils(*journal, journalNeuf(*store)));
      ASSERT_TRUE(pareils(*fluxEnregistres(*store), fluxNeufs(*store)));
      // Keeps the shared view along with a copy of its lines, to tell later whether it changed
      // under its holder.
      if (ecrivain.tirage(6) == 0) tenus.emplace_back(journal, *journal);
      if (ecrivain.tirage(2) == 0) {
        // The short period leaves the February and April sales outside; the long one takes in
        // every non-empty date the writer draws.
        attendreMemesEtats(*store, "2026-03-01", "2026-03-02");
        attendreMemesEtats(*store, "2026-01-01", "2027-01-01");
      }
    }
    // Later writes must not alter a view someone still holds, even though an unheld one may be
    // extended in place.
    for (const auto& [journal, lu] : tenus) EXPECT_TRUE(pareils(*journal, lu));
  }
}

}  // namespace
}  // namespace kelvo
