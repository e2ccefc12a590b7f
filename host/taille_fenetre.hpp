#pragma once
// How big the main window opens, and how small it may be made, on a given screen. Kept apart
// from GTK so that the rule is checked without a display.

namespace kelvo {

struct Dimensions {
  int largeur;
  int hauteur;
};

struct TailleFenetre {
  Dimensions depart;
  Dimensions minimum;
};

// The start size and the minimum, each brought down, side by side, to what the monitor's work
// area (the screen less its panels) leaves inside the window manager's frame, `cadre` being
// the frame's own width and height: without a window manager to clamp it, a window larger than
// the screen is simply cut off, and a minimum taller than the screen could never be seen
// whole. A side of the work area that is not positive is unknown and changes nothing on that
// side; a frame side below 0 counts as 0.
TailleFenetre tailleDansLEspace(Dimensions depart, Dimensions minimum, Dimensions espace,
                                Dimensions cadre = {0, 0});

}  // namespace kelvo
