#include "host/noms_fichiers.hpp"

#include <array>
#include <cstddef>

namespace kelvo {
namespace {

bool minusculeOuChiffre(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool lettreOuChiffreAscii(char c) { return minusculeOuChiffre(c) || (c >= 'A' && c <= 'Z'); }

template <typename Predicat>
bool tousLesCaracteres(std::string_view texte, Predicat accepte) {
  for (char c : texte) {
    if (!accepte(c)) return false;
  }
  return true;
}

// Lower-cases "A"-"Z" only: the extension list is ASCII, and a locale-aware mapping could
// turn a foreign letter into one of its characters.
std::string minusculesAscii(std::string_view texte) {
  std::string resultat(texte);
  for (char& c : resultat) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return resultat;
}

constexpr std::array<std::string_view, 8> kExtensionsDuCoffre = {"pdf",  "jpg", "jpeg", "png",
                                                                 "webp", "doc", "docx", "txt"};

constexpr std::array<std::string_view, 13> kPrefixesDeReference = {
    "VTE-", "REC-", "ACH-", "FAC-", "ENC-", "REL-", "DEV-",
    "BC-",  "PLA-", "MOD-", "BUL-", "ETA-", "GUI-"};

constexpr std::array<std::string_view, 10> kTypesDeDocument = {"Reçu",
                                                               "Devis",
                                                               "Guide",
                                                               "Facture",
                                                               "Modèle",
                                                               "Bon d'achat",
                                                               "Bon de commande",
                                                               "Bulletin de paie",
                                                               "États financiers",
                                                               "Dossier de financement"};

// Length of the well-formed UTF-8 sequence starting at `debut`, or, when it is ill-formed,
// minus the length of its maximal ill-formed prefix (at least 1).
int longueurDeSequence(std::string_view octets, std::size_t debut) {
  const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(octets[i]); };
  const unsigned char tete = octet(debut);
  if (tete < 0x80) return 1;
  int suite = 0;
  unsigned char bas = 0x80;
  unsigned char haut = 0xBF;
  if (tete >= 0xC2 && tete <= 0xDF) {
    suite = 1;
  } else if (tete >= 0xE0 && tete <= 0xEF) {
    suite = 2;
    if (tete == 0xE0) bas = 0xA0;   // overlong forms
    if (tete == 0xED) haut = 0x9F;  // surrogates
  } else if (tete >= 0xF0 && tete <= 0xF4) {
    suite = 3;
    if (tete == 0xF0) bas = 0x90;   // overlong forms
    if (tete == 0xF4) haut = 0x8F;  // beyond U+10FFFF
  } else {
    return -1;
  }
  for (int k = 1; k <= suite; ++k) {
    const std::size_t i = debut + static_cast<std::size_t>(k);
    if (i >= octets.size()) return -k;
    const unsigned char c = octet(i);
    const unsigned char min = k == 1 ? bas : 0x80;
    const unsigned char max = k == 1 ? haut : 0xBF;
    if (c < min || c > max) return -k;
  }
  return suite + 1;
}

}  // namespace

bool nomDeRapportValide(std::string_view nom, std::string_view extension) {
  const std::string fin = "." + std::string(extension);
  if (!nom.ends_with(fin)) return false;
  const std::string_view tige = nom.substr(0, nom.size() - fin.size());
  if (tige.empty() || tige.size() > 60 || tige.front() == '-') return false;
  return tousLesCaracteres(tige, [](char c) { return minusculeOuChiffre(c) || c == '-'; });
}

bool nomDeCoffreValide(std::string_view nom) {
  const auto point = nom.rfind('.');
  if (point == std::string_view::npos) return false;
  const std::string_view tige = nom.substr(0, point);
  const std::string extension = minusculesAscii(nom.substr(point + 1));
  if (tige.empty() || tige.size() > 80) return false;
  if (!tousLesCaracteres(tige,
                         [](char c) { return lettreOuChiffreAscii(c) || c == '-' || c == '_'; })) {
    return false;
  }
  for (std::string_view permise : kExtensionsDuCoffre) {
    if (extension == permise) return true;
  }
  return false;
}

std::string nomTemporaireDeCoffre(std::string_view nom) {
  return std::string(nom.substr(0, nom.rfind('.'))) + ".tmp";
}

bool nomDeLotRelaisValide(std::string_view nom) {
  if (!nom.starts_with("kelvo-relais-LOT-") && !nom.starts_with("KelvoDubri-Telephone-")) {
    return false;
  }
  if (!nom.ends_with(".json") || nom.size() >= 80) return false;
  return tousLesCaracteres(nom,
                           [](char c) { return lettreOuChiffreAscii(c) || c == '-' || c == '.'; });
}

bool referenceDeDocumentValide(std::string_view reference) {
  bool prefixeConnu = false;
  for (std::string_view prefixe : kPrefixesDeReference) {
    if (reference.starts_with(prefixe)) prefixeConnu = true;
  }
  return prefixeConnu &&
         tousLesCaracteres(reference, [](char c) { return lettreOuChiffreAscii(c) || c == '-'; });
}

bool typeDeDocumentValide(std::string_view type) {
  for (std::string_view connu : kTypesDeDocument) {
    if (type == connu) return true;
  }
  return false;
}

std::string etiquetteDeType(std::string_view type) {
  // Every non-ASCII character of the ten kinds is a letter (ç, è, É), so only ASCII bytes
  // need sorting out; a byte of a multi-byte character is always >= 0x80 and is kept.
  std::string etiquette;
  for (char c : type) {
    if (static_cast<unsigned char>(c) >= 0x80 || lettreOuChiffreAscii(c)) etiquette += c;
  }
  return etiquette;
}

bool horodatageDeSauvegardeValide(std::string_view horodatage) {
  if (horodatage.empty() || horodatage.size() > 20) return false;
  return tousLesCaracteres(horodatage, [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

std::string_view prefixeDeSauvegarde(std::string_view motif) {
  if (motif == "auto") return "sauvegarde-auto";
  if (motif == "manuelle") return "sauvegarde";
  if (motif == "avant-import") return "avant-import";
  if (motif == "avant-restauration") return "avant-restauration";
  return "";
}

bool texteUtf8Valide(std::string_view octets) {
  for (std::size_t i = 0; i < octets.size();) {
    const int longueur = longueurDeSequence(octets, i);
    if (longueur < 0) return false;
    i += static_cast<std::size_t>(longueur);
  }
  return true;
}

std::string texteDeChemin(std::string_view octets) {
  std::string texte;
  texte.reserve(octets.size());
  for (std::size_t i = 0; i < octets.size();) {
    const int longueur = longueurDeSequence(octets, i);
    if (longueur > 0) {
      texte.append(octets.substr(i, static_cast<std::size_t>(longueur)));
      i += static_cast<std::size_t>(longueur);
    } else {
      texte.append("\xEF\xBF\xBD");
      i += static_cast<std::size_t>(-longueur);
    }
  }
  return texte;
}

}  // namespace kelvo
