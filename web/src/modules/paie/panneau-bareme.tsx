// The pay scale panel: the contribution rates, the ceiling, the working days and the tax bands,
// every value editable; what is typed applies at once to the rows, saved or not.
import { formaterDate } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { Bareme, BaremeSaisi } from './types';

interface Proprietes {
  bareme: Bareme;
  saisi: BaremeSaisi;
  changer(saisi: BaremeSaisi): void;
  erreur: string | null;
  enCours: boolean;
  enregistrer(): void;
}

type Champ = 'cnssSalarie' | 'cnssEmployeur' | 'plafondCnss' | 'joursOuvres';

const CHAMPS: readonly { cle: Champ; libelle: string; pas: string; min: string; max?: string }[] = [
  { cle: 'cnssSalarie', libelle: 'Cotisation sociale salarié (%)', pas: '0.01', min: '0', max: '100' },
  { cle: 'cnssEmployeur', libelle: 'Cotisation sociale employeur (%)', pas: '0.01', min: '0', max: '100' },
  { cle: 'plafondCnss', libelle: 'Plafond mensuel des cotisations (FCFA, 0 = sans)', pas: '1', min: '0' },
  { cle: 'joursOuvres', libelle: 'Jours de travail par mois', pas: '1', min: '1', max: '31' },
];

/** The form's texts of a scale. */
export function baremeSaisi(b: Bareme): BaremeSaisi {
  return {
    cnssSalarie: String(b.cnssSalarie),
    cnssEmployeur: String(b.cnssEmployeur),
    plafondCnss: String(b.plafondCnss),
    joursOuvres: String(b.joursOuvres),
    tranchesImpot: b.tranchesImpot.map((tr) => ({ jusqua: tr.jusqua === null ? null : String(tr.jusqua), taux: String(tr.taux) })),
  };
}

function nombre(texte: string): number | null {
  return texte.trim() === '' ? null : Number(texte);
}

/** What the server receives: numbers, an empty field as null (the stored value for a rate). */
export function baremeEnvoye(s: BaremeSaisi): Record<string, unknown> {
  return {
    cnssSalarie: nombre(s.cnssSalarie),
    cnssEmployeur: nombre(s.cnssEmployeur),
    plafondCnss: nombre(s.plafondCnss),
    joursOuvres: nombre(s.joursOuvres),
    tranchesImpot: s.tranchesImpot.map((tr) => ({ jusqua: tr.jusqua === null ? null : nombre(tr.jusqua), taux: nombre(tr.taux) })),
  };
}

export function PanneauBareme({ bareme, saisi, changer, erreur, enCours, enregistrer }: Proprietes) {
  const changerTranche = (i: number, membre: 'jusqua' | 'taux', valeur: string) =>
    changer({ ...saisi, tranchesImpot: saisi.tranchesImpot.map((tr, k) => (k === i ? { ...tr, [membre]: valeur } : tr)) });
  const infos: [string, string][] = [
    ['Pays', t(bareme.pays)],
    ['Mise à jour', formaterDate(bareme.date) || bareme.date],
    ['Source', t(bareme.source)],
    ['Relecture', t(bareme.relecteur)],
  ];
  return (
    <section class="panel panneauBareme" aria-labelledby="titre-bareme">
      <h2 id="titre-bareme">{t('Barème de paie')}</h2>
      <div class="champsBareme">
        {CHAMPS.map((c) => (
          <label key={c.cle} class="champ">
            <span>{t(c.libelle)}</span>
            <input
              type="number"
              step={c.pas}
              min={c.min}
              max={c.max}
              value={saisi[c.cle]}
              onInput={(e) => changer({ ...saisi, [c.cle]: e.currentTarget.value })}
            />
          </label>
        ))}
      </div>
      <h3>{t('Impôt sur salaires : tranches du revenu annuel')}</h3>
      <table class="tranchesBareme">
        <thead>
          <tr>
            <th scope="col">{t("Jusqu'à (FCFA par an)")}</th>
            <th scope="col">{t('Taux (%)')}</th>
          </tr>
        </thead>
        <tbody>
          {saisi.tranchesImpot.map((tr, i) => (
            <tr key={i}>
              <td>
                {tr.jusqua === null ? (
                  <span>{t('au-delà')}</span>
                ) : (
                  <input
                    type="number"
                    step="1"
                    min="0"
                    aria-label={t('Limite de la tranche {1}', { 1: i + 1 })}
                    value={tr.jusqua}
                    onInput={(e) => changerTranche(i, 'jusqua', e.currentTarget.value)}
                  />
                )}
              </td>
              <td>
                <input
                  type="number"
                  step="0.1"
                  min="0"
                  max="100"
                  aria-label={t('Taux de la tranche {1}', { 1: i + 1 })}
                  value={tr.taux}
                  onInput={(e) => changerTranche(i, 'taux', e.currentTarget.value)}
                />
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      <p class="infosBareme">
        {infos.map(([libelle, valeur], i) => (
          <span key={libelle}>
            {i > 0 && ' · '}
            {t('{1} : {2}', { 1: t(libelle), 2: valeur })}
          </span>
        ))}
      </p>
      {erreur !== null && (
        <p class="erreurBareme" role="alert">
          {erreur}
        </p>
      )}
      <button type="button" class="bouton" disabled={enCours} onClick={enregistrer}>
        {t('Enregistrer le barème')}
      </button>
    </section>
  );
}
