// The alerts screen: one panel with the list the server computed, each line with its level,
// its message and a button opening the module that deals with it; or the line saying there is
// nothing to report. The list is read each time the screen is drawn: an alert leaves it as soon
// as its cause is settled.
import { useLectureEcran } from '../../commun/lecture-ecran';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import type { Alerte, DonneesAlertes } from './types';

function LigneAlerte({ alerte, ouvrir }: { alerte: Alerte; ouvrir(): void }) {
  const urgent = alerte.niveau === 'urgent';
  const idTexte = `texte-${alerte.id}`;
  return (
    <li class={urgent ? 'urgent' : 'attention'} data-testid={`alerte-${alerte.id}`}>
      <span class="marqueAlerte" aria-hidden="true">
        {urgent ? '🔴' : '🟠'}
      </span>
      <span class="texteAlerte" id={idTexte}>
        {alerte.texte}
      </span>
      <button type="button" class="bouton secondary" aria-describedby={idTexte} onClick={ouvrir}>
        {t('Voir')}
      </button>
    </li>
  );
}

export function Alertes({ ouvrirModule }: ProprietesEcran) {
  const { donnees, echecLecture } = useLectureEcran<DonneesAlertes>('alertes', undefined, []);
  const alertes = donnees && Array.isArray(donnees.alertes) ? donnees.alertes : null;
  return (
    <section class="panel ecranAlertes">
      {echecLecture !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture}
        </p>
      )}
      {alertes &&
        (alertes.length === 0 ? (
          <p class="rienASignaler" data-testid="rien-a-signaler">
            ✅{' '}
            {t(
              'Rien à signaler : aucun crédit en retard, aucune rupture de stock, aucune échéance proche, aucun document qui expire.',
            )}
          </p>
        ) : (
          <ul class="listeAlertes" aria-label={t('Alertes & échéances')}>
            {alertes.map((a) => (
              <LigneAlerte key={a.id} alerte={a} ouvrir={() => ouvrirModule(a.module)} />
            ))}
          </ul>
        ))}
    </section>
  );
}
