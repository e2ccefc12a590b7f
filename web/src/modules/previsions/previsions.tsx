// The forecasts screen: the money available now and the averages of the last three months, the
// horizon and the scenario, the chart of the three projections, the monthly table in thousands
// and the events the user expects, saved at every change. Every figure is the server's: the
// screen asks for the projections again whenever the horizon, the scenario or an event changes.
import { useEffect, useRef, useState } from 'preact/hooks';
import { calculer, executerAction, messageDe } from '../../api';
import { useLectureEcran } from '../../commun/lecture-ecran';
import { formaterMontant, formaterNombre } from '../../i18n/formats';
import { t } from '../../i18n/traduire';
import type { ProprietesEcran } from '../types';
import { Courbe } from './courbe-prevision';
import { moisCourt } from './mois';
import type { DonneesPrevisions, EvenementPrevision, MoisPrevu, Projections } from './types';

const NOTE_TABLE =
  'En milliers de francs. Calcul : moyenne des 3 derniers mois, ajustée par le scénario, plus les échéances de prêt et les événements que vous ajoutez. C\'est une estimation, pas une certitude.';
const NOTE_EVENEMENTS = 'Gros achat, subvention attendue, fête… Montant positif pour une entrée, négatif pour une sortie.';

function nouvelId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
}

/** A typed percentage: empty is 0; anything else goes to the server, which checks it. */
function pourcentage(texte: string): number {
  return texte.trim() === '' ? 0 : Number(texte);
}

function Figure(props: { libelle: string; valeur: string; ligne?: string; alerte?: boolean; testId?: string }) {
  return (
    <div class={props.alerte ? 'stat statFixe alerte' : 'stat statFixe'} data-testid={props.testId}>
      <span class="statLibelle">{props.libelle}</span>
      <strong class="statValeur">{props.valeur}</strong>
      {props.ligne !== undefined && <small class="statDetail">{props.ligne}</small>}
    </div>
  );
}

function Figures({ p }: { p: Projections }) {
  const fin = p.prevu.length > 0 ? p.prevu[p.prevu.length - 1].solde : p.argentDisponible;
  const m = p.moyennes;
  return (
    <div class="statsLigne">
      <Figure libelle={t("Argent disponible aujourd'hui")} valeur={formaterMontant(p.argentDisponible)} />
      <Figure
        libelle={t('Entrées moyennes par mois')}
        valeur={formaterMontant(m.encaissementsMoyens)}
        ligne={t('moyenne des 3 derniers mois')}
      />
      <Figure libelle={t('Sorties moyennes par mois')} valeur={formaterMontant(m.achatsMoyens + m.autresSortiesMoyennes)} />
      <Figure
        libelle={t('Dans {1} mois', { 1: p.horizon })}
        valeur={formaterMontant(fin)}
        alerte={p.premierNegatif !== null}
        ligne={p.premierNegatif !== null ? t('négatif à partir de {1}', { 1: moisCourt(p.premierNegatif) }) : t('jamais négatif')}
        testId="solde-prevu"
      />
    </div>
  );
}

function milliers(x: number): string {
  return formaterNombre(Math.round(x / 1000));
}

function TableMois({ mois }: { mois: MoisPrevu[] }) {
  const ligne = (libelle: string, valeur: (m: MoisPrevu) => string) => (
    <tr>
      <th scope="row">{libelle}</th>
      {mois.map((m) => (
        <td key={m.mois} class="n">
          {valeur(m)}
        </td>
      ))}
    </tr>
  );
  return (
    <div class="defilementPrevision">
      <table class="tableDonnees petiteTable">
        <thead>
          <tr>
            <th>
              <span class="horsEcran">{t('Mois')}</span>
            </th>
            {mois.map((m) => (
              <th key={m.mois} scope="col" class="n">
                {moisCourt(m.mois)}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {ligne(t('Entrées'), (m) => milliers(m.encaissements))}
          {ligne(t('Sorties'), (m) => milliers(m.decaissements))}
          {ligne(t('Connus (prêts, événements)'), (m) => (m.connus === 0 ? '' : milliers(m.connus)))}
          <tr class="total">
            <th scope="row">{t('Argent disponible')}</th>
            {mois.map((m) => (
              <td key={m.mois} class={m.solde < 0 ? 'n negatif' : 'n'}>
                {milliers(m.solde)}
              </td>
            ))}
          </tr>
        </tbody>
      </table>
    </div>
  );
}

interface ProprietesLigne {
  e: EvenementPrevision;
  changer(modification: Partial<EvenementPrevision>): void;
  retirer(): void;
}

function LigneEvenement({ e, changer, retirer }: ProprietesLigne) {
  return (
    <div class="barreOutils ligneEvenement" data-testid={`evenement-${e.id}`}>
      <input type="month" aria-label={t('Mois')} value={e.mois} onInput={(ev) => changer({ mois: ev.currentTarget.value })} />
      <input
        type="text"
        class="libelleEvenement"
        aria-label={t('Libellé')}
        value={e.libelle}
        onInput={(ev) => changer({ libelle: ev.currentTarget.value })}
      />
      <input
        type="number"
        class="montantEvenement"
        aria-label={t('Montant (FCFA)')}
        value={e.montant === 0 ? '' : String(e.montant)}
        onInput={(ev) => {
          const texte = ev.currentTarget.value.trim();
          const n = texte === '' ? 0 : Number(texte);
          if (Number.isFinite(n)) changer({ montant: n });
        }}
      />
      <button type="button" class="bouton secondary" aria-label={t('Retirer la ligne')} onClick={retirer}>
        ✕
      </button>
    </div>
  );
}

export function Previsions(_: ProprietesEcran) {
  const { donnees, echecLecture } = useLectureEcran<DonneesPrevisions>('previsions', undefined, []);
  const [horizon, setHorizon] = useState<3 | 12>(12);
  const [ventes, setVentes] = useState('0');
  const [charges, setCharges] = useState('0');
  const [evenements, setEvenements] = useState<EvenementPrevision[] | null>(null);
  // Bumped after each save, so that the projections are asked for again with the stored list.
  const [version, setVersion] = useState(0);
  const [projections, setProjections] = useState<Projections | null>(null);
  const [refus, setRefus] = useState<string | null>(null);
  const dernierCalcul = useRef(0);
  // The saves go up one after the other, in the order of the changes.
  const file = useRef<Promise<unknown>>(Promise.resolve());

  useEffect(() => {
    if (donnees && evenements === null) setEvenements(donnees.evenements);
  }, [donnees]);

  useEffect(() => {
    const numero = ++dernierCalcul.current;
    calculer<Projections>('previsions', { horizon, ventes: pourcentage(ventes), charges: pourcentage(charges) }).then(
      (p) => {
        if (numero !== dernierCalcul.current) return;
        setProjections(p);
        setRefus(null);
      },
      (e: unknown) => {
        if (numero === dernierCalcul.current) setRefus(t(messageDe(e)));
      },
    );
  }, [horizon, ventes, charges, version]);

  const enregistrer = (liste: EvenementPrevision[]) => {
    setEvenements(liste);
    file.current = file.current
      .then(() => executerAction('enregistrerEvenementsPrevision', { evenements: liste }))
      // A refused list is not stored: the projections stay those of the stored one.
      .catch(() => undefined)
      .then(() => setVersion((v) => v + 1));
  };
  const liste = evenements ?? [];
  const changer = (id: string, modification: Partial<EvenementPrevision>) =>
    enregistrer(liste.map((e) => (e.id === id ? { ...e, ...modification } : e)));
  const retirer = (id: string) => enregistrer(liste.filter((e) => e.id !== id));
  const ajouter = () => {
    const mois = projections?.moisCourant ?? donnees?.moisCourant ?? new Date().toISOString().slice(0, 7);
    enregistrer([...liste, { id: nouvelId(), mois, libelle: '', montant: 0 }]);
  };

  const bouton = (h: 3 | 12, libelle: string) => (
    <button type="button" class={horizon === h ? 'bouton principal' : 'bouton secondary'} aria-pressed={horizon === h} onClick={() => setHorizon(h)}>
      {libelle}
    </button>
  );

  return (
    <div class="previsions">
      {(echecLecture ?? refus) !== null && (
        <p class="erreurStockage" role="alert">
          {echecLecture ?? refus}
        </p>
      )}
      {projections && (
        <section class="panel">
          <Figures p={projections} />
        </section>
      )}
      <section class="panel">
        <div class="barreOutils barrePrevision">
          {bouton(3, t('3 mois'))}
          {bouton(12, t('12 mois'))}
          <label class="champScenario">
            <span>{t('Ventes (%)')}</span>
            <input type="number" class="petitNombre" step="1" value={ventes} onInput={(e) => setVentes(e.currentTarget.value)} />
          </label>
          <label class="champScenario">
            <span>{t('Charges (%)')}</span>
            <input type="number" class="petitNombre" step="1" value={charges} onInput={(e) => setCharges(e.currentTarget.value)} />
          </label>
        </div>
        {projections && (
          <>
            <Courbe p={projections} />
            <p class="legende">
              <span class="prevu">━ {t('Prévu')}</span>
              <span class="favorable">━ {t('Favorable (ventes + 15 %)')}</span>
              <span class="prudent">━ {t('Prudent (ventes − 20 %)')}</span>
            </p>
            <TableMois mois={projections.prevu} />
          </>
        )}
        <p class="notePrevision">{t(NOTE_TABLE)}</p>
      </section>
      <section class="panel">
        <h2 class="titrePanneau">{t('Événements prévus')}</h2>
        <p class="notePrevision">{t(NOTE_EVENEMENTS)}</p>
        <div class="listeEvenements">
          {liste.map((e) => (
            <LigneEvenement key={e.id} e={e} changer={(m) => changer(e.id, m)} retirer={() => retirer(e.id)} />
          ))}
        </div>
        <button type="button" class="bouton" disabled={evenements === null} onClick={ajouter}>
          <span aria-hidden="true">+ </span>
          {t('Événement')}
        </button>
      </section>
    </div>
  );
}
