#include "host/taille_fenetre.hpp"

#include <algorithm>

namespace kelvo {
namespace {

int borne(int valeur, int espace) { return espace > 0 ? std::min(valeur, espace) : valeur; }

}  // namespace

TailleFenetre tailleDansLEspace(Dimensions depart, Dimensions minimum, Dimensions espace) {
  return {{borne(depart.largeur, espace.largeur), borne(depart.hauteur, espace.hauteur)},
          {borne(minimum.largeur, espace.largeur), borne(minimum.hauteur, espace.hauteur)}};
}

}  // namespace kelvo
