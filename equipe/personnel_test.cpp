/*
 * Puts the staff rules through their paces: employee forms, attendance marks, task work and salary
 * advances. Tests of pure functions run tables of cases in memory; the others use a fixture with a
 * real store in a temporary folder and a fixed clock, which decides default dates, advance numbers
 * and which days count as past. They check the returned value and also what lies under the store's
 * keys. The refusal tests share one pattern: a call with a single fault must throw ErreurMetier
 * with the exact sentence, and the stored data must be the same afterwards. Storage failures are
 * provoked by reopening the file read-only.
 */
#include "equipe/personnel.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "equipe/paie.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

TEST(Presences, SeulUnObjetDeMarquesConnuesSeLit) {
  struct Cas {
    const char* texte;
    // Carries the same comparator as the marques it is compared with, since two maps can be tested
    // with == only when their types are identical.
    std::map<std::string, std::string, std::less<>> attendu;
  };
  // A root that is not an object gives no marks at all, without an error. Inside an object the
  // filter works entry by entry: in the last case "Present" fails on its capital, 1 and null fail
  // for not being text, and the "demi" beside them is still kept.
  const std::vector<Cas> cas{
      {R"([{"a|2026-11-02":"present"}])", {}},
      {R"("present")", {}},
      {"null", {}},
      {R"({"a|2026-11-02":"present","a|2026-11-03":"absent","b|2026-11-03":"demi"})",
       {{"a|2026-11-02", "present"}, {"a|2026-11-03", "absent"}, {"b|2026-11-03", "demi"}}},
      {R"({"a|2026-11-02":"Present","a|2026-11-03":1,"a|2026-11-04":null,"a|2026-11-05":"demi"})",
       {{"a|2026-11-05", "demi"}}},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(lirePresences(json::parse(c.texte)).marques, c.attendu) << c.texte;
  }
}

// What the store holds comes back through the readers, members the program does not know
// included, and a new write is seen by the next read.
TEST(Personnel, LesFichesStockeesSeRelisent) {
  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier / "k.sqlite");
  Employe e;
  e.id = "e1";
  e.code = "EMP-0001";
  e.nom = "Aïcha";
  e.typePaie = "tache";
  e.montantBase = 250;
  e.uniteTache = "sacs";
  e.actif = false;
  e.autres = {{"ajoutPlusTard", 3}};
  // The 7 in the array is no employee object. The reader passes over it, which is why one employee
  // is expected below and not two.
  ASSERT_TRUE(store->ecrireTexte(cles::employes, json::array({versJson(e), 7}).dump()));
  const auto employes = lireEmployes(*store);
  ASSERT_EQ(employes->size(), 1u);
  // Comparing the JSON forms checks the written fields and the extra member kept in autres in one
  // go, so a field lost on the way in or out shows up here.
  EXPECT_EQ(versJson((*employes)[0]), versJson(e));
  EXPECT_FALSE((*employes)[0].actif);

  ASSERT_TRUE(store->ecrireTexte(cles::presences, R"({"e1|2026-11-02":"absent"})"));
  EXPECT_EQ(lirePresences(*store)->marques.at(clePresence("e1", "2026-11-02")), "absent");
  // Same key, different text: a reader that went on answering from its first parse would still say
  // "absent" on the next line.
  ASSERT_TRUE(store->ecrireTexte(cles::presences, R"({"e1|2026-11-02":"demi"})"));
  EXPECT_EQ(lirePresences(*store)->marques.at("e1|2026-11-02"), "demi");

  // An employee stored without the member "actif" is taken as still working.
  EXPECT_TRUE(lireEmploye(json{{"id", "x"}}).actif);
}

// A store with a clock on Tuesday 2026-11-17 at 10:00 in Niamey.
class PersonnelTest : public ::testing::Test {
 protected:
  // Members are built in the order they stand and destroyed in reverse. The time zone therefore
  // comes before the clock, whose instant is given in local time, and the store is closed before
  // the folder that holds its file goes away. Lagos keeps the same time as Niamey, one hour ahead
  // of UTC.
  FuseauTemporaire fuseau{"Africa/Lagos"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  Horloge horloge = horlogeFixe(instantLocal(2026, 11, 17, 10, 0, 0));

  // Goes through the form like a real entry, so the id and the code are those enregistrerEmploye
  // gives. No entry date is sent, which makes it the clock's day, 2026-11-17.
  Employe embaucher(const std::string& nom, const std::string& typePaie = "mensuel",
                    bool actif = true) {
    return enregistrerEmploye(
        *store, horloge,
        {{"nom", nom}, {"typePaie", typePaie}, {"montantBase", 1000}, {"actif", actif}});
  }
  // The order matters: the store is closed first, because a file already open for writing stays
  // writable whatever its permissions become, and only a fresh opening meets the new ones. A
  // failed ASSERT here ends this helper, not the test that called it.
  void rendreLectureSeule() {
    store.reset();
    std::filesystem::permissions(dossier / "kelvo.sqlite", std::filesystem::perms::owner_read);
    store = Store::ouvrir(dossier / "kelvo.sqlite");
    ASSERT_TRUE(store->lectureSeule());
  }
  // A key that was never written reads as "", the same as an empty text. Tests that must tell the
  // two apart call store->texte themselves.
  std::string texteStocke(std::string_view cle) const { return store->texte(cle).value_or(""); }
};

// Each refused form names its fault and writes nothing, an earlier employee staying as it was.
TEST_F(PersonnelTest, UnEmployeRefuseNEcritRien) {
  // Gives the collection some content, so that a refused form that wrote anyway would change a
  // text that is not empty.
  embaucher("Aïcha");
  const std::string avant = texteStocke(cles::employes);
  const std::string nomTropLong(151, 'a');
  struct Cas {
    json fiche;
    std::string message;
  };
  // Forms are valid but for the tested fault, so the message can come from nowhere else. Limits
  // are passed by the smallest step for texts: 151, 201 and 2001 characters. An amount sent as the
  // text "100" counts as missing, and 2026-02-30 has the right shape but is not in the calendar. A
  // form with an id is an edit, so an unknown id is refused and does not create an employee.
  const std::vector<Cas> cas{
      {{{"nom", "  "}, {"montantBase", 10}}, "Le nom de l'employé est obligatoire."},
      {{{"montantBase", 10}}, "Le nom de l'employé est obligatoire."},
      {{{"nom", 5}, {"montantBase", 10}}, "Le nom doit être un texte."},
      {{{"nom", "Issa"}}, "Indiquez le salaire."},
      {{{"nom", "Issa"}, {"montantBase", -1}}, "Indiquez le salaire."},
      {{{"nom", "Issa"}, {"montantBase", "100"}}, "Indiquez le salaire."},
      {{{"nom", "Issa"}, {"montantBase", 1e13}}, "Le salaire ne peut dépasser 1 000 000 000 000."},
      {{{"nom", nomTropLong}, {"montantBase", 10}}, "Le nom ne peut dépasser 150 caractères."},
      {{{"nom", "Issa"}, {"montantBase", 10}, {"typePaie", "horaire"}}, "Type de paie inconnu."},
      {{{"nom", "Issa"}, {"montantBase", 10}, {"typePaie", 1}},
       "Le type de paie doit être un texte."},
      {{{"nom", "Issa"}, {"montantBase", 10}, {"poste", std::string(201, 'p')}},
       "Le poste ne peut dépasser 200 caractères."},
      {{{"nom", "Issa"}, {"montantBase", 10}, {"telephone", json::array()}},
       "Le téléphone doit être un texte."},
      {{{"nom", "Issa"}, {"montantBase", 10}, {"uniteTache", std::string(201, 'u')}},
       "L'unité de travail ne peut dépasser 200 caractères."},
      {{{"nom", "Issa"}, {"montantBase", 10}, {"numeroCnss", std::string(201, '1')}},
       "Le numéro CNSS ne peut dépasser 200 caractères."},
      {{{"nom", "Issa"}, {"montantBase", 10}, {"note", std::string(2001, 'n')}},
       "La note ne peut dépasser 2000 caractères."},
      {{{"nom", "Issa"}, {"montantBase", 10}, {"dateEntree", "2026-02-30"}},
       "La date d'entrée n'est pas valide."},
      {{{"nom", "Issa"}, {"montantBase", 10}, {"dateEntree", "hier"}},
       "La date d'entrée n'est pas valide."},
      {{{"nom", "Issa"}, {"montantBase", 10}, {"actif", "oui"}},
       "Le choix « Travaille encore dans l'entreprise » doit être oui ou non."},
      {{{"nom", "Issa"}, {"montantBase", 10}, {"id", 3}}, "Employé introuvable."},
      {{{"nom", "Issa"}, {"montantBase", 10}, {"id", "parti"}}, "Employé introuvable."},
  };
  for (const Cas& c : cas) {
    try {
      enregistrerEmploye(*store, horloge, c.fiche);
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << c.fiche.dump() << " accepted";
    } catch (const ErreurMetier& e) {
      EXPECT_EQ(e.what(), c.message) << c.fiche.dump();
    }
    EXPECT_EQ(texteStocke(cles::employes), avant) << c.fiche.dump();
  }
}

TEST_F(PersonnelTest, UnNouvelEmployeEstAjouteALaFinEtUneModificationGardeSaPlace) {
  // This form leaves out the pay type and the entry date to show their defaults, "mensuel" and the
  // clock's day. The name loses its outer spaces and 60000.5 is rounded to 60001, as amounts are
  // kept in whole units.
  const Employe a = enregistrerEmploye(
      *store, horloge, {{"nom", "  Aïcha "}, {"montantBase", 60000.5}, {"poste", "vendeuse"}});
  EXPECT_EQ(a.code, "EMP-0001");
  EXPECT_EQ(a.nom, "Aïcha");
  EXPECT_EQ(a.montantBase, 60001);
  EXPECT_EQ(a.typePaie, "mensuel");
  EXPECT_EQ(a.dateEntree, "2026-11-17");
  EXPECT_TRUE(a.actif);
  // An entry date sent empty stays empty, unlike one left out, which becomes today. A base pay of
  // 0 is accepted, where -1 is refused.
  const Employe b = enregistrerEmploye(
      *store, horloge,
      {{"nom", "Issa"}, {"montantBase", 0}, {"typePaie", "tache"}, {"dateEntree", ""}});
  EXPECT_EQ(b.code, "EMP-0002");
  EXPECT_EQ(b.dateEntree, "");

  // The edit keeps the id, the code, the place and what the form did not send.
  const Employe modifie = enregistrerEmploye(*store, horloge,
                                             {{"id", a.id},
                                              {"nom", "Aïcha M."},
                                              {"montantBase", 65000},
                                              {"actif", false},
                                              {"code", "EMP-9999"}});
  EXPECT_EQ(modifie.id, a.id);
  EXPECT_EQ(modifie.code, "EMP-0001");
  EXPECT_EQ(modifie.poste, "vendeuse");
  EXPECT_EQ(modifie.dateEntree, "2026-11-17");
  const auto employes = lireEmployes(*store);
  ASSERT_EQ(employes->size(), 2u);
  EXPECT_EQ(versJson((*employes)[0]), versJson(modifie));
  EXPECT_FALSE((*employes)[0].actif);
  EXPECT_EQ((*employes)[1].id, b.id);

  // A third after that gets the code after the largest one.
  EXPECT_EQ(embaucher("Moussa").code, "EMP-0003");
}

// Clicking a cell goes through the three marks and back to nothing: the fourth click removes
// the entry from the stored object.
TEST_F(PersonnelTest, QuatreClicsRamenentUneCaseANonNotee) {
  const Employe e = embaucher("Aïcha");
  const std::string cle = clePresence(e.id, "2026-11-16");
  // The three marks are written to the same cell without clearing it between them. Comparing with
  // an object of one entry proves that a mark replaces the one before and is not added beside it.
  for (const std::string_view marque : {kPresent, kAbsent, kDemiJournee}) {
    noterPresence(*store, e.id, "2026-11-16", marque);
    EXPECT_EQ(json::parse(texteStocke(cles::presences)), (json{{cle, marque}}));
  }
  noterPresence(*store, e.id, "2026-11-16", "");
  // The key still holds an object, {}, once the last mark is gone. Had the key been removed,
  // texteStocke would give "" and the parse would throw.
  EXPECT_EQ(json::parse(texteStocke(cles::presences)), json::object());
  EXPECT_TRUE(lirePresences(*store)->marques.empty());
}

// A mark is set, changed or removed among the others, which stay as they were, a hand-made key
// that JSON must escape and a value that is no mark included (the latter is dropped).
TEST_F(PersonnelTest, UneMarqueChangeParmiLesAutres) {
  // The three keys share one employee and differ by day, with b between a and c. The first step
  // below thus adds an entry between two that are already stored.
  const Employe e = embaucher("Aïcha");
  const std::string a = clePresence(e.id, "2026-11-02");
  const std::string b = clePresence(e.id, "2026-11-04");
  const std::string c = clePresence(e.id, "2026-11-06");
  const json stocke = {{a, "present"},
                       {c, "absent"},
                       {"z\"é\\|2026-11-01", "demi"},
                       {"0|2026-11-01", "oui"},
                       {"zz|2026-11-01", "present"}};
  ASSERT_TRUE(store->ecrireTexte(cles::presences, stocke.dump()));
  struct Pas {
    std::string jour, marque;
    json attendu;
  };
  // The steps run on one store, so each expected object includes the effect of those before it.
  // They add a mark, change one, remove one, and finally remove one that was never there, which
  // leaves the object as it was. The entry marked "oui" is gone from the first write on.
  const std::vector<Pas> pas{
      {"2026-11-04",
       "demi",
       {{a, "present"},
        {b, "demi"},
        {c, "absent"},
        {"z\"é\\|2026-11-01", "demi"},
        {"zz|2026-11-01", "present"}}},
      {"2026-11-06",
       "present",
       {{a, "present"},
        {b, "demi"},
        {c, "present"},
        {"z\"é\\|2026-11-01", "demi"},
        {"zz|2026-11-01", "present"}}},
      {"2026-11-02",
       "",
       {{b, "demi"}, {c, "present"}, {"z\"é\\|2026-11-01", "demi"}, {"zz|2026-11-01", "present"}}},
      {"2026-11-03",
       "",
       {{b, "demi"}, {c, "present"}, {"z\"é\\|2026-11-01", "demi"}, {"zz|2026-11-01", "present"}}},
  };
  for (const Pas& p : pas) {
    noterPresence(*store, e.id, p.jour, p.marque);
    // The fallback "null" parses to a JSON null, so a missing key shows up as a failed comparison
    // and not as a parse error.
    EXPECT_EQ(json::parse(store->texte(cles::presences).value_or("null")), p.attendu)
        << p.jour << " " << p.marque;
    // The stored text and the reader's view must agree after the write, so the same object is
    // expected from both.
    EXPECT_EQ(versJson(*lirePresences(*store)), p.attendu) << p.jour << " " << p.marque;
  }
}

TEST_F(PersonnelTest, UneMarqueRefuseeNEcritRien) {
  const Employe e = embaucher("Aïcha");
  noterPresence(*store, e.id, "2026-11-16", kPresent);
  const std::string avant = texteStocke(cles::presences);
  struct Cas {
    std::string employeId, jour, marque, message;
  };
  // The day must be a bare calendar date: 31 November does not exist, and a date followed by a
  // time is refused even though its first ten characters are valid. Marks are matched whole, so
  // the initial "P" is unknown.
  const std::vector<Cas> cas{
      {"", "2026-11-16", "absent", "Employé introuvable."},
      {"inconnu", "2026-11-16", "absent", "Employé introuvable."},
      {e.id, "2026-11-31", "absent", "La date n'est pas valide."},
      {e.id, "2026-11-16T10:00", "absent", "La date n'est pas valide."},
      {e.id, "", "absent", "La date n'est pas valide."},
      {e.id, "2026-11-16", "P", "Marque de présence inconnue."},
  };
  for (const Cas& c : cas) {
    try {
      noterPresence(*store, c.employeId, c.jour, c.marque);
      ADD_FAILURE() << c.jour << " " << c.marque << " accepted";
    } catch (const ErreurMetier& erreur) {
      EXPECT_EQ(erreur.what(), c.message) << c.employeId << " " << c.jour << " " << c.marque;
    }
    EXPECT_EQ(texteStocke(cles::presences), avant);
  }
  rendreLectureSeule();
  try {
    noterPresence(*store, e.id, "2026-11-17", kAbsent);
    ADD_FAILURE() << "written on a read-only file";
  } catch (const ErreurStockage& erreur) {
    EXPECT_STREQ(erreur.what(), kMessageStockage);
  }
  // A store opened read-only still answers reads, which lets the test confirm that the earlier
  // mark is intact.
  EXPECT_EQ(texteStocke(cles::presences), avant);
}

// A store that refuses every write: each rule says so with the storage sentence.
TEST_F(PersonnelTest, UnStoreQuiRefuseFaitEchouerChaqueEcriture) {
  // The employees and the task are made while the store can still be written. Without them the
  // edit, the task, the removal and the advance would be refused as not found before they reached
  // the write under test.
  const Employe m = embaucher("Aïcha");
  const Employe t = embaucher("Issa", "tache");
  const Tache tache =
      ajouterTache(*store, {{"employeId", t.id}, {"date", "2026-11-02"}, {"quantite", 1}});
  rendreLectureSeule();
  // The inputs are all valid, so only the write can fail. The filling counts as a write because
  // both employees have unmarked working days before the 17th; with nothing to fill it would
  // return 0 and throw nothing.
  const std::vector<std::pair<std::string, std::function<void()>>> ecritures{
      {"nouvel employé", [&] { embaucher("Moussa"); }},
      {"modification",
       [&] {
         enregistrerEmploye(*store, horloge, {{"id", m.id}, {"nom", "A"}, {"montantBase", 1}});
       }},
      {"remplissage", [&] { remplirPresences(*store, horloge, "2026-11"); }},
      {"tâche",
       [&] {
         ajouterTache(*store, {{"employeId", t.id}, {"date", "2026-11-03"}, {"quantite", 1}});
       }},
      {"suppression", [&] { supprimerTache(*store, tache.id); }},
      {"avance",
       [&] {
         donnerAvance(*store, horloge,
                      {{"employeId", m.id}, {"montant", 1000}, {"compteId", "caisse"}});
       }},
  };
  for (const auto& [quoi, ecrire] : ecritures) {
    try {
      ecrire();
      ADD_FAILURE() << quoi << " written on a read-only file";
    } catch (const ErreurStockage& erreur) {
      EXPECT_STREQ(erreur.what(), kMessageStockage) << quoi;
    }
  }
}

// Only the employee's marks of the month's real days count.
TEST(CompterPresences, LesMarquesDesJoursDuMoisSeulement) {
  Presences p;
  // For "a" in November the 1st and 2nd are present, the 3rd absent and the 30th a half day, which
  // gives 2, 1, 1 and a total of 4. Left out are the 31st, which November lacks, "2026-11-3",
  // whose day has one digit, the neighbouring months, and "ab", an id that merely begins with the
  // same letter.
  p.marques = {{"a|2026-11-01", "present"},  {"a|2026-11-02", "present"},
               {"a|2026-11-03", "absent"},   {"a|2026-11-30", "demi"},
               {"a|2026-11-31", "present"},  {"a|2026-11-3", "present"},
               {"a|2026-10-31", "absent"},   {"a|2026-12-01", "absent"},
               {"ab|2026-11-05", "present"}, {"b|2026-11-05", "demi"}};
  EXPECT_EQ(compterPresences(p, "a", "2026-11"), (ComptePresences{2, 1, 1, 4}));
  EXPECT_EQ(compterPresences(p, "b", "2026-11"), (ComptePresences{0, 0, 1, 1}));
  EXPECT_EQ(compterPresences(p, "a", "2026-10"), (ComptePresences{0, 1, 0, 1}));
  EXPECT_EQ(compterPresences(p, "c", "2026-11"), ComptePresences{});
  // A month that does not exist gives zeros and no exception, whereas remplirPresences throws on a
  // malformed month.
  EXPECT_EQ(compterPresences(p, "a", "2026-13"), ComptePresences{});
}

// November 2026: the 1st, 8th, 15th, 22nd and 29th are Sundays; today is the 17th.
TEST_F(PersonnelTest, RemplirLaisseDimanchesJoursFutursEtJoursNotes) {
  const Employe a = embaucher("Aïcha");
  const Employe b = embaucher("Issa", "journalier");
  const Employe parti = embaucher("Moussa", "mensuel", false);
  // These marks are set to meet the filling: one on a working day it would have filled, one on a
  // day still to come, and one on a Sunday.
  noterPresence(*store, a.id, "2026-11-03", kAbsent);
  noterPresence(*store, a.id, "2026-11-20", kDemiJournee);
  noterPresence(*store, b.id, "2026-11-08", kAbsent);

  // Seventeen days up to today, less the Sundays 1, 8 and 15, leave 14. Aïcha already has the 3rd,
  // so 13 are added for her. Issa's mark falls on a Sunday and takes nothing from his 14. Moussa
  // no longer works there and gets none. The entry date plays no part: both were entered with the
  // 17th, yet earlier days are filled.
  EXPECT_EQ(remplirPresences(*store, horloge, "2026-11"), 13u + 14u);
  const auto presences = lirePresences(*store);
  std::string jours;
  for (const auto& [jour, marque] : presencesDuMois(*presences, a.id, "2026-11")) {
    jours += std::to_string(jour) + marque.substr(0, 1) + " ";
  }
  // Each item is the day and the first letter of its mark. The absence on the 3rd and the half day
  // on the 20th, set beforehand, are left alone.
  EXPECT_EQ(jours, "2p 3a 4p 5p 6p 7p 9p 10p 11p 12p 13p 14p 16p 17p 20d ");
  EXPECT_EQ(compterPresences(*presences, b.id, "2026-11"), (ComptePresences{14, 1, 0, 15}));
  EXPECT_EQ(compterPresences(*presences, parti.id, "2026-11"), ComptePresences{});

  // Nothing left to fill writes nothing; a past month is filled whole, a future one not at all.
  EXPECT_EQ(remplirPresences(*store, horloge, "2026-11"), 0u);
  EXPECT_EQ(remplirPresences(*store, horloge, "2026-12"), 0u);
  // October 2026 has 31 days and four Sundays, the 4th, 11th, 18th and 25th, so 27 days are filled
  // for each of the two active employees.
  EXPECT_EQ(remplirPresences(*store, horloge, "2026-10"), 2u * 27u);
  EXPECT_THROW(remplirPresences(*store, horloge, "2026-1"), ErreurMetier);
}

TEST_F(PersonnelTest, LesTachesDUnEmployePayeALaTache) {
  const Employe t = embaucher("Issa", "tache");
  const Employe m = embaucher("Aïcha");
  const Tache premiere =
      ajouterTache(*store, {{"employeId", t.id}, {"date", "2026-11-02"}, {"quantite", 12.5}});
  // Dated in October to show that the month's list leaves it out while the full list keeps it.
  ajouterTache(*store, {{"employeId", t.id}, {"date", "2026-10-31"}, {"quantite", 3}});
  const Tache derniere = ajouterTache(
      *store, {{"employeId", t.id}, {"date", "2026-11-30"}, {"quantite", 1}, {"note", "sacs"}});
  const std::string avant = texteStocke(cles::taches);
  struct Cas {
    json fiche;
    std::string message;
  };
  // The employee must exist and be paid by the task, and the day must be given and real. A
  // quantity that is missing, zero or sent as text gets the same sentence; 2e9 is over the limit
  // of 1 000 000 000 and gets its own. Fractions such as 12.5 are accepted above.
  const std::vector<Cas> cas{
      {{{"employeId", "x"}, {"date", "2026-11-02"}, {"quantite", 1}}, "Employé introuvable."},
      {{{"employeId", m.id}, {"date", "2026-11-02"}, {"quantite", 1}},
       "Cet employé n'est pas payé à la tâche."},
      {{{"employeId", t.id}, {"date", "2026-11-31"}, {"quantite", 1}}, "La date n'est pas valide."},
      {{{"employeId", t.id}, {"quantite", 1}}, "La date n'est pas valide."},
      {{{"employeId", t.id}, {"date", "2026-11-02"}}, "Indiquez une quantité."},
      {{{"employeId", t.id}, {"date", "2026-11-02"}, {"quantite", 0}}, "Indiquez une quantité."},
      {{{"employeId", t.id}, {"date", "2026-11-02"}, {"quantite", "2"}}, "Indiquez une quantité."},
      {{{"employeId", t.id}, {"date", "2026-11-02"}, {"quantite", 2e9}},
       "La quantité ne peut dépasser 1 000 000 000."},
      {{{"employeId", t.id}, {"date", "2026-11-02"}, {"quantite", 1}, {"note", 4}},
       "La note doit être un texte."},
  };
  for (const Cas& c : cas) {
    try {
      ajouterTache(*store, c.fiche);
      ADD_FAILURE() << c.fiche.dump() << " accepted";
    } catch (const ErreurMetier& e) {
      EXPECT_EQ(e.what(), c.message) << c.fiche.dump();
    }
    EXPECT_EQ(texteStocke(cles::taches), avant);
  }

  std::vector<std::string> duMois;
  for (const Tache& x : tachesDuMois(*store, "2026-11")) duMois.push_back(x.id);
  // The newest comes first. The last task added is also the latest by date.
  EXPECT_EQ(duMois, (std::vector<std::string>{derniere.id, premiere.id}));
  ASSERT_EQ(dernieresTaches(*store, 2).size(), 2u);
  EXPECT_EQ(dernieresTaches(*store, 2)[0].id, derniere.id);

  supprimerTache(*store, premiere.id);
  EXPECT_EQ(tachesDuMois(*store, "2026-11").size(), 1u);
  // Three tasks were stored and one removed: the October task and the last one remain, of which
  // only one belongs to November.
  EXPECT_EQ(lireTaches(*store)->size(), 2u);
  try {
    supprimerTache(*store, premiere.id);
    ADD_FAILURE() << "removed twice";
  } catch (const ErreurMetier& e) {
    EXPECT_STREQ(e.what(), "Tâche introuvable.");
  }
}

TEST_F(PersonnelTest, UneAvanceSortDuCompteParUneOperation) {
  const Employe e = embaucher("Aïcha");
  // The amount is rounded to whole units, 50000.4 to 50000, and the operation must carry the
  // rounded figure too, so that the advance and the account agree.
  const Avance a = donnerAvance(*store, horloge,
                                {{"employeId", e.id},
                                 {"montant", 50000.4},
                                 {"mode", "tranches"},
                                 {"tranche", 10000},
                                 {"compteId", "caisse"}});
  EXPECT_EQ(a.numero, "AVA-2026-000001");
  EXPECT_EQ(a.montant, 50000);
  EXPECT_EQ(a.tranche, 10000);
  // The advance keeps the id of its operation, and that link is the way from one to the other.
  const auto operation = operationParId(*store, a.operationId);
  ASSERT_TRUE(operation);
  EXPECT_EQ(operation->type, "avance");
  EXPECT_EQ(operation->montant, 50000);
  EXPECT_EQ(operation->compteId, "caisse");
  EXPECT_EQ(operation->employeId, e.id);
  EXPECT_EQ(operation->libelle, "Avance sur salaire – Aïcha");
  EXPECT_EQ(operation->date, a.date);
  ASSERT_EQ(lireAvances(*store)->size(), 1u);
  EXPECT_EQ(versJson(lireAvances(*store)->front()), versJson(a));

  // An advance at once keeps no instalment, whatever the form sent.
  const Avance b = donnerAvance(
      *store, horloge,
      {{"employeId", e.id}, {"montant", 1000}, {"tranche", 300}, {"compteId", "banque"}});
  // The number goes on from the one before in the same year. No mode was sent, so "totalite" is
  // the default, and it sets the instalment of 300 back to 0.
  EXPECT_EQ(b.numero, "AVA-2026-000002");
  EXPECT_EQ(b.mode, "totalite");
  EXPECT_EQ(b.tranche, 0);
  // New advances are put at the head of the list, so the second now stands before the first.
  EXPECT_EQ(lireAvances(*store)->front().id, b.id);
}

// A refused advance leaves neither an advance nor an operation.
TEST_F(PersonnelTest, UneAvanceRefuseeNEcritRien) {
  const Employe e = embaucher("Aïcha");
  // An employee who no longer works there is refused with the same sentence as an unknown id.
  const Employe parti = embaucher("Moussa", "mensuel", false);
  struct Cas {
    json fiche;
    std::string message;
  };
  const json base = {{"employeId", e.id}, {"montant", 5000}, {"compteId", "caisse"}};
  // Works on a copy of the valid form, so the cases do not affect one another. A null given here
  // is stored as null in the form; it does not remove the member.
  const auto avec = [&](json modifs) {
    json f = base;
    for (const auto& [k, v] : modifs.items()) f[k] = v;
    return f;
  };
  // An amount of 0.4 rounds to 0 and so counts as no amount. A negative instalment is refused even
  // without the mode "tranches", although a positive one would just be dropped there. In
  // instalment mode it must be above zero.
  const std::vector<Cas> cas{
      {avec({{"compteId", nullptr}}), "Choisissez le compte."},
      {avec({{"compteId", ""}}), "Choisissez le compte."},
      {avec({{"compteId", "coffre"}}), "Compte introuvable."},
      {avec({{"employeId", "x"}}), "Employé introuvable."},
      {avec({{"employeId", parti.id}}), "Employé introuvable."},
      {avec({{"montant", 0}}), "Indiquez un montant."},
      {avec({{"montant", 0.4}}), "Indiquez un montant."},
      {avec({{"montant", "5000"}}), "Indiquez un montant."},
      {avec({{"montant", 2e12}}), "Le montant ne peut dépasser 1 000 000 000 000."},
      {avec({{"mode", "moitie"}}), "Mode de remboursement inconnu."},
      {avec({{"mode", "tranches"}}), "Indiquez le montant retenu à chaque paie."},
      {avec({{"mode", "tranches"}, {"tranche", 0}}), "Indiquez le montant retenu à chaque paie."},
      {avec({{"tranche", -1}}), "La retenue à chaque paie doit être un nombre positif ou nul."},
      {avec({{"mode", "tranches"}, {"tranche", 2e12}}),
       "La retenue à chaque paie ne peut dépasser 1 000 000 000 000."},
      {avec({{"note", std::string(2001, 'n')}}), "La note ne peut dépasser 2000 caractères."},
  };
  for (const Cas& c : cas) {
    try {
      donnerAvance(*store, horloge, c.fiche);
      ADD_FAILURE() << c.fiche.dump() << " accepted";
    } catch (const ErreurMetier& erreur) {
      EXPECT_EQ(erreur.what(), c.message) << c.fiche.dump();
    }
    // The keys must be absent, not merely empty, since no advance has been accepted in this test;
    // hence the direct call to texte. Both are checked because an advance writes to the two
    // collections.
    EXPECT_FALSE(store->texte(cles::avances)) << c.fiche.dump();
    EXPECT_FALSE(store->texte(cles::operations)) << c.fiche.dump();
  }
}

// Fills in the employee, the deduction and the status, which are what the advance figures are
// worked out from here; the rest keeps its defaults.
Bulletin bulletin(std::string employeId, std::int64_t avanceDeduite, std::string_view statut) {
  Bulletin b;
  b.employeId = std::move(employeId);
  b.avanceDeduite = avanceDeduite;
  b.statut = std::string(statut);
  return b;
}

Avance avance(std::string employeId, std::int64_t montant, std::string_view mode,
              std::int64_t tranche) {
  Avance a;
  a.employeId = std::move(employeId);
  a.montant = montant;
  a.mode = std::string(mode);
  a.tranche = tranche;
  return a;
}

TEST(AvanceARetenir, CeQuiResteEtCeQuiEstPropose) {
  struct Cas {
    const char* quoi;
    std::vector<Avance> avances;
    std::vector<Bulletin> bulletins;
    std::int64_t reste, propose;
  };
  // Advances and paid deductions are pooled per employee, not matched one to one. In the fourth
  // case 12 000 + 3 000 - 8 000 leaves 7 000; the largest instalment, 8 000, is more than that, so
  // 7 000 is proposed. In the third a single advance due at once lifts the proposal from 5 000 to
  // the whole 28 000. In the sixth 4 000 - 5 000 stops at 0 and does not go negative.
  const std::vector<Cas> cas{
      {"50 000 by 10 000 after two paid pays",
       {avance("e", 50000, kAvanceParTranches, 10000)},
       {bulletin("e", 10000, kStatutPaye), bulletin("e", 10000, kStatutPaye)},
       30000,
       10000},
      {"a cancelled pay deducts nothing, another employee's advance counts not",
       {avance("e", 50000, kAvanceParTranches, 10000), avance("f", 9000, kAvanceEnTotalite, 0)},
       {bulletin("e", 10000, kStatutPaye), bulletin("e", 10000, kBulletinAnnule),
        bulletin("f", 20000, kStatutPaye)},
       40000,
       10000},
      {"one advance at once makes the whole remainder proposed",
       {avance("e", 20000, kAvanceParTranches, 5000), avance("e", 8000, kAvanceEnTotalite, 0)},
       {},
       28000,
       28000},
      {"the largest instalment, cut to what remains",
       {avance("e", 12000, kAvanceParTranches, 5000), avance("e", 3000, kAvanceParTranches, 8000)},
       {bulletin("e", 8000, kStatutPaye)},
       7000,
       7000},
      {"instalments of nothing propose everything",
       {avance("e", 4000, kAvanceParTranches, 0)},
       {},
       4000,
       4000},
      {"more deducted than given leaves nothing",
       {avance("e", 4000, kAvanceEnTotalite, 0)},
       {bulletin("e", 5000, kStatutPaye)},
       0,
       0},
      {"no advance", {}, {bulletin("e", 0, kStatutPaye)}, 0, 0},
  };
  for (const Cas& c : cas) {
    const std::int64_t reste = resteAvance(c.avances, c.bulletins, "e");
    EXPECT_EQ(reste, c.reste) << c.quoi;
    // The remainder just computed is handed on, as the proposal is capped by it and does not look
    // at the payslips itself.
    EXPECT_EQ(avanceProposee(c.avances, reste, "e"), c.propose) << c.quoi;
  }
}

// Over the store, the advances given and the payslips paid make the figures.
TEST_F(PersonnelTest, LeResteDUneAvanceSeLitDansLeStore) {
  const Employe e = embaucher("Aïcha");
  donnerAvance(*store, horloge,
               {{"employeId", e.id},
                {"montant", 50000},
                {"mode", "tranches"},
                {"tranche", 10000},
                {"compteId", "caisse"}});
  Bulletin paye = bulletin(e.id, 10000, kStatutPaye);
  paye.id = "b1";
  // A copy with its own id stands for a second pay with the same deduction.
  Bulletin second = paye;
  second.id = "b2";
  ASSERT_TRUE(store->insererEnTete(cles::bulletins,
                                   {versFiche(versJson(paye)), versFiche(versJson(second))}));
  // 50 000 less two deductions of 10 000. These are the figures of the first case in the table
  // above, reached this time from stored records.
  EXPECT_EQ(resteAvance(*store, e.id), 30000);
  EXPECT_EQ(avanceProposee(*store, e.id), 10000);
}

}  // namespace
}  // namespace kelvo
