// The geometry of the forecast chart on its 100 × 100 area: the vertical scale goes from the
// lowest prudent balance (or 0) to the highest favourable one (or the money available now, or 1),
// and month i of n sits at i / (n − 1) of the width.
import type { MoisPrevu } from './types';

export interface Echelle {
  bas: number;
  haut: number;
}

export function echelle(favorable: MoisPrevu[], prudent: MoisPrevu[], argentDisponible: number): Echelle {
  const bas = Math.min(0, ...prudent.map((m) => m.solde));
  const haut = Math.max(1, argentDisponible, ...favorable.map((m) => m.solde));
  return { bas, haut };
}

export function ordonnee(y: number, e: Echelle): number {
  const ecart = e.haut === e.bas ? 1 : e.haut - e.bas;
  return 100 - ((y - e.bas) / ecart) * 100;
}

export function abscisse(i: number, n: number): number {
  return (i / Math.max(1, n - 1)) * 100;
}

/** The points attribute of a curve: "x,y x,y …", rounded to two decimals. */
export function points(mois: MoisPrevu[], e: Echelle): string {
  const arrondi = (x: number) => Math.round(x * 100) / 100;
  return mois.map((m, i) => `${arrondi(abscisse(i, mois.length))},${arrondi(ordonnee(m.solde, e))}`).join(' ');
}
