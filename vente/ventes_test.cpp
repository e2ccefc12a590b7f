/*
 * Checks the rules of a sale from its amounts to its storage: rounding and saturation, the yearly
 * numbers, tolerant reading, and what an accepted or refused sale leaves in the store. The pure
 * functions are run over tables of cases, while storage tests work on a real file in a temporary
 * folder under a fixed clock and the Niamey time zone. Two independent ways to one answer are
 * often compared: the fast reader with the table's reader, the list followed in memory with a
 * reopened file, the derived tables with the rules over whole records. The last fixture does this
 * after each step of a seeded random sequence, and there the readings through the store come
 * before the whole lists are loaded.
 */
#include "vente/ventes.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/identifiants.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "stock/articles.hpp"
#include "stock/mouvements.hpp"
#include "vente/clients.hpp"
#include "vente/registre.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// The fixed clock and the sales built by saisie share this instant. It falls in 2025 in Niamey
// too, which is why the expected numbers below start with REC-2025 or FAC-2025.
constexpr std::int64_t kInstant = 1741944413589;  // 2025-03-14T09:26:53.589Z

// With no article given this is a free line: the catalogue is not consulted for it and it causes
// no stock exit, so tests about amounts need no article in the store.
LigneVente ligne(double quantite, double prix, double remise = 0,
                 std::optional<std::string> article = std::nullopt) {
  return LigneVente{std::move(article), "x", quantite, prix, remise};
}

// ---- amounts

struct CasTotal {
  const char* nom;
  std::vector<LigneVente> lignes;
  double remise;
  // Expected montantLigne of each line, in the order of `lignes`; the two vectors are compared
  // whole, so their lengths must agree too.
  std::vector<std::int64_t> montants;
  // Expected totalVente, stated apart from `montants` because the sale's discount and the floor at
  // 0 come in between.
  std::int64_t total;
};

TEST(TotalVente, ArronditChaqueLigneEtLaRemise) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The ceiling at which amounts stop. The sum of the first 64-bit case, ceiling + ceiling + 5,
  // would wrap around if the addition itself did not saturate.
  constexpr std::int64_t kPlusGrand = std::numeric_limits<std::int64_t>::max();
  // Rounding is done per line and then on the discount, never on the raw sum. In the first case 2
  // × 1249.8 = 2499.6 gives 2500, plus 1500 is 4000, and the discount 0.4 rounds to 0. Halves go
  // up: a discount of 0.5 takes 1 from 1000, and a line discount of 10.5 takes 11 from 100,
  // leaving 89. A discount larger than its line stops that line at 0, so it cannot reduce the next
  // one: 0 + 50 = 50.
  const std::vector<CasTotal> cas = {
      {"2 × 1 249,8 compte 2 500, remise 0,4 arrondie à 0",
       {ligne(2, 1249.8), ligne(1, 1500)},
       0.4,
       {2500, 1500},
       4000},
      {"remise d'une demie arrondie vers le haut", {ligne(1, 1000)}, 0.5, {1000}, 999},
      {"remise au-delà des lignes : 0", {ligne(1, 1000), ligne(3, 100)}, 1500, {1000, 300}, 0},
      {"remise de ligne plus grande que la ligne : 0",
       {ligne(1, 100, 150), ligne(1, 50)},
       0,
       {0, 50},
       50},
      {"remise de ligne arrondie", {ligne(1, 100, 10.5)}, 0, {89}, 89},
      {"quantité décimale", {ligne(0.333, 1000)}, 0, {333}, 333},
      {"prix non numérique compte 0", {ligne(2, nan), ligne(1, 10)}, nan, {0, 10}, 10},
      {"aucune ligne", {}, 0, {}, 0},
      // Beyond 64 bits the amounts stay at the largest integer instead of wrapping around.
      {"produit au-delà de 64 bits",
       {ligne(1e9, 1e12), ligne(1e9, 1e12), ligne(1, 5)},
       0,
       {kPlusGrand, kPlusGrand, 5},
       kPlusGrand},
      {"remise de ligne très négative", {ligne(1, 100, -1e30)}, 0, {kPlusGrand}, kPlusGrand},
      {"remise de vente très négative", {ligne(1, 100)}, -1e30, {100}, kPlusGrand},
      {"remise au-delà de 64 bits", {ligne(1e9, 1e12)}, 1e30, {kPlusGrand}, 0},
  };
  for (const CasTotal& c : cas) {
    std::vector<std::int64_t> montants;
    // Line amounts are checked on their own because the total's floor and ceiling could hide a
    // wrong one.
    for (const LigneVente& l : c.lignes) montants.push_back(montantLigne(l));
    EXPECT_EQ(montants, c.montants) << c.nom;
    EXPECT_EQ(totalVente(c.lignes, c.remise), c.total) << c.nom;
  }
}

TEST(RepartirPaiement, PayeRenduEtReste) {
  struct Cas {
    std::int64_t total;
    double recu;
    Repartition attendu;
  };
  // The amount received is rounded before it is split: 7499.5 becomes 7500 and leaves no
  // remainder. A negative or non-numeric amount counts as 0, so the whole 7500 remains on credit.
  // In these cases paye + reste gives back the total, and rendu and reste are not both above 0.
  const std::vector<Cas> cas = {
      {7500, 10000, {7500, 2500, 0}},     {7500, 5000, {5000, 0, 2500}},
      {7500, 7500, {7500, 0, 0}},         {7500, 0, {0, 0, 7500}},
      {7500, -300, {0, 0, 7500}},         {7500, 7499.5, {7500, 0, 0}},
      {7500, std::nan(""), {0, 0, 7500}},
  };
  for (const Cas& c : cas) {
    const Repartition r = repartirPaiement(c.total, c.recu);
    // Repartition declares no equality operator, so the three fields are compared one by one.
    EXPECT_EQ(r.paye, c.attendu.paye) << c.recu;
    EXPECT_EQ(r.rendu, c.attendu.rendu) << c.recu;
    EXPECT_EQ(r.reste, c.attendu.reste) << c.recu;
  }
}

// ---- numbering

Vente venteNumerotee(std::string numero, bool annulee = false) {
  Vente v;
  // The id is copied before the next line moves the number away; in the other order it would be
  // taken from a moved-from string.
  v.id = numero;
  v.numero = std::move(numero);
  v.annulee = annulee;
  return v;
}

TEST(NumeroDeVente, UneSuiteParPrefixeQuiRepartChaqueAnnee) {
  // The year in a number is the local one, so the zone must be set before the first call; the
  // 23:30 UTC case below depends on it.
  FuseauTemporaire fuseau("Africa/Niamey");
  // The largest number comes first, the one after it is cancelled, and the last has no digits
  // after its second dash and so counts as 0. Neither the FAC number nor the 900 of 2024 may
  // influence the REC series of 2025, whose next number is 431 + 1.
  const ListeVentes ventes = {venteNumerotee("REC-2025-000431"),
                              venteNumerotee("REC-2025-000430", true),
                              venteNumerotee("FAC-2025-000007"), venteNumerotee("REC-2024-000900"),
                              venteNumerotee("REC-2025-abc")};
  EXPECT_EQ(numeroDeVente(ventes, "caisse", "2025-12-31T10:00:00.000Z"), "REC-2025-000432");
  EXPECT_EQ(numeroDeVente(ventes, "facture", "2025-12-31T10:00:00.000Z"), "FAC-2025-000008");
  EXPECT_EQ(numeroDeVente(ventes, "caisse", "2026-01-01T10:00:00.000Z"), "REC-2026-000001");
  EXPECT_EQ(numeroDeVente(ventes, "facture", "2026-01-01T10:00:00.000Z"), "FAC-2026-000001");
  // 23:30 UTC is already the next day in Niamey (UTC+1): the local year counts.
  EXPECT_EQ(numeroDeVente(ventes, "caisse", "2025-12-31T23:30:00.000Z"), "REC-2026-000001");
  // A cancelled sale keeps its number: the next one follows the largest, cancelled or not.
  const ListeVentes annulee = {venteNumerotee("REC-2025-000012", true)};
  EXPECT_EQ(numeroDeVente(annulee, "caisse", "2025-06-01T10:00:00.000Z"), "REC-2025-000013");
  // An empty list starts the series at 1 and does not fail.
  EXPECT_EQ(numeroDeVente({}, "caisse", "2025-06-01T10:00:00.000Z"), "REC-2025-000001");
}

// ---- reading and writing records

TEST(LireVente, TolereLesTypesEtGardeLesMembresInconnus) {
  // The record mixes valid members with wrong types, leaves out magasinId and origine, puts a
  // plain text among the lines and adds a member no table declares.
  const json fiche = {{"id", "v1"},
                      {"numero", "REC-2025-000001"},
                      {"date", "2025-03-14T09:26:53.589Z"},
                      {"clientId", nullptr},
                      {"lignes", json::array({{{"articleId", nullptr},
                                               {"libelle", "Réparation"},
                                               {"quantite", 1},
                                               {"prixUnitaire", 2500},
                                               {"remise", 0}},
                                              "pas une ligne",
                                              {{"articleId", 7},
                                               {"libelle", "Riz"},
                                               {"quantite", "deux"},
                                               {"prixUnitaire", 100.5}}})},
                      {"remise", "beaucoup"},
                      {"total", 2600.4},
                      {"paye", 2600},
                      {"mode", "Espèces"},
                      {"echeance", nullptr},
                      {"vendeur", "Awa"},
                      {"note", ""},
                      {"annulee", "oui"},
                      {"telephone", {{"appareil", "A1"}}}};
  const Vente v = lireVente(fiche);
  EXPECT_FALSE(v.clientId.has_value());
  EXPECT_FALSE(v.echeance.has_value());
  EXPECT_FALSE(v.magasinId.has_value());
  // The text between the two objects is skipped, so the third element of the array becomes
  // lignes[1].
  ASSERT_EQ(v.lignes.size(), 2u);
  // An articleId that is a number reads as absent, which turns the line into a free one instead of
  // rejecting the sale.
  EXPECT_FALSE(v.lignes[1].articleId.has_value());
  // The default quantity is 1, not 0: "deux" is replaced by the member's initial value in
  // LigneVente.
  EXPECT_EQ(v.lignes[1].quantite, 1);
  EXPECT_EQ(v.remise, 0);
  EXPECT_EQ(v.total, 2600);
  EXPECT_EQ(v.origine, "caisse");
  // The text "oui" is not a boolean, so it falls back to false; a wrong type never makes a sale
  // cancelled.
  EXPECT_FALSE(v.annulee);
  const json ecrit = versJson(v);
  // Unknown members travel through `autres` and are written back, so that rewriting a sale does
  // not lose what another program stored in it.
  EXPECT_EQ(ecrit["telephone"], fiche["telephone"]);
  // Absence is written in two ways: clientId and echeance are kept as null, while magasinId and
  // the cancellation members are left out altogether by their siEcrit conditions. Readers of the
  // file may tell the two apart, so changing one form for the other changes the stored record.
  EXPECT_TRUE(ecrit["clientId"].is_null());
  EXPECT_TRUE(ecrit["echeance"].is_null());
  EXPECT_FALSE(ecrit.contains("magasinId"));
  EXPECT_FALSE(ecrit.contains("annuleeLe"));
  EXPECT_TRUE(ecrit["lignes"][0]["articleId"].is_null());
}

TEST(LireVentes, LeLecteurRapideDonneLeMemeResultat) {
  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier / "kelvo.sqlite");
  // The first record is cancelled and carries the optional members, with a text as paye; the
  // second has a text where its lines should be; the third has no id and must be dropped, which is
  // why two sales are expected from three records.
  const json ventes = json::array(
      {{{"id", "a"},
        {"numero", "REC-2025-000002"},
        {"clientId", "c1"},
        {"echeance", "2025-03-21"},
        {"magasinId", "depot"},
        {"total", 1500},
        {"paye", "x"},
        {"annulee", true},
        {"annuleeLe", "2025-03-15T08:00:00.000Z"},
        {"motifAnnulation", "Erreur"},
        {"lignes", json::array({{{"articleId", "art"},
                                 {"libelle", "Sel"},
                                 {"quantite", 1.5},
                                 {"prixUnitaire", 1000},
                                 {"remise", 0}}})},
        {"source", "téléphone"}},
       {{"id", "b"}, {"numero", "REC-2025-000001"}, {"lignes", "rien"}, {"origine", "facture"}},
       {{"numero", "sans id"}}});
  enregistrer(*store, cles::ventes, ventes);
  const auto lues = lireVentes(*store);
  ASSERT_EQ(lues->size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // Comparing the written forms also covers the unknown members and the members that are written
    // under a condition.
    EXPECT_EQ(versJson((*lues)[i]), versJson(lireVente(ventes[i]))) << i;
  }
  // These values are stated outright because the loop above would still pass if both readers lost
  // the same member.
  EXPECT_EQ((*lues)[0].autres["source"], "téléphone");
  EXPECT_EQ((*lues)[0].magasinId, "depot");
  EXPECT_EQ((*lues)[0].paye, 0);
  EXPECT_EQ((*lues)[1].origine, "facture");
  EXPECT_TRUE((*lues)[1].lignes.empty());
}

// ---- the fast reader against the table's reader

// A value of the member's kind unlike its default, so that a member the fast reader left unread
// shows. A member of a kind not listed here does not compile: give it a value with the table.
template <class T>
json valeursDesMembres(const std::string& prefixe);

template <class V>
json valeurDuType(const std::string& texte) {
  // Texts are built from the member's path, so two members of one record do not hold the same text
  // and a reader that swapped them would be caught.
  if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::optional<std::string>>) {
    return texte;
  } else if constexpr (std::is_same_v<V, double>) {
    return 2.5;
  } else if constexpr (std::is_same_v<V, std::int64_t>) {
    // The half makes the rounding of amounts visible: both readers must give 1235, where
    // truncation would give 1234.
    return 1234.5;
  } else if constexpr (std::is_same_v<V, bool>) {
    // True also sets `annulee`, and without it annuleeLe and motifAnnulation would not be written
    // back and could not be compared.
    return true;
  } else if constexpr (std::is_same_v<V, std::vector<LigneVente>>) {
    // The stray text must be skipped by both readers, so one line is expected from this array of
    // two. The call into valeursDesMembres is the reason for its declaration ahead of its
    // definition.
    return json::array({valeursDesMembres<LigneVente>(texte), "pas une ligne"});
  } else {
    // The condition depends on V, so the assertion fires just for a kind that reaches this branch;
    // a plain false could be rejected by the compiler before the template is ever used.
    static_assert(sizeof(V) == 0, "member kind without a test value");
  }
}

template <class T, class V>
void ajouterValeur(json& objet, const Membre<T, V>& m, const std::string& prefixe) {
  // The prefix grows with the nesting: "v-" and "lignes" give "v-lignes", so the line's label
  // becomes "v-ligneslibelle".
  objet[std::string(m.nom)] = valeurDuType<V>(prefixe + std::string(m.nom));
}
// The table's entry for unknown members has no name and no value of its own. This overload lets
// the fold in valeursDesMembres pass over it without a special case.
template <class T>
void ajouterValeur(json&, const MembresInconnus<T>&, const std::string&) {}

// Every member the table declares, each with a value of its kind.
template <class T>
json valeursDesMembres(const std::string& prefixe) {
  json objet = json::object();
  // The comma fold visits the tuple from left to right and overload resolution picks the right
  // ajouterValeur, so a member added to the table is covered here without touching this test.
  std::apply([&](const auto&... m) { (ajouterValeur(objet, m, prefixe), ...); }, T::membres());
  return objet;
}

// Records with every member of the table, then each member of a sale and of its first line in
// turn missing or holding a value of every other JSON kind, and members no table knows (in the
// sale and in a line): each read by the fast reader, alone, in the list and as a write the list
// follows, gives what the table's reader gives. So does a record with integers beyond 64 bits,
// which simdjson refuses (the Store accepts no such record, a file written by another program
// may hold one).
TEST(LireVentes, LeLecteurRapideNePerdAucunMembreDeLaTable) {
  const json complete = valeursDesMembres<Vente>("v-");
  // Nine values, one or more for each JSON kind. 3e20 lies beyond 64 bits and tries the saturation
  // of amounts, while the empty and filled containers try a reader that expects a scalar.
  const json etranges = json::array(
      {nullptr, 7, -0.5, 3e20, "texte", false, json::array(), json::object(), {1, "x"}});
  // The complete record must stay first: the checks after the loop read it back through
  // fiches.front().
  std::vector<json> variantes{complete};
  json inconnus = complete;
  inconnus["source"] = {{"appareil", "A1"}};
  variantes.push_back(inconnus);
  json ligneInconnue = complete;
  ligneInconnue["lignes"][0]["couleur"] = "rouge";
  variantes.push_back(ligneInconnue);
  // Each member yields ten variants, one without it and nine with an odd value. Sixteen members of
  // a sale and five of a line make 210, and with the three records already in the list 213 are
  // compared.
  for (std::string_view nom : nomsDesMembres<Vente>()) {
    if (nom == "id") continue;  // a record without a text id is no sale for either reader
    json sans = complete;
    sans.erase(std::string(nom));
    variantes.push_back(sans);
    for (const json& valeur : etranges) {
      json v = complete;
      v[std::string(nom)] = valeur;
      variantes.push_back(v);
    }
  }
  for (std::string_view nom : nomsDesMembres<LigneVente>()) {
    json sans = complete;
    // The erasing is done on the first line, the only object in the array; the text after it stays
    // in place.
    sans["lignes"][0].erase(std::string(nom));
    variantes.push_back(sans);
    for (const json& valeur : etranges) {
      json v = complete;
      v["lignes"][0][std::string(nom)] = valeur;
      variantes.push_back(v);
    }
  }
  std::vector<Fiche> fiches;
  for (std::size_t i = 0; i < variantes.size(); ++i) {
    // The variants are copies of one record and share its id. Each gets its own here, after all
    // the changes, and the same id goes into the Fiche so that the record and its key agree.
    variantes[i]["id"] = "v" + std::to_string(i);
    fiches.push_back(Fiche{"v" + std::to_string(i), variantes[i].dump()});
  }

  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier / "kelvo.sqlite");
  ASSERT_TRUE(store->remplacerCollection(cles::ventes, fiches));
  const auto liste = lireVentes(*store);
  // The same records are presented as a write at the head of the collection, the path by which a
  // list already in memory takes in new sales.
  const auto suivies = ventesDuChangement(Changement{Changement::Nature::enTete, fiches});
  // The sizes are asserted first because the loop indexes the three results in parallel.
  ASSERT_EQ(liste->size(), fiches.size());
  ASSERT_TRUE(suivies.has_value());
  for (std::size_t i = 0; i < fiches.size(); ++i) {
    SCOPED_TRACE(fiches[i].json);
    // The reference value comes from nlohmann's parser and the member table, the slower path that
    // the fast reader has to match.
    const Vente attendue = lireVente(json::parse(fiches[i].json));
    const std::optional<Vente> seule = lireVente(fiches[i]);
    ASSERT_TRUE(seule.has_value());
    EXPECT_TRUE(*seule == attendue) << versJson(*seule).dump();
    EXPECT_TRUE((*liste)[i] == attendue) << versJson((*liste)[i]).dump();
    EXPECT_TRUE((*suivies)[i] == attendue) << versJson((*suivies)[i]).dump();
  }
  // The complete record keeps every member: none of them read as its default.
  const Vente lue = *lireVente(fiches.front());
  // The sizes can be equal because `annulee` is true and magasinId is set, so that the three
  // conditional members are written as well.
  EXPECT_EQ(versJson(lue).size(), nomsDesMembres<Vente>().size());
  ASSERT_EQ(lue.lignes.size(), 1u);
  EXPECT_FALSE(lue.lignes[0] == LigneVente{});
  // The stored value is 1234.5, rounded up to a whole amount.
  EXPECT_EQ(lue.total, 1235);
  EXPECT_EQ(lue.motifAnnulation, "v-motifAnnulation");

  // The number has 30 digits, far beyond the 19 of the largest 64-bit integer. The record must
  // still be read, with the total held at that ceiling, and the quantity must match the one
  // nlohmann gives.
  const Fiche grande{"grand", R"({"id":"grand","total":123456789012345678901234567890,)"
                              R"("lignes":[{"quantite":123456789012345678901234567890}]})"};
  const std::optional<Vente> grandeLue = lireVente(grande);
  ASSERT_TRUE(grandeLue.has_value());
  EXPECT_TRUE(*grandeLue == lireVente(json::parse(grande.json)));
  EXPECT_EQ(grandeLue->total, std::numeric_limits<std::int64_t>::max());
}

// ---- storing a sale

class EnregistrerVenteTest : public testing::Test {
 protected:
  void ouvrir(OptionsStore options = {}) {
    // The new store is opened before the assignment destroys the old one, so for a moment two
    // stores are open on the same file. The tests that limit the space call this first, before
    // anything is written.
    store = Store::ouvrir(dossier / "kelvo.sqlite", options);
  }

  Article article(const std::string& nom, std::string_view type, double stockDepart) {
    const Article a = enregistrerArticle(
        *store, horloge, {{"nom", nom}, {"type", type}, {"prixVente", 1000}, {"actif", true}});
    // A starting stock of 0 writes no movement at all, which the tests that expect an empty list
    // of movements rely on. The cost of 400 given here is the one expected later on the sale's
    // exit.
    if (stockDepart > 0) {
      mouvementManuel(*store, horloge, a.id, "principal", stockDepart, "initial", 400, "");
    }
    return a;
  }

  // The total and the paid amount are taken as given, not computed from the lines, so that a test
  // can state a wrong one. No store is set, and the mode stays cash even when part is left on
  // credit.
  SaisieVente saisie(std::vector<LigneVente> lignes, std::int64_t total, std::int64_t paye,
                     std::optional<std::string> client = std::nullopt) {
    SaisieVente s;
    s.date = isoUtc(kInstant);
    s.lignes = std::move(lignes);
    s.total = total;
    s.paye = paye;
    s.mode = "Espèces";
    s.clientId = std::move(client);
    s.vendeur = "Awa Diallo";
    return s;
  }

  // Read from the store at each call, so a value kept before an operation can be compared with one
  // read after it.
  json journal() const { return lireCollection(*store, cles::journal); }

  // The order of these members matters: the store is opened inside `dossier`, which must already
  // exist, and as members are destroyed in reverse the store is closed before the folder goes
  // away.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  Horloge horloge = horlogeFixe(kInstant);
};

TEST_F(EnregistrerVenteTest, RefusDansLOrdre) {
  struct Cas {
    SaisieVente saisie;
    const char* message;
  };
  // Several cases break more than one rule, which is how the order shows. The sale without lines
  // also has a total of 0 but gets the message about lines; a total of 0 for a line worth 100 is
  // refused as zero before any comparison with the lines. The last two leave 60 unpaid, and an
  // empty client id counts as no client.
  const std::vector<Cas> cas = {
      {saisie({}, 0, 0), "La vente ne contient aucune ligne."},
      {saisie({ligne(1, 100)}, 0, 0), "Le montant de la vente doit être supérieur à zéro."},
      {saisie({ligne(1, 100)}, -5, 0), "Le montant de la vente doit être supérieur à zéro."},
      {saisie({ligne(1, 100)}, 100, 40), "Une vente à crédit doit être rattachée à un client."},
      {saisie({ligne(1, 100)}, 100, 40, ""), "Une vente à crédit doit être rattachée à un client."},
  };
  for (const Cas& c : cas) {
    try {
      enregistrerVente(*store, horloge, c.saisie);
      // Without this a call that accepted the sale would throw nothing and the case would pass
      // unnoticed.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // No value at all, rather than an empty array: a refusal must not even create the collection.
  EXPECT_FALSE(store->texte(cles::ventes).has_value());
  EXPECT_TRUE(journal().empty());
}

// What no screen can produce, each refused with its sentence before anything is written: the
// sales, the movements and the activity log as they were. Lines beyond 64 bits are summed
// without wrapping around, so that the total can be compared with them.
TEST_F(EnregistrerVenteTest, LesSaisiesQueNulEcranNeProduitSontRefusees) {
  const Article riz = article("Riz", "article", 5);
  const Client awa = enregistrerClient(*store, horloge, {{"nom", "Awa"}});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Cas {
    const char* nom;
    std::function<void(SaisieVente&)> changer;
    const char* message;
  };
  // Replaces the lines and brings the total and the payment into line with them, so that the line
  // itself is the fault left to find. The inner lambda holds its own copy of the line because it
  // runs long after the argument is gone.
  const auto uneLigne = [](LigneVente l) {
    return [l](SaisieVente& s) {
      s.lignes = {l};
      s.total = totalVente(s.lignes, s.remise);
      s.paye = s.total;
    };
  };
  // The cases that append a line leave the total at 1000, so it no longer matches; the message
  // about the line still wins because lines are checked before the total. A lone line of quantity
  // 0 gives a total of 0 and is stopped earlier, by the rule on the amount, which is why that
  // fault appears twice with two messages.
  const std::vector<Cas> cas = {
      {"quantité nulle", uneLigne(ligne(0, 1000)),
       "Le montant de la vente doit être supérieur à zéro."},
      {"quantité nulle à côté d'une autre ligne",
       [&](SaisieVente& s) { s.lignes.push_back(ligne(0, 500)); },
       "La quantité doit être supérieure à zéro."},
      {"quantité négative", [&](SaisieVente& s) { s.lignes.push_back(ligne(-2, 500)); },
       "La quantité doit être un nombre positif ou nul."},
      {"quantité non numérique", [&](SaisieVente& s) { s.lignes.push_back(ligne(nan, 500)); },
       "La quantité n'est pas un nombre."},
      {"quantité au-delà de la borne", uneLigne(ligne(1e9 + 1, 1)),
       "La quantité ne peut dépasser 1 000 000 000."},
      {"prix négatif", [&](SaisieVente& s) { s.lignes.push_back(ligne(1, -500)); },
       "Le prix unitaire doit être un nombre positif ou nul."},
      {"prix au-delà de la borne", uneLigne(ligne(1, 2e12)),
       "Le prix unitaire ne peut dépasser 1 000 000 000 000."},
      {"remise de ligne négative", uneLigne(ligne(1, 1000, -1)),
       "La remise doit être un nombre positif ou nul."},
      {"libellé trop long", [&](SaisieVente& s) { s.lignes[0].libelle = std::string(201, 'x'); },
       "Le libellé ne peut dépasser 200 caractères."},
      {"article inconnu", uneLigne(ligne(1, 1000, 0, "inconnu")), "Article introuvable."},
      {"remise de la vente au-delà de la borne", [&](SaisieVente& s) { s.remise = 2e12; },
       "La remise ne peut dépasser 1 000 000 000 000."},
      {"total au-delà de la borne", uneLigne(ligne(2, 1e12)),
       "Le total ne peut dépasser 1 000 000 000 000."},
      {"lignes au-delà de 64 bits pour un petit total",
       [&](SaisieVente& s) {
         // Two lines of 10^21 pass the 64-bit ceiling, while the third is worth exactly the stated
         // total of 1000. A sum that wrapped around or ignored the overflow could end up on 1000
         // and let the sale through.
         s.lignes = {ligne(1e9, 1e12), ligne(1e9, 1e12), ligne(1, 1000)};
       },
       "Le total de la vente ne correspond pas à ses lignes."},
      {"total qui ne suit pas les lignes", [&](SaisieVente& s) { s.total = 900, s.paye = 900; },
       "Le total de la vente ne correspond pas à ses lignes."},
      {"payé au-delà du total", [&](SaisieVente& s) { s.paye = 1500; },
       "Le montant payé doit être compris entre zéro et le total de la vente."},
      {"payé négatif",
       [&](SaisieVente& s) {
         // A payment of -10 leaves 1010 unpaid, so without a client the credit rule would answer
         // first and the check on the paid amount would not be reached.
         s.paye = -10;
         s.clientId = awa.id;
       },
       "Le montant payé doit être compris entre zéro et le total de la vente."},
      {"mode inconnu", [&](SaisieVente& s) { s.mode = "Chèque"; }, "Mode de paiement inconnu."},
      {"note trop longue", [&](SaisieVente& s) { s.note = std::string(2001, 'n'); },
       "La note ne peut dépasser 2000 caractères."},
      {"client inconnu au comptant", [&](SaisieVente& s) { s.clientId = "inconnu"; },
       "Client introuvable."},
      {"crédit à un client inconnu",
       [&](SaisieVente& s) {
         // Any non-empty id satisfies the credit rule, which does not look the client up; the
         // later check that the client exists gives the refusal.
         s.clientId = "inconnu";
         s.paye = 0;
       },
       "Client introuvable."},
      {"magasin inconnu", [&](SaisieVente& s) { s.magasinId = "nulle-part"; },
       "Magasin introuvable."},
  };
  // The raw texts are compared, not the parsed lists, so even a rewrite that changes nothing but
  // the form would show. The sales have no text yet at this point.
  const auto ventes = store->texte(cles::ventes);
  const auto mouvements = store->texte(cles::mouvements);
  const json avant = journal();
  for (const Cas& c : cas) {
    // Each case starts again from a sale that would be accepted and alters it, so the message can
    // be traced to that change.
    SaisieVente s = saisie({ligne(1, 1000, 0, riz.id)}, 1000, 1000);
    c.changer(s);
    try {
      enregistrerVente(*store, horloge, s);
      ADD_FAILURE() << "accepted: " << c.nom;
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), c.message) << c.nom;
    }
    EXPECT_EQ(store->texte(cles::ventes), ventes) << c.nom;
    EXPECT_EQ(store->texte(cles::mouvements), mouvements) << c.nom;
    EXPECT_EQ(journal(), avant) << c.nom;
  }
  // At the bounds: a total of exactly 10^12, a note of 2000 characters, the main store.
  SaisieVente s = saisie({ligne(1e9, 1000, 0, riz.id)}, 1'000'000'000'000, 1'000'000'000'000);
  s.note = std::string(2000, 'n');
  s.magasinId = "principal";
  // The quantity of 10^9 is also at its limit, and far above the 5 in stock: the stock is not a
  // reason to refuse a sale.
  EXPECT_EQ(enregistrerVente(*store, horloge, s).total, 1'000'000'000'000);
}

TEST_F(EnregistrerVenteTest, StockeEnTeteAvecNumeroSortiesEtJournal) {
  // Two in stock against three sold below, so that the exit takes the stock under zero.
  const Article riz = article("Riz", "article", 2);
  const Article coupe = article("Coupe", "service", 0);
  const Client client = enregistrerClient(*store, horloge, {{"nom", "Awa"}});
  const Vente premiere = enregistrerVente(*store, horloge, saisie({ligne(1, 1000)}, 1000, 1000));
  // The lines make 3 × 1000 + 500 + 2000 = 5500, of which 500 is paid. They cover a stocked
  // article, a service and a free line, which differ in their effect on the stock.
  SaisieVente s = saisie({ligne(3, 1000, 0, riz.id), ligne(1, 500, 0, coupe.id), ligne(1, 2000)},
                         5500, 500, client.id);
  s.magasinId = "principal";
  s.echeance = "2025-03-21";
  // Set on purpose: a new sale is never stored as cancelled, whatever the input says.
  s.annulee = true;
  const Vente v = enregistrerVente(*store, horloge, s);

  EXPECT_EQ(premiere.numero, "REC-2025-000001");
  EXPECT_EQ(v.numero, "REC-2025-000002");
  EXPECT_EQ(v.id.size(), 36u);
  EXPECT_FALSE(v.annulee);
  const auto ventes = lireVentes(*store);
  ASSERT_EQ(ventes->size(), 2u);
  // What the call returns must be the stored record itself, with its number and id, since callers
  // go on with it without reading it again.
  EXPECT_EQ(versJson(ventes->front()), versJson(v));
  EXPECT_EQ(ventes->back().id, premiere.id);

  // Only the stocked article moves; selling beyond the stock leaves it negative.
  const auto mouvements = lireMouvements(*store);
  // The opening entry of 2 and one exit. The service, the free line and the first sale add
  // nothing.
  ASSERT_EQ(mouvements->size(), 2u);
  const Mouvement& sortie = mouvements->front();
  EXPECT_EQ(sortie.type, "vente");
  EXPECT_EQ(sortie.articleId, riz.id);
  EXPECT_EQ(sortie.quantite, -3);
  EXPECT_EQ(sortie.magasinId, "principal");
  // The exit takes the cost of the opening entry, 400, and not the selling price of 1000.
  EXPECT_EQ(sortie.coutUnitaire, 400);
  EXPECT_EQ(sortie.reference, "REC-2025-000002");
  EXPECT_EQ(stockDisponible(*mouvements, riz.id), -1);

  const json entrees = journal();
  ASSERT_GE(entrees.size(), 2u);
  EXPECT_EQ(entrees[0]["action"], "vente");
  // The credit in the text is 5500 − 500. The entry of the sale paid in full has no such part, and
  // the newest entry comes first.
  EXPECT_EQ(entrees[0]["detail"], "REC-2025-000002 5500 F (crédit 5000 F)");
  EXPECT_EQ(entrees[1]["detail"], "REC-2025-000001 1000 F");
}

TEST_F(EnregistrerVenteTest, UneFactureEstNumeroteeFacEtSortDuMagasinPrincipal) {
  const Article riz = article("Riz", "article", 5);
  SaisieVente s = saisie({ligne(2, 1000, 0, riz.id)}, 2000, 2000);
  s.origine = "facture";
  const Vente v = enregistrerVente(*store, horloge, s);
  EXPECT_EQ(v.numero, "FAC-2025-000001");
  // The record does not name the store it fell back on: magasinId stays absent in the sale while
  // the movement carries "principal".
  EXPECT_FALSE(versJson(v).contains("magasinId"));
  EXPECT_EQ(lireMouvements(*store)->front().magasinId, "principal");
}

TEST_F(EnregistrerVenteTest, UneVenteRefuseeParLeStockageNeLaisseRien) {
  ouvrir(OptionsStore{.pagesMax = 20});
  const Article riz = article("Riz", "article", 5);
  const auto mouvementsAvant = lireMouvements(*store)->size();
  // Counted after the article and its stock are stored, so that the comparison concerns the sale
  // alone.
  const auto journalAvant = journal().size();
  // A sale larger than the space left: many lines, each label within its bound.
  std::vector<LigneVente> lignes(2000, ligne(1, 1000, 0, riz.id));
  for (LigneVente& l : lignes) l.libelle = std::string(200, 'n');
  // The total matches the 2000 lines of 1000, and the labels sit at their limit of 200 characters,
  // so validation passes and the refusal can come from the storage. The labels alone take 400,000
  // bytes.
  SaisieVente s = saisie(lignes, 2'000'000, 2'000'000);
  EXPECT_THROW(enregistrerVente(*store, horloge, s), ErreurStockage);
  EXPECT_TRUE(lireVentes(*store)->empty());
  EXPECT_EQ(lireMouvements(*store)->size(), mouvementsAvant);
  EXPECT_EQ(journal().size(), journalAvant);
}

// Each movement row is about twice the size of its line inside the sale: a sale of many lines
// fits in the space left while its exits do not.
TEST_F(EnregistrerVenteTest, DesSortiesRefuseesLaissentLaVenteEtRemontentLErreur) {
  ouvrir(OptionsStore{.pagesMax = 50});
  // With a stock of 0 no opening movement exists, so the list of movements must be quite empty
  // after the refusal.
  const Article riz = article("Riz", "article", 0);
  std::vector<LigneVente> lignes(3000, ligne(1, 1, 0, riz.id));
  const auto journalAvant = journal().size();
  EXPECT_THROW(enregistrerVente(*store, horloge, saisie(lignes, 3000, 3000)), ErreurStockage);
  // The sale is written before its exits and is not taken back when they fail. The exception alone
  // therefore does not tell a caller that nothing was stored.
  ASSERT_EQ(lireVentes(*store)->size(), 1u);
  EXPECT_EQ(lireVentes(*store)->front().lignes.size(), 3000u);
  EXPECT_TRUE(lireMouvements(*store)->empty());
  // The log entry is written last, after the exits, so a failure there leaves the sale without
  // one.
  EXPECT_EQ(journal().size(), journalAvant);
}

TEST_F(EnregistrerVenteTest, LeVendeurEstLUtilisateurConnecteSinonLeResponsable) {
  ASSERT_TRUE(ecrireValeur(*store, cles::structure, {{"nom", "Boutique"}, {"responsable", "Ali"}}));
  ASSERT_TRUE(ecrireValeur(
      *store, cles::utilisateurs,
      json::array({{{"id", "u1"}, {"prenom", "Awa"}, {"nom", "Diallo"}, {"statut", "Actif"}},
                   {{"id", "u2"}, {"prenom", "Musa"}, {"nom", "Sani"}, {"statut", "Suspendu"}}})));
  EXPECT_EQ(vendeurCourant(*store, "u1"), "Awa Diallo");
  // A suspended user does not count as signed in, so the company's responsable is named, as with
  // an empty id.
  EXPECT_EQ(vendeurCourant(*store, "u2"), "Ali");
  EXPECT_EQ(vendeurCourant(*store, ""), "Ali");
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// The list read once is kept up to date by the sales and cancellations that follow, and always
// equals what a fresh reading of the same file gives.
TEST_F(EnregistrerVenteTest, LaListeSuitLesVentesEtLesAnnulations) {
  const Article riz = article("Riz", "article", 10);
  std::vector<std::string> ids;
  for (int i = 0; i < 6; ++i) {
    const auto avant = lireVentes(*store);  // read between writes, so that it is followed
    ids.push_back(
        enregistrerVente(*store, horloge, saisie({ligne(1, 1000, 0, riz.id)}, 1000, 1000)).id);
    // Runs after the second, fourth and sixth sales and cancels the one just before, so the first,
    // third and fifth end up cancelled and each of them is not at the head of the list when it
    // changes.
    if (i % 2 == 1) annulerVente(*store, horloge, ids[static_cast<std::size_t>(i - 1)], "Erreur");
  }
  const auto suivie = lireVentes(*store);
  // The second store lives until the end of this statement only; the shared pointer keeps the list
  // it returned. Reading through a new store bypasses the list that the first one has been
  // following.
  const auto relue = lireVentes(*Store::ouvrir(dossier / "kelvo.sqlite"));
  ASSERT_EQ(suivie->size(), relue->size());
  for (std::size_t i = 0; i < suivie->size(); ++i) {
    EXPECT_EQ(versJson((*suivie)[i]), versJson((*relue)[i])) << i;
  }
  EXPECT_TRUE((*suivie)[1].annulee);  // the fifth sale, second in the list
  EXPECT_FALSE((*suivie)[0].annulee);
  // One opening entry, six exits and three returns from the cancellations make ten movements.
  EXPECT_EQ(lireIndexMouvements(*store)->articles.at(riz.id).stockes.size(), 10u);
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// ---- the derived tables of selling, against the rules over the whole records

std::string decrire(const SoldeClient& s) {
  // Balances are turned into text so that one comparison covers all the fields and a failure
  // prints them; "-" stands for a date that is absent.
  std::string texte = s.clientId + " du=" + std::to_string(s.du) +
                      " ancienne=" + s.plusAncienne.value_or("-") +
                      " echeance=" + s.echeance.value_or("-") +
                      " retard=" + std::to_string(s.joursRetard) + " ouvertes=";
  // The open sales are written in the order they come, so a difference in order counts as a
  // difference.
  for (const VenteOuverte& o : s.ventesOuvertes)
    texte += o.venteId + ":" + std::to_string(o.reste) + ",";
  return texte;
}

std::vector<std::string> decrire(const SoldesClients& soldes) {
  std::vector<std::string> lignes;
  for (const auto& [id, s] : soldes) lignes.push_back(decrire(s));
  // Sorted so that the order in which the collection is walked plays no part in the comparison.
  std::sort(lignes.begin(), lignes.end());
  return lignes;
}

std::vector<std::string> decrire(const ResumeVentes& r) {
  return {std::to_string(r.ventes), std::to_string(r.nombre), std::to_string(r.encaisse),
          std::to_string(r.credits), std::to_string(r.panierMoyen)};
}

// Sales, cancellations, payments, write-offs, records the program would not write itself and
// whole-collection restores, in random order; after each step the derived tables equal a rebuild,
// and every figure read from them equals the rule over the whole records.
class DeriveesVenteTest : public testing::Test {
 protected:
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Starts eleven days before the end of the year. Steps average 15 hours, so 200 of them cover
  // about 125 days and the numbering passes into 2026.
  std::int64_t maintenant = instantLocal(2025, 12, 20, 9, 0, 0);
  // The clock reads the member at each call, so adding to `maintenant` moves the time for the
  // operations that follow.
  Horloge horloge{[this] { return maintenant; }};
  // The fixed seed makes a failing step repeatable with the same standard library. The generator
  // is the same everywhere, but distributions and shuffles may differ between libraries. Adding a
  // draw anywhere shifts the whole sequence after it.
  std::mt19937 hasard{20260630};
  std::vector<std::string> clients;
  std::vector<std::string> articles;

  std::int64_t entre(std::int64_t a, std::int64_t b) {
    // Both bounds are included, and a must not exceed b.
    return std::uniform_int_distribution<std::int64_t>(a, b)(hasard);
  }
  template <class T>
  const T& parmi(const std::vector<T>& liste) {
    // The list must not be empty: the upper bound would be -1, which the distribution does not
    // allow.
    return liste[static_cast<std::size_t>(entre(0, static_cast<std::int64_t>(liste.size()) - 1))];
  }

  void SetUp() override {
    // Accents and capitals outside ASCII are there for the search, which must find "ÖZGÜR" from
    // "zgü".
    for (const char* nom : {"Awa Diallo", "Ibrahim Sani", "Élodie Kaboré", "ÖZGÜR"}) {
      clients.push_back(enregistrerClient(*store, horloge, {{"nom", nom}}).id);
    }
    for (const char* nom : {"Riz 25 kg", "Huile", "Sucre en morceaux"}) {
      articles.push_back(
          enregistrerArticle(
              *store, horloge,
              {{"nom", nom}, {"type", "article"}, {"prixVente", 500}, {"actif", true}})
              .id);
    }
  }

  void vendre() {
    SaisieVente s;
    s.date = isoUtc(maintenant);
    const std::int64_t nombre = entre(1, 3);
    for (std::int64_t i = 0; i < nombre; ++i) {
      LigneVente l;
      if (entre(0, 2) > 0) {
        // The label is drawn apart from the article, so the two often disagree; searches look at
        // the label and stock at the id.
        l.articleId = parmi(articles);
        l.libelle = entre(0, 1) ? "Riz 25 kg" : "Huile";
      } else {
        l.libelle = entre(0, 1) ? "Réparation ÉCRAN" : "Vente du jour";
      }
      l.quantite = static_cast<double>(entre(1, 3));
      // Whole prices from 250 to 10,000 keep each total at 250 or more, so the amount drawn for a
      // credit sale always has a valid range.
      l.prixUnitaire = static_cast<double>(entre(1, 40) * 250);
      s.lignes.push_back(l);
    }
    s.total = totalVente(s.lignes, 0);
    const bool aCredit = entre(0, 2) == 0;
    // A credit sale must have a client or it would be refused; a cash sale gets one about one time
    // in six, so that paid sales of known clients occur too.
    if (aCredit || entre(0, 5) == 0) s.clientId = parmi(clients);
    // At most the total less 1, so a credit sale always leaves something open.
    s.paye = aCredit ? entre(0, s.total - 1) : s.total;
    s.mode = s.paye == 0 ? "Crédit" : "Espèces";
    // The due date runs from three days ago to ten days ahead, so some sales are overdue as soon
    // as they are stored. The other credit sales have none.
    if (aCredit && entre(0, 1)) s.echeance = dateEcheance(jourLocal(maintenant), entre(-3, 10));
    s.origine = entre(0, 3) == 0 ? "facture" : "caisse";
    enregistrerVente(*store, horloge, s);
  }

  std::vector<std::string> idsDe(std::string_view cle) {
    std::vector<std::string> ids;
    for (const Fiche& f : store->page(cle, 0, 1'000'000)) ids.push_back(f.id);
    return ids;
  }

  void annuler() {
    const auto ids = idsDe(cles::ventes);
    // The draw does not leave out sales cancelled earlier, so cancelling the same sale again is
    // part of the sequence.
    if (!ids.empty()) annulerVente(*store, horloge, parmi(ids), "Erreur de saisie");
  }

  void encaisser() {
    const std::string& client = parmi(clients);
    const std::int64_t du = duDuClient(*store, client);
    // Three times out of four a client in debt pays through the normal operation, within what is
    // owed. Otherwise the payment is stored directly, without regard to the debt.
    if (du > 0 && entre(0, 3) > 0) {
      encaisserClient(*store, horloge, client, static_cast<double>(entre(1, du)), "Banque");
      return;
    }
    // A payment beyond the debt, or one already cancelled, as another program may store them.
    Encaissement e;
    e.date = isoUtc(maintenant - entre(0, 5) * 86'400'000);
    e.clientId = client;
    e.montant = entre(1, 5000);
    const Encaissement stocke = enregistrerEncaissement(*store, horloge, e);
    if (entre(0, 2) == 0) {
      Encaissement annule = stocke;
      // Written again under the same id, so the derived table has to withdraw a payment it had
      // already counted.
      annule.annule = true;
      enregistrerFiche(*store, cles::encaissements, versJson(annule));
    }
  }

  void perdre() {
    const std::string& client = parmi(clients);
    if (duDuClient(*store, client) > 0 && entre(0, 1)) {
      passerEnPerte(*store, horloge, client, "Parti sans laisser d'adresse");
    } else {
      // The amount is drawn without looking at the debt and may exceed it; this branch also serves
      // clients who owe nothing.
      enregistrerCreancePerdue(*store, horloge, client, static_cast<double>(entre(1, 3000)),
                               "Accord");
    }
  }

  // Records another program or an old backup may hold: dates out of order or equal, numbers of
  // another shape, members of the wrong type, a client id that is empty.
  void insererEtranges() {
    // Up to 40 days back, yet the record goes in at the head, so stored order and date order part
    // ways.
    const std::int64_t jour = maintenant - entre(0, 40) * 86'400'000;
    const std::string client = entre(0, 4) ? parmi(clients) : "";
    const json lignes = json::array({{{"articleId", nullptr},
                                      {"libelle", entre(0, 1) ? "Ciment « Dangote »" : "riz"},
                                      {"quantite", 2},
                                      {"prixUnitaire", 1250},
                                      {"remise", 0}}});
    // The first counts as 0 in its series, the second has no dash and belongs to none, and the
    // zeros of the third must still give 71. The 900 makes the series jump to 901 at least. Sales
    // and payments draw from the same list, so each can hold the other's prefix.
    const char* numeros[] = {"REC-2025-abc",
                             "REC2025000009",
                             "FAC-2025-00000000000000000000071",
                             "REC-2025-000900",
                             "",
                             "ENC-2025-000004"};
    // A total stored as text reads as 0; with 1000 paid the remainder is then -1000, which must
    // not enter the open credits. One date in six is a bare day, shorter than the usual timestamp.
    json fiche = {{"id", nouvelId()},
                  {"numero", numeros[entre(0, 5)]},
                  {"date", entre(0, 5) ? isoUtc(jour) : jourLocal(jour)},
                  {"clientId", client},
                  {"lignes", lignes},
                  {"total", entre(0, 6) ? json(2500) : json("2500")},
                  {"paye", entre(0, 1) ? 0 : 1000},
                  {"annulee", entre(0, 4) == 0}};
    // A number is not a date, so the sale must be treated as having no due date, in the table as
    // in the list.
    if (entre(0, 3) == 0) fiche["echeance"] = 17;
    enregistrerEnTete(*store, cles::ventes, {fiche});
    enregistrerEnTete(*store, cles::encaissements,
                      {{{"id", nouvelId()},
                        {"numero", numeros[entre(0, 5)]},
                        {"date", isoUtc(jour)},
                        {"clientId", client},
                        {"montant", entre(0, 3) ? json(entre(1, 4000)) : json(-200.4)},
                        {"annule", entre(0, 5) == 0}}});
  }

  // The whole collection written again, as a restore does: in another order, some records left
  // out, or as one raw value whose other elements are not records.
  void restaurer() {
    // parmi returns a reference into a temporary vector. The view is copied before that vector
    // disappears; declaring `cle` as a reference would leave it dangling.
    const std::string_view cle = parmi(
        std::vector<std::string_view>{cles::ventes, cles::encaissements, cles::creancesPerdues});
    std::vector<Fiche> fiches = store->page(cle, 0, 1'000'000);
    std::shuffle(fiches.begin(), fiches.end(), hasard);
    // Taken after the shuffle, so the record left out is a random one.
    if (!fiches.empty() && entre(0, 1)) fiches.erase(fiches.begin());
    if (entre(0, 3) == 0) {
      // The array opens with a number and closes with an object that has no id. Neither is a
      // record, and both must be ignored without losing the records between them.
      std::string texte = "[7";
      for (const Fiche& f : fiches) texte += "," + f.json;
      texte += ",{\"sans\":\"id\"}]";
      // A failed assertion leaves this function but not the test, hence the
      // ASSERT_NO_FATAL_FAILURE around the call in the loop.
      ASSERT_TRUE(store->ecrireTexte(cle, texte));
    } else {
      ASSERT_TRUE(store->remplacerCollection(cle, fiches));
    }
  }

  void verifier(int tour) {
    SCOPED_TRACE("after step " + std::to_string(tour));
    deriverCredit(*store);  // a store opened again keeps its tables once they are declared
    for (const char* table : {kTableVentes, kTableEncaissements, kTableCreances}) {
      // Checked first, because the figures below are read from these tables and would only repeat
      // a difference found here.
      ASSERT_THAT(store->ecartsDerivee(table), testing::IsEmpty()) << table;
    }
    // The store-backed readings first, while the records may still be in the file only.
    const SoldesClients soldes = soldesDuStore(*store, maintenant);
    const auto dus = dusDesClients(*store);
    std::vector<std::string> numeros;
    const std::string date = isoUtc(maintenant);
    // Twenty days ahead, so that the change of year is tried while the old year still runs. The
    // product, 1,728,000,000, fits in a 32-bit int; from 25 days on it would not, and the factor
    // would need a 64-bit type.
    const std::string anneeSuivante = isoUtc(maintenant + 20 * 86'400'000);
    for (const char* origine : {"caisse", "facture"}) {
      numeros.push_back(numeroDeVente(*store, origine, date));
      numeros.push_back(numeroDeVente(*store, origine, anneeSuivante));
      // A date that cannot be read has no obvious year; what matters is that both forms of
      // numeroDeVente settle on the same one.
      numeros.push_back(numeroDeVente(*store, origine, "pas une date"));
    }
    std::vector<std::vector<std::string>> resumes;
    struct Pages {
      std::vector<std::string> ventes;
      std::vector<std::int64_t> nombres;  // nombreLignes as each page gave it
    };
    std::vector<Pages> pages;
    // Words, accents and case, and texts that run from the number into the client's name, from
    // the name into the lines, from one line into the next.
    const std::vector<std::string> recherches = {"",           "riz",      "  Awa ", "ec-2025-00",
                                                 "élodie",     "ÉCRAN",    "zgü",    "0 ibrahim",
                                                 "diallo riz", "kg huile", "0  riz"};
    const char* periodes[] = {"jour", "semaine", "mois", "tout"};
    for (const char* periode : periodes) {
      const auto [debut, fin] = bornesPeriode(periode, maintenant);
      resumes.push_back(decrire(resumeVentes(*store, debut, fin)));
      for (const std::string& recherche : recherches) {
        Pages lues;
        // A random page size moves the page boundaries from step to step, so a record lost or
        // given twice at a boundary can show.
        const std::int64_t parPage = entre(1, 7);
        for (std::int64_t page = 0;; ++page) {
          const PageRegistre p = pageRegistre(*store, debut, fin, recherche, page, parPage);
          // Asserted inside the loop because a page moved back by the reader would be added twice
          // to the result.
          ASSERT_EQ(p.page, page);
          for (const Vente& v : p.ventes) lues.ventes.push_back(versJson(v).dump());
          lues.nombres.push_back(p.nombreLignes);
          // With 10 lines and 4 per page the loop reads pages 0, 1 and 2, as 3 × 4 reaches 10.
          // With no line at all it still reads page 0, so there is always one count to compare.
          if ((page + 1) * parPage >= p.nombreLignes) break;
        }
        // Past the last page, the last one is given.
        EXPECT_EQ(pageRegistre(*store, debut, fin, recherche, 1 << 20, parPage).page,
                  static_cast<std::int64_t>(lues.nombres.size()) - 1);
        pages.push_back(std::move(lues));
      }
    }

    // From here on the whole lists are loaded and the same figures are worked out by the plain
    // rules, which serve as the reference.
    const auto ventes = lireVentes(*store);
    const SoldesClients attendus = soldesClients(*ventes, reglementsEtPertes(*store), maintenant);
    ASSERT_EQ(decrire(soldes), decrire(attendus));
    for (const auto& [id, solde] : attendus) {
      // `at` throws for a client missing from the totals, so an absent entry fails the test
      // instead of reading as 0.
      EXPECT_EQ(dus.at(id), solde.du) << id;
      EXPECT_EQ(duDuClient(*store, id), solde.du) << id;
      const auto seul = soldeDuClient(*store, id, maintenant);
      ASSERT_TRUE(seul.has_value()) << id;
      EXPECT_EQ(decrire(*seul), decrire(solde));
    }
    // The loop looks up just the expected clients; equal sizes show that the store gives no extra
    // one.
    EXPECT_EQ(dus.size(), attendus.size());
    EXPECT_FALSE(soldeDuClient(*store, "inconnu", maintenant).has_value());
    // Walks `numeros` in the order it was filled: per origin, the current date, the later one,
    // then the unreadable one. The two loops must be changed together.
    std::size_t n = 0;
    for (const char* origine : {"caisse", "facture"}) {
      EXPECT_EQ(numeros[n++], numeroDeVente(*ventes, origine, date));
      EXPECT_EQ(numeros[n++], numeroDeVente(*ventes, origine, anneeSuivante));
      EXPECT_EQ(numeros[n++], numeroDeVente(*ventes, origine, "pas une date"));
    }
    const auto paiements = lireEncaissements(*store);
    // r counts periods and p counts period and search pairs, 4 × 11 = 44. Both follow the nesting
    // of the loops that filled `resumes` and `pages`.
    std::size_t r = 0, p = 0;
    for (const char* periode : periodes) {
      const auto [debut, fin] = bornesPeriode(periode, maintenant);
      EXPECT_EQ(resumes[r++], decrire(resumeVentes(*ventes, *paiements, debut, fin))) << periode;
      for (const std::string& recherche : recherches) {
        std::vector<std::string> attendues;
        // The result holds pointers into the list owned by `ventes`, which must stay alive while
        // they are read.
        const auto lignes = ventesDuRegistre(*ventes, *lireClients(*store), debut, fin, recherche);
        for (const Vente* v : lignes) attendues.push_back(versJson(*v).dump());
        const Pages& vues = pages[p++];
        EXPECT_EQ(vues.ventes, attendues) << periode << " « " << recherche << " »";
        // Each page must announce the size of the whole selection, not the number of sales it
        // holds.
        for (std::int64_t nombre : vues.nombres) {
          EXPECT_EQ(nombre, static_cast<std::int64_t>(lignes.size()))
              << periode << " " << recherche;
        }
      }
    }
    // The next numbers of payments and write-offs follow the same rule over every record.
    std::vector<std::string> numerosPaiements, numerosPertes;
    for (const Encaissement& e : *paiements) numerosPaiements.push_back(e.numero);
    for (const CreancePerdue& c : *lireCreancesPerdues(*store)) numerosPertes.push_back(c.numero);
    const int annee = anneeLocale(maintenant);
    // One side takes the largest number from the derived table by its stem, such as "ENC-2026-",
    // and the other goes through the numbers of the whole list.
    EXPECT_EQ(numeroSuivant(*store, kTableEncaissements, "ENC-" + std::to_string(annee) + "-"),
              prochainNumero(numerosPaiements, "ENC", annee));
    EXPECT_EQ(numeroSuivant(*store, kTableCreances, "CPE-" + std::to_string(annee) + "-"),
              prochainNumero(numerosPertes, "CPE", annee));
  }
};

TEST_F(DeriveesVenteTest, LesTablesDeriveesSuiventChaqueEcritureEtDonnentLesChiffresDesRegles) {
  for (int tour = 0; tour < 200; ++tour) {
    // A step of 0 hours is possible and gives several records the same date, where stored order
    // has to decide.
    maintenant += entre(0, 30) * 3'600'000;  // up to 30 hours: the year turns on the way
    // Of ten equal draws, three sell, two take a payment, and cancelling, writing off, inserting
    // odd records, restoring and reopening have one each.
    switch (entre(0, 9)) {
      case 0:
      case 1:
      case 2:
        vendre();
        break;
      case 3:
        annuler();
        break;
      case 4:
      case 5:
        encaisser();
        break;
      case 6:
        perdre();
        break;
      case 7:
        insererEtranges();
        break;
      case 8:
        ASSERT_NO_FATAL_FAILURE(restaurer());
        break;
      default:
        // Opened again: the records stay in the file and are read through the tables.
        store = Store::ouvrir(dossier / "kelvo.sqlite");
        break;
    }
    // Stops at the first step that goes wrong, since later steps would build on the same
    // difference.
    ASSERT_NO_FATAL_FAILURE(verifier(tour));
  }
  // Guards against a sequence that tests almost nothing: sales and odd records come in about 80 of
  // the 200 steps, and restores take away only a few.
  EXPECT_GT(store->compter(cles::ventes), 50u);
}

}  // namespace
}  // namespace kelvo
