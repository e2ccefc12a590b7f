/*
 * Checks the role table and the setting that lets the manager see salaries. The first tests
 * compare, for each role, the full set of modules and the actions with expected values written out
 * here, so a right added by mistake fails as surely as one removed. The fixture tests then write
 * the setting into a temporary Store, as raw text or through its setter, and read it back.
 */
#include "acces/roles.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "acces/modules.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using Ensemble = std::set<std::string_view>;

// Taken from modules(), so the sets expected for the owner and the manager follow the module table
// as it grows.
Ensemble tousLesModules() {
  Ensemble tous;
  for (const Module& m : modules()) tous.insert(m.id);
  return tous;
}

// Works on its own copy of the set, so the caller's full set can serve for several rows. Removing
// an id that is absent does nothing.
Ensemble sauf(Ensemble ensemble, const Ensemble& retires) {
  for (auto id : retires) ensemble.erase(id);
  return ensemble;
}

// Asks only about ids found in modules(). An id that a role lists but the module table lacks would
// therefore be missing here and make the comparison fail.
Ensemble ouvrables(std::string_view role, bool gerantVoitSalaires) {
  Ensemble ouverts;
  for (const Module& m : modules()) {
    if (peutOuvrir(m.id, role, gerantVoitSalaires)) ouverts.insert(m.id);
  }
  return ouverts;
}

// Fixes the display order and two of the descriptions word for word. The unknown names include the
// owner's without its accent or capital, since the match is on exact spelling.
TEST(Roles, CinqRolesDansLOrdreAvecLeurDescription) {
  const auto liste = roles();
  ASSERT_EQ(liste.size(), 5u);
  const std::string_view noms[] = {"Propriétaire", "Gérant", "Vendeur", "Comptable", "Consultant"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(liste[i].nom, noms[i]);
    EXPECT_TRUE(roleConnu(noms[i]));
    EXPECT_FALSE(liste[i].description.empty()) << noms[i];
  }
  EXPECT_EQ(liste[1].description,
            "Tout sauf les utilisateurs et les paramètres. Voit les salaires seulement si le "
            "propriétaire l'autorise.");
  EXPECT_EQ(liste[4].description,
            "Consulte les analyses, les prévisions et les états. Ne saisit rien.");
  for (std::string_view inconnu : {"", "proprietaire", "Admin", "Proprietaire"}) {
    EXPECT_FALSE(roleConnu(inconnu)) << inconnu;
  }
}

// Each known role is tried with the setting off and on: only the manager's set may change, gaining
// "personnel" and "paie". The unknown and empty roles get the setting on and must still open
// nothing.
TEST(Roles, ModulesOuvertsParRoleEtReglageDuGerant) {
  const Ensemble tous = tousLesModules();
  struct Cas {
    std::string_view role;
    bool gerantVoitSalaires;
    Ensemble attendus;
  };
  const Ensemble vendeur{"dashboard",     "alertes",    "caisse",   "clients",
                         "ventes-achats", "inventaire", "messages", "apprendre"};
  const Ensemble comptable{
      "dashboard",    "alertes",    "clients",   "ventes-achats", "fournisseurs", "finances",
      "comptabilite", "banque",     "impots",    "syscohada",     "rapports",     "analyses",
      "previsions",   "conseiller", "personnel", "paie",          "apprendre"};
  const Ensemble consultant{"dashboard",  "alertes",   "rapports",      "analyses", "conseiller",
                            "previsions", "syscohada", "plan-affaires", "apprendre"};
  const std::vector<Cas> cas = {
      {"Propriétaire", false, tous},
      {"Propriétaire", true, tous},
      {"Gérant", false, sauf(tous, {"utilisateurs", "parametres", "personnel", "paie"})},
      {"Gérant", true, sauf(tous, {"utilisateurs", "parametres"})},
      {"Vendeur", false, vendeur},
      {"Vendeur", true, vendeur},
      {"Comptable", false, comptable},
      {"Comptable", true, comptable},
      {"Consultant", false, consultant},
      {"Consultant", true, consultant},
      {"Inconnu", true, {}},
      {"", true, {}},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(ouvrables(c.role, c.gerantVoitSalaires), c.attendus)
        << c.role << " gérant voit salaires : " << c.gerantVoitSalaires;
  }
}

// The manager's two rows differ only in voirSalaires. The seller and the consultant are tried with
// the setting on, to show that it gives them nothing.
TEST(Roles, ActionsParRole) {
  struct Cas {
    std::string_view role;
    bool gerantVoitSalaires;
    bool annuler, voirMarges, voirSalaires, superviser;
  };
  const Cas cas[] = {
      {"Propriétaire", false, true, true, true, true},
      {"Gérant", false, true, true, false, true},
      {"Gérant", true, true, true, true, true},
      {"Vendeur", true, false, false, false, false},
      {"Comptable", false, false, true, true, false},
      {"Consultant", true, false, true, false, false},
      {"Inconnu", true, false, false, false, false},
  };
  for (const Cas& c : cas) {
    const bool g = c.gerantVoitSalaires;
    EXPECT_EQ(peut("annuler", c.role, g), c.annuler) << c.role;
    EXPECT_EQ(peut("voirMarges", c.role, g), c.voirMarges) << c.role;
    EXPECT_EQ(peut("voirSalaires", c.role, g), c.voirSalaires) << c.role << " " << g;
    EXPECT_EQ(peut("superviser", c.role, g), c.superviser) << c.role;
    // An action no role lists is refused even to the owner, whose actions are listed one by one,
    // unlike his modules.
    EXPECT_FALSE(peut("toutFaire", c.role, g)) << c.role;
  }
}

// Members are destroyed in reverse order, so the store goes before the folder that holds its file.
class ReglageGerantTest : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "donnees.sqlite");
};

// Bare oui is accepted like its quoted form. "OUI" fails on case, true and ["oui"] on type, and
// the empty text does not parse and differs from "oui".
TEST_F(ReglageGerantTest, SeulOuiDonneLesSalairesAuGerant) {
  EXPECT_FALSE(gerantVoitSalaires(*store)) << "absent compte pour non";
  const std::pair<std::string, bool> cas[] = {
      {R"("oui")", true}, {"oui", true},         {R"("non")", false}, {R"("OUI")", false},
      {"true", false},    {R"(["oui"])", false}, {"", false},
  };
  for (const auto& [texte, attendu] : cas) {
    // Asserted, because after a failed write the loop would be judging the previous row's text.
    ASSERT_TRUE(store->ecrireTexte(cles::gerantVoitSalaires, texte));
    EXPECT_EQ(gerantVoitSalaires(*store), attendu) << texte;
  }
}

// Goes from yes to no on the same store, so the second write has to replace the first.
TEST_F(ReglageGerantTest, EcrireStockeOuiOuNon) {
  reglerGerantVoitSalaires(*store, true);
  EXPECT_EQ(store->texte(cles::gerantVoitSalaires), R"("oui")");
  EXPECT_TRUE(gerantVoitSalaires(*store));
  reglerGerantVoitSalaires(*store, false);
  EXPECT_EQ(store->texte(cles::gerantVoitSalaires), R"("non")");
  EXPECT_FALSE(gerantVoitSalaires(*store));
}

// The setting is stored as "oui" first, so the last line can show that the refused "non" left it
// in place. The store is closed before the file becomes read-only and is then opened again.
TEST_F(ReglageGerantTest, EcritureRefuseeLeveLErreurDeStockage) {
  reglerGerantVoitSalaires(*store, true);
  store.reset();
  std::filesystem::permissions(dossier / "donnees.sqlite", std::filesystem::perms::owner_read);
  store = Store::ouvrir(dossier / "donnees.sqlite");
  EXPECT_THROW(reglerGerantVoitSalaires(*store, false), ErreurStockage);
  EXPECT_TRUE(gerantVoitSalaires(*store));
}

}  // namespace
}  // namespace kelvo
