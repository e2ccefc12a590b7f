import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { delaiDepasse, INTERVALLE_CONTROLE_MS, useVerrouillageAuto } from './verrouillage-auto';
import { monter, type Monte } from '../essais/outils';

function Temoin({ actif, verrouiller }: { actif: boolean; verrouiller: () => void }) {
  useVerrouillageAuto(actif, 15, verrouiller);
  return null;
}

const QUINZE_MINUTES = 15 * 60_000;
let monte: Monte | undefined;

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  monte?.demonter();
  monte = undefined;
  vi.useRealTimers();
});

async function avancer(ms: number) {
  await act(async () => {
    vi.advanceTimersByTime(ms);
  });
}

describe('delaiDepasse', () => {
  it('needs strictly more than the delay', () => {
    expect(delaiDepasse(0, QUINZE_MINUTES, 15)).toBe(false);
    expect(delaiDepasse(0, QUINZE_MINUTES + 1, 15)).toBe(true);
  });
});

describe('automatic lock', () => {
  it('never fires without an owner with a PIN, however long the inactivity', async () => {
    const verrouiller = vi.fn();
    monte = await monter(<Temoin actif={false} verrouiller={verrouiller} />);
    await avancer(10 * QUINZE_MINUTES);
    expect(verrouiller).not.toHaveBeenCalled();
  });

  it('locks at the first check after the delay, at most 20 s late', async () => {
    const verrouiller = vi.fn();
    monte = await monter(<Temoin actif verrouiller={verrouiller} />);
    await avancer(QUINZE_MINUTES);
    expect(verrouiller).not.toHaveBeenCalled();
    await avancer(INTERVALLE_CONTROLE_MS);
    expect(verrouiller).toHaveBeenCalledTimes(1);
  });

  it('keeps the session open while the mouse moves', async () => {
    const verrouiller = vi.fn();
    monte = await monter(<Temoin actif verrouiller={verrouiller} />);
    for (let minute = 0; minute < 40; minute += 1) {
      await avancer(60_000);
      window.dispatchEvent(new MouseEvent('mousemove'));
    }
    expect(verrouiller).not.toHaveBeenCalled();
  });

  it.each(['mousedown', 'keydown', 'touchstart'])('counts %s as activity', async (nom) => {
    const verrouiller = vi.fn();
    monte = await monter(<Temoin actif verrouiller={verrouiller} />);
    await avancer(QUINZE_MINUTES - 60_000);
    window.dispatchEvent(new Event(nom));
    await avancer(2 * 60_000);
    expect(verrouiller).not.toHaveBeenCalled();
  });

  it('stops watching when it is switched off', async () => {
    const verrouiller = vi.fn();
    monte = await monter(<Temoin actif verrouiller={verrouiller} />);
    await act(async () => {
      render(<Temoin actif={false} verrouiller={verrouiller} />, monte!.racine);
    });
    await avancer(2 * QUINZE_MINUTES);
    expect(verrouiller).not.toHaveBeenCalled();
  });
});
