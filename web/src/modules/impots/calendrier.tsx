// "Calendrier des impôts": each period of the ticked obligations with its deadline, estimate and
// state, sorted by deadline as the server sent them. "Payer" shows only for a period that is
// neither paid nor running.
import { formaterDate, formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { LigneCalendrier } from './types';

interface Proprietes {
  lignes: LigneCalendrier[];
  payer(ligne: LigneCalendrier): void;
}

function Etat({ l }: { l: LigneCalendrier }) {
  const texte = l.etat === 'paye' ? t('Payé : {1}', { 1: formaterMontant(l.montantPaye) }) : t(l.libelleEtat);
  return <span class={`etatImpot ${l.etat}`}>{texte}</span>;
}

export function Calendrier({ lignes, payer }: Proprietes) {
  return (
    <section class="panel" aria-labelledby="titre-calendrier-impots">
      <h2 id="titre-calendrier-impots">{t('Calendrier des impôts')}</h2>
      {lignes.length === 0 ? (
        <p class="videImpots">{t('Cochez ci-dessous les impôts qui concernent votre entreprise pour voir les dates limites.')}</p>
      ) : (
        <div class="defilementImpots">
          <table class="tableImpots">
            <thead>
              <tr>
                <th>{t('Impôt')}</th>
                <th>{t('Période')}</th>
                <th>{t('Date limite')}</th>
                <th class="n">{t('Estimation')}</th>
                <th>{t('État')}</th>
                <th>
                  <span class="horsEcran">{t('Actions')}</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {lignes.map((l) => (
                <tr key={`${l.obligationId}-${l.periode}`} data-testid={`impot-${l.obligationId}-${l.periode}`}>
                  <td>{t(l.nom)}</td>
                  <td class="periodeImpot">
                    {l.periode}
                    {l.enCours && <small>{` (${t('en cours')})`}</small>}
                  </td>
                  <td>{formaterDate(l.echeance)}</td>
                  <td class="n">{formaterMontant(l.estimation)}</td>
                  <td>
                    <Etat l={l} />
                  </td>
                  <td class="actionsImpot">
                    {l.payable && (
                      <button type="button" class="bouton petit" onClick={() => payer(l)}>
                        {t('Payer')}
                      </button>
                    )}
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
