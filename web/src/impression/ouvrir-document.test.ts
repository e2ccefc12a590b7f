import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DUREE_ADRESSE_DOCUMENT_MS, ouvrirDocument } from './ouvrir-document';
import { simulerNavigateur, type Navigateur } from './essais-navigateur';

const PAGE = '<!doctype html>\n<html lang="fr"><body><p>Reçu</p></body></html>';

let navigateur: Navigateur;

beforeEach(() => {
  navigateur = simulerNavigateur();
});

afterEach(() => {
  navigateur.retirer();
  delete window.__KELVO_HOTE__;
  vi.useRealTimers();
});

describe('ouvrirDocument in the desktop window', () => {
  it('hands the page, its reference and its kind to the host and opens nothing itself', async () => {
    const invoke = vi.fn(async () => null);
    window.__KELVO_HOTE__ = { invoke };
    const ouvrir = vi.spyOn(window, 'open');
    await expect(ouvrirDocument(PAGE, 'VTE-2025-0001', 'Reçu')).resolves.toBeUndefined();
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke).toHaveBeenCalledWith('open_commercial_document', {
      html: PAGE,
      reference: 'VTE-2025-0001',
      kind: 'Reçu',
    });
    expect(ouvrir).not.toHaveBeenCalled();
    expect(navigateur.contenus).toEqual([]);
  });

  it('waits for the host answer before resolving', async () => {
    let repondre: (v: unknown) => void = () => {};
    window.__KELVO_HOTE__ = { invoke: () => new Promise((r) => { repondre = r; }) };
    let fini = false;
    const appel = ouvrirDocument(PAGE, 'BC-', 'Bon de commande').then(() => { fini = true; });
    await new Promise((r) => setTimeout(r, 0));
    expect(fini).toBe(false);
    repondre(null);
    await appel;
    expect(fini).toBe(true);
  });

  it("passes the host's refusal on to the calling screen", async () => {
    window.__KELVO_HOTE__ = {
      invoke: async () => {
        throw new Error('Reference de document invalide');
      },
    };
    await expect(ouvrirDocument(PAGE, 'XY-12', 'Reçu')).rejects.toThrow('Reference de document invalide');
  });
});

describe('ouvrirDocument in an ordinary browser', () => {
  it('opens the page from an HTML object address in a new window', async () => {
    const ouvrir = vi.spyOn(window, 'open').mockReturnValue({} as Window);
    await ouvrirDocument(PAGE, 'VTE-1', 'Facture');
    expect(ouvrir).toHaveBeenCalledWith('blob:essai/1', '_blank');
    expect(navigateur.contenus).toHaveLength(1);
    expect(navigateur.contenus[0].type).toBe('text/html;charset=utf-8');
    expect(await navigateur.contenus[0].text()).toBe(PAGE);
    expect(navigateur.clics).toEqual([]);
  });

  it.each([
    ['answers null', () => null],
    ['throws', () => { throw new Error('bloqué'); }],
  ])('downloads the page as kind-reference.html when window.open %s', async (_cas, comportement) => {
    vi.spyOn(window, 'open').mockImplementation(comportement as () => Window | null);
    await ouvrirDocument(PAGE, 'ETA-20250101', 'États financiers');
    expect(navigateur.clics.map((c) => c.nom)).toEqual(['États financiers-ETA-20250101.html']);
    const telecharge = navigateur.contenus.at(-1)!;
    expect(telecharge.type).toBe('text/html;charset=utf-8');
    expect(await telecharge.text()).toBe(PAGE);
  });

  it('releases the page address 60 s later, not before', async () => {
    vi.useFakeTimers();
    vi.spyOn(window, 'open').mockReturnValue({} as Window);
    await ouvrirDocument(PAGE, 'REC-ETIQUETTES', 'Reçu');
    vi.advanceTimersByTime(DUREE_ADRESSE_DOCUMENT_MS - 1);
    expect(navigateur.liberees).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(navigateur.liberees).toEqual(['blob:essai/1']);
  });
});
