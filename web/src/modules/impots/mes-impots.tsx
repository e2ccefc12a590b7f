// "Mes impôts": one row per obligation, every field editable but the name, the note and the
// account. Each change goes up at once so that the calendar above follows it; the list is stored
// only with "Enregistrer mes impôts".
import { nomCourtDuMois } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { Choix, ObligationSaisie } from './types';

const DOUZE_MOIS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12] as const;

interface Proprietes {
  lignes: ObligationSaisie[];
  frequences: Choix[];
  bases: Choix[];
  modifie: boolean;
  enCours: boolean;
  erreur: string | null;
  changer(id: string, modification: Partial<ObligationSaisie>): void;
  enregistrer(): void;
}

function ChoixListe(props: { libelle: string; decrit: string; choix: Choix[]; valeur: string; choisir(v: string): void }) {
  return (
    <select aria-label={t(props.libelle)} aria-describedby={props.decrit} value={props.valeur} onChange={(e) => props.choisir(e.currentTarget.value)}>
      {props.choix.map((c) => (
        <option key={c.valeur} value={c.valeur}>
          {t(c.libelle)}
        </option>
      ))}
    </select>
  );
}

function Ligne({ o, frequences, bases, changer }: { o: ObligationSaisie; frequences: Choix[]; bases: Choix[]; changer(m: Partial<ObligationSaisie>): void }) {
  // Every field of the row is described by the tax's name, which its own label does not say.
  const decrit = `nom-impot-${o.id}`;
  return (
    <tr data-testid={`obligation-${o.id}`}>
      <td class="caseImpot">
        <input type="checkbox" aria-label={t('Concerné')} aria-describedby={decrit} checked={o.actif} onChange={(e) => changer({ actif: e.currentTarget.checked })} />
      </td>
      <td class="nomImpot">
        <strong id={decrit}>{t(o.nom)}</strong>
        <small>{t(o.note)}</small>
      </td>
      <td>
        <ChoixListe libelle="Fréquence" decrit={decrit} choix={frequences} valeur={o.frequence} choisir={(frequence) => changer({ frequence })} />
      </td>
      <td class="jourImpot">
        <input type="number" min="1" max="31" step="1" aria-label={t('Jour limite')} aria-describedby={decrit} value={o.jour} onInput={(e) => changer({ jour: e.currentTarget.value })} />
        {o.frequence === 'annuelle' && (
          <select aria-label={t('Mois')} aria-describedby={decrit} value={o.moisAnnuel} onChange={(e) => changer({ moisAnnuel: e.currentTarget.value })}>
            {DOUZE_MOIS.map((m) => (
              <option key={m} value={String(m)}>
                {nomCourtDuMois(m)}
              </option>
            ))}
          </select>
        )}
      </td>
      <td>
        <ChoixListe libelle="Calcul" decrit={decrit} choix={bases} valeur={o.base} choisir={(base) => changer({ base })} />
      </td>
      <td class="tauxImpot">
        {o.base === 'fixe' ? (
          <input type="number" min="0" step="1" aria-label={t('Montant fixe')} aria-describedby={decrit} value={o.montantFixe} onInput={(e) => changer({ montantFixe: e.currentTarget.value })} />
        ) : (
          <span class="champTaux">
            <input type="number" min="0" max="100" step="0.01" aria-label={t('Taux (%)')} aria-describedby={decrit} value={o.taux} onInput={(e) => changer({ taux: e.currentTarget.value })} />
            <span aria-hidden="true"> %</span>
          </span>
        )}
      </td>
    </tr>
  );
}

export function MesImpots({ lignes, frequences, bases, modifie, enCours, erreur, changer, enregistrer }: Proprietes) {
  return (
    <section class="panel" aria-labelledby="titre-mes-impots">
      <h2 id="titre-mes-impots">{t('Mes impôts')}</h2>
      <div class="defilementImpots">
        <table class="tableImpots tableMesImpots">
          <thead>
            <tr>
              <th>{t('Concerné')}</th>
              <th>{t('Impôt')}</th>
              <th>{t('Fréquence')}</th>
              <th>{t('Avant le (jour)')}</th>
              <th>{t('Calcul')}</th>
              <th>{t('Taux ou montant')}</th>
            </tr>
          </thead>
          <tbody>
            {lignes.map((o) => (
              <Ligne key={o.id} o={o} frequences={frequences} bases={bases} changer={(m) => changer(o.id, m)} />
            ))}
          </tbody>
        </table>
      </div>
      {erreur !== null && (
        <p class="erreurFormulaire" role="alert">
          {erreur}
        </p>
      )}
      <div class="barreImpots">
        <button type="button" class="bouton principal" disabled={!modifie || enCours} onClick={enregistrer}>
          {t('Enregistrer mes impôts')}
        </button>
      </div>
    </section>
  );
}
