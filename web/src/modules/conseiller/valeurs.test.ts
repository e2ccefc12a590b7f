import { describe, expect, it } from 'vitest';
import { valeursAffichees } from './valeurs';

describe('the values of a piece of advice', () => {
  it('shows amounts as money and rates, shares and counts as plain numbers', () => {
    expect(
      valeursAffichees({ perte: 100, cout: 1000, taux: 20, part: 41, retard: 2, nombre: 3, solde: -50000, mois: '2026-05', article: 'Riz' }),
    ).toEqual({
      perte: '100 FCFA',
      cout: '1\u202f000 FCFA',
      taux: '20',
      part: '41',
      retard: '2',
      nombre: '3',
      solde: '\u221250\u202f000 FCFA',
      mois: '2026-05',
      article: 'Riz',
    });
  });
});
