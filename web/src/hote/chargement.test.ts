import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// Records whether the lazily loaded modules were ever evaluated.
const charges = vi.hoisted(() => ({ pont: 0, miseAJour: 0 }));
vi.mock('./pont', async (original) => {
  charges.pont += 1;
  return original();
});
vi.mock('./mise-a-jour', async (original) => {
  charges.miseAJour += 1;
  return original();
});

import { appelerHote, chercherMiseAJourDiffere } from './chargement';
import { demarrerSauvegardeAuto } from './sauvegarde-auto';

beforeEach(() => {
  charges.pont = 0;
  charges.miseAJour = 0;
  vi.resetModules();
});

afterEach(() => {
  delete window.__KELVO_HOTE__;
});

describe('without the host', () => {
  it('refuses a host command without loading the bridge', async () => {
    await expect(appelerHote('platform_name')).rejects.toThrow(
      'Cette fonction n\'est disponible que dans l\'application de bureau.',
    );
    expect(charges.pont).toBe(0);
  });

  it('finds no update and never loads the updater client', async () => {
    await expect(chercherMiseAJourDiffere()).resolves.toBeNull();
    expect(charges.miseAJour).toBe(0);
  });

  it('makes no daily backup and loads nothing', async () => {
    await expect(demarrerSauvegardeAuto()).resolves.toBe(false);
    expect(charges.pont).toBe(0);
  });
});

describe('in the desktop window', () => {
  it('passes the command and its named arguments to the bridge and answers its result', async () => {
    const invoke = vi.fn(async () => 'linux');
    window.__KELVO_HOTE__ = { invoke };
    await expect(appelerHote('platform_name', { a: 1 })).resolves.toBe('linux');
    expect(invoke).toHaveBeenCalledWith('platform_name', { a: 1 });
    expect(charges.pont).toBe(1);
  });

  it('passes the host French refusal on as the error message', async () => {
    window.__KELVO_HOTE__ = {
      invoke: async () => {
        throw new Error('Nom de fichier invalide.');
      },
    };
    await expect(appelerHote('save_report_csv', {})).rejects.toThrow('Nom de fichier invalide.');
  });

  it('absorbs a failure of the daily backup, even the bridge failing to load', async () => {
    window.__KELVO_HOTE__ = { invoke: async () => Promise.reject(new Error('disque plein')) };
    vi.doMock('./pont', () => {
      throw new Error('chunk introuvable');
    });
    await expect(demarrerSauvegardeAuto()).resolves.toBe(false);
    vi.doUnmock('./pont');
  });
});
