/*
 * Runs the advisor route on a store holding a single expense and checks the one piece of advice it
 * produces, field by field, along with the module the route belongs to.
 */
#include "analyse/ecran_conseiller.hpp"

#include <gtest/gtest.h>

#include "core/dates.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "finances/tresorerie.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

TEST(EcranConseiller, TheScreenBelongsToTheModuleAndListsEachAdviceWithItsValues) {
  // Set before any call to instantLocal, which reads the local time zone.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier / "kelvo.sqlite");
  const Horloge horloge = horlogeFixe(instantLocal(2026, 3, 15, 10, 0, 0));
  Routes routes;
  enregistrerRoutesConseiller(routes);
  ASSERT_TRUE(routes.ecrans.contains("conseiller"));
  const Route& route = routes.ecrans.at("conseiller");
  EXPECT_EQ(route.module, "conseiller");
  EXPECT_FALSE(route.horsConnexion);

  // With 40,000 spent and no income, the money available is -40,000, so the balance is already
  // negative in the current month, 2026-03.
  Operation depense;
  depense.date = isoUtc(instantLocal(2026, 3, 2, 10, 0, 0));
  depense.type = "depense";
  depense.categorie = "loyer";
  depense.compteId = "caisse";
  depense.montant = 40'000;
  enregistrerOperation(*store, horloge, depense);
  Contexte ctx{*store, horloge, "u1"};
  const json ecran = route.traiter(ctx, json::object());
  // Checked with ASSERT because the lines below read element 0.
  ASSERT_EQ(ecran["conseils"].size(), 1u);
  const json& c = ecran["conseils"][0];
  EXPECT_EQ(c["id"], "tresorerie");
  EXPECT_EQ(c["niveau"], "urgent");
  EXPECT_EQ(c["module"], "previsions");
  EXPECT_EQ(c["titre"], "Risque de manquer d'argent");
  // This month's expense is in the money available, not in the averages of the months before.
  EXPECT_EQ(c["valeurs"], json({{"mois", "2026-03"}, {"solde", -40'000}}));
}

}  // namespace
}  // namespace kelvo
