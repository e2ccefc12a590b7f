#include "host/taille_fenetre.hpp"

#include <algorithm>

namespace kelvo {
namespace {

// What a side of the window may reach: the work area's side less the frame's, never below 1.
int bornee(int valeur, int espace, int cadre) {
  if (espace <= 0) return valeur;
  return std::min(valeur, std::max(1, espace - std::max(0, cadre)));
}

}  // namespace

TailleFenetre tailleDansLEspace(Dimensions depart, Dimensions minimum, Dimensions espace,
                                Dimensions cadre) {
  const auto largeur = [&](int valeur) { return bornee(valeur, espace.largeur, cadre.largeur); };
  const auto hauteur = [&](int valeur) { return bornee(valeur, espace.hauteur, cadre.hauteur); };
  return {{largeur(depart.largeur), hauteur(depart.hauteur)},
          {largeur(minimum.largeur), hauteur(minimum.hauteur)}};
}

}  // namespace kelvo
