// The two charts of the analyses screen: the twelve months as SVG columns, each with its tooltip
// and its amount above the bar, and the sales of each weekday as horizontal bars. Both scale to
// the largest value, counted as at least 1 so that an empty year draws flat columns.
import { formaterMontant, localeCourante, nomCourtDuJour, nomCourtDuMois } from '../../i18n/formats';
import { t } from '../../i18n/traduire';

const LARGEUR = 720;
const HAUTEUR = 210;
const HAUT = 24; // room for the amount above the tallest bar
const BAS = 26; // room for the month's name
const COLONNE = LARGEUR / 12;
const BARRE = 38;

function nomDuMois(mois: string): string {
  const lu = /^(\d{4})-(\d{2})$/.exec(mois);
  if (!lu) return mois;
  return nomCourtDuMois(Number(lu[2])) || mois;
}

function montantCourt(x: number): string {
  return new Intl.NumberFormat(localeCourante(), { notation: 'compact', maximumFractionDigits: 1 }).format(x);
}

export function Histogramme({ mois }: { mois: { mois: string; ventes: number }[] }) {
  const plus = Math.max(1, ...mois.map((m) => m.ventes));
  const zone = HAUTEUR - HAUT - BAS;
  return (
    <svg
      class="histogramme"
      viewBox={`0 0 ${LARGEUR} ${HAUTEUR}`}
      role="img"
      aria-label={t('Ventes des 12 derniers mois')}
      preserveAspectRatio="xMidYMid meet"
    >
      <line class="axe" x1={0} x2={LARGEUR} y1={HAUTEUR - BAS} y2={HAUTEUR - BAS} />
      {mois.map((m, i) => {
        const hauteur = Math.max(0, (m.ventes / plus) * zone);
        const x = i * COLONNE + (COLONNE - BARRE) / 2;
        const y = HAUTEUR - BAS - hauteur;
        return (
          <g key={m.mois} class="colonne" data-mois={m.mois}>
            <title>{`${m.mois} : ${formaterMontant(m.ventes)}`}</title>
            <rect class="fondColonne" x={i * COLONNE + 2} y={HAUT - 4} width={COLONNE - 4} height={zone + 4} />
            <rect class="barre" x={x} y={y} width={BARRE} height={hauteur} rx={3} />
            {m.ventes > 0 && (
              <text class="valeurColonne" x={i * COLONNE + COLONNE / 2} y={y - 6} text-anchor="middle">
                {montantCourt(m.ventes)}
              </text>
            )}
            <text class="moisColonne" x={i * COLONNE + COLONNE / 2} y={HAUTEUR - 8} text-anchor="middle">
              {nomDuMois(m.mois)}
            </text>
          </g>
        );
      })}
    </svg>
  );
}

function nomDuJour(indice: number): string {
  // The bars run Monday to Sunday; the names are counted from Sunday.
  return nomCourtDuJour((indice + 1) % 7);
}

export function BarresJours({ jours }: { jours: number[] }) {
  const plus = Math.max(1, ...jours);
  return (
    <div class="barresJours">
      {jours.map((montant, i) => (
        <div key={i} class="barreTop" data-jour={i}>
          <span class="barreLibelle">{nomDuJour(i)}</span>
          <span class="barreFond">
            <span class="barreRemplie" style={{ width: `${Math.max(2, (montant / plus) * 100)}%` }} />
          </span>
          <span class="barreMontant">{formaterMontant(montant)}</span>
        </div>
      ))}
    </div>
  );
}
