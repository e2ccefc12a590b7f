import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DUREE_ADRESSE_TELECHARGEMENT_MS, telechargerFichier } from './telechargement';
import { simulerNavigateur, type Navigateur } from './essais-navigateur';

let navigateur: Navigateur;

beforeEach(() => {
  vi.useFakeTimers();
  navigateur = simulerNavigateur();
});

afterEach(() => {
  navigateur.retirer();
  vi.useRealTimers();
});

describe('telechargerFichier', () => {
  it('clicks a hidden link named after the file, then takes it out of the page', () => {
    const contenu = new Blob(['a;b'], { type: 'text/csv;charset=utf-8' });
    telechargerFichier('ventes-2025-03.csv', contenu);
    expect(navigateur.contenus).toEqual([contenu]);
    expect(navigateur.clics).toEqual([
      { nom: 'ventes-2025-03.csv', adresse: 'blob:essai/1', dansLaPage: true, cache: true },
    ]);
    expect(document.querySelectorAll('a').length).toBe(0);
  });

  it('releases the address 30 s later, not before', () => {
    telechargerFichier('a.csv', new Blob(['x']));
    vi.advanceTimersByTime(DUREE_ADRESSE_TELECHARGEMENT_MS - 1);
    expect(navigateur.liberees).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(navigateur.liberees).toEqual(['blob:essai/1']);
  });
});
