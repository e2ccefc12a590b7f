import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { enregistrerCsv } from './enregistrer-csv';
import { octets, simulerNavigateur, type Navigateur } from './essais-navigateur';
import { installerLangue, NIGER } from '../i18n/traduire';

const CSV = '\uFEFF"Date";"Montant"\r\n"14/03/2025";"-5"';

let navigateur: Navigateur;

beforeEach(() => {
  navigateur = simulerNavigateur();
});

afterEach(() => {
  navigateur.retirer();
  delete window.__KELVO_HOTE__;
  installerLangue('fr', NIGER);
});

describe('enregistrerCsv in the desktop window', () => {
  it("passes filename and content to save_report_csv and answers the host's path", async () => {
    const invoke = vi.fn(async () => '/home/awa/Downloads/ventes-1718000000000000000.csv');
    window.__KELVO_HOTE__ = { invoke };
    await expect(enregistrerCsv('ventes.csv', CSV)).resolves.toBe(
      '/home/awa/Downloads/ventes-1718000000000000000.csv',
    );
    expect(invoke).toHaveBeenCalledWith('save_report_csv', { filename: 'ventes.csv', content: CSV });
    expect(navigateur.clics).toEqual([]);
  });

  it("rejects with the host's sentence", async () => {
    window.__KELVO_HOTE__ = {
      invoke: async () => {
        throw new Error('Dossier Telechargements introuvable');
      },
    };
    await expect(enregistrerCsv('ventes.csv', CSV)).rejects.toThrow('Dossier Telechargements introuvable');
  });
});

describe('enregistrerCsv in an ordinary browser', () => {
  it('downloads the text as CSV, byte order mark included, and says where it went', async () => {
    await expect(enregistrerCsv('benefice-2025.csv', CSV)).resolves.toBe(
      'Téléchargements du navigateur / benefice-2025.csv',
    );
    expect(navigateur.clics.map((c) => c.nom)).toEqual(['benefice-2025.csv']);
    const [fichier] = navigateur.contenus;
    expect(fichier.type).toBe('text/csv;charset=utf-8');
    expect((await octets(fichier)).slice(0, 4)).toEqual([0xef, 0xbb, 0xbf, 0x22]);
    expect(new TextDecoder('utf-8', { ignoreBOM: true }).decode(await fichier.arrayBuffer())).toBe(CSV);
  });

  it('answers in the language of the interface', async () => {
    installerLangue('en', NIGER, new Map([['Téléchargements du navigateur / {1}', 'Browser downloads / {1}']]));
    await expect(enregistrerCsv('achats.csv', CSV)).resolves.toBe('Browser downloads / achats.csv');
  });
});
