/*
 * Checks with GoogleTest how accounts and operations are read, refused, saved and numbered, and
 * how cash flows, balances and profit are worked out from them. Tests of pure calculation fill an
 * in-memory bundle, turn it into flows, and pass those flows on to the balances and the money in
 * and out; profit is computed from the bundle itself, not from the flows. Tests of saving use a
 * fixture that opens a store file under a fixed clock and time zone, so dates and numbers can be
 * compared exactly. Refusals are compared by their full French sentence, so rewording a message in
 * the finance code means changing it here too.
 */
#include "finances/tresorerie.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Turns a refusal into a string that can be compared. Only ErreurMetier is caught: a storage error
// or another exception escapes and fails the test instead of passing for a refusal. When nothing
// is thrown the marker text comes back, so a missing refusal shows up plainly in the failure
// output.
template <class F>
std::string refus(F&& f) {
  try {
    f();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  return "(accepté)";
}

// The id also serves as the name, so tests that care about ids need not give a label. The opening
// balance is 0 unless a test sets one.
Compte compte(std::string id, std::string type, bool actif = true, std::int64_t solde = 0) {
  Compte c;
  c.id = id;
  c.nom = id;
  c.type = std::move(type);
  c.actif = actif;
  c.soldeOuverture = solde;
  return c;
}

// Gives a valid cash operation with as little input as possible. The id joins type and amount, so
// "depense" and 10 give "depense10" and the number "OPE-depense10". Two operations of the same
// type and amount would share an id, which is why tests vary the amounts.
Operation operation(std::string type, std::int64_t montant, std::string compteId = "caisse",
                    std::string date = "2025-03-10T11:00:00.000Z") {
  Operation o;
  // Must run before type is moved from below, or the id would lose its first half.
  o.id = type + std::to_string(montant);
  o.numero = "OPE-" + o.id;
  o.type = std::move(type);
  o.montant = montant;
  o.compteId = std::move(compteId);
  o.date = std::move(date);
  return o;
}

// An in-memory bundle, each collection empty until a test fills it.
struct Donnees {
  // Unlike the other collections, the accounts start filled: three active ones with an opening
  // balance of 0, whose ids equal their types. The default "caisse" of operation() therefore names
  // an account that exists.
  std::vector<Compte> comptes{compte("caisse", "caisse"), compte("mobile", "mobile"),
                              compte("banque", "banque")};
  std::vector<Operation> operations;
  ListeVentes ventes;
  std::vector<Encaissement> encaissements;
  std::vector<Achat> achats;
  std::vector<PaiementFournisseur> paiements;
  std::vector<Mouvement> mouvements;
  std::vector<CreancePerdue> pertes;

  // Copies the collections into new shared pointers to const data. A bundle is a snapshot: a test
  // that changes a collection afterwards has to call this again, directly or through flux() or
  // benefice(), to see the change.
  DonneesFinancieres lier() const {
    DonneesFinancieres d;
    d.comptes = comptes;
    d.operations = std::make_shared<const std::vector<Operation>>(operations);
    d.ventes = std::make_shared<const ListeVentes>(ventes);
    d.encaissements = std::make_shared<const std::vector<Encaissement>>(encaissements);
    d.achats = std::make_shared<const std::vector<Achat>>(achats);
    d.paiementsFournisseurs = std::make_shared<const std::vector<PaiementFournisseur>>(paiements);
    d.mouvements = std::make_shared<const std::vector<Mouvement>>(mouvements);
    d.creancesPerdues = std::make_shared<const std::vector<CreancePerdue>>(pertes);
    return d;
  }
  std::vector<Flux> flux() const { return fluxDeTresorerie(lier()); }
  // The bounds are compared as text, and "0000" and "9999" lie on either side of the ISO dates
  // used here, so the period leaves nothing out. Tests about the period itself call
  // calculerBenefice directly with real bounds.
  DetailBenefice benefice(const std::set<std::string>& impots = {}) const {
    return calculerBenefice(lier(), "0000", "9999", impots);
  }
};

// Total and amount paid are separate on purpose: profit looks at the first, cash flows at the
// second. A sale of 800 with 300 paid brings 300 into an account.
Vente vente(std::string id, std::string date, std::int64_t total, std::int64_t paye,
            std::string mode = "Espèces", bool annulee = false) {
  Vente v;
  v.id = std::move(id);
  v.numero = "REC-" + v.id;
  v.date = std::move(date);
  v.total = total;
  v.paye = paye;
  v.mode = std::move(mode);
  v.annulee = annulee;
  return v;
}

// Keeps the order of the flows, so one comparison checks both which flows exist and how they are
// sorted.
std::vector<std::string> idsDe(const std::vector<Flux>& flux) {
  std::vector<std::string> ids;
  for (const Flux& f : flux) ids.push_back(f.id);
  return ids;
}

// The starting value is typed as 64 bits because std::accumulate sums in the type of that value; a
// plain 0 would add up in int and could cut large balances.
std::int64_t total(const std::map<std::string, std::int64_t>& soldes) {
  return std::accumulate(soldes.begin(), soldes.end(), std::int64_t{0},
                         [](std::int64_t s, const auto& e) { return s + e.second; });
}

// ---- records -----------------------------------------------------------------------------------

TEST(Fiches, OperationGardeLesInconnusEtNEcritQueLesMembresPresents) {
  // The record mixes known members with "origine", which Operation has no field for, and gives an
  // amount with decimals. It must survive a read and a write: the unknown member comes back
  // unchanged and 1234.6 becomes 1235.
  const json fiche = {{"id", "o1"},
                      {"numero", "OPE-2025-000001"},
                      {"date", "2025-03-10T11:00:00.000Z"},
                      {"type", "ecart-caisse"},
                      {"compteId", "caisse"},
                      {"montant", 1234.6},
                      {"libelle", "Manquant de caisse"},
                      {"annulee", false},
                      {"sens", -1},
                      {"origine", "telephone"}};
  const Operation o = lireOperation(fiche);
  EXPECT_EQ(o.montant, 1235);
  EXPECT_EQ(o.sens, -1);
  const json ecrit = versJson(o);
  EXPECT_EQ(ecrit["origine"], "telephone");
  EXPECT_EQ(ecrit["montant"], 1235);
  // Members missing from the input must stay missing in the output, not appear as empty text or
  // zero, so that saving a record does not add fields to it.
  for (const char* absent : {"versCompteId", "categorie", "pretId", "capital", "brut",
                             "motifAnnulation", "periode", "employeId", "obligationId"}) {
    EXPECT_FALSE(ecrit.contains(absent)) << absent;
  }
  // A salary keeps its pay split as given.
  const json salaire = {{"id", "s"},         {"type", "salaire"},          {"montant", 90000},
                        {"brut", 100000},    {"chargesPatronales", 16400}, {"periode", "2025-03"},
                        {"employeId", "e1"}, {"avanceDeduite", 0}};
  const json relu = versJson(lireOperation(salaire));
  EXPECT_EQ(relu["brut"], 100000);
  EXPECT_EQ(relu["chargesPatronales"], 16400);
  // A zero that was given is kept, which is different from an absent member. Testing such a field
  // for being non-zero before writing it would lose it.
  EXPECT_EQ(relu["avanceDeduite"], 0);
  EXPECT_EQ(relu["periode"], "2025-03");
  EXPECT_FALSE(relu.contains("sens"));
}

TEST(Fiches, LectureTolerante) {
  // Members of the wrong JSON type do not throw. The numeric id reads as empty text, the amount
  // "12" as 0 because text is not converted, and the sign "x" as no sign at all.
  const Operation o = lireOperation({{"id", 5}, {"montant", "12"}, {"sens", "x"}});
  EXPECT_EQ(o.id, "");
  EXPECT_EQ(o.montant, 0);
  EXPECT_FALSE(o.sens.has_value());
  const Compte c =
      lireCompte({{"id", "x"}, {"nom", "Ecobank"}, {"soldeOuverture", -10.5}, {"iban", "NE01"}});
  EXPECT_TRUE(c.actif);  // absent reads as in use
  EXPECT_EQ(c.type, "caisse");
  // A half rounds upwards, also below zero: -10.5 gives -10, where std::round would give -11.
  EXPECT_EQ(c.soldeOuverture, -10);
  EXPECT_EQ(versJson(c)["iban"], "NE01");
  EXPECT_FALSE(lireCompte({{"actif", false}}).actif);
}

TEST(Tables, LibellesEtCategories) {
  // Size, first and last entries pin the order of the table as well as its content, so adding or
  // moving a type has to be reflected here.
  EXPECT_EQ(typesOperation().size(), 11u);
  EXPECT_EQ(typesOperation().front().type, "depense");
  EXPECT_EQ(typesOperation().back().type, "salaire");
  EXPECT_EQ(libelleNature("paiement-fournisseur"), "Paiement à un fournisseur");
  EXPECT_EQ(libelleNature("ecart-caisse"), "Écart de caisse");
  // A nature without a label is shown as its own key, so a record with an unfamiliar type still
  // displays something.
  EXPECT_EQ(libelleNature("inconnue"), "inconnue");
  EXPECT_EQ(libelleTypeCompte("tontine"), "Tontine");
  ASSERT_EQ(categoriesDepense().size(), 15u);
  EXPECT_EQ(categoriesDepense().front().id, "transport");
  // An assertion rather than an expectation, because the next line dereferences the pointer. An
  // unknown category gives a null pointer, which callers have to test for.
  ASSERT_NE(categorieDepense("electricite"), nullptr);
  EXPECT_EQ(categorieDepense("electricite")->compte, "6052");
  EXPECT_EQ(categorieDepense("rien"), nullptr);
}

// ---- accounts ----------------------------------------------------------------------------------

class TresorerieTest : public ::testing::Test {
 protected:
  // The order of these members matters, since they are built from top to bottom and destroyed in
  // reverse. The zone has to be set before the local time of the clock is computed, and the folder
  // must exist before the store opens in it and outlive it.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Nine in the morning in Niamey, one hour ahead of UTC, so 08:00 UTC on 10 March 2025.
  // Operations saved without a date take this instant, and their numbers fall in 2025.
  Horloge horloge = horlogeFixe(instantLocal(2025, 3, 10, 9, 0, 0));

  // Takes the same path as a submitted record: JSON, then lireOperation, then
  // enregistrerOperation. The amount is a double so that rounding is exercised too. An empty date
  // stands for no date, and a transfer goes from "caisse" to "banque" unless the test builds its
  // own record.
  Operation saisir(std::string type, double montant, std::string date = "") {
    json fiche = {{"type", type}, {"compteId", "caisse"}, {"montant", montant}, {"date", date}};
    if (type == "transfert") fiche["versCompteId"] = "banque";
    return enregistrerOperation(*store, horloge, lireOperation(fiche));
  }
  // The store is released before the permissions change and opened again afterwards, because a
  // connection that is already open would keep its right to write. The permissions are replaced,
  // not reduced, so owner read is the only one left.
  void rendreLectureSeule() {
    store.reset();
    std::filesystem::permissions(dossier / "kelvo.sqlite", std::filesystem::perms::owner_read);
    store = Store::ouvrir(dossier / "kelvo.sqlite");
    ASSERT_TRUE(store->lectureSeule());
  }
};

TEST_F(TresorerieTest, PremiereLectureCreeLesTroisComptesUneFois) {
  const std::vector<Compte> comptes = lireComptes(*store);
  ASSERT_EQ(comptes.size(), 3u);
  const std::array<std::array<const char*, 4>, 3> attendus{
      {{"caisse", "CPT-0001", "Caisse", "caisse"},
       {"mobile", "CPT-0002", "Mobile money", "mobile"},
       {"banque", "CPT-0003", "Banque", "banque"}}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(comptes[i].id, attendus[i][0]);
    EXPECT_EQ(comptes[i].code, attendus[i][1]);
    EXPECT_EQ(comptes[i].nom, attendus[i][2]);
    EXPECT_EQ(comptes[i].type, attendus[i][3]);
    EXPECT_TRUE(comptes[i].actif);
  }
  // Reading writes nothing; the first account saved stores the defaults with it.
  EXPECT_TRUE(store->fiches(cles::comptes).empty());
  // Three defaults plus the new account make four records. Had the new account been stored alone,
  // the next read would find a list that is not empty and the defaults would vanish.
  enregistrerCompte(*store, {{"nom", "Ecobank"}, {"type", "banque"}});
  const auto stockes = store->fiches(cles::comptes);
  ASSERT_EQ(stockes.size(), 4u);
  EXPECT_EQ(stockes[0].id, "caisse");
  EXPECT_EQ(stockes[2].id, "banque");
}

// Defaults stand in for an empty list only; they are never merged into a list that already holds
// an account.
TEST_F(TresorerieTest, ComptesExistantsNeRecoiventPasLesDefauts) {
  ASSERT_TRUE(store->ecrireTexte(cles::comptes, R"([{"id":"a","nom":"Tiroir","type":"caisse"}])"));
  const auto comptes = lireComptes(*store);
  ASSERT_EQ(comptes.size(), 1u);
  EXPECT_EQ(comptes[0].nom, "Tiroir");
}

TEST_F(TresorerieTest, NomDeCompteObligatoireEtUnique) {
  lireComptes(*store);
  EXPECT_EQ(refus([&] {
              enregistrerCompte(*store, {{"nom", "   "}});
            }),
            "Donnez un nom au compte.");
  // Names are compared after trimming and without regard to case. The last one matches the "Mobile
  // money" account although the record sent is of type "banque", so a name is unique across types
  // and not just within one.
  for (const char* doublon : {"banque", "  Banque ", "BANQUE", "mobile MONEY"}) {
    EXPECT_EQ(refus([&] {
                enregistrerCompte(*store, {{"nom", doublon}, {"type", "banque"}});
              }),
              "Un compte porte déjà ce nom.")
        << doublon;
  }
  EXPECT_EQ(lireComptes(*store).size(), 3u);
  // Renaming an account to its own name in another case is no clash with itself.
  const Compte renomme = enregistrerCompte(
      *store, {{"id", "banque"}, {"nom", " BANQUE "}, {"type", "banque"}, {"soldeOuverture", 5}});
  EXPECT_EQ(renomme.nom, "BANQUE");
}

TEST_F(TresorerieTest, NouveauCompteEnFinEtEditionEnPlace) {
  lireComptes(*store);
  const Compte eco = enregistrerCompte(*store, {{"nom", " Ecobank "},
                                                {"type", "banque"},
                                                {"soldeOuverture", 1234.6},
                                                {"actif", true},
                                                {"code", "CPT-0099"}});
  // The code sent by the caller is ignored. Codes are assigned in sequence, and after CPT-0001 to
  // CPT-0003 the next one is CPT-0004.
  EXPECT_EQ(eco.code, "CPT-0004");
  EXPECT_EQ(eco.nom, "Ecobank");
  EXPECT_EQ(eco.soldeOuverture, 1235);
  EXPECT_EQ(eco.id.size(), 36u);
  // An id that is already stored means an edit. The record keeps its code and its position in the
  // list, while the name, the balance and the active flag are replaced; the empty balance is read
  // as 0.
  const Compte modifie = enregistrerCompte(*store, {{"id", "mobile"},
                                                    {"nom", "Orange Money"},
                                                    {"type", "mobile"},
                                                    {"soldeOuverture", ""},
                                                    {"actif", false}});
  EXPECT_EQ(modifie.code, "CPT-0002");
  EXPECT_EQ(modifie.soldeOuverture, 0);
  const auto comptes = lireComptes(*store);
  ASSERT_EQ(comptes.size(), 4u);
  EXPECT_EQ(comptes[1].nom, "Orange Money");
  EXPECT_FALSE(comptes[1].actif);
  EXPECT_EQ(comptes[3].id, eco.id);
}

// What the account dialog could not send, for a new account and for an edit, is refused with
// its sentence before anything is written; an opening balance may be negative, an overdrawn
// account, down to the same bound as above.
TEST_F(TresorerieTest, UnCompteHorsBornesEstRefuseSansRienEcrire) {
  lireComptes(*store);
  enregistrerCompte(*store, {{"nom", "Ecobank"}, {"type", "banque"}, {"soldeOuverture", 700}});
  // Taken once the list is really stored, defaults included, so that the comparisons below have
  // actual records to hold against.
  const auto avant = store->fiches(cles::comptes);
  struct Cas {
    const char* membre;
    json valeur;
    const char* message;
  };
  const char* kPasUnNombre = "Le solde de départ n'est pas un nombre.";
  const char* kTropGrand = "Le solde de départ ne peut dépasser 1 000 000 000 000.";
  const char* kType = "Type de compte inconnu.";
  const char* kActif = "Le choix « Compte utilisé » doit être oui ou non.";
  // The huge values show that the bound must be tested on the double before conversion: 1e300 does
  // not fit in a 64-bit integer, while -9.2e18 does fit and is still refused. The text "500" is
  // refused although it looks like a number; the only text accepted for a balance is blank.
  const Cas cas[] = {
      {"nom", std::string(201, 'n'), "Le nom ne peut dépasser 200 caractères."},
      {"soldeOuverture", 1e12 + 1, kTropGrand},
      {"soldeOuverture", -1e12 - 1, kTropGrand},
      {"soldeOuverture", 1e300, kTropGrand},
      {"soldeOuverture", -9.2e18, kTropGrand},
      {"soldeOuverture", "abc", kPasUnNombre},
      {"soldeOuverture", "500", kPasUnNombre},
      {"soldeOuverture", true, kPasUnNombre},
      {"type", "coffre", kType},
      {"type", 42, kType},
      {"actif", "abc", kActif},
      {"actif", 1, kActif},
  };
  // Runs the cases against a new account and then against an edit of "mobile", since both go
  // through the same function but the edit has a stored record to fall back on.
  for (const json& base : {json{{"nom", "Orange Money"}, {"type", "mobile"}},
                           json{{"id", "mobile"}, {"nom", "Orange Money"}, {"type", "mobile"}}}) {
    for (const Cas& c : cas) {
      // Starts from a valid record and spoils one member, so the message can only come from that
      // member.
      json fiche = base;
      fiche[c.membre] = c.valeur;
      EXPECT_EQ(refus([&] { enregistrerCompte(*store, fiche); }), c.message) << fiche.dump();
      EXPECT_EQ(store->fiches(cles::comptes), avant) << fiche.dump();
    }
  }
  // The bounds themselves, either side of 0, and an empty field, which is an opening of 0.
  struct Borne {
    json solde;
    std::int64_t attendu;
  };
  for (const Borne& b : {Borne{1e12, 1'000'000'000'000}, Borne{-1e12, -1'000'000'000'000},
                         Borne{-250.4, -250}, Borne{"", 0}, Borne{"  ", 0}, Borne{nullptr, 0}}) {
    // The name is exactly 200 characters, the longest allowed. It is sent again on each pass
    // without clashing, because the account that already bears it is the one being edited.
    const Compte c = enregistrerCompte(
        *store, {{"id", "banque"}, {"nom", std::string(200, 'b')}, {"soldeOuverture", b.solde}});
    EXPECT_EQ(c.soldeOuverture, b.attendu) << b.solde.dump();
    EXPECT_EQ(c.type, "banque") << "no type sent keeps the stored one";
  }
}

TEST_F(TresorerieTest, EcritureRefuseeLeveLErreurDeStockage) {
  // Saved while the store can still be written, so that the cancellation below reaches the write
  // itself instead of stopping at an operation that cannot be found.
  const Operation op = saisir("depense", 100);
  rendreLectureSeule();
  EXPECT_THROW(enregistrerCompte(*store, {{"nom", "Ecobank"}}), ErreurStockage);
  EXPECT_THROW(saisir("depense", 100), ErreurStockage);
  EXPECT_THROW(annulerOperation(*store, op.id, "Erreur"), ErreurStockage);
  // The failed cancellation must leave no trace in what the store returns, not even in a copy kept
  // in memory.
  EXPECT_FALSE(lireOperations(*store)->front().annulee);
}

// The default accounts are built in memory, so a store that cannot be written still offers them.
TEST_F(TresorerieTest, ComptesParDefautLisiblesSurUnStoreEnLectureSeule) {
  rendreLectureSeule();
  EXPECT_EQ(lireComptes(*store).size(), 3u);
}

TEST(ComptesSyscohada, RangDansLeType) {
  const std::vector<Compte> comptes{compte("c1", "caisse"),  compte("b1", "banque"),
                                    compte("t1", "tontine"), compte("b2", "banque", false),
                                    compte("t2", "tontine"), compte("m1", "mobile"),
                                    compte("c2", "caisse")};
  // The first account of a type takes the bare number and later ones append their rank. The second
  // bank gives 521 followed by 2, so 5212, and the second tontine 5718 followed by 2, so 57182.
  // Inactive accounts count in the rank, so switching one off does not renumber the others. An id
  // that is not in the list falls back to 571.
  const auto syscohada = comptesSyscohada(comptes);
  const std::vector<std::pair<const char*, const char*>> attendus{
      {"c1", "571"},   {"b1", "521"}, {"t1", "5718"}, {"b2", "5212"},
      {"t2", "57182"}, {"m1", "552"}, {"c2", "5712"}, {"absent", "571"}};
  for (const auto& [id, numero] : attendus) {
    EXPECT_EQ(compteSyscohadaDe(syscohada, id), numero) << id;
  }
}

TEST(CompteDuMode, PremierActifPuisPremierDuTypePuisPremier) {
  struct Cas {
    const char* nom;
    std::vector<Compte> comptes;
    const char* mode;
    const char* attendu;
  };
  // The cases follow the fallback chain: an active account of the type the payment mode calls for,
  // then an inactive one of that type, then the first account of the list whatever its type, then
  // an empty id when there is no account. Credit and unknown modes are treated as cash.
  const std::vector<Cas> cas{
      {"banque inactive seule",
       {compte("c", "caisse"), compte("b", "banque", false)},
       "Banque",
       "b"},
      {"actif préféré", {compte("b1", "banque", false), compte("b2", "banque")}, "Banque", "b2"},
      {"aucune banque", {compte("m", "mobile"), compte("c", "caisse")}, "Banque", "m"},
      {"mobile", {compte("c", "caisse"), compte("m", "mobile")}, "Mobile money", "m"},
      {"espèces", {compte("m", "mobile"), compte("c", "caisse")}, "Espèces", "c"},
      {"crédit", {compte("m", "mobile"), compte("c", "caisse")}, "Crédit", "c"},
      {"mode inconnu", {compte("m", "mobile"), compte("c", "caisse")}, "Chèque", "c"},
      {"aucun compte", {}, "Espèces", ""},
  };
  for (const Cas& c : cas) EXPECT_EQ(compteDuMode(c.comptes, c.mode), c.attendu) << c.nom;
}

// ---- operations --------------------------------------------------------------------------------

TEST_F(TresorerieTest, RefusDesOperationsDansLOrdre) {
  struct Cas {
    json fiche;
    const char* message;
  };
  // The checks run in a fixed order: amount, account, then destination. The third case has both a
  // negative amount and no account, and the amount is the one reported. An amount of 0.4 rounds to
  // 0 and so counts as missing.
  const std::vector<Cas> cas{
      {{{"type", "depense"}, {"compteId", "caisse"}, {"montant", 0}}, "Indiquez un montant."},
      {{{"type", "depense"}, {"compteId", "caisse"}, {"montant", 0.4}}, "Indiquez un montant."},
      {{{"type", "depense"}, {"compteId", ""}, {"montant", -3}}, "Indiquez un montant."},
      {{{"type", "depense"}, {"montant", 10}}, "Choisissez le compte."},
      {{{"type", "transfert"}, {"compteId", "caisse"}, {"montant", 10}},
       "Choisissez deux comptes différents."},
      {{{"type", "transfert"}, {"compteId", "caisse"}, {"versCompteId", "caisse"}, {"montant", 10}},
       "Choisissez deux comptes différents."},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(refus([&] { enregistrerOperation(*store, horloge, lireOperation(c.fiche)); }),
              c.message)
        << c.fiche.dump();
  }
  EXPECT_TRUE(store->fiches(cles::operations).empty());
}

// What the finances screen could never send, refused with its sentence before anything is
// written: the operations and the accounts as they were.
TEST_F(TresorerieTest, LesOperationsHorsDesBornesSontRefuseesSansRienEcrire) {
  // Gives the store one operation, so that "unchanged" is compared with real content and the
  // overlong cancellation reason has a valid target.
  const Operation gardee = saisir("depense", 500);
  const std::string libelleLong(201, 'l');
  struct Cas {
    json fiche;
    const char* message;
  };
  // Members passed in replace those of the valid expense, the type included, so a case lists only
  // what it changes.
  const auto depense = [](json autres) {
    json fiche = {{"type", "depense"}, {"compteId", "caisse"}, {"montant", 1000}};
    fiche.update(autres);
    return fiche;
  };
  // Some limits apply beyond the main amount: a destination account must exist even on an expense,
  // and the gross pay and the interest have bounds of their own.
  const std::vector<Cas> cas{
      {depense({{"montant", 1e12 + 1}}), "Le montant ne peut dépasser 1 000 000 000 000."},
      {depense({{"montant", 1e300}}), "Le montant ne peut dépasser 1 000 000 000 000."},
      {depense({{"compteId", "inconnu"}}), "Compte introuvable."},
      {{{"type", "transfert"},
        {"compteId", "caisse"},
        {"versCompteId", "ailleurs"},
        {"montant", 5}},
       "Compte introuvable."},
      {depense({{"versCompteId", "ailleurs"}}), "Compte introuvable."},
      {depense({{"libelle", libelleLong}}), "Le libellé ne peut dépasser 200 caractères."},
      {depense({{"type", "salaire"}, {"brut", -1}}),
       "Le montant doit être un nombre positif ou nul."},
      {depense({{"type", "echeance-pret"}, {"interets", 5e12}}),
       "Le montant ne peut dépasser 1 000 000 000 000."},
  };
  // The raw stored text is compared instead of parsed records, so even a rewrite with equivalent
  // content would show.
  const auto operationsAvant = store->texte(cles::operations);
  const auto comptesAvant = store->texte(cles::comptes);
  for (const Cas& c : cas) {
    EXPECT_EQ(refus([&] { enregistrerOperation(*store, horloge, lireOperation(c.fiche)); }),
              c.message)
        << c.fiche.dump();
  }
  EXPECT_EQ(refus([&] { annulerOperation(*store, gardee.id, std::string(2001, 'm')); }),
            "Le motif ne peut dépasser 2000 caractères.");
  EXPECT_EQ(store->texte(cles::operations), operationsAvant);
  EXPECT_EQ(store->texte(cles::comptes), comptesAvant);

  // At the bounds, and a sign given as any number, stored as plus or minus one.
  Operation ecart = lireOperation(depense({{"type", "ecart-caisse"}, {"montant", 1e12}}));
  ecart.libelle = std::string(200, 'l');
  // Only the side of zero matters: -0.25 is stored as -1. Rounding the value instead would give 0
  // and lose the direction of the difference.
  ecart.sens = -0.25;
  const Operation stockee = enregistrerOperation(*store, horloge, ecart);
  EXPECT_EQ(stockee.sens, -1);
  EXPECT_EQ(lireOperations(*store)->front().montant, 1'000'000'000'000);
  // Reads the stored JSON directly, so the sign is known to be normalised when written and not
  // merely when read back.
  EXPECT_EQ(json::parse(store->fiches(cles::operations).front().json)["sens"], -1);
}

TEST_F(TresorerieTest, OperationArrondieNumeroteeEnTete) {
  const Operation o = saisir("depense", 1234.6, "2025-03-09T11:00:00.000Z");
  EXPECT_EQ(o.montant, 1235);
  EXPECT_EQ(o.numero, "OPE-2025-000001");
  EXPECT_FALSE(o.annulee);
  const Operation sansDate = saisir("apport", 50);
  // With no date given, the instant of the clock is stored as UTC text.
  EXPECT_EQ(sansDate.date, isoUtc(horloge.maintenantMs()));
  const auto stockees = lireOperations(*store);
  ASSERT_EQ(stockees->size(), 2u);
  // The operation saved last comes first in the list, which is why other tests take front() to
  // reach the latest one.
  EXPECT_EQ((*stockees)[0].id, sansDate.id);
  EXPECT_EQ((*stockees)[1].montant, 1235);
}

TEST_F(TresorerieTest, NumeroSelonLAnneeLocaleDeSaPropreDate) {
  // 23:30 UTC on 31 December is already 1 January in Niamey.
  EXPECT_EQ(saisir("depense", 10, "2025-12-31T23:30:00.000Z").numero, "OPE-2026-000001");
  // 22:30 UTC is 23:30 in Niamey, still 2025. That year has its own series, so it starts at 1
  // although 2026 already holds a number, and the next operation of 2026 takes 2.
  EXPECT_EQ(saisir("depense", 10, "2025-12-31T22:30:00.000Z").numero, "OPE-2025-000001");
  EXPECT_EQ(saisir("depense", 10, "2026-02-01T10:00:00.000Z").numero, "OPE-2026-000002");
}

TEST_F(TresorerieTest, AnnulationGardeLeNumero) {
  const Operation premiere = saisir("depense", 100);
  EXPECT_EQ(refus([&] { annulerOperation(*store, premiere.id, "  "); }),
            "Indiquez le motif de l'annulation.");
  EXPECT_EQ(refus([&] { annulerOperation(*store, "inconnue", "Erreur"); }),
            "Opération introuvable ou déjà annulée.");
  const Operation annulee = annulerOperation(*store, premiere.id, "  Saisie en double ");
  EXPECT_TRUE(annulee.annulee);
  EXPECT_EQ(annulee.motifAnnulation, "Saisie en double");
  // An operation that is already cancelled gets the same refusal as an unknown id, so the first
  // reason cannot be overwritten.
  EXPECT_EQ(refus([&] { annulerOperation(*store, premiere.id, "Encore"); }),
            "Opération introuvable ou déjà annulée.");
  const auto stockees = lireOperations(*store);
  ASSERT_EQ(stockees->size(), 1u);
  EXPECT_EQ((*stockees)[0].numero, "OPE-2025-000001");
  EXPECT_TRUE((*stockees)[0].annulee);
  // The cancelled operation still holds number 1, so the new one takes 2 and no number is used
  // twice.
  EXPECT_EQ(saisir("depense", 100).numero, "OPE-2025-000002");
}

// The next number is read from the numbers' table: it follows every write, cancellations and
// records written by hand included, and a rebuild, or a file written without the table, gives
// the same numbers as the rule over every record.
TEST_F(TresorerieTest, LaNumerotationSuitAnnulationsEtReconstructions) {
  std::vector<Operation> faites;
  for (int i = 0; i < 3; ++i) faites.push_back(saisir("depense", 100 + i));
  annulerOperation(*store, faites[2].id, "Erreur");
  annulerOperation(*store, faites[0].id, "Erreur");
  // Numbers 1 to 3 are taken. The highest belongs to a cancelled operation and still counts, so
  // the next is 4, not 3.
  EXPECT_EQ(saisir("depense", 10).numero, "OPE-2025-000004");

  // These records bypass enregistrerOperation and its checks. The cancelled 41 counts, "9x" is
  // skipped because it is not a plain number, and 700 belongs to 2024, so 2025 continues at 42 and
  // 2024 at 701.
  enregistrerEnTete(*store, cles::operations,
                    {{{"id", "importee"}, {"numero", "OPE-2025-000041"}, {"annulee", true}},
                     {{"id", "autre"}, {"numero", "OPE-2025-9x"}},
                     {{"id", "ancienne"}, {"numero", "OPE-2024-000700"}}});
  EXPECT_EQ(saisir("depense", 10).numero, "OPE-2025-000042");
  store->reconstruireDerivees();
  EXPECT_EQ(saisir("depense", 10).numero, "OPE-2025-000043");
  EXPECT_EQ(saisir("depense", 10, "2024-06-01T10:00:00.000Z").numero, "OPE-2024-000701");
  // An empty list of differences means the derived table matches what the records would give if it
  // were built again.
  EXPECT_TRUE(store->ecartsDerivee(kTableOperations).empty());

  // Another program adds an operation without keeping the table: the table is behind the
  // records, and the next number is taken after it is built again.
  store = Store::ouvrir(dossier / "kelvo.sqlite");
  enregistrerEnTete(*store, cles::operations,
                    {{{"id", "ailleurs"}, {"numero", "OPE-2025-000090"}}});
  store = Store::ouvrir(dossier / "kelvo.sqlite");
  // The highest number of 2025 was 43 before the outside record arrived. A table still behind
  // would answer 44, whereas 91 shows that 90 was taken into account.
  EXPECT_EQ(saisir("depense", 10).numero, "OPE-2025-000091");

  std::vector<std::string> numeros;
  for (const Operation& o : *lireOperations(*store)) numeros.push_back(o.numero);
  // Compares the fast lookup with the plain rule applied to the full list of numbers. The highest
  // of 2025 is 91, so both must answer 92.
  EXPECT_EQ(numeroDOperation(*store, 2025), prochainNumero(numeros, "OPE", 2025));
  EXPECT_TRUE(store->ecartsDerivee(kTableOperations).empty());
}

TEST_F(TresorerieTest, DonneesDuStoreEtObligationsEtServices) {
  saisir("transfert", 300);
  ASSERT_TRUE(store->ecrireTexte(
      cles::obligations,
      R"([{"id":"is","compte":"891"},{"id":"tva","compte":"4441"},{"id":"bic","compte":"891"}])"));
  ASSERT_TRUE(store->ecrireTexte(
      cles::articles,
      R"([{"id":"a","type":"article","nom":"Riz"},{"id":"s","type":"service","nom":"Coupe"}])"));
  // The obligations are picked by their account: the two on 891 are taxes on profit and the one on
  // 4441 is not. The std::set sorts the ids, hence "bic" before "is" whatever the stored order.
  EXPECT_EQ(obligationsImpotBenefice(*store), (std::set<std::string>{"bic", "is"}));
  EXPECT_EQ(articlesServices(*store), (std::unordered_set<std::string>{"s"}));
  const DonneesFinancieres d = lireDonneesFinancieres(*store);
  EXPECT_EQ(d.comptes.size(), 3u);
  const auto soldes = soldesDesComptes(d.comptes, fluxDeTresorerie(d));
  EXPECT_EQ(soldes.at("caisse"), -300);
  EXPECT_EQ(soldes.at("banque"), 300);
}

// ---- flows, balances, money in and out ---------------------------------------------------------

TEST(Flux, SourcesFiltreesEtOrdreDesEgalites) {
  const std::string t = "2025-03-10T08:00:00.000Z";
  Donnees d;
  // One sale for each way of being counted or left out: paid in full through the bank, nothing
  // paid, cancelled, and partly paid on an earlier day.
  d.ventes = {vente("v1", t, 500, 500, "Banque"), vente("v2", t, 500, 0, "Crédit"),
              vente("v3", t, 500, 500, "Espèces", true),
              vente("v4", "2025-03-09T08:00:00.000Z", 800, 300, "Crédit")};
  Encaissement e;
  e.id = "e1";
  e.date = t;
  e.montant = 200;
  e.mode = "Mobile money";
  Encaissement eAnnule = e;
  eAnnule.id = "e2";
  eAnnule.annule = true;
  d.encaissements = {e, eAnnule};
  Achat a;
  a.id = "a1";
  a.date = t;
  a.paye = 400;
  a.mode = "Espèces";
  Achat aCredit = a;
  aCredit.id = "a2";
  aCredit.paye = 0;
  d.achats = {a, aCredit};
  PaiementFournisseur p;
  p.id = "p1";
  p.date = t;
  p.montant = 99.6;
  p.mode = "Banque";
  d.paiements = {p};
  Operation tr = operation("transfert", 50, "caisse", t);
  tr.versCompteId = "mobile";
  Operation annulee = operation("depense", 70, "caisse", t);
  annulee.annulee = true;
  d.operations = {operation("depense", 10, "caisse", t), tr, annulee};

  const auto flux = d.flux();
  // The oldest flow comes first. At equal dates the order of the sources decides: sales, client
  // payments, purchases, supplier payments, then operations in list order. A transfer gives two
  // flows, the account debited before the account credited.
  EXPECT_EQ(idsDe(flux),
            (std::vector<std::string>{"vente:v4", "vente:v1", "enc:e1", "achat:a1", "paf:p1",
                                      "op:depense10", "op:transfert50:de", "op:transfert50:vers"}));
  EXPECT_EQ(flux[0].compteId, "caisse");  // the part paid of a credit sale is cash
  EXPECT_EQ(flux[1].compteId, "banque");
  EXPECT_EQ(flux[2].compteId, "mobile");
  EXPECT_EQ(flux[2].libelle, "Paiement d'un client");
  EXPECT_EQ(flux[3].montant, -400);
  // The supplier payment of 99.6 is rounded to a whole amount and leaves the account, hence -100.
  EXPECT_EQ(flux[4].montant, -100);
  EXPECT_EQ(flux[4].reference, "");
  EXPECT_EQ(flux[5].reference, "OPE-depense10");
  EXPECT_EQ(flux[6].montant, -50);
  EXPECT_EQ(flux[7].compteId, "mobile");
  EXPECT_EQ(flux[7].nature, "transfert");
}

TEST(Flux, SensDesOperations) {
  Donnees d;
  Operation manquant = operation("ecart-caisse", 500);
  manquant.sens = -1;
  Operation sansDestination = operation("transfert", 40);
  // Amounts are entered as positive and the type gives the direction. A cash difference without a
  // sign counts as a surplus, +5, and the one marked -1 as a shortage, -500. A transfer without a
  // destination yields only its outgoing half, -40.
  d.operations = {
      operation("depense", 1),       operation("retrait", 2),       operation("apport", 3),
      operation("autre-recette", 4), operation("ecart-caisse", 5),  manquant,
      operation("pret-recu", 6),     operation("echeance-pret", 7), operation("impot", 8),
      operation("avance", 9),        operation("salaire", 11),      sansDestination};
  std::vector<std::int64_t> montants;
  for (const Flux& f : d.flux()) montants.push_back(f.montant);
  EXPECT_EQ(montants, (std::vector<std::int64_t>{-1, -2, 3, 4, 5, -500, 6, -7, -8, -9, -11, -40}));
}

TEST(Soldes, OuvertureFluxEtComptesDisparus) {
  Donnees d;
  d.comptes = {compte("caisse", "caisse", true, 1000), compte("banque", "banque", false, -200)};
  Operation perdue = operation("apport", 70, "supprime");
  Operation futur = operation("depense", 100, "caisse", "2025-04-20T11:00:00.000Z");
  d.operations = {perdue, futur};
  // Each balance is the opening amount plus the flows: 1000 - 100 = 900. The inactive bank account
  // keeps its opening of -200, and the account missing from the list still gets an entry starting
  // from 0, so its 70 is not lost.
  const auto soldes = soldesDesComptes(d.comptes, d.flux());
  EXPECT_EQ(soldes.at("caisse"), 900);  // a future-dated operation already counts
  EXPECT_EQ(soldes.at("banque"), -200);
  EXPECT_EQ(soldes.at("supprime"), 70);
}

TEST(Soldes, TransfertNeChangeNiLeTotalNiLesEntreesSorties) {
  Donnees d;
  d.operations = {operation("apport", 1000)};
  const auto fluxAvant = d.flux();
  const auto avant = soldesDesComptes(d.comptes, fluxAvant);
  Operation tr = operation("transfert", 600);
  tr.versCompteId = "banque";
  d.operations.insert(d.operations.begin(), tr);
  const auto fluxApres = d.flux();
  const auto apres = soldesDesComptes(d.comptes, fluxApres);
  EXPECT_EQ(total(apres), total(avant));
  EXPECT_EQ(apres.at("caisse"), 400);
  EXPECT_EQ(apres.at("banque"), 600);
  // Both halves of the transfer are left out of money in and out. Counting them would give 1600 in
  // and 600 out, though nothing entered or left the business.
  const EntreesSorties es = entreesSorties(fluxApres, "0000", "9999");
  EXPECT_EQ(es.entrees, 1000);
  EXPECT_EQ(es.sorties, 0);
}

TEST(EntreesSorties, BornesIncluseEtExclue) {
  Donnees d;
  // The start is included and the end excluded, so consecutive months share no operation and miss
  // none. The amounts are powers of two, so a wrong sum tells which operation slipped in: 5
  // instead of 1 would mean the one dated exactly at the end.
  d.operations = {operation("apport", 1, "caisse", "2025-03-01T00:00:00.000Z"),
                  operation("depense", 2, "caisse", "2025-03-15T10:00:00.000Z"),
                  operation("apport", 4, "caisse", "2025-04-01T00:00:00.000Z"),
                  operation("depense", 8, "caisse", "2025-02-28T23:59:59.999Z")};
  const EntreesSorties es =
      entreesSorties(d.flux(), "2025-03-01T00:00:00.000Z", "2025-04-01T00:00:00.000Z");
  EXPECT_EQ(es.entrees, 1);
  EXPECT_EQ(es.sorties, 2);
}

// ---- profit ------------------------------------------------------------------------------------

TEST(Benefice, ImpotsSelonLeurCompte) {
  Donnees d;
  Operation paie = operation("impot", 5000);
  paie.categorie = "43";
  paie.obligationId = "is";  // the payroll remittance wins even when linked to a profit tax
  Operation surBenefice = operation("impot", 3000);
  surBenefice.obligationId = "is";
  surBenefice.categorie = "891";
  Operation patente = operation("impot", 700);
  patente.obligationId = "patente";
  patente.categorie = "64";
  d.operations = {paie};
  // On its own, the payroll remittance leaves the profit at 0: it counts neither as an expense nor
  // as a tax on profit, even though its obligation is in the set.
  const DetailBenefice seulePaie = d.benefice({"is"});
  EXPECT_EQ(seulePaie.benefice, 0);
  EXPECT_EQ(seulePaie.depenses, 0);
  EXPECT_EQ(seulePaie.impotsBenefice, 0);
  d.operations = {paie, surBenefice, patente};
  // The payment linked to "is" goes to the taxes on profit and the other tax to expenses, so the
  // profit is -(3000 + 700) = -3700.
  const DetailBenefice b = d.benefice({"is"});
  EXPECT_EQ(b.impotsBenefice, 3000);
  EXPECT_EQ(b.depenses, 700);
  EXPECT_EQ(b.benefice, -3700);
  // Without the profit-tax set the same payment is an ordinary expense.
  EXPECT_EQ(d.benefice({}).depenses, 3700);
}

TEST(Benefice, SalaireBaisseLaTresorerieDuNetEtLeBeneficeDuCoutComplet) {
  Donnees d;
  Operation salaire = operation("salaire", 90000);
  // The cost of a salary is the gross pay plus the employer's charges, 100000 + 16400 = 116400,
  // while only the 90000 paid out leaves the account.
  salaire.brut = 100000;
  salaire.chargesPatronales = 16400;
  // With no pay split, the amount paid is taken as the whole cost.
  Operation sansDetail = operation("salaire", 5000);
  d.operations = {salaire};
  EXPECT_EQ(soldesDesComptes(d.comptes, d.flux()).at("caisse"), -90000);
  EXPECT_EQ(d.benefice().benefice, -116400);
  EXPECT_EQ(d.benefice().salaires, 116400);
  d.operations = {sansDetail};
  EXPECT_EQ(d.benefice().salaires, 5000);
}

TEST(Benefice, ChaqueRubrique) {
  Donnees d;
  // Nothing has been paid on this sale, yet its full 10000 counts: profit follows the sale, not
  // the payment. The cancelled sale counts for nothing.
  d.ventes = {vente("v1", "2025-03-10T08:00:00.000Z", 10000, 0, "Crédit"),
              vente("v2", "2025-03-10T08:00:00.000Z", 999, 999, "Espèces", true)};
  auto mouvement = [](std::string type, double quantite, double cout) {
    Mouvement m;
    m.date = "2025-03-10T08:00:00.000Z";
    m.type = std::move(type);
    m.quantite = quantite;
    m.coutUnitaire = cout;
    return m;
  };
  // Negative quantities leave the stock. The cancelled sale takes its cost back from the cost of
  // sales, the upward adjustment of 200 is set against the losses, and the goods received do not
  // touch profit.
  d.mouvements = {mouvement("vente", -3, 1000.4), mouvement("annulation-vente", 1, 1000.4),
                  mouvement("perte", -1, 250),    mouvement("ajustement", 2, 100),
                  mouvement("entree", 10, 900),   mouvement("casse", -1, 50)};
  // Of the 5000 repaid, only the 400 of interest lowers profit; the capital gives back money that
  // was never income.
  Operation echeance = operation("echeance-pret", 5000);
  echeance.capital = 4600;
  echeance.interets = 400;
  Operation surplus = operation("ecart-caisse", 60);
  Operation manque = operation("ecart-caisse", 500);
  manque.sens = -1;
  Operation annulee = operation("depense", 7777);
  annulee.annulee = true;
  // The last four operations move cash without touching profit: owner withdrawals and
  // contributions, a loan received and an advance.
  d.operations = {operation("depense", 1200),
                  operation("autre-recette", 300),
                  echeance,
                  surplus,
                  manque,
                  annulee,
                  operation("retrait", 50),
                  operation("apport", 50),
                  operation("pret-recu", 80000),
                  operation("avance", 2000)};
  CreancePerdue perte;
  perte.date = "2025-03-10T08:00:00.000Z";
  perte.montant = 600;
  d.pertes = {perte};
  const DetailBenefice b = d.benefice();
  EXPECT_EQ(b.ventes, 10000);
  EXPECT_EQ(b.coutVentes, 2001);  // 3 × 1000.4 − 1000.4, rounded once at the end
  EXPECT_EQ(b.pertesStock, 100);  // 250 + 50 − 200
  EXPECT_EQ(b.depenses, 1200);
  EXPECT_EQ(b.autresRecettes, 300);
  EXPECT_EQ(b.interets, 400);
  // The surplus and the shortage are netted with their sign, 60 - 500 = -440, so this item is
  // added to the profit where costs are subtracted.
  EXPECT_EQ(b.ecartsCaisse, -440);
  EXPECT_EQ(b.creancesPerdues, 600);
  // Spelled out item by item to show the sign of each; the total is 5559.
  EXPECT_EQ(b.benefice, 10000 - 2001 - 1200 - 100 - 600 - 440 + 300 - 400);
}

TEST(Benefice, SeulementLaPeriode) {
  Donnees d;
  // One sale before the period, one exactly at its start and one exactly at its end. Only the 200
  // at the start counts, the same rule as for money in and out, and the expense dated after the
  // end is ignored.
  d.ventes = {vente("avant", "2025-02-28T23:00:00.000Z", 100, 100),
              vente("dedans", "2025-03-01T00:00:00.000Z", 200, 200),
              vente("apres", "2025-04-01T00:00:00.000Z", 400, 400)};
  d.operations = {operation("depense", 10, "caisse", "2025-04-02T00:00:00.000Z")};
  const DetailBenefice b =
      calculerBenefice(d.lier(), "2025-03-01T00:00:00.000Z", "2025-04-01T00:00:00.000Z", {});
  EXPECT_EQ(b.ventes, 200);
  EXPECT_EQ(b.depenses, 0);
}

}  // namespace
}  // namespace kelvo
