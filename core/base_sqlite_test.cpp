/*
 * Checks on real SQLite files that a prepared statement can serve several runs, that invalid SQL
 * throws, and that a failed opening is reported without an exception.
 */
#include "core/base_sqlite.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

TEST(BaseSqlite, StatementsRunAgainAfterTheyEnd) {
  DossierTemporaire dossier;
  std::string erreur;
  Connexion connexion(dossier / "essai.sqlite", false, erreur);
  ASSERT_TRUE(connexion) << erreur;
  ASSERT_EQ(connexion.executer("CREATE TABLE t(a TEXT, b INTEGER)"), SQLITE_OK);
  Requete inserer(connexion.get(), "INSERT INTO t VALUES(?1, ?2)");
  for (int i = 0; i < 3; ++i) {
    // The binding does not copy, so this string must live until executer has finished the run.
    std::string texte = "v" + std::to_string(i);
    EXPECT_TRUE(inserer.debut().texte(1, texte).entier(2, i).executer());
  }
  EXPECT_TRUE(inserer.debut().nul(1).entier(2, 9).executer());
  Requete lire(connexion.get(), "SELECT a, b FROM t ORDER BY b");
  // The second round must read the same rows again: reaching the end of the first one has reset
  // the statement.
  for (int tour = 0; tour < 2; ++tour) {
    std::vector<std::string> lus;
    lire.debut();
    while (lire.pas() == SQLITE_ROW) {
      lus.push_back(lire.colonneNulle(0) ? "NULL"
                                         : std::string(lire.colonneTexte(0)) + ":" +
                                               std::to_string(lire.colonneEntier(1)));
    }
    // The row without text was stored with 9, so the order by b puts it last.
    EXPECT_EQ(lus, (std::vector<std::string>{"v0:0", "v1:1", "v2:2", "NULL"}));
  }
  EXPECT_THROW(Requete(connexion.get(), "SELECT FROM"), std::runtime_error);
}

TEST(BaseSqlite, MissingFolderGivesAnEmptyConnectionAndItsReason) {
  DossierTemporaire dossier;
  std::string erreur;
  // SQLite can create the file but not the folder above it, so the opening fails even in write
  // mode.
  Connexion connexion(dossier / "absent" / "essai.sqlite", false, erreur);
  EXPECT_FALSE(connexion);
  EXPECT_FALSE(erreur.empty());
}

}  // namespace
}  // namespace kelvo
