import { describe, expect, it } from 'vitest';
import { baremeEnvoye, baremeSaisi } from './panneau-bareme';
import { moisVoisin } from '../../commun/choix-mois';

describe('the month chooser', () => {
  it.each([
    ['2026-11', -1, '2026-10'],
    ['2026-01', -1, '2025-12'],
    ['2026-12', 1, '2027-01'],
    ['2026-05', 12, '2027-05'],
    ['2026-05', -17, '2024-12'],
  ])('%s moved by %i is %s', (mois, decalage, attendu) => {
    expect(moisVoisin(mois, decalage)).toBe(attendu);
  });
});

describe('the scale sent to the server', () => {
  const bareme = {
    pays: 'Niger',
    date: '2026-11-30',
    source: '',
    relecteur: '',
    cnssSalarie: 5.25,
    cnssEmployeur: 16.4,
    plafondCnss: 500000,
    joursOuvres: 26,
    tranchesImpot: [
      { jusqua: 300000, taux: 1 },
      { jusqua: null, taux: 35 },
    ],
  };

  it('sends what the form holds as numbers, the open band without a bound', () => {
    expect(baremeEnvoye(baremeSaisi(bareme))).toEqual({
      cnssSalarie: 5.25,
      cnssEmployeur: 16.4,
      plafondCnss: 500000,
      joursOuvres: 26,
      tranchesImpot: [
        { jusqua: 300000, taux: 1 },
        { jusqua: null, taux: 35 },
      ],
    });
  });

  it('sends an emptied field as nothing typed', () => {
    const saisi = baremeSaisi(bareme);
    saisi.cnssSalarie = ' ';
    saisi.tranchesImpot[0].jusqua = '';
    const envoye = baremeEnvoye(saisi);
    expect(envoye.cnssSalarie).toBeNull();
    expect((envoye.tranchesImpot as { jusqua: unknown }[])[0].jusqua).toBeNull();
  });
});
