#pragma once
// The Host's settings, built into the program and read once at start: there is no settings
// file and no place where a user could change them.
#include <array>
#include <string_view>

namespace kelvo {

struct ConfigurationFenetre {
  std::string_view etiquette;
  std::string_view page;
  std::string_view titre;
  int largeur;
  int hauteur;
  int largeurMinimale;
  int hauteurMinimale;
  bool redimensionnable;
};

// The updater's settings. The manifest addresses are still empty placeholders. The public key
// is the Base64 of the key's two-line text form (see host/mise_a_jour.hpp); the one below is a
// stand-in key pair of the developers, to be replaced by the release signing key.
struct ConfigurationMiseAJour {
  std::array<std::string_view, 2> manifestes;
  std::string_view clePublique;
  std::string_view mode;
};

struct Configuration {
  std::string_view nomProduit;
  std::string_view version;
  std::string_view identifiant;  // reverse-domain; names the per-user data folder
  std::string_view description;
  std::string_view nomAffiche;  // the name the menu and the about panel show
  ConfigurationFenetre fenetre;
  ConfigurationMiseAJour miseAJour;
};

inline constexpr Configuration kConfiguration{
    .nomProduit = "KELVO DUBRI",
    .version = "1.1.0",
    .identifiant = "com.peltovusk.kelvodubri",
    .description = "PELTO VUSK Desktop",
    .nomAffiche = "PELTO VUSK",
    .fenetre = {.etiquette = "main",
                .page = "index.html",
                .titre = "PELTO VUSK",
                .largeur = 1440,
                .hauteur = 900,
                .largeurMinimale = 1000,
                .hauteurMinimale = 700,
                .redimensionnable = true},
    .miseAJour = {.manifestes = {"", ""},
                  .clePublique = "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgRDVGQjcz"
                                 "NDRDMzEzRkNFNQpSV1RsL0JQRFJIUDcxU1lrVGJCbGdOcTN6aEdFYTBuRTRz"
                                 "c05PeHRhM1ZMdWtCcjE3eVNuSHo0NAo=",
                  .mode = "passive"},
};

// True for three dot-separated labels of lower-case letters and digits, each starting with
// a letter: the identifier becomes a folder name, so nothing else may slip into it.
constexpr bool identifiantValide(std::string_view texte) {
  int etiquettes = 0;
  bool debut = true;
  for (char c : texte) {
    if (c == '.') {
      if (debut) return false;
      debut = true;
      continue;
    }
    const bool lettre = c >= 'a' && c <= 'z';
    const bool chiffre = c >= '0' && c <= '9';
    if (debut && !lettre) return false;
    if (!lettre && !chiffre) return false;
    if (debut) ++etiquettes;
    debut = false;
  }
  return !debut && etiquettes == 3;
}

static_assert(identifiantValide(kConfiguration.identifiant));

}  // namespace kelvo
