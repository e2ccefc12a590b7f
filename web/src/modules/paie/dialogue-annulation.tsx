// Asks the reason a payslip is cancelled. An empty answer cancels nothing; a refusal is shown in
// an alert.
import { executerAction, messageDe } from '../../api';
import { Dialogue } from '../../commun/dialogue';
import { avertir } from '../../commun/messages';
import { useReponseMotif } from '../../commun/reponse-motif';
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { LignePaie } from './types';

interface Proprietes {
  ligne: LignePaie;
  fermer(): void;
  apresAnnulation(): void;
}

const ID_TITRE = 'titre-annulation-bulletin';

export function DialogueAnnulation({ ligne, fermer, apresAnnulation }: Proprietes) {
  const { motif, setMotif, enCours, champ, soumettre } = useReponseMotif(
    fermer,
    async (reponse) => {
      await executerAction('annulerBulletin', { id: ligne.bulletinId, motif: reponse });
      apresAnnulation();
    },
    async (err) => {
      await avertir(t(messageDe(err)));
      fermer();
    },
  );

  return (
    <Dialogue idTitre={ID_TITRE} surtitre={t('PAIE')} titre={t("Motif de l'annulation")} fond="clic" boutonFermer fermer={fermer}>
      <form class="modalCorps" onSubmit={soumettre}>
        <p>
          {ligne.numero} · {ligne.nom} · {formaterMontant(ligne.net)}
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
