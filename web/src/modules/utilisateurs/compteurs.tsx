// The three counters of the users screen, as the server counted them over the whole list.
import { t } from '../../i18n/traduire';
import type { DonneesUtilisateurs } from './types';

export function Compteurs({ compteurs }: { compteurs: DonneesUtilisateurs['compteurs'] }) {
  const cases: [string, number][] = [
    [t('Utilisateurs enregistrés'), compteurs.enregistres],
    [t('Comptes actifs'), compteurs.actifs],
    [t('Profils administrateurs'), compteurs.administrateurs],
  ];
  return (
    <dl class="compteursUtilisateurs">
      {cases.map(([libelle, valeur]) => (
        <div key={libelle} class="compteur">
          <dt>{libelle}</dt>
          <dd>{valeur}</dd>
        </div>
      ))}
    </dl>
  );
}
