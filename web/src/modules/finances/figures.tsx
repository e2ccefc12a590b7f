// The row of four figures and the panel that shows how the profit is made up. Every number is
// the server's; this only lays them out.
import { useState } from 'preact/hooks';
import { formaterMontant, formaterMontantSigne } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { DonneesFinances, LigneBenefice } from './types';

const NOTE_BENEFICE =
  'Les retraits et apports personnels, les achats de marchandises et les remboursements de crédit ne changent pas le bénéfice : seul l\'argent qui coûte ou rapporte vraiment à l\'entreprise compte.';

function LigneDetail({ ligne }: { ligne: LigneBenefice }) {
  const total = ligne.cle === 'benefice';
  return (
    <tr class={total ? 'totalBenefice' : undefined} data-testid={ligne.cle === 'depenses' ? 'depenses' : undefined}>
      <td class="signeBenefice" aria-hidden="true">
        {total ? '' : ligne.signe}
      </td>
      <td>{t(ligne.libelle)}</td>
      <td class={ligne.montant < 0 ? 'n negatif' : 'n'}>{formaterMontant(ligne.montant)}</td>
    </tr>
  );
}

export function Figures({ donnees }: { donnees: DonneesFinances }) {
  const [detail, setDetail] = useState(false);
  const benefice = donnees.benefice.benefice;
  return (
    <>
      <div class="figuresFinances">
        <div class="figureFinances">
          <span class="etiquetteFigure">{t('Argent disponible (tous les comptes)')}</span>
          <strong data-testid="tresorerie" class={donnees.tresorerie < 0 ? 'negatif' : undefined}>
            {formaterMontant(donnees.tresorerie)}
          </strong>
        </div>
        <div class="figureFinances entree">
          <span class="etiquetteFigure">{t('Argent entré')}</span>
          <strong data-testid="entrees">{formaterMontantSigne(donnees.entrees)}</strong>
        </div>
        <div class="figureFinances sortie">
          <span class="etiquetteFigure">{t('Argent sorti')}</span>
          <strong data-testid="sorties">{formaterMontantSigne(-donnees.sorties)}</strong>
        </div>
        <button
          type="button"
          class={benefice < 0 ? 'figureFinances boutonBenefice negatif' : 'figureFinances boutonBenefice'}
          aria-expanded={detail}
          onClick={() => setDetail(!detail)}
        >
          <span class="etiquetteFigure">{t('Bénéfice')}</span>
          <strong data-testid="benefice">{formaterMontant(benefice)}</strong>
          <small>{t(detail ? 'masquer le détail' : 'voir le détail')}</small>
        </button>
      </div>
      {detail && (
        <section class="detailBenefice" aria-labelledby="titre-detail-benefice">
          <h3 id="titre-detail-benefice">{t('Comment est calculé le bénéfice')}</h3>
          <table>
            <tbody>
              {donnees.benefice.lignes.map((l) => (
                <LigneDetail key={l.cle} ligne={l} />
              ))}
            </tbody>
          </table>
          <p class="noteBenefice">{t(NOTE_BENEFICE)}</p>
        </section>
      )}
    </>
  );
}
