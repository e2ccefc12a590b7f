import { describe, expect, it } from 'vitest';
import type { FicheArticle } from './types';
import { argumentsEnregistrement, lireNombre, valeursDe, valeursNouvelArticle } from './valeurs';

describe('lireNombre', () => {
  it.each([
    ['', 0],
    ['   ', 0],
    ['12', 12],
    ['2.5', 2.5],
    ['-3', -3],
    ['abc', 0],
    ['1e400', 0],
  ])('reads %j as %d', (texte, attendu) => {
    expect(lireNombre(texte)).toBe(attendu);
  });
});

const stocke: FicheArticle = {
  id: 'a1',
  code: 'ART-0007',
  nom: 'Riz',
  type: 'article',
  categorie: 'céréales',
  unite: 'sac',
  prixVente: 18500,
  prixAchat: 16000,
  codeBarres: '',
  stockMin: 5,
  stockMax: 0,
  actif: true,
  creeLe: '2025-03-14T09:26:53.589Z',
};

describe('argumentsEnregistrement', () => {
  it('sends a new article without id, archive flag or code, with its start stock apart', () => {
    const v = { ...valeursNouvelArticle('principal'), nom: 'Mil', prixVente: '', prixAchat: '250', stockDepart: '2.5' };
    expect(argumentsEnregistrement(v)).toEqual({
      article: {
        nom: 'Mil',
        type: 'article',
        categorie: '',
        unite: 'pièce',
        prixVente: 0,
        prixAchat: 250,
        codeBarres: '',
        stockMin: 0,
        stockMax: 0,
      },
      stockDepart: 2.5,
      magasinId: 'principal',
    });
  });

  it('sends an edit with its id and archive flag, and never a start stock', () => {
    const v = { ...valeursDe(stocke), actif: false, stockDepart: '9' };
    const envoye = argumentsEnregistrement(v);
    expect(envoye.stockDepart).toBe(0);
    expect(envoye.article).toMatchObject({ id: 'a1', actif: false, prixVente: 18500, stockMin: 5 });
    expect(envoye.article).not.toHaveProperty('code');
    expect(envoye.article).not.toHaveProperty('titre');
  });
});

describe('valeursDe', () => {
  it('heads the form with the code and the name, and shows missing members as empty or 0', () => {
    const ancien = { ...stocke, categorie: undefined, stockMin: undefined, stockMax: undefined } as unknown as FicheArticle;
    const v = valeursDe(ancien);
    expect(v.titre).toBe('ART-0007 · Riz');
    expect(v.categorie).toBe('');
    expect(v.stockMin).toBe('0');
    expect(v.stockMax).toBe('0');
  });
});
