import { describe, expect, it } from 'vitest';
import { etatDocument, lignesAvecMontants, montantSaisi } from './textes';

describe('register and document texts', () => {
  it('lists lines with their amounts', () => {
    expect(
      lignesAvecMontants([
        { quantite: 2.5, libelle: 'Riz', montant: 5000 },
        { quantite: 1, libelle: 'Sel', montant: 200 },
      ]),
    ).toBe('2,5 × Riz (5\u202f000 FCFA), 1 × Sel (200 FCFA)');
  });

  it.each([
    [{ statut: 'ouvert', libelleEtat: 'En attente' }, 'En attente'],
    [{ statut: 'converti', libelleEtat: 'Facturé', venteNumero: 'FAC-2026-000001' }, 'Facturé (FAC-2026-000001)'],
    [{ statut: 'annulé', libelleEtat: 'Annulé' }, 'Annulé'],
  ])('state %j reads %s', (d, attendu) => {
    expect(etatDocument(d)).toBe(attendu);
  });

  it.each([
    ['', null],
    ['  ', null],
    ['0', 0],
    ['20000', 20000],
    ['abc', null],
  ])('typed amount %j gives %j', (texte, attendu) => {
    expect(montantSaisi(texte)).toBe(attendu);
  });
});
