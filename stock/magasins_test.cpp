/*
 * Runs the store list and the stock screen against a store file in a temporary folder, with a
 * fixed clock. The list tests call listeMagasins and creerMagasin directly; the screen tests
 * register the routes and go through appeler, which hands JSON arguments to a handler and returns
 * its JSON. Articles are put in place as raw text, movements through enregistrerMouvements or the
 * mouvementStock action, and the screen is then read back for its pages, figures and labels.
 * Refusals are checked by their exact sentence, and the last test also checks that a refused
 * action leaves the stored texts unchanged.
 */
#include "stock/magasins.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/tri.hpp"
#include "stock/mouvements.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and no
// stores, articles or movements left by another.
class MagasinsTest : public ::testing::Test {
 protected:
  // Declared before the store because members are built in order and destroyed in reverse: the
  // folder exists when the store opens its file, and the store is closed before the folder object
  // goes.
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // With a clock that stands still, the order of the movements expected below cannot come from
  // time passing between two writes.
  Horloge horloge = horlogeFixe(1741944413589);

  // Calls the handler itself, so the module named in the route plays no part in the call; one test
  // checks that name separately. The name must be registered in the chosen table, as at() throws
  // std::out_of_range otherwise. The context is built anew at each call from the current store.
  json appeler(const Routes& routes, bool action, const std::string& nom, const json& arguments) {
    Contexte ctx{*store, horloge, ""};
    const auto& table = action ? routes.actions : routes.ecrans;
    return table.at(nom).traiter(ctx, arguments);
  }
  // Writes the catalogue text as given, without going through the article writer, so records may
  // leave out members and rely on the reader's defaults. The ASSERT needs a function returning
  // void, and on failure it leaves this helper only, not the calling test.
  void ecrireArticles(const json& articles) {
    ASSERT_TRUE(store->ecrireTexte(cles::articles, articles.dump()));
  }
};

TEST_F(MagasinsTest, PremierUsageCreeLeMagasinPrincipal) {
  // Nothing is stored yet, so this first listing has to create the main store as well as return
  // it.
  const auto liste = listeMagasins(*store);
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(liste[0].id, "principal");
  EXPECT_EQ(liste[0].code, "MAG-01");
  EXPECT_EQ(liste[0].nom, "Magasin principal");
  EXPECT_TRUE(liste[0].actif);
  // lireMagasins does not create anything, so finding one store here shows that the listing above
  // really wrote it.
  EXPECT_EQ(lireMagasins(*store).size(), 1u);
  const Magasin depot = creerMagasin(*store, "  Dépôt  ");
  // The code is the number of stores plus one: with the main store alone, 1 + 1 gives MAG-02, and
  // the next store gets MAG-03.
  EXPECT_EQ(depot.code, "MAG-02");
  EXPECT_EQ(depot.nom, "Dépôt");
  EXPECT_EQ(creerMagasin(*store, "Boutique du marché").code, "MAG-03");
  const auto apres = listeMagasins(*store);
  ASSERT_EQ(apres.size(), 3u);
  // New stores go to the end of the list, behind the main store, in the order they were created.
  EXPECT_EQ(apres[1].id, depot.id);
  EXPECT_EQ(apres[2].nom, "Boutique du marché");
}

TEST_F(MagasinsTest, NomsRefuses) {
  // On an empty list this stores the main store first and then Dépôt, so both names are taken for
  // the cases below.
  creerMagasin(*store, "Dépôt");
  struct Cas {
    const char* nom;
    const char* message;
  };
  // Names are compared once trimmed and put in lower case, accented letters included: " DÉPÔT "
  // becomes "dépôt" and meets the existing Dépôt. Blank names are refused before the list is even
  // read.
  for (const Cas& c : std::vector<Cas>{{"", "Donnez un nom au magasin."},
                                       {"   ", "Donnez un nom au magasin."},
                                       {"magasin principal", "Un magasin porte déjà ce nom."},
                                       {" DÉPÔT ", "Un magasin porte déjà ce nom."}}) {
    try {
      creerMagasin(*store, c.nom);
      // Reached only when the name was accepted, which would otherwise let the case pass in
      // silence.
      ADD_FAILURE() << c.nom;
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), c.message) << c.nom;
    }
  }
  // Still the main store and Dépôt: none of the refused names was added.
  EXPECT_EQ(listeMagasins(*store).size(), 2u);
}

TEST_F(MagasinsTest, LectureSeuleRendQuandMemeLeMagasinPrincipal) {
  // The file has to be closed and opened again, because the store held by the fixture was opened
  // while it could still be written.
  store.reset();
  { Store::ouvrir(dossier / "kelvo.sqlite"); }
  std::filesystem::permissions(dossier / "kelvo.sqlite", std::filesystem::perms::owner_read);
  store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Without this check the test could pass for the wrong reason: on a writable store listeMagasins
  // returns the same main store, but by saving it.
  ASSERT_TRUE(store->lectureSeule());
  // The refused write of the main store is ignored, so the stock screens can open. Creating a
  // store does report the refusal, since the caller would otherwise believe in a store that was
  // not kept.
  const auto liste = listeMagasins(*store);
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(liste[0].id, "principal");
  EXPECT_THROW(creerMagasin(*store, "Dépôt"), ErreurStockage);
}

TEST_F(MagasinsTest, MembresInconnusGardes) {
  ASSERT_TRUE(store->ecrireTexte(
      cles::magasins,
      R"([{"id":"principal","code":"MAG-01","nom":"Siège","actif":"oui","ville":"Zinder"}])"));
  // Creating a store writes the whole list again, so the existing record passes through
  // lireMagasin and versJson. This is where a member unknown to the program could be lost.
  creerMagasin(*store, "Dépôt");
  const json lu = lireCollection(*store, cles::magasins);
  ASSERT_EQ(lu.size(), 2u);
  EXPECT_EQ(lu[0]["ville"], "Zinder");
  // The stored "oui" was read as the default true, and the rewrite puts that true in its place.
  EXPECT_EQ(lu[0]["actif"], true);
}

TEST_F(MagasinsTest, EcranEtActionsDuStock) {
  // Only Riz belongs on the screen: Coupe is a service and Vieux is inactive, and both are left
  // out of the table and of the figures.
  ecrireArticles(json::array({{{"id", "riz"},
                               {"code", "ART-0002"},
                               {"nom", "Riz"},
                               {"type", "article"},
                               {"unite", "sac"},
                               {"prixAchat", 100},
                               {"stockMin", 5},
                               {"actif", true}},
                              {{"id", "coupe"},
                               {"code", "ART-0003"},
                               {"nom", "Coupe"},
                               {"type", "service"},
                               {"actif", true}},
                              {{"id", "vieux"},
                               {"code", "ART-0001"},
                               {"nom", "Vieux"},
                               {"type", "article"},
                               {"actif", false}}}));
  Routes routes;
  enregistrerRoutesStock(routes);
  EXPECT_EQ(routes.ecrans.at("stocks").module, "stocks");
  const json depot = appeler(routes, true, "creerMagasin", {{"nom", "Dépôt"}});
  // An entry without a cost takes the article's purchase price; the note defaults.
  const json entree = appeler(routes, true, "mouvementStock",
                              {{"sens", "entree"},
                               {"articleId", "riz"},
                               {"magasinId", "principal"},
                               {"quantite", -4},
                               {"note", ""}});
  // The typed -4 counts as 4, because the sign comes from sens and not from the quantity.
  EXPECT_EQ(entree["quantite"], 4);
  EXPECT_EQ(entree["coutUnitaire"], 100);
  EXPECT_EQ(entree["type"], "initial");
  EXPECT_EQ(entree["note"], "Entrée de stock");
  const json sortie = appeler(routes, true, "mouvementStock",
                              {{"sens", "sortie"},
                               {"articleId", "riz"},
                               {"magasinId", "principal"},
                               {"quantite", 1},
                               {"motif", "casse"}});
  // The same rule the other way round: an exit of 1 is stored as -1.
  EXPECT_EQ(sortie["quantite"], -1);
  EXPECT_EQ(sortie["type"], "casse");
  // A transfer writes two movements, an exit and an entry. The main store goes from 4 - 1 = 3 to 2
  // and Dépôt from 0 to 1, so the total stays at 3.
  appeler(routes, true, "transfererStock",
          {{"articleId", "riz"},
           {"deMagasinId", "principal"},
           {"versMagasinId", depot["id"]},
           {"quantite", 1},
           {"note", ""}});

  struct Refus {
    json arguments;
    const char* message;
  };
  // Each body has one thing wrong, so its sentence points to one check. A missing quantity gets
  // past quantiteSaisie as NaN and is refused later by the writer, hence a different sentence from
  // the one for the text "3".
  for (const Refus& r : std::vector<Refus>{
           {{{"sens", "entree"},
             {"articleId", "coupe"},
             {"magasinId", "principal"},
             {"quantite", 1}},
            "Un service n'a pas de stock : Coupe."},
           {{{"sens", "entree"}, {"articleId", "riz"}, {"magasinId", "ailleurs"}, {"quantite", 1}},
            "Magasin introuvable."},
           {{{"sens", "sortie"},
             {"articleId", "riz"},
             {"magasinId", "principal"},
             {"quantite", 1},
             {"motif", "achat"}},
            "Mouvement inconnu."},
           {{{"sens", "entree"},
             {"articleId", "riz"},
             {"magasinId", "principal"},
             {"quantite", "3"}},
            "La quantité n'est pas un nombre."},
           {{{"sens", "entree"}, {"articleId", "riz"}, {"magasinId", "principal"}},
            "Indiquez une quantité."},
       }) {
    try {
      appeler(routes, true, "mouvementStock", r.arguments);
      ADD_FAILURE() << r.message;
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }

  const json tout = appeler(routes, false, "stocks", json::object());
  ASSERT_EQ(tout["articles"].size(), 1u);
  const json& riz = tout["articles"][0];
  // Without a magasinId the quantities of all stores are added: 2 in the main store and 1 in
  // Dépôt. That is under the minimum of 5, so Riz is counted as to be bought again.
  EXPECT_EQ(riz["quantite"], 3);
  EXPECT_EQ(riz["etat"], "a-racheter");
  EXPECT_EQ(riz["classeEtat"], "etatOrange");
  EXPECT_EQ(riz["aCommander"], 7);
  // The 3 remaining units at an average cost of 100; neither the exit nor the transfer changed
  // that cost.
  EXPECT_EQ(tout["statistiques"]["valeur"], 300);
  EXPECT_EQ(tout["statistiques"]["aRacheter"], 1);
  EXPECT_EQ(tout["statistiques"]["stockes"], 1);
  // One entry, one exit and the two halves of the transfer, latest first, with the transfer's exit
  // ahead of its entry.
  ASSERT_EQ(tout["mouvements"].size(), 4u);
  EXPECT_EQ(tout["mouvements"][0]["type"], "transfert-sortie");
  EXPECT_EQ(tout["mouvements"][0]["article"], "Riz");
  EXPECT_EQ(tout["magasins"].size(), 2u);

  // Filtering by store narrows the table and the movements together: Dépôt holds one unit and saw
  // only the entry of the transfer. The movement shows the store's name, not its id.
  const json auDepot = appeler(routes, false, "stocks", {{"magasinId", depot["id"]}});
  EXPECT_EQ(auDepot["articles"][0]["quantite"], 1);
  ASSERT_EQ(auDepot["mouvements"].size(), 1u);
  EXPECT_EQ(auDepot["mouvements"][0]["magasin"], "Dépôt");
}

TEST_F(MagasinsTest, EcranLimiteAuxQuatreVingtDerniers) {
  // The quantities run from 1 to 90, so the quantity of a line tells its place in the list. No
  // catalogue is written: movements of an article that is not in it must still be shown.
  std::vector<Mouvement> liste(90);
  for (int i = 0; i < 90; ++i) {
    liste[i].articleId = "x";
    liste[i].magasinId = "principal";
    liste[i].quantite = i + 1;
    liste[i].type = "initial";
  }
  enregistrerMouvements(*store, horloge, liste);
  Routes routes;
  enregistrerRoutesStock(routes);
  const json ecran = appeler(routes, false, "stocks", json::object());
  ASSERT_EQ(ecran["mouvements"].size(), 80u);
  // Movements recorded in one call keep their order on the screen, so the first of the batch heads
  // the first page.
  EXPECT_EQ(ecran["mouvements"][0]["quantite"], 1);
  // An unknown article shows its identifier.
  EXPECT_EQ(ecran["mouvements"][0]["article"], "x");
  // Pages are counted from 0, and 90 lines at 80 a page make two.
  EXPECT_EQ(ecran["pageMouvements"],
            (json{{"page", 0}, {"pages", 2}, {"parPage", 80}, {"nombreLignes", 90}}));

  // The older ones come on the next page; a page asked past the end, or in any other form than
  // digits, is the last or the first.
  struct Cas {
    json demandee;
    int page;
    std::size_t lignes;
    double premiere;
  };
  // The second page starts at the movement of quantity 81 and holds the 10 left. Both "9" and
  // 1e300 are brought back to it, while negative numbers, other text and an object give the first
  // page.
  for (const Cas& c : std::vector<Cas>{{"1", 1, 10, 81},
                                       {1, 1, 10, 81},
                                       {"9", 1, 10, 81},
                                       {1e300, 1, 10, 81},
                                       {"-1", 0, 80, 1},
                                       {-3, 0, 80, 1},
                                       {"1 OR 1", 0, 80, 1},
                                       {json::object(), 0, 80, 1}}) {
    const json page = appeler(routes, false, "stocks", {{"pageMouvements", c.demandee}});
    EXPECT_EQ(page["pageMouvements"]["page"], c.page) << c.demandee;
    ASSERT_EQ(page["mouvements"].size(), c.lignes) << c.demandee;
    EXPECT_EQ(page["mouvements"][0]["quantite"], c.premiere) << c.demandee;
  }
}

TEST_F(MagasinsTest, EcranParPagesAvecDesChiffresSurTousLesArticles) {
  // 250 stocked articles, each with one unit at 10 F; every third one under its minimum.
  json articles = json::array();
  std::vector<Mouvement> liste;
  for (int i = 0; i < 250; ++i) {
    const std::string id = "a" + std::to_string(i);
    articles.push_back({{"id", id},
                        {"code", "ART-" + std::to_string(1000 + i)},
                        {"nom", id},
                        {"type", "article"},
                        {"stockMin", i % 3 == 0 ? 5 : 0},
                        {"actif", true}});
    Mouvement m;
    m.articleId = id;
    m.magasinId = "principal";
    m.quantite = 1;
    m.type = "initial";
    m.coutUnitaire = 10;
    liste.push_back(m);
  }
  ecrireArticles(articles);
  enregistrerMouvements(*store, horloge, liste);
  // A second movement for a7 alone, of 2 units at the same cost, brings it to 3 units while the
  // others keep 1.
  Mouvement autre = liste[7];
  autre.quantite = 2;
  enregistrerMouvements(*store, horloge, {autre});
  Routes routes;
  enregistrerRoutesStock(routes);
  const json premiere = appeler(routes, false, "stocks", json::object());
  ASSERT_EQ(premiere["articles"].size(), 100u);
  EXPECT_EQ(premiere["articles"][0]["id"], "a0");
  EXPECT_EQ(premiere["pageArticles"],
            (json{{"page", 0}, {"pages", 3}, {"parPage", 100}, {"nombreLignes", 250}}));
  EXPECT_EQ(premiere["statistiques"]["stockes"], 250);
  EXPECT_EQ(premiere["statistiques"]["aRacheter"], 84);
  // 249 articles with 1 unit and a7 with 3 make 252 units, at 10 each.
  EXPECT_EQ(premiere["statistiques"]["valeur"], 2520);
  // Page 2 is the third one: it starts after 200 articles and holds the last 50.
  const json derniere = appeler(routes, false, "stocks", {{"page", "2"}});
  ASSERT_EQ(derniere["articles"].size(), 50u);
  EXPECT_EQ(derniere["articles"][0]["id"], "a200");
  // The figures cover the whole catalogue, so they must not change with the page shown.
  EXPECT_EQ(derniere["statistiques"], premiere["statistiques"]);

  // The movements of one article, with their count.
  const json siens = appeler(routes, false, "stocks", {{"articleId", "a7"}});
  ASSERT_EQ(siens["mouvements"].size(), 2u);
  // The movement recorded last comes first, ahead of the earlier one of 1 unit.
  EXPECT_EQ(siens["mouvements"][0]["quantite"], 2);
  EXPECT_EQ(siens["pageMouvements"]["nombreLignes"], 2);
  EXPECT_EQ(siens["articleMouvements"], (json{{"id", "a7"}, {"nom", "a7"}}));
  EXPECT_TRUE(premiere["articleMouvements"].is_null());
  // The 250 first movements and the extra one of a7: with no filter, the count covers every
  // article.
  EXPECT_EQ(premiere["pageMouvements"]["nombreLignes"], 251);
}

// A sort asked for orders every stocked article before paging: quantities and values as numbers
// (900 before 1 000 before 12 000) across the pages, names in French order; the figures and the
// default order stay; an unknown column is refused.
TEST_F(MagasinsTest, LeTriDesArticlesStockesPorteSurToutesLesPages) {
  // As text 12000 would come before 900, so an ordering by characters would fail the checks below.
  // The names mix capitals and accents for the same reason.
  const double quantites[] = {12000, 900, 1000, 95, 250000};
  const char* noms[] = {"Zébu", "éponge", "Epi", "abricot", "Ail"};
  json articles = json::array();
  std::vector<Mouvement> liste;
  for (int i = 0; i < 150; ++i) {
    const std::string id = "a" + std::to_string(i);
    articles.push_back({{"id", id},
                        {"code", "ART-" + std::to_string(1000 + i)},
                        {"nom", std::string(noms[i % 5]) + " " + std::to_string(i)},
                        {"type", "article"},
                        {"actif", true}});
    Mouvement m;
    m.articleId = id;
    m.magasinId = "principal";
    m.quantite = quantites[i % 5] + i;
    m.type = "initial";
    // The cost varies so that values and quantities do not sort alike: article 6 has 906 units
    // worth 14496, and article 2 has 1002 units worth only 12024.
    m.coutUnitaire = 10 + i % 7;
    liste.push_back(m);
  }
  ecrireArticles(articles);
  enregistrerMouvements(*store, horloge, liste);
  Routes routes;
  enregistrerRoutesStock(routes);
  // Gathers both pages of the 150 articles into one list, as the screen sends 100 at a time. The
  // arguments are taken by copy because the page is set in them; the figures returned are those of
  // the last page read.
  const auto lignes = [&](json arguments) {
    std::vector<json> toutes;
    json statistiques;
    for (int page = 0; page < 2; ++page) {
      arguments["page"] = page;
      const json ecran = appeler(routes, false, "stocks", arguments);
      for (const json& a : ecran["articles"]) toutes.push_back(a);
      statistiques = ecran["statistiques"];
    }
    return std::pair{toutes, statistiques};
  };
  const auto [parDefaut, chiffres] = lignes(json::object());
  ASSERT_EQ(parDefaut.size(), 150u);
  // Without a sort the catalogue order is kept across both pages.
  for (std::size_t i = 0; i < parDefaut.size(); ++i) {
    EXPECT_EQ(parDefaut[i]["id"], "a" + std::to_string(i));
  }
  for (const char* cle : {"quantite", "valeur"}) {
    for (const char* sens : {"asc", "desc"}) {
      SCOPED_TRACE(std::string(cle) + " " + sens);
      const auto [triees, statistiques] = lignes({{"tri", cle}, {"sens", sens}});
      ASSERT_EQ(triees.size(), 150u);
      EXPECT_EQ(statistiques, chiffres);
      // Neighbours are compared over the joined list, including the last line of the first page
      // and the first of the second, where sorting each page on its own would show.
      for (std::size_t i = 1; i < triees.size(); ++i) {
        const double avant = triees[i - 1][cle], apres = triees[i][cle];
        // Equal neighbours are accepted in both directions, since two articles may have the same
        // value.
        EXPECT_TRUE(sens[0] == 'a' ? avant <= apres : avant >= apres) << i;
      }
    }
  }
  const auto [parNom, _] = lignes({{"tri", "nom"}});
  // The digits in a name compare as characters, so "abricot 103" comes before "abricot 13" and
  // "abricot 3", and "Zébu 95" after "Zébu 145". No sens is sent, and the order is ascending.
  EXPECT_EQ(parNom.front()["nom"], "abricot 103");
  EXPECT_EQ(parNom.back()["nom"], "Zébu 95");
  for (std::size_t i = 1; i < parNom.size(); ++i) {
    // This is the same comparison the screen sorts with, so it shows that the lines are in order;
    // the two names checked above are what pin down the order itself.
    EXPECT_LE(
        comparerFr(parNom[i - 1]["nom"].get<std::string>(), parNom[i]["nom"].get<std::string>()), 0)
        << i;
  }
  // Each line does have an etat, but it is not one of the columns the table can be sorted by.
  EXPECT_THROW(appeler(routes, false, "stocks", {{"tri", "etat"}}), ErreurMetier);
}

// What no dialog of the stock screen can send is refused with its sentence, and neither the
// movements nor the stores change by a byte: numbers of another kind or beyond the bounds,
// unknown articles and stores, a service, over-long notes and names.
TEST_F(MagasinsTest, LesActionsRefusentCeQuAucunDialogueNEnvoieSansRienEcrire) {
  ecrireArticles(json::array({{{"id", "riz"},
                               {"code", "ART-0001"},
                               {"nom", "Riz"},
                               {"type", "article"},
                               {"prixAchat", 100},
                               {"actif", true}},
                              {{"id", "coupe"},
                               {"code", "ART-0002"},
                               {"nom", "Coupe"},
                               {"type", "service"},
                               {"actif", true}}}));
  Routes routes;
  enregistrerRoutesStock(routes);
  const std::string depot = appeler(routes, true, "creerMagasin", {{"nom", "Dépôt"}})["id"];
  // Leaves 5 units in the main store: enough for the valid exit and transfer of 2, and one short
  // of the transfer of 6 that must be refused.
  appeler(routes, true, "mouvementStock",
          {{"sens", "entree"}, {"articleId", "riz"}, {"magasinId", "principal"}, {"quantite", 5}});

  // This body and the two below are valid as they stand. Each case changes one member of them, so
  // the refusal can only come from that change.
  const json entree = {{"sens", "entree"}, {"articleId", "riz"}, {"magasinId", "principal"},
                       {"quantite", 2},    {"cout", 150},        {"note", ""}};
  const json sortie = {{"sens", "sortie"}, {"articleId", "riz"}, {"magasinId", "principal"},
                       {"quantite", 2},    {"motif", "perte"},   {"note", ""}};
  const json transfert = {{"articleId", "riz"},
                          {"deMagasinId", "principal"},
                          {"versMagasinId", depot},
                          {"quantite", 2},
                          {"note", ""}};
  // Takes the body by copy, so the valid one stays intact for the cases that follow.
  auto avec = [](json corps, const char* membre, json valeur) {
    corps[membre] = std::move(valeur);
    return corps;
  };
  // One character over the limit of 2000, as the name below is one over 200.
  const std::string noteLongue(2001, 'n');
  const std::string nomLong(201, 'x');
  struct Cas {
    const char* action;
    json corps;
    std::string message;
  };
  // A number sent where a text is expected is not converted: the name 12 is refused as an empty
  // one. Bounds apply to the absolute value, so an exit of -1e10 is too large. A quantity of 0 is
  // within the bounds and is refused later, by the writer.
  const std::vector<Cas> cas = {
      {"mouvementStock", avec(entree, "articleId", "inconnu"), "Article introuvable."},
      {"mouvementStock", avec(entree, "articleId", 7), "Article introuvable."},
      {"mouvementStock", avec(entree, "articleId", "coupe"),
       "Un service n'a pas de stock : Coupe."},
      {"mouvementStock", avec(sortie, "articleId", "coupe"),
       "Un service n'a pas de stock : Coupe."},
      {"mouvementStock", avec(entree, "magasinId", nullptr), "Magasin introuvable."},
      {"mouvementStock", avec(sortie, "magasinId", "ailleurs"), "Magasin introuvable."},
      {"mouvementStock", avec(entree, "sens", json::array({"entree"})), "Mouvement inconnu."},
      {"mouvementStock", avec(entree, "quantite", 1e300),
       "La quantité ne peut dépasser 1 000 000 000."},
      {"mouvementStock", avec(sortie, "quantite", -1e10),
       "La quantité ne peut dépasser 1 000 000 000."},
      {"mouvementStock", avec(entree, "quantite", json::object()),
       "La quantité n'est pas un nombre."},
      {"mouvementStock", avec(entree, "quantite", true), "La quantité n'est pas un nombre."},
      {"mouvementStock", avec(entree, "quantite", 0), "Indiquez une quantité."},
      {"mouvementStock", avec(entree, "cout", "150"), "Le coût unitaire n'est pas un nombre."},
      {"mouvementStock", avec(entree, "cout", -1), "Le coût ne peut pas être négatif."},
      {"mouvementStock", avec(entree, "cout", 9.2e18),
       "Le coût unitaire ne peut dépasser 1 000 000 000 000."},
      {"mouvementStock", avec(entree, "note", noteLongue),
       "La note ne peut dépasser 2000 caractères."},
      {"mouvementStock", avec(sortie, "note", noteLongue),
       "La note ne peut dépasser 2000 caractères."},
      {"mouvementStock", avec(sortie, "motif", "achat"), "Mouvement inconnu."},
      {"transfererStock", avec(transfert, "articleId", "inconnu"), "Article introuvable."},
      {"transfererStock", avec(transfert, "articleId", "coupe"),
       "Un service n'a pas de stock : Coupe."},
      {"transfererStock", avec(transfert, "versMagasinId", "ailleurs"), "Magasin introuvable."},
      {"transfererStock", avec(transfert, "deMagasinId", 3), "Magasin introuvable."},
      {"transfererStock", avec(transfert, "quantite", 1e300),
       "La quantité ne peut dépasser 1 000 000 000."},
      {"transfererStock", avec(transfert, "quantite", "2"), "La quantité n'est pas un nombre."},
      {"transfererStock", avec(transfert, "quantite", 6),
       "Stock insuffisant dans le magasin de départ."},
      {"transfererStock", avec(transfert, "note", noteLongue),
       "La note ne peut dépasser 2000 caractères."},
      {"creerMagasin", {{"nom", nomLong}}, "Le nom ne peut dépasser 200 caractères."},
      {"creerMagasin", {{"nom", 12}}, "Donnez un nom au magasin."},
  };
  // Taken once the valid store and entry are written, as raw text, so that even a rewrite with the
  // same meaning but other bytes would be noticed.
  const std::optional<std::string> mouvements = store->texte(cles::mouvements);
  const std::optional<std::string> magasins = store->texte(cles::magasins);
  for (const Cas& c : cas) {
    // Cut at 200 characters to keep the over-long notes from filling the failure message.
    SCOPED_TRACE(std::string(c.action) + " " + c.corps.dump().substr(0, 200));
    try {
      appeler(routes, true, c.action, c.corps);
      ADD_FAILURE() << "accepté";
    } catch (const ErreurMetier& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    // Compared after each case and not once at the end, so a failure names the action that wrote
    // something.
    EXPECT_EQ(store->texte(cles::mouvements), mouvements);
    EXPECT_EQ(store->texte(cles::magasins), magasins);
  }
  // The same bodies within the bounds are written: the refusals above come from what was changed.
  // A name of exactly 200 characters, counted in characters and not in bytes, is a name.
  for (const json& corps : {entree, sortie, avec(entree, "quantite", 1e9)}) {
    // 1e9 is the limit itself and is accepted. The entry of 2 comes before the exit of 2, so the
    // main store keeps at least its 5 units for the transfer that follows.
    EXPECT_NO_THROW(appeler(routes, true, "mouvementStock", corps)) << corps;
  }
  EXPECT_NO_THROW(appeler(routes, true, "transfererStock", transfert));
  std::string nom;
  // In UTF-8 this letter takes two bytes, so the name is 400 bytes long for 200 characters and
  // would be refused by a count of bytes.
  for (int i = 0; i < 200; ++i) nom += "é";
  EXPECT_EQ(appeler(routes, true, "creerMagasin", {{"nom", nom}})["nom"], nom);
}

}  // namespace
}  // namespace kelvo
