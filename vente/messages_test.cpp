/*
 * Checks the preparation of SMS messages from a typed phone number to the QR codes a relay phone
 * reads. The first tests call the text, counter and lot functions directly, with tables of inputs
 * and expected results. The relay state tests share one temporary store per test and compare both
 * what is read back and the raw JSON left in it. The QR tests draw real codes and decode them with
 * command-line tools. The last group goes through the screen's routes with a fixed clock, a fixed
 * time zone and five stored clients, so that lateness and lot ids do not depend on the day of the
 * run.
 */
#include "vente/messages.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/api.hpp"
#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/pays.hpp"
#include "core/store.hpp"
#include "core/structure.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "core/traduction.hpp"
#include "vente/ecran_messages.hpp"

namespace kelvo {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// ---- phone numbers ---------------------------------------------------------------------------

struct CasTelephone {
  const char* pays;
  const char* numero;
  // nullopt when the number must be refused, so that one comparison covers both outcomes.
  std::optional<std::string> attendu;
};

// Separators go first, then "+" or "00" decides whether the country matters. "0803 123 4567" in NG
// loses its 0 and gains +234, while "00803 123 4567" loses "00" and stays abroad with 10 digits.
// BJ takes 8 digits as well as 10 beginning with 01, but not 9.
TEST(NormaliserTelephone, SelonLePaysEtLaTableDesIndicatifs) {
  const CasTelephone cas[] = {
      {"NE", "96 12 34 56", "+22796123456"},
      {"NE", "0022796123456", "+22796123456"},
      {"NE", "227 96 12 34 56", "+22796123456"},
      {"NE", " (96) 12-34.56/ ", "+22796123456"},
      {"NE", "9612345", std::nullopt},     // 7 digits
      {"NE", "096123456", std::nullopt},   // Niger keeps a leading 0: 9 digits
      {"NE", "2279612345", std::nullopt},  // the code and 7 digits
      {"NE", "96a12345", std::nullopt},
      {"NE", "", std::nullopt},
      {"NE", "   ", std::nullopt},
      {"NG", "0803 123 4567", "+2348031234567"},
      {"NG", "803 123 4567", "+2348031234567"},
      {"NG", "234 803 123 4567", "+2348031234567"},
      {"NG", "00803 123 4567", "+8031234567"},  // "00" means abroad, whatever follows
      {"GH", "024 123 4567", "+233241234567"},
      {"BJ", "01 96 12 34 56", "+2290196123456"},
      {"BJ", "96 12 34 56", "+22996123456"},
      {"BJ", "961 234 567", std::nullopt},
      {"GW", "955 1234", "+2459551234"},
      {"CI", "07 07 12 34 56", "+2250707123456"},
      {"NE", "+33612345678", "+33612345678"},
      {"NG", "+33612345678", "+33612345678"},
      {"NE", "0033 6 12 34 56 78", "+33612345678"},
      {"NE", "+1234567", std::nullopt},  // 7 digits after "+"
      {"NE", "+1234567890123456", std::nullopt},
      {"NE", "+227 96 12 34 56", "+22796123456"},
      {"NE", "+22796x23456", std::nullopt},
      {"FR", "0612345678", "0612345678"},  // a country outside the table: digits as they are
      {"FR", "1234567", std::nullopt},
      {"FR", "1234567890123456", std::nullopt},
  };
  for (const CasTelephone& c : cas) {
    // EXPECT rather than ASSERT: one wrong row does not hide the following ones, and the country
    // and number printed identify it.
    EXPECT_EQ(normaliserTelephone(c.numero, c.pays), c.attendu) << c.pays << " " << c.numero;
  }
}

// ---- templates and plain letters ---------------------------------------------------------------

TEST(RemplirModele, VariablesConnuesRemplacéesEspacesReduits) {
  // The two spaces inside "Awa  Diallo" show that folding runs after the replacement, on the
  // values too. "montant" is known but empty, which differs from a name missing from the map.
  const std::map<std::string, std::string, std::less<>> valeurs{
      {"nom", "Awa  Diallo"}, {"montant", ""}, {"a_1", "X"}};
  // An empty value leaves "reste  a payer", whose two spaces fold into one; an unknown name stays
  // with its braces. In "{{nom}}" the inner pair is the variable and the outer braces remain. A
  // line break is not folded with the spaces around it, but it is trimmed at the ends of the text.
  const std::pair<const char*, const char*> cas[] = {
      {"Bonjour {nom}.", "Bonjour Awa Diallo."},
      {"{a_1}{a_1}", "XX"},
      {"reste {montant} a payer", "reste a payer"},
      {"{inconnu} et { nom} et {} et {nom", "{inconnu} et { nom} et {} et {nom"},
      {"{{nom}}", "{Awa Diallo}"},
      {"  a\t\t b  \n  c  ", "a b \n c"},
      {"\n {nom} \n", "Awa Diallo"},
      {"", ""},
  };
  for (const auto& [texte, attendu] : cas) {
    EXPECT_EQ(remplirModele(texte, valeurs), attendu) << texte;
  }
}

TEST(EnLettresSimples, TableDesLettresPuisAccentsRetires) {
  // The table has to handle what decomposition leaves whole: a hooked letter or a ligature has no
  // combining mark to remove. One character may become several, as "…" becomes "...", so the
  // length can grow before the SMS are counted.
  const std::pair<const char*, const char*> cas[] = {
      {"Ƙasa ƙarfe Ɗan ɗa Ɓera ɓera Ƴar ƴa", "Kasa karfe Dan da Bera bera Yar ya"},
      {"Œuvre œuf ex æquo", "OEuvre oeuf ex aequo"},
      {"l\u2019été \u2018ici\u2019", "l'ete 'ici'"},
      {"«\u00A0oui\u00A0» \u201Cnon\u201D", "\" oui \" \"non\""},
      {"a\u2014b\u2013c\u2026", "a-b-c..."},
      {"15\u202F000 FCFA", "15 000 FCFA"},
      {"Ça à Ñ ü ê", "Ca a N u e"},
      // Nothing to decompose: kept, so that the counter still sees them.
      {"€ ß Æ ø", "€ ß Æ ø"},
  };
  for (const auto& [texte, attendu] : cas) {
    EXPECT_EQ(enLettresSimples(texte), attendu) << texte;
  }
}

// ---- SMS counter -------------------------------------------------------------------------------

struct CasSms {
  std::string texte;
  // Units as sent, not letters: "€" alone gives 2 in the GSM alphabet, and an emoji gives 2 in
  // UTF-16.
  std::int64_t caracteres;
  std::int64_t sms;
  bool unicode;
};

// The limits are tested on both sides. In GSM, 160 fits in one SMS, 161 takes two, 306 = 2 × 153
// still takes two and 307 takes three. In Unicode the same steps are 70, 71, 134 = 2 × 67 and 135.
// An empty text has 0 characters but still reports 1 SMS.
TEST(CompterSms, AlphabetGsmSinonUnicode) {
  // Exactly one full GSM message; adding a single letter moves it to the 153-character parts.
  const std::string a160(160, 'a');
  const CasSms cas[] = {
      {"", 0, 1, false},
      {a160, 160, 1, false},
      {a160 + "a", 161, 2, false},
      {std::string(306, 'a'), 306, 2, false},
      {std::string(307, 'a'), 307, 3, false},
      {"€", 2, 1, false},
      {std::string(158, 'a') + "€", 160, 1, false},
      {std::string(159, 'a') + "€", 161, 2, false},
      {"^{}\\[~]|", 16, 1, false},
      // The whole default alphabet, escape aside: 127 characters of one unit.
      {"@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./:;<=>?¡ÄÖÑÜ§¿äöñüà"
       "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
       127, 1, false},
      {"ƙ" + std::string(69, 'a'), 70, 1, true},
      {"ƙ" + std::string(70, 'a'), 71, 2, true},
      {std::string(133, 'a') + "ɗ", 134, 2, true},
      {std::string(134, 'a') + "ɗ", 135, 3, true},
      // Outside the Basic Multilingual Plane: two units.
      {"😀" + std::string(68, 'a'), 70, 1, true},
      {"😀" + std::string(69, 'a'), 71, 2, true},
      // Before the first character outside the alphabet, "€" counted 2; after, one character.
      {"€ç", 2, 1, true},
      // Letters close to the alphabet's but outside it.
      {"ç", 1, 1, true},
      {"á", 1, 1, true},
      {"`", 1, 1, true},
      {"Ê", 1, 1, true},
      {"α", 1, 1, true},
  };
  for (const CasSms& c : cas) {
    const CompteSms compte = compterSms(c.texte);
    EXPECT_EQ(compte.caracteres, c.caracteres) << c.texte;
    EXPECT_EQ(compte.sms, c.sms) << c.texte;
    EXPECT_EQ(compte.unicode, c.unicode) << c.texte;
  }
}

TEST(CompterSms, LettreHaoussaAvecOuSansReduction) {
  // 11 characters and 60 more make 71. The hooked letter forces UTF-16, where 71 exceeds 70 and
  // costs two SMS; once it is a plain k, the same 71 characters fit within the 160 of one GSM
  // message.
  const std::string texte = "Sannu ƙawa " + std::string(60, 'a');
  EXPECT_TRUE(compterSms(texte).unicode);
  EXPECT_EQ(compterSms(texte).sms, 2);
  EXPECT_FALSE(compterSms(enLettresSimples(texte)).unicode);
  EXPECT_EQ(compterSms(enLettresSimples(texte)).sms, 1);
}

// ---- relay state -------------------------------------------------------------------------------

class EtatRelaisTest : public ::testing::Test {
 protected:
  // Declared before the store: members are built in this order and destroyed in reverse, so the
  // folder exists when the database opens and outlives it.
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // The raw stored object, read without lireEtatRelais so that a fault in reading cannot mask one
  // in writing. A missing key becomes JSON null instead of a parse error.
  json stocke() const { return json::parse(store->texte(cles::relais).value_or("null")); }
};

TEST_F(EtatRelaisTest, DefautsQuandRienOuIlisible) {
  // The empty string stands for "nothing stored" and must stay first: the store is shared by the
  // whole loop, so after any write the key is no longer absent. The last two texts are valid
  // objects whose members have the wrong kind, and each such member falls back to its own default.
  for (const char* texte : {"", "pas du json", "[1,2]", "{\"lots\":{},\"exclus\":\"c1\"}",
                            "{\"sansAccents\":\"non\",\"nomCourt\":3,\"recusPrepares\":7}"}) {
    // ASSERT, because after a refused write the checks below would judge the previous text.
    if (*texte != '\0') ASSERT_TRUE(store->ecrireTexte(cles::relais, texte));
    const EtatRelais etat = lireEtatRelais(*store);
    EXPECT_EQ(etat.lots, json::array()) << texte;
    EXPECT_TRUE(etat.exclus.empty()) << texte;
    EXPECT_EQ(etat.recusPrepares, json::array()) << texte;
    EXPECT_EQ(etat.nomCourt, "") << texte;
    EXPECT_TRUE(etat.sansAccents) << texte;
  }
}

TEST_F(EtatRelaisTest, MembresGardesEtDeuxCentsLotsAuPlus) {
  json lots = json::array();
  // Five more than the state keeps, numbered from the newest, LOT-0, to the oldest, LOT-204.
  for (int i = 0; i < 205; ++i) lots.push_back({{"id", "LOT-" + std::to_string(i)}});
  // Written as raw JSON to include what EtatRelais would not produce itself: a number among the
  // excluded ids, and a member "appareil" it does not declare.
  ASSERT_TRUE(store->ecrireTexte(cles::relais,
                                 json{{"lots", lots},
                                      {"exclus", {"c1", 5, "c2"}},
                                      {"recusPrepares", {{{"id", "r1"}, {"statut", "envoye"}}}},
                                      {"nomCourt", "KELVO"},
                                      {"sansAccents", false},
                                      {"appareil", {{"modele", "A14"}}}}
                                     .dump()));
  EtatRelais etat = lireEtatRelais(*store);
  // The 5 is dropped alone; the valid ids on either side of it survive in their order.
  EXPECT_EQ(etat.exclus, (std::vector<std::string>{"c1", "c2"}));
  EXPECT_FALSE(etat.sansAccents);
  // New lots go at the front, because writing cuts the list from the end.
  etat.lots.insert(etat.lots.begin(), json{{"id", "LOT-neuf"}});
  ASSERT_TRUE(ecrireEtatRelais(*store, etat));

  const json relu = stocke();
  // ASSERT, since front() and back() below need a list that is not empty.
  ASSERT_EQ(relu["lots"].size(), kLotsGardes);
  EXPECT_EQ(relu["lots"].front()["id"], "LOT-neuf");
  // 206 lots were handed over. The new one and LOT-0 to LOT-198 make 1 + 199 = 200, so LOT-199 to
  // LOT-204 are the ones cut.
  EXPECT_EQ(relu["lots"].back()["id"], "LOT-198");
  EXPECT_EQ(relu["recusPrepares"], json::parse(R"([{"id":"r1","statut":"envoye"}])"));
  EXPECT_EQ(relu["nomCourt"], "KELVO");
  EXPECT_EQ(relu["sansAccents"], false);
  // An undeclared member survives a read and a write, so saving here does not erase data put there
  // by another program.
  EXPECT_EQ(relu["appareil"], json::parse(R"({"modele":"A14"})"));
}

// ---- lots --------------------------------------------------------------------------------------

TEST(IdDeLot, DateEtHeureLocalesPuisQuatreSignes) {
  // Set before the first instantLocal, which converts local times in the zone then in force.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  // The extra 420 milliseconds must not show in the id, which stops at the seconds.
  const std::int64_t quand = instantLocal(2025, 3, 14, 9, 26, 53) + 420;
  // Drawn numbers are taken modulo 36 over digits then capitals.
  std::vector<unsigned> tirages{7, 26 + 36, 33, 2 + 72};
  std::size_t i = 0;
  // 7 gives "7"; 62 modulo 36 is 26, the letter Q when A is 10; 33 gives X; 74 modulo 36 is 2.
  // Going past 36 checks the modulo as well as the table.
  EXPECT_EQ(idDeLot(quand, [&] { return tirages[i++]; }), "LOT-20250314-092653-7QX2");
  // The draw comes from the system here, so the last four characters can be checked by their shape
  // but not by value.
  EXPECT_THAT(idDeLot(instantLocal(2025, 12, 31, 23, 59, 59)),
              ::testing::MatchesRegex("LOT-20251231-235959-[0-9A-Z]{4}"));
  EXPECT_THAT(idDeLot(instantLocal(2026, 1, 2, 0, 0, 0)),
              ::testing::MatchesRegex("LOT-20260102-000000-[0-9A-Z]{4}"));
}

// Holds a hooked letter in a name and an emoji in a text, so that the lot tests also cover
// characters of two and four UTF-8 bytes.
std::vector<MessageLot> deuxMessages() {
  return {{"c1", "Awa Ɗanjuma", "+22796123456", "Bonjour Awa"},
          {"c2", "Moussa", "+22790000000", "Bonjour Moussa 😀"}};
}

TEST(LotDuRelais, ChampsDansLOrdreEtExpediteurCoupeA11Caracteres) {
  const ordered_json lot =
      lotDuRelais("LOT-1", "2025-03-14T08:26:53.000Z", "Éts Boutique Àwa et fils", deuxMessages());
  // Comparing the dumped text, not the parsed object, fixes the order of the members too. The
  // sender is cut by characters: "Éts Boutiqu" has 11 of them but 12 bytes, and a cut by bytes
  // would lose the final u.
  EXPECT_EQ(lot.dump(),
            R"({"format":"kelvo-relais","v":1,"id":"LOT-1","cree":"2025-03-14T08:26:53.000Z",)"
            R"("expediteur":"Éts Boutiqu","messages":[)"
            R"({"id":"1","tel":"+22796123456","nom":"Awa Ɗanjuma","texte":"Bonjour Awa"},)"
            R"({"id":"2","tel":"+22790000000","nom":"Moussa","texte":"Bonjour Moussa 😀"}]})");
  // A name shorter than the limit passes whole, and an empty list of messages is accepted.
  EXPECT_EQ(lotDuRelais("LOT-1", "", "Court", {})["expediteur"], "Court");
}

TEST(LotDuRelais, EntreeGardeeDansLEtat) {
  const json entree =
      entreeDuLot("LOT-1", "2025-03-14T08:26:53.000Z", "Relance de crédit", deuxMessages());
  EXPECT_EQ(entree["compteRendu"], "");
  EXPECT_EQ(entree["nature"], "Relance de crédit");
  ASSERT_EQ(entree["messages"].size(), 2U);
  // Unlike the phone's copy, the kept entry carries membreId, which links the message back to its
  // client. The "id" is the rank within the lot, counted from 1.
  EXPECT_EQ(entree["messages"][1], json({{"id", "2"},
                                         {"membreId", "c2"},
                                         {"nom", "Moussa"},
                                         {"tel", "+22790000000"},
                                         {"texte", "Bonjour Moussa 😀"},
                                         {"statut", "prepare"},
                                         {"date", "2025-03-14T08:26:53.000Z"},
                                         {"detail", ""}}));
}

TEST(JsonAscii, AuDelaDe7EEchappeEnUnitesUtf16) {
  const ordered_json lot = {{"t",
                             "a\x7F"
                             "é€Ɗ😀~"}};
  const std::string ascii = jsonAscii(lot);
  // U+007F is the first unit escaped, while "~", U+007E, stays as typed. The emoji U+1F600 comes
  // out as the pair d83d and de00.
  EXPECT_EQ(ascii, R"({"t":"a\u007f\u00e9\u20ac\u018a\ud83d\ude00~"})");
  // A plain JSON parser joins the pair again, so the phone needs no special decoding.
  EXPECT_EQ(ordered_json::parse(ascii), lot);
}

// A lot whose ASCII JSON is exactly `longueur` characters.
ordered_json lotDeLongueur(std::size_t longueur) {
  std::vector<MessageLot> messages{{"c1", "Awa", "+22796123456", ""}};
  // Measured with an empty text; each "a" added then lengthens the ASCII JSON by exactly one
  // character. `longueur` must be at least this base, or the unsigned subtraction below wraps to a
  // huge length.
  const std::size_t base = jsonAscii(lotDuRelais("LOT-X", "", "B", messages)).size();
  messages[0].texte = std::string(longueur - base, 'a');
  return lotDuRelais("LOT-X", "", "B", messages);
}

TEST(CodesQrDuLot, MorceauxDe350Caracteres) {
  // 350 characters fill one piece exactly, with no empty second piece after it. The "KVR1|id|i|n|"
  // header is not counted in the piece size.
  const ordered_json juste = lotDeLongueur(350);
  ASSERT_EQ(jsonAscii(juste).size(), 350U);
  EXPECT_EQ(codesQrDuLot(juste), std::vector<std::string>{"KVR1|LOT-X|1|1|" + jsonAscii(juste)});

  const ordered_json plus = lotDeLongueur(351);
  const std::string ascii = jsonAscii(plus);
  ASSERT_EQ(ascii.size(), 351U);
  // One character too many sends the closing brace alone into a second code, and both codes
  // announce 2 as the total.
  EXPECT_EQ(codesQrDuLot(plus), (std::vector<std::string>{"KVR1|LOT-X|1|2|" + ascii.substr(0, 350),
                                                          "KVR1|LOT-X|2|2|}"}));
  // Another piece size cuts the same text.
  const std::vector<std::string> petits = codesQrDuLot(plus, 100);
  // 351 characters in pieces of 100 give 100, 100, 100 and 51, hence four, the last one starting
  // at 300.
  ASSERT_EQ(petits.size(), 4U);
  EXPECT_EQ(petits[3], "KVR1|LOT-X|4|4|" + ascii.substr(300));
}

// ---- QR codes read back by an independent reader ---------------------------------------------

std::string sortieDe(const std::string& commande) {
  std::string sortie;
  FILE* tube = popen(commande.c_str(), "r");
  // A command that cannot be started gives an empty string, which the caller's comparison then
  // reports as a mismatch.
  if (tube == nullptr) return sortie;
  char tampon[4096];
  // Appends the count fread returned, since the buffer is not terminated by a zero; a count of 0
  // ends the loop at end of output or on an error.
  for (std::size_t n; (n = fread(tampon, 1, sizeof tampon, tube)) > 0;) sortie.append(tampon, n);
  pclose(tube);
  return sortie;
}

TEST(DessinerQr, ChaqueCodeDuLotSeRelitEtLesMorceauxRedonnentLeLot) {
  // Stops at once when a tool is absent, instead of failing later on each code with a less clear
  // message.
  ASSERT_EQ(std::system("command -v rsvg-convert >/dev/null && command -v zbarimg >/dev/null"), 0)
      << "rsvg-convert (librsvg2-bin) and zbarimg (zbar-tools) are needed: scripts/preparer.sh";
  std::vector<MessageLot> messages;
  for (int i = 0; i < 6; ++i) {
    messages.push_back({"c" + std::to_string(i), "Ɗanjuma Ƙarami " + std::to_string(i),
                        "+2279612345" + std::to_string(i),
                        "Sannu, akwai sauran 15 000 FCFA da za a biya tun 02/03/2025 — ɗan 😀"});
  }
  const ordered_json lot = lotDuRelais("LOT-20250314-092653-7QX2", "2025-03-14T08:26:53.000Z",
                                       "Boutique Ɗanjuma", messages);
  const std::vector<std::string> codes = codesQrDuLot(lot);
  // With a single code, reassembly would prove nothing about the cutting.
  ASSERT_GE(codes.size(), 3U);
  DossierTemporaire dossier;
  std::string rassemble;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::string svg = dessinerQr(codes[i]);
    const auto chemin = dossier / ("code" + std::to_string(i));
    std::ofstream(chemin.string() + ".svg") << svg;
    // The drawing is enlarged three times to give the reader bigger cells. A failed conversion
    // ends the test, as there would be no image to decode.
    ASSERT_EQ(std::system(("rsvg-convert -z 3 -o '" + chemin.string() + ".png' '" +
                           chemin.string() + ".svg'")
                              .c_str()),
              0);
    // --raw prints the content without the name of the code type in front, so the output can be
    // compared directly with the text drawn.
    std::string lu = sortieDe("zbarimg --raw -q '" + chemin.string() + ".png' 2>/dev/null");
    // zbarimg ends its result with a line break that is not in the code; a single one is removed.
    if (!lu.empty() && lu.back() == '\n') lu.pop_back();
    EXPECT_EQ(lu, codes[i]) << "code " << i + 1;
    const std::string entete = "KVR1|LOT-20250314-092653-7QX2|" + std::to_string(i + 1) + "|" +
                               std::to_string(codes.size()) + "|";
    // ASSERT protects the substr below, which throws when the text read is shorter than the
    // header.
    ASSERT_TRUE(lu.starts_with(entete)) << lu;
    rassemble += lu.substr(entete.size());
  }
  // The pieces are cut without regard to JSON, possibly inside an escape, so they parse only once
  // joined in order.
  EXPECT_EQ(ordered_json::parse(rassemble), lot);
}

TEST(DessinerQr, CellulesDeTroisUnitesEtMargeDeDeuxCellules) {
  // A short text fits in version 1: 21 cells, 25 with the margin, 75 units.
  const std::string svg = dessinerQr("KVR1|LOT-1|1|1|{}");
  // The 17 characters of this text are exactly what version 1 holds at level L in bytes. One more
  // would need version 2: 25 cells, 29 with the margin, so 87 units.
  EXPECT_THAT(svg, ::testing::HasSubstr("viewBox=\"0 0 75 75\""));
  // The finder pattern's corner sits at the margin.
  EXPECT_THAT(svg, ::testing::HasSubstr("M6,6h3v3h-3z"));
}

// ---- recipients and the screen's routes --------------------------------------------------------

std::int64_t midi(int mois, int jour) { return instantLocal(2025, mois, jour, 12, 0, 0); }

// Five clients, each with one sale, cover the cases the recipient list tells apart: late, settled,
// owing but not yet due, late without a usable number, and excluded. The routes are called
// directly, without a server.
class MessagesClientsTest : public ::testing::Test {
 protected:
  // First member on purpose: the clock below calls midi, which depends on the local zone.
  FuseauTemporaire fuseau{"Africa/Niamey"};
  DossierTemporaire dossier;
  std::unique_ptr<Store> store = Store::ouvrir(dossier / "kelvo.sqlite");
  // Thursday noon, 20 March 2025: the lateness of the sales and the date in the lot ids are
  // measured from here.
  Horloge horloge = horlogeFixe(midi(3, 20));
  Routes routes;

  // The clients come before the sales, which need the ids generated for them. Each ASSERT or write
  // here prepares the state that the tests start from, so changing an amount or a date changes the
  // expected texts below.
  void SetUp() override {
    enregistrerRoutesMessages(routes);
    enregistrerStructure(*store, {{"nom", "Boutique Awa et fils"}});
    awa = client("Awa", "96 12 34 56");
    binta = client("Binta", "90 00 00 01");
    chaibou = client("Chaibou", "90 00 00 02");
    dogo = client("Dogo", "12");
    exclu = client("Exclu", "90 00 00 04");
    // Awa owes 15 000 since 2 March (due 9 March): late. Binta paid everything. Chaibou owes
    // since 18 March, due 25 March: not late yet. Dogo is late, with a number that is not one.
    stockerVente("v1", awa, midi(3, 2), 20000, 5000);
    stockerVente("v2", binta, midi(3, 3), 8000, 8000);
    stockerVente("v3", chaibou, midi(3, 18), 3000, 0);
    stockerVente("v4", dogo, midi(3, 1), 1000, 0);
    stockerVente("v5", exclu, midi(3, 1), 1000, 0);
    ASSERT_TRUE(store->ecrireTexte(cles::relais, json{{"exclus", {exclu}}}.dump()));
  }

  std::string client(const std::string& nom, const std::string& telephone) {
    return enregistrerClient(*store, horloge, {{"nom", nom}, {"telephone", telephone}}).id;
  }
  // Writes the sale straight into the stored table, due 7 days after its local day: 2 March gives
  // 9 March, already past on the 20th, and 18 March gives the 25th. What the client owes is total
  // less paye, so a part payment in cash still leaves a debt.
  void stockerVente(const std::string& id, const std::string& clientId, std::int64_t ms,
                    std::int64_t total, std::int64_t paye) {
    enregistrerEnTete(*store, cles::ventes,
                      {{{"id", id},
                        {"numero", "REC-2025-" + id},
                        {"date", isoUtc(ms)},
                        {"clientId", clientId},
                        {"lignes", json::array()},
                        {"remise", 0},
                        {"total", total},
                        {"paye", paye},
                        {"mode", paye == 0 ? "Crédit" : "Espèces"},
                        {"echeance", dateEcheance(jourLocal(ms), 7)},
                        {"annulee", false}}});
  }
  // Looks the route up in the table given, `ecrans`, `calculs` or `actions`; at() throws on an
  // unknown name rather than adding an empty route. Errors raised by the route pass through to the
  // test.
  json appeler(const std::map<std::string, Route, std::less<>>& table, const std::string& nom,
               const json& arguments) {
    Contexte ctx{*store, horloge, ""};
    return table.at(nom).traiter(ctx, arguments);
  }
  std::vector<std::string> noms(const json& vue) {
    std::vector<std::string> n;
    for (const json& d : vue["destinataires"]) n.push_back(d["nom"]);
    return n;
  }
  // The first template, by the order modelesMessages keeps.
  std::string relance() const { return std::string(modelesMessages()[0].fr); }

  std::string awa, binta, chaibou, dogo, exclu;
};

TEST_F(MessagesClientsTest, RelanceAvecMontantEtDateEtSeulementLesClientsEnRetard) {
  // Without arguments, the screen opens on the credit reminder in French with its own text, as the
  // preview below shows.
  const json vue = appeler(routes.ecrans, "messages", json::object());
  EXPECT_EQ(noms(vue), (std::vector<std::string>{"Dogo", "Awa"}));
  // A client without a usable number stays in the list, where the missing number can be seen, but
  // is not counted in "nombre".
  EXPECT_EQ(vue["destinataires"][0]["telephone"], nullptr);
  EXPECT_EQ(vue["destinataires"][1]["telephone"], "+22796123456");
  EXPECT_EQ(vue["destinataires"][1]["du"], 15000);
  // Only Awa has a valid number; the text in plain letters turns the no-break space of the
  // amount into a plain one.
  EXPECT_EQ(vue["nombre"], 1);
  EXPECT_EQ(vue["apercu"],
            "Boutique Awa et fils : bonjour Awa, il reste 15 000 FCFA a payer depuis le "
            "02/03/2025. Merci de passer regler.");
  EXPECT_EQ(vue["compteur"], json({{"caracteres", 110}, {"sms", 1}, {"unicode", false}}));
  EXPECT_EQ(vue["entreprise"], "Boutique Awa et fils");
  EXPECT_EQ(vue["modeles"].size(), 3U);

  // With the accents kept, the amount keeps its narrow no-break space, and the SMS is Unicode.
  ASSERT_TRUE(
      store->ecrireTexte(cles::relais, json{{"exclus", {exclu}}, {"sansAccents", false}}.dump()));
  // The setting comes from the stored state, not from the arguments, which is why it is written
  // just before.
  const json accents =
      appeler(routes.calculs, "messagesClients", {{"modele", "relance"}, {"texte", relance()}});
  EXPECT_THAT(accents["apercu"].get<std::string>(), ::testing::HasSubstr("15\u202F000 FCFA"));
  // U+202F is outside the GSM alphabet, and that one character is enough to switch the whole SMS
  // to Unicode.
  EXPECT_EQ(accents["compteur"]["unicode"], true);
}

TEST_F(MessagesClientsTest, ModeleSansCreditPourTousSaufLesExclusEtClientsDecoches) {
  const json arguments = {{"modele", "libre"}, {"texte", "{entreprise} : {nom} {montant} {date}."}};
  const json vue = appeler(routes.calculs, "messagesClients", arguments);
  // Clients in stored order, the newest first.
  EXPECT_EQ(noms(vue), (std::vector<std::string>{"Dogo", "Chaibou", "Binta", "Awa"}));
  // Four clients are listed but Dogo has no valid number. The preview is therefore Chaibou's, the
  // first in the list who can receive an SMS.
  EXPECT_EQ(vue["nombre"], 3);
  // Chaibou owes without being late: the amount and date are filled all the same.
  EXPECT_EQ(vue["apercu"], "Boutique Awa et fils : Chaibou 3 000 FCFA 18/03/2025.");

  json sansChaibou = arguments;
  // Dogo is ticked but yields no SMS, hence 2 below. The preview follows the order of the list,
  // not that of these ids.
  sansChaibou["clients"] = {binta, awa, dogo};
  const json decoche = appeler(routes.calculs, "messagesClients", sansChaibou);
  EXPECT_EQ(decoche["nombre"], 2);
  // Binta owes nothing: both variables are empty, and the spaces around them fold.
  EXPECT_EQ(decoche["apercu"], "Boutique Awa et fils : Binta .");

  // An empty list means nobody is ticked, unlike a missing member, which above meant everybody.
  sansChaibou["clients"] = json::array();
  const json aucun = appeler(routes.calculs, "messagesClients", sansChaibou);
  EXPECT_EQ(aucun["nombre"], 0);
  EXPECT_EQ(aucun["apercu"], nullptr);
  EXPECT_EQ(aucun["compteur"], nullptr);
}

TEST_F(MessagesClientsTest, PreparerLeLotLeGardeEtRendLeFichierEtLesCodes) {
  const std::string texte = "{entreprise}: Sannu {nom}, ƙarin kaya ya iso.";
  // The ids are sent as Awa then Binta, the reverse of the list, to show that the lot follows the
  // list.
  const json reponse = appeler(
      routes.actions, "preparerLot",
      {{"modele", "arrivage"}, {"langue", "ha"}, {"texte", texte}, {"clients", {awa, binta}}});
  const std::string id = reponse["lot"]["id"];
  EXPECT_THAT(id, ::testing::MatchesRegex("LOT-20250320-120000-[0-9A-Z]{4}"));
  EXPECT_EQ(reponse["lot"]["nombre"], 2);
  EXPECT_EQ(reponse["fichier"]["nom"], "kelvo-relais-" + id + ".json");

  const json fichier = json::parse(reponse["fichier"]["contenu"].get<std::string>());
  EXPECT_EQ(fichier["format"], "kelvo-relais");
  EXPECT_EQ(fichier["expediteur"], "Boutique Aw");
  ASSERT_EQ(fichier["messages"].size(), 2U);
  // In the order of the list (Binta was stored after Awa), in plain letters.
  EXPECT_EQ(fichier["messages"][0],
            json({{"id", "1"},
                  {"tel", "+22790000001"},
                  {"nom", "Binta"},
                  {"texte", "Boutique Awa et fils: Sannu Binta, karin kaya ya iso."}}));
  EXPECT_EQ(fichier["messages"][1]["nom"], "Awa");

  std::string rassemble;
  for (const json& code : reponse["codes"]) {
    const std::string t = code;
    // The search starts at 5, past "KVR1|", and finds in turn the bars after the id, the rank and
    // the total. The piece begins after the last of them, so a bar inside the piece itself would
    // not disturb the cut.
    rassemble += t.substr(t.find('|', t.find('|', t.find('|', 5) + 1) + 1) + 1);
    // Each code is drawn when the dialog shows it.
    EXPECT_EQ(appeler(routes.calculs, "codeQr", {{"texte", t}})["svg"], dessinerQr(t));
  }
  EXPECT_EQ(json::parse(rassemble), fichier);

  const EtatRelais etat = lireEtatRelais(*store);
  ASSERT_EQ(etat.lots.size(), 1U);
  EXPECT_EQ(etat.lots[0]["id"], id);
  EXPECT_EQ(etat.lots[0]["nature"], "Nouvel arrivage");
  EXPECT_EQ(etat.lots[0]["messages"][0]["membreId"], binta);
  // Adding the lot rewrites the whole state object, so the exclusions stored by SetUp must come
  // through it.
  EXPECT_EQ(etat.exclus, std::vector<std::string>{exclu});
  EXPECT_EQ(reponse["lots"][0]["nombre"], 2);
}

TEST_F(MessagesClientsTest, CodeQrRefuseCeQuiNeTientPasDansUnCode) {
  // In turn: no text, a number, an empty text, one character over the limit of 1000, and arguments
  // that are not an object at all.
  for (const json& arguments : {json::object(), json{{"texte", 12}}, json{{"texte", ""}},
                                json{{"texte", std::string(1001, 'a')}}, json("KVR1")}) {
    try {
      appeler(routes.calculs, "codeQr", arguments);
      // Reached when nothing was thrown. An exception of another type is not caught below and
      // fails the test as well.
      ADD_FAILURE() << "accepté : " << arguments.dump();
    } catch (const ErreurMetier& e) {
      EXPECT_STREQ(e.what(), "Le texte du code QR est invalide.") << arguments.dump();
    }
  }
  // The limit itself is accepted, so the refusal starts at 1001 exactly.
  EXPECT_EQ(appeler(routes.calculs, "codeQr", {{"texte", std::string(1000, 'a')}})["svg"],
            dessinerQr(std::string(1000, 'a')));
}

TEST_F(MessagesClientsTest, PreparerRefuseCeQuiNEstPasSaisiEtNEcritRien) {
  // Valid arguments; each case below changes one member of a copy, so a refusal has a single
  // possible cause.
  const json bon = {
      {"modele", "relance"}, {"langue", "fr"}, {"texte", relance()}, {"clients", {awa}}};
  const auto avec = [&](const char* membre, json valeur) {
    json a = bon;
    a[membre] = std::move(valeur);
    return a;
  };
  // The list is checked against the chosen template: Binta exists but is not late, so the reminder
  // does not find her. An unknown client is an error, while one listed without a number is merely
  // skipped, and the lot is refused when no SMS remains.
  const std::pair<json, std::string> cas[] = {
      {avec("modele", "promo"), "Modèle inconnu."},
      {avec("modele", 3), "Modèle inconnu."},
      {avec("langue", "en"), "Langue inconnue."},
      {avec("texte", 12), "Le texte doit être du texte."},
      {avec("texte", std::string(2001, 'a')), "Le texte ne peut dépasser 2000 caractères."},
      {avec("clients", "tous"), "La liste des clients est invalide."},
      {avec("clients", nullptr), "La liste des clients est invalide."},
      {avec("clients", {awa, 4}), "La liste des clients est invalide."},
      // Binta owes nothing and the excluded client is never offered: not in the list.
      {avec("clients", {binta}), "Client introuvable."},
      {avec("clients", {exclu}), "Client introuvable."},
      {avec("clients", json::array()), "Aucun SMS à préparer."},
      // Dogo's number is not one: no SMS.
      {avec("clients", {dogo}), "Aucun SMS à préparer."},
      {avec("texte", " \t "), "Le texte du SMS est vide."},
  };
  // Kept as raw text, so that the comparison after the loop would notice even a rewrite that
  // changed only the form.
  const std::optional<std::string> avant = store->texte(cles::relais);
  for (const auto& [arguments, refus] : cas) {
    try {
      appeler(routes.actions, "preparerLot", arguments);
      ADD_FAILURE() << "accepté : " << arguments.dump();
    } catch (const ErreurMetier& e) {
      EXPECT_EQ(e.what(), refus) << arguments.dump();
    }
  }
  EXPECT_EQ(store->texte(cles::relais), avant);
  // The unchanged arguments are accepted, which proves that the refusals came from the altered
  // members. It runs last because it writes a lot and would spoil the comparison above.
  EXPECT_EQ(appeler(routes.actions, "preparerLot", bon)["lot"]["nombre"], 1);
}

}  // namespace
}  // namespace kelvo
