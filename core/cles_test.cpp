/*
 * Checks the key table against the two lookups that scan it, genreDe and cleDuNom. One test walks
 * the whole table, while the others pin chosen kinds, the answers for unknown entries and the
 * number of collections.
 */
#include "core/cles.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kelvo {
namespace {

TEST(TableDesCles, NamesAndKeysAreUniqueAndPrefixed) {
  std::set<std::string_view> noms, valeurs;
  for (const auto& entree : tableDesCles) {
    EXPECT_TRUE(entree.cle.starts_with(cles::prefixe)) << entree.cle;
    // insert reports false for a duplicate. Both lookups stop at the first match, so a repeated
    // name or key would hide the later entry.
    EXPECT_TRUE(noms.insert(entree.nom).second) << entree.nom;
    EXPECT_TRUE(valeurs.insert(entree.cle).second) << entree.cle;
    EXPECT_EQ(cleDuNom(entree.nom), entree.cle);
    EXPECT_EQ(genreDe(entree.cle), entree.genre);
  }
}

TEST(GenreDe, KindsOfTheKeyTable) {
  const std::pair<std::string_view, Genre> cas[] = {
      {cles::ventes, Genre::collection},
      {cles::journal, Genre::collection},
      {cles::paiementsFournisseurs, Genre::collection},
      {cles::coffre, Genre::collection},
      {cles::utilisateurs, Genre::liste},
      {cles::demarches, Genre::liste},
      {cles::fichesLues, Genre::listeDeTextes},
      {cles::structure, Genre::fiche},
      {cles::bareme, Genre::fiche},
      {cles::presences, Genre::table},
      {cles::importsTelephone, Genre::table},
      {cles::pays, Genre::valeur},
      {"kelvo-dubri-coffre-fichier-statuts.pdf", Genre::valeur},
      {"kelvo-dubri-inconnue", Genre::valeur},
  };
  for (const auto& [cle, genre] : cas) EXPECT_EQ(genreDe(cle), genre) << cle;
  // Here the name and the key's wording differ, so a key cannot be built from its name.
  EXPECT_EQ(cleDuNom("obligations"), "kelvo-dubri-obligations-fiscales-v1");
  EXPECT_EQ(cleDuNom("inconnu"), "");
  // Evaluated by the compiler, so genreDe must remain usable in constant expressions.
  static_assert(genreDe("kelvo-dubri-ventes-v1") == Genre::collection);
}

TEST(TableDesCles, TwentySixCollections) {
  int collections = 0;
  for (const auto& entree : tableDesCles) collections += entree.genre == Genre::collection;
  // Adding a collection, or changing an entry to or from that kind, requires updating this count.
  EXPECT_EQ(collections, 26);
}

}  // namespace
}  // namespace kelvo
