// The advances tab: the button that opens the form while an employee is active, and the latest
// advances with how each is repaid.
import { formaterDate, formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { Avance } from './types';

interface Proprietes {
  avances: Avance[];
  peutDonner: boolean;
  donner(): void;
}

function remboursement(a: Avance): string {
  return a.mode === 'tranches' ? t('{1} par paie', { 1: formaterMontant(a.tranche) }) : t('En une fois sur la prochaine paie');
}

export function OngletAvances({ avances, peutDonner, donner }: Proprietes) {
  return (
    <section class="panel">
      <div class="barrePersonnel">
        <button type="button" class="bouton principal" disabled={!peutDonner} onClick={donner}>
          <span aria-hidden="true">+ </span>
          {t('Donner une avance')}
        </button>
      </div>
      {avances.length === 0 ? (
        <p class="videPersonnel">{t('Aucune avance.')}</p>
      ) : (
        <div class="defilementPersonnel">
          <table class="tablePersonnel">
            <thead>
              <tr>
                <th scope="col">{t('Numéro')}</th>
                <th scope="col">{t('Date')}</th>
                <th scope="col">{t('Employé')}</th>
                <th scope="col" class="n">
                  {t('Montant')}
                </th>
                <th scope="col">{t('Remboursement')}</th>
              </tr>
            </thead>
            <tbody>
              {avances.map((a) => (
                <tr key={a.id}>
                  <td>{a.numero}</td>
                  <td>{formaterDate(a.date)}</td>
                  <td>{a.nom}</td>
                  <td class="n">{formaterMontant(a.montant)}</td>
                  <td>{remboursement(a)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
      <p class="notePersonnel">
        {t("Une avance sort de la caisse mais n'est pas une dépense : c'est de l'argent que l'employé rembourse sur ses prochains salaires.")}
      </p>
    </section>
  );
}
