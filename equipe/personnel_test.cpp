#include "equipe/personnel.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

TEST(Presences, SeulUnObjetDeMarquesConnuesSeLit) {
  struct Cas {
    const char* texte;
    std::map<std::string, std::string, std::less<>> attendu;
  };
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
  ASSERT_TRUE(store->ecrireTexte(cles::employes, json::array({versJson(e), 7}).dump()));
  const auto employes = lireEmployes(*store);
  ASSERT_EQ(employes->size(), 1u);
  EXPECT_EQ(versJson((*employes)[0]), versJson(e));
  EXPECT_FALSE((*employes)[0].actif);

  ASSERT_TRUE(store->ecrireTexte(cles::presences, R"({"e1|2026-11-02":"absent"})"));
  EXPECT_EQ(lirePresences(*store)->marques.at(clePresence("e1", "2026-11-02")), "absent");
  ASSERT_TRUE(store->ecrireTexte(cles::presences, R"({"e1|2026-11-02":"demi"})"));
  EXPECT_EQ(lirePresences(*store)->marques.at("e1|2026-11-02"), "demi");

  // An employee stored without the member "actif" is taken as still working.
  EXPECT_TRUE(lireEmploye(json{{"id", "x"}}).actif);
}

}  // namespace
}  // namespace kelvo
