// The reason prompt of a cancellation: one text field. An empty or dismissed answer does nothing;
// a refusal of the server stays in the prompt.
import type { JSX } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { t } from '../../i18n/traduire';

interface Proprietes {
  fermer(): void;
  /** called with the trimmed reason; rejects with the sentence to show */
  repondre(motif: string): Promise<void>;
}

const ID_TITRE = 'titre-dialogue-motif';

function messageDe(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

export function DialogueMotif({ fermer, repondre }: Proprietes) {
  const [motif, setMotif] = useState('');
  const [erreur, setErreur] = useState<string | null>(null);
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
    setErreur(null);
    try {
      await repondre(reponse);
    } catch (err) {
      setErreur(t(messageDe(err)));
      setEnCours(false);
    }
  };

  return (
    <Dialogue
      idTitre={ID_TITRE}
      titre={t("Motif de l'annulation")}
      classe="dialogueMotif"
      fond="clic"
      boutonFermer={false}
      fermer={fermer}
    >
      <form class="modalCorps" onSubmit={soumettre}>
        <LigneErreur erreur={erreur} />
        <input
          ref={champ}
          class="champMotif"
          type="text"
          aria-labelledby={ID_TITRE}
          value={motif}
          onInput={(e) => setMotif(e.currentTarget.value)}
        />
        <ActionsDialogue annuler={fermer} libelle={t('Valider')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
