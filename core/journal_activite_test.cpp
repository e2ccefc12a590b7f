/*
 * Runs the activity log against real store files, with fixed clocks so that the dates are
 * predictable. The cases cover the order and content of entries, the size cap both in memory and
 * after reopening, and a write to a read-only file.
 */
#include "core/journal_activite.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/cles.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

class JournalTest : public ::testing::Test {
 protected:
  std::filesystem::path fichier() const { return dossier_ / "kelvo-dubri.sqlite"; }
  DossierTemporaire dossier_;
};

TEST_F(JournalTest, EntryGoesToTheFrontWithItsFields) {
  auto store = Store::ouvrir(fichier());
  journaliser(*store, horlogeFixe(1741944413589), "client_cree", "CLI-0001 Awa");
  // This is 411 ms after the first entry, so the date falls on a whole second and must still end
  // in .000Z.
  journaliser(*store, horlogeFixe(1741944414000), "vente", "REC-2025-000001 1500 F");
  const auto& fiches = store->fiches(cles::journal);
  ASSERT_EQ(fiches.size(), 2u);
  auto entree = nlohmann::json::parse(fiches[0].json);
  EXPECT_EQ(entree["id"], fiches[0].id);
  EXPECT_EQ(fiches[0].id.size(), 36u);
  EXPECT_EQ(entree["date"], "2025-03-14T09:26:54.000Z");
  EXPECT_EQ(entree["action"], "vente");
  EXPECT_EQ(entree["detail"], "REC-2025-000001 1500 F");
  EXPECT_EQ(entree.size(), 4u);
  EXPECT_EQ(nlohmann::json::parse(fiches[1].json)["action"], "client_cree");
  EXPECT_NE(fiches[0].id, fiches[1].id);
}

TEST_F(JournalTest, The5001stEntryDropsTheOldest) {
  auto store = Store::ouvrir(fichier());
  std::vector<Fiche> plein;
  for (int i = 0; i < 5000; ++i) {
    std::string id = "e" + std::to_string(i);  // e0 newest, e4999 oldest
    plein.push_back(Fiche{id, R"({"id":")" + id + R"(","action":"vente"})"});
  }
  ASSERT_TRUE(store->remplacerCollection(cles::journal, plein));
  journaliser(*store, horlogeFixe(0), "encaissement", "ENC-2025-000001 500 F");
  // A failed ASSERT_EQ leaves only this lambda, before front() and back() are reached.
  auto verifier = [](const Store& s) {
    const auto& fiches = s.fiches(cles::journal);
    ASSERT_EQ(fiches.size(), 5000u);
    EXPECT_EQ(nlohmann::json::parse(fiches.front().json)["action"], "encaissement");
    EXPECT_EQ(fiches[1].id, "e0");
    // The new entry and e0 to e4998 make 5000, so only e4999 was dropped.
    EXPECT_EQ(fiches.back().id, "e4998");
  };
  verifier(*store);
  // Releasing the first store makes the second check depend on what reached the file.
  store.reset();
  verifier(*Store::ouvrir(fichier()));
}

TEST_F(JournalTest, ARefusedWriteIsIgnored) {
  // Written before the permissions change, so that the last check has a known text to find
  // unchanged.
  Store::ouvrir(fichier())->ecrireTexte(cles::journal, "[]");
  std::filesystem::permissions(fichier(), std::filesystem::perms::owner_read);
  auto store = Store::ouvrir(fichier());
  EXPECT_NO_THROW(journaliser(*store, horlogeFixe(0), "vente", "REC-2025-000001 1 F"));
  EXPECT_EQ(store->texte(cles::journal), "[]");
}

}  // namespace
}  // namespace kelvo
