// The month's four figures, over its paid payslips.
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { TotauxPaie } from './types';

export function FiguresPaie({ totaux }: { totaux: TotauxPaie }) {
  return (
    <section class="figuresPaie" aria-label={t('Totaux du mois')}>
      <div class="figurePaie">
        <span class="etiquetteFigure">{t('Masse salariale (brut)')}</span>
        <strong data-testid="masse-salariale">{formaterMontant(totaux.brut)}</strong>
        <small>{t('{1} salaire(s) payé(s)', { 1: totaux.nombre })}</small>
      </div>
      <div class="figurePaie">
        <span class="etiquetteFigure">{t('Charges patronales')}</span>
        <strong>{formaterMontant(totaux.chargesPatronales)}</strong>
      </div>
      <div class="figurePaie">
        <span class="etiquetteFigure">{t("Coût total pour l'entreprise")}</span>
        <strong data-testid="cout-total-paie">{formaterMontant(totaux.coutTotal)}</strong>
      </div>
      <div class="figurePaie">
        <span class="etiquetteFigure">{t('À reverser (CNSS et impôt)')}</span>
        <strong data-testid="a-reverser">{formaterMontant(totaux.aReverser)}</strong>
        <small>{t('à payer dans Impôts & échéances')}</small>
      </div>
    </section>
  );
}
