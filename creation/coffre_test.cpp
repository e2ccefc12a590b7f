#include "creation/coffre.hpp"

#include <gtest/gtest.h>

#include "core/cles.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "core/traduction.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

TEST(EtatEcheance, LesJoursSeComptentDeMidiAMidi) {
  struct Cas {
    std::string expireLe;
    std::string_view etat;
    std::optional<std::int64_t> jours;
  };
  // Summer time in Paris starts on 29 March 2026: a day of 23 hours still counts as one.
  FuseauTemporaire fuseau{"Europe/Paris"};
  const std::string jour = "2026-03-10";
  const Cas cas[] = {
      {"2026-03-09", "expire", -1},    {"2026-03-10", "bientot", 0},
      {"2026-04-09", "bientot", 30},   {"2026-04-10", "valide", 31},
      {"2025-03-10", "expire", -365},  {"", "sans-date", std::nullopt},
      {"2026-3-10", "sans-date", {}},  {"2026-02-30", "sans-date", {}},
      {"10/04/2026", "sans-date", {}}, {"2026-04-09T12:00:00.000Z", "sans-date", {}},
      {"2026-04-0x", "sans-date", {}},
  };
  for (const Cas& c : cas) {
    const EtatEcheance e = etatEcheance(c.expireLe, jour);
    EXPECT_EQ(e.etat, c.etat) << c.expireLe;
    EXPECT_EQ(e.jours, c.jours) << c.expireLe;
  }
  EXPECT_EQ(etatEcheance("2026-03-20", jour, 7).etat, "valide");
  EXPECT_EQ(etatEcheance("2026-03-17", jour, 7).etat, "bientot");
}

TEST(AlertesDocuments, LesPiecesExpireesOuProchesSeulesDansLeurOrdre) {
  DossierTemporaire dossier;
  auto store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Stored newest first: the list keeps that order.
  enregistrerEnTete(*store, cles::coffre,
                    {{{"id", "bail"},
                      {"titre", "Bail du local"},
                      {"expireLe", "2026-03-01"},
                      {"fichier", nullptr}},
                     {{"id", "nif"}, {"titre", "NIF"}, {"expireLe", ""}},
                     {{"id", "assurance"}, {"titre", "Assurance"}, {"expireLe", "2026-12-31"}},
                     {{"id", "rccm"},
                      {"titre", "RCCM"},
                      {"expireLe", "2026-03-25"},
                      {"fichier", "DOC-rccm-1.pdf"},
                      {"autre", 3}}});
  const auto pieces = lirePiecesCoffre(*store);
  ASSERT_EQ(pieces->size(), 4u);
  EXPECT_EQ((*pieces)[3].fichier, "DOC-rccm-1.pdf");
  EXPECT_EQ((*pieces)[0].fichier, std::nullopt);
  // A member this program does not know survives a rewrite.
  EXPECT_EQ(ecrireMembres((*pieces)[3])["autre"], 3);

  const std::vector<AlerteDocument> alertes =
      alertesDocuments(*store, "2026-03-10", traducteurDe(*store));
  ASSERT_EQ(alertes.size(), 2u);
  EXPECT_EQ(alertes[0].id, "doc-bail");
  EXPECT_EQ(alertes[0].niveau, "urgent");
  EXPECT_EQ(alertes[0].texte, "Bail du local : expiré depuis le 01/03/2026");
  EXPECT_EQ(alertes[1].id, "doc-rccm");
  EXPECT_EQ(alertes[1].niveau, "attention");
  EXPECT_EQ(alertes[1].texte, "RCCM : expire le 25/03/2026, pensez à le renouveler");
}

}  // namespace
}  // namespace kelvo
