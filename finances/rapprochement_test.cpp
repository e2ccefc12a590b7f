/*
 * Tests bank reconciliation from the text of a statement up to the links kept in the store. The
 * first tests take plain values: cells and lines are parsed, then statement lines are paired with
 * cash flows by equal amount and nearest day. The fixture tests run the whole path on a temporary
 * store: record operations, compute proposals, validate them into links, undo a link, count the
 * flows still unlinked. The last test replays random shop histories and compares that count with a
 * slow recount over every recorded flow. Expected refusals are compared by their exact French
 * message.
 */
#include "finances/rapprochement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/cles.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "core/horloge.hpp"
#include "core/store.hpp"
#include "core/test_dossier.hpp"
#include "core/test_fuseau.hpp"
#include "finances/test_boutique.hpp"

namespace kelvo {
namespace {

using nlohmann::json;

// Turns a refusal into its message, so a test can compare one string. Only ErreurMetier is caught:
// another exception goes through and fails the test instead of passing for a business refusal.
template <class F>
std::string refus(F&& f) {
  try {
    f();
  } catch (const ErreurMetier& e) {
    return e.what();
  }
  // Reached when nothing was thrown. The text matches no expected message, so a missing refusal
  // fails with a readable value.
  return "(accepté)";
}

// Given when no line follows the header, blank lines not counting. A statement whose lines are
// there but unreadable is accepted instead and gives an empty list.
constexpr const char* kAucune = "Le fichier ne contient aucune opération.";
constexpr const char* kColonnes =
    "Colonnes introuvables : il faut au moins « Date » et « Montant » (ou « Débit » et "
    "« Crédit »).";

// ---- reading a statement ---------------------------------------------------------------------

TEST(LireDate, Formats) {
  // An empty optional means the text is no date. The day comes before the month, so 05/03/26 is 5
  // March, and a two-digit year falls in the 2000s: 99 gives 2099. Only the ISO form may carry a
  // time after the day; the slashed form must fill the whole cell, so "05/03/26 10:00" is refused.
  const struct {
    const char* texte;
    std::optional<std::string> attendu;
  } cas[] = {
      {"2026-03-05", "2026-03-05"},
      {"2026-03-05T10:15:00Z", "2026-03-05"},
      {"05/03/26", "2026-03-05"},
      {"5/3/2026", "2026-03-05"},
      {"05.03.2026", "2026-03-05"},
      {"05-03-2026", "2026-03-05"},
      {"\"05/03/26\"", "2026-03-05"},
      {"  05/03/26\t", "2026-03-05"},
      {"31/12/99", "2099-12-31"},
      {"31/02/26", std::nullopt},    // no such day
      {"2026-13-01", std::nullopt},  // no such month
      {"2026/03/05", std::nullopt},  // year first needs hyphens
      {"05/03", std::nullopt},
      {"05/03/2", std::nullopt},
      {"05/03/20261", std::nullopt},
      {"5/3/226", std::nullopt},  // a three-digit year is kept, and is no date
      {"05/03/26 10:00", std::nullopt},
      {"105/03/26", std::nullopt},
      {"", std::nullopt},
      {"hier", std::nullopt},
  };
  for (const auto& c : cas) EXPECT_EQ(releve::lireDate(c.texte), c.attendu) << c.texte;
}

// Amounts come back as whole units. A separator before exactly three digits groups thousands, as
// in "-15,000"; before one or two digits it starts the decimals, as in "12,5". When both marks
// appear, the last one is the decimal mark.
TEST(LireMontant, Formats) {
  const struct {
    const char* texte;
    // Zero stands both for a real zero and for text that can't be read. Rounding adds a half and
    // goes down: 12.5 gives 13, -2.5 gives -2, -2.51 gives -3.
    std::int64_t attendu;
  } cas[] = {
      {"1 250 000 FCFA", 1'250'000},
      {"1.250,50", 1251},
      {"-15,000", -15'000},
      {"1,250.50", 1251},
      {"12,5", 13},
      {"12,05", 12},
      {"12.5", 13},
      {"-2.5", -2},  // halves upward
      {"-2,51", -3},
      {"1\u00a0250", 1250},   // no-break space
      {"1\u202f250", 1250},   // narrow no-break space
      {"\u20a65,000", 5000},  // naira
      {"\u20b512,5", 13},     // cedi
      {"\u20ac -7,49", -7},   // euro
      {"\"2 500\"", 2500},
      {"+300", 300},
      {"XOF 3 000", 3000},
      {"1e3", 13},  // the letter goes, not an exponent
      {"", 0},
      {"abc", 0},
      {"--5", 0},
      {"1.2.3", 0},
      {"12$", 0},
      {"99999999999999999999", 0},  // beyond any amount
  };
  for (const auto& c : cas) EXPECT_EQ(releve::lireMontant(c.texte), c.attendu) << c.texte;
}

TEST(DecouperLigneCsv, QuotesAndTrimming) {
  using V = std::vector<std::string>;
  // A separator inside quotes belongs to the cell, and the quotes themselves vanish. A doubled
  // quote is not an escape for a literal one: "a""b" gives ab. A trailing separator opens one more
  // empty cell, and an empty line gives one empty cell, not zero cells.
  const struct {
    const char* ligne;
    char separateur;
    V attendu;
  } cas[] = {
      {"a;\"b;c\";d", ';', V{"a", "b;c", "d"}},
      {" x ; y ", ';', V{"x", "y"}},
      {"\"a\"\"b\"", ';', V{"ab"}},
      {"a;;", ';', V{"a", "", ""}},
      {"a\tb;c", '\t', V{"a", "b;c"}},
      {"\"1,5\",2", ',', V{"1,5", "2"}},
      {"", ';', V{""}},
  };
  // No text is streamed on failure, but the two lists printed by the macro are enough to find the
  // case.
  for (const auto& c : cas) EXPECT_EQ(releve::decouperLigneCsv(c.ligne, c.separateur), c.attendu);
}

// Columns are recognised by this reduced form, so accented capitals must fold as well: É takes two
// bytes in UTF-8 and would escape a byte-wise lower-casing. Punctuation stays, as in "credit
// (fcfa)".
TEST(NomDeColonne, LowerCaseWithoutAccents) {
  EXPECT_EQ(releve::nomDeColonne("Libellé"), "libelle");
  EXPECT_EQ(releve::nomDeColonne("DÉBIT"), "debit");
  EXPECT_EQ(releve::nomDeColonne("Crédit (FCFA)"), "credit (fcfa)");
  EXPECT_EQ(releve::nomDeColonne("Entrée"), "entree");
}

TEST(LireReleve, LinesOfTheFile) {
  using V = std::vector<LigneReleve>;
  // Signed amounts are expected: money out is negative. With two columns the result is credit less
  // debit, the debit taken without its sign, so 1000 and 400 give 600 while a debit of -2 500
  // still gives -2500. The byte order mark is a literal of its own because a hex escape swallows
  // every hex digit after it, and the D and a of "Date" are hex digits.
  const struct {
    const char* nom;
    std::string texte;
    V attendu;
  } cas[] = {
      {"debit and credit, short date", "Date;Libellé;Débit;Crédit\n05/03/26;Frais tenue;2 500;",
       V{{"2026-03-05", "Frais tenue", -2500}}},
      {"amount column wins over debit and credit",
       "Date;Débit;Crédit;Montant;Libellé\n2026-03-05;100;;-300;Virement",
       V{{"2026-03-05", "Virement", -300}}},
      {"a negative debit counts once", "Date;Débit;Crédit\n2026-03-05;-2 500;\n2026-03-06;;1 000",
       V{{"2026-03-05", "", -2500}, {"2026-03-06", "", 1000}}},
      {"credit less debit on one line", "Date;Retrait;Dépôt\n2026-03-05;400;1000",
       V{{"2026-03-05", "", 600}}},
      {"byte order mark, CR LF, blank lines",
       "\xEF\xBB\xBF"
       "Date;Montant\r\n\r\n  \r\n2026-03-05;1000\r\n\r\n",
       V{{"2026-03-05", "", 1000}}},
      {"headers in capitals with accents",
       "DATE VALEUR;INTITULÉ;ENTRÉE;SORTIE\n"
       "05.03.2026;Dépôt espèces;15 000;\n",
       V{{"2026-03-05", "Dépôt espèces", 15000}}},
      {"English amount, quoted cells",
       "date,details,amount\n\"2026-03-05\",\"Fee, monthly\",\"-1,500\"",
       V{{"2026-03-05", "Fee, monthly", -1500}}},
      {"tabs", "Date\tMotif\tMontant\n2026-03-05\tLoyer\t-50 000",
       V{{"2026-03-05", "Loyer", -50000}}},
      {"unreadable dates and zero amounts are skipped",
       "Date;Montant\nhier;100\n2026-03-05;0\n2026-03-06;abc\n;500\n2026-03-07;5",
       V{{"2026-03-07", "", 5}}},
      {"only unreadable lines give nothing", "Date;Montant\nhier;100\n2026-03-05;0", V{}},
      {"a short line reads missing cells as empty", "Date;Libellé;Débit;Crédit\n2026-03-05", V{}},
  };
  // The case name is streamed because several of these texts span lines and would be hard to
  // recognise in a failure.
  for (const auto& c : cas) EXPECT_EQ(lireReleve(c.texte), c.attendu) << c.nom;
}

// The separator is chosen by count, so the other candidates stay inside cells. A header cell may
// then hold two names: "Libellé,Montant" serves as both label and amount, which is why
// "Frais,2500" appears whole as the label and also yields 2500.
TEST(LireReleve, SeparatorTakesTheMostPiecesSemicolonOnTies) {
  // One ";" and one ",": the semicolon wins, so the comma stays inside the second cell.
  EXPECT_EQ(lireReleve("Date;Libellé,Montant\n2026-03-05;Frais,2500"),
            (std::vector<LigneReleve>{{"2026-03-05", "Frais,2500", 2500}}));
  // One ";" and one tab: the semicolon still wins; the tab stays in the cell.
  EXPECT_EQ(lireReleve("Date;Montant\tX\n2026-03-05;700\t1"),
            (std::vector<LigneReleve>{{"2026-03-05", "", 7001}}));
  // Strictly more tabs than semicolons.
  EXPECT_EQ(lireReleve("Date;Valeur\tLibellé\tMontant\n2026-03-05;x\tA;B\t-9"),
            (std::vector<LigneReleve>{{"2026-03-05", "A;B", -9}}));
  // Strictly more commas than tabs or semicolons.
  EXPECT_EQ(lireReleve("Date,Libellé,Montant\n2026-03-05,Achat;1,-40"),
            (std::vector<LigneReleve>{{"2026-03-05", "Achat;1", -40}}));
}

TEST(LireReleve, Refusals) {
  // The first three cases have a header at most and no operation line. The last two have a line
  // but lack a column: "Jour" is not taken for a date header, and a label alone gives no amount.
  const struct {
    const char* texte;
    const char* attendu;
  } cas[] = {
      {"", kAucune},
      {"Date;Montant", kAucune},
      {"\xEF\xBB\xBF"
       "Date;Montant\r\n \r\n\t\r\n",
       kAucune},
      {"Jour;Montant\n05/03/26;100", kColonnes},
      {"Date;Libellé\n05/03/26;Frais", kColonnes},
  };
  // The lambda drops the returned lines, since only the refusal matters here.
  for (const auto& c : cas) EXPECT_EQ(refus([&] { lireReleve(c.texte); }), c.attendu) << c.texte;
}

// Each limit is tried alone, so that the message shows which check refused.
TEST(LireReleve, Bounds) {
  std::string ligne = "2026-03-05;100\n";
  std::string releve = "Date;Montant\n";
  // A line takes 15 bytes, so 20 000 of them come to about 300 KB. That is far below the size
  // limit, and only the line count can refuse the next one.
  for (std::size_t k = 0; k < kLignesReleveMaximum; ++k) releve += ligne;
  EXPECT_EQ(lireReleve(releve).size(), kLignesReleveMaximum);
  // The full statement must pass and one line more must not, which pins the bound as inclusive.
  EXPECT_EQ(refus([&] { lireReleve(releve + ligne); }),
            "Le relevé compte trop de lignes : 20 000 au plus.");
  std::string gros = "Date;Montant\n2026-03-05;100\n";
  // Padding with spaces takes the text one byte over the limit while it still holds a single
  // operation, so the line count can't be the cause.
  gros.resize(kTailleReleveMaximum + 1, ' ');
  EXPECT_EQ(refus([&] { lireReleve(gros); }), "Le relevé est trop volumineux : 5 Mo au plus.");

  // A label is cut to a name's bound, counted in characters, and stays valid UTF-8.
  std::string long_;
  // Each é takes two bytes: 250 of them make 500 bytes, and a cut at 200 characters leaves 400. A
  // cut at 200 bytes would keep only 100 characters.
  for (int k = 0; k < 250; ++k) long_ += "é";
  const auto lignes = lireReleve("Date;Libellé;Montant\n2026-03-05;" + long_ + "\xff;10");
  ASSERT_EQ(lignes.size(), 1u);
  EXPECT_EQ(lignes[0].libelle, long_.substr(0, 400));
  // Here the bad byte lies inside the kept part. It is replaced by U+FFFD, whose UTF-8 form is EF
  // BF BD, and the letters around it survive.
  const auto invalide = lireReleve("Date;Libellé;Montant\n2026-03-05;a\xffz;10");
  ASSERT_EQ(invalide.size(), 1u);
  EXPECT_EQ(invalide[0].libelle, "a\xEF\xBF\xBDz");
}

// ---- proposals ---------------------------------------------------------------------------------

Flux flux(std::string id, std::string date, std::int64_t montant) {
  // The flow is built by hand, without a store. At 11:00 UTC the calendar day is the same in zones
  // from UTC-11 to UTC+12, so the expected gaps in days don't hang on the machine's zone.
  Flux f;
  f.id = std::move(id);
  f.date = std::move(date) + "T11:00:00.000Z";
  f.compteId = "banque";
  f.montant = montant;
  return f;
}

TEST(ProposerRapprochements, Cases) {
  using L = std::vector<LigneReleve>;
  using F = std::vector<Flux>;
  using P = std::vector<Proposition>;
  // A proposition holds the line's index, the flow id and the gap in days. There is one for each
  // line, in statement order, with an empty id and a gap of 0 when nothing fits, so a gap of 0
  // alone doesn't prove a match.
  const struct {
    const char* nom;
    L lignes;
    F flux;
    // Ids of flows that already have a link.
    std::unordered_set<std::string> lies;
    P attendu;
  } cas[] = {
      {"the closer of two lines gets the flow, whatever their order",
       L{{"2026-03-13", "b", -10000}, {"2026-03-11", "a", -10000}},
       F{flux("f", "2026-03-10", -10000)},
       {},
       P{{0, "", 0}, {1, "f", 1}}},
      {"equal gaps: the earlier line",
       L{{"2026-03-12", "a", 500}, {"2026-03-08", "b", 500}},
       F{flux("f", "2026-03-10", 500)},
       {},
       P{{0, "f", 2}, {1, "", 0}}},
      {"equal gaps: the older flow",
       L{{"2026-03-10", "a", 500}},
       F{flux("avant", "2026-03-08", 500), flux("apres", "2026-03-12", 500)},
       {},
       P{{0, "avant", 2}}},
      {"the amount must be equal, sign included",
       L{{"2026-03-10", "a", -500}, {"2026-03-10", "b", 501}},
       F{flux("f", "2026-03-10", 500)},
       {},
       P{{0, "", 0}, {1, "", 0}}},
      {"five days is kept, six is not",
       L{{"2026-03-15", "a", 7}, {"2026-03-16", "b", 8}},
       F{flux("f7", "2026-03-10", 7), flux("f8", "2026-03-10", 8)},
       {},
       P{{0, "f7", 5}, {1, "", 0}}},
      {"across a month end",
       L{{"2026-03-02", "a", 9}},
       F{flux("f", "2026-02-27", 9)},
       {},
       P{{0, "f", 3}}},
      {"a linked flow is never proposed",
       L{{"2026-03-10", "a", 500}},
       F{flux("lie", "2026-03-10", 500), flux("libre", "2026-03-12", 500)},
       {"lie"},
       P{{0, "libre", 2}}},
      {"each flow goes to one line: the next closest takes another",
       L{{"2026-03-11", "b", 100}, {"2026-03-10", "a", 100}},
       F{flux("f1", "2026-03-10", 100), flux("f2", "2026-03-13", 100)},
       {},
       P{{0, "f2", 2}, {1, "f1", 0}}},
      {"no flow at all", L{{"2026-03-10", "a", 100}}, F{}, {}, P{{0, "", 0}}},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(proposerRapprochements(c.lignes, c.flux, c.lies), c.attendu) << c.nom;
  }
}

// A flow has no record of its own: its id names the record it derives from. A transfer gives two
// flows, and the last part of the id tells which side is meant.
TEST(SourceDuFlux, Ids) {
  const auto s = sourceDuFlux("op:abc:vers");
  // Stops the test here, since the next lines dereference the optional.
  ASSERT_TRUE(s);
  EXPECT_EQ(s->cle, cles::operations);
  EXPECT_EQ(s->ficheId, "abc");
  EXPECT_EQ(s->sous, 1);
  EXPECT_TRUE(s->transfert);
  const auto v = sourceDuFlux("vente:v1");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->cle, cles::ventes);
  EXPECT_EQ(v->ficheId, "v1");
  EXPECT_FALSE(v->transfert);
  // Refused ids: empty, without a record id, with an unknown prefix, or with an empty record id
  // before the side.
  for (const char* id : {"", "vente:", "op", "inconnu:1", "op::de"}) {
    EXPECT_FALSE(sourceDuFlux(id)) << id;
  }
}

// ---- the stored links ---------------------------------------------------------------------------

class RapprochementTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse. The time zone must be set before the
  // clock turns a local time into an instant, and the folder must exist before the store opens in
  // it and outlive it.
  FuseauTemporaire fuseau_{"Africa/Lagos"};
  DossierTemporaire dossier_;
  std::unique_ptr<Store> store_ = Store::ouvrir(dossier_ / "kelvo.sqlite");
  // The clock stands still at 31 March 2026, after the days used in the tests, so time stamps can
  // be compared exactly.
  Horloge horloge_ = horlogeFixe(instantLocal(2026, 3, 31, 9, 0, 0));

  // Saves an operation the way the application does and returns it with its id, from which tests
  // build flow ids as "op:" plus the id. The amount is given without sign: the type decides
  // whether the flow is negative, so an expense of 2500 gives a flow of -2500.
  Operation operation(std::string type, std::string compte, std::string jour, std::int64_t montant,
                      std::string vers = "") {
    Operation op;
    op.type = std::move(type);
    op.compteId = std::move(compte);
    op.versCompteId = std::move(vers);
    // Noon keeps the operation on the intended local day.
    op.date = midiLocal(jour);
    op.montant = montant;
    op.libelle = "op";
    // Only an expense gets a category here; the other types keep an empty one.
    if (op.type == "depense") op.categorie = "frais-bancaires";
    return enregistrerOperation(*store_, horloge_, std::move(op));
  }

  // Builds one link as the validation expects it: the flow, then the date, label and signed amount
  // of the statement line. Nothing is checked here, so bad values can be passed on purpose.
  static json lien(const std::string& fluxId, const char* date, std::int64_t montant,
                   const char* libelle) {
    return {{"fluxId", fluxId}, {"date", date}, {"libelle", libelle}, {"montant", montant}};
  }
  // The links are plain JSON, not an array type, so that a test can also send something that is
  // not a list.
  std::vector<Rapprochement> valider(const std::string& compte, json liens) {
    return validerRapprochements(*store_, horloge_,
                                 {{"compteId", compte}, {"liens", std::move(liens)}});
  }
  // Counts the links of all accounts together, so a link written to the wrong account would show
  // too.
  std::size_t liensStockes() { return store_->fiches(cles::rapprochements).size(); }

  // What the derived tables must give, counted over the whole history.
  std::size_t nonRapprochesAttendus(const std::string& compte) {
    // Only this account's links are gathered. A flow that moved here from another account
    // therefore counts as unlinked, even if its old link still exists there.
    std::unordered_set<std::string> lies;
    for (const Rapprochement& r : liensDuCompte(*store_, compte)) lies.insert(r.fluxId);
    const auto tous = fluxEnregistres(*store_);
    return static_cast<std::size_t>(std::count_if(tous->begin(), tous->end(), [&](const Flux& f) {
      return f.compteId == compte && !lies.contains(f.id);
    }));
  }
};

// Read as -2500, 40000 and -1000. The third line has no counterpart in the books, so a result
// always shows one line without a proposal.
constexpr const char* kReleve =
    "Date;Libellé;Débit;Crédit\n"
    "05/03/26;Frais tenue;2 500;\n"
    "07/03/26;Remise chèque;;40 000\n"
    "20/03/26;Inconnu;1 000;\n";

// Follows one statement through the whole cycle. The same text is read again after each step, so
// only the stored links can change the result.
TEST_F(RapprochementTest, ProposeValidateUndo) {
  const Operation frais = operation("depense", "banque", "2026-03-04", 2500);
  const Operation remise = operation("apport", "banque", "2026-03-07", 40000);
  operation("depense", "caisse", "2026-03-05", 2500);  // the same amount on another account

  CalculRapprochement c = calculerRapprochement(*store_, "banque", kReleve);
  ASSERT_EQ(c.lignes.size(), 3u);
  // The expense of 4 March is one day from the line of 5 March. The cash box expense falls on that
  // very day and would win at gap 0 if the accounts were mixed.
  EXPECT_EQ(c.propositions, (std::vector<Proposition>{
                                {0, "op:" + frais.id, 1}, {1, "op:" + remise.id, 0}, {2, "", 0}}));
  EXPECT_EQ(c.dejaRapprochees, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(c.fluxProposes.size(), 2u);

  // Date, amount and label repeat the statement's own values, because a line is recognised as
  // reconciled by these three together.
  const auto liens = valider(
      "banque", json::array({lien("op:" + frais.id, "2026-03-05", -2500, "Frais tenue"),
                             lien("op:" + remise.id, "2026-03-07", 40000, "Remise chèque")}));
  ASSERT_EQ(liens.size(), 2u);
  // Links validated together share one time stamp but each has its own id, which is what undoing
  // needs.
  EXPECT_EQ(liens[0].valideLe, isoUtc(horloge_.maintenantMs()));
  EXPECT_EQ(liens[0].valideLe, liens[1].valideLe);
  EXPECT_NE(liens[0].id, liens[1].id);
  // In front, in statement order.
  const auto stockes = liensDuCompte(*store_, "banque");
  ASSERT_EQ(stockes.size(), 2u);
  EXPECT_EQ(stockes[0].fluxId, "op:" + frais.id);
  EXPECT_EQ(stockes[1].fluxId, "op:" + remise.id);
  EXPECT_EQ(nombreDeLiens(*store_, "banque"), 2u);
  EXPECT_EQ(nombreDeLiens(*store_, "caisse"), 0u);

  c = calculerRapprochement(*store_, "banque", kReleve);
  EXPECT_EQ(c.dejaRapprochees, (std::vector<bool>{true, true, false}));
  // A reconciled line gets no new proposal, and its flow is no longer free.
  EXPECT_EQ(c.propositions[0].fluxId, "");
  EXPECT_EQ(c.propositions[1].fluxId, "");

  // Undoing one link makes its flow proposable again; the line is no longer reconciled.
  defaireRapprochement(*store_, stockes[0].id);
  c = calculerRapprochement(*store_, "banque", kReleve);
  EXPECT_EQ(c.propositions[0].fluxId, "op:" + frais.id);
  EXPECT_EQ(c.dejaRapprochees, (std::vector<bool>{false, true, false}));
  // The first undo removed the link, so a second one with the same id finds nothing.
  EXPECT_EQ(refus([&] { defaireRapprochement(*store_, stockes[0].id); }), "Lien introuvable.");
}

// A batch is accepted whole or not at all. Several cases put a good link before a bad one, so a
// loop that wrote as it checked would leave a second link behind.
TEST_F(RapprochementTest, ValidationRefusalsWriteNothing) {
  const Operation frais = operation("depense", "banque", "2026-03-04", 2500);
  const Operation autre = operation("depense", "banque", "2026-03-05", 2500);
  const Operation caisse = operation("depense", "caisse", "2026-03-05", 2500);
  const Operation annulee = operation("depense", "banque", "2026-03-05", 2500);
  // Cancelled before any link exists: its flow is gone, and the refusal is the same as for an
  // unknown id.
  annulerOperation(*store_, annulee.id, "Doublon");
  valider("banque", json::array({lien("op:" + autre.id, "2026-03-05", -2500, "Déjà")}));
  ASSERT_EQ(liensStockes(), 1u);
  // Same date and amount as the existing link, but another label, so it counts as another
  // statement line and is valid.
  const json bon = lien("op:" + frais.id, "2026-03-05", -2500, "Frais");

  // The cash box exists but can't be reconciled, hence the same message as for an unknown account.
  // "Too far" is 4 to 10 March, six days against the five allowed. "Twice the same flow" changes
  // the date and label, so that the flow is the repeated part and not the line.
  const struct {
    const char* nom;
    std::string compte;
    json liens;
    const char* attendu;
  } cas[] = {
      {"cash box", "caisse", json::array({lien("op:" + caisse.id, "2026-03-05", -2500, "x")}),
       "Compte introuvable."},
      {"unknown account", "inconnu", json::array({bon}), "Compte introuvable."},
      {"no link", "banque", json::array(), "Cochez au moins un lien à valider."},
      {"not a list", "banque", json("x"), "Cochez au moins un lien à valider."},
      {"flow of another account", "banque",
       json::array({bon, lien("op:" + caisse.id, "2026-03-05", -2500, "x")}),
       "Cette opération n'existe pas sur ce compte."},
      {"unknown flow", "banque", json::array({lien("op:inconnu", "2026-03-05", -2500, "x")}),
       "Cette opération n'existe pas sur ce compte."},
      {"cancelled flow", "banque",
       json::array({lien("op:" + annulee.id, "2026-03-05", -2500, "x")}),
       "Cette opération n'existe pas sur ce compte."},
      {"other amount", "banque", json::array({lien("op:" + frais.id, "2026-03-05", -2000, "x")}),
       "Ce lien ne correspond pas à l'opération (montant ou date)."},
      {"too far", "banque", json::array({lien("op:" + frais.id, "2026-03-10", -2500, "x")}),
       "Ce lien ne correspond pas à l'opération (montant ou date)."},
      {"twice the same flow", "banque",
       json::array({bon, lien("op:" + frais.id, "2026-03-04", -2500, "y")}),
       "Cette opération est déjà rapprochée."},
      {"flow already linked", "banque",
       json::array({bon, lien("op:" + autre.id, "2026-03-05", -2500, "z")}),
       "Cette opération est déjà rapprochée."},
      {"line already reconciled", "banque",
       json::array({lien("op:" + frais.id, "2026-03-05", -2500, "Déjà")}),
       "Cette ligne du relevé est déjà rapprochée."},
      {"impossible date", "banque", json::array({lien("op:" + frais.id, "2026-02-30", -2500, "")}),
       "La date de la ligne du relevé est invalide."},
      {"zero amount", "banque", json::array({lien("op:" + frais.id, "2026-03-05", 0, "")}),
       "Le montant de la ligne du relevé est invalide."},
      {"fractional amount", "banque",
       json::array({json{{"fluxId", "op:" + frais.id}, {"date", "2026-03-05"}, {"montant", -2.5}}}),
       "Le montant de la ligne du relevé est invalide."},
      {"label of another kind", "banque",
       json::array({json{{"fluxId", "op:" + frais.id},
                         {"date", "2026-03-05"},
                         {"montant", -2500},
                         {"libelle", 3}}}),
       "Le libellé doit être un texte."},
      {"label too long", "banque",
       json::array({lien("op:" + frais.id, "2026-03-05", -2500, std::string(201, 'a').c_str())}),
       "Le libellé ne peut dépasser 200 caractères."},
      {"link that is not an object", "banque", json::array({bon, 4}), "Lien invalide."},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(refus([&] { valider(c.compte, c.liens); }), c.attendu) << c.nom;
    // Checked after every case, so a write is blamed on the case that made it.
    EXPECT_EQ(liensStockes(), 1u) << c.nom;
  }
  // The good link passes on its own, which proves that the mixed batches failed because of their
  // other link.
  EXPECT_EQ(valider("banque", json::array({bon})).size(), 1u);
}

TEST_F(RapprochementTest, CountOfFlowsNotYetReconciled) {
  const Operation a = operation("depense", "banque", "2026-03-04", 100);
  const Operation b = operation("apport", "banque", "2026-03-05", 200);
  // The money goes from the cash box to the bank, so the bank sees only the receiving side, +300,
  // under the id ending in ":vers".
  const Operation t = operation("transfert", "caisse", "2026-03-06", 300, "banque");
  operation("depense", "caisse", "2026-03-06", 300);
  operation("apport", "mobile", "2026-03-06", 400);
  // The two bank operations and the receiving side of the transfer.
  EXPECT_EQ(fluxNonRapproches(*store_, lireComptes(*store_), "banque"), 3u);

  valider("banque", json::array({lien("op:" + a.id, "2026-03-04", -100, "a"),
                                 lien("op:" + t.id + ":vers", "2026-03-06", 300, "t")}));
  valider("banque", json::array({lien("op:" + b.id, "2026-03-05", 200, "b")}));
  const auto comptes = lireComptes(*store_);
  EXPECT_EQ(fluxNonRapproches(*store_, comptes, "banque"), 0u);
  EXPECT_EQ(fluxNonRapproches(*store_, comptes, "banque"), nonRapprochesAttendus("banque"));

  // A flow cancelled after its link: the link stays, shows no flow and counts for nothing.
  annulerOperation(*store_, b.id, "Erreur");
  // Same amount as the cancelled flow, but a new flow. The bank now has three flows and three
  // links; subtracting one from the other would give 0, while the new flow really is unlinked and
  // the count must be 1.
  operation("apport", "banque", "2026-03-08", 200);
  EXPECT_EQ(nombreDeLiens(*store_, "banque"), 3u);
  EXPECT_FALSE(fluxParId(*store_, comptes, "op:" + b.id));
  EXPECT_EQ(fluxNonRapproches(*store_, comptes, "banque"), 1u);
  EXPECT_EQ(fluxNonRapproches(*store_, comptes, "banque"), nonRapprochesAttendus("banque"));
  // The transfer's source side is the cash box's, not linked there.
  EXPECT_EQ(fluxNonRapproches(*store_, comptes, "caisse"), nonRapprochesAttendus("caisse"));
  // The sending side of the transfer and the cash box expense of 300.
  EXPECT_EQ(fluxNonRapproches(*store_, comptes, "caisse"), 2u);
}

TEST_F(RapprochementTest, ALinkWhoseFlowMovedToAnotherAccountCountsNoMore) {
  // A sale paid "Banque" lands on the first active bank account: once that account is put
  // aside, the sale's flow belongs to the next one and the old link holds nothing there.
  const Compte deuxieme = enregistrerCompte(
      *store_, {{"nom", "Banque 2"}, {"type", "banque"}, {"soldeOuverture", 0}, {"actif", true}});
  // The sale is written straight to the store, already fully paid. Its flow is derived from the
  // record, under the id "vente:v1".
  enregistrerEnTete(*store_, cles::ventes,
                    {json{{"id", "v1"},
                          {"numero", "REC-2026-000001"},
                          {"date", "2026-03-05T10:00:00.000Z"},
                          {"mode", "Banque"},
                          {"lignes", json::array()},
                          {"total", 5000},
                          {"paye", 5000},
                          {"annulee", false}}});
  operation("depense", "banque", "2026-03-06", 100);
  valider("banque", json::array({lien("vente:v1", "2026-03-05", 5000, "Vente")}));
  auto comptes = lireComptes(*store_);
  // The sale is linked, so only the expense of 100 is left.
  EXPECT_EQ(fluxNonRapproches(*store_, comptes, "banque"), 1u);
  EXPECT_EQ(fluxNonRapproches(*store_, comptes, deuxieme.id), 0u);

  // Giving an existing id edits that account instead of adding one.
  enregistrerCompte(*store_, {{"id", "banque"},
                              {"nom", "Banque"},
                              {"type", "banque"},
                              {"soldeOuverture", 0},
                              {"actif", false}});
  // The accounts must be read again: they decide where a "Banque" payment lands, and the old list
  // still has the first account active.
  comptes = lireComptes(*store_);
  for (const std::string& compte : {std::string("banque"), deuxieme.id}) {
    EXPECT_EQ(fluxNonRapproches(*store_, comptes, compte), nonRapprochesAttendus(compte)) << compte;
  }
  // The expense of 100 is the only flow left here. The sale's link is still stored on this
  // account, and subtracting it would wrongly give 0.
  EXPECT_EQ(fluxNonRapproches(*store_, comptes, "banque"), 1u);
  // The sale arrives here without a link, so it is open again.
  EXPECT_EQ(fluxNonRapproches(*store_, comptes, deuxieme.id), 1u);
}

// A line without a counterpart can be recorded as an operation. Its sign picks the type, the
// amount is stored without sign, and a missing or empty label is replaced by a default one.
TEST_F(RapprochementTest, RecordingAnUnmatchedLine) {
  const struct {
    json ligne;
    const char* type;
    const char* categorie;
    std::int64_t montant;
    const char* libelle;
  } cas[] = {
      {{{"date", "2026-03-20"}, {"libelle", ""}, {"montant", -1000}},
       "depense",
       "frais-bancaires",
       1000,
       "Frais bancaires"},
      {{{"date", "2026-03-21"}, {"libelle", "Agios"}, {"montant", -300}},
       "depense",
       "frais-bancaires",
       300,
       "Agios"},
      {{{"date", "2026-03-22"}, {"montant", 700}}, "autre-recette", "", 700, "Autre recette"},
      {{{"date", "2026-03-23"}, {"libelle", "Intérêts"}, {"montant", 50}},
       "autre-recette",
       "",
       50,
       "Intérêts"},
  };
  for (const auto& c : cas) {
    // A copy, because the table is const and the account id has to be added.
    json saisie = c.ligne;
    saisie["compteId"] = "banque";
    const Operation op = enregistrerLigneReleve(*store_, horloge_, saisie);
    EXPECT_EQ(op.type, c.type);
    EXPECT_EQ(op.categorie, c.categorie);
    EXPECT_EQ(op.montant, c.montant);
    EXPECT_EQ(op.libelle, c.libelle);
    EXPECT_EQ(op.compteId, "banque");
    // The statement gives only a day; the operation is placed at noon of that day, local time.
    EXPECT_EQ(op.date, midiLocal(c.ligne["date"].get<std::string>()));
  }
  // The recorded line is then proposed with no gap.
  const auto c = calculerRapprochement(*store_, "banque", "Date;Montant\n20/03/26;-1 000\n");
  ASSERT_EQ(c.propositions.size(), 1u);
  EXPECT_EQ(c.propositions[0].ecart, 0);
  // Needed beside the gap, since a line without a match also has a gap of 0.
  EXPECT_FALSE(c.propositions[0].fluxId.empty());

  EXPECT_EQ(refus([&] {
              enregistrerLigneReleve(
                  *store_, horloge_,
                  {{"compteId", "caisse"}, {"date", "2026-03-20"}, {"montant", -5}});
            }),
            "Compte introuvable.");
  // The statement reader takes this short form, but a line sent for recording must carry the ISO
  // date.
  EXPECT_EQ(refus([&] {
              enregistrerLigneReleve(
                  *store_, horloge_,
                  {{"compteId", "banque"}, {"date", "20/03/26"}, {"montant", -5}});
            }),
            "La date de la ligne du relevé est invalide.");
  EXPECT_EQ(refus([&] {
              enregistrerLigneReleve(
                  *store_, horloge_,
                  {{"compteId", "banque"}, {"date", "2026-03-20"}, {"montant", 2e12}});
            }),
            "Le montant de la ligne du relevé est invalide.");
}

// The statement runs from 6 to 10 March, so flows from 1 to 15 March matter. Each line has its own
// amount, so no flow can serve another line.
TEST_F(RapprochementTest, FlowsAtTheToleranceOnBothSidesAreRead) {
  // The flows are read around the statement's first and last days, five days wider each way:
  // a flow on either edge is still proposed, one a day beyond is not.
  operation("depense", "banque", "2026-02-28", 900);
  const Operation avant = operation("depense", "banque", "2026-03-01", 900);
  const Operation apres = operation("depense", "banque", "2026-03-15", 800);
  // Six days after the line of 10 March, so the third line stays without a proposal.
  operation("depense", "banque", "2026-03-16", 700);
  const auto c = calculerRapprochement(
      *store_, "banque", "Date;Montant\n2026-03-06;-900\n2026-03-10;-800\n2026-03-10;-700\n");
  EXPECT_EQ(c.propositions, (std::vector<Proposition>{
                                {0, "op:" + avant.id, 5}, {1, "op:" + apres.id, 5}, {2, "", 0}}));
  // With no readable line there is no first or last day to read flows around. The result is empty,
  // not a refusal.
  const auto vide = calculerRapprochement(*store_, "banque", "Date;Montant\nhier;-900\n");
  EXPECT_TRUE(vide.lignes.empty());
  EXPECT_TRUE(vide.propositions.empty());
  EXPECT_EQ(refus([&] { calculerRapprochement(*store_, "caisse", kReleve); }),
            "Compte introuvable.");
}

// The count read from the books' tables agrees with the whole history in random shops: half
// the flows of every account linked, then more sales, payments, cancellations and account edits
// (which move the flows of a payment mode to another account) after the links were made.
TEST(RapprochementBoutique, CountAgreesWithTheWholeHistory) {
  // Fixed seeds, so a failing history can be replayed; the seed is part of the failure message.
  for (const std::uint64_t graine : {3u, 11u, 29u}) {
    Boutique b(graine);
    const std::vector<Evenement> evenements = tirerEvenements(graine);
    const std::size_t moitie = evenements.size() / 2;
    for (std::size_t i = 0; i < moitie; ++i) b.appliquer(evenements[i]);
    // Reads accounts, flows and links afresh at each call, because the events played in between
    // can change all of them. It goes over every account, including those that can't be
    // reconciled.
    const auto verifier = [&](const char* etape) {
      const std::vector<Compte> comptes = lireComptes(b.store());
      const auto tous = fluxEnregistres(b.store());
      for (const Compte& c : comptes) {
        std::unordered_set<std::string> lies;
        for (const Rapprochement& r : liensDuCompte(b.store(), c.id)) lies.insert(r.fluxId);
        const auto attendus =
            static_cast<std::size_t>(std::count_if(tous->begin(), tous->end(), [&](const Flux& f) {
              return f.compteId == c.id && !lies.contains(f.id);
            }));
        EXPECT_EQ(fluxNonRapproches(b.store(), comptes, c.id), attendus)
            << "graine " << graine << ", " << etape << ", compte " << c.id;
      }
    };
    const auto tous = fluxEnregistres(b.store());
    std::size_t lies = 0;
    // Other accounts would be refused by the validation.
    for (const Compte& c : comptesRapprochables(lireComptes(b.store()))) {
      json liens = json::array();
      std::size_t k = 0;
      for (const Flux& f : *tous) {
        // The counter moves only for flows of this account, since the test on the account comes
        // first and stops the rest. Flows 0, 2, 4 and so on are taken.
        if (f.compteId != c.id || k++ % 2 != 0) continue;
        // The counter has already moved on, so labels read "ligne 1", "ligne 3". Each is
        // different, which keeps two flows of the same day and amount from looking like one
        // statement line.
        liens.push_back({{"fluxId", f.id},
                         {"date", f.date.substr(0, 10)},
                         {"libelle", "ligne " + std::to_string(k)},
                         {"montant", f.montant}});
      }
      // An empty list would be refused. An account may have no flow yet at this point.
      if (liens.empty()) continue;
      lies += validerRapprochements(b.store(), b.horloge(), {{"compteId", c.id}, {"liens", liens}})
                  .size();
    }
    // Without any link the comparison below would pass and prove little.
    EXPECT_GT(lies, 0u) << "graine " << graine;
    verifier("après les liens");
    // The second half plays on top of the links, so flows may vanish or change account while their
    // links stay.
    for (std::size_t i = moitie; i < evenements.size(); ++i) b.appliquer(evenements[i]);
    verifier("après la suite de l'histoire");
  }
}

}  // namespace
}  // namespace kelvo
