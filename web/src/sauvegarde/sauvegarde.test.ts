import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { reponseJson, serveurSimule } from '../essais/outils';
import {
  enregistrerSauvegarde,
  ErreurMotDePasseRequis,
  lireSauvegarde,
  ouvrirDossierSauvegardes,
  restaurerSauvegarde,
  sauvegardeAutomatique,
  tenterSauvegardeAutomatique,
  type FichierSauvegarde,
  type LectureSauvegarde,
} from './sauvegarde';

const fichier: FichierSauvegarde = {
  motif: 'manuelle',
  contenu: '{"format":"rondex-sauvegarde","donnees":{}}',
  horodatage: '2024-05-31-152501',
  nomFichier: 'sauvegarde-dubri-2024-05-31-152501.json',
  creeLe: '2024-05-31T14:25:01.123Z',
  enregistrements: 12,
};

type Appel = { adresse: string; corps: unknown };
type Reponses = Record<string, () => Response>;

/** A scripted server: each address answers with its function (404 otherwise); calls are kept. */
function serveur(reponses: Reponses) {
  const appels: Appel[] = [];
  serveurSimule((adresse, init) => {
    appels.push({ adresse, corps: init?.body ? JSON.parse(String(init.body)) : undefined });
    const reponse = reponses[adresse];
    return reponse ? reponse() : reponseJson(404, { erreur: 'Inconnu.' });
  });
  return appels;
}

/** A stand-in for the desktop window's bridge: each command answers with its function. */
function hote(commandes: Record<string, (args: Record<string, unknown>) => unknown>) {
  const appels: { commande: string; args: Record<string, unknown> }[] = [];
  window.__KELVO_HOTE__ = {
    invoke: async (commande: string, args: Record<string, unknown> = {}) => {
      appels.push({ commande, args });
      const traiter = commandes[commande];
      if (!traiter) throw new Error(`commande inconnue : ${commande}`);
      return traiter(args);
    },
  };
  return appels;
}

const telechargements: { nom: string; href: string }[] = [];

beforeEach(() => {
  telechargements.length = 0;
  URL.createObjectURL = vi.fn(() => 'blob:essai');
  URL.revokeObjectURL = vi.fn();
  vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
    telechargements.push({ nom: this.download, href: this.href });
  });
});

afterEach(() => {
  delete window.__KELVO_HOTE__;
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('enregistrerSauvegarde', () => {
  it('with the host: the program writes the file into its folder and records it; no data reaches the page', async () => {
    const appels = serveur({
      '/api/actions/enregistrerSauvegarde': () =>
        reponseJson(200, { path: '/home/a/Documents/KELVO Sauvegardes/KELVO DUBRI/x.json', dossier: '/home/a/D', enregistrements: 12 }),
    });
    const commandes = hote({});
    await expect(enregistrerSauvegarde('manuelle', 'secret-123')).resolves.toEqual({
      chemin: '/home/a/Documents/KELVO Sauvegardes/KELVO DUBRI/x.json',
      dossier: '/home/a/D',
      enregistrements: 12,
    });
    expect(appels).toEqual([
      { adresse: '/api/actions/enregistrerSauvegarde', corps: { motif: 'manuelle', motDePasse: 'secret-123' } },
    ]);
    expect(commandes).toEqual([]);
    expect(telechargements).toEqual([]);
  });

  it('without the host: downloads the text under its name and answers the browser texts', async () => {
    const appels = serveur({
      '/api/documents/sauvegarde': () => reponseJson(200, fichier),
      '/api/actions/noterSauvegarde': () => reponseJson(200, {}),
    });
    await expect(enregistrerSauvegarde('manuelle')).resolves.toEqual({
      chemin: 'Téléchargements du navigateur / sauvegarde-dubri-2024-05-31-152501.json',
      dossier: 'Téléchargements du navigateur',
      enregistrements: 12,
    });
    // No password member at all when none is given.
    expect(appels[0]).toEqual({ adresse: '/api/documents/sauvegarde', corps: { motif: 'manuelle' } });
    expect(telechargements).toEqual([{ nom: 'sauvegarde-dubri-2024-05-31-152501.json', href: 'blob:essai' }]);
    const blob = vi.mocked(URL.createObjectURL).mock.calls[0]![0] as Blob;
    expect(blob.type).toBe('application/json');
    await expect(blob.text()).resolves.toBe(fichier.contenu);
  });

  it('a refused bookkeeping write does not turn the written backup into a failure', async () => {
    serveur({
      '/api/documents/sauvegarde': () => reponseJson(200, fichier),
      '/api/actions/noterSauvegarde': () => reponseJson(400, { erreur: 'L\'enregistrement a échoué.' }),
    });
    await expect(enregistrerSauvegarde('manuelle')).resolves.toMatchObject({ enregistrements: 12 });
  });

  it.each([
    ['in a browser', false, '/api/documents/sauvegarde'],
    ['with the host', true, '/api/actions/enregistrerSauvegarde'],
  ])('%s, a refusal fails with its sentence and records nothing', async (_cas, avecHote, adresse) => {
    const appels = serveur({
      [adresse]: () => reponseJson(400, { erreur: 'Le mot de passe doit contenir au moins 8 caractères.' }),
      '/api/actions/noterSauvegarde': () => reponseJson(200, {}),
    });
    if (avecHote) hote({});
    await expect(enregistrerSauvegarde('manuelle', 'abc')).rejects.toThrow('Le mot de passe doit contenir au moins 8 caractères.');
    expect(appels.map((a) => a.adresse)).toEqual([adresse]);
    expect(telechargements).toEqual([]);
  });
});

describe('sauvegardeAutomatique', () => {
  it('does nothing at all without the host', async () => {
    const appels = serveur({ '/api/actions/sauvegardeAutomatique': () => reponseJson(200, { faite: true }) });
    await expect(sauvegardeAutomatique()).resolves.toBe(false);
    expect(appels).toEqual([]);
    expect(telechargements).toEqual([]);
  });

  it('asks the program, which writes and records the daily file itself: no data reaches the page', async () => {
    const appels = serveur({ '/api/actions/sauvegardeAutomatique': () => reponseJson(200, { faite: true }) });
    const commandes = hote({ save_backup: () => ({ path: 'p', dossier: 'd' }) });
    await expect(sauvegardeAutomatique()).resolves.toBe(true);
    expect(appels).toEqual([{ adresse: '/api/actions/sauvegardeAutomatique', corps: {} }]);
    expect(commandes).toEqual([]);
  });

  it.each([
    ['not due', () => reponseJson(200, { faite: false }), 'rien'],
    ['refused while nobody is signed in', () => reponseJson(401, { erreur: 'Connectez-vous.' }), 'connexion'],
    ['refused otherwise', () => reponseJson(500, { erreur: 'Ecriture de la sauvegarde : No space left on device' }), 'rien'],
  ])('answers false silently when %s', async (_cas, reponse, issue) => {
    serveur({ '/api/actions/sauvegardeAutomatique': reponse });
    hote({});
    await expect(tenterSauvegardeAutomatique()).resolves.toBe(issue);
    await expect(sauvegardeAutomatique()).resolves.toBe(false);
  });
});

describe('ouvrirDossierSauvegardes', () => {
  it('names the browser downloads without the host', async () => {
    await expect(ouvrirDossierSauvegardes()).resolves.toBe('Téléchargements du navigateur');
  });

  it('opens the folder through the host and answers its path, passing its refusal on', async () => {
    const commandes = hote({ open_backup_folder: () => '/home/a/Documents/KELVO Sauvegardes/KELVO DUBRI' });
    await expect(ouvrirDossierSauvegardes()).resolves.toBe('/home/a/Documents/KELVO Sauvegardes/KELVO DUBRI');
    expect(commandes).toEqual([{ commande: 'open_backup_folder', args: {} }]);
    hote({
      open_backup_folder: () => {
        throw new Error('Ouverture du dossier impossible : introuvable');
      },
    });
    await expect(ouvrirDossierSauvegardes()).rejects.toThrow('Ouverture du dossier impossible : introuvable');
  });
});

describe('lireSauvegarde', () => {
  const resume = { sauvegarde: { produit: { id: 'dubri', nom: 'PELTO VUSK', version: '1.1.0' } }, tables: 3, enregistrements: 7 };

  it('refuses a file above 60,000,000 bytes before reading it', async () => {
    const appels = serveur({});
    const gros = new Blob(['x']);
    Object.defineProperty(gros, 'size', { value: 60_000_001 });
    const text = vi.spyOn(gros, 'text');
    await expect(lireSauvegarde(gros)).rejects.toThrow('Fichier trop volumineux.');
    expect(text).not.toHaveBeenCalled();
    expect(appels).toEqual([]);
  });

  it('sends the text to be checked and keeps it for the restore', async () => {
    const appels = serveur({ '/api/calculs/lireSauvegarde': () => reponseJson(200, resume) });
    const choisi = new File(['{"format":"rondex-sauvegarde"}'], 'a.json', { type: 'application/json' });
    Object.defineProperty(choisi, 'size', { value: 60_000_000 });
    await expect(lireSauvegarde(choisi)).resolves.toEqual({ ...resume, contenu: '{"format":"rondex-sauvegarde"}', motDePasse: undefined });
    expect(appels).toEqual([{ adresse: '/api/calculs/lireSauvegarde', corps: { contenu: '{"format":"rondex-sauvegarde"}' } }]);
    await lireSauvegarde(choisi, '');
    expect(appels[1]!.corps).toEqual({ contenu: '{"format":"rondex-sauvegarde"}', motDePasse: '' });
  });

  it('recognises the password-required refusal as its own kind', async () => {
    serveurSimule((_adresse, init) => {
      const { motDePasse } = JSON.parse(String(init?.body)) as { motDePasse?: string };
      if (motDePasse === undefined) {
        return reponseJson(400, { erreur: 'Cette sauvegarde est protégée par un mot de passe.', motDePasseRequis: true });
      }
      return reponseJson(400, { erreur: 'Mot de passe incorrect, ou sauvegarde endommagée.' });
    });
    const choisi = new Blob(['{}']);
    const sans = await lireSauvegarde(choisi).catch((e: unknown) => e);
    expect(sans).toBeInstanceOf(ErreurMotDePasseRequis);
    expect((sans as Error).message).toBe('Cette sauvegarde est protégée par un mot de passe.');
    const faux = await lireSauvegarde(choisi, 'mauvais').catch((e: unknown) => e);
    expect(faux).not.toBeInstanceOf(ErreurMotDePasseRequis);
    expect((faux as Error).message).toBe('Mot de passe incorrect, ou sauvegarde endommagée.');
  });
});

describe('restaurerSauvegarde', () => {
  const lecture: LectureSauvegarde = {
    sauvegarde: {},
    tables: 2,
    enregistrements: 5,
    contenu: '{"format":"rondex-sauvegarde"}',
    motDePasse: 'secret-123',
  };
  const etat = (entrees: number) => () =>
    reponseJson(200, { derniere: null, enregistrements: entrees * 2, autoActive: true, entrees });

  it('saves the current state first, then restores with the same password', async () => {
    const appels = serveur({
      '/api/ecrans/sauvegardes': etat(3),
      '/api/actions/enregistrerSauvegarde': () => reponseJson(200, { path: 'p', dossier: 'd', enregistrements: 6 }),
      '/api/actions/restaurerSauvegarde': () => reponseJson(200, { tables: 2, enregistrements: 5 }),
    });
    hote({});
    await restaurerSauvegarde(lecture);
    expect(appels.map((a) => a.adresse)).toEqual([
      '/api/ecrans/sauvegardes',
      '/api/actions/enregistrerSauvegarde',
      '/api/actions/restaurerSauvegarde',
    ]);
    // The safety copy is a plain one.
    expect(appels[1]!.corps).toEqual({ motif: 'avant-restauration' });
    expect(appels[2]!.corps).toEqual({ contenu: lecture.contenu, motDePasse: 'secret-123' });
  });

  it('writes no safety copy of an empty Store', async () => {
    const appels = serveur({
      '/api/ecrans/sauvegardes': etat(0),
      '/api/actions/restaurerSauvegarde': () => reponseJson(200, { tables: 2, enregistrements: 5 }),
    });
    await restaurerSauvegarde({ ...lecture, motDePasse: undefined });
    expect(appels).toEqual([
      { adresse: '/api/ecrans/sauvegardes', corps: undefined },
      { adresse: '/api/actions/restaurerSauvegarde', corps: { contenu: lecture.contenu } },
    ]);
    expect(telechargements).toEqual([]);
  });

  it('stops with the error of the safety copy, and restores nothing', async () => {
    const appels = serveur({
      '/api/ecrans/sauvegardes': etat(1),
      '/api/actions/enregistrerSauvegarde': () =>
        reponseJson(400, { erreur: 'Creation du dossier de sauvegarde : Permission denied' }),
      '/api/actions/restaurerSauvegarde': () => reponseJson(200, {}),
    });
    hote({});
    await expect(restaurerSauvegarde(lecture)).rejects.toThrow('Creation du dossier de sauvegarde : Permission denied');
    expect(appels.map((a) => a.adresse)).not.toContain('/api/actions/restaurerSauvegarde');
  });
});
