import { afterEach, describe, expect, it, vi } from 'vitest';
import { reponseJson, serveurSimule } from '../essais/outils';
import { ATTENTE_CONNEXION_MS, demarrerSauvegardeAuto } from './sauvegarde-auto';

const fichier = {
  aFaire: true,
  motif: 'auto',
  contenu: '{"format":"rondex-sauvegarde"}',
  horodatage: '2024-05-31',
  nomFichier: 'sauvegarde-dubri-2024-05-31.json',
  creeLe: '2024-05-31T14:25:01.123Z',
  enregistrements: 4,
};

afterEach(() => {
  delete window.__KELVO_HOTE__;
  vi.unstubAllGlobals();
});

describe('demarrerSauvegardeAuto', () => {
  it('while the sign-in screen waits, tries again until somebody has signed in, then writes the file', async () => {
    let connecte = false;
    const adresses: string[] = [];
    serveurSimule((adresse) => {
      adresses.push(adresse);
      if (!connecte) return reponseJson(401, { erreur: 'Connectez-vous avec votre code PIN pour continuer.' });
      if (adresse === '/api/documents/sauvegardeAutomatique') return reponseJson(200, fichier);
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
      '/api/documents/sauvegardeAutomatique',
      '/api/documents/sauvegardeAutomatique',
      '/api/documents/sauvegardeAutomatique',
      '/api/actions/noterSauvegarde',
    ]);
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke).toHaveBeenCalledWith('save_backup', { contenu: fichier.contenu, horodatage: '2024-05-31', motif: 'auto' });
  });

  it.each([
    ['not due', () => reponseJson(200, { aFaire: false })],
    ['refused for another reason', () => reponseJson(403, { erreur: 'Interdit.' })],
  ])('stops at once when %s', async (_cas, reponse) => {
    serveurSimule(() => reponse());
    window.__KELVO_HOTE__ = { invoke: vi.fn(async () => null) };
    const attendre = vi.fn(async () => undefined);
    await expect(demarrerSauvegardeAuto(attendre)).resolves.toBe(false);
    expect(attendre).not.toHaveBeenCalled();
  });
});
