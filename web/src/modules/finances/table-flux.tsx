// The money movements of the period, newest first as the server sent them (at most 300). The
// cancel button shows where the server allows it and the role holds the right to cancel.
import { formaterDate, formaterMontantSigne } from '../../i18n/formats';
import { nomAffiche, t } from '../../i18n/traduire';
import type { LigneFlux } from './types';

interface Proprietes {
  flux: LigneFlux[];
  peutAnnuler: boolean;
  annuler(ligne: LigneFlux): void;
}

function Ligne({ f, peutAnnuler, annuler }: { f: LigneFlux; peutAnnuler: boolean; annuler(): void }) {
  return (
    <tr data-flux={f.id}>
      <td>{formaterDate(f.date)}</td>
      <td>{t(f.libelleNature)}</td>
      <td>
        {f.afficherLibelle && <span>{f.libelle} </span>}
        {f.reference && <small class="referenceFlux">{f.reference}</small>}
      </td>
      <td>{nomAffiche(f.nomCompte)}</td>
      <td class={f.montant < 0 ? 'n montantSortie' : 'n montantEntree'}>{formaterMontantSigne(f.montant)}</td>
      <td>
        {peutAnnuler && f.annulable && (
          <button type="button" class="bouton danger petit" onClick={annuler}>
            {t('Annuler')}
          </button>
        )}
      </td>
    </tr>
  );
}

export function TableFlux({ flux, peutAnnuler, annuler }: Proprietes) {
  if (flux.length === 0) return <p class="videFinances">{t('Aucun mouvement d\'argent sur cette période.')}</p>;
  return (
    <table class="tableDonnees tableFlux">
      <thead>
        <tr>
          <th>{t('Date')}</th>
          <th>{t('Nature')}</th>
          <th>{t('Libellé')}</th>
          <th>{t('Compte')}</th>
          <th class="n">{t('Montant')}</th>
          <th>
            <span class="horsEcran">{t('Actions')}</span>
          </th>
        </tr>
      </thead>
      <tbody>
        {flux.map((f) => (
          <Ligne key={f.id} f={f} peutAnnuler={peutAnnuler} annuler={() => annuler(f)} />
        ))}
      </tbody>
    </table>
  );
}
