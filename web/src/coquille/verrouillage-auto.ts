// Inactivity lock: the last mouse, key or touch activity is remembered, and every 20 s the
// delay is checked. It runs only while an owner with a PIN exists (otherwise nobody could
// sign back in) and the working screens are shown.
import { useEffect, useRef } from 'preact/hooks';

export const EVENEMENTS_ACTIVITE = ['mousedown', 'keydown', 'mousemove', 'touchstart'] as const;
export const INTERVALLE_CONTROLE_MS = 20_000;

/** True when strictly more than the lock delay has passed since the last activity. */
export function delaiDepasse(derniereActivite: number, maintenant: number, minutes: number): boolean {
  return maintenant - derniereActivite > minutes * 60_000;
}

/**
 * Watches activity while `actif`; calls `verrouiller` once the delay has passed. Stops the
 * listeners and the timer as soon as `actif` turns false.
 */
export function useVerrouillageAuto(actif: boolean, minutes: number, verrouiller: () => void): void {
  const rappel = useRef(verrouiller);
  rappel.current = verrouiller;

  useEffect(() => {
    if (!actif) return undefined;
    let derniere = Date.now();
    const noter = () => {
      derniere = Date.now();
    };
    const options: AddEventListenerOptions = { passive: true };
    for (const nom of EVENEMENTS_ACTIVITE) window.addEventListener(nom, noter, options);
    const minuterie = setInterval(() => {
      if (delaiDepasse(derniere, Date.now(), minutes)) {
        // A new period starts so that a lock that leaves the screens in place fires only once per delay.
        derniere = Date.now();
        rappel.current();
      }
    }, INTERVALLE_CONTROLE_MS);
    return () => {
      clearInterval(minuterie);
      for (const nom of EVENEMENTS_ACTIVITE) window.removeEventListener(nom, noter);
    };
  }, [actif, minutes]);
}
