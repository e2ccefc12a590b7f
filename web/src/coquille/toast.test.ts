import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { creerToast, DUREE_TOAST_MS } from './toast';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function suivi() {
  const etats: (string | null)[] = [];
  const toast = creerToast((texte) => etats.push(texte));
  return { toast, etats, courant: () => etats.at(-1) ?? null };
}

describe('toast', () => {
  it('shows the message at once and clears it 3200 ms later', () => {
    const { toast, courant } = suivi();
    toast.afficher('Entreprise enregistrée');
    expect(courant()).toBe('Entreprise enregistrée');
    vi.advanceTimersByTime(DUREE_TOAST_MS - 1);
    expect(courant()).toBe('Entreprise enregistrée');
    vi.advanceTimersByTime(1);
    expect(courant()).toBeNull();
  });

  it('lets a newer message replace the shown one at once and restarts the delay', () => {
    const { toast, courant, etats } = suivi();
    toast.afficher('Premier');
    vi.advanceTimersByTime(3000);
    toast.afficher('Second');
    expect(courant()).toBe('Second');
    // the first message's delay must not clear the second one
    vi.advanceTimersByTime(500);
    expect(courant()).toBe('Second');
    vi.advanceTimersByTime(DUREE_TOAST_MS - 500);
    expect(courant()).toBeNull();
    expect(etats).toEqual(['Premier', 'Second', null]);
  });

  it('stops for good when the shell goes away', () => {
    const { toast, etats } = suivi();
    toast.afficher('Message');
    toast.arreter();
    vi.advanceTimersByTime(DUREE_TOAST_MS * 2);
    expect(etats).toEqual(['Message']);
  });
});
