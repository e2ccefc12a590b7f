import { describe, expect, it } from 'vitest';
import { t } from './traduire';

describe('t', () => {
  it('gives the French text back unchanged when there is nothing to fill', () => {
    expect(t('Entreprise enregistrée')).toBe('Entreprise enregistrée');
    expect(t('{1} alerte(s) à suivre')).toBe('{1} alerte(s) à suivre');
  });

  it('fills numbered and named placeholders, every occurrence', () => {
    expect(t('{1} alerte(s) à suivre', { 1: 3 })).toBe('3 alerte(s) à suivre');
    expect(t('{jours} j · {jours} j · {montant}', { jours: 2, montant: '1 500 FCFA' })).toBe('2 j · 2 j · 1 500 FCFA');
  });

  it('inserts values as they are, without filling them again', () => {
    expect(t('{1} puis {2}', { 1: '{2}', 2: 'b' })).toBe('{2} puis b');
    // a replacement pattern in a value must not be interpreted
    expect(t('Nom : {1}', { 1: '$& $1 $$' })).toBe('Nom : $& $1 $$');
  });

  it('leaves a placeholder without value visible', () => {
    expect(t('{1} sur {2}', { 1: 4 })).toBe('4 sur {2}');
  });

  it('does not take inherited object properties as values', () => {
    expect(t('{toString} {constructor}', {})).toBe('{toString} {constructor}');
  });
});
