// The confirmation message at the bottom right: each message is cleared 3.2 s after it was
// set, and a newer one replaces the shown text at once (restarting that delay).
import { useEffect, useMemo, useState } from 'preact/hooks';

export const DUREE_TOAST_MS = 3200;

export interface Toast {
  afficher(texte: string): void;
  arreter(): void;
}

export function creerToast(surChangement: (texte: string | null) => void): Toast {
  let minuterie: ReturnType<typeof setTimeout> | undefined;
  return {
    afficher(texte) {
      clearTimeout(minuterie);
      surChangement(texte);
      minuterie = setTimeout(() => {
        minuterie = undefined;
        surChangement(null);
      }, DUREE_TOAST_MS);
    },
    arreter() {
      clearTimeout(minuterie);
      minuterie = undefined;
    },
  };
}

/** The text shown now (null when none) and the callback screens receive as afficherMessage. */
export function useToast(): [string | null, (texte: string) => void] {
  const [texte, setTexte] = useState<string | null>(null);
  const toast = useMemo(() => creerToast(setTexte), []);
  useEffect(() => () => toast.arreter(), [toast]);
  return [texte, toast.afficher];
}
