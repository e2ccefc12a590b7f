// The analyses screen: the period, the four figures, the twelve months, the margin of each
// article with its CSV export, the best clients and the sales of each weekday, and the stock
// that no longer sells. The server computes every figure; a role that may not see costs gets no
// margin, and the screen shows "—" in their place.
import { useState } from 'preact/hooks';
import { demanderDocument } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { formaterDate, formaterMontant, formaterNombre } from '../../i18n/formats';
import { nomAffiche, t } from '../../i18n/traduire';
import { exporterCsv } from '../../impression/exporter-csv';
import type { ProprietesEcran } from '../types';
import { BarresJours, Histogramme } from './graphiques';
import type { DonneesAnalyses, MargeAffichee, PeriodeAnalyse } from './types';

const PERIODES: { valeur: PeriodeAnalyse; libelle: string }[] = [
  { valeur: 'mois', libelle: 'Ce mois' },
  { valeur: 'trimestre', libelle: 'Ce trimestre' },
  { valeur: 'annee', libelle: 'Cette année' },
  { valeur: 'annee-prec', libelle: "L'année dernière" },
];

const NOTE_COUTS =
  "Les ventes sans détail et les services n'ont pas de coût d'achat connu : leur coût est dans vos dépenses.";

function Figure(props: { libelle: string; valeur: string; ligne?: string; testId?: string }) {
  return (
    <div class="stat statFixe" data-testid={props.testId}>
      <span class="statLibelle">{props.libelle}</span>
      <strong class="statValeur">{props.valeur}</strong>
      {props.ligne !== undefined && <small class="statDetail">{props.ligne}</small>}
    </div>
  );
}

function Figures({ d }: { d: DonneesAnalyses }) {
  const s = d.stats;
  const marge = s.marge;
  return (
    <div class="statsLigne">
      <Figure
        libelle={t('Ventes')}
        valeur={formaterMontant(s.ventes)}
        ligne={t('{1} vente(s) · panier moyen {2}', { 1: formaterNombre(s.nombre), 2: formaterMontant(s.panierMoyen) })}
      />
      <Figure
        libelle={t('Marge brute')}
        testId="marge-brute"
        valeur={marge === undefined ? '—' : formaterMontant(marge)}
        ligne={
          s.pourcentMarge !== undefined && s.pourcentMarge !== null && s.ventes !== 0
            ? t('{1} % des ventes', { 1: formaterNombre(s.pourcentMarge) })
            : undefined
        }
      />
      <Figure
        libelle={t('Rotation du stock')}
        valeur={s.rotation === undefined ? '—' : formaterNombre(s.rotation)}
        ligne={
          s.rotation === undefined
            ? undefined
            : s.joursDeStock !== null && s.joursDeStock !== undefined
              ? t('{1} jours de stock au rythme actuel', { 1: formaterNombre(s.joursDeStock) })
              : t('pas de vente sur la période')
        }
      />
      <Figure
        libelle={t('Délai de paiement des clients')}
        valeur={t('{1} jours', { 1: formaterNombre(s.delaiPaiement) })}
        ligne={t('{1} à recevoir', { 1: formaterMontant(s.du) })}
      />
    </div>
  );
}

function libelleMarge(m: MargeAffichee): string {
  return m.sansDetail ? t(m.libelle) : nomAffiche(m.libelle);
}

function TableMarges({ d, exporter }: { d: DonneesAnalyses; exporter(): void }) {
  return (
    <section class="panel">
      <h2>{t('Marge par article')}</h2>
      {d.marges.length === 0 ? (
        <p class="vide">{t('Aucune vente sur la période.')}</p>
      ) : (
        <>
          <table class="tableDonnees">
            <thead>
              <tr>
                <th scope="col">{t('Article')}</th>
                <th scope="col" class="n">
                  {t('Ventes')}
                </th>
                <th scope="col" class="n">
                  {t('Marge')}
                </th>
                <th scope="col" class="n">
                  {t('%')}
                </th>
              </tr>
            </thead>
            <tbody>
              {d.marges.map((m) => (
                <tr key={m.cle} data-cle={m.cle}>
                  <td>
                    {libelleMarge(m)} <small>{`${formaterNombre(m.quantite)} ${t('vendu(s)')}`}</small>
                  </td>
                  <td class="n">{formaterMontant(m.ventes)}</td>
                  <td class={typeof m.marge === 'number' && m.marge < 0 ? 'n negatif' : 'n'}>
                    {typeof m.marge === 'number' ? formaterMontant(m.marge) : '—'}
                  </td>
                  <td class="n">{typeof m.pourcent === 'number' ? formaterNombre(m.pourcent) : '—'}</td>
                </tr>
              ))}
            </tbody>
          </table>
          <p class="noteAnalyses">{t(NOTE_COUTS)}</p>
          {d.voirMarges && (
            <button type="button" class="bouton secondary" onClick={exporter}>
              {t('Exporter (CSV)')}
            </button>
          )}
        </>
      )}
    </section>
  );
}

function Clients({ d }: { d: DonneesAnalyses }) {
  return (
    <section class="panel">
      <h2>{t('Meilleurs clients')}</h2>
      {d.clients.length === 0 ? (
        <p class="vide">{t('Aucune vente à un client nommé sur la période.')}</p>
      ) : (
        <table class="tableDonnees">
          <thead>
            <tr>
              <th scope="col">{t('Client')}</th>
              <th scope="col" class="n">
                {t('Achats')}
              </th>
              <th scope="col" class="n">
                {t('dont à crédit')}
              </th>
            </tr>
          </thead>
          <tbody>
            {d.clients.map((c) => (
              <tr key={c.clientId}>
                <td>
                  {c.nom === null ? '—' : c.nom} <small>{t('{1} vente(s)', { 1: formaterNombre(c.nombre) })}</small>
                </td>
                <td class="n">{formaterMontant(c.ventes)}</td>
                <td class="n">{formaterMontant(c.credit)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      <h3>{t('Ventes par jour de la semaine')}</h3>
      <BarresJours jours={d.parJour} />
    </section>
  );
}

function Dormants({ d }: { d: DonneesAnalyses }) {
  return (
    <section class="panel stockDormant">
      <h2>{t('Stock qui ne se vend pas (60 jours)')}</h2>
      {d.dormants.length === 0 ? (
        <p class="vide">{`✅ ${t('Tout le stock tourne.')}`}</p>
      ) : (
        <ul class="listeDormants">
          {d.dormants.map((a) => (
            <li key={a.articleId} data-article={a.articleId}>
              <span class="nomDormant">{nomAffiche(a.nom)}</span>
              <span class="quantiteDormant">{`${formaterNombre(a.quantite)} ${nomAffiche(a.unite)}`}</span>
              <small>
                {a.derniereVente === null
                  ? t('jamais vendu')
                  : t('dernière vente le {1}', { 1: formaterDate(a.derniereVente) })}
              </small>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

export function Analyses({ afficherMessage }: ProprietesEcran) {
  const [periode, setPeriode] = useState<PeriodeAnalyse>('mois');
  const { donnees, echecLecture } = useLectureEcran<DonneesAnalyses>('analyses', { periode }, [periode]);
  const exporter = () => {
    if (!donnees) return;
    void exporterCsv(
      `marges-${donnees.debut}.csv`,
      async () => (await demanderDocument<{ contenu: string }>('margesCsv', { periode })).contenu,
      afficherMessage,
    );
  };
  return (
    <div class="analyses">
      <div class="barreOutils" role="group" aria-label={t('Période')}>
        {PERIODES.map((p) => (
          <button
            key={p.valeur}
            type="button"
            class={p.valeur === periode ? 'bouton' : 'bouton secondary'}
            aria-pressed={p.valeur === periode}
            onClick={() => setPeriode(p.valeur)}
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
      {donnees && (
        <>
          <Figures d={donnees} />
          <section class="panel">
            <h2>{t('Ventes des 12 derniers mois')}</h2>
            <Histogramme mois={donnees.douzeMois} />
          </section>
          <div class="grilleEtats">
            <TableMarges d={donnees} exporter={exporter} />
            <Clients d={donnees} />
          </div>
          <Dormants d={donnees} />
        </>
      )}
    </div>
  );
}
