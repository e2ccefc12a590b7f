// The balance tab: one row per account met in the period's lines, then the totals.
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { DonneesComptabilite } from './types';

export function TableBalance({ donnees }: { donnees: DonneesComptabilite }) {
  if (donnees.balance.length === 0) {
    return <p class="videComptabilite">{t('Aucune écriture sur cette période.')}</p>;
  }
  const total = donnees.totalBalance;
  return (
    <table class="tableDonnees tableBalance">
      <thead>
        <tr>
          <th>{t('Compte')}</th>
          <th>{t('Intitulé')}</th>
          <th class="n">{t('Débit')}</th>
          <th class="n">{t('Crédit')}</th>
          <th class="n">{t('Solde')}</th>
        </tr>
      </thead>
      <tbody>
        {donnees.balance.map((b) => (
          <tr key={b.compte}>
            <td>
              <strong>{b.compte}</strong>
            </td>
            <td>{b.libelle ? t(b.libelle) : ''}</td>
            <td class="n">{formaterMontant(b.debit)}</td>
            <td class="n">{formaterMontant(b.credit)}</td>
            <td class="n" data-testid={`balance-${b.compte}`}>
              {formaterMontant(b.solde)}
            </td>
          </tr>
        ))}
      </tbody>
      <tfoot>
        <tr class="ligneTotal">
          <td colSpan={2}>{t('Total')}</td>
          <td class="n">{formaterMontant(total.debit)}</td>
          <td class="n">{formaterMontant(total.credit)}</td>
          <td class="n" data-testid="balance-total">
            {formaterMontant(total.solde)}
          </td>
        </tr>
      </tfoot>
    </table>
  );
}
