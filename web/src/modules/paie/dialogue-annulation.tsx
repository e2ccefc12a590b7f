// Asks the reason a payslip is cancelled.
import { executerAction } from '../../api';
import { DialogueMotifAnnulation } from '../../commun/dialogue-motif-annulation';
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { LignePaie } from './types';

interface Proprietes {
  ligne: LignePaie;
  fermer(): void;
  apresAnnulation(): void;
}

export function DialogueAnnulation({ ligne, fermer, apresAnnulation }: Proprietes) {
  return (
    <DialogueMotifAnnulation
      idTitre="titre-annulation-bulletin"
      surtitre={t('PAIE')}
      resume={`${ligne.numero} · ${ligne.nom} · ${formaterMontant(ligne.net)}`}
      annuler={(motif) => executerAction('annulerBulletin', { id: ligne.bulletinId, motif })}
      fermer={fermer}
      apresAnnulation={apresAnnulation}
    />
  );
}
