// The employees tab: the register with the advance each has still to repay, inactive employees
// struck through, and the button that opens the form.
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { libelleTypePaie, periodeDuMontant } from './libelles';
import type { Employe } from './types';

interface Proprietes {
  employes: Employe[];
  nouveau(): void;
  modifier(e: Employe): void;
}

export function OngletEmployes({ employes, nouveau, modifier }: Proprietes) {
  return (
    <section class="panel">
      <div class="barrePersonnel">
        <button type="button" class="bouton principal" onClick={nouveau}>
          <span aria-hidden="true">+ </span>
          {t('Nouvel employé')}
        </button>
        <p class="notePersonnel">{t('Les salaires ne sont visibles que par les personnes qui ont accès au module Personnel.')}</p>
      </div>
      {employes.length === 0 ? (
        <p class="videPersonnel">{t('Aucun employé enregistré.')}</p>
      ) : (
        <div class="defilementPersonnel">
          <table class="tablePersonnel">
            <thead>
              <tr>
                <th scope="col">{t('Employé')}</th>
                <th scope="col">{t('Poste')}</th>
                <th scope="col">{t('Paie')}</th>
                <th scope="col" class="n">
                  {t('Montant')}
                </th>
                <th scope="col" class="n">
                  {t('Avance à retenir')}
                </th>
                <th scope="col">
                  <span class="horsEcran">{t('Actions')}</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {employes.map((e) => (
                <tr key={e.id} class={e.actif ? undefined : 'inactif'}>
                  <td>
                    <strong>{e.nom}</strong>
                    <small class="detailEmploye">
                      {e.code}
                      {e.telephone !== '' && ` · ${e.telephone}`}
                    </small>
                  </td>
                  <td>{e.poste}</td>
                  <td>{libelleTypePaie(e.typePaie)}</td>
                  <td class="n">
                    {formaterMontant(e.montantBase)} / {periodeDuMontant(e)}
                  </td>
                  <td class="n" data-testid={`reste-avance-${e.nom}`}>
                    {e.resteAvance === 0 ? '—' : formaterMontant(e.resteAvance)}
                  </td>
                  <td class="actionsPersonnel">
                    <button type="button" class="bouton petit" onClick={() => modifier(e)}>
                      {t('Modifier')}
                    </button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </section>
  );
}
