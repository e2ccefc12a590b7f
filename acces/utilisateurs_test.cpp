/*
 * Drives the users list and its screen routes against a store opened in a temporary folder, with a
 * clock the tests set by hand. Most tests put raw JSON under the users key, call the code, then
 * read the stored text or the parsed list back, so that both the result and what was left on disk
 * are checked. Refusals are compared by their full French sentence. The second fixture reuses the
 * first one's store and clock and calls the route handlers directly, with a context whose session
 * id the tests read and change.
 */
#include "acces/utilisateurs.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "acces/connexion.hpp"
#include "acces/reglages.hpp"
#include "acces/roles.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// These sentences are compared whole with what() of the raised error, so a change of wording in
// the rules must be made here too. Those used by a single test are written out in that test.
constexpr const char* kObligatoires = "Nom, prénom et identifiant sont obligatoires.";
constexpr const char* kExisteDeja = "Cet identifiant existe déjà.";
constexpr const char* kPinInvalide = "Le code PIN doit contenir 4 à 8 chiffres.";
constexpr const char* kPinsDifferents = "Les deux codes PIN sont différents.";
constexpr const char* kProprietaireDAbord =
    "Donnez d'abord un code PIN au propriétaire : c'est lui qui pourra toujours se connecter.";
constexpr const char* kDernierProprietaire = "Il faut toujours au moins un propriétaire actif.";

// A stored record; `pin` true gives it a digest (not a real one: only its presence matters).
json fiche(std::string id, std::string prenom, std::string identifiant, std::string role,
           std::string statut = "Actif", bool pin = false) {
  json f = {{"id", id},
            {"nom", "Issa"},
            {"prenom", prenom},
            {"identifiant", identifiant},
            {"fonction", ""},
            {"structure", ""},
            {"role", role},
            {"statut", statut},
            {"createdAt", "2025-01-01T00:00:00.000Z"}};
  // The three PIN members come and go together: without them the reader leaves the fields empty
  // and aPin() is false. The digest of 64 times 'b' also serves as a marker, which later tests
  // look for after an edit and in the screen's answer.
  if (pin) {
    f["pinSel"] = std::string(32, 'a');
    f["pinEmpreinte"] = std::string(64, 'b');
    f["pinAlgo"] = "pbkdf2-sha256-600000";
  }
  return f;
}

// The order differs from the struct: id is first there and last here, so that cases for a new user
// can leave it out. The struct is filled by position and nearly all its fields are strings, so a
// field moved in SaisieUtilisateur would still compile and put values in the wrong place. The two
// empty texts are fonction and structure.
SaisieUtilisateur saisie(std::string nom, std::string prenom, std::string identifiant,
                         std::string role, std::string pin = "", std::string confirmation = "",
                         std::string id = "") {
  return SaisieUtilisateur{id, nom, prenom, identifiant, "", "", role, pin, confirmation};
}

// gtest builds a new fixture for each test, so no list, setting or clock change passes from one
// test to the next. Members are destroyed in reverse order: the store goes before the folder that
// holds its file, and must therefore stay declared after it.
class UtilisateursTest : public ::testing::Test {
 protected:
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "donnees.sqlite");
  // Milliseconds since the Unix epoch: 2025-03-14T09:26:53.589Z, the createdAt shown in the
  // header's example.
  std::int64_t maintenant = 1'741'944'413'589;
  // The lambda reads the member at each call, so a test moves time just by changing `maintenant`;
  // the clock needs no rebuilding.
  Horloge horloge{[this] { return maintenant; }};

  // Writes the list as given, past the rules of a save, which lets a test start from states that a
  // save would refuse, such as a seller with a PIN and no owner. A failed ASSERT here leaves this
  // helper but not the test that called it.
  void poser(const json& liste) {
    ASSERT_TRUE(store->ecrireTexte(cles::utilisateurs, liste.dump()));
  }
  std::string texteStocke() const { return store->texte(cles::utilisateurs).value_or(""); }

  // The sentence of the refusal, or "" when the save went through.
  std::string refus(const SaisieUtilisateur& s) {
    // ErreurMetier alone is turned into text; another exception goes through to gtest and fails
    // the test instead of passing for a refusal. An empty result means the save was really made,
    // so the stored list has changed.
    try {
      enregistrerUtilisateur(*store, horloge, s);
      return "";
    } catch (const ErreurMetier& e) {
      return e.what();
    }
  }

  // The store is closed first because a file already open for writing keeps that right whatever
  // its permissions become. Opening it again gives a store that can still be read but whose writes
  // fail, which is what the callers need to check that nothing changed.
  void rendreLectureSeule() {
    store.reset();
    std::filesystem::permissions(dossier / "donnees.sqlite", std::filesystem::perms::owner_read);
    store = Store::ouvrir(dossier / "donnees.sqlite");
  }
};

TEST_F(UtilisateursTest, LectureTolerante) {
  EXPECT_TRUE(lireUtilisateurs(*store).empty()) << "absent";
  // Four of these texts are valid JSON of another type than a list and one is not JSON at all; the
  // reader must give an empty list for each without raising.
  for (const char* texte : {"{}", "42", "pas du json", "null", R"("texte")"}) {
    ASSERT_TRUE(store->ecrireTexte(cles::utilisateurs, texte));
    EXPECT_TRUE(lireUtilisateurs(*store).empty()) << texte;
  }
  // Five elements go in and two come out: null, 3 and the inner list are not objects. The first
  // object stays although its id is a number and its role a list; those two members read as empty
  // while its nom is kept.
  ASSERT_TRUE(store->ecrireTexte(
      cles::utilisateurs,
      R"([null, 3, [], {"id": 7, "nom": "Issa", "role": ["Vendeur"]}, {"id": "b", "statut": "Actif"}])"));
  const auto liste = lireUtilisateurs(*store);
  ASSERT_EQ(liste.size(), 2u) << "la liste se lit sans filtre d'id, seuls les non-objets tombent";
  EXPECT_EQ(liste[0].id, "");
  EXPECT_EQ(liste[0].nom, "Issa");
  EXPECT_EQ(liste[0].role, "");
  EXPECT_EQ(liste[1].id, "b");
  EXPECT_TRUE(liste[1].actif());
}

// Reads the list and writes it straight back. Members outside the table must travel through
// `autres`, otherwise saving one user would erase data that another program put in the list.
TEST_F(UtilisateursTest, LesMembresInconnusSontGardesALaReecriture) {
  json f = fiche("u1", "Awa", "awa", "Vendeur");
  f["couleur"] = "vert";
  // A braced list becomes a JSON object only when each element is itself a pair starting with a
  // text, so {1, 2} is the array [1,2], here and in the comparison below.
  f["historique"] = {1, 2};
  poser(json::array({f}));
  ecrireUtilisateurs(*store, lireUtilisateurs(*store));
  const json relu = json::parse(texteStocke());
  EXPECT_EQ(relu[0]["couleur"], "vert");
  EXPECT_EQ(relu[0]["historique"], json({1, 2}));
  // The members must be absent, not merely empty: the table's write conditions leave them out when
  // the field is empty.
  EXPECT_FALSE(relu[0].contains("pinSel")) << "sans PIN, ni sel ni empreinte";
  EXPECT_FALSE(relu[0].contains("pinEmpreinte"));
}

TEST(Utilisateurs, ConnexionActiveSeulementAvecUnProprietaireActifMuniDUnPin) {
  struct Cas {
    std::vector<json> fiches;
    bool attendu;
  };
  // Each case after the third changes one condition: the owner is suspended, or the person with a
  // PIN is not an owner. The last one puts a seller first, so looking at the head of the list is
  // not enough; the owner has to be found further down.
  const std::vector<Cas> cas = {
      {{}, false},
      {{fiche("a", "Awa", "awa", "Propriétaire")}, false},
      {{fiche("a", "Awa", "awa", "Propriétaire", "Actif", true)}, true},
      {{fiche("a", "Awa", "awa", "Propriétaire", "Suspendu", true)}, false},
      {{fiche("a", "Awa", "awa", "Gérant", "Actif", true)}, false},
      {{fiche("a", "Awa", "awa", "Vendeur", "Actif", true),
        fiche("b", "Ali", "ali", "Propriétaire", "Actif", true)},
       true},
  };
  for (std::size_t i = 0; i < cas.size(); ++i) {
    std::vector<Utilisateur> liste;
    // Each case has its own folder and store, so no list is left over from the case before. The
    // folder is declared first and so outlives the store opened in it.
    DossierTemporaire d;
    auto s = Store::ouvrir(d / "x.sqlite");
    // The records pass through the store because lireUtilisateurs is what turns JSON into
    // Utilisateur. The first case, with no record, is stored as an empty list.
    s->ecrireTexte(cles::utilisateurs, json(cas[i].fiches).dump());
    EXPECT_EQ(connexionActive(lireUtilisateurs(*s)), cas[i].attendu) << "cas " << i;
  }
}

TEST_F(UtilisateursTest, RoleCourant) {
  const json proprietaire = fiche("p", "Awa", "awa", "Propriétaire", "Actif", true);
  const json vendeur = fiche("v", "Ali", "ali", "Vendeur", "Actif", true);
  const json vendeurSuspendu = fiche("s", "Sani", "sani", "Vendeur", "Suspendu", true);
  struct Cas {
    json liste;
    std::string session;
    std::string attendu;
  };
  // Sign-in is active in the middle four cases. There, a session id counts only if it belongs to
  // an active user: an empty, suspended or unknown one gives the owner's role, as if nobody were
  // signed in.
  const std::vector<Cas> cas = {
      {json::array(), "", "Propriétaire"},
      {json::array({proprietaire, vendeur}), "v", "Vendeur"},
      {json::array({proprietaire, vendeur}), "", "Propriétaire"},
      {json::array({proprietaire, vendeur, vendeurSuspendu}), "s", "Propriétaire"},
      {json::array({proprietaire, vendeur}), "inconnu", "Propriétaire"},
      // Without an active owner with a PIN every person acts as the owner.
      {json::array({fiche("p", "Awa", "awa", "Propriétaire"), vendeur}), "v", "Propriétaire"},
  };
  for (const Cas& c : cas) {
    poser(c.liste);
    EXPECT_EQ(roleCourant(lireUtilisateurs(*store), c.session), c.attendu)
        << c.liste.dump() << " / " << c.session;
  }
}

TEST(Utilisateurs, PinValide) {
  // Lengths of 4 and 8 are taken, 3 and 9 refused. The Arabic digits take 2 bytes each in UTF-8,
  // so that text is 8 bytes long and would pass a length check on bytes; it is the test for ASCII
  // digits that must refuse it. The full-width digits take 3 bytes each, 12 in all. Spaces are
  // refused, not trimmed.
  const std::pair<std::string, bool> cas[] = {
      {"1234", true},       {"12345678", true}, {"0000", true},  {"123", false},
      {"123456789", false}, {"", false},        {"12a4", false}, {" 1234", false},
      {"1234 ", false},     {"-123", false},    {"١٢٣٤", false}, {"１２３４", false},
      {"12.4", false},
  };
  for (const auto& [pin, attendu] : cas) EXPECT_EQ(pinValide(pin), attendu) << pin;
}

TEST(Utilisateurs, MinusculesFrancaisesEtRognage) {
  EXPECT_EQ(minusculesFr("AWA"), "awa");
  // Accented capitals and the ligature below lie outside ASCII, where a byte by byte tolower would
  // leave them unchanged. The search and the check for duplicate logins both depend on this.
  EXPECT_EQ(minusculesFr("ÉLODIE Ça"), "élodie ça");
  EXPECT_EQ(minusculesFr("ŒUVRE"), "œuvre");
  // The no-break spaces U+00A0 and U+202F go along with the tab and the newline, while the space
  // between the two names stays.
  EXPECT_EQ(rogner("\u00A0 Awa Issa\t\u202F\n"), "Awa Issa");
  // U+FEFF does not have the Unicode White_Space property, so a trim built on that property alone
  // would keep it; it must be removed as well.
  EXPECT_EQ(rogner("\uFEFFAwa"), "Awa");
  // A text made of blanks becomes empty, which is how a blank name ends up refused as a missing
  // one.
  EXPECT_EQ(rogner(" \t "), "");
  EXPECT_EQ(rogner("Élodie"), "Élodie");
}

TEST_F(UtilisateursTest, RechercheEtFiltreDeStatut) {
  json awa = fiche("a", "Awa", "awa.issa", "Propriétaire");
  json elodie = fiche("e", "ÉLODIE", "elodie", "Comptable", "Suspendu");
  elodie["nom"] = "Ouédraogo";
  elodie["structure"] = "Boutique Centre";
  json moussa = fiche("m", "Moussa", "moussa", "Vendeur");
  moussa["fonction"] = "Caissier";
  poser(json::array({awa, elodie, moussa}));
  const auto liste = lireUtilisateurs(*store);
  struct Cas {
    std::string recherche, statut;
    std::vector<std::string> ids;
  };
  // For the first user the text searched begins "issa awa awa.issa", so "issa awa" matches across
  // two fields. An empty search is contained in any text and leaves the status alone to decide.
  // "boutique" finds a user, but a suspended one, so with "Actif" the result is empty. "élodie"
  // matches the first name, since the login is written without the accent. The ids are compared in
  // list order.
  const std::vector<Cas> cas = {
      {"", "Tous", {"a", "e", "m"}},
      {"", "", {"a", "e", "m"}},
      {"", "Actif", {"a", "m"}},
      {"", "Suspendu", {"e"}},
      {"AWA", "Tous", {"a"}},
      {"élodie", "Tous", {"e"}},
      {"OUÉDRAOGO", "Tous", {"e"}},
      {"boutique", "Actif", {}},
      {"vendeur", "Tous", {"m"}},
      {"caissier", "Tous", {"m"}},
      {"issa awa", "Tous", {"a"}},  // last and first names joined
                                    // by a space
      {"propriétaire", "Tous", {"a"}},
      {"issa", "Tous", {"a", "m"}},
      {"zzz", "Tous", {}},
  };
  for (const Cas& c : cas) {
    std::vector<std::string> ids;
    for (const auto& u : filtrerUtilisateurs(liste, c.recherche, c.statut)) ids.push_back(u.id);
    EXPECT_EQ(ids, c.ids) << c.recherche << " / " << c.statut;
  }
}

// Each case: the stored list, the form, the expected refusal ("" when it is saved).
TEST_F(UtilisateursTest, ChaqueControleDansLOrdreAvecSonMessage) {
  // The login is stored with a capital so that the cases typing "awa" or "  AWA " show that the
  // comparison ignores case and outer blanks.
  const json awa = fiche("p1", "Awa", "Awa", "Propriétaire", "Actif", true);
  const json moussa = fiche("v1", "Moussa", "moussa", "Vendeur");
  const json awaSansPin = fiche("p1", "Awa", "Awa", "Propriétaire");
  // An active owner without a PIN. He is enough for the rule of the last active owner, so the
  // other one may change role, even though that leaves no owner with a PIN.
  const json sani = fiche("p2", "Sani", "sani", "Propriétaire");
  const json saniSuspendu = fiche("p2", "Sani", "sani", "Propriétaire", "Suspendu");
  const json avecPin = json::array({awa, moussa});
  struct Cas {
    const char* nom;
    json liste;
    SaisieUtilisateur s;
    std::string attendu;
  };
  // Cases that break several rules at once fix the order of the checks. "noms avant tout le reste"
  // has an empty name, a login already taken, an unknown role and a PIN of 2 digits, and must get
  // the sentence about names. A confirmation typed alone gets the invalid PIN sentence, so the PIN
  // checks start as soon as either field is filled. A suspended owner does not count as the
  // remaining active one, and may himself change role.
  const std::vector<Cas> cas = {
      {"nom vide", avecPin, saisie("", "Ali", "ali", "Vendeur"), kObligatoires},
      {"prénom blanc", avecPin, saisie("Issa", " \u00A0", "ali", "Vendeur"), kObligatoires},
      {"identifiant blanc", avecPin, saisie("Issa", "Ali", "\t", "Vendeur"), kObligatoires},
      {"noms avant tout le reste", avecPin, saisie("", "Ali", "awa", "Chef", "12"), kObligatoires},
      {"awa contre Awa", avecPin, saisie("Issa", "Awa", "awa", "Vendeur"), kExisteDeja},
      {"rogné et en majuscules", avecPin, saisie("Issa", "Awa", "  AWA ", "Vendeur"), kExisteDeja},
      {"minuscules françaises", json::array({fiche("e", "É", "Élodie", "Vendeur")}),
       saisie("Issa", "E", "éLODIE", "Vendeur"), kExisteDeja},
      {"identifiant avant PIN", avecPin, saisie("Issa", "Awa", "awa", "Vendeur", "12"),
       kExisteDeja},
      {"la fiche elle-même n'est pas un doublon", avecPin,
       saisie("Issa", "Awa", "AWA", "Propriétaire", "", "", "p1"), ""},
      {"PIN trop court", avecPin, saisie("Issa", "Ali", "ali", "Vendeur", "123", "123"),
       kPinInvalide},
      {"PIN trop long", avecPin, saisie("Issa", "Ali", "ali", "Vendeur", "123456789", "123456789"),
       kPinInvalide},
      {"PIN non numérique", avecPin, saisie("Issa", "Ali", "ali", "Vendeur", "12a4", "12a4"),
       kPinInvalide},
      {"seule la confirmation remplie", avecPin,
       saisie("Issa", "Ali", "ali", "Vendeur", "", "1234"), kPinInvalide},
      {"confirmation vide", avecPin, saisie("Issa", "Ali", "ali", "Vendeur", "1234", ""),
       kPinsDifferents},
      {"confirmation différente", avecPin, saisie("Issa", "Ali", "ali", "Vendeur", "1234", "4321"),
       kPinsDifferents},
      {"PIN de vendeur avant le propriétaire", json::array({awaSansPin, moussa}),
       saisie("Issa", "Moussa", "moussa", "Vendeur", "1234", "1234", "v1"), kProprietaireDAbord},
      {"PIN de gérant sans aucun utilisateur", json::array(),
       saisie("Issa", "Ali", "ali", "Gérant", "1234", "1234"), kProprietaireDAbord},
      {"PIN invalide avant la règle du propriétaire", json::array(),
       saisie("Issa", "Ali", "ali", "Vendeur", "12", "12"), kPinInvalide},
      {"rôle inconnu", avecPin, saisie("Issa", "Ali", "ali", "Chef"), "Rôle inconnu."},
      {"dernier propriétaire actif rétrogradé", avecPin,
       saisie("Issa", "Awa", "Awa", "Gérant", "", "", "p1"), kDernierProprietaire},
      {"dernier propriétaire même avec un autre suspendu", json::array({awa, saniSuspendu}),
       saisie("Issa", "Awa", "Awa", "Gérant", "", "", "p1"), kDernierProprietaire},
      {"un autre propriétaire actif reste", json::array({awa, sani}),
       saisie("Issa", "Awa", "Awa", "Gérant", "", "", "p1"), ""},
      {"un propriétaire suspendu peut changer de rôle", json::array({awa, saniSuspendu}),
       saisie("Issa", "Sani", "sani", "Comptable", "", "", "p2"), ""},
      {"nouveau vendeur sans PIN", json::array({awaSansPin}),
       saisie("Issa", "Ali", "ali", "Vendeur"), ""},
  };
  for (const Cas& c : cas) {
    poser(c.liste);
    // The text is taken after the list is laid down and compared byte for byte after a refusal, so
    // even a rewrite that changed nothing but the layout would be noticed.
    const std::string avant = texteStocke();
    EXPECT_EQ(refus(c.s), c.attendu) << c.nom;
    if (!c.attendu.empty()) {
      EXPECT_EQ(texteStocke(), avant) << c.nom << " : rien n'est enregistré";
    }
    // This holds for the accepted cases too, because none of them gives a PIN, and a recovery code
    // comes only with the owner's first one.
    EXPECT_FALSE(store->texte(cles::codeSecours)) << c.nom;
  }
}

TEST_F(UtilisateursTest, AwaEtAwaNePeuventCoexister) {
  enregistrerUtilisateur(*store, horloge, saisie("Issa", "Awa", "Awa", "Propriétaire"));
  // The last name and the role differ from the first user's; the login alone decides, in lower
  // case.
  EXPECT_EQ(refus(saisie("Diallo", "Awa", "awa", "Vendeur")), kExisteDeja);
  EXPECT_EQ(lireUtilisateurs(*store).size(), 1u);
}

TEST_F(UtilisateursTest, UnNouvelUtilisateurVaEnTeteActifAvecSaDateDeCreation) {
  poser(json::array({fiche("ancien", "Moussa", "moussa", "Vendeur")}));
  const auto fait =
      enregistrerUtilisateur(*store, horloge,
                             SaisieUtilisateur{"", "  Issa ", "\u00A0Awa", " awa ", "Gérante",
                                               "Boutique", "Gérant", "", ""});
  // The form of a random UUID, version 4: the third group starts with 4 and the fourth with 8, 9,
  // a or b.
  EXPECT_TRUE(std::regex_match(fait.utilisateur.id,
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                          "[0-9a-f]{12}")));
  const auto liste = lireUtilisateurs(*store);
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(liste[0].id, fait.utilisateur.id);
  EXPECT_EQ(liste[1].id, "ancien");
  // The blanks typed around the three texts, a no-break space among them, are gone from the stored
  // record and not just ignored by the checks.
  EXPECT_EQ(liste[0].nom, "Issa");
  EXPECT_EQ(liste[0].prenom, "Awa");
  EXPECT_EQ(liste[0].identifiant, "awa");
  EXPECT_EQ(liste[0].fonction, "Gérante");
  EXPECT_EQ(liste[0].structure, "Boutique");
  EXPECT_EQ(liste[0].statut, "Actif");
  // The date comes from the injected clock, which makes an exact comparison possible.
  EXPECT_EQ(liste[0].createdAt, isoUtc(maintenant));
  EXPECT_FALSE(liste[0].aPin());
  EXPECT_TRUE(fait.codeSecours.empty());
  EXPECT_FALSE(fait.connexionActivee);
}

TEST_F(UtilisateursTest, UneModificationGardeIdStatutDateEtPinSansNouveauPin) {
  json suspendu = fiche("v1", "Moussa", "moussa", "Vendeur", "Suspendu", true);
  // A member the program does not know. An edit must start from the stored record, because one
  // built from the form alone would lose it, along with the status, the date and the PIN.
  suspendu["note"] = "gardée";
  poser(json::array({fiche("p1", "Awa", "awa", "Propriétaire", "Actif", true), suspendu}));
  // The clock moves on by one day, 86,400,000 ms; createdAt must still read 2025-01-01 after the
  // edit.
  maintenant += 86'400'000;
  const auto fait = enregistrerUtilisateur(
      *store, horloge,
      SaisieUtilisateur{"v1", "Sow", "Moussa", "moussa.sow", "", "", "Comptable", "", ""});
  const auto liste = lireUtilisateurs(*store);
  ASSERT_EQ(liste.size(), 2u);
  const Utilisateur& u = liste[1];
  EXPECT_EQ(u.id, "v1") << "reste à sa place";
  EXPECT_EQ(u.nom, "Sow");
  EXPECT_EQ(u.identifiant, "moussa.sow");
  EXPECT_EQ(u.role, "Comptable");
  EXPECT_EQ(u.statut, "Suspendu");
  EXPECT_EQ(u.createdAt, "2025-01-01T00:00:00.000Z");
  // An empty PIN and an empty confirmation mean that the PIN is not changed, so the stored digest
  // stays as it was.
  EXPECT_EQ(u.pinEmpreinte, std::string(64, 'b'));
  EXPECT_EQ(u.autres["note"], "gardée");
  EXPECT_EQ(fait.utilisateur.id, "v1");
}

TEST_F(UtilisateursTest, LePremierPinDuProprietaireActiveLaConnexionEtDonneUnCodeDeSecours) {
  // Sign-in starts inactive: the list holds a seller without a PIN and no owner. The save below
  // adds the owner and gives the PIN in one step.
  poser(json::array({fiche("v1", "Moussa", "moussa", "Vendeur")}));
  const auto fait = enregistrerUtilisateur(
      *store, horloge, saisie("Issa", "Awa", "awa", "Propriétaire", "2468", "2468"));
  EXPECT_TRUE(fait.connexionActivee);
  // The alphabet leaves out I, O, 0 and 1. This clear code is handed back by the save, while the
  // store receives a record with a salt and an algorithm, against which the code is checked next.
  EXPECT_TRUE(std::regex_match(fait.codeSecours,
                               std::regex("[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}")))
      << fait.codeSecours;
  EXPECT_TRUE(codeSecoursCorrect(*store, fait.codeSecours));
  const json record = json::parse(*store->texte(cles::codeSecours));
  EXPECT_EQ(record["algo"], "pbkdf2-sha256-600000");
  EXPECT_TRUE(std::regex_match(record["sel"].get<std::string>(), std::regex("[0-9a-f]{32}")));

  const Utilisateur& u = fait.utilisateur;
  EXPECT_TRUE(std::regex_match(u.pinSel, std::regex("[0-9a-f]{32}")));
  // The digest is computed again from the salt just returned and the typed PIN, salt first;
  // swapping the two arguments would compile and give another digest.
  EXPECT_EQ(u.pinEmpreinte, empreintePbkdf2(u.pinSel, "2468"));
  EXPECT_EQ(u.pinAlgo, "pbkdf2-sha256-600000");
  EXPECT_EQ(texteStocke().find("2468"), std::string::npos) << "le PIN n'est jamais stocké";
  EXPECT_TRUE(connexionActive(lireUtilisateurs(*store)));

  // Sign-in is already active: a seller may now get a PIN, and no new code is made.
  const auto vendeur = enregistrerUtilisateur(
      *store, horloge, saisie("Issa", "Moussa", "moussa", "Vendeur", "1357", "1357", "v1"));
  EXPECT_TRUE(vendeur.codeSecours.empty());
  EXPECT_FALSE(vendeur.connexionActivee);
  // A second owner receives a first PIN of his own, but sign-in is already active, so no code is
  // made. A new one would replace the record and make the code already handed out useless.
  const auto second = enregistrerUtilisateur(
      *store, horloge, saisie("Diallo", "Sani", "sani", "Propriétaire", "9999", "9999"));
  EXPECT_TRUE(second.codeSecours.empty());
  EXPECT_TRUE(codeSecoursCorrect(*store, fait.codeSecours)) << "seul le dernier code compte";
}

TEST_F(UtilisateursTest, UnNouveauPinChangeLeSel) {
  const auto premier = enregistrerUtilisateur(
      *store, horloge, saisie("Issa", "Awa", "awa", "Propriétaire", "2468", "2468"));
  // The same PIN is saved again on the same user, found by id. The salt must be drawn anew at each
  // PIN change, so the digests differ although the PIN is equal.
  const auto second = enregistrerUtilisateur(
      *store, horloge,
      saisie("Issa", "Awa", "awa", "Propriétaire", "2468", "2468", premier.utilisateur.id));
  EXPECT_NE(second.utilisateur.pinSel, premier.utilisateur.pinSel);
  EXPECT_NE(second.utilisateur.pinEmpreinte, premier.utilisateur.pinEmpreinte);
}

TEST_F(UtilisateursTest, EcritureRefuseeDonneLeMessageDeSauvegardeLocale) {
  poser(json::array({fiche("p1", "Awa", "awa", "Propriétaire")}));
  const std::string avant = texteStocke();
  rendreLectureSeule();
  // Two kinds of save are refused: a plain one, and the owner's first PIN, which has both a list
  // and a recovery code to write. Afterwards neither may be there, since a code without its PIN,
  // or the reverse, would leave sign-in half set up.
  EXPECT_EQ(refus(saisie("Issa", "Ali", "ali", "Vendeur")), kMessageSauvegardeLocale);
  EXPECT_EQ(refus(saisie("Issa", "Awa", "awa", "Propriétaire", "1234", "1234", "p1")),
            kMessageSauvegardeLocale);
  EXPECT_EQ(texteStocke(), avant);
  EXPECT_FALSE(store->texte(cles::codeSecours));
  EXPECT_THROW(changerStatutUtilisateur(*store, "p1", ""), ErreurMetier);
}

TEST_F(UtilisateursTest, SuspendreEtReactiver) {
  const json awa = fiche("p1", "Awa", "awa", "Propriétaire", "Actif", true);
  const json sani = fiche("p2", "Sani", "sani", "Propriétaire");
  const json moussa = fiche("v1", "Moussa", "moussa", "Vendeur", "Actif", true);
  const json sow = fiche("v2", "Sow", "sow", "Vendeur", "Suspendu");
  struct Cas {
    const char* nom;
    json liste;
    std::string id, connecte;
    std::string attendu;  // the new status, or the refusal
  };
  // The connected id matters because nobody may suspend their own account, even when another
  // active owner remains, as in the second "soi-même" case. The last active owner is protected
  // whoever asks, an empty id meaning that nobody is signed in. Reactivating is the same call on a
  // suspended user.
  const std::vector<Cas> cas = {
      {"suspendre un vendeur", json::array({awa, moussa}), "v1", "p1", "Suspendu"},
      {"réactiver", json::array({awa, sow}), "v2", "p1", "Actif"},
      {"soi-même", json::array({awa, moussa}), "v1", "v1",
       "Vous ne pouvez pas suspendre votre propre compte."},
      {"soi-même, propriétaire", json::array({awa, sani}), "p1", "p1",
       "Vous ne pouvez pas suspendre votre propre compte."},
      {"dernier propriétaire actif", json::array({awa, moussa}), "p1", "v1", kDernierProprietaire},
      {"dernier propriétaire, personne connecté", json::array({awa}), "p1", "",
       kDernierProprietaire},
      {"un autre propriétaire reste actif", json::array({awa, sani}), "p2", "p1", "Suspendu"},
      {"inconnu", json::array({awa}), "x", "p1", "Utilisateur introuvable."},
      {"id vide", json::array({awa}), "", "p1", "Utilisateur introuvable."},
  };
  for (const Cas& c : cas) {
    poser(c.liste);
    const std::string avant = texteStocke();
    std::string obtenu;
    try {
      // The status returned must also be the one stored, so the list is read again instead of
      // relying on the returned record. When the call raises, the stored text must be unchanged.
      obtenu = changerStatutUtilisateur(*store, c.id, c.connecte).statut;
      const auto liste = lireUtilisateurs(*store);
      for (const auto& u : liste) {
        if (u.id == c.id) {
          EXPECT_EQ(u.statut, obtenu) << c.nom;
        }
      }
    } catch (const ErreurMetier& e) {
      obtenu = e.what();
      EXPECT_EQ(texteStocke(), avant) << c.nom;
    }
    EXPECT_EQ(obtenu, c.attendu) << c.nom;
  }
}

// Members of the base class are built first, so the store is already open when the context takes
// it. The session starts with an empty id, which means nobody is signed in.
class RoutesUtilisateursTest : public UtilisateursTest {
 protected:
  Routes routes;
  Contexte contexte{*store, horloge, ""};
  void SetUp() override { enregistrerRoutesUtilisateurs(routes); }
  // Calls the handler directly, and so does the screen helper below: neither looks at the route's
  // module or its horsConnexion flag, which have a test of their own. The context is shared by the
  // calls of one test, so what one handler changes in it is seen by the next.
  json action(const std::string& nom, const json& arguments) {
    return routes.actions.at(nom).traiter(contexte, arguments);
  }
  json ecran(const json& arguments = json::object()) {
    return routes.ecrans.at("utilisateurs").traiter(contexte, arguments);
  }
};

TEST_F(RoutesUtilisateursTest, ToutesLesRoutesSontDuModuleUtilisateurs) {
  // The two settings actions belong to this module as well as the two on users. A route registered
  // under another module, or with the flag raised, fails here.
  for (const char* nom : {"enregistrerUtilisateur", "changerStatutUtilisateur",
                          "reglerGerantVoitSalaires", "reglerVerrouillage"}) {
    EXPECT_EQ(routes.actions.at(nom).module, "utilisateurs") << nom;
    EXPECT_FALSE(routes.actions.at(nom).horsConnexion) << nom;
  }
  EXPECT_EQ(routes.ecrans.at("utilisateurs").module, "utilisateurs");
}

TEST_F(RoutesUtilisateursTest, DonnerLePremierPinConnecteCetteSessionCommeProprietaire) {
  // The PIN and its confirmation travel beside the user object, not inside it. The form carries no
  // id, which makes a new user, and no fonction or structure, which is accepted.
  const json reponse = action(
      "enregistrerUtilisateur",
      {{"utilisateur",
        {{"nom", "Issa"}, {"prenom", "Awa"}, {"identifiant", "awa"}, {"role", "Propriétaire"}}},
       {"pin", "2468"},
       {"confirmation", "2468"}});
  const std::string id = reponse["utilisateur"]["id"];
  // The session had no user. Since this save makes sign-in active, the handler puts the new
  // owner's id in the context, so the person at the screen goes on as that owner.
  EXPECT_EQ(contexte.utilisateurId, id);
  EXPECT_EQ(reponse["utilisateur"]["aPin"], true);
  EXPECT_FALSE(reponse["utilisateur"].contains("pinSel"));
  EXPECT_FALSE(reponse["utilisateur"].contains("pinEmpreinte"));
  EXPECT_TRUE(reponse.contains("codeSecours"));

  // A later save by the same session leaves the session alone and makes no code.
  const json vendeur =
      action("enregistrerUtilisateur",
             {{"utilisateur",
               {{"nom", "Sow"}, {"prenom", "Ali"}, {"identifiant", "ali"}, {"role", "Vendeur"}}},
              {"pin", "1357"},
              {"confirmation", "1357"}});
  EXPECT_EQ(contexte.utilisateurId, id);
  EXPECT_FALSE(vendeur.contains("codeSecours"));
}

TEST_F(RoutesUtilisateursTest, UnPinQuiNEstPasUnTexteEstRefuse) {
  poser(json::array({fiche("p1", "Awa", "awa", "Propriétaire", "Actif", true)}));
  const json formulaire = {
      {"nom", "Sow"}, {"prenom", "Ali"}, {"identifiant", "ali"}, {"role", "Vendeur"}};
  // The number 1234 would be a valid PIN as text. It must be neither converted nor read as empty,
  // because an empty PIN is accepted and the user would be saved without one, with no message.
  for (const json& pin : {json(1234), json::array({"1234"}), json(true)}) {
    try {
      action("enregistrerUtilisateur",
             {{"utilisateur", formulaire}, {"pin", pin}, {"confirmation", pin}});
      ADD_FAILURE() << pin.dump();
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), kPinInvalide) << pin.dump();
    }
  }
  // Null counts as a field left empty, so the user is saved without a PIN. It also shows that the
  // refused saves above stored nothing: the login "ali" is still free.
  EXPECT_EQ(action("enregistrerUtilisateur", {{"utilisateur", formulaire},
                                              {"pin", nullptr},
                                              {"confirmation", nullptr}})["utilisateur"]["aPin"],
            false);
}

TEST_F(RoutesUtilisateursTest, SuspendreDemandeDeDeconnecterPartout) {
  poser(json::array({fiche("p1", "Awa", "awa", "Propriétaire", "Actif", true),
                     fiche("v1", "Moussa", "moussa", "Vendeur", "Actif", true)}));
  contexte.utilisateurId = "p1";
  EXPECT_EQ(action("changerStatutUtilisateur", {{"id", "v1"}})["utilisateur"]["statut"],
            "Suspendu");
  // The handler does not end sessions itself; it leaves in the context the ids whose sessions must
  // be closed.
  EXPECT_EQ(contexte.deconnecterPartout, std::vector<std::string>{"v1"});
  // The context is reused and the list is emptied by hand here; otherwise the id left by the
  // suspension would hide whether reactivating adds one.
  contexte.deconnecterPartout.clear();
  EXPECT_EQ(action("changerStatutUtilisateur", {{"id", "v1"}})["utilisateur"]["statut"], "Actif");
  EXPECT_TRUE(contexte.deconnecterPartout.empty());
  try {
    action("changerStatutUtilisateur", {{"id", "p1"}});
    ADD_FAILURE();
  } catch (const ErreurMetier& e) {
    EXPECT_STREQ(e.what(), "Vous ne pouvez pas suspendre votre propre compte.");
  }
}

TEST_F(RoutesUtilisateursTest, EcranFiltreCompteEtNeMontreNiSelNiEmpreinte) {
  poser(json::array({fiche("p1", "Awa", "awa", "Propriétaire", "Actif", true),
                     fiche("p2", "Sani", "sani", "Propriétaire", "Suspendu"),
                     fiche("v1", "Moussa", "moussa", "Vendeur", "Actif", true)}));
  contexte.utilisateurId = "p1";
  const json e = ecran({{"recherche", "MOUSSA"}, {"statut", "Tous"}});
  ASSERT_EQ(e["utilisateurs"].size(), 1u);
  // The whole object is compared, so a member added to the public form fails here until it is
  // listed on purpose.
  EXPECT_EQ(e["utilisateurs"][0], json({{"id", "v1"},
                                        {"nom", "Issa"},
                                        {"prenom", "Moussa"},
                                        {"identifiant", "moussa"},
                                        {"fonction", ""},
                                        {"structure", ""},
                                        {"role", "Vendeur"},
                                        {"statut", "Actif"},
                                        {"createdAt", "2025-01-01T00:00:00.000Z"},
                                        {"aPin", true}}));
  // The counters cover the whole list although the search left one user: 3 saved, 2 active (p1 and
  // v1), and 2 administrators, the owners p1 and p2, the suspended one included.
  EXPECT_EQ(e["compteurs"], json({{"enregistres", 3}, {"actifs", 2}, {"administrateurs", 2}}));
  ASSERT_EQ(e["roles"].size(), 5u);
  EXPECT_EQ(e["roles"][0]["nom"], "Propriétaire");
  // Nothing was stored for the two settings, so these are their defaults: no salaries for the
  // manager and a delay of 15 minutes.
  EXPECT_EQ(e["gerantVoitSalaires"], false);
  EXPECT_EQ(e["verrouillageMinutes"], 15);
  EXPECT_EQ(e["connexionActive"], true);
  EXPECT_EQ(e["utilisateurCourantId"], "p1");
  EXPECT_EQ(ecran({{"statut", "Suspendu"}})["utilisateurs"].size(), 1u);
  EXPECT_EQ(e.dump().find("pinEmpreinte"), std::string::npos);
  // The name and the value of the digest are looked for in the whole answer, which also covers the
  // parts outside the users list.
  EXPECT_EQ(e.dump().find(std::string(64, 'b')), std::string::npos);

  contexte.utilisateurId = "";
  // With nobody signed in the screen gets null, not an empty text.
  EXPECT_TRUE(ecran()["utilisateurCourantId"].is_null());
}

TEST_F(RoutesUtilisateursTest, ReglagesDuGerantEtDuVerrouillage) {
  EXPECT_EQ(action("reglerGerantVoitSalaires", {{"valeur", true}}),
            json({{"gerantVoitSalaires", true}, {"verrouillageMinutes", 15}}));
  // A fraction is rounded, not cut: 4.5 gives 5.
  EXPECT_EQ(action("reglerVerrouillage", {{"minutes", 4.5}}),
            json({{"gerantVoitSalaires", true}, {"verrouillageMinutes", 5}}));
  // 0.4 is under one minute, rounded or not. The text "20" is refused although it reads as a
  // number: the value must be a JSON number.
  for (const json& mauvais : {json(0), json(0.4), json(-3), json(""), json("20"), json(nullptr)}) {
    try {
      action("reglerVerrouillage", {{"minutes", mauvais}});
      ADD_FAILURE() << mauvais.dump();
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), "Le délai doit être d'au moins 1 minute.") << mauvais.dump();
    }
  }
  EXPECT_EQ(delaiVerrouillage(*store), 5) << "le délai précédent reste en vigueur";
  EXPECT_EQ(action("reglerGerantVoitSalaires", {{"valeur", false}})["gerantVoitSalaires"], false);
}

// The settings sent by hand with what their fields cannot hold: a delay beyond the field's 1 to
// 240 minutes, a box that is neither ticked nor not. Each is refused with its sentence and the
// settings in force stay; the field's own bound is taken.
TEST_F(RoutesUtilisateursTest, UnReglageQueLesChampsNeDonnentPasEstRefuse) {
  // Both settings are moved away from their defaults, 15 and false, so that a refusal which reset
  // them instead of leaving them alone would show in the loop.
  action("reglerVerrouillage", {{"minutes", 30}});
  action("reglerGerantVoitSalaires", {{"valeur", true}});
  const char* kDelai = "Le délai ne peut dépasser 240 minutes.";
  const char* kChoix = "Le choix « Le gérant peut voir les salaires » doit être oui ou non.";
  struct Cas {
    const char* route;
    json arguments;
    const char* message;
  };
  // 240.5 is over the bound by half a minute. 9.2e18 still fits a signed 64-bit integer but 1e300
  // does not, and converting such a double is undefined in C++, so the bound has to be tested
  // before the conversion. For the box, 0 does not stand for false, and a missing value is treated
  // like null.
  const Cas cas[] = {
      {"reglerVerrouillage", {{"minutes", 241}}, kDelai},
      {"reglerVerrouillage", {{"minutes", 240.5}}, kDelai},
      {"reglerVerrouillage", {{"minutes", 9.2e18}}, kDelai},
      {"reglerVerrouillage", {{"minutes", 1e300}}, kDelai},
      {"reglerGerantVoitSalaires", {{"valeur", "abc"}}, kChoix},
      {"reglerGerantVoitSalaires", {{"valeur", "oui"}}, kChoix},
      {"reglerGerantVoitSalaires", {{"valeur", 0}}, kChoix},
      {"reglerGerantVoitSalaires", {{"valeur", nullptr}}, kChoix},
      {"reglerGerantVoitSalaires", json::object(), kChoix},
  };
  for (const Cas& c : cas) {
    try {
      action(c.route, c.arguments);
      ADD_FAILURE() << c.route << " " << c.arguments.dump();
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), c.message) << c.route << " " << c.arguments.dump();
    }
    EXPECT_EQ(delaiVerrouillage(*store), 30) << c.arguments.dump();
    EXPECT_TRUE(gerantVoitSalaires(*store)) << c.arguments.dump();
  }
  EXPECT_EQ(action("reglerVerrouillage", {{"minutes", 240}})["verrouillageMinutes"], 240);
}

// Names longer than the form lets anyone type, sent by hand to the save action, for a new user
// and for an edit: each refused with its sentence before anything is written, the list and the
// recovery code as they were. A name at the bound, counted in characters, not bytes, is taken.
TEST_F(RoutesUtilisateursTest, LesNomsTropLongsSontRefusesSansRienEcrire) {
  poser(json::array({fiche("p1", "Awa", "awa", "Propriétaire")}));
  // One character over the bound of 200. The first name case adds a space at each end, and is
  // still 201 long once trimmed.
  const std::string long201(201, 'a');
  struct Cas {
    const char* membre;
    std::string valeur;
    const char* message;
  };
  const std::vector<Cas> cas = {
      {"nom", long201, "Le nom ne peut dépasser 200 caractères."},
      {"prenom", " " + long201 + " ", "Le prénom ne peut dépasser 200 caractères."},
      {"identifiant", long201, "L'identifiant ne peut dépasser 200 caractères."},
      {"fonction", long201, "La fonction ne peut dépasser 200 caractères."},
      {"structure", long201, "La structure ne peut dépasser 200 caractères."},
  };
  // An empty id goes through the creation of a user, "p1" through the edit of the stored owner;
  // the lengths must be checked on both paths.
  for (const char* id : {"", "p1"}) {
    for (const Cas& c : cas) {
      SCOPED_TRACE(std::string(c.membre) + " " + id);
      // The form is valid apart from the member replaced below, so the length alone can cause the
      // refusal; "awa2" is not yet taken.
      json utilisateur = {
          {"id", id},       {"nom", "Issa"},   {"prenom", "Awa"},       {"identifiant", "awa2"},
          {"fonction", ""}, {"structure", ""}, {"role", "Propriétaire"}};
      utilisateur[c.membre] = c.valeur;
      const std::string avant = texteStocke();
      try {
        // An owner with a valid PIN while sign-in is inactive: if the length check let it through,
        // this save would write the list and make a recovery code. That is what gives the two
        // checks below their worth.
        action("enregistrerUtilisateur",
               {{"utilisateur", utilisateur}, {"pin", "1234"}, {"confirmation", "1234"}});
        ADD_FAILURE() << "accepté";
      } catch (const ErreurMetier& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
      EXPECT_EQ(texteStocke(), avant);
      EXPECT_FALSE(store->texte(cles::codeSecours));
    }
  }
  // 200 characters but 400 bytes, as é takes 2 bytes in UTF-8; a count in bytes would refuse this
  // name.
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "é";
  action("enregistrerUtilisateur",
         {{"utilisateur",
           {{"nom", accents}, {"prenom", "Ali"}, {"identifiant", "ali"}, {"role", "Vendeur"}}}});
  // The form had no id, so the new user stands at the head of the list.
  EXPECT_EQ(lireUtilisateurs(*store).front().nom, accents);
}

}  // namespace
}  // namespace kelvo
