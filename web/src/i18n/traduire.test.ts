import { afterEach, describe, expect, it } from 'vitest';
import { adapterTexte, installerLangue, langueCourante, NIGER, paysCourant, t, tDans, traduireSiTexte } from './traduire';
import type { PaysCourant } from './types';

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

const BENIN: PaysCourant = { code: 'BJ', nom: 'Bénin', drapeau: '🇧🇯', monnaie: 'FCFA', zone: 'tropical' };
const NIGERIA: PaysCourant = { code: 'NG', nom: 'Nigeria', drapeau: '🇳🇬', monnaie: '₦', zone: 'sahel' };

describe('t with a language and a country', () => {
  afterEach(() => installerLangue('fr', NIGER));

  it('starts in French for Niger', () => {
    expect(langueCourante()).toBe('fr');
    expect(paysCourant().code).toBe('NE');
  });

  it('looks the French text up, fills it, then adapts the currency', () => {
    installerLangue('en', NIGERIA, new Map([['Reste : {1} FCFA', 'Left: {1} FCFA']]));
    expect(t('Reste : {1} FCFA', { 1: 12 })).toBe('Left: 12 ₦');
    expect(t('Sans entrée (FCFA)')).toBe('Sans entrée (₦)');
  });

  it('gives a word of two meanings its entry for the place it stands, else its usual one', () => {
    installerLangue('en', NIGER, new Map([['Actif', 'Active'], ['Actif ⟨bilan⟩', 'Assets']]));
    expect(tDans('bilan', 'Actif')).toBe('Assets');
    expect(tDans('utilisateur', 'Actif')).toBe('Active');
    expect(t('Actif')).toBe('Active');
    installerLangue('fr', NIGER);
    expect(tDans('bilan', 'Actif')).toBe('Actif');
  });

  it('keys are whole texts, never inherited object names', () => {
    installerLangue('en', NIGER, new Map([['Imprimer', 'Print']]));
    expect(t('constructor')).toBe('constructor');
    expect(t('Imprimer ')).toBe('Imprimer ');
  });

  it('uses no dictionary in French, even when one is given', () => {
    installerLangue('fr', NIGER, new Map([['Imprimer', 'Print']]));
    expect(t('Imprimer')).toBe('Imprimer');
  });

  it('adapts the seasons only in French for a tropical country', () => {
    installerLangue('fr', BENIN);
    expect(t('Hivernage')).toBe('Saison des pluies');
    installerLangue('en', BENIN, new Map());
    expect(t('Hivernage')).toBe('Hivernage');
    expect(adapterTexte('Hivernage', true)).toBe('Saison des pluies');
  });

  it('translates only texts with traduireSiTexte', () => {
    installerLangue('en', NIGER, new Map([['Vendeur', 'Seller']]));
    expect(traduireSiTexte('Vendeur')).toBe('Seller');
    const liste = ['Vendeur'];
    expect(traduireSiTexte(liste)).toBe(liste);
    expect(traduireSiTexte(3)).toBe(3);
    expect(traduireSiTexte(null)).toBe(null);
    expect(traduireSiTexte(undefined)).toBe(undefined);
  });
});
