/*
 * Checks the rules for names and texts by feeding tables of accepted and refused inputs to one
 * function at a time. Each test stands alone and shares only the CasNom row type. The loops use
 * EXPECT and print the input, so a failing row names itself and the rows after it still run.
 * Length limits are pinned from both sides, with the longest accepted name next to one that is a
 * character longer.
 */
#include "host/noms_fichiers.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

// The name is a std::string, not a char pointer, so that rows with an embedded zero byte keep
// their full length: std::string("a\0b.csv", 7) reaches the check as seven bytes, not as "a".
struct CasNom {
  std::string nom;
  bool accepte;
};

TEST(NomDeRapport, SuitLaRegleDeLaTigeEtDeLExtension) {
  // The limit counts the stem alone: 60 letters plus ".csv" pass at 64 characters, and the added
  // "b" makes a stem of 61, which is refused.
  const std::string tige60(60, 'a');
  const CasNom cas[] = {
      {"ventes-2024.csv", true},
      {"a.csv", true},
      {"0.csv", true},
      {"a-.csv", true},
      {tige60 + ".csv", true},
      {tige60 + "b.csv", false},
      {"Ventes.csv", false},
      {"-ventes.csv", false},
      {".csv", false},
      {"csv", false},
      {"ventes.CSV", false},
      {"ventes.pdf", false},
      {"ventes.csv.csv", false},
      {"ventes_1.csv", false},
      {"ventes 1.csv", false},
      {"../ventes.csv", false},
      {"a/b.csv", false},
      {"é.csv", false},
      {std::string("a\0b.csv", 7), false},
      {" a.csv", false},
      {"a.csv ", false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(nomDeRapportValide(c.nom, "csv"), c.accepte) << c.nom;
  }
  // The expected extension is an argument, so the same well-formed name passes or fails depending
  // on what the caller asks for.
  EXPECT_TRUE(nomDeRapportValide("rapport.pdf", "pdf"));
  EXPECT_FALSE(nomDeRapportValide("rapport.csv", "pdf"));
}

TEST(NomDeCoffre, StemDeLettresChiffresTiretsEtExtensionPermise) {
  // Here the stem may hold 80 characters, capitals included, and the 81st is refused. Unlike
  // report names, the extension matches in either case, but nothing may follow it: the last row
  // adds the two bytes of a dotless i after "PDF".
  const std::string tige80(80, 'F');
  const CasNom cas[] = {
      {"facture-2024.pdf", true},
      {"facture.PDF", true},
      {"Statuts_2023.DocX", true},
      {"a.jpg", true},
      {"a.jpeg", true},
      {"a.png", true},
      {"a.webp", true},
      {"a.doc", true},
      {"a.docx", true},
      {"a.txt", true},
      {tige80 + ".pdf", true},
      {tige80 + "x.pdf", false},
      {"Facture 2024.pdf", false},
      {"archive.tar.gz", false},
      {"archive.tar.pdf", false},
      {"facture", false},
      {"facture.", false},
      {".pdf", false},
      {"a.tmp", false},
      {"a.exe", false},
      {"a.pdf/", false},
      {"../a.pdf", false},
      {"a/b.pdf", false},
      {"..pdf", false},
      {std::string("a\0.pdf", 6), false},
      {"é.pdf", false},
      {"a.PDF\xC4\xB1", false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(nomDeCoffreValide(c.nom), c.accepte) << c.nom;
  }
}

TEST(NomTemporaireDeCoffre, RemplaceLExtensionParTmp) {
  // The result ends in ".tmp", an extension the vault check above refuses, so a temporary name
  // can't also be a valid document name.
  EXPECT_EQ(nomTemporaireDeCoffre("facture-2024.pdf"), "facture-2024.tmp");
  EXPECT_EQ(nomTemporaireDeCoffre("a.DOCX"), "a.tmp");
}

TEST(NomDeLotRelais, PrefixeFinLongueurEtCaracteres) {
  const std::string prefixe = "kelvo-relais-LOT-";
  // The limit covers the whole name: 17 characters of prefix and 5 of ".json" leave 57 digits for
  // a total of 79, and 58 for 80.
  const std::string nom79 = prefixe + std::string(79 - prefixe.size() - 5, '1') + ".json";
  const std::string nom80 = prefixe + std::string(80 - prefixe.size() - 5, '1') + ".json";
  // Stops the test if the padding arithmetic no longer gives 79, since the two length rows would
  // then probe the wrong boundary.
  ASSERT_EQ(nom79.size(), 79u);
  const CasNom cas[] = {
      {"kelvo-relais-LOT-abc123.json", true},
      {"KelvoDubri-Telephone-catalogue-2024-05-31.json", true},
      {"kelvo-relais-LOT-.json", true},
      {"kelvo-relais-LOT-a.b.json", true},
      {nom79, true},
      {nom80, false},
      {"kelvo-relais-lot-1.json", false},
      {"kelvo-relais-LOT-1.JSON", false},
      {"kelvo-relais-LOT-1.json.txt", false},
      {"kelvo-relais-LOT-1_2.json", false},
      {"kelvo-relais-LOT-1 2.json", false},
      {"kelvo-relais-LOT-/../../x.json", false},
      {"autre-LOT-1.json", false},
      {"KelvoDubri-Telephone-", false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(nomDeLotRelaisValide(c.nom), c.accepte) << c.nom;
  }
}

TEST(ReferenceDeDocument, PrefixeConnuPuisLettresChiffresTirets) {
  // "BC-" passes because nothing has to follow the hyphen, while "VTE" fails because the hyphen
  // itself is part of the prefix.
  const CasNom cas[] = {
      {"BC-", true},     {"VTE-2024-0001", true}, {"REC-1", true},        {"ACH-x", true},
      {"FAC-1", true},   {"ENC-1", true},         {"REL-1", true},        {"DEV-1", true},
      {"PLA-1", true},   {"MOD-1", true},         {"BUL-1", true},        {"ETA-1", true},
      {"GUI-aB9", true}, {"XY-12", false},        {"VTE-2024 01", false}, {"vte-1", false},
      {"VTE", false},    {"VTE-1/..", false},     {"VTE-1.html", false},  {"VTE-é", false},
      {"", false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(referenceDeDocumentValide(c.nom), c.accepte) << c.nom;
  }
}

TEST(TypeDeDocument, ExactementUnDesDixTypesEtSonEtiquette) {
  // The label is the type without its spaces and apostrophe; accents and capitals stay, as in
  // "Étatsfinanciers".
  const struct {
    const char* type;
    const char* etiquette;
  } connus[] = {
      {"Reçu", "Reçu"},
      {"Devis", "Devis"},
      {"Guide", "Guide"},
      {"Facture", "Facture"},
      {"Modèle", "Modèle"},
      {"Bon d'achat", "Bondachat"},
      {"Bon de commande", "Bondecommande"},
      {"Bulletin de paie", "Bulletindepaie"},
      {"États financiers", "Étatsfinanciers"},
      {"Dossier de financement", "Dossierdefinancement"},
  };
  for (const auto& c : connus) {
    EXPECT_TRUE(typeDeDocumentValide(c.type)) << c.type;
    EXPECT_EQ(etiquetteDeType(c.type), c.etiquette) << c.type;
  }
  // Near misses show that the match is exact, byte for byte. The one spelled with \xCC\xA7 is a
  // plain "c" followed by a combining cedilla: it looks like "Reçu" on screen but is refused.
  for (const char* refuse : {"recu", "Recu", "Reçu ", "facture", "Bon d’achat", "Etats financiers",
                             "Bon  de commande", "Rec\xCC\xA7u", ""}) {
    EXPECT_FALSE(typeDeDocumentValide(refuse)) << refuse;
  }
}

TEST(HorodatageDeSauvegarde, UnAVingtChiffresOuTirets) {
  // Only the characters and the length from 1 to 20 count, not whether the text is a date, which
  // is why a lone "-" passes.
  const CasNom cas[] = {
      {"2024-05-31-142501", true},
      {"2024-05-31", true},
      {"1", true},
      {"-", true},
      {std::string(20, '9'), true},
      {std::string(21, '9'), false},
      {"", false},
      {"2024/05/31", false},
      {"2024-05-31 14", false},
      {"../x", false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(horodatageDeSauvegardeValide(c.nom), c.accepte) << c.nom;
  }
}

TEST(PrefixeDeSauvegarde, UnPrefixeParMotifConnu) {
  // An empty prefix is the answer for an unknown reason, and a capital or a trailing space is
  // enough to make one unknown.
  const struct {
    const char* motif;
    const char* prefixe;
  } cas[] = {
      {"auto", "sauvegarde-auto"},
      {"manuelle", "sauvegarde"},
      {"avant-import", "avant-import"},
      {"avant-restauration", "avant-restauration"},
      {"Auto", ""},
      {"auto ", ""},
      {"", ""},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(prefixeDeSauvegarde(c.motif), c.prefixe) << c.motif;
  }
}

TEST(TexteDeChemin, RemplaceChaqueSequenceMalFormeeParUnCaractereDeRemplacement) {
  // The UTF-8 bytes of U+FFFD, the replacement character.
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::string octets;
    std::string texte;
  } cas[] = {
      {"/home/ana/Téléchargements", "/home/ana/Téléchargements"},
      {"a\xFF"
       "b",
       "a" + r + "b"},
      {"\xC3", r},
      {"\xE2\x82", r},  // truncated 3-byte sequence: one replacement
      {"\xE2\x82x", r + "x"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xF0\x9F\x98", r},
      {"\xC0\xAF", r + r},                  // overlong lead: each byte on its own
      {"\xED\xA0\x80", r + r + r},          // a surrogate is not text
      {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
      {"\x80\x80", r + r},
  };
  for (const auto& c : cas) {
    // A cut-off sequence whose bytes were a valid start counts once, so F0 9F 98 gives one
    // replacement. ED A0 80 gives three, because A0 can't follow ED and each byte then fails
    // alone.
    EXPECT_EQ(texteDeChemin(c.octets), c.texte) << c.octets;
    // Ties the two functions together: a text is valid exactly when the conversion leaves it
    // unchanged.
    EXPECT_EQ(texteUtf8Valide(c.octets), c.octets == c.texte) << c.octets;
  }
}

}  // namespace
}  // namespace kelvo
