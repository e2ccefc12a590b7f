// The journal tab: the period's lines as the server sends them (at most 500, in journal order or
// sorted over all of them by the column asked for), then the totals of all the period's lines.
// Titles and labels are shown in the interface language.
import { EnteteTriable, type EtatTri } from '../../commun/tri';
import { formaterDate, formaterMontant, formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { DonneesComptabilite, LigneJournal } from './types';

/** An amount cell: empty for 0, so debits and credits stand apart. */
export function montantOuVide(x: number): string {
  return x === 0 ? '' : formaterMontant(x);
}

function Ligne({ l }: { l: LigneJournal }) {
  return (
    <tr>
      <td>{formaterDate(l.date)}</td>
      <td>{l.journal}</td>
      <td>{l.piece}</td>
      <td title={l.intituleExact ? t(l.intituleExact) : undefined}>
        <strong>{l.compte}</strong>
        {l.intitule && (
          <>
            <br />
            <small>{t(l.intitule)}</small>
          </>
        )}
      </td>
      <td>{t(l.libelle)}</td>
      <td class="n">{montantOuVide(l.debit)}</td>
      <td class="n">{montantOuVide(l.credit)}</td>
    </tr>
  );
}

interface Proprietes {
  donnees: DonneesComptabilite;
  tri: EtatTri;
  trier(tri: EtatTri): void;
}

export function TableJournal({ donnees, tri, trier }: Proprietes) {
  const entete = { tri, changer: trier };
  if (donnees.nombreLignes === 0) {
    return <p class="videComptabilite">{t('Aucune écriture sur cette période.')}</p>;
  }
  return (
    <>
      {donnees.nombreLignes > donnees.lignes.length && (
        <p class="noteComptabilite">
          {t("Seules les {1} premières lignes sont affichées sur {2} ; l'export les contient toutes.", {
            1: formaterNombre(donnees.lignes.length),
            2: formaterNombre(donnees.nombreLignes),
          })}
        </p>
      )}
      <table class="tableDonnees tableJournal">
        <thead>
          <tr>
            <EnteteTriable cle="date" {...entete}>
              {t('Date')}
            </EnteteTriable>
            <EnteteTriable cle="journal" {...entete}>
              {t('Journal')}
            </EnteteTriable>
            <EnteteTriable cle="piece" {...entete}>
              {t('Pièce')}
            </EnteteTriable>
            <EnteteTriable cle="compte" {...entete}>
              {t('Compte')}
            </EnteteTriable>
            <th>{t('Libellé')}</th>
            <EnteteTriable cle="debit" classe="n" {...entete}>
              {t('Débit')}
            </EnteteTriable>
            <EnteteTriable cle="credit" classe="n" {...entete}>
              {t('Crédit')}
            </EnteteTriable>
          </tr>
        </thead>
        <tbody>
          {donnees.lignes.map((l, i) => (
            <Ligne key={i} l={l} />
          ))}
        </tbody>
        <tfoot>
          <tr class="ligneTotal">
            <td colSpan={5}>{t('Total')}</td>
            <td class="n" data-testid="total-debit">
              {formaterMontant(donnees.totalDebit)}
            </td>
            <td class="n" data-testid="total-credit">
              {formaterMontant(donnees.totalCredit)}
            </td>
          </tr>
        </tfoot>
      </table>
    </>
  );
}
