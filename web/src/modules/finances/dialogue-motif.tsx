// Asks the reason of a cancellation. An empty answer cancels nothing; the server's refusal is
// shown in an alert, as for every cancellation of this screen.
import { executerAction, messageDe } from '../../api';
import { Dialogue } from '../../commun/dialogue';
import { avertir } from '../../commun/messages';
import { useReponseMotif } from '../../commun/reponse-motif';
import { t } from '../../i18n/traduire';
import type { LigneFlux } from './types';

interface Proprietes {
  ligne: LigneFlux;
  fermer(): void;
  apresAnnulation(): void;
}

const ID_TITRE = 'titre-motif-annulation';

export function DialogueMotif({ ligne, fermer, apresAnnulation }: Proprietes) {
  const { motif, setMotif, enCours, champ, soumettre } = useReponseMotif(
    fermer,
    async (reponse) => {
      await executerAction('annulerOperation', { id: ligne.operationId, motif: reponse });
      apresAnnulation();
    },
    async (err) => {
      await avertir(t(messageDe(err)));
      fermer();
    },
  );

  return (
    <Dialogue idTitre={ID_TITRE} surtitre={t('FINANCES')} titre={t("Motif de l'annulation")} fond="clic" boutonFermer fermer={fermer}>
      <form class="modalCorps" onSubmit={soumettre}>
        <p>
          {t(ligne.libelleNature)} {ligne.reference}
        </p>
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
