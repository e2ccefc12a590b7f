import { h } from 'preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { exporterCsv } from './exporter-csv';
import { simulerNavigateur, type Navigateur } from './essais-navigateur';
import { attendreBoiteMessage, boiteMessage, repondreBoiteMessage } from '../commun/essais-messages';
import { ZoneMessages } from '../commun/messages';
import { laisserFinir, monter, type Monte } from '../essais/outils';
import { installerLangue, NIGER } from '../i18n/traduire';

const CSV = '\uFEFF"Client";"Doit"\r\n"Awa";"1500"';

let navigateur: Navigateur;
let zone: Monte;

beforeEach(async () => {
  navigateur = simulerNavigateur();
  zone = await monter(h(ZoneMessages, null));
});

afterEach(async () => {
  if (boiteMessage()) await repondreBoiteMessage('OK');
  zone.demonter();
  navigateur.retirer();
  delete window.__KELVO_HOTE__;
  installerLangue('fr', NIGER);
});

describe('exporterCsv', () => {
  it('saves what was built through the host and shows where in the toast', async () => {
    const invoke = vi.fn(async () => '/home/awa/Downloads/clients-credits-17.csv');
    window.__KELVO_HOTE__ = { invoke };
    const toast = vi.fn();
    await expect(exporterCsv('clients-credits.csv', async () => CSV, toast)).resolves.toBe(true);
    expect(invoke).toHaveBeenCalledWith('save_report_csv', { filename: 'clients-credits.csv', content: CSV });
    expect(toast.mock.calls).toEqual([['CSV enregistré : /home/awa/Downloads/clients-credits-17.csv']]);
    await laisserFinir();
    expect(boiteMessage()).toBeNull();
  });

  it("shows the browser's answer without the host", async () => {
    const toast = vi.fn();
    await exporterCsv('achats.csv', () => CSV, toast);
    expect(navigateur.clics.map((c) => c.nom)).toEqual(['achats.csv']);
    expect(toast.mock.calls).toEqual([['CSV enregistré : Téléchargements du navigateur / achats.csv']]);
  });

  it('translates the toast', async () => {
    installerLangue('en', NIGER, new Map([['CSV enregistré : {1}', 'CSV saved: {1}']]));
    window.__KELVO_HOTE__ = { invoke: async () => 'a.csv' };
    const toast = vi.fn();
    await exporterCsv('a.csv', () => CSV, toast);
    expect(toast.mock.calls).toEqual([['CSV saved: a.csv']]);
  });

  it.each([
    ['the host refuses', () => CSV, async () => { throw new Error('Nom de CSV invalide ou contenu trop volumineux'); },
      'Nom de CSV invalide ou contenu trop volumineux'],
    ['building fails', async () => { throw new Error('Vous n\'avez pas accès à ce module.'); }, async () => 'x',
      'Vous n\'avez pas accès à ce module.'],
    ['a bare text is thrown', () => { throw 'disque plein'; }, async () => 'x', 'disque plein'],
  ])('shows the error text in a message box and no toast when %s', async (_cas, construire, hote, texte) => {
    const invoke = vi.fn(hote);
    window.__KELVO_HOTE__ = { invoke };
    const toast = vi.fn();
    let resultat: boolean | undefined;
    void exporterCsv('ventes.csv', construire, toast).then((r) => {
      resultat = r;
    });
    expect(await attendreBoiteMessage()).toBe(texte);
    // as with the browser's box, the export ends once the box is closed
    expect(resultat).toBeUndefined();
    await repondreBoiteMessage('OK');
    expect(resultat).toBe(false);
    expect(toast).not.toHaveBeenCalled();
  });

  it('saves nothing when building fails', async () => {
    const invoke = vi.fn(async () => 'x');
    window.__KELVO_HOTE__ = { invoke };
    void exporterCsv('ventes.csv', () => Promise.reject(new Error('refus')), vi.fn());
    expect(await attendreBoiteMessage()).toBe('refus');
    expect(invoke).not.toHaveBeenCalled();
  });
});
