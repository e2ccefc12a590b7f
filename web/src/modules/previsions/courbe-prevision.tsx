// The chart of the three projections, stretched to the panel's width: the zero line when the
// prudent curve goes below 0, then favourable, prudent and forecast, drawn in that order so that
// the forecast stays on top.
import { t } from '../../i18n/traduire';
import { echelle, ordonnee, points } from './courbe';
import type { Projections } from './types';

export function Courbe({ p }: { p: Projections }) {
  const e = echelle(p.favorable, p.prudent, p.argentDisponible);
  const zero = ordonnee(0, e);
  return (
    <svg class="courbePrevision" role="img" aria-label={t('Courbe de trésorerie prévue')} viewBox="-2 -4 104 108" preserveAspectRatio="none">
      {e.bas < 0 && <line class="zero" x1="0" x2="100" y1={zero} y2={zero} vector-effect="non-scaling-stroke" />}
      <polyline class="favorable" points={points(p.favorable, e)} vector-effect="non-scaling-stroke" />
      <polyline class="prudent" points={points(p.prudent, e)} vector-effect="non-scaling-stroke" />
      <polyline class="prevu" points={points(p.prevu, e)} vector-effect="non-scaling-stroke" />
    </svg>
  );
}
