// The SYSCOHADA statements screen: a period, its four key figures, the notice with the printout,
// then the income statement, the balance sheet and the cash flows. Every figure comes from the
// server.
import { useState } from 'preact/hooks';
import { demanderDocument, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { avertir } from '../../commun/messages';
import { formaterMontant } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import { ouvrirDocument } from '../../impression/ouvrir-document';
import type { ProprietesEcran } from '../types';
import { PanneauBilan, PanneauCompteDeResultat, PanneauFlux } from './panneaux-etats';
import type { ClePeriode, DonneesEtats, PageImprimable } from './types';

const PERIODES: readonly { cle: ClePeriode; libelle: string }[] = [
  { cle: 'mois', libelle: 'Ce mois' },
  { cle: 'trimestre', libelle: 'Ce trimestre' },
  { cle: 'annee', libelle: 'Cette année' },
  { cle: 'annee-prec', libelle: "L'année dernière" },
];

const AVERTISSEMENT =
  'Document de gestion préparatoire, établi selon la présentation SYSCOHADA. À faire valider par un comptable.';

interface Chiffre {
  libelle: string;
  testid: string;
  valeur: number;
  signalerNegatif: boolean;
}

function Chiffres({ donnees }: { donnees: DonneesEtats }) {
  const c = donnees.chiffres;
  const liste: Chiffre[] = [
    { libelle: 'Résultat net', testid: 'resultat-net', valeur: c.resultatNet, signalerNegatif: true },
    { libelle: 'Fonds de roulement (FR)', testid: 'fr', valeur: c.fondsRoulement, signalerNegatif: false },
    {
      libelle: 'Besoin en fonds de roulement (BFR)',
      testid: 'bfr',
      valeur: c.besoinFondsRoulement,
      signalerNegatif: false,
    },
    {
      libelle: 'Trésorerie nette = FR − BFR',
      testid: 'tresorerie-nette',
      valeur: c.tresorerieNette,
      signalerNegatif: true,
    },
  ];
  return (
    <div class="chiffresEtats">
      {liste.map((x) => {
        const negatif = x.signalerNegatif && x.valeur < 0;
        return (
          <div key={x.testid} class={negatif ? 'chiffreEtat negatif' : 'chiffreEtat'}>
            <span class="etiquetteStat">{t(x.libelle)}</span>
            <strong data-testid={x.testid} data-negatif={negatif ? 'oui' : undefined}>
              {formaterMontant(x.valeur)}
            </strong>
          </div>
        );
      })}
    </div>
  );
}

export function Syscohada({ afficherMessage }: ProprietesEcran) {
  const [periode, setPeriode] = useState<ClePeriode>('annee');
  const [impression, setImpression] = useState(false);
  const { donnees, echecLecture } = useLectureEcran<DonneesEtats>('syscohada', { periode }, [periode]);

  const imprimer = async () => {
    setImpression(true);
    try {
      const page = await demanderDocument<PageImprimable>('etatsFinanciers', { periode });
      await ouvrirDocument(page.html, page.reference, page.kind);
      afficherMessage(t('États financiers prêts à imprimer'));
    } catch (e) {
      await avertir(t(messageDe(e)));
    } finally {
      setImpression(false);
    }
  };

  return (
    <div class="syscohada">
      <section class="panel">
        <div class="barrePeriodes" role="group" aria-label={t('Période')}>
          {PERIODES.map((p) => (
            <button
              key={p.cle}
              type="button"
              class={p.cle === periode ? 'bouton' : 'bouton secondaire'}
              aria-pressed={p.cle === periode}
              onClick={() => setPeriode(p.cle)}
            >
              {t(p.libelle)}
            </button>
          ))}
        </div>
        {echecLecture !== null && (
          <p class="erreurStockage" role="alert">
            {echecLecture}
          </p>
        )}
        {donnees && <Chiffres donnees={donnees} />}
      </section>

      <section class="panel avisEtats">
        <p>{t(AVERTISSEMENT)}</p>
        <button type="button" class="bouton principal" disabled={impression} onClick={() => void imprimer()}>
          {t('Imprimer les états')}
        </button>
      </section>

      {donnees && (
        <>
          <PanneauCompteDeResultat lignes={donnees.compteDeResultat} />
          <PanneauBilan donnees={donnees} />
          <PanneauFlux lignes={donnees.flux} />
        </>
      )}
    </div>
  );
}
