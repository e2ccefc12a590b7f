// The new-loan dialog's preview line: the server computes it from the fields as they are typed,
// and only its latest answer is shown, since answers to quick keystrokes can arrive out of order.
import { useEffect, useRef, useState } from 'preact/hooks';
import { calculer } from '../../api';
import type { ReponseApercu, ValeursPret } from './types';

/** An empty number field means 0 for the rate and the fees, nothing for the others. */
function nombre(texte: string, vide: number | null): number | null {
  const propre = texte.trim();
  if (propre === '') return vide;
  const n = Number(propre);
  return Number.isFinite(n) ? n : null;
}

/** The terms the server reads, as numbers; null for a field that holds no number. */
export function conditionsSaisies(v: ValeursPret) {
  return {
    montant: nombre(v.montant, null),
    tauxAnnuel: nombre(v.tauxAnnuel, 0),
    dureeMois: nombre(v.dureeMois, null),
    premiereEcheance: v.premiereEcheance,
    methode: v.methode,
    frais: nombre(v.frais, 0),
  };
}

/** The preview shows while the amount, the duration and the first date are filled. */
export function apercuDemande(v: ValeursPret): boolean {
  return v.montant.trim() !== '' && v.dureeMois.trim() !== '' && v.premiereEcheance !== '';
}

/** The latest preview of those values, or null while it is not asked for or not yet answered. */
export function useApercu(v: ValeursPret): ReponseApercu | null {
  const [reponse, setReponse] = useState<ReponseApercu | null>(null);
  const derniere = useRef(0);
  const conditions = conditionsSaisies(v);
  const cle = apercuDemande(v) ? JSON.stringify(conditions) : '';
  useEffect(() => {
    const numero = ++derniere.current;
    if (cle === '') {
      setReponse(null);
      return;
    }
    calculer<ReponseApercu>('echeancier', conditions).then(
      (r) => {
        if (numero === derniere.current) setReponse(r);
      },
      () => {
        if (numero === derniere.current) setReponse(null);
      },
    );
  }, [cle]);
  return reponse;
}
