/*
 * Exercises the client file, its payments and write-offs, the balances computed from them, and the
 * screen, action and document routes built on top. Some tests pass sales and payments as plain
 * values straight to the balance functions. The others write to a real store in a temporary folder
 * and read the result back through the module, its routes and the activity log. The clock is fixed
 * and the time zone is set for each test, so due dates, days late and yearly numbers come out the
 * same on any machine. Collections and the log read newest first, which is why indexes in the
 * checks run backwards from the order of the calls.
 */
#include "vente/clients.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Noon in Niamey on a calendar day of 2025 (the tests run with TZ set for the scope).
std::int64_t midi(int mois, int jour, int annee = 2025) {
  // The arguments change order here: month and day first for the caller, year first for
  // instantLocal. The result depends on the process time zone, so a time zone override has to be
  // alive when this is called.
  return instantLocal(annee, mois, jour, 12, 0, 0);
}

// Builds a sale in memory for soldesClients without touching the store. When no echeance is passed
// it stays empty, which is how tests reach the rule of 7 days after the sale.
Vente vente(std::string id, std::optional<std::string> clientId, std::string date,
            std::int64_t total, std::int64_t paye, std::optional<std::string> echeance = {},
            bool annulee = false) {
  Vente v;
  v.id = std::move(id);
  v.numero = "REC-2025-" + v.id;
  v.clientId = std::move(clientId);
  v.date = std::move(date);
  v.total = total;
  v.paye = paye;
  v.echeance = std::move(echeance);
  v.annulee = annulee;
  return v;
}

// Builds a payment with no date, no number and the default mode. The id is derived from the client
// and the amount, so two payments alike in both share one id.
Encaissement paiement(std::string clientId, std::int64_t montant, bool annule = false) {
  Encaissement e;
  // The id has to be composed before clientId is moved from on the next step; swapped, it would be
  // built from a moved-from string.
  e.id = "p-" + clientId + std::to_string(montant);
  e.clientId = std::move(clientId);
  e.montant = montant;
  e.annule = annule;
  return e;
}

// Turns a business refusal into its sentence so that a test can compare it directly. An exception
// that is not an ErreurMetier passes through and fails the test, and a call that goes through
// gives a marker that no expected sentence equals.
template <class F>
std::string refus(F&& f) {
  try {
    f();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  return "(accepté)";
}

// Member order matters. The time zone is set before horloge is initialised, because midi computes
// a local time, and the folder exists before the store opens its file there. Destruction runs in
// reverse, so the store closes before the folder object goes.
class ClientsTest : public ::testing::Test {
 protected:
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  Horloge horloge = horlogeFixe(midi(3, 10));

  Client client(const std::string& nom, double plafond = 0) {
    // Goes through the real save, so each call also takes the next code and adds a line to the
    // log. Tests that compare the log or the codes must count these calls.
    return enregistrerClient(*store, horloge, {{"nom", nom}, {"plafond", plafond}});
  }
  // A sale record as the register stores it (the fields this module reads, and a line).
  void stockerVente(const std::string& id, const std::string& clientId, std::int64_t ms,
                    std::int64_t total, std::int64_t paye, bool annulee = false) {
    // Written straight to the collection, without going through the sales code. The due date is 7
    // days after the local day of the sale: one made on 1 March is due on 2025-03-08.
    const json fiche = {{"id", id},
                        {"numero", "REC-2025-" + id},
                        {"date", isoUtc(ms)},
                        {"clientId", clientId},
                        {"lignes", json::array({{{"articleId", nullptr},
                                                 {"libelle", "Réparation"},
                                                 {"quantite", 1},
                                                 {"prixUnitaire", total},
                                                 {"remise", 0}}})},
                        {"remise", 0},
                        {"total", total},
                        {"paye", paye},
                        {"mode", paye == 0 ? "Crédit" : "Espèces"},
                        {"echeance", dateEcheance(jourLocal(ms), 7)},
                        {"annulee", annulee}};
    enregistrerEnTete(*store, cles::ventes, {fiche});
  }
  std::int64_t du(const std::string& clientId) {
    // Reads the balance through the derived tables at the fixture's clock, not through
    // soldesClients, so the tests that store records cover that path. A client without a balance
    // gives 0.
    return duDe(soldesDuStore(*store, horloge.maintenantMs()), clientId);
  }
  json appeler(const std::map<std::string, Route, std::less<>>& table, const std::string& nom,
               const json& arguments) {
    // Runs the handler directly: the route's module and permission are not looked at here, which
    // is why another test checks those fields. An unknown route name throws from at().
    Contexte ctx{*store, horloge, ""};
    return table.at(nom).traiter(ctx, arguments);
  }
  json journal() const { return lireCollection(*store, cles::journal); }
};

// ---- records ---------------------------------------------------------------------------------

TEST(LectureClients, MembresInconnusGardesEtTypesFauxParDefaut) {
  // The name is a number and the ceiling a text, to show that a member of the wrong type falls
  // back to its default while the rest of the record is still read.
  const json fiche = {{"id", "c1"},        {"code", "CLI-0003"},    {"nom", 12},
                      {"telephone", "90"}, {"plafond", "beaucoup"}, {"couleur", "bleu"}};
  const Client c = lireClient(fiche);
  EXPECT_EQ(c.nom, "");
  EXPECT_EQ(c.plafond, 0);
  const json relu = versJson(c);
  // The unknown member survives the round trip because the reader puts it in autres and the writer
  // gives it back. Losing it would erase data on the next save of the record.
  EXPECT_EQ(relu["couleur"], "bleu");
  EXPECT_EQ(relu["telephone"], "90");
  EXPECT_EQ(relu["plafond"], 0);
  EXPECT_EQ(relu["adresse"], "");

  const Encaissement e = lireEncaissement(
      {{"id", "e1"}, {"montant", 4999.5}, {"annule", "oui"}, {"canal", "guichet"}});
  // Amounts are rounded to the franc on reading: 4999.5 becomes 5000.
  EXPECT_EQ(e.montant, 5000);
  EXPECT_EQ(e.mode, "Espèces");
  EXPECT_FALSE(e.annule) << "only a true boolean cancels a payment";
  EXPECT_EQ(versJson(e)["canal"], "guichet");

  const CreancePerdue p = lireCreancePerdue({{"id", "x"}, {"montant", nullptr}, {"lot", 3}});
  // A null amount reads as 0 instead of failing, since the reading of stored records has to be
  // tolerant.
  EXPECT_EQ(p.montant, 0);
  EXPECT_EQ(versJson(p)["lot"], 3);
}

// ---- client file -----------------------------------------------------------------------------

TEST_F(ClientsTest, NomObligatoireEtUniqueSansCasseNiEspaces) {
  const Client awa = client("Awa Diallo");
  struct Cas {
    json fiche;
    const char* message;
  };
  // The second case mixes ordinary spaces with a no-break space, which trimming has to remove as
  // well for the name to count as empty. The last one has no name member at all and gets the same
  // sentence.
  const std::vector<Cas> cas{
      {{{"nom", ""}}, "Le nom du client est obligatoire."},
      {{{"nom", "  \u00a0 "}}, "Le nom du client est obligatoire."},
      {{{"nom", "awa diallo"}}, "Un client porte déjà ce nom."},
      {{{"nom", "  AWA DIALLO  "}}, "Un client porte déjà ce nom."},
      {json::object(), "Le nom du client est obligatoire."},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(refus([&] { enregistrerClient(*store, horloge, c.fiche); }), c.message)
        << c.fiche.dump();
  }
  // Another client cannot take the name either, but the client itself keeps it on an edit.
  const Client moussa = client("Moussa");
  // The name also differs by case and a trailing space, so the comparison with the other records
  // uses the same trimmed, lower-cased form on an edit as on a creation.
  EXPECT_EQ(refus([&] {
              enregistrerClient(*store, horloge, {{"id", moussa.id}, {"nom", "Awa diallo "}});
            }),
            "Un client porte déjà ce nom.");
  // The search for duplicates has to leave out the record being edited, otherwise a client could
  // not be saved again under its own name.
  const Client edite = enregistrerClient(
      *store, horloge, {{"id", awa.id}, {"nom", " Awa Diallo"}, {"adresse", "Tillabéri"}});
  EXPECT_EQ(edite.nom, "Awa Diallo");
  // Two clients, Awa and Moussa: the refused saves added nothing and the edit did not create a
  // third.
  EXPECT_EQ(lireClients(*store)->size(), 2u);
}

TEST_F(ClientsTest, CreationEnTeteEditionEnPlaceEtJournal) {
  const Client a = enregistrerClient(
      *store, horloge, {{"nom", "  Awa  "}, {"telephone", "+227 90"}, {"plafond", -500}});
  EXPECT_EQ(a.code, "CLI-0001");
  EXPECT_EQ(a.nom, "Awa");
  EXPECT_EQ(a.plafond, 0) << "a negative ceiling is stored as 0";
  EXPECT_EQ(a.creeLe, isoUtc(horloge.maintenantMs()));
  EXPECT_EQ(a.id.size(), 36u);
  const Client b = client("Bako");
  EXPECT_EQ(b.code, "CLI-0002");

  // A later clock makes the check on creeLe meaningful: if an edit stamped the date again, it
  // would read 1 April instead of 10 March.
  Horloge plusTard = horlogeFixe(midi(4, 1));
  const Client edite = enregistrerClient(
      *store, plusTard, {{"id", a.id}, {"nom", "Awa"}, {"plafond", 20000}, {"zone", "Nord"}});
  // The stored code stays although the sent record carries none; an edit does not take a new
  // number.
  EXPECT_EQ(edite.code, "CLI-0001");
  EXPECT_EQ(edite.creeLe, a.creeLe);
  EXPECT_EQ(edite.telephone, "+227 90") << "fields not sent are kept";
  const auto liste = lireClients(*store);
  ASSERT_EQ(liste->size(), 2u);
  EXPECT_EQ((*liste)[0].id, b.id) << "newest first";
  EXPECT_EQ((*liste)[1].id, a.id) << "an edited client keeps its place";
  EXPECT_EQ((*liste)[1].plafond, 20000);
  // A member the program does not know, sent with an edit, reaches the stored record and comes
  // back when it is written out.
  EXPECT_EQ(versJson((*liste)[1])["zone"], "Nord");

  const json j = journal();
  // One line for each of the three saves, newest first: the edit at 0, the creation of Bako at 1
  // and that of Awa at 2.
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[0]["action"], "client_modifie");
  EXPECT_EQ(j[0]["detail"], "CLI-0001 Awa");
  EXPECT_EQ(j[2]["action"], "client_cree");
  EXPECT_EQ(j[1]["detail"], "CLI-0002 Bako");
}

TEST_F(ClientsTest, CodesSuiventLePlusGrandMemeImporte) {
  // A client created by the phone import, stored by that import with its own code.
  enregistrerEnTete(*store, cles::clients,
                    {{{"id", "tel"},
                      {"code", "CLI-0007"},
                      {"nom", "Ibrahim"},
                      {"note", "Créé depuis le téléphone"}}});
  // The next code follows the highest one stored, not the number of clients: with a single client
  // coded 7 the next is 8, where a count would give 2.
  EXPECT_EQ(client("Zara").code, "CLI-0008");
  // An id that is not stored creates a client instead of editing nothing.
  EXPECT_EQ(enregistrerClient(*store, horloge, {{"id", "inconnu"}, {"nom", "Fati"}}).code,
            "CLI-0009");
}

TEST_F(ClientsTest, EcritureRefuseeLeveLErreurDeStockage) {
  client("Awa");
  // The store is closed before the permission changes and opened again afterwards, because
  // read-only mode is being tested as a state found on opening.
  store.reset();
  std::filesystem::permissions(dossier / "kelvo.sqlite", std::filesystem::perms::owner_read);
  store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Stops the test if the store can still write, since the refusals expected below would then have
  // no cause.
  ASSERT_TRUE(store->lectureSeule());
  EXPECT_THROW(client("Bako"), ErreurStockage);
  // The amount and the reason are valid, so the storage is the one thing left to refuse. Reading
  // the clients still works on a read-only store, which is how the id is obtained.
  EXPECT_THROW(
      enregistrerCreancePerdue(*store, horloge, lireClients(*store)->front().id, 10, "Parti"),
      ErreurStockage);
}

// ---- payments and write-offs -------------------------------------------------------------------

TEST_F(ClientsTest, EncaissementNumeroteParAnneeDeSaDate) {
  // Neither refusal uses up a number: the first accepted payment below still gets 000001.
  EXPECT_EQ(refus([&] { enregistrerEncaissement(*store, horloge, paiement("c", 0)); }),
            "Le montant doit être supérieur à zéro.");
  EXPECT_EQ(refus([&] { enregistrerEncaissement(*store, horloge, paiement("c", -5)); }),
            "Le montant doit être supérieur à zéro.");
  // Given as cancelled on purpose, to show that a new payment is stored as not cancelled whatever
  // the caller passes.
  Encaissement premier = paiement("c", 5000, true);
  premier.date = isoUtc(midi(3, 9));
  premier.note = "";
  const Encaissement e1 = enregistrerEncaissement(*store, horloge, premier);
  EXPECT_EQ(e1.numero, "ENC-2025-000001");
  EXPECT_FALSE(e1.annule) << "stored false whatever was given";
  EXPECT_EQ(e1.id.size(), 36u);
  // This payment has no date of its own and is numbered in the 2025 series, the year of the fixed
  // clock.
  EXPECT_EQ(enregistrerEncaissement(*store, horloge, paiement("c", 100)).numero, "ENC-2025-000002");
  Encaissement ancien = paiement("c", 200);
  ancien.date = isoUtc(midi(6, 1, 2024));
  // Each year has its own series: a payment dated 2024 starts at 000001 although two payments of
  // 2025 are already stored.
  EXPECT_EQ(enregistrerEncaissement(*store, horloge, ancien).numero, "ENC-2024-000001");
  // 00:30 on New Year's Day in Niamey is still the last day of 2024 in UTC.
  Encaissement nouvelAn = paiement("c", 300);
  nouvelAn.date = isoUtc(instantLocal(2025, 1, 1, 0, 30, 0));
  // Guards the premise of the next check: the stored UTC text has to begin with 2024 for the test
  // to tell the local year from the UTC one.
  ASSERT_EQ(nouvelAn.date.substr(0, 4), "2024");
  // The year is that of the local day, so the number is the third of 2025. Taking the first four
  // characters of the date would have given the second number of 2024.
  EXPECT_EQ(enregistrerEncaissement(*store, horloge, nouvelAn).numero, "ENC-2025-000003");

  const auto liste = lireEncaissements(*store);
  ASSERT_EQ(liste->size(), 4u);
  // Newest means last stored, not latest date: the payment dated 2024 was stored third and sits at
  // index 1.
  EXPECT_EQ((*liste)[3].id, e1.id) << "newest first";
  EXPECT_EQ((*liste)[0].date, nouvelAn.date) << "the given date is kept";
  EXPECT_EQ(journal()[3]["action"], "encaissement");
  EXPECT_EQ(journal()[3]["detail"], "ENC-2025-000001 5000 F");
}

TEST_F(ClientsTest, CreancePerdueRefusEtEnregistrement) {
  struct Cas {
    double montant;
    const char* motif;
    const char* message;
  };
  // 0.4 is positive but rounds to 0 francs, so the amount has to be tested after rounding. A
  // reason made of spaces is trimmed first and refused like an empty one.
  for (const Cas& c : std::vector<Cas>{{0, "Parti", "Indiquez un montant."},
                                       {-10, "Parti", "Indiquez un montant."},
                                       {0.4, "Parti", "Indiquez un montant."},
                                       {100, "  ", "Indiquez le motif."},
                                       {100, "", "Indiquez le motif."}}) {
    EXPECT_EQ(refus([&] { enregistrerCreancePerdue(*store, horloge, "c", c.montant, c.motif); }),
              c.message)
        << c.montant << " " << c.motif;
  }
  EXPECT_TRUE(lireCreancesPerdues(*store)->empty());
  // 3999.5 rounds to 4000 and the reason loses its outer spaces. The number is still the first of
  // its series because the refused calls took none.
  const CreancePerdue p = enregistrerCreancePerdue(*store, horloge, "c", 3999.5, "  Parti  ");
  EXPECT_EQ(p.numero, "CPE-2025-000001");
  EXPECT_EQ(p.montant, 4000);
  EXPECT_EQ(p.motif, "Parti");
  EXPECT_EQ(p.date, isoUtc(horloge.maintenantMs()));
  EXPECT_EQ(enregistrerCreancePerdue(*store, horloge, "d", 1, "x").numero, "CPE-2025-000002");
  EXPECT_EQ(lireCreancesPerdues(*store)->front().clientId, "d");
}

TEST_F(ClientsTest, ReglementsPuisPertesCommePaiements) {
  enregistrerEncaissement(*store, horloge, paiement("a", 100));
  enregistrerEncaissement(*store, horloge, paiement("b", 200));
  const CreancePerdue p = enregistrerCreancePerdue(*store, horloge, "a", 300, "Décédé");
  const auto liste = reglementsEtPertes(*store);
  // The write-off was made last but comes third: the payments go first, in stored order (200 then
  // 100), and the write-offs follow without any sort by date.
  ASSERT_EQ(liste.size(), 3u);
  EXPECT_EQ(liste[0].montant, 200);
  EXPECT_EQ(liste[1].montant, 100);
  EXPECT_EQ(liste[2].id, p.id);
  EXPECT_EQ(liste[2].numero, p.numero);
  EXPECT_EQ(liste[2].date, p.date);
  EXPECT_EQ(liste[2].clientId, "a");
  // Presenting the write-off as a payment that is not cancelled is what lets soldesClients deduct
  // it from the debt with no rule of its own.
  EXPECT_EQ(liste[2].montant, 300);
  EXPECT_EQ(liste[2].mode, "Espèces");
  EXPECT_EQ(liste[2].note, "Décédé");
  EXPECT_FALSE(liste[2].annule);
}

// ---- balances ----------------------------------------------------------------------------------

TEST_F(ClientsTest, LePaiementSoldeDAbordLaPlusAncienneDette) {
  const std::string premiere = isoUtc(midi(3, 1));
  const std::string seconde = isoUtc(midi(3, 5));
  // Newest first, as stored; the payment is older than the second sale and still settles it last.
  const ListeVentes ventes{vente("v2", "a", seconde, 6000, 0, "2025-03-12"),
                           vente("v1", "a", premiere, 10000, 0, "2025-03-08")};
  // The 12000 paid cover the 10000 of v1 first, and the 2000 left go to v2, which keeps 6000 -
  // 2000 = 4000. The list is passed newest first, so the settling has to work from its end or sort
  // by date.
  const auto soldes = soldesClients(ventes, {paiement("a", 12000)}, midi(3, 10));
  const SoldeClient& s = soldes.at("a");
  EXPECT_EQ(s.du, 4000);
  ASSERT_EQ(s.ventesOuvertes.size(), 1u);
  EXPECT_EQ(s.ventesOuvertes[0].venteId, "v2");
  EXPECT_EQ(s.ventesOuvertes[0].reste, 4000);
  // The oldest sale and the due date are those of the first sale still open, not of the client's
  // first sale. The due date of 12 March is after 10 March, so the delay is 0 and not a negative
  // number.
  EXPECT_EQ(s.plusAncienne, seconde);
  EXPECT_EQ(s.echeance, "2025-03-12");
  EXPECT_EQ(s.joursRetard, 0);
}

TEST_F(ClientsTest, EcheanceSeptJoursApresLeJourLocalEtJoursDeRetard) {
  // 1 March at 00:30 in Niamey is still 28 February in UTC.
  const std::string date = isoUtc(instantLocal(2025, 3, 1, 0, 30, 0));
  ASSERT_EQ(date.substr(0, 10), "2025-02-28");
  // No due date is given, so it is computed: local day 1 March plus 7 gives 8 March. Starting from
  // the UTC day, 28 February, would give 7 March.
  const ListeVentes ventes{vente("v", "a", date, 5000, 1000)};
  struct Cas {
    std::int64_t maintenant;
    std::int64_t retard;
  };
  // The due day itself is not late, and the delay goes up at local midnight: 00:05 on 9 March
  // counts 1 although it is still 8 March in UTC. The hour does not matter, as noon and 23:59 on
  // 10 March both count 2.
  for (const Cas& c : std::vector<Cas>{{midi(3, 8), 0},
                                       {instantLocal(2025, 3, 9, 0, 5, 0), 1},
                                       {midi(3, 10), 2},
                                       {instantLocal(2025, 3, 10, 23, 59, 0), 2}}) {
    const SoldeClient s = soldesClients(ventes, {}, c.maintenant).at("a");
    EXPECT_EQ(s.echeance, "2025-03-08");
    EXPECT_EQ(s.du, 4000);
    EXPECT_EQ(s.joursRetard, c.retard) << isoUtc(c.maintenant);
  }
}

TEST_F(ClientsTest, VentesEtPaiementsQuiNeComptentPas) {
  const std::string d = isoUtc(midi(3, 1));
  // One sale for each reason to be left out: no client, fully paid, cancelled. The cancelled one
  // is the earliest and has the earliest due date, so counting it by mistake would show in
  // plusAncienne as well as in the amount.
  const ListeVentes ventes{
      vente("comptant", std::nullopt, d, 5000, 0),
      vente("payee", "a", d, 5000, 5000),
      vente("annulee", "a", isoUtc(midi(2, 20)), 7000, 0, "2025-02-27", true),
      vente("ouverte", "a", d, 3000, 1000, "2025-03-08"),
  };
  const auto soldes = soldesClients(ventes, {paiement("a", 500, true)}, midi(3, 10));
  ASSERT_EQ(soldes.size(), 1u) << "no balance for a walk-in sale";
  // 3000 - 1000 paid at the sale leaves 2000. The cancelled payment of 500 would have brought it
  // down to 1500.
  EXPECT_EQ(soldes.at("a").du, 2000);
  EXPECT_EQ(soldes.at("a").plusAncienne, d) << "the cancelled sale is no longer the oldest";
}

TEST_F(ClientsTest, PaiementDUneVenteAnnuleeReporteSurLesAutres) {
  const ListeVentes avant{vente("v2", "a", isoUtc(midi(3, 4)), 8000, 0),
                          vente("v1", "a", isoUtc(midi(3, 1)), 5000, 0)};
  const std::vector<Encaissement> paye{paiement("a", 5000)};
  // The 5000 settle v1 exactly, and v2 stays whole at 8000.
  EXPECT_EQ(soldesClients(avant, paye, midi(3, 10)).at("a").du, 8000);
  ListeVentes apres = avant;
  apres[1].annulee = true;
  // A payment is not tied to a sale; the allocation is worked out anew on each call. With v1
  // cancelled, the same 5000 go to v2 and leave 8000 - 5000 = 3000.
  const SoldeClient s = soldesClients(apres, paye, midi(3, 10)).at("a");
  EXPECT_EQ(s.du, 3000);
  ASSERT_EQ(s.ventesOuvertes.size(), 1u);
  EXPECT_EQ(s.ventesOuvertes[0].venteId, "v2");
}

TEST_F(ClientsTest, ExcedentDePaiementIgnore) {
  const ListeVentes ventes{vente("v", "a", isoUtc(midi(3, 1)), 5000, 0)};
  // Client a pays 4000 more than its sale, and client b pays without having a sale. Both still get
  // an entry, with nothing owed and no dates, so a caller must not take presence in the map for a
  // debt.
  const auto soldes = soldesClients(ventes, {paiement("a", 9000), paiement("b", 100)}, midi(3, 10));
  for (const char* id : {"a", "b"}) {
    const SoldeClient& s = soldes.at(id);
    EXPECT_EQ(s.du, 0) << id;
    EXPECT_TRUE(s.ventesOuvertes.empty()) << id;
    EXPECT_FALSE(s.echeance) << id;
    EXPECT_FALSE(s.plusAncienne) << id;
    EXPECT_EQ(s.joursRetard, 0) << id;
  }
  // The excess is not a credit for the next sale.
  ListeVentes suite = ventes;
  suite.push_front(vente("w", "a", isoUtc(midi(3, 9)), 7000, 0));
  // The 9000 are spread over both sales: 5000 to v, then 4000 to w, which keeps 7000 - 4000 =
  // 3000.
  EXPECT_EQ(soldesClients(suite, {paiement("a", 9000)}, midi(3, 10)).at("a").du, 3000);
}

TEST(Plafond, DepassementSeulementAuDessusDuPlafond) {
  Client c;
  struct Cas {
    double plafond;
    double du;
    double montant;
    bool depasse;
  };
  // Reaching the ceiling is allowed and passing it is not: 15000 + 5000 equals 20000 and goes
  // through, one franc more does not. A ceiling of 0 means none, hence false in the last case with
  // huge amounts.
  for (const Cas& k : std::vector<Cas>{{20000, 15000, 5000, false},
                                       {20000, 15000, 5001, true},
                                       {50000, 45000, 6000, true},
                                       {50000, 45000, 5000, false},
                                       {0, 1e9, 1e9, false}}) {
    c.plafond = k.plafond;
    EXPECT_EQ(depassePlafond(&c, k.du, k.montant), k.depasse)
        << k.plafond << " " << k.du << " " << k.montant;
  }
  // A sale without a client has no ceiling to compare with, so a null pointer gives false and is
  // not dereferenced.
  EXPECT_FALSE(depassePlafond(nullptr, 1e9, 1e9));
}

// ---- the screen's rules ------------------------------------------------------------------------

TEST_F(ClientsTest, EncaissementDuDialogueLimiteAuReste) {
  const Client a = client("Awa");
  stockerVente("v1", a.id, midi(3, 1), 10000, 0);
  EXPECT_EQ(refus([&] { encaisserClient(*store, horloge, a.id, 10001, "Espèces"); }),
            kMessageMontantSuperieurAuDu);
  // Rounded to 0 before the checks, so the sentence is the one for a zero amount.
  EXPECT_EQ(refus([&] { encaisserClient(*store, horloge, a.id, 0.4, "Espèces"); }),
            "Le montant doit être supérieur à zéro.");
  // An unknown client owes 0, so a positive amount is above its debt: the refusal speaks of the
  // amount, not of the client.
  EXPECT_EQ(refus([&] { encaisserClient(*store, horloge, "personne", 10, "Espèces"); }),
            kMessageMontantSuperieurAuDu);
  // 5999.6 is stored as 6000, and the debt falls from 10000 to 4000.
  const Encaissement e = encaisserClient(*store, horloge, a.id, 5999.6, "Mobile money");
  EXPECT_EQ(e.montant, 6000);
  EXPECT_EQ(e.mode, "Mobile money");
  EXPECT_EQ(e.date, isoUtc(horloge.maintenantMs()));
  EXPECT_EQ(e.note, "");
  EXPECT_EQ(du(a.id), 4000);
  // The amount is exactly what is owed and would be accepted, so the mode alone causes the
  // refusal. The same amount goes through below with a known mode.
  EXPECT_EQ(refus([&] { encaisserClient(*store, horloge, a.id, 4000, "Carte"); }),
            kMessageModeEncaissement);
  EXPECT_EQ(du(a.id), 4000);
  EXPECT_EQ(encaisserClient(*store, horloge, a.id, 4000, "Banque").mode, "Banque");
  EXPECT_EQ(du(a.id), 0);
}

// The dialog offers three modes and no other: any other mode sent is refused with its sentence
// before anything is written, the payment and the activity log alike; a body without a mode is
// the dialog's first choice.
TEST_F(ClientsTest, UnModeQueLeDialogueNOffrePasEstRefuseSansRienEcrire) {
  Routes routes;
  enregistrerRoutesClients(routes);
  const Client a = client("Awa");
  stockerVente("v1", a.id, midi(3, 1), 10000, 0);
  // Copied after the client and the sale are in place, so a difference found in the loop can come
  // from the refused calls alone.
  const std::vector<Fiche> paiements = store->fiches(cles::encaissements);
  const std::vector<Fiche> entrees = store->fiches(cles::journal);
  // Modes are compared exactly, with no trimming and no change of case. "Crédit" is a mode the
  // sale records here use but not a way to settle a debt, and values that are not texts get the
  // same refusal instead of a type error.
  for (const json& mode : {json("inconnu-999"), json(42), json("Crédit"), json(""), json("espèces"),
                           json(" Banque"), json::array({"Banque"}), json::object(), json(true)}) {
    SCOPED_TRACE(mode.dump());
    EXPECT_EQ(refus([&] {
                appeler(routes.actions, "enregistrerEncaissement",
                        {{"clientId", a.id}, {"montant", 1000}, {"mode", mode}});
              }),
              "Mode de paiement inconnu.");
    EXPECT_EQ(store->fiches(cles::encaissements), paiements);
    EXPECT_EQ(store->fiches(cles::journal), entrees);
  }
  EXPECT_EQ(du(a.id), 10000);
  // A missing mode and a null one are treated alike. Each body pays 1000, hence the 8000 left of
  // 10000.
  for (const json& corps : {json{{"clientId", a.id}, {"montant", 1000}},
                            json{{"clientId", a.id}, {"montant", 1000}, {"mode", nullptr}}}) {
    EXPECT_EQ(appeler(routes.actions, "enregistrerEncaissement", corps)["encaissement"]["mode"],
              "Espèces");
  }
  EXPECT_EQ(du(a.id), 8000);
}

TEST_F(ClientsTest, LaPerteEffaceLeReste) {
  const Client a = client("Awa");
  stockerVente("v1", a.id, midi(3, 1), 10000, 2000);
  encaisserClient(*store, horloge, a.id, 3000, "Espèces");
  // The amount is not passed but read from the balance: 10000 - 2000 paid at the sale - 3000 paid
  // since = 5000.
  const CreancePerdue p = passerEnPerte(*store, horloge, a.id, "Parti au Nigeria");
  EXPECT_EQ(p.montant, 5000) << "the whole current debt";
  EXPECT_EQ(p.clientId, a.id);
  EXPECT_EQ(du(a.id), 0);
  // Nothing is owed any more, so the amount to write off is 0 and the ordinary refusal of an empty
  // amount applies. Writing off twice therefore leaves a single record.
  EXPECT_EQ(refus([&] { passerEnPerte(*store, horloge, a.id, "encore"); }), "Indiquez un montant.");
  EXPECT_EQ(lireEncaissements(*store)->size(), 1u) << "a write-off is not a payment record";
}

TEST_F(ClientsTest, ListeChercheeFiltreeEtOrdonnee) {
  std::vector<Client> clients(5);
  const char* noms[] = {"Awa", "Bako", "Chaibou", "Djibo", "Fati"};
  // The vector has its final size before the rows are built. The rows keep pointers into it, so
  // adding clients while rows are in use could leave them dangling.
  for (int i = 0; i < 5; ++i) {
    clients[i].id = noms[i];
    clients[i].nom = noms[i];
    clients[i].code = "CLI-000" + std::to_string(i + 1);
  }
  clients[3].telephone = "+227 96 11";
  SoldesClients soldes;
  // The values follow the member order of SoldeClient: client, amount owed, oldest sale, due date,
  // days late, open sales. Fati gets no entry on purpose and has to be listed as owing 0.
  soldes["Awa"] = {"Awa", 1000, {}, "2025-03-20", 0, {}};
  soldes["Bako"] = {"Bako", 500, {}, "2025-03-01", 9, {}};
  soldes["Chaibou"] = {"Chaibou", 8000, {}, "2025-03-05", 5, {}};
  soldes["Djibo"] = {"Djibo", 3000, {}, "2025-03-20", 0, {}};
  auto noms_de = [](const std::vector<LigneClient>& lignes) {
    std::vector<std::string> n;
    for (const LigneClient& l : lignes) n.push_back(l.client->nom);
    return n;
  };
  using V = std::vector<std::string>;
  struct Cas {
    const char* recherche;
    const char* filtre;
    V attendu;
  };
  // Days late come before the amount: Bako, 9 days late for 500, precedes Chaibou, 5 days late for
  // 8000. Without delay the larger debt goes first, Djibo then Awa. An unrecognised filter keeps
  // all the rows, and the search looks in the phone and the code as well as the name.
  for (const Cas& c : std::vector<Cas>{
           {"", "tous", V{"Bako", "Chaibou", "Djibo", "Awa", "Fati"}},
           {"", "", V{"Bako", "Chaibou", "Djibo", "Awa", "Fati"}},
           {"", "credit", V{"Bako", "Chaibou", "Djibo", "Awa"}},
           {"", "retard", V{"Bako", "Chaibou"}},
           {"  AWA ", "tous", V{"Awa"}},
           {"96 11", "tous", V{"Djibo"}},
           {"cli-0005", "tous", V{"Fati"}},
           {"a", "retard", V{"Bako", "Chaibou"}},
           {"zz", "tous", V{}},
       }) {
    EXPECT_EQ(noms_de(lignesClients(clients, soldes, c.recherche, c.filtre)), c.attendu)
        << "'" << c.recherche << "' " << c.filtre;
  }
  // Equal rows keep the stored order.
  soldes["Djibo"].du = 1000;
  // Djibo now owes 1000 like Awa, and neither is late. Awa is stored first, so it takes index 2,
  // right after the two late clients; an unstable sort could swap them.
  EXPECT_EQ(noms_de(lignesClients(clients, soldes, "", "credit"))[2], "Awa");
}

// ---- routes ------------------------------------------------------------------------------------

TEST_F(ClientsTest, RoutesDuModuleEtDroitDAnnuler) {
  Routes routes;
  enregistrerRoutesClients(routes);
  // Walks over whatever the module registers, so a new route outside the module "clients", or with
  // a permission of its own, fails here until the rule is updated.
  for (const auto* table : {&routes.ecrans, &routes.actions, &routes.documents}) {
    for (const auto& [nom, route] : *table) {
      EXPECT_EQ(route.module, "clients") << nom;
      EXPECT_FALSE(route.horsConnexion) << nom;
      EXPECT_EQ(route.permission, nom == "enregistrerCreancePerdue" ? "annuler" : "") << nom;
    }
  }
  // The loop above would pass on empty tables; these checks make sure the routes are really
  // registered.
  EXPECT_EQ(routes.actions.count("enregistrerCreancePerdue"), 1u);
  EXPECT_EQ(routes.documents.count("releve"), 1u);
  EXPECT_EQ(routes.documents.count("recuEncaissement"), 1u);
  EXPECT_EQ(routes.ecrans.count("clients"), 1u);
}

// The receipt of a payment is built from the stored payment: its number and date, the client,
// the amount and mode, and what the client owed once it was made, handed over as a "Reçu" with
// the payment's number.
TEST_F(ClientsTest, LeRecuDUnPaiementVientDuPaiementEnregistre) {
  Routes routes;
  enregistrerRoutesClients(routes);
  ASSERT_TRUE(ecrireValeur(*store, cles::structure, {{"nom", "Boutique Awa"}}));
  // The angle brackets in the name test that the receipt escapes what it inserts into the HTML.
  const Client a = client("Issa <Oumarou>");
  const Client b = client("Bako");
  // Client a owes 10000 + (3000 - 1000) = 12000, so paying 4500 leaves the 7500 expected on the
  // receipt. The sale of client b is there to be left out.
  stockerVente("v1", a.id, midi(3, 1), 10000, 0);
  stockerVente("v2", a.id, midi(3, 4), 3000, 1000);
  stockerVente("v3", b.id, midi(3, 4), 9000, 0);
  const json enc = appeler(routes.actions, "enregistrerEncaissement",
                           {{"clientId", a.id}, {"montant", 4500}, {"mode", "Mobile money"}});
  const json doc = appeler(routes.documents, "recuEncaissement",
                           {{"encaissementId", enc["encaissement"]["id"]}});
  EXPECT_EQ(doc["reference"], "ENC-2025-000001");
  EXPECT_EQ(doc["kind"], "Reçu");
  const std::string html = doc["html"];
  std::size_t depuis = 0;
  for (const std::string morceau :
       {"<title>Reçu de paiement ENC-2025-000001</title>", "@page{size:80mm",
        "<h1>Boutique Awa</h1>", "Reçu n° <b>ENC-2025-000001</b>", "10/03/2025 12:00",
        "Client : Issa &lt;Oumarou&gt; · CLI-0001", "Payé (Mobile money)", "4\u202F500 FCFA",
        "Reste dû", "7\u202F500 FCFA"}) {
    SCOPED_TRACE(morceau);
    // Searching from the position of the previous fragment checks the order on the page too: a
    // fragment that exists only higher up is not found. The amounts use a narrow no-break space
    // between thousands, so an ordinary space in the expected text would not match.
    const std::size_t ici = html.find(morceau, depuis);
    ASSERT_NE(ici, std::string::npos);
    depuis = ici;
  }
  EXPECT_EQ(html.find("<Oumarou>"), std::string::npos);
  EXPECT_EQ(html.find("9\u202F000"), std::string::npos) << "another client's debt";
}

// What remains due on a receipt is the debt once the payment was made: a reprint shows the same
// after later sales, payments and write-offs, while earlier ones and a cancelled sale count as
// the balances count them.
TEST_F(ClientsTest, LeResteDuDuRecuEstCeluiDApresLePaiement) {
  Routes routes;
  enregistrerRoutesClients(routes);
  const Client a = client("Awa");
  // Reads the payment back from the store by its id, as a reprint would, instead of using the
  // value returned by the save. The -1 cannot be taken for a debt, which is never below 0.
  const auto reste = [&](const json& encaissement) {
    const std::optional<Encaissement> e =
        encaissementParId(*store, encaissement["id"].get<std::string>());
    EXPECT_TRUE(e.has_value());
    return e ? duApresEncaissement(*store, *e) : -1;
  };
  // Each payment gets its own clock for its day, while the fixture's clock stays on 10 March and
  // dates the write-off after them.
  const auto encaisser = [&](int jour, std::int64_t montant) {
    Horloge le = horlogeFixe(midi(3, jour));
    return versJson(encaisserClient(*store, le, a.id, static_cast<double>(montant), "Espèces"));
  };
  stockerVente("v1", a.id, midi(3, 1), 10000, 0);
  stockerVente("annulee", a.id, midi(3, 2), 5000, 0, true);
  const json premier = encaisser(3, 2000);
  // 10000 - 2000 = 8000; the cancelled sale of 5000 is dated before the payment and still does not
  // count.
  EXPECT_EQ(reste(premier), 8000);
  EXPECT_EQ(reste(premier), du(a.id)) << "printed at once, the debt now";
  // Two payments of the same instant: the second counts the first.
  const json second = encaisser(5, 1000);
  // Same instant as the previous payment, so the dates cannot tell which came first; the stored
  // order decides.
  const json troisieme = encaisser(5, 500);
  stockerVente("v2", a.id, midi(3, 6), 4000, 0);
  // Writes off 6500 left of v1 and 4000 of v2. Both v2 and this record are dated after the three
  // payments, so none of their receipts may change.
  passerEnPerte(*store, horloge, a.id, "Parti");
  EXPECT_EQ(du(a.id), 0);
  EXPECT_EQ(reste(premier), 8000);
  // 8000 - 1000 = 7000 without the 500 paid at the same instant, then 6500 for the payment stored
  // after it.
  EXPECT_EQ(reste(second), 7000);
  EXPECT_EQ(reste(troisieme), 6500);

  EXPECT_EQ(refus([&] {
              appeler(routes.documents, "recuEncaissement", {{"encaissementId", "personne"}});
            }),
            "Paiement introuvable.");
  EXPECT_EQ(refus([&] { appeler(routes.documents, "recuEncaissement", json::object()); }),
            "Paiement introuvable.");
}

TEST_F(ClientsTest, EcranStatistiquesEtLignes) {
  Routes routes;
  enregistrerRoutesClients(routes);
  const Client a = client("Awa");
  const Client b = client("Bako");
  client("Chaibou");
  stockerVente("v1", a.id, midi(3, 1), 10000, 0);  // due 8 March: 2 days late
  // Due on 13 March, so not late on 10 March: its 3000 count in the total to receive but not in
  // the late amount.
  stockerVente("v2", b.id, midi(3, 6), 4000, 1000);
  const json ecran = appeler(routes.ecrans, "clients", json::object());
  // The total is 10000 + 3000 = 13000. "enRetard" is an amount and "clientsEnRetard" a number of
  // clients; "clients" also counts Chaibou, who owes nothing.
  EXPECT_EQ(ecran["statistiques"], json({{"totalARecevoir", 13000},
                                         {"enRetard", 10000},
                                         {"clientsEnRetard", 1},
                                         {"clients", 3}}));
  ASSERT_EQ(ecran["clients"].size(), 3u);
  const json& premiere = ecran["clients"][0];
  EXPECT_EQ(premiere["client"]["nom"], "Awa");
  EXPECT_EQ(premiere["du"], 10000);
  EXPECT_EQ(premiere["echeance"], "2025-03-08");
  EXPECT_EQ(premiere["joursRetard"], 2);
  EXPECT_EQ(premiere["enRetard"], true);
  // A client owing nothing is sent with a null due date, and the page has to expect it.
  EXPECT_EQ(ecran["clients"][2]["echeance"], nullptr);

  const json filtre =
      appeler(routes.ecrans, "clients", {{"recherche", "bak"}, {"filtre", "credit"}});
  ASSERT_EQ(filtre["clients"].size(), 1u);
  EXPECT_EQ(filtre["clients"][0]["du"], 3000);
  EXPECT_EQ(filtre["statistiques"]["clients"], 3) << "figures are over every client";
}

// A sort asked for orders every listed client: names in French order (É among the E, case
// aside), amounts as numbers, due dates earliest first with the clients owing nothing last;
// equal rows keep the list's own order (most days late, then most owed, then stored order, the
// newest first), which stays the default; an unknown column is refused.
TEST_F(ClientsTest, EcranTrieSurDemandeToutesLesLignes) {
  Routes routes;
  enregistrerRoutesClients(routes);
  // The creation order decides the ties: stored newest first, the clients read Eric, Abdou, Zoé,
  // Élodie, emma.
  const Client emma = client("emma");
  const Client elodie = client("Élodie");
  const Client zoe = client("Zoé");
  const Client abdou = client("Abdou");
  client("Eric");
  // On 10 March emma alone is late, due on the 8th. Zoé is due on the 11th, Abdou on the 12th and
  // Élodie on the 13th. Zoé and Abdou owe the same 1000 so that the sort by amount has a tie to
  // settle.
  stockerVente("v1", emma.id, midi(3, 1), 900, 0);
  stockerVente("v2", elodie.id, midi(3, 6), 12000, 0);
  stockerVente("v3", zoe.id, midi(3, 4), 1000, 0);
  stockerVente("v4", abdou.id, midi(3, 5), 1000, 0);
  const auto noms = [&](const json& arguments) {
    std::vector<std::string> liste;
    const json ecran = appeler(routes.ecrans, "clients", arguments);
    for (const json& l : ecran["clients"]) {
      liste.push_back(l["client"]["nom"]);
    }
    return liste;
  };
  using Noms = std::vector<std::string>;
  // Abdou stays before Zoé in both directions of the sort by amount: descending must not reverse
  // equal rows, so reversing the sorted list would fail. In the case with a search, Eric owes
  // nothing and drops out, and "Zoé" does not match because é is not taken for e.
  const std::pair<json, Noms> cas[] = {
      {{{"tri", "nom"}}, {"Abdou", "Élodie", "emma", "Eric", "Zoé"}},
      {{{"tri", "nom"}, {"sens", "desc"}}, {"Zoé", "Eric", "emma", "Élodie", "Abdou"}},
      {{{"tri", "du"}}, {"Eric", "emma", "Abdou", "Zoé", "Élodie"}},
      {{{"tri", "du"}, {"sens", "desc"}}, {"Élodie", "Abdou", "Zoé", "emma", "Eric"}},
      {{{"tri", "echeance"}}, {"emma", "Zoé", "Abdou", "Élodie", "Eric"}},
      {{{"tri", "nom"}, {"filtre", "credit"}, {"recherche", "e"}}, {"Élodie", "emma"}},
      {json::object(), {"emma", "Élodie", "Abdou", "Zoé", "Eric"}},
  };
  for (const auto& [arguments, attendus] : cas) {
    SCOPED_TRACE(arguments.dump());
    EXPECT_EQ(noms(arguments), attendus);
  }
  // The column and the direction are each checked against known values; an unknown one is refused
  // and does not fall back to the default order.
  EXPECT_THROW(appeler(routes.ecrans, "clients", {{"tri", "code; --"}}), ErreurMetier);
  EXPECT_THROW(appeler(routes.ecrans, "clients", {{"tri", "nom"}, {"sens", "haut"}}), ErreurMetier);
}

TEST_F(ClientsTest, ActionsEncaissementEtPerteParLesRoutes) {
  Routes routes;
  enregistrerRoutesClients(routes);
  const json cree = appeler(routes.actions, "enregistrerClient", {{"client", {{"nom", "Awa"}}}});
  const std::string id = cree["client"]["id"];
  stockerVente("v1", id, midi(3, 1), 10000, 0);
  const json enc = appeler(routes.actions, "enregistrerEncaissement",
                           {{"clientId", id}, {"montant", 2500}, {"mode", "Banque"}});
  EXPECT_EQ(enc["encaissement"]["numero"], "ENC-2025-000001");
  EXPECT_EQ(enc["encaissement"]["mode"], "Banque");
  // The amount written off is the debt as it is now, whatever the page sends.
  const json perte = appeler(routes.actions, "enregistrerCreancePerdue",
                             {{"clientId", id}, {"montant", 1}, {"motif", "Parti"}});
  // 10000 - 2500 = 7500.
  EXPECT_EQ(perte["creance"]["montant"], 7500);
  EXPECT_EQ(du(id), 0);
}

TEST_F(ClientsTest, DetailPlusRecentsDAbordAvecLesVentesAnnulees) {
  Routes routes;
  enregistrerRoutesClients(routes);
  const Client a = client("Awa");
  stockerVente("v1", a.id, midi(3, 1), 10000, 0);
  stockerVente("v2", a.id, midi(3, 3), 2000, 0, true);
  stockerVente("autre", "quelqu'un", midi(3, 4), 2000, 0);
  // Dates the payment between the sales and the write-off, so the expected order is the payment on
  // the 5th, then v2 on the 3rd, then v1 on the 1st.
  Horloge le5 = horlogeFixe(midi(3, 5));
  encaisserClient(*store, le5, a.id, 4000, "Espèces");
  passerEnPerte(*store, horloge, a.id, "Parti");
  const json detail = appeler(routes.ecrans, "detailClient", {{"clientId", a.id}});
  EXPECT_EQ(detail["client"]["code"], "CLI-0001");
  const json& ops = detail["operations"];
  ASSERT_EQ(ops.size(), 3u) << "bad debts are not listed";
  EXPECT_EQ(ops[0]["vente"], false);
  EXPECT_EQ(ops[0]["numero"], "ENC-2025-000001");
  // A payment line has its amount under "paye" and a null "montant"; a sale line has its total
  // under "montant".
  EXPECT_EQ(ops[0]["montant"], nullptr);
  EXPECT_EQ(ops[0]["paye"], 4000);
  EXPECT_EQ(ops[1]["numero"], "REC-2025-v2");
  // The cancelled sale stays in the history with its mark, although the balances ignore it.
  EXPECT_EQ(ops[1]["annulee"], true);
  EXPECT_EQ(ops[2]["montant"], 10000);
  EXPECT_EQ(refus([&] {
              appeler(routes.ecrans, "detailClient", {{"clientId", "x"}});
            }),
            "Client introuvable.");
}

// What no form of the client file could send is refused with its sentence, and nothing is
// written: neither the client nor a line of the activity log.
TEST_F(ClientsTest, UneFicheHorsBornesEstRefuseeSansRienEcrire) {
  Routes routes;
  enregistrerRoutesClients(routes);
  const Client awa = client("Awa", 5000);
  // One character above the bounds of 200 for names and phones and 2000 for addresses and notes,
  // the shortest lengths that have to be refused.
  const std::string long201(201, 'x');
  const std::string long2001(2001, 'x');
  struct Cas {
    json fiche;
    const char* message;
  };
  // A ceiling that is not a number is refused when sent, whereas lireClient reads the same fault
  // in a stored record as 0. The last two cases edit a stored client, since the bounds apply to an
  // edit as well as to a creation.
  const Cas cas[] = {
      {{{"nom", long201}}, "Le nom ne peut dépasser 200 caractères."},
      {{{"nom", "B"}, {"telephone", long201}}, "Le téléphone ne peut dépasser 200 caractères."},
      {{{"nom", "B"}, {"adresse", long2001}}, "L'adresse ne peut dépasser 2000 caractères."},
      {{{"nom", "B"}, {"note", long2001}}, "La note ne peut dépasser 2000 caractères."},
      {{{"nom", "B"}, {"plafond", 1e12 + 1}},
       "Le plafond de crédit ne peut dépasser 1 000 000 000 000."},
      {{{"nom", "B"}, {"plafond", "illimité"}}, "Le plafond de crédit n'est pas un nombre."},
      {{{"id", awa.id}, {"nom", "Awa"}, {"plafond", 9e18}},
       "Le plafond de crédit ne peut dépasser 1 000 000 000 000."},
      {{{"id", awa.id}, {"nom", "Awa"}, {"telephone", long201}},
       "Le téléphone ne peut dépasser 200 caractères."},
  };
  // Taken after Awa is created; comparing whole records shows that a refused edit did not change
  // her fields either, which a count would miss.
  const std::vector<Fiche> clients = store->fiches(cles::clients);
  const std::vector<Fiche> entrees = store->fiches(cles::journal);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.fiche.dump().substr(0, 80));
    EXPECT_EQ(refus([&] {
                appeler(routes.actions, "enregistrerClient", {{"client", c.fiche}});
              }),
              c.message);
    EXPECT_EQ(store->fiches(cles::clients), clients);
    EXPECT_EQ(store->fiches(cles::journal), entrees);
  }
  // The bounds themselves are accepted, and a ceiling below 0 is still stored as none.
  const Client b = enregistrerClient(
      *store, horloge,
      {{"nom", std::string(200, 'b')}, {"adresse", std::string(2000, 'a')}, {"plafond", 1e12}});
  // Exactly 200 characters, 2000 characters and 1e12 go through: the bounds are inclusive.
  EXPECT_EQ(b.plafond, 1e12);
  EXPECT_EQ(enregistrerClient(*store, horloge, {{"nom", "C"}, {"plafond", -1}}).plafond, 0);
}

// A write-off's reason is a note, and the amount written off is within the bounds.
TEST_F(ClientsTest, UnePerteHorsBornesEstRefuseeSansRienEcrire) {
  const Client a = client("Awa");
  stockerVente("v1", a.id, midi(3, 1), 10000, 0);
  const std::vector<Fiche> avant = store->fiches(cles::creancesPerdues);
  // The debt of 10000 is valid, so the length of the reason alone causes this refusal. The next
  // call does the reverse, with a valid reason and an amount beyond 1e12.
  EXPECT_EQ(refus([&] { passerEnPerte(*store, horloge, a.id, std::string(2001, 'm')); }),
            "Le motif ne peut dépasser 2000 caractères.");
  EXPECT_EQ(refus([&] { enregistrerCreancePerdue(*store, horloge, a.id, 2e12, "Parti"); }),
            "Le montant ne peut dépasser 1 000 000 000 000.");
  EXPECT_EQ(store->fiches(cles::creancesPerdues), avant);
  // The debt is intact, so neither refused write-off was counted in the balance.
  EXPECT_EQ(du(a.id), 10000);
}

}  // namespace
}  // namespace kelvo
