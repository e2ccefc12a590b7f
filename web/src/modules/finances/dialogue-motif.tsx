// Asks the reason a money operation is cancelled, as for every cancellation of this screen.
import { executerAction } from '../../api';
import { DialogueMotifAnnulation } from '../../commun/dialogue-motif-annulation';
import { t } from '../../i18n/traduire';
import type { LigneFlux } from './types';

interface Proprietes {
  ligne: LigneFlux;
  fermer(): void;
  apresAnnulation(): void;
}

export function DialogueMotif({ ligne, fermer, apresAnnulation }: Proprietes) {
  return (
    <DialogueMotifAnnulation
      idTitre="titre-motif-annulation"
      surtitre={t('FINANCES')}
      resume={`${t(ligne.libelleNature)} ${ligne.reference}`}
      annuler={(motif) => executerAction('annulerOperation', { id: ligne.operationId, motif })}
      fermer={fermer}
      apresAnnulation={apresAnnulation}
    />
  );
}
