import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { enregistrerLotRelais } from './lot-relais';
import { simulerNavigateur, type Navigateur } from '../impression/essais-navigateur';
import { installerLangue, NIGER } from '../i18n/traduire';

const LOT = '{"id":"LOT-7","messages":[{"a":"+22790000000","texte":"Échéance"}]}';

let navigateur: Navigateur;

beforeEach(() => {
  navigateur = simulerNavigateur();
});

afterEach(() => {
  navigateur.retirer();
  delete window.__KELVO_HOTE__;
  installerLangue('fr', NIGER);
});

describe('enregistrerLotRelais in the desktop window', () => {
  it.each([
    ['kelvo-relais-LOT-7.json'],
    ['KelvoDubri-Telephone-catalogue-2025-03-14.json'],
  ])('hands %s and its text to save_relais_lot and answers the path', async (nom) => {
    const invoke = vi.fn(async () => `/home/awa/Downloads/${nom}`);
    window.__KELVO_HOTE__ = { invoke };
    await expect(enregistrerLotRelais(nom, LOT)).resolves.toBe(`/home/awa/Downloads/${nom}`);
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke).toHaveBeenCalledWith('save_relais_lot', { filename: nom, content: LOT });
    expect(navigateur.clics).toEqual([]);
  });

  it("rejects with the host's sentence and downloads nothing", async () => {
    window.__KELVO_HOTE__ = {
      invoke: async () => {
        throw new Error('Nom de fichier invalide ou contenu trop volumineux');
      },
    };
    await expect(enregistrerLotRelais('kelvo-relais-LOT-7.json', LOT)).rejects.toThrow(
      'Nom de fichier invalide ou contenu trop volumineux',
    );
    expect(navigateur.clics).toEqual([]);
  });
});

describe('enregistrerLotRelais in an ordinary browser', () => {
  it('downloads the text as JSON under its name and says where it went', async () => {
    await expect(enregistrerLotRelais('kelvo-relais-LOT-7.json', LOT)).resolves.toBe(
      'Téléchargements du navigateur / kelvo-relais-LOT-7.json',
    );
    expect(navigateur.clics.map((c) => c.nom)).toEqual(['kelvo-relais-LOT-7.json']);
    const [fichier] = navigateur.contenus;
    expect(fichier.type).toBe('application/json');
    expect(await fichier.text()).toBe(LOT);
  });

  it('answers in the language of the interface', async () => {
    installerLangue('en', NIGER, new Map([['Téléchargements du navigateur / {1}', 'Browser downloads / {1}']]));
    await expect(enregistrerLotRelais('kelvo-relais-LOT-7.json', LOT)).resolves.toBe(
      'Browser downloads / kelvo-relais-LOT-7.json',
    );
  });
});
