/*
 * Checks the management cards, the stored list of cards already read, and the printable guide.
 * Tests on the ApprendreTest fixture work on a real store in a temporary folder, writing either
 * through marquerFicheLue or as raw text when they need content that function would not produce.
 * The guide tests need no store: they build a Traducteur directly and search the resulting page as
 * one string. Those searches go through trouver, whose returned position is fed into the next
 * search when the order on the page matters.
 */
#include "creation/apprendre.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/impression.hpp"
#include "core/pays.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Members are destroyed in reverse order, so the store closes before its folder goes away. Keep
// dossier declared first: store's initialiser also uses it.
class ApprendreTest : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
};

TEST(FichesApprendre, HuitFichesDansLOrdreChacuneAvecSesParagraphes) {
  const std::vector<std::string_view> ordre{"separer", "benefice", "prix",       "credit",
                                            "stock",   "epargne",  "formaliser", "pret"};
  ASSERT_EQ(fichesApprendre().size(), ordre.size());
  for (std::size_t i = 0; i < ordre.size(); ++i) {
    const FicheApprendre& f = fichesApprendre()[i];
    EXPECT_EQ(f.id, ordre[i]);
    EXPECT_FALSE(f.icone.empty()) << f.id;
    EXPECT_FALSE(f.titre.empty()) << f.id;
    EXPECT_EQ(f.paragraphes.size(), 3u) << f.id;
    // Compares addresses, not contents: the lookup must return the element of the shared list
    // itself, so neither function may hand out a rebuilt copy.
    EXPECT_EQ(ficheApprendre(f.id), &f);
  }
  EXPECT_EQ(ficheApprendre("inconnue"), nullptr);
  // The card's sums must hold if the text is edited: 5 500 / 240 = 22.9 F each, and 22.9 × 1.30 =
  // 29.8, rounded to 30 F.
  EXPECT_EQ(fichesApprendre()[2].paragraphes[1],
            "Ajoutez votre majoration. Exemple : 240 kosai coûtent 5 500 F à préparer, soit 22,9 F "
            "l'unité. Avec 30 % de majoration, le prix est d'environ 30 F.");
}

// Reading never throws on bad content: broken JSON, an object, a lone string and null each give an
// empty list. Inside an array, the number, null, object and nested array are skipped, while the
// texts around them keep their order. "ancienne" names no card and is kept all the same.
TEST_F(ApprendreTest, LaListeLueNeGardeQueLesTextes) {
  struct Cas {
    const char* stocke;
    std::vector<std::string> attendu;
  };
  const std::vector<Cas> cas{
      {"", {}},
      {"{pas du json", {}},
      {R"({"0":"prix"})", {}},
      {R"("prix")", {}},
      {"null", {}},
      {R"(["prix",3,null,{"id":"stock"},["credit"],"ancienne","stock"])",
       {"prix", "ancienne", "stock"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.stocke);
    // An empty text means no write for that case, so the key stays as the previous case left it.
    // Such a case therefore has to come before those that write, as all of them share one store.
    if (*c.stocke) {
      ASSERT_TRUE(store->ecrireTexte(cles::fichesLues, c.stocke));
    }
    EXPECT_EQ(lireFichesLues(*store), c.attendu);
  }
}

// Counts distinct known ids, with an exact comparison: "prix" twice plus "pret" gives 2, while
// "PRIX" and "prix " with its trailing space match nothing. The last case lists nine ids, of which
// "x" is no card, hence 8.
TEST(FichesApprendre, SeulesLesFichesExistantesComptentUneFois) {
  struct Cas {
    std::vector<std::string> lues;
    std::size_t nombre;
  };
  const std::vector<Cas> cas{
      {{}, 0},
      {{"ancienne"}, 0},
      {{"ancienne", "prix"}, 1},
      {{"prix", "prix", "pret"}, 2},
      {{"PRIX", "prix "}, 0},
      {{"separer", "benefice", "prix", "credit", "stock", "epargne", "formaliser", "pret", "x"}, 8},
  };
  for (const Cas& c : cas) EXPECT_EQ(nombreFichesLues(c.lues), c.nombre);
}

TEST_F(ApprendreTest, UnIdRetireResteGardeMaisNeCompteQuUneFoisUneVraieFicheOuverte) {
  // Written as raw text because marquerFicheLue would refuse an id that names no card.
  ASSERT_TRUE(store->ecrireTexte(cles::fichesLues, R"(["retiree"])"));
  json vue = vueApprendre(*store, "2027-01-03");
  EXPECT_EQ(vue["nombreLues"], 0);
  EXPECT_EQ(vue["total"], 8);
  for (const json& f : vue["fiches"]) EXPECT_FALSE(f["lue"].get<bool>()) << f["id"];

  // The new id goes after the unknown one, which survives the rewrite; the count then reaches 1,
  // not 2, since "retiree" matches no card.
  EXPECT_EQ(marquerFicheLue(*store, "credit"), (std::vector<std::string>{"retiree", "credit"}));
  vue = vueApprendre(*store, "2027-01-03");
  EXPECT_EQ(vue["nombreLues"], 1);
  EXPECT_EQ(vue["lues"], json::array({"retiree", "credit"}));
  for (const json& f : vue["fiches"]) EXPECT_EQ(f["lue"], f["id"] == "credit") << f["id"];
}

TEST_F(ApprendreTest, OuvrirDeuxFoisLaMemeFicheNeLaDoublePas) {
  marquerFicheLue(*store, "stock");
  marquerFicheLue(*store, "prix");
  // The raw stored text is compared, not the parsed list, so a rewrite that reordered or
  // reformatted the array would show. A card read again also keeps its first place instead of
  // moving to the end.
  const auto avant = store->texte(cles::fichesLues);
  EXPECT_EQ(marquerFicheLue(*store, "stock"), (std::vector<std::string>{"stock", "prix"}));
  EXPECT_EQ(store->texte(cles::fichesLues), avant);
  EXPECT_EQ(*avant, R"(["stock","prix"])");
}

TEST_F(ApprendreTest, UneFicheInconnueOuUnRefusNEcriventRien) {
  marquerFicheLue(*store, "pret");
  // "Pret" differs from the real id "pret" by its capital alone: ids are not folded before the
  // lookup.
  for (const char* id : {"", "inconnue", "Pret"}) {
    SCOPED_TRACE(id);
    EXPECT_THROW(marquerFicheLue(*store, id), ErreurMetier);
  }
  EXPECT_EQ(lireFichesLues(*store), std::vector<std::string>{"pret"});

  // The store is closed before the file's permissions change, so that the reopening is what meets
  // a read-only file.
  store.reset();
  std::filesystem::permissions(dossier / "kelvo.sqlite", std::filesystem::perms::owner_read);
  store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Stops the test here if the file can still be written, since the refusal expected next would
  // then mean nothing.
  ASSERT_TRUE(store->lectureSeule());
  EXPECT_THROW(marquerFicheLue(*store, "epargne"), ErreurStockage);
  // Already read: nothing to write, so nothing to refuse.
  EXPECT_EQ(marquerFicheLue(*store, "pret"), std::vector<std::string>{"pret"});
  EXPECT_EQ(lireFichesLues(*store), std::vector<std::string>{"pret"});
}

// The source is dated 2026-11-29. It is still current 35 days later, on 2027-01-03, and out of
// date 366 days later, on 2027-11-30. The exact day of the change is not pinned down here.
TEST_F(ApprendreTest, LaSourceCommuneEstSousChaqueFiche) {
  const json vue = vueApprendre(*store, "2027-01-03");
  EXPECT_EQ(vue["source"]["pays"], "Afrique de l'Ouest");
  EXPECT_EQ(vue["source"]["date"], "2026-11-29");
  EXPECT_EQ(vue["source"]["relecteur"], "En attente de relecture par un professionnel");
  EXPECT_FALSE(vue["source"]["perimee"].get<bool>());
  EXPECT_TRUE(vueApprendre(*store, "2027-11-30")["source"]["perimee"].get<bool>());
  EXPECT_FALSE(vue["professionnels"].empty());
  EXPECT_EQ(vue["fiches"][0]["paragraphes"].size(), 3u);
}

TEST(Guide, OnzeSectionsAuxIdsUniquesAvecIntroEtEtapes) {
  const std::vector<std::string_view> ordre{"demarrer", "vendre",      "clients", "stocker",
                                            "compter",  "creer",       "equipe",  "analyser",
                                            "securite", "sauvegarder", "aide"};
  ASSERT_EQ(GUIDE.size(), ordre.size());
  for (std::size_t i = 0; i < ordre.size(); ++i) {
    EXPECT_EQ(GUIDE[i].id, ordre[i]);
    EXPECT_FALSE(GUIDE[i].intro.empty()) << ordre[i];
    EXPECT_GE(GUIDE[i].etapes.size(), 2u) << ordre[i];
  }
}

// Position of `morceau` in `html` after `depuis`, failing the test when it is missing.
std::size_t trouver(const std::string& html, std::string_view morceau, std::size_t depuis = 0) {
  const std::size_t i = html.find(morceau, depuis);
  EXPECT_NE(i, std::string::npos) << morceau;
  // A missing piece is reported but does not stop the test: returning the old position lets the
  // later searches go on from the last place found. On success the result is the start of the
  // match, not its end.
  return i == std::string::npos ? depuis : i;
}

TEST(Guide, LaPageFrancaiseSuitSonPlanEtEchappeLesTextes) {
  const Traducteur francais("fr", *trouverPays("NE"), nullptr);
  const std::string html = imprimerGuide(francais);
  // rfind with position 0 can match at the very start and nowhere else, so this is a "starts with"
  // check.
  EXPECT_EQ(html.rfind("<!doctype html><html lang=\"fr\">", 0), 0u);
  trouver(html, "<meta charset=\"utf-8\">");
  trouver(html, "<title>Guide d&#39;utilisation – PELTO VUSK</title>");
  for (const char* regle :
       {"@page{size:A4;margin:16mm}", "font-size:13px", "color:#1b2129", "max-width:180mm",
        "line-height:1.55", "width:150px", "font-size:28px", "#5f6773", "height:4px", "#0180cb",
        "#fb8d1a", "border:1px solid #e1e4e8", "border-radius:12px", "break-inside:avoid",
        "width:24px", "border-radius:50%", "@media print{.imprimer{display:none}}"}) {
    trouver(html, regle);
  }
  // Cover, then the sections in order, then the footer and its button.
  std::size_t position = trouver(html, "<h1>Guide d&#39;utilisation</h1>");
  position = trouver(html, "Créer et gérer son entreprise, pas à pas", position);
  position = trouver(html, "PELTO VUSK 1.1.0", position);
  const std::vector<std::string_view> couleurs{"c0", "c1", "c2", "c3"};
  // Four colour classes are used in turn while the badge counts from 1: the fifth section has c0
  // again, and the eleventh has c2 with the number 11. Passing position along makes a section or
  // step out of order fail even though its text is on the page.
  for (std::size_t i = 0; i < GUIDE.size(); ++i) {
    const SectionGuide& s = GUIDE[i];
    SCOPED_TRACE(std::string(s.id));
    position = trouver(html,
                       "class=\"" + std::string(couleurs[i % 4]) +
                           "\"><h2><span class=\"numero\">" + std::to_string(i + 1) + "</span>",
                       position);
    position = trouver(html, echapperHtml(s.titre), position);
    position = trouver(html, "<p class=\"intro\">" + echapperHtml(s.intro) + "</p>", position);
    for (std::string_view e : s.etapes) {
      position = trouver(html, "<li>" + echapperHtml(e) + "</li>", position);
    }
  }
  position =
      trouver(html, "<footer>PELTO VUSK · Guide d&#39;utilisation · 1.1.0</footer>", position);
  trouver(html, "onclick=\"window.print()\">Imprimer</button>", position);
  // Only & < > " ' are escaped: the quotation marks stay as they are.
  trouver(html, "<li>« Encaisser » enregistre");
  // Each colour heads its section class and paints its badge.
  for (const char* regle : {".c0 h2{color:#016aa8}", ".c1 .numero{background:#b85c00}",
                            ".c2 h2{color:#047036}", ".c3 .numero{background:#8e4711}"}) {
    trouver(html, regle);
  }
  // The image is expected only when a logo is available; without one, the page is accepted with no
  // img tag.
  if (!logoImprimable().empty())
    trouver(html, "<img class=\"logo\" alt=\"PELTO VUSK\" src=\"data:");
}

TEST(Guide, EnAnglaisLaPageEstTraduiteEtClasseeGuiEn) {
  const Traducteur anglais("en", *trouverPays("NG"));
  const std::string html = imprimerGuide(anglais);
  EXPECT_EQ(html.rfind("<!doctype html><html lang=\"en\">", 0), 0u);
  const std::string titre = anglais.traduire(GUIDE_TITRE);
  // A translation equal to its source would let the search below succeed on French text, so a
  // difference is required first.
  EXPECT_NE(titre, GUIDE_TITRE);
  trouver(html, "<title>" + echapperHtml(titre + " – PELTO VUSK") + "</title>");
  for (const SectionGuide& s : GUIDE) {
    for (std::string_view texte : {s.titre, s.intro, s.etapes.front()}) {
      const std::string traduit = anglais.traduire(texte);
      EXPECT_NE(traduit, texte);
      trouver(html, echapperHtml(traduit));
      // The French text must be gone from the whole page, which catches a place that prints the
      // source beside or instead of its translation. For the steps, just the first of each section
      // is checked.
      EXPECT_EQ(html.find(echapperHtml(texte)), std::string::npos) << texte;
    }
  }
  trouver(html, ">Print</button>");
  EXPECT_EQ(referenceGuide(anglais.langue()), "GUI-EN");
  EXPECT_EQ(referenceGuide("fr"), "GUI-FR");
  EXPECT_EQ(referenceGuide("ha"), "GUI-HA");
}

TEST(Guide, UnTexteTraduitAvecDuBalisageResteDuTexte) {
  // The dictionary is keyed by the French source text, so these two entries replace the guide's
  // title and the first step of its first section with markup.
  const Dictionnaire piege{{std::string(GUIDE_TITRE), "<b>Guide</b> & \"co\""},
                           {std::string(GUIDE[0].etapes[0]), "<script>x()</script>"}};
  const Traducteur traducteur("en", *trouverPays("NG"), &piege);
  const std::string html = imprimerGuide(traducteur);
  EXPECT_EQ(html.find("<b>Guide"), std::string::npos);
  // Holds for the whole page, so the guide itself may not contain a bare script element; its print
  // button uses an onclick attribute instead.
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  trouver(html, "<h1>&lt;b&gt;Guide&lt;/b&gt; &amp; &quot;co&quot;</h1>");
  trouver(html, "<li>&lt;script&gt;x()&lt;/script&gt;</li>");
}

}  // namespace
}  // namespace kelvo
