import { afterEach, describe, expect, it, vi } from 'vitest';
import { nomPlateforme, PLATEFORME_NAVIGATEUR } from './plateforme';

afterEach(() => {
  delete window.__KELVO_HOTE__;
});

describe('nomPlateforme', () => {
  it('answers the development browser without the host, calling nothing', async () => {
    await expect(nomPlateforme()).resolves.toBe('Navigateur de développement');
  });

  it('answers what platform_name answers, with no arguments', async () => {
    const invoke = vi.fn(async () => 'linux / x86_64');
    window.__KELVO_HOTE__ = { invoke };
    await expect(nomPlateforme()).resolves.toBe('linux / x86_64');
    expect(invoke).toHaveBeenCalledWith('platform_name', {});
  });

  it.each([
    ['a refusal', async () => { throw new Error('Impossible de lire le nom de la plateforme : x'); }],
    ['a bridge that fails outright', () => { throw new TypeError('invoke failed'); }],
    ['an answer that is not a text', async () => null],
    ['an answer that is an object', async () => ({ os: 'linux' })],
  ])('falls back to the development browser on %s', async (_cas, invoke) => {
    window.__KELVO_HOTE__ = { invoke: invoke as () => Promise<unknown> };
    await expect(nomPlateforme()).resolves.toBe(PLATEFORME_NAVIGATEUR);
  });
});
