// The state of a prompt that asks a reason: the field (focused when the prompt opens), its text,
// and the submission. An empty answer closes the prompt and does nothing; a second submission
// waits for the first. A refusal goes to surEchec when given (the prompt is usable again),
// else it is left to the caller.
import type { JSX } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';

export function useReponseMotif(
  fermer: () => void,
  repondre: (motif: string) => Promise<void>,
  surEchec?: (erreur: unknown) => void,
) {
  const [motif, setMotif] = useState('');
  const [enCours, setEnCours] = useState(false);
  const champ = useRef<HTMLInputElement>(null);

  useEffect(() => {
    champ.current?.focus();
  }, []);

  const soumettre = async (e: JSX.TargetedEvent<HTMLFormElement>) => {
    e.preventDefault();
    if (enCours) return;
    const reponse = motif.trim();
    if (reponse === '') {
      fermer();
      return;
    }
    setEnCours(true);
    if (!surEchec) {
      await repondre(reponse);
      return;
    }
    try {
      await repondre(reponse);
    } catch (erreur) {
      setEnCours(false);
      surEchec(erreur);
    }
  };

  return { motif, setMotif, enCours, champ, soumettre };
}
