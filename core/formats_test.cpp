/*
 * Checks the number, money and date texts, mainly from a JSON table of cases found through
 * KELVO_SOURCES. One test compares the countries in that table with the program's own; another
 * runs each case through calculer, which picks the function by name, and compares the text. Two
 * further tests cover values passed directly from C++, such as infinities and instants in
 * milliseconds.
 */
#include "core/formats.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include "core/test_fuseau.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// The cases shared with the interface's tests (web/src/i18n/formats-vecteurs.test.ts): both
// sides must give the same text for each.
json vecteurs() {
  // With the variable unset the result is a null JSON value; with a missing or malformed file,
  // parsing without exceptions gives a discarded one. Neither is an object, so the callers'
  // ASSERT_TRUE on is_object() covers both.
  const char* sources = std::getenv("KELVO_SOURCES");
  if (sources == nullptr) return json();
  std::ifstream fichier(std::filesystem::path(sources) / "core" / "vecteurs_formats.json");
  std::stringstream contenu;
  contenu << fichier.rdbuf();
  return json::parse(contenu.str(), nullptr, false);
}

// Runs the function a case names on its "entree". An input that is not a string reaches the text
// functions as an empty text.
std::string calculer(const json& cas, const Traducteur& t) {
  const std::string fonction = cas.at("fonction");
  const json& entree = cas.at("entree");
  const std::string texte = entree.is_string() ? entree.get<std::string>() : "";
  // The JSON value is passed as it is, so the overload's own handling of non-numbers is exercised.
  // The signed variants take only a double, so 0 is put in here for a non-number.
  if (fonction == "formaterMontant") return formaterMontant(entree, t);
  if (fonction == "formaterMontantSigne") {
    return formaterMontantSigne(entree.is_number() ? entree.get<double>() : 0, t);
  }
  if (fonction == "formaterNombre") return formaterNombre(entree, t);
  if (fonction == "formaterNombreSigne") {
    return formaterNombreSigne(entree.is_number() ? entree.get<double>() : 0, t);
  }
  if (fonction == "formaterDateHeure") return formaterDateHeure(texte, t);
  if (fonction == "formaterJourEtHeure") return formaterJourEtHeure(texte, t);
  if (fonction == "formaterDate") return formaterDate(texte, t);
  if (fonction == "formaterJourLong") return formaterJourLong(texte, t);
  if (fonction == "formaterDateLongue") return formaterDateLongue(texte, t);
  if (fonction == "formaterMois") return formaterMois(texte, t);
  if (fonction == "traduire") return t.traduire(texte, cas.value("valeurs", json::object()));
  if (fonction == "nomAffiche") return t.nomAffiche(texte);
  ADD_FAILURE() << "fonction inconnue : " << fonction;
  return {};
}

TEST(VecteursFormats, LesPaysDesCasSontCeuxDuTableau) {
  const json v = vecteurs();
  ASSERT_TRUE(v.is_object()) << "core/vecteurs_formats.json illisible (KELVO_SOURCES)";
  // The interface's tests take the countries from the file; they must be the program's.
  for (const auto& [code, fiche] : v.at("pays").items()) {
    // ASSERT_NE ends the test on an unknown code, before the pointer is dereferenced below.
    const Pays* pays = trouverPays(code);
    ASSERT_NE(pays, nullptr) << code;
    json attendu = paysEnJson(*pays);
    // Only these five members are compared.
    for (const char* champ : {"code", "nom", "drapeau", "monnaie", "zone"}) {
      EXPECT_EQ(fiche.at(champ), attendu.at(champ)) << code << " " << champ;
    }
  }
}

TEST(VecteursFormats, ChaqueCasDonneLeTexteAttendu) {
  const json v = vecteurs();
  ASSERT_TRUE(v.is_object()) << "core/vecteurs_formats.json illisible (KELVO_SOURCES)";
  const json& cas = v.at("cas");
  ASSERT_FALSE(cas.empty());
  std::set<std::string> fonctions;
  for (std::size_t i = 0; i < cas.size(); ++i) {
    const json& c = cas[i];
    const Pays* pays = trouverPays(c.at("pays").get<std::string>());
    ASSERT_NE(pays, nullptr) << "cas " << i;
    EXPECT_TRUE(v.at("pays").contains(pays->code)) << "cas " << i << " : pays absent de la liste";
    // The zone is changed only for a case with a "tz" member; the others run in the process's own.
    // Declared inside the loop, it ends with its case.
    std::optional<FuseauTemporaire> fuseau;
    if (c.contains("tz")) fuseau.emplace(c.at("tz").get<std::string>().c_str());
    Traducteur t(c.at("langue").get<std::string>(), *pays);
    EXPECT_EQ(calculer(c, t), c.at("attendu").get<std::string>())
        << "cas " << i << " : " << c.dump();
    fonctions.insert(c.at("fonction").get<std::string>());
  }
  // The set must match exactly, so removing the last case of a function fails the test, and a
  // function added to calculer with cases must be listed here too.
  EXPECT_EQ(fonctions,
            (std::set<std::string>{"formaterMontant", "formaterMontantSigne", "formaterNombre",
                                   "formaterNombreSigne", "traduire", "formaterDateHeure",
                                   "formaterJourEtHeure", "formaterDate", "formaterJourLong",
                                   "formaterDateLongue", "formaterMois", "nomAffiche"}));
}

TEST(Formats, MontantDeMillisecondesEtDeNombresEntiers) {
  // The expected texts end in "FCFA", so the first country of the list has to use that currency.
  Traducteur francais("fr", listePays().front());
  // The integer overloads go through the same rounding and grouping.
  EXPECT_EQ(formaterMontant(static_cast<double>(1'500), francais), "1\u202f500 FCFA");
  EXPECT_EQ(formaterMontant(json(std::int64_t{-2'000'000}), francais),
            "\u22122\u202f000\u202f000 FCFA");
  // NaN still counts as a JSON number, so it passes the type check and becomes 0 only when
  // rounded.
  EXPECT_EQ(formaterMontant(json(std::numeric_limits<double>::quiet_NaN()), francais), "0 FCFA");
  EXPECT_EQ(formaterMontant(std::numeric_limits<double>::infinity(), francais), "0 FCFA");
  EXPECT_EQ(formaterNombre(-std::numeric_limits<double>::infinity(), francais), "0");
}

TEST(Formats, DateHeureDUnInstantEnMillisecondes) {
  FuseauTemporaire fuseau("Africa/Niamey");
  Traducteur anglais("en", listePays().front());
  // 2025-03-14T09:26:53.589Z; and one millisecond before 1970 in UTC+1.
  EXPECT_EQ(formaterDateHeure(std::int64_t{1741944413589}, anglais), "14/03/2025, 10:26");
  // The division to seconds must round down: -1 ms belongs to second -1, which is 00:59:59 in
  // Niamey. Rounding toward zero would give second 0 and show 01:00.
  EXPECT_EQ(formaterDateHeure(std::int64_t{-1}, anglais), "01/01/1970, 00:59");
}

}  // namespace
}  // namespace kelvo
