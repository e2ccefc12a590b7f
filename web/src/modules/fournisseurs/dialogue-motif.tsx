// The reason prompt of a cancellation: one text field. An empty or dismissed answer does nothing;
// a refusal of the server stays in the prompt.
import { useState } from 'preact/hooks';
import { messageDe } from '../../api';
import { ActionsDialogue, Dialogue, LigneErreur } from '../../commun/dialogue';
import { useReponseMotif } from '../../commun/reponse-motif';
import { t } from '../../i18n/traduire';

interface Proprietes {
  fermer(): void;
  /** called with the trimmed reason; rejects with the sentence to show */
  repondre(motif: string): Promise<void>;
}

const ID_TITRE = 'titre-dialogue-motif';

export function DialogueMotif({ fermer, repondre }: Proprietes) {
  const [erreur, setErreur] = useState<string | null>(null);
  const { motif, setMotif, enCours, champ, soumettre } = useReponseMotif(
    fermer,
    (reponse) => {
      setErreur(null);
      return repondre(reponse);
    },
    (err) => setErreur(t(messageDe(err))),
  );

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
