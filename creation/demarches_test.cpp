/*
 * Checks the rules for advising a legal form, following the creation steps and dating source
 * cards. Most cases call plain functions on values built in memory, and the dates they depend on
 * are passed in as arguments, so results do not change with the day of the run. The tests go from
 * the form choice to the steps it shows, then to the progress counted over them and the changes
 * made to their records. Only the DemarchesStockees fixture opens a database, to check what
 * survives a round trip through the Store and what a read-only one refuses.
 */
#include "creation/demarches.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "creation/encadre_source.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// The four flags are easy to swap at a call: they come in the order goods, small activity,
// businesses, producers, so choix(2, false, true, true, false) is two businesses with a small
// activity.
ChoixForme choix(std::int64_t personnes, bool proteger, bool petite, bool entreprises,
                 bool producteurs) {
  ChoixForme c;
  c.personnes = personnes;
  c.protegerBiens = proteger;
  c.petiteActivite = petite;
  c.entreprisesMembres = entreprises;
  c.producteursMembres = producteurs;
  return c;
}

TEST(FormeConseillee, LaPremiereRegleQuiTientDecide) {
  struct Cas {
    ChoixForme choix;
    std::string_view forme;
  };
  // Each row isolates one rule or the precedence between two: with five producers the cooperative
  // wins, with four the same flags reach the several-partners rule and give "sarl".
  const Cas cas[] = {
      // Producers need five members to make a cooperative; four fall to the partners' rule.
      {choix(5, false, true, false, true), "cooperative"},
      {choix(4, false, true, false, true), "sarl"},
      // Businesses grouping need two of them; a single one is a person working alone.
      {choix(2, false, true, true, false), "gie"},
      {choix(1, false, true, true, false), "entreprenant"},
      // Producers win over businesses when both are ticked.
      {choix(6, true, false, true, true), "cooperative"},
      {choix(3, false, false, false, false), "sarl"},
      // Alone: the defaults, then without the small activity, then protecting one's goods.
      {ChoixForme{}, "entreprenant"},
      {choix(1, false, false, false, false), "ei"},
      {choix(1, true, true, false, false), "sarl"},
  };
  for (const Cas& c : cas) {
    // The flags print as digits without separators, in the order of choix's parameters: the row of
    // six members ticking both groupings shows as "6 1011".
    EXPECT_EQ(formeConseillee(c.choix).id, c.forme)
        << c.choix.personnes << " " << c.choix.protegerBiens << c.choix.petiteActivite
        << c.choix.entreprisesMembres << c.choix.producteursMembres;
  }
  // Both cases advise "sarl", so only the reason tells which rule decided.
  EXPECT_EQ(formeConseillee(choix(1, true, true, false, false)).raison,
            "Seul, mais en protégeant ses biens personnels (SARL à associé unique)");
  EXPECT_EQ(formeConseillee(choix(2, false, false, false, false)).raison,
            "Plusieurs associés, responsabilité limitée à leurs apports");
}

TEST(FormeConseillee, LaFormeChoisieALaMainPasseAvantLeConseilSiElleExiste) {
  Projet p;
  EXPECT_EQ(formeActuelle(p), "entreprenant");
  p.formeChoisie = "sas";
  EXPECT_EQ(formeActuelle(p), "sas");
  // An id outside the table counts as no choice, so a stale stored value falls back to the advice
  // instead of leaving the project without a form.
  p.formeChoisie = "societe-anonyme";
  EXPECT_EQ(formeActuelle(p), "entreprenant");
  for (const FormeJuridique& f : formesOhada()) {
    // Addresses are compared, not contents: the lookup has to return the table's own element, not
    // a copy.
    EXPECT_EQ(formeJuridique(f.id), &f);
    EXPECT_EQ(formeDeSociete(f.id), f.id != "entreprenant" && f.id != "ei") << f.id;
  }
}

TEST(ChoixFormeSaisi, LesNombresSousUnDeviennentUnEtLesAutresFautesSontRefusees) {
  ChoixForme actuel = choix(3, true, false, false, false);
  // Only producteursMembres is sent, so 3 and true can only come from actuel.
  const ChoixForme garde = choixFormeSaisi(json{{"producteursMembres", true}}, actuel);
  EXPECT_EQ(garde.personnes, 3);
  EXPECT_TRUE(garde.protegerBiens);
  EXPECT_TRUE(garde.producteursMembres);
  // These are floating-point values: a whole number written as a double is accepted, then raised
  // to 1, whereas 2.5 below is refused.
  for (const double n : {0.0, -4.0}) {
    EXPECT_EQ(choixFormeSaisi(json{{"personnes", n}}, actuel).personnes, 1) << n;
  }
  EXPECT_EQ(choixFormeSaisi(json{{"personnes", 12}}, actuel).personnes, 12);
  // Each fault stands alone: text, a fraction, a number over the bound, non-boolean boxes (1 does
  // not pass for true), and last an array where an object is expected.
  const json refuses[] = {
      {{"personnes", "trois"}},   {{"personnes", 2.5}},    {{"personnes", 2e9}},
      {{"protegerBiens", "oui"}}, {{"petiteActivite", 1}}, {{"entreprisesMembres", json::array()}},
      json::array({1}),
  };
  for (const json& saisie : refuses) {
    EXPECT_THROW(choixFormeSaisi(saisie, actuel), ErreurMetier) << saisie.dump();
  }
  EXPECT_EQ(formeChoisieSaisie(json{{"forme", "gie"}}), "gie");
  EXPECT_EQ(formeChoisieSaisie(json{{"forme", ""}}), "");
  for (const json& saisie : {json{{"forme", "sa"}}, json{{"forme", 3}}}) {
    EXPECT_THROW(formeChoisieSaisie(saisie), ErreurMetier) << saisie.dump();
  }
}

// Keeps the ids in display order, so a single comparison covers both which steps are shown and
// their sequence.
std::vector<std::string_view> idsMontres(bool societe) {
  std::vector<std::string_view> ids;
  for (const EtapeCreation* e : etapesMontrees(societe)) ids.push_back(e->id);
  return ids;
}

TEST(EtapesCreation, LesEtapesDeSocieteNeSontMontreesQuePourUneSociete) {
  Projet p;
  p.formeChoisie = "sas";
  const bool sas = formeDeSociete(formeActuelle(p));
  p.formeChoisie = "ei";
  const bool ei = formeDeSociete(formeActuelle(p));
  using V = std::vector<std::string_view>;
  // The parentheses around V{…} are needed: the preprocessor would otherwise split the macro's
  // arguments at the commas inside the braces.
  EXPECT_EQ(idsMontres(sas), (V{"forme", "local", "pieces", "statuts", "capital", "rccm", "nif",
                                "banque", "cnss", "autorisations"}));
  EXPECT_EQ(idsMontres(ei),
            (V{"forme", "local", "pieces", "rccm", "nif", "banque", "cnss", "autorisations"}));
}

TEST(EtapesCreation, ChaqueEtapeDitQuoiOuEtDonneUnConseil) {
  for (const EtapeCreation& e : etapesCreation()) {
    EXPECT_EQ(etapeCreation(e.id), &e);
    EXPECT_FALSE(e.quoi.empty() || e.ou.empty() || e.conseil.empty()) << e.id;
    // An equality of two booleans, so it checks both ways: "forme" must list no papers and every
    // other step must list at least one.
    EXPECT_EQ(e.pieces.empty(), e.id == "forme") << e.id;
  }
  EXPECT_EQ(etapeCreation("rccm")->typeCoffre, "rccm");
  EXPECT_EQ(etapeCreation("capital")->typeCoffre, "");
  EXPECT_EQ(etapeCreation("inconnue"), nullptr);
}

// The values follow the member order of Demarche (step, status, date, note, other members), so
// reordering the struct would break this helper.
Demarche fait(std::string etape) {
  return Demarche{std::move(etape), "fait", "2027-01-05", "", {}};
}

TEST(Avancement, SeulesLesEtapesMontreesCompteesEtLeDernierEtatDUneEtape) {
  const std::vector<Demarche> demarches{
      fait("statuts"),
      fait("capital"),
      fait("rccm"),
      Demarche{"nif", "en-cours", "", "", {}},
      fait("inconnue"),
      // An older record of nif marked done, then a newer one in progress: the newer counts.
      fait("banque"),
      Demarche{"banque", "a-faire", "", "", {}},
  };
  struct Cas {
    bool societe;
    int faites, total, pourcentage;
  };
  // For a company, statuts, capital and rccm count: 3 of 10, 30 %. Otherwise statuts and capital
  // are hidden, leaving rccm: 1 of 8, 12.5 %, rounded up to 13. The unknown step adds nothing, and
  // banque does not count because its last record is "a-faire".
  for (const Cas& c : {Cas{true, 3, 10, 30}, Cas{false, 1, 8, 13}}) {
    const ProgressionDemarches p = progressionDemarches(demarches, c.societe);
    EXPECT_EQ(p.faites, c.faites) << c.societe;
    EXPECT_EQ(p.total, c.total) << c.societe;
    EXPECT_EQ(p.pourcentage, c.pourcentage) << c.societe;
  }
  EXPECT_EQ(progressionDemarches({}, false).pourcentage, 0);
}

TEST(MajDemarche, FaitRemplitLaDateDuJourSeulementQuandIlNYEnAPas) {
  const std::string_view jour = "2027-03-14";
  // An empty optional means "not sent" and leaves the field alone; an empty string is a value that
  // clears it. The cases below depend on that difference.
  const auto statut = [](const char* s) { return ChangementDemarche{s, {}, {}}; };

  std::vector<Demarche> liste = majDemarche({}, "rccm", statut("fait"), jour);
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(liste[0].etapeId, "rccm");
  EXPECT_EQ(liste[0].date, "2027-03-14");
  EXPECT_EQ(liste[0].note, "");

  // Back to "in progress" on another day: the date stays.
  liste = majDemarche(liste, "rccm", statut("en-cours"), "2027-04-01");
  EXPECT_EQ(liste[0].statut, "en-cours");
  EXPECT_EQ(liste[0].date, "2027-03-14");
  // Done again with a date already there: it is kept.
  liste = majDemarche(liste, "rccm", statut("fait"), "2027-05-01");
  EXPECT_EQ(liste[0].date, "2027-03-14");

  // A date typed, then cleared, then done again on a day without a date.
  liste = majDemarche(liste, "nif", ChangementDemarche{{}, "2027-02-01", "Dossier 12"}, jour);
  EXPECT_EQ(liste[1].statut, "a-faire");
  EXPECT_EQ(liste[1].date, "2027-02-01");
  // Clearing the date leaves the note, which was not sent; the next "fait" then finds no date and
  // takes 2027-06-30.
  liste = majDemarche(liste, "nif", ChangementDemarche{{}, "", {}}, jour);
  EXPECT_EQ(liste[1].date, "");
  EXPECT_EQ(liste[1].note, "Dossier 12");
  liste = majDemarche(liste, "nif", statut("fait"), "2027-06-30");
  EXPECT_EQ(liste[1].date, "2027-06-30");

  // The changed step leaves its place and goes last, its old record gone.
  liste = majDemarche(liste, "rccm", ChangementDemarche{{}, {}, "Reçu n° 4"}, jour);
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(liste[0].etapeId, "nif");
  EXPECT_EQ(liste[1].etapeId, "rccm");
  EXPECT_EQ(liste[1].note, "Reçu n° 4");
  EXPECT_EQ(liste[1].statut, "fait");

  EXPECT_THROW(majDemarche(liste, "visa", statut("fait"), jour), ErreurMetier);
}

TEST(MajDemarche, LesChangementsSaisisSontVerifies) {
  const ChangementDemarche c =
      changementDemarcheSaisi(json{{"statut", "en-cours"}, {"date", "2027-02-28"}});
  EXPECT_EQ(c.statut, "en-cours");
  EXPECT_EQ(c.date, "2027-02-28");
  // An absent note must stay an empty optional; read as "" it would erase the stored note when
  // majDemarche applies the change.
  EXPECT_FALSE(c.note.has_value());
  EXPECT_EQ(changementDemarcheSaisi(json{{"date", ""}}).date, "");
  // 2027-02-30 has the right shape but is no calendar day, so a check of the pattern alone would
  // not be enough. The last entry is a bare string, not an object.
  const json refuses[] = {
      {{"statut", "termine"}},
      {{"statut", 2}},
      {{"date", "2027-02-30"}},
      {{"date", "28/02/2027"}},
      {{"date", "2027-02-28T10:00"}},
      {{"date", 20270228}},
      {{"note", std::string(2001, 'a')}},
      {{"note", false}},
      "fait",
  };
  for (const json& saisie : refuses) {
    // Cut to 40 characters so that the 2001-character note does not flood the failure message.
    EXPECT_THROW(changementDemarcheSaisi(saisie), ErreurMetier) << saisie.dump().substr(0, 40);
  }
}

class DemarchesStockees : public ::testing::Test {
 protected:
  // Declared before store because members are built in order and destroyed in reverse: the folder
  // exists when the database opens and outlasts it.
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
};

TEST_F(DemarchesStockees, UneListeIllisibleEstVideEtUnEnregistrementRefuseLeDit) {
  // Three ways to be unusable: broken JSON, a lone object and a lone string. The last two parse
  // well but are not lists.
  for (const char* stocke : {"{pas du json", "{\"etapeId\":\"rccm\"}", "\"rccm\""}) {
    ASSERT_TRUE(store->ecrireTexte(cles::demarches, stocke));
    EXPECT_TRUE(lireDemarches(*store).empty()) << stocke;
  }
  // The 3 is passed over without losing the record after it, and "plus" is a member Demarche does
  // not declare.
  ASSERT_TRUE(store->ecrireTexte(
      cles::demarches,
      R"([3,{"etapeId":"nif","statut":"fait","date":"2027-01-02","note":"ok","plus":1}])"));
  std::vector<Demarche> lues = lireDemarches(*store);
  ASSERT_EQ(lues.size(), 1u);
  EXPECT_EQ(lues[0].etapeId, "nif");
  EXPECT_EQ(lues[0].statut, "fait");
  EXPECT_EQ(lues[0].note, "ok");

  lues = majDemarche(lues, "cnss", ChangementDemarche{"en-cours", {}, {}}, "2027-01-03");
  enregistrerDemarches(*store, lues);
  // Reads the raw text rather than calling lireDemarches, to see what was really written: "plus"
  // came back through autres, and the stray 3 is gone, leaving two elements.
  const json stockee = json::parse(*store->texte(cles::demarches));
  ASSERT_EQ(stockee.size(), 2u);
  EXPECT_EQ(stockee[0]["plus"], 1);
  EXPECT_EQ(stockee[1]["etapeId"], "cnss");

  // Closes the database before its permissions change, so that the reopening below finds a
  // read-only file and the Store starts in read-only mode.
  store.reset();
  std::filesystem::permissions(dossier / "kelvo.sqlite", std::filesystem::perms::owner_read);
  store = Store::ouvrir(dossier / "kelvo.sqlite");
  ASSERT_TRUE(store->lectureSeule());
  EXPECT_THROW(enregistrerDemarches(*store, {}), ErreurStockage);
  // The refused write of an empty list must leave both earlier records in place, and reading must
  // still work.
  EXPECT_EQ(lireDemarches(*store).size(), 2u);
}

TEST(EncadreSource, UneFicheEstPerimeeUnAnEtUnJourApresSaMiseAJour) {
  struct Cas {
    std::string_view date, aujourdhui;
    bool perimee;
  };
  // The anniversary itself is still in date; the next day is not. From 29 February 2024, 28
  // February 2025 is in date and 1 March is stale. An unreadable date does not count as stale,
  // even in 2099.
  const Cas cas[] = {
      {"2026-11-29", "2027-11-30", true},  {"2026-11-29", "2027-11-29", false},
      {"2026-11-29", "2027-03-01", false}, {"2024-02-29", "2025-03-01", true},
      {"2024-02-29", "2025-02-28", false}, {"pas une date", "2099-01-01", false},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(fichePerimee(c.date, c.aujourdhui), c.perimee) << c.date << " " << c.aujourdhui;
  }
  const SourceFiche s{"Niger", "2026-11-29", "Actes uniformes OHADA", "En attente"};
  EXPECT_EQ(vueSourceFiche(s, "2027-11-30")["perimee"], true);
  EXPECT_EQ(vueSourceFiche(s, "2027-11-29")["perimee"], false);
}

}  // namespace
}  // namespace kelvo
