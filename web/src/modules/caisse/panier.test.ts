import { describe, expect, it } from 'vitest';
import { ajouterArticle, ajouterLigneLibre, changerQuantite, quantiteTapee, retirerUn } from './panier';
import type { LignePanier } from './types';

const riz = { id: 'r', code: 'ART-0001', nom: 'Riz', prixVente: 1000 };

describe('cart editing', () => {
  it('the same article at the same price grows its line; a new price starts another', () => {
    let lignes = ajouterArticle([], riz);
    lignes = ajouterArticle(lignes, riz);
    lignes = ajouterArticle(lignes, riz);
    expect(lignes).toEqual([{ articleId: 'r', libelle: 'Riz', quantite: 3, prixUnitaire: 1000, remise: 0 }]);
    lignes = ajouterArticle(lignes, { ...riz, prixVente: 1100 });
    expect(lignes.map((l) => [l.quantite, l.prixUnitaire])).toEqual([[3, 1000], [1, 1100]]);
  });

  it('"−" lowers the quantity, and removes a line of 1 or less', () => {
    const lignes: LignePanier[] = [
      { articleId: 'r', libelle: 'Riz', quantite: 2, prixUnitaire: 1, remise: 0 },
      { articleId: null, libelle: 'x', quantite: 0.5, prixUnitaire: 1, remise: 0 },
    ];
    expect(retirerUn(lignes, 0)[0].quantite).toBe(1);
    expect(retirerUn(lignes, 1)).toEqual([lignes[0]]);
  });

  it.each([
    ['', 1],
    ['0', 1],
    ['abc', 1],
    ['2,5', 2.5],
    ['0.0001', 0.001],
    ['-3', 0.001],
    ['4', 4],
  ])('typing %j as quantity gives %d', (texte, attendu) => {
    expect(quantiteTapee(texte)).toBe(attendu);
    expect(changerQuantite([{ articleId: null, libelle: 'x', quantite: 9, prixUnitaire: 1, remise: 0 }], 0, texte)[0].quantite).toBe(attendu);
  });

  it('a free line needs a text and an amount above 0', () => {
    expect(ajouterLigneLibre([], '  ', 500)).toBeNull();
    expect(ajouterLigneLibre([], 'Réparation', 0)).toBeNull();
    expect(ajouterLigneLibre([], 'Réparation', Number.NaN)).toBeNull();
    expect(ajouterLigneLibre([], ' Réparation ', 499.6)).toEqual([
      { articleId: null, libelle: 'Réparation', quantite: 1, prixUnitaire: 499.6, remise: 0 },
    ]);
  });
});
