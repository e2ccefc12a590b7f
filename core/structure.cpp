#include "core/structure.hpp"

#include <algorithm>
#include <string>

#include "core/bornes.hpp"
#include "core/cles.hpp"
#include "core/erreurs.hpp"
#include "core/saisie.hpp"
#include "core/store.hpp"

namespace kelvo {

namespace {

constexpr std::array<const char*, 5> kChamps{"nom", "type", "region", "commune", "responsable"};

// The white space a text field drops at both ends: ASCII blanks and the Unicode spaces
// (no-break spaces included, which people paste from other programs).
constexpr std::array<std::string_view, 25> kBlancs{
    " ",      "\t",     "\n",     "\r",     "\f",     "\v",     "\u00A0", "\u1680", "\u2000",
    "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
    "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF"};

std::string rogner(std::string_view texte) {
  auto blancEnTete = [&] {
    for (auto b : kBlancs) {
      if (texte.starts_with(b)) return b.size();
    }
    return std::size_t{0};
  };
  auto blancEnFin = [&] {
    for (auto b : kBlancs) {
      if (texte.ends_with(b)) return b.size();
    }
    return std::size_t{0};
  };
  for (std::size_t n; (n = blancEnTete()) > 0;) texte.remove_prefix(n);
  for (std::size_t n; (n = blancEnFin()) > 0;) texte.remove_suffix(n);
  return std::string(texte);
}

std::string texteDuChamp(const nlohmann::json& source, const char* champ) {
  if (!source.is_object() || !source.contains(champ) || !source[champ].is_string()) return {};
  return source[champ].get<std::string>();
}

}  // namespace

const std::array<std::string_view, 9>& formesJuridiques() { return kFormesJuridiques; }

nlohmann::json structureParDefaut() {
  return {{"nom", ""},
          {"type", "Entreprise individuelle"},
          {"region", ""},
          {"commune", ""},
          {"responsable", ""}};
}

nlohmann::json lireStructure(const Store& store) {
  nlohmann::json defauts = structureParDefaut();
  nlohmann::json lue = lireFiche(store, cles::structure, defauts);
  nlohmann::json profil;
  for (const char* champ : kChamps) {
    profil[champ] = lue[champ].is_string() ? lue[champ] : defauts[champ];
  }
  return profil;
}

nlohmann::json enregistrerStructure(Store& store, const nlohmann::json& saisie) {
  // The form's list sends one of the nine names: a type of another kind is none of them, not
  // the default one an empty choice takes.
  referenceSaisie(saisie, "type", "Forme juridique inconnue.");
  nlohmann::json profil;
  for (const char* champ : kChamps) profil[champ] = rogner(texteDuChamp(saisie, champ));
  // A form that did not choose a legal form keeps the default one.
  if (profil["type"].get_ref<const std::string&>().empty()) {
    profil["type"] = structureParDefaut()["type"];
  }
  if (profil["nom"].get_ref<const std::string&>().empty()) {
    throw ErreurMetier("Le nom de l'entreprise est obligatoire.");
  }
  verifierNom(profil["nom"].get_ref<const std::string&>(), "Le nom de l'entreprise");
  verifierNom(profil["region"].get_ref<const std::string&>(), "La région");
  verifierNom(profil["commune"].get_ref<const std::string&>(), "La commune");
  verifierNom(profil["responsable"].get_ref<const std::string&>(), "Le responsable");
  const auto& type = profil["type"].get_ref<const std::string&>();
  if (std::find(kFormesJuridiques.begin(), kFormesJuridiques.end(), type) ==
      kFormesJuridiques.end()) {
    throw ErreurMetier("Forme juridique inconnue.");
  }
  enregistrer(store, cles::structure, profil);
  return profil;
}

}  // namespace kelvo
