// The money panel, for roles that see margins: the money on the accounts in use and the
// month's profit.
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { Figure } from './figure';
import { ligneDesComptes } from './textes';
import type { PanneauArgent as Argent } from './types';

interface Proprietes {
  argent: Argent;
  /** what opens that module, nothing when the role cannot open it */
  lienVers(id: string): (() => void) | undefined;
}

export function PanneauArgent({ argent, lienVers }: Proprietes) {
  return (
    <section class="panel panneauArgent">
      <div class="statsLigne">
        <Figure
          libelle={t('Argent disponible')}
          valeur={formaterMontant(argent.disponible)}
          ligne={ligneDesComptes(argent.comptes)}
          ouvrir={lienVers('finances')}
        />
        <Figure
          libelle={t('Bénéfice du mois')}
          valeur={formaterMontant(argent.benefice)}
          ligne={t('ventes {1} · dépenses {2}', {
            1: formaterMontant(argent.ventes),
            2: formaterMontant(argent.depenses),
          })}
          alerte={argent.benefice < 0}
          testId="benefice-mois"
          ouvrir={lienVers('finances')}
        />
      </div>
    </section>
  );
}
