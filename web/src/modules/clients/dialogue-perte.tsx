// The write-off question: a text prompt asking the reason. An empty or cancelled answer does
// nothing; the server writes off what the client owes at that moment, never an amount sent here.
import { ActionsDialogue, Dialogue } from '../../commun/dialogue';
import { useReponseMotif } from '../../commun/reponse-motif';
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { LigneClient } from './types';

interface Proprietes {
  ligne: LigneClient;
  fermer(): void;
  /** called with the trimmed reason once the user confirms a non-empty one */
  repondre(motif: string): Promise<void>;
}

const ID_TITRE = 'titre-dialogue-perte';
const ID_QUESTION = 'question-dialogue-perte';

export function DialoguePerte({ ligne, fermer, repondre }: Proprietes) {
  const { motif, setMotif, enCours, champ, soumettre } = useReponseMotif(fermer, repondre);

  return (
    <Dialogue
      idTitre={ID_TITRE}
      titre={t('Créance perdue')}
      classe="dialoguePerte"
      fond="clic"
      boutonFermer={false}
      fermer={fermer}
    >
      <form class="modalCorps" onSubmit={soumettre}>
        <label class="champ">
          <span id={ID_QUESTION}>
            {t('{1} ne paiera jamais {2} ? Indiquez le motif (la somme devient une perte) :', {
              1: ligne.client.nom,
              2: formaterMontant(ligne.du),
            })}
          </span>
          <input
            ref={champ}
            type="text"
            aria-labelledby={ID_QUESTION}
            value={motif}
            onInput={(e) => setMotif(e.currentTarget.value)}
          />
        </label>
        <ActionsDialogue annuler={fermer} libelle={t('Valider')} enCours={enCours} />
      </form>
    </Dialogue>
  );
}
