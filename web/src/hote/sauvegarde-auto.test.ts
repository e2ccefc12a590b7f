import { afterEach, describe, expect, it, vi } from 'vitest';
import { reponseJson, serveurSimule } from '../essais/outils';
import { ATTENTE_CONNEXION_MS, demarrerSauvegardeAuto } from './sauvegarde-auto';

afterEach(() => {
  delete window.__KELVO_HOTE__;
  vi.unstubAllGlobals();
});

describe('demarrerSauvegardeAuto', () => {
  it('while the sign-in screen waits, tries again until somebody has signed in, then has the file written', async () => {
    let connecte = false;
    const adresses: string[] = [];
    serveurSimule((adresse) => {
      adresses.push(adresse);
      if (!connecte) return reponseJson(401, { erreur: 'Connectez-vous avec votre code PIN pour continuer.' });
      if (adresse === '/api/actions/sauvegardeAutomatique') return reponseJson(200, { faite: true });
      return reponseJson(200, {});
    });
    const invoke = vi.fn(async () => ({ path: 'p', dossier: 'd' }));
    window.__KELVO_HOTE__ = { invoke };
    const attentes: number[] = [];
    const attendre = async (ms: number) => {
      attentes.push(ms);
      // the user signs in during the second wait
      if (attentes.length === 2) connecte = true;
    };
    await expect(demarrerSauvegardeAuto(attendre)).resolves.toBe(true);
    expect(attentes).toEqual([ATTENTE_CONNEXION_MS, ATTENTE_CONNEXION_MS]);
    expect(adresses).toEqual([
      '/api/actions/sauvegardeAutomatique',
      '/api/actions/sauvegardeAutomatique',
      '/api/actions/sauvegardeAutomatique',
    ]);
    expect(invoke).not.toHaveBeenCalled();
  });

  it.each([
    ['not due', () => reponseJson(200, { faite: false })],
    ['refused for another reason', () => reponseJson(403, { erreur: 'Interdit.' })],
  ])('stops at once when %s', async (_cas, reponse) => {
    serveurSimule(() => reponse());
    window.__KELVO_HOTE__ = { invoke: vi.fn(async () => null) };
    const attendre = vi.fn(async () => undefined);
    await expect(demarrerSauvegardeAuto(attendre)).resolves.toBe(false);
    expect(attendre).not.toHaveBeenCalled();
  });
});
