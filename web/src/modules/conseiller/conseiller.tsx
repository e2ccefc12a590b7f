// The advisor screen: what the rules found in the figures, most urgent first, each card with the
// button that opens the module dealing with it. The list is computed once, when the screen is
// drawn.
import { useLectureEcran } from '../../commun/lecture-ecran';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import type { Conseil, DonneesConseiller } from './types';
import { valeursAffichees } from './valeurs';

const INTRODUCTION =
  'Le Conseiller KELVO lit vos chiffres (ventes, marges, stock, crédits, trésorerie) et signale ce qui mérite votre attention. Ce sont des repères calculés, pas des conseils professionnels : à vous de décider.';

const MARQUES: Readonly<Record<string, string>> = { urgent: '🔴', attention: '🟠', info: '🔵', bravo: '🟢' };

function Carte({ c, ouvrir }: { c: Conseil; ouvrir(module: string): void }) {
  return (
    <li class={`carteConseil ${c.niveau}`} data-testid={`conseil-${c.id}`}>
      <span class="iconeConseil" aria-hidden="true">
        {MARQUES[c.niveau] ?? MARQUES.info}
      </span>
      <div class="corpsConseil">
        <h3>{t(c.titre)}</h3>
        <p>{t(c.texte, valeursAffichees(c.valeurs))}</p>
      </div>
      {c.module !== 'dashboard' && (
        <button type="button" class="bouton secondary" onClick={() => ouvrir(c.module)}>
          {t('Voir')}
        </button>
      )}
    </li>
  );
}

export function Conseiller({ ouvrirModule }: ProprietesEcran) {
  const { donnees, echecLecture } = useLectureEcran<DonneesConseiller>('conseiller', undefined, []);
  return (
    <div class="conseiller">
      <section class="panel introConseiller">
        <p>{t(INTRODUCTION)}</p>
      </section>
      {echecLecture !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture}
        </p>
      )}
      {donnees && (
        <ul class="listeConseils">
          {donnees.conseils.map((c) => (
            <Carte key={c.id} c={c} ouvrir={ouvrirModule} />
          ))}
        </ul>
      )}
    </div>
  );
}
