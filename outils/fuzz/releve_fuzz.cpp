// Fuzz target of the reading of a bank statement, a CSV file the user downloads from a bank or a
// mobile money operator and chooses on the disk: the whole file is read, then its first line
// alone as a date, an amount and a CSV line, each against what it promises.
#include <unicode/utf8.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/bornes.hpp"
#include "core/dates.hpp"
#include "core/erreurs.hpp"
#include "finances/rapprochement.hpp"

namespace kelvo {
namespace {

void exiger(bool condition, const char* promesse) {
  if (condition) return;
  std::fprintf(stderr, "broken promise: %s\n", promesse);
  std::abort();
}

bool utf8Valide(std::string_view texte) {
  const auto* octets = reinterpret_cast<const std::uint8_t*>(texte.data());
  const auto taille = static_cast<std::int32_t>(texte.size());
  std::int32_t i = 0;
  while (i < taille) {
    UChar32 c;
    U8_NEXT(octets, i, taille, c);
    if (c < 0) return false;
  }
  return true;
}

bool jourValide(std::string_view jour) {
  int a = 0, m = 0, j = 0;
  return jour.size() == 10 && lireJour(jour, a, m, j);
}

// A refusal is a French sentence; anything else thrown is a fault and reaches libFuzzer.
void lireLeReleve(std::string_view texte) {
  try {
    for (const LigneReleve& l : lireReleve(texte)) {
      exiger(jourValide(l.date), "a statement line has a real day");
      exiger(l.montant != 0, "a statement line moves money");
      exiger(l.montant >= -2 * kMontantMaximum && l.montant <= kMontantMaximum,
             "a statement amount stays within the bounds of amounts");
      exiger(utf8Valide(l.libelle), "a statement label is valid UTF-8");
      exiger(longueurTexte(l.libelle) <= kLongueurNomMaximum, "a statement label is bounded");
    }
  } catch (const ErreurMetier& e) {
    exiger(std::string_view(e.what()).size() > 0, "a refusal says why");
  }
}

void lireUneCellule(std::string_view ligne) {
  if (const auto jour = releve::lireDate(ligne)) exiger(jourValide(*jour), "a date is a real day");
  const std::int64_t montant = releve::lireMontant(ligne);
  exiger(montant >= -kMontantMaximum && montant <= kMontantMaximum, "an amount is bounded");
  for (const char separateur : {';', '\t', ','}) {
    const std::vector<std::string> champs = releve::decouperLigneCsv(ligne, separateur);
    std::size_t separateurs = 0;
    bool entre = false;
    for (const char c : ligne) {
      if (c == '"') entre = !entre;
      if (c == separateur && !entre) ++separateurs;
    }
    exiger(champs.size() == separateurs + 1, "one field more than separators outside quotes");
    for (const std::string& champ : champs) {
      exiger(champ.find('"') == std::string::npos, "the quotes are dropped");
    }
  }
}

}  // namespace
}  // namespace kelvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  kelvo::lireLeReleve(texte);
  kelvo::lireUneCellule(texte.substr(0, std::min(texte.find('\n'), texte.size())));
  return 0;
}
