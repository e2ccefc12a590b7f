/*
 * Tests of reading and saving the company profile against a real database file in a temporary
 * folder. Some write raw text under cles::structure and read it through lireStructure; others save
 * through enregistrerStructure and check the returned record, the stored text and what a refusal
 * leaves behind. Each fixture test starts with its own folder and store, so none depends on what
 * another saved. Two tests close that store and open the file again, one to see the record last,
 * the other to meet a read-only file.
 */
#include "core/structure.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

class StructureTest : public ::testing::Test {
 protected:
  std::filesystem::path fichier() const { return dossier_ / "kelvo-dubri.sqlite"; }
  // Declared before store_ because fields are built in this order: the folder must exist when the
  // store opens its file. Destruction runs the other way, so the store closes before the folder is
  // removed.
  DossierTemporaire dossier_;
  std::unique_ptr<Store> store_ = Store::ouvrir(fichier());
};

// Written out by hand rather than taken from structureParDefaut, so a change of the defaults makes
// the comparisons fail.
json defauts() {
  return {{"nom", ""},
          {"type", "Entreprise individuelle"},
          {"region", ""},
          {"commune", ""},
          {"responsable", ""}};
}

TEST(FormesJuridiques, TheNineInTheirOrder) {
  const std::vector<std::string_view> attendues = {"Projet en création",
                                                   "Entreprenant",
                                                   "Entreprise individuelle",
                                                   "SARL",
                                                   "SAS",
                                                   "GIE",
                                                   "Coopérative",
                                                   "Association",
                                                   "Autre"};
  EXPECT_EQ(std::vector<std::string_view>(formesJuridiques().begin(), formesJuridiques().end()),
            attendues);
  EXPECT_EQ(structureParDefaut(), defauts());
}

TEST_F(StructureTest, ReadingMergesOverTheDefaultsFieldByField) {
  struct Cas {
    const char* texte;
    json attendu;
  };
  json awa = defauts();
  awa["nom"] = "Awa";
  awa["commune"] = "Niamey";
  // The first three rows give one same record: null, 4 and ["Ali"] are not texts, so each of those
  // fields falls back alone while nom and commune stay. The last three are not objects, so
  // everything falls back, even with "Awa" inside the array.
  const Cas cas[] = {
      {R"({"nom":"Awa","commune":"Niamey"})", awa},
      {R"({"nom":"Awa","commune":"Niamey","type":null,"region":4,"autre":"x"})", awa},
      {R"({"nom":"Awa","commune":"Niamey","responsable":["Ali"]})", awa},
      {"pas du json", defauts()},
      {R"(["Awa"])", defauts()},
      {"42", defauts()},
  };
  EXPECT_EQ(lireStructure(*store_), defauts());
  for (const auto& c : cas) {
    ASSERT_TRUE(store_->ecrireTexte(cles::structure, c.texte));
    EXPECT_EQ(lireStructure(*store_), c.attendu) << c.texte;
  }
}

TEST_F(StructureTest, SavingKeepsTheFiveFieldsTrimmed) {
  // Trimming must reach beyond ASCII blanks: the no-break spaces U+00A0 and U+202F go as the tab
  // does. A commune of 12 becomes an empty text instead of a refusal, and "pin" must not be
  // stored.
  json saisie = {{"nom", "  Boutique Awa\u00A0"}, {"type", "SARL"},
                 {"region", "\tTillabéri "},      {"commune", 12},
                 {"responsable", "Awa\u202F"},    {"pin", "1234"}};
  json attendu = {{"nom", "Boutique Awa"},
                  {"type", "SARL"},
                  {"region", "Tillabéri"},
                  {"commune", ""},
                  {"responsable", "Awa"}};
  EXPECT_EQ(enregistrerStructure(*store_, saisie), attendu);
  // Parses the stored text itself, since lireStructure would hide an extra or missing field by
  // returning exactly five.
  EXPECT_EQ(json::parse(*store_->texte(cles::structure)), attendu);
  store_.reset();
  EXPECT_EQ(lireStructure(*Store::ouvrir(fichier())), attendu);
}

TEST_F(StructureTest, EveryLegalFormIsAcceptedAndNoneTakesTheDefault) {
  for (auto forme : formesJuridiques()) {
    json saisie = {{"nom", "X"}, {"type", forme}};
    EXPECT_EQ(enregistrerStructure(*store_, saisie)["type"], forme);
  }
  // A null type counts as not given, and " " is empty once trimmed.
  for (const json& type : {json(nullptr), json(""), json(" ")}) {
    json saisie = {{"nom", "X"}, {"type", type}};
    EXPECT_EQ(enregistrerStructure(*store_, saisie)["type"], "Entreprise individuelle");
  }
  EXPECT_EQ(enregistrerStructure(*store_, {{"nom", "X"}})["type"], "Entreprise individuelle");
}

TEST_F(StructureTest, RefusalsLeaveTheSavedProfile) {
  // No row below carries the name "Awa", so the final check would notice a refused record that was
  // written all the same.
  enregistrerStructure(*store_, {{"nom", "Awa"}, {"type", "GIE"}});
  struct Cas {
    json saisie;
    const char* message;
  };
  // "sarl" shows that the comparison respects case. The name of 201 characters is one over the
  // limit, and its missing type would be accepted, so the length alone causes that refusal.
  const Cas cas[] = {
      {{{"nom", ""}, {"type", "SARL"}}, "Le nom de l'entreprise est obligatoire."},
      {{{"nom", " \u00A0 "}, {"type", "SARL"}}, "Le nom de l'entreprise est obligatoire."},
      {{{"nom", 5}, {"type", "SARL"}}, "Le nom de l'entreprise est obligatoire."},
      {{{"type", "SARL"}}, "Le nom de l'entreprise est obligatoire."},
      {{{"nom", "B"}, {"type", "sarl"}}, "Forme juridique inconnue."},
      {{{"nom", "B"}, {"type", "SA"}}, "Forme juridique inconnue."},
      // A type that is not a text is no choice of the list, not an empty one.
      {{{"nom", "B"}, {"type", 3}}, "Forme juridique inconnue."},
      {{{"nom", "B"}, {"type", json::array({"SARL"})}}, "Forme juridique inconnue."},
      {{{"nom", std::string(201, 'n')}}, "Le nom de l'entreprise ne peut dépasser 200 caractères."},
      {{{"nom", "B"}, {"commune", std::string(5'000'000, 'c')}},
       "La commune ne peut dépasser 200 caractères."},
  };
  for (const auto& c : cas) {
    try {
      enregistrerStructure(*store_, c.saisie);
      // Reached only when nothing was thrown; it records the failure and lets the loop go on to
      // the other rows.
      ADD_FAILURE() << c.saisie.dump() << " was saved";
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), c.message) << c.saisie.dump();
    }
  }
  EXPECT_EQ(lireStructure(*store_)["nom"], "Awa");
}

TEST_F(StructureTest, ARefusedWriteRaisesTheStorageError) {
  store_.reset();
  // The temporary store is destroyed at the end of this statement, so the profile is written and
  // the file closed before the write permission goes.
  Store::ouvrir(fichier())->ecrireTexte(cles::structure, R"({"nom":"Awa"})");
  std::filesystem::permissions(fichier(), std::filesystem::perms::owner_read);
  auto store = Store::ouvrir(fichier());
  EXPECT_THROW(enregistrerStructure(*store, {{"nom", "B"}, {"type", "SAS"}}), ErreurStockage);
  EXPECT_EQ(lireStructure(*store)["nom"], "Awa");
}

}  // namespace
}  // namespace kelvo
