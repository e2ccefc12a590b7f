// The three statements of the screen: income statement, balance sheet and cash flows, drawn from
// the rows the server computed.
import { formaterDate, formaterMontant } from '../../i18n/formats';
import { t, tDans } from '../../i18n/traduire';
import type { DonneesEtats, LigneCompteResultat, LigneEtat } from './types';

function Montant({ valeur, signalerNegatif }: { valeur: number; signalerNegatif: boolean }) {
  const negatif = signalerNegatif && valeur < 0;
  return <td class={negatif ? 'n negatif' : 'n'}>{formaterMontant(valeur)}</td>;
}

function LigneResultat({ ligne }: { ligne: LigneCompteResultat }) {
  const sousTotal = ligne.sorte === 'sous-total';
  return (
    <tr class={sousTotal ? 'ligneTotal' : undefined} data-sorte={ligne.sorte}>
      <td>{t(ligne.libelle)}</td>
      <Montant valeur={ligne.valeur} signalerNegatif={sousTotal} />
    </tr>
  );
}

function Lignes({ lignes }: { lignes: readonly LigneEtat[] }) {
  return (
    <>
      {lignes.map((l) => (
        <tr key={l.libelle} class={l.total ? 'ligneTotal' : undefined}>
          <td>{t(l.libelle)}</td>
          <td class="n">{formaterMontant(l.valeur)}</td>
        </tr>
      ))}
    </>
  );
}

export function PanneauCompteDeResultat({ lignes }: { lignes: readonly LigneCompteResultat[] }) {
  return (
    <section class="panel etatSyscohada compteDeResultat" aria-labelledby="titre-compte-resultat">
      <h2 id="titre-compte-resultat">{t('Compte de résultat')}</h2>
      <table class="tableEtat">
        <tbody>
          {lignes.map((l) => (
            <LigneResultat key={l.champ} ligne={l} />
          ))}
        </tbody>
      </table>
    </section>
  );
}

export function PanneauBilan({ donnees }: { donnees: DonneesEtats }) {
  const { bilan, periode } = donnees;
  return (
    <section class="panel etatSyscohada bilan" aria-labelledby="titre-bilan">
      <h2 id="titre-bilan">{t('Bilan au {1}', { 1: formaterDate(periode.jourBilan) })}</h2>
      <div class="tablesBilan">
        <table class="tableEtat" aria-label={tDans('bilan', 'Actif')}>
          <thead>
            <tr>
              <th colSpan={2}>{tDans('bilan', 'Actif')}</th>
            </tr>
          </thead>
          <tbody>
            <Lignes lignes={bilan.actif} />
          </tbody>
        </table>
        <table class="tableEtat" aria-label={t('Passif')}>
          <thead>
            <tr>
              <th colSpan={2}>{t('Passif')}</th>
            </tr>
          </thead>
          <tbody>
            <Lignes lignes={bilan.passif} />
          </tbody>
        </table>
      </div>
      <p class={bilan.equilibre ? 'badgeBilan equilibre' : 'badgeBilan desequilibre'} data-testid="bilan-equilibre">
        {bilan.equilibre ? t('Bilan équilibré : actif = passif') : t('Bilan déséquilibré')}
      </p>
    </section>
  );
}

export function PanneauFlux({ lignes }: { lignes: readonly LigneEtat[] }) {
  return (
    <section class="panel etatSyscohada fluxTresorerie" aria-labelledby="titre-flux">
      <h2 id="titre-flux">{t('Flux de trésorerie')}</h2>
      <table class="tableEtat">
        <tbody>
          <Lignes lignes={lignes} />
        </tbody>
      </table>
      <p class="noteEtats">
        {t(
          'Les immobilisations (matériel, véhicules) et leurs amortissements ne sont pas encore suivis : ils seront ajoutés par votre comptable.',
        )}
      </p>
    </section>
  );
}
