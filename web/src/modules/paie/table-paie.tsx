// The month's rows: the live pay of each unpaid employee, with its bonus field and absence box,
// and the stored payslip of each paid one. A row's buttons stand under the employee's name, so
// that the eight columns of amounts fit a small window. Every amount is the server's.
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { LignePaie } from './types';

interface Proprietes {
  lignes: LignePaie[];
  primes: Readonly<Record<string, string>>;
  /** the boxes as ticked, shown at once while the rows are computed again */
  retenir: Readonly<Record<string, boolean>>;
  changerPrimes(employeId: string, texte: string): void;
  changerRetenir(employeId: string, retenir: boolean): void;
  peutAnnuler: boolean;
  enCours: string | null;
  payer(ligne: LignePaie): void;
  apercu(ligne: LignePaie): void;
  bulletin(ligne: LignePaie): void;
  annuler(ligne: LignePaie): void;
}

function montant(x: number) {
  return <td class="n">{formaterMontant(x)}</td>;
}

function Actions({ ligne, peutAnnuler, enCours, payer, apercu, bulletin, annuler }: Omit<Proprietes, 'lignes' | 'primes' | 'retenir' | 'changerPrimes' | 'changerRetenir'> & { ligne: LignePaie }) {
  const occupe = enCours === ligne.employeId;
  if (ligne.paye) {
    return (
      <div class="actionsPaie">
          <span class="badgePaye">{t('Payé')}</span>
        <button type="button" class="bouton petit" onClick={() => bulletin(ligne)}>
          {t('Bulletin')}
        </button>
        {peutAnnuler && (
          <button type="button" class="bouton petit danger" onClick={() => annuler(ligne)}>
            {t('Annuler')}
          </button>
        )}
      </div>
    );
  }
  return (
    <div class="actionsPaie">
      <button type="button" class="bouton petit secondaire" onClick={() => apercu(ligne)}>
        {t('Aperçu')}
      </button>
      <button type="button" class="bouton petit" disabled={!ligne.payable || occupe} onClick={() => payer(ligne)}>
        {t('Payer')}
      </button>
    </div>
  );
}

export function TablePaie(p: Proprietes) {
  return (
    <div class="tableDefilante">
      <table class="tablePaie">
        <thead>
          <tr>
            <th scope="col">{t('Employé')}</th>
            <th scope="col" class="n">
              {t('Base')}
            </th>
            <th scope="col" class="n">
              {t('Primes')}
            </th>
            <th scope="col" class="n">
              {t('Brut')}
            </th>
            <th scope="col" class="n">
              {t('Cotisation')}
            </th>
            <th scope="col" class="n">
              {t('Impôt')}
            </th>
            <th scope="col" class="n">
              {t('Avance retenue')}
            </th>
            <th scope="col" class="n">
              {t('Net à payer')}
            </th>
          </tr>
        </thead>
        <tbody>
          {p.lignes.map((l) => (
            <tr key={l.employeId} data-testid={`paie-${l.nom}`}>
              <td>
                <div class="nomPaie">{l.nom}</div>
                <small class="detailPaie">{l.detailAffiche}</small>
                {l.montrerRetenir && (
                  <label class="retenirAbsences">
                    <input
                      type="checkbox"
                      checked={p.retenir[l.employeId] ?? l.retenirAbsences}
                      onChange={(e) => p.changerRetenir(l.employeId, e.currentTarget.checked)}
                    />
                    <span>{t('retenir les absences')}</span>
                  </label>
                )}
                <Actions ligne={l} {...p} />
              </td>
              {montant(l.base)}
              <td class="n">
                {l.paye ? (
                  formaterMontant(l.primes)
                ) : (
                  <input
                    class="champPrimes"
                    type="number"
                    min="0"
                    step="1"
                    aria-label={t('Primes de {1}', { 1: l.nom })}
                    value={p.primes[l.employeId] ?? ''}
                    onInput={(e) => p.changerPrimes(l.employeId, e.currentTarget.value)}
                  />
                )}
              </td>
              {montant(l.brut)}
              {montant(l.cnssSalarie)}
              {montant(l.impot)}
              <td class="n">{l.avanceDeduite === 0 ? '—' : formaterMontant(l.avanceDeduite)}</td>
              <td class="n">
                <strong data-testid={`net-${l.nom}`}>{formaterMontant(l.net)}</strong>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
