// Purchases, receptions into stock, cancellations, supplier payments, quotes and orders, records
// the program would not write itself and whole-collection restores, in random order: after each
// step the derived tables equal a fresh rebuild, and every figure read from them equals the rule
// over the whole records.
#include "vente/achats_index.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <random>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "vente/documents.hpp"

namespace kelvo {
namespace {

using nlohmann::json;
using ::testing::IsEmpty;

// A debt as text, so that a difference shows which supplier and which member.
std::map<std::string, std::string> decrire(const DettesFournisseurs& dettes) {
  // Both sides are keyed by supplier id in a sorted map, so the comparison does not depend on how
  // DettesFournisseurs orders its entries. A missing due date is written "(aucune)", which keeps
  // it apart from an empty text.
  std::map<std::string, std::string> lignes;
  for (const auto& [id, d] : dettes) {
    lignes[id] = d.fournisseurId + " du " + std::to_string(d.du) + " echeance " +
                 d.echeance.value_or("(aucune)");
  }
  return lignes;
}

template <class T>
std::vector<std::string> idsDe(const std::vector<T>& liste) {
  // The order of the list is kept, so comparing two results checks the order of the rows as well
  // as which rows are there.
  std::vector<std::string> ids;
  for (const T& x : liste) ids.push_back(x.id);
  return ids;
}

template <class T>
std::vector<std::string> numerosDe(const std::vector<T>& liste) {
  std::vector<std::string> numeros;
  for (const T& x : liste) numeros.push_back(x.numero);
  return numeros;
}

// Each step method makes one kind of change and checks nothing itself; verifier does the comparing
// afterwards. The steps share one generator, one clock and one list of suppliers, so adding or
// removing a single draw changes every later choice of the run.
class IndexAchatsTest : public ::testing::Test {
 protected:
  // Members are initialised in the order declared: the time zone must be in place before
  // instantLocal works out maintenant, and the folder before the store opens a file in it.
  // Destruction goes the other way, so the store closes before the folder object goes.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  std::int64_t maintenant = instantLocal(2025, 12, 28, 9, 0, 0);
  // The clock reads maintenant at each call, so a test moves time by changing that member alone.
  Horloge horloge{[this] { return maintenant; }};
  // The fixed seed repeats the same sequence at each run with the same standard library, so the
  // step number in a failure message can be reached again.
  std::mt19937 hasard{20251228};
  std::vector<std::string> fournisseurs;

  // Both bounds are included, and a must not be greater than b: entre(0, 3) == 0 is true one time
  // in four.
  std::int64_t entre(std::int64_t a, std::int64_t b) {
    return std::uniform_int_distribution<std::int64_t>(a, b)(hasard);
  }
  template <class T>
  const T& parmi(const std::vector<T>& liste) {
    // The list must not be empty: its last position would be -1 and the range invalid. The result
    // refers into the list, so an element of a temporary list has to be copied within the same
    // statement.
    return liste[static_cast<std::size_t>(entre(0, static_cast<std::int64_t>(liste.size()) - 1))];
  }
  // Often the same instant twice, so that purchases of one date are settled in their order.
  void avancer() {
    // One time in four the clock stays where it is. Otherwise it moves by 1 to 6 hours, or, one
    // time in five of those, by as many days: a draw of 2 gives 7 200 000 ms, or 24 times that.
    if (entre(0, 3) > 0) maintenant += entre(1, 6) * 3'600'000 * (entre(0, 4) == 0 ? 24 : 1);
  }

  void SetUp() override {
    for (const char* nom : {"Sahel Distribution", "Kano Textiles", "Établissements Öz"}) {
      fournisseurs.push_back(enregistrerFournisseur(*store, horloge, {{"nom", nom}}).id);
    }
    // A payment to a supplier nobody recorded, as a restored file may hold.
    fournisseurs.push_back("fournisseur-inconnu");
  }

  void acheter() {
    SaisieAchat s;
    // The last id belongs to the supplier nobody recorded, and is left out here; this relies on
    // SetUp adding it after the others. payer, insererEtrange and remplacer do draw from the whole
    // list.
    s.fournisseurId = parmi(std::vector<std::string>(fournisseurs.begin(), fournisseurs.end() - 1));
    s.magasinId = "principal";
    for (std::int64_t i = entre(1, 3); i > 0; --i) {
      s.lignes.push_back({"article-" + std::to_string(entre(1, 4)), "Riz",
                          static_cast<double>(entre(1, 20)), entre(0, 40) * 250});
    }
    s.frais = entre(0, 2) == 0 ? entre(1, 8) * 500 : 0;
    // The total is worked out before paye so that the amount paid stays between 0 and the total:
    // paid whole one time in four, not at all one time in four, drawn in between otherwise. Prices
    // may be 0, so a total of 0 is possible and then counts as "Crédit".
    const std::int64_t total = totalAchat(s.lignes, static_cast<double>(s.frais));
    const std::int64_t cas = entre(0, 3);
    s.paye = cas == 0 ? total : cas == 1 ? 0 : entre(0, total);
    s.mode = s.paye == 0 ? "Crédit" : "Espèces";
    // The offset goes below zero so that some purchases are already past their due date when they
    // are recorded.
    if (entre(0, 3) == 0) s.echeance = dateEcheance(jourLocal(maintenant), entre(-5, 40));
    enregistrerAchat(*store, horloge, s);
  }

  void annulerUnAchat() {
    // The purchase is chosen through the index itself. The page also holds cancelled purchases, so
    // the same one may be drawn again; what annulerAchat then answers is not checked here, only
    // the state it leaves.
    const auto achats = pageAchats(*store, std::nullopt, 0, 1000);
    if (achats.empty()) return;
    annulerAchat(*store, horloge, parmi(achats).id, "Livraison refusée");
  }

  void payer() {
    PaiementFournisseur p;
    p.fournisseurId = parmi(fournisseurs);
    // Whole francs and halves: sums of these are exact whatever their order.
    p.montant = static_cast<double>(entre(1, 60) * 500) + (entre(0, 5) == 0 ? 0.5 : 0.0);
    p.mode = "Espèces";
    // About one payment in seven is dated 300 to 800 days back, so the payment entered last is not
    // always the one with the latest date.
    if (entre(0, 6) == 0) p.date = isoUtc(maintenant - entre(300, 800) * 86'400'000);
    enregistrerPaiementFournisseur(*store, horloge, p);
  }

  void proposer() {
    Document d;
    d.type = entre(0, 1) ? std::string(kTypeDevis) : std::string(kTypeCommande);
    LigneVente l;
    l.libelle = "Riz";
    l.quantite = static_cast<double>(entre(1, 5));
    l.prixUnitaire = static_cast<double>(entre(1, 20) * 500);
    d.lignes = {l};
    d.total = totalVente(d.lignes, 0);
    const Document stocke = enregistrerDocument(*store, horloge, d);
    // One document in three leaves its first status at once, so the totals of the documents are
    // checked on converted and cancelled ones too.
    if (entre(0, 2) == 0) {
      changerStatutDocument(*store, stocke.id, entre(0, 1) ? kStatutConverti : kStatutAnnule,
                            std::string("FAC-2025-000001"));
    }
  }

  // A record as a restored file or an older program may hold it: numbers of other series or
  // unreadable, a date that is not a UTC text, amounts of the wrong type, no supplier.
  void insererEtrange() {
    // Number, date and amounts are drawn apart, so any odd number can meet any odd date. No
    // expected figure is written down here: verifier gets it by applying the plain rules to the
    // same records.
    const std::vector<json> numeros = {
        "ACH-2025-000090", "ACH-2025-", "ACH-2025-12x", "ACH2025", "ACH-2026-000003",
        "REC-2025-000500", 7,           "ACH-02025-1"};
    // The text with an offset is 21:30 UTC on 30 November. The others are a UTC instant, a day
    // without a time, a text that is no date and a number.
    const std::vector<json> dates = {isoUtc(maintenant), jourLocal(maintenant),
                                     "2025-11-30T23:30:00+02:00", "n'importe quoi", 12};
    json achat = {{"id", nouvelId()},
                  {"numero", parmi(numeros)},
                  {"date", parmi(dates)},
                  {"total", entre(0, 3) ? json(entre(0, 30) * 1000) : json("9000")},
                  {"paye", entre(0, 1) ? json(0) : json(500.5)},
                  {"annule", entre(0, 5) == 0}};
    if (entre(0, 4) > 0) achat["fournisseurId"] = parmi(fournisseurs);
    if (entre(0, 1)) achat["echeance"] = dateEcheance(jourLocal(maintenant), entre(0, 30));
    enregistrerEnTete(*store, cles::achats, {achat});
    const std::vector<json> numerosPaf = {"PAF-2025-000040", "PAF-2025-x", "ACH-2025-000001",
                                          nullptr};
    // The amount is zero or negative, down to -5000, or one time in four a text instead of a
    // number.
    json paiement = {{"id", nouvelId()},
                     {"numero", parmi(numerosPaf)},
                     {"fournisseurId", parmi(fournisseurs)},
                     {"montant", entre(0, 3) ? json(-entre(0, 5) * 1000) : json("3000")},
                     {"date", parmi(dates)}};
    enregistrerEnTete(*store, cles::paiementsFournisseurs, {paiement});
    const std::vector<json> numerosDoc = {"DEV-2025-000070", "BC-2025-000030", "DEV-2025-",
                                          "BC-2025-0x"};
    enregistrerEnTete(*store, cles::documents,
                      {{{"id", nouvelId()},
                        {"type", entre(0, 4) ? json(entre(0, 1) ? "devis" : "commande") : json(3)},
                        {"numero", parmi(numerosDoc)},
                        {"total", entre(0, 20) * 100},
                        {"statut", entre(0, 1) ? "ouvert" : "converti"}}});
  }

  // One stored record changed in place, as an edit of the file would: a purchase paid later or
  // moved to another supplier, a payment of another amount.
  void remplacer() {
    const std::vector<Fiche>& achats = store->fiches(cles::achats);
    if (!achats.empty()) {
      // The record is parsed into a value of its own, so the edit touches nothing in the store
      // until remplacerFiche writes it.
      json a = json::parse(parmi(achats).json);
      // The total is copied as the JSON value it is, so a total stored as the text "9000" gives a
      // paye that is also a text. A record without a total gets 0.
      a["paye"] = entre(0, 1) ? json(a.value("total", json(0))) : json(0);
      a["fournisseurId"] = parmi(fournisseurs);
      store->remplacerFiche(cles::achats, versFiche(a));
    }
    const std::vector<Fiche>& paiements = store->fiches(cles::paiementsFournisseurs);
    // Half the time a payment is removed, so the summaries must also take an amount back out, and
    // not only add to it.
    if (!paiements.empty() && entre(0, 1))
      store->retirerFiche(cles::paiementsFournisseurs, parmi(paiements).id);
  }

  // A whole-collection restore: part of the records in another order, or a raw value that is
  // not all records.
  void restaurer() {
    for (std::string_view cle : {cles::achats, cles::paiementsFournisseurs, cles::documents}) {
      // This is a copy, since it is shuffled and cut before being written back.
      std::vector<Fiche> fiches = store->fiches(cle);
      std::shuffle(fiches.begin(), fiches.end(), hasard);
      // At least three quarters of the records stay: 10 become 8, and a list of 3 or fewer loses
      // none because the division rounds down.
      fiches.resize(fiches.size() - fiches.size() / 4);
      if (entre(0, 1) == 0) {
        // The array mixes records with a number, a null and an object whose id is not a text. It
        // stays valid JSON when there are no records left: [3, null, {"id": 5}].
        std::string texte = "[3, null";
        for (const Fiche& f : fiches) texte += "," + f.json;
        store->ecrireTexte(cle, texte + ", {\"id\": 5}]");
      } else {
        store->remplacerCollection(cle, fiches);
      }
    }
  }

  // The figures from the tables are taken first and kept in locals, then the whole collections are
  // read and the plain rules applied to them. Swapping the two halves would no longer test the
  // readers on a store that has not loaded its collections.
  void verifier(int tour) {
    deriverAchats(*store);
    deriverDocuments(*store);
    for (const char* table : {kTableAchats, kTablePaiementsFournisseurs, kTableDocuments}) {
      // The rows are checked before the figures, so a wrong row is reported under its table's name
      // and not as a wrong debt or number further down.
      ASSERT_THAT(store->ecartsDerivee(table), IsEmpty()) << table << " after step " << tour;
    }
    // What the store gives first, before the full reads below load the collections.
    const DettesFournisseurs dettes = dettesFournisseurs(*store);
    std::map<std::string, std::optional<DetteFournisseur>> uneParUne;
    for (const std::string& f : fournisseurs) uneParUne[f] = detteFournisseur(*store, f);
    std::vector<std::string> numeros;
    for (int annee : {2024, 2025, 2026, 2027}) {
      numeros.push_back(prochainNumeroAchat(*store, annee));
      numeros.push_back(prochainNumeroPaiementFournisseur(*store, annee));
      // The type "autre" is not one that the steps store; its next number must still agree with
      // the rule applied to an empty list.
      for (const std::string_view type : {kTypeDevis, kTypeCommande, std::string_view("autre")}) {
        numeros.push_back(prochainNumeroDocument(*store, type, annee));
      }
    }
    std::vector<std::int64_t> mois;
    // The offsets are in days: from 28 December 2025, 400 days back falls on 23 November 2024, so
    // an earlier year is asked for as well as the current month.
    for (std::int64_t decalage : {0LL, 15LL, 40LL, 400LL}) {
      mois.push_back(achatsDuMois(*store, maintenant - decalage * 86'400'000));
    }

    const auto achats = lireAchats(*store);
    const auto paiements = lirePaiementsFournisseurs(*store);
    const auto documents = lireDocuments(*store);
    const DettesFournisseurs attendues = dettesFournisseurs(*achats, *paiements);
    ASSERT_EQ(decrire(dettes), decrire(attendues)) << "after step " << tour;
    for (const std::string& f : fournisseurs) {
      const auto attendue = attendues.find(f);
      // Presence is compared before the values: a supplier with neither purchase nor payment must
      // give nullopt, not a debt of zero.
      ASSERT_EQ(uneParUne[f].has_value(), attendue != attendues.end()) << f << " " << tour;
      if (uneParUne[f]) {
        EXPECT_EQ(uneParUne[f]->du, attendue->second.du) << f << " " << tour;
        EXPECT_EQ(uneParUne[f]->echeance, attendue->second.echeance) << f << " " << tour;
      }
    }
    // The two lists are compared by position, so these loops must follow the order of those above:
    // five numbers for each of four years, twenty in all.
    std::vector<std::string> numerosAttendus;
    for (int annee : {2024, 2025, 2026, 2027}) {
      numerosAttendus.push_back(prochainNumero(numerosDe(*achats), kPrefixeAchat, annee));
      numerosAttendus.push_back(
          prochainNumero(numerosDe(*paiements), kPrefixePaiementFournisseur, annee));
      for (const std::string_view type : {kTypeDevis, kTypeCommande, std::string_view("autre")}) {
        std::vector<std::string> duType;
        for (const Document& d : *documents) {
          if (d.type == type) duType.push_back(d.numero);
        }
        numerosAttendus.push_back(prochainNumero(duType, prefixeDocument(type), annee));
      }
    }
    ASSERT_EQ(numeros, numerosAttendus) << "after step " << tour;
    std::vector<std::int64_t> moisAttendus;
    for (std::int64_t decalage : {0LL, 15LL, 40LL, 400LL}) {
      moisAttendus.push_back(kelvo::achatsDuMois(*achats, maintenant - decalage * 86'400'000));
    }
    ASSERT_EQ(mois, moisAttendus) << "after step " << tour;
    verifierListes(tour, *achats, *paiements, *documents);
  }

  // Every page and total of the lists, for all suppliers and for each one.
  void verifierListes(int tour, const std::vector<Achat>& achats,
                      const std::vector<PaiementFournisseur>& paiements,
                      const std::vector<Document>& documents) {
    // The first filter, nullopt, stands for all suppliers. Records without a supplier are meant to
    // show up there and under none of the ids.
    std::vector<std::optional<std::string>> filtres = {std::nullopt};
    for (const std::string& f : fournisseurs) filtres.emplace_back(f);
    for (const auto& filtre : filtres) {
      std::vector<Achat> choisis;
      TotauxAchats attendus;
      for (const Achat& a : achats) {
        if (filtre && a.fournisseurId != *filtre) continue;
        choisis.push_back(a);
        // A cancelled purchase is counted but adds nothing to the sums: one of 5 000 raises nombre
        // by 1 and leaves total and paye as they were.
        ++attendus.nombre;
        if (!a.annule) {
          attendus.total += a.total;
          attendus.paye += a.paye;
        }
      }
      ASSERT_EQ(totauxAchats(*store, filtre), attendus) << filtre.value_or("tous") << " " << tour;
      // The page starts a third of the way in, so a wrong offset shows. With 20 purchases it holds
      // positions 6 to 12; with 8 it holds 2 to 7, one row short of the 7 asked for, and the
      // std::min below keeps the expected slice inside the list.
      const std::size_t debut = choisis.size() / 3;
      const std::vector<Achat> page = pageAchats(*store, filtre, debut, 7);
      const std::vector<Achat> tranche(
          choisis.begin() + static_cast<std::ptrdiff_t>(debut),
          choisis.begin() + static_cast<std::ptrdiff_t>(std::min(choisis.size(), debut + 7)));
      ASSERT_EQ(idsDe(page), idsDe(tranche)) << filtre.value_or("tous") << " " << tour;
      // The ids settle which rows came back and in what order; this compares the content of each
      // purchase as versJson writes it.
      for (std::size_t i = 0; i < page.size(); ++i) {
        ASSERT_EQ(versJson(page[i]), versJson(tranche[i])) << tour;
      }

      std::vector<PaiementFournisseur> payes;
      TotauxPaiementsFournisseurs totauxPayes;
      for (const PaiementFournisseur& p : paiements) {
        if (filtre && p.fournisseurId != *filtre) continue;
        payes.push_back(p);
        ++totauxPayes.nombre;
        totauxPayes.montant += p.montant;
      }
      ASSERT_EQ(totauxPaiementsFournisseurs(*store, filtre), totauxPayes)
          << filtre.value_or("tous") << " " << tour;
      const std::vector<PaiementFournisseur> pagePayes =
          pagePaiementsFournisseurs(*store, filtre, payes.size() / 2, 5);
      const std::vector<PaiementFournisseur> tranchePayes(
          payes.begin() + static_cast<std::ptrdiff_t>(payes.size() / 2),
          payes.begin() +
              static_cast<std::ptrdiff_t>(std::min(payes.size(), payes.size() / 2 + 5)));
      ASSERT_EQ(idsDe(pagePayes), idsDe(tranchePayes)) << tour;
    }
    // Documents are not filtered by supplier, so their totals and page are checked once, outside
    // the loop.
    ASSERT_EQ(totauxDocuments(*store), totauxDocuments(documents)) << tour;
    const std::size_t debut = documents.size() / 2;
    const std::vector<Document> tranche(
        documents.begin() + static_cast<std::ptrdiff_t>(debut),
        documents.begin() + static_cast<std::ptrdiff_t>(std::min(documents.size(), debut + 6)));
    ASSERT_EQ(idsDe(pageDocuments(*store, debut, 6)), idsDe(tranche)) << tour;
  }
};

TEST_F(IndexAchatsTest, LesTablesEtLeursResumesSuiventChaqueEcritureCommeLesRegles) {
  for (int tour = 0; tour < 300; ++tour) {
    // Time moves before the step, so the step and its check see the same instant. At turn 150 the
    // clock is set outright, and may then go back if earlier moves had already passed that date.
    avancer();
    // The year turns during the run, so that numbers start again at 000001.
    if (tour == 150) maintenant = instantLocal(2026, 1, 2, 8, 0, 0);
    // Of fourteen equal draws, four buy, three pay, two record a document, and one each cancels,
    // inserts odd records, edits, restores and reopens. A restore drawn on an odd turn does
    // nothing, but the check still runs.
    switch (entre(0, 13)) {
      case 0:
      case 1:
      case 2:
      case 3:
        acheter();
        break;
      case 4:
        annulerUnAchat();
        break;
      case 5:
      case 6:
      case 7:
        payer();
        break;
      case 8:
      case 9:
        proposer();
        break;
      case 10:
        insererEtrange();
        break;
      case 11:
        remplacer();
        break;
      case 12:
        if (tour % 2 == 0) restaurer();
        break;
      default:
        // A new start of the program: the collections are no longer in memory.
        store.reset();
        // The old store is released before this, so the same file is not held open by two stores
        // at once.
        store = Store::ouvrir(dossier / "kelvo.sqlite");
        break;
    }
    // A failed ASSERT leaves only the function it is in. Without this wrapper the run would go on
    // after the first difference and bury it under those that follow.
    ASSERT_NO_FATAL_FAILURE(verifier(tour));
  }
}

TEST_F(IndexAchatsTest, LaDetteVientDuPlusAncienAchatNonCouvertEtLesNumerosDeLaSerie) {
  // Purchases of 10 000 (older) and 8 000, both unpaid, then a payment of 12 000.
  SaisieAchat s;
  s.fournisseurId = fournisseurs[0];
  s.magasinId = "principal";
  s.mode = "Crédit";
  s.lignes = {{"riz", "Riz", 10, 1000}};
  const Achat ancien = enregistrerAchat(*store, horloge, s);
  // One day later, so the two purchases have a clear order: the walk from the newest meets the 8
  // 000 first.
  maintenant += 86'400'000;
  s.lignes = {{"riz", "Riz", 8, 1000}};
  const Achat recent = enregistrerAchat(*store, horloge, s);
  struct Cas {
    double paye;
    double du;
    std::optional<std::string> echeance;
  };
  // The purchases add up to 18 000. After 12 000 paid, 6 000 is owed and the newer purchase covers
  // it. After 5 000, the 13 000 owed goes past its 8 000 and reaches the older one. After 10 000,
  // the 8 000 owed is met exactly, so the walk must stop there. Paying 30 000 gives 0, not a
  // negative debt, and no due date.
  const std::vector<Cas> cas = {{12000, 6000, recent.echeance},
                                {5000, 13000, ancien.echeance},
                                {10000, 8000, recent.echeance},
                                {30000, 0, std::nullopt}};
  for (const Cas& c : cas) {
    // Payments of the case before are cleared, or they would add up: the second case would count
    // 17 000 paid instead of 5 000.
    ASSERT_TRUE(store->remplacerCollection(cles::paiementsFournisseurs, {}));
    PaiementFournisseur p;
    p.fournisseurId = fournisseurs[0];
    p.montant = c.paye;
    enregistrerPaiementFournisseur(*store, horloge, p);
    const std::optional<DetteFournisseur> dette = detteFournisseur(*store, fournisseurs[0]);
    // A supplier whose debt is fully paid still has a debt of 0, unlike the one at the end of this
    // test, which has neither purchase nor payment and gives nullopt.
    ASSERT_TRUE(dette.has_value());
    EXPECT_EQ(dette->du, c.du) << c.paye;
    EXPECT_EQ(dette->echeance, c.echeance) << c.paye;
  }
  EXPECT_EQ(ancien.numero, "ACH-2025-000001");
  EXPECT_EQ(recent.numero, "ACH-2025-000002");
  EXPECT_EQ(prochainNumeroAchat(*store, 2025), "ACH-2025-000003");
  EXPECT_EQ(prochainNumeroAchat(*store, 2026), "ACH-2026-000001");
  EXPECT_FALSE(detteFournisseur(*store, fournisseurs[1]).has_value());
}

// A purchase read without its lines holds every other member as lireAchat reads it, whatever
// the text: numbers of every kind, escapes, unknown members nested, repeated names, and what the
// fast reader refuses (numbers beyond its range, a text that is not an object).
TEST(AchatSansLignes, LuCommeLireAchatSaufSesLignes) {
  // Adjacent literals join into one text, and only a comma ends an entry. Among the values: 1.5e3
  // is 1500 written as a real, 18446744073709551615 is the largest unsigned 64-bit integer, 1e400
  // is beyond a double, and the repeated "total" must be read as 9, the last one given.
  const std::vector<std::string> textes = {
      R"({"id":"a","numero":"ACH-2025-000001","date":"2025-03-01T10:00:00.000Z",)"
      R"("fournisseurId":"f","magasinId":"m","lignes":[{"articleId":"x","libelle":"Riz",)"
      R"("quantite":2,"prixUnitaire":500}],"frais":100,"total":1100,"paye":0,"mode":"Crédit",)"
      R"("echeance":"2025-04-01","note":"","annule":false})",
      R"({"id":"b","total":1.5e3,"paye":"200","frais":-0,"annule":1,)"
      R"("motifAnnulation":"d\u00e9j\u00e0 \"vu\"\n","note":null})",
      R"({"id":"c","total":18446744073709551615,"paye":-9223372036854775808,)"
      R"("frais":0.49999999999999994})",
      R"({"id":"d","total":1e400,"paye":123456789012345678901234567890})",
      R"({"id":"e","autre":{"profond":[1,-2,3.5,{"x":[true,null]}]},"total":7,"total":9,)"
      R"("lignes":3,"lignes":[]})",
      R"({"id":"f","fournisseurId":7,"echeance":12,"mode":["Espèces"],"date":{"jour":1}})",
      R"(["pas","un","objet"])",
      R"("texte")",
      R"({"id":"g","total":5)",
  };
  for (const std::string& texte : textes) {
    // With false as third argument a refused text does not throw but gives a discarded value, for
    // which is_object() is false. So the unclosed text and the one holding 1e400 expect nullopt,
    // just like the array and the bare string.
    const json objet = json::parse(texte, nullptr, false);
    // The record's own id, "x", is in none of the texts, so the comparison below also shows that
    // the purchase takes its id from the text.
    const std::optional<Achat> lu = achatSansLignes(Fiche{"x", texte});
    ASSERT_EQ(lu.has_value(), objet.is_object()) << texte;
    if (!lu) continue;
    Achat attendu = lireAchat(objet);
    EXPECT_TRUE(lu->lignes.empty()) << texte;
    attendu.lignes.clear();
    EXPECT_EQ(versJson(*lu), versJson(attendu)) << texte;
  }
}

// Every row of the summaries, each value with its type and every digit of a real.
std::vector<std::string> resumesExacts(const Store& store, const TableDerivee& table) {
  std::vector<std::string> lignes;
  for (const std::string& resume : table.resumes) {
    std::string colonnes;
    int nombre = 0;
    // The column names come from the schema, so a column added to a summary is compared without a
    // change here. Each one gives two results, its type then its value: column i is read at 2i and
    // 2i + 1.
    store.lire("SELECT name FROM pragma_table_info(?1)", {resume}, [&](const LigneSql& l) {
      colonnes += (nombre++ ? ", typeof(" : "typeof(") + std::string(l.texte(0)) + "), " +
                  std::string(l.texte(0));
    });
    store.lire("SELECT " + colonnes + " FROM " + resume, {}, [&](const LigneSql& l) {
      std::string ligne = resume;
      for (int i = 0; i < nombre; ++i) {
        const std::string type(l.texte(2 * i));
        char reel[32];
        // Seventeen significant digits tell any two different doubles apart: 0.1 + 0.2 gives
        // 0.30000000000000004 and not 0.3. The text is used only when SQLite says the value is a
        // real.
        std::snprintf(reel, sizeof reel, "%.17g", l.reel(2 * i + 1));
        ligne += " " + type + ":" + (type == "real" ? reel : std::string(l.texte(2 * i + 1)));
      }
      lignes.push_back(std::move(ligne));
    });
  }
  // The queries ask for no order and the two stores may return rows differently, so the lines are
  // sorted before they are compared.
  std::sort(lignes.begin(), lignes.end());
  return lignes;
}

// A rebuild fills the summaries in one pass over the rows; what it leaves must be what the
// triggers leave when they see the same rows inserted one by one, to the last digit: amounts at
// the limit of 64 bits, whose sums SQLite turns into reals, and amounts as entered whose sum as
// reals depends on the order of the additions.
TEST(RemplissageDesResumes, LaissantCeQueLaissentLesDeclencheurs) {
  // Two totals of this size for supplier f go beyond 64 bits. For the payments, 0.1 + 0.2 + 0.3
  // gives 0.6000000000000001 from left to right but 0.6 when the last two are added first, and
  // twice 1e308 is beyond a double.
  const std::string kMax = std::to_string(std::numeric_limits<std::int64_t>::max());
  const std::vector<std::pair<std::string_view, std::vector<Fiche>>> valeurs = {
      {cles::achats,
       {versFiche({{"id", "a1"}, {"numero", "ACH-2025-000001"},
                   {"date", "2025-03-01T10:00:00.000Z"}, {"fournisseurId", "f"},
                   {"total", json::parse(kMax)}, {"paye", 0}}),
        versFiche({{"id", "a2"}, {"numero", "ACH-2025-000002"},
                   {"date", "2025-03-02T10:00:00.000Z"}, {"fournisseurId", "f"},
                   {"total", json::parse(kMax)}, {"paye", 1}}),
        versFiche({{"id", "a3"}, {"numero", "ACH-2025-000003"},
                   {"date", "2025-03-03T10:00:00.000Z"}, {"fournisseurId", "g"}, {"total", 700},
                   {"paye", 100}})}},
      {cles::paiementsFournisseurs,
       {versFiche({{"id", "p1"}, {"fournisseurId", "f"}, {"montant", 0.1}}),
        versFiche({{"id", "p2"}, {"fournisseurId", "f"}, {"montant", 0.2}}),
        versFiche({{"id", "p3"}, {"fournisseurId", "f"}, {"montant", 0.3}}),
        versFiche({{"id", "p4"}, {"fournisseurId", "g"}, {"montant", 1e308}}),
        versFiche({{"id", "p5"}, {"fournisseurId", "g"}, {"montant", 1e308}})}},
      {cles::documents,
       {versFiche({{"id", "d1"}, {"type", "devis"}, {"statut", "ouvert"},
                   {"total", json::parse(kMax)}}),
        versFiche({{"id", "d2"}, {"type", "devis"}, {"statut", "ouvert"},
                   {"total", json::parse(kMax)}}),
        versFiche({{"id", "d3"}, {"type", "commande"}, {"statut", "ouvert"}, {"total", 5}})}}};
  for (const TableDerivee* table : {&tableAchats(), &tablePaiementsFournisseurs(),
                                    &tableDocuments()}) {
    // With nothing to fill the summaries in one pass, both stores would be built the same way and
    // the comparison would prove nothing.
    ASSERT_FALSE(table->remplirResumes.empty()) << table->nom;
    TableDerivee parDeclencheurs = *table;
    parDeclencheurs.remplirResumes.clear();
    DossierTemporaire dossier;
    auto enUnPassage = Store::ouvrir(dossier / "un-passage.sqlite");
    auto unParUn = Store::ouvrir(dossier / "un-par-un.sqlite");
    for (const auto& [cle, fiches] : valeurs) {
      if (cle != table->cle) continue;
      // The records are written before either store is told of the table, so deriver has to build
      // it from records already there, in the same order on both sides.
      ASSERT_TRUE(enUnPassage->remplacerCollection(cle, fiches));
      ASSERT_TRUE(unParUn->remplacerCollection(cle, fiches));
    }
    // SQLite's sum() raises an error when integers overflow, whereas its + operator turns the
    // result into a real. The one-pass fill must get through the two largest totals without that
    // error.
    ASSERT_NO_THROW(enUnPassage->deriver(*table)) << table->nom;
    unParUn->deriver(parDeclencheurs);
    EXPECT_EQ(resumesExacts(*enUnPassage, *table), resumesExacts(*unParUn, *table))
        << table->nom;
    EXPECT_THAT(enUnPassage->ecartsDerivee(table->nom), IsEmpty());
  }
}

}  // namespace
}  // namespace kelvo
