import { afterEach, describe, expect, it } from 'vitest';
import en from '../../i18n/en.json';
import { preparerLangue } from './demarrage';
import { dictionnaireCourant, installerLangue, langueCourante, NIGER, paysCourant, t } from './traduire';
import type { Preferences } from './types';

const NIGERIA = { code: 'NG', nom: 'Nigeria', drapeau: '🇳🇬', monnaie: '₦', zone: 'sahel' };

describe('preparerLangue', () => {
  afterEach(() => {
    installerLangue('fr', NIGER);
    document.documentElement.lang = 'fr';
  });

  it('installs English with its dictionary and the country', async () => {
    expect(await preparerLangue(async () => ({ langue: 'en', pays: NIGERIA }))).toBe('en');
    expect(langueCourante()).toBe('en');
    expect(paysCourant().monnaie).toBe('₦');
    expect(dictionnaireCourant().size).toBe(Object.keys(en).length);
    expect(t('Tableau de bord')).toBe('Dashboard');
    expect(document.documentElement.lang).toBe('en');
  });

  it.each<[string, () => Promise<Preferences>]>([
    ['an unreachable server', async () => Promise.reject(new Error('hors ligne'))],
    ['an unknown language and a broken country', async () => ({ langue: 'de', pays: { code: 'NG' } }) as unknown as Preferences],
    ['an answer that is not an object', async () => null as unknown as Preferences],
  ])('gives French and Niger for %s', async (_cas, lire) => {
    installerLangue('ha', NIGERIA, new Map([['Imprimer', 'Buga']]));
    expect(await preparerLangue(lire)).toBe('fr');
    expect(langueCourante()).toBe('fr');
    expect(paysCourant()).toEqual(NIGER);
    expect(t('Imprimer')).toBe('Imprimer');
    expect(document.documentElement.lang).toBe('fr');
  });
});
