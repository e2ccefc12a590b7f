// The figures of the cart as the server computes them, asked again at every change of the cart
// (the chosen client's credit left among them).
// Answers can arrive out of order when the cashier types fast: only the latest one is kept.
import { useEffect, useRef, useState } from 'preact/hooks';
import { calculer } from '../../api';
import type { CalculPanier } from './types';

export interface CorpsPanier {
  lignes: unknown[];
  remise: number;
  mode: string;
  recu: number | null;
  clientId: string | null;
  magasinId: string;
}

/** The latest figures answered for `corps` (null before the first answer). */
export function useCalculPanier(corps: CorpsPanier): CalculPanier | null {
  const [calcul, setCalcul] = useState<CalculPanier | null>(null);
  const dernier = useRef(0);
  const cle = JSON.stringify([corps.lignes, corps.remise, corps.mode, corps.recu, corps.clientId, corps.magasinId]);
  useEffect(() => {
    const numero = ++dernier.current;
    calculer<CalculPanier>('panier', { ...corps }).then(
      (reponse) => {
        if (numero === dernier.current) setCalcul(reponse);
      },
      () => {
        // The validation asks the server again and shows its refusal; nothing to show here.
      },
    );
  }, [cle]);
  return calcul;
}
