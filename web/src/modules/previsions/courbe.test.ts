import { describe, expect, it } from 'vitest';
import { abscisse, echelle, ordonnee, points } from './courbe';
import type { MoisPrevu } from './types';

const mois = (soldes: number[]): MoisPrevu[] =>
  soldes.map((solde, i) => ({ mois: `2026-0${i + 1}`, encaissements: 0, decaissements: 0, connus: 0, solde }));

describe('the forecast chart geometry', () => {
  it('spans from the lowest prudent balance or 0 to the highest favourable one, the money now or 1', () => {
    const cas: [number[], number[], number, { bas: number; haut: number }][] = [
      [[0, 0, 0], [0, 0, 0], 0, { bas: 0, haut: 1 }],
      [[500, 800, 300], [100, -200, 50], 400, { bas: -200, haut: 800 }],
      [[100, 100, 100], [50, 50, 50], 900, { bas: 0, haut: 900 }],
      [[-10, -20, -30], [-40, -50, -60], -5, { bas: -60, haut: 1 }],
    ];
    for (const [favorable, prudent, maintenant, attendu] of cas) {
      expect(echelle(mois(favorable), mois(prudent), maintenant)).toEqual(attendu);
    }
  });

  it('draws the low at 100 and the high at 0, and a flat scale without dividing by zero', () => {
    const e = { bas: -200, haut: 800 };
    expect(ordonnee(-200, e)).toBe(100);
    expect(ordonnee(800, e)).toBe(0);
    expect(ordonnee(0, e)).toBe(80);
    expect(ordonnee(5, { bas: 5, haut: 5 })).toBe(100);
  });

  it('puts month i of n at i / (n − 1) of the width', () => {
    expect([0, 1, 2].map((i) => abscisse(i, 3))).toEqual([0, 50, 100]);
    expect(abscisse(11, 12)).toBe(100);
    expect(abscisse(0, 1)).toBe(0);
    expect(points(mois([0, 400, 800]), { bas: 0, haut: 800 })).toBe('0,100 50,50 100,0');
  });
});
