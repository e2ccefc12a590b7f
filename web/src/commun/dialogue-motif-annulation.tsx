// Asks the reason of a cancellation. An empty answer cancels nothing; the server's refusal is
// shown in an alert and closes the dialog. Each screen gives its header, the line that says what
// is cancelled, and the action that cancels it.
import type { ComponentChildren } from 'preact';
import { messageDe } from '../api';
import { t } from '../i18n/traduire';
import { Dialogue } from './dialogue';
import { avertir } from './messages';
import { useReponseMotif } from './reponse-motif';

interface Proprietes {
  idTitre: string;
  surtitre: string;
  resume: ComponentChildren;
  annuler(motif: string): Promise<unknown>;
  fermer(): void;
  apresAnnulation(): void;
}

export function DialogueMotifAnnulation({ idTitre, surtitre, resume, annuler, fermer, apresAnnulation }: Proprietes) {
  const { motif, setMotif, enCours, champ, soumettre } = useReponseMotif(
    fermer,
    async (reponse) => {
      await annuler(reponse);
      apresAnnulation();
    },
    async (err) => {
      await avertir(t(messageDe(err)));
      fermer();
    },
  );

  return (
    <Dialogue idTitre={idTitre} surtitre={surtitre} titre={t("Motif de l'annulation")} fond="clic" boutonFermer fermer={fermer}>
      <form class="modalCorps" onSubmit={soumettre}>
        <p>{resume}</p>
        <label class="champ">
          <span>{t("Motif de l'annulation")}</span>
          <input ref={champ} type="text" value={motif} onInput={(ev) => setMotif(ev.currentTarget.value)} />
        </label>
        <div class="modalActions">
          <button type="button" class="bouton" onClick={fermer}>
            {t('Fermer')}
          </button>
          <button type="submit" class="bouton danger" disabled={enCours}>
            {t('Annuler')}
          </button>
        </div>
      </form>
    </Dialogue>
  );
}
