// The month chooser of the team screens: "‹" and "›" around the month written out.
import { formaterMois } from '../i18n/formats';
import { t } from '../i18n/traduire';

/** The month before or after YYYY-MM. */
export function moisVoisin(mois: string, decalage: number): string {
  const [annee, m] = mois.split('-').map(Number);
  const rang = annee * 12 + (m - 1) + decalage;
  return `${Math.floor(rang / 12)}-${String((rang % 12) + 1).padStart(2, '0')}`;
}

export function ChoixMois({ mois, changer }: { mois: string; changer(m: string): void }) {
  return (
    <div class="choixMois" role="group" aria-label={t('Mois')}>
      <button type="button" class="bouton secondaire" aria-label={t('Mois précédent')} onClick={() => changer(moisVoisin(mois, -1))}>
        ‹
      </button>
      <strong class="moisAffiche">{formaterMois(mois)}</strong>
      <button type="button" class="bouton secondaire" aria-label={t('Mois suivant')} onClick={() => changer(moisVoisin(mois, 1))}>
        ›
      </button>
    </div>
  );
}
